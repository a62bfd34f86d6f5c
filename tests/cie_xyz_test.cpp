// RGB <-> XYZ: the reference constants against their documented decimals,
// every form on its named values, the 8-bit form sets over all colours, each
// export's checks and column split on both VBMI answers, step units,
// in-place and overlapping buffers, and base against vector code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "cie/xyz_forms.h"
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
using moxtest::kUnchanged;
using moxtest::Sample;
namespace cie = moxcc::cie;
namespace xyz = moxcc::cie::xyz;

using moxtest::FindCase;
using moxtest::cie::Bits;
using moxtest::cie::Case;
using moxtest::cie::Raw;

// Pins the scalar colour forms to literal results first, then uses those same forms and literals
// to say what the exports and the row kernels must produce. The Exports functions pair each public
// function with its kernel; the parameterised suites run those lists, and the split tests pick
// single cases out of them by name. The overlap and step tests call the kernels directly on
// buffers they lay out themselves. Nearest turns a decimal into a float at run time, so expected
// values can be written as decimals and still be compared exactly.
float Nearest(const char* decimal) { return std::strtof(decimal, nullptr); }

// ------------------------------------------------------------- constants

TEST(CieConstants, MatricesAreTheFloatsNearestTheirDecimals) {
    // The rows sum to 0.950456, 1 and 1.088754, so white gives the Xn, Yn and Zn that the white
    // point test checks. Changing one weight here therefore also moves the expected values of
    // white and grey further down.
    const char* fwd[3][3] = {
        {"0.412453", "0.35758", "0.180423"}, {"0.212671", "0.71516", "0.072169"}, {"0.019334", "0.119193", "0.950227"}};
    const char* inv[3][3] = {{"3.240479", "-1.53715", "-0.498535"},
                             {"-0.969256", "1.875991", "0.041556"},
                             {"0.055648", "-0.204043", "1.057311"}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(cie::RgbToXyzMatrix.m[i][j], Nearest(fwd[i][j])) << i << j;
            EXPECT_EQ(cie::XyzToRgbMatrix.m[i][j], Nearest(inv[i][j])) << i << j;
        }
    }
    // Inverses of each other within 1e-6.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            // The first factor is widened to double, so the products and the sum add no float
            // error of their own. For i = j = 0 this is 1.336545 - 0.326907 - 0.009639 = 0.999999,
            // which shows why the tolerance is 1e-6 and not tighter: the six-digit decimals are
            // themselves only rounded inverses.
            for (int k = 0; k < 3; ++k) s += double(cie::XyzToRgbMatrix.m[i][k]) * cie::RgbToXyzMatrix.m[k][j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-6) << i << j;
        }
    }
    // Compared with a double literal on purpose: the matrix entry of the same decimal, widened
    // from float, is a different number and would fail here.
    EXPECT_EQ(cie::kXyzToRgbBZ64, 1.057311);
}

TEST(CieConstants, WhitePoint) {
    const auto& w = cie::WhitePointD65;
    // Xn and Zn are the row sums of the forward matrix; Zn is stored one float
    // step below the float nearest 1.088754.
    EXPECT_EQ(w.xn, Nearest("0.950456"));
    // The sum is taken in double from the decimals, while the stored value is a float. Floats just
    // below 1 lie about 6e-8 apart, so 1e-7 leaves room for the rounding and little else.
    EXPECT_NEAR(double(w.xn), 0.412453 + 0.35758 + 0.180423, 1e-7);
    EXPECT_EQ(w.zn, std::nextafter(Nearest("1.088754"), 0.0f));
    // Twice the tolerance of Xn. Floats above 1 are 1.2e-7 apart, and the stored value is one step
    // below the nearest, so it can be up to 1.8e-7 under the decimal sum.
    EXPECT_NEAR(double(w.zn), 0.019334 + 0.119193 + 0.950227, 2e-7);
    EXPECT_EQ(w.yn, 1.0f);
    EXPECT_EQ(w.invXn, Nearest("1.0521265"));
    EXPECT_EQ(w.invZn, Nearest("0.9184812"));
    EXPECT_NEAR(double(w.invXn), 1 / 0.950456, 1e-7);
    // The reciprocal is checked against 1.0887539, the stored Zn to eight digits, and not against
    // the row sum 1.088754.
    EXPECT_NEAR(double(w.invZn), 1 / 1.0887539, 1e-7);
    // u'n = 4 Xn / (Xn + 15 + 3 Zn), v'n = 9 / (Xn + 15 + 3 Zn).
    const double d = 0.950456 + 15 + 3 * 1.0887539;
    // With d = 0.950456 + 15 + 3.2662617 = 19.2167177, u'n is 3.801824 / 19.2167177 = 0.197839 and
    // v'n is 9 / 19.2167177 = 0.468342. The exact checks pin the stored floats, the near ones tie
    // them to the formula.
    EXPECT_EQ(w.un, Nearest("0.197839"));
    EXPECT_EQ(w.vn, Nearest("0.468342"));
    EXPECT_NEAR(double(w.un), 4 * 0.950456 / d, 1e-6);
    EXPECT_NEAR(double(w.vn), 9 / d, 1e-6);
    EXPECT_EQ(Bits(cie::kCieThreshold), Bits(Nearest("0.008856")));
    // These three are divided in double and rounded to float once, so a constant built from float
    // steps with a different last bit fails.
    EXPECT_EQ(cie::kLinearOffset, float(16.0 / 116.0));
    EXPECT_EQ(cie::kInv255, float(1.0 / 255.0));
    EXPECT_EQ(cie::kInv65535, float(1.0 / 65535.0));
}

