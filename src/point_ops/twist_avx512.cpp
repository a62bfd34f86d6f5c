// Colour twist, AVX-512 kernels: the 3x4 rows of every sample type
// (twist_avx512_rows.inc) and the 4x4 rows.
#include <cmath>

#include "common/intrinsics.h"
#include "common/float_ops.h"
#include "common/pixel_io_avx512.h"
#include "point_ops/twist_forms.h"

namespace moxcc::avx512 {
namespace {

#include "common/float_ops_avx512.inc"

using point_ops::Twist4Columns;

}  // namespace

#include "point_ops/twist_avx512_rows.inc"

#include "point_ops/twist_rows.inc"
template void ColorTwistRow<uint16_t, TwistLayout::kC3, true>(const uint16_t* const*, uint16_t* const*, int64_t,
                                                              const TwistColumns&);
template void ColorTwistRow<int16_t, TwistLayout::kC3, true>(const int16_t* const*, int16_t* const*, int64_t,
                                                             const TwistColumns&);

// ------------------------------------------------------------- 4x4 twist
// Four pixels a register, one per 128-bit lane: each input channel spread
// over its lane, times the matrix column in every lane, fused in the order
// of the form.

namespace {

struct Weights4 {
    __m512 w[4];
    explicit Weights4(const Twist4Columns& m) {
        for (int j = 0; j < 4; ++j) w[j] = _mm512_broadcast_f32x4(_mm_loadu_ps(m.col[j]));
    }
};

[[gnu::always_inline]] inline __m512 Pixels4(const Weights4& k, __m512 v) {
    __m512 out = _mm512_mul_ps(k.w[1], _mm512_permute_ps(v, 0x55));
    out = _mm512_fmadd_ps(k.w[0], _mm512_permute_ps(v, 0x00), out);
    out = _mm512_fmadd_ps(k.w[2], _mm512_permute_ps(v, 0xaa), out);
    return _mm512_fmadd_ps(k.w[3], _mm512_permute_ps(v, 0xff), out);
}

// The pixels of a row, 16 a step, the last step masked; whole steps store
// plainly, the last (fewer than 16 pixels) through `last(p, v, px)`, which
// stores the px pixels of register v (past the caches when kStreamLast, as
// the form then does for a step done again).
template <bool kStreamLast, class Last>
[[gnu::always_inline]] inline void Twist4Walk(const float* src, float* dst, int64_t n, const Twist4Columns& m,
                                              Last&& last) {
    const Weights4 k(m);
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m512 out[4];
        __mmask16 nan = 0;
        for (int r = 0; r < 4; ++r) {
            out[r] = Pixels4(k, _mm512_loadu_ps(src + 4 * (i + 4 * r)));
            nan |= fp::NanLanes(out[r]);
        }
        if (nan) {
            base::ColorTwist4Pixels(src, dst, i, i + 16, m, false);
            continue;
        }
        for (int r = 0; r < 4; ++r) _mm512_storeu_ps(dst + 4 * (i + 4 * r), out[r]);
    }
    if (i == n) return;
    const int rest = static_cast<int>(n - i);  // 1..15 pixels
    __m512 out[4];
    __mmask16 nan = 0;
    for (int r = 0; r * 4 < rest; ++r) {
        const int px = rest - 4 * r < 4 ? rest - 4 * r : 4;
        const __mmask16 mask = static_cast<__mmask16>((1u << (4 * px)) - 1u);
        out[r] = Pixels4(k, _mm512_maskz_loadu_ps(mask, src + 4 * (i + 4 * r)));
        nan |= fp::NanLanes(out[r]) & mask;
    }
    if (nan) {
        base::ColorTwist4Pixels(src, dst, i, n, m, kStreamLast);
        return;
    }
    for (int r = 0; r * 4 < rest; ++r) {
        const int px = rest - 4 * r < 4 ? rest - 4 * r : 4;
        last(dst + 4 * (i + 4 * r), out[r], px);
    }
}

}  // namespace

void ColorTwist4Row(const float* src, float* dst, int64_t n, const Twist4Columns& m) {
    Twist4Walk<false>(src, dst, n, m, [](float* p, __m512 v, int px) {
        _mm512_mask_storeu_ps(p, static_cast<__mmask16>((1u << (4 * px)) - 1u), v);
    });
}

// The pixels after the whole 16-pixel blocks go past the caches, one 16-byte
// store each (the rows are on 16-byte boundaries), and a store fence closes
// the row.
void ColorTwist4AlignedRow(const float* src, float* dst, int64_t n, const Twist4Columns& m) {
    Twist4Walk<true>(src, dst, n, m, [](float* p, __m512 v, int px) {
        _mm_stream_ps(p, _mm512_castps512_ps128(v));
        if (px > 1) _mm_stream_ps(p + 4, _mm512_extractf32x4_ps(v, 1));
        if (px > 2) _mm_stream_ps(p + 8, _mm512_extractf32x4_ps(v, 2));
        if (px > 3) _mm_stream_ps(p + 12, _mm512_extractf32x4_ps(v, 3));
    });
    if (point_ops::twist::Twist4AlignedBlockPixels(n) < n) _mm_sfence();
}

}  // namespace moxcc::avx512
