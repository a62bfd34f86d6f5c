// YUV 4:4:4 -> RGB: the fixed-point forms and the column splits that assign
// each pixel to one of them, the kernel sets and the drivers. Every kernel
// (base and vector) computes exactly these bytes; base kernels call the forms
// per pixel, tests use them as the oracle.
//
// With u = U - 128 and v = V - 128:
//   Q16 mixed:           R, B rounded, G truncated, Q16 inverse set
//   Q16 rounded:         all three rounded
//   Q16 reduced trunc.:  reduced Q16 set, all truncated
//   Q13 pixel form:      Y plus each Q13 product floored on its own
//   halved form:         (2 Y + reduced Q13 products floored at 1/4096) >> 1
//   eighth-step form:    (8 Y + Q12 products floored at 1/512 + 4) >> 3
//   byte dot-product:    byte weights on U and V with their offset (the VBMI path)
// Every result is clamped to 0..255.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/saturation_table.h"
#include "yuv/yuv444_pixels.h"
#include "yuv/yuv_model.h"

namespace moxcc::yuv {

// The generic forms: row kernels, rows of every plane in the plane order of
// the names (Y, U, V / R, G, B). The C3C4 kernel also takes the alpha value.
// The *Streaming kernels: the same bytes as their twins, the destination
// streamed past the caches (the driver ends them with a store fence).
struct Yuv444ToRgbKernels {
    RowKernel<uint8_t, uint8_t> ac4, c3, p3c3, p3c3Streaming, p3, p3Streaming;
    void (*c3c4)(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha);
    void (*c3c4Streaming)(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha);
};
// The forms of the VBMI path: whole-image kernels.
struct Yuv444ToRgbVbmiKernels {
    InterleavedImageKernel ac4, c3;
};
extern const KernelSets<Yuv444ToRgbKernels> kYuv444ToRgbKernels;
extern const KernelSets<Yuv444ToRgbVbmiKernels> kYuv444ToRgbVbmiKernels;

// Drivers, called after the checks. The AC4 and C3 drivers ask the core
// library once whether the processor has VBMI (that picks the forms); `isa`
// picks the code that computes them.
void YUVToRGB_8u_AC4R(const Image<In1, Out1>& img, Isa isa);
void YUVToRGB_8u_C3R(const Image<In1, Out1>& img, Isa isa);
void YUVToRGB_8u_C3C4R(const Image<In1, Out1>& img, uint8_t alpha, Isa isa);
void YUVToRGB_8u_P3C3R(const Image<In3, Out1>& img, Isa isa);
void YUVToRGB_8u_P3R(const Image<In3, Out3>& img, Isa isa);

}  // namespace moxcc::yuv

