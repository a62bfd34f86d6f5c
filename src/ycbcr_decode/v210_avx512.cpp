// v210 AVX-512 kernels (F/BW/DQ/VL): four groups (24 pixels, 16 words) a
// block. The three fields of every word are spread to 16-bit lanes, one
// word permute per channel picks Y, Cb or Cr of each pixel, and the colour
// form runs in single-precision lanes with the FMAs and conversion of
// v210_forms.h (vfmadd without embedded rounding, vcvtps2dq in the MXCSR
// mode). Whole blocks are plain loads and stores; the last block of a row
// loads only the words of its groups and stores only its pixels. The same
// bits as the base kernels.
#include <algorithm>
#include <array>

#include "common/pixel_io_avx512.h"
#include "ycbcr_decode/v210_forms.h"

namespace moxcc::avx512 {

namespace {

using namespace ycbcr_decode::v210;

inline constexpr int kBlockPixels = 24;

// The fields of 16 words as 16-bit lanes: `low` holds fields 0 and 1 of
// word i in lanes 2i, 2i + 1, `high` field 2 in lane 2i. In stream order
// sample s = 3 i + k is lane 2 i + k of low (k < 2) or lane 2 i of high.
struct Fields {
    __m512i low, high;
};
inline Fields Spread(__m512i w) {
    const __m512i m = _mm512_set1_epi32(0x3ff);
    const __m512i f0 = _mm512_and_si512(w, m), f1 = _mm512_and_si512(_mm512_srli_epi32(w, 10), m);
    return {_mm512_or_si512(f0, _mm512_slli_epi32(f1, 16)), _mm512_and_si512(_mm512_srli_epi32(w, 20), m)};
}

// vpermt2w indices (low: 0 .. 31, high: 32 .. 63) of the sample each pixel
// of a block takes: Y sample 2 j + 1, Cb sample 4 (j / 2), Cr 4 (j / 2) + 2.
constexpr uint16_t LaneOfSample(int s) { return static_cast<uint16_t>(s % 3 < 2 ? 2 * (s / 3) + s % 3 : 32 + 2 * (s / 3)); }
template <int kWhich>
constexpr std::array<uint16_t, 32> PickTable() {
    std::array<uint16_t, 32> t{};
    for (int j = 0; j < kBlockPixels; ++j)
        t[j] = LaneOfSample(kWhich == 0 ? 2 * j + 1 : 4 * (j / 2) + (kWhich == 1 ? 0 : 2));
    return t;
}
alignas(64) constexpr std::array<uint16_t, 32> kPickY = PickTable<0>(), kPickCb = PickTable<1>(),
                                               kPickCr = PickTable<2>();
inline __m512i Pick(const Fields& f, const std::array<uint16_t, 32>& t) {
    return _mm512_permutex2var_epi16(f.low, _mm512_load_si512(t.data()), f.high);
}

// The words of the groups holding pixels x .. x + n - 1 (n <= 24), no more.
inline Fields LoadBlock(const uint32_t* row, int x, int n) {
    const uint32_t* p = row + static_cast<ptrdiff_t>(x / kGroupPixels) * kGroupWords;
    if (n == kBlockPixels) return Spread(_mm512_loadu_si512(p));
    const int words = kGroupWords * ((n + kGroupPixels - 1) / kGroupPixels);
    return Spread(_mm512_maskz_loadu_epi32(FirstDwords(words), p));
}

// Pixels x .. x + n - 1 of the block's 16-bit lanes (lane j: pixel x + j):
// a whole block as 32 and 16 bytes, a partial one masked.
inline void StoreBlock(uint16_t* row, int x, int n, __m512i v) {
    if (n == kBlockPixels) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm512_castsi512_si256(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + 16), _mm512_extracti32x4_epi32(v, 2));
    } else {
        _mm512_mask_storeu_epi16(row + x, FirstWords(n), v);
    }
}

