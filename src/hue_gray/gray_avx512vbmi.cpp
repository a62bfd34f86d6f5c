// The same kernels on the VBMI code path (byte layouts by vpermb): the
// 8-bit sample types, whose pixel I/O gains from it.
#include "hue_gray/gray_forms.h"
#include "hue_gray/ycc_gray_avx512.h"

namespace moxcc::avx512vbmi {

#include "hue_gray/gray_avx512.inc"

MOXCC_GRAY_ROWS(uint8_t)
#undef MOXCC_GRAY_ROWS

}  // namespace moxcc::avx512vbmi
