// RGB -> YCbCr 4:4:4: AVX-512 row kernels (F/CD/BW/DQ/VL). Same bytes as the
// base kernels: 64-pixel blocks and one masked block up to the column split,
// then the exact tail as one masked block.

#include "common/intrinsics.h"

#include "ycbcr_encode/encode_avx512_io.h"
#include "ycbcr_encode/rgb_to_ycbcr444_forms.h"

namespace moxcc::avx512 {

using namespace moxcc::ycbcr_encode;

namespace {

#include "ycbcr_encode/rgb_to_ycbcr444_avx512_generic.inc"
using namespace generic444;

}  // namespace

void RgbToYcc444GenericC3Row(const uint8_t* src, uint8_t* dst, int w) {
    GenericRow<3>(src, w, [&](int x, int n, const Bytes3& v) { StoreC3(At(dst, x, 3), v, n); });
}

void RgbToYcc444GenericAC4Row(const uint8_t* src, uint8_t* dst, int w) {
    // 16-bit pixels get a fourth byte of 0; the exact tail keeps its fourth bytes.
    const int split = GenericColumns(w);
    GenericRow<4>(src, w, [&](int x, int n, const Bytes3& v) {
        if (x < split) {
            StoreAC4(At(dst, x, 4), v, n);
        } else {
            StoreAC4<true>(At(dst, x, 4), v, n);
        }
    });
}

void RgbToYcc444GenericC3P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
    GenericPlanarRow<3>(src, y, cb, cr, w);
}

void RgbToYcc444GenericAC4P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
    GenericPlanarRow<4>(src, y, cb, cr, w);
}

void RgbToYcc444AlignedP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                             int w) {
    // Blocks of 16 pixels in order, each read whole before it is written, as
    // the planes may coincide. Samples as 16-bit words in a 256-bit register.
    const Weights& wy = kSet444.y;
    auto w16 = [](int v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); };
    auto chroma = [&](__m256i r7, __m256i g7, __m256i b7, const Weights& c) {
        __m256i s = _mm256_add_epi16(_mm256_mulhi_epi16(r7, w16(c.r)), _mm256_mulhi_epi16(g7, w16(c.g)));
        s = _mm256_add_epi16(s, _mm256_mulhi_epi16(b7, w16(c.b)));
        return _mm256_cvtepi16_epi8(_mm256_srai_epi16(_mm256_add_epi16(s, w16(kChromaOffset16)), 7));
    };
    for (int x = 0; x < w; x += kAlignedBlock) {
        const __m256i rw = _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(r + x)));
        const __m256i gw = _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(g + x)));
        const __m256i bw = _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(b + x)));
        const __m256i r8 = _mm256_slli_epi16(rw, 8), g8 = _mm256_slli_epi16(gw, 8), b8 = _mm256_slli_epi16(bw, 8);
        __m256i s = _mm256_add_epi16(_mm256_mulhi_epu16(r8, w16(wy.r)), _mm256_mulhi_epu16(g8, w16(wy.g)));
        s = _mm256_add_epi16(s, _mm256_mulhi_epu16(b8, w16(wy.b)));
        s = _mm256_add_epi16(_mm256_srli_epi16(_mm256_add_epi16(s, w16(kAlignedYRound)), 8), w16(kAlignedYBias));
        const __m128i yv = _mm256_cvtepi16_epi8(s);
        const __m256i r7 = _mm256_slli_epi16(rw, 7), g7 = _mm256_slli_epi16(gw, 7), b7 = _mm256_slli_epi16(bw, 7);
        const __m128i cbv = chroma(r7, g7, b7, kSet444.cb);
        const __m128i crv = chroma(r7, g7, b7, kSet444.cr);
        _mm_store_si128(reinterpret_cast<__m128i*>(y + x), yv);
        _mm_store_si128(reinterpret_cast<__m128i*>(cb + x), cbv);
        _mm_store_si128(reinterpret_cast<__m128i*>(cr + x), crv);
    }
}

void RgbToYcc444ExactP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                           int w) {
    Blocks(w, [&](int x, int n) {
        const Bytes3 v = Exact64(LoadBytes(r + x, n), LoadBytes(g + x, n), LoadBytes(b + x, n));
        StoreBytes(y + x, v.c0, n);
        StoreBytes(cb + x, v.c1, n);
        StoreBytes(cr + x, v.c2, n);
    });
}

}  // namespace moxcc::avx512
