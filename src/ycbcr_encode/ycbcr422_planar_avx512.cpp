// AVX-512 kernels of the planar YCbCr 4:2:2 encoders: the leading blocks in
// the 16-bit floor form, 64 pixels per step in 16-bit lanes (the last step
// masked), then one masked block of the remaining pairs and the odd pixel in
// the exact forms (ycbcr422_planar_avx512_kernels.inc).
#include "common/pixel_io_avx512.h"

#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace moxcc::avx512 {
#include "ycbcr_encode/ycbcr422_planar_avx512_kernels.inc"
}  // namespace moxcc::avx512
