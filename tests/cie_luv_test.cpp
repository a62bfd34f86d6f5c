// RGB <-> LUV: the constants against their definitions, the forms on the
// values their definitions name (each path), the column split of every
// export, checks, sweeps, every 8-bit input through base and vector code,
// steps, the fourth sample, and the caller's rounding mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cie/luv_forms.h"
#include "cie_test_support.h"
#include "support/all_colours.h"
#include "support/family_harness.h"
#include "support/rounding.h"

namespace {

using moxcc::Isa;
using moxcc::cie::Samples3;
using moxcc::StepUnit;
using moxtest::Call;
using moxtest::ExportCase;
namespace cie = moxcc::cie;
namespace luv = moxcc::cie::luv;
using moxtest::FindCase;
using moxtest::cie::Bits;
using moxtest::cie::Raw;

using U8x3 = Samples3<uint8_t>;
using U16x3 = Samples3<uint16_t>;
using S16x3 = Samples3<int16_t>;
using F3 = Samples3<float>;

// Rounds the decimal text once, straight to float, so an expected value built from it has no
// hidden step through double.
float Dec(const char* s) { return std::strtof(s, nullptr); }

// ------------------------------------------------------------ constants

TEST(LuvConstants, FromTheirDefinitions) {
    // Both factors are floats before the product is taken, so the expected bits are those of a
    // rounded product of rounded factors. It is about 580.38, the 16-bit luminance code at which
    // lightness changes formula.
    EXPECT_EQ(luv::kThreshold16, Dec("0.008856") * 65535.0f);
    EXPECT_EQ(luv::kL8, Dec("2.55"));
    // L spans 100 units, u 354 units from -134 and v 262 units from -140; the codes stretch those
    // spans over the full integer range. The quotient is taken in double and rounded to float
    // once, which can differ in the last bit from dividing two floats.
    EXPECT_EQ(luv::kU8, float(255.0 / 354));
    EXPECT_EQ(luv::kV8, float(255.0 / 262));
    EXPECT_EQ(luv::kL16, Dec("655.35"));
    EXPECT_EQ(luv::kU16, float(65535.0 / 354));
    EXPECT_EQ(luv::kV16, float(65535.0 / 262));
    // 7.9996247 is one unit below the float product of 903.3 and 0.008856.
    EXPECT_EQ(luv::kThresholdL, std::nextafter(Dec("903.3") * Dec("0.008856"), 0.0f));
    EXPECT_EQ(luv::kThresholdL, Dec("7.9996247"));
    EXPECT_EQ(luv::kInv903, float(1 / 903.3));
    EXPECT_EQ(luv::kInv116, float(1.0 / 116));
    EXPECT_EQ(luv::kSmallL, Dec("9e-5"));
    // Scaling by a power of two is exact, so this limit is exactly 100 times kNearZeroV7, the same
    // limit for L on a scale of 0 to 1.
    EXPECT_EQ(luv::kNearZeroV, float(100 * std::ldexp(1.0, -23)));
    EXPECT_EQ(luv::kNearZeroV7, float(std::ldexp(1.0, -23)));
    EXPECT_EQ(luv::kThird, float(-1.0 / 3));
    // The sum of two rounded floats, which need not have the bits of the decimal sum 0.468432.
    EXPECT_EQ(luv::kVnGuard, Dec("0.468342") + Dec("9e-5"));
    // In the inverse, X = 9 u' Y / (4 v'). The 9 / 4 = 2.25 is folded into the white point's u'
    // here, and into the u factors of the tail tables below.
    EXPECT_EQ(luv::kUn225, 2.25f * Dec("0.197839"));
    EXPECT_EQ(luv::kL8In, float(100.0 / 255));
    EXPECT_EQ(luv::kU8In, float(354.0 / 255));
    EXPECT_EQ(luv::kV8In, float(262.0 / 255));
    EXPECT_EQ(luv::kL16In, float(100.0 / 65535));
    EXPECT_EQ(luv::kU16In, float(354.0 / 65535));
    EXPECT_EQ(luv::kV16In, float(262.0 / 65535));
    EXPECT_EQ(luv::kVnTail, Dec("0.4683422"));
    EXPECT_EQ(luv::kVnTailGuard, Dec("0.4683422") + Dec("9e-5"));
    // 0.44513866 is one unit above the float product 2.25 * 0.1978394.
    EXPECT_EQ(luv::kUnTail225, std::nextafter(2.25f * Dec("0.1978394"), 1.0f));
    // The folded constants: float products of the float factors, as the
    // table gives their bits (some one unit from the correctly rounded value).
    const float l8 = std::nextafter(float(100.0 / 255), 1.0f);  // 0.3921569, the remainder's factor
    // Here the correctly rounded quotient is the right one, unlike l8, so the two tables cannot
    // share a formula for their L factor.
    const float l16 = float(100.0 / 65535);
    for (const auto& [k, kl, s] : {std::tuple{luv::kTail8, l8, 255.0f}, std::tuple{luv::kTail16, l16, 65535.0f}}) {
        EXPECT_EQ(k.l, kl);
        // 0.001107052 is 1 / 903.3 and 0.00862069 is 1 / 116, both taken onto the code scale so
        // that an L code needs no scaling of its own: code 255 times k.cube is about 100 / 116 =
        // 0.862.
        EXPECT_EQ(k.lin, kl * Dec("0.001107052"));
        EXPECT_EQ(k.cube, kl * Dec("0.00862069"));
        EXPECT_EQ(k.k13, 13.0f * kl);
        EXPECT_EQ(k.s, s);
        // Z / Y = 3 / v' - 0.75 u' / v' - 5, and this is the constant term of that sum, already
        // multiplied by the full-scale code: -1275 for 8 bits.
        EXPECT_EQ(k.z, -5.0f * s);
        // The Y coefficients of the XYZ to RGB matrix, one for each output colour, with full scale
        // folded in. For 8 bits k.r is about -391.97.
        EXPECT_EQ(k.r, Dec("-1.53715") * s);
        EXPECT_EQ(k.g, Dec("1.875991") * s);
        EXPECT_EQ(k.b, Dec("-0.204043") * s);
    }
    // The order of the products matters for the last bit: 354 / 255 is rounded to float first and
    // then multiplied by 2.25f.
    EXPECT_EQ(luv::kTail8.u, 2.25f * float(354.0 / 255));
    EXPECT_EQ(luv::kTail16.u, 2.25f * float(354.0 / 65535));
    EXPECT_EQ(luv::kTail8.v, float(262.0 / 255));
    EXPECT_EQ(luv::kTail16.v, float(262.0 / 65535));
}

// --------------------------------------------------------- RGB to LUV forms

TEST(LuvForms, EightBitNamedValues) {
    // The first template argument reverses the colour order, as the BGR exports need, and the
    // second selects the remainder form. Group and remainder must agree on these pixels, though
    // they differ on others (see LuvSplit).
    for (const auto& f : {luv::RgbToLuv8u<false, false>, luv::RgbToLuv8u<false, true>}) {
        // Black has u = v = 0, which the offsets turn into codes: 134 * 255 / 354 = 96.5 gives 97
        // and 140 * 255 / 262 = 136.3 gives 136. White is neutral too and has the same pair.
        EXPECT_EQ(f(0, 0, 0), (U8x3{0, 97, 136}));
        EXPECT_EQ(f(255, 255, 255), (U8x3{255, 97, 136}));
        EXPECT_EQ(f(255, 0, 0), (U8x3{136, 223, 173}));
        EXPECT_EQ(f(0, 255, 0), (U8x3{224, 37, 241}));
        EXPECT_EQ(f(0, 0, 255), (U8x3{82, 90, 9}));
        // 2 / 255 = 0.00784 lies below 0.008856, so L = 903.3 * 0.00784 = 7.08 and the code is
        // 18.07. 3 / 255 = 0.01176 lies above, so L = 116 * 0.2274 - 16 = 10.38 and the code is
        // 26.5, just under the rounding boundary.
        EXPECT_EQ(f(2, 2, 2)[0], 18);  // linear segment
        EXPECT_EQ(f(3, 3, 3)[0], 26);  // cube root
    }
    for (const auto& f : {luv::RgbToLuv8u<true, false>, luv::RgbToLuv8u<true, true>}) {
        // The red and blue results of the loop above change places, which shows that the swap
        // happens on the input and not on the L, u, v output.
        EXPECT_EQ(f(0, 0, 255), (U8x3{136, 223, 173}));
        EXPECT_EQ(f(255, 0, 0), (U8x3{82, 90, 9}));
    }
}

TEST(LuvForms, SixteenBitNamedValues) {
    using luv::kConv16Ac4Tail, luv::kConv16Groups, luv::kConv16Nearest;
    // The forms differ in how they convert the last float to an integer. Black does not tell them
    // apart, so one expectation serves all three.
    for (const auto& f : {luv::RgbToLuv16<uint16_t, kConv16Groups, false>,
                          luv::RgbToLuv16<uint16_t, kConv16Ac4Tail, true>,
                          luv::RgbToLuv16<uint16_t, kConv16Nearest, true>})
        EXPECT_EQ(f(0, 0, 0), (U16x3{0, 24807, 35019}));
    // White does tell the conversions apart: the group and AC4 remainder forms stop at 65534, and
    // the nearest conversion reaches 65535.
    EXPECT_EQ((luv::RgbToLuv16<uint16_t, kConv16Groups, false>(65535, 65535, 65535)), (U16x3{65534, 24807, 35019}));
    EXPECT_EQ((luv::RgbToLuv16<uint16_t, kConv16Ac4Tail, true>(65535, 65535, 65535)), (U16x3{65534, 24807, 35019}));
    EXPECT_EQ((luv::RgbToLuv16<uint16_t, kConv16Nearest, true>(65535, 65535, 65535)), (U16x3{65535, 24807, 35019}));
    // A signed code is the unsigned one less 32768: 24807 becomes -7961, 35019 becomes 2251, and
    // white's 65534 becomes 32766.
    EXPECT_EQ((luv::RgbToLuv16<int16_t, kConv16Groups, false>(-32768, -32768, -32768)), (S16x3{-32768, -7961, 2251}));
    EXPECT_EQ((luv::RgbToLuv16<int16_t, kConv16Nearest, true>(-32768, -32768, -32768)), (S16x3{-32768, -7961, 2251}));
    EXPECT_EQ((luv::RgbToLuv16<int16_t, kConv16Groups, false>(32767, 32767, 32767)), (S16x3{32766, -7961, 2251}));
    EXPECT_EQ((luv::RgbToLuv16<int16_t, kConv16Nearest, true>(32767, 32767, 32767)), (S16x3{32767, -7961, 2251}));
    // Grey 580 takes the linear segment, 581 the cube root (entry 1).
    using L = moxcc::fp::ScalarLanes<float>;
    // The luminance of a grey on the 16-bit scale, through the matrix's middle row. The change of
    // formula at about 580.38 falls between the two greys tested, the closest pair that can
    // straddle it.
    const auto y = [](float g) { return cie::RowGFirst<L>(g, g, g, cie::RgbToXyzMatrix.m[1]); };
    EXPECT_NEAR((luv::LuvLightness16<L, false>(y(580), cie::kStartTable129)), 7.9944, 1e-4);
    EXPECT_NEAR((luv::LuvLightness16<L, false>(y(581), cie::kStartTable129)), 8.0108, 1e-4);
    // Exact, because the linear segment is two float products taken in this order; 580 / 65535 *
    // 903.3 is about 7.9944.
    EXPECT_EQ((luv::LuvLightness16<L, false>(y(580), cie::kStartTable129)), y(580) * cie::kInv65535 * 903.3f);
}

TEST(LuvForms, FloatNamedValues) {
    // The first argument reverses the colours, the second selects the variant used by the AC4
    // export and the third the remainder form.
    for (const auto& f : {luv::RgbToLuv32f<false, false, false>, luv::RgbToLuv32f<false, false, true>,
                          luv::RgbToLuv32f<false, true, false>, luv::RgbToLuv32f<false, true, true>}) {
        const F3 black = f(0, 0, 0);
        // Compared as bits because == treats 0 and -0 as equal, and the sign of zero is part of
        // the expected result here.
        EXPECT_EQ(Bits(black[0]), 0u);
        EXPECT_EQ(Bits(black[1]), 0x80000000u);  // -0
        EXPECT_EQ(Bits(black[2]), 0x80000000u);
        const F3 white = f(1, 1, 1);
        EXPECT_EQ(white[0], 100.0f);
        // u and v are 13 L times a difference of chromaticities that should cancel. At L = 100 a
        // rounding error in that difference is multiplied by 1300, so a residue is allowed where L
        // itself is exact.
        EXPECT_NEAR(white[1], 0, 1e-3);
        EXPECT_NEAR(white[2], 0, 1e-3);
        const F3 red = f(1, 0, 0);  // 8u red codes (136, 223, 173) on the float scale
        // The 8-bit codes are decoded back to L, u and v. Half a code is worth 0.196 in L, 0.69 in
        // u and 0.51 in v, and the tolerances are just wide enough for that.
        EXPECT_NEAR(red[0], 136 / 2.55, 0.2);
        EXPECT_NEAR(red[1], 223 / 0.720339 - 134, 1);
        EXPECT_NEAR(red[2], 173 / 0.97328246 - 140, 1);
    }
}

// --------------------------------------------------------- LUV to RGB forms

TEST(LuvForms, FloatInverseNamedValues) {
    const auto group = luv::LuvToRgb32fGroup<false>;
    const auto tail = luv::LuvToRgb32fTail<false, false>, tailAc4 = luv::LuvToRgb32fTail<false, true>;
    for (const auto& f : {group, tail, tailAc4}) {
        // With u = v = 0 the three colours equal Y, here ((50 + 16) / 116)^3 = 0.184187.
        for (float c : f(50, 0, 0)) EXPECT_NEAR(c, 0.184187, 2e-6);
        // L = 1 is under the limit near 8, so Y comes from the linear segment as L / 903.3.
        for (float c : f(1, 0, 0)) EXPECT_NEAR(c, 1 / 903.3, 1e-7);
    }
    for (const auto& f : {tail, tailAc4}) {
        // The remainder forms clamp to [0, 1]. G and B would come out slightly above 1, as the
        // group form shows further down, and R falls just short of it.
        EXPECT_EQ(f(100, 0, 0), (F3{0.99999434f, 1, 1}));
        EXPECT_EQ(f(0, 0, 0), (F3{0, 0, 0}));
        // With L = 0 the pixel is black even when u and v are far from neutral.
        EXPECT_EQ(f(0, 55, -20), (F3{0, 0, 0}));
        // v = 13 L (v' - 0.468342), so at L = 10 a v of -130 * 0.468342 = -60.88446 makes v' zero,
        // and v' is a divisor. The guard moves it off zero and the clamp then brings the huge
        // results to 0 or 1.
        EXPECT_EQ(f(10, 0, -60.88446f), (F3{1, 0, 1}));  // v' = 0 moved by the guard
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // A NaN in L ends as black, while a NaN in u passes through the clamp. The two cases need
        // different checks since NaN compares unequal to itself.
        EXPECT_EQ(f(nan, 0, 0), (F3{0, 0, 0}));
        for (float c : f(50, nan, 0)) EXPECT_TRUE(std::isnan(c));  // clamped, NaN kept
    }
    // Unclamped. The group form divides through the reciprocal estimate, which
    // processor designs round differently: G and B hold within a few units of
    // the last place, not to one.
    const F3 white = group(100, 0, 0);
    EXPECT_NEAR(white[0], 0.99999434, 5e-7);
    EXPECT_NEAR(white[1], 1.0000017, 2e-6);
    EXPECT_NEAR(white[2], 1.0000026, 2e-6);
    // The group form has no exact black: L = 0 runs through the arithmetic and leaves a residue of
    // about 1e-7.
    for (float c : group(0, 0, 0)) EXPECT_NEAR(c, 1e-7, 2e-8);
    const F3 guarded = group(10, 0, -60.88446f);
    // The same pixel that the remainder forms clamp to (1, 0, 1). The signs and sizes seen here
    // explain that result: above 1, below 0, above 1.
    EXPECT_NEAR(guarded[0], 2.616, 1e-3);
    EXPECT_NEAR(guarded[1], -39.134, 1e-3);
    EXPECT_NEAR(guarded[2], 380.25, 1e-2);
    // Reversing the output must not change a bit of any sample, hence the exact comparison with
    // the RGB form.
    EXPECT_EQ((luv::LuvToRgb32fGroup<true>(50, 20, 30)), (F3{group(50, 20, 30)[2], group(50, 20, 30)[1], group(50, 20, 30)[0]}));
}

TEST(LuvForms, EightBitInverseNamedValues) {
    // The first argument reverses the output colours and the second selects the group form of the
    // AC4 export; the remainder form is common to C3 and AC4.
    const auto c3 = luv::LuvToRgb8uGroup<false, false>, ac4 = luv::LuvToRgb8uGroup<false, true>;
    const auto tail = luv::LuvToRgb8uTail<false>;
    for (const auto& f : {c3, ac4, tail}) {
        EXPECT_EQ(f(0, 97, 136), (U8x3{0, 0, 0}));
        EXPECT_EQ(f(0, 255, 0), (U8x3{0, 0, 0}));
    }
    // The remainder divides; the groups take the bare estimate, whose values
    // differ between processor designs, so their pixels near a rounding
    // boundary are checked through the forms (the column-split tests), and
    // here only within one unit.
    EXPECT_EQ(tail(255, 97, 136), (U8x3{255, 254, 255}));
    // u is divided by 13 L, so the same small offset weighs more in the dark. L code 3 is L =
    // 1.18, and u' moves by 0.659 / 15.3 = 0.043, against 0.0005 at white; that is enough to lift
    // R alone to 1.
    EXPECT_EQ(tail(3, 97, 136), (U8x3{1, 0, 0}));
    EXPECT_EQ(tail(128, 97, 136), (U8x3{48, 47, 48}));
    EXPECT_EQ(luv::LuvToRgb8uTail<true>(128, 97, 136), (U8x3{48, 47, 48}));
    const auto near = [](U8x3 got, U8x3 want) {
        // The uint8_t operands are promoted to int, so the difference can be negative and abs sees
        // the true distance.
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(got[k] - want[k]), 1) << k;
    };
    near(c3(255, 97, 136), {255, 254, 255});
    near(ac4(255, 97, 136), {255, 254, 255});
    near(c3(3, 97, 136), {1, 0, 0});
    near(ac4(3, 97, 136), {0, 0, 0});
    near(c3(128, 97, 136), {48, 47, 48});
    near(ac4(128, 97, 136), {48, 47, 47});
}

