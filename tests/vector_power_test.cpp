// The vector power's values: the estimates against the instruction, the
// scalar power's special cases and accuracy, the general path (portable
// against vector, accuracy), the exponent dispatch with its neighbours, and
// the edge cases of the reciprocal, the roots and x^1.5.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "support/harness.h"
#include "vector_power/estimates.h"
#include "vector_power/pow_forms.h"
#include "vector_power/vector_power.h"
#include "vector_power/vector_power_kernels.h"
#include "vector_power/vector_power_tables.h"
#include "vector_power_support.h"

namespace moxcc::avx512 {
// The processor's estimates of n floats (vector_power_estimates_avx512.cpp).
void Rcp14Instruction(const float* src, float* dst, int32_t n);
// Both wrappers take n floats from src and write n estimates to dst. The estimates test is the
// caller here, and it first requires Isa::kAvx512.
void Rsqrt14Instruction(const float* src, float* dst, int32_t n);
}  // namespace moxcc::avx512

namespace {

using moxcc::Isa;
using moxcc::StatusPowDomain;
using moxcc::StatusPowZeroDivide;
using vptest::AllIsas;
using vptest::Bits;
using vptest::ChainOf;
using vptest::DispatchInputs;
using vptest::F;
using vptest::Hex;
using vptest::kMinusInf;
using vptest::kPlusInf;
using vptest::kSanitized;
using vptest::Outcome;
using vptest::RunUnary;
using vptest::Unary;

// Distance in units in the last place between two floats of one sign.
int64_t UlpDistance(float a, float b) {
    // Turns the bit pattern into an integer that grows with the float, so neighbouring floats
    // differ by 1. Negative patterns are reflected about zero: 0x80000000 (-0) becomes INT32_MIN -
    // INT32_MIN = 0, the same as +0, and 0x80000001 becomes -1. Infinity comes out one step above
    // the largest finite float.
    auto ordered = [](float v) {
        const int64_t i = static_cast<int32_t>(Bits(v));
        return i < 0 ? int64_t{INT32_MIN} - i : i;
    };
    // The subtraction is done in 64 bits because two values of opposite sign can lie almost 2^32
    // apart, which overflows an int32_t. NaNs get no special treatment: their patterns are
    // subtracted like any others.
    return std::llabs(ordered(a) - ordered(b));
}

// The general path, lane by lane, from the portable lane form and the scalar power.
float GeneralReference(float x, float e) {
    float y;
    // PowLane returns true for a lane it leaves to the scalar power, and the scalar result then
    // replaces whatever y holds. The code from PowScalarSpecial is dropped here, so tests that
    // check the status must ask for it themselves.
    if (moxcc::vector_power::PowLane(x, moxcc::vector_power::MakePowSetup(e), &y)) moxcc::PowScalarSpecial(x, e, &y);
    return y;
}

// One VectorPow call on a copy of `x` (or in place) with the recording hook.
Outcome RunPow(const std::vector<float>& x, float e, Isa isa, bool inPlace = false) {
    // The quiet recorder is used, so the bits in the Outcome are the routine's own results and not
    // Marker values. RunOn also clears the pointers in the recorded calls, which lets the calls of
    // two runs on different buffers compare equal by code, index, slot and stored bits.
    return vptest::RunOn(
        x,
        [&](const float* s, float* d, int32_t n) {
            return moxcc::VectorPow(s, e, d, n, isa, vptest::QuietRecordingHook);
        },
        inPlace);
}

// ------------------------------------------------------------ estimates

TEST(VectorPowEstimates, PortableEstimatesEqualTheInstruction) {
    // This must come before the loops, since the two wrappers run AVX-512 instructions that a
    // processor without them cannot execute.
    MOXTEST_REQUIRE_ISA(Isa::kAvx512);
    // Every significand at both exponent parities, at the ends of the normal
    // range (results near overflow and denormal results), every denormal and
    // the specials, both signs; sampled under the sanitizers.
    std::vector<uint32_t> heads = {0x3f800000u, 0x40000000u, 0x00800000u, 0x01000000u,
                                   0x7e800000u, 0x7f000000u, 0x00000000u, 0x7f800000u};
    // With stride 97 a block of 65536 inputs covers 6356992 significands, so the base loop runs
    // twice (0 and 6356992) instead of 128 times. The second block runs past 2^23 and is wrapped
    // by the 0x7fffff mask; because 97 is odd, the wrapped values do not repeat earlier ones.
    const uint32_t stride = kSanitized ? 97 : 1;
    std::vector<float> in(1 << 16), hw(in.size());
    for (uint32_t sign : {0u, 0x80000000u}) {
        for (uint32_t head : heads) {
            // Negative inputs are run for three heads: the floats in [1, 2), the zero and
            // denormals, and the infinity and NaNs. The remaining heads run with a positive sign.
            if (sign && head != 0x3f800000u && head != 0 && head != 0x7f800000u) continue;
            for (uint32_t base = 0; base < (1u << 23); base += static_cast<uint32_t>(in.size()) * stride) {
                for (size_t i = 0; i < in.size(); ++i) {
                    // The heads have no fraction bits set, so the significand can be ORed in
                    // without changing the exponent. Head 0 gives zero at offset 0 and denormals
                    // after it; head 0x7f800000 gives infinity at offset 0 and NaNs after it.
                    in[i] = F(sign | head | ((base + static_cast<uint32_t>(i) * stride) & 0x7fffffu));
                }
                moxcc::avx512::Rcp14Instruction(in.data(), hw.data(), static_cast<int32_t>(in.size()));
                for (size_t i = 0; i < in.size(); ++i) {
                    // Bit patterns are compared, not floats, so that the sign of a zero and the
                    // payload of a NaN count. ASSERT ends the test at the first mismatch, where
                    // EXPECT could print millions of lines.
                    ASSERT_EQ(Bits(hw[i]), moxcc::vector_power::Rcp14Bits(Bits(in[i]))) << "rcp14 of " << Hex(Bits(in[i]));
                }
                moxcc::avx512::Rsqrt14Instruction(in.data(), hw.data(), static_cast<int32_t>(in.size()));
                for (size_t i = 0; i < in.size(); ++i) {
                    ASSERT_EQ(Bits(hw[i]), moxcc::vector_power::Rsqrt14Bits(Bits(in[i])))
                        << "rsqrt14 of " << Hex(Bits(in[i]));
                }
            }
        }
    }
}

// ------------------------------------------------------------ the tables

// Sample rows worked out apart from the generator.
TEST(VectorPowTables, SampleRows) {
    using namespace moxcc::vector_power;
    // The first number of each row is the table index and the other three are the expected words,
    // hence r[c + 1] against column c in the loop.
    const uint32_t ln[][4] = {{0, 0x00000000, 0x00000000, 0x3F800000},  {1, 0x3C810000, 0x35ACB127, 0x3F7C0000},
                              {2, 0x3D020000, 0x372EC4F4, 0x3F780000},  {32, 0x3ECE9800, 0x372FA858, 0x3F2B0000},
                              {63, 0x3F2F7400, 0x35AA8906, 0x3F010000}, {64, 0x3F317000, 0x3805FDF4, 0x3F000000}};
    for (const auto& r : ln) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(kPowLnTableBits[r[0]][c], r[c + 1]) << "row " << r[0];
    }
    auto d = [](uint64_t b) { return std::bit_cast<double>(b); };
    struct Row {
        // A pointer to rows of three words lets one loop read all three tables whatever their
        // number of rows. The row index is not checked, so a new sample must name a row that
        // exists.
        const uint64_t (*table)[3];
        int row;
        double r, hi, lo;
    };
    const Row rows[] = {
        {kPowLog2Table1Bits, 1, 0.969696044921875, 0.0443954952202148, 1.0160440490303414e-13},
        {kPowLog2Table1Bits, 16, 0.666656494140625, -0.4150154853314234, -1.564570207123908e-13},
        {kPowLog2Table2Bits, 1, 0.998046875, 0.0028205190621974907, 1.8117198231706868e-13},
        {kPowLog2Table2Bits, 15, 1.01690673828125, -0.02418737399489146, -1.824381976916085e-13},
        {kPowLog2Table3Bits, 1, 1.4426507949829102, 4.4108115616836585e-05, 1.1367896310043682e-14},
        {kPowLog2Table3Bits, 127, 1.4427168369293213, -2.1934344431429054e-05, -2.084121769194877e-13},
    };
    // The doubles are compared exactly, with no tolerance. A sample's decimal must therefore have
    // enough digits to name one double; 17 significant digits are enough for any value.
    for (const Row& r : rows) {
        EXPECT_EQ(d(r.table[r.row][0]), r.r) << "row " << r.row;
        EXPECT_EQ(d(r.table[r.row][1]), r.hi) << "row " << r.row;
        EXPECT_EQ(d(r.table[r.row][2]), r.lo) << "row " << r.row;
    }
    EXPECT_EQ(d(kPowExp2TableBits[1][0]), 1.0054299011128027);
    EXPECT_EQ(d(kPowExp2TableBits[1][1]), 9.499186535455032e-17);
    EXPECT_EQ(F(kPow1p5RecipTableBits[0]), -0.9846154f);
    EXPECT_EQ(F(kPow1p5RecipTableBits[1]), -0.95522386f);
    EXPECT_EQ(F(kPow1p5RecipTableBits[31]), -0.503937f);
    const float pairs[][3] = {{0, 1.0235288f, 1.3861684e-09f},
                              {31, 2.7953463f, 5.6408204e-08f},
                              {32, 2.8949766f, 4.938502e-08f},
                              {63, 7.9064336f, -2.3771734e-07f}};
    for (const auto& p : pairs) {
        // The row index shares a float array with the expected values. Small integers such as 63
        // are exact in a float, so the cast gives the index back unchanged.
        const int k = static_cast<int>(p[0]);
        EXPECT_EQ(F(kPow1p5ValueTableBits[k][0]), p[1]) << "pair " << k;
        EXPECT_EQ(F(kPow1p5ValueTableBits[k][1]), p[2]) << "pair " << k;
    }
}

