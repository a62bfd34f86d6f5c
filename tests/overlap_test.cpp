// The overlap test of the drivers that keep a documented order where source
// and destination share memory (src/common/overlap.h).
#include <gtest/gtest.h>

#include <cstdint>

#include "common/overlap.h"

namespace {

using Img = moxcc::Image<moxcc::Side<const uint8_t, 1>, moxcc::Side<uint8_t, 1>>;

uint8_t* At(uintptr_t a) { return reinterpret_cast<uint8_t*>(a); }

Img Make(uintptr_t src, int64_t srcStep, uintptr_t dst, int64_t dstStep, int w, int h) {
    return {.src = moxcc::Interleaved<const uint8_t>(At(src), srcStep),
            .dst = moxcc::Interleaved(At(dst), dstStep),
            .width = w,
            .height = h};
}

TEST(ToolkitOverlap, ImageBytesOverAllRowsEitherStepSign) {
    const auto up = moxcc::ImageBytes(moxcc::PlaneOf(At(1000), 100), 10, 3, 3, 2);
    EXPECT_EQ(up.lo, 1000u);
    EXPECT_EQ(up.hi, 1000u + 200 + 27 + 2);  // the third byte of the last pixel of row 2
    const auto down = moxcc::ImageBytes(moxcc::PlaneOf(At(1000), -100), 10, 3, 4, 3);
    EXPECT_EQ(down.lo, 800u);
    EXPECT_EQ(down.hi, 1000u + 36 + 3);
    // Step 0: every row is row 0.
    const auto flat = moxcc::ImageBytes(moxcc::PlaneOf(At(1000), 0), 5, 7, 2, 1);
    EXPECT_EQ(flat.lo, 1000u);
    EXPECT_EQ(flat.hi, 1009u);
    // Rows past 2^31 bytes.
    const auto far = moxcc::ImageBytes(moxcc::PlaneOf(At(uintptr_t{1} << 40), int64_t{1} << 30), 1, 4, 1, 0);
    EXPECT_EQ(far.hi, (uintptr_t{1} << 40) + 3 * (uintptr_t{1} << 30));
}

TEST(ToolkitOverlap, ReadAndWrittenBytesMeet) {
    // Three-byte pixels read, three written; ten pixels, two rows 40 bytes apart.
    EXPECT_FALSE(moxcc::ImagesOverlap(Make(1000, 40, 2000, 40, 10, 2), 3, 3, 3, 3));
    EXPECT_TRUE(moxcc::ImagesOverlap(Make(1000, 40, 1000, 40, 10, 2), 3, 3, 3, 3));  // in place
    // The destination begins at the last byte read, or just after it.
    EXPECT_TRUE(moxcc::ImagesOverlap(Make(1000, 40, 1069, 40, 10, 2), 3, 3, 3, 3));
    EXPECT_FALSE(moxcc::ImagesOverlap(Make(1000, 40, 1070, 40, 10, 2), 3, 3, 3, 3));
    // The destination ends just before the source, rows running upward.
    EXPECT_FALSE(moxcc::ImagesOverlap(Make(2000, -40, 1890, 40, 10, 2), 3, 3, 3, 3));
    EXPECT_TRUE(moxcc::ImagesOverlap(Make(2000, -40, 1891, 40, 10, 2), 3, 3, 3, 3));
    // Four-byte pixels of which three are read: the fourth byte of the last
    // source pixel is not read, all four destination bytes are written.
    EXPECT_FALSE(moxcc::ImagesOverlap(Make(1000, 40, 1039, 40, 10, 1), 4, 3, 4, 4));
    EXPECT_TRUE(moxcc::ImagesOverlap(Make(1000, 40, 1038, 40, 10, 1), 4, 3, 4, 4));
    EXPECT_TRUE(moxcc::ImagesOverlap(Make(1039, 40, 1000, 40, 10, 1), 4, 3, 4, 4));
    EXPECT_FALSE(moxcc::ImagesOverlap(Make(1040, 40, 1000, 40, 10, 1), 4, 3, 4, 4));
}

TEST(ToolkitOverlap, SameStartAndStep) {
    EXPECT_TRUE(moxcc::SameStartAndStep(Make(1000, 40, 1000, 40, 10, 2)));
    EXPECT_FALSE(moxcc::SameStartAndStep(Make(1000, 40, 1000, 44, 10, 2)));
    EXPECT_FALSE(moxcc::SameStartAndStep(Make(1000, 40, 1001, 40, 10, 2)));
}

TEST(ToolkitOverlap, InterleavedOverlapCountsSamples) {
    // 16-bit samples: four-sample pixels, three read, all four written; the
    // same bytes as ImagesOverlap with 8-byte pixels.
    using Img16 = moxcc::Image<moxcc::Side<const uint16_t, 1>, moxcc::Side<uint16_t, 1>>;
    const auto make = [](uintptr_t src, uintptr_t dst) {
        return Img16{.src = moxcc::Interleaved(reinterpret_cast<const uint16_t*>(src), 80),
                     .dst = moxcc::Interleaved(reinterpret_cast<uint16_t*>(dst), 80),
                     .width = 10,
                     .height = 1};
    };
    // The last source pixel's third sample ends at byte 1000 + 72 + 5.
    EXPECT_TRUE(moxcc::InterleavedOverlap(make(1000, 1077), 4, 4, 4));
    EXPECT_FALSE(moxcc::InterleavedOverlap(make(1000, 1078), 4, 4, 4));
    EXPECT_TRUE(moxcc::InterleavedOverlap(make(1000, 1000), 4, 4, 4));  // in place
    // Written up to the third sample only: the destination may end just before the source.
    EXPECT_FALSE(moxcc::InterleavedOverlap(make(1078, 1000), 4, 4, 3));
    EXPECT_TRUE(moxcc::InterleavedOverlap(make(1077, 1000), 4, 4, 3));
}

TEST(ToolkitOverlap, RowsOverlapPartlyLeavesInPlaceOut) {
    uint8_t row[64] = {};
    EXPECT_FALSE(moxcc::RowsOverlapPartly(row, 30, row, 30));       // in place
    EXPECT_TRUE(moxcc::RowsOverlapPartly(row, 30, row, 40));        // same start, other length
    EXPECT_TRUE(moxcc::RowsOverlapPartly(row, 30, row + 29, 30));   // the last source byte
    EXPECT_FALSE(moxcc::RowsOverlapPartly(row, 30, row + 30, 30));  // just after it
    EXPECT_TRUE(moxcc::RowsOverlapPartly(row + 10, 30, row, 11));   // the destination's last byte
    EXPECT_FALSE(moxcc::RowsOverlapPartly(row + 10, 30, row, 10));
}

}  // namespace
