// RGB <-> Lab, interleaved and planar: the forms on their named values, the
// 8-bit column forms over all colours, each export's checks and column
// split, the float remainder forms by buffer placement, the planar bodies
// (checks, merged rows, 32f against interleaved), the 64-bit cube root, and
// base against vector code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "cie/lab_forms.h"
#include "cie_test_support.h"
#include "support/all_colours.h"
#include "support/family_harness.h"
#include "support/rounding.h"

namespace {

using moxcc::Isa;
using moxcc::cie::Samples3;
using moxcc::StepUnit;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
using moxtest::Sample;
namespace cie = moxcc::cie;
namespace lab = moxcc::cie::lab;

using moxtest::FindCase;
using moxtest::cie::Bits;
using moxtest::cie::Raw;

// ------------------------------------------------------------ constants

TEST(LabConstants, FromTheirDefinitions) {
    // The 8-bit source scales are float reciprocals of the float white on the
    // 0..255 scale; 1/(255 Zn) is not the float nearest 1/277.632.
    EXPECT_EQ(lab::kInv255Xn, 1.0f / std::strtof("242.366", nullptr));
    EXPECT_EQ(lab::kInv255Zn, 1.0f / std::strtof("277.632", nullptr));
    EXPECT_EQ(lab::kInv255Zn, std::nextafter(float(1 / 277.632), 1.0f));
    EXPECT_EQ(lab::kScale255Xn, std::strtof("242.366", nullptr));
    EXPECT_EQ(lab::kScale255Zn, std::strtof("277.632", nullptr));
    EXPECT_EQ(lab::kL8, std::strtof("2.55", nullptr));
    EXPECT_EQ(lab::kL16, std::strtof("655.35", nullptr));
    EXPECT_EQ(lab::kInv116, float(1.0 / 116));
    EXPECT_EQ(lab::kA, std::strtof("0.002", nullptr));
    EXPECT_EQ(lab::kB, std::strtof("0.005", nullptr));
    EXPECT_EQ(lab::kL8In, float(100.0 / 255));
    EXPECT_EQ(lab::kL16In, float(100.0 / 65535));
    EXPECT_EQ(lab::kSeries8u16u[6], std::strtof("0.0190012", nullptr));
    EXPECT_EQ(lab::kSeries8u16u[7], std::strtof("-0.0158343", nullptr));
    // The 64-bit reciprocals and series, and the float constants as doubles.
    EXPECT_EQ(lab::kInvXn64, 1 / 0.950456023);
    EXPECT_EQ(lab::kInvZn64, 1 / 1.08875394);
    EXPECT_EQ(lab::kInvXn64, 1.0521265327391165);
    EXPECT_EQ(lab::kInvZn64, 0.9184811767477967);
    EXPECT_EQ(lab::kSeries64[7], 935.0 / 59049);
    EXPECT_EQ(lab::kThreshold64, 0.0088560003787279129);
    EXPECT_EQ(double(cie::kLinearSlope), 7.7870001792907715);
    EXPECT_EQ(double(cie::kLinearOffset), 0.13793103396892548);
    EXPECT_EQ(double(cie::kSmallLSlope), 903.29998779296875);
    EXPECT_EQ(double(lab::kInv116), 0.008620689623057842);
    EXPECT_EQ(double(-lab::kB), -0.004999999888241291);
    EXPECT_EQ(double(cie::WhitePointD65.zn), 1.0887539386749268);
}

// ---------------------------------------------------------------- forms

TEST(LabForms, FloatNamedValues) {
    const auto f = lab::RgbToLab32f<false>;
    EXPECT_EQ(f(1, 1, 1), (Samples3<float>{100, 0, 0}));
    EXPECT_EQ(f(0, 0, 0), (Samples3<float>{0, 0, 0}));
    EXPECT_EQ(f(2, 2, 2), (Samples3<float>{100, 0, 0}));  // capped at 1
    const auto red = f(1, 0, 0);
    EXPECT_NEAR(red[0], 53.240593, 1e-4);
    EXPECT_NEAR(red[1], 80.094162, 1e-4);
    EXPECT_NEAR(red[2], 67.201515, 1e-4);
    const auto v = f(-0.5f, 0.2f, 0.3f);  // x takes the linear segment
    EXPECT_NEAR(v[0] / 28.991583, 1, 1e-5);
    EXPECT_NEAR(v[1] / -455.07074, 1, 1e-5);
    EXPECT_NEAR(v[2] / -52.463169, 1, 1e-5);
    // BGR reads the first sample as B.
    EXPECT_EQ(lab::RgbToLab32f<true>(0, 0, 1), red);
}

// The threshold itself takes the linear segment; the next float the cube root.
TEST(LabForms, Threshold) {
    using L = moxcc::fp::ScalarLanes<float>;
    const float t = cie::kCieThreshold, above = std::nextafter(t, 1.0f);
    EXPECT_EQ((lab::LabF<L, 8>(t, cie::CubeRootSeries, cie::kStartTable)),
              std::fmaf(t, cie::kLinearSlope, cie::kLinearOffset));
    EXPECT_EQ((lab::LabF<L, 8>(above, cie::CubeRootSeries, cie::kStartTable)),
              (cie::CubeRootApprox<L, 8>(above, cie::kStartScale, cie::kStartTable, cie::CubeRootSeries)));
    EXPECT_EQ(lab::LabLightness<L>(t, 0.5f), t * cie::kSmallLSlope);
    EXPECT_EQ(lab::LabLightness<L>(above, 0.5f), std::fmaf(0.5f, 116.0f, -16.0f));
    // A float source whose y is the threshold: L = 903.3 y.
    EXPECT_EQ(lab::RgbToLab32f<false>(t, t, t)[0], t * cie::kSmallLSlope);
}

using U8x3 = Samples3<uint8_t>;

TEST(LabForms, EightBitNamedValues) {
    for (const auto& f : {lab::RgbToLab8u<false, false>, lab::RgbToLab8u<false, true>}) {
        EXPECT_EQ(f(255, 255, 255), (U8x3{255, 128, 128}));
        EXPECT_EQ(f(0, 0, 0), (U8x3{0, 128, 128}));
        EXPECT_EQ(f(1, 1, 1), (U8x3{9, 128, 128}));  // L = 903.3 / 255 = 3.542
        EXPECT_EQ(f(255, 0, 0), (U8x3{136, 208, 195}));
    }
    EXPECT_EQ((lab::RgbToLab8u<false, false>(6, 210, 98)), (U8x3{212, 67, 148}));
    EXPECT_EQ((lab::RgbToLab8u<false, true>(6, 210, 98)), (U8x3{212, 68, 148}));
    EXPECT_EQ((lab::RgbToLab8u<true, false>(98, 210, 6)), (U8x3{212, 67, 148}));
    using U16 = Samples3<uint16_t>;
    for (const auto& f : {lab::BgrToLab8u16u<false>, lab::BgrToLab8u16u<true>}) {
        EXPECT_EQ(f(255, 255, 255), (U16{65535, 32640, 32640}));
        EXPECT_EQ(f(0, 0, 0), (U16{0, 32640, 32640}));
    }
    // B = 160, G = 22, R = 10: a one greater in the per-pixel form.
    const U16 block = lab::BgrToLab8u16u<false>(160, 22, 10), tail = lab::BgrToLab8u16u<true>(160, 22, 10);
    EXPECT_EQ(tail[0], block[0]);
    EXPECT_EQ(tail[1], block[1] + 1);
    EXPECT_EQ(tail[2], block[2]);
}

// The per-pixel form of the 8-bit kernel differs from the block form on 89
// colours, by one; every 8-bit result lies inside 0..255 before saturation.
TEST(LabForms, EightBitColumnFormsExhaustive) {
#if defined(__SANITIZE_ADDRESS__)
    const int rStep = 15;  // sampled: the count below needs every colour
#else
    const int rStep = 1;
#endif
    int differ = 0;
    for (int r = 0; r < 256; r += rStep) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                const U8x3 block = lab::RgbToLab8u<false, false>(r, g, b), tail = lab::RgbToLab8u<false, true>(r, g, b);
                if (block == tail) continue;
                ++differ;
                for (int k = 0; k < 3; ++k) ASSERT_LE(std::abs(block[k] - tail[k]), 1) << r << " " << g << " " << b;
            }
        }
    }
    if (rStep == 1) {
        EXPECT_EQ(differ, 89);
    }
}