// ------------------------------------------------------------ RGB to XYZ

using U8x3 = Samples3<uint8_t>;

TEST(RgbToXyzForms, EightBitNamedValues) {
    struct Case {
        U8x3 in, q15, q16;
    };
    // Both forms truncate: red at 255 gives Z = 255 * 0.019334 = 4.93, stored as 4. Grey 128 tells
    // the two apart, since Q16 gives 128 * 65534 / 65536 = 127.996 and so 127, where Q15 reaches
    // 128. White's Z would be 277.6 and is limited to 255.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {242, 255, 255}, {242, 254, 255}},  // the Q16 Y row sums to 65534
        {{255, 0, 0}, {105, 54, 4}, {105, 54, 4}},
        {{0, 255, 0}, {91, 182, 30}, {91, 182, 30}},
        {{0, 0, 255}, {46, 18, 242}, {46, 18, 242}},
        {{128, 128, 128}, {121, 128, 139}, {121, 127, 139}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xyz::RgbToXyzQ15(c.in[0], c.in[1], c.in[2]), c.q15) << int(c.in[0]) << " " << int(c.in[2]);
        EXPECT_EQ(xyz::RgbToXyzQ16(c.in[0], c.in[1], c.in[2]), c.q16) << int(c.in[0]) << " " << int(c.in[2]);
    }
}

// X agrees everywhere (the Q15 X row is half the Q16 one); Y and Z differ on
// 65975 and 63006 colours, by one, Q15 the larger.
TEST(RgbToXyzForms, Q15AgainstQ16Exhaustive) {
    int dy = 0, dz = 0;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                const U8x3 a = xyz::RgbToXyzQ15(r, g, b), q = xyz::RgbToXyzQ16(r, g, b);
                ASSERT_EQ(a[0], q[0]);
                // The difference may go one way only; a Q16 result above the Q15 one fails at
                // once.
                ASSERT_TRUE(a[1] == q[1] || a[1] == q[1] + 1);
                ASSERT_TRUE(a[2] == q[2] || a[2] == q[2] + 1);
                dy += a[1] != q[1];
                dz += a[2] != q[2];
            }
        }
    }
    // The totals over all 16777216 colours pin the weights more tightly than the bound of one
    // does. A changed weight can keep every difference within one and still move these counts, so
    // they need recomputing whenever a weight changes deliberately.
    EXPECT_EQ(dy, 65975);
    EXPECT_EQ(dz, 63006);
}

TEST(RgbToXyzForms, SixteenBitNamedValues) {
    using U = Samples3<uint16_t>;
    // The 16u form truncates without adding a half: 65535 * 0.950456 = 62288.13 gives 62288, and
    // the X of (1, 1, 1), 0.95, gives 0.
    EXPECT_EQ(xyz::RgbToXyz16u(65535, 65535, 65535), (U{62288, 65535, 65535}));  // Z limited
    EXPECT_EQ(xyz::RgbToXyz16u(1, 1, 1), (U{0, 1, 1}));
    EXPECT_EQ(xyz::RgbToXyz16u(100, 100, 100), (U{95, 99, 108}));  // Y 99.999992 truncated
    EXPECT_EQ(xyz::RgbToXyz16u(0, 0, 0), (U{0, 0, 0}));
    // 16s: the same unsigned values, the half added first, stored minus 32768.
    using S = Samples3<int16_t>;
    const int16_t m = -32768;
    EXPECT_EQ(xyz::RgbToXyz16s(1 + m, 1 + m, 1 + m), (S{1 + m, 1 + m, 1 + m}));
    // Signed samples are unsigned ones moved down by 32768, so m stands for zero. For 100 the sums
    // are 95.05, 100 and 108.88; with the half added they truncate to 95, 100 and 109, where the
    // 16u form above gives 95, 99 and 108.
    EXPECT_EQ(xyz::RgbToXyz16s(100 + m, 100 + m, 100 + m), (S{95 + m, 100 + m, 109 + m}));
    EXPECT_EQ(xyz::RgbToXyz16s(m, m, m), (S{m, m, m}));
    // X is 62288 in unsigned terms, and 62288 - 32768 = 29520.
    EXPECT_EQ(xyz::RgbToXyz16s(32767, 32767, 32767), (S{29520, 32767, 32767}));
}

TEST(RgbToXyzForms, FloatNamedValues) {
    // The block and tail forms share these expectations because they agree on all the values used
    // here; they differ only in the order of the Y sum, which needs a searched pixel to show.
    for (const auto& f : {xyz::RgbToXyz32fBlock, xyz::RgbToXyz32fTail}) {
        const auto white = f(1, 1, 1);
        EXPECT_EQ(white[0], Nearest("0.950456"));
        EXPECT_EQ(white[1], 1.0f);
        EXPECT_EQ(white[2], 1.0f);  // 1.0887541 limited
        const auto red = f(-1, 0, 0);
        EXPECT_EQ(red[0], -Nearest("0.412453"));
        EXPECT_EQ(red[1], -Nearest("0.212671"));
        // Only Z is limited to [0, 1]; X and Y keep their negative values. The bits are compared
        // because -0 would equal +0 as a float.
        EXPECT_EQ(Bits(red[2]), 0u);  // -0.019334 limited to +0
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // A NaN in any one channel reaches X and Y, while the limit on Z turns it into +0.
        // Rewriting that limit with its operands swapped could let the NaN through, so this pins
        // the order as well.
        for (const auto& p : {f(nan, 0, 0), f(0, nan, 0), f(0, 0, nan)}) {
            EXPECT_TRUE(std::isnan(p[0]) && std::isnan(p[1]));
            EXPECT_EQ(Bits(p[2]), 0u);
        }
        EXPECT_EQ(f(1e30f, 1e30f, 1e30f)[2], 1.0f);
        // Shows that X has no upper limit: it is about 9.5e29, and 1e10 times that is beyond the
        // largest float, 3.4e38. Had X been cut to 1, the product would be a finite 1e10.
        EXPECT_TRUE(std::isinf(f(1e30f, 1e30f, 1e30f)[0] * 1e10f));
    }
}

