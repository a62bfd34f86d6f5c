// AHD demosaicing, 8-bit: the checks and the empty clip through the table
// both exports share, the cut's byte offsets, the forms the 8-bit vector
// code relies on, the four rectangle kernels and the export against the
// model (ahd_model.h) byte for byte, offsets beyond 32 bits, and the AVX-512
// interior against the R-origin rectangle kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ahd_test_support.h"
#include "demosaic_ahd/ahd8u.h"
#include "demosaic_ahd/ahd_forms.h"
#include "support/sparse_mapping.h"

namespace {

using ahdtest::AhdModel;
using ahdtest::AllIsas;
using ahdtest::CallCase;
using ahdtest::Pixels;
using moxcc::Isa;
using moxcc::ahd::AhdPlan;
using moxtest::Guard;
namespace ahd = moxcc::ahd;

using Model = AhdModel<uint8_t>;
using Scratch = ahdtest::ScratchArea<uint8_t>;

// ------------------------------------------------------------------ checks

TEST(DemosaicAhd8u, ChecksInOrderAndWriteNothing) {
    ahdtest::ExpectChecksInOrder<uint8_t>(ahd::AhdCheckArgs8u, moxiDemosaicAHD_8u_C1C3R);
}

TEST(DemosaicAhd8u, EmptyClipWritesNothing) {
    ahdtest::ExpectEmptyClipWritesNothing<uint8_t>(moxiDemosaicAHD_8u_C1C3R);
}

// The driver's regions start 3 bytes a pixel and dstStep bytes a row from
// the caller's dst, in 64 bits.
TEST(DemosaicAhd8u, DriverOffsetsInBytes) {
    const auto planOf = [](RoiRect roi, int32_t dstStep) {
        AhdPlan plan;
        uint8_t dummy = 0;
        ahd::AhdDriver8u(&dummy, roi, {100, 80}, 0, &dummy, dstStep, CfaGridRGGB, &dummy, 0, Isa::kBase, &plan);
        return plan;
    };
    const AhdPlan p = planOf({0, 0, 100, 80}, 1001);
    ASSERT_EQ(p.count, 5);
    EXPECT_EQ(p.calls[0].dstOffset, 6 * 1001 + 18);   // interior (6, 6)
    EXPECT_EQ(p.calls[2].dstOffset, 74 * 1001);       // bottom
    EXPECT_EQ(p.calls[4].dstOffset, 6 * 1001 + 282);  // right, column 94
    const AhdPlan huge = planOf({-5, -7, INT_MAX, INT_MAX}, INT_MAX);
    ASSERT_EQ(huge.count, 5);
    EXPECT_EQ(huge.calls[1].dstOffset, int64_t{7} * INT_MAX + 15);
    EXPECT_EQ(huge.calls[2].dstOffset, int64_t{81} * INT_MAX + 15);
    EXPECT_EQ(planOf({0, 0, 100, 80}, -1001).calls[2].dstOffset, 74 * -1001);
}

// A site code above 3 reaches no kernel: nothing is read or written.
TEST(DemosaicAhd8u, DispatcherIgnoresCodesAbove3) {
    const auto img = ahdtest::TestImage<uint8_t>(8, 8, Pixels::kFull, 5);
    moxtest::Plane dst = ahdtest::DestPlane<uint8_t>(8, 8);
    const Scratch scratch(14, 14, Guard::kEnd, 6);
    const auto before = dst.Snapshot();
    for (int32_t code : {4, 5, -1, INT_MIN}) {
        ahd::AhdPhaseDispatch8u(img.data(), 8, {0, 0, 8, 8}, dst.row0(), dst.step(), scratch.ptr(), scratch.step(),
                                code, 7, 7);
        EXPECT_TRUE(dst.Unchanged(before)) << code;
        EXPECT_TRUE(scratch.Untouched()) << code;
    }
}

// ---------------------------------------------------------------- forms

// The 8-bit values the vector forms are built to (worked by hand).
TEST(DemosaicAhd8uForms, EightBitValues) {
    EXPECT_EQ((ahd::AhdPairColour<uint8_t>(255, 255, 255, 0, 0)), 255);  // 510 unclamped
    EXPECT_EQ((ahd::AhdPairColour<uint8_t>(0, 0, 0, 255, 255)), 0);      // -255 unclamped
    EXPECT_EQ((ahd::AhdDiagonalColour<uint8_t>(0, 0, 4 * 255)), 0);      // -255 unclamped
    EXPECT_EQ((ahd::AhdDiagonalColour<uint8_t>(250, 4 * 200, 0)), 255);
    EXPECT_EQ((ahd::AhdPairColour<uint8_t>(100, 10, 13, 12, 14)), 98);  // -3 >> 1 = -2
    EXPECT_EQ(ahd::AhdGreen(255, 255, 0, 255, 255), 255);
    EXPECT_EQ(ahd::AhdGreen(0, 254, 255, 0, 0), 254);  // 127 + 127, clamped to 254
    // Y's sum at white is 56228, above the signed 16-bit range.
    EXPECT_EQ(66 * 255 + 129 * 255 + 25 * 255 + 128, 56228);
    EXPECT_EQ(ahd::AhdMetric(255, 255, 255).y, 219);
    EXPECT_EQ(ahd::AhdMetric(0, 255, 0).u, -74);  // the floor of -73.2
    EXPECT_EQ(ahd::AhdMetric(0, 255, 0).v, -94);
    EXPECT_EQ(ahd::AhdDistC(ahd::AhdMetric(0, 255, 0), ahd::AhdMetric(255, 0, 255)), 57248u);  // 148^2 + 188^2
}

// The chrominance distance of any two 8-bit colours fits 16 unsigned bits:
// the largest is green against magenta. Only the points of largest and
// smallest V for each U can be farthest apart (the others lie between them).
TEST(DemosaicAhd8uForms, ChromaDistanceFits16BitsExhaustive) {
    int lo[256], hi[256];
    std::fill(lo, lo + 256, INT_MAX);
    std::fill(hi, hi + 256, INT_MIN);
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                const ahd::AhdYuv m = ahd::AhdMetric(r, g, b);
                ASSERT_TRUE(m.u >= -128 && m.u < 128);
                lo[m.u + 128] = std::min(lo[m.u + 128], m.v);
                hi[m.u + 128] = std::max(hi[m.u + 128], m.v);
            }
        }
    }
    std::vector<ahd::AhdYuv> edge;
    for (int u = -128; u < 128; ++u) {
        if (lo[u + 128] > hi[u + 128]) continue;
        edge.push_back({0, u, lo[u + 128]});
        edge.push_back({0, u, hi[u + 128]});
    }
    uint32_t largest = 0;
    for (const auto& a : edge)
        for (const auto& b : edge) largest = std::max(largest, ahd::AhdDistC(a, b));
    EXPECT_EQ(largest, 57248u);
}