// ------------------------------------------------------------ scalar power

TEST(PowScalarSpecial, SpecialValuesInTheirOrder) {
    const float inf = F(kPlusInf), nan = F(0x7fc00000u), tiny = F(1);
    struct Case {
        float x, e;
        uint32_t want;
        int32_t code;
    };
    // The wanted results are bit patterns because comparing floats would accept -0 for +0 and
    // reject any NaN. Note the code for a zero base with a negative exponent: it is
    // StatusPowDomain here, whereas the reciprocal routines report StatusPowZeroDivide for zero.
    // The NaN rows show quieting by setting bit 22: 0x7f800001 becomes 0x7fc00001.
    const Case cases[] = {
        {-2, 3, Bits(-8.0f), 0},
        {-2, -3, Bits(-0.125f), 0},
        {-8, 0.33333334f, 0xffc00000u, StatusPowDomain},
        {-1, 0.5f, 0xffc00000u, StatusPowDomain},
        {-0.0f, -3, kMinusInf, StatusPowDomain},
        {0.0f, -0.45f, kPlusInf, StatusPowDomain},
        {-0.0f, -2, kPlusInf, StatusPowDomain},
        {0.0f, -inf, kPlusInf, StatusPowDomain},
        {-0.0f, 3, 0x80000000u, 0},
        {-0.0f, 0.5f, 0, 0},
        {0.0f, inf, 0, 0},
        {-inf, 3, kMinusInf, 0},
        {-inf, -3, 0x80000000u, 0},
        {-inf, 2.5f, kPlusInf, 0},
        {-inf, -2.5f, 0, 0},
        {inf, -1, 0, 0},
        {inf, 0.5f, kPlusInf, 0},
        {-1, inf, Bits(1.0f), 0},
        {-1, -inf, Bits(1.0f), 0},
        {-1, 3, Bits(-1.0f), 0},
        {-1, 16777216.0f, Bits(1.0f), 0},  // 2^24: even
        {-1, 8388609.0f, Bits(-1.0f), 0},  // 2^23 + 1: odd
        {-2, 8388609.0f, kMinusInf, 0},
        {0.5f, inf, 0, 0},
        {2, -inf, 0, 0},
        {0.5f, -inf, kPlusInf, 0},
        {-0.5f, inf, 0, 0},
        {1, nan, Bits(1.0f), 0},
        {nan, 0, Bits(1.0f), 0},
        {nan, -0.0f, Bits(1.0f), 0},
        {F(0x7f800001u), 2, 0x7fc00001u, 0},     // a signalling x comes out quiet
        {2, F(0xffa00000u), 0xffe00000u, 0},     // e's NaN
        {F(0x7fa00000u), F(0xffb00000u), 0x7fe00000u, 0},  // x's first
        {-1, nan, 0x7fc00000u, 0},
        {3.0e38f, 2, kPlusInf, 0},
        {tiny, 2.2222223f, 0, 0},
        {tiny, 0.45f, Bits(6.5454471e-21f), 0},
        {0.75f, 1.0e30f, 0, 0},
        {0.75f, -1.0e30f, kPlusInf, 0},
        {2, 1.0e-20f, Bits(1.0f), 0},
        {4, 0.5f, Bits(2.0f), 0},
    };
    for (const Case& c : cases) {
        // No case expects -123, so a path that returns without storing a result fails the
        // comparison.
        float out = -123.0f;
        const int32_t code = moxcc::PowScalarSpecial(c.x, c.e, &out);
        EXPECT_EQ(Hex(Bits(out)), Hex(c.want)) << "x " << Hex(Bits(c.x)) << " e " << Hex(Bits(c.e));
        EXPECT_EQ(code, c.code) << "x " << Hex(Bits(c.x)) << " e " << Hex(Bits(c.e));
    }
    // 0.75, the idle-lane value, never reports a code.
    std::mt19937 rng(7);
    // The exponents are raw 32-bit patterns, so infinities, NaNs and denormals can occur among
    // them. The engine has a fixed seed and a sequence set by the C++ standard, which makes a
    // failure repeatable.
    for (int i = 0; i < 10000; ++i) {
        float out;
        ASSERT_EQ(moxcc::PowScalarSpecial(0.75f, F(static_cast<uint32_t>(rng())), &out), 0);
    }
}

