// Tone mapping, AVX-512 kernels: the level measures in the lane order of
// tone_map_forms.h (16 lanes of the maximum, the wide sum's S16, S8 and S4 as
// a zmm, a ymm and an xmm) and the maps 16 pixels a step, the last step
// masked, so nothing past a row is read or written.
#include "common/intrinsics.h"
#include "point_ops/tone_map_forms.h"

namespace moxcc::avx512 {
namespace {

using point_ops::tone::At;

inline __mmask16 FirstLanes(int64_t n) { return static_cast<__mmask16>((1u << n) - 1u); }

}  // namespace

float ToneImageMax(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height) {
    // The first sample, on any address.
    __m512 lanes = _mm512_broadcastss_ps(_mm_castsi128_ps(_mm_loadu_si32(src)));
    const __mmask16 last = FirstLanes(width % 16);
    for (int32_t y = 0; y < height; ++y) {
        const float* row = At(src, point_ops::tone::LevelRowOffset(y, srcStep));
        int32_t x = 0;
        for (; x + 16 <= width; x += 16) lanes = _mm512_max_ps(lanes, _mm512_loadu_ps(row + x));
        if (x < width) lanes = _mm512_mask_max_ps(lanes, last, lanes, _mm512_maskz_loadu_ps(last, row + x));
    }
    float lane[16];
    _mm512_storeu_ps(lane, lanes);
    return point_ops::tone::FoldMax(lane);
}

float ToneImageSumWide(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height) {
    __m512 s16 = _mm512_setzero_ps();
    __m256 s8 = _mm256_setzero_ps();
    __m128 s4 = _mm_setzero_ps();
    const point_ops::tone::WideSumRowSplit split = point_ops::tone::SplitWideSumRow(width);
    const __mmask8 rest = static_cast<__mmask8>((1u << split.rest) - 1u);
    for (int32_t y = 0; y < height; ++y) {
        const float* row = At(src, point_ops::tone::WideSumRowOffset(y, srcStep));
        for (int32_t b = 0; b < split.blocks16; ++b) s16 = _mm512_add_ps(s16, _mm512_loadu_ps(row + 16 * b));
        if (split.has8) s8 = _mm256_add_ps(s8, _mm256_loadu_ps(row + split.at8));
        if (split.has4) s4 = _mm_add_ps(s4, _mm_loadu_ps(row + split.at4));
        if (split.rest) s4 = _mm_mask_add_ps(s4, rest, s4, _mm_maskz_loadu_ps(rest, row + split.atRest));
    }
    float a16[16], a8[8], a4[4];
    _mm512_storeu_ps(a16, s16);
    _mm256_storeu_ps(a8, s8);
    _mm_storeu_ps(a4, s4);
    return point_ops::tone::FoldWideSum(a16, a8, a4);
}

namespace {

// The map of one row, 16 pixels a step: `bytes(x)` turns 16 floats into 16
// 32-bit lanes whose low bytes are the results.
template <class Bytes>
[[gnu::always_inline]] inline void MapRow(const float* src, uint8_t* dst, int64_t width, Bytes&& bytes) {
    int64_t x = 0;
    for (; x + 16 <= width; x += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm512_cvtepi32_epi8(bytes(_mm512_loadu_ps(src + x))));
    }
    if (x < width) {
        const __mmask16 m = FirstLanes(width - x);
        _mm_mask_storeu_epi8(dst + x, m, _mm512_cvtepi32_epi8(bytes(_mm512_maskz_loadu_ps(m, src + x))));
    }
}

}  // namespace

void ToneMapLinearRow(const float* src, uint8_t* dst, int64_t width, float inv) {
    const __m512 k255 = _mm512_set1_ps(255.0f), vinv = _mm512_set1_ps(inv);
    const __m512 inf = _mm512_set1_ps(std::numeric_limits<float>::infinity());
    const __m512i k255i = _mm512_set1_epi32(255);
    MapRow(src, dst, width, [&](__m512 x) {
        const __m512 scaled = _mm512_mul_ps(k255, x);
        const __m512i t = _mm512_cvttps_epi32(_mm512_mul_ps(scaled, vinv));
        // A finite x whose 255 x overflowed: 255.
        const __mmask16 over = _mm512_cmp_ps_mask(scaled, inf, _CMP_EQ_OQ) & _mm512_cmp_ps_mask(x, scaled, _CMP_NEQ_UQ);
        return _mm512_mask_mov_epi32(t, over, k255i);
    });
}

void ToneMapMeanRow(const float* src, uint8_t* dst, int64_t width, float s) {
    const __m512 vs = _mm512_set1_ps(s), zero = _mm512_setzero_ps(), k255 = _mm512_set1_ps(255.0f);
    MapRow(src, dst, width, [&](__m512 x) {
        return _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(_mm512_mul_ps(x, vs), zero), k255));
    });
}

}  // namespace moxcc::avx512
