// Colour twist: the 3x4 twist on three channels of 8u, 16u, 16s or float
// samples and the 4x4 twist on four float channels. The per-pixel forms, the
// path decisions of the drivers, the kernel-set types, the kernels of each
// code path and the drivers. Every kernel (base and vector) computes exactly
// these bits; base kernels call the forms per pixel, vector kernels hand a
// block whose float result holds a NaN to them, tests use them as the oracle.
//
// 3x4 twist, output channel c of a pixel (x0, x1, x2), in single precision,
// every product and sum rounded on its own in the thread's MXCSR mode:
//   a = C3[c] + x0 * C0[c];  b = x2 * C2[c] + x1 * C1[c];  out = a + b
// Integer samples: v = max(min(out, hi), lo) with the minps/maxps rules (a
// NaN out gives hi), then converted in the MXCSR mode; the exports run the
// integer rows in round-to-nearest-even (NearestEvenRounding). Float
// samples: out as it is.
//
// 4x4 twist, output channel k of a pixel (x0, x1, x2, x3), each fused step
// rounded once in the thread's mode:
//   out = fma(w3, x3, fma(w2, x2, fma(w0, x0, w1 * x1)))   (wj = twist[k][j])
//
// A NaN result carries the first NaN operand of the first operation that met
// one, in the operand order above (fp::Add, fp::Mul, fp::Fma).
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <type_traits>

#include "common/float_ops.h"
#include "common/kernel_sets.h"
#include "common/pixel_io.h"
#include "common/plane.h"
#include "frame/isa.h"

namespace moxcc::point_ops {

// The 3x4 matrix as the kernels read it: col[j][c] is the weight of input
// channel j in output channel c (j = 0..2), col[3][c] the offset of output
// channel c; col[j][3] is 0.
struct TwistColumns {
    float col[4][4];
};

// The 4x4 matrix as the kernels read it, its transpose: col[j][k] is the
// weight of input channel j in output channel k.
struct Twist4Columns {
    float col[4][4];
};

enum class TwistLayout { kC3, kAC4, kP3 };

// The rounding-control field of MXCSR (0: round to nearest even).
inline constexpr uint32_t kSseRoundingField = 0x6000;

// The saturation bounds of the integer samples (float: none).
template <class T>
struct TwistBounds;
template <>
struct TwistBounds<uint8_t> {
    static constexpr float kLo = 0.0f, kHi = 255.0f;
};
template <>
struct TwistBounds<uint16_t> {
    static constexpr float kLo = 0.0f, kHi = 65535.0f;
};
template <>
struct TwistBounds<int16_t> {
    static constexpr float kLo = -32768.0f, kHi = 32767.0f;
};

// A row kernel of the 3x4 twist: `width` pixels (int64: a packed image is one
// row) from the rows of the source planes to those of the destination planes
// (interleaved layouts: plane 0 only). In place when src and dst are the
// same rows.
template <class T>
using TwistRowKernel = void (*)(const T* const* src, T* const* dst, int64_t width, const TwistColumns& m);

template <class T>
struct TwistKernels {
    TwistRowKernel<T> c3, ac4, p3;
    // c3 with non-temporal stores (or null: this code path has none). Float:
    // from 34993 samples, with a closing store fence; integer: for
    // destinations of StreamsDestination size, the driver fences once.
    TwistRowKernel<T> c3Stream;
};

// A row kernel of the 4x4 twist: n pixels.
using Twist4RowKernel = void (*)(const float* src, float* dst, int64_t n, const Twist4Columns& m);

struct Twist4Kernels {
    Twist4RowKernel any;      // any alignment, ordinary stores
    Twist4RowKernel aligned;  // rows on 16-byte boundaries: whole 16-pixel blocks with ordinary stores, the
                              // rest with 16-byte non-temporal stores, then a store fence
};

template <class T>
using TwistIn = Side<const T, 1>;
template <class T>
using TwistOut = Side<T, 1>;
template <class T>
using TwistIn3 = Side<const T, 3>;
template <class T>
using TwistOut3 = Side<T, 3>;

// Drivers, called after the checks. The integer ones run their rows in
// round-to-nearest-even; `isa` picks the code.
// C3: the float one merges packed rows and streams from kStreamMinPixels on.
template <class T>
void ColorTwist_C3R(const Image<TwistIn<T>, TwistOut<T>>& img, const TwistColumns& m, Isa isa);
// C3 in place (src and dst the same rows): row by row, ordinary stores.
template <class T>
void ColorTwist_C3IR(const Image<TwistIn<T>, TwistOut<T>>& img, const TwistColumns& m, Isa isa);
template <class T>
void ColorTwist_AC4R(const Image<TwistIn<T>, TwistOut<T>>& img, const TwistColumns& m, Isa isa);
template <class T>
void ColorTwist_P3R(const Image<TwistIn3<T>, TwistOut3<T>>& img, const TwistColumns& m, Isa isa);
void ColorTwist_32f_C4R(const Image<TwistIn<float>, TwistOut<float>>& img, const Twist4Columns& m, Isa isa);

// The integer twists compute in round-to-nearest-even. A caller in another
// mode gets it for the scope and its whole MXCSR back at the end (the flags
// raised meanwhile are dropped); a caller already in it sees no MXCSR write,
// and the flags the rows raise stay raised.
class NearestEvenRounding {
public:
    NearestEvenRounding();
    ~NearestEvenRounding();
    NearestEvenRounding(const NearestEvenRounding&) = delete;
    NearestEvenRounding& operator=(const NearestEvenRounding&) = delete;

private:
    uint32_t entry_;
};

}  // namespace moxcc::point_ops

