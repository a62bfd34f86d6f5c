// The scalar partners of the one-argument routines: the values of their rare
// lanes. NaN results are written as bit patterns.
#include <bit>
#include <cstdint>

#include "vector_power/vector_power.h"
#include "vector_power/vector_power_tables.h"

namespace moxcc {

namespace {

constexpr uint32_t kSign = 0x80000000u, kInf = 0x7f800000u;
constexpr uint32_t kNanPositive = 0x7fc00000u;  // quiet NaN, sign clear
constexpr uint32_t kNanDefault = 0xffc00000u;   // the processor's NaN of an invalid operation

constexpr float F32(uint32_t b) { return std::bit_cast<float>(b); }
inline uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }

// x^1.5 of the table method for a positive normal x of biased exponent E:
// 2^(3*floor((E-1)/2) - 189) * c_j^1.5 * 2^(1.5*((E-1) mod 2)) * (1 + t)^1.5,
// unfused float operations in this order.
float Pow1p5Table(float x) {
    using vector_power::kPow1p5RecipTableBits;
    using vector_power::kPow1p5ValueTableBits;
    const uint32_t b = Bits(x);
    const uint32_t E = b >> 23;
    const uint32_t j = (b >> 18) & 31u;
    const float negM = F32(0xbf800000u | (b & 0x7fffffu));
    const float negC = F32(0xbf800000u | (j << 18) | 0x20000u);  // -(1 + j/32 + 1/64)
    const float d = negM - negC;                                  // c_j - m, exact
    const float t = d * F32(kPow1p5RecipTableBits[j]);            // (m - c_j) / c_j
    float w = t * F32(0xbfc00465u);                               // -1.5001341
    w = w + F32(0x3cc00366u);                                     // 0.02343912
    w = t * w;
    w = w + -0.0625f;
    w = t * w;
    w = w + 0.375f;
    w = t * w;
    w = w + 1.5f;
    const float p = t * w;
    const uint32_t k = 32u * ((E - 1u) & 1u) + j;
    const float high = F32(kPow1p5ValueTableBits[k][0]), low = F32(kPow1p5ValueTableBits[k][1]);
    float u = high * p;
    u = u + low;
    const float v = high + u;
    const float scale = F32(((3u * ((E - 1u) >> 1)) << 23) - 0x1f000000u);
    return v * scale;
}

}  // namespace

int32_t InvSqrtSpecial(const float* x, float* out) {
    const uint32_t b = Bits(*x);
    if ((b & ~kSign) == 0) {
        *out = 1.0f / *x;  // +-inf, the divide-by-zero of the quotient
        return StatusPowZeroDivide;
    }
    if (b == kInf) {
        *out = 0.0f;
        return 0;
    }
    *out = F32(b == (kSign | kInf) ? kNanDefault : kNanPositive);  // negative
    return StatusPowDomain;
}

int32_t SqrtSpecial(const float* x, float* out) {
    const uint32_t b = Bits(*x);
    if ((b & ~kSign) == 0 || b == kInf) {
        *out = *x;  // +-0 and +inf keep their bits
        return 0;
    }
    *out = F32(kNanPositive);  // negative, -inf included
    return StatusPowDomain;
}

int32_t Pow1p5Special(const float* x, float* out) {
    const uint32_t b = Bits(*x), a = b & ~kSign;
    if (a > kInf) {
        *out = F32(b | 0x400000u);  // the NaN made quiet
        return 0;
    }
    if (b == kInf) {
        *out = *x;
        return 0;
    }
    if (a == 0) {
        *out = 0.0f;
        return 0;
    }
    if (b & kSign) {
        *out = F32(kNanPositive);
        return StatusPowDomain;
    }
    if (a >= 0x6a214518u || a < 0x0d000000u) {
        *out = *x * *x;  // overflows to +inf, or underflows to +0
        return 0;
    }
    if (a < 0x16000000u) {
        *out = Pow1p5Table(*x * F32(0x5d800000u)) * F32(0x12800000u);  // 2^60 in, 2^-90 out
        return 0;
    }
    *out = Pow1p5Table(*x);
    return 0;
}

int32_t ReciprocalSpecial(const float* x, float* out) {
    *out = 1.0f / *x;
    return *x == 0.0f ? StatusPowZeroDivide : 0;
}

}  // namespace moxcc
