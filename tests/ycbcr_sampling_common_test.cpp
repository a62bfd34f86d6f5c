// The streaming rule of the sampling conversions: byte counts compared on
// their exact product, far beyond 32 bits, and the alignment tests.
#include <gtest/gtest.h>

#include <cstdint>

#include "ycbcr_sampling/sampling_common.h"

namespace {

namespace ys = moxcc::ycbcr_sampling;

TEST(SamplingStreamingRule, ProductOnItsExactValue) {
    constexpr int64_t kMax32 = INT32_MAX;
    struct Case {
        int64_t a, b, threshold;
        bool atLeast;
    };
    const Case cases[] = {
        {524289, 1, 524289, true},
        {524288, 1, 524289, false},
        {4096 * 4, 32, 524289, false},  // 524288
        {4096 * 4, 33, 524289, true},
        {1000, 349, 348603, true},  // 349000
        {1000, 348, 348603, false},
        // A 32-bit product wraps to negative or small: 2^31, 2^32 + 1000.
        {65536, 32768, 524289, true},
        {65536, 65536 + 1, 524289, true},
        // Four steps of 2^31 - 1 summed, times a height of 2^31 - 1: past 2^63.
        {4 * kMax32, kMax32, 1572865, true},
        // Negative steps: no streaming, however large.
        {-4 * kMax32, kMax32, 524289, false},
        {-16, 1 << 30, 524289, false},
        {0, kMax32, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ys::ProductAtLeast(c.a, c.b, c.threshold), c.atLeast) << c.a << " * " << c.b << " vs " << c.threshold;
    }
}

TEST(SamplingStreamingRule, AlignedDestinationAndEnoughBytes) {
    alignas(64) static uint8_t buffer[128];
    EXPECT_TRUE(ys::Streams(buffer, 4096, 3 * 4096, 48, 524289));
    EXPECT_TRUE(ys::Streams(buffer + 16, 4096, 3 * 4096, 48, 524289));
    EXPECT_FALSE(ys::Streams(buffer + 1, 4096, 3 * 4096, 48, 524289));  // pointer one byte off
    EXPECT_FALSE(ys::Streams(buffer + 8, 4096, 3 * 4096, 48, 524289));
    EXPECT_FALSE(ys::Streams(buffer, 4097, 3 * 4097, 48, 524289));                       // step off
    EXPECT_FALSE(ys::Streams(buffer, 4096, 3 * 4096, 42, 524289));                       // 516096 bytes
    EXPECT_TRUE(ys::Streams(buffer, -4096, int64_t{2} * INT32_MAX, INT32_MAX, 524289));  // -4096: a multiple of 16
    EXPECT_FALSE(ys::Streams(buffer, 4096, -3 * 4096, -48, 524289));                     // no rows
    EXPECT_FALSE(ys::Streams(buffer, 4096, 3 * 4096, 0, 524289));
}

}  // namespace
