// RGB -> YUV 4:4:4: the fixed-point forms and the column splits that assign
// each pixel to one of them, the kernel sets and the drivers. Every kernel
// (base and vector) computes exactly these bytes; base kernels call the forms
// per pixel, tests use them as the oracle.
//
// With S = 19595 R + 38470 G + 7471 B (Q16 luma weights):
//   Q16 form:        Y = (S + rY) >> 16, dB = (65536 B - S + rC) >> 16, dR likewise,
//                    U = ((dB * 32244) >> 16) + 128, V = clamp(((dR * 57475) >> 16) + 128)
//                    rounded: rY = rC = 32768; truncated: rY = 0, rC = 32767
//   direct Q16 form: chroma straight from R, G, B around the 128 << 16 offset
//   16-bit form:     every product floored on its own (as 16-bit lanes compute it)
//   Q15 planar form: reduced-green luma, Q15 direct chroma, truncated
//   doubled-luma:    s = twice the luma plus one, chroma from 2 B - s and 2 R - s
// U never leaves 16..239 and Y never exceeds 255; only V needs its clamp.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/saturation_table.h"
#include "yuv/yuv444_pixels.h"
#include "yuv/yuv_model.h"

namespace moxcc::yuv {

// The generic forms: row kernels, rows of every plane in the plane order of
// the names (R, G, B / Y, U, V, and the alpha plane last). ac4p4Streaming:
// the same bytes as ac4p4, the destination streamed past the caches (the
// driver ends it with a store fence).
struct RgbToYuv444Kernels {
    RowKernel<uint8_t, uint8_t> ac4, c3, c3p3, p3, ac4p4, ac4p4Streaming;
};
// The forms of the VBMI path: whole-image kernels.
struct RgbToYuv444VbmiKernels {
    InterleavedImageKernel ac4, c3;
};
extern const KernelSets<RgbToYuv444Kernels> kRgbToYuv444Kernels;
extern const KernelSets<RgbToYuv444VbmiKernels> kRgbToYuv444VbmiKernels;

// Drivers, called after the checks. The AC4 and C3 drivers ask the core
// library once whether the processor has VBMI (that picks the forms); `isa`
// picks the code that computes them.
void RGBToYUV_8u_AC4R(const Image<In1, Out1>& img, Isa isa);
void RGBToYUV_8u_C3R(const Image<In1, Out1>& img, Isa isa);
void RGBToYUV_8u_C3P3R(const Image<In1, Out3>& img, Isa isa);
void RGBToYUV_8u_P3R(const Image<In3, Out3>& img, Isa isa);
void RGBToYUV_8u_AC4P4R(const Image<In1, Out4>& img, Isa isa);

}  // namespace moxcc::yuv