TEST(LabForms, InverseNamedValues) {
    const auto v = lab::LabToRgb32f<false, false, true>(100, 0, 0);
    EXPECT_NEAR(v[0], 1.0000008, 2e-7);
    EXPECT_NEAR(v[1], 1, 2e-7);
    EXPECT_NEAR(v[2], 0.99999952, 2e-7);
    for (float c : lab::LabToRgb32f<false, true, true>(0, 0, 0)) EXPECT_NEAR(c, 0.0026241, 1e-7);  // (16/116)^3
    const auto far = lab::LabToRgb32f<false, false, true>(100, -128, 127);                         // unclamped
    EXPECT_NEAR(far[0], -0.29513, 1e-5);
    EXPECT_NEAR(far[1], 1.4988, 1e-4);
    EXPECT_NEAR(far[2], -0.12628, 1e-5);
    EXPECT_EQ((lab::LabToRgb32f<true, false, true>(100, -128, 127)), (Samples3<float>{far[2], far[1], far[0]}));

    EXPECT_EQ(lab::LabToRgb8u<false>(255, 128, 128), (U8x3{255, 255, 255}));
    EXPECT_EQ(lab::LabToRgb8u<false>(0, 128, 128), (U8x3{1, 1, 1}));
    EXPECT_EQ(lab::LabToRgb8u<false>(128, 128, 128), (U8x3{47, 47, 47}));
    EXPECT_EQ(lab::LabToRgb8u<false>(0, 0, 0), (U8x3{0, 7, 138}));
    EXPECT_EQ(lab::LabToRgb8u<false>(255, 255, 255), (U8x3{255, 16, 0}));
    EXPECT_EQ(lab::LabToRgb8u<true>(255, 255, 255), (U8x3{0, 16, 255}));
    for (const auto& f : {lab::LabToBgr16u8u<false>, lab::LabToBgr16u8u<true>}) {
        EXPECT_EQ(f(65535, 32640, 32640), (U8x3{255, 255, 255}));
        EXPECT_EQ(f(0, 32640, 32640), (U8x3{1, 1, 1}));
    }
}

