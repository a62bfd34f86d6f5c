// AHD demosaicing, 16-bit: the checks, the clip and cut through the driver's
// record seam, the forms on hand-worked values, the rectangle kernels and the
// export against the model (ahd_model.h) byte for byte, the scratch rules,
// and the AVX-512 interior against the scalar one.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <cstring>
#include <vector>

#include "ahd_test_support.h"
#include "demosaic_ahd/ahd16u.h"
#include "demosaic_ahd/ahd_core.h"
#include "demosaic_ahd/ahd_forms.h"

namespace {

using ahdtest::AhdModel;
using ahdtest::Pixels;
using moxcc::Isa;
using moxcc::ahd::AhdPlan;
using moxtest::Guard;
namespace ahd = moxcc::ahd;

using Model = AhdModel<uint16_t>;
using Scratch = ahdtest::ScratchArea<uint16_t>;

using ahdtest::AllIsas;
using ahdtest::CallCase;

// The plan the driver makes for a call (nothing runs).
AhdPlan PlanOf(RoiRect roi, RoiSize size, CfaGrid grid, int32_t dstStep = 1000) {
    AhdPlan plan;
    uint16_t dummy = 0;
    ahd::AhdDriver16u(&dummy, roi, size, 0, &dummy, dstStep, grid, &dummy, 0, Isa::kBase, &plan);
    return plan;
}

// ------------------------------------------------------------------ checks

TEST(DemosaicAhd16u, ChecksInOrderAndWriteNothing) {
    ahdtest::ExpectChecksInOrder<uint16_t>(ahd::AhdCheckArgs16u, moxiDemosaicAHD_16u_C1C3R);
}

TEST(DemosaicAhd16u, EmptyClipWritesNothing) {
    ahdtest::ExpectEmptyClipWritesNothing<uint16_t>(moxiDemosaicAHD_16u_C1C3R);
}

// --------------------------------------------------------------- the cut

struct Call {
    bool interior;
    RoiRect r;
    int code;
};
::testing::AssertionResult PlanIs(const AhdPlan& plan, const std::vector<Call>& want) {
    if (plan.count != int(want.size()))
        return ::testing::AssertionFailure() << plan.count << " calls, want " << want.size();
    for (int i = 0; i < plan.count; ++i) {
        const auto& c = plan.calls[i];
        const Call& w = want[size_t(i)];
        if (c.interior != w.interior || c.region.x != w.r.x || c.region.y != w.r.y || c.region.width != w.r.width ||
            c.region.height != w.r.height || c.siteCode != w.code)
            return ::testing::AssertionFailure()
                   << "call " << i << ": " << (c.interior ? "interior" : "strip") << " {" << c.region.x << ", "
                   << c.region.y << ", " << c.region.width << ", " << c.region.height << "} code " << c.siteCode
                   << ", want " << (w.interior ? "interior" : "strip") << " {" << w.r.x << ", " << w.r.y << ", "
                   << w.r.width << ", " << w.r.height << "} code " << w.code;
    }
    return ::testing::AssertionSuccess();
}

TEST(DemosaicAhd16uCut, WholeImageTable) {
    // 100 x 80, the whole image, each grid: interior, top, bottom, left, right.
    EXPECT_TRUE(PlanIs(PlanOf({0, 0, 100, 80}, {100, 80}, CfaGridRGGB), {{true, {6, 6, 88, 68}, 0},
                                                                         {false, {0, 0, 100, 6}, 0},
                                                                         {false, {0, 74, 100, 6}, 0},
                                                                         {false, {0, 6, 6, 68}, 0},
                                                                         {false, {94, 6, 6, 68}, 0}}));
    EXPECT_TRUE(PlanIs(PlanOf({0, 0, 100, 80}, {100, 80}, CfaGridBGGR), {{true, {5, 5, 90, 70}, 0},
                                                                         {false, {0, 0, 100, 5}, 2},
                                                                         {false, {0, 75, 100, 5}, 3},
                                                                         {false, {0, 5, 5, 70}, 3},
                                                                         {false, {95, 5, 5, 70}, 0}}));
    EXPECT_TRUE(PlanIs(PlanOf({0, 0, 100, 80}, {100, 80}, CfaGridGBRG), {{true, {6, 5, 88, 70}, 0},
                                                                         {false, {0, 0, 100, 5}, 1},
                                                                         {false, {0, 75, 100, 5}, 0},
                                                                         {false, {0, 5, 6, 70}, 0},
                                                                         {false, {94, 5, 6, 70}, 0}}));
    EXPECT_TRUE(PlanIs(PlanOf({0, 0, 100, 80}, {100, 80}, CfaGridGRBG), {{true, {5, 6, 90, 68}, 0},
                                                                         {false, {0, 0, 100, 6}, 3},
                                                                         {false, {0, 74, 100, 6}, 3},
                                                                         {false, {0, 6, 5, 68}, 3},
                                                                         {false, {95, 6, 5, 68}, 0}}));
}

TEST(DemosaicAhd16uCut, EdgeCases) {
    const RoiSize s{100, 80};
    EXPECT_TRUE(PlanIs(PlanOf({10, 10, 20, 20}, s, CfaGridRGGB), {{true, {10, 10, 20, 20}, 0}}));
    EXPECT_TRUE(PlanIs(PlanOf({11, 10, 20, 20}, s, CfaGridRGGB),
                       {{true, {12, 10, 18, 20}, 0}, {false, {11, 10, 1, 20}, 3}, {false, {30, 10, 1, 20}, 0}}));
    EXPECT_TRUE(PlanIs(PlanOf({10, 11, 20, 20}, s, CfaGridRGGB),
                       {{true, {10, 12, 20, 18}, 0}, {false, {10, 11, 20, 1}, 1}, {false, {10, 30, 20, 1}, 0}}));
    EXPECT_TRUE(PlanIs(PlanOf({11, 11, 20, 20}, s, CfaGridRGGB), {{true, {12, 12, 18, 18}, 0},
                                                                  {false, {11, 11, 20, 1}, 2},
                                                                  {false, {11, 30, 20, 1}, 3},
                                                                  {false, {11, 12, 1, 18}, 3},
                                                                  {false, {30, 12, 1, 18}, 0}}));
    EXPECT_TRUE(PlanIs(PlanOf({6, 6, 21, 21}, s, CfaGridRGGB),
                       {{true, {6, 6, 20, 20}, 0}, {false, {6, 26, 21, 1}, 0}, {false, {26, 6, 1, 20}, 0}}));
    EXPECT_TRUE(PlanIs(PlanOf({0, 0, 13, 13}, {13, 13}, CfaGridRGGB), {{true, {6, 6, 2, 2}, 0},
                                                                       {false, {0, 0, 13, 6}, 0},
                                                                       {false, {0, 8, 13, 5}, 0},
                                                                       {false, {0, 6, 6, 2}, 0},
                                                                       {false, {8, 6, 5, 2}, 0}}));
    EXPECT_TRUE(PlanIs(PlanOf({0, 0, 11, 11}, {11, 11}, CfaGridRGGB), {{false, {0, 0, 11, 11}, 0}}));
    EXPECT_TRUE(PlanIs(PlanOf({0, 0, 12, 12}, {12, 12}, CfaGridRGGB), {{false, {0, 0, 12, 12}, 0}}));
    EXPECT_TRUE(PlanIs(PlanOf({0, 0, 5, 5}, {5, 5}, CfaGridBGGR), {{false, {0, 0, 5, 5}, 2}}));
    EXPECT_TRUE(PlanIs(PlanOf({95, 0, 10, 10}, s, CfaGridRGGB), {{false, {95, 0, 5, 10}, 3}}));
    // The row a G-in-B-row origin skips comes off before the height is made
    // even: a raw height of 1 leaves 0 (no interior), of 2 leaves 0 too.
    EXPECT_TRUE(PlanIs(PlanOf({10, 11, 20, 2}, s, CfaGridRGGB), {{false, {10, 11, 20, 2}, 1}}));
    EXPECT_TRUE(
        PlanIs(PlanOf({10, 11, 20, 3}, s, CfaGridRGGB), {{true, {10, 12, 20, 2}, 0}, {false, {10, 11, 20, 1}, 1}}));
    // A raw width of 0 that the B-site step takes to -1 (cleared to -2): no interior.
    EXPECT_TRUE(PlanIs(PlanOf({95, 5, 5, 10}, s, CfaGridRGGB), {{false, {95, 5, 5, 10}, 2}}));
    EXPECT_TRUE(PlanIs(PlanOf({6, 5, 1, 10}, s, CfaGridRGGB), {{false, {6, 5, 1, 10}, 1}}));
}

// Destination offsets: (Y - y) rows of dstStep bytes plus 6 (X - x) bytes,
// odd steps and negative origins included, in 64 bits.
TEST(DemosaicAhd16uCut, DestinationOffsets) {
    const AhdPlan p = PlanOf({0, 0, 100, 80}, {100, 80}, CfaGridRGGB, 1000);
    EXPECT_EQ(p.calls[0].dstOffset, 6 * 1000 + 36);   // interior (6, 6)
    EXPECT_EQ(p.calls[1].dstOffset, 0);               // top
    EXPECT_EQ(p.calls[2].dstOffset, 74 * 1000);       // bottom
    EXPECT_EQ(p.calls[3].dstOffset, 6 * 1000);        // left
    EXPECT_EQ(p.calls[4].dstOffset, 6 * 1000 + 564);  // right: 6 rows and 282 elements
    const AhdPlan odd = PlanOf({0, 0, 100, 80}, {100, 80}, CfaGridRGGB, 1001);
    EXPECT_EQ(odd.calls[4].dstOffset, 6 * 1001 + 564);
    const AhdPlan neg = PlanOf({0, 0, 100, 80}, {100, 80}, CfaGridRGGB, -1001);
    EXPECT_EQ(neg.calls[2].dstOffset, 74 * -1001);
    // A negative origin: the image's first pixel lands where the caller's
    // rectangle puts it; the regions are those of the true intersection.
    const AhdPlan shifted = PlanOf({-3, -2, 20, 20}, {100, 80}, CfaGridRGGB, 1000);
    EXPECT_TRUE(PlanIs(
        shifted,
        {{true, {6, 6, 10, 12}, 0}, {false, {0, 0, 17, 6}, 0}, {false, {0, 6, 6, 12}, 0}, {false, {16, 6, 1, 12}, 0}}));
    EXPECT_EQ(shifted.calls[0].dstOffset, 8 * 1000 + 9 * 6);
    EXPECT_EQ(shifted.calls[1].dstOffset, 2 * 1000 + 3 * 6);
    const AhdPlan huge = PlanOf({-5, -7, INT_MAX, INT_MAX}, {100, 80}, CfaGridRGGB, INT_MAX);
    ASSERT_EQ(huge.count, 5);
    EXPECT_TRUE(PlanIs(huge, {{true, {6, 6, 88, 68}, 0},
                              {false, {0, 0, 100, 6}, 0},
                              {false, {0, 74, 100, 6}, 0},
                              {false, {0, 6, 6, 68}, 0},
                              {false, {94, 6, 6, 68}, 0}}));
    EXPECT_EQ(huge.calls[1].dstOffset, int64_t{7} * INT_MAX + 30);
    EXPECT_EQ(huge.calls[2].dstOffset, int64_t{81} * INT_MAX + 30);
    const AhdPlan left = PlanOf({INT_MIN, 10, INT_MAX, 5}, {100, 80}, CfaGridRGGB);
    EXPECT_EQ(left.count, 0);  // INT_MIN + INT_MAX = -1: nothing
    const AhdPlan reach = PlanOf({-2147483600, 0, INT_MAX, 5}, {100, 80}, CfaGridRGGB, 600);
    ASSERT_EQ(reach.count, 1);  // x + w = 47
    EXPECT_TRUE(PlanIs(reach, {{false, {0, 0, 47, 5}, 0}}));
    EXPECT_EQ(reach.calls[0].dstOffset, int64_t{2147483600} * 6);
}

// ---------------------------------------------------------------- forms

TEST(DemosaicAhd16uForms, Candidates) {
    using ahd::AhdGreen;
    EXPECT_EQ(AhdGreen(0, 1, 1, 0, 0), 0);        // not the single rounding (2a + 2b + 2c - cl - cr) >> 2 = 1
    EXPECT_EQ(AhdGreen(100, 104, 0, 1, 0), 101);  // -1 >> 2 = -1
    EXPECT_EQ(AhdGreen(1000, 1200, 5000, 1000, 1000), 1200);
    EXPECT_EQ(AhdGreen(1000, 1200, 0, 5000, 5000), 1000);
    EXPECT_EQ(AhdGreen(65535, 65535, 65535, 0, 0), 65535);
    EXPECT_EQ((ahd::AhdPairColour<uint16_t>(10, 0, 0, 1, 0)), 9);  // -1 >> 1 = -1
    EXPECT_EQ((ahd::AhdPairColour<uint16_t>(0, 0, 0, 65535, 65535)), 0);
    EXPECT_EQ((ahd::AhdPairColour<uint16_t>(65535, 65535, 65535, 0, 0)), 65535);
    EXPECT_EQ((ahd::AhdDiagonalColour<uint16_t>(100, 0, 5)), 98);  // -5 >> 2 = -2
    EXPECT_EQ((ahd::AhdDiagonalColour<uint16_t>(100, 99, 0)), 124);
    EXPECT_EQ((ahd::AhdDiagonalColour<uint8_t>(0, 0, 4 * 255)), 0);
    EXPECT_EQ((ahd::AhdPairColour<uint8_t>(255, 255, 255, 0, 0)), 255);
}

TEST(DemosaicAhd16uForms, MetricAndHomogeneity) {
    using ahd::AhdMetric;
    const auto is = [](ahd::AhdYuv m, int y, int u, int v) { return m.y == y && m.u == u && m.v == v; };
    EXPECT_TRUE(is(AhdMetric(0, 2, 0), 1, -1, -1));
    EXPECT_TRUE(is(AhdMetric(255, 255, 255), 219, 0, 0));
    EXPECT_TRUE(is(AhdMetric(0, 0, 255), 25, 112, -18));
    EXPECT_TRUE(is(AhdMetric(255, 255, 0), 194, -112, 18));
    EXPECT_TRUE(is(AhdMetric(65535, 65535, 65535), 56319, 0, 0));
    // Green against magenta: dC passes 2^31 and compares above 2147483647.
    const ahd::AhdYuv green = AhdMetric(0, 65535, 0), magenta = AhdMetric(65535, 0, 65535);
    const uint32_t far = ahd::AhdDistC(green, magenta);
    EXPECT_GT(far, 2147483647u);
    EXPECT_EQ(far, 3751804928u);  // dU = -37888, dV = -48128
    EXPECT_EQ(ahd::AhdDistC(AhdMetric(0, 255, 0), AhdMetric(255, 0, 255)), 57248u);

    // Thresholds: H's left/right and V's up/down; a neighbour exactly at both
    // thresholds counts, one unit more in either does not.
    const ahd::AhdYuv o{0, 0, 0};
    const auto yuv = [](int y, int u) { return ahd::AhdYuv{y, u, 0}; };
    // H: left (3, 2), right (1, 1): epsL max 3, epsC max 4; V: up/down (5, 0): max 5, 0.
    // epsL = min(3, 5) = 3, epsC = min(4, 0) = 0.
    ahd::AhdCross h{o, yuv(3, 2), yuv(1, 1), yuv(3, 0), yuv(4, 0)};
    ahd::AhdCross v{o, yuv(1, 0), yuv(2, 0), yuv(5, 0), yuv(-5, 0)};
    // H counts up (3 <= 3, 0 <= 0); V counts left and right.
    EXPECT_EQ(ahd::AhdHomogeneityDifference(h, v), 1 - 2);
    v.up = yuv(3, 0);  // epsL still 3 (min(3, 5)); V now counts up too
    EXPECT_EQ(ahd::AhdHomogeneityDifference(h, v), 1 - 3);
    // All four of one candidate and none of the other: D = 4 and -4, kept by
    // the store and the signed-byte read.
    const ahd::AhdCross flat{o, o, o, o, o};
    ahd::AhdCross spread{o, yuv(9, 0), yuv(9, 0), yuv(9, 0), yuv(9, 0)};
    ahd::AhdCross hv = flat;  // thresholds from H left/right (0) and V up/down (9): 0
    EXPECT_EQ(ahd::AhdHomogeneityDifference(hv, spread), 4);
    EXPECT_EQ(ahd::AhdHomogeneityDifference(spread, hv), -4);
    for (int d = -4; d <= 4; ++d) {
        EXPECT_EQ(ahd::LoadDifference<uint16_t>(ahd::StoreDifference<uint16_t>(d)), d);
        EXPECT_EQ(ahd::LoadDifference<uint8_t>(ahd::StoreDifference<uint8_t>(d)), d);
    }
    EXPECT_EQ(ahd::StoreDifference<uint16_t>(-4), 0xfffc);
    // An unsigned comparison: a threshold of 2147483647 does not admit the green-magenta distance.
    EXPECT_FALSE(far <= 2147483647u);
}

TEST(DemosaicAhd16uForms, SelectionAndMirror) {
    const int sums[] = {0, 0, -3, 0, 0, 2, 0};
    const bool wantH[] = {true, true, false, false, false, true, true};
    int32_t last = ahd::kSelectStart;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ahd::AhdSelectStep(sums[i], last), wantH[i]) << i;
    // A row that ended on V starts again at H.
    last = ahd::kSelectStart;
    EXPECT_TRUE(ahd::AhdSelectStep(0, last));

