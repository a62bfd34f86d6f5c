// The float twins of common/float_ops.h against the instructions they stand
// for: the scalar estimates against the packed SSE and the 256-bit VEX ones
// (the vector twins) on every float, the other twins against the vector
// instructions and against models written here from the instructions' rules,
// on every input where that is cheap and otherwise on every special value,
// the boundaries and a large random sample, under all four rounding modes.
#include <gtest/gtest.h>
#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/float_ops.h"
#include "float_ops_vector.h"
#include "support/harness.h"
#include "support/rounding.h"

namespace {

namespace fp = moxcc::fp;
using moxtest::Rounding;
using moxtest::ScopedRounding;
using moxtest::floatops::Op;
using moxtest::floatops::RunFn;

using moxtest::kSanitized;

float F(uint32_t bits) { return std::bit_cast<float>(bits); }
uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }
double D(uint64_t bits) { return std::bit_cast<double>(bits); }
uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

struct IsaRun {
    moxcc::Isa isa;
    RunFn run;
};
std::vector<IsaRun> VectorRuns() {
    std::vector<IsaRun> v;
    for (moxcc::Isa isa : moxtest::VectorIsas()) {
        v.push_back(
            {isa, isa == moxcc::Isa::kAvx512 ? &moxcc::avx512::floattest::Run : &moxcc::avx512vbmi::floattest::Run});
    }
    return v;
}

template <class T>
std::string Hex(T v) {
    std::ostringstream s;
    s << "0x" << std::hex << static_cast<uint64_t>(std::make_unsigned_t<T>(v));
    return s.str();
}
std::string Hex(float v) { return Hex(Bits(v)); }
std::string Hex(double v) { return Hex(Bits(v)); }

// Index of the first element where two arrays differ bitwise, or n.
template <class T>
size_t FirstDifference(const T* a, const T* b, size_t n) {
    if (std::memcmp(a, b, n * sizeof(T)) == 0) return n;
    for (size_t i = 0; i < n; ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return i;
    }
    return n;
}

// The 2^32 patterns in kParts parts (separate tests, so they run side by
// side), each walked in chunks of kChunk; under the sanitizers one chunk in
// 257 (the chunk starts then still run through every exponent).
constexpr int kParts = 8;
constexpr size_t kChunk = size_t{1} << 16;
template <class Fn>
void ForEveryPattern(int part, Fn fn) {
    const uint64_t size = (uint64_t{1} << 32) / kParts, stride = kChunk * (kSanitized ? 257 : 1);
    for (uint64_t start = part * size; start < (part + 1) * size; start += stride) fn(static_cast<uint32_t>(start));
}

// The chunk of patterns from `start` as floats.
void FillPatterns(uint32_t start, std::vector<float>& x) {
    const __m128i step = _mm_set1_epi32(4);
    __m128i v = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(start)), _mm_setr_epi32(0, 1, 2, 3));
    for (size_t i = 0; i < x.size(); i += 4, v = _mm_add_epi32(v, step)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&x[i]), v);
    }
}

class ExhaustiveFloats : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Chunk, ExhaustiveFloats, ::testing::Range(0, kParts));

// rcpss (the scalar twin), rcpps and, on each vector code path, vrcpps on
// 256-bit halves (the vector twin) give the same bits for every float.
template <class Scalar, class Packed>
void EstimatesAgreeEverywhere(int part, Scalar scalar, Packed packed, Op vectorOp) {
    const std::vector<IsaRun> runs = VectorRuns();
    std::vector<float> x(kChunk), s(kChunk), p(kChunk), v(kChunk);
    bool failed = false;
    ForEveryPattern(part, [&](uint32_t start) {
        if (failed) return;
        FillPatterns(start, x);
        for (size_t i = 0; i < kChunk; ++i) s[i] = scalar(x[i]);
        for (size_t i = 0; i < kChunk; i += 4) _mm_storeu_ps(&p[i], packed(_mm_loadu_ps(&x[i])));
        size_t k = FirstDifference(s.data(), p.data(), kChunk);
        if (k != kChunk) {
            ADD_FAILURE() << "x " << Hex(x[k]) << ": scalar " << Hex(s[k]) << ", packed " << Hex(p[k]);
            failed = true;
        }
        for (const IsaRun& r : runs) {
            r.run(vectorOp, x.data(), nullptr, v.data(), kChunk);
            k = FirstDifference(s.data(), v.data(), kChunk);
            if (k != kChunk) {
                ADD_FAILURE() << moxtest::IsaName(r.isa) << " x " << Hex(x[k]) << ": scalar " << Hex(s[k])
                              << ", vector " << Hex(v[k]);
                failed = true;
            }
        }
    });
}

