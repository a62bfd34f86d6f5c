// The test harness's guarded rows: every byte of every row is usable, and
// one byte past the end (or before the start) of any row faults.
#include <gtest/gtest.h>

#include <cstring>

#include "support/harness.h"

namespace {

using moxtest::Guard;
using moxtest::GuardedRows;

TEST(GuardedRows, RowsAreWritableAndStepApart) {
    for (bool negative : {false, true}) {
        for (Guard guard : {Guard::kStart, Guard::kEnd}) {
            GuardedRows rows(5000, 4, guard, negative);
            for (int y = 0; y < 4; ++y) {
                EXPECT_EQ(rows.Row(y), rows.row0() + static_cast<ptrdiff_t>(y) * rows.step());
                std::memset(rows.Row(y), y, 5000);
            }
            for (int y = 0; y < 4; ++y) EXPECT_EQ(rows.Row(y)[4999], y);
            EXPECT_EQ(rows.step() < 0, negative);
        }
    }
}

TEST(GuardedRowsDeathTest, AccessOutsideAnyRowFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GuardedRows end(100, 3, Guard::kEnd), start(100, 3, Guard::kStart, true);
    // A row in the middle: the guard follows every row, not only the last.
    volatile uint8_t* const e = end.Row(1);
    volatile uint8_t* const s = start.Row(1);
    EXPECT_DEATH(e[100] = 1, "");
    EXPECT_DEATH(s[-1] = 1, "");
}

}  // namespace
