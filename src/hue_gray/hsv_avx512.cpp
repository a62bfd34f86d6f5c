// RGB <-> HSV AVX-512 kernels (F/BW/DQ/VL): the forms of hsv_forms.h on 16
// pixels a block, each column in the form of the base kernel's split; the
// same bytes as the base kernels.
#include "hue_gray/hsv.h"
#include "hue_gray/hsv_forms.h"
#include "hue_gray/hue_pixels_avx512.h"

namespace moxcc::avx512 {

namespace {
template <class T, int kChannels>
using Pixels = VectorSide<kChannels == 3 ? Layout::kC3 : Layout::kAC4, T>;
}  // namespace

template <class T, int kChannels>
void RGBToHSVRow(const T* const* src, T* const* dst, int w) {
    VectorPathRow<hue_gray::hsv::RgbToHsvPaths<T>, Pixels<T, kChannels>, Pixels<T, kChannels>>(w, src, dst);
}

template <class T, int kChannels>
void HSVToRGBRow(const T* const* src, T* const* dst, int w) {
    VectorPathRow<hue_gray::hsv::HsvToRgbPaths<T>, Pixels<T, kChannels>, Pixels<T, kChannels>>(w, src, dst);
}

#include "hue_gray/hsv_rows.inc"

}  // namespace moxcc::avx512