TEST(LuvForms, SixteenBitInverseNamedValues) {
    const auto group = luv::LuvToRgb16Group<uint16_t>, tail = luv::LuvToRgb16Tail<uint16_t>;
    // At 16 bits the codes 24807 and 35019 decode to within 0.002 of zero, so the result is a true
    // grey. L = 50.00076 gives Y * 65535 of about 12071.1.
    EXPECT_EQ(tail(32768, 24807, 35019), (U16x3{12071, 12071, 12071}));
    EXPECT_EQ(group(32768, 24807, 35019), (U16x3{12070, 12071, 12070}));
    EXPECT_EQ(tail(65535, 24807, 35019), (U16x3{65535, 65535, 65534}));
    EXPECT_EQ(group(65535, 24807, 35019), (U16x3{65534, 65535, 65534}));
    EXPECT_EQ(tail(0, 65535, 35019), (U16x3{0, 0, 0}));
    // The group form converts an L code of 0 like any other, so an extreme u leaves 14 in R where
    // the remainder form returns black.
    EXPECT_EQ(group(0, 65535, 35019), (U16x3{14, 0, 0}));
    // The mid grey from above on the signed scale: 32768 becomes 0 on input, and 12071 becomes
    // -20697 on output.
    EXPECT_EQ(luv::LuvToRgb16Tail<int16_t>(0, -7961, 2251), (S16x3{-20697, -20697, -20697}));
    EXPECT_EQ(luv::LuvToRgb16Group<int16_t>(0, -7961, 2251), (S16x3{-20698, -20697, -20698}));
    // -32768 is the signed code for L = 0, so the remainder form returns signed black whatever the
    // other two codes are.
    EXPECT_EQ(luv::LuvToRgb16Tail<int16_t>(-32768, 100, -100), (S16x3{-32768, -32768, -32768}));
}

