// The polynomial implementation of the vector power (slot 2 of
// VectorPowVariants) and its one-argument routines. Internal, and reached by
// nothing in the library but the table; the arguments, checks, statuses and
// floating-point environment are those of vector_power.h.
//
// VectorPowPolynomial(src, e, dst, n): dst[i] = src[i]^e in single precision.
//   - Exponent patterns: +-0 fill with 1.0, 1 copies, 2..9 multiply chains,
//     -2..-4 a chain then VectorReciprocalPolynomial in place; -1, 0.5, -0.5,
//     1.5, 1/3 (0x3EAAAAAB), -1/3 and 2/3 (0x3F2AAAAB) hand the whole call to
//     the routine below, which makes the checks itself. Every other pattern
//     (-2/3, infinities, NaNs included) takes the general path.
//   - The general path reads no table: x = m * 2^k with m in [2/3, 4/3], a
//     degree-7 polynomial for ln m, t = e * ln x, then 2^N times a cubic in
//     the rest. Relative error about 1.5e-4 + 7.2e-7 * |e| (so integer
//     exponents from 10 up are not exact); zeros, negatives, denormals, the
//     largest float, infinite or NaN exponents and |t| > 87.30078125 go to
//     PowScalarSpecial. Full steps take 32 elements.
//
// The one-argument routines start from the 14-bit estimates and refine
// nothing: their results are within about 2^-14 (the cube roots 1.04e-4, the
// inverse cube root 2.07e-4) and bit for bit the same on every processor.
#pragma once

#include <cstdint>

#include "vector_power/vector_power.h"

namespace moxcc {

// The slots of the routines below that report codes.
namespace hook_slots {
extern ErrorHookSlot powPolynomial, reciprocalPolynomial, sqrtPolynomial, invSqrtPolynomial, pow1p5Polynomial,
    invCbrtPolynomial;
}  // namespace hook_slots

Status VectorPowPolynomial(const float* src, float e, float* dst, int32_t n, Isa isa = HostIsa(),
                           ErrorHook hook = VectorMathErrorHook);

// dst[i] = the 14-bit estimate of 1/src[i]: +-0 give +-inf with
// StatusPowZeroDivide, +-inf give +-0, denormals up to 2^-128 +-inf (code 0).
// Full steps of 32 elements.
Status VectorReciprocalPolynomial(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                                  ErrorHook hook = VectorMathErrorHook);

// dst[i] = src[i] times its 14-bit inverse-square-root estimate; +-0 and +inf
// stay, negatives (-inf included) give 0x7FC00000 with StatusPowDomain.
// Full steps of 32 elements.
Status VectorSqrtPolynomial(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                            ErrorHook hook = VectorMathErrorHook);

// dst[i] = the 14-bit inverse-square-root estimate: +-0 give +-inf with
// StatusPowZeroDivide, +inf +0, -inf 0xFFC00000 and other negatives
// 0x7FC00000 with StatusPowDomain.
Status VectorInvSqrtPolynomial(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                               ErrorHook hook = VectorMathErrorHook);

// dst[i] = (x * y) * x with y the 14-bit inverse-square-root estimate of x
// on 2^-68 <= x <= 2^84; elsewhere the values and codes of VectorPow1p5.
Status VectorPow1p5Polynomial(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                              ErrorHook hook = VectorMathErrorHook);

// dst[i] = the real cube root of src[i] with its sign; zeros, infinities and
// NaNs give themselves (NaNs quiet). No codes: StatusOk once the checks
// pass, the hook is never called and the x87 control word never changed.
Status VectorCbrtPolynomial(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                            ErrorHook hook = VectorMathErrorHook);

// dst[i] = |src[i]|^(2/3), never negative; no codes, as VectorCbrtPolynomial.
Status VectorPow2Over3Polynomial(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                                 ErrorHook hook = VectorMathErrorHook);

// dst[i] = 1 / the real cube root of src[i] with its sign: +-0 give +-inf
// with StatusPowZeroDivide, +-inf give +-0, NaNs a quiet NaN.
Status VectorInvCbrtPolynomial(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                               ErrorHook hook = VectorMathErrorHook);

// The rare elements of the inverse cube root (zeros, infinities, NaNs).
int32_t InvCbrtSpecialPolynomial(const float* x, float* out);

}  // namespace moxcc
