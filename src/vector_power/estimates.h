// The processor's 14-bit estimates of 1/x (VRCP14PS) and 1/sqrt(x)
// (VRSQRT14PS) in portable code, bit for bit, on one float. They honour
// denormal inputs and outputs, raise no floating-point flag and do not depend
// on MXCSR.
#pragma once

#include <cstdint>

namespace moxcc::vector_power {

// On bit patterns.
uint32_t Rcp14Bits(uint32_t x);
uint32_t Rsqrt14Bits(uint32_t x);

}  // namespace moxcc::vector_power
