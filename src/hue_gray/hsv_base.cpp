// RGB <-> HSV base kernels: plain C++, one pixel at a time, each pixel in
// the form of its column (hsv_forms.h). They are the reference of the vector
// code.
#include "hue_gray/hsv.h"
#include "hue_gray/hsv_forms.h"
#include "hue_gray/hue_pixels.h"

namespace moxcc::base {

using namespace hue_gray;

template <class T, int kChannels>
void RGBToHSVRow(const T* const* src, T* const* dst, int w) {
    PathRow<hsv::RgbToHsvPaths<T>, FourthRule::kNone>(w, InterleavedRow<const T, kChannels>{src[0]},
                                                      InterleavedRow<T, kChannels>{dst[0]});
}

template <class T, int kChannels>
void HSVToRGBRow(const T* const* src, T* const* dst, int w) {
    PathRow<hsv::HsvToRgbPaths<T>, FourthRule::kNone>(w, InterleavedRow<const T, kChannels>{src[0]},
                                                      InterleavedRow<T, kChannels>{dst[0]});
}

#include "hue_gray/hsv_rows.inc"

}  // namespace moxcc::base