// ---------------------------------------------------------------- 64f

TEST(LabForms, SixtyFourBit) {
    EXPECT_EQ(lab::CubeRoot64<false>(1.0), 1.0);
    EXPECT_EQ(lab::CubeRoot64<false>(8.0), 2.0);
    EXPECT_EQ(lab::CubeRoot64<false>(2.0), 1.2599210498948732);
    const auto two = lab::RgbToLab64f<false>(2, 2, 2);  // no caps
    EXPECT_NEAR(two[0], 130.15084, 1e-5);
    const auto white = lab::RgbToLab64f<false>(1, 1, 1);
    EXPECT_NEAR(white[0], 100, 3e-7);
    EXPECT_NEAR(white[1], 0, 5e-6);
    EXPECT_NEAR(white[2], 0, 5e-6);
    const auto red = lab::RgbToLab64f<false>(1, 0, 0);
    EXPECT_NEAR(red[0], 53.240588, 1e-6);
    EXPECT_NEAR(red[1], 80.094164, 1e-6);
    EXPECT_NEAR(red[2], 67.201536, 1e-6);
}

// Within one unit in the last place of the cube root (from long double) over
// the exponent range and every significand interval, in both rest forms.
TEST(LabForms, CubeRoot64WithinOneUlp) {
    moxtest::Random rng(5);
    for (int k = 0; k < 200000; ++k) {
        const int e = rng.Int(-20, 40);
        const double m = 1 + rng.Int(0, 1 << 30) / double(1 << 30);
        const double v = std::ldexp(m, e);
        if (v <= lab::kThreshold64) continue;
        const long double exact = cbrtl(static_cast<long double>(v));
        for (double got : {lab::CubeRoot64<false>(v), lab::CubeRoot64<true>(v)}) {
            const double ulp = std::nextafter(double(exact), 1e300) - double(exact);
            ASSERT_LE(std::fabs(static_cast<long double>(got) - exact), static_cast<long double>(ulp)) << v;
        }
    }
}

