// RGB <-> photographic YCC: the forms on the documented values (and under
// every rounding mode where a form rounds), each export's checks, the 16s
// block and tail rules at their columns, the AC4 fourth sample, the step
// rule, in-place and overlapping buffers, and base against vector code over
// the sweep and every 8-bit colour.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "hue_gray/ycc_forms.h"
#include "support/all_colours.h"
#include "support/family_harness.h"
#include "support/rounding.h"

namespace {

using moxcc::Isa;
using moxtest::ExportCase;
using moxtest::KnownPixel;
using moxtest::kUnchanged;
namespace hg = moxcc::hue_gray;
namespace ycc = moxcc::hue_gray::ycc;
using SL = moxcc::fp::ScalarLanes<float>;
using I3 = ycc::Three<int32_t>;

I3 Ints(const ycc::Ints3<SL>& v) { return {v.a, v.b, v.c}; }
// A 16s result on the unsigned scale as the stored sample.
int16_t S16(int32_t u) { return static_cast<int16_t>(u - 32768); }
I3 Signed(const I3& v) { return {S16(v.a), S16(v.b), S16(v.c)}; }
// Opaque to the compiler, which would fold conversions of constants in its
// own rounding.
float U(int16_t s) {
    volatile float f = static_cast<float>(s + 32768);
    return f;
}
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// ------------------------------------------------------------------ forms

// Each constant is the float nearest to its documented value.
TEST(YccForms, ConstantsAreTheFloatsOfTheirValues) {
    struct Case {
        float constant;
        double value;
    };
    const Case cases[] = {
        {ycc::kLuma, 0.7132668},        {ycc::kC1Factor, 0.4368627},   {ycc::kC2Factor, 0.53192},
        {ycc::kC2Factor16s, 0.5319216}, {ycc::kC1Offset, 156.0 / 255}, {ycc::kC2Offset, 137.0 / 255},
        {ycc::kC1Block, 40092},         {ycc::kC2Block, 35209},        {ycc::kC1Half, 156 * 257 + 0.5},
        {ycc::kC2Half, 137 * 257 + 0.5}, {ycc::kLumaRound, 0.49999},   {ycc::kY16[0], 0.213267},
        {ycc::kY16[1], 0.418688},       {ycc::kY16[2], 0.0813124},     {ycc::kC1_16[0], -0.130621},
        {ycc::kC1_16[1], -0.256437},    {ycc::kC1_16[2], 0.387058},    {ycc::kC2_16[0], 0.372876},
        {ycc::kC2_16[1], -0.312237},    {ycc::kC2_16[2], -0.0606389},  {ycc::kLumaExpand, 1.3584},
        {ycc::kC2ToR, 1.8215},          {ycc::kC1ToB, 2.2179},         {ycc::kC2Bias, -0.9786098},
        {ycc::kC1Bias, -1.356833},      {ycc::kC1ToG, -0.194},         {ycc::kC2ToG, -0.509},
        {ycc::kC1ToG16, -0.4302726},    {ycc::kC2ToG16, -0.92714345},  {ycc::kWR, 0.299},
        {ycc::kWG, 0.587},              {ycc::kWB, 0.114},
    };
    for (const Case& c : cases) EXPECT_EQ(c.constant, static_cast<float>(c.value)) << c.value;
    // The folded 16u matrix is the 32f one on the 16-bit scale, to its precision.
    for (int i = 0; i < 3; ++i) {
        const double w[3] = {0.299, 0.587, 0.114};
        EXPECT_NEAR(ycc::kY16[i], 0.7132668 * w[i], 1e-5);
        EXPECT_NEAR(ycc::kC1_16[i], 0.4368627 * ((i == 2) - w[i]), 1e-5);
        EXPECT_NEAR(ycc::kC2_16[i], 0.53192 * ((i == 0) - w[i]), 1e-5);
    }
}

TEST(YccForms, EightBitNamedValuesAndRanges) {
    EXPECT_EQ(ycc::RgbToYcc8u(0, 0, 0), (I3{0, 156, 137}));
    EXPECT_EQ(ycc::RgbToYcc8u(255, 255, 255), (I3{181, 156, 137}));
    EXPECT_EQ(ycc::RgbToYcc8u(0, 0, 255).b, 254);
    EXPECT_EQ(ycc::RgbToYcc8u(255, 255, 0).b, 57);
    EXPECT_EQ(ycc::YccToRgb8u(0, 156, 137), (I3{0, 0, 0}));
    EXPECT_EQ(ycc::YccToRgb8u(181, 156, 137), (I3{245, 245, 245}));
    EXPECT_EQ(ycc::YccToRgb8u(0, 0, 0), (I3{0, 194, 0}));  // R, B -250, -346 before the clamp
    EXPECT_EQ(ycc::YccToRgb8u(255, 255, 255), (I3{255, 194, 255}));
    // Every colour stays in the documented ranges: no clamp is needed.
    I3 lo{255, 255, 255}, hi{0, 0, 0};
    for (int c = 0; c < 1 << 24; ++c) {
        const I3 v = ycc::RgbToYcc8u(c >> 16, (c >> 8) & 255, c & 255);
        lo = {std::min(lo.a, v.a), std::min(lo.b, v.b), std::min(lo.c, v.c)};
        hi = {std::max(hi.a, v.a), std::max(hi.b, v.b), std::max(hi.c, v.c)};
    }
    EXPECT_EQ(lo, (I3{0, 57, 41}));
    EXPECT_EQ(hi, (I3{181, 254, 232}));
}

TEST(YccForms, SixteenBitNamedValues) {
    const auto fwd = [](float r, float g, float b) { return Ints(ycc::RgbToYcc16u<SL>(r, g, b)); };
    EXPECT_EQ(fwd(0, 0, 0), (I3{0, 40092, 35209}));
    EXPECT_EQ(fwd(65535, 65535, 65535), (I3{46744, 40092, 35209}));
    EXPECT_EQ(fwd(0, 0, 65535), (I3{5329, 65458, 31235}));
    const auto inv = [](int y, int c1, int c2) {
        return Ints(ycc::YccToRgb16<SL>(float(y), float(c1 - ycc::kC1Grey16), float(c2 - ycc::kC2Grey16)));
    };
    EXPECT_EQ(inv(0, 40092, 35209), (I3{0, 0, 0}));
    EXPECT_EQ(inv(46744, 40092, 35209), (I3{63497, 63497, 63497}));
    EXPECT_EQ(inv(65535, 65535, 65535), (I3{65535, 49959, 65535}));
    EXPECT_EQ(inv(0, 0, 0), (I3{0, 49894, 0}));
    // 16s: the unsigned views (the same forms).
    EXPECT_EQ(Signed(inv(-32768 + 32768, 7324 + 32768, 2441 + 32768)), (I3{-32768, -32768, -32768}));
    EXPECT_EQ(Signed(inv(13976 + 32768, 7324 + 32768, 2441 + 32768)), (I3{30729, 30729, 30729}));
    // The 16u ranges at the cube's corners and faces.
    for (int r : {0, 1, 32767, 32768, 65534, 65535})
        for (int g : {0, 1, 32767, 32768, 65534, 65535})
            for (int b : {0, 1, 32767, 32768, 65534, 65535}) {
                const I3 v = fwd(float(r), float(g), float(b));
                EXPECT_TRUE(v.a >= 0 && v.a <= 46744 && v.b >= 14726 && v.b <= 65458 && v.c >= 10773 &&
                            v.c <= 59645)
                    << r << " " << g << " " << b;
            }
}

// The 16s rules on the documented pixels, under every rounding mode (values
// from an exact model of each operation's rounding; nearest: the documented
// ones).
TEST(YccForms, SignedBlockAndTailRulesInEveryRoundingMode) {
    struct Case {
        int16_t r, g, b;
        moxtest::Rounding mode;
        I3 c3, ac4, tail;
    };
    using moxtest::Rounding;
    const Case cases[] = {
        {31765, -19081, 18358, Rounding::kNearest, {-9118, 15174, 19130}, {-9118, 15174, 19130}, {-9117, 15174, 19130}},
        {31765, -19081, 18358, Rounding::kDown, {-9118, 15173, 19130}, {-9118, 15173, 19130}, {-9118, 15174, 19130}},
        {31765, -19081, 18358, Rounding::kUp, {-9117, 15174, 19131}, {-9117, 15174, 19131}, {-9117, 15174, 19130}},
        {31765, -19081, 18358, Rounding::kTowardZero, {-9118, 15173, 19130}, {-9118, 15173, 19130},
         {-9118, 15174, 19130}},
        {-22286, -4852, -4458, Rounding::kNearest, {-16542, 9754, -4084}, {-16543, 9754, -4084},
         {-16543, 9754, -4084}},
        {-22286, -4852, -4458, Rounding::kDown, {-16543, 9753, -4084}, {-16543, 9753, -4084}, {-16543, 9754, -4084}},
        {-22286, -4852, -4458, Rounding::kUp, {-16542, 9754, -4083}, {-16542, 9754, -4083}, {-16542, 9754, -4084}},
        {-32768, -32768, -32768, Rounding::kNearest, {-32768, 7324, 2441}, {-32768, 7324, 2441}, {-32768, 7324, 2441}},
        {32767, 32767, 32767, Rounding::kNearest, {13976, 7324, 2441}, {13976, 7324, 2441}, {13976, 7324, 2441}},
        {32767, 32767, 32767, Rounding::kDown, {13975, 7324, 2441}, {13975, 7324, 2441}, {13976, 7324, 2441}},
    };
    for (const Case& c : cases) {
        moxtest::ScopedRounding rounding(c.mode);
        const std::string what = std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + ", " +
                                 moxtest::RoundingName(c.mode);
        EXPECT_EQ(Signed(Ints(ycc::RgbToYcc16sBlock<SL, 3>(U(c.r), U(c.g), U(c.b)))), c.c3) << what;
        EXPECT_EQ(Signed(Ints(ycc::RgbToYcc16sBlock<SL, 4>(U(c.r), U(c.g), U(c.b)))), c.ac4) << what;
        EXPECT_EQ(Signed(Ints(ycc::RgbToYcc16sTail<SL>(U(c.r), U(c.g), U(c.b)))), c.tail) << what;
    }
}

TEST(YccForms, FloatNamedValues) {
    const auto fwd = [](float r, float g, float b) { return ycc::RgbToYcc32f<SL>(r, g, b); };
    const auto black = fwd(0, 0, 0), white = fwd(1, 1, 1);
    EXPECT_EQ(Bits(black.a), 0u);
    EXPECT_EQ(black.b, 156.0f / 255);
    EXPECT_EQ(black.c, 137.0f / 255);
    EXPECT_EQ(white.a, 0.7132668f);  // Y' is exactly 1
    EXPECT_EQ(white.b, 156.0f / 255);
    EXPECT_EQ(white.c, 137.0f / 255);
    const auto over = fwd(2, -1, 0.5f);  // no clamp
    EXPECT_GT(over.c, 1.0f);
    const auto inv = [](float y, float c1, float c2) { return ycc::YccToRgb32f<SL>(y, c1, c2); };
    const auto w = inv(0.7132668f, 156.0f / 255, 137.0f / 255);
    EXPECT_EQ(Bits(w.a), 0x3F7809EFu);
    EXPECT_EQ(Bits(w.b), 0x3F7809EFu);
    EXPECT_EQ(Bits(w.c), 0x3F7809F0u);
    const auto z = inv(0, 0, 0);
    EXPECT_EQ(Bits(z.a), 0u);
    EXPECT_EQ(Bits(z.b), 0x3F42E70Cu);  // 0.761338
    EXPECT_EQ(Bits(z.c), 0u);
    const auto one = inv(1, 1, 1);
    EXPECT_EQ(one.a, 1.0f);
    EXPECT_EQ(Bits(one.b), 0x3F432787u);  // 0.7623219
    EXPECT_EQ(one.c, 1.0f);
}

// NaN results: a pixel's one NaN sample passes on as the arithmetic gives
// it (quieted, its payload kept); of several, the first in channel order
// among those the result depends on; without one, the NaN made.
TEST(YccForms, FloatNanResults) {
    const float a = std::bit_cast<float>(0x7fa00001u), b = std::bit_cast<float>(0xffc00abcu);  // signalling, quiet
    const uint32_t qa = 0x7fe00001u, qb = 0xffc00abcu;
    const float inf = INFINITY;
    const auto f = ycc::RgbToYcc32f<SL>(1, a, 0.5f);
    EXPECT_EQ(Bits(f.a), qa);
    EXPECT_EQ(Bits(f.b), qa);
    EXPECT_EQ(Bits(f.c), qa);
    const auto two = ycc::RgbToYcc32f<SL>(b, inf, a);
    EXPECT_EQ(Bits(two.a), qb);
    EXPECT_EQ(Bits(two.c), qb);
    const auto made = ycc::RgbToYcc32f<SL>(inf, 0, inf);  // C1: inf - inf
    volatile float vinf = inf;
    EXPECT_TRUE(std::isnan(made.b));
    EXPECT_EQ(Bits(made.b), Bits(vinf - vinf));  // the processor's default NaN
    // YCC -> RGB: R depends on Y and C2 only, B on Y and C1.
    const auto g = ycc::YccToRgb32f<SL>(0.5f, a, b);
    EXPECT_EQ(Bits(g.a), qb);
    EXPECT_EQ(Bits(g.b), qa);
    EXPECT_EQ(Bits(g.c), qa);
    const auto clamped = ycc::YccToRgb32f<SL>(inf, 0.5f, 0.5f);
    EXPECT_EQ(clamped.a, 1.0f);
}

// --------------------------------------------------------------- exports

template <class T>
moxtest::SourceFill EdgesFor(int channels) {
    if constexpr (std::is_same_v<T, float>) {
        return moxtest::FloatFill(moxtest::FloatEdgeValues({156.0f / 255, 137.0f / 255, 0.7132668f}));
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return moxtest::TupleFill({{31765, -19081, 18358}, {-22286, -4852, -4458}, {-32768, -32768, -32768},
                                   {32767, 32767, 32767}, {-32768, 32767, -32768}},
                                  channels, 2);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return moxtest::TupleFill({{0, 0, 65535}, {65535, 65535, 0}, {46744, 40092, 35209}, {0, 40092, 35209}},
                                  channels, 2);
    } else {
        // Inner sums one either side of a multiple of 2^10 (the first floor).
        return moxtest::LazyTupleFill(
            [] {
                auto t = moxtest::BoundaryTuples({4898, 9617, 1867}, 0, 10, 0, 255, 64, 1);
                for (auto& v : moxtest::BoundaryTuples({-4898, -9617, 14517}, 0, 10, 0, 255, 64, 2)) t.push_back(v);
                for (auto& v : moxtest::BoundaryTuples({11486, -9617, -1867}, 0, 10, 0, 255, 64, 3)) t.push_back(v);
                return t;
            },
            channels);
    }
}

template <class T, auto Export, auto Driver>
ExportCase<T, T> Case(const char* name, int channels) {
    auto e = moxtest::InterleavedExportCase<Export, Driver, T, T>(name, channels, channels);
    e.inPlace = {0};
    e.edgeFill = EdgesFor<T>(channels);
    return e;
}

template <class T>
std::vector<ExportCase<T, T>> ExportsOf();

#define MOXCC_YCC_CASES(T, t)                                                                                        \
    template <>                                                                                                      \
    std::vector<ExportCase<T, T>> ExportsOf<T>() {                                                                   \
        return {Case<T, moxiRGBToYCC_##t##_C3R, hg::RGBToYCC<T, 3>>("moxiRGBToYCC_" #t "_C3R", 3),                   \
                Case<T, moxiRGBToYCC_##t##_AC4R, hg::RGBToYCC<T, 4>>("moxiRGBToYCC_" #t "_AC4R", 4),                 \
                Case<T, moxiYCCToRGB_##t##_C3R, hg::YCCToRGB<T, 3>>("moxiYCCToRGB_" #t "_C3R", 3),                   \
                Case<T, moxiYCCToRGB_##t##_AC4R, hg::YCCToRGB<T, 4>>("moxiYCCToRGB_" #t "_AC4R", 4)};                \
    }
MOXCC_YCC_CASES(uint8_t, 8u)
MOXCC_YCC_CASES(uint16_t, 16u)
MOXCC_YCC_CASES(int16_t, 16s)
MOXCC_YCC_CASES(float, 32f)
#undef MOXCC_YCC_CASES

template <class T>
const ExportCase<T, T>& Export(const std::string& name) {
    static const auto all = ExportsOf<T>();
    return moxtest::FindCase(all, name);
}

class Ycc8u : public moxtest::ExportSuite<uint8_t> {};
class Ycc16u : public moxtest::ExportSuite<uint16_t> {};
class Ycc16s : public moxtest::ExportSuite<int16_t> {};
class Ycc32f : public moxtest::ExportSuite<float> {};
MOXTEST_EXPORT_SUITE(Ycc, Ycc8u, ExportsOf<uint8_t>());
MOXTEST_EXPORT_SUITE(Ycc, Ycc16u, ExportsOf<uint16_t>());
MOXTEST_EXPORT_SUITE(Ycc, Ycc16s, ExportsOf<int16_t>());
MOXTEST_EXPORT_SUITE(Ycc, Ycc32f, ExportsOf<float>());

// The 16s rules at their columns: the first 4*floor(w/4) pixels by the block
// rule, the rest by the tail rule, in both layouts and two rounding modes.
TEST(YccColumns, SignedRulesByPosition) {
    for (moxtest::Rounding mode : {moxtest::Rounding::kNearest, moxtest::Rounding::kDown}) {
        moxtest::ScopedRounding rounding(mode);
        const bool down = mode == moxtest::Rounding::kDown;
        for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 18, 19, 31, 33}) {
            const int split = w / 4 * 4;
            const auto& c3 = Export<int16_t>("moxiRGBToYCC_16s_C3R");
            const auto& ac4 = Export<int16_t>("moxiRGBToYCC_16s_AC4R");
            // Y'·k is 23650.5: rounded to even in the blocks, 23651 truncated after + 0.49999.
            moxtest::ExpectKnownPixels(c3, false, w,
                                       {{31765, -19081, 18358},
                                        {-9118, down ? 15173 : 15174, 19130},
                                        {down ? -9118 : -9117, 15174, 19130},
                                        split});
            moxtest::ExpectKnownPixels(ac4, false, w,
                                       {{31765, -19081, 18358, 1234},
                                        {-9118, down ? 15173 : 15174, 19130, kUnchanged},
                                        {down ? -9118 : -9117, 15174, 19130, kUnchanged},
                                        split});
            // The block forms of C3 and AC4 differ on this one.
            moxtest::ExpectKnownPixels(c3, false, w,
                                       {{-22286, -4852, -4458},
                                        {down ? -16543 : -16542, down ? 9753 : 9754, -4084},
                                        {-16543, 9754, -4084},
                                        split});
            moxtest::ExpectKnownPixels(ac4, false, w,
                                       {{-22286, -4852, -4458, -1},
                                        {-16543, down ? 9753 : 9754, -4084, kUnchanged},
                                        {-16543, 9754, -4084, kUnchanged},
                                        split});
        }
    }
}

