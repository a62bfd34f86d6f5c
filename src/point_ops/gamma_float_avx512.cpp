// Gamma correction of floats, AVX-512 kernels: the forms of
// gamma_float_forms.h on 16 samples a step, the same operations in the same
// order (no embedded rounding: the caller's mode), the double forms on two
// halves of 8. Runs take 16 floats a step and a masked last step; AC4 rows
// four pixels a step, their samples 0..2 compressed into the chunk (and
// expanded back) in pixel order, sample 3 neither loaded nor stored. Lanes
// outside the samples are zero and never stored.
#include "common/pixel_io_avx512.h"
#include "point_ops/gamma_float_forms.h"

namespace moxcc::avx512 {
namespace {

using point_ops::GammaForm;
using point_ops::GammaParams;
using point_ops::IsForward;

[[gnu::always_inline]] inline __m512d Low(__m512 x) { return _mm512_cvtps_pd(_mm512_castps512_ps256(x)); }
[[gnu::always_inline]] inline __m512d High(__m512 x) {
    return _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(x), 1)));
}
// Each half is rounded to single once, in the caller's mode, as the scalar cast from double to
// float does. `low` lands in lanes 0..7 and `high` in lanes 8..15, undoing Low and High.
[[gnu::always_inline]] inline __m512 Join(__m512d low, __m512d high) {
    return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(low)), _mm512_cvtpd_ps(high), 1);
}

// Must match gamma::Base lane by lane. For the inverse forms, d = 0 gives the offset 0.0900819 and
// d = R gives about 0.9099181 + 0.0900819 = 1, so the top of the range stays there after the
// power.
template <GammaForm F>
[[gnu::always_inline]] inline __m512 Base(__m512 d, const GammaParams& p) {
    if constexpr (F == GammaForm::kForwardSingle) {
        return _mm512_mul_ps(d, _mm512_set1_ps(p.rcp));
    } else if constexpr (F == GammaForm::kForwardDouble) {
        const __m512d r = _mm512_set1_pd(p.rcpD);
        return Join(_mm512_mul_pd(Low(d), r), _mm512_mul_pd(High(d), r));
    } else if constexpr (F == GammaForm::kInverseSingle) {
        return _mm512_fmadd_ps(d, _mm512_set1_ps(p.k), _mm512_set1_ps(point_ops::kGammaInvOffset));
    } else {
        const __m512d k = _mm512_set1_pd(p.kD), c = _mm512_set1_pd(point_ops::kGammaInvOffsetD);
        return Join(_mm512_fmadd_pd(Low(d), k, c), _mm512_fmadd_pd(High(d), k, c));
    }
}

template <GammaForm F>
[[gnu::always_inline]] inline __mmask16 Linear(__m512 d, const GammaParams& p) {
    // The test is on t for the inverse forms too, so it multiplies by rcp or rcpD and not by the k
    // that Base uses.
    constexpr float threshold = IsForward(F) ? point_ops::kGammaFwdThreshold : point_ops::kGammaInvThreshold;
    if constexpr (F == GammaForm::kForwardSingle || F == GammaForm::kInverseSingle) {
        // An ordered compare is false for NaN, so a NaN sample takes the power branch, as with the
        // scalar `<`.
        return _mm512_cmp_ps_mask(_mm512_mul_ps(d, _mm512_set1_ps(p.rcp)), _mm512_set1_ps(threshold), _CMP_LT_OQ);
    } else {
        const __m512d r = _mm512_set1_pd(p.rcpD), t = _mm512_set1_pd(static_cast<double>(threshold));
        const __mmask8 low = _mm512_cmp_pd_mask(_mm512_mul_pd(Low(d), r), t, _CMP_LT_OQ);
        const __mmask8 high = _mm512_cmp_pd_mask(_mm512_mul_pd(High(d), r), t, _CMP_LT_OQ);
        // `high` is promoted to int before the shift, so its bits survive: low 0x01 and high 0x80
        // give 0x8001.
        return static_cast<__mmask16>(low | (high << 8));
    }
}

