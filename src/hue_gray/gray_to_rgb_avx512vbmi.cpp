// Grey to RGB kernels of the VBMI code path: the 8-bit kernels of
// gray_to_rgb_avx512.inc, their byte layouts moved by vpermb; the same bytes.
#include "hue_gray/gray_to_rgb.h"

#include <algorithm>
#include <cstddef>

#include "common/pixel_io_avx512.h"

namespace moxcc::avx512vbmi {

#include "hue_gray/gray_to_rgb_avx512.inc"

MOXCC_GRAY_TO_RGB_ROWS(uint8_t)
#undef MOXCC_GRAY_TO_RGB_ROWS

}  // namespace moxcc::avx512vbmi