TEST_P(ExhaustiveFloats, RcpEstimateSameBits) {
    EstimatesAgreeEverywhere(
        GetParam(), [](float x) { return fp::RcpEstimate(x); }, [](__m128 x) { return _mm_rcp_ps(x); }, Op::kRcp);
}

TEST_P(ExhaustiveFloats, RsqrtEstimateSameBits) {
    EstimatesAgreeEverywhere(
        GetParam(), [](float x) { return fp::RsqrtEstimate(x); }, [](__m128 x) { return _mm_rsqrt_ps(x); }, Op::kRsqrt);
}

// The 128- and 256-bit overloads and the scalar twins compiled with the ISA
// flags (the scalar tails of vector kernels) give the base bits too; one
// chunk in 251 reaches every exponent of both signs (one in 4099 under the
// sanitizers).
TEST(FloatEstimates, NarrowVectorsAndIsaTailsAgree) {
    const std::vector<IsaRun> runs = VectorRuns();
    if (runs.empty()) GTEST_SKIP() << "no vector code path on this processor";
    std::vector<float> x(kChunk), want(kChunk), got(kChunk);
    struct Form {
        float (*scalar)(float);
        Op op;
    };
    const Form forms[] = {{[](float v) { return fp::RcpEstimate(v); }, Op::kRcp256},
                          {[](float v) { return fp::RcpEstimate(v); }, Op::kRcp128},
                          {[](float v) { return fp::RcpEstimate(v); }, Op::kRcpIsaScalar},
                          {[](float v) { return fp::RsqrtEstimate(v); }, Op::kRsqrt256},
                          {[](float v) { return fp::RsqrtEstimate(v); }, Op::kRsqrt128},
                          {[](float v) { return fp::RsqrtEstimate(v); }, Op::kRsqrtIsaScalar}};
    for (uint64_t start = 0; start < (uint64_t{1} << 32); start += kChunk * (kSanitized ? 4099 : 251)) {
        FillPatterns(static_cast<uint32_t>(start), x);
        for (const Form& f : forms) {
            for (size_t i = 0; i < kChunk; ++i) want[i] = f.scalar(x[i]);
            for (const IsaRun& r : runs) {
                r.run(f.op, x.data(), nullptr, got.data(), kChunk);
                const size_t k = FirstDifference(want.data(), got.data(), kChunk);
                ASSERT_EQ(k, kChunk) << moxtest::IsaName(r.isa) << " op " << static_cast<int>(f.op) << " x "
                                     << Hex(x[k]) << ": " << Hex(want[k]) << " vs " << Hex(got[k]);
            }
        }
    }
}

// The documented bound, |r0 * x - 1| <= 1.5 * 2^-12, over every mantissa of
// a few binades, and the special values (the same on every processor).
TEST(FloatEstimates, WithinDocumentedErrorAndSpecials) {
    const double bound = 1.5 / 4096;
    for (uint32_t exponent : {1u, 126u, 127u, 250u}) {  // both parities: rsqrt tables differ by them
        for (uint32_t m = 0; m < (1u << 23); m += kSanitized ? 97 : 1) {
            const float x = F(exponent << 23 | m);
            const double r = fp::RcpEstimate(x), nr = fp::RcpEstimate(-x), q = fp::RsqrtEstimate(x);
            ASSERT_LE(std::fabs(r * x - 1), bound) << "rcp " << Hex(x) << " -> " << Hex(float(r));
            ASSERT_EQ(nr, -r) << "rcp " << Hex(x);
            ASSERT_LE(std::fabs(q * std::sqrt(double{x}) - 1), bound) << "rsqrt " << Hex(x);
        }
    }
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Bits(fp::RcpEstimate(0.0f)), Bits(inf));
    EXPECT_EQ(Bits(fp::RcpEstimate(-0.0f)), Bits(-inf));
    EXPECT_EQ(Bits(fp::RcpEstimate(inf)), Bits(0.0f));
    EXPECT_EQ(Bits(fp::RcpEstimate(-inf)), Bits(-0.0f));
    EXPECT_EQ(Bits(fp::RsqrtEstimate(0.0f)), Bits(inf));
    EXPECT_EQ(Bits(fp::RsqrtEstimate(-0.0f)), Bits(-inf));
    EXPECT_EQ(Bits(fp::RsqrtEstimate(inf)), Bits(0.0f));
    EXPECT_EQ(Bits(fp::RsqrtEstimate(-1.0f)), 0xffc00000u);        // the default NaN
    EXPECT_EQ(Bits(fp::RcpEstimate(F(0x7f800001))), 0x7fc00001u);  // a signalling NaN comes back quiet
    EXPECT_EQ(Bits(fp::RcpEstimate(F(0xffc01234))), 0xffc01234u);
}