// The selection of a block of 64 at once gives the pixel-by-pixel choices,
// runs of zero sums crossing blocks included.
TEST(DemosaicAhd8uForms, BlockSelectionMatchesSteps) {
    std::mt19937 gen(17);
    for (int trial = 0; trial < 2000; ++trial) {
        // Mostly zero sums, in runs, so that runs cross the block boundaries.
        const int zeros = trial % 4;
        int32_t last = ahd::kSelectStart;
        uint64_t carried = 0;
        for (int block = 0; block < 3; ++block) {
            uint64_t negative = 0, zero = 0, wantV = 0;
            for (int i = 0; i < 64; ++i) {
                const uint32_t r = gen() % 8;
                const int sum = r <= uint32_t(zeros + 3) ? 0 : (r % 2 ? -1 : 1) * int(1 + gen() % 36);
                if (sum < 0) negative |= uint64_t{1} << i;
                if (sum == 0) zero |= uint64_t{1} << i;
                if (!ahd::AhdSelectStep(sum, last)) wantV |= uint64_t{1} << i;
            }
            const uint64_t got = ahd::AhdSelectBlock(negative, zero, carried);
            ASSERT_EQ(got, wantV) << "trial " << trial << " block " << block;
            carried = got >> 63;
        }
    }
    EXPECT_EQ(ahd::AhdSelectBlock(0, ~uint64_t{0}, 0), 0u);            // all zero sums: H
    EXPECT_EQ(ahd::AhdSelectBlock(0, ~uint64_t{0}, 1), ~uint64_t{0});  // after a V: V
    EXPECT_EQ(ahd::AhdSelectBlock(1, ~uint64_t{1}, 0), ~uint64_t{0});
    EXPECT_EQ(ahd::AhdSelectBlock(uint64_t{1} << 63, 0, 1), uint64_t{1} << 63);
}

