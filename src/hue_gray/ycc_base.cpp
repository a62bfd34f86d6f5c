// RGB <-> photographic YCC base kernels: plain C++, one pixel at a time in
// the form of its column (the 16s rule's blocks of four read whole before
// they are written), the reference of the vector kernels.
#include "hue_gray/ycc_forms.h"

namespace moxcc::base {

namespace {

using namespace hue_gray;
using namespace hue_gray::ycc;
using SL = fp::ScalarLanes<float>;

template <class T>
struct Pixel {
    T s[3];
};

template <int kChannels, class T>
MOXCC_FORM Pixel<T> Read(const T* row, int64_t x) {
    return {{Get(row, x * kChannels), Get(row, x * kChannels + 1), Get(row, x * kChannels + 2)}};
}

// The three results, and the fourth sample as `alpha` says.
template <int kChannels, AlphaOut kAlpha, class T, class R>
MOXCC_FORM void Write(T* row, int64_t x, const R& v) {
    if constexpr (std::is_same_v<T, float>) {
        Put(row, x * kChannels, v.a), Put(row, x * kChannels + 1, v.b), Put(row, x * kChannels + 2, v.c);
    } else {
        Put(row, x * kChannels, SampleOf<T>(v.a)), Put(row, x * kChannels + 1, SampleOf<T>(v.b));
        Put(row, x * kChannels + 2, SampleOf<T>(v.c));
    }
    if constexpr (kChannels == 4 && kAlpha == AlphaOut::kZero) Put(row, x * kChannels + 3, T{0});
}

// Pixels [x0, x1) one at a time: each pixel read before its results are written.
template <int kChannels, AlphaOut kAlpha, class T, class Form>
MOXCC_FORM void PixelSpan(const T* src, T* dst, int64_t x0, int64_t x1, Form&& form) {
    for (int64_t x = x0; x < x1; ++x) {
        const Pixel<T> p = Read<kChannels>(src, x);
        Write<kChannels, kAlpha>(dst, x, form(p.s[0], p.s[1], p.s[2]));
    }
}

// Pixels [x0, x1) in groups of four, each group read whole first.
template <int kChannels, AlphaOut kAlpha, class T, class Form>
MOXCC_FORM void GroupSpan(const T* src, T* dst, int64_t x0, int64_t x1, Form&& form) {
    for (int64_t x = x0; x < x1; x += 4) {
        Pixel<T> p[4];
        for (int i = 0; i < 4; ++i) p[i] = Read<kChannels>(src, x + i);
        for (int i = 0; i < 4; ++i) Write<kChannels, kAlpha>(dst, x + i, form(p[i].s[0], p[i].s[1], p[i].s[2]));
    }
}

}  // namespace

template <class T, int kChannels>
void RGBToYCCRow(const T* const* src, T* const* dst, int w) {
    constexpr AlphaOut kAlpha = kToYccAlpha<T>;
    if constexpr (std::is_same_v<T, uint8_t>) {
        PixelSpan<kChannels, kAlpha>(src[0], dst[0], 0, w, [](int r, int g, int b) { return RgbToYcc8u(r, g, b); });
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        PixelSpan<kChannels, kAlpha>(src[0], dst[0], 0, w,
                                     [](T r, T g, T b) { return RgbToYcc16u<SL>(FloatOf(r), FloatOf(g), FloatOf(b)); });
    } else if constexpr (std::is_same_v<T, int16_t>) {
        const int split = Ycc16sSplit(w);
        GroupSpan<kChannels, kAlpha>(src[0], dst[0], 0, split, [](T r, T g, T b) {
            return RgbToYcc16sBlock<SL, kChannels>(FloatOf(r), FloatOf(g), FloatOf(b));
        });
        PixelSpan<kChannels, kAlpha>(src[0], dst[0], split, w,
                                     [](T r, T g, T b) { return RgbToYcc16sTail<SL>(FloatOf(r), FloatOf(g), FloatOf(b)); });
    } else {
        PixelSpan<kChannels, kAlpha>(src[0], dst[0], 0, w, [](T r, T g, T b) { return RgbToYcc32f<SL>(r, g, b); });
    }
}

template <class T, int kChannels>
void YCCToRGBRow(const T* const* src, T* const* dst, int w) {
    constexpr AlphaOut kAlpha = kToRgbAlpha<T>;
    if constexpr (std::is_same_v<T, uint8_t>) {
        PixelSpan<kChannels, kAlpha>(src[0], dst[0], 0, w, [](int y, int c1, int c2) { return YccToRgb8u(y, c1, c2); });
    } else if constexpr (std::is_same_v<T, float>) {
        PixelSpan<kChannels, kAlpha>(src[0], dst[0], 0, w, [](T y, T c1, T c2) { return YccToRgb32f<SL>(y, c1, c2); });
    } else {
        PixelSpan<kChannels, kAlpha>(src[0], dst[0], 0, w, [](T y, T c1, T c2) {
            return YccToRgb16<SL>(FloatOf(y), static_cast<float>(UnsignedOf(c1) - kC1Grey16),
                                  static_cast<float>(UnsignedOf(c2) - kC2Grey16));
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

}  // namespace moxcc::base
