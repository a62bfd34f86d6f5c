// Colour to grey: the weighted sum w0 c0 + w1 c1 + w2 c2 of a pixel's first
// three samples in each type's forms, which columns take which form, the
// weights as the kernels take them, the kernel declarations and the driver.
// Every kernel, base and vector, computes exactly these values; base kernels
// call the forms per pixel, vector kernels call the float forms on vectors
// (the same templates over fp::VectorLanes) and the 8-bit forms' twins.
//
// Float forms, by the order of their operations (one rounding per step):
//   GFirst    fma(w2, c2, fma(w0, c0, w1 c1))
//   RFirst    fma(w2, c2, fma(w1, c1, w0 c0))
//   SumFirst  fma(w2, c2, w0 c0 + w1 c1)
//   BThenR    fma(w0, c0, fma(w2, c2, w1 c1))         (64f only)
//   Unfused   fma(w0, c0, w1 c1) + w2 c2              (64f only)
// Columns, for a row of w pixels:
//   16u  first 16 floor(w/16) pixels GFirst (C3) or RFirst (AC4), the rest RFirst
//   16s  unsigned views; first 4 floor(w/4) RFirst (C3) or GFirst (AC4), the rest SumFirst
//   32f  GFirst everywhere
//   64f  GFirst, but: bit 3 of the row's destination address set makes the
//        first pixel a lone one; of the n pixels after it, C3 gives the second
//        of each pair within the first 4 floor(n/4) BThenR, AC4 gives the last
//        pixel of the row Unfused when n is odd
// 16-bit results: f clamped to 0..65535 first (max with 0 first, so NaN gives
// 0), then rounded in the MXCSR mode (16s: minus 32768). Float results are not
// clamped; NaN results follow the rule of ycc_gray_pixels.h, the NaN weights
// (w0, w1, w2) counting after the samples.
// 8u: q_i = trunc(w_i 2^15 + 0.5) (one rounding: float fma in C3, double in
// AC4); the first 16 floor(w/16) pixels sum floor(c_i q_i / 256) in 16-bit
// lanes with saturating adds (q_i clamped to 0..65535), the rest sum
// c_i q_i exactly in 64 bits; both clamped to 0..255.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "common/float_ops.h"
#include "common/kernel_sets.h"
#include "common/lanes.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "hue_gray/gray_weights.h"
#include "hue_gray/hue_gray_frame.h"
#include "hue_gray/ycc_gray_pixels.h"

namespace moxcc::hue_gray {

// The 8-bit weights: q_i of the conversion, and q_i clamped to 0..65535,
// the vector body's unsigned 16-bit factors.
struct Gray8uFactors {
    int32_t q0, q1, q2;
    uint16_t f0, f1, f2;
};
// The float weights of a call, and the NaN a NaN result carries when none of
// its pixel's samples is NaN: the first NaN weight, quieted (0 when none is).
template <class F>
struct GrayFloatWeights {
    F w0, w1, w2, nan;
};
// The same in every lane of a lane set L.
template <class L>
struct LaneWeights {
    typename L::V w0, w1, w2, nan;
};

template <class T>
using GrayWeightsFor = std::conditional_t<std::is_same_v<T, uint8_t>, Gray8uFactors,
                                          GrayFloatWeights<std::conditional_t<std::is_same_v<T, double>, double, float>>>;
// The caller's weights argument: float[3], double[3] for 64f.
template <class T>
using GrayWeightsArg = std::conditional_t<std::is_same_v<T, double>, double, float>;

// A row kernel of the grey conversion: w pixels of kChannels samples to w
// samples.
template <class T>
using GrayRow = void (*)(const T* src, T* dst, int w, const GrayWeightsFor<T>& weights);

template <class T>
struct GrayKernels {
    GrayRow<T> c3, ac4;
};

// The driver, called after the checks (T: uint8_t, uint16_t, int16_t, float,
// double; kChannels 3 or 4); a null `weights` takes DefaultGrayWeights.
template <class T, int kChannels>
void ColorToGray(const Interleaved2<T>& img, const GrayWeightsArg<T>* weights, Isa isa);

}  // namespace moxcc::hue_gray

