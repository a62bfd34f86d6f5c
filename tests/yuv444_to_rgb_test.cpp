// YUV 4:4:4 -> RGB: the forms on their named values, each export's argument
// checks, its column split between forms on both VBMI answers, and base
// against vector code over the sweep.
#include <gtest/gtest.h>

#include "yuv/yuv444_to_rgb_forms.h"
#include "yuv444_test_support.h"

namespace {

using namespace yuv444test;
using moxcc::yuv::dec444::Rgb8;
namespace dec = moxcc::yuv::dec444;
namespace yuv = moxcc::yuv;

constexpr uint8_t kAlpha = 0xa7;  // the AlphaValue the C3C4 export is called with

TEST(Yuv444ToRgbForms, NamedValues) {
    struct Case {
        const char* form;
        Rgb8 (*f)(int32_t, int32_t, int32_t);
        int whiteG;
        Rgb8 sample, darkRed;  // (81, 90, 240) and (128, 0, 0)
    };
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
        for (int y = 0; y < 256; ++y) EXPECT_EQ(c.f(y, 128, 128), (Rgb8{uint8_t(y), uint8_t(y), uint8_t(y)})) << c.form;
    }
}


std::vector<ExportCase> Exports() {
    return {
        {"moxiYUVToRGB_8u_AC4R", 1, 4, 1, 4, true,
         [](Ptrs s, int ss, MutPtrs d, int ds, RoiSize roi) {
             return moxiYUVToRGB_8u_AC4R(First(s), ss, First(d), ds, roi);
         },
         [](Ptrs s, int ss, MutPtrs d, int ds, int w, int h, moxcc::Isa isa) {
             yuv::YUVToRGB_8u_AC4R({.src = moxcc::Interleaved(s[0], ss), .dst = moxcc::Interleaved(d[0], ds), .width = w, .height = h}, isa);
         }},
        {"moxiYUVToRGB_8u_C3C4R", 1, 3, 1, 4, false,
         [](Ptrs s, int ss, MutPtrs d, int ds, RoiSize roi) {
             return moxiYUVToRGB_8u_C3C4R(First(s), ss, First(d), ds, roi, kAlpha);
         },
         [](Ptrs s, int ss, MutPtrs d, int ds, int w, int h, moxcc::Isa isa) {
             yuv::YUVToRGB_8u_C3C4R({.src = moxcc::Interleaved(s[0], ss), .dst = moxcc::Interleaved(d[0], ds), .width = w, .height = h}, kAlpha, isa);
         }},
        {"moxiYUVToRGB_8u_C3R", 1, 3, 1, 3, true,
         [](Ptrs s, int ss, MutPtrs d, int ds, RoiSize roi) {
             return moxiYUVToRGB_8u_C3R(First(s), ss, First(d), ds, roi);
         },
         [](Ptrs s, int ss, MutPtrs d, int ds, int w, int h, moxcc::Isa isa) {
             yuv::YUVToRGB_8u_C3R({.src = moxcc::Interleaved(s[0], ss), .dst = moxcc::Interleaved(d[0], ds), .width = w, .height = h}, isa);
         }},
        {"moxiYUVToRGB_8u_P3C3R", 3, 1, 1, 3, false,
         [](Ptrs s, int ss, MutPtrs d, int ds, RoiSize roi) { return moxiYUVToRGB_8u_P3C3R(s, ss, First(d), ds, roi); },
         [](Ptrs s, int ss, MutPtrs d, int ds, int w, int h, moxcc::Isa isa) {
             yuv::YUVToRGB_8u_P3C3R({.src = moxcc::Planar<3>(s, ss), .dst = moxcc::Interleaved(d[0], ds), .width = w, .height = h}, isa);
         }},
        {"moxiYUVToRGB_8u_P3R", 3, 1, 3, 1, false,
         [](Ptrs s, int ss, MutPtrs d, int ds, RoiSize roi) { return moxiYUVToRGB_8u_P3R(s, ss, d, ds, roi); },
         [](Ptrs s, int ss, MutPtrs d, int ds, int w, int h, moxcc::Isa isa) {
             yuv::YUVToRGB_8u_P3R({.src = moxcc::Planar<3>(s, ss), .dst = moxcc::Planar<3>(d, ds), .width = w, .height = h}, isa);
         }},
    };
}
const ExportCase& Export(const std::string& name) {
    static const auto all = Exports();
    return Find(all, name);
}

