// The polynomial vector power and its routines: the scalar twins of the
// decomposition instructions against the processor, the cube-root tables,
// the general path's bit examples, lane tests and accuracy, the exponent
// dispatch, the blocking of the 32-element steps, and the values, codes and
// accuracy of the reciprocal, the roots, x^1.5 and the cube roots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "support/harness.h"
#include "vector_power/pow_polynomial.h"
#include "vector_power/pow_polynomial_forms.h"
#include "vector_power/pow_polynomial_tables.h"
#include "vector_power/scalar_bits.h"
#include "vector_power_support.h"

namespace moxcc::avx512 {
// The processor's instructions on n floats (vector_power_bits_avx512.cpp).
void GetMantissaInstruction(const float* src, float* dst, int32_t n);
void GetExponentInstruction(const float* src, float* dst, int32_t n);
void RoundToScale5Instruction(const float* src, float* dst, int32_t n);
void ScaleInstruction(const float* a, const float* b, float* dst, int32_t n);
}  // namespace moxcc::avx512

namespace {

using moxcc::Isa;
using moxcc::StatusPowDomain;
using moxcc::StatusPowZeroDivide;
using vptest::AllIsas;
using vptest::Bits;
using vptest::ChainOf;
using vptest::F;
using vptest::Hex;
using vptest::HookCall;
using vptest::kMinusInf;
using vptest::kPlusInf;
using vptest::kSanitized;
using vptest::Outcome;
using vptest::RunUnary;
using vptest::Unary;
// These are the floats nearest 1/3 and 2/3. The dispatch goes by exact patterns, so these values
// reach the cube-root routines, while 0x3EAAAAAA, one pattern below a third, is an ordinary
// exponent for the general path.
const float kThird = F(0x3eaaaaabu), kTwoThirds = F(0x3f2aaaabu);

// Binds the exponent and the instruction set, so that the shared runner sees a plain (source,
// destination, count) routine. The recording hook is passed on each call, which is how the tests
// can check codes, slots and call order as well as bits.
Outcome RunPoly(const std::vector<float>& x, float e, Isa isa) {
    return vptest::RunOn(x, [&](const float* s, float* d, int32_t n) {
        return moxcc::VectorPowPolynomial(s, e, d, n, isa, vptest::QuietRecordingHook);
    });
}

// |got / want - 1|, in double.
double RelativeError(float got, double want) { return std::fabs(static_cast<double>(got) / want - 1.0); }

// The indices of the hook calls, in call order.
std::vector<int32_t> HookIndices(const Outcome& o) {
    // The indices are neither sorted nor merged, so comparing the result with a literal list
    // checks the order of the calls and catches a repeated or extra call too.
    std::vector<int32_t> v;
    for (const HookCall& c : o.calls) v.push_back(c.index);
    return v;
}

// ------------------------------------------------------------ scalar twins

// Inputs of every class: random patterns, then zeros, infinities, NaNs of
// both kinds, denormals and the ends of the ranges.
std::vector<float> EveryClass(size_t n, uint32_t rngSeed) {
    // A fixed seed keeps the inputs the same from run to run, so a failing pattern can be
    // reproduced.
    std::mt19937 rng(rngSeed);
    std::vector<float> x(n);
    // There are 14 patterns here and they fill the first 14 elements. With n below 14 the caller
    // gets only the leading ones.
    const uint32_t specials[] = {0, 0x80000000u, kPlusInf,    kMinusInf,   0x7fc00000u, 0xffa00001u, 0x7f800001u,
                                 1, 0x80000001u, 0x007fffffu, 0x00800000u, 0x7f7fffffu, 0x3f800000u, 0xbf7fffffu};
    for (size_t i = 0; i < n; ++i) {
        x[i] = i < std::size(specials) ? F(specials[i]) : F(static_cast<uint32_t>(rng()));
    }
    return x;
}

// Runs each decomposition instruction over an array and compares it with its scalar twin one
// element at a time. The results are compared as bit patterns, because a float comparison would
// fail on equal NaNs and would let +0 pass for -0.
TEST(ScalarBits, EqualTheInstructions) {
    // The reference side of the comparison is the instruction itself, so the test needs a
    // processor with AVX-512.
    MOXTEST_REQUIRE_ISA(Isa::kAvx512);
    namespace sb = moxcc::vector_power::scalar_bits;
    // 16384 elements under a sanitizer, 1048576 otherwise.
    const size_t n = kSanitized ? 1 << 14 : 1 << 20;
    std::vector<float> x = EveryClass(n, 3), hw(n);
    moxcc::avx512::GetMantissaInstruction(x.data(), hw.data(), static_cast<int32_t>(n));
    // ASSERT rather than EXPECT: the loop ends at the first mismatch instead of printing up to a
    // million lines, and the message shows the input pattern that caused it.
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(Hex(Bits(hw[i])), Hex(Bits(sb::GetMantissa(x[i])))) << Hex(Bits(x[i]));
    moxcc::avx512::GetExponentInstruction(x.data(), hw.data(), static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(Hex(Bits(hw[i])), Hex(Bits(sb::GetExponent(x[i])))) << Hex(Bits(x[i]));
    // Round-to-scale where it rounds: magnitudes near 2^-7 .. 2^19, ties included.
    std::mt19937 rng(4);
    // The copy keeps the first 64 elements of x, so the special values are rounded as well; only
    // the elements from 64 on are replaced.
    std::vector<float> r = x;
    for (size_t i = 64; i < n; ++i) {
        const uint32_t k = static_cast<uint32_t>(rng());
        // One random word gives the sign (top bit), the magnitude and the choice of a tie.
        // Magnitudes run from 0x3c000000, 2^-7, to 0x48ffffff, just under 2^19. An odd k clears
        // the low 10 bits, which makes halfway cases common: between 128 and 256 the values left
        // are multiples of 1/64, so every other one lies midway between two steps of 1/32.
        r[i] = F((k & 0x80000000u) | ((0x3c000000u + (k & 0x0fffffffu) % 0x0d000000u) & ~(k & 1u ? 0x3ffu : 0u)));
    }
    moxcc::avx512::RoundToScale5Instruction(r.data(), hw.data(), static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(Hex(Bits(hw[i])), Hex(Bits(sb::RoundToScale(r[i], 5)))) << Hex(Bits(r[i]));
    // Scale: every class against every class, and exponents that reach the
    // denormal, overflow and rounding ranges.
    std::vector<float> b = EveryClass(n, 5);
    for (size_t i = 64; i < n; ++i) {
        // Two thirds of the elements get a fractional exponent. A shift of 300 is more than the
        // whole float range, about 2^-149 to 2^128, so finite inputs are pushed past both ends as
        // well as into the denormals.
        if (i % 3) b[i] = std::uniform_real_distribution<float>(-300.0f, 300.0f)(rng);
        // Every fifth element then gets a whole number from -300 to 299 instead. Elements whose
        // index divides by 3 but not by 5 keep their random or special pattern.
        if (i % 5 == 0) b[i] = static_cast<float>(static_cast<int>(rng() % 600) - 300);
    }
    for (size_t i = 0; i < 14 * 14; ++i) x[i] = x[i % 14], b[i] = b[i / 14];
    moxcc::avx512::ScaleInstruction(x.data(), b.data(), hw.data(), static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(Hex(Bits(hw[i])), Hex(Bits(sb::Scale(x[i], b[i])))) << Hex(Bits(x[i])) << " " << Hex(Bits(b[i]));
    }
}

// ------------------------------------------------------------ tables

// Entries stated with the tables, derived apart from the generator.
TEST(PowPolynomialTables, StatedEntries) {
    using namespace moxcc::vector_power;
    // The three entries are 2^0, 2^(1/3) and 2^(2/3), indexed by the exponent's remainder modulo
    // 3.
    EXPECT_EQ(kCbrtExponentScaleBits[0], 0x3f800000u);
    EXPECT_EQ(kCbrtExponentScaleBits[1], 0x3fa14518u);
    EXPECT_EQ(kCbrtExponentScaleBits[2], 0x3fcb2ff5u);
    // 2^(-1/3) is half of 2^(2/3), so it has the same significand with the exponent field one
    // lower: 0x3fcb2ff5 - 0x00800000 = 0x3f4b2ff5. Entry 2 is related to 2^(1/3) in the same way.
    EXPECT_EQ(kInvCbrtExponentScaleBits[1], 0x3f4b2ff5u);
    EXPECT_EQ(kInvCbrtExponentScaleBits[2], 0x3f214518u);
    // Entries 0, 8 and 15 belong to the grid points 1/2, 3/4 and 31/32. At 1/2 the three tables
    // hold the cube root of 2, the cube root of 4 and the cube root of 1/2.
    const uint32_t stated[][4] = {
        // table, entry 0, entry 8, entry 15
        {0, 0x3fa14518u, 0x3f8ce1dau, 0x3f815c9fu},
        {1, 0x3fcb2ff5u, 0x3f9b0f9bu, 0x3f82bcf4u},
        {2, 0x3f4b2ff5u, 0x3f689768u, 0x3f7d4e19u},
    };
    // The order must match the first column above, which also selects the formula used for the
    // check in double below.
    const uint32_t* tables[] = {kCbrtMantissaTableBits, kPow2Over3MantissaTableBits, kInvCbrtMantissaTableBits};
    for (const auto& s : stated) {
        const uint32_t* t = tables[s[0]];
        EXPECT_EQ(Hex(t[0]), Hex(s[1])) << s[0];
        EXPECT_EQ(Hex(t[8]), Hex(s[2])) << s[0];
        EXPECT_EQ(Hex(t[15]), Hex(s[3])) << s[0];
        // The seventeenth entry belongs to the grid point (16 + 16) / 32 = 1, where all three
        // functions are 1.
        EXPECT_EQ(t[16], 0x3f800000u);
        // Every entry within half a unit of its value in double.
        for (int j = 0; j < 16; ++j) {
            // The grid covers [1/2, 1) in steps of 1/32.
            const double g = (16.0 + j) / 32.0;
            const double v = s[0] == 0 ? std::cbrt(1 / g) : s[0] == 1 ? std::cbrt(1 / (g * g)) : std::cbrt(g);
            // Floats near v are 2^(ilogb(v) - 23) apart, so 2^(ilogb(v) - 24) is half a unit. The
            // factor 1.0001 leaves room for the rounding of the double reference itself.
            EXPECT_LE(std::fabs(F(t[j]) - v), std::ldexp(1.0, std::ilogb(v) - 24) * 1.0001) << s[0] << " " << j;
        }
    }
}

// ------------------------------------------------------------ general path

TEST(VectorPowPolynomial, BitExamples) {
    // The base, the exponent and the result are all bit patterns, so that an exponent one unit
    // away from a special one can be written exactly.
    struct Case {
        uint32_t x, e, want;
    };
    // The wanted bits are those of the polynomial, not of a correctly rounded power. 3^10, for
    // example, comes out near 59050.6, while 2^10 is exactly 1024. Changing a coefficient or the
    // order of operations would show up here even if the accuracy bounds still held.
    const Case cases[] = {
        {Bits(0.5f), 0x3EE66666, 0x3F3B668A},
        {Bits(0.25f), 0x3EE66666, 0x3F0930AE},
        {Bits(2.0f), 0x400E38E4, 0x4095535D},
        {Bits(2.0f), Bits(2.5f), 0x40B4FE07},  // 0x40B504F3 correctly rounded: the cubic's range end
        {Bits(2.0f), Bits(-0.75f), 0x3F183AC4},
        {Bits(8.0f), 0x3EAAAAAA, 0x3FFFFFFF},  // one below 1/3: the general path
        {Bits(2.0f), Bits(10.0f), Bits(1024.0f)},
        {Bits(3.0f), Bits(10.0f), 0x4766AA9E},  // not 59049
        {Bits(2.0f), Bits(-125.5f), 0x00B4FDDD},
    };
    for (Isa isa : AllIsas()) {
        for (const Case& c : cases) {
            const Outcome o = RunPoly({F(c.x)}, F(c.e), isa);
            EXPECT_EQ(Hex(o.bits[0]), Hex(c.want)) << F(c.x) << " ^ " << F(c.e) << " " << moxtest::IsaName(isa);
            EXPECT_EQ(o.status, StatusOk);
        }
    }
}

// Checks the test that sends a lane away from the vector arithmetic: by the class of the base, by
// the class of the exponent, and by the size of t, the product of e and ln x. Values on both sides
// of each limit are tried, since a limit moved by one pattern changes which routine gives the
// result.
TEST(VectorPowPolynomial, LaneTests) {
    using moxcc::vector_power::PolyExponentRare;
    using moxcc::vector_power::PolyPowLane;
    // Returns only the rare flag and drops the value. The exponent's own test is computed first
    // and passed in, as it depends on e alone.
    auto rare = [](float x, float e) {
        float y;
        return PolyPowLane(x, e, PolyExponentRare(e), &y);
    };
    // (a): not a positive normal below the largest float.
    EXPECT_FALSE(rare(F(0x00800000u), 0.45f));
    // 0x7f7ffffe is the largest base that stays on the vector path; the largest finite float, one
    // pattern higher, is already rare.
    EXPECT_FALSE(rare(F(0x7f7ffffeu), 0.45f));
    for (uint32_t b : {0x7f7fffffu, 0x007fffffu, 1u, 0u, 0x80000000u, 0x80800000u, 0xbf800000u, kPlusInf, kMinusInf,
                       0x7fc00000u, 0xffc00000u}) {
        EXPECT_TRUE(rare(F(b), 0.45f)) << Hex(b);
        // The test of the base does not depend on the exponent, so a second exponent must give the
        // same answer.
        EXPECT_TRUE(rare(F(b), 2.0f)) << Hex(b);
    }
    // (b): infinite and NaN exponents mark every lane.
    for (uint32_t e : {kPlusInf, kMinusInf, 0x7fc00000u, 0xff800001u}) EXPECT_TRUE(rare(1.5f, F(e))) << Hex(e);
    EXPECT_FALSE(rare(1.5f, 3.0f));
    // (c): |t| above 87.30078125.
    EXPECT_FALSE(rare(2.0f, -125.5f));
    // 126 ln 2 is about 87.337, just over the bound, while 125.5 ln 2 above is about 86.990 and
    // stays under it. The sign of t plays no part.
    EXPECT_TRUE(rare(2.0f, 126.0f));
    EXPECT_TRUE(rare(2.0f, -126.0f));
    EXPECT_TRUE(rare(0.5f, 1.0e30f));
    // 1 is exact from the vector arithmetic for every finite e.
    for (float e : {10.0f, -7.5f, 1.0e30f, -3.0e38f, F(1)}) {
        float y;
        // ln 1 is 0, so its product with a finite e is 0 and stays under the bound even for 3e38.
        // With an infinite e that product would be NaN, which is one reason such exponents are
        // marked before the arithmetic.
        EXPECT_FALSE(PolyPowLane(1.0f, e, false, &y)) << e;
        EXPECT_EQ(Bits(y), Bits(1.0f)) << e;
    }
    // t of exactly +-87.30078125 stays on the vector path. For x = 2, ln x is
    // the float nearest ln2high + ln2low; e is found whose product with it is
    // the bound exactly.
    const float ln2 = F(0x3F317200u) + F(0x35BFBE8Eu);
    // Counts the signs for which an exact hit was found, as the loop below skips a sign without
    // one.
    int found = 0;
    for (float sign : {1.0f, -1.0f}) {
        float e = sign * 87.30078125f / ln2;
        // Floats near e, about 125.95, and near 87.3 have the same spacing, 2^-17. As ln 2 is
        // below 1, moving e by one float moves the product by less than one unit, so the walk does
        // not step over the bound and a few steps are enough.
        for (int step = 0; step < 8 && ln2 * e != sign * 87.30078125f; ++step) {
            // The comparison is on signed values, so the same line moves e the right way for both
            // signs.
            e = std::nextafter(e, ln2 * e < sign * 87.30078125f ? 1.0e30f : -1.0e30f);
        }
        if (ln2 * e != sign * 87.30078125f) continue;
        ++found;
        // The bound itself belongs to the vector path; the next float away from zero must be rare.
        EXPECT_FALSE(rare(2.0f, e)) << e;
        EXPECT_TRUE(rare(2.0f, std::nextafter(e, sign * 1.0e30f))) << e;
    }
    // Without this the test would pass even if neither sign had reached the bound and nothing had
    // been checked.
    EXPECT_GT(found, 0);
}

// The expected value, bits and code of a rare lane are those of PowScalarSpecial called on that
// element alone. The vector path must therefore store the scalar result in the right lane and pass
// its code on.
TEST(VectorPowPolynomial, RareLanesTakeTheScalarPower) {
    // The first ten bases are rare by their class: the largest float, denormals, zeros, negatives,
    // infinities and a NaN. The two trailing 2s are rare only if the exponent makes t too large.
    const std::vector<float> x = {F(0x7f7fffffu), F(1),        1.0e-40f,     0.0f,           -0.0f, -8.0f,
                                  -2.0f,          F(kPlusInf), F(kMinusInf), F(0x7fa00000u), 2.0f,  2.0f};
    for (Isa isa : AllIsas()) {
        for (float e : {0.45f, 3.5f, -2.0f / 3.0f, -1.5f, 126.0f}) {
            const Outcome o = RunPoly(x, e, isa);
            Status want = StatusOk;
            // Stops before the two trailing 2s, which are ordinary lanes for most of these
            // exponents.
            for (size_t i = 0; i + 2 < x.size(); ++i) {
                float y;
                const int32_t code = moxcc::PowScalarSpecial(x[i], e, &y);
                EXPECT_EQ(Hex(o.bits[i]), Hex(Bits(y))) << Hex(Bits(x[i])) << " ^ " << e;
                // A later code replaces an earlier one, which is the rule for the returned status:
                // the last failing element decides it.
                if (code) want = code;
            }
            // At 126 the base 2 crosses the bound on t as well, so its value too must come from
            // the scalar routine.
            if (e == 126.0f) {
                float y;
                moxcc::PowScalarSpecial(2.0f, 126.0f, &y);
                EXPECT_EQ(o.bits[10], Bits(y));  // 2^126 exactly, not the polynomial's value
            }
            EXPECT_EQ(o.status, want) << e;
        }
        // -2/3 takes the general path: a negative base is a domain error.
        const Outcome neg = RunPoly({-8.0f}, -2.0f / 3.0f, isa);
        // The dispatch has a row for 2/3 but none for -2/3, so this is not treated as a cube root,
        // under which -8 would have a real result.
        EXPECT_EQ(neg.status, StatusPowDomain);
        EXPECT_TRUE(std::isnan(F(neg.bits[0])));
        // Infinite and NaN exponents: 1 for x = 1 through the rare routine.
        for (uint32_t e : {kPlusInf, kMinusInf, 0x7fc00000u}) {
            // Only the lane with base 1 is checked here; 0.5 makes it share the call with an
            // ordinary base.
            const Outcome o = RunPoly({1.0f, 0.5f}, F(e), isa);
            EXPECT_EQ(o.bits[0], Bits(1.0f)) << Hex(e);
        }
    }
}

// Relative error within about 1.5e-4 + 7.2e-7 |e| of the exact power (the
// cubic's 1.494e-4 at the ends of its range, the logarithm's error times e,
// and a few roundings: 1.55e-4 is seen), base equal to vector, over random
// positive normal bases.
TEST(VectorPowPolynomial, AccuracyAndPathsAgree) {
    std::mt19937 rng(8);
    // Without a vector path (emulated runs) only the accuracy is left to check: a sample.
    const size_t n = kSanitized || moxtest::VectorIsas().empty() ? 1 << 12 : 1 << 17;
    // The last entry is the float nearest -2/3, which goes through the general path. The pair of
    // 250 and -250 exercises the part of the bound that grows with |e|.
    std::vector<float> exps = {0.45f, 2.2222223f, 2.5f, -0.75f, 10.0f, -5.0f, 250.0f, -250.0f, F(0xbf2aaaabu)};
    for (int i = 0; i < 6; ++i) exps.push_back(std::uniform_real_distribution<float>(-20.0f, 20.0f)(rng));
    for (float e : exps) {
        std::vector<float> x(n);
        // Patterns run from the smallest normal to 0x7f7ffffe. The modulus leaves out 0x7f7fffff,
        // which is a rare base.
        for (float& v : x) v = F(0x00800000u + static_cast<uint32_t>(rng()) % (0x7f7fffffu - 0x00800000u));
        // For |e| = 250 a base drawn from the full range would nearly always overflow or underflow
        // and be skipped below. x^250 is a normal float only for x between about 0.705 and 1.426,
        // so bases are drawn close to 1.
        if (std::fabs(e) > 100) {
            for (float& v : x) v = F(0x3f000000u + static_cast<uint32_t>(rng()) % 0x01000000u);  // x in [0.5, 2)
        }
        // The base path is the reference. The vector paths must match it bit for bit, so measuring
        // the accuracy once, on the base result, covers them as well.
        const Outcome base = RunPoly(x, e, Isa::kBase);
        for (Isa isa : moxtest::VectorIsas()) {
            const Outcome vec = RunPoly(x, e, isa);
            ASSERT_EQ(vec.status, base.status);
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(vec.bits[i], base.bits[i]) << Hex(Bits(x[i])) << " ^ " << e;
        }
        // At e = 250 this allows 1.6e-4 + 1.8e-4 = 3.4e-4: an error in ln x is multiplied by e
        // before the exponential.
        const double bound = 1.6e-4 + 7.2e-7 * std::fabs(e);
        double worst = 0;
        for (size_t i = 0; i < n; ++i) {
            const double want = std::pow(static_cast<double>(x[i]), static_cast<double>(e));
            // Results outside the normal floats are left out, since a relative bound means nothing
            // for an infinity or a denormal. The negated form would skip a NaN too.
            if (!(want > 0x1p-126 && want < 0x1p128)) continue;  // the scalar power's ranges
            worst = std::max(worst, RelativeError(F(base.bits[i]), want));
        }
        EXPECT_LE(worst, bound) << "e " << e;
    }
}

// ------------------------------------------------------------ dispatch

// Exponents that hand the call to a routine, and the routine.
struct Delegation {
    // Kept as a pattern because the dispatch depends on the exact bits and not on being close to a
    // fraction.
    uint32_t e;
    Unary routine;
};
// In order the exponents are -1, 1/2, -1/2, 3/2, 1/3, -1/3 and 2/3.
const Delegation kDelegations[] = {
    {0xBF800000u, moxcc::VectorReciprocalPolynomial}, {0x3F000000u, moxcc::VectorSqrtPolynomial},
    {0xBF000000u, moxcc::VectorInvSqrtPolynomial},    {0x3FC00000u, moxcc::VectorPow1p5Polynomial},
    {0x3EAAAAABu, moxcc::VectorCbrtPolynomial},       {0xBEAAAAABu, moxcc::VectorInvCbrtPolynomial},
    {0x3F2AAAABu, moxcc::VectorPow2Over3Polynomial},
};

// Goes through the whole dispatch: 0 fills with ones, 1 copies, 2 to 9 multiply, -2 to -4 multiply
// and then take the reciprocal, the table's rows delegate, and the rest reaches the general path.
// Each branch is compared with its own source of truth, so an exponent sent to the wrong branch
// shows up as different bits, status or hook calls.
TEST(VectorPowPolynomialDispatch, EveryRowAndItsNeighbours) {
    std::vector<float> x = vptest::DispatchInputs();
    // A negative perfect cube separates the cube-root rows, which accept it, from the general
    // path, which reports a domain error.
    x.push_back(-8.0f);
    const int32_t n = static_cast<int32_t>(x.size());
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        for (float e : {0.0f, -0.0f}) {
            const Outcome o = RunPoly(x, e, isa);
            EXPECT_EQ(o.status, StatusOk);
            for (uint32_t b : o.bits) EXPECT_EQ(b, Bits(1.0f));
        }
        const Outcome copy = RunPoly(x, 1.0f, isa);
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(copy.bits[i], Bits(x[i]));  // signalling NaNs and -0 kept
        // Small whole powers are chains of multiplications. They accept all bases and report no
        // code, even for zeros, infinities and NaNs.
        for (int k = 2; k <= 9; ++k) {
            const Outcome o = RunPoly(x, static_cast<float>(k), isa);
            EXPECT_EQ(o.status, StatusOk);
            EXPECT_TRUE(o.calls.empty());
            for (int32_t i = 0; i < n; ++i) EXPECT_EQ(Hex(o.bits[i]), Hex(Bits(ChainOf(x[i], k)))) << k << " " << x[i];
        }
        // The power must behave exactly like a direct call of the routine, down to the recorded
        // hook calls, so the hook sees the routine's own slot and not the power's.
        for (const Delegation& d : kDelegations) {
            const Outcome want = RunUnary(d.routine, x, isa);
            const Outcome o = RunPoly(x, F(d.e), isa);
            EXPECT_EQ(o.status, want.status) << Hex(d.e);
            EXPECT_EQ(o.bits, want.bits) << Hex(d.e);
            EXPECT_EQ(o.calls, want.calls) << Hex(d.e);
        }
        // x^-3, for example, is the three-factor chain followed by one reciprocal. The errors are
        // those of the reciprocal, judged on the chained value and not on x.
        for (int k = 2; k <= 4; ++k) {
            std::vector<float> chained(x.size());
            for (int32_t i = 0; i < n; ++i) chained[i] = ChainOf(x[i], k);
            const Outcome want = RunUnary(moxcc::VectorReciprocalPolynomial, chained, isa);
            const Outcome o = RunPoly(x, -static_cast<float>(k), isa);
            EXPECT_EQ(o.status, want.status);
            EXPECT_EQ(o.bits, want.bits) << -k;
        }
        // Neighbouring patterns and other exponents take the general path.
        std::vector<uint32_t> general = {0x00000001u, 0x80000001u, kPlusInf,    kMinusInf,          0x7fc00000u,
                                         0xffc00001u, Bits(10.0f), Bits(-5.0f), Bits(-2.0f / 3.0f), Bits(0.25f)};
        // The first and last whole exponents of each run (1, 2, 9, -1, -2, -4) and the fractional
        // rows. One pattern to either side must not match, so an approximate comparison in the
        // dispatch would fail here.
        for (uint32_t row : {0x3F800000u, 0x40000000u, 0x41100000u, 0xBF800000u, 0xC0000000u, 0xC0800000u, 0x3F000000u,
                             0xBF000000u, 0x3FC00000u, 0x3EAAAAABu, 0xBEAAAAABu, 0x3F2AAAABu}) {
            general.push_back(row - 1);
            general.push_back(row + 1);
        }
        // Rebuilds the general path one lane at a time: PolyPowLane gives the value and, if it
        // says the lane is rare, PowScalarSpecial overwrites it and supplies the code.
        for (uint32_t eb : general) {
            const Outcome o = RunPoly(x, F(eb), isa);
            Status s = StatusOk;
            for (int32_t i = 0; i < n; ++i) {
                float y;
                const bool rare =
                    moxcc::vector_power::PolyPowLane(x[i], F(eb), moxcc::vector_power::PolyExponentRare(F(eb)), &y);
                const int32_t code = rare ? moxcc::PowScalarSpecial(x[i], F(eb), &y) : 0;
                EXPECT_EQ(Hex(o.bits[i]), Hex(Bits(y))) << Hex(eb) << " " << x[i];
                if (code) s = code;
            }
            EXPECT_EQ(o.status, s) << Hex(eb);
        }
    }
}

TEST(VectorPowPolynomialDispatch, EdgeCases) {
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        // The odd root of a negative number is real here: -8 gives about -2 with no error, where
        // the general path would report a domain error.
        const Outcome roots = RunPoly({-8.0f}, kThird, isa);
        EXPECT_NEAR(F(roots.bits[0]), -2.0f, 2.0e-4f);
        EXPECT_EQ(roots.status, StatusOk);
        const Outcome inv = RunPoly({-8.0f}, -kThird, isa);
        EXPECT_NEAR(F(inv.bits[0]), -0.5f, 1.0e-4f);
        EXPECT_EQ(inv.status, StatusOk);
        const Outcome two = RunPoly({-8.0f}, kTwoThirds, isa);
        EXPECT_NEAR(F(two.bits[0]), 4.0f, 4.0e-4f);
        EXPECT_EQ(two.status, StatusOk);
        // The square of 1e-30 is 1e-60, which underflows to zero, so the second element is a
        // division by zero just like the first although its base is not zero.
        const Outcome m2 = RunPoly({0.0f, 1.0e-30f}, -2.0f, isa);
        EXPECT_EQ(m2.bits, (std::vector<uint32_t>{kPlusInf, kPlusInf}));
        EXPECT_EQ(m2.status, StatusPowZeroDivide);
        EXPECT_EQ(HookIndices(m2), (std::vector<int32_t>{0, 1}));
        // The slot named is the reciprocal's, since the division is the step that failed.
        EXPECT_EQ(m2.calls[0].slot, &moxcc::hook_slots::reciprocalPolynomial);
        // An odd chain keeps the sign of zero, (-0)^3 = -0, and the reciprocal turns it into minus
        // infinity.
        const Outcome m3 = RunPoly({-0.0f}, -3.0f, isa);
        EXPECT_EQ(m3.bits[0], kMinusInf);
        EXPECT_EQ(m3.status, StatusPowZeroDivide);
        const Outcome mt = RunPoly({0.0f}, -kThird, isa);
        EXPECT_EQ(mt.bits[0], kPlusInf);
        EXPECT_EQ(mt.status, StatusPowZeroDivide);
        // A chain that overflows becomes a zero of its sign.
        EXPECT_EQ(RunPoly({-1.0e20f}, -3.0f, isa).bits[0], 0x80000000u);
        // The fill reads nothing but still checks src; the copy keeps every bit.
        EXPECT_EQ(RunPoly({F(0x7fa00000u), F(kPlusInf), 0.0f}, 0.0f, isa).bits, std::vector<uint32_t>(3, Bits(1.0f)));
        // A known value in the destination shows that a refused call writes nothing.
        float d = 5.0f;
        EXPECT_EQ(moxcc::VectorPowPolynomial(nullptr, 0.0f, &d, 1, isa), StatusNullPointer);
        EXPECT_EQ(d, 5.0f);
        EXPECT_EQ(RunPoly({F(0x7fa00000u), -0.0f}, 1.0f, isa).bits, (std::vector<uint32_t>{0x7fa00000u, 0x80000000u}));
        // Delegated exponents check inside the routine they call.
        const float s = 1.0f;
        // A count of zero is an error, not an empty success.
        EXPECT_EQ(moxcc::VectorPowPolynomial(&s, 0.5f, &d, 0, isa), StatusBadSize);
        EXPECT_EQ(moxcc::VectorPowPolynomial(&s, -kThird, nullptr, 1, isa), StatusNullPointer);
        // Both pointers are null and the count is negative; the status shows that the count is
        // checked first.
        EXPECT_EQ(moxcc::VectorPowPolynomial(nullptr, kTwoThirds, nullptr, -1, isa), StatusBadSize);
    }
}

// ------------------------------------------------------------ blocking

// A whole call equals one call per element, with nothing at or after n
// written, at the ends of the full and tail steps.
TEST(VectorPowPolynomialBlocking, StepsEqualElementByElement) {
    // The routines differ in their parameters, so each is wrapped to one signature, with the
    // power's exponent fixed inside the lambda.
    struct Named {
        const char* name;
        std::function<Status(const float*, float*, int32_t, Isa)> call;
    };
    const Named routines[] = {
        {"pow 0.45",
         [](const float* s, float* d, int32_t n, Isa i) { return moxcc::VectorPowPolynomial(s, 0.45f, d, n, i); }},
        {"pow -2.5",
         [](const float* s, float* d, int32_t n, Isa i) { return moxcc::VectorPowPolynomial(s, -2.5f, d, n, i); }},
        {"reciprocal",
         [](const float* s, float* d, int32_t n, Isa i) { return moxcc::VectorReciprocalPolynomial(s, d, n, i); }},
        {"sqrt", [](const float* s, float* d, int32_t n, Isa i) { return moxcc::VectorSqrtPolynomial(s, d, n, i); }},
        {"cbrt", [](const float* s, float* d, int32_t n, Isa i) { return moxcc::VectorCbrtPolynomial(s, d, n, i); }},
        {"2/3",
         [](const float* s, float* d, int32_t n, Isa i) { return moxcc::VectorPow2Over3Polynomial(s, d, n, i); }},
        {"inverse cbrt",
         [](const float* s, float* d, int32_t n, Isa i) { return moxcc::VectorInvCbrtPolynomial(s, d, n, i); }},
    };
    std::mt19937 rng(12);
    for (const Named& r : routines) {
        for (Isa isa : AllIsas()) {
            // 31 is a tail alone, 32 a full step alone, and 33, 47, 48 and 63 a full step followed
            // by tails of 1, 15, 16 and 31 elements.
            for (int32_t n : {31, 32, 33, 47, 48, 63}) {
                SCOPED_TRACE(std::string(r.name) + " n " + std::to_string(n) + " " + moxtest::IsaName(isa));
                std::vector<float> x(static_cast<size_t>(n));
                for (float& v : x) v = std::uniform_real_distribution<float>(0.01f, 9.0f)(rng);
                x[static_cast<size_t>(n) - 1] = -1.0f;  // a rare lane in the last step for most
                // A zero near the start puts a special base in the first step too, so that the
                // step with errors is not only the last one.
                x[5] = 0.0f;
                // Each buffer holds exactly n floats, so an access past the end of a tail step
                // would touch the guard.
                moxtest::GuardedBuffer src(sizeof(float) * x.size()), dst(sizeof(float) * x.size());
                float* s = reinterpret_cast<float*>(src.data());
                float* d = reinterpret_cast<float*>(dst.data());
                std::memcpy(s, x.data(), sizeof(float) * x.size());
                const Status st = r.call(s, d, n, isa);
                Status want = StatusOk;
                for (int32_t i = 0; i < n; ++i) {
                    float y;
                    // Each element is run alone and the last error is kept, which is what the
                    // whole call must return.
                    if (const Status e = r.call(&x[static_cast<size_t>(i)], &y, 1, isa); e != StatusOk) want = e;
                    EXPECT_EQ(Hex(Bits(d[i])), Hex(Bits(y))) << i;
                }
                EXPECT_EQ(st, want);
            }
        }
    }
}

TEST(VectorPowPolynomialBlocking, InfiniteOrNanExponentWithOneElement) {
    for (Isa isa : AllIsas()) vptest::ExpectOneElementAllLanesRare(moxcc::VectorPowPolynomial, 0.5f, isa);
}

// The stated 40- and 48-element cases: the hook sees the full step's element
// before the tail step's, and the status is the last code.
TEST(VectorPowPolynomialBlocking, HookOrderAcrossSteps) {
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        // 40 elements make one full step of 32 and a tail of 8; index 3 lies in the first and 35
        // in the second. The reported index must count from the start of the call and not from the
        // start of the step.
        std::vector<float> x(40, 1.5f);
        x[3] = x[35] = -1.0f;
        const Outcome p = RunPoly(x, 0.75f, isa);
        EXPECT_EQ(HookIndices(p), (std::vector<int32_t>{3, 35}));
        EXPECT_TRUE(std::isnan(F(p.bits[3])) && std::isnan(F(p.bits[35])));
        EXPECT_EQ(p.status, StatusPowDomain);
        EXPECT_EQ(p.calls[0].slot, &moxcc::hook_slots::powPolynomial);

        std::vector<float> z(40, 1.5f);
        z[3] = z[35] = 0.0f;
        const Outcome r = RunUnary(moxcc::VectorReciprocalPolynomial, z, isa);
        EXPECT_EQ(HookIndices(r), (std::vector<int32_t>{3, 35}));
        EXPECT_EQ(r.status, StatusPowZeroDivide);
        // z[35] is still zero from the case above, so three zeros are reported: 5 in the full
        // step, then 35 and 37 in the tail.
        z[3] = 1.5f, z[5] = 0.0f, z[37] = -0.0f;
        const Outcome c = RunUnary(moxcc::VectorInvCbrtPolynomial, z, isa);
        EXPECT_EQ(HookIndices(c), (std::vector<int32_t>{5, 35, 37}));
        EXPECT_EQ(c.bits[37], kMinusInf);
        EXPECT_EQ(c.status, StatusPowZeroDivide);

        std::vector<float> q(64, 2.0f);
        // The zero at 50 is an ordinary root with the value 0, so only the negative element
        // reaches the hook.
        q[40] = -2.0f, q[50] = 0.0f;
        const Outcome s = RunUnary(moxcc::VectorSqrtPolynomial, q, isa);
        EXPECT_EQ(HookIndices(s), (std::vector<int32_t>{40}));
        EXPECT_EQ(s.bits[50], 0u);
        EXPECT_EQ(s.status, StatusPowDomain);

        std::vector<float> h(20, 2.0f);
        // Two different errors in one call: the domain error at 3 comes first and the division by
        // zero at 17 last, so the status is the latter.
        h[3] = -2.0f, h[17] = -0.0f;
        const Outcome i = RunUnary(moxcc::VectorInvSqrtPolynomial, h, isa);
        EXPECT_EQ(HookIndices(i), (std::vector<int32_t>{3, 17}));
        EXPECT_EQ(i.bits[3], 0x7fc00000u);
        EXPECT_EQ(i.bits[17], kMinusInf);
        EXPECT_EQ(i.status, StatusPowZeroDivide);

        std::vector<float> w(17, 2.0f);
        // The only bad element is the very last one, just past the first 16.
        w[16] = -2.0f;
        const Outcome v = RunUnary(moxcc::VectorPow1p5Polynomial, w, isa);
        EXPECT_EQ(HookIndices(v), (std::vector<int32_t>{16}));
        EXPECT_EQ(v.status, StatusPowDomain);
    }
}

