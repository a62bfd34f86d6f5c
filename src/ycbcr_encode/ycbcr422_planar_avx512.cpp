// AVX-512 kernels of the planar YCbCr 4:2:2 encoders: the leading blocks in
// the 16-bit floor form, 64 pixels per step, then 16-pixel blocks (the last
// one masked: 8 or 4 pixels for three-byte sources), then one masked block of
// the remaining pairs and the odd pixel in the exact forms.
#include "common/pixel_io_avx512.h"

#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace moxcc::avx512 {
namespace {

#include "ycbcr_encode/cbycr422_avx512_common.inc"

// Four vectors of 16 dwords (each 0..255) -> 64 bytes in dword-granule
// order: lane l of vector b lands in dword 4 l + b.
inline __m512i PackFour(const __m512i v[4]) {
    return _mm512_packus_epi16(_mm512_packus_epi32(v[0], v[1]), _mm512_packus_epi32(v[2], v[3]));
}

// n <= 16 pixels from column x (even): n Y bytes, n / 2 Cb and Cr bytes from
// Y dwords and chroma dwords (Cb even, Cr odd lanes).
inline void StoreBlock(const PlanarRow& d, int x, int n, __m512i yVec, __m512i chromaVec) {
    const __m128i y = _mm512_cvtepi32_epi8(yVec);
    // Cb0 Cr0 Cb1 Cr1 ... -> Cb0..Cb7 in the low half, Cr0..Cr7 in the high half.
    const __m128i chroma = _mm_shuffle_epi8(_mm512_cvtepi32_epi8(chromaVec),
                                            _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15));
    if (n == 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d.y + x), y);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d.cb + x / 2), chroma);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d.cr + x / 2), _mm_srli_si128(chroma, 8));
    } else {
        const __mmask16 pairs = FirstLanes<__mmask16>(n / 2);
        _mm_mask_storeu_epi8(d.y + x, FirstLanes<__mmask16>(n), y);
        _mm_mask_storeu_epi8(d.cb + x / 2, pairs, chroma);
        _mm_mask_storeu_epi8(d.cr + x / 2, pairs, _mm_srli_si128(chroma, 8));
    }
}

template <int kBpp, bool kRgbSource>
void PlanarRow422(const uint8_t* src, PlanarRow d, int width) {
    const int leading = LeadingPixels(width, kBpp == 3);
    int x = 0;
    // 64 pixels per step: 64 Y, 32 Cb and 32 Cr bytes in three whole stores.
    const __m512i yOrder = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    // Per 128-bit lane: the Cb bytes of each dword first, then the Cr bytes.
    const __m512i split = EveryLane({0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15});
    // Words of Cb (lane l, vector b at word 8 l + b), then of Cr (8 l + 4 + b).
    static constexpr int16_t kChromaOrder[32] = {0, 8,  16, 24, 1, 9,  17, 25, 2, 10, 18, 26, 3, 11, 19, 27,
                                                 4, 12, 20, 28, 5, 13, 21, 29, 6, 14, 22, 30, 7, 15, 23, 31};
    const __m512i chromaOrder = _mm512_loadu_si512(kChromaOrder);
    for (; x + 64 <= leading; x += 64) {
        __m512i y[4], c[4];
        for (int b = 0; b < 4; ++b) {
            const uint8_t* p = src + static_cast<ptrdiff_t>(x + 16 * b) * kBpp;
            const __m512i px = kBpp == 4 ? LoadBgra(p, 16) : LoadThreeByte<kRgbSource>(p, 16, width - x - 16 * b);
            y[b] = FloorYVec<kFloorVideo>(px);
            c[b] = FloorChromaVec<kFloorVideo>(px);
        }
        _mm512_storeu_si512(d.y + x, _mm512_permutexvar_epi32(yOrder, PackFour(y)));
        const __m512i chroma = _mm512_permutexvar_epi16(chromaOrder, _mm512_shuffle_epi8(PackFour(c), split));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d.cb + x / 2), _mm512_castsi512_si256(chroma));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d.cr + x / 2), _mm512_extracti64x4_epi64(chroma, 1));
    }
    for (; x < leading; x += 16) {
        const int n = leading - x < 16 ? leading - x : 16;
        const uint8_t* p = src + static_cast<ptrdiff_t>(x) * kBpp;
        const __m512i px = kBpp == 4 ? LoadBgra(p, n) : LoadThreeByte<kRgbSource>(p, n, width - x);
        StoreBlock(d, x, n, FloorYVec<kFloorVideo>(px), FloorChromaVec<kFloorVideo>(px));
    }
    // The remaining pairs and an odd last pixel (fewer than 16 pixels) in the
    // exact forms; the odd pixel's chroma lane is not stored.
    if (const int n = width - leading; n > 0) {
        const uint8_t* p = src + static_cast<ptrdiff_t>(leading) * kBpp;
        const __m512i px = kBpp == 4 ? LoadBgra(p, n) : LoadThreeByte<kRgbSource>(p, n, n);
        StoreBlock(d, leading, n, ExactYVec(px), ExactChromaSum2Vec(px));
    }
}

}  // namespace

void BgraToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<4, false>(src, dst, width);
}
void BgrToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<3, false>(src, dst, width);
}
void RgbToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<3, true>(src, dst, width);
}

}  // namespace moxcc::avx512
