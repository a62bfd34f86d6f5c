// The polynomial vector power: the exponent dispatch of VectorPowPolynomial,
// its general path and the one-argument routines it hands exponents to. Each
// routine runs the frame of vector_frame.h with the block walk `isa` picks.
#include "vector_power/pow_polynomial.h"

#include <bit>

#include "vector_power/inline_paths.h"
#include "vector_power/pow_polynomial_kernels.h"
#include "vector_power/vector_frame.h"

namespace moxcc {

namespace hook_slots {
// The cube root and x^(2/3) have no slot here: their walks mark no lane, so no partner runs that
// could return a code, and their calls pass nullptr instead.
ErrorHookSlot powPolynomial, reciprocalPolynomial, sqrtPolynomial, invSqrtPolynomial, pow1p5Polynomial,
    invCbrtPolynomial;
}  // namespace hook_slots

namespace {

using vector_power::Chain;
using vector_power::ChainThenReciprocal;
using vector_power::Copy;
using vector_power::FillOne;
using vector_power::PowPartner;
using vector_power::RunFrame;
using vector_power::UnaryPartner;
using Kernels = vector_power::PowPolynomialKernels;

// Never called: the walks of the cube root and x^(2/3) mark no lane.
int32_t NoPartner(const float*, float, float*) { return 0; }

// kWalk is fixed at compile time and names one entry of the kernel table, while isa picks the
// table at run time; one body thus serves the seven one-argument routines.
template <vector_power::BlockWalk Kernels::*kWalk>
Status RunUnary(const float* src, float* dst, int32_t n, Isa isa, vector_power::LanePartner partner, ErrorHook hook,
                ErrorHookSlot* slot) {
    return RunFrame(src, dst, n, 0.0f, vector_power::PowPolynomialKernelsFor(isa).*kWalk, partner, hook, slot);
}

// The walk has no parameter for e. It travels through the frame, and the walk reads it back as
// rare.e.
Status PowGeneral(const float* src, float e, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunFrame(src, dst, n, e, vector_power::PowPolynomialKernelsFor(isa).powGeneral, PowPartner, hook,
                    &hook_slots::powPolynomial);
}

}  // namespace

Status VectorPowPolynomial(const float* src, float e, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    // The switch compares bit patterns, so only the exact float takes a shortcut: 0x3EAAAAAA, one
    // step below 1/3, goes to the general path. The two zeros have different patterns and need a
    // case each.
    const uint32_t pattern = std::bit_cast<uint32_t>(e);
    switch (pattern) {
        case 0x00000000u:  // +0
        case 0x80000000u:  // -0
            return FillOne(src, dst, n, isa);
        case 0x3F800000u: return Copy(src, dst, n, isa);  // 1
        // The cast is exact for these whole numbers: 0x40A00000 is 5.0f and gives k = 5. The
        // exponent 10 has no case and is approximated by the general path.
        case 0x40000000u:  // 2..9: the pattern is the number of factors
        case 0x40400000u:
        case 0x40800000u:
        case 0x40A00000u:
        case 0x40C00000u:
        case 0x40E00000u:
        case 0x41000000u:
        case 0x41100000u: return Chain(src, dst, n, static_cast<int>(e), isa);
        case 0xBF800000u: return VectorReciprocalPolynomial(src, dst, n, isa, hook);  // -1
        // For e = -3 the cast gives -3 and k = 3. dst holds the products between the two passes,
        // and a failed chain returns before the reciprocal runs. Under round to nearest a product
        // that overflows becomes an infinity, so 1e20 with e = -2 ends as 0.
        case 0xC0000000u:  // -2, -3, -4: the chain's whole frame, then the reciprocal in place
        case 0xC0400000u:
        case 0xC0800000u:
            return ChainThenReciprocal(
                src, dst, n, -static_cast<int>(e), isa,
                [&](const float* s, float* d, int32_t m) { return VectorReciprocalPolynomial(s, d, m, isa, hook); });
        case 0x3F000000u: return VectorSqrtPolynomial(src, dst, n, isa, hook);       // 0.5
        case 0xBF000000u: return VectorInvSqrtPolynomial(src, dst, n, isa, hook);    // -0.5
        case 0x3FC00000u: return VectorPow1p5Polynomial(src, dst, n, isa, hook);     // 1.5
        // These patterns are the floats nearest to the thirds, which no float holds exactly. The
        // negative base keeps its sign in the two cube roots, whereas the general path treats it
        // as rare.
        case 0x3EAAAAABu: return VectorCbrtPolynomial(src, dst, n, isa, hook);       // 1/3
        case 0xBEAAAAABu: return VectorInvCbrtPolynomial(src, dst, n, isa, hook);    // -1/3
        case 0x3F2AAAABu: return VectorPow2Over3Polynomial(src, dst, n, isa, hook);  // 2/3
        default: return PowGeneral(src, e, dst, n, isa, hook);
    }
}

Status VectorReciprocalPolynomial(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunUnary<&Kernels::reciprocal>(src, dst, n, isa, UnaryPartner<ReciprocalSpecial>, hook,
                                          &hook_slots::reciprocalPolynomial);
}

Status VectorSqrtPolynomial(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunUnary<&Kernels::sqrt>(src, dst, n, isa, UnaryPartner<SqrtSpecial>, hook, &hook_slots::sqrtPolynomial);
}

Status VectorInvSqrtPolynomial(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunUnary<&Kernels::invSqrt>(src, dst, n, isa, UnaryPartner<InvSqrtSpecial>, hook,
                                       &hook_slots::invSqrtPolynomial);
}

Status VectorPow1p5Polynomial(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunUnary<&Kernels::pow1p5>(src, dst, n, isa, UnaryPartner<Pow1p5Special>, hook,
                                      &hook_slots::pow1p5Polynomial);
}

// The hook is handed on only to keep the common signature; with no rare lane there is nothing to
// report.
Status VectorCbrtPolynomial(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunUnary<&Kernels::cbrt>(src, dst, n, isa, NoPartner, hook, nullptr);
}

Status VectorPow2Over3Polynomial(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunUnary<&Kernels::pow2Over3>(src, dst, n, isa, NoPartner, hook, nullptr);
}

// Unlike the plain cube root, this one needs a partner, because a zero must report a code along
// with its infinity.
Status VectorInvCbrtPolynomial(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunUnary<&Kernels::invCbrt>(src, dst, n, isa, UnaryPartner<InvCbrtSpecialPolynomial>, hook,
                                       &hook_slots::invCbrtPolynomial);
}

// Expects only lanes the walk marked: a zero, an infinity or a NaN. Whatever is not an infinity or
// NaN is treated as a zero without a further test.
int32_t InvCbrtSpecialPolynomial(const float* x, float* out) {
    const float v = *x;
    if ((std::bit_cast<uint32_t>(v) & 0x7f800000u) == 0x7f800000u) {
        *out = std::bit_cast<uint32_t>(v) & 0x007fffffu ? v / v : 0.0f / v;  // a quiet NaN; +-0 for +-inf
        // Infinities and NaNs have a value but no error, hence code 0.
        return 0;
    }
    *out = 1.0f / v;  // a zero: +-inf, the divide-by-zero of the quotient
    return StatusPowZeroDivide;
}

}  // namespace moxcc