// ------------------------------------------------------------ exports

template <class S, class D>
using Driver = moxtest::cie::Driver<S, D>;

template <class S, class D>
ExportCase<S, D> Case(std::string name, moxtest::cie::Export<S, D> ex, Driver<S, D> drive,
                      moxtest::SourceFill edge = nullptr, bool inPlaceAsApart = true) {
    return moxtest::cie::Case<S, D, StepUnit::kBytes>(std::move(name), ex, drive,
                                                      {.inPlace = inPlaceAsApart, .edge = std::move(edge)});
}

// Floats mostly in [-0.25, 1.25] (RGB) or [-150, 150] (Lab), with the edge
// values and the threshold among them.
moxtest::SourceFill RgbFloats() { return moxtest::cie::FloatsIn(-0.25f, 1.25f, {cie::kCieThreshold, 1.0f}); }
moxtest::SourceFill LabFloats() { return moxtest::cie::FloatsIn(-150.0f, 150.0f, {100.0f, 128.0f}); }

std::vector<ExportCase<uint8_t, uint8_t>> Exports8u() {
    return {
        Case<uint8_t, uint8_t>("moxiRGBToLab_8u_C3R", moxiRGBToLab_8u_C3R, cie::RGBToLab_8u_C3R),
        Case<uint8_t, uint8_t>("moxiBGRToLab_8u_C3R", moxiBGRToLab_8u_C3R, cie::BGRToLab_8u_C3R),
        Case<uint8_t, uint8_t>("moxiLabToRGB_8u_C3R", moxiLabToRGB_8u_C3R, cie::LabToRGB_8u_C3R),
        Case<uint8_t, uint8_t>("moxiLabToBGR_8u_C3R", moxiLabToBGR_8u_C3R, cie::LabToBGR_8u_C3R),
    };
}
std::vector<ExportCase<float, float>> Exports32f() {
    return {
        Case<float, float>("moxiRGBToLab_32f_C3R", moxiRGBToLab_32f_C3R, cie::RGBToLab_32f_C3R, RgbFloats()),
        Case<float, float>("moxiBGRToLab_32f_C3R", moxiBGRToLab_32f_C3R, cie::BGRToLab_32f_C3R, RgbFloats()),
        // In place their last w mod 8 pixels take other forms than apart (see LabSplit).
        Case<float, float>("moxiLabToRGB_32f_C3R", moxiLabToRGB_32f_C3R, cie::LabToRGB_32f_C3R, LabFloats(), false),
        Case<float, float>("moxiLabToBGR_32f_C3R", moxiLabToBGR_32f_C3R, cie::LabToBGR_32f_C3R, LabFloats(), false),
    };
}
ExportCase<uint8_t, uint16_t> Export8u16u() {
    return Case<uint8_t, uint16_t>("moxiBGRToLab_8u16u_C3R", moxiBGRToLab_8u16u_C3R, cie::BGRToLab_8u16u_C3R);
}
ExportCase<uint16_t, uint8_t> Export16u8u() {
    return Case<uint16_t, uint8_t>("moxiLabToBGR_16u8u_C3R", moxiLabToBGR_16u8u_C3R, cie::LabToBGR_16u8u_C3R);
}

