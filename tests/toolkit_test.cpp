// The family toolkit: plane views and their step rules, sides and row
// walkers, kernel-set selection and its record, the check vocabulary and the
// export wrapper, the base pixel I/O.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/checks.h"
#include "common/kernel_sets.h"
#include "common/pixel_io.h"
#include "common/plane.h"
#include "support/kernel_log.h"

namespace {

using moxcc::Isa;

TEST(ToolkitPlane, RowOffsetsAreFormedIn64Bits) {
    // A step near 2^30 and rows past 2^31 bytes: no 32-bit product may appear.
    const moxcc::Plane<const uint8_t> p =
        moxcc::PlaneOf(reinterpret_cast<const uint8_t*>(uintptr_t{1} << 40), (1 << 30) + 64);
    // Row 3 lies 3 * (2^30 + 64) = 3221225664 bytes past the base, which is more than INT32_MAX.
    // The made-up base address is fine because pointers are computed and compared here, not read
    // through.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p.Row(3)), (uintptr_t{1} << 40) + 3 * ((uintptr_t{1} << 30) + 64));
    const moxcc::Plane<uint8_t> n = moxcc::PlaneOf(reinterpret_cast<uint8_t*>(uintptr_t{1} << 40), INT32_MIN);
    // Two rows of INT32_MIN are -2^32 bytes. In 32 bits that product wraps to 0, and the row
    // pointer would come out equal to the base.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(n.Row(2)), (uintptr_t{1} << 40) - (uintptr_t{1} << 32));
    // 64-bit steps of the _L exports pass unchanged.
    const auto l = moxcc::PlaneOf(reinterpret_cast<uint8_t*>(uintptr_t{1} << 44), int64_t{5} << 32);
    // The low 32 bits of 5 * 2^32 are zero, so a step cut to 32 bits would show up as 0.
    EXPECT_EQ(l.step, int64_t{5} << 32);
}

TEST(ToolkitPlane, StepUnits) {
    uint16_t* p16 = reinterpret_cast<uint16_t*>(uintptr_t{1} << 20);
    float* p32 = reinterpret_cast<float*>(uintptr_t{1} << 20);
    struct Case {
        int64_t step;
        ptrdiff_t shifted16, shifted32;  // byte steps after the element-by-shift rule
    };
    // The remainder of the byte step is dropped; a negative step rounds down.
    const Case cases[] = {{8, 8, 8},    {9, 8, 8},    {7, 6, 4},    {3, 2, 0},
                          {-1, -2, -4}, {-3, -4, -4}, {-8, -8, -8}, {-9, -10, -12}};
    for (const Case& c : cases) {
        // The step is shifted right to whole elements and scaled back to bytes. For 16-bit samples
        // 7 becomes 3 elements or 6 bytes, and -9 becomes -5 elements or -10 bytes; for floats -9
        // becomes -3 elements or -12 bytes.
        EXPECT_EQ(moxcc::PlaneOfShiftedStep(p16, c.step).step, c.shifted16) << c.step;
        EXPECT_EQ(moxcc::PlaneOfShiftedStep(p32, c.step).step, c.shifted32) << c.step;
        // PlaneOf keeps a byte step as given, even one such as 9 that is no multiple of the sample
        // size, while PlaneOfElementStep counts in elements, so 9 floats give 36 bytes.
        EXPECT_EQ(moxcc::PlaneOf(p16, c.step).step, c.step) << c.step;
        EXPECT_EQ(moxcc::PlaneOfElementStep(p32, c.step).step, 4 * c.step) << c.step;
    }
    EXPECT_EQ(moxcc::PlaneOfShiftedStep(reinterpret_cast<double*>(p32), 23).step, 16);
    EXPECT_EQ(moxcc::InterleavedShifted(p16, -3).plane[0].step, -4);
    // 13 bytes hold 3 whole floats, so each row advances 12 bytes and row 2 starts 6 floats in.
    EXPECT_EQ(moxcc::InterleavedShifted(p32, 13).Rows(2)[0], p32 + 6);
}

TEST(ToolkitSide, PlanesStepsAndSubsampling) {
    uint8_t buf[64] = {};
    uint8_t* planes[3] = {buf, buf + 10, buf + 20};
    const int32_t steps[3] = {4, 2, -1};
    // One step serves all three planes here: row 2 of plane 1 is 10 + 2 * 5 = 20.
    const auto shared = moxcc::Planar<3>(planes, 5);
    EXPECT_EQ(shared.Rows(2)[1], buf + 20);
    const auto own = moxcc::ChromaSubsampled(moxcc::Planar<3>(planes, steps));
    // Image rows 2 and 3 share chroma row 1.
    EXPECT_EQ(own.Rows(3)[0], buf + 12);
    // Plane 0 uses the image row, 3 * 4 = 12. Plane 1 uses row 3 / 2 = 1, so 10 + 2 = 12; the two
    // offsets are equal by coincidence of the numbers.
    EXPECT_EQ(own.Rows(3)[1], buf + 12);
    // Plane 2 walks backwards: chroma row 1 at step -1 is 20 - 1 = 19.
    EXPECT_EQ(own.Rows(2)[2], buf + 19);
    // The last argument is the shift applied to the chroma row. Image row 5 is luma offset 5 * 8 =
    // 40 and chroma row 5 >> 1 = 2, giving 32 + 2 * 6 = 44.
    const auto p2 = moxcc::SemiPlanar(buf, 8, buf + 32, 6, 1);
    EXPECT_EQ(p2.Rows(5)[0], buf + 40);
    EXPECT_EQ(p2.Rows(5)[1], buf + 44);
}

TEST(ToolkitWalkers, RowsPairsAndGroups) {
    uint8_t src[32] = {}, y[32] = {}, c[32] = {};
    const auto s = moxcc::Interleaved<const uint8_t>(src, 3);
    uint8_t* dp[2] = {y, c};
    const auto d = moxcc::ChromaSubsampled(moxcc::Planar<2>(dp, 4));
    std::vector<ptrdiff_t> seen;
    // Pointers are recorded as offsets from their own buffer. Source rows step by 3 (0, 3, 6),
    // while chroma advances once for two image rows (0, 0, 4).
    moxcc::ForEachRow(3, s, d, [&](const auto& sr, const auto& dr) {
        seen.push_back(sr[0] - src);
        seen.push_back(dr[1] - c);
    });
    EXPECT_EQ(seen, (std::vector<ptrdiff_t>{0, 0, 3, 0, 6, 4}));
    seen.clear();
    // The count is in pairs, so 2 visits four image rows, and j is the pair index. The second pair
    // gives source 6 and 9, luma 8 and 12, and chroma 4 for both of its rows.
    moxcc::ForEachRowPair(2, s, d, [&](const auto& sr, const auto& dr, int64_t j) {
        seen.insert(seen.end(), {sr[0][0] - src, sr[1][0] - src, dr[0][0] - y, dr[1][0] - y, dr[0][1] - c, dr[1][1] - c,
                                 ptrdiff_t(j)});
    });
    EXPECT_EQ(seen, (std::vector<ptrdiff_t>{0, 3, 0, 4, 0, 0, 0, 6, 9, 8, 12, 4, 4, 1}));
    seen.clear();
    // Two groups of three rows cover source rows 0 to 5, so the last offset is 5 * 3 = 15.
    moxcc::ForEachRowGroup<3>(2, s, s, [&](const auto& sr, const auto&, int64_t) {
        for (const auto& r : sr) seen.push_back(r[0] - src);
    });
    EXPECT_EQ(seen, (std::vector<ptrdiff_t>{0, 3, 6, 9, 12, 15}));
    int calls = 0;
    moxcc::ForEachRow(0, s, d, [&](const auto&, const auto&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// These row functions write the width plus 0, 100 or 200, so the first destination byte tells
// which one ran. RowA and RowC are compared by address and not called; their differing bodies also
// keep a linker that folds identical functions from giving them one address.
void RowA(const uint8_t* const*, uint8_t* const* d, int w) { d[0][0] = uint8_t(w); }
void RowB(const uint8_t* const*, uint8_t* const* d, int w) { d[0][0] = uint8_t(w + 100); }
void RowC(const uint8_t* const*, uint8_t* const* d, int w) { d[0][0] = uint8_t(w + 200); }
struct OneKernel {
    moxcc::RowKernel<uint8_t, uint8_t> row;
};

TEST(ToolkitKernelSets, SelectTakesTheBestSetAndRecordsIt) {
    constexpr moxcc::KernelSets<OneKernel> two = {.base = {RowA}, .avx512 = {RowB}};
    constexpr moxcc::KernelSets<OneKernel> three = {.base = {RowA}, .avx512 = {RowB}, .avx512vbmi = OneKernel{RowC}};
    // The log has to be alive before the first Select, because the five selections below are later
    // looked up by their position in call order.
    moxtest::ScopedKernelLog log;
    EXPECT_EQ(two.Select(Isa::kBase).row, RowA);
    EXPECT_EQ(two.Select(Isa::kAvx512).row, RowB);
    EXPECT_EQ(two.Select(Isa::kAvx512Vbmi).row, RowB);  // no VBMI set: the AVX-512 one serves
    EXPECT_EQ(three.Select(Isa::kAvx512Vbmi).row, RowC);
    EXPECT_EQ(three.Select(Isa::kAvx512).row, RowB);
    const auto c = log.Choices();
    // A fatal assertion, since the lines below index into the record and would run past the end of
    // a shorter one.
    ASSERT_EQ(c.size(), 5u);
    // Entry 2 is the request that fell back. The record keeps both what was asked for and what was
    // served, so a missing set can be told from a lower request.
    EXPECT_EQ(c[2].requested, Isa::kAvx512Vbmi);
    EXPECT_EQ(c[2].selected, Isa::kAvx512);
    EXPECT_EQ(c[3].selected, Isa::kAvx512Vbmi);
    EXPECT_EQ(c[0].selected, Isa::kBase);
}

TEST(ToolkitKernelSets, RunRowsWalksEveryRow) {
    uint8_t src[1] = {}, dst[12] = {};
    // The source step of 0 makes all three rows the same single byte, which RowB does not read.
    // The destination starts at byte 8 with step -4, so rows 0, 1 and 2 land at bytes 8, 4 and 0.
    const moxcc::Image<moxcc::SrcSide<uint8_t, 1>, moxcc::DstSide<uint8_t, 1>> img = {
        .src = moxcc::Interleaved<const uint8_t>(src, 0),
        .dst = moxcc::Interleaved(dst + 8, -4),
        .width = 7,
        .height = 3};
    moxcc::RunRows(RowB, img);
    EXPECT_EQ(dst[8], 107);
    EXPECT_EQ(dst[4], 107);
    EXPECT_EQ(dst[0], 107);
    // The kernel is called once for a row with the whole width, not once for a pixel, so the byte
    // after the first stays untouched.
    EXPECT_EQ(dst[1], 0);
}

TEST(ToolkitChecks, FirstFailureWinsInOrder) {
    using moxcc::Checks;
    using moxcc::MinSize;
    using moxcc::NotNull;
    int x = 0;
    const RoiSize ok = {3, 2}, narrow = {0, 2}, low = {3, 0};
    EXPECT_EQ(Checks(NotNull(&x), MinSize(ok, 1, 1)), StatusOk);
    // Both checks fail here and in the next line; swapping the arguments swaps the reported
    // status, so argument order is part of an export's behaviour.
    EXPECT_EQ(Checks(NotNull(nullptr), MinSize(narrow, 1, 1)), StatusNullPointer);
    EXPECT_EQ(Checks(MinSize(narrow, 1, 1), NotNull(nullptr)), StatusBadSize);
    EXPECT_EQ(Checks(MinSize(low, 1, 1)), StatusBadSize);
    EXPECT_EQ(Checks(MinSize(ok, 4, 1)), StatusBadSize);
    // The width meets its minimum of 3 exactly and passes, so the height of 2 is what fails.
    EXPECT_EQ(Checks(MinSize(ok, 3, 3)), StatusBadSize);
    // One dimension alone, in either order.
    EXPECT_EQ(Checks(moxcc::MinWidth(low, 3)), StatusOk);
    EXPECT_EQ(Checks(moxcc::MinWidth(ok, 4)), StatusBadSize);
    EXPECT_EQ(Checks(moxcc::MinHeight(narrow, 2)), StatusOk);
    EXPECT_EQ(Checks(moxcc::MinHeight(low, 1), NotNull(nullptr)), StatusBadSize);
    EXPECT_EQ(Checks(moxcc::MinHeight(RoiSize64{1, -(int64_t{1} << 40)}, 1)), StatusBadSize);
    // The minimum must be compared in 64 bits. Cut to 32 bits, 2^40 would be 0 and the result
    // would be StatusBadSize instead of the overflow status.
    EXPECT_EQ(Checks(MinSize(RoiSize64{int64_t{1} << 40, 1}, 1, 1), moxcc::SizeFits32(RoiSize64{int64_t{1} << 40, 1})),
              StatusSizeOverflow);
    EXPECT_EQ(Checks(moxcc::PositiveStep(0)), StatusBadStep);
    EXPECT_EQ(Checks(moxcc::PositiveStep(1)), StatusOk);
    const int32_t steps[3] = {1, 5, -2};
    // The template count limits how many steps are judged: with 2 the trailing -2 is no failure,
    // with 3 it is.
    EXPECT_EQ(Checks(moxcc::PositiveSteps<2>(steps)), StatusOk);
    EXPECT_EQ(Checks(moxcc::PositiveSteps<3>(steps)), StatusBadStep);
    EXPECT_EQ(Checks(moxcc::Require(StatusBadRange, [] { return false; })), StatusBadRange);
    EXPECT_EQ(Checks(), StatusOk);
}

TEST(ToolkitChecks, PlanesAreReadOnlyAfterTheChecksBefore) {
    using moxcc::Checks;
    uint8_t a = 0;
    uint8_t* planes[3] = {&a, &a, nullptr};
    // A null array is reported, never read; a later check is never evaluated.
    EXPECT_EQ(Checks(moxcc::NotNullPlanes<3>(static_cast<uint8_t* const*>(nullptr))), StatusNullPointer);
    EXPECT_EQ(Checks(moxcc::NotNullPlanes<2>(planes)), StatusOk);
    EXPECT_EQ(Checks(moxcc::NotNullPlanes<3>(planes)), StatusNullPointer);
    bool evaluated = false;
    // The predicate sets the flag and returns true, so evaluating it too early would leave the
    // status unchanged; the flag is what reveals it.
    EXPECT_EQ(Checks(moxcc::NotNull(nullptr), moxcc::Require(StatusBadSize, [&] { return evaluated = true; })),
              StatusNullPointer);
    EXPECT_FALSE(evaluated);
}

TEST(ToolkitChecks, OddSizeStatus) {
    EXPECT_EQ(moxcc::OddSizeStatus(RoiSize{4, 2}, 2, 2), StatusOk);
    EXPECT_EQ(moxcc::OddSizeStatus(RoiSize{5, 2}, 2, 2), StatusOddSize);
    EXPECT_EQ(moxcc::OddSizeStatus(RoiSize{4, 3}, 2, 2), StatusOddSize);
    // A divisor of 1 lifts the condition on that dimension, so the odd height 3 passes.
    EXPECT_EQ(moxcc::OddSizeStatus(RoiSize{4, 3}, 2, 1), StatusOk);
    // The divisor is not limited to 2: a width of 6 is even but leaves 2 when divided by 4.
    EXPECT_EQ(moxcc::OddSizeStatus(RoiSize{6, 1}, 4, 1), StatusOddSize);
    EXPECT_EQ(moxcc::OddSizeStatus(RoiSize64{int64_t{1} << 33, 1}, 4, 1), StatusOk);
}

TEST(ToolkitChecks, CheckedRunsTheDriverOnlyAfterTheChecks) {
    int runs = 0;
    Isa seen = Isa::kBase;
    EXPECT_EQ(moxcc::Checked(StatusBadSize, [&](Isa) { ++runs; }), StatusBadSize);
    EXPECT_EQ(runs, 0);
    // A driver that returns nothing yields StatusOk, and it is handed the host's instruction set.
    // One that returns a status, as below, decides the result itself.
    EXPECT_EQ(moxcc::Checked(StatusOk, [&](Isa isa) { ++runs, seen = isa; }), StatusOk);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, moxcc::HostIsa());
    EXPECT_EQ(moxcc::Checked(StatusOk, [&](Isa) { return StatusOddSize; }), StatusOddSize);
}

TEST(ToolkitPixelIo, SamplesAtAnyByte) {
    // A row of 16-bit samples starting on an odd byte, of doubles on byte 3.
    alignas(16) unsigned char bytes[40] = {};
    const uint16_t* r16 = reinterpret_cast<const uint16_t*>(bytes + 1);
    // Sample 2 counted from byte 1 occupies bytes 5 and 6, low byte first as on any x86 processor.
    moxcc::StoreSample(const_cast<uint16_t*>(r16), 2, uint16_t{0xa1b2});
    EXPECT_EQ(bytes[5], 0xb2);
    EXPECT_EQ(bytes[6], 0xa1);
    EXPECT_EQ(moxcc::LoadSample(r16, 2), 0xa1b2);
    EXPECT_EQ(moxcc::LoadSampleAt<uint16_t>(bytes + 1, 2), 0xa1b2);
    double* r64 = reinterpret_cast<double*>(bytes + 3);
    // Sample 3 starts at 3 + 3 * 8 = byte 27 and ends at byte 34, inside the 40-byte buffer.
    moxcc::StoreSampleAt<double>(bytes + 3, 3, -2.5);
    moxcc::StoreSample(r64, 0.75);
    EXPECT_EQ(moxcc::LoadSample(r64, 3), -2.5);
    EXPECT_EQ(moxcc::LoadSample(r64), 0.75);
    double d;
    // Reading the bytes with memcpy confirms the position without relying on the load functions
    // under test.
    std::memcpy(&d, bytes + 27, sizeof d);
    EXPECT_EQ(d, -2.5);
    // Negative indices reach the samples ahead of the row pointer.
    EXPECT_EQ(moxcc::LoadSample(r64 + 3, -3), 0.75);
}

TEST(ToolkitPixelIo, PixelsAndTheFourthSample) {
    using moxcc::Fourth;
    const std::array<int16_t, 3> v = {-1, 2, -3};
    int16_t row[12];
    auto fill = [&] { std::fill(std::begin(row), std::end(row), int16_t{77}); };
    fill();
    // Pixel 1 of four channels is samples 4 to 7, and the compared window 3 to 8 adds one
    // neighbour on each side. With kKeep the 77 in sample 7 survives although a value of 9 is
    // passed.
    moxcc::StorePixel<4, Fourth::kKeep>(row, 1, v, int16_t{9});
    EXPECT_EQ((std::vector<int16_t>(row + 3, row + 9)), (std::vector<int16_t>{77, -1, 2, -3, 77, 77}));
    fill();
    moxcc::StorePixel<4, Fourth::kZero>(row, 1, v, int16_t{9});
    EXPECT_EQ((std::vector<int16_t>(row + 3, row + 9)), (std::vector<int16_t>{77, -1, 2, -3, 0, 77}));
    fill();
    moxcc::StorePixel<4, Fourth::kValue>(row, 1, v, int16_t{9});
    EXPECT_EQ((std::vector<int16_t>(row + 3, row + 9)), (std::vector<int16_t>{77, -1, 2, -3, 9, 77}));
    fill();
    moxcc::StorePixel<3, Fourth::kZero>(row, 1, v);  // three channels: no fourth sample
    EXPECT_EQ((std::vector<int16_t>(row + 2, row + 7)), (std::vector<int16_t>{77, -1, 2, -3, 77}));
    // Pixel 1 now starts at sample 3. Loading with four channels changes just the pixel spacing;
    // three samples are still returned.
    EXPECT_EQ((moxcc::LoadPixel<3>(row, 1)), v);
    EXPECT_EQ((moxcc::LoadPixel<4>(row, 1)), (std::array<int16_t, 3>{2, -3, 77}));  // samples 4..6
}

TEST(ToolkitPixelIo, OrderOfReadsAndWritesOnSharedMemory) {
    // The destination one pixel ahead of the source: pixel x's result lands
    // on the pixel read next. Pixel by pixel, every read sees the previous
    // result; in blocks of three, a block reads its pixels before any of its
    // results is written, so only a block's first pixel sees a result.
    const auto next = [](uint8_t a, uint8_t b, uint8_t c) { return std::array<uint8_t, 3>{uint8_t(a + 1), b, c}; };
    // Seven of the eight pixels are processed, because the destination is shifted by one and the
    // seventh result fills the last pixel. Only first samples are collected, as that is the one
    // sample the operation changes.
    auto run = [&](auto span) {
        std::array<uint8_t, 3 * 8> row{};
        span(row.data(), row.data() + 3, next);
        std::vector<int> firsts;
        for (int x = 0; x < 8; ++x) firsts.push_back(row[3 * x]);
        return firsts;
    };
    EXPECT_EQ(run([](auto* s, auto* d, auto f) { moxcc::PixelByPixel<3, 3>(s, d, 0, 7, f); }),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Block one reads 0, 0, 0 and writes 1, 1, 1 to pixels 1 to 3. Block two reads 1, 0, 0 from
    // pixels 3 to 5 and writes 2, 1, 1. The leftover pixel 6 reads 1 and writes 2 to pixel 7.
    EXPECT_EQ(run([](auto* s, auto* d, auto f) { moxcc::BlockByBlock<3, 3, 3>(s, d, 0, 7, f); }),
              (std::vector<int>{0, 1, 1, 1, 2, 1, 1, 2}));
}

}  // namespace
