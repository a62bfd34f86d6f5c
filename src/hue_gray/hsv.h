// RGB <-> HSV (8u, 16u; C3 and AC4): the kernel sets, the kernels of each
// code path and the drivers. The arithmetic is in hsv_forms.h.
//
// Row kernels, one per sample type, direction and channel count (3: C3, 4:
// AC4, whose fourth samples are neither read into a result nor written):
//   RGB -> HSV  8u:   groups of 4 with the vector body's tie order, the rest
//                     with the tail's, both with the estimate r0, rounded;
//               16u:  every pixel the same form, true divisions, truncated;
//   HSV -> RGB  every pixel the same form, rounded.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "hue_gray/hue_gray_frame.h"

namespace moxcc::hue_gray {

template <class T>
struct HsvKernels {
    RowKernel<T, T> toHsvC3, toHsvAC4, toRgbC3, toRgbAC4;
};

// Drivers, called after the checks: kChannels 3 (C3) or 4 (AC4); `isa` picks
// the code.
template <class T, int kChannels>
void RGBToHSV(const Interleaved2<T>& img, Isa isa);
template <class T, int kChannels>
void HSVToRGB(const Interleaved2<T>& img, Isa isa);

}  // namespace moxcc::hue_gray

namespace moxcc::base {
template <class T, int kChannels>
void RGBToHSVRow(const T* const* src, T* const* dst, int w);
template <class T, int kChannels>
void HSVToRGBRow(const T* const* src, T* const* dst, int w);
}  // namespace moxcc::base

namespace moxcc::avx512 {
template <class T, int kChannels>
void RGBToHSVRow(const T* const* src, T* const* dst, int w);
template <class T, int kChannels>
void HSVToRGBRow(const T* const* src, T* const* dst, int w);
}  // namespace moxcc::avx512