class Lab8u : public moxtest::ExportSuite<uint8_t> {};
class Lab32f : public moxtest::ExportSuite<float> {};
MOXTEST_EXPORT_SUITE(Cie, Lab8u, Exports8u());
MOXTEST_EXPORT_SUITE(Cie, Lab32f, Exports32f());

// Every colour in the block form and in the per-pixel form.
TEST_P(Lab8u, VectorEqualsBaseExhaustive) {
    moxtest::ExpectAllColoursAlike(GetParam());
    moxtest::ExpectAllColoursAlike(GetParam(), 7);
}

TEST(LabMixed, CheckOrderAndSweep) {
    moxtest::ExpectCheckOrder(Export8u16u());
    moxtest::ExpectSweep(Export8u16u());
    moxtest::ExpectVectorSetSelected(Export8u16u());
    moxtest::ExpectCheckOrder(Export16u8u());
    moxtest::ExpectSweep(Export16u8u());
    moxtest::ExpectVectorSetSelected(Export16u8u());
}

TEST(LabMixed, VectorEqualsBaseExhaustive) {
    moxtest::ExpectAllColoursAlike(Export8u16u());
    moxtest::ExpectAllColoursAlike(Export8u16u(), 3);
}

// ------------------------------------------------------------ column split

TEST(LabSplit, EightBitColumns) {
    const auto all = Exports8u();
    for (int w : {1, 7, 8, 9, 15, 16, 17, 31, 33, 64, 65}) {
        moxtest::ExpectKnownPixels(FindCase(all, "moxiRGBToLab_8u_C3R"), false, w,
                                   {{6, 210, 98}, {212, 67, 148}, {212, 68, 148}, w / 8 * 8});
        moxtest::ExpectKnownPixels(FindCase(all, "moxiBGRToLab_8u_C3R"), false, w,
                                   {{98, 210, 6}, {212, 67, 148}, {212, 68, 148}, w / 8 * 8});
        const auto block = lab::BgrToLab8u16u<false>(160, 22, 10), tail = lab::BgrToLab8u16u<true>(160, 22, 10);
        moxtest::ExpectKnownPixels(
            Export8u16u(), false, w,
            {{160, 22, 10}, {block[0], block[1], block[2]}, {tail[0], tail[1], tail[2]}, w / 4 * 4});
    }
}

// Lab to RGB from 16-bit: a pixel whose B differs between the fused fZ of the
// blocks and the rounded product of the last w mod 4, found by search.
TEST(LabSplit, SixteenBitSourceColumns) {
    moxtest::Random rng(9);
    Samples3<uint16_t> p{};
    for (;;) {
        p = {uint16_t(rng.Int(0, 65535)), uint16_t(rng.Int(0, 65535)), uint16_t(rng.Int(0, 65535))};
        if (lab::LabToBgr16u8u<true>(p[0], p[1], p[2]) != lab::LabToBgr16u8u<false>(p[0], p[1], p[2])) break;
    }
    const auto block = lab::LabToBgr16u8u<true>(p[0], p[1], p[2]), tail = lab::LabToBgr16u8u<false>(p[0], p[1], p[2]);
    for (int w : {1, 3, 4, 5, 8, 19, 33})
        moxtest::ExpectKnownPixels(
            Export16u8u(), false, w,
            {{p[0], p[1], p[2]}, {block[0], block[1], block[2]}, {tail[0], tail[1], tail[2]}, w / 4 * 4});
}

// A Lab pixel whose R, G or B differs between the three float forms of fX
// and fZ (blocks, disjoint remainder, overlapping remainder).
Samples3<float> FormsApartPixel() {
    moxtest::Random rng(4);
    for (;;) {
        const Samples3<float> p = {rng.Int(0, 100 << 10) / 1024.0f, rng.Int(-100 << 10, 100 << 10) / 1024.0f,
                                   rng.Int(-100 << 10, 100 << 10) / 1024.0f};
        const auto a = lab::LabToRgb32f<false, false, true>(p[0], p[1], p[2]);
        const auto b = lab::LabToRgb32f<false, false, false>(p[0], p[1], p[2]);
        const auto c = lab::LabToRgb32f<false, true, true>(p[0], p[1], p[2]);
        if (a != b && b != c && a != c) return p;
    }
}

