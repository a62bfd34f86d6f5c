// Per-pixel arithmetic of the packed CbYCr 4:2:2 encoders (Cb Y0 Cr Y1 per
// pixel pair), and the 16-bit floor form that the planar 4:2:2 encoders share.
//
// Forms:
//  - 16-bit floor form (pair sums): Y from the halved luma weights, each term
//    floor(w * v / 256), then (sum + offset) >> 7; chroma of a pair from its
//    summed samples, each term floor(c * S / 1024) (rounded toward minus
//    infinity), then (T + offset) >> shift. These are exactly the high halves
//    of the 16-bit products (256 v) * w and (64 S) * c of the vector code.
//  - Rounded-term form of the three-tap chroma filter: each term rounded on
//    its own, rnd(v, w) = (v w + 128) >> 8; pair k takes the side terms of
//    pixels 2k-1 and 2k+1 and the centre terms of pixel 2k.
//  - Q16 filter form: the same filter on the full Q16 chroma values.
//  - The odd last pixel of a row: the exact one-pixel forms (encode_sets.h).
// Also the kernel sets and the drivers of the packed CbYCr encoders.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "ycbcr_encode/encode_sets.h"

namespace moxcc::ycbcr_encode {

// Every kernel converts one row of `width` pixels into 2 * width bytes, an odd
// last pixel into its own Cb and Y.
using CbYCr422Row = void (*)(const uint8_t* src, uint8_t* dst, int width);
struct CbYCr422Kernels {
    CbYCr422Row bgraVideo;         // Bt601Video, pair sums
    CbYCr422Row bgraHdtv;          // Bt709Hdtv, pair sums
    CbYCr422Row bgraHdtvPermutes;  // the same bytes by byte permutes (VBMI code path; else bgraHdtv)
    CbYCr422Row bgrHdtv;           // Bt709Hdtv, pair sums
    CbYCr422Row rgbFiltered;       // Bt601Video, three-tap filter
};
extern const KernelSets<CbYCr422Kernels> kCbYCr422Kernels;

using CbYCr422Image = Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 1>>;

// Drivers. `vbmiAnswer` is the core library's answer where the export asks:
// it selects the byte-permute implementation of the Hdtv AC4 export (same
// bytes) where the code path has one; `isa` is what this processor may run.
void BGRToCbYCr422_8u_AC4C2R(const CbYCr422Image& img, Isa isa);
void BGRToCbYCr422_709HDTV_8u_C3C2R(const CbYCr422Image& img, Isa isa);
void BGRToCbYCr422_709HDTV_8u_AC4C2R(const CbYCr422Image& img, bool vbmiAnswer, Isa isa);
void RGBToCbYCr422_8u_C3C2R(const CbYCr422Image& img, Isa isa);

}  // namespace moxcc::ycbcr_encode

namespace moxcc::base {
void BgraToCbYCr422Row(const uint8_t* src, uint8_t* dst, int width);
void BgraToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width);
void BgrToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width);
void RgbToCbYCr422FilterRow(const uint8_t* src, uint8_t* dst, int width);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void BgraToCbYCr422Row(const uint8_t* src, uint8_t* dst, int width);
void BgraToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width);
void BgrToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width);
void RgbToCbYCr422FilterRow(const uint8_t* src, uint8_t* dst, int width);
}  // namespace moxcc::avx512

namespace moxcc::avx512vbmi {
// The byte-permute twin of avx512::BgraToCbYCr422HdtvRow: same bytes.
void BgraToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width);
}  // namespace moxcc::avx512vbmi