    using ahd::AhdMirrorIndex;
    for (int i = 0; i <= 99; ++i) EXPECT_EQ(AhdMirrorIndex(i, 99), i);
    EXPECT_EQ(AhdMirrorIndex(-1, 99), 1);
    EXPECT_EQ(AhdMirrorIndex(-2, 99), 2);
    EXPECT_EQ(AhdMirrorIndex(-5, 99), 5);
    EXPECT_EQ(AhdMirrorIndex(100, 99), 98);
    EXPECT_EQ(AhdMirrorIndex(104, 99), 94);
    // A 5-pixel image: -5..9 fold into 0..4.
    const int folded[] = {3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1};
    for (int i = -5; i <= 9; ++i) EXPECT_EQ(AhdMirrorIndex(i, 4), folded[i + 5]) << i;
    // The site codes: RGGB's (5, 5) is B; one step right xors 3, down xors 1.
    EXPECT_EQ(ahd::SiteCodeAt(ahd::kCfaGridToSiteCode[CfaGridRGGB], 5, 5), 2);
    EXPECT_EQ(ahd::SiteCodeAt(ahd::kCfaGridToSiteCode[CfaGridRGGB], 11, 10), 3);
    EXPECT_EQ(ahd::SiteCodeAt(ahd::kCfaGridToSiteCode[CfaGridRGGB], 10, 11), 1);
    EXPECT_EQ(ahd::SiteCodeAt(ahd::kCfaGridToSiteCode[CfaGridBGGR], 0, 0), 2);
}

