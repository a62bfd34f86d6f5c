// The double-precision power (slot 1) and its one-argument routines: the
// portable VRCP14PD against the instruction, the two tables, the general
// path's documented values, lane tests, accuracy and steps of 32 and 16,
// the exponent dispatch, and the values and accuracy of the reciprocal,
// square root, inverse square root and x^1.5.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "support/harness.h"
#include "vector_power/pow_via_double.h"
#include "vector_power/pow_via_double_forms.h"
#include "vector_power_support.h"

namespace moxcc::avx512 {
// The instruction on the scaled significands (pow_via_double_estimates_avx512.cpp).
void Rcp14PdOfScaledSignificands(const uint32_t* f, double* estimate, double* rounded, int32_t n);
}  // namespace moxcc::avx512

namespace {

using moxcc::Isa;
using moxcc::StatusPowDomain;
using moxcc::StatusPowZeroDivide;
using vptest::AllIsas;
using vptest::Bits;
using vptest::F;
using vptest::Hex;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr uint32_t kPlusInf = 0x7f800000u, kMinusInf = 0xff800000u, kNan = 0x7fc00000u;

double D(uint64_t b) { return std::bit_cast<double>(b); }

struct Outcome {
    std::vector<uint32_t> bits;
    Status status;
    std::vector<vptest::HookCall> calls;
};

template <class Call>
Outcome Run(const std::vector<float>& x, Call&& call) {
    std::vector<float> dst(x.size(), -7.0f);
    vptest::HookCalls().clear();
    const Status s = call(x.data(), dst.data(), static_cast<int32_t>(x.size()));
    Outcome o{std::vector<uint32_t>(x.size()), s, vptest::HookCalls()};
    for (size_t i = 0; i < x.size(); ++i) o.bits[i] = Bits(dst[i]);
    for (auto& c : o.calls) c.src = c.src2 = nullptr, c.dst = c.dst2 = nullptr;  // buffers differ per run
    return o;
}

Outcome RunPow(const std::vector<float>& x, float e, Isa isa) {
    return Run(x, [&](const float* s, float* d, int32_t n) {
        return moxcc::VectorPowViaDouble(s, e, d, n, isa, vptest::QuietRecordingHook);
    });
}

using Unary = Status (*)(const float*, float*, int32_t, Isa, moxcc::ErrorHook);

Outcome RunUnary(Unary f, const std::vector<float>& x, Isa isa) {
    return Run(x, [&](const float* s, float* d, int32_t n) { return f(s, d, n, isa, vptest::QuietRecordingHook); });
}

// One element of the general path as the lane form and the scalar power give it.
float Model(float x, float e, int32_t* code) {
    float y;
    *code = 0;
    if (moxcc::vector_power::PowViaDoubleLane(x, moxcc::vector_power::MakePowViaDoubleSetup(e), &y)) {
        *code = moxcc::PowScalarSpecial(x, e, &y);
    }
    return y;
}

// |got - exact| in units in the last place of the float format at `exact`
// (denormal spacing below the normal range).
double UlpError(float got, long double exact) {
    const int ex = std::max(std::ilogb(static_cast<double>(exact)), -126);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / std::ldexp(1.0L, ex - 23));
}

// ------------------------------------------------------------ the estimate

// Every one of the 2^23 significands the general path feeds VRCP14PD: the
// portable estimate and its rounding to an integer against the instruction
// (sampled under the sanitizers).
TEST(PowViaDoubleEstimate, PortableEqualsTheInstructionOnEverySignificand) {
    MOXTEST_REQUIRE_ISA(Isa::kAvx512);
    const uint32_t stride = kSanitized ? 61 : 1;
    std::vector<uint32_t> f(1 << 16);
    std::vector<double> estimate(f.size()), rounded(f.size());
    int64_t ties = 0;
    for (uint32_t base = 0; base < (1u << 23); base += static_cast<uint32_t>(f.size()) * stride) {
        for (size_t i = 0; i < f.size(); ++i) f[i] = (base + static_cast<uint32_t>(i) * stride) & 0x7fffffu;
        moxcc::avx512::Rcp14PdOfScaledSignificands(f.data(), estimate.data(), rounded.data(),
                                                   static_cast<int32_t>(f.size()));
        for (size_t i = 0; i < f.size(); ++i) {
            ASSERT_EQ(std::bit_cast<uint64_t>(moxcc::vector_power::Rcp14OfScaledSignificand(f[i])),
                      std::bit_cast<uint64_t>(estimate[i]))
                << "fraction " << Hex(f[i]);
            ASSERT_EQ(moxcc::vector_power::RoundedRcp14OfScaledSignificand(f[i]), static_cast<int32_t>(rounded[i]))
                << "fraction " << Hex(f[i]);
            ties += estimate[i] - std::floor(estimate[i]) == 0.5;
        }
    }
    if (!kSanitized) {
        EXPECT_GT(ties, 0);  // the rounding meets ties, which go to even
    }
}