// A pixel whose Y differs between the block order (G first) and the tail
// order (R first), found by search: the split test below needs one.
Samples3<float> YOrderPixel() {
    // The fixed seed makes the search return the same pixel on each run. The loop has no other
    // exit than finding one.
    moxtest::Random rng(3);
    for (;;) {
        // Multiples of 2^-20 up to 1 are exact as floats, so the only rounding in play is that of
        // the sums below.
        const float r = rng.Int(0, 1 << 20) / float(1 << 20), g = rng.Int(0, 1 << 20) / float(1 << 20),
                    b = rng.Int(0, 1 << 20) / float(1 << 20);
        const auto& m = cie::RgbToXyzMatrix.m;
        // The innermost product is rounded by itself and the other two are fused into the sum.
        // Starting from G or from R therefore rounds different intermediate values, and the last
        // bit of Y can differ.
        const float gFirst = std::fmaf(b, m[1][2], std::fmaf(r, m[1][0], g * m[1][1]));
        const float rFirst = std::fmaf(b, m[1][2], std::fmaf(g, m[1][1], r * m[1][0]));
        if (gFirst != rFirst) return {r, g, b};
    }
}

// ------------------------------------------------------------ XYZ to RGB

TEST(XyzToRgbForms, NamedValues) {
    EXPECT_EQ(xyz::XyzToRgb8u(0, 0, 0), (U8x3{0, 0, 0}));
    // The 8u form truncates: G is 255 * 0.948291 = 241.81 and gives 241, B is 255 * 0.908916 =
    // 231.77 and gives 231. R's sum, 1.2048 times 255, is limited.
    EXPECT_EQ(xyz::XyzToRgb8u(255, 255, 255), (U8x3{255, 241, 231}));
    EXPECT_EQ(xyz::XyzToRgb8u(255, 0, 0), (U8x3{255, 0, 14}));  // G's sum negative, clamped
    EXPECT_EQ(xyz::XyzToRgb8u(0, 0, 255), (U8x3{0, 10, 255}));
    EXPECT_EQ(xyz::XyzToRgb8u(242, 255, 255), (U8x3{255, 254, 231}));
    using U = Samples3<uint16_t>;
    // Unlike 8u, this form rounds: B is 65535 * 0.908916 = 59565.81, stored as 59566.
    EXPECT_EQ(xyz::XyzToRgb16u(65535, 65535, 65535), (U{65535, 62146, 59566}));
    EXPECT_EQ(xyz::XyzToRgb16u(0, 0, 0), (U{0, 0, 0}));
    using S = Samples3<int16_t>;
    // The 16u results moved down by 32768: 62146 becomes 29378 and 59566 becomes 26798.
    EXPECT_EQ(xyz::XyzToRgb16s(32767, 32767, 32767), (S{32767, 29378, 26798}));
    EXPECT_EQ(xyz::XyzToRgb16s(-32768, -32768, -32768), (S{-32768, -32768, -32768}));

    const auto white = xyz::XyzToRgb32f(1, 1, 1);
    EXPECT_EQ(white[0], 1.0f);  // 1.2047939 limited
    EXPECT_NEAR(white[1], 0.948291, 1e-6);
    EXPECT_NEAR(white[2], 0.908916, 1e-6);
    const auto d65 = xyz::XyzToRgb32f(Nearest("0.950456"), 1, Nearest("1.0887541"));
    EXPECT_EQ(d65[0], 1.0f);  // 1.0000007 limited
    EXPECT_EQ(d65[1], 1.0f);
    EXPECT_EQ(d65[2], Nearest("0.9999997"));
    // NaN stays, -0 stays, negative values give +0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // X has a weight in all three output rows, so one NaN input makes the whole pixel NaN. This is
    // the opposite of the forward Z, whose limit removes it.
    for (float v : xyz::XyzToRgb32f(nan, 0, 0)) EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(Bits(xyz::Limit01<moxcc::fp::ScalarLanes<float>>(-0.0f)), 0x80000000u);
    // The three products are all -0, and a sum of negative zeros stays -0. A +0 anywhere in the
    // sum, such as an added offset, would turn the result into +0.
    EXPECT_EQ(Bits(xyz::XyzToRgb32f(-0.0f, 0.0f, 0.0f)[0]), 0x80000000u);  // -0 + (+0 * negative) terms
    for (float v : xyz::XyzToRgb32f(-1, -1, -1)) EXPECT_EQ(Bits(v), 0u);
}

