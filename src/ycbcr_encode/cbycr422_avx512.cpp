// AVX-512 kernels of the packed CbYCr 4:2:2 encoders: 16 pixels per vector,
// a masked block for the last even pixels, the odd pixel through the forms.
#include "common/pixel_io_avx512.h"

#include "ycbcr_encode/cbycr422_forms.h"

namespace moxcc::avx512 {
namespace {

#include "ycbcr_encode/cbycr422_avx512_common.inc"

// Pair sums in the 16-bit floor form; blocks never change a result, so the
// row runs in 16-pixel blocks and one masked block of the remaining pairs.
template <const FloorSet& kSet, int kBpp>
void PairSumRow(const EncodeSet& set, const uint8_t* src, uint8_t* dst, int width) {
    const int even = width & ~1;
    for (int x = 0; x < even; x += 16) {
        const int n = even - x < 16 ? even - x : 16;
        const uint8_t* p = src + static_cast<ptrdiff_t>(x) * kBpp;
        const __m512i px = kBpp == 4 ? LoadBgra(p, n) : LoadThreeByte<false>(p, n, width - x);
        StoreUnits(dst + static_cast<ptrdiff_t>(x) * 2, Units(FloorChromaVec<kSet>(px), FloorYVec<kSet>(px)), n);
    }
    if (width & 1) OddPixelCbY(set, kBgr, src + static_cast<ptrdiff_t>(width - 1) * kBpp,
                               dst + static_cast<ptrdiff_t>(width - 1) * 2);
}

}  // namespace

void BgraToCbYCr422Row(const uint8_t* src, uint8_t* dst, int width) {
    PairSumRow<kFloorVideo, 4>(Bt601Video, src, dst, width);
}
void BgraToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width) {
    PairSumRow<kFloorHdtv, 4>(Bt709Hdtv, src, dst, width);
}
void BgrToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width) {
    PairSumRow<kFloorHdtv, 3>(Bt709Hdtv, src, dst, width);
}

// Three-tap filter: the rounded-term pairs (whole 16-pixel blocks) in
// vectors, the side terms of each block's last pixel carried to the next
// block and into the Q16 filter pairs that follow.
void RgbToCbYCr422FilterRow(const uint8_t* src, uint8_t* dst, int width) {
    const int leading = RoundedPairs(width) * 2;
    // rnd(v, w) = (v w + 128) >> 8 is the rounding high half of (v << 7) * w;
    // every term is rounded as a magnitude, then signed by the pair of words.
    const auto term = [](__m512i br7, __m512i g7, const RoundedWeights& w, int32_t signB, int32_t signR,
                         int32_t signG) {
        return _mm512_add_epi32(_mm512_madd_epi16(_mm512_mulhrs_epi16(br7, Words(w.b, w.r)), Words(signB, signR)),
                                _mm512_madd_epi16(_mm512_mulhrs_epi16(g7, Words(w.g, 0)), Words(signG, 0)));
    };
    const __m512i offset = _mm512_set1_epi32(kChromaOffset16);
    __m512i prevCb = _mm512_setzero_si512(), prevCr = _mm512_setzero_si512();
    for (int x = 0; x < leading; x += 16) {
        const __m512i px = LoadThreeByte<true>(src + static_cast<ptrdiff_t>(x) * 3, 16, width - x);
        const __m512i br7 = _mm512_slli_epi16(_mm512_and_si512(px, _mm512_set1_epi32(0x00FF00FF)), 7);
        const __m512i g7 = _mm512_srli_epi32(_mm512_and_si512(px, _mm512_set1_epi32(0xFF00)), 1);
        const __m512i yTerms = _mm512_add_epi16(_mm512_mulhrs_epi16(br7, Words(kRoundedY.b, kRoundedY.r)),
                                                _mm512_mulhrs_epi16(g7, Words(kRoundedY.g, 0)));
        const __m512i y = _mm512_srli_epi32(
            _mm512_add_epi32(_mm512_madd_epi16(yTerms, _mm512_set1_epi16(1)), _mm512_set1_epi32(kRoundedYOffset)), 6);
        const __m512i sideCb = term(br7, g7, kSideCb, 1, -1, -1);
        const __m512i sideCr = term(br7, g7, kSideCr, -1, 1, -1);
        const __m512i cb = ThreeTap<7>(term(br7, g7, kCentreCb, 1, -1, -1), sideCb, prevCb, offset);
        const __m512i cr = ThreeTap<7>(term(br7, g7, kCentreCr, -1, 1, -1), sideCr, prevCr, offset);
        StoreUnits(dst + static_cast<ptrdiff_t>(x) * 2, Units(CbEvenCrOdd(cb, cr), y), 16);
        prevCb = sideCb;
        prevCr = sideCr;
    }
    FilterQ16Tail(src, dst, width, {LastLane(prevCb), LastLane(prevCr)});
}

}  // namespace moxcc::avx512