// ------------------------------------------------- the rectangle kernels

TEST(DemosaicAhd8uKernels, RegionsAtEveryEdgeMatchModel) {
    ahdtest::ExpectRegionsAtEveryEdgeMatchModel<uint8_t>(ahd::AhdPhaseDispatch8u);
}

TEST(DemosaicAhd8uKernels, SmallImagesMatchModel) {
    ahdtest::ExpectSmallImagesMatchModel<uint8_t>(ahd::AhdPhaseDispatch8u);
}

// One value per colour (r at every R site, g at every G site, b at every B
// site) gives (r, g, b) at every pixel, in every instance: a swapped channel
// or a wrong site phase shows at once.
TEST(DemosaicAhd8uKernels, OneValuePerColour) {
    const int W = 11, H = 9;
    const uint8_t value[3] = {201, 37, 118};  // R, G, B
    for (CfaGrid grid = 0; grid < 4; ++grid) {
        static const char* kTiles[4] = {"BGGR", "RGGB", "GBRG", "GRBG"};
        std::vector<uint8_t> img(size_t(W) * H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const char c = kTiles[grid][(y & 1) * 2 + (x & 1)];
                img[size_t(y) * W + x] = value[c == 'R' ? 0 : c == 'G' ? 1 : 2];
            }
        }
        for (RoiRect r : {RoiRect{0, 0, W, H}, RoiRect{1, 0, 4, 3}, RoiRect{3, 5, 5, 4}, RoiRect{10, 8, 1, 1}}) {
            const int code = ahd::SiteCodeAt(ahd::kCfaGridToSiteCode[grid], r.x, r.y);
            std::vector<uint8_t> out(size_t(r.width) * r.height * 3), buffer(size_t(30) * (r.width + 6));
            ahd::AhdPhaseDispatch8u(img.data(), W, r, out.data(), 3 * r.width, buffer.data(), r.width + 6, code, W - 1,
                                    H - 1);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], value[i % 3]) << "grid " << grid << " code " << code << " pixel " << i / 3;
        }
    }
}

TEST(DemosaicAhd8uKernels, MirrorEquivalence) { ahdtest::ExpectMirrorEquivalence<uint8_t>(ahd::AhdPhaseDispatch8u); }

// No kernel touches a scratch byte at or beyond w + 6 of a row, nor one at
// or beyond w + 2 of a D row, whatever the width.
TEST(DemosaicAhd8uKernels, ScratchRowsStayInTheirBytes) {
    const int W = 150, H = 22;
    const auto img = ahdtest::TestImage<uint8_t>(W, H, Pixels::kFull, 5);
    for (int w : {1, 2, 3, 6, 7, 16, 29}) {
        for (int code = 0; code < 4; ++code) {
            const Scratch scratch(w + 6 + 5, w + 6 + 5, Guard::kEnd, 11);
            std::vector<uint8_t> out(size_t(w) * 3 * 5);
            ahd::AhdPhaseDispatch8u(img.data(), W, {W - w, 3, w, 5}, out.data(), 3 * w, scratch.ptr(), scratch.step(),
                                    code, W - 1, H - 1);
            EXPECT_TRUE(scratch.TailsUnchanged(w + 6)) << "rectangle kernel, w " << w << " code " << code;
        }
    }
    for (Isa isa : AllIsas()) {
        for (int wIn : {2, 4, 14, 58, 60, 62, 64, 66, 122, 124}) {
            const Scratch scratch(wIn + 6 + 7, wIn + 6 + 7, Guard::kEnd, 12);
            std::vector<uint8_t> out(size_t(wIn) * 3 * 6);
            ahd::AhdInterior8uFor(isa)(img.data(), W, {6, 6, wIn, 6}, out.data(), 3 * wIn, scratch.ptr(),
                                       scratch.step());
            EXPECT_TRUE(scratch.TailsUnchanged(wIn + 6)) << moxtest::IsaName(isa) << " interior, wIn " << wIn;
        }
    }
}

