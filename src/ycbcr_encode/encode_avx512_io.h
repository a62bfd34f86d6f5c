// Vector building blocks of the YCbCr encoders' AVX-512 kernels: 64 pixels
// of 3- or 4-byte interleaved data to three byte registers in pixel order
// and back, masked for partial blocks so nothing outside them is touched.
// Included only by *_avx512.cpp files: everything here is in moxcc::avx512.
#pragma once

#include "common/require_avx512.h"

#include "common/intrinsics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace moxcc::avx512 {
namespace {

// The first n bytes (n in 0..64).
inline __mmask64 FirstBytes(int n) { return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1; }

// Three registers of 64 bytes: sample 0, 1 and 2 of 64 pixels, in pixel order.
struct Bytes3 {
    __m512i c0, c1, c2;
};

// Software prefetch of the source this many bytes ahead of a 64-pixel
// block: on images larger than the caches the conversion's arithmetic
// otherwise keeps too few loads in flight. Only bytes of the row are named.
inline constexpr int kPrefetchBytes = 2048;
inline void PrefetchAhead(const uint8_t* row, int x, int w, int bpp) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(x) * bpp + kPrefetchBytes;
    if (at + 64 * bpp > static_cast<ptrdiff_t>(w) * bpp) return;
    for (int i = 0; i < 64 * bpp; i += 64) _mm_prefetch(reinterpret_cast<const char*>(row + at + i), _MM_HINT_T0);
}

// ---- 128-bit lane selection from three registers ---------------------------
// Selector 4*s + l: lane l of source s (0 a, 1 b, 2 c).
constexpr long long LaneQword(int sel, int half, bool third) {
    return (third ? 0 : (sel / 4 == 1 ? 8 : 0)) + 2 * (sel % 4) + half;
}
template <int S0, int S1, int S2, int S3>
inline __m512i PickLanes(__m512i a, __m512i b, __m512i c) {
    constexpr __mmask8 kFromC = (S0 / 4 == 2 ? 0x03 : 0) | (S1 / 4 == 2 ? 0x0C : 0) | (S2 / 4 == 2 ? 0x30 : 0) |
                                (S3 / 4 == 2 ? 0xC0 : 0);
    const __m512i ab = _mm512_set_epi64(LaneQword(S3, 1, false), LaneQword(S3, 0, false), LaneQword(S2, 1, false),
                                        LaneQword(S2, 0, false), LaneQword(S1, 1, false), LaneQword(S1, 0, false),
                                        LaneQword(S0, 1, false), LaneQword(S0, 0, false));
    __m512i t = _mm512_permutex2var_epi64(a, ab, b);
    if constexpr (kFromC != 0) {
        const __m512i ic = _mm512_set_epi64(LaneQword(S3, 1, true), LaneQword(S3, 0, true), LaneQword(S2, 1, true),
                                            LaneQword(S2, 0, true), LaneQword(S1, 1, true), LaneQword(S1, 0, true),
                                            LaneQword(S0, 1, true), LaneQword(S0, 0, true));
        t = _mm512_mask_permutexvar_epi64(t, kFromC, ic, c);
    }
    return t;
}

// ---- in-lane byte patterns --------------------------------------------------
struct Pattern16 {
    alignas(16) uint8_t b[16];
};
inline __m512i Broadcast(const Pattern16& p) {
    return _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<const __m128i*>(p.b)));
}
// A 48-byte group of 16 three-byte pixels split in parts of 16 bytes: the
// pattern that gathers sample c of the 16 pixels from part `part`.
constexpr Pattern16 GatherC3(int c, int part) {
    Pattern16 p{};
    for (int i = 0; i < 16; ++i) {
        const int s = 3 * i + c - 16 * part;
        p.b[i] = static_cast<uint8_t>(s >= 0 && s < 16 ? s : 0x80);
    }
    return p;
}
// The pattern that places sample c of 16 pixels into part `part` of the group.
constexpr Pattern16 ScatterC3(int c, int part) {
    Pattern16 p{};
    for (int j = 0; j < 16; ++j) {
        const int g = 16 * part + j;
        p.b[j] = static_cast<uint8_t>(g % 3 == c ? g / 3 : 0x80);
    }
    return p;
}
inline constexpr Pattern16 kGatherC3[3][3] = {{GatherC3(0, 0), GatherC3(0, 1), GatherC3(0, 2)},
                                               {GatherC3(1, 0), GatherC3(1, 1), GatherC3(1, 2)},
                                               {GatherC3(2, 0), GatherC3(2, 1), GatherC3(2, 2)}};