TEST(LabSplit, FloatInverseColumnsBetweenSeparateBuffers) {
    const Samples3<float> p = FormsApartPixel();
    const auto block = lab::LabToRgb32f<false, false, true>(p[0], p[1], p[2]);
    const auto apart = lab::LabToRgb32f<false, false, false>(p[0], p[1], p[2]);
    for (int w : {1, 7, 8, 9, 16, 17, 23, 40}) {
        moxtest::ExpectKnownPixels(FindCase(Exports32f(), "moxiLabToRGB_32f_C3R"), false, w,
                                   {{Raw(p[0]), Raw(p[1]), Raw(p[2])},
                                    {Raw(block[0]), Raw(block[1]), Raw(block[2])},
                                    {Raw(apart[0]), Raw(apart[1]), Raw(apart[2])},
                                    w / 8 * 8,
                                    true});
    }
}

// In place, a row of 9: pixels 1 to 8 take the block form, pixel 9 the fused
// forms; between separate buffers pixel 9 takes the rounded products.
TEST(LabSplit, FloatInverseInPlace) {
    const Samples3<float> p = FormsApartPixel();
    const auto block = lab::LabToRgb32f<false, false, true>(p[0], p[1], p[2]);
    const auto fused = lab::LabToRgb32f<false, true, true>(p[0], p[1], p[2]);
    for (Isa isa : moxtest::AllIsas()) {
        for (int w : {1, 9, 15, 16, 31}) {
            std::vector<float> row(3 * w);
            for (int x = 0; x < w; ++x) std::memcpy(&row[3 * x], p.data(), 12);
            cie::LabToRGB_32f_C3R({.src = moxcc::InterleavedBy<StepUnit::kBytes>(static_cast<const float*>(row.data()), 0),
                                   .dst = moxcc::InterleavedBy<StepUnit::kBytes>(row.data(), 0),
                                   .width = w,
                                   .height = 1},
                                  isa);
            for (int x = 0; x < w; ++x) {
                const auto& want = x < w / 8 * 8 ? block : fused;
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(Bits(row[3 * x + c]), Bits(want[c])) << moxtest::IsaName(isa) << " w " << w << " x " << x;
            }
        }
    }
}

// The remainder test exactly as written: the remainders count as disjoint
// only when the last sample's first byte lies before the other start.
TEST(LabSplit, FloatRemainderTest) {
    alignas(64) static float buf[256];
    const float* s = buf + 64;
    const int64_t r = 3, last = 12 * (r - 1) + 8;  // 32 bytes
    // Addresses only: the test compares them and reads nothing.
    const auto at = [&](int64_t bytes) {
        return reinterpret_cast<const float*>(reinterpret_cast<uintptr_t>(s) + static_cast<uintptr_t>(bytes));
    };
    EXPECT_FALSE(lab::RemaindersDisjoint(s, at(0), r));
    EXPECT_FALSE(lab::RemaindersDisjoint(s, at(last), r));
    EXPECT_TRUE(lab::RemaindersDisjoint(s, at(last + 4), r));
    EXPECT_FALSE(lab::RemaindersDisjoint(s, at(-last), r));
    EXPECT_TRUE(lab::RemaindersDisjoint(s, at(-last - 4), r));
    EXPECT_TRUE(lab::RemaindersDisjoint(s, at(1 << 20), 1));
}

