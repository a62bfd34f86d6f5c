// The interlaced resampling rows on AVX-512 (F/BW/DQ/VL): 64 columns a
// block, every output row of a row group at once; the weighted sums by
// vpmaddubsw on the two rows' bytes side by side (16-bit sums, no more than
// 8 x 255), rounded, shifted and packed back. The same bytes as the base
// rows.
#include <cstddef>
#include <type_traits>

#include "common/pixel_io_avx512.h"
#include "ycbcr_sampling/interlace_forms.h"

namespace moxcc::avx512::sampling {
namespace {

#include "ycbcr_sampling/sampling_rows_avx512.inc"

// Two rows' bytes side by side (x low, y high in each word), as the
// in-lane unpacks give them: the low and the high eight of every 16.
struct Side2 {
    __m512i lo, hi;
};
[[gnu::always_inline]] inline Side2 SideBySide(__m512i x, __m512i y) {
    return {_mm512_unpacklo_epi8(x, y), _mm512_unpackhi_epi8(x, y)};
}

// (w0 x + w1 y + 2^(kShift-1)) >> kShift per byte; the pack undoes the
// unpacks' in-lane order.
template <int kW0, int kW1, int kShift>
[[gnu::always_inline]] inline __m512i Weighted(const Side2& xy) {
    const __m512i w = _mm512_set1_epi16(static_cast<short>(kW1 << 8 | kW0));
    const __m512i r = _mm512_set1_epi16(1 << (kShift - 1));
    const __m512i lo = _mm512_srli_epi16(_mm512_add_epi16(_mm512_maddubs_epi16(xy.lo, w), r), kShift);
    const __m512i hi = _mm512_srli_epi16(_mm512_add_epi16(_mm512_maddubs_epi16(xy.hi, w), r), kShift);
    return _mm512_packus_epi16(lo, hi);
}

// The up-conversion's four rows of one block from c[0..3].
[[gnu::always_inline]] inline void Up(const __m512i (&c)[4], __m512i (&r)[4]) {
    const Side2 even = SideBySide(c[0], c[2]), odd = SideBySide(c[1], c[3]);
    r[0] = Weighted<5, 3, 3>(even);
    r[1] = Weighted<7, 1, 3>(odd);
    r[2] = Weighted<1, 7, 3>(even);
    r[3] = Weighted<3, 5, 3>(odd);
}

}  // namespace

void InterlaceUpRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const __m512i c[4] = {Load<W>(s[0] + i, m), Load<W>(s[1] + i, m), Load<W>(s[2] + i, m),
                                  Load<W>(s[3] + i, m)};
            __m512i r[4];
            Up(c, r);
            for (int k = 0; k < 4; ++k) Store<W>(d[k] + i, r[k], m);
        });
}

void InterlaceUpPackedRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *const *y = s, *const *cb = s + 4, *const *cr = s + 8;
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const __m512i b[4] = {Load<W>(cb[0] + i, m), Load<W>(cb[1] + i, m), Load<W>(cb[2] + i, m),
                                  Load<W>(cb[3] + i, m)};
            const __m512i r[4] = {Load<W>(cr[0] + i, m), Load<W>(cr[1] + i, m), Load<W>(cr[2] + i, m),
                                  Load<W>(cr[3] + i, m)};
            __m512i rb[4], rr[4];
            Up(b, rb);
            Up(r, rr);
            for (int k = 0; k < 4; ++k) {
                __m512i ce0, ce1, out[4];
                Zip8(rb[k], rr[k], ce0, ce1);
                Zip8(ce0, Load<W>(y[k] + 2 * i, 2 * m), out[0], out[1]);
                Zip8(ce1, Load<W>(y[k] + 2 * i + 64, 2 * m - 64), out[2], out[3]);
                for (int q = 0; q < 4; ++q) Store<W>(d[k] + 4 * i + 64 * q, out[q], 4 * m - 64 * q);
            }
        });
}

void InterlaceDownRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            Store<W>(d[0] + i, Weighted<3, 1, 2>(SideBySide(Load<W>(s[0] + i, m), Load<W>(s[2] + i, m))), m);
            Store<W>(d[1] + i, Weighted<1, 3, 2>(SideBySide(Load<W>(s[1] + i, m), Load<W>(s[3] + i, m))), m);
        });
}

// Per block of 64 pixel pairs: each row's luma from the odd bytes, its
// Cb, Cr pairs from the even ones; the down-conversion on the pairs (the
// weights act per byte), then Cb and Cr apart.
void InterlaceDownPackedRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i pairs[4][2];
            for (int k = 0; k < 4; ++k) {
                __m512i x[4];
                for (int q = 0; q < 4; ++q) x[q] = Load<W>(s[k] + 4 * i + 64 * q, 4 * m - 64 * q);
                Store<W>(d[k] + 2 * i, Odds8(x[0], x[1]), 2 * m);
                Store<W>(d[k] + 2 * i + 64, Odds8(x[2], x[3]), 2 * m - 64);
                pairs[k][0] = Evens8(x[0], x[1]);
                pairs[k][1] = Evens8(x[2], x[3]);
            }
            __m512i top[2], bottom[2];
            for (int h = 0; h < 2; ++h) {
                top[h] = Weighted<3, 1, 2>(SideBySide(pairs[0][h], pairs[2][h]));
                bottom[h] = Weighted<1, 3, 2>(SideBySide(pairs[1][h], pairs[3][h]));
            }
            Store<W>(d[4] + i, Evens8(top[0], top[1]), m);
            Store<W>(d[5] + i, Evens8(bottom[0], bottom[1]), m);
            Store<W>(d[6] + i, Odds8(top[0], top[1]), m);
            Store<W>(d[7] + i, Odds8(bottom[0], bottom[1]), m);
        });
}

}  // namespace moxcc::avx512::sampling
