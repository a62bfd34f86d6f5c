// Packed 4:2:2 reordering: each export's checks, its bytes against the
// permutation of each pair on every code path, self-inverse and in place.
#include <gtest/gtest.h>

#include "moxcc.h"
#include "ycbcr_sampling/ycbcr422_reorder.h"
#include "ycbcr_sampling_cases.h"

namespace {

using namespace sampling_test;
namespace bytes = moxtest::bytes;
namespace ys = moxcc::ycbcr_sampling;
using bytes::Invoke;

// Destination byte b of every pair from source byte order[b].
bytes::Model Permuted(std::array<int, 4> order) {
    // Captures order by value because the model outlives this call. The division w / 2 drops an
    // odd last pixel, so the model expects nothing for its bytes. With kSwapInWords, pair k = 1
    // sends source byte 5 to destination byte 4 and source byte 4 to destination byte 5.
    return [=](ModelIo& io, int64_t w, int64_t h) {
        for (int64_t r = 0; r < h; ++r)
            for (int64_t k = 0; k < w / 2; ++k)
                for (int b = 0; b < 4; ++b) io.D(0, r, 4 * k + b, 0, r, 4 * k + order[b]);
    };
}

// Gives a read-only view of a writable row, so the in-place test can pass one plane as both source
// and destination.
const uint8_t* Const(uint8_t* p) { return p; }

// Both orders undo themselves (order[order[b]] == b, for example 1 to 3 to 1 in kExchangeChroma).
// That is why one driver and one model serve both swap directions below.
constexpr std::array<int, 4> kSwapInWords = {1, 0, 3, 2}, kExchangeChroma = {0, 3, 2, 1};

std::vector<Case> Cases() {
    using namespace bytes;
    // Shared by the two swap exports only. The chroma exchange tests width before rows and lists
    // NoRows() in place of Height(1), so it needs its own list.
    const CheckOrder swap = {NullSrc(0), NullDst(0), Height(1), Width(2)};  // height first
    return {
        {.name = "CbYCr422ToYCbCr422_8u_C2R",
         .src = Packed422(),
         .dst = Packed422(),
         .checks = swap,
         .call = Invoke(moxiCbYCr422ToYCbCr422_8u_C2R),
         .drive = DriveWith(ys::SwapBytesInWords_8u_C2R),
         .model = Permuted(kSwapInWords)},
        {.name = "YCbCr422ToCbYCr422_8u_C2R",
         .src = Packed422(),
         .dst = Packed422(),
         .checks = swap,
         .call = Invoke(moxiYCbCr422ToCbYCr422_8u_C2R),
         .drive = DriveWith(ys::SwapBytesInWords_8u_C2R),
         .model = Permuted(kSwapInWords)},
        {.name = "YCbCr422ToYCrCb422_8u_C2R",
         .src = Packed422(),
         .dst = Packed422(),
         .checks = {NullSrc(0), NullDst(0), Width(2), NoRows()},
         .call = Invoke(moxiYCbCr422ToYCrCb422_8u_C2R),
         .drive = DriveWith(ys::YCbCr422ToYCrCb422_8u_C2R),
         .model = Permuted(kExchangeChroma)},
    };
}

class YCbCr422Reorder : public ::testing::TestWithParam<Case> {};
TEST_P(YCbCr422Reorder, CheckOrder) { bytes::ExpectCheckOrder(GetParam()); }
TEST_P(YCbCr422Reorder, AgainstTheModel) { bytes::ExpectModel(GetParam(), Sweep()); }
TEST_P(YCbCr422Reorder, SelectsTheVectorRows) { bytes::ExpectVectorRowsSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Exports, YCbCr422Reorder, ::testing::ValuesIn(Cases()), CaseName);

// A 16-aligned destination, steps of 4096 and 70 rows (the steps' sum times
// the height above 524288) streams; one byte off does not.
TEST(YCbCr422Reorder, StreamingStoresGiveTheSameBytes) {
    static const std::vector<Case> table = Cases();
    // The steps add up to 8192, and 8192 * 70 = 573440 passes the limit, while 64 rows would only
    // reach it. The widths play no part in that sum, so even the 2-pixel row meets the streaming
    // condition.
    ExpectStreamingAlike(Named(table, "YCbCr422ToYCrCb422_8u_C2R"), {2, 8, 10, 24, 30, 32, 62, 64, 130, 258}, 70, 4096);
}

// The documented pairs.
TEST(YCbCr422Reorder, KnownPairs) {
    // Four different values, so a byte taken from the wrong place changes the result.
    const uint8_t in[4] = {10, 20, 30, 40};
    uint8_t swapped[4], back[4], exchanged[4], again[4];
    ASSERT_EQ(moxiCbYCr422ToYCbCr422_8u_C2R(in, 4, swapped, 4, {2, 1}), StatusOk);
    EXPECT_EQ(std::vector<uint8_t>(swapped, swapped + 4), (std::vector<uint8_t>{20, 10, 40, 30}));
    // Feeds the first result to the opposite export, which must bring back the input.
    ASSERT_EQ(moxiYCbCr422ToCbYCr422_8u_C2R(swapped, 4, back, 4, {2, 1}), StatusOk);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), (std::vector<uint8_t>{10, 20, 30, 40}));
    // Only bytes 1 and 3 trade places; the luma bytes 10 and 30 stay where they are.
    ASSERT_EQ(moxiYCbCr422ToYCrCb422_8u_C2R(in, 4, exchanged, 4, {2, 1}), StatusOk);
    EXPECT_EQ(std::vector<uint8_t>(exchanged, exchanged + 4), (std::vector<uint8_t>{10, 40, 30, 20}));
    ASSERT_EQ(moxiYCbCr422ToYCrCb422_8u_C2R(exchanged, 4, again, 4, {2, 1}), StatusOk);
    EXPECT_EQ(std::vector<uint8_t>(again, again + 4), (std::vector<uint8_t>{10, 20, 30, 40}));
}

