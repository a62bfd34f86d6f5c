// The double-precision implementation of the vector power (slot 1 of
// VectorPowVariants; VectorPow never selects it) and the one-argument
// routines it hands whole vectors to. Internal: no export.
//
// VectorPowViaDouble(src, e, dst, n) has the arguments, checks, statuses and
// floating-point contract of VectorPow (vector_power.h), with its own
// exponent dispatch on the 32-bit pattern of e:
//   - +-0 fill with 1.0 (src not read, but checked), 1 copies bit for bit,
//     2 squares (x * x); StatusOk;
//   - 1.5, 0.5, -0.5 and -1 call VectorPow1p5ViaDouble, VectorSqrtViaDouble,
//     VectorInvSqrtViaDouble and VectorReciprocalViaDouble with (src, dst, n)
//     before any check of their own and return their status unchanged;
//   - every other pattern (3, 4, -2, infinities, NaNs included) takes the
//     general path: x widened to double, ln x from a 513-entry table and a
//     cubic, the product with e in double, the exponential from a 2048-entry
//     table, one rounding to float; the results lie within one unit in the
//     last place of the exact power. Bases that are not positive normal
//     floats below the largest finite one, infinite or NaN exponents and
//     |e * ln x| from about 103.97 on are computed by PowScalarSpecial. The
//     only lane code is StatusPowDomain: a negative finite base with a finite
//     non-integer e, or a zero base with a negative e (so -2 reports 19 for
//     a zero base, where VectorPow reports 18).
// The one-argument routines compute in single precision from the 14-bit
// inverse-square-root (reciprocal) estimate; results may differ in their
// last bit between processors whose estimates differ, and base and vector
// code agree on any one processor.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "vector_power/vector_power.h"

namespace moxcc {

namespace hook_slots {
extern ErrorHookSlot powViaDouble, reciprocalViaDouble, sqrtViaDouble, invSqrtViaDouble, pow1p5ViaDouble;
}  // namespace hook_slots

Status VectorPowViaDouble(const float* src, float e, float* dst, int32_t n, Isa isa = HostIsa(),
                          ErrorHook hook = VectorMathErrorHook);

// VectorReciprocal under a slot of its own: the same values, codes and status.
Status VectorReciprocalViaDouble(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                                 ErrorHook hook = VectorMathErrorHook);

// dst[i] = sqrt(src[i]) within 0.6 ulp, denormals included (estimates above
// 2^39 refine a scaled residual): +-0 and +inf stay; negatives (-inf
// included) give the NaN 0x7FC00000 with StatusPowDomain.
Status VectorSqrtViaDouble(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                           ErrorHook hook = VectorMathErrorHook);

// dst[i] = 1/sqrt(src[i]) within 0.6 ulp: +-0 give +-inf with
// StatusPowZeroDivide, +inf +0, -inf the NaN 0xFFC00000 and other negatives
// 0x7FC00000 with StatusPowDomain.
Status VectorInvSqrtViaDouble(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                              ErrorHook hook = VectorMathErrorHook);

// dst[i] = src[i]^1.5, within 0.501 ulp on 2^-68 .. 2^84 (one rounding at
// the end), elsewhere by Pow1p5Special: +-0 give +0, +inf +inf, negatives
// (-inf included) the NaN 0x7FC00000 with StatusPowDomain.
Status VectorPow1p5ViaDouble(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                             ErrorHook hook = VectorMathErrorHook);

}  // namespace moxcc
