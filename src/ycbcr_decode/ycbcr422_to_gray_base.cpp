// Packed 4:2:2 to grey, base kernel.
#include "ycbcr_decode/ycbcr422_to_gray.h"

namespace moxcc::base {

void YCbCr422ToGrayRow(const uint8_t* const* src, uint8_t* const* dst, int w) {
    for (int x = 0; x < w; ++x) dst[0][x] = src[0][2 * static_cast<ptrdiff_t>(x)];
}

}  // namespace moxcc::base
