// The vector side of the float twins' tests: one entry per ISA file
// (tests/float_ops_avx512.cpp, tests/float_ops_avx512vbmi.cpp) running the
// vector twins, the real pack instructions and the scalar twins compiled
// with that file's flags over arrays.
#pragma once

#include <cstddef>

#include "frame/isa.h"

namespace moxtest::floatops {

// What Run computes from `a` (and `b`) into `out`, n input elements (n a
// multiple of 64). Element types: F float, D double, I32/I16 signed, U32/U16
// unsigned integers of that width.
enum class Op {
    kRcp,           // F -> F, fp::RcpEstimate(__m512)
    kRcp256,        // the __m256 overload
    kRcp128,        // the __m128 overload
    kRcpIsaScalar,  // fp::RcpEstimate(float) compiled with the ISA flags
    kRsqrt,
    kRsqrt256,
    kRsqrt128,
    kRsqrtIsaScalar,
    kRcpRefined,           // fp::RcpRefined(__m512)
    kRcpRefinedIsaScalar,  // fp::RcpRefined(float) with the ISA flags
    kMinF,                 // F, F -> F
    kMaxF,
    kMinD,  // D, D -> D
    kMaxD,
    kCvtF32I32,  // F -> I32
    kCvttF32I32,
    kCvtF64I32,  // D -> I32
    kCvttF64I32,
    kCvtF32I64,  // F -> I64
    kCvttF32I64,
    kCvtF64I64,  // D -> I64
    kCvttF64I64,
    kSatI32U8,  // the narrowing twins, I32 -> U8 ...
    kSatI32I8,
    kSatI32U16,
    kSatI32I16,
    kSatI16U8,
    kSatI16I8,
    kSatU32U8,
    kSatU32U16,
    kSatU16U8,
    kPackusdw,          // I32 -> U16 by vpackusdw, lanes put back in order
    kPackssdw,          // I32 -> I16 by vpackssdw
    kPackuswb,          // I16 -> U8 by vpackuswb
    kPacksswb,          // I16 -> I8 by vpacksswb
    kPackssdwPackuswb,  // I32 -> U8 by vpackssdw, then vpackuswb
};

using RunFn = void (*)(Op op, const void* a, const void* b, void* out, size_t n);

}  // namespace moxtest::floatops

namespace moxcc::avx512::floattest {
void Run(moxtest::floatops::Op op, const void* a, const void* b, void* out, size_t n);
}
namespace moxcc::avx512vbmi::floattest {
void Run(moxtest::floatops::Op op, const void* a, const void* b, void* out, size_t n);
}
