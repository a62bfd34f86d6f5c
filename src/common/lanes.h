// Lane vocabularies: a float form written once, as a template over its lane
// type, serves the base kernel (one pixel per call) and the vector kernel
// (one pixel per lane) with the same operations in the same order.
//
//   template <class L> typename L::V Form(typename L::V x) {
//       return L::Fma(x, L::K(0.5f), L::K(1.0f)) * x;
//   }
//   Form<fp::ScalarLanes<float>>(x);      // base code and scalar tails
//   Form<fp::VectorLanes<float>>(v);      // ISA files: 16 floats (8 doubles) a call
//
// `L::V` is the lane type (float, double; __m512, __m512d in ISA files),
// `L::I` its integer lanes of the same count (int32_t; __m512i of 16 int32,
// __m256i of 8 int32). Products, sums and differences are the operators of
// V, each rounded on its own (-ffp-contract=off); every fused step is named:
//   K(c)               c in every lane, a float or double constant converted
//                      exactly (a float constant gives its own double);
//   Fma(a, b, c)       a * b + c, rounded once;
//   Fnma(a, b, c)      c - a * b, rounded once (fnmadd; a NaN operand passes
//                      on unchanged, never negated);
//   Min, Max           the minps/maxps rule (fp::Min, fp::Max): the second
//                      operand when either is NaN or both are zero;
//   IfGreater(a, b, t, f)  t where a > b, else f (NaN compares false);
//   Truncate(x)        to int32 toward zero (cvttss2si: NaN and overflow give
//                      0x80000000);
//   Pair(table, i, a, b)   a = table[2i], b = table[2i + 1]: one pair of a
//                      table of pairs per lane (a gather in vector code).
//
// The vector twins are in common/lanes_avx512.inc. Everything here is in an
// unnamed namespace: each translation unit keeps its own copy.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/float_ops.h"

// Forms are small and called in hot loops: always inlined.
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
    static constexpr int kLanes = 1;

    static V K(double c) { return static_cast<T>(c); }
    static V Fma(V a, V b, V c) { return std::fma(a, b, c); }
    static V Fnma(V a, V b, V c) { return std::fma(std::isnan(a) ? a : -a, b, c); }
    static V Min(V a, V b) { return fp::Min(a, b); }
    static V Max(V a, V b) { return fp::Max(a, b); }
    static V IfGreater(V a, V b, V t, V f) { return a > b ? t : f; }
    static I Truncate(V x) { return fp::TruncateToInt32(x); }
    static void Pair(const T* table, I i, V& a, V& b) {
        a = table[2 * static_cast<ptrdiff_t>(i)];
        b = table[2 * static_cast<ptrdiff_t>(i) + 1];
    }
};

}  // namespace
}  // namespace moxcc::fp
