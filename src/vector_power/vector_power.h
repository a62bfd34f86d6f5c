// The vector power and the one-argument routines that it calls for special
// exponents. Internal: no export; the float gamma functions call VectorPow.
//
// VectorPow(src, e, dst, n) writes dst[i] = src[i] to the power e in single
// precision for i = 0 .. n-1 and returns a Status:
//   - n < 1: StatusBadSize (also with null pointers); then a null src or dst:
//     StatusNullPointer. A failed check writes nothing and touches neither
//     the SIMD nor the x87 control and status words. src is checked even for
//     e = +-0, which never reads it.
//   - otherwise StatusOk, or the code of the highest-indexed element that
//     reported one: StatusPowDomain (19) for a negative base with a
//     non-integer exponent (its value is a NaN), or a zero base with a
//     negative exponent other than -1..-4 and -0.5; StatusPowZeroDivide (18)
//     when e is -1, -0.5 or -2..-4 and a base (or its integer power)
//     is zero. Every element gets its value whatever the status.
//   - dst may equal src (in place); otherwise the arrays must not overlap.
//   - results depend on src[i] and e alone and are the same bits on every
//     processor (the AVX-512 and the portable code agree, estimates included).
//     The exponents 0.45 (0x3EE66666) and 2.2222223 (0x400E38E4) take the
//     general path: exp(e * ln x) in compensated single precision; for x in
//     (0, 1] about half the results are the correctly rounded power and the
//     rest lie 1 to 4 units in the last place away (at 2.2222223 a few in
//     10^5 lie 5 away); zeros, denormals, negatives and other rare bases are computed
//     in double precision instead. Bit patterns of e select shortcuts (fill,
//     copy, product chains, reciprocal, square root, inverse square root,
//     x^1.5), whose special values are their own (-0 to the power 0.5 is -0,
//     for instance).
//   - floating-point environment: the call runs with MXCSR at its default
//     control (0x1F80 in bits 6..15). A caller whose control bits differ gets
//     its whole MXCSR back at exit; otherwise the exit clears MXCSR flags 0..4
//     (raised before or during the call) and leaves the precision flag as the
//     call left it. The x87 exception flags are always clear at exit; the x87
//     exceptions are masked from the first rare element on and the caller's
//     x87 control word is restored at exit.
//
// Every routine takes a trailing `isa` (which code runs; same results) and
// `hook`, the function called for each element that reports a code (after its
// value is stored to dst; dst[index] is read back afterwards). Callers leave
// `hook` at the library's empty VectorMathErrorHook; tests pass a recorder.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc {

// Lane codes and warnings of the vector routines (no export returns them).
inline constexpr Status StatusPowZeroDivide = 18;  // reciprocal or inverse square root of a zero
inline constexpr Status StatusPowDomain = 19;      // negative base, or zero base with a negative exponent

// One 32-bit word of static storage per routine that reports codes; its
// address tells the hook which routine called. Nothing reads or writes it.
using ErrorHookSlot = int32_t;

// Called for each element with a nonzero code: the code, the element index,
// the routine's src twice, its dst twice and the routine's slot.
using ErrorHook = void (*)(int32_t code, int32_t index, const float* src, const float* src2, float* dst,
                           float* dst2, ErrorHookSlot* slot);

// The library's hook: does nothing.
void VectorMathErrorHook(int32_t code, int32_t index, const float* src, const float* src2, float* dst,
                         float* dst2, ErrorHookSlot* slot);

// The slots of the routines below, in the order of their declarations.
namespace hook_slots {
extern ErrorHookSlot powCompensated, reciprocal, sqrt, invSqrt, pow1p5;
}  // namespace hook_slots

// The power shape: every implementation of the table takes these arguments.
using VectorPowFn = Status (*)(const float* src, float e, float* dst, int32_t n, Isa isa, ErrorHook hook);

// The implementations of the vector power. Slot 0 is VectorPowCompensated,
// the one VectorPow calls; slot 1 VectorPowViaDouble (pow_via_double.h);
// slot 2 VectorPowPolynomial (pow_polynomial.h). Nothing selects slots 1 and
// 2. Never written.
extern const VectorPowFn VectorPowVariants[3];

// Calls slot 0 of VectorPowVariants with its arguments and returns its status.
Status VectorPow(const float* src, float e, float* dst, int32_t n, Isa isa = HostIsa(),
                 ErrorHook hook = VectorMathErrorHook);

// The exponent dispatch: +-0 fill with 1.0, 1 copies, 2..9 multiply chains
// x*(x*(...)), -1 VectorReciprocal, -2..-4 a chain then VectorReciprocal in
// place, 0.5 VectorSqrt, -0.5 VectorInvSqrt, 1.5 VectorPow1p5, every other
// pattern (infinities, NaNs and 0x40000001 included) the general path.
Status VectorPowCompensated(const float* src, float e, float* dst, int32_t n, Isa isa = HostIsa(),
                            ErrorHook hook = VectorMathErrorHook);

// dst[i] = 1/src[i]: a 14-bit estimate and one fused Newton step. +-0 give
// +-inf with StatusPowZeroDivide; +-inf give +-0; tiny denormals +-inf.
Status VectorReciprocal(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                        ErrorHook hook = VectorMathErrorHook);

// dst[i] = sqrt(src[i]): +-0 and +inf stay; negatives (-inf included) give
// the NaN 0x7FC00000 with StatusPowDomain.
Status VectorSqrt(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                  ErrorHook hook = VectorMathErrorHook);

// dst[i] = 1/sqrt(src[i]): +-0 give +-inf with StatusPowZeroDivide, +inf +0,
// -inf the NaN 0xFFC00000 and other negatives 0x7FC00000 with StatusPowDomain.
Status VectorInvSqrt(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                     ErrorHook hook = VectorMathErrorHook);

// dst[i] = src[i]^1.5: +-0 give +0, +inf +inf, negatives (-inf included) the
// NaN 0x7FC00000 with StatusPowDomain, NaNs a quiet NaN.
Status VectorPow1p5(const float* src, float* dst, int32_t n, Isa isa = HostIsa(),
                    ErrorHook hook = VectorMathErrorHook);

// ------------------------------------------------ scalar partners
// Each computes one rare element: writes its value through `out` and
// returns its lane code (0, 18 or 19). They touch neither MXCSR nor the x87
// words; implementations of the power and its special routines share them.

// x^e in double precision, special cases first (19 for a zero base with
// e < 0 and for a finite negative base with a finite non-integer e).
int32_t PowScalarSpecial(float x, float e, float* out);
// The rare elements of the inverse square root: zeros, infinities, negatives.
int32_t InvSqrtSpecial(const float* x, float* out);
// The rare elements of the square root: zeros, infinities, negatives.
int32_t SqrtSpecial(const float* x, float* out);
// x^1.5 outside 2^-68 .. 2^84: table method, exact special values.
int32_t Pow1p5Special(const float* x, float* out);
// The rare elements of the reciprocal: the division 1.0f / x, 18 for a zero.
int32_t ReciprocalSpecial(const float* x, float* out);

}  // namespace moxcc