// B of the 16u form is summed in double: single precision would lose it.
TEST(XyzToRgbForms, SixteenBitBlueInDouble) {
    int differ = 0;
    for (int z = 0; z < 65536; z += 7) {
        const float x = 3000, y = 2000;
        const auto& m = cie::XyzToRgbMatrix.m;
        // The float twin of the B sum, with the half seeded first so that the truncation below
        // rounds. From 32768 upwards floats are 1/256 apart, so a sum close to a whole number can
        // be rounded across it and come out one off.
        const float single = std::fmaf(float(z), m[2][2], std::fmaf(y, m[2][1], std::fmaf(x, m[2][0], 0.5f)));
        const int32_t s = std::clamp(int32_t(single), 0, 65535);
        differ += xyz::XyzToRgb16u(3000, 2000, z)[2] != s;
    }
    // One differing value is enough. With none, the comparison could not tell a double sum from a
    // float one.
    EXPECT_GT(differ, 0);
}

// --------------------------------------------------------------- exports

template <class T>
using Driver = moxtest::cie::Driver<T, T>;

// Colours whose fixed-point sums lie at a multiple of 2^shift, where a
// weight or a shift off by one shows.
moxtest::SourceFill FixedPointEdges(const xyz::FixedRow (&rows)[3], int shift, int channels) {
    // The row table is captured by reference, shift and channels by value, so a table passed here
    // must outlive the returned fill, as the namespace-level arrays do.
    return [&rows, shift, channels](std::vector<moxtest::Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        static std::vector<std::vector<int>> tuples;
        if (tuples.empty()) {
            for (int k = 0; k < 3; ++k)
                for (auto& t : moxtest::BoundaryTuples({rows[k].r, rows[k].g, rows[k].b}, 0, shift, 0, 255, 40, k + 1))
                    tuples.push_back(t);
        }
        moxtest::TupleFill(tuples, channels)(planes, w, h, rng);
    };
}

// Floats mostly in [-0.25, 1.25], with the edge values among them.
moxtest::SourceFill UnitFloats() { return moxtest::cie::FloatsIn(-0.25f, 1.25f, {0.0f, 1.0f}); }

// Only the two RGB to XYZ cases declare a VBMI query, as theirs is the column split that depends
// on the answer. Steps are plain bytes, since an 8-bit sample has no part steps to drop. FindCase
// looks cases up by these strings, so a renamed entry has to be renamed in the split tests too.
std::vector<ExportCase<uint8_t, uint8_t>> Exports8u() {
    using B = StepUnit;
    return {
        Case<uint8_t, uint8_t, B::kBytes>("moxiRGBToXYZ_8u_C3R", moxiRGBToXYZ_8u_C3R, cie::RGBToXYZ_8u_C3R,
                                          {.channels = 3, .vbmiQueries = 1, .edge = FixedPointEdges(xyz::kQ15, 15, 3)}),
        Case<uint8_t, uint8_t, B::kBytes>("moxiRGBToXYZ_8u_AC4R", moxiRGBToXYZ_8u_AC4R, cie::RGBToXYZ_8u_AC4R,
                                          {.channels = 4, .vbmiQueries = 1, .edge = FixedPointEdges(xyz::kQ16, 16, 4)}),
        Case<uint8_t, uint8_t, B::kBytes>("moxiXYZToRGB_8u_C3R", moxiXYZToRGB_8u_C3R, cie::XYZToRGB_8u_C3R,
                                          {.channels = 3, .edge = FixedPointEdges(xyz::kInvQ16, 16, 3)}),
        Case<uint8_t, uint8_t, B::kBytes>("moxiXYZToRGB_8u_AC4R", moxiXYZToRGB_8u_AC4R, cie::XYZToRGB_8u_AC4R,
                                          {.channels = 4, .edge = FixedPointEdges(xyz::kInvQ16, 16, 4)}),
    };
}
// kShifted must match how the exports treat a byte step that is no whole number of samples;
// ShiftedByteSteps shows the flooring. No edge fill is set for these cases.
std::vector<ExportCase<uint16_t, uint16_t>> Exports16u() {
    using B = StepUnit;
    return {
        Case<uint16_t, uint16_t, B::kShifted>("moxiRGBToXYZ_16u_C3R", moxiRGBToXYZ_16u_C3R, cie::RGBToXYZ_16u_C3R,
                                              {.channels = 3}),
        Case<uint16_t, uint16_t, B::kShifted>("moxiRGBToXYZ_16u_AC4R", moxiRGBToXYZ_16u_AC4R, cie::RGBToXYZ_16u_AC4R,
                                              {.channels = 4}),
        Case<uint16_t, uint16_t, B::kShifted>("moxiXYZToRGB_16u_C3R", moxiXYZToRGB_16u_C3R, cie::XYZToRGB_16u_C3R,
                                              {.channels = 3}),
        Case<uint16_t, uint16_t, B::kShifted>("moxiXYZToRGB_16u_AC4R", moxiXYZToRGB_16u_AC4R, cie::XYZToRGB_16u_AC4R,
                                              {.channels = 4}),
    };
}
// Same layout as the 16u list, in a list of its own because ExportCase is typed by its samples.
std::vector<ExportCase<int16_t, int16_t>> Exports16s() {
    using B = StepUnit;
    return {
        Case<int16_t, int16_t, B::kShifted>("moxiRGBToXYZ_16s_C3R", moxiRGBToXYZ_16s_C3R, cie::RGBToXYZ_16s_C3R,
                                            {.channels = 3}),
        Case<int16_t, int16_t, B::kShifted>("moxiRGBToXYZ_16s_AC4R", moxiRGBToXYZ_16s_AC4R, cie::RGBToXYZ_16s_AC4R,
                                            {.channels = 4}),
        Case<int16_t, int16_t, B::kShifted>("moxiXYZToRGB_16s_C3R", moxiXYZToRGB_16s_C3R, cie::XYZToRGB_16s_C3R,
                                            {.channels = 3}),
        Case<int16_t, int16_t, B::kShifted>("moxiXYZToRGB_16s_AC4R", moxiXYZToRGB_16s_AC4R, cie::XYZToRGB_16s_AC4R,
                                            {.channels = 4}),
    };
}
// UnitFloats reaches a quarter beyond [0, 1] on both sides and has 0 and 1 as thresholds, so the
// limits of both directions are exercised from either side.
std::vector<ExportCase<float, float>> Exports32f() {
    using B = StepUnit;
    return {
        Case<float, float, B::kShifted>("moxiRGBToXYZ_32f_C3R", moxiRGBToXYZ_32f_C3R, cie::RGBToXYZ_32f_C3R,
                                        {.channels = 3, .edge = UnitFloats()}),
        Case<float, float, B::kShifted>("moxiRGBToXYZ_32f_AC4R", moxiRGBToXYZ_32f_AC4R, cie::RGBToXYZ_32f_AC4R,
                                        {.channels = 4, .edge = UnitFloats()}),
        Case<float, float, B::kShifted>("moxiXYZToRGB_32f_C3R", moxiXYZToRGB_32f_C3R, cie::XYZToRGB_32f_C3R,
                                        {.channels = 3, .edge = UnitFloats()}),
        Case<float, float, B::kShifted>("moxiXYZToRGB_32f_AC4R", moxiXYZToRGB_32f_AC4R, cie::XYZToRGB_32f_AC4R,
                                        {.channels = 4, .edge = UnitFloats()}),
    };
}

