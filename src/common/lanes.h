// Lane vocabularies: a float form written once, as a template over its lane
// type, serves the base kernel (one pixel per call) and the vector kernel
// (one pixel per lane) with the same operations in the same order.
//
//   template <class L> typename L::V Form(typename L::V x) {
//       return L::Fma(x, L::K(0.5f), L::K(1.0f)) * x;
//   }
//   Form<fp::ScalarLanes<float>>(x);      // base code
//   Form<fp::VectorLanes<float>>(v);      // ISA files: 16 floats (8 doubles) a call
//
// `L::V` is the lane type (float, double; __m512, __m512d in ISA files),
// `L::I` its integer lanes of the same count (int32_t; __m512i of 16 int32,
// __m256i of 8 int32), `L::M` a lane mask (bool; __mmask16, __mmask8).
// Products, sums, differences, quotients and negations are the operators of
// V, each rounded on its own (-ffp-contract=off); every fused step is named:
//   K(c)               c in every lane, a float or double constant converted
//                      exactly (a float constant gives its own double);
//   Fma(a, b, c)       a * b + c, rounded once;
//   Fnma(a, b, c)      c - a * b, rounded once (fnmadd; a NaN operand passes
//                      on unchanged, never negated);
//   Min, Max           the minps/maxps rule (fp::Min, fp::Max): the second
//                      operand when either is NaN or both are zero;
//   Lt, Le, Eq, Gt, Ge the ordered comparisons (false where either is NaN);
//   IsNan(x)           x is a NaN;
//   And, Or, AndNot    of masks (AndNot(a, b): a and not b);
//   Select(m, t, f)    t where m, else f;
//   IfGreater(a, b, t, f)  Select(Gt(a, b), t, f);
//   Truncate(x)        to int32 toward zero (cvttss2si: NaN and overflow give
//                      0x80000000); Convert(x) to int32 in the thread's MXCSR
//                      rounding mode (cvtss2si, the same indefinite value);
//   TruncateOrZero(m, x), ConvertOrZero(m, x)  0 where m, else Truncate(x),
//                      Convert(x) (one masked conversion in vector code);
//   Float(i)           int32 to the lane type (cvtsi2ss: exact below 2^24);
//   Rcp(x)             the legacy reciprocal estimate (fp::RcpEstimate:
//                      rcpss in base code, vrcpps on 256-bit halves in vector
//                      code, the same value in every lane on one processor);
//   RcpNewtonStep(x, r0)  fp::RcpNewtonStep, one Newton step on r0;
//   Pair(table, i, a, b)   a = table[2i], b = table[2i + 1]: one pair of a
//                      table of pairs per lane (a gather in vector code).
//
// NaN payloads: where two NaN operands meet, which payload an operation keeps
// is the compiler's choice (it may swap the operands of a sum or a product),
// so a form whose results can be NaN makes them one NaN before storing them
// (Select(IsNan(x), K(NaN), x)) when base and vector bytes must agree.
//
// The vector twins are in common/lanes_avx512.inc. Everything here is in an
// unnamed namespace: each translation unit keeps its own copy.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/float_ops.h"

#define MOXCC_LANE [[gnu::always_inline]] static inline
// Forms written over L are small and called in hot loops: always inlined.
#ifndef MOXCC_INLINE
#define MOXCC_INLINE [[gnu::always_inline]] inline
#endif

namespace moxcc::fp {
namespace {

template <class T>
struct ScalarLanes {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    using V = T;
    using I = int32_t;
    using M = bool;
    static constexpr int kLanes = 1;

    MOXCC_LANE V K(double c) { return static_cast<T>(c); }
    MOXCC_LANE V Fma(V a, V b, V c) { return std::fma(a, b, c); }
    MOXCC_LANE V Fnma(V a, V b, V c) { return std::fma(std::isnan(a) ? a : -a, b, c); }
    MOXCC_LANE V Min(V a, V b) { return fp::Min(a, b); }
    MOXCC_LANE V Max(V a, V b) { return fp::Max(a, b); }
    MOXCC_LANE M Lt(V a, V b) { return a < b; }
    MOXCC_LANE M Le(V a, V b) { return a <= b; }
    MOXCC_LANE M Eq(V a, V b) { return a == b; }
    MOXCC_LANE M Gt(V a, V b) { return a > b; }
    MOXCC_LANE M Ge(V a, V b) { return a >= b; }
    MOXCC_LANE M IsNan(V x) { return x != x; }
    MOXCC_LANE M And(M a, M b) { return a && b; }
    MOXCC_LANE M Or(M a, M b) { return a || b; }
    MOXCC_LANE M AndNot(M a, M b) { return a && !b; }
    MOXCC_LANE V Select(M m, V t, V f) { return m ? t : f; }
    MOXCC_LANE V IfGreater(V a, V b, V t, V f) { return a > b ? t : f; }
    MOXCC_LANE I Truncate(V x) { return fp::TruncateToInt32(x); }
    MOXCC_LANE I Convert(V x) { return fp::ConvertToInt32(x); }
    MOXCC_LANE I TruncateOrZero(M m, V x) { return m ? 0 : fp::TruncateToInt32(x); }
    MOXCC_LANE I ConvertOrZero(M m, V x) { return m ? 0 : fp::ConvertToInt32(x); }
    MOXCC_LANE V Float(I i) { return static_cast<T>(i); }
    MOXCC_LANE V Rcp(V x) { return fp::RcpEstimate(x); }
    MOXCC_LANE V RcpNewtonStep(V x, V r0) { return fp::RcpNewtonStep(x, r0); }
    MOXCC_LANE void Pair(const T* table, I i, V& a, V& b) {
        a = table[2 * static_cast<ptrdiff_t>(i)];
        b = table[2 * static_cast<ptrdiff_t>(i) + 1];
    }
};

}  // namespace
}  // namespace moxcc::fp
