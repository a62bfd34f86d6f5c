// The one-argument routines of the vector power, one lane each: reciprocal,
// square root, inverse square root and x^1.5, each a 14-bit estimate refined
// by one Newton step with fused multiply-adds (every step rounded to nearest
// on its own). Portable forms, the reference of the vector kernels; the lane
// tests decide which lanes go to the scalar partners.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "vector_power/estimates.h"

namespace moxcc::vector_power {
namespace {

constexpr uint32_t kPow1p5FastLow = 0x1d800000;   // 2^-68: the vector range of x^1.5, as signed patterns
constexpr uint32_t kPow1p5FastHigh = 0x69800000;  // 2^84

inline float Rcp14(float x) { return std::bit_cast<float>(Rcp14Bits(std::bit_cast<uint32_t>(x))); }
inline float Rsqrt14(float x) { return std::bit_cast<float>(Rsqrt14Bits(std::bit_cast<uint32_t>(x))); }

// A NaN input leaves every refinement as the estimate's quiet NaN, sign and
// payload of the input (the processor's rule; written out here so that no
// negated operand can change the sign).
inline bool QuietNanOf(float x, float* y) {
    const uint32_t b = std::bit_cast<uint32_t>(x);
    if ((b & 0x7fffffffu) <= 0x7f800000u) return false;
    *y = std::bit_cast<float>(b | 0x400000u);
    return true;
}

inline bool IsZeroOrInf(uint32_t b) {
    const uint32_t a = b & 0x7fffffffu;
    return a == 0 || a == 0x7f800000u;
}

// Zeros, infinities and negative numbers (not NaNs): the rare lanes of the
// square root and the inverse square root.
inline bool RootRare(float x) {
    const uint32_t b = std::bit_cast<uint32_t>(x);
    return IsZeroOrInf(b) || (b > 0x80000000u && b < 0xff800000u);
}

// y0 + y0 * (1 - x * y0); rare when the estimate is zero or infinite.
inline bool ReciprocalLane(float x, float* y) {
    if (QuietNanOf(x, y)) return false;
    const float y0 = Rcp14(x);
    const float e = std::fma(-x, y0, 1.0f);
    *y = std::fma(y0, e, y0);
    return IsZeroOrInf(std::bit_cast<uint32_t>(y0));
}

inline bool InvSqrtLane(float x, float* y) {
    if (QuietNanOf(x, y)) return false;
    const float y0 = Rsqrt14(x);
    const float p = x * y0;
    const float q = y0 * -0.5f;
    const float w = std::fma(p, q, 0.5f);
    *y = std::fma(w, y0, y0);
    return RootRare(x);
}

inline bool SqrtLane(float x, float* y) {
    if (QuietNanOf(x, y)) return false;
    const float y0 = Rsqrt14(x);
    const float h = y0 * 0.5f;
    const float g = x * y0;
    const float w = std::fma(-g, h, 0.5f);
    *y = std::fma(w, g, g);
    return RootRare(x);
}

// x^1.5 leaves the vector arithmetic outside 2^-68 .. 2^84 (signed patterns).
inline bool Pow1p5Rare(float x) {
    const int32_t b = std::bit_cast<int32_t>(x);
    return b < static_cast<int32_t>(kPow1p5FastLow) || b > static_cast<int32_t>(kPow1p5FastHigh);
}

inline bool Pow1p5Lane(float x, float* y) {
    const float y0 = Rsqrt14(x);
    const float s = x * y0;
    const float h = 0.5f * y0;
    const float r = std::fma(-h, s, 0.5f);
    const float q = std::fma(s, r, s);
    *y = q * x;
    return Pow1p5Rare(x);
}

}  // namespace
}  // namespace moxcc::vector_power