// A parameterised suite has a single parameter type, hence one class for each sample type. It also
// lets the exhaustive colour test below attach to the 8-bit exports alone.
class Xyz8u : public moxtest::ExportSuite<uint8_t> {};
class Xyz16u : public moxtest::ExportSuite<uint16_t> {};
class Xyz16s : public moxtest::ExportSuite<int16_t> {};
class Xyz32f : public moxtest::ExportSuite<float> {};
MOXTEST_EXPORT_SUITE(Cie, Xyz8u, Exports8u());
MOXTEST_EXPORT_SUITE(Cie, Xyz16u, Exports16u());
MOXTEST_EXPORT_SUITE(Cie, Xyz16s, Exports16s());
MOXTEST_EXPORT_SUITE(Cie, Xyz32f, Exports32f());

// Every colour in the block form and in the per-pixel form (rows of 3
// pixels: shorter than every block).
TEST_P(Xyz8u, VectorEqualsBaseExhaustive) {
    moxtest::ExpectAllColoursAlike(GetParam());
    moxtest::ExpectAllColoursAlike(GetParam(), 3);
}

// ------------------------------------------------------------ column split

TEST(RgbToXyzSplit, EightBitRowsByAnswer) {
    const auto all = Exports8u();
    const auto& c3 = FindCase(all, "moxiRGBToXYZ_8u_C3R");
    const auto& ac4 = FindCase(all, "moxiRGBToXYZ_8u_AC4R");
    // The widths lie on and around multiples of the block sizes. At 7 the C3 split is at 0 and the
    // AC4 split at 4; at 17 both are at 16, leaving one Q16 pixel. White shows where the split
    // falls, since its Y is 255 in Q15 and 254 in Q16.
    for (int w : {1, 7, 8, 9, 16, 17, 33}) {
        // No: Q15 on the first 8 floor(w/8) (C3) or 4 floor(w/4) (AC4) pixels, Q16 after.
        moxtest::ExpectKnownPixels(c3, false, w, {{255, 255, 255}, {242, 255, 255}, {242, 254, 255}, w / 8 * 8});
        moxtest::ExpectKnownPixels(
            ac4, false, w, {{255, 255, 255, 9}, {242, 255, 255, kUnchanged}, {242, 254, 255, kUnchanged}, w / 4 * 4});
        // Yes: Q16 everywhere; AC4 writes the fourth byte as 0.
        moxtest::ExpectKnownPixels(c3, true, w, {{255, 255, 255}, {242, 254, 255}, {242, 254, 255}});
        // The same value is given for both sides of the split, so no split column is needed. The
        // fourth byte of the source is 9, which tells a written 0 from a copied sample.
        moxtest::ExpectKnownPixels(ac4, true, w, {{255, 255, 255, 9}, {242, 254, 255, 0}, {242, 254, 255, 0}});
        // Grey repeats the check away from the upper limit: its Y of 128 or 127 comes from the
        // weights alone, with no clamping involved.
        moxtest::ExpectKnownPixels(c3, true, w, {{128, 128, 128}, {121, 127, 139}, {121, 127, 139}});
        moxtest::ExpectKnownPixels(c3, false, w, {{128, 128, 128}, {121, 128, 139}, {121, 127, 139}, w / 8 * 8});
    }
}