// The double computation rounds once: the float result is the correctly
// rounded power but for powers that lie within about 1e-16 of a midpoint.
TEST(PowScalarSpecial, AgreesWithTheDoublePowerButNearMidpoints) {
    std::mt19937 rng(2024);
    const int count = kSanitized ? 50000 : 1000000;
    int nearMidpoint = 0;
    for (int i = 0; i < count; ++i) {
        // Clearing the sign bit leaves a non-negative base; the integer-exponent case below is the
        // one that negates it.
        float x = F(static_cast<uint32_t>(rng()) & 0x7fffffffu);
        float e;
        switch (i % 4) {
            // The standard fixes the output of mt19937 but not that of uniform_real_distribution,
            // so these exponents may differ from one standard library to another.
            case 0: e = std::uniform_real_distribution<float>(-4.0f, 4.0f)(rng); break;
            case 1: e = std::uniform_real_distribution<float>(-300.0f, 300.0f)(rng); break;
            // The remainder is 0 to 60, so e is an integer from -30 to 30. It is cast to int
            // before 30 is subtracted, since an unsigned subtraction would wrap for remainders
            // below 30.
            case 2: e = static_cast<float>(static_cast<int>(rng() % 61) - 30), x = -x; break;  // negative base, integer e
            // The base pattern runs from 0x3f000000 to 0x3fffffff, that is from 0.5 to just below
            // 2. With an exponent of any pattern, a base near 1 keeps more results from simply
            // overflowing or vanishing.
            default: e = F(static_cast<uint32_t>(rng())); x = F(0x3f000000u + (static_cast<uint32_t>(rng()) & 0x00ffffffu)); break;
        }
        // Special operands are left to the table of cases above. The draws have already been made
        // at this point, so skipping does not shift the random sequence of later iterations.
        if (std::isnan(x) || std::isnan(e) || std::isinf(x) || std::isinf(e) || x == 0 || e == 0) continue;
        float ours;
        moxcc::PowScalarSpecial(x, e, &ours);
        const double p = std::pow(static_cast<double>(x), static_cast<double>(e));
        const float ref = static_cast<float>(p);
        if (Bits(ours) == Bits(ref)) continue;
        ASSERT_TRUE(std::isfinite(ours) || std::isfinite(ref)) << x << "^" << e;
        // Infinity counts as one step from the largest finite float here, so a disagreement about
        // overflow passes this check and is judged by the midpoint check below.
        ASSERT_LE(UlpDistance(ours, ref), 1) << x << "^" << e;
        // Where both infinite and largest finite differ, p sits at the overflow midpoint.
        const double mid = std::isfinite(ours) && std::isfinite(ref)
                               ? (static_cast<double>(ours) + static_cast<double>(ref)) / 2
                               : std::copysign(0x1.ffffffp127, p);
        // For two neighbouring finite floats the sum and its half are exact in double. If one is
        // infinite, the midpoint is 0x1.ffffffp127, halfway between 0x1.fffffep127 and 2^128, with
        // the sign of p. The 2^-200 term is far below 2^-150, half the smallest denormal, so it
        // does not loosen the check for tiny results.
        ASSERT_LE(std::fabs(p - mid), std::fabs(p) * 4e-16 + 0x1p-200) << Hex(Bits(x)) << " ^ " << Hex(Bits(e));
        ++nearMidpoint;
    }
    // The limit is 102 for a million cases and 7 for 50000. It keeps the midpoint excuse rare: an
    // implementation that often rounded the wrong way would pass the checks above one by one but
    // fail here.
    EXPECT_LT(nearMidpoint, count / 10000 + 2);
}

// ------------------------------------------------------------ general path

// Random bases for an exponent: (0, 1] for the gamma exponents, everything
// positive for others, and the special classes mixed in.
std::vector<float> RandomBases(std::mt19937& rng, size_t n, bool unitRange) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t r = static_cast<uint32_t>(rng());
        // In the unit range the pattern is 1 to 0x3f800000, from the smallest denormal to exactly
        // 1.0; zero cannot occur. Patterns are drawn evenly, not values, so small exponents are as
        // likely as large ones. The other branch just clears the sign, so +0, infinity and NaN are
        // possible.
        x[i] = unitRange ? F(1 + r % 0x3f800000u) : F(r & 0x7fffffffu);
    }
    return x;
}

TEST(VectorPowGeneral, VectorEqualsPortableAndStaysWithin4Ulp) {
    // 2^22 bases for each gamma exponent, 2^18 for each random one (2^18 and
    // 2^14 under the sanitizers).
    // Without a vector path (emulated runs) only the accuracy is left to check: a sample.
    const size_t block = 1 << 14;
    // The || is evaluated before the ?:, so either condition selects 16 blocks. Blocks hold 2^14
    // bases: 256 make the 2^22 of the gamma exponents, and a sixteenth of that, 16 blocks, the
    // 2^18 of the random ones.
    const int blocks = kSanitized || moxtest::VectorIsas().empty() ? 16 : 256;
    std::mt19937 rng(99);
    struct Exponent {
        float e;
        bool unitRange;
        // Also serves as a switch. Zero marks a random exponent, which gets a sixteenth of the
        // blocks and the common limit of 64 after its loop in place of a limit per element.
        int64_t maxUlp;
    };
    // At 2.2222223 a few in 10^5 lie 5 units away (0x2EF4CF5F is one).
    std::vector<Exponent> exps = {{0.45f, true, 4}, {2.2222223f, true, 5}};
    for (int i = 0; i < 4; ++i) exps.push_back({std::uniform_real_distribution<float>(-3.0f, 3.0f)(rng), false, 0});
    for (const Exponent& ex : exps) {
        int64_t worst = 0;
        for (int b = 0; b < (ex.maxUlp ? blocks : blocks / 16); ++b) {
            const std::vector<float> x = RandomBases(rng, block, ex.unitRange);
            const Outcome base = RunPow(x, ex.e, Isa::kBase);
            for (Isa isa : moxtest::VectorIsas()) {
                const Outcome vec = RunPow(x, ex.e, isa);
                ASSERT_EQ(vec.status, base.status);
                // This compares the order, code, index, slot and stored bits of the hook calls, so
                // a vector path that reports the right codes in another order fails.
                ASSERT_EQ(vec.calls, base.calls);
                for (size_t i = 0; i < x.size(); ++i) {
                    ASSERT_EQ(vec.bits[i], base.bits[i]) << Hex(Bits(x[i])) << " ^ " << ex.e;
                }
            }
            for (size_t i = 0; i < x.size(); ++i) {
                const float ref = static_cast<float>(std::pow(static_cast<double>(x[i]), static_cast<double>(ex.e)));
                // For the random exponents a base can be NaN. UlpDistance then compares the
                // patterns of the two NaN results, so their sign and payload must agree to within
                // the limit as well.
                const int64_t d = UlpDistance(F(base.bits[i]), ref);
                worst = std::max(worst, d);
                if (ex.maxUlp) {
                    ASSERT_LE(d, ex.maxUlp) << Hex(Bits(x[i])) << " ^ " << ex.e;
                }
            }
        }
        if (!ex.maxUlp) {
            EXPECT_LE(worst, 64) << "e " << ex.e;
        }
    }
}

