// Portable block walks of the vector power: the lane forms on 16 lanes at a
// time, the reference of the AVX-512 walks. The vector code rounds with
// exceptions suppressed; here each block's arithmetic runs under FlagsKept,
// so the MXCSR flags after a call are the same on both paths. The product
// chains raise their flags on both paths alike.
#include <cstring>

#include "vector_power/pow_forms.h"
#include "vector_power/unary_forms.h"
#include "vector_power/vector_power_kernels.h"

namespace moxcc::base {
namespace {

using vector_power::FlagsKept;
using vector_power::RareLanes;

#include "vector_power/vector_blocks_base.inc"

// A lane form on every lane, its flags kept out of view.
template <bool (*Lane)(float, float*)>
struct UnaryLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    uint32_t Compute(const Vec& x, Vec* y) const {
        FlagsKept kept;
        uint32_t m = 0;
        for (int j = 0; j < 16; ++j) m |= static_cast<uint32_t>(Lane(x.v[j], &y->v[j])) << j;
        return m;
    }
};

struct PowLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    vector_power::PowSetup setup;
    uint32_t Compute(const Vec& x, Vec* y) const {
        FlagsKept kept;
        uint32_t m = 0;
        for (int j = 0; j < 16; ++j) m |= static_cast<uint32_t>(vector_power::PowLane(x.v[j], setup, &y->v[j])) << j;
        return m;
    }
};

template <bool (*Lane)(float, float*)>
void WalkUnary(const float* src, float* dst, int32_t n, RareLanes& rare) {
    WalkBlocks(src, dst, n, UnaryLanes<Lane>{}, &rare);
}

void WalkPow(const float* src, float* dst, int32_t n, RareLanes& rare) {
    PowLanes lanes;
    {
        FlagsKept kept;
        lanes.setup = vector_power::MakePowSetup(rare.e);
    }
    WalkBlocks(src, dst, n, lanes, &rare);
}

// x * (x * (... (x * x))), k factors, under the call's MXCSR.
struct ChainLanes {
    static constexpr float kIdle = 0.0f;
    int k;
    uint32_t Compute(const Vec& x, Vec* y) const {
        for (int j = 0; j < 16; ++j) {
            const float v = x.v[j];
            float p = v * v;
            for (int f = 2; f < k; ++f) p = v * p;
            y->v[j] = p;
        }
        return 0;
    }
};

void Chain(const float* src, float* dst, int32_t n, int k) { WalkPlain(src, dst, n, ChainLanes{k}); }

void Copy(const float* src, float* dst, int32_t n) {
    std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));  // bits as they are; dst may be src
}

void FillOne(float* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = 1.0f;
}

}  // namespace

const vector_power::VectorPowerKernels kVectorPowerKernels = {
    WalkPow,
    WalkUnary<vector_power::ReciprocalLane>,
    WalkUnary<vector_power::SqrtLane>,
    WalkUnary<vector_power::InvSqrtLane>,
    WalkUnary<vector_power::Pow1p5Lane>,
    Chain,
    Copy,
    FillOne,
};

}  // namespace moxcc::base
