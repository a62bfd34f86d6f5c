// Colour to grey AVX-512 kernels (F/BW/DQ/VL): the forms of gray_forms.h on
// vectors, every column in the form of its position; the bytes of the base
// kernels. 8u: 32 pixels a block in 16-bit lanes (the body), the exact tail
// per pixel; 16-bit and 32f: 16 pixels in float lanes; 64f: 8 in double lanes.
#include "hue_gray/gray_forms.h"
#include "hue_gray/ycc_gray_avx512.h"

namespace moxcc::avx512 {

namespace {

using namespace hue_gray;
using namespace hue_gray::gray;

// Pixels [x0, x1) in blocks of the layout's lane count, the last masked:
// form(c0, c1, c2, x, n) gives the block's grey samples.
template <class T, int kChannels, class V, class Form>
[[gnu::always_inline]] inline void GreyBlocks(const T* src, T* dst, int x0, int x1, Form&& form) {
    using I = Io<T, kChannels, V>;
    using O = PixelIo<Layout::kC1, T, V>;
    for (int x = x0, n; x < x1; x += n) {
        n = std::min(x1 - x, I::kPixels);
        const typename I::Pixels v = I::Load(src + ptrdiff_t{x} * kChannels, n);
        const typename O::Pixels r = {{form(v.c[0], v.c[1], v.c[2], x, n)}};
        if constexpr (O::kNarrows) {
            O::StoreSaturated(dst + x, r, n);
        } else {
            O::Store(dst + x, r, n);
        }
    }
}

// 8u body: floor(c q / 256) as the high word of (c << 8) * q, saturating
// sums, >> 7; the store saturates to 255.
inline __m512i Body8uV(__m512i c0, __m512i c1, __m512i c2, const __m512i (&f)[3]) {
    const __m512i p0 = _mm512_mulhi_epu16(_mm512_slli_epi16(c0, 8), f[0]);
    const __m512i p1 = _mm512_mulhi_epu16(_mm512_slli_epi16(c1, 8), f[1]);
    const __m512i p2 = _mm512_mulhi_epu16(_mm512_slli_epi16(c2, 8), f[2]);
    const __m512i s = _mm512_adds_epu16(_mm512_adds_epu16(_mm512_adds_epu16(p0, p1), p2), _mm512_set1_epi16(64));
    return _mm512_srli_epi16(s, 7);
}

// 64f: the lanes of a block at x that take the other form (C3: the second
// pixel of each pair; AC4: the row's last pixel when it is Unfused).
inline __mmask8 LanesBetween(int64_t lo, int64_t hi) {
    lo = std::clamp<int64_t>(lo, 0, 8), hi = std::clamp<int64_t>(hi, 0, 8);
    return lo >= hi ? 0 : static_cast<__mmask8>(((1u << hi) - 1) & ~((1u << lo) - 1));
}
template <int kChannels>
inline __mmask8 OtherForm64(const Columns64& c, int w, int x) {
    if constexpr (kChannels == 3) {
        const __mmask8 second = c.lone ? 0x55 : 0xAA;  // x is even: lane i is pixel x + i
        return static_cast<__mmask8>(second & LanesBetween(c.lone - int64_t{x}, c.pairsEnd - int64_t{x}));
    } else {
        return c.lastUnfused ? LanesBetween(int64_t{w} - 1 - x, int64_t{w} - x) : 0;
    }
}

}  // namespace

template <class T, int kChannels>
void ColorToGrayRow(const T* src, T* dst, int w, const GrayWeightsFor<T>& weights) {
    if constexpr (std::is_same_v<T, uint8_t>) {
        const int split = Split8u(w);
        const __m512i f[3] = {_mm512_set1_epi16(static_cast<short>(weights.f0)),
                              _mm512_set1_epi16(static_cast<short>(weights.f1)),
                              _mm512_set1_epi16(static_cast<short>(weights.f2))};
        GreyBlocks<T, kChannels, uint16_t>(src, dst, 0, split, [&](__m512i c0, __m512i c1, __m512i c2, int, int) {
            return Body8uV(c0, c1, c2, f);
        });
        for (int64_t x = split; x < w; ++x) {
            const T* p = src + x * kChannels;
            dst[x] = Tail8u(p[0], p[1], p[2], weights);
        }
    } else if constexpr (std::is_same_v<T, double>) {
        const Columns64 cols = ColumnsOf64(w, dst);
        const LaneWeights<VL64> wv = Broadcast<VL64>(weights);
        GreyBlocks<T, kChannels, double>(src, dst, 0, w, [&](__m512d c0, __m512d c1, __m512d c2, int x, int) {
            const __m512d y = FloatGray<Form::kGFirst, VL64>(c0, c1, c2, wv);
            const __mmask8 other = OtherForm64<kChannels>(cols, w, x);
            if (!other) return y;
            constexpr Form kOther = kChannels == 3 ? Form::kBThenR : Form::kUnfused;
            return VL64::Select(other, FloatGray<kOther, VL64>(c0, c1, c2, wv), y);
        });
    } else if constexpr (std::is_same_v<T, float>) {
        const LaneWeights<VL> wv = Broadcast<VL>(weights);
        GreyBlocks<T, kChannels, float>(src, dst, 0, w, [&](__m512 c0, __m512 c1, __m512 c2, int, int) {
            return FloatGray<Form::kGFirst, VL>(c0, c1, c2, wv);
        });
    } else {
        using C = Columns<T, kChannels>;
        const int split = Split<T, kChannels>(w);
        const LaneWeights<VL> wv = Broadcast<VL>(weights);
        GreyBlocks<T, kChannels, LaneOf<T>>(src, dst, 0, split, [&](__m512i c0, __m512i c1, __m512i c2, int, int) {
            return SamplesOf<T>(Gray16<C::kBody, VL>(FloatsOf<T>(c0), FloatsOf<T>(c1), FloatsOf<T>(c2), wv));
        });
        GreyBlocks<T, kChannels, LaneOf<T>>(src, dst, split, w, [&](__m512i c0, __m512i c1, __m512i c2, int, int) {
            return SamplesOf<T>(Gray16<C::kTail, VL>(FloatsOf<T>(c0), FloatsOf<T>(c1), FloatsOf<T>(c2), wv));
        });
    }
}

#define MOXCC_GRAY_ROWS(T)                                                                   \
    template void ColorToGrayRow<T, 3>(const T*, T*, int, const GrayWeightsFor<T>&);         \
    template void ColorToGrayRow<T, 4>(const T*, T*, int, const GrayWeightsFor<T>&);
MOXCC_GRAY_ROWS(uint8_t)
MOXCC_GRAY_ROWS(uint16_t)
MOXCC_GRAY_ROWS(int16_t)
MOXCC_GRAY_ROWS(float)
MOXCC_GRAY_ROWS(double)
#undef MOXCC_GRAY_ROWS

}  // namespace moxcc::avx512
