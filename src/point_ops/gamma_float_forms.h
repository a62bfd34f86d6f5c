// BT.709 gamma correction of floats on a caller's range [vMin, vMax]:
// y = vMin + R f((x - vMin) / R), R = vMax - vMin, f the forward or inverse
// curve, the power by VectorPow on blocks of at most kGammaChunk floats.
//
// Per sample (single precision unless said, each operation rounded once in
// the caller's rounding mode; d = x - vMin):
//   forward: base t (the power's input); linear when t < 0.018:
//            y = 4.5 d, else y = R * fma(1.099, t^0.45, -0.099);
//   inverse: base b = (t + 0.099) / 1.099 as one fused multiply-add
//            d * k + 0.09008189 (k = (1/R) * 0.9099181); linear when
//            t < 0.0812: y = d * 0.22222222, else y = R * b^2.2222223;
//   then y + vMin.
// t and the test are single (t = d * (1.0f / R)) or double
// (t = double(d) * (1.0 / double(R)), the threshold widened), by export
// (GammaPrecision); the double inverse forms b = single(fma(double(d),
// (1.0 / double(R)) * 0.9099181294441223, 0.09008189432684999)), the single
// ones b = fmaf(d, k, 0.09008189f). A single form whose reciprocal 1.0f / R
// overflows (R below about 2^-128) takes the double form for that call.
//
// Both branches are computed for every sample (base and vector code make
// the same operations, so they raise the same MXCSR flags) and the test
// picks one; the power is computed for every sample too, its value unused on
// the linear branch.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/isa.h"