// ------------------------------------------------- the rectangle kernels

TEST(DemosaicAhd16uKernels, RegionsAtEveryEdgeMatchModel) {
    ahdtest::ExpectRegionsAtEveryEdgeMatchModel<uint16_t>(ahd::AhdPhaseDispatch16u);
}

TEST(DemosaicAhd16uKernels, SmallImagesMatchModel) {
    ahdtest::ExpectSmallImagesMatchModel<uint16_t>(ahd::AhdPhaseDispatch16u);
}

// A 1 x 1 region on the green corner pixel, by its closed form: both
// candidates' green is the sample, the H candidate's row colour
// P00 + P10 - gH and other colour P00 + P01 - P11, the V candidate's
// P00 + P10 - P11 and P00 + P01 - gV; S = D00 + 2 D10 + 2 D01 + 4 D11 picks H
// when not negative.
TEST(DemosaicAhd16uKernels, GreenCornerClosedForm) {
    const int W = 9, H = 8;
    for (CfaGrid grid : {CfaGridGBRG, CfaGridGRBG}) {
        for (uint32_t k = 0; k < 40; ++k) {
            const auto img = ahdtest::TestImage<uint16_t>(W, H, k % 2 ? Pixels::kFull : Pixels::kExtremes, 300 + k);
            const auto P = [&](int i, int j) { return int32_t(img[size_t(j) * W + i]); };
            const auto a1 = [](int32_t a, int32_t b, int32_t c, int32_t cr) {
                // c's neighbour on the far side folds onto c itself: 2c - c - cr.
                int32_t v = ((a + b) >> 1) + ((c - cr) >> 2);
                return std::clamp(v, std::min(a, b), std::max(a, b));
            };
            const auto clamp = [](int32_t v) { return std::clamp(v, 0, 65535); };
            const int32_t gH = a1(P(0, 0), P(2, 0), P(1, 0), P(3, 0));
            const int32_t gV = a1(P(0, 0), P(0, 2), P(0, 1), P(0, 3));
            const int32_t hRow = clamp(P(0, 0) + P(1, 0) - gH), hOther = clamp(P(0, 0) + P(0, 1) - P(1, 1));
            const int32_t vRow = clamp(P(0, 0) + P(1, 0) - P(1, 1)), vOther = clamp(P(0, 0) + P(0, 1) - gV);
            const Model model(img, W, H, grid);
            const int S = model.D(0, 0) + 2 * model.D(1, 0) + 2 * model.D(0, 1) + 4 * model.D(1, 1);
            const bool h = S >= 0;
            // The row colour is B for code 1 (GBRG's corner), R for code 3 (GRBG's).
            const bool rowIsB = grid == CfaGridGBRG;
            const int32_t row = h ? hRow : vRow, other = h ? hOther : vOther;
            const uint16_t want[3] = {uint16_t(rowIsB ? other : row), uint16_t(P(0, 0)),
                                      uint16_t(rowIsB ? row : other)};
            const moxtest::Plane src = ahdtest::SourcePlane(img, W, H);
            uint16_t got[3] = {1, 2, 3};
            uint16_t buffer[30 * 7];
            ahd::AhdPhaseDispatch16u(reinterpret_cast<const uint16_t*>(src.row0()), src.step(), {0, 0, 1, 1},
                                     reinterpret_cast<uint8_t*>(got), 6, buffer, 14, grid == CfaGridGBRG ? 1 : 3, W - 1,
                                     H - 1);
            ASSERT_EQ(got[0], want[0]) << "grid " << grid << " k " << k << " S " << S;
            ASSERT_EQ(got[1], want[1]) << "grid " << grid << " k " << k;
            ASSERT_EQ(got[2], want[2]) << "grid " << grid << " k " << k << " S " << S;
        }
    }
}

