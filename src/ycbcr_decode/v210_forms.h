// v210 to grey, BGR and RGB: where the samples of a pixel lie in its group,
// the single-precision Bt709Hdtv form and the 5-6-5 word, the kernel sets and
// the drivers. Every kernel, base and vector, computes exactly these bits;
// base kernels call them per pixel, tests use them as the oracle.
//
// A row is a run of groups of four little-endian words holding six pixels,
// three 10-bit samples a word (bits 0-9, 10-19, 20-29; bits 30-31 ignored):
//   W0 = Cb0 Y0 Cr0, W1 = Y1 Cb2 Y2, W2 = Cr2 Y3 Cb4, W3 = Y4 Cr4 Y5,
// pixels 2k and 2k + 1 sharing Cb2k and Cr2k. Read as one stream of samples
// (word by word, low field first), sample 12 g + s of group g is Cb for s =
// 0, 4, 8, Cr for s = 2, 6, 10 and Y of pixel 6 g + (s - 1) / 2 for odd s.
//
// Colour, with Cb' = Cb - 512 and Cr' = Cr - 512 exact in single precision
// and each step one fused multiply-add rounded once:
//   R = 1.54 Cr' + Y,  G = -0.183 Cb' + (-0.459 Cr' + Y),  B = 1.816 Cb' + Y,
// each converted to an integer in the calling thread's MXCSR rounding mode
// (cvtss2si, cvtps2dq; MXCSR is never written), then brought to its field:
//   R5 = clamp(R, 0, 1023) >> 5,  G6 = clamp(G, 0, 1023) >> 4,  B5 = clamp(B, 0, 1023) >> 5,
// the top bits of the 10-bit scale, so black stays black and full scale
// white; the word is R5 << 11 | G6 << 5 | B5 (BGR) or B5 << 11 | G6 << 5 | R5 (RGB).
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/float_ops.h"
#include "common/kernel_sets.h"
#include "common/plane.h"

namespace moxcc::ycbcr_decode::v210 {

// The Bt709Hdtv weights, each the float nearest to its decimal.
inline constexpr float kCrToR = 1.54f, kCrToG = -0.459f, kCbToG = -0.183f, kCbToB = 1.816f;
static_assert(std::bit_cast<uint32_t>(kCrToR) == 0x3fc51eb8u && std::bit_cast<uint32_t>(kCrToG) == 0xbeeb020cu &&
              std::bit_cast<uint32_t>(kCbToG) == 0xbe3b645au && std::bit_cast<uint32_t>(kCbToB) == 0x3fe872b0u);

inline constexpr int kGroupPixels = 6, kGroupWords = 4;

// Sides: rows of words in, rows of 16-bit elements out, steps in elements.
using In = SrcSide<uint32_t, 1>;
using Out = DstSide<uint16_t, 1>;

struct V210Kernels {
    RowKernel<uint32_t, uint16_t> gray, bgr, rgb;
};
extern const KernelSets<V210Kernels> kV210Kernels;

// Drivers, called after the checks.
void YUV422v210ToGray_709HDTV_32u16u_C3C1(const Image<In, Out>& img, Isa isa);
void YUV422v210ToBGR_709HDTV_32u16u_C3(const Image<In, Out>& img, Isa isa);
void YUV422v210ToRGB_709HDTV_32u16u_C3(const Image<In, Out>& img, Isa isa);

struct Ycc10 {
    int32_t y, cb, cr;
};

namespace {

// Always inlined: the vector files take their constants and nothing else
// from here, and no out-of-line copy may hold vector code.
[[gnu::always_inline]] inline constexpr int32_t Field(uint32_t word, int k) { return static_cast<int32_t>((word >> (10 * k)) & 0x3ff); }

// Sample s (0 .. 11) of a group, in stream order.
[[gnu::always_inline]] inline constexpr int32_t GroupSample(const uint32_t* group, int s) { return Field(group[s / 3], s % 3); }

// The samples of pixel x of a row.
[[gnu::always_inline]] inline constexpr Ycc10 PixelAt(const uint32_t* row, int x) {
    const uint32_t* g = row + static_cast<ptrdiff_t>(x / kGroupPixels) * kGroupWords;
    const int p = x % kGroupPixels, pair = p / 2;
    return {GroupSample(g, 2 * p + 1), GroupSample(g, 4 * pair), GroupSample(g, 4 * pair + 2)};
}

struct Rgb10 {
    int32_t r, g, b;
};

// R, G and B rounded in the MXCSR mode.
[[gnu::always_inline]] inline Rgb10 Colour(const Ycc10& p) {
    const float y = static_cast<float>(p.y), cb = static_cast<float>(p.cb - 512), cr = static_cast<float>(p.cr - 512);
    return {fp::ConvertToInt32(std::fmaf(kCrToR, cr, y)),
            fp::ConvertToInt32(std::fmaf(kCbToG, cb, std::fmaf(kCrToG, cr, y))),
            fp::ConvertToInt32(std::fmaf(kCbToB, cb, y))};
}

[[gnu::always_inline]] inline constexpr uint16_t Pack565(int32_t high, int32_t g, int32_t low) {
    const auto top = [](int32_t v, int bits) { return std::clamp(v, 0, 1023) >> (10 - bits); };
    return static_cast<uint16_t>(top(high, 5) << 11 | top(g, 6) << 5 | top(low, 5));
}
[[gnu::always_inline]] inline uint16_t BgrWord(const Ycc10& p) {
    const Rgb10 c = Colour(p);
    return Pack565(c.r, c.g, c.b);
}
[[gnu::always_inline]] inline uint16_t RgbWord(const Ycc10& p) {
    const Rgb10 c = Colour(p);
    return Pack565(c.b, c.g, c.r);
}

static_assert(Pack565(1023, 1023, 1023) == 0xffff && Pack565(-5, 0, 31) == 0 && Pack565(32, 16, 2000) == 0x83f);

}  // namespace
}  // namespace moxcc::ycbcr_decode::v210

namespace moxcc::base {
void V210ToGrayRow(const uint32_t* const* src, uint16_t* const* dst, int w);
void V210ToBgrRow(const uint32_t* const* src, uint16_t* const* dst, int w);
void V210ToRgbRow(const uint32_t* const* src, uint16_t* const* dst, int w);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void V210ToGrayRow(const uint32_t* const* src, uint16_t* const* dst, int w);
void V210ToBgrRow(const uint32_t* const* src, uint16_t* const* dst, int w);
void V210ToRgbRow(const uint32_t* const* src, uint16_t* const* dst, int w);
}  // namespace moxcc::avx512