// ----------------------------------------------------------- the export

// Random images from 5 x 5 to 40 x 40, random rectangles (reaching past
// every edge, negative origins included), random steps and signs, every
// grid, on every code path.
TEST(DemosaicAhd8u, ExportMatchesModel) {
    std::mt19937 gen(2024);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    std::vector<CallCase> cases;
    for (int i = 0; i < 48; ++i) {
        CallCase c{pick(5, 40), pick(5, 40), CfaGrid(i % 4), {}};
        c.roi = {pick(-6, c.W - 1), pick(-6, c.H - 1), 0, 0};
        c.roi.width = pick(1, c.W + 8);
        c.roi.height = pick(1, c.H + 8);
        c.pixels = i % 3 == 0 ? Pixels::kExtremes : Pixels::kFull;
        c.srcPad = pick(0, 3);
        c.dstPad = pick(0, 5);
        c.negative = i % 5 == 2;
        c.guard = i % 2 ? Guard::kStart : Guard::kEnd;
        // The clip's width + 6, plus 0..2 bytes, odd or even, either sign.
        const int clipped = std::min(c.roi.x + c.roi.width, c.W) - std::max(c.roi.x, 0);
        if (clipped > 0 && i % 3 != 1) c.bufferStep = (clipped + 6 + pick(0, 2)) * (i % 6 == 0 ? -1 : 1);
        cases.push_back(c);
    }
    cases.push_back({40, 40, CfaGridRGGB, {0, 0, 40, 40}});
    cases.push_back({40, 40, CfaGridGRBG, {-3, -2, 50, 50}, Pixels::kExtremes, 1, 2, true});
    for (Isa isa : AllIsas()) {
        uint32_t k = 0;
        for (const CallCase& c : cases)
            EXPECT_TRUE(ahdtest::ExportMatchesModel<uint8_t>(ahd::AhdCheckArgs8u, c, isa, 700 + k++))
                << ahdtest::Describe(c, isa);
    }
}

// Source and destination rows near 2^30 bytes apart: rows 2 and below lie
// 2^31 bytes and more from the first, where a product of row and step formed
// in 32 bits wraps (and lands on an inaccessible page). Either sign.
TEST(DemosaicAhd8uHuge, RowsBeyond2To31Bytes) {
    const int W = 24, H = 20;
    const int64_t srcStep = (int64_t{1} << 30) + 64, dstStep = (int64_t{1} << 30) + 192;
    const auto img = ahdtest::TestImage<uint8_t>(W, H, Pixels::kFull, 31);
    std::vector<uint8_t> want(size_t(W) * H * 3), buffer(size_t(30) * (W + 6));
    for (Isa isa : AllIsas()) {
        ASSERT_EQ(ahd::AhdCheckArgs8u(img.data(), {0, 0, W, H}, {W, H}, W, want.data(), 3 * W, CfaGridBGGR,
                                      buffer.data(), W + 6, isa),
                  StatusOk);
        for (bool upward : {false, true}) {
            const moxtest::SparseRows src(H, srcStep, W, upward), dst(H, dstStep, 3 * W, upward);
            for (int y = 0; y < H; ++y) {
                std::memcpy(src.Row(y), &img[size_t(y) * W], W);
                std::memset(dst.Row(y), 0, 3 * W);
            }
            ASSERT_EQ(ahd::AhdCheckArgs8u(src.row0(), {0, 0, W, H}, {W, H}, int32_t(src.step()), dst.row0(),
                                          int32_t(dst.step()), CfaGridBGGR, buffer.data(), W + 6, isa),
                      StatusOk);
            for (int y = 0; y < H; ++y)
                ASSERT_EQ(std::memcmp(dst.Row(y), &want[size_t(y) * W * 3], 3 * W), 0)
                    << moxtest::IsaName(isa) << (upward ? " negative steps" : "") << " row " << y;
        }
    }
}

// ---------------------------------------------------------- interior code

