// Memory fills: pattern pieces below 256 bytes, 32-byte aligned 256-byte
// blocks forward, and for the largest fills 64-byte blocks from the end.
#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "frame/copy_string_ops.h"
#include "frame/utility.h"

namespace moxcc {

namespace {

inline uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// A 16-byte pattern that reads the same from every offset that is a multiple
// of its element size, so any piece starting at such an offset stores it.
struct Pattern {
    __m128i v;
    alignas(16) uint8_t bytes[16];
    explicit Pattern(__m128i x) : v(x) { _mm_store_si128(reinterpret_cast<__m128i*>(bytes), x); }

    template <int N>
    void Store(uint8_t* d, bool aligned = false) const {
        if constexpr (N < 16) {
            std::memcpy(d, bytes, N);
        } else {
            for (int i = 0; i < N; i += 16) {
                auto* p = reinterpret_cast<__m128i*>(d + i);
                if (aligned) _mm_store_si128(p, v);
                else _mm_storeu_si128(p, v);
            }
        }
    }
};

// Below 256 bytes: pieces of 128 down to kMinPiece bytes as the count's bits say.
template <int kMinPiece>
void FillPieces(uint8_t* d, size_t n, const Pattern& p) {
    if (n & 128) p.Store<128>(d), d += 128;
    if (n & 64) p.Store<64>(d), d += 64;
    if (n & 32) p.Store<32>(d), d += 32;
    if (n & 16) p.Store<16>(d), d += 16;
    if (n & 8) p.Store<8>(d), d += 8;
    if (n & 4) p.Store<4>(d), d += 4;
    if (n & 2) p.Store<2>(d), d += 2;
    if constexpr (kMinPiece == 1) {
        if (n & 1) p.Store<1>(d);
    }
}

// Fills n bytes (a multiple of kMinPiece) with the pattern.
template <int kMinPiece, bool kLargeFromEnd>
void FillPattern(uint8_t* d, size_t n, const Pattern& p) {
    if (n < 256) return FillPieces<kMinPiece>(d, n, p);
    if (const size_t mis = Address(d) & 31) {  // to a 32-byte boundary; the overlap is stored twice
        p.Store<32>(d);
        d += 32 - mis, n -= 32 - mis;
    }
    if (!kLargeFromEnd || n < 32768) {
        const size_t bulk = n & ~size_t{255};
        for (size_t x = 0; x < bulk; x += 256) p.Store<256>(d + x, true);
        return FillPieces<kMinPiece>(d + bulk, n - bulk, p);
    }
    if (n & 63) {
        p.Store<64>(d + n - 64);
        n &= ~size_t{63};
    }
    for (size_t x = n; x > 0; x -= 64) p.Store<64>(d + x - 64, true);
}

inline size_t Count(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

}  // namespace

void* FillWords16(uint16_t value, void* dst, int32_t n) {
    auto* d = static_cast<uint8_t*>(dst);
    if (Address(d) & 1) {
        for (size_t i = 0; i < Count(n); ++i) std::memcpy(d + 2 * i, &value, 2);
    } else {
        FillPattern<2, true>(d, 2 * Count(n), Pattern(_mm_set1_epi16(static_cast<short>(value))));
    }
    return dst;
}

uint8_t* FillBytes(uint8_t value, uint8_t* dst, int32_t n) {
    FillPattern<1, true>(dst, Count(n), Pattern(_mm_set1_epi8(static_cast<char>(value))));
    return dst;
}

uint8_t* ZeroBytes(uint8_t* dst, int32_t n) {
    FillPattern<1, false>(dst, Count(n), Pattern(_mm_setzero_si128()));
    return dst;
}

void ZeroBytesStringStore(uint8_t* dst, int32_t n) {
    if (n > 0) RepStosb(dst, static_cast<size_t>(n), 0);
}

}  // namespace moxcc