namespace moxcc::ycbcr_encode {

// Constants of one 16-bit floor form.
struct FloorSet {
    Weights yHalf;     // halved luma weights
    int32_t yOffset;   // luma offset before >> 7
    Weights cb, cr;    // chroma weights applied to pair sums
    int32_t cOffset;   // chroma offset before the shift
    int cShift;        // 7, or 6 for the halved Hdtv chroma weights
    bool hdtv;         // outputs clamped to 1..254
};

inline constexpr FloorSet kFloorVideo = {Bt601Video.yHalf, Bt601Video.yOffset16, Bt601Video.cb, Bt601Video.cr,
                                         kChromaOffset16, 7, false};
inline constexpr FloorSet kFloorHdtv = {Bt709Hdtv.yHalf, Bt709Hdtv.yOffset16, kHdtvCbHalf, kHdtvCrHalf,
                                        kChromaOffset16Hdtv, 6, true};

// Three-tap filter, rounded-term form: luma weights (the Q16 weights / 4),
// centre weights (chroma / 4) and side weights (chroma / 8), all rounded to
// the nearest integer and applied as magnitudes, each term rounded alone.
struct RoundedWeights {
    int32_t r, g, b;  // magnitudes; the signs are those of the Q16 weights
};
inline constexpr RoundedWeights kRoundedY = {4211, 8258, 1606};
inline constexpr int32_t kRoundedYOffset = 1056;  // 16.5 * 64, shift 6
inline constexpr RoundedWeights kCentreCb = {2425, 4768, 7193};
inline constexpr RoundedWeights kCentreCr = {7193, 6029, 1163};
inline constexpr RoundedWeights kSideCb = {1212, 2384, 3596};
inline constexpr RoundedWeights kSideCr = {3596, 3015, 582};
// Q16 filter form: 128.5 * 65536 - 1 before >> 16.
inline constexpr int32_t kQ16FilterOffset = 0x807FFF;

namespace {

// ---- 16-bit floor form ---------------------------------------------------

constexpr uint8_t FloorY(const FloorSet& s, int32_t r, int32_t g, int32_t b) {
    const int32_t v = (((s.yHalf.r * r) >> 8) + ((s.yHalf.g * g) >> 8) + ((s.yHalf.b * b) >> 8) + s.yOffset) >> 7;
    return static_cast<uint8_t>(s.hdtv ? ClampHdtv(v) : v);
}

// Chroma of a pair from its sums (each 0..510); `w` is s.cb or s.cr.
constexpr uint8_t FloorChroma(const FloorSet& s, const Weights& w, int32_t sr, int32_t sg, int32_t sb) {
    const int32_t t = ((w.r * sr) >> 10) + ((w.g * sg) >> 10) + ((w.b * sb) >> 10);
    const int32_t v = (t + s.cOffset) >> s.cShift;
    return static_cast<uint8_t>(s.hdtv ? ClampHdtv(v) : v);
}

// ---- three-tap filter, rounded-term form --------------------------------

constexpr int32_t Rnd(int32_t v, int32_t w) { return (v * w + 128) >> 8; }

constexpr uint8_t RoundedY(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint8_t>(
        (Rnd(r, kRoundedY.r) + Rnd(g, kRoundedY.g) + Rnd(b, kRoundedY.b) + kRoundedYOffset) >> 6);
}

// Cb-type term (positive B weight) and Cr-type term (positive R weight).
constexpr int32_t CbTerm(const RoundedWeights& w, int32_t r, int32_t g, int32_t b) {
    return Rnd(b, w.b) - Rnd(g, w.g) - Rnd(r, w.r);
}
constexpr int32_t CrTerm(const RoundedWeights& w, int32_t r, int32_t g, int32_t b) {
    return Rnd(r, w.r) - Rnd(g, w.g) - Rnd(b, w.b);
}

// A pixel's chroma terms, Cb and Cr side by side.
struct ChromaPair {
    int32_t cb, cr;
};
constexpr ChromaPair CentreTerms(int32_t r, int32_t g, int32_t b) {
    return {CbTerm(kCentreCb, r, g, b), CrTerm(kCentreCr, r, g, b)};
}
constexpr ChromaPair SideTerms(int32_t r, int32_t g, int32_t b) {
    return {CbTerm(kSideCb, r, g, b), CrTerm(kSideCr, r, g, b)};
}

// Chroma of pair k from q(2k-1) (0 for the first pair), h(2k) and q(2k+1).
constexpr uint8_t RoundedChroma(int32_t left, int32_t centre, int32_t right) {
    return static_cast<uint8_t>((left + centre + right + kChromaOffset16) >> 7);
}

// ---- three-tap filter, Q16 filter form ----------------------------------

constexpr ChromaPair Q16Values(int32_t r, int32_t g, int32_t b) {
    return {Dot(Bt601Video.cb, r, g, b), Dot(Bt601Video.cr, r, g, b)};
}

// Left contribution of pair k: c(2k-1) / 4 after a Q16 pair, 512 q(2k-1)
// after a rounded-term pair, 0 for the first pair of a row.
constexpr int32_t Q16LeftAfterQ16(int32_t cPrev) { return cPrev >> 2; }
constexpr int32_t Q16LeftAfterRounded(int32_t qPrev) { return qPrev * 512; }

constexpr uint8_t Q16Chroma(int32_t left, int32_t c0, int32_t c1) {
    return static_cast<uint8_t>((left + (c0 >> 1) + (c1 >> 2) + kQ16FilterOffset) >> 16);
}

// ---- column split ---------------------------------------------------------

// Pairs of a row that take the rounded-term form: whole blocks of 8 pairs.
constexpr int RoundedPairs(int width) { return (width / 2) / 8 * 8; }

// ---- one row's pieces shared by base and vector kernels --------------------

// Byte offsets of R, G, B in a source pixel.
struct Order {
    int r, g, b;
};
inline constexpr Order kBgr = {2, 1, 0};
inline constexpr Order kRgb = {0, 1, 2};

// The samples of one pixel, or the sums of a pair.
struct Samples {
    int32_t r, g, b;
};

// Calls fn(k, first pixel, second pixel, pair sums) for pairs [from, to) of a
// row of `bpp`-byte pixels.
template <class Fn>
inline void ForEachPair(const uint8_t* src, int bpp, const Order& o, int from, int to, Fn&& fn) {
    for (int k = from; k < to; ++k) {
        const uint8_t* p = src + static_cast<ptrdiff_t>(k) * 2 * bpp;
        const uint8_t* q = p + bpp;
        const Samples a = {p[o.r], p[o.g], p[o.b]}, b = {q[o.r], q[o.g], q[o.b]};
        fn(k, a, b, Samples{a.r + b.r, a.g + b.g, a.b + b.b});
    }
}

// The last pixel of a row of odd width: its own exact Cb and Y, two bytes.
inline void OddPixelCbY(const EncodeSet& set, const Order& o, const uint8_t* p, uint8_t* d) {
    d[0] = ExactChroma(set, set.cb, p[o.r], p[o.g], p[o.b]);
    d[1] = ExactY(set, p[o.r], p[o.g], p[o.b]);
}

// The Q16 filter pairs of an RGB row (from pair RoundedPairs(width) on) and
// its odd last pixel; `qPrev` holds the side terms of the pixel before the
// first Q16 pair (zero when the row has no rounded-term pair).
inline void FilterQ16Tail(const uint8_t* src, uint8_t* dst, int width, ChromaPair qPrev) {
    ChromaPair left = {Q16LeftAfterRounded(qPrev.cb), Q16LeftAfterRounded(qPrev.cr)};
    for (int k = RoundedPairs(width); k < width / 2; ++k) {
        const uint8_t* p = src + static_cast<ptrdiff_t>(k) * 6;
        const ChromaPair c0 = Q16Values(p[0], p[1], p[2]);
        const ChromaPair c1 = Q16Values(p[3], p[4], p[5]);
        uint8_t* d = dst + static_cast<ptrdiff_t>(k) * 4;
        d[0] = Q16Chroma(left.cb, c0.cb, c1.cb);
        d[1] = ExactY(Bt601Video, p[0], p[1], p[2]);
        d[2] = Q16Chroma(left.cr, c0.cr, c1.cr);
        d[3] = ExactY(Bt601Video, p[3], p[4], p[5]);
        left = {Q16LeftAfterQ16(c1.cb), Q16LeftAfterQ16(c1.cr)};
    }
    if (width & 1) OddPixelCbY(Bt601Video, kRgb, src + static_cast<ptrdiff_t>(width - 1) * 3,
                               dst + static_cast<ptrdiff_t>(width - 1) * 2);
}

}  // namespace
}  // namespace moxcc::ycbcr_encode
