// The lane vocabulary (common/lanes.h, common/lanes_avx512.inc): every
// operation of the vector lanes gives, lane for lane, the bits of the scalar
// lanes, on the float edge values (zeros, denormals, NaNs with payloads,
// infinities, half ulps around small integers) crossed with each other and
// on random bit patterns, under every rounding mode; and the scalar lanes
// against the operations they name.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/lanes.h"
#include "lanes_vector.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "support/rounding.h"

namespace {

using moxtest::lanes::Op;
using SL = moxcc::fp::ScalarLanes<float>;

template <class L>
float AsFloats(int32_t i) {
    return std::bit_cast<float>(i);
}
template <class L>
int32_t IntsOf(float v) {
    return std::bit_cast<int32_t>(v);
}
#include "lanes_cases.inc"

// Operand triples: every edge value against every other (the third operand
// cycling through them), then random bits; padded to a multiple of 16.
struct Operands {
    std::vector<float> a, b, c;
};
Operands MakeOperands() {
    std::vector<float> edges = moxtest::FloatEdgeValues({3.0f, 31.0f, 2147483520.0f, 2147483648.0f, 8388608.5f});
    Operands o;
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = 0; j < edges.size(); ++j) {
            o.a.push_back(edges[i]);
            o.b.push_back(edges[j]);
            o.c.push_back(edges[(i + 3 * j) % edges.size()]);
        }
    }
    moxtest::Random rng(77);
    const auto bits = [&] {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | rng.Byte();
        return std::bit_cast<float>(v);
    };
    while (o.a.size() % 16 != 0 || o.a.size() < 20000) {
        o.a.push_back(bits()), o.b.push_back(bits()), o.c.push_back(bits());
    }
    return o;
}

const char* Name(Op op) {
    static const char* const kNames[] = {
        "sum", "difference", "product", "quotient", "negation", "Fma", "Fnma", "Min", "Max", "Lt",
        "Le", "Eq", "Gt", "Ge", "IsNan", "And", "Or", "AndNot", "Select", "IfGreater", "Truncate",
        "Convert", "TruncateOrZero", "ConvertOrZero", "Float", "Rcp", "RcpNewtonStep", "Pair"};
    return kNames[static_cast<int>(op)];
}

// Where two NaN operands meet in an operator or a fused step, which payload
// comes out is the compiler's choice of operand order (common/lanes.h): those
// results need only both be NaN.
bool KeepsEitherNan(Op op) {
    return op == Op::kSum || op == Op::kDifference || op == Op::kProduct || op == Op::kQuotient || op == Op::kFma ||
           op == Op::kFnma || op == Op::kRcpNewtonStep || op == Op::kPair;
}

TEST(Lanes, VectorLanesGiveTheScalarLanesBits) {
    MOXTEST_REQUIRE_ISA(moxcc::Isa::kAvx512);
    const Operands o = MakeOperands();
    float table[64];
    for (int i = 0; i < 64; ++i) table[i] = static_cast<float>(i * i) * 0.25f;
    std::vector<float> got(o.a.size());
    for (moxtest::Rounding r : moxtest::kAllRoundings) {
        moxtest::ScopedRounding mode(r);
        for (Op op : moxtest::lanes::kAllOps) {
            moxcc::avx512::lanetest::Run(op, o.a.data(), o.b.data(), o.c.data(), table, got.data(), o.a.size());
            for (size_t i = 0; i < o.a.size(); ++i) {
                const float want = Apply<SL>(op, o.a[i], o.b[i], o.c[i], table);
                if (std::isnan(want) && std::isnan(got[i]) && KeepsEitherNan(op)) continue;
                ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want))
                    << Name(op) << " under rounding " << moxtest::RoundingName(r) << " at " << o.a[i] << ", "
                    << o.b[i] << ", " << o.c[i] << " (0x" << std::hex << std::bit_cast<uint32_t>(o.a[i]) << ", 0x"
                    << std::bit_cast<uint32_t>(o.b[i]) << ", 0x" << std::bit_cast<uint32_t>(o.c[i]) << ")";
            }
        }
    }
}

// The scalar lanes are the instructions they name.
// (Operands pass through volatiles: the compiler folds conversions of
// constants by the language's rules, not the instruction's.)
TEST(Lanes, ScalarLanesAreTheirInstructions) {
    volatile uint32_t nanBits = 0x7fc00123u;
    volatile float big = 3e9f;
    const float nan = std::bit_cast<float>(static_cast<uint32_t>(nanBits));
    EXPECT_EQ(SL::Min(nan, 1.0f), 1.0f);  // minps: the second operand on a NaN
    EXPECT_TRUE(std::isnan(SL::Min(1.0f, nan)));
    EXPECT_EQ(std::bit_cast<uint32_t>(SL::Max(0.0f, -0.0f)), 0x80000000u);  // and on two zeros
    EXPECT_EQ(SL::Truncate(-2.75f), -2);
    EXPECT_EQ(SL::Truncate(nan), INT32_MIN);
    EXPECT_EQ(SL::Truncate(big), INT32_MIN);
    EXPECT_EQ(SL::Convert(2.5f), 2);  // ties to even
    EXPECT_EQ(SL::Convert(3.5f), 4);
    {
        moxtest::ScopedRounding down(moxtest::Rounding::kDown);
        EXPECT_EQ(SL::Convert(2.75f), 2);
        EXPECT_EQ(SL::Convert(-2.25f), -3);
    }
    EXPECT_EQ(SL::ConvertOrZero(true, 7.0f), 0);
    EXPECT_EQ(SL::TruncateOrZero(false, 7.9f), 7);
    // Fma rounds once: (1 + 2^-12)^2 - 1 keeps its 2^-24 term.
    const float x = 1.0f + std::ldexp(1.0f, -12);
    EXPECT_EQ(SL::Fma(x, x, -1.0f), std::ldexp(1.0f, -11) + std::ldexp(1.0f, -24));
    EXPECT_EQ(SL::Fnma(x, x, 1.0f), -(std::ldexp(1.0f, -11) + std::ldexp(1.0f, -24)));
    EXPECT_TRUE(std::isnan(SL::Fnma(nan, 1.0f, 0.0f)));
    EXPECT_EQ(std::bit_cast<uint32_t>(SL::Fnma(nan, 1.0f, 0.0f)) >> 31, 0u);  // the NaN passes on unnegated
    // The estimate is rcpss: within 1.5 * 2^-12 of the reciprocal.
    for (float v : {1.0f, 3.0f, 255.0f, 65535.0f, 0.1f}) {
        EXPECT_LE(std::fabs(SL::Rcp(v) * v - 1.0f), 1.5f * std::ldexp(1.0f, -12)) << v;
        EXPECT_EQ(SL::RcpNewtonStep(v, SL::Rcp(v)), moxcc::fp::RcpRefined(v)) << v;
    }
    EXPECT_EQ(SL::Rcp(0.0f), INFINITY);
}

}  // namespace