// ------------------------------------------------------------ exports

template <class T, StepUnit U>
ExportCase<T, T> Case(std::string name, moxtest::cie::Export<T, T> ex, moxtest::cie::Driver<T, T> drive,
                      int channels, moxtest::SourceFill edge = nullptr) {
    // U tells the harness how the export reads its row steps, as plain bytes or floored to whole
    // samples. The edge source stays null for the integer exports.
    return moxtest::cie::Case<T, T, U>(std::move(name), ex, drive, {.channels = channels, .edge = std::move(edge)});
}

// Floats mostly in [-0.25, 1.25] (RGB) or [-150, 150] (LUV), with the edge
// values (infinities, NaN, zeros, denormals) and the thresholds among them.
moxtest::SourceFill RgbFloats() { return moxtest::cie::FloatsIn(-0.25f, 1.25f, {cie::kCieThreshold, 1.0f}); }
moxtest::SourceFill LuvFloats() {
    // -60.88446 is the v that makes v' zero at L = 10, so the sweeps can also meet the guard on
    // the divisor.
    return moxtest::cie::FloatsIn(-150.0f, 150.0f, {luv::kSmallL, luv::kThresholdL, 100.0f, -60.88446f});
}

// These choices must agree with the `shifted` test in ExpectRowsAndSteps, which works out the same
// property from the export's name.
constexpr auto kB = StepUnit::kBytes;
constexpr auto kS = StepUnit::kShifted;