// The rounding on values worked out by hand: estimates 1024 (m = 1), and
// ties and near-ties of the 7 fraction bits.
TEST(PowViaDoubleEstimate, RoundingToAnInteger) {
    using moxcc::vector_power::RoundedRcp14OfScaledSignificand;
    EXPECT_EQ(RoundedRcp14OfScaledSignificand(0), 1024);
    for (uint32_t f = 1; f < (1u << 23); f += 4099) {
        const double r = moxcc::vector_power::Rcp14OfScaledSignificand(f);
        const int32_t R = RoundedRcp14OfScaledSignificand(f);
        ASSERT_GE(R, 512);
        ASSERT_LE(R, 1024);
        ASSERT_LE(std::fabs(r - R), 0.5) << Hex(f);
        if (std::fabs(r - R) == 0.5) {
            ASSERT_EQ(R % 2, 0) << Hex(f);
        }
        ASSERT_NEAR(r, 1024.0 / (1.0 + f * 0x1p-23), 1024.0 * 0x1p-14) << Hex(f);
    }
}

// ------------------------------------------------------------ the tables

TEST(PowViaDoubleTables, TellingRows) {
    using moxcc::vector_power::kPowExp2TableViaDoubleBits;
    using moxcc::vector_power::kPowLnTableViaDoubleBits;
    const std::pair<int, uint64_t> ln[] = {{512, 0x8000000000000000},  {513, 0xBF5FF802A9AB10E6},
                                           {724, 0xBFD62C82F2B9C795},  {725, 0x3FD61965CDB02C1F},
                                           {1023, 0x3F50020055655889}, {1024, 0x0000000000000000}};
    for (const auto& [r, bits] : ln) EXPECT_EQ(kPowLnTableViaDoubleBits[r - 512], bits) << "R " << r;
    EXPECT_EQ(D(kPowLnTableViaDoubleBits[724 - 512]), -0.34646676734620857);
    EXPECT_EQ(D(kPowLnTableViaDoubleBits[725 - 512]), 0.3453001507447783);
    const std::pair<int, uint64_t> exp2[] = {{0, 0x3FEFFFFFFC27DD9E},
                                             {1, 0x3FF00162F1A4047D},
                                             {1024, 0x3FF6A09E63C75876},
                                             {1242, 0x3FF85C2C5C967FB5},
                                             {2047, 0x3FFFFD3A52872E44}};
    for (const auto& [j, bits] : exp2) EXPECT_EQ(kPowExp2TableViaDoubleBits[j], bits) << "j " << j;
    EXPECT_EQ(D(kPowExp2TableViaDoubleBits[1242]), 1.522503244086676);
    // Every entry near its rule: the logarithms within an ulp of long double
    // values, the powers of two about 7.16e-9 below 2^(j/2048).
    for (int r = 513; r < 1024; ++r) {
        const long double want = std::log((r <= 724 ? 512.0L : 1024.0L) / r);
        const double got = D(kPowLnTableViaDoubleBits[r - 512]);
        ASSERT_LE(std::fabs(got - want), std::ldexp(1.0L, std::ilogb(got) - 52)) << "R " << r;
    }
    for (int j = 0; j < 2048; ++j) {
        const long double ratio = D(kPowExp2TableViaDoubleBits[j]) / std::exp2(j / 2048.0L);
        ASSERT_NEAR(static_cast<double>(ratio), 1 - 7.1605195e-9, 3e-16) << "j " << j;
    }
}

// ------------------------------------------------------------ general path

