// What the CIE tests share: an interleaved export described for the family
// harness, float fills of plausible values with the edge values among them,
// and bit views of floats.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "cie/cie_frame.h"
#include "support/family_harness.h"

namespace moxtest::cie {

inline uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
// A sample's bits as the harness's known-pixel values take them.
template <class T>
int64_t Raw(T v) {
    int64_t r = 0;
    std::memcpy(&r, &v, sizeof(T));
    return r;
}

template <class S, class D>
using Export = Status (*)(const S*, int32_t, D*, int32_t, RoiSize);
template <class S, class D>
using Driver = void (*)(const moxcc::Interleaved2<S, D>&, moxcc::Isa);

// An interleaved export: `channels` samples a pixel on both sides, the CIE
// checks, steps in unit U; in place when `inPlace` (the same sample size on
// both sides).
struct CaseOptions {
    int channels = 3;
    int vbmiQueries = 0;
    bool inPlace = true;
    SourceFill edge = nullptr;
};
template <class S, class D, moxcc::StepUnit U>
ExportCase<S, D> Case(std::string name, Export<S, D> ex, Driver<S, D> drive, CaseOptions o = {}) {
    return {.name = std::move(name),
            .src = InterleavedSide(o.channels, sizeof(S), SampleKindOf<S>()),
            .dst = InterleavedSide(o.channels, sizeof(D), SampleKindOf<D>()),
            .checks = {Check::kNullSrc, Check::kNullDst, Check::kSize},
            .vbmiQueries = o.vbmiQueries,
            .inPlace = sizeof(S) == sizeof(D) && o.inPlace ? std::vector<int>{0} : std::vector<int>{},
            .call = [ex](const Call<S, D>& c) { return ex(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi); },
            .drive =
                [drive](const Call<S, D>& c, moxcc::Isa isa) {
                    drive({.src = moxcc::InterleavedBy<U>(c.Src(), c.SrcStep()),
                           .dst = moxcc::InterleavedBy<U>(c.Dst(), c.DstStep()),
                           .width = c.w(),
                           .height = c.h()},
                          isa);
                    return StatusOk;
                },
            .edgeFill = std::move(o.edge)};
}

// Floats mostly in [lo, hi] (random multiples of 2^-12 of the span), with the
// harness's edge values and `thresholds` among them.
inline SourceFill FloatsIn(float lo, float hi, std::vector<float> thresholds) {
    return [=](std::vector<Plane>& planes, int64_t w, int64_t h, Random& rng) {
        std::vector<float> v = FloatEdgeValues(thresholds);
        for (int i = 0; i < 400; ++i) v.push_back(lo + (hi - lo) * float(rng.Int(0, 1 << 12)) / float(1 << 12));
        FloatFill(v)(planes, w, h, rng);
    };
}

}  // namespace moxtest::cie
