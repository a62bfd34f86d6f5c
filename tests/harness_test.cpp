// The family harness's own pieces: the boundary search, the float edge
// values and the sparse rows.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/checks.h"
#include "frame/features.h"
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

// A toy family with wider samples: 16u to 32f (x / 2) with the 16-bit rule
// for steps (a byte step turned into an element step by a shift), and 32f to
// 32f (x * 2, NaNs kept), one driver for every code path. It proves the
// harness on element types other than bytes and on bitwise float results.
namespace toy {

using moxcc::Image;
using moxcc::Isa;
using ToU16 = Image<moxcc::SrcSide<uint16_t, 1>, moxcc::DstSide<float, 1>>;
using ToF32 = Image<moxcc::SrcSide<float, 1>, moxcc::DstSide<float, 1>>;

void HalfDriver(const ToU16& img, Isa) {
    moxcc::ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        for (int x = 0; x < 3 * img.width; ++x) d[0][x] = static_cast<float>(s[0][x]) * 0.5f;
    });
}
Status HalfExport(const uint16_t* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    return moxcc::Checked(moxcc::Checks(moxcc::NotNull(src), moxcc::NotNull(dst), moxcc::MinSize(roi, 1, 1)),
                          [&](Isa isa) {
                              HalfDriver({.src = {.plane = {moxcc::PlaneOfShiftedStep(src, srcStep)}},
                                          .dst = {.plane = {moxcc::PlaneOfShiftedStep(dst, dstStep)}},
                                          .width = roi.width,
                                          .height = roi.height},
                                         isa);
                          });
}

void DoubleDriver(const ToF32& img, Isa) {
    moxcc::ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        for (int x = 0; x < img.width; ++x) d[0][x] = s[0][x] * 2.0f;
    });
}
Status DoubleExport(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    return moxcc::CheckedInterleaved<DoubleDriver>(
        moxcc::Checks(moxcc::NotNull(src), moxcc::NotNull(dst), moxcc::MinSize(roi, 2, 1)), src, srcStep, dst,
        dstStep, roi);
}

moxtest::ExportCase<uint16_t, float> Half() {
    moxtest::ExportCase<uint16_t, float> e;
    e.name = "toy 16u to 32f";
    e.src = moxtest::InterleavedSide(3, 2);
    e.dst = moxtest::InterleavedSide(3, 4, moxtest::Sample::kFloat);
    e.checks = {moxtest::Check::kNullSrc, moxtest::Check::kNullDst, moxtest::Check::kSize};
    e.call = [](const moxtest::Call<uint16_t, float>& c) {
        return HalfExport(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi);
    };
    e.drive = [](const moxtest::Call<uint16_t, float>& c, Isa isa) {
        HalfDriver({.src = moxcc::Interleaved(c.Src(), c.SrcStep()),
                    .dst = moxcc::Interleaved(c.Dst(), c.DstStep()),
                    .width = c.w(),
                    .height = c.h()},
                   isa);
        return StatusOk;
    };
    return e;
}

// Luma of packed pairs Y0 C Y1 C (dst x = src byte 2 x), an odd width's last
// row ending at its luma byte; steps below 1 are a bad size. Its model reads
// the call as the export does.
void LumaDriver(const Image<moxcc::SrcSide<uint8_t, 1>, moxcc::DstSide<uint8_t, 1>>& img, Isa) {
    moxcc::ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        for (int x = 0; x < img.width; ++x) d[0][x] = s[0][2 * x];
    });
}
Status LumaExport(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return moxcc::CheckedInterleaved<LumaDriver>(
        moxcc::Checks(moxcc::NotNull(src), moxcc::NotNull(dst), moxcc::MinSize(roi, 1, 1),
                      moxcc::Require(StatusBadSize, [=] { return srcStep >= 1 && dstStep >= 1; })),
        src, srcStep, dst, dstStep, roi);
}

moxtest::ExportCase<> Luma() {
    auto e = moxtest::InterleavedExportCase<LumaExport, LumaDriver>(
        "toy packed luma", 1, 1,
        {moxtest::Check::kNullSrc, moxtest::Check::kNullDst, moxtest::Check::kSize, moxtest::Check::kBadSrcStep,
         moxtest::Check::kBadDstStep});
    e.src.planes[0] = {.channels = 4, .x = {2, true}, .shortLastUnit = 3};
    e.badStepStatus = StatusBadSize;
    e.model = [](const moxtest::Call<>& c) {
        for (int y = 0; y < c.h(); ++y)
            for (int x = 0; x < c.w(); ++x)
                c.dst[0][ptrdiff_t{y} * c.dstSteps[0] + x] = c.src[0][ptrdiff_t{y} * c.srcSteps[0] + 2 * x];
        return StatusOk;
    };
    return e;
}

moxtest::ExportCase<float, float> Double() {
    auto e = moxtest::InterleavedExportCase<DoubleExport, DoubleDriver, float, float>("toy 32f", 1, 1);
    e.minWidth = 2;
    e.edgeFill = moxtest::FloatFill(moxtest::FloatEdgeValues({0.04045f}));
    return e;
}

}  // namespace toy

TEST(HarnessToyFamily, WiderSamples) {
    moxtest::ExpectCheckOrder(toy::Half());
    moxtest::ExpectSweep(toy::Half());
    moxtest::ExpectKnownPixels(toy::Half(), false, 5, {.in = {2, 8, 65534}, .block = {1, 4, 32767}, .rest = {1, 4, 32767}});
}