TEST(PowViaDoubleGeneral, DocumentedValues) {
    const float inf = F(kPlusInf);
    struct Case {
        float x, e;
        uint32_t want;
        Status status;
    };
    const Case cases[] = {
        {0.5f, F(0x3EE66666u), 0x3F3B6729u, StatusOk},
        {0.25f, F(0x3EE66666u), 0x3F092FE0u, StatusOk},
        {2.0f, F(0x400E38E4u), 0x409550D4u, StatusOk},
        {2.0f, 3.0f, Bits(8.0f), StatusOk},
        {10.0f, 3.0f, Bits(1000.0f), StatusOk},
        {-2.0f, 3.0f, Bits(-8.0f), StatusOk},  // rare by the base: the scalar power gives the sign
        {8.0f, F(0x3EAAAAABu), Bits(2.0f), StatusOk},
        {2.0f, 128.0f, kPlusInf, StatusOk},
        {2.0f, 150.0f, kPlusInf, StatusOk},
        {2.0f, 151.0f, kPlusInf, StatusOk},
        {2.0f, -149.0f, 0x00000001u, StatusOk},
        {2.0f, -150.0f, 0u, StatusOk},
        {0.0f, -2.0f, kPlusInf, StatusPowDomain},
        {-0.0f, -3.0f, kMinusInf, StatusPowDomain},
        {0.0f, -1.0f, kPlusInf, StatusPowZeroDivide},  // the reciprocal's rule
        {-2.0f, 0.45f, 0xffc00000u, StatusPowDomain},
        {1.0f, inf, Bits(1.0f), StatusOk},
        {1.0f, -inf, Bits(1.0f), StatusOk},
        {1.0f, F(0x7fc00000u), Bits(1.0f), StatusOk},
        {1.0f, F(0xff800001u), Bits(1.0f), StatusOk},
        {0.5f, inf, 0u, StatusOk},
        {3.0f, inf, kPlusInf, StatusOk},
        {F(0x7fc00000u), 0.45f, 0x7fc00000u, StatusOk},
        {F(0x7f7fffffu), 0.9f, 0, StatusOk},  // want: the scalar power's value, below
    };
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        for (const Case& c : cases) {
            const Outcome o = RunPow({c.x}, c.e, isa);
            uint32_t want = c.want;
            if (Bits(c.x) == 0x7f7fffffu) {
                float y;
                moxcc::PowScalarSpecial(c.x, c.e, &y);
                want = Bits(y);
            }
            EXPECT_EQ(Hex(o.bits[0]), Hex(want)) << c.x << " ^ " << c.e;
            EXPECT_EQ(o.status, c.status) << c.x << " ^ " << c.e;
        }
        // x = 1 gives 1 for every exponent.
        std::mt19937 rng(5);
        for (int i = 0; i < 200; ++i) {
            const float e = F(static_cast<uint32_t>(rng()));
            ASSERT_EQ(RunPow({1.0f}, e, isa).bits[0], Bits(1.0f)) << Hex(Bits(e));
        }
    }
}

// The lane test's boundaries, on the lane form (the vector kernel gives the
// same bits and codes as the form, checked below and in the frame tests).
TEST(PowViaDoubleGeneral, LaneTest) {
    using moxcc::vector_power::MakePowViaDoubleSetup;
    using moxcc::vector_power::PowViaDoubleLane;
    auto rare = [](float x, float e) {
        float y;
        return PowViaDoubleLane(x, MakePowViaDoubleSetup(e), &y);
    };
    // (a) the base: positive normal floats below the largest finite one stay.
    for (uint32_t b : {0x00800000u, 0x3f800000u, 0x7f7ffffeu}) EXPECT_FALSE(rare(F(b), 0.9f)) << Hex(b);
    for (uint32_t b : {0u, 0x80000000u, 1u, 0x007fffffu, 0x7f7fffffu, kPlusInf, kNan, 0x80800000u, 0xbf800000u,
                       kMinusInf, 0xffc00000u}) {
        EXPECT_TRUE(rare(F(b), 0.9f)) << Hex(b);
    }
    // (b) an infinite or NaN exponent marks every lane, 0.75 included.
    for (uint32_t e : {kPlusInf, kMinusInf, kNan, 0xff800001u}) EXPECT_TRUE(rare(0.75f, F(e))) << Hex(e);
    // (c) |Y| from 103.97210693359375 on: 2^150 stays, 2^151 leaves; for 0.75
    // the exponent at which |Y| crosses the bound.
    EXPECT_FALSE(rare(2.0f, 150.0f));
    EXPECT_TRUE(rare(2.0f, 151.0f));
    EXPECT_FALSE(rare(2.0f, -150.0f));
    EXPECT_TRUE(rare(2.0f, -151.0f));
    EXPECT_TRUE(moxcc::vector_power::PowViaDoubleRareProduct(D(0x4059FE3700000000)));
    EXPECT_FALSE(moxcc::vector_power::PowViaDoubleRareProduct(D(0x4059FE36FFFFFFFF)));
    EXPECT_TRUE(moxcc::vector_power::PowViaDoubleRareProduct(-D(0x4059FE3700000000)));
    EXPECT_FALSE(moxcc::vector_power::PowViaDoubleRareProduct(-D(0x4059FE36FFFFFFFF)));
    // The scalar power returns code 0 for the idle value whatever the exponent.
    for (uint32_t e : {kPlusInf, kMinusInf, kNan, Bits(-1.0e30f), Bits(1.0e30f), Bits(-400.0f)}) {
        float y;
        EXPECT_EQ(moxcc::PowScalarSpecial(0.75f, F(e), &y), 0) << Hex(e);
    }
}