template <GammaForm F>
[[gnu::always_inline]] inline __m512 Curve(__m512 d, __m512 pw, const GammaParams& p) {
    const __mmask16 linear = Linear<F>(d, p);
    const __m512 range = _mm512_set1_ps(p.range);
    if constexpr (IsForward(F)) {
        // The range cancels on the linear branch: R * 4.5 * (d / R) is 4.5 * d, so d is used
        // unscaled.
        const __m512 lin = _mm512_mul_ps(_mm512_set1_ps(point_ops::kGammaSlope), d);
        const __m512 q =
            _mm512_fmadd_ps(_mm512_set1_ps(point_ops::kGammaGain), pw, _mm512_set1_ps(point_ops::kGammaOffset));
        // The blend takes its last operand, `lin`, where the mask bit is set.
        return _mm512_mask_blend_ps(linear, _mm512_mul_ps(range, q), lin);
    } else {
        const __m512 lin = _mm512_mul_ps(d, _mm512_set1_ps(point_ops::kGammaInvSlope));
        return _mm512_mask_blend_ps(linear, _mm512_mul_ps(range, pw), lin);
    }
}

template <GammaForm F>
void Bases(const float* d, float* chunk, int n, const GammaParams& p) {
    for (int i = 0; i < n; i += 16) {
        // With n = 35 the steps start at 0, 16 and 32, and the last one covers three lanes.
        const __mmask16 m = FirstDwords(n - i);
        _mm512_mask_storeu_ps(chunk + i, m, Base<F>(_mm512_maskz_loadu_ps(m, d + i), p));
    }
}

// Needs d as Bases read it, because the linear test and branch start from d again. It overwrites
// d, so it can run only once per chunk, after the power.
template <GammaForm F>
void Finish(float* d, const float* chunk, int n, const GammaParams& p) {
    for (int i = 0; i < n; i += 16) {
        const __mmask16 m = FirstDwords(n - i);
        const __m512 y = Curve<F>(_mm512_maskz_loadu_ps(m, d + i), _mm512_maskz_loadu_ps(m, chunk + i), p);
        _mm512_mask_storeu_ps(d + i, m, y);
    }
}

// Each hex digit is one pixel; its clear top bit is sample 3.
constexpr __mmask16 kColours = 0x7777;  // samples 0..2 of four pixels

template <GammaForm F>
void BasesAC4(const float* src, float* chunk, int pixels, const GammaParams& p) {
    const __m512 vMin = _mm512_set1_ps(p.vMin);
    for (int x = 0; x < pixels; x += 4) {
        const int np = pixels - x < 4 ? pixels - x : 4;
        const __mmask16 m = FirstDwords(4 * np) & kColours;
        // The subtraction is masked too, so lanes outside the samples stay zero instead of
        // becoming -vMin.
        const __m512 d = _mm512_maskz_sub_ps(m, _mm512_maskz_loadu_ps(m, src + 4 * x), vMin);
        // Two pixels left give m = 0x77: lanes 0, 1, 2, 4, 5, 6 move to 0..5 and six floats are
        // stored. Base leaves the inverse offset in unused lanes, and the compress drops it.
        _mm512_mask_storeu_ps(chunk + 3 * x, FirstDwords(3 * np), _mm512_maskz_compress_ps(m, Base<F>(d, p)));
    }
}

template <GammaForm F>
void FinishAC4(const float* src, float* dst, const float* chunk, int pixels, const GammaParams& p) {
    const __m512 vMin = _mm512_set1_ps(p.vMin);
    for (int x = 0; x < pixels; x += 4) {
        const int np = pixels - x < 4 ? pixels - x : 4;
        const __mmask16 m = FirstDwords(4 * np) & kColours;
        // Each step loads its pixels before storing them, so dst may be src.
        const __m512 d = _mm512_maskz_sub_ps(m, _mm512_maskz_loadu_ps(m, src + 4 * x), vMin);
        // Reverses the compress of BasesAC4: chunk floats 3, 4, 5 return to lanes 4, 5, 6.
        const __m512 pw = _mm512_maskz_expand_ps(m, _mm512_maskz_loadu_ps(FirstDwords(3 * np), chunk + 3 * x));
        _mm512_mask_storeu_ps(dst + 4 * x, m, _mm512_maskz_add_ps(m, Curve<F>(d, pw, p), vMin));
    }
}

template <GammaForm F>
constexpr point_ops::GammaFloatKernels kFor = {Bases<F>, Finish<F>, BasesAC4<F>, FinishAC4<F>};

}  // namespace

const point_ops::GammaFloatKernels kGammaFloatKernels[4] = {
    kFor<GammaForm::kForwardSingle>, kFor<GammaForm::kForwardDouble>, kFor<GammaForm::kInverseSingle>,
    kFor<GammaForm::kInverseDouble>};

}  // namespace moxcc::avx512
