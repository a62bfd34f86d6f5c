// YUV 4:2:2 -> RGB base row kernels: every pixel in its assigned form.
#include "yuv/yuv422_to_rgb_forms.h"

namespace moxcc::base {

using namespace moxcc::yuv;

void YUV422ToRGB_C2C3Row(const uint8_t* src, uint8_t* dst, int64_t m) {
    // With m = 19, pixels 0..15, 16..17 and 18 take the three forms; pixel 18 reads its V at byte
    // 35, so m = 1 would read before src.
    DecodeRow422<C2C3DecodeForms>(C2Source{src}, C3RgbDestination{dst}, m, SplitDecode422(m));
}

void YUV422ToRGB_P3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g,
                       uint8_t* b, int64_t m) {
    DecodeRow422<P3DecodeForms>(P3YuvSource{y, u, v}, P3RgbDestination{r, g, b}, m, SplitDecode422(m));
}

void YUV422ToRGB_P3AC4Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    // The AC4 split differs: m = 15 gives a vector part of 12 pixels, not 0, then one pair and
    // pixel 14.
    DecodeRow422<P3AC4DecodeForms>(P3YuvSource{y, u, v}, AC4RgbDestination{dst}, m, SplitDecode422Ac4(m));
}

void YUV422ToRGB_P3C3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    // For odd m, u and v must each hold (m + 1) / 2 samples.
    DecodeRow422<P3C3DecodeForms>(P3YuvSource{y, u, v}, C3RgbDestination{dst}, m, SplitDecode422(m));
}

}  // namespace moxcc::base
