// YUV 4:4:4 -> RGB: the forms on their named values, each export's argument
// checks, its column split between forms on both VBMI answers, and base
// against vector code over the sweep.
#include <gtest/gtest.h>

#include <stdexcept>

#include "yuv/yuv444_to_rgb_forms.h"
#include "support/family_harness.h"

namespace {

using moxcc::Isa;
using moxcc::yuv::dec444::Rgb8;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
using moxtest::kUnchanged;
namespace dec = moxcc::yuv::dec444;
namespace yuv = moxcc::yuv;

constexpr uint8_t kAlpha = 0xa7;  // the AlphaValue the C3C4 export is called with

// Each form is called directly as a scalar function, so a failure here points at the arithmetic,
// not at how an export splits its columns.
TEST(Yuv444ToRgbForms, NamedValues) {
    struct Case {
        const char* form;
        Rgb8 (*f)(int32_t, int32_t, int32_t);
        int whiteG;
        Rgb8 sample, darkRed;  // (81, 90, 240) and (128, 0, 0)
    };
    // White's green and the sample separate most forms: halved and reduced truncated agree on the
    // sample but give 130 and 131 on white. Q16 rounded and eighth-step match in every column
    // here; the C3C4 split test tells them apart with (0, 0, 30).
    const Case cases[] = {
        {"Q16 mixed", dec::Q16Mixed, 131, {209, 30, 4}, {0, 252, 0}},
        {"Q16 rounded", dec::Q16Rounded, 131, {209, 31, 4}, {0, 253, 0}},
        {"Q16 reduced truncated", dec::Q16ReducedTruncated, 131, {208, 30, 3}, {0, 252, 0}},
        {"Q13 pixel", dec::Q13Pixel, 130, {208, 29, 3}, {0, 252, 0}},
        {"halved", dec::Halved, 130, {208, 30, 3}, {0, 252, 0}},
        {"eighth-step", dec::EighthStep, 131, {209, 31, 4}, {0, 253, 0}},
        {"byte dot-product", dec::ByteDot, 131, {208, 31, 4}, {0, 252, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.f(255, 255, 255), (Rgb8{255, uint8_t(c.whiteG), 255})) << c.form;
        EXPECT_EQ(c.f(81, 90, 240), c.sample) << c.form;
        EXPECT_EQ(c.f(128, 0, 0), c.darkRed) << c.form;
        // With both chroma values at 128 the chroma terms vanish, so every form must return y
        // exactly in all three channels, for all 256 values.
        for (int y = 0; y < 256; ++y) EXPECT_EQ(c.f(y, 128, 128), (Rgb8{uint8_t(y), uint8_t(y), uint8_t(y)})) << c.form;
    }
}

// Pixels where a rounding term or a weight off by one shows: the sums of the
// Q16 and Q13 inverse forms within one of a multiple of their scale.
const std::vector<std::vector<int>>& EdgeTuples() {
    using namespace moxcc::yuv;
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and later calls skip the search.
    static std::vector<std::vector<int>> t;
    if (!t.empty()) return t;
    uint32_t rngSeed = 1;
    // Weights are in Y, U, V order. Each call takes the next seed, starting from 1, so the sets
    // draw differently from one another yet repeat from run to run.
    const auto add = [&](std::vector<int64_t> w, int64_t bias, int shift) {
        for (auto& v : moxtest::BoundaryTuples(w, bias, shift, 0, 255, 40, rngSeed++)) t.push_back(v);
    };
    // The zero pass finds the edges of the truncating forms, the other pass those of the forms
    // that add the rounding term before the shift.
    for (int64_t r : {int64_t{0}, int64_t{dec::kDecRound}}) {
        // Chroma is centred on 128, and weight * (v - 128) equals weight * v - 128 * weight, so
        // the centring moves into the bias. Y's weight of 65536 is 1.0 at shift 16.
        add({65536, 0, kQ16InvVR}, r - 128 * kQ16InvVR, 16);
        // Green subtracts both chroma terms, so its weights are negative and the centring bias
        // turns positive.
        add({65536, -kQ16InvUG, -kQ16InvVG}, r + 128 * (kQ16InvUG + kQ16InvVG), 16);
        add({65536, kQ16InvUB, 0}, r - 128 * kQ16InvUB, 16);
        add({65536, 0, kQ16InvVRReduced}, r - 128 * kQ16InvVRReduced, 16);
        add({65536, -kQ16InvUGReduced, -kQ16InvVGReduced}, r + 128 * (kQ16InvUGReduced + kQ16InvVGReduced), 16);
    }
    // Y's weight is zero here, so the boundary is that of the chroma product alone, whatever y is.
    add({0, 0, kQ13InvVR}, -128 * kQ13InvVR, 13);
    add({0, kQ13InvUB, 0}, -128 * kQ13InvUB, 13);
    add({0, 0, kQ12InvVR}, -128 * kQ12InvVR, 9);
    add({kByteY, 0, kByteVR}, dec::kByteAccR, 6);
    return t;
}
// Found on first use, not when the export table is built at start-up.
moxtest::SourceFill EdgeFill(int channels) {
    // The channel count is captured by value because the lambda outlives this call; EdgeTuples
    // runs only inside the body.
    return [channels](std::vector<moxtest::Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        moxtest::TupleFill(EdgeTuples(), channels)(planes, w, h, rng);
    };
}

const moxtest::SideLayout kC3 = moxtest::InterleavedSide(3), kAC4 = moxtest::InterleavedSide(4);
const moxtest::SideLayout kP3 = moxtest::PlanarSide(3);
constexpr Check kNullSrc = Check::kNullSrc, kNullDst = Check::kNullDst, kSize = Check::kSize,
                kSrcPlanes = Check::kSrcPlanes, kDstPlanes = Check::kDstPlanes;

// Joins the two views with the size of the call, for the drive lambdas below.
template <class Src, class Dst>
moxcc::Image<Src, Dst> Img(Src src, Dst dst, const Call<>& c) {
    return {.src = src, .dst = dst, .width = c.w(), .height = c.h()};
}

// The exports that ask the core library for its VBMI answer once per call.
ExportCase<> WithVbmiQuery(ExportCase<> e, moxtest::SourceFill edgeFill) {
    // Only the AC4R and C3R entries pass through here; the other exports keep the default count.
    e.vbmiQueries = 1;
    e.edgeFill = std::move(edgeFill);
    return e;
}

// Each entry pairs the public function, run with its argument checks, with the decoder behind it,
// run at a chosen instruction set. Both must take the same planes, steps and size for their
// outputs to be comparable.
std::vector<ExportCase<>> Exports() {
    using moxcc::Interleaved;
    using moxcc::Planar;
    return {
        WithVbmiQuery(
            moxtest::InterleavedExportCase<moxiYUVToRGB_8u_AC4R, yuv::YUVToRGB_8u_AC4R>("moxiYUVToRGB_8u_AC4R", 4, 4),
            EdgeFill(4)),
        {.name = "moxiYUVToRGB_8u_C3C4R",
         .src = kC3,
         .dst = kAC4,
         .checks = {kNullSrc, kNullDst, kSize},
         .call =
             [](const Call<>& c) {
                 return moxiYUVToRGB_8u_C3C4R(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi, kAlpha);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 // Needs the same alpha as the public call above, or the two outputs would differ
                 // in every fourth byte.
                 yuv::YUVToRGB_8u_C3C4R(Img(Interleaved(c.Src(), c.SrcStep()), Interleaved(c.Dst(), c.DstStep()), c),
                                        kAlpha, isa);
                 return StatusOk;
             },
         .edgeFill = EdgeFill(3)},
        WithVbmiQuery(
            moxtest::InterleavedExportCase<moxiYUVToRGB_8u_C3R, yuv::YUVToRGB_8u_C3R>("moxiYUVToRGB_8u_C3R", 3, 3),
            EdgeFill(3)),
        {.name = "moxiYUVToRGB_8u_P3C3R",
         .src = kP3,
         .dst = kC3,
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes},
         .call =
             [](const Call<>& c) {
                 return moxiYUVToRGB_8u_P3C3R(c.SrcPlanes(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::YUVToRGB_8u_P3C3R(
                     Img(Planar<3>(c.SrcPlanes(), c.SrcStep()), Interleaved(c.Dst(), c.DstStep()), c), isa);
                 return StatusOk;
             },
         .edgeFill = EdgeFill(3)},
        {.name = "moxiYUVToRGB_8u_P3R",
         .src = kP3,
         .dst = kP3,
         .checks = {kNullSrc, kNullDst, kSize, kDstPlanes, kSrcPlanes},
         .call =
             [](const Call<>& c) {
                 // The checks listed for this export put the destination planes before the source
                 // planes, the reverse of the argument order.
                 return moxiYUVToRGB_8u_P3R(c.SrcPlanes(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 yuv::YUVToRGB_8u_P3R(
                     Img(Planar<3>(c.SrcPlanes(), c.SrcStep()), Planar<3>(c.DstPlanes(), c.DstStep()), c), isa);
                 return StatusOk;
             },
         .edgeFill = EdgeFill(3)},
    };
}
const ExportCase<>& Export(const std::string& name) {
    // Static, so the returned reference outlives the call.
    static const auto all = Exports();
    for (const auto& e : all)
        if (e.name == name) return e;
    // A misspelt name stops the test here instead of returning a wrong entry.
    throw std::runtime_error("no export " + name);
}

class Yuv444ToRgbExport : public ::testing::TestWithParam<ExportCase<>> {};

TEST_P(Yuv444ToRgbExport, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(Yuv444ToRgbExport, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(Yuv444ToRgbExport, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }

// The export name becomes the test name suffix; gtest needs these to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Yuv444ToRgb, Yuv444ToRgbExport, ::testing::ValuesIn(Exports()),
                         [](const auto& info) { return info.param.name; });

constexpr std::array<int64_t, 3> kSample = {81, 90, 240};
// Appends extra channels to a pixel: Px(kSample, {0x5a}) gives {81, 90, 240, 0x5a}.
std::vector<int64_t> Px(std::array<int64_t, 3> p, std::vector<int64_t> more = {}) {
    std::vector<int64_t> v(p.begin(), p.end());
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

TEST(Yuv444ToRgbSplit, C3RowsByAnswer) {
    const auto& c = Export("moxiYUVToRGB_8u_C3R");
    // Generic: the Q13 pixel form on the 8-pixel blocks, Q16 mixed on the rest.
    for (int w : {1, 7, 8, 9, 16, 17, 31}) {
        // The last number is the column where the expected value changes: w = 17 gives 16, so
        // sixteen pixels expect green 29 and the last expects 30; w = 7 gives 0, so all expect 30.
        moxtest::ExpectKnownPixels(c, false, w, {Px(kSample), {208, 29, 3}, {209, 30, 4}, w / 8 * 8});
    }
    // VBMI: the byte dot-product form on every pixel.
    for (int w : {1, 9, 16, 17, 33}) {
        moxtest::ExpectKnownPixels(c, true, w, {Px(kSample), {208, 31, 4}, {208, 31, 4}, 0});
    }
}

TEST(Yuv444ToRgbSplit, AC4FourthByteByAnswer) {
    const auto& c = Export("moxiYUVToRGB_8u_AC4R");
    for (int w : {1, 5, 16, 17}) {
        // Without VBMI the destination's fourth byte must stay as it was.
        moxtest::ExpectKnownPixels(c, false, w,
                                   {Px(kSample, {0x5a}), {209, 30, 4, kUnchanged}, {209, 30, 4, kUnchanged}});
        // Green 252 rules out the rounded Q16 form, which gives 253 on this pixel.
        moxtest::ExpectKnownPixels(c, false, w, {{128, 0, 0, 0x5a}, {0, 252, 0, kUnchanged}, {0, 252, 0, kUnchanged}});
        // With VBMI the fourth byte is written as 0. The source's is 0x5a, so copying it across
        // would show.
        moxtest::ExpectKnownPixels(c, true, w, {Px(kSample, {0x5a}), {208, 31, 4, 0}, {208, 31, 4, 0}});
    }
}

TEST(Yuv444ToRgbSplit, C3C4AlphaAndSplit) {
    const auto& c = Export("moxiYUVToRGB_8u_C3C4R");
    for (bool vbmi : {false, true}) {  // the export does not ask: both answers alike
        // Eighth-step form on the 8-pixel blocks, Q16 rounded on the rest: (0, 0, 30)
        // tells them apart; AlphaValue in every pixel.
        for (int w : {1, 7, 8, 12, 16, 17}) {
            // At w = 12 the split is 8: eight pixels expect green 108, the last four 107.
            moxtest::ExpectKnownPixels(c, vbmi, w, {{0, 0, 30}, {0, 108, 0, kAlpha}, {0, 107, 0, kAlpha}, w / 8 * 8});
        }
        // Both forms give (209, 31, 4) here, so this checks the value and the alpha, not the
        // split.
        moxtest::ExpectKnownPixels(c, vbmi, 12, {Px(kSample), {209, 31, 4, kAlpha}, {209, 31, 4, kAlpha}, 8});
    }
}

TEST(Yuv444ToRgbSplit, PlanarSources) {
    for (bool vbmi : {false, true}) {
        // For P3C3R, w = 33 splits at 32: green is 130 up to there and 131 on the last pixel.
        // White is used because both forms agree on the sample.
        for (int w : {1, 15, 16, 17, 33}) {
            // Halved form on the 16-pixel blocks, reduced truncated Q16 on the rest.
            moxtest::ExpectKnownPixels(Export("moxiYUVToRGB_8u_P3C3R"), vbmi, w,
                                       {{255, 255, 255}, {255, 130, 255}, {255, 131, 255}, w / 16 * 16});
            // P3R has no split: green is 131 at every width, which rules out the halved form.
            moxtest::ExpectKnownPixels(Export("moxiYUVToRGB_8u_P3R"), vbmi, w,
                                       {{255, 255, 255}, {255, 131, 255}, {255, 131, 255}, 0});
            // Other forms also give 131 on white, but of those only the reduced truncated one
            // gives (208, 30, 3) here, so the two checks together identify it.
            moxtest::ExpectKnownPixels(Export("moxiYUVToRGB_8u_P3R"), vbmi, w,
                                       {Px(kSample), {208, 30, 3}, {208, 30, 3}, 0});
        }
    }
}

// These decoders write whole lines after a head step (of every plane, for
// planar destinations).
TEST(Yuv444ToRgbLines, HeadStepAndWholeLines) {
    // The inner loop picks three exports by name; AC4R and C3R are left out.
    for (const auto& e : Exports())
        for (const char* name : {"moxiYUVToRGB_8u_P3C3R", "moxiYUVToRGB_8u_C3C4R", "moxiYUVToRGB_8u_P3R"})
            if (e.name == name) moxtest::ExpectHeadStepAndLines(e, 2);
}

}  // namespace
