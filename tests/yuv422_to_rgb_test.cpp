// YUV 4:2:2 -> RGB: checks, forms, column split, odd widths, whole-image run,
// and base against vector kernels.
#include <gtest/gtest.h>

#include <vector>

#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "yuv/yuv422_to_rgb_forms.h"
#include "yuv422_test_support.h"

namespace {

using namespace yuv422test;
using moxcc::Isa;
using moxcc::yuv::Rgb;

// ---- the export table ----------------------------------------------------------------

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
using moxtest::Steps;
namespace yuv = moxcc::yuv;

// Source side of the three exports that take a step array (P3AC4R, P3C3R, P3R). Their entries also
// list kSrcSteps among the checks, which the packed entries leave out because there is no step
// argument to test.
const moxtest::SideLayout kYuv = moxtest::PlanesSide(moxtest::YuvPlanes({2, true}, {}), Steps::kPerPlane);
// The same planes with rows back to back, for P3 and P3C3, whose calls pass only pointers and the
// size.
const moxtest::SideLayout kYuvPacked = moxtest::PlanesSide(moxtest::YuvPlanes({2, true}, {}), Steps::kRowsBackToBack);
// Works on its own copy of the layout, so the side passed in keeps its steps.
moxtest::SideLayout Packed(moxtest::SideLayout s) {
    s.steps = Steps::kRowsBackToBack;
    return s;
}
// Hands a driver the planes and steps held by the call. This also serves P3 and P3C3: their
// exports take no steps, but their drivers still get them.
moxcc::SrcSide<uint8_t, 3> Yuv(const Call<>& c) { return moxcc::Planar<3>(c.src.data(), c.srcSteps.data()); }

// One entry per export, rebuilt on each call. Order and names both matter: FarRows picks P3R by
// its index 5, and HeadStepAndWholeLines finds its entries by name.
std::vector<ExportCase<>> Table() {
    using moxcc::Interleaved;
    using moxcc::Planar;
    // The lists below keep one order: null arguments, size, plane pointers, then steps. kDstPlanes
    // appears just for the planar destinations and kSrcSteps just where the export takes steps.
    constexpr Check kNullSrc = Check::kNullSrc, kNullDst = Check::kNullDst, kSize = Check::kSize,
                    kSrcPlanes = Check::kSrcPlanes, kDstPlanes = Check::kDstPlanes, kSrcSteps = Check::kSrcSteps;
    // In the entries spelled out here, `.call` goes through the public export, while `.drive` goes
    // straight to the driver with a given kernel set. Both must describe the same conversion, or
    // comparisons between them mean nothing.
    return {
        moxtest::InterleavedExportCase<moxiYUV422ToRGB_8u_C2C3R, yuv::YUV422ToRGB_8u_C2C3R>("moxiYUV422ToRGB_8u_C2C3R",
                                                                                            2, 3),
        {.name = "moxiYUV422ToRGB_8u_P3",
         .src = kYuvPacked,
         .dst = Packed(moxtest::PlanarSide(3)),
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kDstPlanes},
         .call = [](const Call<>& c) { return moxiYUV422ToRGB_8u_P3(c.SrcPlanes(), c.DstArray(), c.roi); },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::YUV422ToRGB_8u_P3(
                     {.src = Yuv(c), .dst = Planar<3>(c.dst.data(), c.DstStep()), .width = c.w(), .height = c.h()},
                     isa);
                 // The lambda supplies the status itself; nothing the driver might return is
                 // looked at.
                 return StatusOk;
             }},
        {.name = "moxiYUV422ToRGB_8u_P3AC4R",
         .src = kYuv,
         .dst = moxtest::InterleavedSide(4),
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kSrcSteps},
         .call =
             [](const Call<>& c) {
                 return moxiYUV422ToRGB_8u_P3AC4R(c.SrcPlanes(), c.SrcStepArray(), c.Dst(), c.DstStep(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::YUV422ToRGB_8u_P3AC4R(
                     {.src = Yuv(c), .dst = Interleaved(c.Dst(), c.DstStep()), .width = c.w(), .height = c.h()}, isa);
                 return StatusOk;
             }},
        {.name = "moxiYUV422ToRGB_8u_P3C3",
         .src = kYuvPacked,
         .dst = Packed(moxtest::InterleavedSide(3)),
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes},
         .call = [](const Call<>& c) { return moxiYUV422ToRGB_8u_P3C3(c.SrcPlanes(), c.Dst(), c.roi); },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::YUV422ToRGB_8u_P3C3(
                     {.src = Yuv(c), .dst = Interleaved(c.Dst(), c.DstStep()), .width = c.w(), .height = c.h()}, isa);
                 return StatusOk;
             }},
        {.name = "moxiYUV422ToRGB_8u_P3C3R",
         .src = kYuv,
         .dst = moxtest::InterleavedSide(3),
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kSrcSteps},
         .call =
             [](const Call<>& c) {
                 return moxiYUV422ToRGB_8u_P3C3R(c.SrcPlanes(), c.SrcStepArray(), c.Dst(), c.DstStep(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::YUV422ToRGB_8u_P3C3R(
                     {.src = Yuv(c), .dst = Interleaved(c.Dst(), c.DstStep()), .width = c.w(), .height = c.h()}, isa);
                 return StatusOk;
             }},
        {.name = "moxiYUV422ToRGB_8u_P3R",
         .src = kYuv,
         .dst = moxtest::PlanarSide(3),
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kDstPlanes, kSrcSteps},
         .call =
             [](const Call<>& c) {
                 // One destination step serves all three planes, whereas the source has a step per
                 // plane.
                 return moxiYUV422ToRGB_8u_P3R(c.SrcPlanes(), c.SrcStepArray(), c.DstArray(), c.DstStep(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::YUV422ToRGB_8u_P3R(
                     {.src = Yuv(c), .dst = Planar<3>(c.dst.data(), c.DstStep()), .width = c.w(), .height = c.h()},
                     isa);
                 return StatusOk;
             }},
    };
}