// Within one unit in the last place of the exact power (long double
// references), denormal results included; base and vector bit for bit.
TEST(PowViaDoubleGeneral, WithinOneUlpAndVectorEqualsPortable) {
    std::mt19937 rng(77);
    const size_t n = kSanitized ? 2048 : 1 << 16;
    struct Range {
        float e;
        uint32_t lo, hi;  // base patterns
    };
    std::vector<Range> ranges = {{0.45f, 0x00800000u, 0x3f800000u},  {2.2222223f, 0x00800000u, 0x3f800000u},
                                 {3.0f, 0x00800000u, 0x7f7ffffeu},   {-2.0f, 0x00800000u, 0x7f7ffffeu},
                                 {4.0f, 0x1e000000u, 0x60000000u},   {F(0x3EAAAAABu), 0x00800000u, 0x7f7ffffeu},
                                 {-45.5f, 0x3c000000u, 0x43000000u}, {100.0f, 0x3e000000u, 0x40000000u}};
    for (int i = 0; i < 8; ++i) {
        ranges.push_back({std::uniform_real_distribution<float>(-40.0f, 40.0f)(rng), 0x00800000u, 0x7f7ffffeu});
    }
    for (const Range& r : ranges) {
        std::vector<float> x(n);
        for (float& v : x) v = F(r.lo + static_cast<uint32_t>(rng()) % (r.hi - r.lo + 1));
        const Outcome base = RunPow(x, r.e, Isa::kBase);
        for (Isa isa : moxtest::VectorIsas()) {
            const Outcome vec = RunPow(x, r.e, isa);
            ASSERT_EQ(vec.status, base.status);
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(vec.bits[i], base.bits[i]) << Hex(Bits(x[i])) << " ^ " << r.e;
        }
        for (size_t i = 0; i < n; ++i) {
            const long double exact = std::pow(static_cast<long double>(x[i]), static_cast<long double>(r.e));
            if (exact > 0x1.fffffep127L) continue;  // overflow: checked as infinity below
            ASSERT_LT(UlpError(F(base.bits[i]), exact), 1.0) << Hex(Bits(x[i])) << " ^ " << r.e;
        }
    }
    // Results beyond the float range, below it and in the denormal range.
    for (Isa isa : AllIsas()) {
        for (float e : {-100.0f, -140.5f, -149.0f, 130.0f}) {
            std::vector<float> x(n / 8);
            for (float& v : x) v = std::uniform_real_distribution<float>(1.8f, 2.2f)(rng);
            const Outcome o = RunPow(x, e, isa);
            for (size_t i = 0; i < x.size(); ++i) {
                const long double exact = std::pow(static_cast<long double>(x[i]), static_cast<long double>(e));
                if (exact > 0x1.fffffep127L) {
                    ASSERT_EQ(o.bits[i], kPlusInf);
                } else {
                    ASSERT_LT(UlpError(F(o.bits[i]), exact), 1.0) << Hex(Bits(x[i])) << " ^ " << e;
                }
            }
        }
    }
}

