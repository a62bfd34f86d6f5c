// Portable block walks of the polynomial vector power: the lane forms of
// pow_polynomial_forms.h on 16 lanes at a time, the reference of the AVX-512
// walks. Each block's arithmetic runs under FlagsKept (the vector code
// raises no flag).
#include <cstring>

#include "vector_power/pow_polynomial_forms.h"
#include "vector_power/pow_polynomial_kernels.h"

namespace moxcc::base {
namespace {

using vector_power::FlagsKept;
using vector_power::RareLanes;

#include "vector_power/vector_blocks_base.inc"

struct PolyPowForm {
    float e;
    bool eRare;
    bool operator()(float x, float* y) const { return vector_power::PolyPowLane(x, e, eRare, y); }
};

void WalkPow(const float* src, float* dst, int32_t n, RareLanes& rare) {
    WalkBlocks(src, dst, n, FormLanes<PolyPowForm, 2>{{rare.e, vector_power::PolyExponentRare(rare.e)}}, &rare);
}

template <bool (*Lane)(float, float*), int kBlocks>
void WalkUnary(const float* src, float* dst, int32_t n, RareLanes& rare) {
    WalkBlocks(src, dst, n, FormLanes<UnaryForm<Lane>, kBlocks>{}, &rare);
}

// The cube root and x^(2/3) mark no lane.
template <const vector_power::CbrtMember& kMember>
bool NeverRare(float x, float* y) {
    vector_power::CbrtLane(kMember, x, y);
    return false;
}

}  // namespace

const vector_power::PowPolynomialKernels kPowPolynomialKernels = {
    WalkPow,
    WalkUnary<vector_power::ReciprocalPolyLane, 2>,
    WalkUnary<vector_power::SqrtPolyLane, 2>,
    WalkUnary<vector_power::InvSqrtPolyLane, 1>,
    WalkUnary<vector_power::Pow1p5PolyLane, 1>,
    WalkUnary<NeverRare<vector_power::kCbrtMember>, 2>,
    WalkUnary<NeverRare<vector_power::kPow2Over3Member>, 2>,
    WalkUnary<vector_power::CbrtMemberLane<vector_power::kInvCbrtMember>, 2>,
};

}  // namespace moxcc::base
