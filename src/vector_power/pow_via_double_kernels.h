// The block walks of the double-precision power and of its square root,
// inverse square root and x^1.5 on each code path (its reciprocal walks as
// VectorReciprocal does). Both tables give the same bits, statuses, hook
// calls and MXCSR flags.
#pragma once

#include "frame/isa.h"
#include "vector_power/vector_frame.h"

namespace moxcc::vector_power {

struct PowViaDoubleKernels {
    BlockWalk powGeneral;  // 32-element steps, then steps of 16 (rare.e is the exponent)
    BlockWalk sqrt, invSqrt, pow1p5;
};

}  // namespace moxcc::vector_power

namespace moxcc::base {
extern const vector_power::PowViaDoubleKernels kPowViaDoubleKernels;
}  // namespace moxcc::base

namespace moxcc::avx512 {
extern const vector_power::PowViaDoubleKernels kPowViaDoubleKernels;
}  // namespace moxcc::avx512

namespace moxcc::vector_power {
inline const PowViaDoubleKernels& PowViaDoubleKernelsFor(Isa isa) {
    return *Pick(isa, &base::kPowViaDoubleKernels, &avx512::kPowViaDoubleKernels);
}
}  // namespace moxcc::vector_power