// Test images for the interior: random, 0 / 255, one flat value, and
// saturated colours, one per 2 x 2 tile of the grid: among them magenta
// against green, the largest chrominance distance, and (0, 180, 0) with
// magenta's luminance, where distances above 32767 decide.
enum class Interior { kRandom, kExtremes, kFlat, kSaturated };
std::vector<uint8_t> InteriorImage(int W, int H, Interior kind, uint32_t rngSeed) {
    if (kind == Interior::kRandom) return ahdtest::TestImage<uint8_t>(W, H, Pixels::kFull, rngSeed);
    if (kind == Interior::kExtremes) return ahdtest::TestImage<uint8_t>(W, H, Pixels::kExtremes, rngSeed);
    std::vector<uint8_t> img(size_t(W) * H, 173);
    if (kind == Interior::kSaturated) {
        static const uint8_t kColours[6][3] = {{255, 0, 255}, {0, 255, 0}, {0, 180, 0},
                                               {255, 0, 0},   {0, 0, 255}, {0, 100, 157}};
        std::mt19937 gen(rngSeed);
        for (int ty = 0; ty < H; ty += 2) {
            for (int tx = 0; tx < W; tx += 2) {
                const uint8_t* rgb = kColours[gen() % 6];
                for (int y = ty; y < std::min(ty + 2, H); ++y)
                    for (int x = tx; x < std::min(tx + 2, W); ++x)  // BGGR
                        img[size_t(y) * W + x] = rgb[(x + y) % 2 ? 1 : y % 2 ? 0 : 2];
            }
        }
    }
    return img;
}

// The base interior gives the bytes of the R-origin rectangle kernel, and
// the AVX-512 interior those of the base interior, in the destination and in
// the green and D rows of the scratch (the last rows' greens and D values
// are left there), for every even wIn from 2 to 130 and hIn from 2 to 10.
// The source is an image exactly as large as the interior's reach (5 pixels
// around it), each row against a guard page at its end or its start; the
// scratch rows are exactly wIn + 6 bytes apart, either sign, in a buffer
// that ends (or starts) on a guard page.
TEST(DemosaicAhd8uInterior, VectorEqualsBaseAndTheRectangleKernel) {
    MOXTEST_REQUIRE_ISA(Isa::kAvx512);
    for (int wIn = 2; wIn <= 130; wIn += 2) {
        for (int hIn = 2; hIn <= 10; hIn += 2) {
            for (Interior kind : {Interior::kRandom, Interior::kExtremes, Interior::kFlat, Interior::kSaturated}) {
                const int W = wIn + 10, H = hIn + 10;
                const Guard guard = (wIn / 2 + hIn / 2) % 2 ? Guard::kStart : Guard::kEnd;
                const auto img = InteriorImage(W, H, kind, 900 + wIn * 16 + hIn);
                const bool negative = wIn % 8 == 6;
                const moxtest::GuardedRows src(W, H, hIn % 8 == 2 ? Guard::kEnd : Guard::kStart, negative);
                for (int y = 0; y < H; ++y) std::memcpy(src.Row(y), &img[size_t(y) * W], size_t(W));
                const RoiRect interior{5, 5, wIn, hIn};  // BGGR: (5, 5) is an R site
                // Every sign of the step against a guard page at either end.
                const int32_t step = hIn % 4 == 0 ? -(wIn + 6) : wIn + 6;
                const Guard scratchGuard = (wIn / 2) % 2 ? Guard::kEnd : Guard::kStart;
                const auto run = [&](ahd::AhdInteriorKernel<uint8_t> kernel, const Scratch& sc) {
                    moxtest::Plane out = ahdtest::DestPlane<uint8_t>(wIn, hIn, 1, negative, guard);
                    kernel(src.row0(), src.step(), interior, out.row0(), out.step(), sc.ptr(), sc.step());
                    return out;
                };
                const Scratch baseScratch(wIn + 6, step, scratchGuard, 9 + wIn);
                const moxtest::Plane want = run(moxcc::base::AhdInterior8u, baseScratch);
                const std::string what = " wIn " + std::to_string(wIn) + " hIn " + std::to_string(hIn) +
                                         " image kind " + std::to_string(int(kind)) + " bufferStep " +
                                         std::to_string(step);
                {
                    moxtest::Plane got = ahdtest::DestPlane<uint8_t>(wIn, hIn, 1, negative, guard);
                    const Scratch sc(wIn + 6, wIn + 6, guard, 7);
                    ahd::AhdPhaseDispatch8u(src.row0(), src.step(), interior, got.row0(), got.step(), sc.ptr(),
                                            sc.step(), 0, W - 1, H - 1);
                    ASSERT_TRUE(got.SameBytes(want)) << "rectangle kernel" << what;
                }
                for (Isa isa : moxtest::VectorIsas()) {
                    const Scratch sc(wIn + 6, step, scratchGuard, 9 + wIn);
                    ASSERT_TRUE(run(ahd::AhdInterior8uFor(isa), sc).SameBytes(want)) << moxtest::IsaName(isa) << what;
                    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 19, 24, 29}) {
                        const size_t n = size_t(k < 10 ? wIn + 6 : wIn + 2);
                        ASSERT_EQ(std::memcmp(sc.Row(k), baseScratch.Row(k), n), 0)
                            << moxtest::IsaName(isa) << " scratch row " << k << what;
                    }
                }
            }
        }
    }
}

