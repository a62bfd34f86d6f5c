// The decoding forms of the AVX-512 kernels (decode_forms_avx512.inc) on
// whole vectors of inputs, for the comparison with the scalar forms.
#include "common/intrinsics.h"
#include "common/plane.h"
#include "ycbcr_decode/decode_sets.h"
#include "ycbcr_decode_vector_forms.h"

namespace moxcc::avx512::decode_forms_test {

namespace {

#include "ycbcr_decode/decode_forms_avx512.inc"

namespace dec = ycbcr_decode;

// Lanes clamped to 0 .. 255, each channel to its plane.
inline void Put16(const Rgb& v, uint8_t* rgb, int at) {
    // The narrowing below reads its lanes as unsigned, so a negative sum such as -1 (0xffff) would
    // saturate to 255. Taking the maximum with zero first turns it into 0, as a clamp to 0 .. 255
    // must.
    const __m512i z = _mm512_setzero_si512();
    // One call stores 32 bytes in each of the three planes, which follow one another at intervals
    // of 65536 bytes, one byte per (Cb, Cr) pair.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rgb + at), _mm512_cvtusepi16_epi8(_mm512_max_epi16(v.r, z)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rgb + 65536 + at), _mm512_cvtusepi16_epi8(_mm512_max_epi16(v.g, z)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rgb + 131072 + at), _mm512_cvtusepi16_epi8(_mm512_max_epi16(v.b, z)));
}
inline void Put32(const Rgb& v, uint8_t* rgb, int at) {
    const __m512i z = _mm512_setzero_si512();
    // Sixteen 32-bit lanes narrow to 16 bytes per plane, which is why the wide loop steps Cr by 16
    // and the narrow one by 32.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb + at), _mm512_cvtusepi32_epi8(_mm512_max_epi32(v.r, z)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb + 65536 + at), _mm512_cvtusepi32_epi8(_mm512_max_epi32(v.g, z)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb + 131072 + at), _mm512_cvtusepi32_epi8(_mm512_max_epi32(v.b, z)));
}

// Fills the three planes for one y: entry 256 * cb + cr of a plane belongs to (cb, cr), so rgb
// must hold 196608 bytes.
template <dec::NarrowForm F>
void Narrow(int y, uint8_t* rgb) {
    // _mm512_set_epi16 takes the highest lane first, so lane i holds i and the stored bytes run in
    // ascending Cr.
    const __m512i lanes = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                           12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i l = NarrowLumaV<F>(_mm512_set1_epi16(static_cast<short>(y)));
    for (int cb = 0; cb < 256; ++cb)
        for (int cr = 0; cr < 256; cr += 32) {
            const __m512i crs = _mm512_add_epi16(lanes, _mm512_set1_epi16(static_cast<short>(cr)));
            const Rgb t = NarrowTermsV<F>(_mm512_set1_epi16(static_cast<short>(cb)), crs);
            Put16(NarrowSums<F>(l, t), rgb, 256 * cb + cr);
        }
}

template <dec::WideForm F>
void Wide(int y, uint8_t* rgb) {
    const __m512i lanes = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i yv = _mm512_set1_epi32(y);
    for (int cb = 0; cb < 256; ++cb)
        for (int cr = 0; cr < 256; cr += 16) {
            // Lanes hold cr .. cr + 15; the last step, at 240, ends exactly at 255.
            const Rgb t = WideTermsV<F>(_mm512_set1_epi32(cb), _mm512_add_epi32(lanes, _mm512_set1_epi32(cr)));
            Put32(WideSums<F>(yv, t), rgb, 256 * cb + cr);
        }
}

}  // namespace

// The order matters: the comparison picks entries by index, 0 to 15, and then checks that the name
// found there is the expected one.
std::vector<ycbcrtest::VectorForm> Forms() {
    return {
        {"Bt601Q16Round", Wide<dec::kBt601Q16Round>},
        {"Bt601Q16Floor", Wide<dec::kBt601Q16Floor>},
        {"Bt601Q16FloorDecimal", Wide<dec::kBt601Q16FloorDecimal>},
        {"Bt601Q16Round76282", Wide<dec::kBt601Q16Round76282>},
        {"Bt601Q16Round76294", Wide<dec::kBt601Q16Round76294>},
        {"Bt601Q12Floor32", Wide<dec::kBt601Q12Floor32>},
        {"Bt709CscQ16Round", Wide<dec::kBt709CscQ16Round>},
        {"Bt709HdtvQ16Round", Wide<dec::kBt709HdtvQ16Round>},
        {"Bt601Q13Round", Narrow<dec::kBt601Q13Round>},
        {"Bt601Q13Floor", Narrow<dec::kBt601Q13Floor>},
        {"Bt601Q12Round", Narrow<dec::kBt601Q12Round>},
        {"Bt601Q12Floor", Narrow<dec::kBt601Q12Floor>},
        {"Bt601Q12Folded", Narrow<dec::kBt601Q12Folded>},
        {"Bt709CscQ13", Narrow<dec::kBt709CscQ13>},
        {"Bt709CscQ13Floor", Narrow<dec::kBt709CscQ13Floor>},
        {"Bt709HdtvQ13", Narrow<dec::kBt709HdtvQ13>},
    };
}

}  // namespace moxcc::avx512::decode_forms_test