// No rare lane: no MXCSR flag at all, on every path.
TEST(VectorPowPolynomialBlocking, NoFlagWithoutRareLanes) {
    // 77 elements are two full steps and a tail of 13. The values run from 0.25 to about 11.1, so
    // no lane is special for the exponents below.
    std::vector<float> x(77);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 0.25f + static_cast<float>(i) / 7.0f;
    for (Isa isa : AllIsas()) {
        std::vector<float> d(x.size());
        for (uint32_t e : {Bits(0.45f), Bits(-3.3f), 0xBF800000u, 0x3F000000u, 0xBF000000u, 0x3FC00000u, 0x3EAAAAABu,
                           0xBEAAAAABu, 0x3F2AAAABu}) {
            // 0x1f80 masks the exceptions and has the flags clear. The flags are sticky, so the
            // register is reset before each call; otherwise one failure would carry over into the
            // next exponent.
            vptest::SetMxcsr(0x1f80u);
            moxcc::VectorPowPolynomial(x.data(), F(e), d.data(), static_cast<int32_t>(x.size()), isa);
            // Comparing the whole register also shows that the rounding and denormal controls are
            // as they were before the call.
            EXPECT_EQ(vptest::GetMxcsr(), 0x1f80u) << Hex(e) << " " << moxtest::IsaName(isa);
        }
    }
    vptest::SetMxcsr(0x1f80u);
}

