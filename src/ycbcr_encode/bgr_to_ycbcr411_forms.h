// BGR -> YCbCr 4:1:1 with Bt601Video: the forms, the column split, the
// per-group loop shared by the base kernels and the vector kernels' tails, the
// kernel sets and the drivers.
//
// A group is four horizontally adjacent pixels of a row; its chroma comes
// from the sums SR, SG, SB of its samples (each 0..1020).
//   Fast16  Y: the common 16-bit form (halved weights over 256, + 2112, >> 7);
//           chroma: each Q16 weight times the sum over 2048, floored, + 16448, >> 7.
//   Exact   Y: the one-pixel form; chroma: the four-pixel sum form (>> 18).
// Both give Y in 16..235 and chroma in 16..240: no saturation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "moxcc.h"
#include "ycbcr_encode/encode_sets.h"

namespace moxcc::ycbcr_encode {

// A row kernel converts the whole groups of a row of w pixels: the 16-bit
// form below FastColumns411(w), the exact form up to WholeColumns411(w); the
// last w mod 4 pixels are neither read nor written.
using Ycc411Row = void (*)(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
struct BgrToYcc411Kernels {
    Ycc411Row c3, ac4;
};
extern const KernelSets<BgrToYcc411Kernels> kBgrToYcc411Kernels;

// Drivers: the checks have passed (width at least 4, height at least 1).
// They return StatusOddSize when the width is not a multiple of 4. No
// processor-feature question here: the forms are fixed; `isa` picks the code.
Status BGRToYCbCr411_8u_C3P3R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 3>>& img, Isa isa);
Status BGRToYCbCr411_8u_AC4P3R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 3>>& img, Isa isa);

}  // namespace moxcc::ycbcr_encode

namespace moxcc::base {
void BgrToYcc411C3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void BgrToYcc411AC4Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void BgrToYcc411C3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void BgrToYcc411AC4Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
}  // namespace moxcc::avx512

namespace moxcc::ycbcr_encode {
namespace {

inline constexpr const EncodeSet& kSet411 = Bt601Video;
inline constexpr int kGroup411 = 4;

// Columns below this take Fast16: 16 * floor(w / 16).
inline constexpr int kFastBlock411 = 16;
constexpr int FastColumns411(int w) { return w - w % kFastBlock411; }
// Columns converted at all: the whole groups, 4 * floor(w / 4).
constexpr int WholeColumns411(int w) { return w - w % kGroup411; }

// floor(w * s / 2048) (the high half of (s << 5) * w).
constexpr int32_t SumTerm16(int32_t s, int32_t w) { return (s * w) >> 11; }

constexpr uint8_t FastChroma411(const Weights& w, int32_t sr, int32_t sg, int32_t sb) {
    return static_cast<uint8_t>(
        (SumTerm16(sr, w.r) + SumTerm16(sg, w.g) + SumTerm16(sb, w.b) + kChromaOffset16) >> 7);
}

static_assert(FastChroma411(kSet411.cb, 0, 1020, 0) == 54 && ExactChromaSum4(kSet411, kSet411.cb, 0, 1020, 0) == 53);
static_assert(FastChroma411(kSet411.cr, 0, 0, 1020) == 110 && FastChroma411(kSet411.cb, 0, 0, 1020) == 240);

struct Form411Fast {
    static uint8_t Y(int32_t r, int32_t g, int32_t b) { return static_cast<uint8_t>(HalfWeightY16(kSet411, r, g, b)); }
    static uint8_t Cb(int32_t sr, int32_t sg, int32_t sb) { return FastChroma411(kSet411.cb, sr, sg, sb); }
    static uint8_t Cr(int32_t sr, int32_t sg, int32_t sb) { return FastChroma411(kSet411.cr, sr, sg, sb); }
};
struct Form411Exact {
    static uint8_t Y(int32_t r, int32_t g, int32_t b) { return ExactY(kSet411, r, g, b); }
    static uint8_t Cb(int32_t sr, int32_t sg, int32_t sb) { return ExactChromaSum4(kSet411, kSet411.cb, sr, sg, sb); }
    static uint8_t Cr(int32_t sr, int32_t sg, int32_t sb) { return ExactChromaSum4(kSet411, kSet411.cr, sr, sg, sb); }
};

// Groups covering pixels [x0, x1) (both multiples of 4) of one BGR row with
// kBpp bytes per pixel, by Form. Only the group's own pixels are read.
template <int kBpp, class Form>
inline void Groups411(const uint8_t* s, uint8_t* y, uint8_t* cb, uint8_t* cr, int x0, int x1) {
    for (int x = x0; x < x1; x += kGroup411) {
        int32_t sr = 0, sg = 0, sb = 0;
        for (int i = x; i < x + kGroup411; ++i) {
            const uint8_t* p = s + static_cast<ptrdiff_t>(i) * kBpp;
            const int32_t b = p[0], g = p[1], r = p[2];  // BGR byte order
            y[i] = Form::Y(r, g, b);
            sr += r;
            sg += g;
            sb += b;
        }
        cb[x / kGroup411] = Form::Cb(sr, sg, sb);
        cr[x / kGroup411] = Form::Cr(sr, sg, sb);
    }
}

}  // namespace
}  // namespace moxcc::ycbcr_encode
