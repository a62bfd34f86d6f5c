// Gamma-corrected RGB to packed CbYCr 4:2:2: row kernels and the row loop.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "ycbcr_encode/cbycr422.h"

namespace moxcc {

namespace base {
void RgbToCbYCr422GammaRow(const uint8_t* src, uint8_t* dst, int width);
}  // namespace base

namespace avx512 {
void RgbToCbYCr422GammaRow(const uint8_t* src, uint8_t* dst, int width);
}  // namespace avx512

namespace ycbcr_encode {

// Converts `height` rows (none when height < 1) with the kernel `isa` picks.
void RGBToCbYCr422GammaRows(const uint8_t* src, uint8_t* dst, int width, int height, int32_t srcStep,
                            int32_t dstStep, Isa isa);

}  // namespace ycbcr_encode
}  // namespace moxcc
