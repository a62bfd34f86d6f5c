// YUV 4:2:0 -> RGB: the fixed-point forms of one pixel, the column split that
// assigns pixels to forms, the kernel sets and the drivers. Every form maps a
// pixel's Y and the U and V of its 2x2 block to R, G, B; u = U - 128 and
// v = V - 128.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/saturation_table.h"
#include "yuv/yuv_model.h"

namespace moxcc::yuv {

// The image of a decoder: Y, U and V with a step each, U and V one row per
// row pair; the destination's interleaved pixels (plane 0) or R, G, B planes
// with one step. Kernels convert the floor(w / 2) column pairs of each of the
// floor(h / 2) row pairs: an odd last column or row is neither read nor
// written.
using Yuv420DecodeImage = Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>;

// The constants of the halved form: v in R, u and v in G, u in B (Q13).
struct HalvedSet {
    int32_t r, gu, gv, b;
};
inline constexpr HalvedSet kHalvedQ13 = {kQ13InvVR, kQ13InvUG, kQ13InvVG, kQ13InvUB};
inline constexpr HalvedSet kHalvedQ13Reduced = {kQ13InvVRReduced, kQ13InvUGReduced, kQ13InvVGReduced,
                                                kQ13InvUBReduced};

// Interleaved pixels in the halved form with the given constants (`bgr`
// stores B, G, R in place of R, G, B); R, G, B planes (Q16 truncated form);
// R, G, B, 0 pixels (16-bit rounded form, Q16 rounded form on the last column
// pair of an odd n).
// The *Streaming kernels give the same bytes, the destination streamed past
// the caches (the driver ends them with a store fence).
struct Yuv420ToRgbKernels {
    void (*c3)(const Yuv420DecodeImage& img, const HalvedSet& set, bool bgr);
    void (*c3Streaming)(const Yuv420DecodeImage& img, const HalvedSet& set, bool bgr);
    void (*p3)(const Yuv420DecodeImage& img);
    void (*ac4)(const Yuv420DecodeImage& img);
    void (*ac4Streaming)(const Yuv420DecodeImage& img);
};
extern const KernelSets<Yuv420ToRgbKernels> kYuv420ToRgbKernels;

// Drivers: `isa` picks the code only; the forms follow from the export. The
// RGB exports share one C3 driver (`bgr` false: the reduced set), the BGR
// export passes true (the full set); the step-less exports share the drivers
// of their stepped twins.
void YUV420ToRGB_8u_P3C3R(const Yuv420DecodeImage& img, bool bgr, Isa isa);
void YUV420ToRGB_8u_P3R(const Yuv420DecodeImage& img, Isa isa);
void YUV420ToRGB_8u_P3AC4R(const Yuv420DecodeImage& img, Isa isa);

}  // namespace moxcc::yuv

namespace moxcc::base {
void Yuv420ToRgbC3Image(const yuv::Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr);
void Yuv420ToRgbP3Image(const yuv::Yuv420DecodeImage& img);
void Yuv420ToRgbAc4Image(const yuv::Yuv420DecodeImage& img);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void Yuv420ToRgbC3Image(const yuv::Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr);
void Yuv420ToRgbC3ImageStreaming(const yuv::Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr);
void Yuv420ToRgbP3Image(const yuv::Yuv420DecodeImage& img);
void Yuv420ToRgbAc4Image(const yuv::Yuv420DecodeImage& img);
void Yuv420ToRgbAc4ImageStreaming(const yuv::Yuv420DecodeImage& img);
}  // namespace moxcc::avx512

namespace moxcc::avx512vbmi {
void Yuv420ToRgbC3Image(const yuv::Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr);
void Yuv420ToRgbC3ImageStreaming(const yuv::Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr);
void Yuv420ToRgbAc4Image(const yuv::Yuv420DecodeImage& img);
void Yuv420ToRgbAc4ImageStreaming(const yuv::Yuv420DecodeImage& img);
}  // namespace moxcc::avx512vbmi

namespace moxcc::yuv {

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
