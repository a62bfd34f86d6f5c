// The scalar power of the rare lanes: special values first, in a fixed
// order, then 2^(e * log2|x|) in double precision with the logarithm and its
// product with e carried as double-double values, so that the lane's one
// rounding is the final conversion to float. No fused operation: every
// double operation rounds on its own, in the order written.
#include <bit>
#include <cstdint>

#include "vector_power/vector_power.h"
#include "vector_power/vector_power_tables.h"

namespace moxcc {

namespace {

using vector_power::kPowExp2TableBits;
using vector_power::kPowLog2Table1Bits;
using vector_power::kPowLog2Table2Bits;
using vector_power::kPowLog2Table3Bits;

constexpr double F64(uint64_t bits) { return std::bit_cast<double>(bits); }
constexpr uint64_t Bits64(double x) { return std::bit_cast<uint64_t>(x); }
constexpr uint32_t Bits32(float x) { return std::bit_cast<uint32_t>(x); }
inline uint32_t Upper(double v) { return static_cast<uint32_t>(Bits64(v) >> 32); }

constexpr double kSplit = F64(0x41A0000002000000);    // 2^27 + 1
constexpr double kLog2EHi = F64(0x3FF7154740000000);  // 1.442694902420044
constexpr double kShift128 = F64(0x42C8000000000000); // 1.5 * 2^45: rounds to units of 1/128
constexpr double kD1 = F64(0x3E79C3A6966457E8), kC2 = F64(0xBFD62E4346694107);
constexpr double kC3 = F64(0x3FC47FD462B6DEE1), kC4 = F64(0xBFB550472A9012D8);
constexpr double kP1 = F64(0x3FE62E42FEFA39EF), kP2 = F64(0x3FCEBFBDFF82C58F);
constexpr double kP3 = F64(0x3FAC6B08D704A0C0), kP4 = F64(0x3F83B2AB6FBA4E77);
constexpr double kP5 = F64(0x3F55D87FE78A6731);
constexpr double kHuge = F64(0x7FE0000000000000);  // 2^1023
constexpr double kTiny = F64(0x0010000000000000);  // 2^-1022

struct Split {
    double hi, lo;
};
inline Split SplitOf(double v) {
    const double c = v * kSplit;
    const double hi = c - (c - v);
    return {hi, v - hi};
}

// Whether a float is an integer, and an odd one (infinities and NaN are not;
// every |e| >= 2^24 is even, zeros are even).
struct IntegerKind {
    bool integer, odd;
};
inline IntegerKind Classify(float e) {
    const uint32_t a = Bits32(e) & 0x7fffffffu;
    if (a >= 0x7f800000u) return {false, false};
    if (a < 0x3f800000u) return {a == 0, false};  // below 1: only zeros are integers
    const int32_t exponent = static_cast<int32_t>(a >> 23) - 127;
    if (exponent >= 24) return {true, false};
    const uint32_t significand = (a & 0x7fffffu) | 0x800000u;
    const int fractionBits = 23 - exponent;  // 0 at exponent 23: the lowest bit is the units bit
    const uint32_t fraction = significand & ((1u << fractionBits) - 1u);
    return {fraction == 0, fraction == 0 && ((significand >> fractionBits) & 1u) != 0};
}

inline bool IsNan(float v) { return (Bits32(v) & 0x7fffffffu) > 0x7f800000u; }
inline bool IsInf(float v) { return (Bits32(v) & 0x7fffffffu) == 0x7f800000u; }
inline float Quiet(float v) { return std::bit_cast<float>(Bits32(v) | 0x400000u); }

// G1..G15 for x finite and non-zero, e finite and non-zero, x > 0 or e an integer.
float PowGeneral(float x, float e, double sign) {
    // G1: decomposition.
    const double X = x < 0 ? -static_cast<double>(x) : static_cast<double>(x);
    const uint32_t hx = Upper(X);
    const int32_t k = (static_cast<int32_t>(hx & 0x7FFFC000u) - 0x3FE7C000) >> 20;
    const double m = F64((Bits64(X) & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const uint32_t j1 = ((hx & 0x000FC000u) + 0x4000u) >> 15;
    // G2: reduction.
    const double r1 = F64(kPowLog2Table1Bits[j1][0]);
    const double m1 = m * r1;
    const uint32_t j2 = ((Upper(m1) & 0xFC00u) + 0x400u) >> 11;
    const double r2 = F64(kPowLog2Table2Bits[j2][0]);
    const double m2 = m1 * r2;
    const uint32_t j3 = ((Upper(m2) & 0x0FF0u) + 0x10u) >> 5;
    const double r3 = F64(kPowLog2Table3Bits[j3][0]);
    // G3: table sums.
    const double H = ((static_cast<double>(k) + F64(kPowLog2Table1Bits[j1][1])) + F64(kPowLog2Table2Bits[j2][1])) +
                     F64(kPowLog2Table3Bits[j3][1]);
    const double Ls = (F64(kPowLog2Table2Bits[j2][2]) + F64(kPowLog2Table3Bits[j3][2])) +
                      F64(kPowLog2Table1Bits[j1][2]);
    // G4: reduced argument.
    const double z = m2 * r3;
    const double u = z - kLog2EHi;
    const double R = (r1 * r2) * r3;
    const Split ms = SplitOf(m), Rs = SplitOf(R);
    // G5: first sum.
    const double S = H + u;
    const double err1 = u + (H - S);
    // G6: range of e * log2|x| from the exponent fields.
    const double ed = static_cast<double>(e);
    const uint32_t fields = static_cast<uint32_t>((Bits64(S) >> 52) & 0x7FF) + static_cast<uint32_t>((Bits64(ed) >> 52) & 0x7FF);
    if (fields > 2056) {
        const bool sameSign = (Bits64(S) >> 63) == (Bits64(ed) >> 63);
        return static_cast<float>(sameSign ? sign * (kHuge * kHuge) : sign * (kTiny * kTiny));
    }
    if (fields < 1985) return static_cast<float>(sign * (1.0 + kTiny));
    // G7: what z lost of m * R.
    const double zErr = ms.lo * Rs.lo + (ms.hi * Rs.lo + (ms.lo * Rs.hi + (ms.hi * Rs.hi - z)));
    const double u2 = u + zErr;
    // G8: series.
    const double P = u2 * (kD1 + u2 * (kC2 + u2 * (kC3 + u2 * kC4)));
    // G9: double-double logarithm.
    const double lo = Ls + (zErr + err1);
    const double S2 = S + P;
    const double e2 = P + (S - S2);
    const double S3 = lo + S2;
    const double e3 = lo + (S2 - S3);
    const double Lh = S3, Ll = e2 + e3;
    // G10: product with e.
    const Split Lhs = SplitOf(Lh), es = SplitOf(ed);
    const double yHi = Lhs.hi * es.hi;
    const double yLo = Ll * ed + (Lhs.hi * es.lo + (Lhs.lo * es.hi + Lhs.lo * es.lo));
    // G11: integer part in units of 1/128.
    const double s = yHi + kShift128;
    const int32_t N = static_cast<int32_t>(static_cast<uint32_t>(Bits64(s)));
    const double f = yLo + (yHi - (s - kShift128));
    // G12: 2^f - 1.
    const double q = f * (kP1 + f * (kP2 + f * (kP3 + f * (kP4 + f * kP5))));
    // G13: table.
    const int32_t i = N & 127;
    const int32_t n = N >> 7;
    const double t = F64(kPowExp2TableBits[i][0]), tl = F64(kPowExp2TableBits[i][1]);
    const double w = t + (t * q + tl);
    // G14: scaling.
    const int32_t E = static_cast<int32_t>((Bits64(w) >> 52) & 0x7FF) + n;
    if (E > 2046) return static_cast<float>(sign * (kHuge * kHuge));
    if (E < 1) return sign < 0 ? -0.0f : 0.0f;
    const double scaled = F64((Bits64(w) & 0x800FFFFFFFFFFFFFull) | (static_cast<uint64_t>(E) << 52));
    // G15: the lane's one rounding.
    return static_cast<float>(sign * scaled);
}

}  // namespace

int32_t PowScalarSpecial(float x, float e, float* out) {
    const IntegerKind ek = Classify(e);
    const uint32_t bx = Bits32(x);
    // 1: x = +1 or e = +-0.
    if (bx == 0x3f800000u || (Bits32(e) & 0x7fffffffu) == 0) {
        *out = 1.0f;
        return 0;
    }
    // 2: a NaN: x's made quiet, else e's.
    if (IsNan(x) || IsNan(e)) {
        *out = IsNan(x) ? Quiet(x) : Quiet(e);
        return 0;
    }
    const bool negative = (bx >> 31) != 0;
    const double sign = negative && ek.odd ? -1.0 : 1.0;
    // 3: a zero base.
    if ((bx & 0x7fffffffu) == 0) {
        const double xd = static_cast<double>(x);
        if (e > 0) {
            *out = static_cast<float>((xd * xd) * sign);
            return 0;
        }
        *out = static_cast<float>(sign / (xd * xd));
        return StatusPowDomain;
    }
    // 4: x = -1 with an integer or infinite e.
    if (bx == 0xbf800000u && (ek.integer || IsInf(e))) {
        *out = ek.odd ? -1.0f : 1.0f;
        return 0;
    }
    // 5: an infinite x or e.
    if (IsInf(x) || IsInf(e)) {
        const bool below1 = (bx & 0x7fffffffu) < 0x3f800000u;
        if (below1) {
            *out = e > 0 ? 0.0f : std::bit_cast<float>(0x7f800000u);
        } else if (e < 0) {
            *out = static_cast<float>(sign * 0.0);
        } else {
            *out = static_cast<float>(sign * F64(0x7FF0000000000000ull));
        }
        return 0;
    }
    // 6: a finite negative base with a non-integer exponent.
    if (negative && !ek.integer) {
        *out = std::bit_cast<float>(0xffc00000u);  // the default NaN, as 0/0 gives it
        return StatusPowDomain;
    }
    // 7: the general computation.
    *out = PowGeneral(x, e, sign);
    return 0;
}

}  // namespace moxcc