// Rows whose source and destination overlap other than in place (the
// destination 1 to 19 pixels after or before the source, both remainder
// forms among them): every code path gives the base kernels' result, whose
// order is the blocks of 8, then the remainder as one disjoint block or
// pixel by pixel.
template <class S, class D>
void ExpectBaseOverOverlap(const char* name, Driver<S, D> drive) {
    for (int w : {5, 8, 13, 16, 29}) {
        for (int64_t shift : {int64_t{3}, int64_t{12}, int64_t{-12}, int64_t{7 * 3}, int64_t{-19 * 3}, int64_t{37}}) {
            std::vector<uint8_t> ref;
            for (Isa isa : moxtest::AllIsas()) {
                const int64_t bytes = 3 * int64_t{w} * int64_t(std::max(sizeof(S), sizeof(D)));
                std::vector<uint8_t> mem(6 * bytes + 1024);
                moxtest::Random rng(uint32_t(w * 100 + shift));
                if constexpr (std::is_floating_point_v<S>) {
                    for (size_t i = 0; i + 4 <= mem.size(); i += 4) {
                        const float f = rng.Int(-100 << 10, 100 << 10) / 1024.0f;
                        std::memcpy(&mem[i], &f, 4);
                    }
                } else {
                    rng.Fill(mem.data(), mem.size());
                }
                const int64_t srcAt = 3 * bytes + 512;  // shifts up to 19 pixels either way stay inside
                const int64_t dstAt = srcAt + shift * int64_t{sizeof(D) < sizeof(S) ? sizeof(D) : sizeof(S)};
                drive({.src = moxcc::InterleavedBy<StepUnit::kBytes>(reinterpret_cast<const S*>(&mem[srcAt]), 0),
                       .dst = moxcc::InterleavedBy<StepUnit::kBytes>(reinterpret_cast<D*>(&mem[dstAt]), 0),
                       .width = w,
                       .height = 1},
                      isa);
                if (isa == Isa::kBase) ref = mem;
                EXPECT_EQ(mem, ref) << name << " w " << w << " shift " << shift << " " << moxtest::IsaName(isa);
            }
        }
    }
}

TEST(LabOverlap, RowsFollowTheBaseOrder) {
    ExpectBaseOverOverlap<float, float>("LabToRGB_32f", cie::LabToRGB_32f_C3R);
    ExpectBaseOverOverlap<float, float>("LabToBGR_32f", cie::LabToBGR_32f_C3R);
    ExpectBaseOverOverlap<float, float>("RGBToLab_32f", cie::RGBToLab_32f_C3R);
    ExpectBaseOverOverlap<uint8_t, uint8_t>("RGBToLab_8u", cie::RGBToLab_8u_C3R);
    ExpectBaseOverOverlap<uint8_t, uint8_t>("LabToRGB_8u", cie::LabToRGB_8u_C3R);
    ExpectBaseOverOverlap<uint8_t, uint16_t>("BGRToLab_8u16u", cie::BGRToLab_8u16u_C3R);
    ExpectBaseOverOverlap<uint16_t, uint8_t>("LabToBGR_16u8u", cie::LabToBGR_16u8u_C3R);
}

// The base order itself on a row of 9 whose destination is one pixel after
// its source: the block of 8 reads all 8 pixels before writing, then the
// overlapping remainder pixel takes the fused forms from what the block wrote.
TEST(LabOverlap, FloatRemainderAfterABlock) {
    std::vector<float> mem(3 * 11);
    moxtest::Random rng(2);
    for (float& f : mem) f = rng.Int(0, 100 << 8) / 256.0f;
    std::vector<float> want = mem;
    Samples3<float> in[8];
    for (int x = 0; x < 8; ++x) std::memcpy(in[x].data(), &want[3 * x], 12);
    for (int x = 0; x < 8; ++x) {
        const auto o = lab::LabToRgb32f<false, false, true>(in[x][0], in[x][1], in[x][2]);
        std::memcpy(&want[3 * (x + 1)], o.data(), 12);
    }
    const auto o = lab::LabToRgb32f<false, true, true>(want[24], want[25], want[26]);
    std::memcpy(&want[27], o.data(), 12);
    for (Isa isa : moxtest::AllIsas()) {
        std::vector<float> got = mem;
        cie::LabToRGB_32f_C3R({.src = moxcc::InterleavedBy<StepUnit::kBytes>(static_cast<const float*>(got.data()), 0),
                               .dst = moxcc::InterleavedBy<StepUnit::kBytes>(got.data() + 3, 0),
                               .width = 9,
                               .height = 1},
                              isa);
        EXPECT_EQ(got, want) << moxtest::IsaName(isa);
    }
}

