// Grey to RGB: every destination pixel gets its grey sample in each of its
// three colour samples, and in C4 the caller's alpha as its fourth. Samples
// move as bit patterns: float samples and alpha travel as uint32_t, never
// through float arithmetic, so negative zero and NaN payloads (signalling
// ones too) arrive unchanged.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "hue_gray/hue_gray_frame.h"

namespace moxcc::hue_gray {

// A row of w grey samples (uint8_t, uint16_t, or a float's bits as uint32_t)
// to w pixels of 3 or 4 samples; `alpha` is the C4 fourth sample.
template <class T>
using GrayToRgbRow = void (*)(const T* src, T* dst, int w, T alpha);

template <class T>
struct GrayToRgbKernels {
    GrayToRgbRow<T> c3, c4;
};

// The driver, called after the checks; byte steps on both sides.
template <class T, int kChannels>
void GrayToRGB(const Interleaved2<T>& img, T alpha, Isa isa);

}  // namespace moxcc::hue_gray

namespace moxcc::base {
template <class T, int kChannels>
void GrayToRGBRow(const T* src, T* dst, int w, T alpha);
}  // namespace moxcc::base
namespace moxcc::avx512 {
template <class T, int kChannels>
void GrayToRGBRow(const T* src, T* dst, int w, T alpha);
}  // namespace moxcc::avx512
namespace moxcc::avx512vbmi {  // 8u only
template <class T, int kChannels>
void GrayToRGBRow(const T* src, T* dst, int w, T alpha);
}  // namespace moxcc::avx512vbmi