// The kernels of each code path: one template over sample type and layout
// (the 3x4 twist), two of the 4x4 twist.
namespace moxcc::base {
template <class T, point_ops::TwistLayout L, bool kStream = false>
void ColorTwistRow(const T* const* src, T* const* dst, int64_t width, const point_ops::TwistColumns& m);
void ColorTwist4Row(const float* src, float* dst, int64_t n, const point_ops::Twist4Columns& m);
void ColorTwist4AlignedRow(const float* src, float* dst, int64_t n, const point_ops::Twist4Columns& m);
// Pixels [from, to) of a row by the forms, ordinary stores (the 4x4 one past
// the caches when `stream`): the vector kernels hand them a block whose
// result holds a NaN. Base code, so the forms are compiled in base files only.
template <class T, point_ops::TwistLayout L>
void ColorTwistPixels(const T* const* src, T* const* dst, int64_t from, int64_t to, const point_ops::TwistColumns& m);
void ColorTwist4Pixels(const float* src, float* dst, int64_t from, int64_t to, const point_ops::Twist4Columns& m,
                       bool stream);
}  // namespace moxcc::base

namespace moxcc::avx512 {
template <class T, point_ops::TwistLayout L, bool kStream = false>
void ColorTwistRow(const T* const* src, T* const* dst, int64_t width, const point_ops::TwistColumns& m);
void ColorTwist4Row(const float* src, float* dst, int64_t n, const point_ops::Twist4Columns& m);
void ColorTwist4AlignedRow(const float* src, float* dst, int64_t n, const point_ops::Twist4Columns& m);
}  // namespace moxcc::avx512

// The VBMI code path: the 8u rows (byte permutes move their pixels).
namespace moxcc::avx512vbmi {
template <class T, point_ops::TwistLayout L, bool kStream = false>
void ColorTwistRow(const T* const* src, T* const* dst, int64_t width, const point_ops::TwistColumns& m);
}  // namespace moxcc::avx512vbmi

