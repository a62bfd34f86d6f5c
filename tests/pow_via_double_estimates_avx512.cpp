// The processor's VRCP14PD on the scaled significands M = (1 + f * 2^-23) *
// 2^-10 that the double-precision power feeds it, before and after the
// rounding to an integer (VRNDSCALEPD, nearest, ties to even): what the
// portable estimate of that path is checked against.
#include <cstdint>

#include "common/intrinsics.h"

namespace moxcc::avx512 {

void Rcp14PdOfScaledSignificands(const uint32_t* f, double* estimate, double* rounded, int32_t n) {
    for (int32_t i = 0; i < n; i += 8) {
        const __mmask8 m = static_cast<__mmask8>(n - i >= 8 ? 0xff : (1u << (n - i)) - 1u);
        const __m512i fraction = _mm512_cvtepu32_epi64(_mm256_maskz_loadu_epi32(m, f + i));
        const __m512d M = _mm512_castsi512_pd(
            _mm512_or_si512(_mm512_slli_epi64(fraction, 29), _mm512_set1_epi64(0x3F50000000000000)));
        const __m512d r = _mm512_rcp14_pd(M);
        _mm512_mask_storeu_pd(estimate + i, m, r);
        _mm512_mask_storeu_pd(rounded + i, m, _mm512_roundscale_pd(r, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    }
}

}  // namespace moxcc::avx512