// An entry ties the public function to its driver, which takes the instruction set as an argument
// so a test can force a code path. The split and rounding tests look entries up by name.
std::vector<ExportCase<uint8_t, uint8_t>> Exports8u() {
    return {
        Case<uint8_t, kB>("moxiRGBToLUV_8u_C3R", moxiRGBToLUV_8u_C3R, cie::RGBToLUV_8u_C3R, 3),
        Case<uint8_t, kB>("moxiBGRToLUV_8u_C3R", moxiBGRToLUV_8u_C3R, cie::BGRToLUV_8u_C3R, 3),
        Case<uint8_t, kB>("moxiRGBToLUV_8u_AC4R", moxiRGBToLUV_8u_AC4R, cie::RGBToLUV_8u_AC4R, 4),
        Case<uint8_t, kB>("moxiLUVToRGB_8u_C3R", moxiLUVToRGB_8u_C3R, cie::LUVToRGB_8u_C3R, 3),
        Case<uint8_t, kB>("moxiLUVToBGR_8u_C3R", moxiLUVToBGR_8u_C3R, cie::LUVToBGR_8u_C3R, 3),
        Case<uint8_t, kB>("moxiLUVToRGB_8u_AC4R", moxiLUVToRGB_8u_AC4R, cie::LUVToRGB_8u_AC4R, 4),
    };
}
std::vector<ExportCase<uint16_t, uint16_t>> Exports16u() {
    return {
        Case<uint16_t, kS>("moxiRGBToLUV_16u_C3R", moxiRGBToLUV_16u_C3R, cie::RGBToLUV_16u_C3R, 3),
        Case<uint16_t, kS>("moxiRGBToLUV_16u_AC4R", moxiRGBToLUV_16u_AC4R, cie::RGBToLUV_16u_AC4R, 4),
        Case<uint16_t, kS>("moxiLUVToRGB_16u_C3R", moxiLUVToRGB_16u_C3R, cie::LUVToRGB_16u_C3R, 3),
        Case<uint16_t, kS>("moxiLUVToRGB_16u_AC4R", moxiLUVToRGB_16u_AC4R, cie::LUVToRGB_16u_AC4R, 4),
    };
}
std::vector<ExportCase<int16_t, int16_t>> Exports16s() {
    return {
        Case<int16_t, kS>("moxiRGBToLUV_16s_C3R", moxiRGBToLUV_16s_C3R, cie::RGBToLUV_16s_C3R, 3),
        Case<int16_t, kS>("moxiRGBToLUV_16s_AC4R", moxiRGBToLUV_16s_AC4R, cie::RGBToLUV_16s_AC4R, 4),
        Case<int16_t, kS>("moxiLUVToRGB_16s_C3R", moxiLUVToRGB_16s_C3R, cie::LUVToRGB_16s_C3R, 3),
        Case<int16_t, kS>("moxiLUVToRGB_16s_AC4R", moxiLUVToRGB_16s_AC4R, cie::LUVToRGB_16s_AC4R, 4),
    };
}
std::vector<ExportCase<float, float>> Exports32f() {
    return {
        Case<float, kB>("moxiRGBToLUV_32f_C3R", moxiRGBToLUV_32f_C3R, cie::RGBToLUV_32f_C3R, 3, RgbFloats()),
        Case<float, kB>("moxiBGRToLUV_32f_C3R", moxiBGRToLUV_32f_C3R, cie::BGRToLUV_32f_C3R, 3, RgbFloats()),
        Case<float, kB>("moxiRGBToLUV_32f_AC4R", moxiRGBToLUV_32f_AC4R, cie::RGBToLUV_32f_AC4R, 4, RgbFloats()),
        Case<float, kB>("moxiLUVToRGB_32f_C3R", moxiLUVToRGB_32f_C3R, cie::LUVToRGB_32f_C3R, 3, LuvFloats()),
        Case<float, kB>("moxiLUVToBGR_32f_C3R", moxiLUVToBGR_32f_C3R, cie::LUVToBGR_32f_C3R, 3, LuvFloats()),
        Case<float, kS>("moxiLUVToRGB_32f_AC4R", moxiLUVToRGB_32f_AC4R, cie::LUVToRGB_32f_AC4R, 4, LuvFloats()),
    };
}