// ---------------------------------------------------------- Newton step

// Inputs that reach the step's corners: zeros, infinities, NaNs, denormals,
// the ends of the normal range, powers of two, and the extremes whose
// estimate is tiny or huge.
std::vector<float> NewtonInputs() {
    std::vector<float> x;
    for (uint32_t b : {0x00000000u, 0x00000001u, 0x007fffffu, 0x00800000u, 0x00800001u, 0x3f800000u, 0x3f7fffffu,
                       0x3f800001u, 0x3fffffffu, 0x40000000u, 0x7e7fffffu, 0x7e800000u, 0x7effffffu, 0x7f000000u,
                       0x7f7fffffu, 0x7f800000u, 0x7f800001u, 0x7fc00000u, 0x7fffffffu, 0x3eaaaaabu}) {
        x.push_back(F(b));
        x.push_back(F(b | 0x80000000u));
    }
    for (uint32_t e = 0; e < 256; ++e) {  // every binade: its first, middle and last mantissas
        for (uint32_t m : {0u, 1u, 0x400000u, 0x555555u, 0x7ffffeu, 0x7fffffu}) x.push_back(F(e << 23 | m));
    }
    std::mt19937 rng(20240611);
    for (int i = 0; i < (kSanitized ? 1 << 14 : 1 << 20); ++i) x.push_back(F(static_cast<uint32_t>(rng())));
    for (int i = 0; i < (kSanitized ? 1 << 12 : 1 << 18); ++i) {  // |x| in 2^-20..2^20, where families work
        x.push_back(F(((107u + rng() % 40) << 23) | (rng() & 0x7fffff)));
    }
    while (x.size() % 64) x.push_back(1.0f);
    return x;
}

// The step from its definition, in double: r0 * x is exact in double and
// rounds once to float; the fused result -r0 * p + 2 * r0 is exact in double
// when it is finite and not tiny (both products and the sum fit 53 bits)
// and rounds once. Returns false where that does not hold.
bool NewtonModel(float x, float r0, float* out) {
    const double p = static_cast<float>(double{r0} * x);  // the conversion follows the MXCSR mode
    const double sum = -double{r0} * p + 2.0 * r0;
    if (!std::isfinite(sum) || sum == 0 || std::fabs(sum) < 0x1p-100 || std::fabs(sum) > 0x1p100) return false;
    *out = static_cast<float>(sum);
    return true;
}

TEST(RcpNewton, StepIsTheFusedFormulaAndTheVectorGivesItsBits) {
    const std::vector<float> x = NewtonInputs();
    const std::vector<IsaRun> runs = VectorRuns();
    std::vector<float> s(x.size()), v(x.size()), t(x.size());
    for (Rounding mode : moxtest::kAllRoundings) {
        ScopedRounding rounding(mode);
        int modelled = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            s[i] = fp::RcpRefined(x[i]);
            float m;
            if (NewtonModel(x[i], fp::RcpEstimate(x[i]), &m)) {
                ++modelled;
                ASSERT_EQ(Bits(s[i]), Bits(m)) << moxtest::RoundingName(mode) << " x " << Hex(x[i]);
            }
        }
        EXPECT_GT(modelled, static_cast<int>(x.size() / 2));
        for (const IsaRun& r : runs) {
            r.run(Op::kRcpRefined, x.data(), nullptr, v.data(), x.size());
            r.run(Op::kRcpRefinedIsaScalar, x.data(), nullptr, t.data(), x.size());
            size_t k = FirstDifference(s.data(), v.data(), x.size());
            EXPECT_EQ(k, x.size()) << moxtest::IsaName(r.isa) << " " << moxtest::RoundingName(mode) << " x "
                                   << (k < x.size() ? Hex(x[k]) + ": " + Hex(s[k]) + " vs " + Hex(v[k]) : "");
            k = FirstDifference(s.data(), t.data(), x.size());
            EXPECT_EQ(k, x.size()) << moxtest::IsaName(r.isa) << " scalar " << moxtest::RoundingName(mode) << " x "
                                   << (k < x.size() ? Hex(x[k]) + ": " + Hex(s[k]) + " vs " + Hex(t[k]) : "");
        }
    }
}