// The colour form on 16 lanes: R, G, B rounded in the MXCSR mode.
struct Colour16 {
    __m512i r, g, b;
};
inline Colour16 ColourV(__m512i y16, __m512i cb16, __m512i cr16) {
    const __m512 y = _mm512_cvtepi32_ps(y16);
    const __m512 cb = _mm512_cvtepi32_ps(_mm512_sub_epi32(cb16, _mm512_set1_epi32(512)));
    const __m512 cr = _mm512_cvtepi32_ps(_mm512_sub_epi32(cr16, _mm512_set1_epi32(512)));
    const __m512 g0 = _mm512_fmadd_ps(_mm512_set1_ps(kCrToG), cr, y);
    return {_mm512_cvtps_epi32(_mm512_fmadd_ps(_mm512_set1_ps(kCrToR), cr, y)),
            _mm512_cvtps_epi32(_mm512_fmadd_ps(_mm512_set1_ps(kCbToG), cb, g0)),
            _mm512_cvtps_epi32(_mm512_fmadd_ps(_mm512_set1_ps(kCbToB), cb, y))};
}
// The top `bits` bits of clamp(v, 0, 1023), in place for the word.
template <int kBits, int kAt>
inline __m512i Top(__m512i v) {
    const __m512i c = _mm512_min_epi32(_mm512_max_epi32(v, _mm512_setzero_si512()), _mm512_set1_epi32(1023));
    const __m512i t = _mm512_srli_epi32(c, 10 - kBits);
    return kAt ? _mm512_slli_epi32(t, kAt) : t;
}
template <bool kRgb>
inline __m512i Words565(const Colour16& c) {
    const __m512i high = kRgb ? c.b : c.r, low = kRgb ? c.r : c.b;
    return _mm512_or_si512(_mm512_or_si512(Top<5, 11>(high), Top<6, 5>(c.g)), Top<5, 0>(low));
}

// Half h (pixels 16 h ..) of 32 word lanes as 16 dword lanes.
inline __m512i Half(__m512i v, int h) {
    return _mm512_cvtepu16_epi32(h ? _mm512_extracti64x4_epi64(v, 1) : _mm512_castsi512_si256(v));
}

// Blocks of 24 pixels, step(x, 24), then the rest, step(x, n): whole blocks
// by plain loads and stores.
template <class Step>
[[gnu::always_inline]] inline void Blocks(int w, Step&& step) {
    int x = 0;
    for (; w - x >= kBlockPixels; x += kBlockPixels) step(x, kBlockPixels);
    if (x < w) step(x, w - x);
}

template <bool kRgb>
[[gnu::flatten]] void ColourRow(const uint32_t* row, uint16_t* out, int w) {
    Blocks(w, [&](int x, int n) __attribute__((always_inline)) {
        const Fields f = LoadBlock(row, x, n);
        const __m512i y = Pick(f, kPickY), cb = Pick(f, kPickCb), cr = Pick(f, kPickCr);
        // Pixels 0 .. 15 and 16 .. 23 of the block, back to 16-bit lanes.
        const __m256i lo = _mm512_cvtepi32_epi16(Words565<kRgb>(ColourV(Half(y, 0), Half(cb, 0), Half(cr, 0))));
        const __m256i hi = _mm512_cvtepi32_epi16(Words565<kRgb>(ColourV(Half(y, 1), Half(cb, 1), Half(cr, 1))));
        StoreBlock(out, x, n, _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1));
    });
}

}  // namespace

[[gnu::flatten]] void V210ToGrayRow(const uint32_t* const* src, uint16_t* const* dst, int w) {
    Blocks(w, [&](int x, int n) __attribute__((always_inline)) {
        StoreBlock(dst[0], x, n, Pick(LoadBlock(src[0], x, n), kPickY));
    });
}

void V210ToBgrRow(const uint32_t* const* src, uint16_t* const* dst, int w) { ColourRow<false>(src[0], dst[0], w); }
void V210ToRgbRow(const uint32_t* const* src, uint16_t* const* dst, int w) { ColourRow<true>(src[0], dst[0], w); }

}  // namespace moxcc::avx512