// A border region gives what the same region gives inside an image padded
// by reflection.
TEST(DemosaicAhd16uKernels, MirrorEquivalence) { ahdtest::ExpectMirrorEquivalence<uint16_t>(ahd::AhdPhaseDispatch16u); }

// The output of a row depends only on the image and the region's first
// column: splitting a region top from bottom, or running it one row high,
// changes nothing; a flat image gives its value everywhere.
TEST(DemosaicAhd16uKernels, RowsAreIndependentOfTheRegionHeight) {
    const int W = 30, H = 24;
    const auto img = ahdtest::TestImage<uint16_t>(W, H, Pixels::kFull, 77);
    const RoiRect whole{3, 2, 21, 19};
    std::vector<uint16_t> buffer(size_t(30) * (whole.width + 6));
    const auto run = [&](RoiRect r, std::vector<uint16_t>& out) {
        const int code = ahd::SiteCodeAt(ahd::kCfaGridToSiteCode[CfaGridGRBG], r.x, r.y);
        ahd::AhdPhaseDispatch16u(img.data(), 2 * W, r,
                                 reinterpret_cast<uint8_t*>(out.data() + size_t(r.y - whole.y) * whole.width * 3),
                                 6 * whole.width, buffer.data(), 2 * (whole.width + 6), code, W - 1, H - 1);
    };
    std::vector<uint16_t> once(size_t(whole.width) * whole.height * 3), split(once.size());
    run(whole, once);
    for (int cut : {1, 2, 3, 8, 11}) {
        std::fill(split.begin(), split.end(), 0);
        run({whole.x, whole.y, whole.width, cut}, split);
        run({whole.x, whole.y + cut, whole.width, whole.height - cut}, split);
        EXPECT_EQ(split, once) << "cut after " << cut << " rows";
    }
    for (int y = 0; y < whole.height; ++y) run({whole.x, whole.y + y, whole.width, 1}, split);
    EXPECT_EQ(split, once) << "one row at a time";

    // A region of odd width gives in its columns what the region one wider gives.
    for (int w : {1, 3, 5, 7, 21}) {
        std::vector<uint16_t> narrow(size_t(w) * 3 * 4), wider(size_t(w + 1) * 3 * 4), rows(size_t(30) * (w + 7));
        const RoiRect r{4, 5, w, 4};
        const int code = ahd::SiteCodeAt(ahd::kCfaGridToSiteCode[CfaGridGRBG], r.x, r.y);
        ahd::AhdPhaseDispatch16u(img.data(), 2 * W, r, reinterpret_cast<uint8_t*>(narrow.data()), 6 * w, rows.data(),
                                 2 * (w + 6), code, W - 1, H - 1);
        ahd::AhdPhaseDispatch16u(img.data(), 2 * W, {r.x, r.y, w + 1, 4}, reinterpret_cast<uint8_t*>(wider.data()),
                                 6 * (w + 1), rows.data(), 2 * (w + 7), code, W - 1, H - 1);
        for (int y = 0; y < 4; ++y)
            for (int i = 0; i < 3 * w; ++i)
                ASSERT_EQ(narrow[size_t(y) * 3 * w + i], wider[size_t(y) * 3 * (w + 1) + i]) << w << " row " << y;
    }

    const std::vector<uint16_t> flat(size_t(W) * H, 4242);
    std::vector<uint16_t> out(size_t(W) * H * 3), wideBuffer(size_t(30) * (W + 6));
    for (int code = 0; code < 4; ++code) {
        ahd::AhdPhaseDispatch16u(flat.data(), 2 * W, {0, 0, W, H}, reinterpret_cast<uint8_t*>(out.data()), 6 * W,
                                 wideBuffer.data(), 2 * (W + 6), code, W - 1, H - 1);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint16_t v) { return v == 4242; })) << code;
    }
    // Equal greens, varying R and B: both candidates' green is that green.
    std::vector<uint16_t> greens = ahdtest::TestImage<uint16_t>(W, H, Pixels::kFull, 78);
    for (int y = 0; y < H; ++y)
        for (int x = (y + 1) % 2; x < W; x += 2) greens[size_t(y) * W + x] = 31000;  // RGGB's green sites
    ahd::AhdPhaseDispatch16u(greens.data(), 2 * W, {0, 0, W, H}, reinterpret_cast<uint8_t*>(out.data()), 6 * W,
                             wideBuffer.data(), 2 * (W + 6), 0, W - 1, H - 1);
    for (size_t i = 1; i < out.size(); i += 3) ASSERT_EQ(out[i], 31000) << "pixel " << i / 3;
}

