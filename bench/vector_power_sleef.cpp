// The SLEEF peers of the vector power: Sleef_powf16_u10avx512f and the
// table-free Sleef_fastpowf16_u3500avx512f over a run of floats in place, 16
// at a time, the rest masked. Built with AVX-512 flags, and only when SLEEF
// is installed; nothing else lives in this file.
#if MOXBENCH_HAVE_SLEEF
#include <immintrin.h>
#include <sleef.h>

#include <cstdint>

namespace moxbench {

namespace {
// f(x, e) over a run in place, 16 at a time, the rest masked (idle lanes 1.0).
template <const __m512 (*Pow)(__m512, __m512)>
void InPlace(float* p, int32_t n, float e) {
    const __m512 y = _mm512_set1_ps(e);
    int32_t i = 0;
    for (; n - i >= 16; i += 16) _mm512_storeu_ps(p + i, Pow(_mm512_loadu_ps(p + i), y));
    if (i < n) {
        const __mmask16 m = static_cast<__mmask16>((1u << (n - i)) - 1u);
        _mm512_mask_storeu_ps(p + i, m, Pow(_mm512_mask_loadu_ps(_mm512_set1_ps(1.0f), m, p + i), y));
    }
}
}  // namespace

void SleefPowfInPlace(float* p, int32_t n, float e) { InPlace<Sleef_powf16_u10avx512f>(p, n, e); }
void SleefFastPowfInPlace(float* p, int32_t n, float e) { InPlace<Sleef_fastpowf16_u3500avx512f>(p, n, e); }

}  // namespace moxbench
#endif