// One suite class per sample type, because the test parameter is an ExportCase of that type.
class Luv8u : public moxtest::ExportSuite<uint8_t> {};
class Luv16u : public moxtest::ExportSuite<uint16_t> {};
class Luv16s : public moxtest::ExportSuite<int16_t> {};
class Luv32f : public moxtest::ExportSuite<float> {};
MOXTEST_EXPORT_SUITE(Cie, Luv8u, Exports8u());
MOXTEST_EXPORT_SUITE(Cie, Luv16u, Exports16u());
MOXTEST_EXPORT_SUITE(Cie, Luv16s, Exports16s());
MOXTEST_EXPORT_SUITE(Cie, Luv32f, Exports32f());

// Every 8-bit input in the group forms and in the remainder forms.
TEST_P(Luv8u, VectorEqualsBaseExhaustive) {
    moxtest::ExpectAllColoursAlike(GetParam());
    moxtest::ExpectAllColoursAlike(GetParam(), 7);
}

// ------------------------------------------------------------ column split

const std::vector<int> kWidths = {1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  11,  12,  13,  14,  15, 16,
                                  17, 30, 31, 32, 33, 62, 63, 64, 65, 127, 128, 129, 130, 131};

// Floats travel as their raw bits, so expected pixels are compared exactly and 0 differs from -0.
// Integers are only widened.
template <class T>
int64_t Value(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        return Raw(v);
    } else {
        return int64_t{v};
    }
}
// A pixel's samples as the harness takes them; AC4 sources carry a fourth
// sample, AC4 destinations keep theirs.
template <class T>
std::vector<int64_t> Values(const Samples3<T>& p, int channels, bool dst) {
    std::vector<int64_t> v = {Value(p[0]), Value(p[1]), Value(p[2])};
    // The source's fourth sample is an arbitrary 7 that must not show in the result; kUnchanged
    // tells the harness to expect the destination's old value.
    if (channels == 4) v.push_back(dst ? moxtest::kUnchanged : Value(T(7)));
    return v;
}

// Every width: the first `group` floor(w / group) pixels in the group form,
// the rest in the remainder form (group 0: every pixel in the remainder form).
template <class T, class Group, class Tail>
void ExpectSplit(const ExportCase<T, T>& e, int group, const Samples3<T>& in, Group groupForm, Tail tailForm) {
    const int ch = e.src.planes.at(0).channels;
    // Both forms are evaluated once on the same pixel. If they gave equal results the check could
    // not see where the groups end, so callers choose or search for a pixel on which they differ.
    const Samples3<T> g = groupForm(in[0], in[1], in[2]), t = tailForm(in[0], in[1], in[2]);
    // With groups of 8, width 13 gives 13 / 8 * 8 = 8 pixels in the group form and 5 in the
    // remainder; with groups of 4 it gives 12 and 1. The conditional below keeps a group of 0 out
    // of the division.
    for (int w : kWidths) {
        moxtest::ExpectKnownPixels(e, false, w,
                                   {Values(in, ch, false), Values(g, ch, true), Values(t, ch, true),
                                    group ? w / group * group : 0, std::is_floating_point_v<T>});
    }
}

// A source pixel on which the two forms differ, by random search.
template <class T, class A, class B, class Gen>
Samples3<T> Apart(A a, B b, Gen gen) {
    // The fixed seed makes a failing pixel reproducible on the same processor.
    moxtest::Random rng(3);
    for (int k = 0; k < 1000000; ++k) {
        // Braces fix the order of evaluation from left to right, so the draws land in the same
        // samples with any compiler.
        const Samples3<T> p = {gen(rng), gen(rng), gen(rng)};
        if (a(p[0], p[1], p[2]) != b(p[0], p[1], p[2])) return p;
    }
    // Failing here is deliberate: returning a pixel on which the forms agree would let a wrong
    // split pass unnoticed.
    throw std::runtime_error("no pixel found");
}
const auto kByte = [](moxtest::Random& r) { return uint8_t(r.Int(0, 255)); };
const auto kWord = [](moxtest::Random& r) { return uint16_t(r.Int(0, 65535)); };
// Steps of 1 / 65536 in [0, 1], which a float holds exactly.
const auto kUnit = [](moxtest::Random& r) { return float(r.Int(0, 1 << 16)) / float(1 << 16); };
const auto kLuv = [](moxtest::Random& r) { return float(r.Int(0, 100 << 8)) / 256.0f; };

