// AVX-512 row-pair kernels of the 4:2:0 encoders (ycbcr420_avx512_kernels.inc).
#include "common/pixel_io_avx512.h"

#include "ycbcr_encode/ycbcr420_forms.h"

namespace moxcc::avx512 {

#include "ycbcr_encode/ycbcr420_avx512_kernels.inc"

}  // namespace moxcc::avx512