// ------------------------------------------------------------ estimate routines

TEST(PolynomialEstimates, StatedValues) {
    namespace vp = moxcc::vector_power;
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        struct Case {
            Unary f;
            uint32_t x, want;
            Status status;
        };
        // Several rows fix behaviour that is easy to lose. A result too large for a float, such as
        // 1 / 2^-128, is infinity with no code, unlike 1 / 0. A signalling NaN gets its quiet bit
        // and keeps its payload, 0x7fa00000 to 0x7fe00000. The inverse root of minus infinity is
        // 0xffc00000, while that of -1 is 0x7fc00000. 0x6a214518 is about 2^85.33, whose 1.5th
        // power reaches 2^128.
        const Case cases[] = {
            {moxcc::VectorReciprocalPolynomial, Bits(2.0f), Bits(0.5f), StatusOk},
            {moxcc::VectorReciprocalPolynomial, Bits(0.5f), Bits(2.0f), StatusOk},
            {moxcc::VectorReciprocalPolynomial, Bits(-4.0f), Bits(-0.25f), StatusOk},
            {moxcc::VectorReciprocalPolynomial, 0, kPlusInf, StatusPowZeroDivide},
            {moxcc::VectorReciprocalPolynomial, 0x80000000u, kMinusInf, StatusPowZeroDivide},
            {moxcc::VectorReciprocalPolynomial, kPlusInf, 0, StatusOk},
            {moxcc::VectorReciprocalPolynomial, kMinusInf, 0x80000000u, StatusOk},
            {moxcc::VectorReciprocalPolynomial, 0x00200000u, kPlusInf, StatusOk},  // 2^-128
            {moxcc::VectorReciprocalPolynomial, 1, kPlusInf, StatusOk},
            {moxcc::VectorReciprocalPolynomial, 0x7fa00000u, 0x7fe00000u, StatusOk},
            {moxcc::VectorReciprocalPolynomial, 0x7f000000u, 0x00400000u, StatusOk},  // 2^127: a denormal
            {moxcc::VectorSqrtPolynomial, Bits(1.0f), Bits(1.0f), StatusOk},
            {moxcc::VectorSqrtPolynomial, Bits(4.0f), Bits(2.0f), StatusOk},
            {moxcc::VectorSqrtPolynomial, Bits(0.25f), Bits(0.5f), StatusOk},
            {moxcc::VectorSqrtPolynomial, Bits(16.0f), Bits(4.0f), StatusOk},
            {moxcc::VectorSqrtPolynomial, 0x80000000u, 0x80000000u, StatusOk},
            {moxcc::VectorSqrtPolynomial, 0, 0, StatusOk},
            {moxcc::VectorSqrtPolynomial, kPlusInf, kPlusInf, StatusOk},
            {moxcc::VectorSqrtPolynomial, kMinusInf, 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorSqrtPolynomial, Bits(-1.0f), 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorSqrtPolynomial, 0x80000001u, 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorSqrtPolynomial, 0xffa00003u, 0xffe00003u, StatusOk},
            {moxcc::VectorInvSqrtPolynomial, 0, kPlusInf, StatusPowZeroDivide},
            {moxcc::VectorInvSqrtPolynomial, 0x80000000u, kMinusInf, StatusPowZeroDivide},
            {moxcc::VectorInvSqrtPolynomial, Bits(-1.0f), 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorInvSqrtPolynomial, kMinusInf, 0xffc00000u, StatusPowDomain},
            {moxcc::VectorInvSqrtPolynomial, kPlusInf, 0, StatusOk},
            {moxcc::VectorInvSqrtPolynomial, 0x7fc01234u, 0x7fc01234u, StatusOk},
            {moxcc::VectorInvSqrtPolynomial, 0x7f801234u, 0x7fc01234u, StatusOk},
            {moxcc::VectorPow1p5Polynomial, 0, 0, StatusOk},
            {moxcc::VectorPow1p5Polynomial, 0x80000000u, 0, StatusOk},
            {moxcc::VectorPow1p5Polynomial, Bits(-1.0f), 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorPow1p5Polynomial, kMinusInf, 0x7fc00000u, StatusPowDomain},
            {moxcc::VectorPow1p5Polynomial, kPlusInf, kPlusInf, StatusOk},
            {moxcc::VectorPow1p5Polynomial, 0x7fa00000u, 0x7fe00000u, StatusOk},
            {moxcc::VectorPow1p5Polynomial, 0x6a214518u, kPlusInf, StatusOk},
            {moxcc::VectorPow1p5Polynomial, 0x7f7fffffu, kPlusInf, StatusOk},
            {moxcc::VectorPow1p5Polynomial, 1, 0, StatusOk},
            {moxcc::VectorPow1p5Polynomial, 0x0cffffffu, 0, StatusOk},
        };
        for (const Case& c : cases) {
            const Outcome o = RunUnary(c.f, {F(c.x)}, isa);
            EXPECT_EQ(Hex(o.bits[0]), Hex(c.want)) << Hex(c.x);
            EXPECT_EQ(o.status, c.status) << Hex(c.x);
            // One hook call for a lane with a code and none otherwise, so results that overflow
            // quietly must not call it.
            ASSERT_EQ(o.calls.size(), c.status == StatusOk ? 0u : 1u) << Hex(c.x);
            if (!o.calls.empty()) {
                EXPECT_EQ(o.calls[0].code, c.status);
                EXPECT_EQ(o.calls[0].stored, c.want);  // stored before the hook ran
            }
        }
        // x^1.5 at the fast range's bounds: the product of the estimate; just outside: the table method.
        for (uint32_t b : {0x1d800000u, 0x69800000u}) {
            const float v = F(b);
            // v times the estimate of 1 / sqrt(v) is about sqrt(v), and one more factor v gives
            // v^1.5. The grouping matters: other orders round differently and the bits would not
            // match. The two bounds are 2^-68 and 2^84, both inside the fast range.
            const float want = (v * vp::Rsqrt14(v)) * v;
            EXPECT_EQ(RunUnary(moxcc::VectorPow1p5Polynomial, {v}, isa).bits[0], Bits(want)) << Hex(b);
        }
        // One pattern outside each bound, where the lane must be handed to Pow1p5Special.
        for (uint32_t b : {0x1d7fffffu, 0x69800001u}) {
            const float v = F(b);
            float want;
            moxcc::Pow1p5Special(&v, &want);
            const Outcome o = RunUnary(moxcc::VectorPow1p5Polynomial, {v}, isa);
            EXPECT_EQ(o.bits[0], Bits(want)) << Hex(b);
            // Leaving the fast range is not an error, so the hook stays silent.
            EXPECT_TRUE(o.calls.empty());
        }
        const Outcome p = RunUnary(moxcc::VectorPow1p5Polynomial, {-1.0f, 4.0f, F(kMinusInf)}, isa);
        EXPECT_EQ(HookIndices(p), (std::vector<int32_t>{0, 2}));
        // 4^1.5 is 8, and the good lane between two failing ones must keep its own estimate. The
        // limit is 2^-14 + 2^-22 rounded up.
        EXPECT_LE(RelativeError(F(p.bits[1]), 8.0), 6.13e-5);
    }
}

