// RGB <-> photographic YCC kernels of the VBMI code path: the 8-bit kernels of
// ycc_avx512.inc, their byte layouts moved by vpermb; the same bytes.
#include "hue_gray/ycc_forms.h"
#include "hue_gray/ycc_gray_avx512.h"

namespace moxcc::avx512vbmi {

#include "hue_gray/ycc_avx512.inc"

MOXCC_YCC_ROWS(uint8_t)
#undef MOXCC_YCC_ROWS

}  // namespace moxcc::avx512vbmi