// ----------------------------------------------------------- the export

TEST(DemosaicAhd16u, ExportMatchesModel) {
    std::vector<CallCase> cases;
    for (CfaGrid grid = 0; grid < 4; ++grid) {
        cases.push_back({13, 13, grid, {0, 0, 13, 13}});
        cases.push_back({11, 12, grid, {0, 0, 11, 12}, Pixels::kExtremes});
        cases.push_back({24, 21, grid, {0, 0, 24, 21}, Pixels::kFull, 3, 5});
        cases.push_back({24, 21, grid, {0, 0, 24, 21}, Pixels::kExtremes, 1, 1, true});
        cases.push_back({31, 26, grid, {5, 6, 19, 14}, Pixels::k12Bit});
        cases.push_back({31, 26, grid, {6, 5, 20, 15}, Pixels::kFull, 0, 7, false, 0, Guard::kStart});
        cases.push_back({31, 26, grid, {-3, -4, 14, 12}, Pixels::kFull, 2, 1});  // negative origin
        cases.push_back({31, 26, grid, {20, 17, 40, 40}, Pixels::kFull});        // clipped right and below
        cases.push_back({31, 26, grid, {7, 7, 17, 12}, Pixels::kFull, 0, 0, false, 2 * (17 + 6) + 1});  // odd step
        cases.push_back({31, 26, grid, {7, 7, 17, 12}, Pixels::kFull, 0, 0, false, -2 * (17 + 6)});     // negative
    }
    // A larger image with an interior wide enough for several vector blocks.
    cases.push_back({90, 40, CfaGridRGGB, {0, 0, 90, 40}, Pixels::kFull, 1, 3});
    cases.push_back({90, 40, CfaGridBGGR, {1, 2, 85, 37}, Pixels::kExtremes});
    for (Isa isa : AllIsas()) {
        uint32_t k = 0;
        for (const CallCase& c : cases)
            EXPECT_TRUE(ahdtest::ExportMatchesModel<uint16_t>(ahd::AhdCheckArgs16u, c, isa, 500 + k++))
                << ahdtest::Describe(c, isa);
    }
}

