// Colour to grey AVX-512 kernels (F/BW/DQ/VL): the forms of gray_forms.h on
// vectors, every column in the form of its position; the bytes of the base
// kernels. 8u: 32 pixels a block in 16-bit lanes (the body), the exact tail in
// one masked block of 32-bit lanes (per pixel where its sums need 64 bits);
// 16-bit and 32f: 16 pixels in float lanes; 64f: 8 in double lanes.
#include "hue_gray/gray_forms.h"
#include "hue_gray/ycc_gray_avx512.h"

namespace moxcc::avx512 {

#include "hue_gray/gray_avx512.inc"

MOXCC_GRAY_ROWS(uint8_t)
MOXCC_GRAY_ROWS(uint16_t)
MOXCC_GRAY_ROWS(int16_t)
MOXCC_GRAY_ROWS(float)
MOXCC_GRAY_ROWS(double)
#undef MOXCC_GRAY_ROWS

}  // namespace moxcc::avx512
