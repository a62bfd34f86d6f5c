// AVX-512 (F/BW/DQ/VL) helpers of the 4:4:4 RGB <-> YUV kernels: 16 pixels at a
// time, one 32-bit lane per pixel, each of the three samples in a vector.
// Loads and stores of n <= 16 pixels are masked: nothing outside the n pixels
// is read or written. Include only from *_avx512.cpp files.
#pragma once

#include "common/require_avx512.h"

#include "common/intrinsics.h"

#include <cstdint>

namespace moxcc::avx512 {
namespace {

struct Lanes3 {
    __m512i a, b, c;  // samples in name order, 0..255 (or wider before a clamp)
};

inline __m512i Set(int32_t c) { return _mm512_set1_epi32(c); }
// x * c for lanes x within the signed 16-bit range (every operand here is):
// one vpmaddwd on the low words where c fits 16 bits too, else vpmulld.
inline __m512i Mul(__m512i x, int32_t c) {
    if (c >= -32768 && c <= 32767) return _mm512_madd_epi16(x, Set(c & 0xffff));
    return _mm512_mullo_epi32(x, Set(c));
}
inline __m512i Add(__m512i x, __m512i y) { return _mm512_add_epi32(x, y); }
inline __m512i Sub(__m512i x, __m512i y) { return _mm512_sub_epi32(x, y); }
inline __m512i AddC(__m512i x, int32_t c) { return _mm512_add_epi32(x, Set(c)); }
template <int k>
inline __m512i Sra(__m512i x) {
    return _mm512_srai_epi32(x, k);  // floor(x / 2^k)
}
// floor(x * c / 2^k), the product exact in 32 bits.
template <int k>
inline __m512i MulSra(__m512i x, int32_t c) {
    return Sra<k>(Mul(x, c));
}
inline __m512i Clamp255(__m512i x) { return _mm512_min_epi32(_mm512_max_epi32(x, _mm512_setzero_si512()), Set(255)); }

inline __mmask64 ByteMask(int n) { return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1; }
inline __mmask16 PixelMask(int n) { return static_cast<__mmask16>((1u << n) - 1); }

// Three bytes per pixel: 48 bytes spread so that lane l holds pixels 4l..4l+3.
// Full blocks take plain loads and stores: a masked access right after a
// masked store stalls when the addresses alias modulo 4 KiB.
inline Lanes3 LoadC3(const uint8_t* p, int n) {
    const __m512i raw =
        n == 16 ? _mm512_inserti32x4(_mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), 2)
                : _mm512_maskz_loadu_epi8(ByteMask(3 * n), p);
    const __m512i spread =
        _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0), raw);
    const auto pick = [&](char k) {
        const char z = static_cast<char>(0x80);
        const __m128i c = _mm_setr_epi8(k, z, z, z, char(k + 3), z, z, z, char(k + 6), z, z, z, char(k + 9), z, z, z);
        return _mm512_shuffle_epi8(spread, _mm512_broadcast_i32x4(c));
    };
    return {pick(0), pick(1), pick(2)};
}
// Four bytes per pixel; the fourth is ignored.
inline Lanes3 LoadAC4(const uint8_t* p, int n) {
    const __m512i raw = n == 16 ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(ByteMask(4 * n), p);
    const __m512i m = Set(0xff);
    return {_mm512_and_si512(raw, m), _mm512_and_si512(_mm512_srli_epi32(raw, 8), m),
            _mm512_and_si512(_mm512_srli_epi32(raw, 16), m)};
}
inline __m512i LoadPlane(const uint8_t* p, int n) {
    return _mm512_cvtepu8_epi32(n == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
                                        : _mm_maskz_loadu_epi8(PixelMask(n), p));
}
inline Lanes3 LoadP3(const uint8_t* const* rows, int x, int n) {
    return {LoadPlane(rows[0] + x, n), LoadPlane(rows[1] + x, n), LoadPlane(rows[2] + x, n)};
}

inline __m512i Word(const Lanes3& v) {
    return _mm512_or_si512(v.a, _mm512_or_si512(_mm512_slli_epi32(v.b, 8), _mm512_slli_epi32(v.c, 16)));
}
inline void StoreC3(uint8_t* p, int n, const Lanes3& v) {
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m512i lanes = _mm512_shuffle_epi8(Word(v), _mm512_broadcast_i32x4(pack));
    const __m512i rows =
        _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0), lanes);
    if (n == 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_castsi512_si256(rows));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm512_extracti32x4_epi32(rows, 2));
    } else {
        _mm512_mask_storeu_epi8(p, ByteMask(3 * n), rows);
    }
}
// Four bytes per pixel, the fourth left as it was.
inline void StoreAC4(uint8_t* p, int n, const Lanes3& v) {
    _mm512_mask_storeu_epi8(p, ByteMask(4 * n) & 0x7777777777777777ull, Word(v));
}
// Four bytes per pixel, the fourth written as `fourth`.
inline void StoreC4(uint8_t* p, int n, const Lanes3& v, uint8_t fourth) {
    const __m512i out = _mm512_or_si512(Word(v), Set(int32_t{fourth} << 24));
    if (n == 16) {
        _mm512_storeu_si512(p, out);
    } else {
        _mm512_mask_storeu_epi8(p, ByteMask(4 * n), out);
    }
}
inline void StorePlane(uint8_t* p, int n, __m512i v) {
    if (n == 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm512_cvtepi32_epi8(v));
    } else {
        _mm512_mask_cvtepi32_storeu_epi8(p, PixelMask(n), v);
    }
}
inline void StoreP3(uint8_t* const* rows, int x, int n, const Lanes3& v) {
    StorePlane(rows[0] + x, n, v.a);
    StorePlane(rows[1] + x, n, v.b);
    StorePlane(rows[2] + x, n, v.c);
}

// Converts columns [x0, x1) in blocks of 16 (the last one masked):
// store(x, n, Form(load(x, n))).
template <auto Form, class Load, class Store>
inline void VectorSpan(int x0, int x1, Load load, Store store) {
    for (int x = x0, n; x < x1; x += n) {  // x never passes x1: no overflow near INT_MAX
        n = x1 - x < 16 ? x1 - x : 16;
        store(x, n, Form(load(x, n)));
    }
}

// The usual row layouts as load and store callables for VectorSpan.
struct InC3 {
    const uint8_t* row;
    Lanes3 operator()(int x, int n) const { return LoadC3(row + static_cast<ptrdiff_t>(x) * 3, n); }
};
struct InAC4 {
    const uint8_t* row;
    Lanes3 operator()(int x, int n) const { return LoadAC4(row + static_cast<ptrdiff_t>(x) * 4, n); }
};
struct InP3 {
    const uint8_t* const* rows;
    Lanes3 operator()(int x, int n) const { return LoadP3(rows, x, n); }
};
struct OutC3 {
    uint8_t* row;
    void operator()(int x, int n, const Lanes3& v) const { StoreC3(row + static_cast<ptrdiff_t>(x) * 3, n, v); }
};
struct OutAC4 {
    uint8_t* row;
    void operator()(int x, int n, const Lanes3& v) const { StoreAC4(row + static_cast<ptrdiff_t>(x) * 4, n, v); }
};
struct OutC4 {
    uint8_t* row;
    uint8_t fourth;
    void operator()(int x, int n, const Lanes3& v) const {
        StoreC4(row + static_cast<ptrdiff_t>(x) * 4, n, v, fourth);
    }
};
struct OutP3 {
    uint8_t* const* rows;
    void operator()(int x, int n, const Lanes3& v) const { StoreP3(rows, x, n, v); }
};

}  // namespace
}  // namespace moxcc::avx512
