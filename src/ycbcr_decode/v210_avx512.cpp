// v210 AVX-512 kernels (F/BW/DQ/VL). Grey: four groups (24 pixels, 16
// words) a block, the three fields of every word spread to 16-bit lanes and
// one word permute picking the Y of each pixel. Colour: eight groups (48
// pixels) a step, each sample picked from its word by a dword permute and a
// shift, the colour form in three vectors of 16 single-precision lanes with
// the FMAs and conversion of v210_forms.h (vfmadd without embedded rounding,
// vcvtps2dq in the MXCSR mode). Whole blocks are plain loads and stores; the last block of a row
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

// vpermt2w indices (low: 0 .. 31, high: 32 .. 63) of the Y sample each pixel
// j of a block takes, sample 2 j + 1.
constexpr uint16_t LaneOfSample(int s) { return static_cast<uint16_t>(s % 3 < 2 ? 2 * (s / 3) + s % 3 : 32 + 2 * (s / 3)); }
alignas(64) constexpr std::array<uint16_t, 32> kPickY = [] {
    std::array<uint16_t, 32> t{};
    for (int j = 0; j < kBlockPixels; ++j) t[j] = LaneOfSample(2 * j + 1);
    return t;
}();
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
    return _mm512_ternarylogic_epi32(Top<5, 11>(high), Top<6, 5>(c.g), Top<5, 0>(low), 0xfe);  // a | b | c
}

// The colour path takes two blocks, 48 pixels (eight groups, 32 words) a
// step, as three vectors of 16 pixels: each sample of a pixel is picked from
// its word by one two-source dword permute, then shifted down to its field.
inline constexpr int kColourPixels = 2 * kBlockPixels;

// For channel kWhich (0 Y, 1 Cb, 2 Cr) and vector v (pixels 16 v ..): the
// word of each lane's sample among the 32 (vpermt2d index) and its shift.
struct Picks {
    alignas(64) uint32_t word[3][16];
    alignas(64) uint32_t shift[3][16];
};
template <int kWhich>
constexpr Picks PicksOf() {
    Picks t{};
    for (int v = 0; v < 3; ++v)
        for (int j = 0; j < 16; ++j) {
            const int x = 16 * v + j, g = x / kGroupPixels, p = x % kGroupPixels;
            const int sample = kWhich == 0 ? 2 * p + 1 : 4 * (p / 2) + (kWhich == 1 ? 0 : 2);
            t.word[v][j] = static_cast<uint32_t>(kGroupWords * g + sample / 3);
            t.shift[v][j] = static_cast<uint32_t>(10 * (sample % 3));
        }
    return t;
}
alignas(64) constexpr Picks kPicksY = PicksOf<0>(), kPicksCb = PicksOf<1>(), kPicksCr = PicksOf<2>();

inline __m512i Sample(__m512i a, __m512i b, const Picks& t, int v) {
    const __m512i w = _mm512_permutex2var_epi32(a, _mm512_load_si512(t.word[v]), b);
    return _mm512_and_si512(_mm512_srlv_epi32(w, _mm512_load_si512(t.shift[v])), _mm512_set1_epi32(0x3ff));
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
    const auto step = [&](int x, int n) __attribute__((always_inline)) {
        const uint32_t* p = row + static_cast<ptrdiff_t>(x / kGroupPixels) * kGroupWords;
        __m512i a, b;
        if (n == kColourPixels) {
            a = _mm512_loadu_si512(p), b = _mm512_loadu_si512(p + 16);
        } else {  // the words of the groups holding the n pixels, no more
            const int words = kGroupWords * ((n + kGroupPixels - 1) / kGroupPixels);
            a = _mm512_maskz_loadu_epi32(FirstDwords(words), p);
            b = _mm512_maskz_loadu_epi32(FirstDwords(words - 16), p + 16);
        }
        for (int v = 0; v < 3 && 16 * v < n; ++v) {
            const __m256i px = _mm512_cvtepi32_epi16(Words565<kRgb>(
                ColourV(Sample(a, b, kPicksY, v), Sample(a, b, kPicksCb, v), Sample(a, b, kPicksCr, v))));
            uint16_t* o = out + x + 16 * v;
            if (n == kColourPixels) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), px);
            else _mm256_mask_storeu_epi16(o, FirstLanes<__mmask16>(n - 16 * v), px);
        }
    };
    int x = 0;
    for (; w - x >= kColourPixels; x += kColourPixels) step(x, kColourPixels);
    if (x < w) step(x, w - x);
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