// The fourth destination sample of every AC4 export: 0, or what it held,
// at block and tail columns (widths past and below a vector block).
template <class T>
void ExpectFourthSamples(const ExportCase<T, T>& e, bool zero) {
    for (int w : {1, 3, 4, 5, 16, 17, 33}) {
        for (Isa isa : moxtest::AllIsas()) {
            const moxtest::SweepCase g = {w, 2, 4, false, 0, moxtest::Guard::kEnd};
            moxtest::TestImage im = moxtest::MakeImage(e.src, e.dst, g, moxtest::Input::kRandom, nullptr, 3);
            const auto before = moxtest::Snapshots(im.dst);
            ASSERT_EQ(e.drive(moxtest::CallFor(e, im), isa), StatusOk);
            for (int y = 0; y < 2; ++y) {
                const uint8_t* row = im.dst[0].Row(y);
                const uint8_t* old = before[0].data() + (row - im.dst[0].buffer().data());
                for (int x = 0; x < w; ++x) {
                    const size_t at = (size_t(x) * 4 + 3) * sizeof(T);
                    T got, was;
                    std::memcpy(&got, row + at, sizeof(T));
                    std::memcpy(&was, old + at, sizeof(T));
                    if (zero) {
                        EXPECT_EQ(got, T{0}) << e.name << " " << moxtest::IsaName(isa) << " width " << w << " x " << x;
                    } else {
                        EXPECT_EQ(std::memcmp(&got, &was, sizeof(T)), 0)
                            << e.name << " " << moxtest::IsaName(isa) << " width " << w << " x " << x;
                    }
                }
            }
        }
    }
}