inline constexpr Pattern16 kScatterC3[3][3] = {{ScatterC3(0, 0), ScatterC3(0, 1), ScatterC3(0, 2)},
                                                {ScatterC3(1, 0), ScatterC3(1, 1), ScatterC3(1, 2)},
                                                {ScatterC3(2, 0), ScatterC3(2, 1), ScatterC3(2, 2)}};
// Four-byte pixels: samples grouped per lane, [c0 x4, c1 x4, c2 x4, c3 x4].
inline constexpr Pattern16 kGroupAC4 = {{0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}};

inline __m512i Or3(__m512i a, __m512i b, __m512i c) { return _mm512_ternarylogic_epi32(a, b, c, 0xFE); }

// ---- three-byte pixels -----------------------------------------------------
// n pixels (1..64) at p; bytes past 3n are neither read nor used.
inline Bytes3 LoadC3(const uint8_t* p, int n) {
    __m512i i0, i1, i2;
    if (n == 64) {
        i0 = _mm512_loadu_si512(p);
        i1 = _mm512_loadu_si512(p + 64);
        i2 = _mm512_loadu_si512(p + 128);
    } else {
        const int bytes = 3 * n;
        i0 = _mm512_maskz_loadu_epi8(FirstBytes(bytes), p);
        i1 = _mm512_maskz_loadu_epi8(FirstBytes(std::max(bytes - 64, 0)), p + 64);
        i2 = _mm512_maskz_loadu_epi8(FirstBytes(std::max(bytes - 128, 0)), p + 128);
    }
    // Lane L of a, b, c: bytes 0-15, 16-31, 32-47 of pixels 16L..16L+15.
    const __m512i a = PickLanes<0, 3, 4 + 2, 8 + 1>(i0, i1, i2);
    const __m512i b = PickLanes<1, 4 + 0, 4 + 3, 8 + 2>(i0, i1, i2);
    const __m512i c = PickLanes<2, 4 + 1, 8 + 0, 8 + 3>(i0, i1, i2);
    Bytes3 r;
    __m512i* out[3] = {&r.c0, &r.c1, &r.c2};
    for (int k = 0; k < 3; ++k) {
        *out[k] = Or3(_mm512_shuffle_epi8(a, Broadcast(kGatherC3[k][0])),
                      _mm512_shuffle_epi8(b, Broadcast(kGatherC3[k][1])),
                      _mm512_shuffle_epi8(c, Broadcast(kGatherC3[k][2])));
    }
    return r;
}

inline void StoreC3(uint8_t* p, const Bytes3& v, int n) {
    __m512i part[3];
    for (int k = 0; k < 3; ++k) {
        part[k] = Or3(_mm512_shuffle_epi8(v.c0, Broadcast(kScatterC3[0][k])),
                      _mm512_shuffle_epi8(v.c1, Broadcast(kScatterC3[1][k])),
                      _mm512_shuffle_epi8(v.c2, Broadcast(kScatterC3[2][k])));
    }
    const __m512i o0 = PickLanes<4 * 0 + 0, 4 * 1 + 0, 4 * 2 + 0, 4 * 0 + 1>(part[0], part[1], part[2]);
    const __m512i o1 = PickLanes<4 * 1 + 1, 4 * 2 + 1, 4 * 0 + 2, 4 * 1 + 2>(part[0], part[1], part[2]);
    const __m512i o2 = PickLanes<4 * 2 + 2, 4 * 0 + 3, 4 * 1 + 3, 4 * 2 + 3>(part[0], part[1], part[2]);
    if (n == 64) {
        _mm512_storeu_si512(p, o0);
        _mm512_storeu_si512(p + 64, o1);
        _mm512_storeu_si512(p + 128, o2);
    } else {
        const int bytes = 3 * n;
        _mm512_mask_storeu_epi8(p, FirstBytes(bytes), o0);
        if (bytes > 64) _mm512_mask_storeu_epi8(p + 64, FirstBytes(bytes - 64), o1);
        if (bytes > 128) _mm512_mask_storeu_epi8(p + 128, FirstBytes(bytes - 128), o2);
    }
}

