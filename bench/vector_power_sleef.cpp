// The SLEEF peer of the vector power: Sleef_powf16_u10avx512f over a run of
// floats in place, 16 at a time, the rest masked. Built with AVX-512 flags,
// and only when SLEEF is installed; nothing else lives in this file.
#if MOXBENCH_HAVE_SLEEF
#include <immintrin.h>
#include <sleef.h>

#include <cstdint>

namespace moxbench {

void SleefPowfInPlace(float* p, int32_t n, float e) {
    const __m512 y = _mm512_set1_ps(e);
    int32_t i = 0;
    for (; n - i >= 16; i += 16) _mm512_storeu_ps(p + i, Sleef_powf16_u10avx512f(_mm512_loadu_ps(p + i), y));
    if (i < n) {
        const __mmask16 m = static_cast<__mmask16>((1u << (n - i)) - 1u);
        _mm512_mask_storeu_ps(p + i, m, Sleef_powf16_u10avx512f(_mm512_mask_loadu_ps(_mm512_set1_ps(1.0f), m, p + i), y));
    }
}

}  // namespace moxbench
#endif
