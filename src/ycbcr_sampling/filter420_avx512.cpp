// The filtered 4:2:0 rows on AVX-512 (F/BW/DQ/VL): 64 samples a block, the
// block form by vpavgb, the truncating and biased forms by byte identities
// equal to them for every input (T(x, y) = (x + y) >> 1 per byte):
//   (a + 2c + b) >> 2            = T(T(a, b), c)
//   min(255, (a + 2c + b + 4) >> 2) = T(T(a, b), c) + 1, saturated
// and blended in by the split where a block reaches past it; the 4-tap in
// 16-bit lanes. The same bytes as the base rows.
#include <cstddef>
#include <type_traits>

#include "common/pixel_io_avx512.h"
#include "ycbcr_sampling/filter420_forms.h"

namespace moxcc::avx512::sampling {
namespace {

#include "ycbcr_sampling/sampling_means_avx512.inc"
#include "ycbcr_sampling/sampling_rows_avx512.inc"

using ycbcr_sampling::Forms;
using ycbcr_sampling::Rest;

// The truncating (kBiased: biased) luma form of a, c, b.
template <bool kBiased>
[[gnu::always_inline]] inline __m512i LumaRest(__m512i a, __m512i c, __m512i b) {
    const __m512i t = TruncatingMeans(TruncatingMeans(a, b), c);
    if constexpr (kBiased) return _mm512_adds_epu8(t, _mm512_set1_epi8(1));
    else return t;
}

// The block form of a row with `cb`, its mean with the row below, at hand.
[[gnu::always_inline]] inline __m512i LumaBlock(__m512i a, __m512i c, __m512i cb) {
    return RoundingMeans(RoundingMeans(c, a), cb);
}

template <bool kBiased>
void PackedRowPair(const uint8_t* const* s, uint8_t* const* d, int n, int split) {
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const __m512i a = Load<W>(s[0] + i, m), y0 = Load<W>(s[1] + i, m), y1 = Load<W>(s[2] + i, m),
                          b = Load<W>(s[3] + i, m), c = Load<W>(s[4] + i, m), e = Load<W>(s[5] + i, m);
            const __m512i mid = RoundingMeans(y0, y1);
            __m512i l0 = LumaBlock(a, y0, mid), l1 = LumaBlock(b, y1, mid), ch = RoundingMeans(c, e);
            if (i + 64 > split) {
                const __mmask64 k = BelowSplit(i, split);
                l0 = _mm512_mask_blend_epi8(k, LumaRest<kBiased>(a, y0, y1), l0);
                l1 = _mm512_mask_blend_epi8(k, LumaRest<kBiased>(y0, y1, b), l1);
                ch = _mm512_mask_blend_epi8(k, TruncatingMeans(c, e), ch);
            }
            __m512i lo, hi;
            Zip8(l0, ch, lo, hi);
            Store<W>(d[0] + 2 * i, lo, 2 * m);
            Store<W>(d[0] + 2 * i + 64, hi, 2 * m - 64);
            Zip8(l1, ch, lo, hi);
            Store<W>(d[1] + 2 * i, lo, 2 * m);
            Store<W>(d[1] + 2 * i + 64, hi, 2 * m - 64);
        });
}

template <bool kBiased>
void LumaRow(const uint8_t* const* s, uint8_t* const* d, int n, int split) {
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const __m512i a = Load<W>(s[0] + i, m), c = Load<W>(s[1] + i, m), b = Load<W>(s[2] + i, m);
            __m512i l = LumaBlock(a, c, RoundingMeans(c, b));
            if (i + 64 > split) l = _mm512_mask_blend_epi8(BelowSplit(i, split), LumaRest<kBiased>(a, c, b), l);
            Store<W>(d[0] + i, l, m);
        });
}

// 9 (b + c) - (a + d) + 8 >> 4 in 16-bit lanes, packed back with the clamp
// to 0..255 (the words' in-lane order undone by the pack).
[[gnu::always_inline]] inline __m512i FourTapBytes(__m512i a, __m512i b, __m512i c, __m512i d) {
    const __m512i z = _mm512_setzero_si512();
    const auto half = [&](auto widen) __attribute__((always_inline)) {
        const __m512i bc = _mm512_add_epi16(widen(b, z), widen(c, z));
        const __m512i ad = _mm512_add_epi16(widen(a, z), widen(d, z));
        const __m512i nine = _mm512_add_epi16(_mm512_slli_epi16(bc, 3), bc);
        return _mm512_srai_epi16(_mm512_add_epi16(_mm512_sub_epi16(nine, ad), _mm512_set1_epi16(8)), 4);
    };
    return _mm512_packus_epi16(half([](__m512i x, __m512i y) { return _mm512_unpacklo_epi8(x, y); }),
                               half([](__m512i x, __m512i y) { return _mm512_unpackhi_epi8(x, y); }));
}

}  // namespace

void FilterPackedRowPair(const uint8_t* const* s, uint8_t* const* d, int n, Forms forms) {
    if (forms.rest == Rest::kBiased) PackedRowPair<true>(s, d, n, forms.split);
    else PackedRowPair<false>(s, d, n, forms.split);
}

void FilterLumaRow(const uint8_t* const* s, uint8_t* const* d, int n, Forms forms) {
    if (forms.rest == Rest::kBiased) LumaRow<true>(s, d, n, forms.split);
    else LumaRow<false>(s, d, n, forms.split);
}

// The chroma rows have no biased form: their rest is the truncating mean.
void FilterChromaRow(const uint8_t* const* s, uint8_t* const* d, int n, Forms forms) {
    const ptrdiff_t split = 2 * ptrdiff_t{forms.split};  // in bytes of the pair rows
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const ptrdiff_t at = 2 * i;
            const __m512i x0 = Load<W>(s[0] + at, 2 * m), x1 = Load<W>(s[0] + at + 64, 2 * m - 64);
            const __m512i y0 = Load<W>(s[1] + at, 2 * m), y1 = Load<W>(s[1] + at + 64, 2 * m - 64);
            __m512i r0 = RoundingMeans(x0, y0), r1 = RoundingMeans(x1, y1);
            if (at + 128 > split) {
                r0 = SplitMeans(x0, y0, BelowSplit(at, split));
                r1 = SplitMeans(x1, y1, BelowSplit(at + 64, split));
            }
            Store<W>(d[0] + i, Evens8(r0, r1), m);
            Store<W>(d[1] + i, Odds8(r0, r1), m);
        });
}

void FourTapRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const __m512i b = Load<W>(s[1] + i, m);
            Store<W>(d[0] + i, b, m);
            Store<W>(d[1] + i, FourTapBytes(Load<W>(s[0] + i, m), b, Load<W>(s[2] + i, m), Load<W>(s[3] + i, m)), m);
        });
}

void FourTapPairRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i x[4][2];
            for (int r = 0; r < 4; ++r) {
                x[r][0] = Load<W>(s[r] + 2 * i, 2 * m);
                x[r][1] = Load<W>(s[r] + 2 * i + 64, 2 * m - 64);
            }
            const __m512i t0 = FourTapBytes(x[0][0], x[1][0], x[2][0], x[3][0]);
            const __m512i t1 = FourTapBytes(x[0][1], x[1][1], x[2][1], x[3][1]);
            Store<W>(d[0] + i, Evens8(x[1][0], x[1][1]), m);
            Store<W>(d[1] + i, Odds8(x[1][0], x[1][1]), m);
            Store<W>(d[2] + i, Evens8(t0, t1), m);
            Store<W>(d[3] + i, Odds8(t0, t1), m);
        });
}

}  // namespace moxcc::avx512::sampling