TEST(YccColumns, FourthSamples) {
    ExpectFourthSamples(Export<uint8_t>("moxiRGBToYCC_8u_AC4R"), true);
    ExpectFourthSamples(Export<uint16_t>("moxiRGBToYCC_16u_AC4R"), true);
    ExpectFourthSamples(Export<int16_t>("moxiRGBToYCC_16s_AC4R"), false);
    ExpectFourthSamples(Export<float>("moxiRGBToYCC_32f_AC4R"), false);
    ExpectFourthSamples(Export<uint8_t>("moxiYCCToRGB_8u_AC4R"), true);
    ExpectFourthSamples(Export<uint16_t>("moxiYCCToRGB_16u_AC4R"), true);
    ExpectFourthSamples(Export<int16_t>("moxiYCCToRGB_16s_AC4R"), true);  // 0, not -32768
    ExpectFourthSamples(Export<float>("moxiYCCToRGB_32f_AC4R"), false);
    // And the values beside them, at block and tail columns.
    for (int w : {1, 5, 16, 17}) {
        moxtest::ExpectKnownPixels(Export<uint8_t>("moxiYCCToRGB_8u_AC4R"), false, w,
                                   {{181, 156, 137, 77}, {245, 245, 245, 0}, {245, 245, 245, 0}});
        moxtest::ExpectKnownPixels(Export<uint16_t>("moxiRGBToYCC_16u_AC4R"), false, w,
                                   {{65535, 65535, 65535, 777}, {46744, 40092, 35209, 0}, {46744, 40092, 35209, 0}});
        moxtest::ExpectKnownPixels(Export<int16_t>("moxiYCCToRGB_16s_AC4R"), false, w,
                                   {{13976, 7324, 2441, 9}, {30729, 30729, 30729, 0}, {30729, 30729, 30729, 0}});
        moxtest::ExpectKnownPixels(Export<float>("moxiYCCToRGB_32f_AC4R"), false, w,
                                   {{100, 100, 0, 5}, {1, 1, 1, kUnchanged}, {1, 1, 1, kUnchanged}});
    }
}