// The kernels of each code path (named for the unit they convert: Row, Image).
namespace moxcc::base {
void RGBToYUV_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_C3P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_AC4P4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_AC4Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
void RGBToYUV_C3Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void RGBToYUV_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_C3P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_AC4P4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_AC4P4RowStreaming(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_AC4Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
void RGBToYUV_C3Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
// Columns [C3Split(w), w) of RGBToYUV_C3Row, [C3P3Split(w), w) of
// RGBToYUV_C3P3Row (the VBMI code path's too).
void RGBToYUV_C3Tail(const uint8_t* src, uint8_t* dst, int w);
void RGBToYUV_C3P3Tail(const uint8_t* src, uint8_t* const* dst, int w);
}  // namespace moxcc::avx512

namespace moxcc::avx512vbmi {
void RGBToYUV_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_C3P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_AC4Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
void RGBToYUV_C3Image_VBMI(const Image<yuv::In1, yuv::Out1>& img);
}  // namespace moxcc::avx512vbmi

namespace moxcc::yuv::enc444 {

struct Yuv8 {
    uint8_t y, u, v;
    friend constexpr bool operator==(const Yuv8&, const Yuv8&) = default;
};

namespace {

inline constexpr int32_t kEncRound = 32768;      // one half at scale 2^16
inline constexpr int32_t kEncTruncChroma = 32767;  // the truncated variant's chroma term

constexpr int32_t Q16Luma(int32_t r, int32_t g, int32_t b) { return kQ16YR * r + kQ16YG * g + kQ16YB * b; }

constexpr Yuv8 Q16Form(int32_t r, int32_t g, int32_t b, int32_t rY, int32_t rC) {
    const int32_t s = Q16Luma(r, g, b);
    const int32_t dB = (65536 * b - s + rC) >> 16;
    const int32_t dR = (65536 * r - s + rC) >> 16;
    return {U8((s + rY) >> 16), U8(((dB * kQ16U) >> 16) + 128), Clamp8(((dR * kQ16V) >> 16) + 128)};
}
constexpr Yuv8 Q16Rounded(int32_t r, int32_t g, int32_t b) { return Q16Form(r, g, b, kEncRound, kEncRound); }
constexpr Yuv8 Q16Truncated(int32_t r, int32_t g, int32_t b) { return Q16Form(r, g, b, 0, kEncTruncChroma); }

// V's R and G weights are twice the Q15 ones: 2 * (20152 R - 16875 G).
constexpr Yuv8 DirectQ16(int32_t r, int32_t g, int32_t b, int32_t rY) {
    const int32_t u = (kQ16ChromaOffset + kQ16UR * r + kQ16UG * g + kQ16UB * b) >> 16;
    const int32_t v = (kQ16ChromaOffset + 2 * (kQ16VR2 * r + kQ16VG2 * g) + kQ16VB * b) >> 16;
    return {U8((Q16Luma(r, g, b) + rY) >> 16), U8(u), Clamp8(v)};
}
// The VBMI path: rounded luma for four-channel pixels, truncated for three.
constexpr Yuv8 DirectQ16Rounded(int32_t r, int32_t g, int32_t b) { return DirectQ16(r, g, b, kEncRound); }
constexpr Yuv8 DirectQ16Truncated(int32_t r, int32_t g, int32_t b) { return DirectQ16(r, g, b, 0); }

// Luma products floored at 1/256, chroma products at 1/512 (arithmetic shifts).
constexpr Yuv8 Form16Bit(int32_t r, int32_t g, int32_t b) {
    const int32_t y = ((kQ16YR * r) >> 8) + ((kQ16YGReduced * g) >> 8) + ((kQ16YB * b) >> 8);
    const int32_t u = ((kQ15UR * r) >> 9) + ((kQ15UG * g) >> 9) + ((kQ15UB * b) >> 9);
    const int32_t v = ((kQ15VR * r) >> 9) + ((kQ15VG * g) >> 9) + ((kQ15VB * b) >> 9);
    return {U8(y >> 8), Clamp8((u >> 6) + 128), Clamp8((v >> 6) + 128)};
}

constexpr Yuv8 Q15Planar(int32_t r, int32_t g, int32_t b) {
    const int32_t y = kQ16YR * r + kQ16YGReduced * g + kQ16YB * b;
    const int32_t u = kQ15UR * r + kQ15UG * g + kQ15UB * b;
    const int32_t v = kQ15VR * r + kQ15VG * g + kQ15VB * b;
    return {U8(y >> 16), U8((u >> 15) + 128), Clamp8((v >> 15) + 128)};
}

// Q15 luma products floored at 1/16384 give twice the luma; the + 1 rounds it.
constexpr int32_t DoubledLumaSum(int32_t r, int32_t g, int32_t b) {
    return ((kQ15YR * r) >> 14) + ((kQ15YG * g) >> 14) + ((kQ15YB * b) >> 14) + 1;
}
constexpr Yuv8 DoubledLuma(int32_t r, int32_t g, int32_t b) {
    const int32_t s = DoubledLumaSum(r, g, b);
    return {U8(s >> 1), Clamp8((((2 * b - s) * kQ15U) >> 16) + 128),
            Clamp8((((2 * r - s) * kQ15V) >> 16) + 128)};
}

// Columns [0, split) of a row take a kernel's block form, [split, w) its
// per-pixel form; each block size is that of the kernel named beside it.
constexpr int C3Split(int w) { return BlockColumns(w, 16); }    // RGBToYUV_C3Row
constexpr int C3P3Split(int w) { return BlockColumns(w, 8); }   // RGBToYUV_C3P3Row
constexpr int P3Split(int w) { return BlockColumns(w, 16); }    // RGBToYUV_P3Row
constexpr int AC4P4Split(int w) { return BlockColumns(w, 8); }  // RGBToYUV_AC4P4Row

static_assert(Q16Rounded(255, 255, 255) == Yuv8{255, 128, 128});
static_assert(Form16Bit(255, 255, 255) == Yuv8{254, 127, 127});
static_assert(Q15Planar(255, 255, 255) == Yuv8{254, 128, 128});
static_assert(DirectQ16Rounded(0, 255, 255).y == 179 && DirectQ16Truncated(0, 255, 255).y == 178);

}  // namespace
}  // namespace moxcc::yuv::enc444
