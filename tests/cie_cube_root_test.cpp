// The cube roots of the CIE conversions: both start tables rebuilt from their
// rule and its exceptions, the 64-bit table checked against its definition in
// quadruple precision, CubeRootApprox on its named values and error bounds,
// the index clamp, and the vector twin against the scalar form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "cie/cube_root.h"
#include "cie_vector_forms.h"
#include "support/harness.h"

namespace {

namespace cie = moxcc::cie;
using L = moxcc::fp::ScalarLanes<float>;
using moxtest::cievec::CubeRootUser;

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// The float nearest the decimal n / 10^6.
float Decimal6(long long n) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%06lld", n / 1000000, n % 1000000);
    return std::strtof(text, nullptr);
}

// Entry (c, r) at the point x: cbrt(x) and 1/x rounded to six decimals, one
// unit lower where `lowered` names it.
std::pair<float, float> Entry(int i, long double x, const std::set<std::pair<char, int>>& lowered) {
    long long c = std::llround(cbrtl(x) * 1e6L), r = std::llround(1.0L / x * 1e6L);
    if (lowered.count({'c', i})) --c;
    if (lowered.count({'r', i})) --r;
    return {Decimal6(c), Decimal6(r)};
}

const std::set<std::pair<char, int>> kLowered = {{'r', 6}, {'r', 7}, {'c', 16}, {'r', 17}, {'c', 18}, {'r', 28}};

TEST(CubeRootTables, RebuiltFromTheRule) {
    for (int i = 0; i < 128; ++i) {
        const long double x = (i + 1) * 512.0L / 65535.0L + 0.0001L;
        const auto [c, r] = Entry(i, x, kLowered);
        EXPECT_EQ(Bits(cie::CubeRootStartTable[2 * i]), Bits(c)) << "c_" << i;
        EXPECT_EQ(Bits(cie::CubeRootStartTable[2 * i + 1]), Bits(r)) << "r_" << i;
        // The 129-entry table: the same up to 123, then the points (i + 1)/128 + 0.0001.
        const auto [c129, r129] = i < 124 ? std::pair{c, r} : Entry(i, (i + 1) / 128.0L + 0.0001L, {});
        EXPECT_EQ(Bits(cie::CubeRootStartTable129[2 * i]), Bits(c129)) << "c_" << i;
        EXPECT_EQ(Bits(cie::CubeRootStartTable129[2 * i + 1]), Bits(r129)) << "r_" << i;
    }
    EXPECT_EQ(cie::CubeRootStartTable129[256], 1.0f);
    EXPECT_EQ(cie::CubeRootStartTable129[257], 1.0f);
    // Entries as documented.
    struct Named {
        const float* table;
        int i;
        const char *c, *r;
    };
    for (const Named& n : {Named{cie::CubeRootStartTable, 0, "0.199269", "126.380402"},
                           Named{cie::CubeRootStartTable, 1, "0.250533", "63.592041"},
                           Named{cie::CubeRootStartTable, 2, "0.286586", "42.484749"},
                           Named{cie::CubeRootStartTable, 6, "0.379807", "18.252060"},
                           Named{cie::CubeRootStartTable, 16, "0.510337", "7.523632"},
                           Named{cie::CubeRootStartTable, 63, "0.793757", "1.999570"},
                           Named{cie::CubeRootStartTable, 123, "0.989512", "1.032136"},
                           Named{cie::CubeRootStartTable, 124, "0.992165", "1.023880"},
                           Named{cie::CubeRootStartTable, 127, "1.000038", "0.999885"},
                           Named{cie::CubeRootStartTable129, 124, "0.992160", "1.023895"},
                           Named{cie::CubeRootStartTable129, 125, "0.994798", "1.015770"},
                           Named{cie::CubeRootStartTable129, 126, "0.997423", "1.007772"},
                           Named{cie::CubeRootStartTable129, 127, "1.000033", "0.999900"}}) {
        EXPECT_EQ(n.table[2 * n.i], std::strtof(n.c, nullptr)) << n.i;
        EXPECT_EQ(n.table[2 * n.i + 1], std::strtof(n.r, nullptr)) << n.i;
    }
}