TEST(RcpNewton, SpecialValues) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Bits(fp::RcpRefined(0.0f)), 0xffc00000u);  // inf * 0 in the product: the default NaN
    EXPECT_EQ(Bits(fp::RcpRefined(inf)), 0xffc00000u);
    EXPECT_EQ(Bits(fp::RcpRefined(F(0x7fc01234))), 0x7fc01234u);  // a NaN keeps its sign and payload
    EXPECT_EQ(Bits(fp::RcpRefined(F(0xffc01234))), 0xffc01234u);
    // One step from an estimate off by e leaves an error of about e^2.
    for (float x : {1.0f, 3.0f, 0.7f, 255.0f, 1e-3f, 12345.678f}) {
        EXPECT_NEAR(fp::RcpRefined(x) * double{x}, 1.0, 1e-6) << x;
    }
    // Steps from given estimates, worked by hand: 2 * 0.5 - 0.5 * (0.5 * 2),
    // 2 * 0.25 - 0.25 * (0.25 * 3), and for x = 1, r0 = 1 - 2^-12:
    // 2 r0 - r0^2 = 1 - 2^-24, all exact.
    EXPECT_EQ(fp::RcpNewtonStep(2.0f, 0.5f), 0.5f);
    EXPECT_EQ(fp::RcpNewtonStep(3.0f, 0.25f), 0.3125f);
    EXPECT_EQ(fp::RcpNewtonStep(1.0f, 1.0f - 0x1p-12f), 1.0f - 0x1p-24f);
}

// ---------------------------------------------------------- min and max

template <class T>
std::vector<T> SpecialValues() {
    using L = std::numeric_limits<T>;
    std::vector<T> v;
    for (T x : {T(0), T(1), T(0.5), T(2.5), L::infinity(), L::max(), L::min(), L::denorm_min(), L::quiet_NaN(),
                L::signaling_NaN()}) {
        v.push_back(x);
        v.push_back(-x);
    }
    if constexpr (sizeof(T) == 4) {
        v.push_back(F(0x7fc0beef));  // a NaN payload
    } else {
        v.push_back(D(0x7ff800000000beefull));
    }
    return v;
}

// minps/maxps from their definition: the first operand only when it is
// strictly below (above) the second; a NaN on either side, or two zeros,
// give the second operand unchanged.
template <class T>
T ModelMin(T a, T b) {
    if (std::isnan(a) || std::isnan(b) || (a == 0 && b == 0)) return b;
    return a < b ? a : b;
}
template <class T>
T ModelMax(T a, T b) {
    if (std::isnan(a) || std::isnan(b) || (a == 0 && b == 0)) return b;
    return a > b ? a : b;
}

template <class T>
void MinMaxCase(Op minOp, Op maxOp) {
    std::vector<T> a, b;
    const std::vector<T> sp = SpecialValues<T>();
    for (T x : sp) {
        for (T y : sp) a.push_back(x), b.push_back(y);
    }
    std::mt19937_64 rng(77);
    for (int i = 0; i < (kSanitized ? 1 << 12 : 1 << 18); ++i) {
        if constexpr (sizeof(T) == 4) {
            a.push_back(F(static_cast<uint32_t>(rng()))), b.push_back(F(static_cast<uint32_t>(rng())));
        } else {
            a.push_back(D(rng())), b.push_back(D(rng()));
        }
        a.push_back(a.back()), b.push_back(-a.back());  // equal magnitudes
    }
    while (a.size() % 64) a.push_back(T(1)), b.push_back(T(2));
    std::vector<T> mn(a.size()), mx(a.size()), vmn(a.size()), vmx(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        mn[i] = fp::Min(a[i], b[i]);
        mx[i] = fp::Max(a[i], b[i]);
        const T wantMin = ModelMin(a[i], b[i]), wantMax = ModelMax(a[i], b[i]);
        ASSERT_EQ(Bits(mn[i]), Bits(wantMin)) << "min " << Hex(a[i]) << " " << Hex(b[i]);
        ASSERT_EQ(Bits(mx[i]), Bits(wantMax)) << "max " << Hex(a[i]) << " " << Hex(b[i]);
    }
    for (const IsaRun& r : VectorRuns()) {
        r.run(minOp, a.data(), b.data(), vmn.data(), a.size());
        r.run(maxOp, a.data(), b.data(), vmx.data(), a.size());
        size_t k = FirstDifference(mn.data(), vmn.data(), a.size());
        EXPECT_EQ(k, a.size()) << moxtest::IsaName(r.isa) << " min at " << k;
        k = FirstDifference(mx.data(), vmx.data(), a.size());
        EXPECT_EQ(k, a.size()) << moxtest::IsaName(r.isa) << " max at " << k;
    }
}

TEST(FloatMinMax, SecondOperandOnNanAndZerosFloat) { MinMaxCase<float>(Op::kMinF, Op::kMaxF); }
TEST(FloatMinMax, SecondOperandOnNanAndZerosDouble) { MinMaxCase<double>(Op::kMinD, Op::kMaxD); }

