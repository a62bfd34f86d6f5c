// The double-precision power and its one-argument routines, one lane each:
// portable forms, the reference of the vector kernels, which compute the
// same steps in the same order.
//
// The general path widens x to double, takes ln x from a short reciprocal
// of the significand (the processor's VRCP14PD rounded to an integer R), a
// 513-entry table and a cubic in the reduced argument, multiplies by e in
// double, and takes the exponential from a 2048-entry table of powers of two
// with linear interpolation, the power of two added into the exponent field;
// the double result is rounded to float once. Every operation rounds to
// nearest on its own (fma rounds once); the vector kernel embeds that
// rounding with exceptions suppressed, so the portable caller keeps the MXCSR
// flags out of view (FlagsKept).
//
// The square root, inverse square root and x^1.5 of this power compute in
// single precision: the 14-bit inverse-square-root estimate and one Newton
// step of fused multiply-adds, each in its own form.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "vector_power/pow_via_double_tables.h"
#include "vector_power/unary_forms.h"

namespace moxcc::vector_power {
namespace {

constexpr double F64(uint64_t bits) { return std::bit_cast<double>(bits); }
constexpr uint64_t Bits64(double x) { return std::bit_cast<uint64_t>(x); }

namespace via_double {
constexpr uint64_t kSignificandScale = 0x3F50000000000000;  // 2^-10: M = m * 2^-10
constexpr uint64_t kFractionMask = 0x000FFFFFFFFFFFFF;
constexpr uint64_t kOne = 0x3FF0000000000000;          // subtracted to form u
constexpr uint64_t kLastLowR = 0x4086A00000000000;     // 724: the largest R that takes the bias 1022
constexpr uint64_t kBiasLow = 0x408FF00000000000;      // 1022
constexpr uint64_t kBiasHigh = 0x408FF80000000000;     // 1023
constexpr uint64_t kC3 = 0x3FD55555555543C5;           // 0.33333333333308374, of u^3
constexpr uint64_t kC2 = 0xBFDFFFFFFFFFF81F;           // -0.49999999999988803, of u^2
constexpr uint64_t kLn2 = 0x3FE62E42FEFA39EF;          // 0.6931471805599453
constexpr uint64_t k2048OverLn2 = 0x40A71547652B82FE;  // 2954.639443740597
constexpr uint64_t kHalf = 0x3FE0000000000000;         // subtracted before rounding
constexpr uint64_t kShifter = 0x4338000000000000;      // 1.5 * 2^52: rounds to an integer
constexpr uint64_t kSlope = 0x3F362F3904051FA1;        // 2^(1/2048) - 1, the interpolation slope
constexpr uint64_t kIndexMask = 0x7FF;
constexpr uint64_t kScaleMask = 0xFFF0000000000000;  // the exponent field and sign of the scale
constexpr int kScaleShift = 41;                      // floor(N / 2048) to the exponent field
constexpr uint32_t kYBound = 0x4059FE36;             // upper 32 bits of |Y| above it: rare
constexpr uint32_t kXBias = 0x80800000;              // bits(x) - kXBias < kXLimit (signed): x on the path
constexpr uint32_t kXLimit = 0xFEFFFFFF;
constexpr uint32_t kERare = 0x7F800000;  // |bits(e)| from here on: e infinite or NaN
constexpr int32_t kFirstR = 512;         // R runs from 512 to 1024
}  // namespace via_double

// The two tables as doubles.
template <size_t kN>
constexpr std::array<double, kN> DoublesOf(const uint64_t (&bits)[kN]) {
    std::array<double, kN> a{};
    for (size_t i = 0; i < kN; ++i) a[i] = F64(bits[i]);
    return a;
}
alignas(64) inline constexpr std::array<double, 513> kPowLnTableViaDouble = DoublesOf(kPowLnTableViaDoubleBits);
alignas(64) inline constexpr std::array<double, 2048> kPowExp2TableViaDouble = DoublesOf(kPowExp2TableViaDoubleBits);

// The processor's VRCP14PD of M = m * 2^-10, m = 1 + f * 2^-23 (f the 23
// fraction bits of a float: the significands the double path feeds it): for
// these inputs the instruction gives 1024 times VRCP14PS of m, exactly.
inline double Rcp14OfScaledSignificand(uint32_t f) {
    return 1024.0 * static_cast<double>(std::bit_cast<float>(Rcp14Bits(0x3f800000u | f)));
}

// R: that estimate rounded to the nearest integer, ties to even, 512..1024.
// The estimate carries 7 fraction bits (17 significant bits below 1024).
inline int32_t RoundedRcp14OfScaledSignificand(uint32_t f) {
    const int64_t q = static_cast<int64_t>(Rcp14OfScaledSignificand(f) * 128.0);  // exact
    return static_cast<int32_t>((q + 63 + ((q >> 7) & 1)) >> 7);
}

// What the general path draws from e, once per call.
struct PowViaDoubleSetup {
    double ed;   // e widened, exact
    bool eRare;  // e infinite or NaN: every lane is rare
};

inline PowViaDoubleSetup MakePowViaDoubleSetup(float e) {
    return {static_cast<double>(e), (std::bit_cast<uint32_t>(e) & 0x7fffffffu) >= via_double::kERare};
}

// The lane test on x: not a positive normal float below the largest finite one.
inline bool PowViaDoubleRareBase(uint32_t b) {
    return static_cast<int32_t>(b - via_double::kXBias) >= static_cast<int32_t>(via_double::kXLimit);
}

// The lane test on Y = e * ln x: |Y| of at least 103.97210693359375 (or NaN).
inline bool PowViaDoubleRareProduct(double Y) {
    return static_cast<int32_t>((Bits64(Y) >> 32) & 0x7fffffffu) > static_cast<int32_t>(via_double::kYBound);
}

// One lane: the result through *y and whether the lane is rare (then *y is
// discarded and the scalar partner gives the value).
inline bool PowViaDoubleLane(float x, const PowViaDoubleSetup& s, float* y) {
    using namespace via_double;
    const double X = static_cast<double>(x);
    const uint64_t xb = Bits64(X);
    const double M = F64(kSignificandScale | (xb & kFractionMask));
    const double R = static_cast<double>(RoundedRcp14OfScaledSignificand(static_cast<uint32_t>(xb >> 29) & 0x7fffffu));
    const double u = std::fma(M, R, -F64(kOne));
    const double E = static_cast<double>(static_cast<int32_t>((xb >> 52) & 0x7ff));
    const double k = R <= F64(kLastLowR) ? E - F64(kBiasLow) : E - F64(kBiasHigh);
    const double T = kPowLnTableViaDouble[static_cast<size_t>(static_cast<int32_t>(R) - kFirstR)];

    const double q = std::fma(F64(kC3), u, F64(kC2));
    const double u2 = u * u;
    const double p = q * u2;
    const double a = u + p;
    const double b = a + T;
    const double h = k * F64(kLn2);
    const double L = b + h;
    const double Y = L * s.ed;

    const double V = Y * F64(k2048OverLn2);
    const double W = V - F64(kHalf);
    const double S = W + F64(kShifter);
    const double N = S - F64(kShifter);
    const double f = V - N;
    const uint64_t sb = Bits64(S);  // its low bits: N in two's complement
    const double t2 = kPowExp2TableViaDouble[sb & kIndexMask];
    const double g = f * F64(kSlope);
    const double P = std::fma(g, t2, t2);
    const double scaled = F64(Bits64(P) + ((sb << kScaleShift) & kScaleMask));  // 64-bit add, wrapping
    *y = static_cast<float>(scaled);
    return PowViaDoubleRareBase(std::bit_cast<uint32_t>(x)) || s.eRare || PowViaDoubleRareProduct(Y);
}

// ------------------------------------------------ one-argument routines

constexpr uint32_t kSqrtScaledAbove = 0x53000000;   // 2^39: estimates above it take the scaled step
constexpr uint32_t kSqrtResidualUp = 0x66800000;    // 2^78
constexpr uint32_t kSqrtResidualDown = 0x18800000;  // 2^-78
constexpr uint32_t kSqrtOperandUp = 0x53000000;     // 2^39

// g + h * (x - g^2) with g = y * x and h = y / 2; for estimates above 2^39
// (x below about 2^-78) the residual on operands scaled by 2^78.
inline bool SqrtViaDoubleLane(float x, float* y) {
    if (QuietNanOf(x, y)) return false;
    const float y0 = Rsqrt14(x);
    const float h = y0 * 0.5f;
    const float g = y0 * x;
    if (y0 > std::bit_cast<float>(kSqrtScaledAbove)) {
        const float gs = g * std::bit_cast<float>(kSqrtOperandUp);
        const float r = std::fma(-gs, gs, x * std::bit_cast<float>(kSqrtResidualUp));
        *y = std::fma(h * std::bit_cast<float>(kSqrtResidualDown), r, g);
    } else {
        const float r = std::fma(-g, g, x);
        *y = std::fma(h, r, g);
    }
    return RootRare(x);
}

// y0 * (1 + h), h the Newton correction with the rounding error of x * y0
// folded in.
inline bool InvSqrtViaDoubleLane(float x, float* y) {
    if (QuietNanOf(x, y)) return false;
    const float y0 = Rsqrt14(x);
    const float s = x * y0;
    const float hy = -0.5f * y0;
    const float t = std::fma(s, hy, 0.5f);
    const float e = std::fma(x, y0, -s);
    const float h = std::fma(hy, e, t);
    *y = std::fma(h, y0, y0);
    return RootRare(x);
}

// x * s1 + x * (sqrt(x) - s1) to first order, s1 the refined square root:
// one rounding at the end.
inline bool Pow1p5ViaDoubleLane(float x, float* y) {
    const float y0 = Rsqrt14(x);
    const float s = x * y0;
    const float hy = 0.5f * y0;
    const float h = std::fma(-s, hy, 0.5f);
    const float s1 = std::fma(h, s, s);
    const float hy1 = std::fma(h, hy, hy);
    const float d = std::fma(-s1, s1, x);
    const float q = hy1 * x;
    const float c = d * q;
    *y = std::fma(x, s1, c);
    return Pow1p5Rare(x);
}

}  // namespace
}  // namespace moxcc::vector_power