// Full steps of 32, a tail step of 16 and masked tail steps: the same values,
// codes and hook calls as an element-by-element evaluation, with nothing
// read or written at or after n (guard pages after both arrays).
TEST(PowViaDoubleGeneral, StepsOf32And16) {
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        for (int32_t n : {1, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 97}) {
            for (float e : {0.45f, -2.0f, 3.0f, 400.0f}) {  // 400: the idle lanes are rare too
                std::mt19937 rng(static_cast<uint32_t>(n));
                const size_t bytes = sizeof(float) * static_cast<size_t>(n);
                moxtest::GuardedBuffer src(bytes), dst(bytes);
                float* s = reinterpret_cast<float*>(src.data());
                float* d = reinterpret_cast<float*>(dst.data());
                const float specials[] = {0.0f, -0.0f, -2.0f, F(kPlusInf), F(kNan), 1.0e-40f, 3.0e38f};
                for (int32_t i = 0; i < n; ++i) {
                    s[i] =
                        rng() % 5 == 0 ? specials[rng() % 7] : std::uniform_real_distribution<float>(0.01f, 8.0f)(rng);
                }
                vptest::HookCalls().clear();
                const Status st = moxcc::VectorPowViaDouble(s, e, d, n, isa, vptest::QuietRecordingHook);
                Status want = StatusOk;
                size_t call = 0;
                for (int32_t i = 0; i < n; ++i) {
                    int32_t code;
                    const float y = Model(s[i], e, &code);
                    ASSERT_EQ(Hex(Bits(d[i])), Hex(Bits(y))) << "n " << n << " e " << e << " element " << i;
                    if (code != 0) {
                        want = code;
                        ASSERT_LT(call, vptest::HookCalls().size());
                        EXPECT_EQ(vptest::HookCalls()[call].index, i);
                        EXPECT_EQ(vptest::HookCalls()[call].slot, &moxcc::hook_slots::powViaDouble);
                        ++call;
                    }
                }
                EXPECT_EQ(call, vptest::HookCalls().size());
                EXPECT_EQ(st, want) << "n " << n << " e " << e;
            }
        }
    }
}

// An infinite or NaN exponent marks every lane, idle lanes too: n = 1 writes
// dst[0] alone (guard pages on both sides), and no idle lane is reported.
TEST(PowViaDoubleGeneral, EveryLaneRareWritesOnlyItsElements) {
    for (Isa isa : AllIsas()) vptest::ExpectOneElementAllLanesRare(moxcc::VectorPowViaDouble, 2.0f, isa);
}

// A negative base in a tail step (element 40 of 48) and in a full step
// (element 5): NaN with StatusPowDomain and one hook call at its index; the
// other elements hold their powers.
TEST(PowViaDoubleGeneral, DomainCodeInFullAndTailSteps) {
    for (Isa isa : AllIsas()) {
        for (int at : {40, 5}) {
            std::vector<float> x(48);
            for (int i = 0; i < 48; ++i) x[i] = 0.1f + static_cast<float>(i) / 16.0f;
            x[at] = -0.5f;
            const Outcome o = RunPow(x, 0.45f, isa);
            EXPECT_EQ(o.status, StatusPowDomain);
            ASSERT_EQ(o.calls.size(), 1u);
            EXPECT_EQ(o.calls[0].index, at);
            EXPECT_EQ(o.calls[0].code, StatusPowDomain);
            EXPECT_TRUE(std::isnan(F(o.bits[at])));
            for (int i = 0; i < 48; ++i) {
                if (i == at) continue;
                int32_t code;
                EXPECT_EQ(o.bits[i], Bits(Model(x[i], 0.45f, &code))) << i;
                EXPECT_NEAR(F(o.bits[i]), std::pow(x[i], 0.45f), 1e-6f * F(o.bits[i])) << i;
            }
        }
    }
}

// ------------------------------------------------------------ dispatch