// Runs of zero sums that cross the vector interior's 64-pixel blocks keep
// the choice made before the run where the two candidates differ: images
// found by the model with such a pixel at the start of the second block
// (pixel 64) of some row, then the interior against the model.
TEST(DemosaicAhd8uInterior, ZeroSumRunsCarryTheChoiceAcrossBlocks) {
    MOXTEST_REQUIRE_ISA(Isa::kAvx512);
    const int wIn = 100, hIn = 4, W = wIn + 10, H = hIn + 10;
    int found = 0;
    for (uint32_t rngSeed = 0; rngSeed < 200 && found < 3; ++rngSeed) {
        const auto img = ahdtest::TestImage<uint8_t>(W, H, rngSeed % 2 ? Pixels::kFull : Pixels::kExtremes, rngSeed);
        const Model model(img, W, H, CfaGridBGGR);
        // D of columns 4..70 (pixels 0..64 of the interior and their sides).
        std::vector<int> d(size_t(H) * 71);
        for (int y = 4; y <= 5 + hIn; ++y)
            for (int x = 4; x <= 70; ++x) d[size_t(y) * 71 + x] = model.D(x, y);
        bool carries = false;
        for (int y = 5; y < 5 + hIn && !carries; ++y) {
            int last = 1;
            for (int x = 5; x <= 5 + 64; ++x) {
                int s = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) s += d[size_t(y + j) * 71 + x + i];
                if (x == 5 + 64) carries = s == 0 && last < 0 && model.Candidate(0, x, y) != model.Candidate(1, x, y);
                if (s != 0) last = s;
            }
        }
        if (!carries) continue;
        ++found;
        const moxtest::Plane src = ahdtest::SourcePlane(img, W, H);
        moxtest::Plane dst = ahdtest::DestPlane<uint8_t>(wIn, hIn);
        const Scratch sc(wIn + 6, wIn + 6, Guard::kEnd, 3);
        AhdPlan one;
        one.count = 1;
        one.calls[0] = {true, {5, 5, wIn, hIn}, 0, 0};
        const auto want = ahdtest::ExpectedDest(model, dst, {5, 5, wIn, hIn}, one);
        ahd::AhdInterior8uFor(Isa::kAvx512)(src.row0(), src.step(), {5, 5, wIn, hIn}, dst.row0(), dst.step(), sc.ptr(),
                                            sc.step());
        EXPECT_TRUE(ahdtest::SameDest(want, dst, 1)) << "image " << rngSeed;
    }
    EXPECT_EQ(found, 3);
}

// The interior code this processor gets.
TEST(DemosaicAhd8uInterior, ExportSelectsTheVectorInterior) {
    ahdtest::ExpectVectorInteriorSelected<uint8_t>(moxiDemosaicAHD_8u_C1C3R);
}

TEST(DemosaicAhd8uInterior, HostGetsTheVectorInterior) {
    EXPECT_EQ(ahd::AhdInterior8uFor(Isa::kBase), &moxcc::base::AhdInterior8u);
    if (moxcc::HostIsa() >= Isa::kAvx512) {
        EXPECT_EQ(ahd::AhdInterior8uFor(moxcc::HostIsa()), &moxcc::avx512::AhdInterior8u);
    }
}

}  // namespace