// Results of the lane steps computed apart, in exact rational arithmetic with
// each operation rounded to the nearest float: x, e, x^e as bit patterns. The
// near-one bounds and their neighbours, random bases, the 5-unit case and
// the ends of the normal range.
TEST(VectorPowGeneral, MatchesAnExactModelOfItsSteps) {
    // The second column holds 0.45, 2.2222223, -3.7 and one further exponent near 1.2346. The
    // bounds 0x3F7E0000 and 0x3F820000 are 0.9921875 and 1.015625. The last row uses 0x7F7FFFFE
    // because the largest finite base, one pattern higher, is a rare lane and would not test the
    // vector steps.
    const uint32_t cases[][3] = {
        {0x3F7E0000, 0x3EE66666, 0x3F7F191A},
        {0x3F820000, 0x3EE66666, 0x3F80E56B},
        {0x3F7DFFFF, 0x3EE66666, 0x3F7F191A},
        {0x3F820001, 0x3EE66666, 0x3F80E56B},
        {0x3F7E0001, 0x3EE66666, 0x3F7F191B},
        {0x3F81FFFF, 0x3EE66666, 0x3F80E56B},
        {0x3F7E0000, 0x400E38E4, 0x3F7B93A7},
        {0x3F820000, 0x400E38E4, 0x3F847CA7},
        {0x3F7DFFFF, 0x400E38E4, 0x3F7B93A4},
        {0x3F820001, 0x400E38E4, 0x3F847CAA},
        {0x3F7E0001, 0x400E38E4, 0x3F7B93A9},
        {0x3F81FFFF, 0x400E38E4, 0x3F847CA5},
        {0x3F7E0000, 0xC06CCCCD, 0x3F83C4DA},
        {0x3F820000, 0xC06CCCCD, 0x3F71BA4B},
        {0x3F7DFFFF, 0xC06CCCCD, 0x3F83C4DC},
        {0x3F820001, 0xC06CCCCD, 0x3F71BA45},
        {0x3F7E0001, 0xC06CCCCD, 0x3F83C4D8},
        {0x3F81FFFF, 0xC06CCCCD, 0x3F71BA52},
        {0x3C79E4AD, 0x3EE66666, 0x3E1BE237},
        {0x3CE69AF8, 0x3EE66666, 0x3E4D6232},
        {0x3C75690E, 0x3EE66666, 0x3E1A9E76},
        {0x3E403C57, 0x3EE66666, 0x3EF130C8},
        {0x3413AD6F, 0x3EE66666, 0x3A563415},
        {0x33E8BCCF, 0x3EE66666, 0x3A406CCD},
        {0x3E618E38, 0x3EE66666, 0x3F0196DB},
        {0x3D3973D0, 0x3EE66666, 0x3E7E5B3A},
        {0x33F52284, 0x3EE66666, 0x3A44F8C2},
        {0x31030F32, 0x3EE66666, 0x38F9EC10},
        {0x3C4A7DB8, 0x3EE66666, 0x3E0DCE42},
        {0x37B57690, 0x3EE66666, 0x3C026189},
        {0x328995F3, 0x400E38E4, 0x22AF4ECD},
        {0x30E6C5E4, 0x400E38E4, 0x1F156437},
        {0x3F3CFA2B, 0x400E38E4, 0x3F0266D6},
        {0x2F57156C, 0x400E38E4, 0x1BA0F5DA},
        {0x3AAD57AE, 0x400E38E4, 0x34D74362},
        {0x3C7EEF15, 0x400E38E4, 0x38C94FCB},
        {0x330A310C, 0x400E38E4, 0x23CE8218},
        {0x2E7AE2D0, 0x400E38E4, 0x19A68AEB},
        {0x3EE87FD6, 0x400E38E4, 0x3E312E1D},
        {0x30057271, 0x400E38E4, 0x1D17A976},
        {0x2FE7D7BA, 0x400E38E4, 0x1CDDD572},
        {0x2F24114C, 0x400E38E4, 0x1B30614D},
        {0x3E8F92C1, 0xC06CCCCD, 0x42DCE152},
        {0x3EC48CB5, 0xC06CCCCD, 0x420A337C},
        {0x4032CF15, 0xC06CCCCD, 0x3CB6FC34},
        {0x3DEB9AC5, 0xC06CCCCD, 0x453A84A9},
        {0x40E99540, 0xC06CCCCD, 0x3A27A251},
        {0x3FA7DE6F, 0xC06CCCCD, 0x3EBBBD7B},
        {0x3F1AECA5, 0xC06CCCCD, 0x40CD3549},
        {0x3F8FE763, 0xC06CCCCD, 0x3F25FA36},
        {0x3F20094E, 0x3F9E0651, 0x3F0F5691},
        {0x3FBD0334, 0x3F9E0651, 0x3FCF1BD3},
        {0x40B4D847, 0x3F9E0651, 0x4107BD6D},
        {0x43FF1222, 0x3F9E0651, 0x4509A0D9},
        {0x3C12D0EA, 0x3F9E0651, 0x3B42526A},
        {0x3D5C1D2D, 0x3F9E0651, 0x3CDDBD6F},
        {0x2EF4CF5F, 0x400E38E4, 0x1AB7F9C7},
        {0x00800000, 0x3EE66666, 0x231D962F},
        {0x7F7FFFFE, 0x3EE66666, 0x5C4202F4},
    };
    for (Isa isa : AllIsas()) {
        for (const auto& c : cases) {
            // Each case is a call of a single element, and both code paths must give the same
            // stored pattern. The expected values do not come from PowLane, so this catches an
            // error that the portable and the vector code share.
            const Outcome o = RunPow({F(c[0])}, F(c[1]), isa);
            EXPECT_EQ(Hex(o.bits[0]), Hex(c[2])) << Hex(c[0]) << " ^ " << F(c[1]) << " " << moxtest::IsaName(isa);
        }
    }
}

