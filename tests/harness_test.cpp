// The family harness's own pieces: the boundary search, the float edge
// values and the sparse rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/family_harness.h"

namespace {

TEST(Harness, BoundaryTuplesLieWithinOneOfAMultiple) {
    const std::vector<int64_t> w = {19595, 38470, 7471};
    const auto t = moxtest::BoundaryTuples(w, 32768, 16, 0, 255, 40, 3);
    ASSERT_EQ(t.size(), 40u);
    for (const auto& v : t) {
        const int64_t s = 32768 + w[0] * v[0] + w[1] * v[1] + w[2] * v[2];
        const int64_t r = s % 65536;
        EXPECT_TRUE(r <= 1 || r == 65535) << v[0] << " " << v[1] << " " << v[2];
        for (int x : v) EXPECT_TRUE(x >= 0 && x <= 255);
    }
}

TEST(Harness, FloatEdgeValuesReachEveryClass) {
    const auto v = moxtest::FloatEdgeValues({0.04045f});
    bool negZero = false, denormal = false, payloadNan = false, inf = false, threshold = false;
    for (float f : v) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        negZero |= b == 0x80000000u;
        denormal |= std::fpclassify(f) == FP_SUBNORMAL;
        payloadNan |= std::isnan(f) && (b & 0x3fffffu) != 0;
        inf |= std::isinf(f);
        threshold |= f == std::nextafter(0.04045f, 1.0f);
    }
    EXPECT_TRUE(negZero && denormal && payloadNan && inf && threshold);
}

TEST(Harness, SparseRowsAreFarApartAndWritable) {
    for (bool upward : {false, true}) {
        moxtest::SparseRows rows(3, (int64_t{1} << 30) + 64, 100, upward);
        for (int64_t y = 0; y < 3; ++y) {
            std::memset(rows.Row(y), int(y), 100);
            EXPECT_EQ(rows.Row(y)[99], y);
        }
        EXPECT_EQ(rows.Row(2) - rows.Row(0), (upward ? -2 : 2) * ((int64_t{1} << 30) + 64));
    }
}

}  // namespace