// The scalar core on 8-bit samples (the 8-bit kernels' base): its
// rectangle instances and its interior against the model.
TEST(DemosaicAhdCore8u, ScalarCoreMatchesModel) {
    using Kernel = void (*)(const uint8_t*, int32_t, RoiRect, uint8_t*, int32_t, uint8_t*, int32_t, int32_t, int32_t);
    const Kernel kernels[4] = {ahd::AhdRectKernel<uint8_t, 0>, ahd::AhdRectKernel<uint8_t, 1>,
                               ahd::AhdRectKernel<uint8_t, 2>, ahd::AhdRectKernel<uint8_t, 3>};
    const int W = 19, H = 16;
    for (Pixels px : {Pixels::kFull, Pixels::kExtremes}) {
        for (CfaGrid grid = 0; grid < 4; ++grid) {
            const auto img = ahdtest::TestImage<uint8_t>(W, H, px, 60 + grid);
            const AhdModel<uint8_t> model(img, W, H, grid);
            const moxtest::Plane src = ahdtest::SourcePlane(img, W, H, 1);
            for (RoiRect r : {RoiRect{0, 0, W, H}, RoiRect{0, 0, 1, 1}, RoiRect{W - 3, 2, 3, 7},
                              RoiRect{3, H - 2, 9, 2}, RoiRect{5, 4, 7, 5}}) {
                moxtest::Plane dst = ahdtest::DestPlane<uint8_t>(r.width, r.height, 1);
                const ahdtest::ScratchArea<uint8_t> scratch(r.width + 6, r.width + 6, Guard::kEnd, 3);
                AhdPlan one;
                one.count = 1;
                one.calls[0] = {false, r, 0, 0};
                const auto want = ahdtest::ExpectedDest(model, dst, r, one);
                kernels[ahd::SiteCodeAt(ahd::kCfaGridToSiteCode[grid], r.x, r.y)](
                    src.row0(), src.step(), r, dst.row0(), dst.step(), scratch.ptr(), scratch.step(), W - 1, H - 1);
                EXPECT_TRUE(ahdtest::SameDest(want, dst, 1)) << "grid " << grid << " region " << r.x << ", " << r.y;
            }
            // The interior form on an R-site rectangle 5 pixels inside.
            for (int x0 = 5; x0 <= 6; ++x0) {
                for (int y0 = 5; y0 <= 6; ++y0) {
                    if (ahd::SiteCodeAt(ahd::kCfaGridToSiteCode[grid], x0, y0) != 0) continue;
                    const RoiRect r{x0, y0, (W - 5 - x0) & ~1, (H - 5 - y0) & ~1};
                    moxtest::Plane dst = ahdtest::DestPlane<uint8_t>(r.width, r.height);
                    const ahdtest::ScratchArea<uint8_t> scratch(r.width + 6, -(r.width + 6), Guard::kStart, 4);
                    AhdPlan one;
                    one.count = 1;
                    one.calls[0] = {true, r, 0, 0};
                    const auto want = ahdtest::ExpectedDest(model, dst, r, one);
                    ahd::AhdInteriorScalar<uint8_t>(src.row0(), src.step(), r, dst.row0(), dst.step(), scratch.ptr(),
                                                    scratch.step());
                    EXPECT_TRUE(ahdtest::SameDest(want, dst, 1)) << "grid " << grid << " interior " << x0 << ", " << y0;
                }
            }
        }
    }
}

