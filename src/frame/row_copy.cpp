// The row copy: 64-byte blocks of four aligned 16-byte stores, ordinary or
// non-temporal, between a 16-byte head and a scalar tail. The AVX-512 row
// (row_copy_avx512.cpp) cuts the row the same way.
#include <emmintrin.h>

#include <cstring>

#include "frame/copy.h"

namespace moxcc {

namespace {

inline uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

inline __m128i LoadU(const uint8_t* s) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)); }
inline __m128i LoadA(const uint8_t* s) { return _mm_load_si128(reinterpret_cast<const __m128i*>(s)); }
// Two 8-byte loads from an 8-byte aligned source, joined.
inline __m128i LoadHalves(const uint8_t* s) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 8)));
}

template <__m128i (*Load)(const uint8_t*), bool kStream>
inline void Blocks(const uint8_t* s, uint8_t* d, size_t blocks) {
    for (size_t b = 0; b < blocks; ++b, s += 64, d += 64) {
        for (int i = 0; i < 64; i += 16) {
            auto* p = reinterpret_cast<__m128i*>(d + i);
            if constexpr (kStream) _mm_stream_si128(p, Load(s + i));
            else _mm_store_si128(p, Load(s + i));
        }
    }
}

}  // namespace

void RowCopy(const uint8_t* src, uint8_t* dst, uint32_t len, int32_t nonTemporal) {
    size_t n = len;
    if (n >= 64) {
        if (const uint32_t mis = Address(dst) & 15) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), LoadU(src));
            const size_t advance = 16 - mis;  // bytes in between are written twice, alike
            src += advance, dst += advance, n -= advance;
        }
        if (n >= 64) {
            const size_t blocks = n / 64;
            if (nonTemporal != 0) {
                Blocks<LoadU, true>(src, dst, blocks);
                _mm_sfence();  // streamed stores land before the tail and whatever follows
            } else if ((Address(src) & 15) == 0) {
                Blocks<LoadA, false>(src, dst, blocks);
            } else if ((Address(src) & 7) == 0) {
                Blocks<LoadHalves, false>(src, dst, blocks);
            } else {
                Blocks<LoadU, false>(src, dst, blocks);
            }
            src += blocks * 64, dst += blocks * 64, n %= 64;
        }
    }
    // Tail, ordinary stores: 8-byte pieces, then 4, 2 and 1 as the count says.
    for (; n >= 8; n -= 8, src += 8, dst += 8) std::memcpy(dst, src, 8);
    if (n & 4) std::memcpy(dst, src, 4), src += 4, dst += 4;
    if (n & 2) std::memcpy(dst, src, 2), src += 2, dst += 2;
    if (n & 1) *dst = *src;
}

void RowCopy(const uint8_t* src, uint8_t* dst, uint32_t len, int32_t nonTemporal, Isa isa) {
    if (isa >= Isa::kAvx512) {
        avx512::RowCopy(src, dst, len, nonTemporal);
    } else {
        RowCopy(src, dst, len, nonTemporal);
    }
}

}  // namespace moxcc