// Significands at both exponent parities, denormals and the ends of the
// range: within the estimate's bound of the exact value, base equal to vector.
TEST(PolynomialEstimates, AccuracyAndPathsAgree) {
    struct Bound {
        Unary f;
        double (*exact)(double);
        double relative;
        // Inputs outside these limits are still compared between the paths; only the accuracy
        // check leaves them out.
        uint32_t lo, hi;  // the positive patterns the bound holds on
    };
    // The reciprocal's range starts one pattern above 2^-128, where the result stops being
    // infinite, and ends just below 2^126, past which results become denormal and lose bits. Where
    // 2^-23 or 2^-22 is added to the estimate's 2^-14, it covers the rounding of the
    // multiplications that follow.
    const Bound bounds[] = {
        {moxcc::VectorReciprocalPolynomial, [](double v) { return 1 / v; }, 0x1p-14, 0x00200001u, 0x7e7fffffu},
        {moxcc::VectorSqrtPolynomial, [](double v) { return std::sqrt(v); }, 0x1p-14 + 0x1p-23, 1u, 0x7f7fffffu},
        {moxcc::VectorInvSqrtPolynomial, [](double v) { return 1 / std::sqrt(v); }, 0x1p-14, 1u, 0x7f7fffffu},
        {moxcc::VectorPow1p5Polynomial, [](double v) { return std::pow(v, 1.5); }, 0x1p-14 + 0x1p-22, 0x1d800000u,
         0x69800000u},
    };
    // The estimates themselves are checked whole against the instruction
    // elsewhere; here a sample of their significands.
    const uint32_t stride = kSanitized || moxtest::VectorIsas().empty() ? 4099 : 61;
    std::vector<float> x;
    // 1 and 2 give the two exponent parities, which matter for square roots; 0 gives the denormals
    // and 0x7e800000 the range from 2^126.
    for (uint32_t head : {0x3f800000u, 0x40000000u, 0x00000000u, 0x7e800000u}) {
        // With the head at 0 the loop starts at 1, because pattern 0 is zero and has no relative
        // error.
        for (uint32_t f = head == 0 ? 1 : 0; f < (1u << 23); f += stride) x.push_back(F(head | f));
    }
    for (const Bound& b : bounds) {
        const Outcome base = RunUnary(b.f, x, Isa::kBase);
        for (Isa isa : moxtest::VectorIsas()) {
            const Outcome vec = RunUnary(b.f, x, isa);
            for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(vec.bits[i], base.bits[i]) << Hex(Bits(x[i]));
        }
        for (size_t i = 0; i < x.size(); ++i) {
            const uint32_t p = Bits(x[i]);
            if (p < b.lo || p > b.hi) continue;
            ASSERT_LE(RelativeError(F(base.bits[i]), b.exact(x[i])), b.relative) << Hex(p);
        }
    }
    // The smallest denormal's inverse square root.
    EXPECT_LE(RelativeError(F(RunUnary(moxcc::VectorInvSqrtPolynomial, {F(1)}, Isa::kBase).bits[0]), 2.6713738e22),
              0x1p-14);
}

