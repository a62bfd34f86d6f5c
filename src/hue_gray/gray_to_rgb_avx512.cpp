// Grey to RGB AVX-512 kernels (F/BW/DQ/VL): one register of grey samples
// (64 bytes, 32 words or 16 dwords) to three or four interleaved samples a
// pixel, planned by the shared pixel I/O's engine from a byte map in which
// every colour sample comes from the one grey register (and C4's fourth from
// a register of alpha): one permute per register stored (byte layouts
// without VBMI: one shuffle per window); the last block masked. Samples move
// as bit patterns.
#include "hue_gray/gray_to_rgb.h"

#include <algorithm>
#include <cstddef>

#include "common/pixel_io_avx512.h"

namespace moxcc::avx512 {

#include "hue_gray/gray_to_rgb_avx512.inc"

MOXCC_GRAY_TO_RGB_ROWS(uint8_t)
MOXCC_GRAY_TO_RGB_ROWS(uint16_t)
MOXCC_GRAY_TO_RGB_ROWS(uint32_t)
#undef MOXCC_GRAY_TO_RGB_ROWS

}  // namespace moxcc::avx512
