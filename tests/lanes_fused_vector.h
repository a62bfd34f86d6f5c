// The vector side of the lane vocabulary tests (tests/lanes_fused_avx512.cpp).
#pragma once

#include <cstdint>

namespace moxcc::avx512 {
// For 16 lanes of a, b, c: out[0..5] = Fma, Fnma, Min, Max, IfGreater(a, b, c, a),
// a table pair's first entry at index Truncate(|c|) clamped to 0..3; truncated
// lanes of a in `trunc`. Float and double (8 lanes) twins.
void LaneOps(const float* a, const float* b, const float* c, float (*out)[16], int32_t* trunc);
void LaneOps(const double* a, const double* b, const double* c, double (*out)[8], int32_t* trunc);
}  // namespace moxcc::avx512
