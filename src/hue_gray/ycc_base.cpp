// RGB <-> photographic YCC base kernels: plain C++, one pixel at a time in
// the form of its column (the 16s rule's blocks of four read whole before
// they are written), the reference of the vector kernels.
#include "hue_gray/ycc_forms.h"

namespace moxcc::base {

namespace {

using namespace hue_gray;
using namespace hue_gray::ycc;
using SL = fp::ScalarLanes<float>;

// The three results as samples of T (floats as they are).
template <class T, class R>
MOXCC_FORM std::array<T, 3> SamplesOf(const R& v) {
    if constexpr (std::is_same_v<T, float>) {
        return {v.a, v.b, v.c};
    } else {
        return {SampleOf<T>(v.a), SampleOf<T>(v.b), SampleOf<T>(v.c)};
    }
}

// Pixels [x0, x1) one at a time (each pixel read before its results are
// written), the fourth sample as kAlpha says.
template <int kChannels, Fourth kAlpha, class T, class Form>
MOXCC_FORM void PixelSpan(const T* src, T* dst, int64_t x0, int64_t x1, Form&& form) {
    PixelByPixel<kChannels, kChannels, kAlpha>(src, dst, x0, x1,
                                               [&](T a, T b, T c) { return SamplesOf<T>(form(a, b, c)); });
}

// Pixels [x0, x1) in groups of four, each group read whole first.
template <int kChannels, Fourth kAlpha, class T, class Form>
MOXCC_FORM void GroupSpan(const T* src, T* dst, int64_t x0, int64_t x1, Form&& form) {
    BlockByBlock<4, kChannels, kChannels, kAlpha>(src, dst, x0, x1,
                                                  [&](T a, T b, T c) { return SamplesOf<T>(form(a, b, c)); });
}

}  // namespace

template <class T, int kChannels>
void RGBToYCCRow(const T* const* src, T* const* dst, int w) {
    constexpr Fourth kAlpha = kToYccAlpha<T>;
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
    constexpr Fourth kAlpha = kToRgbAlpha<T>;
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
