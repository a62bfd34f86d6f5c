// The packed 4:2:2 to planar split by VBMI byte permutes: each pair of
// 64-byte registers gives its 64 even and 64 odd bytes in one two-source
// permute each, the chroma split the same way once more. The same bytes as
// the generic rows.
#include <cstddef>
#include <type_traits>

#include "common/pixel_io_avx512.h"
#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::avx512vbmi::sampling {
namespace {

#include "ycbcr_sampling/sampling_rows_avx512.inc"

// Byte 2j (+ 1 for the odd ones) of the 128 bytes of two registers, j < 64.
inline __m512i EvenIndices() {
    alignas(64) static constexpr uint8_t kIdx[64] = {
        0,  2,  4,  6,  8,  10, 12,  14,  16,  18,  20,  22,  24,  26,  28,  30,  32,  34,  36,  38, 40, 42,
        44, 46, 48, 50, 52, 54, 56,  58,  60,  62,  64,  66,  68,  70,  72,  74,  76,  78,  80,  82, 84, 86,
        88, 90, 92, 94, 96, 98, 100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 126};
    return _mm512_load_si512(kIdx);
}

}  // namespace

void SplitYC422(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    uint8_t *y = d[0], *c = d[1], *e = d[2];
    const __m512i even = EvenIndices(), odd = _mm512_add_epi8(even, _mm512_set1_epi8(1));
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i x[4];
            for (int k = 0; k < 4; ++k) x[k] = Load<W>(p + 4 * i + 64 * k, 4 * m - 64 * k);
            const __m512i k0 = _mm512_permutex2var_epi8(x[0], odd, x[1]);
            const __m512i k1 = _mm512_permutex2var_epi8(x[2], odd, x[3]);
            Store<W>(y + 2 * i, _mm512_permutex2var_epi8(x[0], even, x[1]), 2 * m);
            Store<W>(y + 2 * i + 64, _mm512_permutex2var_epi8(x[2], even, x[3]), 2 * m - 64);
            Store<W>(c + i, _mm512_permutex2var_epi8(k0, even, k1), m);
            Store<W>(e + i, _mm512_permutex2var_epi8(k0, odd, k1), m);
        });
}

}  // namespace moxcc::avx512vbmi::sampling