TEST(HarnessToyFamily, FloatsCompareBitwise) {
    moxtest::ExpectCheckOrder(toy::Double());
    moxtest::ExpectSweep(toy::Double());
    moxtest::ExpectZeroSteps(toy::Double());
    moxtest::ExpectKnownPixels(toy::Double(), false, 9, {.in = {-3}, .block = {-6}, .rest = {-6}});
}

// A toy in-place export with what the harness checks beyond the first
// families: one pointer for source and destination, a step check, a further
// pointer argument (the addend) and a warning that depends on the samples
// (a first sample of 0: nothing written).
namespace toy {

using ToU8 = Image<moxcc::SrcSide<uint8_t, 1>, moxcc::DstSide<uint8_t, 1>>;

Status AddDriver(const ToU8& img, uint8_t add) {
    if (img.src.Row(0, 0)[0] == 0) return StatusNegativeLevel;
    moxcc::ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        for (int x = 0; x < img.width; ++x) d[0][x] = static_cast<uint8_t>(s[0][x] + add);
    });
    return StatusOk;
}
Status AddInPlaceExport(uint8_t* srcDst, int step, RoiSize roi, const uint8_t* add) {
    return moxcc::Checked(moxcc::Checks(moxcc::NotNull(srcDst), moxcc::NotNull(add), moxcc::MinSize(roi, 1, 1),
                                        moxcc::PositiveStep(step)),
                          [&](Isa) {
                              return AddDriver({.src = moxcc::Interleaved<const uint8_t>(srcDst, step),
                                                .dst = moxcc::Interleaved(srcDst, step),
                                                .width = roi.width,
                                                .height = roi.height},
                                               *add);
                          });
}

const uint8_t kAddend = 7;

moxtest::ExportCase<> AddInPlace(std::vector<moxtest::Check> checks) {
    moxtest::ExportCase<> e;
    e.name = "toy add in place";
    e.src = e.dst = moxtest::InterleavedSide(1);
    e.checks = std::move(checks);
    e.inPlaceOnly = true;
    e.dataStatus = true;
    e.call = [](const moxtest::Call<>& c) { return AddInPlaceExport(c.Dst(), c.DstStep(), c.roi, c.Arg(&kAddend)); };
    e.drive = [](const moxtest::Call<>& c, Isa) {
        return AddDriver({.src = moxcc::Interleaved(c.Src(), c.SrcStep()),
                          .dst = moxcc::Interleaved(c.Dst(), c.DstStep()),
                          .width = c.w(),
                          .height = c.h()},
                         kAddend);
    };
    return e;
}

}  // namespace toy

TEST(HarnessToyFamily, InPlaceExportWithStepAndArgumentChecks) {
    using moxtest::Check;
    const auto e = toy::AddInPlace({Check::kNullDst, Check::kNullArgument, Check::kSize, Check::kBadDstStep});
    moxtest::ExpectCheckOrder(e);
    moxtest::ExpectSweep(e);
    // A check order declared wrongly is caught: the step is tested after
    // the size, not before it.
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        moxtest::ExpectCheckOrder(
            toy::AddInPlace({Check::kNullDst, Check::kNullArgument, Check::kBadDstStep, Check::kSize}));
    }
    EXPECT_GT(failures.size(), 0);
}

// Rows ending inside their last unit, a model, steps below 1 reported as the
// export chooses, zero steps.
TEST(HarnessToyFamily, PackedPairsWithAModel) {
    const auto e = toy::Luma();
    EXPECT_EQ(e.src.planes[0].RowBytes(5), 9);  // five pixels: bytes 0 .. 8, the last luma byte last
    EXPECT_EQ(e.src.planes[0].RowBytes(6), 12);
    moxtest::ExpectCheckOrder(e);
    moxtest::ExpectSweep(e);
    moxtest::ExpectKnownPixels(e, false, 7, {.in = {9, 1, 9, 2}, .block = {9}, .rest = {9}});
}

TEST(HarnessToyFamily, ZeroStepsAgainstTheModel) {
    auto e = toy::Luma();
    e.checks.resize(3);  // steps of 0 valid
    e.call = [](const moxtest::Call<>& c) {
        return moxcc::CheckedInterleaved<toy::LumaDriver>(
            moxcc::Checks(moxcc::NotNull(c.Src()), moxcc::NotNull(c.Dst()), moxcc::MinSize(c.roi, 1, 1)), c.Src(),
            c.SrcStep(), c.Dst(), c.DstStep(), c.roi);
    };
    moxtest::ExpectZeroSteps(e);
}

// The sweep runs both VBMI answers only for exports that ask for one: the
// same export declared as asking (its driver asks once) is driven twice as
// often.
TEST(HarnessToyFamily, SweepTakesBothAnswersOnlyWhenAsked) {
    int drives = 0;
    auto silent = toy::Double();
    const auto drive = silent.drive;
    silent.drive = [&drives, drive](const moxtest::Call<float, float>& c, moxcc::Isa isa) {
        ++drives;
        return drive(c, isa);
    };
    moxtest::ExpectSweep(silent);
    const int once = drives;
    auto asking = silent;
    asking.vbmiQueries = 1;
    asking.drive = [&drives, drive](const moxtest::Call<float, float>& c, moxcc::Isa isa) {
        ++drives;
        (void)moxcc::AskVbmi();
        return drive(c, isa);
    };
    drives = 0;
    moxtest::ExpectSweep(asking);
    EXPECT_GT(once, 0);
    EXPECT_EQ(drives, 2 * once);
}