TEST(LuvSplit, EightBit) {
    const auto all = Exports8u();
    // Serves both directions. The pixel is searched for at run time because the group forms of the
    // inverse use an estimate that varies between processors, so a fixed pixel might not separate
    // the forms everywhere.
    const auto fwd = [&](const char* name, auto group, auto tail, int g) {
        ExpectSplit(FindCase(all, name), g, Apart<uint8_t>(group, tail, kByte), group, tail);
    };
    fwd("moxiRGBToLUV_8u_C3R", luv::RgbToLuv8u<false, false>, luv::RgbToLuv8u<false, true>, 8);
    fwd("moxiBGRToLUV_8u_C3R", luv::RgbToLuv8u<true, false>, luv::RgbToLuv8u<true, true>, 8);
    // Group 0 states that this export has no group form at all. The search still picks a pixel on
    // which the group form would show, so its use would be caught.
    fwd("moxiRGBToLUV_8u_AC4R", luv::RgbToLuv8u<false, false>, luv::RgbToLuv8u<false, true>, 0);
    fwd("moxiLUVToRGB_8u_C3R", luv::LuvToRgb8uGroup<false, false>, luv::LuvToRgb8uTail<false>, 8);
    fwd("moxiLUVToBGR_8u_C3R", luv::LuvToRgb8uGroup<true, false>, luv::LuvToRgb8uTail<true>, 8);
    // The AC4 inverse works in groups of 4, not 8, and finishes with the same remainder form as
    // C3.
    ExpectSplit(FindCase(all, "moxiLUVToRGB_8u_AC4R"), 4, U8x3{3, 97, 136}, luv::LuvToRgb8uGroup<false, true>,
                luv::LuvToRgb8uTail<false>);
}

TEST(LuvSplit, SixteenBit) {
    using luv::kConv16Ac4Tail, luv::kConv16Groups, luv::kConv16Nearest;
    const auto u = Exports16u();
    const auto s = Exports16s();
    // White gives 65534 in the groups and 65535 in the remainder.
    ExpectSplit(FindCase(u, "moxiRGBToLUV_16u_C3R"), 4, U16x3{65535, 65535, 65535},
                luv::RgbToLuv16<uint16_t, kConv16Groups, false>, luv::RgbToLuv16<uint16_t, kConv16Nearest, true>);
    const auto ac4Group = luv::RgbToLuv16<uint16_t, kConv16Groups, false>;
    const auto ac4Tail = luv::RgbToLuv16<uint16_t, kConv16Ac4Tail, true>;
    // White cannot serve here, since the group and the AC4 remainder forms both give 65534 for it;
    // a separating pixel has to be searched for.
    ExpectSplit(FindCase(u, "moxiRGBToLUV_16u_AC4R"), 4, Apart<uint16_t>(ac4Group, ac4Tail, kWord), ac4Group, ac4Tail);
    // Both signed exports end with the nearest conversion, unlike the unsigned AC4 export above,
    // which has a remainder conversion of its own.
    for (const char* name : {"moxiRGBToLUV_16s_C3R", "moxiRGBToLUV_16s_AC4R"})
        ExpectSplit(FindCase(s, name), 4, S16x3{32767, 32767, 32767}, luv::RgbToLuv16<int16_t, kConv16Groups, false>,
                    luv::RgbToLuv16<int16_t, kConv16Nearest, true>);
    for (const char* name : {"moxiLUVToRGB_16u_C3R", "moxiLUVToRGB_16u_AC4R"})
        ExpectSplit(FindCase(u, name), 4, U16x3{32768, 24807, 35019}, luv::LuvToRgb16Group<uint16_t>,
                    luv::LuvToRgb16Tail<uint16_t>);
    for (const char* name : {"moxiLUVToRGB_16s_C3R", "moxiLUVToRGB_16s_AC4R"})
        ExpectSplit(FindCase(s, name), 4, S16x3{0, -7961, 2251}, luv::LuvToRgb16Group<int16_t>,
                    luv::LuvToRgb16Tail<int16_t>);
    // An L code of 0: converted in the groups, black in the remainder.
    ExpectSplit(FindCase(u, "moxiLUVToRGB_16u_C3R"), 4, U16x3{0, 65535, 35019}, luv::LuvToRgb16Group<uint16_t>,
                luv::LuvToRgb16Tail<uint16_t>);
}

TEST(LuvSplit, Float) {
    const auto all = Exports32f();
    const auto fwd = [&](const char* name, auto group, auto tail, int g) {
        ExpectSplit(FindCase(all, name), g, Apart<float>(group, tail, kUnit), group, tail);
    };
    fwd("moxiRGBToLUV_32f_C3R", luv::RgbToLuv32f<false, false, false>, luv::RgbToLuv32f<false, false, true>, 8);
    fwd("moxiBGRToLUV_32f_C3R", luv::RgbToLuv32f<true, false, false>, luv::RgbToLuv32f<true, false, true>, 8);
    fwd("moxiRGBToLUV_32f_AC4R", luv::RgbToLuv32f<false, true, false>, luv::RgbToLuv32f<false, true, true>, 4);
    // Three pixels on which clamping or the black test separates the forms: white just above 1,
    // black against its small residue, and v' = 0 with values far out of range.
    for (const F3& p : {F3{100, 0, 0}, F3{0, 0, 0}, F3{10, 0, -60.88446f}}) {
        ExpectSplit(FindCase(all, "moxiLUVToRGB_32f_C3R"), 8, p, luv::LuvToRgb32fGroup<false>,
                    luv::LuvToRgb32fTail<false, false>);
        ExpectSplit(FindCase(all, "moxiLUVToBGR_32f_C3R"), 8, p, luv::LuvToRgb32fGroup<true>,
                    luv::LuvToRgb32fTail<true, false>);
        ExpectSplit(FindCase(all, "moxiLUVToRGB_32f_AC4R"), 0, p, luv::LuvToRgb32fGroup<false>,
                    luv::LuvToRgb32fTail<false, true>);
    }
    // The AC4 remainder's one reciprocal against the C3 remainder's divisions.
    const auto c3 = luv::LuvToRgb32fTail<false, false>, ac4 = luv::LuvToRgb32fTail<false, true>;
    const F3 p = Apart<float>(c3, ac4, kLuv);
    // The C3 remainder form stands in the group's place only as the wrong answer to detect; with
    // group 0 the whole row must match the AC4 form.
    ExpectSplit(FindCase(all, "moxiLUVToRGB_32f_AC4R"), 0, p, c3, ac4);
}

