// Packed 4:2:2 to grey on the family harness: byte 2 x of every row, against a
// model, over the sweep. An odd width's row ends at its last luma byte, so
// the guard page after the last row shows any read of the chroma byte after
// it (the harness's short last unit).
#include <gtest/gtest.h>

#include "moxcc.h"
#include "support/family_harness.h"
#include "ycbcr_decode/ycbcr422_to_gray.h"

namespace {

using moxtest::Call;

moxtest::ExportCase<> Gray() {
    auto e = moxtest::InterleavedExportCase<moxiYCbCr422ToGray_8u_C2C1R, moxcc::ycbcr_decode::YCbCr422ToGray_8u_C2C1R>(
        "moxiYCbCr422ToGray_8u_C2C1R", 2, 1);
    // Pairs Y0 Cb Y1 Cr; the last pair of an odd width read up to its Y0.
    e.src.planes[0] = {.channels = 4, .x = {2, true}, .shortLastUnit = 3};
    e.model = [](const Call<>& c) {
        for (int64_t y = 0; y < c.h(); ++y)
            for (int64_t x = 0; x < c.w(); ++x) c.dst[0][y * c.dstStepsL[0] + x] = c.src[0][y * c.srcStepsL[0] + 2 * x];
        return StatusOk;
    };
    return e;
}

TEST(YCbCr422ToGray, CheckOrder) { moxtest::ExpectCheckOrder(Gray()); }
TEST(YCbCr422ToGray, Sweep) { moxtest::ExpectSweep(Gray()); }
TEST(YCbCr422ToGray, ZeroSteps) { moxtest::ExpectZeroSteps(Gray()); }
TEST(YCbCr422ToGray, VectorSetSelected) { moxtest::ExpectVectorSetSelected(Gray()); }

TEST(YCbCr422ToGray, KnownPixels) {
    // The luma bytes as they are, chroma dropped, at widths 1 to 3 and 5 to 7
    // (no warning for any width).
    for (int w : {1, 2, 3, 5, 6, 7, 64, 65}) {
        moxtest::ExpectKnownPixels(Gray(), false, w, {.in = {200, 17, 200, 240}, .block = {200}, .rest = {200}});
        moxtest::ExpectKnownPixels(Gray(), false, w, {.in = {0, 255, 0, 255}, .block = {0}, .rest = {0}});
    }
}

// The destination brought to a 64-byte boundary by one shorter step, whole
// lines after it, cached or streamed: every destination offset.
TEST(YCbCr422ToGray, HeadStepAndWholeLines) {
    for (bool streamed : {false, true}) {
        auto e = Gray();
        e.drive = [streamed](const Call<>& c, moxcc::Isa isa) {
            moxcc::ycbcr_decode::YCbCr422ToGrayRows({.src = moxcc::Interleaved(c.Src(), c.SrcStep()),
                                                     .dst = moxcc::Interleaved(c.Dst(), c.DstStep()),
                                                     .width = c.w(),
                                                     .height = c.h()},
                                                    isa, streamed);
            return StatusOk;
        };
        moxtest::ExpectVectorSetsOn(e, moxtest::DestinationOffsets({1, 63, 64, 65, 130, 200}, 2));
    }
}

TEST(YCbCr422ToGrayWideRows, FarRows) {
    for (moxcc::Isa isa : moxtest::AllIsas()) moxtest::ExpectFarRows(Gray(), isa);
}

}  // namespace