// ------------------------------------------------------ steps and memory

// A 16-bit or float byte step that is not a whole number of samples acts as
// the multiple below it (toward minus infinity); 8u takes it as it is.
template <class T>
void ExpectStepRoundsDown(const ExportCase<T, T>& e) {
    const int ch = e.src.planes[0].channels, w = 21, h = 4;
    const int row = w * ch * int(sizeof(T));
    for (int extra = 1; extra < int(sizeof(T)); ++extra) {
        for (bool negative : {false, true}) {
            const int step = negative ? -(row + 8 * int(sizeof(T))) + extra : row + 8 * int(sizeof(T)) + extra;
            const int walked = step >= 0 ? step / int(sizeof(T)) * int(sizeof(T))
                                         : -((-step + int(sizeof(T)) - 1) / int(sizeof(T))) * int(sizeof(T));
            const size_t bytes = size_t(std::abs(walked)) * h + 64;
            std::vector<uint8_t> src(bytes), a(bytes, 0x5a), b(bytes, 0x5a);
            moxtest::Random rng(uint32_t(step + 1000));
            rng.Fill(src.data(), src.size());
            if constexpr (std::is_same_v<T, float>) {  // finite samples
                for (size_t i = 0; i + 4 <= bytes; i += 4) {
                    const float f = float(src[i]) / 255;
                    std::memcpy(&src[i], &f, 4);
                }
            }
            const ptrdiff_t origin = walked < 0 ? ptrdiff_t(-walked) * (h - 1) : 0;
            moxtest::Call<T, T> c;
            c.roi = {w, h};
            c.src[0] = reinterpret_cast<const T*>(src.data() + origin);
            c.dst[0] = reinterpret_cast<T*>(a.data() + origin);
            c.srcSteps[0] = c.dstSteps[0] = step;
            ASSERT_EQ(e.call(c), StatusOk);
            c.dst[0] = reinterpret_cast<T*>(b.data() + origin);
            c.srcSteps[0] = c.dstSteps[0] = walked;
            ASSERT_EQ(e.call(c), StatusOk);
            EXPECT_EQ(a, b) << e.name << " step " << step << " against " << walked;
        }
    }
}