// A[i] = -1/m_i; Hi = cbrt(2^r m_i) rounded toward zero; 0 < Lo < ulp(Hi)
// and Hi + Lo within 6.1e-20 of the cube root, checked by cubing in
// quadruple precision.
TEST(CubeRootTables, Table64FromItsDefinition) {
    const auto& t = cie::CubeRootTable64;
    for (int i = 0; i < 32; ++i) {
        const double m = 1 + (2 * i + 1) / 64.0;  // exact
        EXPECT_EQ(t.a[i], -1 / m) << i;
        for (int r = 0; r < 3; ++r) {
            const int k = 32 * r + i;
            const __float128 x = (__float128)m * (1 << r);
            const __float128 hi = t.hi[k], up = std::nextafter(t.hi[k], 2.0);
            EXPECT_TRUE(hi * hi * hi <= x && up * up * up > x) << "Hi " << k;
            EXPECT_GT(t.lo[k], 0.0) << k;
            EXPECT_LT(t.lo[k], up - hi) << k;
            const __float128 s = hi + (__float128)t.lo[k];
            // cbrt error = (s^3 - x) / (3 s^2) to first order.
            const double err = (double)((s * s * s - x) / (3 * s * s));
            EXPECT_LE(std::fabs(err), 6.2e-20) << "Hi + Lo " << k;
        }
    }
    EXPECT_EQ(t.a[0], -0.9846153846153847);
    EXPECT_EQ(t.a[30], -0.512);
    EXPECT_EQ(t.a[31], -0.5039370078740157);
    EXPECT_EQ(t.hi[0], 1.0051814396472645);
    EXPECT_EQ(t.lo[0], 1.9889060768381057e-17);
    EXPECT_EQ(t.hi[30], 1.25);
    EXPECT_EQ(t.lo[30], 1.72935893397753e-20);  // stored although cbrt(125/64) is exact
    EXPECT_EQ(t.hi[31], 1.2566314238283698);
    EXPECT_EQ(t.lo[31], 8.45212485353233e-18);
    EXPECT_EQ(t.hi[32], 1.2664492547752215);
    EXPECT_EQ(t.lo[32], 4.501702069071904e-17);
    EXPECT_EQ(t.hi[95], 1.9947780441214504);
    EXPECT_EQ(t.lo[95], 1.0793502795508595e-16);
}

TEST(CubeRootSeries, TheBinomialCoefficients) {
    const double exact[8] = {1.0 / 3,    -1.0 / 9,      5.0 / 81,      -10.0 / 243,
                             22.0 / 729, -154.0 / 6561, 374.0 / 19683, -935.0 / 59049};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(cie::CubeRootSeries[k], float(exact[k])) << k;
    EXPECT_EQ(cie::kStartScale, 65535.0f / 512.0f);
    EXPECT_EQ(double(cie::kStartScale), 127.998046875);
}

float Approx(CubeRootUser u, float x) {
    switch (u) {
        case CubeRootUser::kTable128Order4:
            return cie::CubeRootApprox<L, 4>(x, cie::kStartScale, cie::kStartTable, cie::CubeRootSeries);
        case CubeRootUser::kTable128Order8:
            return cie::CubeRootApprox<L, 8>(x, cie::kStartScale, cie::kStartTable, cie::CubeRootSeries);
        case CubeRootUser::kTable129Order6:
            return cie::CubeRootApprox<L, 6>(x, cie::kStartScale, cie::kStartTable129, cie::CubeRootSeries);
        case CubeRootUser::kTable129Scale128:
        case CubeRootUser::kGathers129:
            return cie::CubeRootApprox<L, 8>(x, cie::kStartScale129, cie::kStartTable129, cie::CubeRootSeries);
    }
    return 0;
}

constexpr CubeRootUser kUsers[] = {CubeRootUser::kTable128Order4, CubeRootUser::kTable128Order8,
                                   CubeRootUser::kTable129Order6, CubeRootUser::kTable129Scale128,
                                   CubeRootUser::kGathers129};

TEST(CubeRootApprox, OneIsExactInEveryUser) {
    for (CubeRootUser u : kUsers) EXPECT_EQ(Approx(u, 1.0f), 1.0f) << int(u);
}

