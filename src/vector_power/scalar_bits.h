// Scalar twins of the AVX-512 float decomposition and scaling instructions,
// bit for bit on every input (denormals taken as they are, as with
// denormals-are-zero off), written on bit patterns so that they depend on no
// rounding mode and raise no floating-point flag:
//   GetMantissa   VGETMANTPS, interval [1, 2), sign taken from the source
//   GetExponent   VGETEXPPS: floor(log2 |x|) as a float
//   RoundToScale  VRNDSCALEPS, round to nearest even at M fraction bits
//   Scale         VSCALEFPS: a * 2^floor(b), rounded to nearest even
// A NaN operand gives that NaN made quiet (the first one of Scale if both are).
#pragma once

#include <bit>
#include <cstdint>

namespace moxcc::vector_power {
namespace scalar_bits {

inline constexpr uint32_t kSign = 0x80000000u, kInf = 0x7f800000u, kQuiet = 0x00400000u;
inline constexpr uint32_t kDefaultNan = 0xffc00000u;  // the result of an invalid operation

inline constexpr float F32(uint32_t b) { return std::bit_cast<float>(b); }
inline constexpr uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }
inline constexpr bool IsNan(uint32_t b) { return (b & ~kSign) > kInf; }

// |x| = m * 2^k with m in [1, 2) as a 23-bit fraction; a finite non-zero |x|.
struct Normalised {
    int32_t k;
    uint32_t fraction;
};
inline constexpr Normalised Normalise(uint32_t a) {
    const int32_t field = static_cast<int32_t>(a >> 23);
    if (field != 0) return {field - 127, a & 0x7fffffu};
    const int shift = std::countl_zero(a) - 8;  // brings the leading one of a denormal to bit 23
    return {-126 - shift, (a << shift) & 0x7fffffu};
}

// x with its exponent replaced so that |m| lies in [1, 2), sign kept; zeros
// and infinities give 1.0 with their sign.
inline constexpr float GetMantissa(float x) {
    const uint32_t b = Bits(x), a = b & ~kSign;
    if (IsNan(b)) return F32(b | kQuiet);
    const uint32_t fraction = a == 0 || a == kInf ? 0u : Normalise(a).fraction;
    return F32((b & kSign) | 0x3f800000u | fraction);
}

// floor(log2 |x|): -inf for zeros, +inf for infinities.
inline constexpr float GetExponent(float x) {
    const uint32_t b = Bits(x), a = b & ~kSign;
    if (IsNan(b)) return F32(b | kQuiet);
    if (a == 0) return F32(kSign | kInf);
    if (a == kInf) return F32(kInf);
    return static_cast<float>(Normalise(a).k);  // |k| <= 149: exact
}

// x rounded to the nearest multiple of 2^-M (0 <= M <= 23), ties to even;
// the sign of x stays (a negative x that rounds to zero gives -0).
inline float RoundToScale(float x, int M) {
    const uint32_t b = Bits(x), a = b & ~kSign;
    if (IsNan(b)) return F32(b | kQuiet);
    if (a == 0 || a == kInf) return x;
    const Normalised u = Normalise(a);
    const int32_t drop = 23 - M - u.k;     // fraction bits below 2^-M
    if (drop <= 0) return x;               // already a multiple
    if (drop > 24) return F32(b & kSign);  // below half of 2^-M
    const uint32_t sig = u.fraction | 0x800000u;
    uint32_t kept = sig >> drop;
    const uint32_t rest = sig & ((1u << drop) - 1u), half = 1u << (drop - 1);
    if (rest > half || (rest == half && (kept & 1u))) ++kept;
    // kept * 2^-M: kept < 2^25 converts exactly, and the power of two is exact.
    const float v = static_cast<float>(kept) * F32(static_cast<uint32_t>(127 - M) << 23);
    return F32(Bits(v) | (b & kSign));
}

// a * 2^floor(b), one rounding to nearest even (denormal results included).
inline float Scale(float a, float b) {
    const uint32_t ab = Bits(a), bb = Bits(b);
    if (IsNan(ab)) return F32(ab | kQuiet);
    if (IsNan(bb)) return F32(bb | kQuiet);
    const uint32_t aa = ab & ~kSign, sign = ab & kSign;
    const bool aZero = aa == 0, aInf = aa == kInf;
    if ((bb & ~kSign) == kInf) {
        const bool up = !(bb & kSign);
        if (up ? aZero : aInf) return F32(kDefaultNan);  // 0 * 2^inf, inf * 2^-inf
        return F32(sign | (up ? kInf : 0u));
    }
    if (aZero || aInf) return a;
    // floor(b), clamped where every result is already an infinity or a zero.
    const float fb = b < -400.0f ? -400.0f : b > 400.0f ? 400.0f : b;
    int32_t n = static_cast<int32_t>(fb);
    if (static_cast<float>(n) > fb) --n;
    const Normalised u = Normalise(aa);
    const int32_t k = u.k + n;  // result = 1.fraction * 2^k
    if (k > 127) return F32(sign | kInf);
    if (k >= -126) return F32(sign | (static_cast<uint32_t>(k + 127) << 23) | u.fraction);
    // A denormal or zero result: the 24-bit significand shifted right, rounded to nearest even.
    const int32_t shift = -126 - k;  // >= 1
    if (shift > 25) return F32(sign);
    const uint32_t sig = u.fraction | 0x800000u;
    uint32_t kept = sig >> shift;
    const uint32_t rest = sig & ((1u << shift) - 1u), half = 1u << (shift - 1);
    if (rest > half || (rest == half && (kept & 1u))) ++kept;
    return F32(sign | kept);  // kept = 2^23 carries into the smallest normal
}

}  // namespace scalar_bits
}  // namespace moxcc::vector_power