// ------------------------------------------------------------ cube roots

TEST(PolynomialCubeRoots, StatedValues) {
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        struct Row {
            Unary f;
            std::vector<float> x;
            std::vector<uint32_t> want;
        };
        // Cubes of powers of two are exact, but 27 is not: its root is 0x40400007, seven units
        // above 3. For the smallest denormal, 2^-149 = 2^(3 * -50 + 1), so the root is 2^(1/3)
        // scaled by 2^-50, which is 0x26a14518.
        const Row rows[] = {
            {moxcc::VectorCbrtPolynomial,
             {8.0f, -0.125f, 1.0f, -1.0f, 2.0f, 4.0f, 27.0f, 1000.0f, -8.0f, F(1), F(0x80000001u), F(0x7f7fffffu)},
             {Bits(2.0f), Bits(-0.5f), Bits(1.0f), Bits(-1.0f), 0x3fa14518u, 0x3fcb2ff5u, 0x40400007u, 0x4120027fu,
              Bits(-2.0f), 0x26a14518u, 0xa6a14518u, 0x54cb2ff6u}},
            {moxcc::VectorPow2Over3Polynomial,
             {8.0f, -0.125f, 1.0f, -1.0f, 2.0f, 4.0f, 27.0f, -8.0f, F(1)},
             {Bits(4.0f), Bits(0.25f), Bits(1.0f), Bits(1.0f), 0x3fcb2ff5u, 0x40214518u, 0x41100006u, Bits(4.0f),
              0x0dcb2ff5u}},
            {moxcc::VectorInvCbrtPolynomial,
             {8.0f, -0.125f, 1.0f, -1.0f, 2.0f, 4.0f, 27.0f, 1000.0f, F(1), F(0x80000001u), F(0x7f7fffffu)},
             {Bits(0.5f), Bits(-2.0f), Bits(1.0f), Bits(-1.0f), 0x3f4b2ff5u, 0x3f214518u, 0x3eaaaa9eu, 0x3dccc67eu,
              0x584b2ff5u, 0xd84b2ff5u, 0x2a214518u}},
        };
        for (const Row& r : rows) {
            const Outcome o = RunUnary(r.f, r.x, isa);
            for (size_t i = 0; i < r.x.size(); ++i) EXPECT_EQ(Hex(o.bits[i]), Hex(r.want[i])) << r.x[i];
            // Negative bases and denormals are ordinary inputs for the cube roots, so there is no
            // code and no hook call.
            EXPECT_EQ(o.status, StatusOk);
            EXPECT_TRUE(o.calls.empty());
        }
        // Zeros, infinities and NaNs.
        const std::vector<float> special = {0.0f, -0.0f, F(kPlusInf), F(kMinusInf), F(0xffc01234u), F(0x7f800001u)};
        EXPECT_EQ(RunUnary(moxcc::VectorCbrtPolynomial, special, isa).bits,
                  (std::vector<uint32_t>{0, 0x80000000u, kPlusInf, kMinusInf, 0xffc01234u, 0x7fc00001u}));
        // The power 2/3 contains a square, so the signs of -0 and minus infinity are lost, whereas
        // the cube root above keeps them.
        EXPECT_EQ(RunUnary(moxcc::VectorPow2Over3Polynomial, special, isa).bits,
                  (std::vector<uint32_t>{0, 0, kPlusInf, kPlusInf, 0xffc01234u, 0x7fc00001u}));
        // Of the three routines only the inverse root divides, so the two zeros are its only
        // errors; infinities give zeros of their sign.
        const Outcome inv = RunUnary(moxcc::VectorInvCbrtPolynomial, special, isa);
        EXPECT_EQ(inv.bits, (std::vector<uint32_t>{kPlusInf, kMinusInf, 0, 0x80000000u, 0xffc01234u, 0x7fc00001u}));
        EXPECT_EQ(inv.status, StatusPowZeroDivide);
        EXPECT_EQ(HookIndices(inv), (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(inv.calls[0].slot, &moxcc::hook_slots::invCbrtPolynomial);
        EXPECT_EQ(RunUnary(moxcc::VectorInvCbrtPolynomial, {F(kPlusInf), F(0x7fc00000u)}, isa).status, StatusOk);
        // Powers of two: 2^(3k) exact, the others the scale entries, denormals included.
        for (int e = -149; e <= 127; ++e) {
            const float v = std::ldexp(1.0f, e);
            // % keeps the sign of its left operand in C++, so 3 is added to bring the remainder
            // into 0..2. For e = -149 the remainder is -2, r becomes 1 and q = (-149 - 1) / 3 =
            // -50.
            const int r = ((e % 3) + 3) % 3, q = (e - r) / 3;
            const Outcome c = RunUnary(moxcc::VectorCbrtPolynomial, {v, -v}, isa);
            const float cw = std::ldexp(F(moxcc::vector_power::kCbrtExponentScaleBits[r]), q);
            EXPECT_EQ(Hex(c.bits[0]), Hex(Bits(cw))) << e;
            EXPECT_EQ(Hex(c.bits[1]), Hex(Bits(-cw))) << e;
            // The same split for the doubled exponent: e = -149 gives -298, so r2 = 2 and q2 =
            // -100.
            const int r2 = ((2 * e % 3) + 3) % 3, q2 = (2 * e - r2) / 3;
            EXPECT_EQ(Hex(RunUnary(moxcc::VectorPow2Over3Polynomial, {-v}, isa).bits[0]),
                      Hex(Bits(std::ldexp(F(moxcc::vector_power::kCbrtExponentScaleBits[r2]), q2))))
                << e;
            // The inverse uses r and -q with the inverse entries: for e = -149 that is 2^(-1/3) *
            // 2^50.
            EXPECT_EQ(Hex(RunUnary(moxcc::VectorInvCbrtPolynomial, {v}, isa).bits[0]),
                      Hex(Bits(std::ldexp(F(moxcc::vector_power::kInvCbrtExponentScaleBits[r]), -q))))
                << e;
        }
    }
    // Denormals-are-zero set by the caller: the frame turns it off.
    const uint32_t saved = vptest::GetMxcsr();
    // 0x0040 makes denormal inputs read as zero and 0x8000 flushes denormal results. If the first
    // stayed in force, the root of 2^-149 would come out as 0.
    vptest::SetMxcsr(0x1f80u | 0x0040u | 0x8000u);
    for (Isa isa : AllIsas()) EXPECT_EQ(RunUnary(moxcc::VectorCbrtPolynomial, {F(1)}, isa).bits[0], 0x26a14518u);
    // The register belongs to the thread, so leaving it changed would alter the denormals in later
    // tests.
    vptest::SetMxcsr(saved);
}

// Three exponent residues, both signs, and denormals: the stated relative
// bounds, base equal to vector.
TEST(PolynomialCubeRoots, AccuracyAndPathsAgree) {
    struct Bound {
        Unary f;
        double (*exact)(double);
        double relative;
    };
    // The references are computed in double, where even the square of the smallest denormal float,
    // 2^-298, is a normal number.
    const Bound bounds[] = {
        {moxcc::VectorCbrtPolynomial, [](double v) { return std::cbrt(v); }, 1.04e-4},
        {moxcc::VectorPow2Over3Polynomial, [](double v) { return std::cbrt(v * v); }, 1.04e-4},
        {moxcc::VectorInvCbrtPolynomial, [](double v) { return 1 / std::cbrt(v); }, 2.07e-4},
    };
    // A sample of every residue's significands, and all of them around |m| =
    // 64/33, where |t| and the error are largest.
    const bool sampled = kSanitized || moxtest::VectorIsas().empty();
    const uint32_t stride = sampled ? 4099 : 17;
    std::vector<float> x;
    // The first three heads are 1, 2 and -4, with exponents 0, 1 and 2, so each remainder modulo 3
    // is covered and one of them with a negative sign. The last head gives the denormals.
    for (uint32_t head : {0x3f800000u, 0x40000000u, 0xc0800000u, 0x00000000u}) {
        for (uint32_t f = head == 0 ? 1 : 0; f < (1u << 23); f += stride) x.push_back(F(head | f));
        const uint32_t worst = Bits(64.0f / 33.0f) & 0x7fffffu;
        // A window of 65536 patterns centred on that significand, each one tested unless the run
        // is sampled. The condition on head skips the window for denormals, whose significands are
        // not normalized.
        for (uint32_t f = worst - 0x8000u; head && f < worst + 0x8000u; f += sampled ? 257 : 1)
            x.push_back(F(head | f));
    }
    for (const Bound& b : bounds) {
        const Outcome base = RunUnary(b.f, x, Isa::kBase);
        for (Isa isa : moxtest::VectorIsas()) {
            const Outcome vec = RunUnary(b.f, x, isa);
            for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(vec.bits[i], base.bits[i]) << Hex(Bits(x[i]));
        }
        // The largest error is gathered first and checked once, so a failure prints the actual
        // worst value for the routine.
        double worst = 0;
        for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, RelativeError(F(base.bits[i]), b.exact(x[i])));
        EXPECT_LE(worst, b.relative);
    }
}

}  // namespace
