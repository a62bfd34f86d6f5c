// The chroma plane rows on AVX-512 (F/BW/DQ/VL): 64 samples a block, the
// means of both kinds per byte and blended by the column split, the even
// samples by packs, the stretched rows by byte zips. The same bytes as the
// base rows.
#include <cstddef>
#include <type_traits>

#include "common/pixel_io_avx512.h"
#include "ycbcr_sampling/chroma_planes_forms.h"

namespace moxcc::avx512::sampling {
namespace {

#include "ycbcr_sampling/sampling_means_avx512.inc"
#include "ycbcr_sampling/sampling_rows_avx512.inc"

// Samples i + 1 of a block of row a (n samples) at i: the last sample of
// the row stands in for the one past it.
template <bool kWhole>
[[gnu::always_inline]] inline __m512i Next(const uint8_t* a, ptrdiff_t i, ptrdiff_t n, __m512i cur) {
    if (kWhole && i + 65 <= n) return _mm512_loadu_si512(a + i + 1);
    const __mmask64 inRow = FirstBytes(n - 1 - i);
    return _mm512_mask_blend_epi8(inRow, cur, _mm512_maskz_loadu_epi8(inRow, a + i + 1));
}

// The means of x and y: A below the split, T from it on.
[[gnu::always_inline]] inline __m512i Means(__m512i x, __m512i y, ptrdiff_t i, ptrdiff_t split) {
    return i + 64 <= split ? RoundingMeans(x, y) : SplitMeans(x, y, BelowSplit(i, split));
}

}  // namespace

void EvenMeansRow(const uint8_t* const* s, uint8_t* const* d, int n, int split) {
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const __m512i a = Evens8(Load<W>(s[0] + 2 * i, 2 * m), Load<W>(s[0] + 2 * i + 64, 2 * m - 64));
            const __m512i b = Evens8(Load<W>(s[1] + 2 * i, 2 * m), Load<W>(s[1] + 2 * i + 64, 2 * m - 64));
            Store<W>(d[0] + i, Means(a, b, i, split), m);
        });
}

void StretchRow(const uint8_t* const* s, uint8_t* const* d, int n, int split) {
    const uint8_t* a = s[0];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const __m512i cur = Load<W>(a + i, m);
            __m512i lo, hi;
            Zip8(cur, Means(cur, Next<W>(a, i, n, cur), i, split), lo, hi);
            Store<W>(d[0] + 2 * i, lo, 2 * m);
            Store<W>(d[0] + 2 * i + 64, hi, 2 * m - 64);
        });
}

void StretchRowPair(const uint8_t* const* s, uint8_t* const* d, int n, int split) {
    const uint8_t *a = s[0], *c = s[1];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const __m512i a0 = Load<W>(a + i, m), c0 = Load<W>(c + i, m);
            const __m512i a1 = Next<W>(a, i, n, a0), c1 = Next<W>(c, i, n, c0);
            __m512i even = RoundingMeans(a0, c0);
            __m512i odd = RoundingMeans(RoundingMeans(a0, a1), RoundingMeans(c0, c1));
            if (i + 64 > split) {
                const __mmask64 k = BelowSplit(i, split);
                even = _mm512_mask_blend_epi8(k, TruncatingMeans(a0, c0), even);
                odd = _mm512_mask_blend_epi8(k, TruncatingMeans(TruncatingMeans(a0, a1), TruncatingMeans(c0, c1)),
                                             odd);
            }
            __m512i lo, hi;
            Zip8(even, odd, lo, hi);
            Store<W>(d[0] + 2 * i, lo, 2 * m);
            Store<W>(d[0] + 2 * i + 64, hi, 2 * m - 64);
        });
}

}  // namespace moxcc::avx512::sampling