// Two NaN operands: the first, quieted, as the processor's addss and mulss
// give it with a as the first source (an emulator may pick otherwise, so
// these values are written out rather than read from the instruction).
TEST(FloatNanOrdered, TwoNanOperandsGiveTheFirstQuieted) {
    const float sa = F(0x7f80beef), qa = F(0x7fc0beef), sb = F(0xffa00000), qb = F(0xffc0000b);
    for (const auto& [a, b] : {std::pair{sa, sb}, std::pair{sa, qb}, std::pair{qa, sb}, std::pair{qa, qb}}) {
        const uint32_t want = Bits(a) | 0x400000u;
        EXPECT_EQ(Bits(fp::Add(a, b)), want) << Hex(Bits(a)) << " + " << Hex(Bits(b));
        EXPECT_EQ(Bits(fp::Mul(a, b)), want) << Hex(Bits(a)) << " * " << Hex(Bits(b));
    }
    EXPECT_EQ(Bits(fp::Add(1.0f, sb)), 0xffe00000u);
    EXPECT_EQ(Bits(fp::Mul(sa, 2.0f)), 0x7fc0beefu);
}

// Every other pair of special values (one NaN at most): the scalar
// instructions themselves, under every rounding mode (the intrinsics keep
// their operand order: the upper lanes come from the first).
TEST(FloatNanOrdered, AddAndMulAreTheInstructions) {
    std::vector<float> sp = SpecialValues<float>();
    sp.push_back(F(0xffc0beef));
    sp.push_back(F(0x7f80beef));  // a signalling payload
    for (Rounding r : moxtest::kAllRoundings) {
        ScopedRounding mode(r);
        for (float a : sp) {
            for (float b : sp) {
                if (std::isnan(a) && std::isnan(b)) continue;
                const float add = _mm_cvtss_f32(_mm_add_ss(_mm_set_ss(a), _mm_set_ss(b)));
                const float mul = _mm_cvtss_f32(_mm_mul_ss(_mm_set_ss(a), _mm_set_ss(b)));
                EXPECT_EQ(Bits(fp::Add(a, b)), Bits(add)) << Hex(Bits(a)) << " + " << Hex(Bits(b));
                EXPECT_EQ(Bits(fp::Mul(a, b)), Bits(mul)) << Hex(Bits(a)) << " * " << Hex(Bits(b));
            }
        }
    }
}

TEST(FloatNanOrdered, FmaTakesTheFirstNanOperandElseTheFusedResult) {
    const float qa = F(0x7fc0000a), sb = F(0x7f80000b), qc = F(0xffc0000c), inf = F(0x7f800000);
    EXPECT_EQ(Bits(fp::Fma(qa, sb, qc)), 0x7fc0000au);
    EXPECT_EQ(Bits(fp::Fma(1.0f, sb, qc)), 0x7fc0000bu);  // quieted
    EXPECT_EQ(Bits(fp::Fma(1.0f, 2.0f, qc)), 0xffc0000cu);
    EXPECT_EQ(Bits(fp::Fma(inf, 0.0f, qc)), 0xffc0000cu);    // an operand NaN before the invalid product
    EXPECT_EQ(Bits(fp::Fma(inf, 0.0f, 1.0f)), 0xffc00000u);  // the default NaN
    EXPECT_EQ(Bits(fp::Quiet(sb)), 0x7fc0000bu);
    // One rounding: (1 + 2^-12)^2 - 1 keeps its 2^-24 term.
    const float a = 1.0f + 0x1p-12f;
    EXPECT_EQ(fp::Fma(a, a, -1.0f), 0x1p-11f + 0x1p-24f);
    {
        ScopedRounding up(Rounding::kUp);
        EXPECT_EQ(fp::Fma(1.0f, 1.0f, 0x1p-30f), 1.0f + 0x1p-23f);
    }
}

TEST(FloatMinMax, NamedCases) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(fp::Min(nan, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(fp::Min(1.0f, nan)));
    EXPECT_EQ(fp::Max(nan, -1.0f), -1.0f);
    EXPECT_EQ(Bits(fp::Min(0.0f, -0.0f)), Bits(-0.0f));
    EXPECT_EQ(Bits(fp::Min(-0.0f, 0.0f)), Bits(0.0f));
    EXPECT_EQ(Bits(fp::Max(-0.0f, 0.0f)), Bits(0.0f));
    EXPECT_EQ(Bits(fp::Max(0.0f, -0.0f)), Bits(-0.0f));
    EXPECT_EQ(Bits(fp::Min(F(0x7f800001), 2.0f)), Bits(2.0f));
    EXPECT_EQ(Bits(fp::Min(2.0f, F(0x7f800001))), 0x7f800001u);  // returned as it is, not quieted
    EXPECT_EQ(fp::Min(-3.0, 2.0), -3.0);
    EXPECT_EQ(Bits(fp::Max(-0.0, 0.0)), Bits(0.0));
}

