// Runs of floats, AVX-512: the subtract and add, 16 floats a step and the
// last n mod 16 under a mask (nothing past the run read or written).
#include "common/pixel_io_avx512.h"
#include "point_ops/float_runs.h"

namespace moxcc::avx512 {

void SubConstRun(const float* src, float c, float* dst, int64_t n) {
    const __m512 k = _mm512_set1_ps(c);
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) _mm512_storeu_ps(dst + i, _mm512_sub_ps(_mm512_loadu_ps(src + i), k));
    if (i < n) {
        const __mmask16 m = FirstDwords(n - i);
        _mm512_mask_storeu_ps(dst + i, m, _mm512_maskz_sub_ps(m, _mm512_maskz_loadu_ps(m, src + i), k));
    }
}

void AddConstRun(const float* src, float c, float* dst, int64_t n) {
    const __m512 k = _mm512_set1_ps(c);
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) _mm512_storeu_ps(dst + i, _mm512_add_ps(k, _mm512_loadu_ps(src + i)));
    if (i < n) {
        const __mmask16 m = FirstDwords(n - i);
        _mm512_mask_storeu_ps(dst + i, m, _mm512_maskz_add_ps(m, k, _mm512_maskz_loadu_ps(m, src + i)));
    }
}

}  // namespace moxcc::avx512
