// YUV 4:2:2 -> RGB: the fixed-point forms and which pixels take them, the
// kernel sets and the drivers.
//
// Both pixels of a pair take the pair's U and V (u = U - 128, v = V - 128).
// A row (or a whole-image run) of m pixels splits into
//   - the vector part: the first 16*floor(m/16) pixels; for the AC4 kernel
//     the first 8*floor(m/8) pixels plus one group of 4 when m mod 8 >= 4,
//   - the pair part: the following pairs up to 2*floor(m/2),
//   - the single pixel m-1 when m is odd.
// Each row kernel assigns one form to each part (the *Forms bundles below);
// four of the forms are the 4:2:0 decoders'.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/saturation_table.h"
#include "yuv/yuv420_to_rgb_forms.h"
#include "yuv/yuv422_common.h"
#include "yuv/yuv_model.h"

namespace moxcc::yuv {

// Row kernels: the rows of every plane and the number of pixels, in 64 bits
// (a whole-image run passes the image's pixel count).
struct Yuv422ToRgbKernels {
    void (*c2c3)(const uint8_t* src, uint8_t* dst, int64_t m);
    // The same bytes as c2c3, the destination streamed (then a store fence).
    void (*c2c3Streaming)(const uint8_t* src, uint8_t* dst, int64_t m);
    void (*p3)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b, int64_t m);
    void (*p3ac4)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
    void (*p3c3)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
    // The same bytes as p3c3, the destination streamed past the caches (the
    // driver ends it with a store fence).
    void (*p3c3Streaming)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
};
extern const KernelSets<Yuv422ToRgbKernels> kYuv422ToRgbKernels;

// Drivers; `isa` picks the code, never the forms. A width of 1 converts each
// row's lone pixel of C2C3 with its U as V. The step-less drivers run once
// over the whole image where Yuv422TakesWholeImageRun says so, else row by
// row as their stepped twins.
void YUV422ToRGB_8u_C2C3R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 1>>& img, Isa isa);
void YUV422ToRGB_8u_P3R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>& img, Isa isa);
void YUV422ToRGB_8u_P3AC4R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 1>>& img, Isa isa);
void YUV422ToRGB_8u_P3C3R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 1>>& img, Isa isa);
void YUV422ToRGB_8u_P3(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>& img, Isa isa);
void YUV422ToRGB_8u_P3C3(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 1>>& img, Isa isa);

}  // namespace moxcc::yuv

namespace moxcc::base {
void YUV422ToRGB_C2C3Row(const uint8_t* src, uint8_t* dst, int64_t m);
void YUV422ToRGB_P3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b,
                       int64_t m);
void YUV422ToRGB_P3AC4Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
void YUV422ToRGB_P3C3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void YUV422ToRGB_C2C3Row(const uint8_t* src, uint8_t* dst, int64_t m);
void YUV422ToRGB_C2C3RowStreaming(const uint8_t* src, uint8_t* dst, int64_t m);
// The pair part and the lone pixel of YUV422ToRGB_C2C3Row (the VBMI code path's too).
void YUV422ToRGB_C2C3Rest(const uint8_t* src, uint8_t* dst, int64_t m);
void YUV422ToRGB_P3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b,
                       int64_t m);
