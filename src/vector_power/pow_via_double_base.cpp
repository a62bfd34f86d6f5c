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

// A lane form on every lane of a block, `kBlocks` blocks a full step.
template <class Form, int kBlocks>
struct FormLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = kBlocks;
    Form form;
    uint32_t Compute(const Vec& x, Vec* y) const {
        FlagsKept kept;
        uint32_t m = 0;
        for (int j = 0; j < 16; ++j) m |= static_cast<uint32_t>(form(x.v[j], &y->v[j])) << j;
        return m;
    }
};

template <bool (*Lane)(float, float*)>
struct UnaryForm {
    bool operator()(float x, float* y) const { return Lane(x, y); }
};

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
