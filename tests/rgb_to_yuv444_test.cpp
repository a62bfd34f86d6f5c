// RGB -> YUV 4:4:4: the forms on their named values, each export's argument
// checks, its column split between forms on both VBMI answers, and base
// against vector code over the sweep.
#include <gtest/gtest.h>

#include "yuv/rgb_to_yuv444_forms.h"
#include "yuv444_test_support.h"

namespace {

using namespace yuv444test;
using moxcc::yuv::enc444::Yuv8;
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


std::vector<ExportCase> Exports() {
    return {
        {"moxiRGBToYUV_8u_AC4P4R", 1, 4, 4, 1, false,
         [](Ptrs s, int ss, MutPtrs d, int ds, RoiSize roi) { return moxiRGBToYUV_8u_AC4P4R(First(s), ss, d, ds, roi); },
         [](Ptrs s, int ss, MutPtrs d, int ds, int w, int h, moxcc::Isa isa) {
             yuv::RGBToYUV_8u_AC4P4R({.src = moxcc::Interleaved(s[0], ss), .dst = moxcc::Planar<4>(d, ds), .width = w, .height = h}, isa);
         }},
        {"moxiRGBToYUV_8u_AC4R", 1, 4, 1, 4, true,
         [](Ptrs s, int ss, MutPtrs d, int ds, RoiSize roi) {
             return moxiRGBToYUV_8u_AC4R(First(s), ss, First(d), ds, roi);
         },
         [](Ptrs s, int ss, MutPtrs d, int ds, int w, int h, moxcc::Isa isa) {
             yuv::RGBToYUV_8u_AC4R({.src = moxcc::Interleaved(s[0], ss), .dst = moxcc::Interleaved(d[0], ds), .width = w, .height = h}, isa);
         }},
        {"moxiRGBToYUV_8u_C3P3R", 1, 3, 3, 1, false,
         [](Ptrs s, int ss, MutPtrs d, int ds, RoiSize roi) { return moxiRGBToYUV_8u_C3P3R(First(s), ss, d, ds, roi); },
         [](Ptrs s, int ss, MutPtrs d, int ds, int w, int h, moxcc::Isa isa) {
             yuv::RGBToYUV_8u_C3P3R({.src = moxcc::Interleaved(s[0], ss), .dst = moxcc::Planar<3>(d, ds), .width = w, .height = h}, isa);
         }},
        {"moxiRGBToYUV_8u_C3R", 1, 3, 1, 3, true,
         [](Ptrs s, int ss, MutPtrs d, int ds, RoiSize roi) {
             return moxiRGBToYUV_8u_C3R(First(s), ss, First(d), ds, roi);
         },
         [](Ptrs s, int ss, MutPtrs d, int ds, int w, int h, moxcc::Isa isa) {
             yuv::RGBToYUV_8u_C3R({.src = moxcc::Interleaved(s[0], ss), .dst = moxcc::Interleaved(d[0], ds), .width = w, .height = h}, isa);
         }},
        {"moxiRGBToYUV_8u_P3R", 3, 1, 3, 1, false,
         [](Ptrs s, int ss, MutPtrs d, int ds, RoiSize roi) { return moxiRGBToYUV_8u_P3R(s, ss, d, ds, roi); },
         [](Ptrs s, int ss, MutPtrs d, int ds, int w, int h, moxcc::Isa isa) {
             yuv::RGBToYUV_8u_P3R({.src = moxcc::Planar<3>(s, ss), .dst = moxcc::Planar<3>(d, ds), .width = w, .height = h}, isa);
         }},
    };
}
const ExportCase& Export(const std::string& name) {
    static const auto all = Exports();
    return Find(all, name);
}

class RgbToYuv444Export : public ::testing::TestWithParam<ExportCase> {};

TEST_P(RgbToYuv444Export, CheckOrder) { ExpectCheckOrder(GetParam()); }
TEST_P(RgbToYuv444Export, VectorEqualsBase) { ExpectVectorEqualsBase(GetParam()); }
TEST_P(RgbToYuv444Export, VectorSetSelected) { ExpectVectorSetSelected(GetParam()); }

INSTANTIATE_TEST_SUITE_P(RgbToYuv444, RgbToYuv444Export, ::testing::ValuesIn(Exports()),
                         [](const auto& info) { return info.param.name; });

constexpr std::array<int, 3> kWhite = {255, 255, 255};

// Which columns take which form, on both VBMI answers.
TEST(RgbToYuv444Split, C3RowsByAnswer) {
    const auto& c = Export("moxiRGBToYUV_8u_C3R");
    // Generic: 16-bit form on the 16-pixel blocks, truncated Q16 on the rest.
    for (int w : {1, 15, 16, 17, 33, 47}) {
        ExpectPixels(c, false, w, {kWhite, {254, 127, 127}, {255, 128, 128}, w / 16 * 16}, Fourth::kNone);
    }
    // VBMI: the direct form with truncated luma on every pixel.
    ExpectPixels(c, true, 17, {kWhite, {255, 128, 128}, {255, 128, 128}, 0}, Fourth::kNone);
    ExpectPixels(c, true, 17, {{0, 255, 255}, {178, 165, 0}, {178, 165, 0}, 0}, Fourth::kNone);
    ExpectPixels(c, false, 17, {{0, 255, 255}, {178, 165, 0}, {178, 165, 0}, 16}, Fourth::kNone);
}

TEST(RgbToYuv444Split, AC4FourthByteByAnswer) {
    const auto& c = Export("moxiRGBToYUV_8u_AC4R");
    for (int w : {1, 5, 16, 17}) {
        // Generic: the rounded Q16 form, fourth byte untouched.
        ExpectPixels(c, false, w, {{0, 255, 255}, {179, 165, 0}, {179, 165, 0}, 0}, Fourth::kUnchanged);
        ExpectPixels(c, false, w, {{100, 100, 100}, {100, 128, 128}, {100, 128, 128}, 0}, Fourth::kUnchanged);
        // VBMI: the direct form with rounded luma, fourth byte 0.
        ExpectPixels(c, true, w, {{0, 255, 255}, {179, 165, 0}, {179, 165, 0}, 0}, Fourth::kZero);
        ExpectPixels(c, true, w, {{255, 0, 0}, {76, 90, 255}, {76, 90, 255}, 0}, Fourth::kZero);
    }
}

TEST(RgbToYuv444Split, PlanarDestinations) {
    for (bool vbmi : {false, true}) {  // these exports do not ask: both answers alike
        for (int w : {1, 7, 8, 9, 16, 17, 31}) {
            ExpectPixels(Export("moxiRGBToYUV_8u_C3P3R"), vbmi, w, {kWhite, {254, 127, 127}, {255, 128, 128}, w / 8 * 8},
                         Fourth::kNone);
            // Q15 planar form after the 16-pixel blocks.
            ExpectPixels(Export("moxiRGBToYUV_8u_P3R"), vbmi, w, {kWhite, {254, 127, 127}, {254, 128, 128}, w / 16 * 16},
                         Fourth::kNone);
            // Doubled luma on the 8-pixel blocks (grey 100 ends one below), rounded Q16
            // on the rest; the alpha plane takes every source fourth byte.
            ExpectPixels(Export("moxiRGBToYUV_8u_AC4P4R"), vbmi, w,
                         {{100, 100, 100}, {99, 128, 128}, {100, 128, 128}, w / 8 * 8}, Fourth::kAlphaPlane);
        }
    }
    ExpectPixels(Export("moxiRGBToYUV_8u_AC4P4R"), false, 9, {{0, 0, 0}, {0, 127, 127}, {0, 128, 128}, 8},
                 Fourth::kAlphaPlane);
}

}  // namespace