namespace moxcc::point_ops {

// Constants, from their bits.
inline constexpr float kGammaFwdExponent = std::bit_cast<float>(0x3EE66666u);   // 0.45
inline constexpr float kGammaInvExponent = std::bit_cast<float>(0x400E38E4u);   // 2.2222223
inline constexpr float kGammaGain = std::bit_cast<float>(0x3F8CAC08u);          // 1.099
inline constexpr float kGammaOffset = std::bit_cast<float>(0xBDCAC083u);        // -0.099
inline constexpr float kGammaSlope = std::bit_cast<float>(0x40900000u);         // 4.5
inline constexpr float kGammaFwdThreshold = std::bit_cast<float>(0x3C9374BCu);  // 0.018
inline constexpr float kGammaInvThreshold = std::bit_cast<float>(0x3DA64C30u);  // 0.0812
inline constexpr float kGammaInvSlope = std::bit_cast<float>(0x3E638E39u);      // 1/4.5
inline constexpr float kGammaRcpGain = std::bit_cast<float>(0x3F68F065u);       // 1/1.099
inline constexpr float kGammaInvOffset = std::bit_cast<float>(0x3DB87CDBu);     // 0.099 * 0.9099181
// The double inverse base offset: the double product 0.099 * 0.9099181 of
// the single constants.
inline constexpr double kGammaInvOffsetD = -static_cast<double>(kGammaOffset) * static_cast<double>(kGammaRcpGain);

inline constexpr int kGammaChunk = 384;  // floats a VectorPow call raises (128 pixels of three)

enum class GammaForm { kForwardSingle, kForwardDouble, kInverseSingle, kInverseDouble };

constexpr bool IsForward(GammaForm f) { return f == GammaForm::kForwardSingle || f == GammaForm::kForwardDouble; }

// What one call computes from its range, once.
struct GammaParams {
    float vMin, range;
    float rcp, k;     // single: 1.0f / R, (1.0f / R) * 0.9099181
    double rcpD, kD;  // double: 1.0 / double(R), that * 0.9099181294441223
};

inline GammaParams MakeGammaParams(float vMin, float range) {
    GammaParams p;
    p.vMin = vMin;
    p.range = range;
    p.rcp = 1.0f / range;
    p.k = p.rcp * kGammaRcpGain;
    p.rcpD = 1.0 / static_cast<double>(range);
    p.kD = p.rcpD * static_cast<double>(kGammaRcpGain);
    return p;
}

// The form of a call: the export's, or its double twin when the single
// reciprocal overflowed.
inline GammaForm FormFor(GammaForm exportForm, const GammaParams& p) {
    if (!std::isinf(p.rcp)) return exportForm;
    if (exportForm == GammaForm::kForwardSingle) return GammaForm::kForwardDouble;
    if (exportForm == GammaForm::kInverseSingle) return GammaForm::kInverseDouble;
    return exportForm;
}

namespace gamma {

// The power's input for d.
template <GammaForm F>
[[gnu::always_inline]] inline float Base(float d, const GammaParams& p) {
    if constexpr (F == GammaForm::kForwardSingle) return d * p.rcp;
    if constexpr (F == GammaForm::kForwardDouble) return static_cast<float>(static_cast<double>(d) * p.rcpD);
    if constexpr (F == GammaForm::kInverseSingle) return std::fmaf(d, p.k, kGammaInvOffset);
    if constexpr (F == GammaForm::kInverseDouble)
        return static_cast<float>(std::fma(static_cast<double>(d), p.kD, kGammaInvOffsetD));
}

// Whether d takes the linear branch.
template <GammaForm F>
[[gnu::always_inline]] inline bool Linear(float d, const GammaParams& p) {
    constexpr float threshold = IsForward(F) ? kGammaFwdThreshold : kGammaInvThreshold;
    if constexpr (F == GammaForm::kForwardSingle || F == GammaForm::kInverseSingle)
        return d * p.rcp < threshold;
    else
        return static_cast<double>(d) * p.rcpD < static_cast<double>(threshold);
}

// y before vMin is added, from d and the power `pw` of its base.
template <GammaForm F>
[[gnu::always_inline]] inline float Curve(float d, float pw, const GammaParams& p) {
    const bool linear = Linear<F>(d, p);
    if constexpr (IsForward(F)) {
        const float lin = kGammaSlope * d, pow = p.range * std::fmaf(kGammaGain, pw, kGammaOffset);
        return linear ? lin : pow;
    } else {
        const float lin = d * kGammaInvSlope, pow = p.range * pw;
        return linear ? lin : pow;
    }
}

}  // namespace gamma

// Kernels of one form. Runs (C3 rows, plane rows): d[0..n) holds the
// shifted samples; `Bases` writes their bases to chunk[0..n), `Finish`
// writes y (before vMin) over d from the raised chunk. AC4: `pixels` pixels
// of src (samples 0..2); `BasesAC4` puts the bases of their three samples in
// pixel order in the chunk, `FinishAC4` stores y + vMin to samples 0..2 of
// dst (sample 3 untouched), forming d from src again.
using GammaBasesRun = void (*)(const float* d, float* chunk, int n, const GammaParams& p);
using GammaFinishRun = void (*)(float* d, const float* chunk, int n, const GammaParams& p);
using GammaBasesAC4 = void (*)(const float* src, float* chunk, int pixels, const GammaParams& p);
using GammaFinishAC4 = void (*)(const float* src, float* dst, const float* chunk, int pixels, const GammaParams& p);

struct GammaFloatKernels {
    GammaBasesRun bases;
    GammaFinishRun finish;
    GammaBasesAC4 basesAC4;
    GammaFinishAC4 finishAC4;
};

using GammaFloatIn = Side<const float, 1>;
using GammaFloatOut = Side<float, 1>;
using GammaFloatIn3 = Side<const float, 3>;
using GammaFloatOut3 = Side<float, 3>;

// Drivers, after the checks (`range` = vMax - vMin > 0). `form` is the
// export's; `forward` picks the exponent.
void GammaFloat_C3R(const Image<GammaFloatIn, GammaFloatOut>& img, GammaForm form, float vMin, float range, Isa isa);
void GammaFloat_AC4R(const Image<GammaFloatIn, GammaFloatOut>& img, GammaForm form, float vMin, float range, Isa isa);
void GammaFloat_P3R(const Image<GammaFloatIn3, GammaFloatOut3>& img, GammaForm form, float vMin, float range, Isa isa);

// The longest run a run routine gets from a C3 row (3 * width floats may pass
// the int32 range): rows longer than INT32_MAX floats go in pieces of this.
inline constexpr int64_t kGammaLongRunPiece = int64_t{1} << 30;

// fn(offset, count) over a run of n floats, counts fitting int32.
template <class Fn>
void ForEachRunPiece(int64_t n, Fn&& fn, int64_t piece = kGammaLongRunPiece) {
    int64_t at = 0;
    for (; n - at > INT32_MAX; at += piece) fn(at, static_cast<int32_t>(piece));
    if (n > at) fn(at, static_cast<int32_t>(n - at));
}

}  // namespace moxcc::point_ops

// The kernels of each code path, by form (GammaForm's order).
namespace moxcc::base {
extern const point_ops::GammaFloatKernels kGammaFloatKernels[4];
}  // namespace moxcc::base
namespace moxcc::avx512 {
extern const point_ops::GammaFloatKernels kGammaFloatKernels[4];
}  // namespace moxcc::avx512
