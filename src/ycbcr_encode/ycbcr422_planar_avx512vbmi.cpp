// Planar YCbCr 4:2:2 encoders on the VBMI code path: the AVX-512 kernels
// (ycbcr422_planar_avx512_kernels.inc), the three- and four-byte pixels split
// by the pixel I/O's byte permutes. Same bytes as the base kernels.
#include "common/pixel_io_avx512.h"

#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace moxcc::avx512vbmi {
#include "ycbcr_encode/ycbcr422_planar_avx512_kernels.inc"
}  // namespace moxcc::avx512vbmi