// ---------------------------------------------------------- interior code

// The AVX-512 interior gives the scalar interior's bytes, and the R-origin
// rectangle kernel the same on the interior's rectangle; the source is an
// image exactly as large as the interior's reach (5 pixels around it) with a
// guard page on one side, the scratch rows exactly 2 wIn + 12 bytes long in
// a guarded buffer.
TEST(DemosaicAhd16uInterior, VectorEqualsScalarAndRectangleKernel) {
    std::vector<Isa> isas = moxtest::VectorIsas();
    for (int wIn = 2; wIn <= 130; wIn += 2) {
        for (int hIn : {2, 4, 6, 10}) {
            const int W = wIn + 10, H = hIn + 10;
            const Guard guard = (wIn / 2) % 2 ? Guard::kStart : Guard::kEnd;
            const Pixels px = wIn % 6 == 4 ? Pixels::kExtremes : Pixels::kFull;
            const auto img = ahdtest::TestImage<uint16_t>(W, H, px, 900 + wIn * 16 + hIn);
            const moxtest::Plane src = ahdtest::SourcePlane(img, W, H, wIn % 4 == 0 ? 3 : 0, wIn % 8 == 6, guard);
            const RoiRect interior{5, 5, wIn, hIn};  // BGGR: (5, 5) is an R site
            const auto* s = reinterpret_cast<const uint16_t*>(src.row0());
            moxtest::Plane want = ahdtest::DestPlane<uint16_t>(wIn, hIn, 1, false, guard);
            const Scratch scratch(wIn + 6, 2 * (wIn + 6), guard, 7);
            moxcc::base::AhdInterior16u(s, src.step(), interior, want.row0(), want.step(), scratch.ptr(),
                                        scratch.step());
            {
                moxtest::Plane got = ahdtest::DestPlane<uint16_t>(wIn, hIn, 1, false, guard);
                const Scratch sc(wIn + 6, -2 * (wIn + 6), guard == Guard::kEnd ? Guard::kStart : Guard::kEnd, 8);
                ahd::AhdPhaseDispatch16u(s, src.step(), interior, got.row0(), got.step(), sc.ptr(), sc.step(), 0, W - 1,
                                         H - 1);
                EXPECT_TRUE(got.SameBytes(want)) << "rectangle kernel, wIn " << wIn << " hIn " << hIn;
            }
            for (Isa isa : isas) {
                moxtest::Plane got = ahdtest::DestPlane<uint16_t>(wIn, hIn, 1, false, guard);
                const Scratch sc(wIn + 6, 2 * (wIn + 6), guard, 9);
                ahd::AhdInterior16uFor(isa)(s, src.step(), interior, got.row0(), got.step(), sc.ptr(), sc.step());
                EXPECT_TRUE(got.SameBytes(want)) << moxtest::IsaName(isa) << " wIn " << wIn << " hIn " << hIn;
            }
        }
    }
}