// Each pattern of the dispatch and its neighbours: the inline rows by their
// values, the delegated rows equal to their routine (hooks and slots
// included), and every other pattern equal to the general path's model.
TEST(PowViaDoubleDispatch, EveryRowAndItsNeighbours) {
    std::vector<float> x = {2.0f,    -3.0f,          0.0f,    -0.0f,          F(kPlusInf), F(kMinusInf),
                            F(kNan), F(0x7f800001u), 1.0e20f, 1.0e-30f,       0.3f,        -1.0f,
                            4.0f,    1.0e-40f,       -4.0f,   F(0xff800001u), 0.75f,       9.0f};
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        for (float e : {0.0f, -0.0f}) {
            const Outcome o = RunPow(x, e, isa);
            for (uint32_t b : o.bits) EXPECT_EQ(b, Bits(1.0f));
            EXPECT_EQ(o.status, StatusOk);
        }
        const Outcome copy = RunPow(x, 1.0f, isa);
        for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(copy.bits[i], Bits(x[i])) << i;  // sNaN stays signalling
        const Outcome square = RunPow(x, 2.0f, isa);
        EXPECT_EQ(square.status, StatusOk);
        EXPECT_TRUE(square.calls.empty());
        for (size_t i = 0; i < x.size(); ++i) {
            if (std::isnan(x[i])) continue;
            EXPECT_EQ(square.bits[i], Bits(x[i] * x[i])) << i;
        }
        EXPECT_EQ(square.bits[1], Bits(9.0f));
        EXPECT_EQ(square.bits[8], kPlusInf);
        EXPECT_EQ(square.bits[9], 0u);
        struct Delegated {
            uint32_t e;
            Unary f;
        };
        for (const Delegated& d :
             {Delegated{0x3FC00000u, moxcc::VectorPow1p5ViaDouble}, Delegated{0x3F000000u, moxcc::VectorSqrtViaDouble},
              Delegated{0xBF000000u, moxcc::VectorInvSqrtViaDouble},
              Delegated{0xBF800000u, moxcc::VectorReciprocalViaDouble}}) {
            const Outcome p = RunPow(x, F(d.e), isa);
            const Outcome u = RunUnary(d.f, x, isa);
            EXPECT_EQ(p.bits, u.bits) << Hex(d.e);
            EXPECT_EQ(p.status, u.status) << Hex(d.e);
            EXPECT_EQ(p.calls, u.calls) << Hex(d.e);
        }
        // The general path: integers beyond 2, -2, the neighbours of every
        // row, the cube-root patterns, infinities, NaNs, subnormals.
        for (uint32_t e :
             {0x40400000u, 0x40800000u, 0xC0000000u, 0xC0400000u, 0x40000001u, 0x3FFFFFFFu, 0x3F800001u, 0x3F7FFFFFu,
              0x3FC00001u, 0x3F000001u, 0xBF000001u, 0xBF800001u, 0xBF7FFFFFu, 0x3EAAAAABu, 0x3F2AAAABu, 0xBEAAAAABu,
              0x00000001u, 0x80000001u, kPlusInf,    kMinusInf,   kNan,        0x7f800001u, 0xBFC00000u, 0x41200000u}) {
            const Outcome o = RunPow(x, F(e), isa);
            Status want = StatusOk;
            for (size_t i = 0; i < x.size(); ++i) {
                int32_t code;
                EXPECT_EQ(Hex(o.bits[i]), Hex(Bits(Model(x[i], F(e), &code)))) << Hex(e) << " element " << i;
                if (code) want = code;
            }
            EXPECT_EQ(o.status, want) << Hex(e);
            for (const auto& c : o.calls) EXPECT_EQ(c.slot, &moxcc::hook_slots::powViaDouble);
        }
        // The delegated exponents follow their routines: -0 ^ 0.5 is -0, +0 ^ -0.5 is +inf with 18.
        EXPECT_EQ(RunPow({-0.0f}, 0.5f, isa).bits[0], 0x80000000u);
        const Outcome inv = RunPow({0.0f}, -0.5f, isa);
        EXPECT_EQ(inv.bits[0], kPlusInf);
        EXPECT_EQ(inv.status, StatusPowZeroDivide);
        EXPECT_EQ(RunPow({F(kMinusInf)}, 0.5f, isa).status, StatusPowDomain);
        EXPECT_EQ(RunPow({F(kMinusInf)}, -0.5f, isa).status, StatusPowDomain);
        // Bad arguments give the frame's statuses for every row.
        float one = 1.0f, out = -7.0f;
        for (uint32_t e : {0u, 0x80000000u, 0x3F800000u, 0x40000000u, 0x3FC00000u, 0x3F000000u, 0xBF000000u,
                           0xBF800000u, 0x40400000u, kNan}) {
            EXPECT_EQ(moxcc::VectorPowViaDouble(&one, F(e), &out, 0, isa), StatusBadSize) << Hex(e);
            EXPECT_EQ(moxcc::VectorPowViaDouble(nullptr, F(e), nullptr, -1, isa), StatusBadSize) << Hex(e);
            EXPECT_EQ(moxcc::VectorPowViaDouble(nullptr, F(e), &out, 1, isa), StatusNullPointer) << Hex(e);
            EXPECT_EQ(moxcc::VectorPowViaDouble(&one, F(e), nullptr, 1, isa), StatusNullPointer) << Hex(e);
            EXPECT_EQ(out, -7.0f);
        }
    }
}

// ------------------------------------------------------------ one-argument routines

