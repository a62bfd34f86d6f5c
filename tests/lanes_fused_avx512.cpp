// The lane vocabulary's vector side for the tests (see lanes_fused_vector.h).
#include <cmath>
#include <cstring>

#include "common/intrinsics.h"
#include "common/lanes.h"
#include "lanes_fused_vector.h"

namespace moxcc::avx512 {

#include "common/float_ops_avx512.inc"
#include "common/lanes_avx512.inc"

namespace {

// R is deduced as a whole row, float[16] or double[8], so out[k] is the destination of one
// operation's full vector.
template <class T, class R>
void Run(const T* a, const T* b, const T* c, R* out, int32_t* trunc, const T* table) {
    using L = fp::VectorLanes<T>;
    using V = typename L::V;
    V va, vb, vc;
    std::memcpy(&va, a, sizeof va);
    std::memcpy(&vb, b, sizeof vb);
    std::memcpy(&vc, c, sizeof vc);
    // The order fixes the row numbers that lanes_fused_test.cpp compares by index.
    const V r[5] = {L::Fma(va, vb, vc), L::Fnma(va, vb, vc), L::Min(va, vb), L::Max(va, vb),
                    L::IfGreater(va, vb, vc, va)};
    for (int k = 0; k < 5; ++k) std::memcpy(out[k], &r[k], sizeof(V));
    const auto t = L::Truncate(va);
    std::memcpy(trunc, &t, sizeof t);
    // Indices |c| clamped to 0..3, formed in the scalar way.
    typename L::I idx;
    int32_t at[16];
    // The remainder wraps: 7 gives 3 and -1.5 gives 1, while NaN and infinities take 0 before any
    // integer conversion.
    for (int i = 0; i < L::kLanes; ++i) at[i] = std::isfinite(c[i]) ? int32_t(std::fabs(c[i])) % 4 : 0;
    std::memcpy(&idx, at, sizeof idx);
    V p, q;
    L::Pair(table, idx, p, q);
    std::memcpy(out[5], &p, sizeof p);
    (void)q;
}

// Must match the table in ExpectLanesAlike, which computes the expected pair from its own copy;
// index 2 selects 5 and 6, and index 3 the last two entries.
const float kTable32[8] = {1, 2, 3, 4, 5, 6, 7, 8};
const double kTable64[8] = {1, 2, 3, 4, 5, 6, 7, 8};

}  // namespace

void LaneOps(const float* a, const float* b, const float* c, float (*out)[16], int32_t* trunc) {
    Run<float>(a, b, c, out, trunc, kTable32);
}
void LaneOps(const double* a, const double* b, const double* c, double (*out)[8], int32_t* trunc) {
    Run<double>(a, b, c, out, trunc, kTable64);
}

}  // namespace moxcc::avx512