// No kernel touches a scratch element at or beyond w + 6 of a row, nor one at
// or beyond w + 2 of a D row, whatever the width's parity.
TEST(DemosaicAhd16uInterior, ScratchRowsStayInTheirElements) {
    const int W = 40, H = 22;
    const auto img = ahdtest::TestImage<uint16_t>(W, H, Pixels::kFull, 5);
    for (int w : {1, 2, 3, 6, 7, 16, 29}) {
        for (int code = 0; code < 4; ++code) {
            const Scratch scratch(w + 6 + 5, 2 * (w + 6 + 5), Guard::kEnd, 11);
            std::vector<uint16_t> out(size_t(w) * 3 * 5);
            ahd::AhdPhaseDispatch16u(img.data(), 2 * W, {W - w, 3, w, 5}, reinterpret_cast<uint8_t*>(out.data()), 6 * w,
                                     scratch.ptr(), scratch.step(), code, W - 1, H - 1);
            EXPECT_TRUE(scratch.TailsUnchanged(w + 6)) << "rectangle kernel, w " << w << " code " << code;
        }
    }
    for (Isa isa : AllIsas()) {
        for (int wIn : {2, 4, 14, 16, 28}) {
            const Scratch scratch(wIn + 6 + 3, 2 * (wIn + 6 + 3), Guard::kEnd, 12);
            std::vector<uint16_t> out(size_t(wIn) * 3 * 6);
            ahd::AhdInterior16uFor(isa)(img.data(), 2 * W, {6, 6, wIn, 6}, reinterpret_cast<uint8_t*>(out.data()),
                                        6 * wIn, scratch.ptr(), scratch.step());
            EXPECT_TRUE(scratch.TailsUnchanged(wIn + 6)) << moxtest::IsaName(isa) << " interior, wIn " << wIn;
        }
    }
}

// The interior code this processor gets.
TEST(DemosaicAhd16uInterior, ExportSelectsTheVectorInterior) {
    ahdtest::ExpectVectorInteriorSelected<uint16_t>(moxiDemosaicAHD_16u_C1C3R);
}

TEST(DemosaicAhd16uInterior, HostGetsTheVectorInterior) {
    EXPECT_EQ(ahd::AhdInterior16uFor(Isa::kBase), &moxcc::base::AhdInterior16u);
    if (moxcc::HostIsa() >= Isa::kAvx512) {
        EXPECT_EQ(ahd::AhdInterior16uFor(moxcc::HostIsa()), &moxcc::avx512::AhdInterior16u);
    }
}

}  // namespace