// The fourth sample of each AC4 export: written as 0, or left alone.
TEST(XyzFourthSample, ByExport) {
    // The source carries 77 in the fourth sample, so a copy would show up as neither 0 nor
    // unchanged. The rule cannot be carried over from a sibling: RGB to XYZ leaves the sample
    // alone in 16u but clears it in 16s. The widths cover rows with and without a remainder after
    // 4 or 16 pixels.
    for (int w : {1, 3, 4, 5, 16, 17, 40}) {
        moxtest::ExpectKnownPixels(FindCase(Exports8u(), "moxiXYZToRGB_8u_AC4R"), false, w,
                                   {{255, 255, 255, 77}, {255, 241, 231, 0}, {255, 241, 231, 0}});
        moxtest::ExpectKnownPixels(
            FindCase(Exports16u(), "moxiRGBToXYZ_16u_AC4R"), false, w,
            {{65535, 65535, 65535, 77}, {62288, 65535, 65535, kUnchanged}, {62288, 65535, 65535, kUnchanged}});
        moxtest::ExpectKnownPixels(FindCase(Exports16u(), "moxiXYZToRGB_16u_AC4R"), false, w,
                                   {{65535, 65535, 65535, 77}, {65535, 62146, 59566, 0}, {65535, 62146, 59566, 0}});
        // 16s: the fourth word is 0 itself, not 0 in offset binary.
        moxtest::ExpectKnownPixels(FindCase(Exports16s(), "moxiRGBToXYZ_16s_AC4R"), false, w,
                                   {{32767, 32767, 32767, 77}, {29520, 32767, 32767, 0}, {29520, 32767, 32767, 0}});
        moxtest::ExpectKnownPixels(FindCase(Exports16s(), "moxiXYZToRGB_16s_AC4R"), false, w,
                                   {{32767, 32767, 32767, 77}, {32767, 29378, 26798, 0}, {32767, 29378, 26798, 0}});
    }
}

TEST(RgbToXyzSplit, FloatYOrder) {
    const Samples3<float> p = YOrderPixel();
    const auto block = xyz::RgbToXyz32fBlock(p[0], p[1], p[2]), tail = xyz::RgbToXyz32fTail(p[0], p[1], p[2]);
    // The pixel was found with sums written out in this file, so make sure the real forms disagree
    // on it as well. If they gave the same Y, the checks below would pass wherever the split was.
    ASSERT_NE(block[1], tail[1]);
    const auto all = Exports32f();
    for (int w : {1, 3, 4, 5, 8, 9, 19, 32, 35}) {
        // Blocks are 4 pixels wide for C3 and AC4 alike: a row of 19 has 16 pixels in block order
        // and 3 in tail order, a row of 3 has tail pixels only. The samples go in as bit patterns
        // through Raw, so a last-bit difference in Y counts.
        moxtest::ExpectKnownPixels(FindCase(all, "moxiRGBToXYZ_32f_C3R"), false, w,
                                   {{Raw(p[0]), Raw(p[1]), Raw(p[2])},
                                    {Raw(block[0]), Raw(block[1]), Raw(block[2])},
                                    {Raw(tail[0]), Raw(tail[1]), Raw(tail[2])},
                                    w / 4 * 4,
                                    true});
        moxtest::ExpectKnownPixels(FindCase(all, "moxiRGBToXYZ_32f_AC4R"), false, w,
                                   {{Raw(p[0]), Raw(p[1]), Raw(p[2]), 0},
                                    {Raw(block[0]), Raw(block[1]), Raw(block[2]), kUnchanged},
                                    {Raw(tail[0]), Raw(tail[1]), Raw(tail[2]), kUnchanged},
                                    w / 4 * 4,
                                    true});
    }
}

// --------------------------------------------------------------- steps

// A 16-bit byte step is floored to whole samples (7 acts as 6, -3 as -4), a
// float step likewise (13 acts as 12).
TEST(XyzSteps, ShiftedByteSteps) {
    struct Case {
        int step, acts;
    };
    // Flooring goes towards minus infinity, so -13 acts as -14 and not as -12. The even steps are
    // controls, in which both runs use the same value.
    for (const Case c : {Case{14, 14}, Case{15, 14}, Case{-13, -14}, Case{-14, -14}}) {
        for (Isa isa : moxtest::AllIsas()) {
            // Two rows of two 16u C3 pixels (12 bytes) with |step| bytes between them.
            const int rows = 3, span = 64;
            // Both destinations start out filled with 7 and are compared whole, so a sample
            // written into the gap between rows, or outside the image, shows up as well.
            std::vector<uint16_t> src(rows * span), a(rows * span, 7), b(rows * span, 7);
            for (size_t i = 0; i < src.size(); ++i) src[i] = uint16_t(i * 977);
            // An offset in samples, doubled to bytes in the casts below. A negative step walks
            // back from the start, so the first row is put far enough in: from byte 256, three
            // rows at -14 reach down to byte 228.
            const int base = c.step < 0 ? 2 * span : 0;
            const auto run = [&](std::vector<uint16_t>& dst, int step) {
                const auto* s = reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(src.data()) + 2 * base);
                auto* d = reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(dst.data()) + 2 * base);
                cie::RGBToXYZ_16u_C3R({.src = moxcc::InterleavedBy<StepUnit::kShifted>(s, step),
                                       .dst = moxcc::InterleavedBy<StepUnit::kShifted>(d, step),
                                       .width = 2,
                                       .height = rows},
                                      isa);
            };
            run(a, c.step);
            run(b, c.acts);
            EXPECT_EQ(a, b) << c.step << " " << moxtest::IsaName(isa);
        }
    }
    // A null pointer will do here, as only the computed step is read and no pixel is touched. For
    // 4-byte samples 13 floors to 12 and -13 to -16.
    EXPECT_EQ(moxcc::InterleavedBy<StepUnit::kShifted>(static_cast<const float*>(nullptr), 13).plane[0].step, 12);
    EXPECT_EQ(moxcc::InterleavedBy<StepUnit::kShifted>(static_cast<const float*>(nullptr), -13).plane[0].step, -16);
    EXPECT_EQ(moxcc::InterleavedBy<StepUnit::kShifted>(static_cast<const uint16_t*>(nullptr), 7).plane[0].step, 6);
    EXPECT_EQ(moxcc::InterleavedBy<StepUnit::kShifted>(static_cast<const uint16_t*>(nullptr), -3).plane[0].step, -4);
    EXPECT_EQ(moxcc::InterleavedBy<StepUnit::kBytes>(static_cast<const uint8_t*>(nullptr), -3).plane[0].step, -3);
}

