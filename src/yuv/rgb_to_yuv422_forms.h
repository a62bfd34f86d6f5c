// RGB -> YUV 4:2:2: the fixed-point forms and which pixels take them, the
// kernel sets and the drivers.
//
// A row (or a whole-image run) of m pixels splits into
//   - the vector part: the first 16*floor(m/16) pixels,
//   - the pair part: the following pairs up to 2*floor(m/2),
//   - the single pixel m-1 when m is odd, converted from itself alone.
// Each row kernel assigns one form to each part (the *Forms bundles below).
// Pixels 2i and 2i+1 form pair i; U and V of a pair come from its sums.
//
// P = 19595 R + 38470 G + 7471 B is a pixel's Q16 luma sum, P15 = 9798 R +
// 19235 G + 3736 B its Q15 one (those weights add up to 32769). U never
// leaves 16..239 in any form, so the forms without a U clamp need none.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/saturation_table.h"
#include "yuv/yuv422_common.h"
#include "yuv/yuv_model.h"

namespace moxcc::yuv {

// Row kernels: the rows of every plane and the number of pixels, in 64 bits
// (a whole-image run passes the image's pixel count).
struct RgbToYuv422Kernels {
    void (*c3c2)(const uint8_t* src, uint8_t* dst, int64_t m);
    void (*c3p3)(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
    void (*c3p3Aligned)(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
    void (*p3)(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
    // The same bytes as c3p3Aligned and p3, the destination streamed past the
    // caches (the driver ends it with a store fence).
    void (*c3p3AlignedStreaming)(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
    void (*p3Streaming)(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                        int64_t m);
};
extern const KernelSets<RgbToYuv422Kernels> kRgbToYuv422Kernels;

using Yuv422In1 = SrcSide<uint8_t, 1>;
using Yuv422In3 = SrcSide<uint8_t, 3>;
using Yuv422Out1 = DstSide<uint8_t, 1>;
using Yuv422Out3 = DstSide<uint8_t, 3>;

// Drivers; `isa` picks the code, never the forms. The C3P3R driver takes the
// aligned kernel for every row when all four pointers and steps are multiples
// of 16, else the plain one, chosen once per call. The step-less drivers run
// once over the whole image where Yuv422TakesWholeImageRun says so, else row
// by row as their stepped twins.
void RGBToYUV422_8u_C3C2R(const Image<Yuv422In1, Yuv422Out1>& img, Isa isa);
void RGBToYUV422_8u_C3P3R(const Image<Yuv422In1, Yuv422Out3>& img, Isa isa);
void RGBToYUV422_8u_P3R(const Image<Yuv422In3, Yuv422Out3>& img, Isa isa);
void RGBToYUV422_8u_C3P3(const Image<Yuv422In1, Yuv422Out3>& img, Isa isa);
void RGBToYUV422_8u_P3(const Image<Yuv422In3, Yuv422Out3>& img, Isa isa);

}  // namespace moxcc::yuv

namespace moxcc::base {
void RGBToYUV422_C3C2Row(const uint8_t* src, uint8_t* dst, int64_t m);
void RGBToYUV422_C3P3Row(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
void RGBToYUV422_C3P3RowAligned(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
void RGBToYUV422_P3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                       int64_t m);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void RGBToYUV422_C3C2Row(const uint8_t* src, uint8_t* dst, int64_t m);
void RGBToYUV422_C3P3Row(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
void RGBToYUV422_C3P3RowAligned(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
void RGBToYUV422_P3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                       int64_t m);
void RGBToYUV422_C3P3RowAlignedStreaming(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
void RGBToYUV422_P3RowStreaming(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u,
                                uint8_t* v, int64_t m);
}  // namespace moxcc::avx512

namespace moxcc::yuv {
namespace {

// An input pixel.
struct RgbIn {
    int32_t r, g, b;
};
struct YuvPair {
    uint8_t y0, y1, u, v;
};
struct YuvSingle {
    uint8_t y, u, v;
};

// The documented block: 16 pixels per vector step.
inline constexpr int64_t kEncode422Block = 16;

struct Encode422Split {
    int64_t vectorEnd;  // pixels [0, vectorEnd) take the vector form
    int64_t pairEnd;    // pixels [vectorEnd, pairEnd) the pair form
    bool odd;           // pixel m-1 the single form
};

constexpr Encode422Split SplitEncode422(int64_t m) {
    return {m / kEncode422Block * kEncode422Block, m / 2 * 2, (m & 1) != 0};
}

constexpr int32_t LumaQ16(RgbIn p) { return kQ16YR * p.r + kQ16YG * p.g + kQ16YB * p.b; }
constexpr int32_t LumaQ15(RgbIn p) { return kQ15YR * p.r + kQ15YG * p.g + kQ15YB * p.b; }

// Q16 pair form with luma rounding term rY and chroma term rC.
constexpr YuvPair Q16PairForm(RgbIn a, RgbIn b, int32_t rY, int32_t rC) {
    const int32_t pa = LumaQ16(a), pb = LumaQ16(b), sp = pa + pb;
    const int32_t sb = a.b + b.b, sr = a.r + b.r;
    const int32_t u = ((((sb << 16) - sp + rC) >> 16) * kQ16U >> 17) + 128;
    const int32_t d = (((sr << 16) - sp + rC) >> 16) * kQ16V >> 17;
    return {static_cast<uint8_t>((pa + rY) >> 16), static_cast<uint8_t>((pb + rY) >> 16),
            static_cast<uint8_t>(u), Clamp8(d + 128)};
}

// Q16 single form: Y and U of a lone pixel (the packed layout has no V for it).
constexpr YuvSingle Q16SingleForm(RgbIn p) {
    const int32_t l = LumaQ16(p);
    const int32_t u = ((((p.b << 16) - l + 32768) >> 16) * kQ16U >> 16) + 128;
    return {static_cast<uint8_t>((l + 32768) >> 16), static_cast<uint8_t>(u), 0};
}

// Q15 single form with chroma terms rU and rV.
constexpr YuvSingle Q15SingleForm(RgbIn p, int32_t rU, int32_t rV) {
    const int32_t l = LumaQ15(p);
    const int32_t u = ((((p.b << 15) - l + rU) >> 15) * kQ15U >> 15) + 128;
    const int32_t v = ((((p.r << 15) - l + rV) >> 15) * kQ15V >> 15) + 128;
    return {static_cast<uint8_t>(l >> 15), static_cast<uint8_t>(u), Clamp8(v)};
}

// Q15 pair vector form, term t of 0 or 1: the R+G and the B parts of the
// doubled luma are truncated apart.
constexpr int32_t DoubledLumaQ15(RgbIn p) {
    return ((kQ15YR * p.r + kQ15YG * p.g) >> 14) + ((kQ15YB * p.b) >> 14);
}
constexpr YuvPair Q15PairVectorForm(RgbIn a, RgbIn b, int32_t t) {
    const int32_t ya = DoubledLumaQ15(a), yb = DoubledLumaQ15(b);
    const int32_t h = (ya + yb + 2 * t) >> 1;
    const int32_t u = (((a.b + b.b - h) * kQ15U) >> 16) + 128;
    const int32_t v = (((a.r + b.r - h) * kQ15V) >> 16) + 128;
    return {static_cast<uint8_t>((ya + t) >> 1), static_cast<uint8_t>((yb + t) >> 1), Clamp8(u),
            Clamp8(v)};
}

// Rounded-term pair vector form: each Q14 luma product rounded to 1/64.
constexpr int32_t RoundedTerm(int32_t x, int32_t c) { return (x * c + 128) >> 8; }
constexpr int32_t RoundedTermLuma(RgbIn p) {
    return RoundedTerm(p.r, kQ14YR) + RoundedTerm(p.g, kQ14YG) + RoundedTerm(p.b, kQ14YB);
}
constexpr YuvPair RoundedTermPairForm(RgbIn a, RgbIn b) {
    const int32_t sa = RoundedTermLuma(a), sb = RoundedTermLuma(b), s2 = sa + sb;
    const int32_t u = ((((64 * (a.b + b.b) - s2) * kQ14U + 16384) >> 15) >> 6) + 128;
    const int32_t v = ((((64 * (a.r + b.r) - s2) * kQ14V + 16384) >> 15) >> 6) + 128;
    return {static_cast<uint8_t>(sa >> 6), static_cast<uint8_t>(sb >> 6), Clamp8(u), Clamp8(v)};
}

// Expanded pair vector form: samples widened to 0..1023 first.
constexpr int32_t Expand10(int32_t x) { return (257 * x) >> 6; }
constexpr int32_t ExpandedLuma(RgbIn p) {
    return ((Expand10(p.r) * kQ15YR) >> 16) + ((Expand10(p.g) * kQ15YG) >> 16) +
           ((Expand10(p.b) * kQ15YB) >> 16);
}
constexpr YuvPair ExpandedPairForm(RgbIn a, RgbIn b) {
    const int32_t ya = ExpandedLuma(a), yb = ExpandedLuma(b), s = ya + yb;
    const int32_t bq = (Expand10(a.b) + Expand10(b.b)) >> 1;
    const int32_t rq = (Expand10(a.r) + Expand10(b.r)) >> 1;
    const int32_t u = ((((bq - s) * kQ15U) >> 16) >> 1) + 128;
    const int32_t v = ((((rq - s) * kQ15V) >> 16) >> 1) + 128;
    return {static_cast<uint8_t>(ya >> 1), static_cast<uint8_t>(yb >> 1), Clamp8(u), Clamp8(v)};
}

// ---- the forms of each row kernel -------------------------------------------

// RGBToYUV422_C3C2Row.
struct C3C2Forms {
    static constexpr YuvPair Vector(RgbIn a, RgbIn b) { return Q15PairVectorForm(a, b, 1); }
    static constexpr YuvPair Pair(RgbIn a, RgbIn b) { return Q16PairForm(a, b, 32768, 32768); }
    static constexpr YuvSingle Single(RgbIn p) { return Q16SingleForm(p); }
};
// RGBToYUV422_C3P3Row (unaligned buffers and the whole-image run).
struct C3P3Forms {
    static constexpr YuvPair Vector(RgbIn a, RgbIn b) { return Q15PairVectorForm(a, b, 0); }
    static constexpr YuvPair Pair(RgbIn a, RgbIn b) { return Q16PairForm(a, b, 0, 65535); }
    static constexpr YuvSingle Single(RgbIn p) { return Q15SingleForm(p, 16383, 32767); }
};
// RGBToYUV422_C3P3RowAligned (every pointer and step a multiple of 16).
struct C3P3AlignedForms {
    static constexpr YuvPair Vector(RgbIn a, RgbIn b) { return RoundedTermPairForm(a, b); }
    static constexpr YuvPair Pair(RgbIn a, RgbIn b) { return Q15PairVectorForm(a, b, 0); }
    static constexpr YuvSingle Single(RgbIn p) { return Q15SingleForm(p, 16383, 32767); }
};
// RGBToYUV422_P3Row.
struct P3Forms {
    static constexpr YuvPair Vector(RgbIn a, RgbIn b) { return ExpandedPairForm(a, b); }
    static constexpr YuvPair Pair(RgbIn a, RgbIn b) { return Q16PairForm(a, b, 0, 65535); }
    static constexpr YuvSingle Single(RgbIn p) { return Q15SingleForm(p, 0, 0); }
};

// ---- row sides -------------------------------------------------------------------

struct C3Source {
    const uint8_t* p;
    RgbIn At(int64_t x) const { return {p[3 * x], p[3 * x + 1], p[3 * x + 2]}; }
};
struct P3Source {
    const uint8_t *r, *g, *b;
    RgbIn At(int64_t x) const { return {r[x], g[x], b[x]}; }
};

// Y0 U Y1 V per pair; a lone last pixel stores its Y and its U.
struct C2Destination {
    uint8_t* p;
    void Pair(int64_t i, YuvPair o) const {
        p[4 * i] = o.y0, p[4 * i + 1] = o.u, p[4 * i + 2] = o.y1, p[4 * i + 3] = o.v;
    }
    void Single(int64_t x, YuvSingle o) const { p[2 * x] = o.y, p[2 * x + 1] = o.u; }
};
// Y, U, V planes; a lone last pixel has chroma samples of its own.
struct P3Destination {
    uint8_t *y, *u, *v;
    void Pair(int64_t i, YuvPair o) const {
        y[2 * i] = o.y0, y[2 * i + 1] = o.y1, u[i] = o.u, v[i] = o.v;
    }
    void Single(int64_t x, YuvSingle o) const { y[x] = o.y, u[x / 2] = o.u, v[x / 2] = o.v; }
};

// Pixels [from, m) of a row, from an even pixel at or past the vector part:
// what is left of the pair part, and the lone pixel. Vector kernels call this
// for what they leave.
template <class Forms, class Src, class Dst>
void EncodeTail422(Src src, Dst dst, int64_t from, int64_t m) {
    const Encode422Split s = SplitEncode422(m);
    for (int64_t x = from; x < s.pairEnd; x += 2) dst.Pair(x / 2, Forms::Pair(src.At(x), src.At(x + 1)));
    if (s.odd) dst.Single(m - 1, Forms::Single(src.At(m - 1)));
}

// A whole row of m pixels, one pixel at a time.
template <class Forms, class Src, class Dst>
void EncodeRow422(Src src, Dst dst, int64_t m) {
    const Encode422Split s = SplitEncode422(m);
    for (int64_t x = 0; x < s.vectorEnd; x += 2) dst.Pair(x / 2, Forms::Vector(src.At(x), src.At(x + 1)));
    EncodeTail422<Forms>(src, dst, s.vectorEnd, m);
}

}  // namespace
}  // namespace moxcc::yuv
