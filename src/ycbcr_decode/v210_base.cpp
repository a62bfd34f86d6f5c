// v210 base kernels: plain C++, one pixel at a time; the reference of the
// vector kernels.
#include "ycbcr_decode/v210_forms.h"

namespace moxcc::base {

using namespace ycbcr_decode::v210;

void V210ToGrayRow(const uint32_t* const* src, uint16_t* const* dst, int w) {
    for (int x = 0; x < w; ++x) dst[0][x] = static_cast<uint16_t>(PixelAt(src[0], x).y);
}

void V210ToBgrRow(const uint32_t* const* src, uint16_t* const* dst, int w) {
    for (int x = 0; x < w; ++x) dst[0][x] = BgrWord(PixelAt(src[0], x));
}

void V210ToRgbRow(const uint32_t* const* src, uint16_t* const* dst, int w) {
    for (int x = 0; x < w; ++x) dst[0][x] = RgbWord(PixelAt(src[0], x));
}

}  // namespace moxcc::base