TEST(PowViaDoubleRoots, DocumentedValues) {
    using moxcc::VectorInvSqrtViaDouble;
    using moxcc::VectorPow1p5ViaDouble;
    using moxcc::VectorSqrtViaDouble;
    const float tiny = F(1);
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        auto values = [&](Unary f, const std::vector<float>& x) { return RunUnary(f, x, isa).bits; };
        auto bitsOf = [](const std::vector<float>& v) {
            std::vector<uint32_t> b;
            for (float f : v) b.push_back(Bits(f));
            return b;
        };
        EXPECT_EQ(values(VectorSqrtViaDouble, {4, 9, 0.25f, 2, 0.75f}), bitsOf({2, 3, 0.5f, 1.4142135f, 0.8660254f}));
        EXPECT_EQ(values(VectorSqrtViaDouble,
                         {tiny, std::ldexp(1.0f, -148), std::ldexp(1.0f, -126), std::ldexp(1.0f, -78), F(0x7f7fffffu)}),
                  bitsOf({3.743392e-23f, std::ldexp(1.0f, -74), std::ldexp(1.0f, -63), std::ldexp(1.0f, -39),
                          1.8446743e19f}));
        EXPECT_EQ(values(VectorInvSqrtViaDouble, {4, 0.25f, 2, 9, 16}),
                  bitsOf({0.5f, 2, 0.70710677f, 0.33333334f, 0.25f}));
        EXPECT_EQ(values(VectorInvSqrtViaDouble, {tiny, std::ldexp(1.0f, -126)}),
                  bitsOf({2.6713738e22f, std::ldexp(1.0f, 63)}));
        EXPECT_EQ(values(VectorPow1p5ViaDouble, {4, 0.25f, 9, 16, 1, 2}), bitsOf({8, 0.125f, 27, 64, 1, 2.828427f}));
        EXPECT_EQ(values(VectorPow1p5ViaDouble, {std::ldexp(1.0f, 84), std::ldexp(1.0f, -68), F(0x69800001u),
                                                 F(0x6a214517u), std::ldexp(1.0f, -100), F(0x0d800001u)}),
                  bitsOf({std::ldexp(1.0f, 126), std::ldexp(1.0f, -102), 8.507061e37f, 3.4028233e38f, 0, tiny}));
        struct Case {
            Unary f;
            float x;
            uint32_t want;
            Status status;
        };
        const Case cases[] = {
            {VectorSqrtViaDouble, 0.0f, 0u, StatusOk},
            {VectorSqrtViaDouble, -0.0f, 0x80000000u, StatusOk},
            {VectorSqrtViaDouble, F(kPlusInf), kPlusInf, StatusOk},
            {VectorSqrtViaDouble, -1.0f, kNan, StatusPowDomain},
            {VectorSqrtViaDouble, F(kMinusInf), kNan, StatusPowDomain},
            {VectorSqrtViaDouble, -tiny, kNan, StatusPowDomain},
            {VectorSqrtViaDouble, F(0x7fc00003u), 0x7fc00003u, StatusOk},
            {VectorSqrtViaDouble, F(0xff800003u), 0xffc00003u, StatusOk},
            {VectorInvSqrtViaDouble, 0.0f, kPlusInf, StatusPowZeroDivide},
            {VectorInvSqrtViaDouble, -0.0f, kMinusInf, StatusPowZeroDivide},
            {VectorInvSqrtViaDouble, -1.0f, kNan, StatusPowDomain},
            {VectorInvSqrtViaDouble, F(kMinusInf), 0xffc00000u, StatusPowDomain},
            {VectorInvSqrtViaDouble, F(kPlusInf), 0u, StatusOk},
            {VectorInvSqrtViaDouble, F(0x7fc00005u), 0x7fc00005u, StatusOk},
            {VectorInvSqrtViaDouble, F(0x7f800005u), 0x7fc00005u, StatusOk},
            {VectorPow1p5ViaDouble, -1.0f, kNan, StatusPowDomain},
            {VectorPow1p5ViaDouble, F(kMinusInf), kNan, StatusPowDomain},
            {VectorPow1p5ViaDouble, F(kPlusInf), kPlusInf, StatusOk},
            {VectorPow1p5ViaDouble, -0.0f, 0u, StatusOk},
            {VectorPow1p5ViaDouble, F(0x6a214518u), kPlusInf, StatusOk},
            {VectorPow1p5ViaDouble, F(0x7fc00005u), 0x7fc00005u, StatusOk},
            {VectorPow1p5ViaDouble, F(0xff800005u), 0xffc00005u, StatusOk},
            {moxcc::VectorReciprocalViaDouble, 0.0f, kPlusInf, StatusPowZeroDivide},
            {moxcc::VectorReciprocalViaDouble, -0.0f, kMinusInf, StatusPowZeroDivide},
            {moxcc::VectorReciprocalViaDouble, F(kPlusInf), 0u, StatusOk},
        };
        for (const Case& c : cases) {
            const Outcome o = RunUnary(c.f, {c.x}, isa);
            EXPECT_EQ(Hex(o.bits[0]), Hex(c.want)) << Hex(Bits(c.x));
            EXPECT_EQ(o.status, c.status) << Hex(Bits(c.x));
            ASSERT_EQ(o.calls.size(), c.status == StatusOk ? 0u : 1u) << Hex(Bits(c.x));
        }
        // Codes through the hook in index order; the status is the last one.
        std::vector<float> x20(20, 2.0f);
        x20[3] = -4.0f, x20[17] = -0.0f;
        const Outcome s = RunUnary(VectorSqrtViaDouble, x20, isa);
        EXPECT_EQ(s.bits[3], kNan);
        EXPECT_EQ(s.bits[17], 0x80000000u);
        ASSERT_EQ(s.calls.size(), 1u);
        EXPECT_EQ(s.calls[0].index, 3);
        EXPECT_EQ(s.status, StatusPowDomain);
        x20[3] = -2.0f;
        const Outcome i = RunUnary(VectorInvSqrtViaDouble, x20, isa);
        EXPECT_EQ(i.bits[3], kNan);
        EXPECT_EQ(i.bits[17], kMinusInf);
        ASSERT_EQ(i.calls.size(), 2u);
        EXPECT_EQ((std::pair{i.calls[0].code, i.calls[0].index}), (std::pair{StatusPowDomain, 3}));
        EXPECT_EQ((std::pair{i.calls[1].code, i.calls[1].index}), (std::pair{StatusPowZeroDivide, 17}));
        EXPECT_EQ(i.status, StatusPowZeroDivide);
        std::vector<float> x17(17, 2.0f);
        x17[16] = -4.0f;
        const Outcome p = RunUnary(VectorPow1p5ViaDouble, x17, isa);
        ASSERT_EQ(p.calls.size(), 1u);
        EXPECT_EQ(p.calls[0].index, 16);
        EXPECT_EQ(p.status, StatusPowDomain);
    }
}