class Yuv444ToRgbExport : public ::testing::TestWithParam<ExportCase> {};

TEST_P(Yuv444ToRgbExport, CheckOrder) { ExpectCheckOrder(GetParam()); }
TEST_P(Yuv444ToRgbExport, VectorEqualsBase) { ExpectVectorEqualsBase(GetParam()); }
TEST_P(Yuv444ToRgbExport, VectorSetSelected) { ExpectVectorSetSelected(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Yuv444ToRgb, Yuv444ToRgbExport, ::testing::ValuesIn(Exports()),
                         [](const auto& info) { return info.param.name; });

constexpr std::array<int, 3> kSample = {81, 90, 240};

TEST(Yuv444ToRgbSplit, C3RowsByAnswer) {
    const auto& c = Export("moxiYUVToRGB_8u_C3R");
    // Generic: the Q13 pixel form on the 8-pixel blocks, Q16 mixed on the rest.
    for (int w : {1, 7, 8, 9, 16, 17, 31}) {
        ExpectPixels(c, false, w, {kSample, {208, 29, 3}, {209, 30, 4}, w / 8 * 8}, Fourth::kNone);
    }
    // VBMI: the byte dot-product form on every pixel.
    for (int w : {1, 9, 16, 17, 33}) {
        ExpectPixels(c, true, w, {kSample, {208, 31, 4}, {208, 31, 4}, 0}, Fourth::kNone);
    }
}

TEST(Yuv444ToRgbSplit, AC4FourthByteByAnswer) {
    const auto& c = Export("moxiYUVToRGB_8u_AC4R");
    for (int w : {1, 5, 16, 17}) {
        ExpectPixels(c, false, w, {kSample, {209, 30, 4}, {209, 30, 4}, 0}, Fourth::kUnchanged);
        ExpectPixels(c, false, w, {{128, 0, 0}, {0, 252, 0}, {0, 252, 0}, 0}, Fourth::kUnchanged);
        ExpectPixels(c, true, w, {kSample, {208, 31, 4}, {208, 31, 4}, 0}, Fourth::kZero);
    }
}

TEST(Yuv444ToRgbSplit, C3C4AlphaAndSplit) {
    const auto& c = Export("moxiYUVToRGB_8u_C3C4R");
    for (bool vbmi : {false, true}) {  // the export does not ask: both answers alike
        // Eighth-step form on the 8-pixel blocks, Q16 rounded on the rest: (0, 0, 30)
        // tells them apart; AlphaValue in every pixel.
        for (int w : {1, 7, 8, 12, 16, 17}) {
            ExpectPixels(c, vbmi, w, {{0, 0, 30}, {0, 108, 0}, {0, 107, 0}, w / 8 * 8}, Fourth::kValue, kAlpha);
        }
        ExpectPixels(c, vbmi, 12, {kSample, {209, 31, 4}, {209, 31, 4}, 8}, Fourth::kValue, kAlpha);
    }
}

TEST(Yuv444ToRgbSplit, PlanarSources) {
    for (bool vbmi : {false, true}) {
        for (int w : {1, 15, 16, 17, 33}) {
            // Halved form on the 16-pixel blocks, reduced truncated Q16 on the rest.
            ExpectPixels(Export("moxiYUVToRGB_8u_P3C3R"), vbmi, w, {{255, 255, 255}, {255, 130, 255}, {255, 131, 255}, w / 16 * 16},
                         Fourth::kNone);
            ExpectPixels(Export("moxiYUVToRGB_8u_P3R"), vbmi, w, {{255, 255, 255}, {255, 131, 255}, {255, 131, 255}, 0},
                         Fourth::kNone);
            ExpectPixels(Export("moxiYUVToRGB_8u_P3R"), vbmi, w, {kSample, {208, 30, 3}, {208, 30, 3}, 0}, Fourth::kNone);
        }
    }
}

}  // namespace
