// The polynomial implementation of the vector power, one lane at a time: the
// table-free general path (a degree-7 logarithm and a cubic exponential in
// single precision), the unrefined estimate routines and the cube-root
// reduction. Portable forms, the reference of the vector kernels, which
// compute the same steps in the same order; each returns whether the lane
// is rare (its result then comes from the routine's scalar partner).
//
// Every operation rounds to nearest on its own (fma rounds once); the vector
// kernels embed that rounding with exceptions suppressed, so the portable
// callers keep the MXCSR flags out of view (FlagsKept).
#pragma once

#include <cmath>
#include <cstdint>

#include "vector_power/pow_polynomial_tables.h"
#include "vector_power/scalar_bits.h"
#include "vector_power/unary_forms.h"

namespace moxcc::vector_power {
namespace {

namespace poly_const {
constexpr uint32_t kReduction = 0x3F2AAAAB;  // 2/3: the lower end of the mantissa range
constexpr uint32_t kMantissaMask = 0x007FFFFF;
constexpr uint32_t kC1 = 0xBF000000, kC2 = 0x3EAAAD03, kC3 = 0xBE7F0F0F;  // ln(1 + f) = f + f^2 (c1 + c2 f + ...)
constexpr uint32_t kC4 = 0x3E4B62C0, kC5 = 0xBE424B46, kC6 = 0x3E2B350C;
constexpr uint32_t kLn2High = 0x3F317200;  // 0.693145751953125
constexpr uint32_t kLn2Low = 0x35BFBE8E;   // 1.4286068e-06
constexpr uint32_t kInvLn2 = 0x3FB8AA3B;
constexpr uint32_t kShifter = 0x4B400000;   // 1.5 * 2^23
constexpr uint32_t kMinusLn2 = 0xBF317218;  // -0.6931472: the exponential's reduction
constexpr uint32_t kQ0 = 0x3F800000, kQ1 = 0x3F8003DE, kQ2 = 0x3F00F2D6, kQ3 = 0x3E2963AC;
constexpr uint32_t kTBound = 0x42AE9A00;      // 87.30078125: |t| above it is rare
constexpr uint32_t kRangeBias = 0x80800000;   // bits(x) - bias >= limit (signed): x not a positive normal
constexpr uint32_t kRangeLimit = 0xFEFFFFFF;  //   below the largest finite float
constexpr uint32_t kExpLimit = 0x7F800000;    // |bits(e)| from here: e infinite or NaN
}  // namespace poly_const

// Test (b) of the general path, once per call: e infinite or NaN makes every lane rare.
inline bool PolyExponentRare(float e) { return (scalar_bits::Bits(e) & 0x7fffffffu) >= poly_const::kExpLimit; }

// One lane of the general path: x^e = 2^N * q(r) with t = e * ln x.
inline bool PolyPowLane(float x, float e, bool eRare, float* y) {
    using namespace poly_const;
    using scalar_bits::Bits;
    using scalar_bits::F32;
    const uint32_t b = Bits(x);
    const uint32_t t0 = b - kReduction;
    const float K = static_cast<float>(static_cast<int32_t>(t0) >> 23);  // arithmetic shift
    const float m = F32((t0 & kMantissaMask) + kReduction);              // x = m * 2^K, m in [2/3, 4/3]
    const float f = m - 1.0f;

    float p = std::fma(f, F32(kC6), F32(kC5));
    p = std::fma(p, f, F32(kC4));
    p = std::fma(p, f, F32(kC3));
    p = std::fma(p, f, F32(kC2));
    p = std::fma(p, f, F32(kC1));
    p = p * f;
    float L = std::fma(p, f, f);

    const float h = K * F32(kLn2High);
    L = std::fma(F32(kLn2Low), K, L);
    const float lnx = h + L;
    const float t = lnx * e;

    const float s = std::fma(t, F32(kInvLn2), F32(kShifter));
    const float N = s - F32(kShifter);
    const float r = std::fma(N, F32(kMinusLn2), t);
    float q = std::fma(r, F32(kQ3), F32(kQ2));
    q = std::fma(q, r, F32(kQ1));
    q = std::fma(q, r, F32(kQ0));
    *y = F32(Bits(q) + (Bits(s) << 23));  // N added to q's exponent field

    const bool rareX = static_cast<int32_t>(b - kRangeBias) >= static_cast<int32_t>(kRangeLimit);
    const bool rareT = static_cast<int32_t>(Bits(t) & 0x7fffffffu) > static_cast<int32_t>(kTBound);
    return rareX || eRare || rareT;
}

// ------------------------------------------------ the unrefined estimates

// Zeros and infinities: the rare lanes of the polynomial reciprocal.
inline bool ReciprocalPolyLane(float x, float* y) {
    *y = Rcp14(x);
    return IsZeroOrInf(std::bit_cast<uint32_t>(x));
}

inline bool InvSqrtPolyLane(float x, float* y) {
    *y = Rsqrt14(x);
    return RootRare(x);
}

inline bool SqrtPolyLane(float x, float* y) {
    if (!QuietNanOf(x, y)) *y = x * Rsqrt14(x);
    return RootRare(x);
}

inline bool Pow1p5PolyLane(float x, float* y) {
    const float s = x * Rsqrt14(x);
    *y = s * x;
    return Pow1p5Rare(x);
}

// ------------------------------------------------ the cube-root reduction

// What tells the three cube-root routines apart. The register tables: the
// exponent scale in lanes 0..2 of 16 (a 4-bit index), the mantissa table in
// lanes 0..16 of 32 (a 5-bit index); the other lanes hold 0.0.
struct CbrtMember {
    uint32_t scale[16];
    uint32_t mantissa[32];
    uint32_t coefficient;
    bool doubledExponent;  // x^(2/3): the reduction works on 2E
    bool inverse;          // 1/cbrt: q = -floor(E/3), the remainder added back
    bool signOfX;          // the sign bit of x OR-ed into the result
};

template <size_t kScale, size_t kMantissa>
constexpr CbrtMember MakeCbrtMember(const uint32_t (&scale)[kScale], const uint32_t (&mantissa)[kMantissa],
                                    uint32_t coefficient, bool doubledExponent, bool inverse, bool signOfX) {
    CbrtMember m{};
    for (size_t i = 0; i < kScale; ++i) m.scale[i] = scale[i];
    for (size_t i = 0; i < kMantissa; ++i) m.mantissa[i] = mantissa[i];
    m.coefficient = coefficient;
    m.doubledExponent = doubledExponent;
    m.inverse = inverse;
    m.signOfX = signOfX;
    return m;
}

inline constexpr CbrtMember kCbrtMember =
    MakeCbrtMember(kCbrtExponentScaleBits, kCbrtMantissaTableBits, 0x3EAAB29A, false, false, true);
inline constexpr CbrtMember kPow2Over3Member =
    MakeCbrtMember(kCbrtExponentScaleBits, kPow2Over3MantissaTableBits, 0x3F2AB034, true, false, false);
inline constexpr CbrtMember kInvCbrtMember =
    MakeCbrtMember(kInvCbrtExponentScaleBits, kInvCbrtMantissaTableBits, 0xBEAABC10, false, true, true);

namespace cbrt_const {
constexpr uint32_t kBias = 0x4B400000;            // 12582912: the exponent stands in the low fraction bits
constexpr uint32_t kThird = 0x3EAAAAAB;           // 0.33333334
constexpr uint32_t kQuotientOffset = 0x4A800000;  // 4194304 = 2^22, the bias divided by 3
constexpr int kGridBits = 5;                      // the reciprocal grid: multiples of 1/32
}  // namespace cbrt_const

// One lane of a cube-root member: sign * 2^q * S[r] * T[j] * (1 + c t) with
// |x| = |m| 2^E, E = 3q + r (2E for x^(2/3)), r1 = 1/m on the grid of 1/32 and
// t = m r1 - 1. Returns whether e2 is a NaN (zeros, infinities and NaNs):
// the rare lanes of the inverse cube root.
inline bool CbrtLane(const CbrtMember& c, float x, float* y) {
    using namespace cbrt_const;
    using namespace scalar_bits;
    const uint32_t bx = Bits(x);
    const float m = GetMantissa(x);
    float E = GetExponent(x);
    if (c.doubledExponent) E = E + E;
    const float e1 = E + F32(kBias);
    float q, e2;
    if (c.inverse) {
        q = std::ceil(std::fma(-F32(kThird), e1, F32(kQuotientOffset)));
        e2 = std::fma(q, 3.0f, e1);
    } else {
        q = std::floor(std::fma(F32(kThird), e1, -F32(kQuotientOffset)));
        e2 = std::fma(q, -3.0f, e1);
    }
    const bool rare = IsNan(Bits(e2));
    if (IsNan(bx)) {
        *y = F32(bx | kQuiet);  // every step carries the input's quiet NaN
        return rare;
    }
    const float S = F32(c.scale[Bits(e2) & 15u]);
    const float r1 = RoundToScale(Rcp14(m), kGridBits);
    const float t = std::fma(m, r1, -1.0f);
    const float T2 = Scale(F32(c.mantissa[(Bits(r1) >> 19) & 31u]), q);
    float v = S * t;
    v = std::fma(v, F32(c.coefficient), S);
    v = v * T2;
    *y = c.signOfX ? F32(Bits(v) | (bx & kSign)) : v;
    return rare;
}

template <const CbrtMember& kMember>
inline bool CbrtMemberLane(float x, float* y) {
    return CbrtLane(kMember, x, y);
}

}  // namespace
}  // namespace moxcc::vector_power
