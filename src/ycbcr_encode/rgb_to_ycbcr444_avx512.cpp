// RGB -> YCbCr 4:4:4: AVX-512 row kernels (F/CD/BW/DQ/VL). Same bytes as the
// base kernels: 64-pixel blocks and one masked block up to the column split,
// then the exact tail as one masked block.

#include "common/intrinsics.h"

#include "ycbcr_encode/encode_avx512_io.h"
#include "ycbcr_encode/rgb_to_ycbcr444_forms.h"

namespace moxcc::avx512 {

using namespace moxcc::ycbcr_encode;

namespace {

inline __m512i W16(int w) { return _mm512_set1_epi16(static_cast<int16_t>(w)); }

// Chroma of the 16-bit form on samples times 128: high products with the Q16
// weights, plus 16448, >> 7.
inline __m512i Chroma16(__m512i r7, __m512i g7, __m512i b7, const Weights& w) {
    __m512i s = _mm512_add_epi16(_mm512_mulhi_epi16(r7, W16(w.r)), _mm512_mulhi_epi16(g7, W16(w.g)));
    s = _mm512_add_epi16(s, _mm512_mulhi_epi16(b7, W16(w.b)));
    return _mm512_srai_epi16(_mm512_add_epi16(s, W16(kChromaOffset16)), 7);
}

// Generic 16-bit form of 64 pixels; `rgb` holds R, G, B in c0, c1, c2.
inline Bytes3 Generic64(const Bytes3& rgb) {
    const Words r = Times256(rgb.c0), g = Times256(rgb.c1), b = Times256(rgb.c2);
    const Weights& yh = kSet444.yHalf;
    auto half = [&](__m512i r8, __m512i g8, __m512i b8, __m512i* y, __m512i* cb, __m512i* cr) {
        *y = HalfWeightY16(r8, g8, b8, yh.r, yh.g, yh.b, kSet444.yOffset16);
        const __m512i r7 = _mm512_srli_epi16(r8, 1), g7 = _mm512_srli_epi16(g8, 1), b7 = _mm512_srli_epi16(b8, 1);
        *cb = Chroma16(r7, g7, b7, kSet444.cb);
        *cr = Chroma16(r7, g7, b7, kSet444.cr);
    };
    __m512i ylo, cblo, crlo, yhi, cbhi, crhi;
    half(r.lo, g.lo, b.lo, &ylo, &cblo, &crlo);
    half(r.hi, g.hi, b.hi, &yhi, &cbhi, &crhi);
    return {PackWords(ylo, yhi), PackWords(cblo, cbhi), PackWords(crlo, crhi)};
}

// Columns [0, end) in blocks of 64 and one partial block: block(x, n).
template <class Block>
inline void Blocks(int end, Block block) {
    int x = 0;
    for (; x + 64 <= end; x += 64) block(x, 64);
    if (x < end) block(x, end - x);
}

inline uint8_t* At(uint8_t* p, int x, int bpp) { return p + static_cast<ptrdiff_t>(x) * bpp; }

// Exact form of 16 pixels in 32-bit lanes from (R, G) and (G, B) word pairs.
inline __m512i Pair(int lo, int hi) {
    return _mm512_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | static_cast<uint16_t>(lo)));
}
inline __m512i ExactDot(__m512i rg, __m512i gb, int wr, int wg, int wb, int offset) {
    // wr R + wg G + wb B = (R, G) . (wr, wg) + (G, B) . (0, wb)
    const __m512i s = _mm512_add_epi32(_mm512_madd_epi16(rg, Pair(wr, wg)), _mm512_madd_epi16(gb, Pair(0, wb)));
    return _mm512_srai_epi32(_mm512_add_epi32(s, _mm512_set1_epi32(offset)), 16);
}
inline __m512i ExactYDot(__m512i rg, __m512i gb) {
    // The G weight 33030 does not fit a signed 16-bit lane: split it in two halves of 16515.
    const Weights& w = kSet444.y;
    const __m512i s = _mm512_add_epi32(_mm512_madd_epi16(rg, Pair(w.r, w.g / 2)),
                                       _mm512_madd_epi16(gb, Pair(w.g - w.g / 2, w.b)));
    return _mm512_srai_epi32(_mm512_add_epi32(s, _mm512_set1_epi32(kSet444.yOffset)), 16);
}

// Exact form of 64 pixels given as planes.
inline Bytes3 Exact64(__m512i r, __m512i g, __m512i b) {
    const __m512i zero = _mm512_setzero_si512();
    __m512i out[3][2];
    const __m512i rw[2] = {_mm512_unpacklo_epi8(r, zero), _mm512_unpackhi_epi8(r, zero)};
    const __m512i gw[2] = {_mm512_unpacklo_epi8(g, zero), _mm512_unpackhi_epi8(g, zero)};
    const __m512i bw[2] = {_mm512_unpacklo_epi8(b, zero), _mm512_unpackhi_epi8(b, zero)};
    for (int h = 0; h < 2; ++h) {
        const __m512i rg[2] = {_mm512_unpacklo_epi16(rw[h], gw[h]), _mm512_unpackhi_epi16(rw[h], gw[h])};
        const __m512i gb[2] = {_mm512_unpacklo_epi16(gw[h], bw[h]), _mm512_unpackhi_epi16(gw[h], bw[h])};
        __m512i q[3][2];
        for (int k = 0; k < 2; ++k) {
            q[0][k] = ExactYDot(rg[k], gb[k]);
            q[1][k] = ExactDot(rg[k], gb[k], kSet444.cb.r, kSet444.cb.g, kSet444.cb.b, kChromaOffset1);
            q[2][k] = ExactDot(rg[k], gb[k], kSet444.cr.r, kSet444.cr.g, kSet444.cr.b, kChromaOffset1);
        }
        for (int c = 0; c < 3; ++c) out[c][h] = _mm512_packus_epi32(q[c][0], q[c][1]);
    }
    return {PackWords(out[0][0], out[0][1]), PackWords(out[1][0], out[1][1]), PackWords(out[2][0], out[2][1])};
}

// Generic kernels: the 16-bit form up to the split, then the last w mod 16
// pixels in the exact form as one masked block; store(x, n, ycc).
template <int kBpp, class Store>
inline void GenericRow(const uint8_t* src, int w, Store store) {
    const int split = GenericColumns(w);
    Blocks(split, [&](int x, int n) { store(x, n, Generic64(LoadPixels<kBpp>(src, x, w, n))); });
    if (split < w) {
        const Bytes3 rgb = LoadPixels<kBpp>(src, split, w, w - split);
        store(split, w - split, Exact64(rgb.c0, rgb.c1, rgb.c2));
    }
}

template <int kBpp>
inline void GenericPlanarRow(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
    GenericRow<kBpp>(src, w, [&](int x, int n, const Bytes3& v) {
        StoreBytes(y + x, v.c0, n);
        StoreBytes(cb + x, v.c1, n);
        StoreBytes(cr + x, v.c2, n);
    });
}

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
