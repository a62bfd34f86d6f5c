// The core library on this processor: answers agree with the processor's own
// feature report, and the calls are safe from many threads at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/cpuid.h"
#include "vividuv/vividuv.h"

namespace {

TEST(Vividuv, VbmiAnswerMatchesTheProcessor) {
    // CPUID bits alone are not enough: AVX-512 code also needs the operating system to save the
    // wider register state, so the expected answer requires both.
    const bool expected = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
                          __builtin_cpu_supports("avx512vnni") && __builtin_cpu_supports("avx512f") &&
                          moxcc::cpu::OsEnabledAvx512State();
    EXPECT_EQ(ownGetFeature(0x8000000u) != 0, expected);
    EXPECT_EQ(ownGetFeature(0), 0);
    EXPECT_EQ(ownGetFeature(0x1u), 0);
}

TEST(Vividuv, CacheSizeIsPlausible) {
    // A sentinel no real size can equal, so the failure branch can tell that the output was not
    // written.
    int32_t size = -1;
    const int32_t status = moxGetMaxCacheSizeB(&size);
    if (status == 0) {
        EXPECT_GE(size, 16 * 1024);
    } else {
        EXPECT_EQ(size, -1);  // left alone on failure
    }
    EXPECT_NE(moxGetMaxCacheSizeB(nullptr), 0);
}

TEST(Vividuv, SameAnswersFromManyThreads) {
    int32_t size0 = 0;
    const int32_t status0 = moxGetMaxCacheSizeB(&size0);
    const int32_t feature0 = ownGetFeature(0x8000000u);
    std::vector<std::thread> threads;
    // One int per thread, not vector<bool>, whose packed bits would make writes to neighbouring
    // elements a data race.
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while threads run.
        threads.emplace_back([&, t] {
            bool same = true;
            for (int i = 0; i < 200; ++i) {
                int32_t s = 0;
                // Sizes are compared only when the reference call succeeded; after a mismatch, &&
                // skips the remaining calls.
                same = same && moxGetMaxCacheSizeB(&s) == status0 && (status0 != 0 || s == size0);
                same = same && ownGetFeature(0x8000000u) == feature0;
            }
            ok[t] = same;
        });
    }
    // Joining first makes the threads' writes to ok visible here.
    for (auto& th : threads) th.join();
    for (int v : ok) EXPECT_TRUE(v);
}

}  // namespace