TEST(VectorPowGeneral, EdgeCases) {
    using moxcc::vector_power::MakePowSetup;
    using moxcc::vector_power::PowLane;
    // Returns PowLane's decision and drops the value, so the checks below pin down which lanes are
    // kept apart from what they compute.
    auto rare = [](float x, float e) {
        float y;
        return PowLane(x, MakePowSetup(e), &y);
    };
    // Which lanes the vector arithmetic keeps.
    EXPECT_FALSE(rare(1.17549435e-38f, 0.45f));
    // Together with the line above this fixes the lower bound on the base: the smallest normal
    // float is kept, the smallest denormal is not.
    EXPECT_TRUE(rare(F(1), 0.45f));
    EXPECT_TRUE(rare(0.0f, 0.45f));
    EXPECT_TRUE(rare(-2.0f, 0.45f));
    EXPECT_TRUE(rare(F(0x7f7fffffu), 0.45f));
    // The result would be about 2.43, well inside the float range, so it is the base itself that
    // makes this lane rare.
    EXPECT_TRUE(rare(F(0x7f7fffffu), 0.01f));
    EXPECT_FALSE(rare(F(0x7f7ffffeu), 0.45f));
    // The next two lines bracket a limit on e * log2(x): 1e-13 gives about -95.97 and is rare,
    // 1e-12 gives about -88.6 and is kept. Both powers would still be normal floats, so lanes are
    // handed over well before the result becomes denormal.
    EXPECT_TRUE(rare(1.0e-13f, 2.2222223f));
    EXPECT_FALSE(rare(1.0e-12f, 2.2222223f));
    EXPECT_TRUE(rare(0.75f, F(kPlusInf)));
    EXPECT_TRUE(rare(0.75f, F(0x7fc00000u)));
    // A tighter bracket of the same limit from the exponent side: log2(0.75) is about -0.41504, so
    // 225.3 gives about -93.51 and is rare, while 225.2 gives about -93.47 and is kept.
    EXPECT_TRUE(rare(0.75f, 225.3f));
    EXPECT_FALSE(rare(0.75f, 225.2f));
    EXPECT_TRUE(rare(0.75f, F(0x797ff001u)));  // e * 4097 overflows: NaN halves
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        // x = 1 gives exactly 1 from the vector arithmetic.
        for (float e : {10.0f, -7.5f, 1.0e30f}) {
            // The logarithm of 1 is 0, so the product with e stays 0 even for 1e30 and the lane is
            // not rare. A test on the size of e alone would wrongly send it to the scalar power.
            EXPECT_FALSE(rare(1.0f, e));
            EXPECT_EQ(RunPow({1.0f}, e, isa).bits[0], Bits(1.0f)) << e;
        }
        // Rare lanes take the scalar power's values and codes.
        const Outcome o = RunPow({1.4e-45f, 0.0f, -2.0f, 1.17549435e-38f}, 0.45f, isa);
        EXPECT_EQ(o.bits[0], Bits(GeneralReference(1.4e-45f, 0.45f)));
        EXPECT_EQ(o.bits[1], 0u);
        EXPECT_EQ(o.bits[2], 0xffc00000u);
        EXPECT_EQ(o.status, StatusPowDomain);
        // Three of the four lanes are rare, but only -2 to a fractional power reports a code. A
        // rare lane must not lead to a hook call by itself.
        ASSERT_EQ(o.calls.size(), 1u);
        EXPECT_EQ(o.calls[0].index, 2);
        // NaN and infinite exponents.
        const Outcome n = RunPow({0.5f, 1.0f, 2.0f, 0.0f}, F(0x7fc00123u), isa);
        // The payload 0x123 of the exponent must reach the results, while base 1 gives 1 even for
        // a NaN exponent.
        EXPECT_EQ(n.bits[0], 0x7fc00123u);
        EXPECT_EQ(n.bits[1], Bits(1.0f));
        EXPECT_EQ(n.bits[2], 0x7fc00123u);
        const Outcome i = RunPow({0.5f, 1.0f, 2.0f}, F(kPlusInf), isa);
        EXPECT_EQ(i.bits, (std::vector<uint32_t>{0, Bits(1.0f), kPlusInf}));
        // Near-one interval, both sides of both bounds.
        const std::vector<float> near = {0.9921875f, 1.015625f, F(0x3F7DFFFFu), F(0x3F820001u),
                                         F(0x3F7E0001u), F(0x3F81FFFFu)};
        for (float e : {0.45f, 2.2222223f, -3.7f}) {
            const Outcome r = RunPow(near, e, isa);
            for (size_t k = 0; k < near.size(); ++k) {
                // The first two bases are the bounds themselves and the rest are one unit outside
                // and one unit inside. Matching GeneralReference shows that both paths choose the
                // same side of each bound; the check below holds the result to the double power.
                EXPECT_EQ(Hex(r.bits[k]), Hex(Bits(GeneralReference(near[k], e))));
                const float ref = static_cast<float>(std::pow(static_cast<double>(near[k]), static_cast<double>(e)));
                EXPECT_LE(UlpDistance(F(r.bits[k]), ref), 4) << near[k] << "^" << e;
            }
        }
    }
}

// The float gamma functions' call: 384 floats in place.
TEST(VectorPowGeneral, InPlaceGammaChunk) {
    std::mt19937 rng(5);
    const std::vector<float> x = RandomBases(rng, 384, true);
    for (Isa isa : AllIsas()) {
        for (float e : {0.45f, 2.2222223f}) {
            // 384 floats are 24 vectors of 16, with no remainder. The bases include denormals and,
            // at 2.2222223, values too small for the vector arithmetic. In place, such a lane must
            // still get its original base, so a path that read it back from src after storing the
            // vector would give different bits.
            const Outcome apart = RunPow(x, e, isa), inPlace = RunPow(x, e, isa, true);
            EXPECT_EQ(apart.bits, inPlace.bits);
            EXPECT_EQ(apart.status, StatusOk);
            for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(apart.bits[i], Bits(GeneralReference(x[i], e)));
        }
    }
}

// ------------------------------------------------------------ dispatch

