// RGB -> YUV 4:2:2: checks, forms, column split, alignment rule, whole-image
// run, and base against vector kernels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "yuv/rgb_to_yuv422_forms.h"
#include "yuv422_test_support.h"

namespace {

using namespace yuv422test;
using moxcc::Isa;
using moxcc::yuv::RgbIn;

// ---- the export table ----------------------------------------------------------------

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
using moxtest::Steps;
namespace yuv = moxcc::yuv;

const moxtest::SideLayout kYuv = moxtest::PlanesSide(moxtest::YuvPlanes({2, true}, {}), Steps::kPerPlane);
const moxtest::SideLayout kYuvPacked = moxtest::PlanesSide(moxtest::YuvPlanes({2, true}, {}), Steps::kRowsBackToBack);
moxtest::SideLayout Packed(moxtest::SideLayout s) {
    s.steps = Steps::kRowsBackToBack;
    return s;
}

// Pixels whose luma or pair sums sit within one of a step of the Q16 and Q15 forms.
moxtest::SourceFill EdgeFill(int channels) {
    return [channels](std::vector<moxtest::Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        static const auto tuples = [] {
            using namespace moxcc::yuv;
            std::vector<std::vector<int>> t;
            uint32_t rngSeed = 1;
            for (auto [bias, shift] : {std::pair{0, 16}, {32768, 16}})
                for (auto& v : moxtest::BoundaryTuples({kQ16YR, kQ16YG, kQ16YB}, bias, shift, 0, 255, 48, rngSeed++))
                    t.push_back(v);
            for (auto [bias, shift] : {std::pair{0, 15}, {16383, 15}})
                for (auto& v : moxtest::BoundaryTuples({kQ15YR, kQ15YG, kQ15YB}, bias, shift, 0, 255, 48, rngSeed++))
                    t.push_back(v);
            return t;
        }();
        moxtest::TupleFill(tuples, channels)(planes, w, h, rng);
    };
}

ExportCase<> WithEdges(ExportCase<> e, moxtest::SourceFill edgeFill) {
    e.edgeFill = std::move(edgeFill);
    return e;
}

std::vector<ExportCase<>> Table() {
    using moxcc::Interleaved;
    using moxcc::Planar;
    constexpr Check kNullSrc = Check::kNullSrc, kNullDst = Check::kNullDst, kSize = Check::kSize,
                    kSrcPlanes = Check::kSrcPlanes, kDstPlanes = Check::kDstPlanes, kDstSteps = Check::kDstSteps;
    return {
        WithEdges(moxtest::InterleavedExportCase<moxiRGBToYUV422_8u_C3C2R, yuv::RGBToYUV422_8u_C3C2R>(
                      "moxiRGBToYUV422_8u_C3C2R", 3, 2),
                  EdgeFill(3)),
        {.name = "moxiRGBToYUV422_8u_C3P3",
         .src = Packed(moxtest::InterleavedSide(3)),
         .dst = kYuvPacked,
         .checks = {kNullSrc, kNullDst, kSize, kDstPlanes},
         .alignTo = 16,
         .call = [](const Call<>& c) { return moxiRGBToYUV422_8u_C3P3(c.Src(), c.DstArray(), c.roi); },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::RGBToYUV422_8u_C3P3({.src = Interleaved(c.Src(), c.SrcStep()),
                                           .dst = Planar<3>(c.dst.data(), c.dstSteps.data()),
                                           .width = c.w(),
                                           .height = c.h()},
                                          isa);
                 return StatusOk;
             },
         .edgeFill = EdgeFill(3)},
        {.name = "moxiRGBToYUV422_8u_C3P3R",
         .src = moxtest::InterleavedSide(3),
         .dst = kYuv,
         .checks = {kNullSrc, kNullDst, kSize, kDstPlanes, kDstSteps},
         .alignTo = 16,
         .call =
             [](const Call<>& c) {
                 return moxiRGBToYUV422_8u_C3P3R(c.Src(), c.SrcStep(), c.DstArray(), c.DstStepArray(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::RGBToYUV422_8u_C3P3R({.src = Interleaved(c.Src(), c.SrcStep()),
                                            .dst = Planar<3>(c.dst.data(), c.dstSteps.data()),
                                            .width = c.w(),
                                            .height = c.h()},
                                           isa);
                 return StatusOk;
             },
         .edgeFill = EdgeFill(3)},
        {.name = "moxiRGBToYUV422_8u_P3",
         .src = Packed(moxtest::PlanarSide(3)),
         .dst = kYuvPacked,
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kDstPlanes},
         .call = [](const Call<>& c) { return moxiRGBToYUV422_8u_P3(c.SrcPlanes(), c.DstArray(), c.roi); },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::RGBToYUV422_8u_P3({.src = Planar<3>(c.src.data(), c.SrcStep()),
                                         .dst = Planar<3>(c.dst.data(), c.dstSteps.data()),
                                         .width = c.w(),
                                         .height = c.h()},
                                        isa);
                 return StatusOk;
             },
         .edgeFill = EdgeFill(1)},
        {.name = "moxiRGBToYUV422_8u_P3R",
         .src = moxtest::PlanarSide(3),
         .dst = kYuv,
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kDstPlanes, kDstSteps},
         .call =
             [](const Call<>& c) {
                 return moxiRGBToYUV422_8u_P3R(c.SrcPlanes(), c.SrcStep(), c.DstArray(), c.DstStepArray(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::RGBToYUV422_8u_P3R({.src = Planar<3>(c.src.data(), c.SrcStep()),
                                          .dst = Planar<3>(c.dst.data(), c.dstSteps.data()),
                                          .width = c.w(),
                                          .height = c.h()},
                                         isa);
                 return StatusOk;
             },
         .edgeFill = EdgeFill(1)},
    };
}

class RGBToYUV422Export : public ::testing::TestWithParam<ExportCase<>> {};
TEST_P(RGBToYUV422Export, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(RGBToYUV422Export, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(RGBToYUV422Export, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(RGBToYUV422, RGBToYUV422Export, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name; });

// ---- forms on the named values -----------------------------------------------------

TEST(RGBToYUV422Forms, NamedValues) {
    using namespace moxcc::yuv;
    const RgbIn black{0, 0, 0}, grey{100, 100, 100}, green{0, 255, 0};

    // A black pair: 127 only in the Q15 pair vector form with t = 1.
    const YuvPair bt1 = Q15PairVectorForm(black, black, 1);
    EXPECT_EQ(bt1.u, 127);
    EXPECT_EQ(bt1.v, 127);
    for (YuvPair p : {Q15PairVectorForm(black, black, 0), Q16PairForm(black, black, 32768, 32768),
                      Q16PairForm(black, black, 0, 65535), RoundedTermPairForm(black, black),
                      ExpandedPairForm(black, black)}) {
        EXPECT_EQ(p.u, 128);
        EXPECT_EQ(p.v, 128);
    }

    // A grey pair of 100.
    struct GreyCase {
        YuvPair p;
        int y, v;
    };
    for (GreyCase c : {GreyCase{Q16PairForm(grey, grey, 32768, 32768), 100, 128},
                       {Q16PairForm(grey, grey, 0, 65535), 100, 128},
                       {Q15PairVectorForm(grey, grey, 1), 100, 128},
                       {RoundedTermPairForm(grey, grey), 100, 127},
                       {Q15PairVectorForm(grey, grey, 0), 99, 128},
                       {ExpandedPairForm(grey, grey), 99, 129}}) {
        EXPECT_EQ(c.p.y0, c.y);
        EXPECT_EQ(c.p.y1, c.y);
        EXPECT_EQ(c.p.u, 128);
        EXPECT_EQ(c.p.v, c.v);
    }

    // A single grey pixel at the odd end of a planar row.
    const YuvSingle s0 = Q15SingleForm(grey, 0, 0), s1 = Q15SingleForm(grey, 16383, 32767);
    EXPECT_EQ(s0.u, 127);
    EXPECT_EQ(s0.v, 127);
    EXPECT_EQ(s1.u, 128);
    EXPECT_EQ(s1.v, 128);
    EXPECT_EQ(Q16SingleForm(grey).y, 100);
    EXPECT_EQ(Q16SingleForm(grey).u, 128);

    // A pure green pair: Y 150 with rY = 32768, 149 with rY = 0; U 54, V 0 everywhere.
    EXPECT_EQ(Q16PairForm(green, green, 32768, 32768).y0, 150);
    EXPECT_EQ(Q16PairForm(green, green, 0, 65535).y0, 149);
    for (YuvPair p : {Q15PairVectorForm(green, green, 0), Q15PairVectorForm(green, green, 1),
                      Q16PairForm(green, green, 32768, 32768), Q16PairForm(green, green, 0, 65535),
                      RoundedTermPairForm(green, green), ExpandedPairForm(green, green)}) {
        EXPECT_EQ(p.u, 54);
        EXPECT_EQ(p.v, 0);
    }

    // Red clamps V to 255, cyan to 0; U stays inside 16..239 in every form.
    const RgbIn red{255, 0, 0}, cyan{0, 255, 255}, blue{0, 0, 255}, yellow{255, 255, 0};
    for (YuvPair p : {Q15PairVectorForm(red, red, 0), Q16PairForm(red, red, 0, 65535), ExpandedPairForm(red, red),
                      RoundedTermPairForm(red, red)}) {
        EXPECT_EQ(p.v, 255);
    }
    EXPECT_EQ(Q16PairForm(cyan, cyan, 32768, 32768).v, 0);
    EXPECT_EQ(Q15SingleForm(cyan, 0, 0).v, 0);
    // U grows with B and falls with R and G, so blue and yellow are its ends.
    for (auto form : {+[](RgbIn a, RgbIn b) { return Q15PairVectorForm(a, b, 0); },
                      +[](RgbIn a, RgbIn b) { return Q15PairVectorForm(a, b, 1); },
                      +[](RgbIn a, RgbIn b) { return Q16PairForm(a, b, 32768, 32768); },
                      +[](RgbIn a, RgbIn b) { return Q16PairForm(a, b, 0, 65535); }, &RoundedTermPairForm,
                      &ExpandedPairForm}) {
        EXPECT_LE(form(blue, blue).u, 239);
        EXPECT_GE(form(yellow, yellow).u, 16);
    }
    EXPECT_LE(Q16SingleForm(blue).u, 239);
    EXPECT_GE(Q16SingleForm(yellow).u, 16);
    EXPECT_LE(Q15SingleForm(blue, 16383, 32767).u, 239);
    EXPECT_GE(Q15SingleForm(yellow, 0, 0).u, 16);
}

// ---- odd widths through the exports -----------------------------------------------------

TEST(RGBToYUV422Exports, OddWidthsWriteTheirLonePixel) {
    using namespace moxcc::yuv;
    // Packed: width 1 writes Y and U per row; width 3 writes Y0 U Y1 V, then Y U.
    for (int w : {1, 3}) {
        const int h = 2;
        std::vector<uint8_t> src(3 * w * h);
        moxtest::Random rng(w);
        rng.Fill(src.data(), src.size());
        const int dstStep = 2 * w + 4;
        std::vector<uint8_t> dst(dstStep * h, 0xee);
        ASSERT_EQ(moxiRGBToYUV422_8u_C3C2R(src.data(), 3 * w, dst.data(), dstStep, {w, h}), StatusOk);
        for (int j = 0; j < h; ++j) {
            const uint8_t* s = &src[3 * w * j];
            const uint8_t* d = &dst[dstStep * j];
            const RgbIn last{s[3 * (w - 1)], s[3 * (w - 1) + 1], s[3 * (w - 1) + 2]};
            if (w == 3) {
                const YuvPair p = Q16PairForm({s[0], s[1], s[2]}, {s[3], s[4], s[5]}, 32768, 32768);
                EXPECT_EQ(d[0], p.y0);
                EXPECT_EQ(d[1], p.u);
                EXPECT_EQ(d[2], p.y1);
                EXPECT_EQ(d[3], p.v);
            }
            EXPECT_EQ(d[2 * w - 2], Q16SingleForm(last).y);
            EXPECT_EQ(d[2 * w - 1], Q16SingleForm(last).u);
            for (int k = 2 * w; k < dstStep; ++k) EXPECT_EQ(d[k], 0xee) << "gap byte " << k;
        }
    }
    // Planar, width 5: 5 Y, 3 U and 3 V per row, the third from pixel 4 alone.
    const int w = 5, h = 2;
    std::vector<uint8_t> src(3 * w * h);
    moxtest::Random rng(5);
    rng.Fill(src.data(), src.size());
    std::vector<uint8_t> y(8 * h, 0xee), u(4 * h, 0xee), v(4 * h, 0xee);
    uint8_t* dst[3] = {y.data(), u.data(), v.data()};
    const int32_t steps[3] = {8, 4, 4};
    ASSERT_EQ(moxiRGBToYUV422_8u_C3P3R(src.data(), 3 * w, dst, steps, {w, h}), StatusOk);
    for (int j = 0; j < h; ++j) {
        const uint8_t* s = &src[3 * w * j + 12];
        const YuvSingle lone = Q15SingleForm({s[0], s[1], s[2]}, 16383, 32767);
        EXPECT_EQ(y[8 * j + 4], lone.y);
        EXPECT_EQ(u[4 * j + 2], lone.u);
        EXPECT_EQ(v[4 * j + 2], lone.v);
        EXPECT_EQ(y[8 * j + 5], 0xee);
        EXPECT_EQ(u[4 * j + 3], 0xee);
        EXPECT_EQ(v[4 * j + 3], 0xee);
    }
}

// ---- which columns take which form ---------------------------------------------------------

// Where each column of a row of m pixels falls.
enum class Part { kVector, kPair, kLone };
Part PartOf(int64_t x, int64_t m) {
    const auto s = moxcc::yuv::SplitEncode422(m);
    return x < s.vectorEnd ? Part::kVector : x < s.pairEnd ? Part::kPair : Part::kLone;
}

// Planar exports on a grey image of 100: Y is 99 in the forms with t = 0 and
// the expanded form, 100 in the others; V of a pair is 127 in the
// rounded-term form, 129 in the expanded one, 128 elsewhere; the lone pixel
// of the planar-source kernel has U = V = 127, the others 128.
struct PlanarSplitCase {
    const char* name;
    bool planarSource;
    bool aligned;  // buffers and steps on 16 bytes
    int yVector, yPair;
    int vVector;  // V of a vector-part pair (U is 128 in every pair form)
    int loneChroma;
};

TEST(RGBToYUV422Split, ColumnsTakeTheirForms) {
    const PlanarSplitCase cases[] = {
        {"C3P3R", false, false, 99, 100, 128, 128},
        {"C3P3R aligned", false, true, 100, 99, 127, 128},
        {"P3R", true, false, 99, 100, 129, 127},
    };
    for (const PlanarSplitCase& c : cases) {
        for (int w : CrossingWidths()) {
            const SweepCase g{w, 2, 3, false, 1, moxtest::Guard::kStart};
            auto src = MakePlanes(g, {c.planarSource ? w : 3 * w}, c.aligned);
            auto rgb = MakePlanes(g, {w, w, w}, c.aligned);
            auto dst = MakePlanes(g, {w, ChromaWidth(w), ChromaWidth(w)}, c.aligned);
            src[0].Fill(100);
            for (auto& p : rgb) p.Fill(100);
            uint8_t* d[3] = {dst[0].row0(), dst[1].row0(), dst[2].row0()};
            const int32_t steps[3] = {dst[0].step(), dst[1].step(), dst[2].step()};
            if (c.planarSource) {
                const uint8_t* s[3] = {rgb[0].row0(), rgb[1].row0(), rgb[2].row0()};
                ASSERT_EQ(moxiRGBToYUV422_8u_P3R(s, rgb[0].step(), d, steps, {w, 2}), StatusOk);
            } else {
                ASSERT_EQ(moxiRGBToYUV422_8u_C3P3R(src[0].row0(), src[0].step(), d, steps, {w, 2}), StatusOk);
            }
            for (int j = 0; j < 2; ++j) {
                for (int x = 0; x < w; ++x) {
                    const Part part = PartOf(x, w);
                    const int expectedY = part == Part::kVector ? c.yVector : part == Part::kPair ? c.yPair : 100;
                    ASSERT_EQ(dst[0].Row(j)[x], expectedY) << c.name << " width " << w << " x " << x;
                }
                for (int i = 0; i < ChromaWidth(w); ++i) {
                    const Part part = PartOf(2 * i, w);
                    const int u = part == Part::kLone ? c.loneChroma : 128;
                    const int v = part == Part::kVector ? c.vVector : part == Part::kPair ? 128 : c.loneChroma;
                    ASSERT_EQ(dst[1].Row(j)[i], u) << c.name << " width " << w << " chroma " << i;
                    ASSERT_EQ(dst[2].Row(j)[i], v) << c.name << " width " << w << " chroma " << i;
                }
            }
        }
    }
}

// Packed export on black: U and V are 127 in the vector part (t = 1), 128 in
// the pair part and for a lone pixel.
TEST(RGBToYUV422Split, PackedColumnsTakeTheirForms) {
    for (int w : CrossingWidths()) {
        const SweepCase g{w, 2, 5, true, 3, moxtest::Guard::kStart};
        auto src = MakePlanes(g, {3 * w});
        auto dst = MakePlanes(g, {2 * w});
        src[0].Fill(0);
        ASSERT_EQ(moxiRGBToYUV422_8u_C3C2R(src[0].row0(), src[0].step(), dst[0].row0(), dst[0].step(), {w, 2}),
                  StatusOk);
        for (int j = 0; j < 2; ++j) {
            const uint8_t* d = dst[0].Row(j);
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(d[2 * x], 0) << "width " << w << " x " << x;
                const int chroma = PartOf(x, w) == Part::kVector ? 127 : 128;
                ASSERT_EQ(d[2 * x + 1], chroma) << "width " << w << " x " << x;
            }
        }
    }
}

// ---- the alignment rule of the C3P3 exports --------------------------------------------------

// A 32 x 3 grey image: Y of pixel 0 is 100 from the aligned kernel, 99 from the other.
struct AlignCase {
    const char* name;
    int srcOff, yOff, uOff, vOff;
    int srcStep, yStep, uStep, vStep;
    bool aligned;
};

TEST(RGBToYUV422Align, AllPointersAndStepsOn16PickTheAlignedForms) {
    const AlignCase cases[] = {
        {"all on 16", 0, 0, 0, 0, 96, 32, 16, 16, true},
        {"negative steps on 16", 0, 0, 0, 0, -96, -32, -16, -16, true},
        {"wide steps on 16", 0, 0, 0, 0, 112, 48, 32, 64, true},
        {"source pointer", 1, 0, 0, 0, 96, 32, 16, 16, false},
        {"Y pointer", 0, 8, 0, 0, 96, 32, 16, 16, false},
        {"U pointer", 0, 0, 4, 0, 96, 32, 16, 16, false},
        {"V pointer", 0, 0, 0, 2, 96, 32, 16, 16, false},
        {"source step", 0, 0, 0, 0, 100, 32, 16, 16, false},
        {"Y step", 0, 0, 0, 0, 96, 33, 16, 16, false},
        {"U step", 0, 0, 0, 0, 96, 32, 24, 16, false},
        {"V step", 0, 0, 0, 0, 96, 32, 16, 17, false},
    };
    const int w = 32, h = 3;
    for (const AlignCase& c : cases) {
        // Each plane in a buffer starting its chosen offset past a page (the
        // first byte against a guard page); negative steps start at the last row.
        auto place = [&](moxtest::GuardedBuffer& buf, int rowBytes, int step, int off) {
            buf = moxtest::GuardedBuffer(std::abs(step) * (h - 1) + rowBytes, moxtest::Guard::kStart, off);
            std::memset(buf.data(), 100, buf.size());
            return step < 0 ? buf.data() + std::abs(step) * (h - 1) : buf.data();
        };
        moxtest::GuardedBuffer sb, yb, ub, vb;
        const uint8_t* src = place(sb, 3 * w, c.srcStep, c.srcOff);
        uint8_t* d[3] = {place(yb, w, c.yStep, c.yOff), place(ub, w / 2, c.uStep, c.uOff),
                         place(vb, w / 2, c.vStep, c.vOff)};
        const int32_t steps[3] = {c.yStep, c.uStep, c.vStep};
        ASSERT_EQ(moxiRGBToYUV422_8u_C3P3R(src, c.srcStep, d, steps, {w, h}), StatusOk);
        for (int j = 0; j < h; ++j) EXPECT_EQ(d[0][j * c.yStep], c.aligned ? 100 : 99) << c.name << " row " << j;
    }
}

// The export without steps walks rows with steps 3w, w, ceil(w/2): for w = 32
// they are all multiples of 16, so the pointers decide.
TEST(RGBToYUV422Align, PackedRowsWalkUsesTheAlignedFormsOnAlignedBuffers) {
    const int w = 32, h = 2;  // 64 pixels: below the whole-image run
    for (size_t off : {size_t{0}, size_t{16}, size_t{1}}) {
        moxtest::GuardedBuffer src(3 * w * h, moxtest::Guard::kStart, off), y(w * h, moxtest::Guard::kStart),
            u(w / 2 * h, moxtest::Guard::kStart), v(w / 2 * h, moxtest::Guard::kStart);
        std::memset(src.data(), 100, src.size());
        uint8_t* d[3] = {y.data(), u.data(), v.data()};
        ASSERT_EQ(moxiRGBToYUV422_8u_C3P3(src.data(), d, {w, h}), StatusOk);
        EXPECT_EQ(y.data()[0], off % 16 == 0 ? 100 : 99) << "source offset " << off;
        EXPECT_EQ(y.data()[w], off % 16 == 0 ? 100 : 99) << "source offset " << off;
    }
}

// ---- the whole-image run ----------------------------------------------------------------------

TEST(RGBToYUV422Run, PixelsCountedIn64Bits) {
    // 65536 x 65540 pixels is 2^32 + 262144: modulo 2^32 the run would cover
    // 262144 pixels and drop the rest.
    EXPECT_EQ(moxcc::yuv::WholeImagePixels(65536, 65540), int64_t{4295229440});
    EXPECT_EQ(moxcc::yuv::WholeImagePixels(0x7fffffff, 0x7fffffff), int64_t{0x7fffffff} * 0x7fffffff);
    EXPECT_TRUE(moxcc::yuv::Yuv422TakesWholeImageRun(65536, 65536));  // 2^32 pixels, 0 modulo 2^32
    EXPECT_TRUE(moxcc::yuv::Yuv422TakesWholeImageRun(16, 16));
    EXPECT_FALSE(moxcc::yuv::Yuv422TakesWholeImageRun(14, 18));  // 252 pixels
    EXPECT_FALSE(moxcc::yuv::Yuv422TakesWholeImageRun(15, 20));  // odd width
    EXPECT_FALSE(moxcc::yuv::Yuv422TakesWholeImageRun(2, 127));
    EXPECT_TRUE(moxcc::yuv::Yuv422TakesWholeImageRun(2, 128));
}

// On grey 100 the C3P3 and P3 vector parts give Y 99, their pair parts 100:
// the run puts columns 16 and 17 of an 18-wide image in the vector part.
TEST(RGBToYUV422Run, NoStepExportsRunOverRowEnds) {
    struct RunCase {
        int w, h;
        bool run;
    };
    for (RunCase c : {RunCase{18, 16, true}, {16, 16, true}, {18, 14, false}, {14, 18, false}, {15, 20, false}}) {
        const int w = c.w, h = c.h, cw = ChromaWidth(w);
        for (bool planar : {false, true}) {
            std::vector<uint8_t> src(3 * w * h, 100), y(w * h + 1, 0xee), u(cw * h + 1, 0xee), v(cw * h + 1, 0xee);
            uint8_t* d[3] = {y.data(), u.data(), v.data()};
            const uint8_t* planes[3] = {src.data(), src.data() + w * h, src.data() + 2 * w * h};
            const Status st =
                planar ? moxiRGBToYUV422_8u_P3(planes, d, {w, h}) : moxiRGBToYUV422_8u_C3P3(src.data(), d, {w, h});
            ASSERT_EQ(st, StatusOk);
            for (int k = 0; k < w * h; ++k) {
                const int64_t x = c.run ? k : k % w, m = c.run ? int64_t{w} * h : w;
                const int expected = PartOf(x, m) == Part::kVector ? 99 : 100;
                ASSERT_EQ(y[k], expected) << w << "x" << h << (planar ? " P3" : " C3P3") << " pixel " << k;
            }
            EXPECT_EQ(y[w * h], 0xee);
            EXPECT_EQ(u[cw * h], 0xee);
            EXPECT_EQ(v[cw * h], 0xee);
        }
    }
}

// ---- the whole-image run against the rows, over the sweep --------------------------------------

// The step-less exports' run (an even width, 256 pixels or more) against the
// row kernels' bytes on the same pixels, code path by code path.
TEST(RGBToYUV422Run, RunsEqualBase) {
    for (Isa isa : moxtest::VectorIsas()) {
        for (const SweepCase& c : moxtest::Sweep()) {
            const int64_t n = int64_t{c.width / 2 * 2} * c.height;
            if (n == 0) continue;
            const SweepCase one{static_cast<int>(n), 1, 0, false, c.offset, c.guard};
            for (bool planar : {false, true}) {
                auto src = planar ? MakePlanes(one, {n, n, n}) : MakePlanes(one, {3 * n});
                FillAll(src, static_cast<uint32_t>(n));
                auto ref = MakePlanes(one, {n, n / 2, n / 2}), out = MakePlanes(one, {n, n / 2, n / 2});
                for (auto* d : {&ref, &out}) {
                    const auto& k = moxcc::yuv::kRgbToYuv422Kernels.Select(d == &ref ? Isa::kBase : isa);
                    auto& p = *d;
                    if (planar) {
                        k.p3(src[0].row0(), src[1].row0(), src[2].row0(), p[0].row0(), p[1].row0(), p[2].row0(), n);
                    } else {
                        k.c3p3(src[0].row0(), p[0].row0(), p[1].row0(), p[2].row0(), n);
                    }
                }
                ASSERT_TRUE(SamePlanes(out, ref)) << "run of " << n << (planar ? " P3" : " C3P3");
            }
        }
    }
}


// The 16-bit vector parts bring Y to a 64-byte boundary with one even head
// step when U and V then lie on 32-byte boundaries, and store whole Y lines
// and half U and V lines after it (streamed by the streaming kernels): Y at
// every offset 0..63, U and V where that holds and where it does not, widths
// around the 64-pixel step; every kernel against the base kernel, the bytes
// around each row untouched.
TEST(RGBToYUV422Lines, HeadStepAndWholeLines) {
    using C3P3 = void (*)(const uint8_t*, uint8_t*, uint8_t*, uint8_t*, int64_t);
    using P3 = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*, uint8_t*, int64_t);
    constexpr int kMax = 1040;
    // 64-byte aligned rows with 64 bytes of sentinel on each side.
    struct Out {
        alignas(64) uint8_t y[64 + kMax + 64];
        alignas(64) uint8_t u[64 + kMax / 2 + 64];
        alignas(64) uint8_t v[64 + kMax / 2 + 64];
    };
    const yuv::RgbToYuv422Kernels& base = yuv::kRgbToYuv422Kernels.base;
    moxtest::Random rng(422);
    std::vector<uint8_t> src(3 * kMax), r(kMax), g(kMax), b(kMax);
    for (auto* in : {&src, &r, &g, &b})
        for (uint8_t& x : *in) x = rng.Byte();
    for (Isa isa : moxtest::VectorIsas()) {
        const yuv::RgbToYuv422Kernels& k = yuv::kRgbToYuv422Kernels.Select(isa);
        for (int m : {16, 48, 64, 80, 128, 144, 208, kMax}) {
            for (int yo = 0; yo < 64; ++yo) {
                const int head = (64 - yo) % 64, aligned = (64 - head / 2) % 32;  // U, V on 32 after the head
                for (int co : {aligned, aligned + 7}) {
                    const auto run = [&](auto kernel) {
                        auto out = std::make_unique<Out>();
                        std::memset(out.get(), 0x5a, sizeof(Out));
                        if constexpr (std::is_same_v<decltype(kernel), P3>) {
                            kernel(r.data(), g.data(), b.data(), out->y + 64 + yo, out->u + 64 + co, out->v + 64 + co, m);
                        } else {
                            kernel(src.data(), out->y + 64 + yo, out->u + 64 + co, out->v + 64 + co, m);
                        }
                        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(out.get());
                        return std::vector<uint8_t>(bytes, bytes + sizeof(Out));
                    };
                    SCOPED_TRACE(moxtest::IsaName(isa) + ", m " + std::to_string(m) + ", Y offset " +
                                 std::to_string(yo) + ", U and V offset " + std::to_string(co));
                    const auto want = run(C3P3(base.c3p3Aligned));
                    EXPECT_EQ(run(C3P3(k.c3p3Aligned)), want) << "three-byte source";
                    EXPECT_EQ(run(C3P3(k.c3p3AlignedStreaming)), want) << "three-byte source, streamed";
                    const auto wantP3 = run(P3(base.p3));
                    EXPECT_EQ(run(P3(k.p3)), wantP3) << "planar source";
                    EXPECT_EQ(run(P3(k.p3Streaming)), wantP3) << "planar source, streamed";
                }
                if (HasFailure()) return;
            }
        }
    }
}

}  // namespace
