// AVX-512 kernel of the gamma-corrected CbYCr 4:2:2 encoder: 16 pixels per
// vector, the table looked up with word permutes, the Q15 filter form in
// exact 32-bit lanes, the side terms of each block's last pixel carried on.
#include "common/pixel_io_avx512.h"

#include "ycbcr_encode/cbycr422_gamma_forms.h"

namespace moxcc::avx512 {
namespace {

#include "ycbcr_encode/cbycr422_avx512_common.inc"

// Bt709GammaTable as 8 vectors of 32 words, read from the one table.
struct GammaLut {
    __m512i t[8];
    GammaLut() {
        for (int j = 0; j < 8; ++j)
            t[j] = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(&Bt709GammaTable[32 * j])));
    }
    // 32 word indices 0..255 -> their entries.
    __m512i LookupWords(__m512i idx) const {
        const __mmask32 bit6 = _mm512_test_epi16_mask(idx, _mm512_set1_epi16(64));
        const __mmask32 bit7 = _mm512_test_epi16_mask(idx, _mm512_set1_epi16(128));
        const __m512i lo = _mm512_mask_blend_epi16(bit6, _mm512_permutex2var_epi16(t[0], idx, t[1]),
                                                   _mm512_permutex2var_epi16(t[2], idx, t[3]));
        const __m512i hi = _mm512_mask_blend_epi16(bit6, _mm512_permutex2var_epi16(t[4], idx, t[5]),
                                                   _mm512_permutex2var_epi16(t[6], idx, t[7]));
        return _mm512_mask_blend_epi16(bit7, lo, hi);
    }
    // Every byte of `raw` -> its entry.
    __m512i LookupBytes(__m512i raw) const {
        const __m256i lo = _mm512_cvtepi16_epi8(LookupWords(_mm512_cvtepu8_epi16(_mm512_castsi512_si256(raw))));
        const __m256i hi =
            _mm512_cvtepi16_epi8(LookupWords(_mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(raw, 1))));
        return _mm512_inserti64x4(_mm512_zextsi256_si512(lo), hi, 1);
    }
};

// w . (R, G, B) of every pixel, exact in 32 bits, from words (B, R) and (G, 0).
inline __m512i DotVec(__m512i br, __m512i g, const Weights& w) {
    return _mm512_add_epi32(_mm512_madd_epi16(br, Words(w.b, w.r)),
                            _mm512_madd_epi16(g, Words(w.g, 0)));
}

}  // namespace

void RgbToCbYCr422GammaRow(const uint8_t* src, uint8_t* dst, int width) {
    const GammaLut lut;
    const __m512i yOffset = _mm512_set1_epi32(kGammaYOffset);
    const __m512i cOffset = _mm512_set1_epi32(kGammaChromaOffset);
    __m512i prevCb = _mm512_setzero_si512(), prevCr = _mm512_setzero_si512();
    const int even = width & ~1;
    for (int x = 0; x < even; x += 16) {
        const int n = even - x < 16 ? even - x : 16;
        // Lanes past n are neither stored nor read by a stored pair.
        const __m512i raw = LoadThreeByteRaw(src + static_cast<ptrdiff_t>(x) * 3, n, width - x);
        const __m512i px = ExpandThreeByte<true>(lut.LookupBytes(raw));
        const __m512i br = _mm512_and_si512(px, _mm512_set1_epi32(0x00FF00FF));
        const __m512i g = _mm512_and_si512(_mm512_srli_epi32(px, 8), _mm512_set1_epi32(0xFF));
        const __m512i y = _mm512_srai_epi32(_mm512_add_epi32(DotVec(br, g, Bt601Video.yHalf), yOffset), 15);
        const __m512i sideCb = DotVec(br, g, kGammaSideCb);
        const __m512i sideCr = DotVec(br, g, kGammaSideCr);
        const __m512i cb = ThreeTap<15>(DotVec(br, g, kGammaCentreCb), sideCb, prevCb, cOffset);
        const __m512i cr = ThreeTap<15>(DotVec(br, g, kGammaCentreCr), sideCr, prevCr, cOffset);
        StoreUnits(dst + static_cast<ptrdiff_t>(x) * 2, Units(CbEvenCrOdd(cb, cr), y), n);
        prevCb = sideCb;
        prevCr = sideCr;
    }
    if (width & 1) GammaOddPixel(src + static_cast<ptrdiff_t>(width - 1) * 3,
                                 dst + static_cast<ptrdiff_t>(width - 1) * 2);
}

}  // namespace moxcc::avx512