TEST(VectorPowDispatch, EveryRowAndItsNeighbours) {
    // The 22 inputs are one vector of 16 and a remainder of 6, so a path 16 floats wide has to
    // handle both.
    const std::vector<float> x = DispatchInputs();
    const int32_t n = static_cast<int32_t>(x.size());
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        // Fills, copy and chains.
        for (float e : {0.0f, -0.0f}) {
            const Outcome o = RunPow(x, e, isa);
            EXPECT_EQ(o.status, StatusOk);
            for (uint32_t b : o.bits) EXPECT_EQ(b, Bits(1.0f));
        }
        const Outcome copy = RunPow(x, 1.0f, isa);
        // The bits must match even for the signalling NaN 0x7fa00001 among the inputs. Arithmetic
        // such as x * 1 would quiet it to 0x7fe00001.
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(copy.bits[i], Bits(x[i]));
        for (int k = 2; k <= 9; ++k) {
            const Outcome o = RunPow(x, static_cast<float>(k), isa);
            EXPECT_EQ(o.status, StatusOk);
            EXPECT_TRUE(o.calls.empty());
            // The grouping matters because each product is rounded: x * (x * (x * x)) and the
            // square of x * x can differ in the last bit. ChainOf goes through a volatile, which
            // keeps its products from being fused or regrouped. Overflow and underflow in a chain
            // report no code.
            for (int32_t i = 0; i < n; ++i) EXPECT_EQ(Hex(o.bits[i]), Hex(Bits(ChainOf(x[i], k)))) << k << " " << x[i];
        }
        // Calling rows: the routine's results and status.
        std::vector<float> want(x.size());
        struct Call {
            float e;
            Status (*routine)(const float*, float*, int32_t, Isa, moxcc::ErrorHook);
        };
        for (const Call c : {Call{-1.0f, moxcc::VectorReciprocal}, Call{0.5f, moxcc::VectorSqrt},
                             Call{-0.5f, moxcc::VectorInvSqrt}, Call{1.5f, moxcc::VectorPow1p5}}) {
            const Status s = c.routine(x.data(), want.data(), n, isa, moxcc::VectorMathErrorHook);
            // The direct call above passes the library's own hook and this one passes the
            // recorder. Equal bits therefore also require that VectorMathErrorHook leaves the
            // stored results as they are.
            const Outcome o = RunPow(x, c.e, isa);
            EXPECT_EQ(o.status, s) << c.e;
            for (int32_t i = 0; i < n; ++i) EXPECT_EQ(o.bits[i], Bits(want[i])) << c.e << " " << x[i];
        }
        // -2..-4: the chain, then the reciprocal of the product.
        for (int k = 2; k <= 4; ++k) {
            std::vector<float> chained(x.size());
            for (int32_t i = 0; i < n; ++i) chained[i] = ChainOf(x[i], k);
            // The reciprocal sees the rounded product, not the base. 1e-23 squared is 1e-46, which
            // rounds to 0, so a nonzero base can report StatusPowZeroDivide.
            const Status s = moxcc::VectorReciprocal(chained.data(), want.data(), n, isa, moxcc::VectorMathErrorHook);
            const Outcome o = RunPow(x, -static_cast<float>(k), isa);
            EXPECT_EQ(o.status, s);
            for (int32_t i = 0; i < n; ++i) EXPECT_EQ(o.bits[i], Bits(want[i])) << -k << " " << x[i];
        }
        // Every row's neighbouring patterns, and other exponents, take the general path.
        std::vector<uint32_t> general = {0x40000001u, 0x00000001u, 0x80000001u, 0x7f800000u, 0xff800000u,
                                         0x7fc00000u, 0xffc00001u, Bits(10.0f), Bits(-5.0f), Bits(0.25f)};
        for (uint32_t row : {0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u, 0x40A00000u, 0x40C00000u,
                             0x40E00000u, 0x41000000u, 0x41100000u, 0xBF800000u, 0xC0000000u, 0xC0400000u,
                             0xC0800000u, 0x3F000000u, 0xBF000000u, 0x3FC00000u}) {
            // One pattern either side of an exponent with a row of its own must miss that row:
            // 0x3FFFFFFF and 0x40000001 are not 2. A dispatch that compared with a tolerance would
            // fail here.
            general.push_back(row - 1);
            general.push_back(row + 1);
        }
        for (uint32_t eb : general) {
            const Outcome o = RunPow(x, F(eb), isa);
            Status s = StatusOk;
            for (int32_t i = 0; i < n; ++i) {
                float y;
                const int32_t code = moxcc::PowScalarSpecial(x[i], F(eb), &y);
                EXPECT_EQ(Hex(o.bits[i]), Hex(Bits(GeneralReference(x[i], F(eb))))) << Hex(eb) << " " << x[i];
                // Later codes overwrite earlier ones, so s ends as the last code in index order,
                // which is the status the routine must return. The scalar power is asked about
                // every lane, so lanes whose value comes from PowLane must be ones that report 0.
                if (code) s = code;
            }
            EXPECT_EQ(o.status, s) << Hex(eb);
        }
    }
}

TEST(VectorPowDispatch, EdgeCases) {
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        // Fixed patterns for two chains, which hold the result without relying on ChainOf.
        EXPECT_EQ(RunPow({3.7f}, 4.0f, isa).bits[0], 0x433B6A87u);
        EXPECT_EQ(RunPow({1.1f}, 5.0f, isa).bits[0], 0x3FCE2532u);
        EXPECT_EQ(RunPow({-0.0f, F(kMinusInf)}, 3.0f, isa).bits, (std::vector<uint32_t>{0x80000000u, kMinusInf}));
        // 1e40 exceeds the largest float and 1e-60 lies below the smallest denormal, so the
        // products are infinity and 0, with no code.
        const Outcome big = RunPow({1.0e20f, 1.0e-30f}, 2.0f, isa);
        EXPECT_EQ(big.bits, (std::vector<uint32_t>{kPlusInf, 0}));
        EXPECT_EQ(big.status, StatusOk);
        const Outcome m2 = RunPow({0.0f, -0.0f, 1.0e20f, 1.0e-23f}, -2.0f, isa);
        EXPECT_EQ(m2.bits, (std::vector<uint32_t>{kPlusInf, kPlusInf, 0, kPlusInf}));
        EXPECT_EQ(m2.status, StatusPowZeroDivide);
        // The products are 0, 0, infinity and 0, so indices 0, 1 and 3 report and the third call
        // has index 3. The slot belongs to the reciprocal, since the power itself reports nothing
        // on this route.
        ASSERT_EQ(m2.calls.size(), 3u);
        EXPECT_EQ(m2.calls[2].index, 3);
        EXPECT_EQ(m2.calls[2].slot, &moxcc::hook_slots::reciprocal);
        const Outcome m3 = RunPow({-0.0f}, -3.0f, isa);
        // The chain keeps the sign: -0 * -0 is +0, and -0 * +0 is -0, whose reciprocal is minus
        // infinity.
        EXPECT_EQ(m3.bits[0], kMinusInf);
        EXPECT_EQ(m3.status, StatusPowZeroDivide);
        const Outcome m1 = RunPow({0.0f}, -1.0f, isa);
        EXPECT_EQ(m1.bits[0], kPlusInf);
        EXPECT_EQ(m1.status, StatusPowZeroDivide);
        const Outcome h = RunPow({-0.0f, -4.0f, F(kMinusInf)}, 0.5f, isa);
        // These bits show that 0.5 goes to the square root routine. The scalar power would give +0
        // for -0, plus infinity for minus infinity, and the NaN 0xffc00000 for -4.
        EXPECT_EQ(h.bits, (std::vector<uint32_t>{0x80000000u, 0x7fc00000u, 0x7fc00000u}));
        EXPECT_EQ(h.status, StatusPowDomain);
        const Outcome ih = RunPow({0.0f, -0.0f, F(kMinusInf)}, -0.5f, isa);
        // Minus infinity gives the NaN 0xffc00000, though a finite negative input to this routine
        // gives 0x7fc00000. The status is the last code, so StatusPowDomain replaces the two zero
        // divides before it.
        EXPECT_EQ(ih.bits, (std::vector<uint32_t>{kPlusInf, kMinusInf, 0xffc00000u}));
        EXPECT_EQ(ih.status, StatusPowDomain);
        const Outcome p = RunPow({-1.0f}, 1.5f, isa);
        EXPECT_EQ(p.bits[0], 0x7fc00000u);
        EXPECT_EQ(p.status, StatusPowDomain);
        // The fill reads nothing; the copy keeps every bit.
        EXPECT_EQ(RunPow({F(0x7fa00000u), F(kPlusInf), 0.0f}, -0.0f, isa).bits,
                  (std::vector<uint32_t>(3, Bits(1.0f))));
        EXPECT_EQ(RunPow({F(0x7fa00000u), -0.0f}, 1.0f, isa).bits, (std::vector<uint32_t>{0x7fa00000u, 0x80000000u}));
        // A chain then the reciprocal, in place.
        const std::vector<float> x = {2.0f, -0.0f, 1.0e-20f, -3.0f, 0.5f};
        // In place, the chain overwrites the bases and the reciprocal then runs on the products.
        // The base 1e-20 reports as well as -0, because its cube rounds to 0, so the recorded
        // calls are compared too.
        const Outcome apart = RunPow(x, -3.0f, isa), inPlace = RunPow(x, -3.0f, isa, true);
        EXPECT_EQ(apart.bits, inPlace.bits);
        EXPECT_EQ(apart.status, inPlace.status);
        EXPECT_EQ(apart.calls, inPlace.calls);
    }
}