// -------------------------------------------------------------- overlap

// One buffer holding both images, the destination `shift` bytes after the
// source (either sign): every code path gives what converting strictly pixel
// by pixel, row by row, reading each pixel before writing it, gives.
template <class T, class Form>
void ExpectSequentialOverOverlap(const char* name, int ch, Driver<T> drive, Form form, int alpha /* -1 keep */) {
    const int w = 37, h = 4;
    const int64_t stepElems = w * ch + 5;
    // Shifts count samples, not bytes. With a shift of one pixel the output of pixel 0 is the
    // input of pixel 1, so any code that reads ahead gives a different image. The others fall
    // inside a pixel, behind the source, or about a whole row away, where one row's output meets
    // another row's input.
    for (int64_t shiftElems : {int64_t{1}, int64_t{3}, int64_t{ch}, int64_t{-ch}, int64_t{2 * ch + 1}, int64_t{40},
                               -stepElems, stepElems + ch, int64_t{-7}}) {
        for (bool negative : {false, true}) {
            for (Isa isa : moxtest::AllIsas()) {
                // The image takes four rows and starts two rows in, leaving four spare. The
                // largest shifts, one row back or one row and a pixel forward, therefore stay
                // inside the buffer with either sign of step.
                const int64_t total = stepElems * h + 4 * stepElems;
                std::vector<T> mem(total);
                // The seed depends on shift and direction but not on the code path, so all paths
                // convert the same data.
                moxtest::Random rng(uint32_t(shiftElems * 7 + negative));
                for (auto& v : mem) {
                    uint16_t bits = uint16_t(rng.Int(0, 65535));
                    // Floats are drawn from [0, 1]. Integer samples take the random bits as they
                    // are, which gives signed types their negative values too.
                    if constexpr (std::is_floating_point_v<T>)
                        v = T(bits) / 65535;
                    else
                        std::memcpy(&v, &bits, sizeof(T));
                }
                std::vector<T> want = mem;
                // With a negative step the source pointer is at the bottom row and the walk goes
                // upwards.
                const int64_t srcAt = 2 * stepElems + (negative ? (h - 1) * stepElems : 0);
                const int64_t dstAt = srcAt + shiftElems;
                const int64_t step = negative ? -stepElems : stepElems;
                // The reference walk.
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const T* s = &want[srcAt + y * step + x * ch];
                        T* d = &want[dstAt + y * step + x * ch];
                        // All three inputs are read before the first write. This order is the
                        // reference: when source and destination pixels overlap, writing d[0]
                        // first could change s[1].
                        const auto out = form(s[0], s[1], s[2]);
                        d[0] = out[0], d[1] = out[1], d[2] = out[2];
                        if (alpha >= 0) d[3] = T(alpha);
                    }
                }
                // The steps are whole samples already, so kBytes passes them on unchanged. A
                // negative step times sizeof wraps as an unsigned product and becomes negative
                // again when converted to a signed step.
                drive({.src = moxcc::InterleavedBy<StepUnit::kBytes>(static_cast<const T*>(&mem[srcAt]), step * sizeof(T)),
                       .dst = moxcc::InterleavedBy<StepUnit::kBytes>(&mem[dstAt], step * sizeof(T)),
                       .width = w,
                       .height = h},
                      isa);
                // The whole buffer is compared, including row gaps and spare rows, and by bytes,
                // so that -0 and +0 count as different.
                ASSERT_TRUE(std::memcmp(mem.data(), want.data(), mem.size() * sizeof(T)) == 0)
                    << name << " shift " << shiftElems << (negative ? " negative" : "") << " " << moxtest::IsaName(isa);
            }
        }
    }
}

TEST(XyzOverlap, WholeImageKernelsWalkPixelByPixel) {
    ExpectSequentialOverOverlap<int16_t>("RGBToXYZ_16s_C3R", 3, cie::RGBToXYZ_16s_C3R, xyz::RgbToXyz16s, -1);
    ExpectSequentialOverOverlap<int16_t>("RGBToXYZ_16s_AC4R", 4, cie::RGBToXYZ_16s_AC4R, xyz::RgbToXyz16s, 0);
    ExpectSequentialOverOverlap<int16_t>("XYZToRGB_16s_C3R", 3, cie::XYZToRGB_16s_C3R, xyz::XyzToRgb16s, -1);
    ExpectSequentialOverOverlap<int16_t>("XYZToRGB_16s_AC4R", 4, cie::XYZToRGB_16s_AC4R, xyz::XyzToRgb16s, 0);
    // Of the 16u and 8u kernels only the XYZ to RGB ones are held to this order; their RGB to XYZ
    // counterparts work in blocks and are tested against the base kernel further down.
    ExpectSequentialOverOverlap<uint16_t>("XYZToRGB_16u_C3R", 3, cie::XYZToRGB_16u_C3R, xyz::XyzToRgb16u, -1);
    // The AC4 kernel has the overlap test of its siblings too.
    ExpectSequentialOverOverlap<uint16_t>("XYZToRGB_16u_AC4R", 4, cie::XYZToRGB_16u_AC4R, xyz::XyzToRgb16u, 0);
    ExpectSequentialOverOverlap<uint8_t>("XYZToRGB_8u_C3R", 3, cie::XYZToRGB_8u_C3R, xyz::XyzToRgb8u, -1);
    ExpectSequentialOverOverlap<uint8_t>("XYZToRGB_8u_AC4R", 4, cie::XYZToRGB_8u_AC4R, xyz::XyzToRgb8u, 0);
}