// The kernels of each code path (named for the unit they convert: Row, Image).
namespace moxcc::base {
void YUVToRGB_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_P3C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_C3C4Row(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha);
void YUVToRGB_AC4Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
void YUVToRGB_C3Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void YUVToRGB_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_P3C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_C3C4Row(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha);
void YUVToRGB_AC4Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
void YUVToRGB_C3Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
void YUVToRGB_P3C3RowStreaming(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_P3RowStreaming(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_C3C4RowStreaming(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha);
// Columns [P3C3Split(w), w) of YUVToRGB_P3C3Row (the VBMI code path's too).
void YUVToRGB_P3C3Tail(const uint8_t* const* src, uint8_t* dst, int w);
}  // namespace moxcc::avx512

namespace moxcc::avx512vbmi {
void YUVToRGB_AC4Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
void YUVToRGB_C3Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
void YUVToRGB_P3C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_P3C3RowStreaming(const uint8_t* const* src, uint8_t* const* dst, int w);
}  // namespace moxcc::avx512vbmi

namespace moxcc::yuv::dec444 {

struct Rgb8 {
    uint8_t r, g, b;
    friend constexpr bool operator==(const Rgb8&, const Rgb8&) = default;
};

namespace {

inline constexpr int32_t kDecRound = 32768;  // one half at scale 2^16

// Accumulator constants of the byte dot-product form (they fold in U's and
// V's offset): R = (64 Y + 73 V - 9339) >> 6, and for G and B a coarse sum
// scaled by 1024 plus a fine correction, both >> 16.
inline constexpr int32_t kByteAccR = -9339, kByteAccG = 7987, kByteAccB = -16678;
inline constexpr int32_t kByteFineGU = -256, kByteFineGV = -128;  // two U lanes of -128, one V lane
inline constexpr int32_t kByteFineBU = 254, kByteFineBV = 127;     // two U lanes of 127, one V lane

constexpr Rgb8 Q16Form(int32_t y, int32_t u, int32_t v, int32_t rG) {
    const int32_t y16 = 65536 * y;
    return {Clamp8((y16 + kQ16InvVR * v + kDecRound) >> 16),
            Clamp8((y16 - kQ16InvUG * u - kQ16InvVG * v + rG) >> 16),
            Clamp8((y16 + kQ16InvUB * u + kDecRound) >> 16)};
}
constexpr Rgb8 Q16Mixed(int32_t y, int32_t u, int32_t v) { return Q16Form(y, u - 128, v - 128, 0); }
constexpr Rgb8 Q16Rounded(int32_t y, int32_t u, int32_t v) { return Q16Form(y, u - 128, v - 128, kDecRound); }

constexpr Rgb8 Q16ReducedTruncated(int32_t y, int32_t u, int32_t v) {
    const int32_t y16 = 65536 * y;
    u -= 128;
    v -= 128;
    return {Clamp8((y16 + kQ16InvVRReduced * v) >> 16),
            Clamp8((y16 - kQ16InvUGReduced * u - kQ16InvVGReduced * v) >> 16),
            Clamp8((y16 + kQ16InvUBReduced * u) >> 16)};
}

constexpr Rgb8 Q13Pixel(int32_t y, int32_t u, int32_t v) {
    u -= 128;
    v -= 128;
    return {Clamp8(y + ((kQ13InvVR * v) >> 13)), Clamp8(y + ((-kQ13InvUG * u) >> 13) + ((-kQ13InvVG * v) >> 13)),
            Clamp8(y + ((kQ13InvUB * u) >> 13))};
}

constexpr Rgb8 Halved(int32_t y, int32_t u, int32_t v) {
    u -= 128;
    v -= 128;
    const int32_t y2 = 2 * y;
    return {Clamp8((y2 + ((kQ13InvVRReduced * v) >> 12)) >> 1),
            Clamp8((y2 + ((-kQ13InvUGReduced * u) >> 12) + ((-kQ13InvVGReduced * v) >> 12)) >> 1),
            Clamp8((y2 + ((kQ13InvUBReduced * u) >> 12)) >> 1)};
}

// The G products are floored, then subtracted.
constexpr Rgb8 EighthStep(int32_t y, int32_t u, int32_t v) {
    u -= 128;
    v -= 128;
    const int32_t y8 = 8 * y + 4;
    return {Clamp8((y8 + ((kQ12InvVR * v) >> 9)) >> 3),
            Clamp8((y8 - ((kQ12InvVG * v) >> 9) - ((kQ12InvUG * u) >> 9)) >> 3),
            Clamp8((y8 + ((kQ12InvUB * u) >> 9)) >> 3)};
}

constexpr Rgb8 ByteDot(int32_t y, int32_t u, int32_t v) {
    const int32_t r = kByteY * y + kByteVR * v + kByteAccR;
    const int32_t g = 1024 * (kByteY * y - kByteUG * u - kByteVG * v + kByteAccG) + kByteFineGU * u + kByteFineGV * v;
    const int32_t b = 1024 * (kByteY * y + kByteUB * u + kByteAccB) + kByteFineBU * u + kByteFineBV * v;
    return {Clamp8(r >> 6), Clamp8(g >> 16), Clamp8(b >> 16)};
}

// Columns [0, split) of a row take a kernel's block form, [split, w) its
// per-pixel form; each block size is that of the kernel named beside it.
constexpr int C3C4Split(int w) { return BlockColumns(w, 8); }   // YUVToRGB_C3C4Row
constexpr int C3Split(int w) { return BlockColumns(w, 8); }     // YUVToRGB_C3Row
constexpr int P3C3Split(int w) { return BlockColumns(w, 16); }  // YUVToRGB_P3C3Row

static_assert(Q16Mixed(81, 90, 240) == Rgb8{209, 30, 4} && Q16Rounded(81, 90, 240) == Rgb8{209, 31, 4});
static_assert(Q16ReducedTruncated(81, 90, 240) == Rgb8{208, 30, 3} && Halved(81, 90, 240) == Rgb8{208, 30, 3});
static_assert(Q13Pixel(81, 90, 240) == Rgb8{208, 29, 3} && EighthStep(81, 90, 240) == Rgb8{209, 31, 4});
static_assert(ByteDot(81, 90, 240) == Rgb8{208, 31, 4});

}  // namespace
}  // namespace moxcc::yuv::dec444
