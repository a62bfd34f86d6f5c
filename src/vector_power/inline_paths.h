// The inline paths of the power implementations' exponent dispatch: the fill
// with 1.0 (e = +-0), the copy (e = 1) and the product chains x*(x*(...))
// (e = 2..9, and the first half of -2..-4). Frames without rare lanes:
// StatusOk once the checks pass, the x87 control word never changed.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "vector_power/vector_frame.h"
#include "vector_power/vector_power_kernels.h"

namespace moxcc::vector_power {

inline Status FillOne(const float* src, float* dst, int32_t n, Isa isa) {
    return RunPlainFrame(src, dst, n, [&] { VectorPowerKernelsFor(isa).fillOne(dst, n); });
}

inline Status Copy(const float* src, float* dst, int32_t n, Isa isa) {
    return RunPlainFrame(src, dst, n, [&] { VectorPowerKernelsFor(isa).copy(src, dst, n); });
}

// k factors, each product rounded under the call's control word.
inline Status Chain(const float* src, float* dst, int32_t n, int k, Isa isa) {
    return RunPlainFrame(src, dst, n, [&] { VectorPowerKernelsFor(isa).chain(src, dst, n, k); });
}

// e = -k (k = 2..4): the chain's whole frame, then `reciprocal` in place on dst.
template <class Reciprocal>
Status ChainThenReciprocal(const float* src, float* dst, int32_t n, int k, Isa isa, Reciprocal&& reciprocal) {
    if (const Status s = Chain(src, dst, n, k, isa); s != StatusOk) return s;
    return reciprocal(dst, dst, n);
}

}  // namespace moxcc::vector_power
