// RGB <-> photographic YCC AVX-512 kernels (F/BW/DQ/VL): 16 pixels a block
// in 32-bit lanes, the float forms of ycc_forms.h on vectors and the 8-bit
// forms' twins, every column in the form of its position; the bytes of the
// base kernels.
#include "hue_gray/ycc_forms.h"
#include "hue_gray/ycc_gray_avx512.h"

namespace moxcc::avx512 {

namespace {

using namespace hue_gray;
namespace ycc = hue_gray::ycc;

// Three results in integer lanes.
struct Regs3 {
    __m512i a, b, c;
};

// x * k for lanes x within the signed 16-bit range and a 16-bit k: one
// vpmaddwd (the high word of every lane of x is its sign, multiplied by 0).
inline __m512i MulK(__m512i x, int32_t k) { return _mm512_madd_epi16(x, Set(k & 0xffff)); }
inline __m512i Add(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
inline __m512i Sub(__m512i a, __m512i b) { return _mm512_sub_epi32(a, b); }
template <int k>
inline __m512i Sra(__m512i x) {
    return _mm512_srai_epi32(x, k);  // floor(x / 2^k)
}

// ycc::RgbToYcc8u: the inner sums of C1 and C2 are 2^14 B - S and 2^14 R - S.
inline Regs3 RgbToYcc8uV(__m512i r, __m512i g, __m512i b) {
    const __m512i s = Add(Add(MulK(r, 4898), MulK(g, 9617)), MulK(b, 1867));
    const __m512i t1 = Sub(_mm512_slli_epi32(b, 14), s), t2 = Sub(_mm512_slli_epi32(r, 14), s);
    return {Sra<16>(MulK(Sra<10>(s), 2921)), Add(Sra<16>(MulK(Sra<10>(t1), 1789)), Set(156)),
            Add(Sra<16>(MulK(Sra<10>(t2), 2178)), Set(137))};
}

// ycc::YccToRgb8u before its clamp (the saturating store clamps): 89024 Y is
// (5564 Y) << 4; c1 >> 8 and c2 >> 8 fit 16 bits.
inline Regs3 YccToRgb8uV(__m512i y, __m512i c1in, __m512i c2in) {
    const __m512i c1 = Sub(MulK(c1in, 9084), Set(1417104)), c2 = Sub(MulK(c2in, 7460), Set(1022020));
    const __m512i l = MulK(y, 5564);
    const __m512i g = Sub(Sub(_mm512_slli_epi32(l, 4), MulK(Sra<8>(c2), 2084)), MulK(Sra<8>(c1), 794));
    return {Sra<12>(Add(l, c2)), Sra<16>(g), Sra<12>(Add(l, c1))};
}

template <class T>
inline Regs3 SamplesOf3(const ycc::Ints3<VL>& v) {
    return {SamplesOf<T>(v.a), SamplesOf<T>(v.b), SamplesOf<T>(v.c)};
}

}  // namespace

template <class T, int kChannels>
void RGBToYCCRow(const T* const* src, T* const* dst, int w) {
    constexpr AlphaOut kAlpha = kToYccAlpha<T>;
    if constexpr (std::is_same_v<T, uint8_t>) {
        Blocks<T, kChannels, kAlpha>(src[0], dst[0], 0, w, RgbToYcc8uV);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        Blocks<T, kChannels, kAlpha>(src[0], dst[0], 0, w, [](__m512i r, __m512i g, __m512i b) {
            return ycc::RgbToYcc16u<VL>(FloatsOf<T>(r), FloatsOf<T>(g), FloatsOf<T>(b));
        });
    } else if constexpr (std::is_same_v<T, int16_t>) {
        const int split = ycc::Ycc16sSplit(w);
        Blocks<T, kChannels, kAlpha>(src[0], dst[0], 0, split, [](__m512i r, __m512i g, __m512i b) {
            return SamplesOf3<T>(ycc::RgbToYcc16sBlock<VL, kChannels>(FloatsOf<T>(r), FloatsOf<T>(g), FloatsOf<T>(b)));
        });
        Blocks<T, kChannels, kAlpha>(src[0], dst[0], split, w, [](__m512i r, __m512i g, __m512i b) {
            return SamplesOf3<T>(ycc::RgbToYcc16sTail<VL>(FloatsOf<T>(r), FloatsOf<T>(g), FloatsOf<T>(b)));
        });
    } else {
        Blocks<T, kChannels, kAlpha>(src[0], dst[0], 0, w, ycc::RgbToYcc32f<VL>);
    }
}

template <class T, int kChannels>
void YCCToRGBRow(const T* const* src, T* const* dst, int w) {
    constexpr AlphaOut kAlpha = kToRgbAlpha<T>;
    if constexpr (std::is_same_v<T, uint8_t>) {
        Blocks<T, kChannels, kAlpha, true>(src[0], dst[0], 0, w, YccToRgb8uV);
    } else if constexpr (std::is_same_v<T, float>) {
        Blocks<T, kChannels, kAlpha>(src[0], dst[0], 0, w, ycc::YccToRgb32f<VL>);
    } else {
        Blocks<T, kChannels, kAlpha>(src[0], dst[0], 0, w, [](__m512i y, __m512i c1, __m512i c2) {
            const __m512 f1 = _mm512_cvtepi32_ps(Sub(UnsignedOf<T>(c1), Set(ycc::kC1Grey16)));
            const __m512 f2 = _mm512_cvtepi32_ps(Sub(UnsignedOf<T>(c2), Set(ycc::kC2Grey16)));
            return SamplesOf3<T>(ycc::YccToRgb16<VL>(FloatsOf<T>(y), f1, f2));
        });
    }
}

#define MOXCC_YCC_ROWS(T)                                                                                    \
    template void RGBToYCCRow<T, 3>(const T* const*, T* const*, int);                                        \
    template void RGBToYCCRow<T, 4>(const T* const*, T* const*, int);                                        \
    template void YCCToRGBRow<T, 3>(const T* const*, T* const*, int);                                        \
    template void YCCToRGBRow<T, 4>(const T* const*, T* const*, int);
MOXCC_YCC_ROWS(uint8_t)
MOXCC_YCC_ROWS(uint16_t)
MOXCC_YCC_ROWS(int16_t)
MOXCC_YCC_ROWS(float)
#undef MOXCC_YCC_ROWS

}  // namespace moxcc::avx512
