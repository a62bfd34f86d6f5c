// RGB <-> HLS (8u, 16u, 16s, 32f; C3 and AC4): the kernel sets, the kernels
// of each code path and the drivers. The arithmetic is in hls_forms.h.
//
// Row kernels, one per sample type, direction and channel count (3: C3, 4:
// AC4, whose fourth samples are neither read into a result nor written):
//   RGB -> HLS  8u C3:   columns below RgbToHls8uC3Split (groups of 8) the
//                        8u body form (r0, rounded), the rest the tail form
//                        (r1, truncated);
//               8u AC4:  groups of 4: body form, the rest the tail form
//                        rounded;
//               16-bit:  groups of 4: the 16-bit body form (r1, rounded), the
//                        rest the tail form truncated;
//               32f:     every pixel the float form.
//   HLS -> RGB  8u:      groups of 8: the body ramps rounded, the rest the 8u
//                        tail ramps truncated (C3: its first four pixels
//                        rounded apart when the tail's source and destination
//                        bytes do not overlap, HlsTailRampsApart);
//               16-bit:  groups of 4: the body ramps, the rest the fused
//                        ramps with S == 0 copying L, both rounded;
//               32f:     groups of 4: the float body ramps, the rest the float
//                        tail ramps.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "hue_gray/hue_gray_frame.h"

namespace moxcc::hue_gray {

template <class T>
struct RgbHlsKernels {
    RowKernel<T, T> toHlsC3, toHlsAC4, toRgbC3, toRgbAC4;
};

// Drivers, called after the checks: kChannels 3 (C3) or 4 (AC4); `isa` picks
// the code.
template <class T, int kChannels>
void RGBToHLS(const Interleaved2<T>& img, Isa isa);
template <class T, int kChannels>
void HLSToRGB(const Interleaved2<T>& img, Isa isa);

}  // namespace moxcc::hue_gray

namespace moxcc::base {
template <class T, int kChannels>
void RGBToHLSRow(const T* const* src, T* const* dst, int w);
template <class T, int kChannels>
void HLSToRGBRow(const T* const* src, T* const* dst, int w);
}  // namespace moxcc::base

namespace moxcc::avx512 {
template <class T, int kChannels>
void RGBToHLSRow(const T* const* src, T* const* dst, int w);
template <class T, int kChannels>
void HLSToRGBRow(const T* const* src, T* const* dst, int w);
}  // namespace moxcc::avx512
