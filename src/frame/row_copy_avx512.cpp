// The row copy on AVX-512: the row cut as the base row copy cuts it (a
// 16-byte head up to the next 16-byte aligned destination byte, 64-byte
// blocks, the bytes left), each 64-byte block one 64-byte load and store; a
// streamed block is one non-temporal store where the destination is 64-byte
// aligned, else aligned 32- or 16-byte ones. The rest goes in one masked
// store. The same bytes as the base row copy.
#include "common/pixel_io_avx512.h"

#include "frame/copy.h"

namespace moxcc::avx512 {

namespace {

inline uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// A 64-byte block to a 16-byte aligned destination, past the caches.
inline void Stream64(uint8_t* d, __m512i v) {
    if ((Address(d) & 63) == 0) {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(d), v);
    } else if ((Address(d) & 31) == 0) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d), _mm512_castsi512_si256(v));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32), _mm512_extracti64x4_epi64(v, 1));
    } else {
        _mm_stream_si128(reinterpret_cast<__m128i*>(d), _mm512_castsi512_si128(v));
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16), _mm512_extracti32x4_epi32(v, 1));
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + 32), _mm512_extracti32x4_epi32(v, 2));
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + 48), _mm512_extracti32x4_epi32(v, 3));
    }
}

}  // namespace

void RowCopy(const uint8_t* src, uint8_t* dst, uint32_t len, int32_t nonTemporal) {
    size_t n = len;
    if (n >= 64) {
        if (const uint32_t mis = Address(dst) & 15) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
            const size_t advance = 16 - mis;  // bytes in between are written twice, alike
            src += advance, dst += advance, n -= advance;
        }
        if (n >= 64) {
            const size_t blocks = n / 64;
            if (nonTemporal != 0) {
                for (size_t b = 0; b < blocks; ++b) Stream64(dst + 64 * b, _mm512_loadu_si512(src + 64 * b));
                _mm_sfence();  // streamed stores land before the tail and whatever follows
            } else {
                for (size_t b = 0; b < blocks; ++b) _mm512_storeu_si512(dst + 64 * b, _mm512_loadu_si512(src + 64 * b));
            }
            src += blocks * 64, dst += blocks * 64, n %= 64;
        }
    }
    if (n > 0) {
        const __mmask64 m = FirstBytes(static_cast<ptrdiff_t>(n));
        _mm512_mask_storeu_epi8(dst, m, _mm512_maskz_loadu_epi8(m, src));
    }
}

}  // namespace moxcc::avx512
