// RGB -> YCbCr 4:4:4 with Bt601Video: the per-pixel forms, the column split
// of the generic kernels and the per-pixel loops of the base kernels.
//
// Three forms:
//   Exact          the one-pixel form of the set (Q16 weights, >> 16).
//   Generic16      the 16-bit form of the generic kernels: halved Y weights
//                  over 256, Q16 chroma weights over 512, each term floored,
//                  offsets 2112 / 16448, >> 7.
//   AlignedPlanar16  the form of the aligned planar path: full Q16 Y weights
//                  over 256 with rounding 128, >> 8, + 16; chroma as Generic16.
// None of them needs saturation: every result lies in 16..240.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ycbcr_encode/encode_sets.h"

namespace moxcc::ycbcr_encode {
namespace {

struct Ycc {
    uint8_t y, cb, cr;
};

inline constexpr const EncodeSet& kSet444 = Bt601Video;

// floor(x * w / 2^n): the high half of a 16x16-bit product of x << (16 - n) and w.
constexpr int32_t FloorMul(int32_t x, int32_t w, int n) { return (x * w) >> n; }

constexpr Ycc Exact444(int32_t r, int32_t g, int32_t b) {
    return {ExactY(kSet444, r, g, b), ExactChroma(kSet444, kSet444.cb, r, g, b),
            ExactChroma(kSet444, kSet444.cr, r, g, b)};
}

// Chroma of the 16-bit forms: sample << 7 times the Q16 weight, high half.
constexpr uint8_t Chroma16(const Weights& w, int32_t r, int32_t g, int32_t b) {
    return static_cast<uint8_t>(
        (FloorMul(r, w.r, 9) + FloorMul(g, w.g, 9) + FloorMul(b, w.b, 9) + kChromaOffset16) >> 7);
}

constexpr Ycc Generic16(int32_t r, int32_t g, int32_t b) {
    return {static_cast<uint8_t>(HalfWeightY16(kSet444, r, g, b)), Chroma16(kSet444.cb, r, g, b),
            Chroma16(kSet444.cr, r, g, b)};
}

// Aligned planar path: Y from the full weights over 256, rounded by 128 and
// shifted by 8, then +16 (so one below Exact for some colours, never above).
inline constexpr int32_t kAlignedYRound = 128;
inline constexpr int32_t kAlignedYBias = 16;
constexpr Ycc AlignedPlanar16(int32_t r, int32_t g, int32_t b) {
    const int32_t y = ((FloorMul(r, kSet444.y.r, 8) + FloorMul(g, kSet444.y.g, 8) +
                        FloorMul(b, kSet444.y.b, 8) + kAlignedYRound) >> 8) + kAlignedYBias;
    return {static_cast<uint8_t>(y), Chroma16(kSet444.cb, r, g, b), Chroma16(kSet444.cr, r, g, b)};
}

static_assert(Exact444(38, 45, 225).y == 70 && Exact444(38, 45, 225).cb == 208 && Exact444(38, 45, 225).cr == 112);
static_assert(Generic16(38, 45, 225).y == 71 && Generic16(38, 45, 225).cb == 208 && Generic16(38, 45, 225).cr == 112);
static_assert(Exact444(45, 30, 141).cb == 175 && Generic16(45, 30, 141).cb == 174);
static_assert(AlignedPlanar16(45, 30, 141).y == 56 && Generic16(45, 30, 141).y == 57);

// Generic kernels: columns below this take Generic16 (whole 32-pixel blocks
// and one 16-pixel block), the last w mod 16 take Exact.
inline constexpr int kGenericBlock = 16;
constexpr int GenericColumns(int w) { return w - w % kGenericBlock; }

// The aligned planar path works in blocks of this many pixels, reading a
// block's three source samples before writing any of its results.
inline constexpr int kAlignedBlock = 16;

// Where the aligned planar path applies: pointers, steps and width all
// multiples of kAlignedBlock.
constexpr bool AlignedTo16(int64_t v) { return (v & (kAlignedBlock - 1)) == 0; }

// ---- per-pixel loops of the base kernels -------------------------------------
// Interleaved sources and destinations have kSrcBpp / kDstBpp bytes per pixel.

// Pixels [x0, x1) of an interleaved row into an interleaved row, by `form`.
// kAlphaZero: byte 3 of each written AC4 pixel becomes 0.
template <int kSrcBpp, int kDstBpp, bool kAlphaZero, class Form>
inline void InterleavedPixels(const uint8_t* s, uint8_t* d, int x0, int x1, Form form) {
    for (int x = x0; x < x1; ++x) {
        const uint8_t* p = s + static_cast<ptrdiff_t>(x) * kSrcBpp;
        uint8_t* q = d + static_cast<ptrdiff_t>(x) * kDstBpp;
        const Ycc v = form(p[0], p[1], p[2]);
        q[0] = v.y;
        q[1] = v.cb;
        q[2] = v.cr;
        if constexpr (kAlphaZero) q[3] = 0;
    }
}

// Pixels [x0, x1) of an interleaved row into three planes.
template <int kSrcBpp, class Form>
inline void PlanarPixels(const uint8_t* s, uint8_t* y, uint8_t* cb, uint8_t* cr, int x0, int x1, Form form) {
    for (int x = x0; x < x1; ++x) {
        const uint8_t* p = s + static_cast<ptrdiff_t>(x) * kSrcBpp;
        const Ycc v = form(p[0], p[1], p[2]);
        y[x] = v.y;
        cb[x] = v.cb;
        cr[x] = v.cr;
    }
}

// Pixels [x0, x1) from three planes into three planes, each pixel's samples
// read before its results are written (so planes may coincide).
inline void PlanesPixelsExact(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb,
                              uint8_t* cr, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
        const Ycc v = Exact444(r[x], g[x], b[x]);
        y[x] = v.y;
        cb[x] = v.cb;
        cr[x] = v.cr;
    }
}

inline constexpr auto kExactForm = [](int32_t r, int32_t g, int32_t b) { return Exact444(r, g, b); };
inline constexpr auto kGenericForm = [](int32_t r, int32_t g, int32_t b) { return Generic16(r, g, b); };

}  // namespace
}  // namespace moxcc::ycbcr_encode