// The accuracy bounds against double references, denormals included, and
// the portable code against the vector code; the reciprocal equals
// VectorReciprocal element for element (its slot apart).
TEST(PowViaDoubleRoots, AccuracyAndPathsAgree) {
    std::mt19937 rng(41);
    const size_t n = kSanitized ? 4096 : 1 << 18;
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t r = static_cast<uint32_t>(rng());
        x[i] = F(i % 4 == 0 ? r % 0x00800000u : r);  // a quarter denormal
    }
    struct Routine {
        Unary f;
        long double (*exact)(long double);
        double maxUlp;
        uint32_t lo, hi;
    };
    const Routine routines[] = {
        {moxcc::VectorSqrtViaDouble, [](long double v) { return std::sqrt(v); }, 0.6, 1u, 0x7f7fffffu},
        {moxcc::VectorInvSqrtViaDouble, [](long double v) { return 1 / std::sqrt(v); }, 0.6, 1u, 0x7f7fffffu},
        {moxcc::VectorPow1p5ViaDouble, [](long double v) { return v * std::sqrt(v); }, 0.501, 0x1d800000u, 0x69800000u},
    };
    for (const Routine& rt : routines) {
        const Outcome base = RunUnary(rt.f, x, Isa::kBase);
        for (Isa isa : moxtest::VectorIsas()) {
            const Outcome vec = RunUnary(rt.f, x, isa);
            ASSERT_EQ(vec.status, base.status);
            ASSERT_EQ(vec.calls, base.calls);
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(vec.bits[i], base.bits[i]) << Hex(Bits(x[i]));
        }
        for (size_t i = 0; i < n; ++i) {
            const uint32_t b = Bits(x[i]);
            if (b < rt.lo || b > rt.hi) continue;
            ASSERT_LE(UlpError(F(base.bits[i]), rt.exact(x[i])), rt.maxUlp) << Hex(b);
        }
    }
    for (Isa isa : AllIsas()) {
        const Outcome a = RunUnary(moxcc::VectorReciprocalViaDouble, x, isa);
        const Outcome b = RunUnary(moxcc::VectorReciprocal, x, isa);
        EXPECT_EQ(a.bits, b.bits);
        EXPECT_EQ(a.status, b.status);
        ASSERT_EQ(a.calls.size(), b.calls.size());
        for (size_t i = 0; i < a.calls.size(); ++i) {
            EXPECT_EQ(a.calls[i].slot, &moxcc::hook_slots::reciprocalViaDouble);
            EXPECT_EQ(b.calls[i].slot, &moxcc::hook_slots::reciprocal);
            EXPECT_EQ((std::pair{a.calls[i].code, a.calls[i].index}), (std::pair{b.calls[i].code, b.calls[i].index}));
        }
    }
}

}  // namespace