namespace moxcc::base {
template <class T, int kChannels>
void ColorToGrayRow(const T* src, T* dst, int w, const hue_gray::GrayWeightsFor<T>& weights);
}  // namespace moxcc::base
namespace moxcc::avx512 {
template <class T, int kChannels>
void ColorToGrayRow(const T* src, T* dst, int w, const hue_gray::GrayWeightsFor<T>& weights);
}  // namespace moxcc::avx512
namespace moxcc::avx512vbmi {  // 8u only
template <class T, int kChannels>
void ColorToGrayRow(const T* src, T* dst, int w, const hue_gray::GrayWeightsFor<T>& weights);
}  // namespace moxcc::avx512vbmi

namespace moxcc::hue_gray::gray {

enum class Form { kGFirst, kRFirst, kSumFirst, kBThenR, kUnfused };

// Which form the columns of a row take: [0, split) kBody, [split, w) kTail.
template <class T, int kChannels>
struct Columns;
template <int kChannels>
struct Columns<uint16_t, kChannels> {
    static constexpr int kGroup = 16;
    static constexpr Form kBody = kChannels == 3 ? Form::kGFirst : Form::kRFirst, kTail = Form::kRFirst;
};
template <int kChannels>
struct Columns<int16_t, kChannels> {
    static constexpr int kGroup = 4;
    static constexpr Form kBody = kChannels == 3 ? Form::kRFirst : Form::kGFirst, kTail = Form::kSumFirst;
};
template <int kChannels>
struct Columns<float, kChannels> {
    static constexpr int kGroup = 1;
    static constexpr Form kBody = Form::kGFirst, kTail = Form::kGFirst;
};
template <class T, int kChannels>
constexpr int Split(int w) {
    return BlockColumns(w, Columns<T, kChannels>::kGroup);
}
constexpr int Split8u(int w) { return BlockColumns(w, 16); }

namespace {

// ---------------------------------------------------------- float forms
template <Form kForm, class L>
MOXCC_FORM typename L::V Sum(typename L::V c0, typename L::V c1, typename L::V c2,
                             const LaneWeights<L>& w) {
    if constexpr (kForm == Form::kGFirst) {
        return L::Fma(w.w2, c2, L::Fma(w.w0, c0, w.w1 * c1));
    } else if constexpr (kForm == Form::kRFirst) {
        return L::Fma(w.w2, c2, L::Fma(w.w1, c1, w.w0 * c0));
    } else if constexpr (kForm == Form::kSumFirst) {
        return L::Fma(w.w2, c2, w.w0 * c0 + w.w1 * c1);
    } else if constexpr (kForm == Form::kBThenR) {
        return L::Fma(w.w0, c0, L::Fma(w.w2, c2, w.w1 * c1));
    } else {
        static_assert(kForm == Form::kUnfused);
        return L::Fma(w.w0, c0, w.w1 * c1) + w.w2 * c2;
    }
}

// A float or double result: the sum, NaN by the rule.
template <Form kForm, class L>
MOXCC_FORM typename L::V FloatGray(typename L::V c0, typename L::V c1, typename L::V c2,
                                   const LaneWeights<L>& w) {
    const typename L::V y = Sum<kForm, L>(c0, c1, c2, w);
    return AnyNan<L>(y) ? NanFrom<L>(y, c0, c1, c2, w.nan) : y;
}

// A 16-bit result on the unsigned scale: the sum clamped to 0..65535 (NaN:
// 0), rounded.
template <Form kForm, class L>
MOXCC_FORM typename L::I Gray16(typename L::V c0, typename L::V c1, typename L::V c2,
                                const LaneWeights<L>& w) {
    const typename L::V f = Sum<kForm, L>(c0, c1, c2, w);
    return L::Convert(L::Min(L::Max(f, L::K(0.0f)), L::K(65535.0f)));
}

// The weights in every lane of L.
template <class L, class F>
MOXCC_FORM LaneWeights<L> Broadcast(const GrayFloatWeights<F>& w) {
    return {L::K(w.w0), L::K(w.w1), L::K(w.w2), L::K(w.nan)};
}

// ------------------------------------------------------------------ 64f
// The columns of a 64f row whose destination starts at `dst`.
struct Columns64 {
    int lone;      // 1: pixel 0 converted alone (bit 3 of the address set)
    int pairsEnd;  // C3: pixels [lone, pairsEnd) go in pairs, the second BThenR
    bool lastUnfused;  // AC4: the last pixel Unfused
};
inline Columns64 ColumnsOf64(int w, const void* dst) {
    const int lone = (reinterpret_cast<uintptr_t>(dst) & 8) != 0 ? 1 : 0;
    const int n = w - lone;
    return {lone, lone + n / 4 * 4, n % 2 != 0};
}
template <int kChannels>
inline Form Form64(const Columns64& c, int w, int x) {
    if constexpr (kChannels == 3) {
        return x >= c.lone && x < c.pairsEnd && (x - c.lone) % 2 == 1 ? Form::kBThenR : Form::kGFirst;
    } else {
        return c.lastUnfused && x == w - 1 ? Form::kUnfused : Form::kGFirst;
    }
}

// ------------------------------------------------------------ weights
inline float QuietNanOf(float a, float b, float c) {
    return std::isnan(a) ? a + a : std::isnan(b) ? b + b : std::isnan(c) ? c + c : 0.0f;
}
inline double QuietNanOf(double a, double b, double c) {
    return std::isnan(a) ? a + a : std::isnan(b) ? b + b : std::isnan(c) ? c + c : 0.0;
}
template <class F>
inline GrayFloatWeights<F> FloatWeights(const F* w) {
    const Weights3<F> v = WeightsOrDefault(w);
    return {v.w0, v.w1, v.w2, QuietNanOf(v.w0, v.w1, v.w2)};
}

// 8u: q = trunc(w 2^15 + 0.5), the sum rounded once (single precision in the
// C3 kernel, double in the AC4 kernel), truncated as cvttss2si / cvttsd2si
// do (NaN and values outside int32 give INT32_MIN).
inline int32_t Q15C3(float w) { return fp::TruncateToInt32(std::fmaf(w, 32768.0f, 0.5f)); }
inline int32_t Q15AC4(float w) { return fp::TruncateToInt32(std::fma(static_cast<double>(w), 32768.0, 0.5)); }
constexpr uint16_t BodyFactor(int32_t q) { return static_cast<uint16_t>(q < 0 ? 0 : q > 65535 ? 65535 : q); }
constexpr Gray8uFactors Factors8u(int32_t q0, int32_t q1, int32_t q2) {
    return {q0, q1, q2, BodyFactor(q0), BodyFactor(q1), BodyFactor(q2)};
}
template <int kChannels>
inline Gray8uFactors Factors8u(const float* w) {
    if (!w) return Factors8u(kDefaultWeightsQ15.w0, kDefaultWeightsQ15.w1, kDefaultWeightsQ15.w2);
    const auto q = kChannels == 3 ? Q15C3 : Q15AC4;
    return Factors8u(q(w[0]), q(w[1]), q(w[2]));
}

// ----------------------------------------------------------- 8u forms
// Body: p_i = floor(c_i q_i / 256), the high word of (c_i << 8) * q_i; the
// sum plus 64 saturating at 65535 in any order; >> 7, saturated to 255.
constexpr uint32_t Sat16(uint32_t v) { return v > 65535 ? 65535 : v; }
constexpr uint8_t Body8u(uint32_t c0, uint32_t c1, uint32_t c2, const Gray8uFactors& f) {
    const uint32_t p0 = (c0 << 8) * f.f0 >> 16, p1 = (c1 << 8) * f.f1 >> 16, p2 = (c2 << 8) * f.f2 >> 16;
    const uint32_t s = Sat16(Sat16(Sat16(p0 + p1) + p2) + 64) >> 7;
    return static_cast<uint8_t>(s > 255 ? 255 : s);
}
// Tail: the exact sum in 64 bits, rounded by 2^14, >> 15, clamped to 0..255.
constexpr uint8_t Tail8u(int64_t c0, int64_t c1, int64_t c2, const Gray8uFactors& f) {
    const int64_t s = (c0 * f.q0 + c1 * f.q1 + c2 * f.q2 + 16384) >> 15;
    return static_cast<uint8_t>(s < 0 ? 0 : s > 255 ? 255 : s);
}

static_assert(Body8u(0, 5, 5, Factors8u(9798, 19235, 3736)) == 3);
static_assert(Tail8u(0, 5, 5, Factors8u(9798, 19235, 3736)) == 4);
static_assert(Body8u(1, 0, 0, Factors8u(65536, 0, 0)) == 2 && Tail8u(1, 0, 0, Factors8u(65536, 0, 0)) == 2);

}  // namespace
}  // namespace moxcc::hue_gray::gray
