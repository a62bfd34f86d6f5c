// BGR -> YCbCr 4:1:1: AVX-512 row kernels (F/CD/BW/DQ/VL). Same bytes as the
// base kernels: 64-pixel blocks and one masked block of 16, 32 or 48 pixels
// up to FastColumns411(w), the exact groups from the forms header.

#include "common/intrinsics.h"

#include "ycbcr_encode/bgr_to_ycbcr411_forms.h"
#include "ycbcr_encode/encode_avx512_io.h"

namespace moxcc::avx512 {

using namespace moxcc::ycbcr_encode;

namespace {

// Words [a x4, b x4] in every lane.
inline __m512i Quads(int a, int b) {
    const int16_t x = static_cast<int16_t>(a), y = static_cast<int16_t>(b);
    return _mm512_broadcast_i32x4(_mm_setr_epi16(x, x, x, x, y, y, y, y));
}

// Sums of the four samples of each of 16 groups, times 32, as words: lane L
// holds groups 4L..4L+3 twice (words 0-3 and 4-7).
inline __m512i GroupSums32(__m512i v) {
    const __m512i pairs = _mm512_maddubs_epi16(v, _mm512_set1_epi8(1));
    const __m512i quads = _mm512_madd_epi16(pairs, _mm512_set1_epi16(1));
    const __m512i s = _mm512_slli_epi32(quads, 5);
    return _mm512_packs_epi32(s, s);
}

// Fast16 chroma of 64 pixels: Cb of the 16 groups in bytes 0-15, Cr in 16-31.
inline __m512i FastChroma64(const Bytes3& bgr) {
    const Weights& cb = kSet411.cb;
    const Weights& cr = kSet411.cr;
    __m512i s = _mm512_add_epi16(_mm512_mulhi_epi16(GroupSums32(bgr.c2), Quads(cb.r, cr.r)),
                                 _mm512_mulhi_epi16(GroupSums32(bgr.c1), Quads(cb.g, cr.g)));
    s = _mm512_add_epi16(s, _mm512_mulhi_epi16(GroupSums32(bgr.c0), Quads(cb.b, cr.b)));
    s = _mm512_srai_epi16(_mm512_add_epi16(s, _mm512_set1_epi16(kChromaOffset16)), 7);
    const __m512i bytes = _mm512_packus_epi16(s, s);  // lane L: Cb x4, Cr x4, ...
    return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 0, 0, 0, 0, 0, 0, 0, 0), bytes);
}

inline __m512i FastY64(const Bytes3& bgr) {
    const Words r = Times256(bgr.c2), g = Times256(bgr.c1), b = Times256(bgr.c0);
    const Weights& wy = kSet411.yHalf;
    return PackWords(HalfWeightY16(r.lo, g.lo, b.lo, wy.r, wy.g, wy.b, kSet411.yOffset16),
                     HalfWeightY16(r.hi, g.hi, b.hi, wy.r, wy.g, wy.b, kSet411.yOffset16));
}

template <int kBpp>
void Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
    const int fast = FastColumns411(w);
    auto block = [&](int x, int n) {
        const Bytes3 bgr = LoadPixels<kBpp>(src, x, w, n);
        StoreBytes(y + x, FastY64(bgr), n);
        const __m512i c = FastChroma64(bgr);
        const __mmask16 m = FirstLanes<__mmask16>(n / kGroup411);
        _mm_mask_storeu_epi8(cb + x / kGroup411, m, _mm512_castsi512_si128(c));
        _mm_mask_storeu_epi8(cr + x / kGroup411, m, _mm512_extracti32x4_epi32(c, 1));
    };
    int x = 0;
    for (; x + 64 <= fast; x += 64) block(x, 64);
    if (x < fast) block(x, fast - x);
    Groups411<kBpp, Form411Exact>(src, y, cb, cr, fast, WholeColumns411(w));
}

}  // namespace

void BgrToYcc411C3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) { Row<3>(src, y, cb, cr, w); }
void BgrToYcc411AC4Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) { Row<4>(src, y, cb, cr, w); }

}  // namespace moxcc::avx512
