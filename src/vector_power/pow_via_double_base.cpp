// Portable block walks of the double-precision power and its one-argument
// routines: the lane forms of pow_via_double_forms.h on 16 lanes at a time,
// the reference of the AVX-512 walks; each block's arithmetic runs under
// FlagsKept, as the vector code raises no flag.
#include <cstring>

#include "vector_power/pow_via_double_forms.h"
#include "vector_power/pow_via_double_kernels.h"

namespace moxcc::base {
namespace {

using vector_power::FlagsKept;
using vector_power::RareLanes;

#include "vector_power/vector_blocks_base.inc"

struct PowForm {
    vector_power::PowViaDoubleSetup setup;
    bool operator()(float x, float* y) const { return vector_power::PowViaDoubleLane(x, setup, y); }
};

template <bool (*Lane)(float, float*)>
void WalkUnary(const float* src, float* dst, int32_t n, RareLanes& rare) {
    WalkBlocks(src, dst, n, FormLanes<UnaryForm<Lane>, 1>{}, &rare);
}

void WalkPow(const float* src, float* dst, int32_t n, RareLanes& rare) {
    WalkBlocks(src, dst, n, FormLanes<PowForm, 2>{{vector_power::MakePowViaDoubleSetup(rare.e)}}, &rare);
}

}  // namespace

const vector_power::PowViaDoubleKernels kPowViaDoubleKernels = {
    WalkPow,
    WalkUnary<vector_power::SqrtViaDoubleLane>,
    WalkUnary<vector_power::InvSqrtViaDoubleLane>,
    WalkUnary<vector_power::Pow1p5ViaDoubleLane>,
};

}  // namespace moxcc::base