// ------------------------------------------------------------ rows and steps

// Byte steps as they are, a float step need not be whole floats (13 bytes a
// row of one pixel): every row gives what it gives alone in aligned memory.
// Heights 1 to 17 cross the dispatcher's groups of eight rows.
TEST(LabRows, ByteStepsAndHeights) {
    for (const auto& e : Exports32f()) {
        for (int h : {1, 2, 7, 8, 9, 16, 17}) {
            for (int w : {1, 3, 9, 20}) {
                const int step = 12 * w + 1 + (h % 3) * 4;  // odd: every other row misaligned
                for (Isa isa : moxtest::AllIsas()) {
                    std::vector<uint8_t> src(size_t(step) * h + 16), dst(size_t(step) * h + 16, 0x77);
                    moxtest::Random rng(uint32_t(w * 31 + h));
                    for (size_t i = 0; i + 4 <= src.size(); i += 4) {
                        const float f =
                            rng.Int(0, 100 << 10) / 1024.0f / (e.name.find("RGBToLab") != std::string::npos ? 100 : 1);
                        std::memcpy(&src[i], &f, 4);
                    }
                    Call<float, float> c;
                    c.src[0] = reinterpret_cast<const float*>(src.data() + 1);
                    c.dst[0] = reinterpret_cast<float*>(dst.data() + 1);
                    c.srcSteps[0] = c.dstSteps[0] = step;
                    c.roi = {w, h};
                    e.drive(c, isa);
                    for (int y = 0; y < h; ++y) {
                        std::vector<float> in(3 * w), out(3 * w);
                        std::memcpy(in.data(), src.data() + 1 + size_t(y) * step, 12 * w);
                        Call<float, float> one;
                        one.src[0] = in.data();
                        one.dst[0] = out.data();
                        one.srcSteps[0] = one.dstSteps[0] = 12 * w;
                        one.roi = {w, 1};
                        e.drive(one, Isa::kBase);
                        ASSERT_EQ(std::memcmp(dst.data() + 1 + size_t(y) * step, out.data(), 12 * w), 0)
                            << e.name << " w " << w << " h " << h << " row " << y << " " << moxtest::IsaName(isa);
                    }
                }
            }
        }
    }
}

// ------------------------------------------------------------- rounding

// Integer results round in the caller's mode: base and vector code alike,
// and round-down gives other bytes than round-to-nearest.
TEST(LabRounding, TheCallersMode) {
    std::vector<std::vector<uint8_t>> results;
    for (moxtest::Rounding mode : moxtest::kAllRoundings) {
        moxtest::ScopedRounding scope(mode);
        for (const auto& e : Exports8u()) {
            const moxtest::SweepCase g = {61, 3, 1, false, 0, moxtest::Guard::kEnd};
            const auto ref =
                moxtest::BaseAgainstVectorSets(e, g, moxtest::Input::kRandom, nullptr, 5, moxtest::RoundingName(mode));
            if (e.name == "moxiRGBToLab_8u_C3R") results.push_back(ref.dst[0].Snapshot());
        }
        for (const auto& e : Exports32f()) {
            const moxtest::SweepCase g = {45, 2, 0, false, 0, moxtest::Guard::kEnd};
            moxtest::BaseAgainstVectorSets(e, g, moxtest::Input::kEdges, e.edgeFill, 6, moxtest::RoundingName(mode));
        }
    }
    EXPECT_NE(results[0], results[1]);  // nearest against down
    moxtest::ScopedRounding down(moxtest::Rounding::kDown);
    EXPECT_EQ((lab::RgbToLab8u<false, false>(255, 0, 0)), (U8x3{135, 208, 195}));
}

}  // namespace