// ------------------------------------------------------------ one-argument routines

TEST(VectorRoots, EdgeCases) {
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        const std::vector<float> pow2 = {4.0f, 0.25f, 1.0f, std::ldexp(1.0f, -148)};
        // The inputs are even powers of two, so the true roots are powers of two and must come out
        // exact. 2^-148 is a denormal, and its results 2^-74 and 2^74 are normal.
        EXPECT_EQ(RunUnary(moxcc::VectorInvSqrt, pow2, isa).bits,
                  (std::vector<uint32_t>{Bits(0.5f), Bits(2.0f), Bits(1.0f), Bits(std::ldexp(1.0f, 74))}));
        EXPECT_EQ(RunUnary(moxcc::VectorSqrt, pow2, isa).bits,
                  (std::vector<uint32_t>{Bits(2.0f), Bits(0.5f), Bits(1.0f), Bits(std::ldexp(1.0f, -74))}));
        struct Case {
            Unary f;
            float x;
            uint32_t want;
            Status status;
        };
        // The limits of x^1.5 follow from the exponent range. It overflows near x = 2^(256/3),
        // about 2^85.33: 0x6a214518 gives infinity and the pattern below it still gives a finite
        // float. For the reciprocal, 2^-128 is the largest positive input that overflows, as 1 /
        // 2^-128 is 2^128.
        const Case cases[] = {
            {moxcc::VectorInvSqrt, 0.0f, kPlusInf, StatusPowZeroDivide},
            {moxcc::VectorInvSqrt, -0.0f, kMinusInf, StatusPowZeroDivide},
            {moxcc::VectorInvSqrt, F(kPlusInf), 0, StatusOk},
            {moxcc::VectorInvSqrt, F(kMinusInf), 0xffc00000u, StatusPowDomain},
            {moxcc::VectorInvSqrt, -1.0f, 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorInvSqrt, -F(1), 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorInvSqrt, F(0x7f800001u), 0x7fc00001u, StatusOk},
            {moxcc::VectorInvSqrt, F(0xffc00005u), 0xffc00005u, StatusOk},
            {moxcc::VectorSqrt, 0.0f, 0, StatusOk},
            {moxcc::VectorSqrt, -0.0f, 0x80000000u, StatusOk},
            {moxcc::VectorSqrt, F(kPlusInf), kPlusInf, StatusOk},
            {moxcc::VectorSqrt, F(kMinusInf), 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorSqrt, -4.0f, 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorSqrt, -F(1), 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorSqrt, F(0x7f800001u), 0x7fc00001u, StatusOk},
            {moxcc::VectorSqrt, F(0xffa00005u), 0xffe00005u, StatusOk},
            {moxcc::VectorReciprocal, 0.0f, kPlusInf, StatusPowZeroDivide},
            {moxcc::VectorReciprocal, -0.0f, kMinusInf, StatusPowZeroDivide},
            {moxcc::VectorReciprocal, F(kPlusInf), 0, StatusOk},
            {moxcc::VectorReciprocal, F(kMinusInf), 0x80000000u, StatusOk},
            {moxcc::VectorReciprocal, F(1), kPlusInf, StatusOk},
            {moxcc::VectorReciprocal, F(0x00200000u), kPlusInf, StatusOk},  // 2^-128
            {moxcc::VectorReciprocal, -F(0x00100000u), kMinusInf, StatusOk},
            {moxcc::VectorReciprocal, F(0x7f7fffffu), 0x00200000u, StatusOk},
            {moxcc::VectorReciprocal, F(0x7fa00000u), 0x7fe00000u, StatusOk},
            {moxcc::VectorReciprocal, F(0xffc00007u), 0xffc00007u, StatusOk},
            {moxcc::VectorPow1p5, 1.0f, Bits(1.0f), StatusOk},
            {moxcc::VectorPow1p5, 4.0f, Bits(8.0f), StatusOk},
            {moxcc::VectorPow1p5, std::ldexp(1.0f, 84), Bits(std::ldexp(1.0f, 126)), StatusOk},
            {moxcc::VectorPow1p5, -0.0f, 0, StatusOk},
            {moxcc::VectorPow1p5, -1.0f, 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorPow1p5, F(kMinusInf), 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorPow1p5, F(0xff800001u), 0xffc00001u, StatusOk},
            {moxcc::VectorPow1p5, F(kPlusInf), kPlusInf, StatusOk},
            {moxcc::VectorPow1p5, F(0x6a214518u), kPlusInf, StatusOk},
            {moxcc::VectorPow1p5, F(0x6a214517u), Bits(3.4028233e38f), StatusOk},
            {moxcc::VectorPow1p5, F(1), 0, StatusOk},
            {moxcc::VectorPow1p5, F(0x0cffffffu), 0, StatusOk},
            {moxcc::VectorPow1p5, std::ldexp(1.0f, -100), 0, StatusOk},  // 2^-150: the tie goes to 0
        };
        for (const Case& c : cases) {
            const Outcome o = RunUnary(c.f, {c.x}, isa);
            EXPECT_EQ(Hex(o.bits[0]), Hex(c.want)) << Hex(Bits(c.x));
            EXPECT_EQ(o.status, c.status) << Hex(Bits(c.x));
            // One element can report at most once, so a code means exactly one call and StatusOk
            // means none.
            ASSERT_EQ(o.calls.size(), c.status == StatusOk ? 0u : 1u) << Hex(Bits(c.x));
            if (!o.calls.empty()) {
                EXPECT_EQ(o.calls[0].code, c.status);
                EXPECT_EQ(o.calls[0].index, 0);
                EXPECT_EQ(o.calls[0].stored, c.want);  // stored before the hook ran
            }
        }
        // Positive denormals stay in the vector arithmetic.
        EXPECT_NEAR(F(RunUnary(moxcc::VectorInvSqrt, {1.0e-40f}, isa).bits[0]), 1.0e20f, 1.0e16f);
        // The tolerance is a relative 1e-4, enough to tell a real root from the 0 that a flushed
        // denormal input would give. Accuracy in units in the last place is checked in the next
        // test.
        EXPECT_NEAR(F(RunUnary(moxcc::VectorSqrt, {1.0e-40f}, isa).bits[0]), 1.0e-20f, 1.0e-24f);
        // The status is the last code; the masked step counts indices over the vector.
        EXPECT_EQ(RunUnary(moxcc::VectorInvSqrt, {-1.0f, 0.0f}, isa).status, StatusPowZeroDivide);
        EXPECT_EQ(RunUnary(moxcc::VectorInvSqrt, {0.0f, -1.0f}, isa).status, StatusPowDomain);
        // Element 16 is the first lane of a second vector of 16. The hook must get 16, the index
        // in the whole array, and not lane 0.
        std::vector<float> x17(17, 2.0f);
        x17[16] = 0.0f;
        const Outcome z = RunUnary(moxcc::VectorInvSqrt, x17, isa);
        EXPECT_EQ(z.bits[16], kPlusInf);
        EXPECT_EQ(z.status, StatusPowZeroDivide);
        ASSERT_EQ(z.calls.size(), 1u);
        EXPECT_EQ(z.calls[0].index, 16);
        x17[16] = -3.0f;
        EXPECT_EQ(RunUnary(moxcc::VectorSqrt, x17, isa).bits[16], 0x7fc00000u);
        // A vector of negatives: one hook call per element, in order.
        const Outcome neg = RunUnary(moxcc::VectorPow1p5, std::vector<float>(20, -2.0f), isa);
        EXPECT_EQ(neg.status, StatusPowDomain);
        // 20 elements are a full vector and 4 more, so the index order must also hold across the
        // step from one to the other.
        ASSERT_EQ(neg.calls.size(), 20u);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(neg.calls[i].index, i);
        // Only the last element zero still reports.
        std::vector<float> r(33, 3.0f);
        // 33 elements are two vectors of 16 and one more, which puts the only zero in the final
        // partial step.
        r[32] = -0.0f;
        EXPECT_EQ(RunUnary(moxcc::VectorReciprocal, r, isa).status, StatusPowZeroDivide);
        // Infinity, NaN and the smallest denormal report nothing. The reciprocal of that denormal
        // overflows to infinity, yet this is not a zero divide.
        r[32] = F(kPlusInf), r[0] = F(0x7fc00000u), r[1] = F(1);
        EXPECT_EQ(RunUnary(moxcc::VectorReciprocal, r, isa).status, StatusOk);
    }
}

