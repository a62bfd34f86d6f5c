// Colour to grey base kernels: plain C++, one pixel at a
// time in the form of its column, the reference of the vector kernels.
#include "hue_gray/gray_forms.h"

namespace moxcc::base {

namespace {

using namespace hue_gray;
using namespace hue_gray::gray;

// A lane set of width one, which lets the base rows run the same form templates as the vector rows
// and so round at the same steps.
template <class F>
using Lanes = fp::ScalarLanes<F>;

// Ascending order makes in-place conversion work: grey sample x lands at or before source sample
// kChannels * x, so it overwrites only samples already loaded.
template <int kChannels, class T, class Fn>
MOXCC_FORM void GreySpan(const T* src, T* dst, int64_t x0, int64_t x1, Fn&& fn) {
    for (int64_t x = x0; x < x1; ++x) {
        const std::array<T, 3> s = LoadPixel<kChannels>(src, x);
        StoreSample(dst, x, fn(s[0], s[1], s[2], x));
    }
}

template <Form kForm, class T>
MOXCC_FORM T Gray16Of(T c0, T c1, T c2, const LaneWeights<Lanes<float>>& w) {
    return SampleOf<T>(Gray16<kForm, Lanes<float>>(FloatOf(c0), FloatOf(c1), FloatOf(c2), w));
}

// Turns the run-time form of a 64f column into a template argument.
template <class F>
MOXCC_FORM F Gray64Of(Form form, F c0, F c1, F c2, const LaneWeights<Lanes<F>>& w) {
    using L = Lanes<F>;
    switch (form) {
        case Form::kBThenR: return FloatGray<Form::kBThenR, L>(c0, c1, c2, w);
        case Form::kUnfused: return FloatGray<Form::kUnfused, L>(c0, c1, c2, w);
        // Form64 returns only GFirst, BThenR or Unfused, so this case stands for GFirst.
        default: return FloatGray<Form::kGFirst, L>(c0, c1, c2, w);
    }
}

}  // namespace

template <class T, int kChannels>
void ColorToGrayRow(const T* src, T* dst, int w, const GrayWeightsFor<T>& weights) {
    if constexpr (std::is_same_v<T, uint8_t>) {
        const int64_t split = Split8u(w);
        GreySpan<kChannels>(src, dst, 0, w, [&](T c0, T c1, T c2, int64_t x) {
            // The two forms can differ on equal input: with factors 9798, 19235, 3736, the pixel
            // (0, 5, 5) gives 3 in the body and 4 in the tail.
            return x < split ? Body8u(c0, c1, c2, weights) : Tail8u(c0, c1, c2, weights);
        });
    } else if constexpr (std::is_same_v<T, double>) {
        // For C3 at width 8, address bit 3 set gives lone = 1 and pairsEnd = 5, so pixels 2 and 4
        // are BThenR; clear, it is pixels 1, 3, 5 and 7.
        const Columns64 cols = ColumnsOf64(w, dst);
        const LaneWeights<Lanes<double>> wl = Broadcast<Lanes<double>>(weights);
        GreySpan<kChannels>(src, dst, 0, w, [&](T c0, T c1, T c2, int64_t x) {
            return Gray64Of(Form64<kChannels>(cols, w, static_cast<int>(x)), c0, c1, c2, wl);
        });
    } else if constexpr (std::is_same_v<T, float>) {
        const LaneWeights<Lanes<float>> wl = Broadcast<Lanes<float>>(weights);
        GreySpan<kChannels>(src, dst, 0, w, [&](T c0, T c1, T c2, int64_t) {
            return FloatGray<Form::kGFirst, Lanes<float>>(c0, c1, c2, wl);
        });
    } else {
        using C = Columns<T, kChannels>;
        // Two spans, because each form is fixed at compile time. A row narrower than the group has
        // split 0 and is all tail.
        const int64_t split = Split<T, kChannels>(w);
        const LaneWeights<Lanes<float>> wl = Broadcast<Lanes<float>>(weights);
        GreySpan<kChannels>(src, dst, 0, split, [&](T c0, T c1, T c2, int64_t) {
            return Gray16Of<C::kBody>(c0, c1, c2, wl);
        });
        GreySpan<kChannels>(src, dst, split, w, [&](T c0, T c1, T c2, int64_t) {
            return Gray16Of<C::kTail>(c0, c1, c2, wl);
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

}  // namespace moxcc::base
