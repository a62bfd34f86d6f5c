// The block walks of the polynomial vector power on each code path. Both
// tables give the same bits, statuses, hook calls and MXCSR flags.
#pragma once

#include "frame/isa.h"
#include "vector_power/vector_frame.h"

namespace moxcc::vector_power {

struct PowPolynomialKernels {
    BlockWalk powGeneral;  // the general path (rare.e is the exponent); 32-element steps
    BlockWalk reciprocal, sqrt, invSqrt, pow1p5;
    BlockWalk cbrt, pow2Over3, invCbrt;  // the first two mark no lane
};

}  // namespace moxcc::vector_power

namespace moxcc::base {
extern const vector_power::PowPolynomialKernels kPowPolynomialKernels;
}  // namespace moxcc::base

namespace moxcc::avx512 {
extern const vector_power::PowPolynomialKernels kPowPolynomialKernels;
}  // namespace moxcc::avx512

namespace moxcc::vector_power {
inline const PowPolynomialKernels& PowPolynomialKernelsFor(Isa isa) {
    return *Pick(isa, &base::kPowPolynomialKernels, &avx512::kPowPolynomialKernels);
}
}  // namespace moxcc::vector_power