namespace moxcc::point_ops::twist {
namespace {

constexpr TwistColumns Columns(const float twist[3][4]) {
    TwistColumns m{};
    for (int j = 0; j < 4; ++j) {
        for (int c = 0; c < 3; ++c) m.col[j][c] = twist[c][j];
        m.col[j][3] = 0.0f;
    }
    return m;
}

constexpr Twist4Columns Columns4(const float twist[4][4]) {
    Twist4Columns m{};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) m.col[j][k] = twist[k][j];
    return m;
}

// ------------------------------------------------------------------ forms

inline float Channel(const TwistColumns& m, int c, float x0, float x1, float x2) {
    const float a = fp::Add(m.col[3][c], fp::Mul(x0, m.col[0][c]));
    const float b = fp::Add(fp::Mul(x2, m.col[2][c]), fp::Mul(x1, m.col[1][c]));
    return fp::Add(a, b);
}

// The stored sample of an output channel.
template <class T>
inline T Sample(float out) {
    if constexpr (std::is_same_v<T, float>) {
        return out;
    } else {
        const float v = fp::Max(fp::Min(out, TwistBounds<T>::kHi), TwistBounds<T>::kLo);
        return static_cast<T>(fp::ConvertToInt32(v));
    }
}

template <class T>
inline void Pixel(const TwistColumns& m, const float x[3], T out[3]) {
    for (int c = 0; c < 3; ++c) out[c] = Sample<T>(Channel(m, c, x[0], x[1], x[2]));
}

// Pixels [from, to) of a row by the form, in order, each read before any of
// its results is written; `put(p, v)` stores a result sample. An AC4 pixel's
// fourth sample is neither read nor written.
template <class T, TwistLayout L, class Put>
inline void Pixels(const T* const* src, T* const* dst, int64_t from, int64_t to, const TwistColumns& m, Put&& put) {
    constexpr ptrdiff_t kStep = L == TwistLayout::kC3 ? 3 : L == TwistLayout::kAC4 ? 4 : 1;
    for (int64_t x = from; x < to; ++x) {
        float in[3];
        T out[3];
        for (int c = 0; c < 3; ++c) {
            in[c] =
                static_cast<float>(L == TwistLayout::kP3 ? LoadSample(src[c] + x) : LoadSample(src[0] + kStep * x + c));
        }
        Pixel<T>(m, in, out);
        for (int c = 0; c < 3; ++c) put(L == TwistLayout::kP3 ? dst[c] + x : dst[0] + kStep * x + c, out[c]);
    }
}

inline float Channel4(const Twist4Columns& m, int k, const float x[4]) {
    return fp::Fma(m.col[3][k], x[3],
                   fp::Fma(m.col[2][k], x[2], fp::Fma(m.col[0][k], x[0], fp::Mul(m.col[1][k], x[1]))));
}

// Pixels [from, to) of a 4x4 row by the form; `put(p, out)` stores a pixel.
template <class Put>
inline void Pixels4(const float* src, float* dst, int64_t from, int64_t to, const Twist4Columns& m, Put&& put) {
    for (int64_t i = from; i < to; ++i) {
        const std::array<float, 4> x = LoadSamples<4>(src + 4 * i);
        float out[4];
        for (int k = 0; k < 4; ++k) out[k] = Channel4(m, k, x.data());
        put(dst + 4 * i, out);
    }
}

// ---------------------------------------------------------- path choices

// The three-channel float twist streams its stores from 34993 samples of ROI
// on: three per pixel, so from 11665 pixels (11664 hold 34992).
inline constexpr int64_t kStreamMinSamples = 34993;
inline constexpr int64_t kStreamMinPixels = (kStreamMinSamples + 2) / 3;
static_assert(3 * (kStreamMinPixels - 1) < kStreamMinSamples && 3 * kStreamMinPixels >= kStreamMinSamples);
constexpr bool C3Streams(int64_t width, int64_t height) { return width * height >= kStreamMinPixels; }

// Rows packed without gaps on both sides (steps equal to the row's bytes,
// formed in 64 bits): the image is one row of width * height pixels.
constexpr bool RowsPacked(int64_t srcStep, int64_t dstStep, int64_t width, int64_t pixelBytes) {
    return srcStep == dstStep && srcStep == pixelBytes * width;
}

// Rows the 4x4 aligned kernel takes: both on 16-byte boundaries.
inline bool Rows16Aligned(const void* src, const void* dst) {
    return (reinterpret_cast<uintptr_t>(src) | reinterpret_cast<uintptr_t>(dst)) % 16 == 0;
}

// The aligned 4x4 kernel writes the pixels of whole 16-pixel blocks with
// ordinary stores, the rest (from this pixel on) with non-temporal ones.
constexpr int64_t Twist4AlignedBlockPixels(int64_t n) { return BlockColumns<int64_t>(n, 16); }

}  // namespace
}  // namespace moxcc::point_ops::twist