// ----------------------------------------------------- float to integer

// An integer conversion from its definition: round by the mode with exact
// library functions (floor and ceil never round), ties to even for nearest,
// then the integer indefinite value for NaN and outside [lo, hi].
double RoundByMode(double x, Rounding mode, bool truncate) {
    if (truncate || mode == Rounding::kTowardZero) return std::trunc(x);
    if (mode == Rounding::kDown) return std::floor(x);
    if (mode == Rounding::kUp) return std::ceil(x);
    const double f = std::floor(x), d = x - f;  // exact
    if (d != 0.5) return d < 0.5 ? f : f + 1;
    return std::fmod(f, 2) == 0 ? f : f + 1;
}
template <class I>
I ModelConvert(double x, Rounding mode, bool truncate) {
    constexpr I indefinite = std::numeric_limits<I>::min();
    if (std::isnan(x)) return indefinite;
    const double r = RoundByMode(x, mode, truncate);
    const double lo = static_cast<double>(std::numeric_limits<I>::min());  // -2^31 or -2^63, exact
    if (!(r >= lo && r < -lo)) return indefinite;
    return static_cast<I>(r);
}

// Values where a conversion can go wrong: every integer and half-integer
// up to 2048 with its neighbours, the ends of the int32 and int64
// ranges and their neighbours, every binade's first and last mantissas,
// specials, and random patterns.
template <class T>
std::vector<T> ConversionInputs(std::mt19937_64& rng) {
    std::vector<T> v = SpecialValues<T>();
    auto around = [&](double c, int ulps) {
        T x = static_cast<T>(c);
        for (int i = 0; i < ulps; ++i) x = std::nextafter(x, T(0));
        for (int i = 0; i < 2 * ulps + 1; ++i, x = std::nextafter(x, std::numeric_limits<T>::infinity())) {
            v.push_back(x);
            v.push_back(-x);
        }
    };
    for (int k = 0; k <= 4096; ++k) around(k * 0.5, 2);
    for (double c :
         {0x1p31, 0x1p31 - 0.5, 0x1p31 - 1, 0x1p31 + 1, 0x1p31 + 0.5, 0x1p63, 0x1p62, 0x1p23, 0x1p24, 0x1p52, 0x1p53}) {
        around(c, 4);
    }
    using U = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    constexpr int kMant = sizeof(T) == 4 ? 23 : 52, kExps = sizeof(T) == 4 ? 256 : 2048;
    for (U e = 0; e < U(kExps); ++e) {
        for (U m : {U(0), U(1), (U(1) << (kMant - 1)) | 1, (U(1) << kMant) - 1}) {
            v.push_back(std::bit_cast<T>(e << kMant | m));
            v.push_back(std::bit_cast<T>(e << kMant | m | U(1) << (8 * sizeof(T) - 1)));
        }
    }
    for (int i = 0; i < (kSanitized ? 1 << 12 : 1 << 17); ++i) {
        v.push_back(std::bit_cast<T>(static_cast<U>(rng())));
        v.push_back(static_cast<T>(std::ldexp(double(rng() >> 11) / 0x1p53, int(rng() % 66)) *
                                   (rng() & 1 ? 1 : -1)));  // |x| below 2^65, spread over the binades
    }
    while (v.size() % 64) v.push_back(T(0));
    return v;
}

template <class T, class I>
struct Conversion {
    const char* name;
    I (*twin)(T);
    bool truncate;
    Op op;
};

template <class T, class I>
void ConversionsMatch(std::initializer_list<Conversion<T, I>> conversions) {
    std::mt19937_64 rng(31337);
    const std::vector<T> x = ConversionInputs<T>(rng);
    std::vector<I> want(x.size()), got(x.size());
    for (Rounding mode : moxtest::kAllRoundings) {
        ScopedRounding rounding(mode);
        for (const auto& c : conversions) {
            for (size_t i = 0; i < x.size(); ++i) {
                want[i] = c.twin(x[i]);
                ASSERT_EQ(want[i], ModelConvert<I>(x[i], mode, c.truncate))
                    << c.name << " " << moxtest::RoundingName(mode) << " x " << Hex(x[i]) << " " << x[i];
            }
            for (const IsaRun& r : VectorRuns()) {
                r.run(c.op, x.data(), nullptr, got.data(), x.size());
                const size_t k = FirstDifference(want.data(), got.data(), x.size());
                ASSERT_EQ(k, x.size()) << c.name << " " << moxtest::IsaName(r.isa) << " " << moxtest::RoundingName(mode)
                                       << " x " << Hex(x[k]) << ": " << want[k] << " vs " << got[k];
            }
        }
    }
}

