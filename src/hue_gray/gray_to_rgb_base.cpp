// Grey to RGB base kernels: every pixel's samples copied as bit patterns.
#include "hue_gray/gray_to_rgb.h"
#include "hue_gray/ycc_gray_pixels.h"

namespace moxcc::base {

template <class T, int kChannels>
void GrayToRGBRow(const T* src, T* dst, int w, T alpha) {
    for (int64_t x = 0; x < w; ++x) {
        const T g = LoadSample(src, x);
        StorePixel<kChannels, Fourth::kValue>(dst, x, {g, g, g}, alpha);
    }
}

#define MOXCC_GRAY_TO_RGB_ROWS(T)                                  \
    template void GrayToRGBRow<T, 3>(const T*, T*, int, T);         \
    template void GrayToRGBRow<T, 4>(const T*, T*, int, T);
MOXCC_GRAY_TO_RGB_ROWS(uint8_t)
MOXCC_GRAY_TO_RGB_ROWS(uint16_t)
MOXCC_GRAY_TO_RGB_ROWS(uint32_t)
#undef MOXCC_GRAY_TO_RGB_ROWS

}  // namespace moxcc::base
