// What the exports of the 8-bit decoders share: the image descriptors of
// their sides and the body of an export (checks, then the decoder, then the
// odd-size warning of the 4:2:0 decoders). Sides are built only after the
// checks pass, since building one reads the plane and step arrays.
#pragma once

#include <cstdint>
#include <utility>

#include "common/checks.h"
#include "moxcc.h"
#include "ycbcr_decode/decode_plans.h"

namespace moxcc::ycbcr_decode {
namespace {

// Planes Y, C1, C2 with one step (4:4:4) or a step each; 4:2:0 chroma
// planes hold one row per row pair.
inline SrcSide<uint8_t, 3> Planes(const uint8_t* const* p, int32_t step) { return Planar<3>(p, int64_t{step}); }
inline SrcSide<uint8_t, 3> Planes(const uint8_t* const* p, const int32_t* steps) { return Planar<3>(p, steps); }
inline SrcSide<uint8_t, 3> Planes420(const uint8_t* const* p, const int32_t* steps) {
    return ChromaSubsampled(Planar<3>(p, steps));
}
inline SrcSide<uint8_t, 2> SemiPlanar420(const uint8_t* y, int32_t yStep, const uint8_t* uv, int32_t uvStep) {
    return SemiPlanar(y, int64_t{yStep}, uv, int64_t{uvStep}, 1);
}
template <class T>
inline Side<T, 1> Pixels(T* p, int32_t step) {
    return Interleaved(p, int64_t{step});
}
inline DstSide<uint8_t, 3> OutPlanes(uint8_t* const* p, int32_t step) { return Planar<3>(p, int64_t{step}); }

// The body of a decoder export: `checks` (in the export's order), then the
// region `sides()` describes. A 4:2:0 decoder warns of an odd size.
template <Decoder D, class Sides>
Status Decoded(Status checks, RoiSize roi, Sides sides, uint8_t alpha = 0) {
    return Checked(checks, [&](Isa isa) {
        auto [src, dst] = sides();
        Decode(D, Image<decltype(src), decltype(dst)>{src, dst, roi.width, roi.height}, alpha, isa,
               Streamed(D, roi.width, roi.height));
        return kPlan<D>.rows == 2 ? OddSizeStatus(roi, 2, 2) : StatusOk;
    });
}

}  // namespace
}  // namespace moxcc::ycbcr_decode
