// YUV 4:2:0 -> RGB: the fixed-point forms of one pixel and the column split
// that assigns pixels to forms. Every form maps a pixel's Y and the U and V
// of its 2x2 block to R, G, B; u = U - 128 and v = V - 128.
#pragma once

#include <cstdint>

#include "frame/saturation_table.h"
#include "yuv/yuv_model.h"

namespace moxcc::yuv {

// The constants of the halved form: v in R, u and v in G, u in B (Q13).
struct HalvedSet {
    int32_t r, gu, gv, b;
};
inline constexpr HalvedSet kHalvedQ13 = {kQ13InvVR, kQ13InvUG, kQ13InvVG, kQ13InvUB};
inline constexpr HalvedSet kHalvedQ13Reduced = {kQ13InvVRReduced, kQ13InvUGReduced, kQ13InvVGReduced,
                                                kQ13InvUBReduced};

// Unnamed namespace: base and AVX-512 translation units keep their own copies.
namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Q16 truncated form (`round` 0) and Q16 rounded form (`round` 32768).
inline Rgb Q16Form(int32_t y, int32_t u, int32_t v, int32_t round) {
    const int32_t y16 = 65536 * y + round;
    return {Saturate8((y16 + kQ16InvVR * v) >> 16), Saturate8((y16 - kQ16InvUG * u - kQ16InvVG * v) >> 16),
            Saturate8((y16 + kQ16InvUB * u) >> 16)};
}
inline constexpr int32_t kQ16Truncated = 0, kQ16Rounded = 32768;

// 16-bit rounded form: Y scaled by 16, each product floored over 512 (the
// reduced Q13 constants for R and G, the full one for B), rounded by 8 / 16.
inline Rgb Rounded16Form(int32_t y, int32_t u, int32_t v) {
    const int32_t y16 = 16 * y + 8;
    return {Clamp8((y16 + ((v * kQ13InvVRReduced) >> 9)) >> 4),
            Clamp8((y16 - (((u * kQ13InvUGReduced) >> 9) + ((v * kQ13InvVGReduced) >> 9))) >> 4),
            Clamp8((y16 + ((u * kQ13InvUB) >> 9)) >> 4)};
}

// Halved form: Y doubled, each product floored over 4096, green from the
// floors of the negated products; one of the two Q13 inverse sets.
inline Rgb HalvedForm(int32_t y, int32_t u, int32_t v, const HalvedSet& c) {
    const int32_t y2 = 2 * y;
    return {Clamp8((y2 + ((v * c.r) >> 12)) >> 1), Clamp8((y2 + ((-u * c.gu) >> 12) + ((-v * c.gv) >> 12)) >> 1),
            Clamp8((y2 + ((u * c.b) >> 12)) >> 1)};
}

// Column split of the AC4 kernel: the first 2*floor(n/2) column pairs (in
// groups of 4, then of 2 pairs) take the 16-bit rounded form, the last pair
// of an odd n the Q16 rounded form.
constexpr int Ac4VectorPairs(int blocks) { return blocks / 2 * 2; }

}  // namespace
}  // namespace moxcc::yuv
