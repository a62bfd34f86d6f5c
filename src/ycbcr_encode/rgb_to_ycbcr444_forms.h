// RGB -> YCbCr 4:4:4 with Bt601Video: the per-pixel forms, the column split
// of the generic kernels, the per-pixel loops of the base kernels, the kernel
// sets and the drivers.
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

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "ycbcr_encode/encode_sets.h"

namespace moxcc::ycbcr_encode {

// Row kernels convert `w` pixels of one row. The generic kernels give the
// 16-bit form to columns below GenericColumns(w) and the exact form to the
// rest; the exact kernels (the VBMI forms) give every pixel the exact form.
using Ycc444InterleavedRow = void (*)(const uint8_t* src, uint8_t* dst, int w);
using Ycc444PlanarRow = void (*)(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
using Ycc444PlanesRow = void (*)(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb,
                                 uint8_t* cr, int w);

// The generic forms (16-bit, then exact): row kernels of every layout, and the
// two paths of the planar export that are not per pixel.
struct RgbToYcc444Kernels {
    Ycc444InterleavedRow c3, ac4;  // AC4: byte 3 = 0 on 16-bit pixels only
    Ycc444PlanarRow c3p3, ac4p3;
    Ycc444PlanesRow alignedP3;  // blocks of 16 read before written; w a multiple of 16
    Ycc444PlanesRow exactP3;    // exact form, only for planes that do not overlap
};
// The forms of the VBMI path: exact on every pixel (AC4: byte 3 = 0 on every pixel).
struct RgbToYcc444VbmiKernels {
    Ycc444InterleavedRow c3, ac4;
};
extern const KernelSets<RgbToYcc444Kernels> kRgbToYcc444Kernels;
extern const KernelSets<RgbToYcc444VbmiKernels> kRgbToYcc444VbmiKernels;

using Ycc444In1 = SrcSide<uint8_t, 1>;
using Ycc444In3 = SrcSide<uint8_t, 3>;
using Ycc444Out1 = DstSide<uint8_t, 1>;
using Ycc444Out3 = DstSide<uint8_t, 3>;

// Drivers, called after the checks. The two interleaved ones ask the core
// library for VBMI once; `isa` picks the code.
void RGBToYCbCr_8u_C3R(const Image<Ycc444In1, Ycc444Out1>& img, Isa isa);
void RGBToYCbCr_8u_AC4R(const Image<Ycc444In1, Ycc444Out1>& img, Isa isa);
void RGBToYCbCr_8u_C3P3R(const Image<Ycc444In1, Ycc444Out3>& img, Isa isa);
void RGBToYCbCr_8u_AC4P3R(const Image<Ycc444In1, Ycc444Out3>& img, Isa isa);
void RGBToYCbCr_8u_P3R(const Image<Ycc444In3, Ycc444Out3>& img, Isa isa);

// The three paths of the planar export, chosen once per call.
enum class PlanesPath { kAligned16, kExactVector, kExactPerPixel };
PlanesPath ChoosePlanesPath(const Image<Ycc444In3, Ycc444Out3>& img);

}  // namespace moxcc::ycbcr_encode

namespace moxcc::base {
void RgbToYcc444GenericC3Row(const uint8_t* src, uint8_t* dst, int w);
void RgbToYcc444GenericAC4Row(const uint8_t* src, uint8_t* dst, int w);
void RgbToYcc444ExactC3Row(const uint8_t* src, uint8_t* dst, int w);
void RgbToYcc444ExactAC4Row(const uint8_t* src, uint8_t* dst, int w);
void RgbToYcc444GenericC3P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void RgbToYcc444GenericAC4P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void RgbToYcc444AlignedP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                             int w);
// Exact form pixel by pixel, left to right (safe in place).
void RgbToYcc444ExactP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                           int w);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void RgbToYcc444GenericC3Row(const uint8_t* src, uint8_t* dst, int w);
void RgbToYcc444GenericAC4Row(const uint8_t* src, uint8_t* dst, int w);
void RgbToYcc444GenericC3P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void RgbToYcc444GenericAC4P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void RgbToYcc444AlignedP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                             int w);
void RgbToYcc444ExactP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                           int w);
}  // namespace moxcc::avx512

namespace moxcc::avx512vbmi {
void RgbToYcc444GenericC3Row(const uint8_t* src, uint8_t* dst, int w);
void RgbToYcc444GenericC3P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void RgbToYcc444GenericAC4P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void RgbToYcc444ExactC3Row(const uint8_t* src, uint8_t* dst, int w);
void RgbToYcc444ExactAC4Row(const uint8_t* src, uint8_t* dst, int w);
}  // namespace moxcc::avx512vbmi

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