class YUV422ToRGBExport : public ::testing::TestWithParam<ExportCase<>> {};
TEST_P(YUV422ToRGBExport, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(YUV422ToRGBExport, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(YUV422ToRGBExport, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }
// The entry's name becomes the test's suffix, so it must be unique and hold only letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(YUV422ToRGB, YUV422ToRGBExport, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name; });

// Row offsets past 2^31 bytes: the row walk of the drivers.
TEST(YUV422ToRGBRows, FarRows) {
    // Index 5 is the last entry, P3R. Inserting or reordering entries in Table() means changing
    // this index too.
    const auto table = Table();
    for (Isa isa : moxtest::AllIsas()) moxtest::ExpectFarRows(table[5], isa);  // P3R: a step each
}

// ---- forms on the named values -----------------------------------------------------

::testing::AssertionResult Is(Rgb p, int r, int g, int b) {
    if (p.r == r && p.g == g && p.b == b) return ::testing::AssertionSuccess();
    // The casts print the channels as numbers even where they are byte-sized and would otherwise
    // stream as characters.
    return ::testing::AssertionFailure() << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ") not (" << r
                                         << ", " << g << ", " << b << ")";
}

TEST(YUV422ToRGBForms, NamedValues) {
    using namespace moxcc::yuv;
    // (81, 90, 240): one lower in the truncating and halved forms than in the rounded ones.
    const int y = 81, u = 90 - 128, v = 240 - 128;
    // The forms take chroma already centred on zero: here u = 90 - 128 = -38 and v = 240 - 128 =
    // 112.
    EXPECT_TRUE(Is(HalvedReducedForm(y, u, v), 208, 30, 3));
    EXPECT_TRUE(Is(Q16TruncatedForm(y, u, v), 208, 30, 3));
    EXPECT_TRUE(Is(Q13TruncatedForm(y, u, v), 208, 30, 3));
    EXPECT_TRUE(Is(Q16RoundedForm(y, u, v), 209, 31, 4));
    EXPECT_TRUE(Is(Rounded16Form(y, u, v), 209, 31, 4));
    // (0, 20, 5): G 113 in the Q13 truncated form, 114 in the Q16 truncated one.
    EXPECT_EQ(Q13TruncatedForm(0, 20 - 128, 5 - 128).g, 113);
    // The two truncated forms are therefore not interchangeable. PlanarLonePixelOfThePlanarKernel
    // relies on this same one-level gap to see which form a column took.
    EXPECT_EQ(Q16TruncatedForm(0, 20 - 128, 5 - 128).g, 114);
    // (0, 95, 0): G 86 with the reduced halved set, 87 in the Q16 truncated form.
    EXPECT_EQ(HalvedReducedForm(0, 95 - 128, -128).g, 86);
    // The split and run tests reuse these samples: a G of 86 marks the vector part and 87 the
    // rest.
    EXPECT_EQ(Q16TruncatedForm(0, 95 - 128, -128).g, 87);
    // Neutral grey stays grey; white gives G 131 or 130.
    for (auto* form : {&Q16TruncatedForm, &Q16RoundedForm, &Rounded16Form, &HalvedReducedForm, &Q13TruncatedForm}) {
        // With both centred chroma values at zero, R, G and B must all equal Y in each form.
        EXPECT_TRUE(Is(form(128, 0, 0), 128, 128, 128));
        // Full luma with the largest centred chroma puts R and B at the ceiling of 255 in each
        // form, so only G can tell the forms apart here.
        const Rgb w = form(255, 127, 127);
        EXPECT_EQ(w.r, 255);
        EXPECT_EQ(w.b, 255);
    }
    EXPECT_EQ(Q16RoundedForm(255, 127, 127).g, 131);
    EXPECT_EQ(Rounded16Form(255, 127, 127).g, 131);
    EXPECT_EQ(HalvedReducedForm(255, 127, 127).g, 130);
    // The width-1 rule: (Y, U) = (100, 200) gives (182, 29, 246).
    EXPECT_TRUE(Is(Width1Form(100, 200 - 128), 182, 29, 246));
}

// ---- odd widths through the exports -----------------------------------------------------

TEST(YUV422ToRGBExports, PackedWidthOneTakesUAsV) {
    const int h = 3;
    // Rows 4 bytes apart; the bytes after each Y, U are not the pixel's.
    std::vector<uint8_t> src = {100, 200, 7, 7, 100, 200, 7, 7, 0, 255, 7, 7};
    // Each output row is 3 bytes of pixel and 2 of gap; the 0xee filling shows whether the gap is
    // left alone.
    std::vector<uint8_t> dst(5 * h, 0xee);
    ASSERT_EQ(moxiYUV422ToRGB_8u_C2C3R(src.data(), 4, dst.data(), 5, {1, h}), StatusOk);
    // In the third row U = 255 is 127 once centred and serves as both chroma values: R is 144,
    // while G and B sit at the ends of the range, 0 and 255.
    const std::vector<uint8_t> expected = {182, 29, 246, 0xee, 0xee, 182, 29, 246, 0xee, 0xee, 144, 0, 255, 0xee, 0xee};
    EXPECT_EQ(dst, expected);
}

TEST(YUV422ToRGBExports, PackedLonePixelTakesThePrecedingV) {
    using namespace moxcc::yuv;
    // Odd widths from 3 up, so that the lone last pixel has a pair before it to take V from.
    for (int w : {3, 5, 17, 33}) {
        // Exactly 2 * w bytes: the row ends with the lone pixel's Y and U, and no V follows.
        std::vector<uint8_t> src(2 * w);
        moxtest::Random rng(w);
        rng.Fill(src.data(), src.size());
        std::vector<uint8_t> dst(3 * w + 3, 0xee);
        ASSERT_EQ(moxiYUV422ToRGB_8u_C2C3R(src.data(), 2 * w, dst.data(), 3 * w, {w, 1}), StatusOk);
        const int x = w - 1;
        // V sits in the second byte of the pixel before, at 2 * (x - 1) + 1 = 2 * x - 1. For w =
        // 3, x is 2, so Y is byte 4, U byte 5 and V byte 3.
        const Rgb p = Q16RoundedForm(src[2 * x], src[2 * x + 1] - 128, src[2 * x - 1] - 128);
        EXPECT_EQ(dst[3 * x], p.r) << w;
        EXPECT_EQ(dst[3 * x + 1], p.g) << w;
        EXPECT_EQ(dst[3 * x + 2], p.b) << w;
        EXPECT_EQ(dst[3 * w], 0xee) << w;
    }
}

// (0, 20, 5) in a planar row of width 3: G 114 in the pair part, 113 for the lone pixel.
TEST(YUV422ToRGBExports, PlanarLonePixelOfThePlanarKernel) {
    // Three columns need two chroma samples; the second belongs to the lone column 2. Both samples
    // are equal, so a difference in G can come only from the form used.
    const uint8_t y[3] = {0, 0, 0}, u[2] = {20, 20}, v[2] = {5, 5};
    const uint8_t* src[3] = {y, u, v};
    const int32_t steps[3] = {3, 2, 2};
    // Only G is examined; its fourth byte is a sentinel just past the row.
    uint8_t r[4], g[4] = {0, 0, 0, 0xee}, b[4];
    uint8_t* dst[3] = {r, g, b};
    ASSERT_EQ(moxiYUV422ToRGB_8u_P3R(src, steps, dst, 4, {3, 1}), StatusOk);
    EXPECT_EQ(g[0], 114);
    EXPECT_EQ(g[1], 114);
    EXPECT_EQ(g[2], 113);
    EXPECT_EQ(g[3], 0xee);
}

// ---- which columns take which form ---------------------------------------------------------

enum class Part { kVector, kPair, kLone };
// Relies on vectorEnd <= pairEnd. With ends 16 and 18, column 15 is vector, 16 and 17 are pair,
// and 18 is lone. A vectorEnd of 0 leaves no vector columns.
Part PartOf(int64_t x, moxcc::yuv::Decode422Split s) {
    return x < s.vectorEnd ? Part::kVector : x < s.pairEnd ? Part::kPair : Part::kLone;
}

// Every exported layout on a constant image whose forms differ in one channel.
struct SplitCase {
    // Chooses the export by string comparison in the test, besides labelling failures.
    const char* name;
    int y, u, v;
    int channel;                   // 0 R, 1 G, 2 B
    int vector, pair, lone;        // that channel per part
    // Selects four output bytes per pixel, the AC4 split and the check of the fourth byte.
    bool ac4;
};

TEST(YUV422ToRGBSplit, ColumnsTakeTheirForms) {
    // In each row the vector value differs from the pair value, which makes that border visible.
    // Pair and lone values are equal, so the border between those two does not show here.
    const SplitCase cases[] = {
        {"C2C3R", 81, 90, 240, 0, 208, 209, 209, false},
        {"P3R", 0, 95, 0, 1, 86, 87, 87, false},
        {"P3AC4R", 81, 90, 240, 0, 209, 208, 208, true},
        {"P3C3R", 0, 95, 0, 1, 86, 87, 87, false},
    };
    for (const SplitCase& c : cases) {
        const std::string name = c.name;
        for (int w : CrossingWidths()) {
            if (name == "C2C3R" && w == 1) continue;  // the width-1 rule, tested above
            const int h = 2, cw = ChromaWidth(w);
            // Two rows with 3 bytes of padding and a negative step, so the exports also have to
            // walk rows backwards from row0().
            const SweepCase g{w, h, 3, true, 5, moxtest::Guard::kStart};
            auto yuv = MakePlanes(g, {w, cw, cw});
            yuv[0].Fill(c.y), yuv[1].Fill(c.u), yuv[2].Fill(c.v);
            auto packed = MakePlanes(g, {2 * w});
            for (int j = 0; j < h; ++j) {
                for (int x = 0; x < w; ++x) {
                    packed[0].Row(j)[2 * x] = c.y;
                    // Even pixels carry U and odd ones V. An odd width therefore ends on a U.
                    packed[0].Row(j)[2 * x + 1] = x & 1 ? c.v : c.u;
                }
            }
            const int bpp = c.ac4 ? 4 : 3;
            auto out = name == "P3R" ? MakePlanes(g, {w, w, w}) : MakePlanes(g, {bpp * w});
            const uint8_t* s[3] = {yuv[0].row0(), yuv[1].row0(), yuv[2].row0()};
            const int32_t steps[3] = {yuv[0].step(), yuv[1].step(), yuv[2].step()};
            Status st;
            if (name == "C2C3R") {
                st = moxiYUV422ToRGB_8u_C2C3R(packed[0].row0(), packed[0].step(), out[0].row0(), out[0].step(), {w, h});
            } else if (name == "P3R") {
                uint8_t* d[3] = {out[0].row0(), out[1].row0(), out[2].row0()};
                // Passing the step of plane 0 for all three is right because the planes are made
                // with the same row bytes and the same case.
                st = moxiYUV422ToRGB_8u_P3R(s, steps, d, out[0].step(), {w, h});
            } else if (c.ac4) {
                st = moxiYUV422ToRGB_8u_P3AC4R(s, steps, out[0].row0(), out[0].step(), {w, h});
            } else {
                st = moxiYUV422ToRGB_8u_P3C3R(s, steps, out[0].row0(), out[0].step(), {w, h});
            }
            ASSERT_EQ(st, StatusOk);
            // The expected borders come from the library's own split functions, so the kernels
            // must agree with them: changing a kernel's block size means changing its split as
            // well.
            const auto split = c.ac4 ? moxcc::yuv::SplitDecode422Ac4(w) : moxcc::yuv::SplitDecode422(w);
            for (int j = 0; j < h; ++j) {
                for (int x = 0; x < w; ++x) {
                    const Part part = PartOf(x, split);
                    const int expected = part == Part::kVector ? c.vector : part == Part::kPair ? c.pair : c.lone;
                    // Planar output is read from the channel's own plane, interleaved output at
                    // bpp * x + channel. In P3AC4R, R of column 2 is byte 8.
                    const uint8_t got = name == "P3R" ? out[c.channel].Row(j)[x] : out[0].Row(j)[bpp * x + c.channel];
                    ASSERT_EQ(got, expected) << c.name << " width " << w << " x " << x;
                    if (c.ac4) {
                        ASSERT_EQ(out[0].Row(j)[4 * x + 3], 0) << "fourth byte, width " << w << " x " << x;
                    }
                }
            }
        }
    }
}

// ---- the whole-image run ----------------------------------------------------------------------

// (0, 95, 0) gives G 86 in the vector part, 87 in the pair part: the run puts
// columns 16 and 17 of an 18-wide image in the vector part.
TEST(YUV422ToRGBRun, NoStepExportsRunOverRowEnds) {
    struct RunCase {
        int w, h;
        bool run;
    };
    // From 18x16, which runs, the last three cases each change something that stops it: 14 rows,
    // 14 columns, or an odd width. At width 17 a chroma row has 9 samples, so row 1 starts at
    // chroma 9, while pixel 17 of one long run would look at 17 / 2 = 8.
    for (RunCase c : {RunCase{18, 16, true}, {16, 16, true}, {18, 14, false}, {14, 18, false}, {17, 16, false}}) {
        const int w = c.w, h = c.h, cw = ChromaWidth(w);
        std::vector<uint8_t> y(w * h, 0), u(cw * h, 95), v(cw * h, 0);
        const uint8_t* src[3] = {y.data(), u.data(), v.data()};
        for (bool planar : {false, true}) {
            std::vector<uint8_t> out(3 * w * h + 1, 0xee);
            // The three planes lie end to end in one buffer, so the spare last byte guards the end
            // of B here and the end of the last pixel in P3C3.
            uint8_t* d[3] = {out.data(), out.data() + w * h, out.data() + 2 * w * h};
            const Status st = planar ? moxiYUV422ToRGB_8u_P3(src, d, {w, h}) : moxiYUV422ToRGB_8u_P3C3(src, out.data(), {w, h});
            ASSERT_EQ(st, StatusOk);
            for (int k = 0; k < w * h; ++k) {
                // In a run the whole image counts as one row: at 18x16, pixel 20 is column 20 of
                // 288. Without a run, as at 18x14, it is column 2 of 18.
                const int64_t x = c.run ? k : k % w, m = c.run ? int64_t{w} * h : w;
                const auto split = moxcc::yuv::SplitDecode422(m);
                // Pair and lone columns both give 87 for these samples, so only the vector part
                // needs telling apart.
                const int expected = PartOf(x, split) == Part::kVector ? 86 : 87;
                const uint8_t got = planar ? d[1][k] : out[3 * k + 1];
                ASSERT_EQ(got, expected) << w << "x" << h << (planar ? " P3" : " P3C3") << " pixel " << k;
            }
            EXPECT_EQ(out[3 * w * h], 0xee);
        }
    }
}

// ---- the whole-image run against the rows, over the sweep --------------------------------------

using moxtest::VectorIsas;

// Calls the kernels directly, not the exports, so the choice of whether an image qualifies for a
// run plays no part. With no vector set on the processor the loop has nothing to compare.
TEST(YUV422ToRGBRun, RunsEqualBase) {
    for (Isa isa : VectorIsas()) {
        for (const SweepCase& c : moxtest::Sweep()) {
            // Rounds the width down to even before multiplying, so n is even and n / 2 chroma
            // samples cover it exactly. A 5x3 case gives 4 * 3 = 12; width 1 gives 0 and is
            // skipped.
            const int64_t n = int64_t{c.width / 2 * 2} * c.height;
            if (n == 0) continue;
            // One unpadded row of n pixels; only the offset and guard are kept from the sweep
            // case.
            const SweepCase one{static_cast<int>(n), 1, 0, false, c.offset, c.guard};
            auto src = MakePlanes(one, {n, n / 2, n / 2});
            FillAll(src, static_cast<uint32_t>(n));
            for (bool planar : {false, true}) {
                auto ref = planar ? MakePlanes(one, {n, n, n}) : MakePlanes(one, {3 * n});
                auto out = planar ? MakePlanes(one, {n, n, n}) : MakePlanes(one, {3 * n});
                for (auto* d : {&ref, &out}) {
                    // The address tells which buffer is being filled: `ref` gets the base kernels,
                    // `out` the vector set under test. Both read the same source.
                    const auto& k = moxcc::yuv::kYuv422ToRgbKernels.Select(d == &ref ? Isa::kBase : isa);
                    auto& p = *d;
                    if (planar) {
                        k.p3(src[0].row0(), src[1].row0(), src[2].row0(), p[0].row0(), p[1].row0(), p[2].row0(), n);
                    } else {
                        k.p3c3(src[0].row0(), src[1].row0(), src[2].row0(), p[0].row0(), n);
                    }
                }
                ASSERT_TRUE(SamePlanes(out, ref)) << "run of " << n << (planar ? " P3" : " P3C3");
            }
        }
    }
}

// The decoders of interleaved pixels write whole lines after a head step.
TEST(YUV422ToRGBLines, HeadStepAndWholeLines) {
    // Picks the two exports with a step and three-byte interleaved output. The names must match
    // the table's spelling, since an entry matching neither is passed over without a failure.
    for (const auto& e : Table())
        for (const char* name : {"moxiYUV422ToRGB_8u_P3C3R", "moxiYUV422ToRGB_8u_C2C3R"})
            if (e.name == name) moxtest::ExpectHeadStepAndLines(e, 2);
}

}  // namespace
