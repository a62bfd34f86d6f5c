// The lane vocabulary test's vector side: each ISA file runs the operations
// of tests/lanes_cases.inc on 16 floats at a time.
#pragma once

#include <cstddef>

namespace moxtest::lanes {

enum class Op {
    kSum, kDifference, kProduct, kQuotient, kNegation, kFma, kFnma, kMin, kMax,
    kLt, kLe, kEq, kGt, kGe, kIsNan, kAnd, kOr, kAndNot, kSelect, kIfGreater,
    kTruncate, kConvert, kTruncateOrZero, kConvertOrZero, kFloat, kRcp, kRcpNewtonStep, kPair,
};
inline constexpr Op kAllOps[] = {
    Op::kSum, Op::kDifference, Op::kProduct, Op::kQuotient, Op::kNegation, Op::kFma, Op::kFnma,
    Op::kMin, Op::kMax, Op::kLt, Op::kLe, Op::kEq, Op::kGt, Op::kGe, Op::kIsNan, Op::kAnd, Op::kOr,
    Op::kAndNot, Op::kSelect, Op::kIfGreater, Op::kTruncate, Op::kConvert, Op::kTruncateOrZero,
    Op::kConvertOrZero, Op::kFloat, Op::kRcp, Op::kRcpNewtonStep, Op::kPair,
};

// out[i] = Apply(op, a[i], b[i], c[i]) for i < n (n a multiple of 16); table:
// 64 floats for kPair.
using RunFn = void (*)(Op op, const float* a, const float* b, const float* c, const float* table, float* out,
                       size_t n);

}  // namespace moxtest::lanes

namespace moxcc::avx512::lanetest {
void Run(moxtest::lanes::Op op, const float* a, const float* b, const float* c, const float* table, float* out,
         size_t n);
}