TEST(FloatToInt, FloatBoundariesAndSample) {
    ConversionsMatch<float, int32_t>({{"cvtss2si", &fp::ConvertToInt32, false, Op::kCvtF32I32},
                                      {"cvttss2si", &fp::TruncateToInt32, true, Op::kCvttF32I32}});
    ConversionsMatch<float, int64_t>({{"cvtss2si64", &fp::ConvertToInt64, false, Op::kCvtF32I64},
                                      {"cvttss2si64", &fp::TruncateToInt64, true, Op::kCvttF32I64}});
}

TEST(FloatToInt, DoubleBoundariesAndSample) {
    ConversionsMatch<double, int32_t>({{"cvtsd2si", &fp::ConvertToInt32, false, Op::kCvtF64I32},
                                       {"cvttsd2si", &fp::TruncateToInt32, true, Op::kCvttF64I32}});
    ConversionsMatch<double, int64_t>({{"cvtsd2si64", &fp::ConvertToInt64, false, Op::kCvtF64I64},
                                       {"cvttsd2si64", &fp::TruncateToInt64, true, Op::kCvttF64I64}});
}

// Every float, converted and truncated, against vcvtps2dq and vcvttps2dq,
// the chunks taking the four rounding modes in turn.
TEST_P(ExhaustiveFloats, ConvertAndTruncateToInt32AsTheVectorInstructions) {
    const std::vector<IsaRun> runs = VectorRuns();
    if (runs.empty()) GTEST_SKIP() << "no vector code path on this processor";
    std::vector<float> x(kChunk);
    std::vector<int32_t> want(kChunk), got(kChunk), wantT(kChunk), gotT(kChunk);
    bool failed = false;
    ForEveryPattern(GetParam(), [&](uint32_t start) {
        if (failed) return;
        ScopedRounding rounding(moxtest::kAllRoundings[(start / kChunk) % 4]);
        FillPatterns(start, x);
        for (size_t i = 0; i < kChunk; ++i) want[i] = fp::ConvertToInt32(x[i]);
        for (size_t i = 0; i < kChunk; ++i) wantT[i] = fp::TruncateToInt32(x[i]);
        for (const IsaRun& r : runs) {
            r.run(Op::kCvtF32I32, x.data(), nullptr, got.data(), kChunk);
            r.run(Op::kCvttF32I32, x.data(), nullptr, gotT.data(), kChunk);
            size_t k = FirstDifference(want.data(), got.data(), kChunk);
            if (k != kChunk) ADD_FAILURE() << "cvt x " << Hex(x[k]) << ": " << want[k] << " vs " << got[k];
            const size_t t = FirstDifference(wantT.data(), gotT.data(), kChunk);
            if (t != kChunk) ADD_FAILURE() << "cvtt x " << Hex(x[t]) << ": " << wantT[t] << " vs " << gotT[t];
            failed = failed || k != kChunk || t != kChunk;
        }
    });
}

// ------------------------------------------------- saturating narrowing

// Every int32 within 2^17 of zero (both ends of every destination range and
// all between), the extremes of int32, and a random sample.
std::vector<int32_t> NarrowingInputs() {
    std::vector<int32_t> v;
    for (int32_t i = -(1 << 17); i < (1 << 17); ++i) v.push_back(i);
    for (int64_t c : {int64_t{INT32_MIN}, int64_t{INT32_MAX}, int64_t{1} << 31}) {
        for (int64_t d = -64; d < 64; ++d) {
            const int64_t u = (c + d) & 0xffffffff;
            v.push_back(static_cast<int32_t>(static_cast<uint32_t>(u)));
        }
    }
    std::mt19937 rng(4242);
    for (int i = 0; i < (1 << 16); ++i) v.push_back(static_cast<int32_t>(rng()));
    while (v.size() % 64) v.push_back(0);
    return v;
}

template <class Out, class In>
void NarrowingMatches(const char* name, const std::vector<In>& x, Out (*twin)(In), Out (*model)(int64_t),
                      std::initializer_list<Op> ops) {
    std::vector<Out> want(x.size()), got(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        want[i] = twin(x[i]);
        ASSERT_EQ(want[i], model(x[i])) << name << " " << int64_t{x[i]};
    }
    for (const IsaRun& r : VectorRuns()) {
        for (Op op : ops) {
            r.run(op, x.data(), nullptr, got.data(), x.size());
            const size_t k = FirstDifference(want.data(), got.data(), x.size());
            ASSERT_EQ(k, x.size()) << name << " " << moxtest::IsaName(r.isa) << " op " << static_cast<int>(op)
                                   << " source " << int64_t{x[k]} << ": " << int64_t{want[k]} << " vs "
                                   << int64_t{got[k]};
        }
    }
}