// ---- four-byte pixels (the fourth byte is ignored) -------------------------
inline Bytes3 LoadAC4(const uint8_t* p, int n) {
    __m512i s[4];
    const __m512i group = Broadcast(kGroupAC4);
    for (int k = 0; k < 4; ++k) {
        const __m512i v = n == 64 ? _mm512_loadu_si512(p + 64 * k)
                                  : _mm512_maskz_loadu_epi8(FirstBytes(std::max(4 * n - 64 * k, 0)), p + 64 * k);
        s[k] = _mm512_shuffle_epi8(v, group);  // lane L: c0 x4, c1 x4, c2 x4, c3 x4
    }
    // Dword 0 of each lane of two registers, then dword 1; then dword 2.
    const __m512i i01 = _mm512_set_epi32(29, 25, 21, 17, 13, 9, 5, 1, 28, 24, 20, 16, 12, 8, 4, 0);
    const __m512i i2 = _mm512_set_epi32(30, 26, 22, 18, 14, 10, 6, 2, 30, 26, 22, 18, 14, 10, 6, 2);
    const __m512i t01 = _mm512_permutex2var_epi32(s[0], i01, s[1]);
    const __m512i t23 = _mm512_permutex2var_epi32(s[2], i01, s[3]);
    const __m512i u01 = _mm512_permutex2var_epi32(s[0], i2, s[1]);
    const __m512i u23 = _mm512_permutex2var_epi32(s[2], i2, s[3]);
    return {_mm512_shuffle_i64x2(t01, t23, _MM_SHUFFLE(1, 0, 1, 0)),
            _mm512_shuffle_i64x2(t01, t23, _MM_SHUFFLE(3, 2, 3, 2)),
            _mm512_shuffle_i64x2(u01, u23, _MM_SHUFFLE(1, 0, 1, 0))};
}

// Four-byte pixels c0, c1, c2, 0; with kKeepFourth the fourth byte of each
// pixel is left as it is.
template <bool kKeepFourth = false>
inline void StoreAC4(uint8_t* p, const Bytes3& v, int n) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lo01 = _mm512_unpacklo_epi8(v.c0, v.c1), hi01 = _mm512_unpackhi_epi8(v.c0, v.c1);
    const __m512i lo2 = _mm512_unpacklo_epi8(v.c2, zero), hi2 = _mm512_unpackhi_epi8(v.c2, zero);
    // Lane L of d0..d3: pixels 16L+0..3, +4..7, +8..11, +12..15.
    const __m512i d0 = _mm512_unpacklo_epi16(lo01, lo2), d1 = _mm512_unpackhi_epi16(lo01, lo2);
    const __m512i d2 = _mm512_unpacklo_epi16(hi01, hi2), d3 = _mm512_unpackhi_epi16(hi01, hi2);
    const __m512i e0 = _mm512_shuffle_i64x2(d0, d1, _MM_SHUFFLE(1, 0, 1, 0));
    const __m512i e1 = _mm512_shuffle_i64x2(d0, d1, _MM_SHUFFLE(3, 2, 3, 2));
    const __m512i e2 = _mm512_shuffle_i64x2(d2, d3, _MM_SHUFFLE(1, 0, 1, 0));
    const __m512i e3 = _mm512_shuffle_i64x2(d2, d3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m512i o[4] = {_mm512_shuffle_i64x2(e0, e2, _MM_SHUFFLE(2, 0, 2, 0)),
                          _mm512_shuffle_i64x2(e0, e2, _MM_SHUFFLE(3, 1, 3, 1)),
                          _mm512_shuffle_i64x2(e1, e3, _MM_SHUFFLE(2, 0, 2, 0)),
                          _mm512_shuffle_i64x2(e1, e3, _MM_SHUFFLE(3, 1, 3, 1))};
    constexpr __mmask64 kSamples = kKeepFourth ? 0x7777777777777777ull : ~0ull;
    for (int k = 0; k < 4; ++k) {
        if (n == 64 && !kKeepFourth) {
            _mm512_storeu_si512(p + 64 * k, o[k]);
        } else if (4 * n > 64 * k) {
            _mm512_mask_storeu_epi8(p + 64 * k, FirstBytes(4 * n - 64 * k) & kSamples, o[k]);
        }
    }
}

// n pixels (1..64) from pixel x of a row of w pixels of kBpp (3 or 4) bytes,
// with the prefetch ahead of them.
template <int kBpp>
inline Bytes3 LoadPixels(const uint8_t* row, int x, int w, int n) {
    PrefetchAhead(row, x, w, kBpp);
    const uint8_t* p = row + static_cast<ptrdiff_t>(x) * kBpp;
    if constexpr (kBpp == 3) {
        return LoadC3(p, n);
    } else {
        return LoadAC4(p, n);
    }
}

// ---- planes -----------------------------------------------------------------
inline __m512i LoadBytes(const uint8_t* p, int n) {
    return n == 64 ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(FirstBytes(n), p);
}
inline void StoreBytes(uint8_t* p, __m512i v, int n) {
    if (n == 64) {
        _mm512_storeu_si512(p, v);
    } else {
        _mm512_mask_storeu_epi8(p, FirstBytes(n), v);
    }
}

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
}  // namespace moxcc::avx512
