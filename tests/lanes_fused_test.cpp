// The lane vocabulary: every operation of fp::VectorLanes gives the bits of
// fp::ScalarLanes lane by lane, on values that reach NaNs (with their
// payloads and signs), zeros of both signs, infinities and out-of-range
// truncations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "common/lanes.h"
#include "lanes_fused_vector.h"
#include "support/harness.h"

namespace {

template <class T>
std::vector<T> Values() {
    using N = std::numeric_limits<T>;
    std::vector<T> v = {T(0),          -T(0),          T(1),           T(-1.5),         T(3.25),
                        N::infinity(), -N::infinity(), N::quiet_NaN(), -N::quiet_NaN(), N::denorm_min(),
                        N::max(),      T(2.5e9),       T(-3e9),        T(0.75),         T(7),
                        T(-2)};
    T payload;
    const uint64_t bits = sizeof(T) == 4 ? 0x7fc12345u : 0x7ff8000000012345ull;
    std::memcpy(&payload, &bits, sizeof(T));
    v.push_back(payload);
    return v;
}

template <class T>
bool SameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T, int kLanes>
void ExpectLanesAlike() {
    using S = moxcc::fp::ScalarLanes<T>;
    const std::vector<T> v = Values<T>();
    moxtest::Random rng(3);
    const T table[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int round = 0; round < 200; ++round) {
        T a[kLanes], b[kLanes], c[kLanes];
        for (int i = 0; i < kLanes; ++i) {
            a[i] = v[rng.Int(0, int(v.size()) - 1)];
            b[i] = v[rng.Int(0, int(v.size()) - 1)];
            c[i] = v[rng.Int(0, int(v.size()) - 1)];
        }
        T out[6][kLanes];
        int32_t trunc[kLanes];
        moxcc::avx512::LaneOps(a, b, c, out, trunc);
        for (int i = 0; i < kLanes; ++i) {
            // One NaN among the operands at most: which NaN a fused step keeps is
            // the instruction's choice when several meet.
            const int nans = std::isnan(a[i]) + std::isnan(b[i]) + std::isnan(c[i]);
            if (nans <= 1) {
                EXPECT_TRUE(SameBits(out[0][i], S::Fma(a[i], b[i], c[i]))) << a[i] << " " << b[i] << " " << c[i];
                EXPECT_TRUE(SameBits(out[1][i], S::Fnma(a[i], b[i], c[i]))) << a[i] << " " << b[i] << " " << c[i];
            }
            EXPECT_TRUE(SameBits(out[2][i], S::Min(a[i], b[i]))) << a[i] << " " << b[i];
            EXPECT_TRUE(SameBits(out[3][i], S::Max(a[i], b[i]))) << a[i] << " " << b[i];
            EXPECT_TRUE(SameBits(out[4][i], S::IfGreater(a[i], b[i], c[i], a[i]))) << a[i] << " " << b[i];
            EXPECT_EQ(trunc[i], S::Truncate(a[i])) << a[i];
            const int32_t at = std::isfinite(c[i]) ? int32_t(std::fabs(c[i])) % 4 : 0;
            T p, q;
            S::Pair(table, at, p, q);
            EXPECT_EQ(out[5][i], p);
            EXPECT_EQ(q, table[2 * at + 1]);
        }
    }
}

TEST(LanesFused, VectorGivesTheScalarBits) {
    MOXTEST_REQUIRE_ISA(moxcc::Isa::kAvx512);
    ExpectLanesAlike<float, 16>();
    ExpectLanesAlike<double, 8>();
}

// Fnma passes a NaN product operand on unnegated, as fnmadd does.
TEST(LanesFused, FnmaKeepsTheNaNSign) {
    using S = moxcc::fp::ScalarLanes<float>;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(std::signbit(S::Fnma(nan, 2.0f, 1.0f)));
    EXPECT_TRUE(std::signbit(S::Fnma(-nan, 2.0f, 1.0f)));
    EXPECT_EQ(S::Fnma(2.0f, 3.0f, 1.0f), -5.0f);
    EXPECT_EQ(S::K(0.1f), 0.1f);
    EXPECT_EQ(moxcc::fp::ScalarLanes<double>::K(0.1f), double(0.1f));
}

}  // namespace
