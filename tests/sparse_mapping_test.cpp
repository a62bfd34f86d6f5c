// The test helper for multi-gigabyte buffers: its bytes repeat every block,
// its last byte lies against an inaccessible page, and the space ahead of its
// first page is inaccessible.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "support/sparse_mapping.h"

namespace {

using moxtest::SparseMapping;

TEST(SparseMapping, BytesRepeatEveryBlock) {
    constexpr size_t kBlock = SparseMapping::kBlock;
    SparseMapping m(3 * kBlock + 5, 0);
    volatile uint8_t* const p = m.data();
    p[7] = 42;
    EXPECT_EQ(p[7 + kBlock], 42);
    EXPECT_EQ(p[7 + 2 * kBlock], 42);
    p[m.size() - 1] = 9;
    EXPECT_EQ(p[m.size() - 1 - kBlock], 9);
}

TEST(SparseMappingDeathTest, AccessOutsideFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SparseMapping m(100, size_t{1} << 20);
    volatile uint8_t* const p = m.data();
    EXPECT_DEATH(p[m.size()] = 1, "");
    EXPECT_DEATH(p[-static_cast<ptrdiff_t>(sysconf(_SC_PAGESIZE))] = 1, "");
    EXPECT_DEATH(p[-(ptrdiff_t{1} << 20)] = 1, "");
}

}  // namespace
