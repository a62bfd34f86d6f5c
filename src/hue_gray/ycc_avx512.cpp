// RGB <-> photographic YCC AVX-512 kernels (F/BW/DQ/VL): 16 pixels a block
// in 32-bit lanes (RGB -> YCC 8u: 32 in word lanes), the float forms of
// ycc_forms.h on vectors and the 8-bit forms' twins, every column in the form
// of its position; the bytes of the base kernels.
#include "hue_gray/ycc_forms.h"
#include "hue_gray/ycc_gray_avx512.h"

namespace moxcc::avx512 {

#include "hue_gray/ycc_avx512.inc"

MOXCC_YCC_ROWS(uint8_t)
MOXCC_YCC_ROWS(uint16_t)
MOXCC_YCC_ROWS(int16_t)
MOXCC_YCC_ROWS(float)
#undef MOXCC_YCC_ROWS

}  // namespace moxcc::avx512
