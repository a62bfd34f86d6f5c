// The block walks of the vector power on each code path. Both tables give
// the same bits, statuses, hook calls and MXCSR flags.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "vector_power/vector_frame.h"

namespace moxcc::vector_power {

struct VectorPowerKernels {
    BlockWalk powGeneral;  // the general path of VectorPowCompensated (rare.e is the exponent)
    BlockWalk reciprocal, sqrt, invSqrt, pow1p5;
    // Walks without rare lanes; the environment is the caller's business.
    void (*chain)(const float* src, float* dst, int32_t n, int k);  // x*(x*(...x*x)), k factors
    void (*copy)(const float* src, float* dst, int32_t n);           // bit for bit
    void (*fillOne)(float* dst, int32_t n);                           // 1.0f
};

}  // namespace moxcc::vector_power

namespace moxcc::base {
extern const vector_power::VectorPowerKernels kVectorPowerKernels;
}  // namespace moxcc::base

namespace moxcc::avx512 {
extern const vector_power::VectorPowerKernels kVectorPowerKernels;
}  // namespace moxcc::avx512

namespace moxcc::vector_power {
inline const VectorPowerKernels& VectorPowerKernelsFor(Isa isa) {
    return *Pick(isa, &base::kVectorPowerKernels, &avx512::kVectorPowerKernels);
}
}  // namespace moxcc::vector_power
