// What the YCbCr sampling and layout tests share: drivers called from the
// byte harness's Args, the model's luma copy, and the test bodies every
// family's case table runs.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/plane.h"
#include "support/byte_model.h"
#include "ycbcr_sampling/sampling_common.h"

namespace sampling_test {

using moxcc::Isa;
using moxcc::ycbcr_sampling::In1;
using moxcc::ycbcr_sampling::In2;
using moxcc::ycbcr_sampling::In3;
using moxcc::ycbcr_sampling::Out1;
using moxcc::ycbcr_sampling::Out2;
using moxcc::ycbcr_sampling::Out3;
using moxtest::bytes::Args;
using moxtest::bytes::Case;
using moxtest::bytes::CheckOrder;
using moxtest::bytes::Drive;
using moxtest::bytes::ModelIo;

// The sides of a driver's image from the Args (pairs sides: Y at index 0, UV
// at 1).
template <class S>
S SrcOf(const Args& a);
template <>
inline In1 SrcOf<In1>(const Args& a) {
    return moxcc::Interleaved(a.src[0], a.srcSteps[0]);
}
template <>
inline In2 SrcOf<In2>(const Args& a) {
    return moxcc::SemiPlanar(a.src[0], a.srcSteps[0], a.src[1], a.srcSteps[1]);
}
template <>
inline In3 SrcOf<In3>(const Args& a) {
    return moxcc::Planar<3>(a.src.data(), a.srcSteps.data());
}
template <class D>
D DstOf(const Args& a);
template <>
inline Out1 DstOf<Out1>(const Args& a) {
    return moxcc::Interleaved(a.dst[0], a.dstSteps[0]);
}
template <>
inline Out2 DstOf<Out2>(const Args& a) {
    return moxcc::SemiPlanar(a.dst[0], a.dstSteps[0], a.dst[1], a.dstSteps[1]);
}
template <>
inline Out3 DstOf<Out3>(const Args& a) {
    return moxcc::Planar<3>(a.dst.data(), a.dstSteps.data());
}

template <class S, class D>
moxcc::Image<S, D> ImageOf(const Args& a) {
    return {.src = SrcOf<S>(a), .dst = DstOf<D>(a), .width = a.roi.width, .height = a.roi.height};
}

// A driver as the harness calls it (the Args already hold the converted size).
template <class S, class D>
Drive DriveWith(void (*driver)(const moxcc::Image<S, D>&, Isa)) {
    return [driver](const Args& a, Isa isa) { driver(ImageOf<S, D>(a), isa); };
}
template <class S, class D>
Drive DriveWith(void (*driver)(const moxcc::Image<S, D>&, int, Isa), int chromaOrderFlag) {
    return [driver, chromaOrderFlag](const Args& a, Isa isa) { driver(ImageOf<S, D>(a), chromaOrderFlag, isa); };
}

// Luma plane `from` to plane `to`, w x h bytes as they are.
inline void CopyLuma(ModelIo& io, int64_t w, int64_t h, int from = 0, int to = 0) {
    for (int64_t r = 0; r < h; ++r)
        for (int64_t x = 0; x < w; ++x) io.D(to, r, x, from, r, x);
}

// The sweep every export runs: the block splits at heights 1 to 10.
inline const std::vector<moxtest::bytes::Geometry>& Sweep() {
    static const auto geometries =
        moxtest::bytes::SweepGeometries(moxtest::bytes::SplitWidths(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    return geometries;
}

inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// The export of a table by its name.
inline const Case& Named(const std::vector<Case>& table, const std::string& name) {
    for (const Case& c : table)
        if (c.name == name) return c;
    throw std::invalid_argument("no export " + name);
}

// The streaming stores give the bytes of ordinary ones: every width of
// `widths` with all planes' steps `step` apart (0: the rows rounded up to 16
// bytes) and page-aligned, so that the call streams, and the same with the
// destination one byte off, so that it does not; both against the model.
inline void ExpectStreamingAlike(const Case& c, const std::vector<int>& widths, int height, int step) {
    std::vector<moxtest::bytes::Geometry> geometries;
    for (int w : widths) {
        if (w < c.minWidth) continue;
        for (size_t dstOffset : {0, 1})
            geometries.push_back(moxtest::bytes::AlignedGeometry(c, w, height, step, dstOffset));
    }
    moxtest::bytes::ExpectModel(c, geometries);
}

}  // namespace sampling_test