// ------------------------------------------------------- rows, steps, AC4

// Samples of plausible values in memory: floats in [0, 100], any bytes.
template <class T>
void FillPlausible(std::vector<uint8_t>& mem, moxtest::Random& rng) {
    if constexpr (std::is_floating_point_v<T>) {
        // Up to three bytes at the end may stay zero. A row that does not start on a multiple of
        // four reads pieces of two neighbouring floats, so its values may be arbitrary.
        for (size_t i = 0; i + 4 <= mem.size(); i += 4) {
            const float f = float(rng.Int(0, 100 << 10)) / 1024.0f;
            std::memcpy(&mem[i], &f, 4);
        }
    } else {
        rng.Fill(mem.data(), mem.size());
    }
}

// Despite the name it describes h rows in a single plane. The call holds bare pointers, so the
// buffers must outlive it.
template <class T>
Call<T, T> OneRow(const uint8_t* src, uint8_t* dst, int32_t srcStep, int32_t dstStep, int w, int h) {
    Call<T, T> c;
    c.src[0] = reinterpret_cast<const T*>(src);
    c.dst[0] = reinterpret_cast<T*>(dst);
    c.srcSteps[0] = srcStep, c.dstSteps[0] = dstStep;
    c.roi = {w, h};
    return c;
}

// Heights 1 to 9 (the dispatcher's eight rows a pass and the rest), a step
// 13 bytes longer than the row and its negative: row y lies y * step bytes
// on (byte steps; float rows need not start on whole floats) or y times the
// step floored to whole samples (16u, 16s, moxiLUVToRGB_32f_AC4R), and gives
// what it gives alone.
template <class T>
void ExpectRowsAndSteps(const ExportCase<T, T>& e) {
    const int ch = e.src.planes.at(0).channels;
    const bool shifted = e.name.find("16") != std::string::npos || e.name == "moxiLUVToRGB_32f_AC4R";
    // Bits to drop for whole samples: 1 for two-byte samples, 2 for floats. It has no effect for
    // 8-bit exports, which are not shifted.
    const int shift = sizeof(T) == 2 ? 1 : 2;
    for (int h = 1; h <= 9; ++h) {
        for (int w : {1, 5, 9, 20}) {
            const int rowBytes = w * ch * int(sizeof(T));
            for (int sign : {1, -1}) {
                const int32_t step = sign * (rowBytes + 13);
                // The right shift floors towards minus infinity, so the two directions differ. For
                // 16u C3 at width 5 the step is 43: forward it becomes 42, backward -43 becomes
                // -44.
                const int64_t eff = shifted ? (int64_t{step} >> shift) << shift : step;
                const int64_t span = std::abs(eff) * h + 64;
                // With a negative step the call gets the row that lies last in memory, and row h -
                // 1 then lands at offset 1. Starting at 1 also puts byte-stepped rows at odd
                // addresses.
                const int64_t first = sign > 0 ? 1 : std::abs(eff) * (h - 1) + 1;
                for (Isa isa : moxtest::AllIsas()) {
                    std::vector<uint8_t> src(span), dst(span, 0x77);
                    moxtest::Random rng(uint32_t(w * 31 + h));
                    FillPlausible<T>(src, rng);
                    const int64_t at = shifted ? first - 1 : first;  // 16-bit rows on whole samples
                    e.drive(OneRow<T>(&src[at], &dst[at], step, step, w, h), isa);
                    for (int y = 0; y < h; ++y) {
                        std::vector<uint8_t> in(&src[at + y * eff], &src[at + y * eff] + rowBytes), out(rowBytes);
                        // The reference is the base code on one row copied into a buffer of its
                        // own, so neither steps nor neighbouring rows can affect it.
                        e.drive(OneRow<T>(in.data(), out.data(), rowBytes, rowBytes, w, 1), Isa::kBase);
                        // `out` starts as zeros, so its fourth samples are taken from dst to leave
                        // just the colours to compare. That they are really kept is checked in
                        // ExpectFourthKept.
                        if (ch == 4)  // the fourth samples are kept
                            for (int x = 0; x < w; ++x)
                                std::memcpy(&out[(4 * x + 3) * sizeof(T)], &dst[at + y * eff + (4 * x + 3) * sizeof(T)],
                                            sizeof(T));
                        ASSERT_EQ(std::memcmp(&dst[at + y * eff], out.data(), rowBytes), 0)
                            << e.name << " w " << w << " h " << h << " step " << step << " row " << y << " "
                            << moxtest::IsaName(isa);
                    }
                }
            }
        }
    }
}

