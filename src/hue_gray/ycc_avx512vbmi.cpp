// The same kernels on the VBMI code path (byte layouts by vpermb): the
// 8-bit sample types, whose pixel I/O gains from it.
#include "hue_gray/ycc_forms.h"
#include "hue_gray/ycc_gray_avx512.h"

namespace moxcc::avx512vbmi {

#include "hue_gray/ycc_avx512.inc"

MOXCC_YCC_ROWS(uint8_t)
#undef MOXCC_YCC_ROWS

}  // namespace moxcc::avx512vbmi
