// Gamma correction of floats, base kernels: the forms of gamma_float_forms.h
// sample by sample.
#include "point_ops/gamma_float_forms.h"

namespace moxcc::base {
namespace {

using point_ops::GammaForm;
using point_ops::GammaParams;
namespace gamma = point_ops::gamma;

// A plain loop in index order; `d` is only read, since Finish needs the same values again.
template <GammaForm F>
void Bases(const float* d, float* chunk, int n, const GammaParams& p) {
    for (int i = 0; i < n; ++i) chunk[i] = gamma::Base<F>(d[i], p);
}

template <GammaForm F>
void Finish(float* d, const float* chunk, int n, const GammaParams& p) {
    for (int i = 0; i < n; ++i) d[i] = gamma::Curve<F>(d[i], chunk[i], p);
}

// The chunk is dense, three floats a pixel: pixel 2's samples, src[8..10], go to chunk[6..8].
template <GammaForm F>
void BasesAC4(const float* src, float* chunk, int pixels, const GammaParams& p) {
    for (int x = 0; x < pixels; ++x)
        for (int c = 0; c < 3; ++c) chunk[3 * x + c] = gamma::Base<F>(src[4 * x + c] - p.vMin, p);
}

template <GammaForm F>
void FinishAC4(const float* src, float* dst, const float* chunk, int pixels, const GammaParams& p) {
    for (int x = 0; x < pixels; ++x) {
        for (int c = 0; c < 3; ++c) {
            // Formed by the same subtraction as in BasesAC4, so the branch test sees the d whose
            // base was raised. It is read before the store to the same index, which lets dst be
            // src.
            const float d = src[4 * x + c] - p.vMin;
            dst[4 * x + c] = gamma::Curve<F>(d, chunk[3 * x + c], p) + p.vMin;
        }
    }
}

template <GammaForm F>
constexpr point_ops::GammaFloatKernels kFor = {Bases<F>, Finish<F>, BasesAC4<F>, FinishAC4<F>};

}  // namespace

// Indexed by GammaForm's value, so the order here must follow the enum.
const point_ops::GammaFloatKernels kGammaFloatKernels[4] = {
    kFor<GammaForm::kForwardSingle>, kFor<GammaForm::kForwardDouble>, kFor<GammaForm::kInverseSingle>,
    kFor<GammaForm::kInverseDouble>};

}  // namespace moxcc::base