void YUV422ToRGB_P3AC4Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
void YUV422ToRGB_P3C3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
void YUV422ToRGB_P3C3RowStreaming(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
// The pair part and the lone pixel of YUV422ToRGB_P3C3Row (the VBMI code path's too).
void YUV422ToRGB_P3C3Rest(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
}  // namespace moxcc::avx512

namespace moxcc::avx512vbmi {
void YUV422ToRGB_C2C3Row(const uint8_t* src, uint8_t* dst, int64_t m);
void YUV422ToRGB_C2C3RowStreaming(const uint8_t* src, uint8_t* dst, int64_t m);
void YUV422ToRGB_P3C3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
void YUV422ToRGB_P3C3RowStreaming(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
}  // namespace moxcc::avx512vbmi

namespace moxcc::yuv {
namespace {

struct Decode422Split {
    int64_t vectorEnd;  // pixels [0, vectorEnd) take the vector form
    int64_t pairEnd;    // pixels [vectorEnd, pairEnd) the pair form
    bool odd;           // pixel m-1 the single form
};

constexpr Decode422Split SplitDecode422(int64_t m) { return {m / 16 * 16, m / 2 * 2, (m & 1) != 0}; }
// The AC4 kernel: groups of 8, then one group of 4.
constexpr Decode422Split SplitDecode422Ac4(int64_t m) {
    return {m / 8 * 8 + (m % 8 >= 4 ? 4 : 0), m / 2 * 2, (m & 1) != 0};
}

// The decoder forms shared with 4:2:0 (yuv420_to_rgb_forms.h), by name.
inline Rgb Q16TruncatedForm(int32_t y, int32_t u, int32_t v) { return Q16Form(y, u, v, kQ16Truncated); }
inline Rgb Q16RoundedForm(int32_t y, int32_t u, int32_t v) { return Q16Form(y, u, v, kQ16Rounded); }
inline Rgb HalvedReducedForm(int32_t y, int32_t u, int32_t v) { return HalvedForm(y, u, v, kHalvedQ13Reduced); }

// Q13 truncated form with the reduced Q13 inverse set (the lone pixel of the
// planar-destination kernel only).
inline Rgb Q13TruncatedForm(int32_t y, int32_t u, int32_t v) {
    const int32_t l = 8192 * y;
    return {Clamp8((l + kQ13InvVRReduced * v) >> 13),
            Clamp8((l - kQ13InvUGReduced * u - kQ13InvVGReduced * v) >> 13),
            Clamp8((l + kQ13InvUBReduced * u) >> 13)};
}

// ---- the forms of each row kernel -------------------------------------------

// YUV422ToRGB_C2C3Row (widths from 2).
struct C2C3DecodeForms {
    static Rgb Vector(int32_t y, int32_t u, int32_t v) { return HalvedReducedForm(y, u, v); }
    static Rgb Pair(int32_t y, int32_t u, int32_t v) { return Q16RoundedForm(y, u, v); }
    static Rgb Single(int32_t y, int32_t u, int32_t v) { return Q16RoundedForm(y, u, v); }
};
// YUV422ToRGB_P3Row.
struct P3DecodeForms {
    static Rgb Vector(int32_t y, int32_t u, int32_t v) { return HalvedReducedForm(y, u, v); }
    static Rgb Pair(int32_t y, int32_t u, int32_t v) { return Q16TruncatedForm(y, u, v); }
    static Rgb Single(int32_t y, int32_t u, int32_t v) { return Q13TruncatedForm(y, u, v); }
};
// YUV422ToRGB_P3AC4Row.
struct P3AC4DecodeForms {
    static Rgb Vector(int32_t y, int32_t u, int32_t v) { return Rounded16Form(y, u, v); }
    static Rgb Pair(int32_t y, int32_t u, int32_t v) { return Q16TruncatedForm(y, u, v); }
    static Rgb Single(int32_t y, int32_t u, int32_t v) { return Q16TruncatedForm(y, u, v); }
};
// YUV422ToRGB_P3C3Row.
struct P3C3DecodeForms {
    static Rgb Vector(int32_t y, int32_t u, int32_t v) { return HalvedReducedForm(y, u, v); }
    static Rgb Pair(int32_t y, int32_t u, int32_t v) { return Q16TruncatedForm(y, u, v); }
    static Rgb Single(int32_t y, int32_t u, int32_t v) { return Q16TruncatedForm(y, u, v); }
};

// Width-1 rule of the packed export: the lone pixel takes its U as V too.
inline Rgb Width1Form(int32_t y, int32_t u) { return Q16TruncatedForm(y, u, u); }

// ---- row sides -------------------------------------------------------------------

struct YuvSample {
    int32_t y, u, v;  // u and v without their offset
};

// Y0 U Y1 V per pair. The lone last pixel x (even, x >= 2) has Y and U of its
// own and takes the preceding pair's V, the byte just before its Y.
struct C2Source {
    const uint8_t* p;
    YuvSample At(int64_t x) const {
        const int64_t i = x / 2;
        return {p[2 * x], p[4 * i + 1] - 128, p[4 * i + 3] - 128};
    }
    YuvSample Lone(int64_t x) const { return {p[2 * x], p[2 * x + 1] - 128, p[2 * x - 1] - 128}; }
};
// Y, U, V planes: pixel x reads U and V at x / 2.
struct P3YuvSource {
    const uint8_t *y, *u, *v;
    YuvSample At(int64_t x) const { return {y[x], u[x / 2] - 128, v[x / 2] - 128}; }
    YuvSample Lone(int64_t x) const { return At(x); }
};

struct C3RgbDestination {
    uint8_t* p;
    void Put(int64_t x, Rgb c) const { p[3 * x] = c.r, p[3 * x + 1] = c.g, p[3 * x + 2] = c.b; }
};
// R, G, B and a fourth byte of 0.
struct AC4RgbDestination {
    uint8_t* p;
    void Put(int64_t x, Rgb c) const {
        p[4 * x] = c.r, p[4 * x + 1] = c.g, p[4 * x + 2] = c.b, p[4 * x + 3] = 0;
    }
};
struct P3RgbDestination {
    uint8_t *r, *g, *b;
    void Put(int64_t x, Rgb c) const { r[x] = c.r, g[x] = c.g, b[x] = c.b; }
};

template <Rgb (*Form)(int32_t, int32_t, int32_t), class Src, class Dst>
void DecodePixels422(Src src, Dst dst, int64_t from, int64_t to) {
    for (int64_t x = from; x < to; ++x) {
        const YuvSample s = src.At(x);
        dst.Put(x, Form(s.y, s.u, s.v));
    }
}

// Pixels [from, m) of a row, from an even pixel at or past the vector part:
// what is left of the pair part, and the lone pixel. Vector kernels call this
// for what they leave.
template <class Forms, class Src, class Dst>
void DecodeTail422(Src src, Dst dst, int64_t from, int64_t m, Decode422Split s) {
    DecodePixels422<Forms::Pair>(src, dst, from, s.pairEnd);
    if (s.odd) {
        const YuvSample l = src.Lone(m - 1);
        dst.Put(m - 1, Forms::Single(l.y, l.u, l.v));
    }
}

// A whole row of m pixels, one pixel at a time.
template <class Forms, class Src, class Dst>
void DecodeRow422(Src src, Dst dst, int64_t m, Decode422Split s) {
    DecodePixels422<Forms::Vector>(src, dst, 0, s.vectorEnd);
    DecodeTail422<Forms>(src, dst, s.vectorEnd, m, s);
}

}  // namespace
}  // namespace moxcc::yuv