// The swaps in place (dst == src, one step): every block, the masked tail
// too, gives what a separate destination gets (an odd last pixel stays);
// twice gives the source back.
TEST(YCbCr422Reorder, SwapsInPlaceAndSelfInverse) {
    for (const auto swap : {moxiCbYCr422ToYCbCr422_8u_C2R, moxiYCbCr422ToCbYCr422_8u_C2R}) {
        for (const int w : {2, 17, 31, 33, 300}) {
            for (int h = 1; h <= 9; ++h) {
                for (const bool negative : {false, true}) {
                    // h stays below 16, so each width and height pair gets its own seed, and both
                    // values of negative see the same one.
                    moxtest::Random rng(static_cast<uint32_t>(w * 16 + h));
                    moxtest::Plane img({2 * int64_t{w}, h, 6, negative, moxtest::Guard::kEnd, 0});
                    moxtest::Plane sep({2 * int64_t{w}, h, 6, negative, moxtest::Guard::kEnd, 0});
                    img.FillRandom(rng);
                    // Continues the same generator, so sep starts with other bytes than img and a
                    // row left unwritten would not match by chance.
                    sep.FillRandom(rng);
                    const auto original = img.Snapshot();
                    for (Isa isa : {Isa::kBase, moxcc::HostIsa()}) {
                        // The previous code path left img swapped, so the source bytes are put
                        // back before each run.
                        std::copy(original.begin(), original.end(), img.buffer().data());
                        const moxcc::Image<In1, Out1> separate = {
                            .src = moxcc::Interleaved(Const(img.row0()), img.step()),
                            .dst = moxcc::Interleaved(sep.row0(), sep.step()),
                            .width = w,
                            .height = h};
                        // Must run before the in-place call, while img still holds the source. The
                        // base rows give the reference for both code paths.
                        ys::SwapBytesInWords_8u_C2R(separate, Isa::kBase);
                        const moxcc::Image<In1, Out1> inPlace = {
                            .src = moxcc::Interleaved(Const(img.row0()), img.step()),
                            .dst = moxcc::Interleaved(img.row0(), img.step()),
                            .width = w,
                            .height = h};
                        ys::SwapBytesInWords_8u_C2R(inPlace, isa);
                        for (int y = 0; y < h; ++y) {
                            // Compares whole pairs only: width 17 gives 2 * 16 = 32 bytes, leaving
                            // out the odd last pixel, which has no partner in sep.
                            ASSERT_TRUE(std::equal(sep.Row(y), sep.Row(y) + 2 * (w & ~1), img.Row(y)))
                                << "width " << w << " height " << h << " row " << y << " " << moxtest::IsaName(isa);
                        }
                    }
                    // img still holds the swapped bytes from the last code path, so a single
                    // export call is the second swap.
                    ASSERT_EQ(swap(img.row0(), img.step(), img.row0(), img.step(), {w, h}), StatusOk);  // back
                    // Compares with the full snapshot, so this also catches a change to the odd
                    // last pixel that the row comparison left out.
                    ASSERT_TRUE(img.Unchanged(original)) << "twice, width " << w << " height " << h;
                }
            }
        }
    }
}

}  // namespace