// Accuracy of the one-step refinements against double references, and the
// portable code against the vector code, over random floats of every class.
TEST(VectorRoots, AccuracyAndPathsAgree) {
    std::mt19937 rng(31);
    const size_t n = kSanitized ? 4096 : 1 << 18;
    std::vector<float> x(n);
    for (float& v : x) v = F(static_cast<uint32_t>(rng()));
    // Eight special patterns repeated eight times, so each group of 16 among the first 64 elements
    // holds them all twice, whatever the random values contain.
    for (size_t i = 0; i < 64; ++i) x[i] = F(std::vector<uint32_t>{0, 0x80000000u, kPlusInf, kMinusInf, 1, 0x80000001u,
                                                               0x7f7fffffu, 0x00800000u}[i % 8]);
    struct Routine {
        Unary f;
        double (*exact)(double);
        double maxUlp;
        uint32_t lo, hi;  // positive patterns the bound holds on
    };
    // The reciprocal's range starts just above 2^-128, where the result would overflow, and ends
    // just below 2^126, so results stay normal. x^1.5 has three ranges: 2^-68 to 2^84 with the
    // bound 2.1, and the stretches below and above it with the tighter 0.58, ending at the last
    // base that does not overflow.
    const Routine routines[] = {
        {moxcc::VectorReciprocal, [](double v) { return 1.0 / v; }, 0.57, 0x00200001u, 0x7e7fffffu},
        {moxcc::VectorSqrt, [](double v) { return std::sqrt(v); }, 1.5, 0x00000001u, 0x7f7fffffu},
        {moxcc::VectorInvSqrt, [](double v) { return 1.0 / std::sqrt(v); }, 1.5, 0x00000001u, 0x7f7fffffu},
        {moxcc::VectorPow1p5, [](double v) { return std::pow(v, 1.5); }, 2.1, 0x1d800000u, 0x69800000u},
        {moxcc::VectorPow1p5, [](double v) { return std::pow(v, 1.5); }, 0.58, 0x16000000u, 0x1d7fffffu},
        {moxcc::VectorPow1p5, [](double v) { return std::pow(v, 1.5); }, 0.58, 0x69800001u, 0x6a214517u},
    };
    for (const Routine& rt : routines) {
        const Outcome base = RunUnary(rt.f, x, Isa::kBase);
        for (Isa isa : moxtest::VectorIsas()) {
            const Outcome vec = RunUnary(rt.f, x, isa);
            ASSERT_EQ(vec.status, base.status);
            ASSERT_EQ(vec.calls.size(), base.calls.size());
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(vec.bits[i], base.bits[i]) << Hex(Bits(x[i]));
        }
        for (size_t i = 0; i < n; ++i) {
            const uint32_t b = Bits(x[i]) & 0x7fffffffu;
            // Skips inputs with the sign bit set and those outside the range, which also drops
            // NaNs and infinities. They have already been compared between the two paths above.
            if (Bits(x[i]) != b || b < rt.lo || b > rt.hi) continue;
            const double want = rt.exact(static_cast<double>(x[i]));
            const double got = F(base.bits[i]);
            // The spacing of floats at the true result: for a value in [1, 2) it is 2^-23. The
            // exponent is held at -126 or above, because denormals share the one spacing 2^-149.
            // The reference is a double, so bounds below one unit, such as 0.57, can be measured.
            const double ulp = std::ldexp(1.0, std::max(std::ilogb(want), -126) - 23);
            ASSERT_LE(std::fabs(got - want), rt.maxUlp * ulp) << Hex(Bits(x[i]));
        }
    }
    // Denormal results of x^1.5 lie within 0.79 of the denormal spacing.
    for (int i = 0; i < 20000; ++i) {
        // The bases run from 2^-101 to just below 2^-84. As 2^-84 to the power 1.5 is 2^-126, the
        // smallest normal float, the true results stay below the normal range.
        const float v = F(0x0d000000u + static_cast<uint32_t>(rng()) % (0x15800000u - 0x0d000000u));
        float y;
        moxcc::Pow1p5Special(&v, &y);
        ASSERT_LE(std::fabs(static_cast<double>(y) - std::pow(static_cast<double>(v), 1.5)), 0.79 * 0x1p-149) << Hex(Bits(v));
    }
}

}  // namespace
