// Vector building blocks of the YCbCr encoders' AVX-512 kernels: 64 pixels
// of 3- or 4-byte interleaved data as three byte registers in pixel order
// and back, through the shared pixel I/O (masked for partial blocks so
// nothing outside them is touched), and the 16-bit helpers of the forms.
// Included only by ISA files: everything here is in moxcc::avx512, or in
// moxcc::avx512vbmi in a file built with VBMI (byte permutes then).
#pragma once

#include "common/require_avx512.h"

#include "common/pixel_io_avx512.h"

#include <cstddef>
#include <cstdint>

#if defined(__AVX512VBMI__)
namespace moxcc::avx512vbmi {
#else
namespace moxcc::avx512 {
#endif
namespace {

// Three registers of 64 bytes: sample 0, 1 and 2 of 64 pixels, in pixel order.
struct Bytes3 {
    __m512i c0, c1, c2;
};

// n pixels (1..64) of three bytes (C3) or four (AC4: the fourth ignored).
template <Layout kLayout>
inline Bytes3 LoadBytes3(const uint8_t* p, int n) {
    const auto v = PixelIo<kLayout, uint8_t>::Load(p, n);
    return {v.c[0], v.c[1], v.c[2]};
}

inline void StoreC3(uint8_t* p, const Bytes3& v, int n) { PixelIo<Layout::kC3, uint8_t>::Store(p, {{v.c0, v.c1, v.c2}}, n); }

// Four-byte pixels c0, c1, c2, 0; with kKeepFourth the fourth byte of each
// pixel is left as it is.
template <bool kKeepFourth = false>
inline void StoreAC4(uint8_t* p, const Bytes3& v, int n) {
    PixelIo<Layout::kAC4, uint8_t>::Store<kKeepFourth ? Fourth::kKeep : Fourth::kZero>(p, {{v.c0, v.c1, v.c2}}, n);
}

// n pixels (1..64) from pixel x of a row of w pixels of kBpp (3 or 4) bytes,
// with the source prefetch ahead of them (large images: the conversion's
// arithmetic otherwise keeps too few loads in flight).
template <int kBpp>
inline Bytes3 LoadPixels(const uint8_t* row, int x, int w, int n) {
    const uint8_t* p = row + static_cast<ptrdiff_t>(x) * kBpp;
    PrefetchAhead<kBpp>(p, static_cast<ptrdiff_t>(w - x) * kBpp);
    return LoadBytes3<kBpp == 3 ? Layout::kC3 : Layout::kAC4>(p, n);
}

// ---- planes -----------------------------------------------------------------
inline __m512i LoadBytes(const uint8_t* p, int n) { return PixelIo<Layout::kC1, uint8_t>::Load(p, n).c[0]; }
inline void StoreBytes(uint8_t* p, __m512i v, int n) { PixelIo<Layout::kC1, uint8_t>::Store(p, {{v}}, n); }

// ---- 16-bit arithmetic helpers ---------------------------------------------
// Bytes to 16-bit words times 256, in lane order: .lo holds pixels
// 16L..16L+7 of lane L, .hi pixels 16L+8..16L+15; PackWords undoes it.
struct Words {
    __m512i lo, hi;
};
inline Words Times256(__m512i v) {
    const __m512i zero = _mm512_setzero_si512();
    return {_mm512_unpacklo_epi8(zero, v), _mm512_unpackhi_epi8(zero, v)};
}
inline __m512i PackWords(__m512i lo, __m512i hi) { return _mm512_packus_epi16(lo, hi); }

// The common 16-bit Y form on samples times 256: sum of high products with
// the halved weights, plus the offset, >> 7.
inline __m512i HalfWeightY16(__m512i r8, __m512i g8, __m512i b8, int wr, int wg, int wb, int offset) {
    __m512i s = _mm512_add_epi16(_mm512_mulhi_epu16(r8, _mm512_set1_epi16(static_cast<int16_t>(wr))),
                                 _mm512_mulhi_epu16(g8, _mm512_set1_epi16(static_cast<int16_t>(wg))));
    s = _mm512_add_epi16(s, _mm512_mulhi_epu16(b8, _mm512_set1_epi16(static_cast<int16_t>(wb))));
    return _mm512_srli_epi16(_mm512_add_epi16(s, _mm512_set1_epi16(static_cast<int16_t>(offset))), 7);
}

}  // namespace
}  // namespace moxcc::avx512 (or avx512vbmi)