TEST(YccSteps, ShiftedStepsRoundDown) {
    for (const auto& e : ExportsOf<uint16_t>()) ExpectStepRoundsDown(e);
    for (const auto& e : ExportsOf<int16_t>()) ExpectStepRoundsDown(e);
    for (const auto& e : ExportsOf<float>()) ExpectStepRoundsDown(e);
}

// Source and destination in one buffer, the destination shifted against the
// source: every code path gives the documented order, row by row from the
// first and pixel by pixel (the 16s block part in groups of four), each
// pixel (group) read before it is written.
template <class T>
std::vector<uint8_t> Simulated(std::vector<uint8_t> buf, ptrdiff_t srcAt, ptrdiff_t dstAt, int step, int w, int h,
                               const ExportCase<T, T>& e) {
    // The base row kernels walk in the documented order: run them row by row
    // over the live buffer.
    const bool toYcc = e.name.find("RGBToYCC") != std::string::npos;
    const int ch = e.src.planes[0].channels;
    for (int y = 0; y < h; ++y) {
        const T* s = reinterpret_cast<const T*>(buf.data() + srcAt + ptrdiff_t(y) * step);
        T* d = reinterpret_cast<T*>(buf.data() + dstAt + ptrdiff_t(y) * step);
        if (ch == 3) {
            toYcc ? moxcc::base::RGBToYCCRow<T, 3>(&s, &d, w) : moxcc::base::YCCToRGBRow<T, 3>(&s, &d, w);
        } else {
            toYcc ? moxcc::base::RGBToYCCRow<T, 4>(&s, &d, w) : moxcc::base::YCCToRGBRow<T, 4>(&s, &d, w);
        }
    }
    return buf;
}

