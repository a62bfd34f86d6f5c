// BGR -> YCbCr 4:1:1 (Bt601Video): row kernels and drivers.
//
// A row kernel converts the whole groups of a row of w pixels: the 16-bit
// form below FastColumns411(w), the exact form up to WholeColumns411(w); the
// last w mod 4 pixels are neither read nor written.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc {

namespace ycc411 {
using Row = void (*)(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
}

namespace base::ycc411 {
void C3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void AC4Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
}  // namespace base::ycc411

namespace avx512::ycc411 {
void C3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void AC4Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
}  // namespace avx512::ycc411

namespace ycbcr_encode {

// Drivers: the checks have passed (width at least 4, height at least 1).
// They return StatusOddSize when the width is not a multiple of 4.
Status BgrToYcc411C3(const uint8_t* src, int srcStep, uint8_t* const dst[3], const int32_t dstStep[3],
                     RoiSize roi, Isa isa);
Status BgrToYcc411AC4(const uint8_t* src, int srcStep, uint8_t* const dst[3], const int32_t dstStep[3],
                      RoiSize roi, Isa isa);

}  // namespace ycbcr_encode
}  // namespace moxcc
