// One-bit destination, AVX-512 kernels (F/BW): the threshold, 64 pixels make
// eight whole bytes by one comparison. The samples of every group of eight
// are put in reverse order first, so bit i of the comparison mask is bit
// 7 - (i & 7) of byte i >> 3: most significant bit first, as the row wants.
// The partial first and last bytes go through the bit writer, as the base
// kernel writes them. The Stucki image: the rows above's share of every
// pixel's sum 16 pixels a step ahead of the chain, which is scalar.
#include <cstring>

#include "common/intrinsics.h"
#include "common/pixel_io_avx512.h"
#include "reduce_bits/one_bit.h"

namespace moxcc::avx512 {

using namespace reduce_bits;

namespace {

// vpshufb within 128-bit lanes: each group of eight bytes reversed.
alignas(64) constexpr uint8_t kReverseEights[64] = {
    7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,
    7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8};

}  // namespace

void OneBitThresholdRow(const uint8_t* src, uint8_t* dst, int width, int bitOffset, uint8_t threshold) {
    // The rest of the first byte, then whole bytes, then the last bits.
    const int64_t lead = LeadingPixels(width, bitOffset);
    BitRowWriter head(dst, bitOffset);
    for (int64_t x = 0; x < lead; ++x) head.Put(src[x] > threshold);
    head.Flush();
    uint8_t* out = (bitOffset & 7) != 0 ? dst + 1 : dst;
    const int64_t bytes = (width - lead) >> 3;
    const __m512i reverse = _mm512_load_si512(kReverseEights);
    const __m512i thr = _mm512_set1_epi8(static_cast<char>(threshold));
    const uint8_t* s = src + lead;
    const auto bitsOf = [&](__m512i v) {
        return static_cast<uint64_t>(_mm512_cmpgt_epu8_mask(_mm512_shuffle_epi8(v, reverse), thr));
    };
    // Whole blocks of 64 pixels: one load, eight bytes stored.
    int64_t b = 0;
    for (; b + 8 <= bytes; b += 8) {
        PrefetchAhead<1>(s + 8 * b, 8 * (bytes - b));
        const uint64_t bits = bitsOf(_mm512_loadu_si512(s + 8 * b));
        std::memcpy(out + b, &bits, 8);
    }
    // The last whole bytes, fewer than eight: masked.
    if (b < bytes) {
        const int64_t n = bytes - b;
        const uint64_t bits = bitsOf(_mm512_maskz_loadu_epi8(FirstBytes(8 * n), s + 8 * b));
        _mm_mask_storeu_epi8(out + b, static_cast<__mmask16>(FirstBytes(n)), _mm_cvtsi64_si128(static_cast<long long>(bits)));
    }
    BitRowWriter tail(out + bytes, 0);
    for (int64_t x = lead + 8 * bytes; x < width; ++x) tail.Put(src[x] > threshold);
    tail.Flush();
}

// The Stucki image: the above sums 16 pixels a step (the rows' cells x-2 ..
// x+n+1 exist: the margins), the chain as in base code.
void OneBitStuckiImage(const OneBitImage& img, int bitOffset, uint8_t threshold, int32_t* const rows[3]) {
    StuckiRows(img, bitOffset, threshold, rows,
               [](const int32_t* above2, const int32_t* above, int32_t* current, int64_t width) {
                   for (int64_t x = 0; x < width; x += 16) {
                       const __mmask16 m = FirstDwords(width - x);
                       const auto at = [&](const int32_t* row, int d) { return _mm512_maskz_loadu_epi32(m, row + x + d); };
                       __m512i s = _mm512_setzero_si512();
                       for (int d = -2; d <= 2; ++d) {
                           s = _mm512_add_epi32(s, _mm512_mullo_epi32(at(above2, d), _mm512_set1_epi32(kOneBitAbove2[d + 2])));
                           s = _mm512_add_epi32(s, _mm512_mullo_epi32(at(above, d), _mm512_set1_epi32(kOneBitAbove[d + 2])));
                       }
                       _mm512_mask_storeu_epi32(current + x, m, s);
                   }
               });
}

}  // namespace moxcc::avx512
