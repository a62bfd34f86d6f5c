// The processor's float decomposition and scaling instructions on n floats:
// what the scalar twins of the polynomial cube roots are checked against.
#include <cstdint>

#include "common/intrinsics.h"

namespace moxcc::avx512 {

namespace {
inline __mmask16 RestMask(int32_t r) { return static_cast<__mmask16>(r >= 16 ? 0xffffu : (1u << r) - 1u); }

// f(a, b) on n lanes, 16 at a time, the rest masked.
template <class F>
void OnLanes(const float* a, const float* b, float* dst, int32_t n, F&& f) {
    for (int32_t i = 0; i < n; i += 16) {
        const __mmask16 m = RestMask(n - i);
        const __m512 x = _mm512_maskz_loadu_ps(m, a + i), y = _mm512_maskz_loadu_ps(m, b + i);
        _mm512_mask_storeu_ps(dst + i, m, f(x, y));
    }
}
}  // namespace

void GetMantissaInstruction(const float* src, float* dst, int32_t n) {
    OnLanes(src, src, dst, n, [](__m512 x, __m512) {
        return _mm512_getmant_round_ps(x, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src, _MM_FROUND_NO_EXC);
    });
}

void GetExponentInstruction(const float* src, float* dst, int32_t n) {
    OnLanes(src, src, dst, n, [](__m512 x, __m512) { return _mm512_getexp_round_ps(x, _MM_FROUND_NO_EXC); });
}

// Rounded to the nearest multiple of 1/32, ties to even.
void RoundToScale5Instruction(const float* src, float* dst, int32_t n) {
    OnLanes(src, src, dst, n, [](__m512 x, __m512) {
        return _mm512_roundscale_round_ps(x, (5 << 4) | _MM_FROUND_TO_NEAREST_INT, _MM_FROUND_NO_EXC);
    });
}

void ScaleInstruction(const float* a, const float* b, float* dst, int32_t n) {
    OnLanes(a, b, dst, n, [](__m512 x, __m512 y) {
        return _mm512_scalef_round_ps(x, y, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    });
}

}  // namespace moxcc::avx512
