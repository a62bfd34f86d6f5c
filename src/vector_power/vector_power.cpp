// The vector power: the table of implementations, the exponent dispatch of
// VectorPowCompensated and the one-argument routines it calls. Each routine
// runs the frame of vector_frame.h with the block walk `isa` picks.
#include "vector_power/vector_power.h"

#include <bit>

#include "vector_power/inline_paths.h"
#include "vector_power/pow_polynomial.h"
#include "vector_power/pow_via_double.h"
#include "vector_power/vector_frame.h"
#include "vector_power/vector_power_kernels.h"

namespace moxcc {

namespace hook_slots {
// Only the addresses matter: they let one hook tell the calling routines apart.
ErrorHookSlot powCompensated, reciprocal, sqrt, invSqrt, pow1p5;
}  // namespace hook_slots

namespace {

using vector_power::Chain;
using vector_power::ChainThenReciprocal;
using vector_power::Copy;
using vector_power::FillOne;
using vector_power::LanePartner;
using vector_power::PowPartner;
using vector_power::RunFrame;
using vector_power::UnaryPartner;
using vector_power::VectorPowerKernelsFor;

using Kernels = vector_power::VectorPowerKernels;

// A one-argument routine: its walk on the chosen path, its partner, its slot.
template <vector_power::BlockWalk Kernels::*kWalk, int32_t (*Special)(const float*, float*)>
Status RunUnary(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook, ErrorHookSlot* slot) {
    // The 0.0f fills the exponent place of the shared frame; UnaryPartner ignores it.
    return RunFrame(src, dst, n, 0.0f, VectorPowerKernelsFor(isa).*kWalk, UnaryPartner<Special>, hook, slot);
}

Status PowGeneral(const float* src, float e, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunFrame(src, dst, n, e, VectorPowerKernelsFor(isa).powGeneral, PowPartner, hook,
                    &hook_slots::powCompensated);
}

}  // namespace

const VectorPowFn VectorPowVariants[3] = {VectorPowCompensated, VectorPowViaDouble, VectorPowPolynomial};

Status VectorPow(const float* src, float e, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return VectorPowVariants[0](src, e, dst, n, isa, hook);
}

Status VectorPowCompensated(const float* src, float e, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    // Comparing patterns makes each shortcut exact and raises no floating-point flag: 0x40000000
    // (2.0) takes the chain, its neighbour 0x40000001 the general path. It also means that both
    // zeros need their own case.
    const uint32_t pattern = std::bit_cast<uint32_t>(e);
    switch (pattern) {
        case 0x00000000u:  // +0
        case 0x80000000u:  // -0
            return FillOne(src, dst, n, isa);
        case 0x3F800000u: return Copy(src, dst, n, isa);  // 1
        case 0x40000000u: return Chain(src, dst, n, 2, isa);
        case 0x40400000u: return Chain(src, dst, n, 3, isa);
        case 0x40800000u: return Chain(src, dst, n, 4, isa);
        case 0x40A00000u: return Chain(src, dst, n, 5, isa);
        case 0x40C00000u: return Chain(src, dst, n, 6, isa);
        case 0x40E00000u: return Chain(src, dst, n, 7, isa);
        case 0x41000000u: return Chain(src, dst, n, 8, isa);
        case 0x41100000u: return Chain(src, dst, n, 9, isa);
        case 0xBF800000u: return VectorReciprocal(src, dst, n, isa, hook);  // -1
        // The reciprocal sees the products, not the bases, so its zero test applies to them: for e
        // = -4 a base of 1e-20 has a product that underflows to zero, which reports
        // StatusPowZeroDivide although the base is not zero. Codes from here carry the reciprocal
        // slot.
        case 0xC0000000u:  // -2, -3, -4: the chain's whole frame, then the reciprocal in place
        case 0xC0400000u:
        case 0xC0800000u: {
            const int k = pattern == 0xC0000000u ? 2 : pattern == 0xC0400000u ? 3 : 4;
            return ChainThenReciprocal(src, dst, n, k, isa, [&](const float* s, float* d, int32_t m) {
                return VectorReciprocal(s, d, m, isa, hook);
            });
        }
        // The root's own special values apply: a base of -inf gives a NaN with StatusPowDomain,
        // where the usual power function gives +inf.
        case 0x3F000000u: return VectorSqrt(src, dst, n, isa, hook);     // 0.5
        case 0xBF000000u: return VectorInvSqrt(src, dst, n, isa, hook);  // -0.5
        case 0x3FC00000u: return VectorPow1p5(src, dst, n, isa, hook);   // 1.5
        // Other negative integers land here too, so a zero base reports StatusPowDomain for e = -5
        // but StatusPowZeroDivide for e = -4.
        default: return PowGeneral(src, e, dst, n, isa, hook);
    }
}

Status VectorReciprocal(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    // The partner's test for zero relies on the frame having turned DAZ off; otherwise a denormal
    // would compare equal to zero and report a division by zero. As it is, 2^-149 overflows to
    // +inf with code 0.
    return RunUnary<&Kernels::reciprocal, ReciprocalSpecial>(src, dst, n, isa, hook, &hook_slots::reciprocal);
}

Status VectorSqrt(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    // Zeros must go to the partner: their estimate is infinite, and the refinement's product 0 *
    // inf would leave a NaN instead of the zero.
    return RunUnary<&Kernels::sqrt, SqrtSpecial>(src, dst, n, isa, hook, &hook_slots::sqrt);
}

Status VectorInvSqrt(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunUnary<&Kernels::invSqrt, InvSqrtSpecial>(src, dst, n, isa, hook, &hook_slots::invSqrt);
}

Status VectorPow1p5(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    // The lane test compares signed patterns, so one range check also sends every negative base,
    // -0 included, to the partner, which turns -0 into +0.
    return RunUnary<&Kernels::pow1p5, Pow1p5Special>(src, dst, n, isa, hook, &hook_slots::pow1p5);
}

}  // namespace moxcc