// The float XYZ to RGB rows convert each pixel alone, in order, too.
TEST(XyzOverlap, FloatInverseRowsWalkPixelByPixel) {
    ExpectSequentialOverOverlap<float>("XYZToRGB_32f_C3R", 3, cie::XYZToRGB_32f_C3R, xyz::XyzToRgb32f, -1);
    // Passing -1 for a four-channel kernel means that the fourth sample must be left as it was,
    // unlike the integer kernels above, which write 0.
    ExpectSequentialOverOverlap<float>("XYZToRGB_32f_AC4R", 4, cie::XYZToRGB_32f_AC4R, xyz::XyzToRgb32f, -1);
}

// The row kernels with blocks: overlapping rows give the base kernels'
// result (blocks read whole before they are written) on every code path.
template <class T>
void ExpectBaseOverOverlap(const char* name, int ch, Driver<T> drive, bool vbmi) {
    moxtest::ScopedVbmiAnswer answer(vbmi);
    const int h = 3;
    for (int w : {5, 16, 37}) {
        const int64_t stepElems = w * ch + 3;
        // A pixel-by-pixel reference would not fit here. With a shift of one pixel, the second
        // pixel of a block is converted from its original samples, because the block was read
        // before the first result was stored.
        for (int64_t shift : {int64_t{1}, int64_t{ch}, int64_t{-ch}, int64_t{5 * ch}, int64_t{-9}}) {
            std::vector<T> ref;
            for (Isa isa : moxtest::AllIsas()) {
                std::vector<T> mem(stepElems * (h + 4));
                // Seeded without the code path, so each path starts from the same buffer as the
                // base run it is compared with.
                moxtest::Random rng(uint32_t(w + shift));
                for (auto& v : mem) {
                    const uint16_t bits = uint16_t(rng.Int(0, 65535));
                    if constexpr (std::is_floating_point_v<T>)
                        v = T(bits) / 65535;
                    else
                        std::memcpy(&v, &bits, sizeof(T));
                }
                const int64_t srcAt = 2 * stepElems;
                drive({.src = moxcc::InterleavedBy<StepUnit::kBytes>(static_cast<const T*>(&mem[srcAt]), stepElems * sizeof(T)),
                       .dst = moxcc::InterleavedBy<StepUnit::kBytes>(&mem[srcAt + shift], stepElems * sizeof(T)),
                       .width = w,
                       .height = h},
                      isa);
                // The base result becomes the reference for this width and shift, so AllIsas has
                // to list kBase first. Any path run before it would be compared with an empty
                // vector and fail.
                if (isa == Isa::kBase) ref = mem;
                EXPECT_EQ(mem, ref) << name << " w " << w << " shift " << shift << " " << moxtest::IsaName(isa);
            }
        }
    }
}

TEST(XyzOverlap, BlockRowsFollowTheBaseOrder) {
    // Both answers are tried because the 8u kernels divide their rows differently for each. The
    // kernels below declare no VBMI query, so one answer is enough for them.
    for (bool vbmi : {false, true}) {
        ExpectBaseOverOverlap<uint8_t>("RGBToXYZ_8u_C3R", 3, cie::RGBToXYZ_8u_C3R, vbmi);
        ExpectBaseOverOverlap<uint8_t>("RGBToXYZ_8u_AC4R", 4, cie::RGBToXYZ_8u_AC4R, vbmi);
    }
    ExpectBaseOverOverlap<uint16_t>("RGBToXYZ_16u_C3R", 3, cie::RGBToXYZ_16u_C3R, false);
    ExpectBaseOverOverlap<uint16_t>("RGBToXYZ_16u_AC4R", 4, cie::RGBToXYZ_16u_AC4R, false);
    ExpectBaseOverOverlap<float>("RGBToXYZ_32f_C3R", 3, cie::RGBToXYZ_32f_C3R, false);
    ExpectBaseOverOverlap<float>("RGBToXYZ_32f_AC4R", 4, cie::RGBToXYZ_32f_AC4R, false);
}

// ------------------------------------------------------------- rounding

// The float forms round in the caller's mode, on every code path alike.
TEST(XyzRounding, FloatFormsFollowTheCallersMode) {
    for (moxtest::Rounding mode : moxtest::kAllRoundings) {
        // Declared inside the loop so that each mode covers one full pass, from building the cases
        // to comparing base with vector code. The mode's name goes along to identify a failing
        // pass.
        moxtest::ScopedRounding scope(mode);
        for (const auto& e : Exports32f()) {
            const moxtest::SweepCase g = {45, 3, 2, false, 0, moxtest::Guard::kEnd};
            moxtest::BaseAgainstVectorSets(e, g, moxtest::Input::kEdges, e.edgeFill, 5, moxtest::RoundingName(mode));
        }
    }
    // Round down moves the white point's X below the nearest float.
    moxtest::ScopedRounding down(moxtest::Rounding::kDown);
    // The loop above would also pass if every path ignored the mode in the same way, so this
    // checks one value that must move with it.
    EXPECT_LT(xyz::RgbToXyz32fBlock(1, 1, 1)[0], Nearest("0.950456"));
}

}  // namespace
