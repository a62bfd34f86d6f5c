// Colour to grey: DefaultGrayWeights from its bits, the forms on documented
// values (and where a form rounds, under every rounding mode), each export's
// checks, which columns take which form (the 64f ones by the destination's
// address), the weights that reach the ends of each type, the step rules,
// and base against vector code over the sweep and every 8-bit colour.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "hue_gray/gray_forms.h"
#include "support/all_colours.h"
#include "support/family_harness.h"
#include "support/rounding.h"

namespace {

using moxcc::Isa;
using moxtest::ExportCase;
namespace hg = moxcc::hue_gray;
namespace gray = moxcc::hue_gray::gray;
using SL = moxcc::fp::ScalarLanes<float>;
using SL64 = moxcc::fp::ScalarLanes<double>;

// Comparing bits tells 0 from -0 and one NaN payload from another, which == on floating-point
// values cannot do.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }
double Double(uint64_t b) { return std::bit_cast<double>(b); }
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------- weights

TEST(GrayWeights, DefaultsFromTheirBits) {
    EXPECT_EQ(Bits(hg::DefaultGrayWeights[0]), 0x3DE978D5u);  // w2, B
    EXPECT_EQ(Bits(hg::DefaultGrayWeights[1]), 0x3F1645A2u);  // w1, G
    EXPECT_EQ(Bits(hg::DefaultGrayWeights[2]), 0x3E991687u);  // w0, R
    EXPECT_EQ(Bits(hg::DefaultGrayWeights[3]), 0u);
    EXPECT_EQ(hg::DefaultGrayWeights[0], 0.114f);
    EXPECT_EQ(hg::DefaultGrayWeights[1], 0.587f);
    EXPECT_EQ(hg::DefaultGrayWeights[2], 0.299f);
    // The exact sum (each float fits a double's significand with the others).
    EXPECT_EQ(double(hg::DefaultGrayWeights[0]) + double(hg::DefaultGrayWeights[1]) +
                  double(hg::DefaultGrayWeights[2]),
              1.0 + std::ldexp(1.0, -27));
    // 64f: widened.
    const auto w64 = gray::FloatWeights<double>(nullptr);
    // The patterns end in 29 zero bits because the weights are floats widened to double. Weights
    // such as 0.299 written directly as doubles would have those bits set, and 64f results would
    // change with them.
    EXPECT_EQ(Bits(w64.w0), 0x3FD322D0E0000000u);
    EXPECT_EQ(Bits(w64.w1), 0x3FE2C8B440000000u);
    EXPECT_EQ(Bits(w64.w2), 0x3FBD2F1AA0000000u);
    EXPECT_EQ(Bits(w64.nan), 0u);
    // 8u: the conversion of both kernels gives the held fixed-point form.
    for (const float* w : {&hg::DefaultGrayWeights[0]}) {
        // The default array is stored B, G, R, while the weights argument runs R, G, B, so the
        // order is reversed here. Passing the array as it stands would swap the red and blue
        // weights.
        const float rgb[3] = {w[2], w[1], w[0]};
        for (const hg::Gray8uFactors& f : {gray::Factors8u<3>(rgb), gray::Factors8u<4>(rgb), gray::Factors8u<3>(nullptr)}) {
            // 0.299 * 32768 = 9797.6, 0.587 * 32768 = 19234.8 and 0.114 * 32768 = 3735.6, each
            // rounded to the nearest integer. The three add up to 32769, one more than 2^15, which
            // is why white needs its own check in the forms' tests.
            EXPECT_EQ(f.q0, 9798);
            EXPECT_EQ(f.q1, 19235);
            EXPECT_EQ(f.q2, 3736);
        }
    }
}

// q = trunc(w 2^15 + 0.5), one rounding, as cvttss2si / cvttsd2si: the body
// factor clamped to 0..65535.
TEST(GrayWeights, EightBitConversionAtTheEnds) {
    struct Case {
        // q is the converted weight with its sign and full range, which the tail uses; factor is
        // the same number limited to what 16 unsigned bits can hold, for the body.
        float w;
        int32_t q, factor;
    };
    // 65535.5 / 32768 = 1.99998474...: from there on q = 65536.
    const float threshold = 65535.5f / 32768, below = std::nextafter(threshold, 0.0f);
    // -1 gives -32767 and not -32768, because truncation goes towards zero from -32767.5. Values
    // outside the int range, infinities and NaN convert to INT32_MIN, so even a huge positive
    // weight such as 1e30 ends with the factor 0 and not 65535.
    const Case cases[] = {
        {1.0f, 32768, 32768},     {0.0f, 0, 0},           {-0.0f, 0, 0},        {below, 65535, 65535},
        {threshold, 65536, 65535}, {2.0f, 65536, 65535},  {-1.0f, -32767, 0},    {-1e-6f, 0, 0},
        {1e30f, INT32_MIN, 0},  {-1e30f, INT32_MIN, 0}, {kNan, INT32_MIN, 0},   {INFINITY, INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        const float w[3] = {c.w, c.w, c.w};
        for (const hg::Gray8uFactors& f : {gray::Factors8u<3>(w), gray::Factors8u<4>(w)}) {
            EXPECT_EQ(f.q0, c.q) << c.w;
            EXPECT_EQ(f.f0, c.factor) << c.w;
        }
    }
    // C3 rounds w 2^15 + 0.5 in float, AC4 in double: apart only for weights
    // of 256 and more. 256 + 2^-15 gives 2^23 + 1.5, a tie in float.
    const float big[3] = {256.0f + 1.0f / 32768, 0, 0};
    // The tie goes to the even neighbour, 8388610, before truncation. In double the sum 8388609.5
    // is exact and truncates to 8388609.
    EXPECT_EQ(gray::Factors8u<3>(big).q0, 8388610);
    EXPECT_EQ(gray::Factors8u<4>(big).q0, 8388609);
    // The largest float below 256 times 32768 is 2^23 - 0.5. Adding 0.5 gives 2^23 exactly in both
    // precisions, so the two conversions still agree here.
    const float below256[3] = {std::nextafter(256.0f, 0.0f), 0, 0};
    EXPECT_EQ(gray::Factors8u<3>(below256).q0, gray::Factors8u<4>(below256).q0);
}

// ------------------------------------------------------------------ forms

TEST(GrayForms, EightBitBodyAndTail) {
    const hg::Gray8uFactors d = gray::Factors8u<3>(nullptr);
    // The exact sum with rounding is 5 * (19235 + 3736) + 16384 = 131239, only 167 above 4 *
    // 32768, so the tail gives 4. The body floors the channels separately, and what it loses there
    // is enough to fall to 3.
    EXPECT_EQ(gray::Body8u(0, 5, 5, d), 3);
    EXPECT_EQ(gray::Tail8u(0, 5, 5, d), 4);
    EXPECT_EQ(gray::Body8u(255, 255, 255, d), 255);
    EXPECT_EQ(gray::Tail8u(255, 255, 255, d), 255);  // (255 * 32769 + 16384) >> 15
    EXPECT_EQ(gray::Body8u(0, 0, 0, d), 0);
    // The body is never above the tail and at most one below, for every colour.
    int lower = 0;
    // A stride of 7 visits about 2.4 million of the 2^24 colours. The three bytes of c serve as
    // the three samples, with the highest byte first.
    for (int c = 0; c < 1 << 24; c += 7) {
        const int b = gray::Body8u(c >> 16, (c >> 8) & 255, c & 255, d), t = gray::Tail8u(c >> 16, (c >> 8) & 255, c & 255, d);
        ASSERT_TRUE(b == t || b + 1 == t) << c;
        lower += b != t;
    }
    // Fewer than one colour in a hundred may differ between body and tail. A form that was
    // consistently one too low would satisfy the assertion in the loop but fail here.
    EXPECT_LT(lower, (1 << 24) / 7 / 100);
    // Weights of 1 on all three channels make the sum of white 765, so both forms must clamp to
    // 255 and not keep the low byte.
    const float ones[3] = {1, 1, 1};
    const hg::Gray8uFactors one = gray::Factors8u<3>(ones);
    EXPECT_EQ(gray::Body8u(255, 255, 255, one), 255);
    EXPECT_EQ(gray::Tail8u(255, 255, 255, one), 255);
}

// The weights that went wrong: q = 65536 read as the 16-bit factor 0, a
// negative sum stored by its low byte.
TEST(GrayForms, EightBitWeightsNearTwoAndNegative) {
    const float two[3] = {2, 0, 0};
    for (const hg::Gray8uFactors& f : {gray::Factors8u<3>(two), gray::Factors8u<4>(two)}) {
        // The body's factor is clamped to 65535, slightly less than 2, yet a sample of 1 must
        // still give 2, as it does in the tail with the full 65536.
        EXPECT_EQ(gray::Body8u(1, 0, 0, f), 2);
        EXPECT_EQ(gray::Tail8u(1, 0, 0, f), 2);
    }
    for (float w : {1.9999847f, std::nextafter(2.0f, 0.0f), 2.0f}) {
        const float ws[3] = {w, 0, 0};
        const hg::Gray8uFactors f = gray::Factors8u<3>(ws);
        for (int c = 0; c < 256; ++c) {
            // The reference is the product in double, rounded to nearest and limited to 255. One
            // level of slack is allowed, as the body's factor is clamped and its products are
            // floored.
            const int want = std::min(255, int(std::lround(c * double(w))));
            EXPECT_LE(std::abs(gray::Body8u(c, 0, 0, f) - want), 1) << w << " " << c;
            EXPECT_LE(std::abs(gray::Tail8u(c, 0, 0, f) - want), 1) << w << " " << c;
        }
    }
    // -1e30 is beyond the int range and converts to INT32_MIN, so this list covers that value
    // along with ordinary negative weights.
    for (float w : {-1.0f, -0.25f, -1e30f}) {
        const float ws[3] = {w, 0.5f, 0};
        const hg::Gray8uFactors f = gray::Factors8u<4>(ws);
        EXPECT_EQ(gray::Tail8u(255, 0, 0, f), 0) << w;  // no low byte of a negative sum
        EXPECT_EQ(gray::Body8u(255, 0, 0, f), 0) << w;  // a negative factor counts as 0
        // 100 * 0.5 = 50 comes from the second channel alone. Were the negative factor summed, the
        // result would be lower or clamp to 0.
        EXPECT_EQ(gray::Body8u(255, 100, 0, f), 50) << w;
    }
}

// Pixels where the operation orders round apart (found by an exact model of
// each rounding), with the default weights.
struct OrderPixel {
    // The samples, followed by the result expected from each order of operations.
    float c0, c1, c2;
    int gFirst, rFirst, sumFirst;
};
// On each pixel one order stands apart, and the pair tells all three from one another: GFirst
// gives 35217 and 54655, RFirst 35216 and 54656, SumFirst 35216 and 54655. One pixel alone would
// leave two orders looking alike.
constexpr OrderPixel kApartGR = {28843, 42073, 16628, 35217, 35216, 35216};
constexpr OrderPixel kApartRS = {41725, 60464, 58661, 54655, 54656, 54655};

TEST(GrayForms, SixteenBitOrdersAndClamp) {
    // Scalar lanes run the form templates on one pixel at a time, so the arithmetic is tested here
    // apart from any choice of columns.
    const auto w = gray::Broadcast<SL>(gray::FloatWeights<float>(nullptr));
    for (const OrderPixel& p : {kApartGR, kApartRS}) {
        EXPECT_EQ((gray::Gray16<gray::Form::kGFirst, SL>(p.c0, p.c1, p.c2, w)), p.gFirst);
        EXPECT_EQ((gray::Gray16<gray::Form::kRFirst, SL>(p.c0, p.c1, p.c2, w)), p.rFirst);
        EXPECT_EQ((gray::Gray16<gray::Form::kSumFirst, SL>(p.c0, p.c1, p.c2, w)), p.sumFirst);
    }
    // The default weights add up to slightly more than 1, by 2^-27, and white must still give
    // exactly 65535.
    EXPECT_EQ((gray::Gray16<gray::Form::kGFirst, SL>(65535, 65535, 65535, w)), 65535);
    EXPECT_EQ((gray::Gray16<gray::Form::kSumFirst, SL>(0, 0, 0, w)), 0);
    // Sums at or past 2^31, and NaN: clamped before the conversion.
    const float big[3] = {1e6f, 0, 0}, nan[3] = {kNan, 0.5f, 0}, two[3] = {2, 0, 0}, neg[3] = {-1e10f, 0, 0};
    for (gray::Form f : {gray::Form::kGFirst, gray::Form::kRFirst, gray::Form::kSumFirst}) {
        // The form is a template argument, so a value known only at run time has to be mapped to
        // one of the three instantiations.
        const auto at = [&](const float* ws, float c0, float c1, float c2) {
            const auto lw = gray::Broadcast<SL>(gray::FloatWeights<float>(ws));
            return f == gray::Form::kGFirst   ? gray::Gray16<gray::Form::kGFirst, SL>(c0, c1, c2, lw)
                   : f == gray::Form::kRFirst ? gray::Gray16<gray::Form::kRFirst, SL>(c0, c1, c2, lw)
                                              : gray::Gray16<gray::Form::kSumFirst, SL>(c0, c1, c2, lw);
        };
        // 1e6 * 65535 is about 6.5e10, beyond the int range, and must end at the top of the type.
        // The conversion instruction alone would give INT32_MIN for it. A NaN sum ends at 0, 2 *
        // 40000 = 80000 at 65535, and the large negative sum at 0.
        EXPECT_EQ(at(big, 65535, 65535, 65535), 65535);
        EXPECT_EQ(at(nan, 65535, 65535, 65535), 0);
        EXPECT_EQ(at(two, 40000, 0, 0), 65535);
        EXPECT_EQ(at(neg, 65535, 0, 0), 0);
    }
}

// The conversion follows the caller's rounding mode: 1.5 with weights
// (0.5, 0, 0) on 3.
TEST(GrayForms, SixteenBitRoundingModes) {
    // Opaque to the compiler, which would fold the conversion of a constant
    // in its own rounding.
    volatile float h = 0.5f, three = 3;
    const float half[3] = {h, 0, 0};
    const auto w = gray::Broadcast<SL>(gray::FloatWeights<float>(half));
    const std::pair<moxtest::Rounding, int> cases[] = {{moxtest::Rounding::kNearest, 2},
                                                       {moxtest::Rounding::kDown, 1},
                                                       {moxtest::Rounding::kUp, 2},
                                                       {moxtest::Rounding::kTowardZero, 1}};
    for (const auto& [mode, want] : cases) {
        // The weights were prepared before the mode changes, and 3 * 0.5 = 1.5 is exact. The
        // conversion to an integer is therefore the only step whose result depends on the mode.
        moxtest::ScopedRounding rounding(mode);
        EXPECT_EQ((gray::Gray16<gray::Form::kGFirst, SL>(three, 0, 0, w)), want) << moxtest::RoundingName(mode);
        EXPECT_EQ((gray::Gray16<gray::Form::kRFirst, SL>(three, 0, 0, w)), want) << moxtest::RoundingName(mode);
        EXPECT_EQ((gray::Gray16<gray::Form::kSumFirst, SL>(three, 0, 0, w)), want) << moxtest::RoundingName(mode);
    }
}

TEST(GrayForms, FloatNamedValuesAndNan) {
    const auto w = gray::Broadcast<SL>(gray::FloatWeights<float>(nullptr));
    // The weights' excess of 2^-27 is less than half the spacing of floats at 1, so it is rounded
    // away and equal samples of 1 give exactly 1.
    EXPECT_EQ((gray::FloatGray<gray::Form::kGFirst, SL>(1, 1, 1, w)), 1.0f);
    // a is a signalling NaN, with its quiet bit clear; b is a quiet NaN with the sign set. Their
    // different payloads show which one came through.
    const float a = std::bit_cast<float>(0x7f800123u), b = std::bit_cast<float>(0xffc00456u);
    EXPECT_EQ(Bits(gray::FloatGray<gray::Form::kGFirst, SL>(2, a, 3, w)), 0x7fc00123u);  // quieted
    // Both c0 and c2 are NaN here and c0 wins, with its sign and payload kept.
    EXPECT_EQ(Bits(gray::FloatGray<gray::Form::kGFirst, SL>(b, 1, a, w)), 0xffc00456u);  // the first
    // NaN weights: after the samples, the first of them.
    const float ws[3] = {1, std::bit_cast<float>(0x7fc00777u), std::bit_cast<float>(0x7fc00999u)};
    const auto nw = gray::Broadcast<SL>(gray::FloatWeights<float>(ws));
    EXPECT_EQ(Bits(gray::FloatGray<gray::Form::kGFirst, SL>(1, 1, 1, nw)), 0x7fc00777u);
    EXPECT_EQ(Bits(gray::FloatGray<gray::Form::kGFirst, SL>(1, a, 1, nw)), 0x7fc00123u);
    // 64f: the three orders of the documented columns on one pixel.
    const auto w64 = gray::Broadcast<SL64>(gray::FloatWeights<double>(nullptr));
    // The three results are neighbouring doubles, so the bits of one output tell which order
    // produced it. DoubleColumnsByDestinationAddress relies on this with the same pixel.
    const double c0 = Double(0x403e492492492492), c1 = Double(0x4011249249249249), c2 = Double(0x4061db6db6db6db7);
    EXPECT_EQ(Bits(gray::FloatGray<gray::Form::kGFirst, SL64>(c0, c1, c2, w64)), 0x403bdb5afbdb6db7u);
    EXPECT_EQ(Bits(gray::FloatGray<gray::Form::kBThenR, SL64>(c0, c1, c2, w64)), 0x403bdb5afbdb6db6u);
    EXPECT_EQ(Bits(gray::FloatGray<gray::Form::kUnfused, SL64>(c0, c1, c2, w64)), 0x403bdb5afbdb6db8u);
}

// --------------------------------------------------------------- exports

template <class T>
using WeightsArg = hg::GrayWeightsArg<T>;

// Chooses extra source values for the sweep by sample type, aimed at the places where a small
// change in the arithmetic would show: special values for floating point, pixels that separate the
// orders for 16 bits, and sums close to a rounding boundary for 8 bits.
template <class T>
moxtest::SourceFill EdgesFor(int channels) {
    if constexpr (std::is_same_v<T, float>) {
        return moxtest::FloatFill(moxtest::FloatEdgeValues({0.5f, 255.0f}));
    } else if constexpr (std::is_same_v<T, double>) {
        return moxtest::DoubleFill(moxtest::DoubleEdgeValues({0.5, 255.0}));
    } else if constexpr (std::is_same_v<T, int16_t>) {
        // The first two tuples are kApartRS and kApartGR less 32768, as 16s is computed on samples
        // shifted to unsigned: 41725 - 32768 = 8957 and 28843 - 32768 = -3925. The third holds the
        // sample that reads as 3 after the shift.
        return moxtest::TupleFill({{8957, 27696, 25893}, {-3925, 9305, -16140}, {-32765, 0, 0}, {32767, 32767, 32767}},
                                  channels, 2);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return moxtest::TupleFill({{28843, 42073, 16628}, {41725, 60464, 58661}, {65535, 65535, 65535}}, channels, 2);
    } else {
        // Exact sums one either side of a multiple of 2^15 (the tail's shift),
        // and pixels whose channels floor apart in the body.
        return moxtest::LazyTupleFill(
            [] {
                // The arguments repeat the tail's arithmetic for the default weights: the factors,
                // the rounding term 16384, the shift of 15 and the sample range 0 to 255. If the
                // fixed-point form changes, these must change with it, or the tuples no longer sit
                // on its boundaries.
                auto t = moxtest::BoundaryTuples({9798, 19235, 3736}, 16384, 15, 0, 255, 96, 4);
                t.push_back({0, 5, 5});
                t.push_back({255, 255, 255});
                return t;
            },
            channels);
    }
}

// Only int16_t takes shifted steps, where an odd byte step loses its last bit; the other types
// walk by the exact number of bytes. The drive must use the same rule as the export, or the two
// would address different rows.
template <class T>
constexpr moxcc::StepUnit kUnit = std::is_same_v<T, int16_t> ? moxcc::StepUnit::kShifted : moxcc::StepUnit::kBytes;

// One export with its weights (none: the RGBToGray export, or a null pointer).
template <class T, int kChannels>
ExportCase<T, T> GrayCase(std::string name, std::function<Status(const moxtest::Call<T, T>&, const WeightsArg<T>*)> call,
                          std::vector<WeightsArg<T>> weights = {}) {
    // Both lambdas below hand out a pointer into this vector. Sharing ownership keeps that pointer
    // valid when the case is copied and the original is gone.
    const auto w = std::make_shared<std::vector<WeightsArg<T>>>(std::move(weights));
    const auto kind = std::is_floating_point_v<T> ? moxtest::Sample::kFloat
                      : std::is_signed_v<T>       ? moxtest::Sample::kSigned
                                                  : moxtest::Sample::kUnsigned;
    ExportCase<T, T> e;
    e.name = std::move(name);
    // The weights become part of the name, so lookups through Export must spell them as
    // std::to_string prints them, with six decimals. 1.9999999f prints as 2.000000, and a NaN as
    // nan.
    if (!w->empty()) {
        e.name += " weights";
        for (auto v : *w) {
            e.name += ' ';
            e.name += std::to_string(v);
        }
    }
    e.src = moxtest::InterleavedSide(kChannels, sizeof(T), kind);
    e.dst = moxtest::InterleavedSide(1, sizeof(T), kind);
    // There are no step checks in this list: the gray exports accept steps that are not a whole
    // number of samples, which GraySteps tests.
    e.checks = {moxtest::Check::kNullSrc, moxtest::Check::kNullDst, moxtest::Check::kSize};
    // In place compares with separate buffers; 64f columns follow the
    // destination's address, so its sweep runs on 16-aligned buffers too.
    if constexpr (std::is_same_v<T, double>) {
        e.alignTo = 16;
    } else {
        e.inPlace = {0};
    }
    e.edgeFill = EdgesFor<T>(kChannels);
    // An empty list means a null pointer, which selects the default weights. The wrappers for the
    // RGBToGray exports ignore the argument, having no weights to pass.
    e.call = [w, call](const moxtest::Call<T, T>& c) { return call(c, w->empty() ? nullptr : w->data()); };
    // The same driver stands behind both export families. For RGBToGray it gets the null pointer,
    // so those exports are compared with the general code running on default weights.
    e.drive = [w](const moxtest::Call<T, T>& c, Isa isa) {
        hg::ColorToGray<T, kChannels>({.src = moxcc::InterleavedBy<kUnit<T>>(c.Src(), c.SrcStep()),
                                       .dst = moxcc::InterleavedBy<kUnit<T>>(c.Dst(), c.DstStep()),
                                       .width = c.w(),
                                       .height = c.h()},
                                      w->empty() ? nullptr : w->data(), isa);
        return StatusOk;
    };
    return e;
}

#define MOXCC_RGB_TO_GRAY(T, t, L, ch)                                                                 \
    GrayCase<T, ch>("moxiRGBToGray_" #t "_" #L, [](const moxtest::Call<T, T>& c, const WeightsArg<T>*) { \
        return moxiRGBToGray_##t##_##L(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi);               \
    })
// The weights arrive through the variadic part because the preprocessor splits a braced list at
// its commas; __VA_ARGS__ puts the pieces back together.
#define MOXCC_COLOR_TO_GRAY(T, t, L, ch, ...)                                                             \
    GrayCase<T, ch>(                                                                                      \
        "moxiColorToGray_" #t "_" #L,                                                                     \
        [](const moxtest::Call<T, T>& c, const WeightsArg<T>* w) {                                        \
            return moxiColorToGray_##t##_##L(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi, w);      \
        },                                                                                                \
        __VA_ARGS__)

template <class T>
std::vector<ExportCase<T, T>> ExportsOf();

template <>
std::vector<ExportCase<uint8_t, uint8_t>> ExportsOf<uint8_t>() {
    // An empty list tests the null pointer, the others the ends of the fixed-point form: weights
    // close to 2, negative weights, and one of 300, where 300 * 32768 * 255 is about 2.5e9 and
    // exceeds a signed 32-bit int.
    return {MOXCC_RGB_TO_GRAY(uint8_t, 8u, C3C1R, 3),
            MOXCC_RGB_TO_GRAY(uint8_t, 8u, AC4C1R, 4),
            MOXCC_COLOR_TO_GRAY(uint8_t, 8u, C3C1R, 3, {}),
            MOXCC_COLOR_TO_GRAY(uint8_t, 8u, AC4C1R, 4, {}),
            MOXCC_COLOR_TO_GRAY(uint8_t, 8u, C3C1R, 3, {0.5f, 0.25f, 0.3f}),
            MOXCC_COLOR_TO_GRAY(uint8_t, 8u, C3C1R, 3, {2.0f, -0.5f, 1.9999999f}),
            MOXCC_COLOR_TO_GRAY(uint8_t, 8u, AC4C1R, 4, {-1.0f, 1.9999847f, 0.75f}),
            // Weights past 256: the tail's exact sums overflow 32 bits.
            MOXCC_COLOR_TO_GRAY(uint8_t, 8u, C3C1R, 3, {300.0f, -250.0f, 0.5f})};
}
template <>
std::vector<ExportCase<uint16_t, uint16_t>> ExportsOf<uint16_t>() {
    // The last two cases drive sums far past 65535 and make them NaN, so the sweep compares the
    // clamp on all paths and not just the ordinary arithmetic.
    return {MOXCC_RGB_TO_GRAY(uint16_t, 16u, C3C1R, 3), MOXCC_RGB_TO_GRAY(uint16_t, 16u, AC4C1R, 4),
            MOXCC_COLOR_TO_GRAY(uint16_t, 16u, C3C1R, 3, {}), MOXCC_COLOR_TO_GRAY(uint16_t, 16u, AC4C1R, 4, {}),
            MOXCC_COLOR_TO_GRAY(uint16_t, 16u, C3C1R, 3, {1e6f, -3.0f, 0.5f}),
            MOXCC_COLOR_TO_GRAY(uint16_t, 16u, AC4C1R, 4, {kNan, 0.5f, 0.5f})};
}
template <>
std::vector<ExportCase<int16_t, int16_t>> ExportsOf<int16_t>() {
    // The extreme weights sit on the opposite layouts from the 16u list: the huge one on AC4 and
    // the NaN on C3. ColumnTests look these cases up by name, so a change of weights here needs
    // the same change there.
    return {MOXCC_RGB_TO_GRAY(int16_t, 16s, C3C1R, 3), MOXCC_RGB_TO_GRAY(int16_t, 16s, AC4C1R, 4),
            MOXCC_COLOR_TO_GRAY(int16_t, 16s, C3C1R, 3, {}), MOXCC_COLOR_TO_GRAY(int16_t, 16s, AC4C1R, 4, {}),
            MOXCC_COLOR_TO_GRAY(int16_t, 16s, AC4C1R, 4, {1e6f, -3.0f, 0.5f}),
            MOXCC_COLOR_TO_GRAY(int16_t, 16s, C3C1R, 3, {0.5f, kNan, 0.5f})};
}
template <>
std::vector<ExportCase<float, float>> ExportsOf<float>() {
    // With a NaN weight each result is NaN, so this case compares which payload comes out, also
    // when the samples are special values themselves.
    return {MOXCC_RGB_TO_GRAY(float, 32f, C3C1R, 3), MOXCC_RGB_TO_GRAY(float, 32f, AC4C1R, 4),
            MOXCC_COLOR_TO_GRAY(float, 32f, C3C1R, 3, {}), MOXCC_COLOR_TO_GRAY(float, 32f, AC4C1R, 4, {}),
            MOXCC_COLOR_TO_GRAY(float, 32f, C3C1R, 3, {0.25f, kNan, -INFINITY})};
}
template <>
std::vector<ExportCase<double, double>> ExportsOf<double>() {
    // 64f has only the ColorToGray exports. The explicit weights are doubles that no float holds
    // exactly, so weights passed through float on the way would change the results.
    return {MOXCC_COLOR_TO_GRAY(double, 64f, C3C1R, 3, {}), MOXCC_COLOR_TO_GRAY(double, 64f, AC4C1R, 4, {}),
            MOXCC_COLOR_TO_GRAY(double, 64f, C3C1R, 3, {0.3, 0.6, 0.1}),
            MOXCC_COLOR_TO_GRAY(double, 64f, AC4C1R, 4, {0.3, 0.6, 0.1})};
}

template <class T>
const ExportCase<T, T>& Export(const std::string& name) {
    // Built once for each sample type and kept until the program ends, so the returned reference
    // stays valid for callers that hold on to it.
    static const auto all = ExportsOf<T>();
    return moxtest::FindCase(all, name);
}

// A separate fixture for each sample type, since the parameters of a suite all have one type.
class Gray8u : public moxtest::ExportSuite<uint8_t> {};
class Gray16u : public moxtest::ExportSuite<uint16_t> {};
class Gray16s : public moxtest::ExportSuite<int16_t> {};
class Gray32f : public moxtest::ExportSuite<float> {};
class Gray64f : public moxtest::ExportSuite<double> {};

// GoogleTest accepts only letters, digits and underscores in these names, while the case names
// contain spaces, dots and minus signs. Different names can become equal this way, which is why
// the index is put in front.
std::string TestName(std::string n) {
    // The cast matters because std::isalnum is undefined for negative values other than EOF, and
    // plain char may be signed.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// Names: the index and the export's name (several cases share an export).
const auto kGrayName = [](const auto& info) { return TestName(std::to_string(info.index) + "_" + info.param.name); };
MOXTEST_EXPORT_SUITE_NAMED(Gray, Gray8u, ExportsOf<uint8_t>(), kGrayName);
MOXTEST_EXPORT_SUITE_NAMED(Gray, Gray16u, ExportsOf<uint16_t>(), kGrayName);
MOXTEST_EXPORT_SUITE_NAMED(Gray, Gray16s, ExportsOf<int16_t>(), kGrayName);
MOXTEST_EXPORT_SUITE_NAMED(Gray, Gray32f, ExportsOf<float>(), kGrayName);
MOXTEST_EXPORT_SUITE_NAMED(Gray, Gray64f, ExportsOf<double>(), kGrayName);

// ------------------------------------------------------------ columns

// The body and tail of every integer export at its split, on the pixels the
// forms round apart.
TEST(GrayColumns, BodyAndTailByPosition) {
    for (int w : {1, 3, 4, 5, 8, 15, 16, 17, 30, 31, 32, 33, 34, 47, 48, 49, 63, 64, 65, 127, 128, 129}) {
        // The number of columns that belong to the body, the rest being the tail. Width 33 has 32
        // body columns for 8u and 16u, and width 15 has none; for 16s the groups are of 4, so
        // width 5 splits into 4 and 1.
        const int by16 = w / 16 * 16, by4 = w / 4 * 4;
        for (const char* name : {"moxiRGBToGray_8u_C3C1R", "moxiColorToGray_8u_AC4C1R"}) {
            // The arguments are the source pixel, the value expected in the body, the value
            // expected in the tail, and the column where one changes to the other. A split moved
            // by one column fails on this pixel, since the two values differ.
            moxtest::ExpectKnownPixels(Export<uint8_t>(name), false, w, {{0, 5, 5, 9}, {3}, {4}, by16});
            moxtest::ExpectKnownPixels(Export<uint8_t>(name), false, w, {{255, 255, 255, 0}, {255}, {255}, by16});
        }
        // The name shows 2.000000 for the third weight because of the six printed decimals. Only
        // the first weight acts on this pixel.
        moxtest::ExpectKnownPixels(Export<uint8_t>("moxiColorToGray_8u_C3C1R weights 2.000000 -0.500000 2.000000"),
                                   false, w, {{1, 0, 0}, {2}, {2}, by16});
        // 16u: C3 GFirst then RFirst; AC4 RFirst throughout.
        moxtest::ExpectKnownPixels(Export<uint16_t>("moxiRGBToGray_16u_C3C1R"), false, w,
                                   {{28843, 42073, 16628}, {35217}, {35216}, by16});
        moxtest::ExpectKnownPixels(Export<uint16_t>("moxiRGBToGray_16u_AC4C1R"), false, w,
                                   {{28843, 42073, 16628, 1}, {35216}, {35216}, by16});
        // 16s, unsigned views: C3 RFirst, AC4 GFirst, then SumFirst.
        moxtest::ExpectKnownPixels(Export<int16_t>("moxiRGBToGray_16s_C3C1R"), false, w,
                                   {{41725 - 32768, 60464 - 32768, 58661 - 32768}, {54656 - 32768}, {54655 - 32768},
                                    by4});
        // Expected values are computed on samples with 32768 added, and the same amount is taken
        // off the result. Here the body's 35217 becomes 2449 and the tail's 35216 becomes 2448.
        moxtest::ExpectKnownPixels(Export<int16_t>("moxiRGBToGray_16s_AC4C1R"), false, w,
                                   {{28843 - 32768, 42073 - 32768, 16628 - 32768, 5}, {35217 - 32768}, {35216 - 32768},
                                    by4});
    }
}

// The rounding mode on both sides of each split: 1.5 rounds down to 1.
TEST(GrayColumns, SixteenBitRoundDown) {
    const auto u16c3 = MOXCC_COLOR_TO_GRAY(uint16_t, 16u, C3C1R, 3, {0.5f, 0, 0});
    const auto u16ac4 = MOXCC_COLOR_TO_GRAY(uint16_t, 16u, AC4C1R, 4, {0.5f, 0, 0});
    const auto s16c3 = MOXCC_COLOR_TO_GRAY(int16_t, 16s, C3C1R, 3, {0.5f, 0, 0});
    const auto s16ac4 = MOXCC_COLOR_TO_GRAY(int16_t, 16s, AC4C1R, 4, {0.5f, 0, 0});
    for (moxtest::Rounding mode : {moxtest::Rounding::kNearest, moxtest::Rounding::kDown}) {
        moxtest::ScopedRounding rounding(mode);
        // 0.5 * 3 = 1.5 rounds to 2 under nearest-even and to 1 when rounding down. A path that
        // converted in a fixed mode would fail one of the two.
        const int r = mode == moxtest::Rounding::kDown ? 1 : 2;
        for (int w : {3, 4, 5, 16, 17, 33}) {
            // Body and tail expect the same value, so no split column is given.
            moxtest::ExpectKnownPixels(u16c3, false, w, {{3, 9, 9}, {r}, {r}});
            moxtest::ExpectKnownPixels(u16ac4, false, w, {{3, 9, 9, 9}, {r}, {r}});
            // The first sample reads as 3 after the shift to unsigned. The zeros read as 32768 but
            // have weight 0, so they add nothing.
            moxtest::ExpectKnownPixels(s16c3, false, w, {{3 - 32768, 0, 0}, {r - 32768}, {r - 32768}});
            moxtest::ExpectKnownPixels(s16ac4, false, w, {{3 - 32768, 0, 0, 0}, {r - 32768}, {r - 32768}});
        }
    }
}

// Weights that reach the ends of each type give the same on every path and
// column: the largest value, or 0 for NaN (16s: -32768).
TEST(GrayColumns, SixteenBitSumsPastTheRange) {
    for (int w : {1, 4, 15, 16, 17, 33}) {
        // 1e6 * 65535 outweighs the other two terms, so the sum ends at 65535. In the next check
        // only the weight -3 acts, on 40000, and the sum of -120000 ends at 0.
        moxtest::ExpectKnownPixels(Export<uint16_t>("moxiColorToGray_16u_C3C1R weights 1000000.000000 -3.000000 0.500000"),
                                   false, w, {{65535, 65535, 65535}, {65535}, {65535}});
        moxtest::ExpectKnownPixels(Export<uint16_t>("moxiColorToGray_16u_C3C1R weights 1000000.000000 -3.000000 0.500000"),
                                   false, w, {{0, 40000, 0}, {0}, {0}});
        moxtest::ExpectKnownPixels(Export<uint16_t>("moxiColorToGray_16u_AC4C1R weights nan 0.500000 0.500000"), false,
                                   w, {{65535, 65535, 65535, 65535}, {0}, {0}});
        moxtest::ExpectKnownPixels(Export<int16_t>("moxiColorToGray_16s_AC4C1R weights 1000000.000000 -3.000000 0.500000"),
                                   false, w, {{32767, 32767, 32767, 0}, {32767}, {32767}});
        // A NaN sum becomes 0 on the unsigned scale, which is -32768 once the shift is taken off.
        moxtest::ExpectKnownPixels(Export<int16_t>("moxiColorToGray_16s_C3C1R weights 0.500000 nan 0.500000"), false, w,
                                   {{32767, 32767, 32767}, {-32768}, {-32768}});
    }
    const auto two = MOXCC_COLOR_TO_GRAY(uint16_t, 16u, C3C1R, 3, {2.0f, 0, 0});
    for (int w : {1, 16, 17}) moxtest::ExpectKnownPixels(two, false, w, {{40000, 0, 0}, {65535}, {65535}});
}

// 8u: weights near 2 and negative ones, across the body and tail.
TEST(GrayColumns, EightBitWeightsNearTwoAndNegative) {
    // This weight times 32768, plus 0.5, truncates to 65536, which does not fit the body's 16-bit
    // factor. Read by its low 16 bits it would be 0 and turn these pixels black.
    const auto nearTwo = MOXCC_COLOR_TO_GRAY(uint8_t, 8u, C3C1R, 3, {std::nextafter(2.0f, 0.0f), 0, 0});
    const auto negative = MOXCC_COLOR_TO_GRAY(uint8_t, 8u, AC4C1R, 4, {-1.0f, 0.5f, 0});
    for (int w : {1, 15, 16, 17, 31, 32, 33}) {
        const int by16 = w / 16 * 16;
        moxtest::ExpectKnownPixels(nearTwo, false, w, {{255, 0, 0}, {255}, {255}});
        moxtest::ExpectKnownPixels(nearTwo, false, w, {{100, 0, 0}, {200}, {200}});
        moxtest::ExpectKnownPixels(nearTwo, false, w, {{1, 0, 0}, {2}, {2}});
        moxtest::ExpectKnownPixels(negative, false, w, {{255, 0, 0, 0}, {0}, {0}});
        // The body leaves the negative weight out, the tail sums it.
        moxtest::ExpectKnownPixels(negative, false, w, {{20, 200, 0, 0}, {100}, {80}, by16});
    }
}

// The fourth source sample never enters a result.
TEST(GrayColumns, FourthSourceSampleIgnored) {
    for (int w : {1, 16, 17}) {
        // Both extremes of the fourth sample are tried, so one that leaked into the sum with even
        // a small weight would shift the result. Widths 1, 16 and 17 give a tail alone, a body
        // alone and both.
        for (int64_t a : {0, 255}) {
            moxtest::ExpectKnownPixels(Export<uint8_t>("moxiRGBToGray_8u_AC4C1R"), false, w, {{0, 5, 5, a}, {3}, {4}, w / 16 * 16});
        }
        for (int64_t a : {0, 65535}) {
            moxtest::ExpectKnownPixels(Export<uint16_t>("moxiRGBToGray_16u_AC4C1R"), false, w,
                                       {{65535, 65535, 65535, a}, {65535}, {65535}});
        }
        // The colour samples are at the lowest value, 0 on the unsigned scale, so a contribution
        // from a high fourth sample could not be hidden by clamping at the top.
        for (int64_t a : {-32768, 32767}) {
            moxtest::ExpectKnownPixels(Export<int16_t>("moxiRGBToGray_16s_AC4C1R"), false, w,
                                       {{-32768, -32768, -32768, a}, {-32768}, {-32768}});
        }
        for (int64_t a : {0, 7}) {
            moxtest::ExpectKnownPixels(Export<float>("moxiRGBToGray_32f_AC4C1R"), false, w, {{1, 1, 1, a}, {1}, {1}});
            moxtest::ExpectKnownPixels(Export<double>("moxiColorToGray_64f_AC4C1R"), false, w, {{0, 0, 0, a}, {0}, {0}});
        }
    }
}

// A null weights pointer gives DefaultGrayWeights in every type.
template <class T, int kChannels>
void ExpectNullIsDefault() {
    // The default array reversed into R, G, B order and converted to the type of the weights
    // argument, so passing it should equal passing null.
    const WeightsArg<T> d[3] = {WeightsArg<T>(hg::DefaultGrayWeights[2]), WeightsArg<T>(hg::DefaultGrayWeights[1]),
                                WeightsArg<T>(hg::DefaultGrayWeights[0])};
    const auto src = moxtest::InterleavedSide(kChannels, sizeof(T));
    const auto dst = moxtest::InterleavedSide(1, sizeof(T));
    // A width of 37 leaves a remainder both for groups of 16 and for groups of 4, so body and tail
    // columns are compared together.
    const moxtest::SweepCase g = {37, 3, 5, false, 0, moxtest::Guard::kEnd};
    for (Isa isa : moxtest::AllIsas()) {
        // Both images use the same seed, so they start out identical and any difference afterwards
        // comes from the weights pointer.
        moxtest::TestImage a = moxtest::MakeImage(src, dst, g, moxtest::Input::kRandom, nullptr, 21);
        moxtest::TestImage b = moxtest::MakeImage(src, dst, g, moxtest::Input::kRandom, nullptr, 21);
        // The first image runs with the null pointer and the second with the explicit array,
        // through the same driver and the same Isa.
        for (auto [im, w] : {std::pair{&a, static_cast<const WeightsArg<T>*>(nullptr)}, std::pair{&b, &d[0]}}) {
            hg::ColorToGray<T, kChannels>({.src = moxcc::InterleavedBy<kUnit<T>>(reinterpret_cast<const T*>(im->src[0].row0()),
                                                                            im->src[0].step()),
                                           .dst = moxcc::InterleavedBy<kUnit<T>>(reinterpret_cast<T*>(im->dst[0].row0()),
                                                                            im->dst[0].step()),
                                           .width = 37,
                                           .height = 3},
                                          w, isa);
        }
        EXPECT_TRUE(moxtest::SamePlanes(a, b)) << kChannels << " channels, " << sizeof(T) << "-byte samples, "
                                               << moxtest::IsaName(isa);
    }
}

TEST(GrayWeights, NullIsTheDefaultInEveryType) {
    ExpectNullIsDefault<uint8_t, 3>(), ExpectNullIsDefault<uint8_t, 4>();
    ExpectNullIsDefault<uint16_t, 3>(), ExpectNullIsDefault<uint16_t, 4>();
    ExpectNullIsDefault<int16_t, 3>(), ExpectNullIsDefault<int16_t, 4>();
    ExpectNullIsDefault<float, 3>(), ExpectNullIsDefault<float, 4>();
    ExpectNullIsDefault<double, 3>(), ExpectNullIsDefault<double, 4>();
}

// 64f: the columns of each row follow bit 3 of its destination address
// (G: GFirst, B: BThenR, U: Unfused), on the pixel whose three orders
// round apart.
TEST(GrayColumns, DoubleColumnsByDestinationAddress) {
    struct Case {
        // at8 tells whether the row starts at 8 mod 16 and not at a multiple of 16. columns has
        // one letter for each pixel of the row.
        int channels, w;
        bool at8;
        const char* columns;
    };
    // A row at 8 mod 16 first does one column as G, which brings it to a 16-byte boundary. C3 then
    // works in groups of four as GBGB and finishes with G: width 7 on a boundary is GBGB and GGG,
    // width 10 off it is G, GBGBGBGB and G. AC4 works in pairs of G, and a single column left over
    // is U.
    const Case cases[] = {
        {3, 1, false, "G"},          {3, 2, false, "GG"},         {3, 4, false, "GBGB"},
        {3, 5, false, "GBGBG"},      {3, 7, false, "GBGBGGG"},    {3, 8, false, "GBGBGBGB"},
        {3, 9, false, "GBGBGBGBG"},  {3, 1, true, "G"},           {3, 2, true, "GG"},
        {3, 5, true, "GGBGB"},       {3, 6, true, "GGBGBG"},      {3, 9, true, "GGBGBGBGB"},
        {3, 10, true, "GGBGBGBGBG"}, {4, 1, false, "U"},          {4, 2, false, "GG"},
        {4, 3, false, "GGU"},        {4, 8, false, "GGGGGGGG"},   {4, 9, false, "GGGGGGGGU"},
        {4, 1, true, "G"},           {4, 2, true, "GU"},          {4, 3, true, "GGG"},
        {4, 9, true, "GGGGGGGGG"},   {4, 10, true, "GGGGGGGGGU"}, {3, 17, false, "GBGBGBGBGBGBGBGBG"},
        {3, 18, true, "GGBGBGBGBGBGBGBGBG"}, {4, 17, false, "GGGGGGGGGGGGGGGGU"},
    };
    const uint64_t in[3] = {0x403e492492492492, 0x4011249249249249, 0x4061db6db6db6db7};
    const auto bitsOf = [](char c) {
        return c == 'G' ? 0x403bdb5afbdb6db7u : c == 'B' ? 0x403bdb5afbdb6db6u : 0x403bdb5afbdb6db8u;
    };
    for (const Case& c : cases) {
        const auto& e = Export<double>(c.channels == 3 ? "moxiColorToGray_64f_C3C1R" : "moxiColorToGray_64f_AC4C1R");
        // Rows 16 * w + 8 bytes apart: the rows alternate between the two alignments.
        const int dstStep = 16 * c.w + 8, h = 2;
        // The four spare elements leave room for the starting offset of 8 or 16 bytes.
        std::vector<uint64_t> src(size_t(c.w) * c.channels * h), dst(size_t(dstStep) * h / 8 + 4);
        // For four channels the index 3 wraps to 0, so the fourth sample repeats the first one and
        // must not affect the result.
        for (size_t i = 0; i < src.size(); ++i) src[i] = in[i % c.channels % 3];
        for (Isa isa : moxtest::AllIsas()) {
            for (bool viaExport : {false, true}) {
                // Cleared before each run, so results left by the previous one cannot pass for new
                // ones.
                std::fill(dst.begin(), dst.end(), 0);
                // dst.data() is 16-aligned (operator new): an 8 offset starts at 8 mod 16.
                uint8_t* d0 = reinterpret_cast<uint8_t*>(dst.data()) + (c.at8 ? 8 : 16);
                ASSERT_EQ(reinterpret_cast<uintptr_t>(d0) % 16, c.at8 ? 8u : 0u);
                moxtest::Call<double, double> call;
                call.src[0] = reinterpret_cast<const double*>(src.data());
                call.dst[0] = reinterpret_cast<double*>(d0);
                call.srcSteps[0] = c.w * c.channels * 8;
                call.dstSteps[0] = dstStep;
                call.roi = {c.w, h};
                ASSERT_EQ(viaExport ? e.call(call) : e.drive(call, isa), StatusOk);
                for (int y = 0; y < h; ++y) {
                    // True when this row starts at 8 mod 16: the case's own alignment for row 0
                    // and the opposite one for row 1.
                    const bool at8 = c.at8 != (y % 2 == 1);
                    const Case* row = &c;
                    std::string want = c.columns;
                    if (at8 != c.at8) {  // the other alignment: find its case
                        row = nullptr;
                        for (const Case& o : cases)
                            if (o.channels == c.channels && o.w == c.w && o.at8 == at8) row = &o;
                        // Some widths are listed for one alignment only; their second row then has
                        // no expected pattern and is left unchecked. C3 with width 4 is such a
                        // case.
                        if (!row) continue;
                        want = row->columns;
                    }
                    for (int x = 0; x < c.w; ++x) {
                        uint64_t got;
                        std::memcpy(&got, d0 + ptrdiff_t(y) * dstStep + 8 * x, 8);
                        EXPECT_EQ(got, bitsOf(want[x])) << e.name << " " << moxtest::IsaName(isa) << " width " << c.w
                                                        << " row " << y << (at8 ? " at 8 mod 16" : " 16-aligned")
                                                        << " pixel " << x << (viaExport ? " export" : "");
                    }
                }
            }
        }
    }
}

// ------------------------------------------------------------------ steps

// Byte steps as they are: rows need not start on a whole sample (base,
// vector and export alike); 16s drops the remainder of its byte steps.
template <class T>
void ExpectOddByteSteps(const ExportCase<T, T>& e) {
    // Runs one image through the driver on each Isa and through the export, with rows that do not
    // start on a whole sample, and requires identical destination buffers.
    const int ch = e.src.planes[0].channels, es = int(sizeof(T)), w = 37, h = 3;
    for (int extra = 1; extra < es; ++extra) {
        for (bool negative : {false, true}) {
            // The source row is longer than a whole number of samples by extra bytes and the
            // destination row by es - extra, so neither step is a multiple of the sample size. For
            // 64f this runs through all remainders from 1 to 7.
            const int srcRow = w * ch * es + 5 * es + extra, dstRow = w * es + 3 * es + (es - extra);
            const int srcStep = negative ? -srcRow : srcRow, dstStep = negative ? -dstRow : dstRow;
            std::vector<uint8_t> src(size_t(srcRow) * h + 16);
            moxtest::Random rng(uint32_t(extra * 7 + negative));
            rng.Fill(src.data(), src.size());
            // A negative step walks upwards in memory, so the first row has to be the last one in
            // the buffer. The added 3 bytes, and 1 for the destination, misalign the first row as
            // well.
            const ptrdiff_t srcAt = (negative ? ptrdiff_t(srcRow) * (h - 1) : 0) + 3;
            const ptrdiff_t dstAt = (negative ? ptrdiff_t(dstRow) * (h - 1) : 0) + 1;
            std::vector<std::vector<uint8_t>> results;
            for (Isa isa : moxtest::AllIsas()) {
                for (bool viaExport : {false, true}) {
                    // The fill value also covers the padding, so a write outside the rows shows up
                    // when the buffers are compared.
                    std::vector<uint8_t> dst(size_t(dstRow) * h + 16, 0x5a);
                    moxtest::Call<T, T> c;
                    c.src[0] = reinterpret_cast<const T*>(src.data() + srcAt);
                    c.dst[0] = reinterpret_cast<T*>(dst.data() + dstAt);
                    c.srcSteps[0] = srcStep;
                    c.dstSteps[0] = dstStep;
                    c.roi = {w, h};
                    ASSERT_EQ(viaExport ? e.call(c) : e.drive(c, isa), StatusOk);
                    results.push_back(dst);
                }
            }
            // For 64f this comparison needs the same alignment in each run, as the order of
            // operations follows the destination address. The fresh buffers are 16-aligned and the
            // offset is the same, so it holds.
            for (const auto& r : results) EXPECT_EQ(r, results[0]) << e.name << " step " << srcStep << ", " << dstStep;
        }
    }
}

TEST(GraySteps, ByteStepsAndShiftedSteps) {
    for (const auto& e : ExportsOf<uint16_t>()) ExpectOddByteSteps(e);
    for (const auto& e : ExportsOf<float>()) ExpectOddByteSteps(e);
    for (const auto& e : ExportsOf<double>()) ExpectOddByteSteps(e);
    // 16s: an odd byte step walks as the even one below it.
    for (const auto& e : ExportsOf<int16_t>()) {
        const int ch = e.src.planes[0].channels, w = 19, h = 4;
        // For C3 the steps are 123 and -123, which walk as 122 and -124. The negative one moves
        // away from zero, as a right shift rounds down; a division by 2 would truncate and give
        // -122.
        for (int step : {w * ch * 2 + 9, -(w * ch * 2 + 9)}) {
            const int walked = step - 1, span = std::abs(walked) * h + 64;
            std::vector<uint8_t> src(static_cast<size_t>(span)), a(src.size(), 1), b(src.size(), 1);
            moxtest::Random rng(uint32_t(step + 77));
            rng.Fill(src.data(), src.size());
            // Computed from the step actually walked, so that with a negative step the last of the
            // four rows lands at the start of the buffer.
            const ptrdiff_t at = walked < 0 ? ptrdiff_t(-walked) * (h - 1) : 0;
            moxtest::Call<int16_t, int16_t> c;
            c.roi = {w, h};
            c.src[0] = reinterpret_cast<const int16_t*>(src.data() + at);
            // The same call runs twice, with the odd step and with the even one below it, each
            // into its own buffer with equal starting contents. The buffers match only if the rows
            // land in the same places.
            for (auto [buf, s] : {std::pair{&a, step}, std::pair{&b, walked}}) {
                c.dst[0] = reinterpret_cast<int16_t*>(buf->data() + at);
                c.srcSteps[0] = c.dstSteps[0] = s;
                ASSERT_EQ(e.call(c), StatusOk);
            }
            EXPECT_EQ(a, b) << e.name << " step " << step;
        }
    }
}

// Every 8-bit colour in the body (rows of 4096) and in the tail (rows of
// 15): base against each vector path.
TEST(GrayAllColours, EightBitExhaustive) {
    // 4096 is a multiple of 16, so the first call has no tail columns, and 15 is less than 16, so
    // the second has no body. Between them both forms meet all colours.
    for (const char* name : {"moxiRGBToGray_8u_C3C1R", "moxiRGBToGray_8u_AC4C1R"}) {
        moxtest::ExpectAllColoursAlike(Export<uint8_t>(name));
        moxtest::ExpectAllColoursAlike(Export<uint8_t>(name), 15);
    }
}

}  // namespace