template <class T>
void ExpectOverlapOrder(const ExportCase<T, T>& e) {
    const int ch = e.src.planes[0].channels, es = int(sizeof(T));
    for (int w : {1, 5, 16, 37}) {
        const int h = 3, step = (w * ch + 8) * es;
        // Destination one sample, one pixel, half a row and a row after or
        // before the source (in samples), and in place.
        for (int shift : {1, ch, -ch, w * ch / 2, -(w * ch / 2), w * ch + 8, 0, 2 * ch + 1}) {
            const ptrdiff_t srcAt = 4 * ptrdiff_t(step), dstAt = srcAt + ptrdiff_t(shift) * es;
            std::vector<uint8_t> buf(size_t(step) * (h + 8));
            moxtest::Random rng(uint32_t(w * 100 + shift + 50));
            rng.Fill(buf.data(), buf.size());
            if constexpr (std::is_same_v<T, float>) {
                for (size_t i = 0; i + 4 <= buf.size(); i += 4) {
                    const float f = float(buf[i]) / 200;
                    std::memcpy(&buf[i], &f, 4);
                }
            }
            const std::vector<uint8_t> start = buf;
            moxtest::Call<T, T> c;
            c.roi = {w, h};
            c.srcSteps[0] = c.dstSteps[0] = step;
            const std::vector<uint8_t> want = Simulated<T>(start, srcAt, dstAt, step, w, h, e);
            for (Isa isa : moxtest::AllIsas()) {
                buf = start;
                c.src[0] = reinterpret_cast<const T*>(buf.data() + srcAt);
                c.dst[0] = reinterpret_cast<T*>(buf.data() + dstAt);
                ASSERT_EQ(e.drive(c, isa), StatusOk);
                EXPECT_EQ(buf, want) << e.name << " " << moxtest::IsaName(isa) << " width " << w << " shift "
                                     << shift;
            }
            buf = start;
            c.src[0] = reinterpret_cast<const T*>(buf.data() + srcAt);
            c.dst[0] = reinterpret_cast<T*>(buf.data() + dstAt);
            ASSERT_EQ(e.call(c), StatusOk);
            EXPECT_EQ(buf, want) << e.name << " export, width " << w << " shift " << shift;
        }
    }
}