// Clamps written out with the destination ranges as numbers.
template <int64_t lo, int64_t hi, class Out>
Out Clamp(int64_t v) {
    return static_cast<Out>(v < lo ? lo : v > hi ? hi : v);
}

TEST(Saturate, SignedInt32Sources) {
    const std::vector<int32_t> x = NarrowingInputs();
    NarrowingMatches<uint8_t, int32_t>("i32->u8", x, &fp::SaturateI32ToU8, &Clamp<0, 255, uint8_t>,
                                       {Op::kSatI32U8, Op::kPackssdwPackuswb});
    NarrowingMatches<int8_t, int32_t>("i32->i8", x, &fp::SaturateI32ToI8, &Clamp<-128, 127, int8_t>, {Op::kSatI32I8});
    NarrowingMatches<uint16_t, int32_t>("i32->u16", x, &fp::SaturateI32ToU16, &Clamp<0, 65535, uint16_t>,
                                        {Op::kSatI32U16, Op::kPackusdw});
    NarrowingMatches<int16_t, int32_t>("i32->i16", x, &fp::SaturateI32ToI16, &Clamp<-32768, 32767, int16_t>,
                                       {Op::kSatI32I16, Op::kPackssdw});
}

TEST(Saturate, UnsignedInt32SourcesClampOnlyAbove) {
    std::vector<uint32_t> x;
    for (int32_t v : NarrowingInputs()) x.push_back(static_cast<uint32_t>(v));
    // vpmovusdb reads 0xffffffff as 4294967295: 255, where the signed forms give 0.
    NarrowingMatches<uint8_t, uint32_t>("u32->u8", x, &fp::SaturateU32ToU8, &Clamp<0, 255, uint8_t>, {Op::kSatU32U8});
    NarrowingMatches<uint16_t, uint32_t>("u32->u16", x, &fp::SaturateU32ToU16, &Clamp<0, 65535, uint16_t>,
                                         {Op::kSatU32U16});
    EXPECT_EQ(fp::SaturateU32ToU8(0xffffffffu), 255);
    EXPECT_EQ(fp::SaturateI32ToU8(-1), 0);
}

TEST(Saturate, EveryInt16) {
    std::vector<int16_t> x;
    std::vector<uint16_t> u;
    for (int32_t i = -32768; i < 32768; ++i) x.push_back(static_cast<int16_t>(i)), u.push_back(uint16_t(i));
    NarrowingMatches<uint8_t, int16_t>("i16->u8", x, &fp::SaturateI16ToU8, &Clamp<0, 255, uint8_t>,
                                       {Op::kSatI16U8, Op::kPackuswb});
    NarrowingMatches<int8_t, int16_t>("i16->i8", x, &fp::SaturateI16ToI8, &Clamp<-128, 127, int8_t>,
                                      {Op::kSatI16I8, Op::kPacksswb});
    NarrowingMatches<uint8_t, uint16_t>("u16->u8", u, &fp::SaturateU16ToU8, &Clamp<0, 255, uint8_t>, {Op::kSatU16U8});
}

// --------------------------------------------------------- the test seam

TEST(ScopedRounding, SetsTheFieldAndRestoresTheWholeWord) {
    const uint32_t before = _mm_getcsr();
    _mm_setcsr(0x1f80 | 0x8000 | 0x1);  // flush-to-zero and a raised flag, to be kept
    {
        ScopedRounding r(Rounding::kUp);
        EXPECT_EQ(_mm_getcsr(), 0x1f80u | 0x8000 | 0x1 | 0x4000);
        volatile float one = 1.0f, three = 3.0f;
        EXPECT_GT(one / three, 1.0 / 3.0);
        _mm_setcsr(_mm_getcsr() | 0x20 | 0x40);  // more flags and DAZ inside the scope: undone
        {
            ScopedRounding inner(Rounding::kTowardZero);
            EXPECT_EQ(_mm_getcsr() & moxtest::kRoundingField, 0x6000u);
        }
        EXPECT_EQ(_mm_getcsr() & moxtest::kRoundingField, 0x4000u);
    }
    EXPECT_EQ(_mm_getcsr(), 0x1f80u | 0x8000 | 0x1);
    _mm_setcsr(before);
}

}  // namespace
