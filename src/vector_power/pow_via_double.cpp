// The double-precision power: its exponent dispatch, its general path and
// the one-argument routines it delegates to, each in the frame of
// vector_frame.h with its own hook slot. The rare lanes use the partners of
// VectorPow (PowScalarSpecial, SqrtSpecial, InvSqrtSpecial, Pow1p5Special
// and the reciprocal's division), which give exactly the values these
// routines need.
#include "vector_power/pow_via_double.h"

#include <bit>

#include "vector_power/inline_paths.h"
#include "vector_power/pow_via_double_kernels.h"
#include "vector_power/vector_frame.h"
#include "vector_power/vector_power_kernels.h"

namespace moxcc {

namespace hook_slots {
// RunFrame gets the address of one of these, so a delegated exponent reports under the routine
// that does the work: e = 0.5 uses sqrtViaDouble, not powViaDouble.
ErrorHookSlot powViaDouble, reciprocalViaDouble, sqrtViaDouble, invSqrtViaDouble, pow1p5ViaDouble;
}  // namespace hook_slots

namespace {

using vector_power::BlockWalk;
using vector_power::PowPartner;
using vector_power::PowViaDoubleKernelsFor;
using vector_power::RunFrame;
using vector_power::UnaryPartner;
using vector_power::VectorPowerKernelsFor;

template <int32_t (*Special)(const float*, float*)>
Status RunUnary(const float* src, float* dst, int32_t n, BlockWalk walk, ErrorHook hook, ErrorHookSlot* slot) {
    // RunFrame takes an exponent because the general power walk reads it as rare.e; a routine of
    // one argument has none, so 0.0f only fills the place.
    return RunFrame(src, dst, n, 0.0f, walk, UnaryPartner<Special>, hook, slot);
}

}  // namespace

Status VectorPowViaDouble(const float* src, float e, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    // The match is on exact bits: a neighbour such as 0x3F000001 is not taken for 0.5 and goes to
    // the general path. The two zeros need a label each because their patterns differ, and a NaN
    // falls to default.
    switch (std::bit_cast<uint32_t>(e)) {
        case 0x00000000u:  // +0
        case 0x80000000u:  // -0
            return vector_power::FillOne(src, dst, n, isa);
        case 0x3F800000u: return vector_power::Copy(src, dst, n, isa);                              // 1
        case 0x40000000u: return vector_power::Chain(src, dst, n, 2, isa);                          // 2
        case 0x3FC00000u: return VectorPow1p5ViaDouble(src, dst, n, isa, hook);                     // 1.5
        case 0x3F000000u: return VectorSqrtViaDouble(src, dst, n, isa, hook);                       // 0.5
        case 0xBF000000u: return VectorInvSqrtViaDouble(src, dst, n, isa, hook);                    // -0.5
        case 0xBF800000u: return VectorReciprocalViaDouble(src, dst, n, isa, hook);                 // -1
        default:
            return RunFrame(src, dst, n, e, PowViaDoubleKernelsFor(isa).powGeneral, PowPartner, hook,
                            &hook_slots::powViaDouble);
    }
}

Status VectorReciprocalViaDouble(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    // The walk comes from VectorPowerKernelsFor, unlike those of the other routines here:
    // PowViaDoubleKernels holds only the general power, the square root, its inverse and x^1.5.
    return RunUnary<ReciprocalSpecial>(src, dst, n, VectorPowerKernelsFor(isa).reciprocal, hook,
                                       &hook_slots::reciprocalViaDouble);
}

Status VectorSqrtViaDouble(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    // Walk and partner belong together: the walk's lane test decides which elements SqrtSpecial
    // must supply, so changing one means checking the other.
    return RunUnary<SqrtSpecial>(src, dst, n, PowViaDoubleKernelsFor(isa).sqrt, hook, &hook_slots::sqrtViaDouble);
}

Status VectorInvSqrtViaDouble(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunUnary<InvSqrtSpecial>(src, dst, n, PowViaDoubleKernelsFor(isa).invSqrt, hook,
                                    &hook_slots::invSqrtViaDouble);
}

Status VectorPow1p5ViaDouble(const float* src, float* dst, int32_t n, Isa isa, ErrorHook hook) {
    return RunUnary<Pow1p5Special>(src, dst, n, PowViaDoubleKernelsFor(isa).pow1p5, hook, &hook_slots::pow1p5ViaDouble);
}

}  // namespace moxcc
