// RGB -> YUV 4:4:4: the forms on their named values, each export's argument
// checks, its column split between forms on both VBMI answers, and base
// against vector code over the sweep.
#include <gtest/gtest.h>

#include <stdexcept>

#include "yuv/rgb_to_yuv444_forms.h"
#include "support/family_harness.h"

namespace {

using moxcc::Isa;
using moxcc::yuv::enc444::Yuv8;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
using moxtest::KnownPixel;
using moxtest::kUnchanged;
namespace enc = moxcc::yuv::enc444;
namespace yuv = moxcc::yuv;

// The forms on the values the documentation names.
TEST(RgbToYuv444Forms, NamedValues) {
    struct Case {
        const char* form;
        Yuv8 (*f)(int32_t, int32_t, int32_t);
        Yuv8 white, cyan, red;
    };
    const Case cases[] = {
        {"Q16 rounded", enc::Q16Rounded, {255, 128, 128}, {179, 165, 0}, {76, 90, 255}},
        {"Q16 truncated", enc::Q16Truncated, {255, 128, 128}, {178, 165, 0}, {76, 90, 255}},
        {"direct Q16, rounded luma", enc::DirectQ16Rounded, {255, 128, 128}, {179, 165, 0}, {76, 90, 255}},
        {"direct Q16, truncated luma", enc::DirectQ16Truncated, {255, 128, 128}, {178, 165, 0}, {76, 90, 255}},
        {"16-bit", enc::Form16Bit, {254, 127, 127}, {178, 165, 0}, {76, 90, 255}},
        {"Q15 planar", enc::Q15Planar, {254, 128, 128}, {178, 165, 0}, {76, 90, 255}},
        {"doubled luma", enc::DoubledLuma, {255, 128, 128}, {179, 165, 0}, {76, 90, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.f(255, 255, 255), c.white) << c.form;
        EXPECT_EQ(c.f(0, 255, 255), c.cyan) << c.form;  // real V -28.8, stored as 0
        EXPECT_EQ(c.f(255, 0, 0), c.red) << c.form;     // real V 284.8, stored as 255
    }
}

TEST(RgbToYuv444Forms, Greys) {
    for (int g = 0; g < 256; ++g) {
        const Yuv8 exact = {uint8_t(g), 128, 128};
        EXPECT_EQ(enc::Q16Rounded(g, g, g), exact) << g;
        EXPECT_EQ(enc::Q16Truncated(g, g, g), exact) << g;
        EXPECT_EQ(enc::DirectQ16Rounded(g, g, g), exact) << g;
        EXPECT_EQ(enc::DirectQ16Truncated(g, g, g), exact) << g;
        // The Q15 planar and 16-bit forms end one below.
        EXPECT_EQ(enc::Q15Planar(g, g, g), (Yuv8{uint8_t(g ? g - 1 : 0), 128, 128})) << g;
        const Yuv8 f16 = enc::Form16Bit(g, g, g);
        EXPECT_EQ(f16.y, g ? g - 1 : 0) << g;
        EXPECT_TRUE(f16.u == 127 || f16.u == 128) << g;
        EXPECT_TRUE(f16.v == 127 || f16.v == 128) << g;
    }
    EXPECT_EQ(enc::Form16Bit(0, 0, 0), (Yuv8{0, 128, 128}));
    EXPECT_EQ(enc::Form16Bit(1, 1, 1), (Yuv8{0, 127, 127}));
    EXPECT_EQ(enc::Form16Bit(100, 100, 100), (Yuv8{99, 127, 127}));
    EXPECT_EQ(enc::Form16Bit(128, 128, 128), (Yuv8{127, 127, 128}));
    EXPECT_EQ(enc::Form16Bit(255, 255, 255), (Yuv8{254, 127, 127}));
}

// U needs no clamp in any form; only V leaves 0..255 before its clamp.
TEST(RgbToYuv444Forms, ChromaRangesOverAllColours) {
    int uMin = 255, uMax = 0;
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 3)
                for (auto f : {enc::Q16Rounded, enc::Q16Truncated, enc::DirectQ16Rounded, enc::DirectQ16Truncated,
                               enc::Form16Bit, enc::Q15Planar, enc::DoubledLuma}) {
                    const Yuv8 p = f(r, g, b);
                    uMin = std::min<int>(uMin, p.u), uMax = std::max<int>(uMax, p.u);
                }
    EXPECT_GE(uMin, 16);
    EXPECT_LE(uMax, 239);
}

// Pixels where a rounding term or a weight off by one shows: the luma and
// chroma sums of the Q16 and direct Q16 forms within one of a multiple of
// 2^16, rounded and truncated.
const std::vector<std::vector<int>>& EdgeTuples() {
    using namespace moxcc::yuv;
    static std::vector<std::vector<int>> t;
    if (!t.empty()) return t;
    uint32_t rngSeed = 1;
    const auto add = [&](std::vector<int64_t> w, int64_t bias) {
        for (auto& v : moxtest::BoundaryTuples(w, bias, 16, 0, 255, 48, rngSeed++)) t.push_back(v);
    };
    for (int64_t bias : {int64_t{0}, int64_t{enc::kEncRound}, int64_t{enc::kEncTruncChroma}}) {
        add({kQ16YR, kQ16YG, kQ16YB}, bias);
        add({-kQ16YR, -kQ16YG, 65536 - kQ16YB}, bias);  // dB
        add({65536 - kQ16YR, -kQ16YG, -kQ16YB}, bias);  // dR
    }
    add({kQ16UR, kQ16UG, kQ16UB}, kQ16ChromaOffset);            // direct U
    add({2 * kQ16VR2, 2 * kQ16VG2, kQ16VB}, kQ16ChromaOffset);  // direct V
    add({kQ16YR, kQ16YGReduced, kQ16YB}, 0);                    // Q15 planar luma
    return t;
}
// Found on first use, not when the export table is built at start-up.
moxtest::SourceFill EdgeFill(int channels) {
    return [channels](std::vector<moxtest::Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        moxtest::TupleFill(EdgeTuples(), channels)(planes, w, h, rng);
    };
}

const moxtest::SideLayout kC3 = moxtest::InterleavedSide(3), kAC4 = moxtest::InterleavedSide(4);
const moxtest::SideLayout kP3 = moxtest::PlanarSide(3), kP4 = moxtest::PlanarSide(4);
constexpr Check kNullSrc = Check::kNullSrc, kNullDst = Check::kNullDst, kSize = Check::kSize,
                kSrcPlanes = Check::kSrcPlanes, kDstPlanes = Check::kDstPlanes;

template <class Src, class Dst>
moxcc::Image<Src, Dst> Img(Src src, Dst dst, const Call<>& c) {
    return {.src = src, .dst = dst, .width = c.w(), .height = c.h()};
}

// The exports that ask the core library for its VBMI answer once per call.
ExportCase<> WithVbmiQuery(ExportCase<> e, moxtest::SourceFill edgeFill) {
    e.vbmiQueries = 1;
    e.edgeFill = std::move(edgeFill);
    return e;
}

std::vector<ExportCase<>> Exports() {
    using moxcc::Interleaved;
    using moxcc::Planar;
    return {
        {.name = "moxiRGBToYUV_8u_AC4P4R",
         .src = kAC4,
         .dst = kP4,
         .checks = {kNullSrc, kNullDst, kSize, kDstPlanes},
         .call =
             [](const Call<>& c) {
                 return moxiRGBToYUV_8u_AC4P4R(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::RGBToYUV_8u_AC4P4R(
                     Img(Interleaved(c.Src(), c.SrcStep()), Planar<4>(c.DstPlanes(), c.DstStep()), c), isa);
                 return StatusOk;
             },
         .edgeFill = EdgeFill(4)},
        WithVbmiQuery(
            moxtest::InterleavedExportCase<moxiRGBToYUV_8u_AC4R, yuv::RGBToYUV_8u_AC4R>("moxiRGBToYUV_8u_AC4R", 4, 4),
            EdgeFill(4)),
        {.name = "moxiRGBToYUV_8u_C3P3R",
         .src = kC3,
         .dst = kP3,
         .checks = {kNullSrc, kNullDst, kSize, kDstPlanes},
         .call =
             [](const Call<>& c) {
                 return moxiRGBToYUV_8u_C3P3R(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::RGBToYUV_8u_C3P3R(
                     Img(Interleaved(c.Src(), c.SrcStep()), Planar<3>(c.DstPlanes(), c.DstStep()), c), isa);
                 return StatusOk;
             },
         .edgeFill = EdgeFill(3)},
        WithVbmiQuery(
            moxtest::InterleavedExportCase<moxiRGBToYUV_8u_C3R, yuv::RGBToYUV_8u_C3R>("moxiRGBToYUV_8u_C3R", 3, 3),
            EdgeFill(3)),
        {.name = "moxiRGBToYUV_8u_P3R",
         .src = kP3,
         .dst = kP3,
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kDstPlanes},
         .call =
             [](const Call<>& c) {
                 return moxiRGBToYUV_8u_P3R(c.SrcPlanes(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::RGBToYUV_8u_P3R(
                     Img(Planar<3>(c.SrcPlanes(), c.SrcStep()), Planar<3>(c.DstPlanes(), c.DstStep()), c), isa);
                 return StatusOk;
             },
         .edgeFill = EdgeFill(3)},
    };
}
const ExportCase<>& Export(const std::string& name) {
    static const auto all = Exports();
    for (const auto& e : all)
        if (e.name == name) return e;
    throw std::runtime_error("no export " + name);
}

class RgbToYuv444Export : public ::testing::TestWithParam<ExportCase<>> {};

TEST_P(RgbToYuv444Export, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(RgbToYuv444Export, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(RgbToYuv444Export, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }

INSTANTIATE_TEST_SUITE_P(RgbToYuv444, RgbToYuv444Export, ::testing::ValuesIn(Exports()),
                         [](const auto& info) { return info.param.name; });

// Row offsets past 2^31 bytes: the row walk of the drivers.
TEST(RgbToYuv444Rows, FarRows) {
    for (Isa isa : moxtest::AllIsas()) {
        moxtest::ExpectFarRows(Export("moxiRGBToYUV_8u_P3R"), isa);
        moxtest::ExpectFarRows(Export("moxiRGBToYUV_8u_C3R"), isa);
    }
}

// Which columns take which form, on both VBMI answers: outputs derived by
// hand from the documented forms (see the named values above).
TEST(RgbToYuv444Split, C3RowsByAnswer) {
    const auto& c = Export("moxiRGBToYUV_8u_C3R");
    // Generic: 16-bit form on the 16-pixel blocks, truncated Q16 on the rest.
    for (int w : {1, 15, 16, 17, 33, 47}) {
        moxtest::ExpectKnownPixels(c, false, w, {{255, 255, 255}, {254, 127, 127}, {255, 128, 128}, w / 16 * 16});
    }
    // VBMI: the direct form with truncated luma on every pixel.
    moxtest::ExpectKnownPixels(c, true, 17, {{255, 255, 255}, {255, 128, 128}, {255, 128, 128}, 0});
    moxtest::ExpectKnownPixels(c, true, 17, {{0, 255, 255}, {178, 165, 0}, {178, 165, 0}, 0});
    moxtest::ExpectKnownPixels(c, false, 17, {{0, 255, 255}, {178, 165, 0}, {178, 165, 0}, 16});
}

TEST(RgbToYuv444Split, AC4FourthByteByAnswer) {
    const auto& c = Export("moxiRGBToYUV_8u_AC4R");
    for (int w : {1, 5, 16, 17}) {
        // Generic: the rounded Q16 form, fourth byte untouched.
        moxtest::ExpectKnownPixels(c, false, w,
                                   {{0, 255, 255, 0x5a}, {179, 165, 0, kUnchanged}, {179, 165, 0, kUnchanged}});
        moxtest::ExpectKnownPixels(c, false, w,
                                   {{100, 100, 100, 0x5a}, {100, 128, 128, kUnchanged}, {100, 128, 128, kUnchanged}});
        // VBMI: the direct form with rounded luma, fourth byte 0.
        moxtest::ExpectKnownPixels(c, true, w, {{0, 255, 255, 0x5a}, {179, 165, 0, 0}, {179, 165, 0, 0}});
        moxtest::ExpectKnownPixels(c, true, w, {{255, 0, 0, 0x5a}, {76, 90, 255, 0}, {76, 90, 255, 0}});
    }
}

TEST(RgbToYuv444Split, PlanarDestinations) {
    for (bool vbmi : {false, true}) {  // these exports do not ask: both answers alike
        for (int w : {1, 7, 8, 9, 16, 17, 31}) {
            moxtest::ExpectKnownPixels(Export("moxiRGBToYUV_8u_C3P3R"), vbmi, w,
                                       {{255, 255, 255}, {254, 127, 127}, {255, 128, 128}, w / 8 * 8});
            // Q15 planar form after the 16-pixel blocks.
            moxtest::ExpectKnownPixels(Export("moxiRGBToYUV_8u_P3R"), vbmi, w,
                                       {{255, 255, 255}, {254, 127, 127}, {254, 128, 128}, w / 16 * 16});
            // Doubled luma on the 8-pixel blocks (grey 100 ends one below), rounded Q16
            // on the rest; the alpha plane takes every source fourth byte.
            moxtest::ExpectKnownPixels(Export("moxiRGBToYUV_8u_AC4P4R"), vbmi, w,
                                       {{100, 100, 100, 0x5a}, {99, 128, 128, 0x5a}, {100, 128, 128, 0x5a}, w / 8 * 8});
        }
    }
    moxtest::ExpectKnownPixels(Export("moxiRGBToYUV_8u_AC4P4R"), false, 9,
                               {{0, 0, 0, 0x5a}, {0, 127, 127, 0x5a}, {0, 128, 128, 0x5a}, 8});
}

// The four-plane encoder writes whole lines of every plane after a head step.
TEST(RgbToYuv444Lines, HeadStepAndWholeLines) { moxtest::ExpectHeadStepAndLines(Export("moxiRGBToYUV_8u_AC4P4R"), 2); }

}  // namespace