// AC4: the fourth destination sample keeps its value and the fourth source
// sample has no influence, on every code path.
template <class T>
void ExpectFourthKept(const ExportCase<T, T>& e) {
    if (e.src.planes.at(0).channels != 4) return;
    // 37 pixels are nine groups of 4 and one left over, so a row reaches the remainder code as
    // well.
    const int w = 37, h = 3, bytes = w * h * 4 * int(sizeof(T));
    for (Isa isa : moxtest::AllIsas()) {
        moxtest::Random rng(8);
        std::vector<uint8_t> src(bytes), dst(bytes), other(bytes);
        FillPlausible<T>(src, rng);
        // Random old contents, so a stray constant written to a fourth sample is very unlikely to
        // match.
        rng.Fill(dst.data(), dst.size());
        const std::vector<uint8_t> before = dst;
        const int step = w * 4 * int(sizeof(T));
        e.drive(OneRow<T>(src.data(), dst.data(), step, step, w, h), isa);
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(std::memcmp(&dst[(4 * i + 3) * sizeof(T)], &before[(4 * i + 3) * sizeof(T)], sizeof(T)), 0)
                << e.name << " pixel " << i << " " << moxtest::IsaName(isa);
        // Only the source's fourth samples change. The second run starts from the same destination
        // bytes, so whole buffers must come out equal.
        for (int i = 0; i < w * h; ++i) rng.Fill(&src[(4 * i + 3) * sizeof(T)], sizeof(T));
        other = before;
        e.drive(OneRow<T>(src.data(), other.data(), step, step, w, h), isa);
        EXPECT_EQ(other, dst) << e.name << " " << moxtest::IsaName(isa);
    }
}

// Rows whose destination starts a few samples before or after their source
// (not in place): every code path gives the base kernels' bytes.
template <class T>
void ExpectBaseOrderOverPartialOverlap(const ExportCase<T, T>& e) {
    const int ch = e.src.planes.at(0).channels;
    for (int w : {5, 8, 13, 16, 29}) {
        // Shifts count samples, not pixels, so some of them leave the rows out of step by part of
        // a pixel.
        for (int shift : {3, 1 * ch, -ch, 7 * ch, -19 * ch, 37}) {
            std::vector<uint8_t> ref;
            for (Isa isa : moxtest::AllIsas()) {
                const int64_t bytes = int64_t{w} * ch * int64_t{sizeof(T)};
                std::vector<uint8_t> mem(6 * bytes + 1024);
                moxtest::Random rng(uint32_t(w * 100 + shift + 50));
                FillPlausible<T>(mem, rng);
                // The source sits in the middle with at least 512 bytes of slack at either side;
                // the longest reach back is 19 * 4 floats, 304 bytes.
                const int64_t srcAt = 3 * bytes + 512, dstAt = srcAt + shift * int64_t{sizeof(T)};
                // A step of 0 is enough, since a single row is never advanced.
                e.drive(OneRow<T>(&mem[srcAt], &mem[dstAt], 0, 0, w, 1), isa);
                // The comparison needs kBase to come first in AllIsas(), as `ref` is empty until
                // then. The generator is seeded anew for each code path so that all start from the
                // same memory, and comparing the whole buffer also catches writes outside the row.
                if (isa == Isa::kBase) ref = mem;
                EXPECT_EQ(mem, ref) << e.name << " w " << w << " shift " << shift << " " << moxtest::IsaName(isa);
            }
        }
    }
}

template <class T>
void ExpectRowsStepsAndFourth(const std::vector<ExportCase<T, T>>& all) {
    for (const auto& e : all) {
        ExpectRowsAndSteps(e);
        ExpectFourthKept(e);
        ExpectBaseOrderOverPartialOverlap(e);
    }
}

TEST(LuvRows, StepsHeightsFourthSampleAndOverlap) {
    ExpectRowsStepsAndFourth(Exports8u());
    ExpectRowsStepsAndFourth(Exports16u());
    ExpectRowsStepsAndFourth(Exports16s());
    ExpectRowsStepsAndFourth(Exports32f());
}

// ------------------------------------------------------------- rounding

// The nearest conversions follow the caller's mode, base and vector code
// alike; round-down gives other codes than round-to-nearest.
template <class T>
void ExpectModeAlike(const std::vector<ExportCase<T, T>>& all, std::vector<std::vector<uint8_t>>* keep,
                     const std::string& kept) {
    for (const auto& e : all) {
        const moxtest::SweepCase g = {61, 3, 1, false, 0, moxtest::Guard::kEnd};
        const auto input = std::is_floating_point_v<T> ? moxtest::Input::kEdges : moxtest::Input::kRandom;
        const auto ref = moxtest::BaseAgainstVectorSets(e, g, input, e.edgeFill, 5);
        // Only the named export's output is kept, so one call adds at most one snapshot; an empty
        // name matches no export and adds none.
        if (e.name == kept) keep->push_back(ref.dst[0].Snapshot());
    }
}

TEST(LuvRounding, TheCallersMode) {
    std::vector<std::vector<uint8_t>> fwd8, inv8, fwd16;
    for (moxtest::Rounding mode : moxtest::kAllRoundings) {
        // The mode must be set before the forms run and stay set until the snapshots are taken, so
        // the guard lives for the whole iteration.
        moxtest::ScopedRounding scope(mode);
        SCOPED_TRACE(moxtest::RoundingName(mode));
        ExpectModeAlike(Exports8u(), &fwd8, "moxiRGBToLUV_8u_C3R");
        ExpectModeAlike(Exports8u(), &inv8, "moxiLUVToRGB_8u_C3R");
        ExpectModeAlike(Exports16u(), &fwd16, "moxiRGBToLUV_16u_C3R");
        // The empty name keeps these runs out of fwd16, which must hold one snapshot per mode for
        // the indices below to match the modes.
        ExpectModeAlike(Exports16s(), &fwd16, "");
        ExpectModeAlike(Exports32f(), &fwd16, "");
    }
    // The indices follow kAllRoundings, which must list nearest first and down second. Equal
    // snapshots would mean that the caller's mode had no effect.
    EXPECT_NE(fwd8[0], fwd8[1]);  // nearest against down
    EXPECT_NE(inv8[0], inv8[1]);
    EXPECT_NE(fwd16[0], fwd16[1]);
    moxtest::ScopedRounding down(moxtest::Rounding::kDown);
    // 16u white: the C3 remainder's rounded L code 65534.996 goes down.
    EXPECT_EQ((luv::RgbToLuv16<uint16_t, luv::kConv16Nearest, true>(65535, 65535, 65535))[0], 65534);
}

}  // namespace
