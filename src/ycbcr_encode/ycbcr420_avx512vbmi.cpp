// VBMI row-pair kernels of the 4:2:0 encoders (ycbcr420_avx512_kernels.inc):
// the AVX-512 kernels with the channels gathered by byte permutes. Same bytes
// as the base kernels.
#include "common/pixel_io_avx512.h"

#include "ycbcr_encode/ycbcr420_forms.h"

namespace moxcc::avx512vbmi {

#include "ycbcr_encode/ycbcr420_avx512_kernels.inc"

}  // namespace moxcc::avx512vbmi
