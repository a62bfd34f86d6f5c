// Gamma correction by table, AVX-512 kernels (F and BW, no byte permutes).
//
// 8u: 64 samples a step. The 256-entry table sits in sixteen registers, each
// holding 16 entries in every 128-bit lane; vpshufb looks up the low nibble
// in all of them (a set bit 7 of the index gives 0, so entry j and entry
// j + 128 come from one OR of two lookups, with the index and with bit 7
// flipped), and bits 4, 5 and 6 of the sample pick one of the eight results.
// 16u: 16 samples a gather; the dword at entry 2 floor(s / 2) holds entry s
// in its low (s even) or high half, so no read leaves the table.
// The last step of a row loads and stores under masks: nothing past the row
// is read or written; AC4 stores skip every fourth sample.
#include "common/pixel_io_avx512.h"
#include "point_ops/gamma_forms.h"

namespace moxcc::avx512 {
namespace {

struct Table8 {
    __m512i part[16];  // entries 16 j .. 16 j + 15 in every 128-bit lane
};

[[gnu::always_inline]] inline Table8 LoadTable8(const uint8_t* table) {
    Table8 t;
    for (int j = 0; j < 16; ++j)
        t.part[j] = _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * j)));
    return t;
}

[[gnu::always_inline]] inline __m512i Lookup8(const Table8& t, __m512i x) {
    const __m512i flipped = _mm512_xor_si512(x, _mm512_set1_epi8(static_cast<char>(0x80)));
    __m512i r[8];
    for (int j = 0; j < 8; ++j)
        r[j] = _mm512_or_si512(_mm512_shuffle_epi8(t.part[j], x), _mm512_shuffle_epi8(t.part[j + 8], flipped));
    const __mmask64 b4 = _mm512_test_epi8_mask(x, _mm512_set1_epi8(0x10));
    const __mmask64 b5 = _mm512_test_epi8_mask(x, _mm512_set1_epi8(0x20));
    const __mmask64 b6 = _mm512_test_epi8_mask(x, _mm512_set1_epi8(0x40));
    for (int k = 0; k < 4; ++k) r[k] = _mm512_mask_blend_epi8(b4, r[2 * k], r[2 * k + 1]);
    r[0] = _mm512_mask_blend_epi8(b5, r[0], r[1]);
    r[1] = _mm512_mask_blend_epi8(b5, r[2], r[3]);
    return _mm512_mask_blend_epi8(b6, r[0], r[1]);
}

// 16 entries of a 16-bit table for the words of `idx` (dword lanes), lanes
// outside `lanes` not read.
[[gnu::always_inline]] inline __m512i Lookup16(const uint16_t* table, __m512i idx, __mmask16 lanes) {
    const __m512i pairs = _mm512_srli_epi32(idx, 1);
    const __m512i got = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, pairs, table, 4);
    const __m512i shift = _mm512_slli_epi32(_mm512_and_si512(idx, _mm512_set1_epi32(1)), 4);
    return _mm512_srlv_epi32(got, shift);
}

// 32 words through the table; `lanes` (per word) the ones to look up.
[[gnu::always_inline]] inline __m512i Lookup16x32(const uint16_t* table, __m512i x, __mmask32 lanes) {
    const __m512i lo = _mm512_cvtepu16_epi32(_mm512_castsi512_si256(x));
    const __m512i hi = _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(x, 1));
    const __m256i a = _mm512_cvtepi32_epi16(Lookup16(table, lo, static_cast<__mmask16>(lanes)));
    const __m256i b = _mm512_cvtepi32_epi16(Lookup16(table, hi, static_cast<__mmask16>(lanes >> 16)));
    return _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
}

constexpr __mmask64 kColourBytes = 0x7777777777777777ull;  // AC4: samples 0..2 of each pixel
constexpr __mmask32 kColourWords = 0x77777777u;

}  // namespace

void GammaTableRun(const uint8_t* src, uint8_t* dst, int64_t n, const uint8_t* table) {
    const Table8 t = LoadTable8(table);
    int64_t i = 0;
    for (; i + 64 <= n; i += 64) {
        PrefetchAhead<1>(src + i, n - i);
        _mm512_storeu_si512(dst + i, Lookup8(t, _mm512_loadu_si512(src + i)));
    }
    if (i < n) {
        const __mmask64 m = FirstBytes(n - i);
        _mm512_mask_storeu_epi8(dst + i, m, Lookup8(t, _mm512_maskz_loadu_epi8(m, src + i)));
    }
}

void GammaTableAC4(const uint8_t* src, uint8_t* dst, int64_t width, const uint8_t* table) {
    const Table8 t = LoadTable8(table);
    const int64_t n = 4 * width;
    for (int64_t i = 0; i < n; i += 64) {
        PrefetchAhead<1>(src + i, n - i);
        const __mmask64 m = FirstBytes(n - i) & kColourBytes;
        _mm512_mask_storeu_epi8(dst + i, m, Lookup8(t, _mm512_maskz_loadu_epi8(m, src + i)));
    }
}

void GammaTableRun(const uint16_t* src, uint16_t* dst, int64_t n, const uint16_t* table) {
    int64_t i = 0;
    for (; i + 32 <= n; i += 32)
        _mm512_storeu_si512(dst + i, Lookup16x32(table, _mm512_loadu_si512(src + i), ~__mmask32{0}));
    if (i < n) {
        const __mmask32 m = FirstWords(n - i);
        _mm512_mask_storeu_epi16(dst + i, m, Lookup16x32(table, _mm512_maskz_loadu_epi16(m, src + i), m));
    }
}

void GammaTableAC4(const uint16_t* src, uint16_t* dst, int64_t width, const uint16_t* table) {
    const int64_t n = 4 * width;
    for (int64_t i = 0; i < n; i += 32) {
        const __mmask32 m = FirstWords(n - i) & kColourWords;
        _mm512_mask_storeu_epi16(dst + i, m, Lookup16x32(table, _mm512_maskz_loadu_epi16(m, src + i), m));
    }
}

}  // namespace moxcc::avx512