TEST(YccMemory, OverlappingBuffersKeepTheDocumentedOrder) {
    for (const auto& e : ExportsOf<uint8_t>()) ExpectOverlapOrder(e);
    for (const auto& e : ExportsOf<uint16_t>()) ExpectOverlapOrder(e);
    for (const auto& e : ExportsOf<int16_t>()) ExpectOverlapOrder(e);
    for (const auto& e : ExportsOf<float>()) ExpectOverlapOrder(e);
}

// Heights past eight rows, and far rows.
TEST(YccRows, TallImagesAndFarRows) {
    for (int h = 6; h <= 9; ++h) {
        for (int w : {1, 4, 17}) {
            const moxtest::SweepCase g = {w, h, 6, h % 2 == 1, 0, moxtest::Guard::kEnd};
            for (const auto& e : ExportsOf<int16_t>()) {
                moxtest::TestImage ref = moxtest::MakeImage(e.src, e.dst, g, moxtest::Input::kRandom, nullptr, 9);
                moxtest::TestImage got = moxtest::MakeImage(e.src, e.dst, g, moxtest::Input::kRandom, nullptr, 9);
                ASSERT_EQ(e.drive(moxtest::CallFor(e, ref), Isa::kBase), StatusOk);
                ASSERT_EQ(e.call(moxtest::CallFor(e, got)), StatusOk);
                EXPECT_TRUE(moxtest::SamePlanes(got, ref)) << e.name << " " << g.Name();
            }
        }
    }
    for (Isa isa : moxtest::AllIsas()) {
        moxtest::ExpectFarRows(Export<uint8_t>("moxiRGBToYCC_8u_C3R"), isa);
        moxtest::ExpectFarRows(Export<float>("moxiYCCToRGB_32f_AC4R"), isa);
    }
}

// Every 8-bit colour through both directions: base against each vector path.
TEST(YccAllColours, EightBitExhaustive) {
    for (const auto& e : ExportsOf<uint8_t>()) moxtest::ExpectAllColoursAlike(e);
}

}  // namespace
