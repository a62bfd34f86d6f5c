// Scalar twins of the vector floating-point primitives: one lane of each
// instruction, bit for bit, in base code. A family that computes in float
// writes its per-pixel forms with these (base kernels and the scalar tails of
// vector kernels), and its AVX-512 kernels with the vector overloads of the
// same names from float_ops_avx512.inc; both then give the same bits, NaNs,
// signed zeros and out-of-range conversions included.
//
// - Min, Max: the minps/maxps (minpd/maxpd) lane rule: a < b ? a : b, so the
//   second operand comes back when either is NaN or both are zero.
// - ConvertToInt32/64: cvtss2si/cvtsd2si (cvtps2dq...), rounding in the
//   thread's MXCSR mode; TruncateToInt32/64: cvttss2si/cvttsd2si. NaN and
//   every value outside the destination range give the integer indefinite
//   value, the most negative integer (0x80000000, 0x8000000000000000).
// - SaturateI32To{U8,I8,U16,I16}, SaturateI16To{U8,I8}: signed source,
//   clamped to the destination range (vpackusdw, vpackssdw, vpackuswb,
//   vpacksswb, vpmovsdb, vpmovsdw, and vpmovusdb after a max with 0).
//   SaturateU32To{U8,U16}, SaturateU16ToU8: unsigned source, only an upper
//   clamp (vpmovusdb, vpmovusdw, vpmovuswb: 0xffffffff gives 255).
// - RcpEstimate, RsqrtEstimate: the processor's legacy 12-bit estimates
//   (rcpss, rsqrtss; relative error at most 1.5 * 2^-12), whose values differ
//   between processor designs: the vector twins use vrcpps/vrsqrtps on
//   256-bit halves, which give the scalar instruction's value in every lane,
//   never the 14-bit vrcp14ps/vrsqrt14ps.
// - RcpNewtonStep(x, r0): one Newton step r1 = (r0 + r0) - r0 * (r0 * x) with
//   r0 * x rounded and the multiply-subtract fused, in the MXCSR mode;
//   RcpRefined(x) applies it to RcpEstimate(x).
// - Add, Mul, Fma: a + b, a * b and the fused a * b + c in the MXCSR mode,
//   whose NaN is fixed by the operand order: the first NaN operand, quieted
//   (the SSE rule for addss/mulss with a as the first source), else the
//   instruction's own result (the default NaN of inf - inf or 0 * inf).
//   The compiler may swap the operands of + and * (and picks the operand
//   form of a fused instruction), so where two NaN payloads meet, plain
//   arithmetic gives either; a float form that must give the same NaN on
//   every code path is written with these, and its vector kernels compute
//   with plain intrinsics and hand a block with a NaN result (NanLanes) to
//   the form. Quiet(a) is a with its quiet bit set.
//
// Everything is in an unnamed namespace: an ISA file that includes this
// header for its scalar tails compiles its own copy with its own flags, and
// the linker never hands a base caller that copy.
#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace moxcc::fp {
namespace {

// ----------------------------------------------------------- min and max
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline double Min(double a, double b) { return a < b ? a : b; }
inline double Max(double a, double b) { return a > b ? a : b; }

// ----------------------------------------------------- float to integer
// The instructions themselves: every x86-64 processor has them, and no
// portable expression gives the indefinite value as cheaply.
inline int32_t ConvertToInt32(float x) { return _mm_cvtss_si32(_mm_set_ss(x)); }
inline int32_t ConvertToInt32(double x) { return _mm_cvtsd_si32(_mm_set_sd(x)); }
inline int64_t ConvertToInt64(float x) { return _mm_cvtss_si64(_mm_set_ss(x)); }
inline int64_t ConvertToInt64(double x) { return _mm_cvtsd_si64(_mm_set_sd(x)); }
inline int32_t TruncateToInt32(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }
inline int32_t TruncateToInt32(double x) { return _mm_cvttsd_si32(_mm_set_sd(x)); }
inline int64_t TruncateToInt64(float x) { return _mm_cvttss_si64(_mm_set_ss(x)); }
inline int64_t TruncateToInt64(double x) { return _mm_cvttsd_si64(_mm_set_sd(x)); }

// ------------------------------------------------- saturating narrowing
inline uint8_t SaturateI32ToU8(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
inline int8_t SaturateI32ToI8(int32_t v) { return static_cast<int8_t>(std::clamp(v, -128, 127)); }
inline uint16_t SaturateI32ToU16(int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 65535)); }
inline int16_t SaturateI32ToI16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
inline uint8_t SaturateI16ToU8(int16_t v) { return static_cast<uint8_t>(std::clamp<int16_t>(v, 0, 255)); }
inline int8_t SaturateI16ToI8(int16_t v) { return static_cast<int8_t>(std::clamp<int16_t>(v, -128, 127)); }
inline uint8_t SaturateU32ToU8(uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(v, 255)); }
inline uint16_t SaturateU32ToU16(uint32_t v) { return static_cast<uint16_t>(std::min<uint32_t>(v, 65535)); }
inline uint8_t SaturateU16ToU8(uint16_t v) { return static_cast<uint8_t>(std::min<uint16_t>(v, 255)); }

// ------------------------------------------- reciprocal estimates and step
inline float RcpEstimate(float x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))); }
inline float RsqrtEstimate(float x) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x))); }

// fma(r0, -p, r0 + r0) with p = r0 * x rounded, as the vector step's fnmadd
// computes -(r0 * p) + (r0 + r0). fnmadd passes a NaN operand on unchanged,
// so a NaN p (an infinite or zero x, or a NaN x) is passed on as it is, never
// negated: the NaN that comes out is then the same in both, sign included,
// whichever operand's NaN the fused operation prefers.
inline float RcpNewtonStep(float x, float r0) {
    const float p = r0 * x;
    return std::fmaf(r0, std::isnan(p) ? p : -p, r0 + r0);
}
inline float RcpRefined(float x) { return RcpNewtonStep(x, RcpEstimate(x)); }

// ------------------------------------------------ NaN-ordered arithmetic
inline float Quiet(float a) {
    uint32_t bits;
    __builtin_memcpy(&bits, &a, 4);
    bits |= 0x400000u;
    __builtin_memcpy(&a, &bits, 4);
    return a;
}
inline float Add(float a, float b) { return std::isnan(a) ? Quiet(a) : std::isnan(b) ? Quiet(b) : a + b; }
inline float Mul(float a, float b) { return std::isnan(a) ? Quiet(a) : std::isnan(b) ? Quiet(b) : a * b; }
inline float Fma(float a, float b, float c) {
    return std::isnan(a) ? Quiet(a) : std::isnan(b) ? Quiet(b) : std::isnan(c) ? Quiet(c) : std::fmaf(a, b, c);
}

}  // namespace
}  // namespace moxcc::fp