// Relative error over the domain, largest near the threshold (entry 1,
// |t| up to 0.437): order 4 below 9e-4, order 6 below 1.2e-4, order 8
// below 2e-5 (1.66e-5 at entry 1).
TEST(CubeRootApprox, ErrorBounds) {
    const double bound[] = {9e-4, 2e-5, 1.2e-4, 2e-5};
    double worst[4] = {};
    for (float x = std::nextafter(cie::kCieThreshold, 2.0f); x <= 1.0f; x = std::nextafter(x * 1.0001f, 2.0f)) {
        for (int u = 0; u < 4; ++u) {
            const double e = std::fabs(Approx(kUsers[u], x) / std::cbrt(double(x)) - 1);
            worst[u] = std::max(worst[u], e);
            ASSERT_LT(e, bound[u]) << "user " << u << " x " << x;
        }
    }
    EXPECT_GT(worst[0], 5e-4);  // the bounds are near what the series gives
    EXPECT_GT(worst[1], 1e-5);
    // x = 0.00886 reads entry 1.
    EXPECT_EQ(cie::CubeRootIndex<L>(0.00886f, cie::kStartScale, cie::kStartTable), 1);
    EXPECT_LT(std::fabs(Approx(CubeRootUser::kTable128Order4, 0.00886f) / std::cbrt(0.00886) - 1), 9e-4);
    EXPECT_LT(std::fabs(Approx(CubeRootUser::kTable128Order8, 0.00886f) / std::cbrt(0.00886) - 1), 2e-5);
}

TEST(CubeRootApprox, Index) {
    const auto index = [](float x, float scale, const cie::StartTable& t) {
        return cie::CubeRootIndex<L>(x, scale, t);
    };
    // Scale 65535/512: up to (excluding) 128/127.998 still entry 127; scale 128:
    // 1 up to (excluding) 129/128 entry 128.
    EXPECT_EQ(index(1.0f, cie::kStartScale, cie::kStartTable), 127);
    EXPECT_EQ(index(std::nextafter(128.0f / cie::kStartScale, 0.0f), cie::kStartScale, cie::kStartTable), 127);
    EXPECT_EQ(index(1.0f, cie::kStartScale129, cie::kStartTable129), 128);
    EXPECT_EQ(index(std::nextafter(129.0f / 128.0f, 0.0f), cie::kStartScale129, cie::kStartTable129), 128);
    EXPECT_EQ(index(std::nextafter(1.0f, 0.0f), cie::kStartScale129, cie::kStartTable129), 127);
    // The code rule: code 65535 reads entry 127, 581 entry 1.
    EXPECT_EQ(65535 >> 9, 127);
    EXPECT_EQ(int(cie::CubeRootCodeClamp<L>(581.0f)) >> 9, 1);
    // Clamped: above the table, negative, infinite and NaN stay inside it.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (float x : {2.0f, 1e30f, inf}) {
        EXPECT_EQ(index(x, cie::kStartScale, cie::kStartTable), 127) << x;
        EXPECT_EQ(index(x, cie::kStartScale129, cie::kStartTable129), 128) << x;
        EXPECT_EQ(cie::CubeRootCodeClamp<L>(x * 65535), 65535.0f) << x;
    }
    for (float x : {-1e-30f, -1.0f, -inf, nan, -nan}) {
        EXPECT_EQ(index(x, cie::kStartScale, cie::kStartTable), 0) << x;
        EXPECT_EQ(index(x, cie::kStartScale129, cie::kStartTable129), 0) << x;
        EXPECT_EQ(cie::CubeRootCodeClamp<L>(x), 0.0f) << x;
    }
}

// The vector twin gives the scalar bits on every float class, out-of-range
// arguments included (the index clamp keeps every gather inside its table).
TEST(CubeRootApprox, VectorEqualsScalar) {
    MOXTEST_REQUIRE_ISA(moxcc::Isa::kAvx512);
    std::vector<float> x;
    moxtest::Random rng(7);
    for (int i = 0; i < 1 << 16; ++i) {
        uint32_t b = uint32_t(rng.Int(0, 0xffff)) << 16 | uint32_t(rng.Int(0, 0xffff));
        float f;
        std::memcpy(&f, &b, 4);
        x.push_back(i % 2 ? f : rng.Int(0, 1 << 24) / float(1 << 23) - 0.5f);  // random bits, or -0.5 .. 1.5
    }
    for (float f : {0.0f, -0.0f, 1.0f, cie::kCieThreshold, std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::denorm_min(), 129.0f / 128.0f, 128.0f / cie::kStartScale})
        x.push_back(f);
    while (x.size() % 16) x.push_back(0.5f);
    std::vector<float> got(x.size());
    for (CubeRootUser u : kUsers) {
        moxcc::avx512::CubeRootApproxLanes(u, x.data(), got.data(), int64_t(x.size()));
        for (size_t i = 0; i < x.size(); ++i) {
            const float want = Approx(u, x[i]);
            ASSERT_EQ(Bits(got[i]), Bits(want)) << "user " << int(u) << " x " << x[i] << " (0x" << std::hex
                                                << Bits(x[i]) << "): got " << got[i] << ", expected " << want;
        }
    }
}

}  // namespace
