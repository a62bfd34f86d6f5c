// The processor's 14-bit estimates, VRCP14PS and VRSQRT14PS, on n floats:
// what the portable estimates of the vector power are checked against.
#include <cstdint>

#include "common/intrinsics.h"

namespace moxcc::avx512 {

namespace {
inline __mmask16 RestMask(int32_t r) { return static_cast<__mmask16>((1u << r) - 1u); }
}  // namespace

void Rcp14Instruction(const float* src, float* dst, int32_t n) {
    int32_t i = 0;
    for (; n - i >= 16; i += 16) _mm512_storeu_ps(dst + i, _mm512_rcp14_ps(_mm512_loadu_ps(src + i)));
    if (i < n) {
        const __mmask16 m = RestMask(n - i);
        _mm512_mask_storeu_ps(dst + i, m, _mm512_rcp14_ps(_mm512_maskz_loadu_ps(m, src + i)));
    }
}

void Rsqrt14Instruction(const float* src, float* dst, int32_t n) {
    int32_t i = 0;
    for (; n - i >= 16; i += 16) _mm512_storeu_ps(dst + i, _mm512_rsqrt14_ps(_mm512_loadu_ps(src + i)));
    if (i < n) {
        const __mmask16 m = RestMask(n - i);
        _mm512_mask_storeu_ps(dst + i, m, _mm512_rsqrt14_ps(_mm512_maskz_loadu_ps(m, src + i)));
    }
}

}  // namespace moxcc::avx512
