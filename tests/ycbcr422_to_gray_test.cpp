// Packed 4:2:2 to grey: byte 2 x of every row on every path and through the
// export, at widths 1 to 70 and around 96, 128, 192 and 256, with padded
// and negative steps. The last row of an odd width ends at the last pixel's
// luma byte, against a guard page: its chroma byte is never read.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "support/kernel_log.h"
#include "ycbcr_decode/ycbcr422_to_gray.h"

namespace {

using moxcc::Isa;

std::vector<Isa> AllIsas() {
    std::vector<Isa> v = {Isa::kBase};
    for (Isa i : moxtest::VectorIsas()) v.push_back(i);
    return v;
}

std::vector<int> Widths() {
    std::vector<int> w;
    for (int i = 1; i <= 70; ++i) w.push_back(i);
    for (int lo : {95, 127, 190, 254})
        for (int i = lo; i <= lo + 4; ++i) w.push_back(i);
    return w;
}

TEST(YCbCr422ToGray, KeepsTheLumaBytes) {
    moxtest::Random rng(422);
    int k = 0;
    for (int w : Widths()) {
        for (int path = -1; path < int(AllIsas().size()); ++path, ++k) {
            const int h = 1 + k % 3;
            const bool negative = k % 4 == 1;
            // Rows of 2 w bytes, but the odd last byte of an odd width is
            // outside the buffer of the last row.
            moxtest::Plane src({2 * int64_t{w} - (w & 1), h, (w & 1) + (k % 3) * 5, negative, moxtest::Guard::kEnd, 0});
            moxtest::Plane dst({w, h, (k % 2) * 9, !negative, moxtest::Guard::kEnd, 0});
            src.FillRandom(rng);
            dst.FillRandom(rng);
            const std::vector<uint8_t> before = dst.Snapshot();
            if (path < 0) {
                ASSERT_EQ(moxiYCbCr422ToGray_8u_C2C1R(src.row0(), src.step(), dst.row0(), dst.step(), {w, h}), StatusOk);
            } else {
                moxcc::ycbcr_decode::YCbCr422ToGray_8u_C2C1R(
                    {.src = moxcc::Interleaved(static_cast<const uint8_t*>(src.row0()), src.step()),
                     .dst = moxcc::Interleaved(dst.row0(), dst.step()), .width = w, .height = h},
                    AllIsas()[path]);
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(dst.Row(y)[x], src.Row(y)[2 * x]) << "width " << w << " path " << path << " y " << y << " x " << x;
            ASSERT_TRUE(dst.GapsUnchanged(before)) << "width " << w;
        }
    }
}

TEST(YCbCr422ToGray, SelectsThisProcessorsKernels) {
    uint8_t src[128] = {}, dst[64];
    moxtest::ScopedKernelLog log;
    ASSERT_EQ(moxiYCbCr422ToGray_8u_C2C1R(src, 128, dst, 64, {64, 1}), StatusOk);
    const auto choices = log.Choices();
    ASSERT_EQ(choices.size(), 1u);
    if (moxcc::HostIsa() >= Isa::kAvx512) {
        EXPECT_NE(choices[0].selected, Isa::kBase);
    }
}

TEST(YCbCr422ToGray, ChecksInOrder) {
    uint8_t src[16] = {}, dst[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(moxiYCbCr422ToGray_8u_C2C1R(nullptr, 16, dst, 8, {4, 1}), StatusNullPointer);
    EXPECT_EQ(moxiYCbCr422ToGray_8u_C2C1R(nullptr, 16, dst, 8, {0, 0}), StatusNullPointer);
    EXPECT_EQ(moxiYCbCr422ToGray_8u_C2C1R(src, 16, nullptr, 8, {0, 1}), StatusNullPointer);
    EXPECT_EQ(moxiYCbCr422ToGray_8u_C2C1R(src, 16, dst, 8, {0, 1}), StatusBadSize);
    EXPECT_EQ(moxiYCbCr422ToGray_8u_C2C1R(src, 16, dst, 8, {4, 0}), StatusBadSize);
    EXPECT_EQ(moxiYCbCr422ToGray_8u_C2C1R(src, 16, dst, 8, {-4, 1}), StatusBadSize);
    const uint8_t unchanged[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(dst, unchanged, 8), 0);
}

}  // namespace
