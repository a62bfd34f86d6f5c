// RGB <-> HSV (8u, 16u; C3 and AC4): check orders, the family sweep, every
// 8-bit colour on both code paths, documented pixels (the 8u tie orders by
// the processor's estimate), rounding modes, and models of both directions
// written from their step lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/float_ops.h"
#include "hue_gray/hsv.h"
#include "hue_gray/hue_constants.h"
#include "hue_test_support.h"
#include "moxcc.h"
#include "support/family_harness.h"
#include "support/rounding.h"

namespace {

using moxtest::ExportCase;
using moxtest::Rounding;
namespace hue = moxtest::hue;
namespace hg = moxcc::hue_gray;
using A8 = std::array<uint8_t, 3>;
using A16 = std::array<uint16_t, 3>;

// One sample type serves source and destination. Export and Driver are fixed at compile time,
// while the channel count is also passed at run time, so it must agree with the count in the
// driver's template argument.
template <auto Export, auto Driver, class T>
ExportCase<T, T> Case(const char* name, int channels) {
    return hue::InterleavedCase<Export, Driver, T>(name, channels);
}

struct Exports {
    ExportCase<uint8_t, uint8_t> toHsv8uC3 =
        Case<moxiRGBToHSV_8u_C3R, hg::RGBToHSV<uint8_t, 3>, uint8_t>("moxiRGBToHSV_8u_C3R", 3);
    ExportCase<uint8_t, uint8_t> toHsv8uAC4 =
        Case<moxiRGBToHSV_8u_AC4R, hg::RGBToHSV<uint8_t, 4>, uint8_t>("moxiRGBToHSV_8u_AC4R", 4);
    ExportCase<uint16_t, uint16_t> toHsv16uC3 =
        Case<moxiRGBToHSV_16u_C3R, hg::RGBToHSV<uint16_t, 3>, uint16_t>("moxiRGBToHSV_16u_C3R", 3);
    ExportCase<uint16_t, uint16_t> toHsv16uAC4 =
        Case<moxiRGBToHSV_16u_AC4R, hg::RGBToHSV<uint16_t, 4>, uint16_t>("moxiRGBToHSV_16u_AC4R", 4);
    ExportCase<uint8_t, uint8_t> toRgb8uC3 =
        Case<moxiHSVToRGB_8u_C3R, hg::HSVToRGB<uint8_t, 3>, uint8_t>("moxiHSVToRGB_8u_C3R", 3);
    ExportCase<uint8_t, uint8_t> toRgb8uAC4 =
        Case<moxiHSVToRGB_8u_AC4R, hg::HSVToRGB<uint8_t, 4>, uint8_t>("moxiHSVToRGB_8u_AC4R", 4);
    ExportCase<uint16_t, uint16_t> toRgb16uC3 =
        Case<moxiHSVToRGB_16u_C3R, hg::HSVToRGB<uint16_t, 3>, uint16_t>("moxiHSVToRGB_16u_C3R", 3);
    ExportCase<uint16_t, uint16_t> toRgb16uAC4 =
        Case<moxiHSVToRGB_16u_AC4R, hg::HSVToRGB<uint16_t, 4>, uint16_t>("moxiHSVToRGB_16u_AC4R", 4);

    // The members have two different types, for 8-bit and 16-bit samples, so fn must be generic,
    // as the callers' auto lambdas are. A case added to the struct reaches the check order and
    // vector set tests only if it is listed here too; the sweeps name their members separately.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        fn(toHsv8uC3), fn(toHsv8uAC4), fn(toHsv16uC3), fn(toHsv16uAC4);
        fn(toRgb8uC3), fn(toRgb8uAC4), fn(toRgb16uC3), fn(toRgb16uAC4);
    }
};
// The cases are built once, on first use, and then shared as const by the tests. A test that wants
// a changed case has to copy it.
const Exports& All() {
    static const Exports e;
    return e;
}

TEST(Hsv, CheckOrder) {
    All().ForEach([](const auto& e) { moxtest::ExpectCheckOrder(e); });
}

TEST(Hsv, ExportsSelectTheVectorSet) {
    All().ForEach([](const auto& e) { moxtest::ExpectVectorSetSelected(e); });
}

// The two cases picked here cover one direction and one sample width each, as well as both channel
// layouts.
TEST(Hsv, FarRows) {
    for (moxcc::Isa isa : moxtest::AllIsas()) {
        moxtest::ExpectFarRows(All().toHsv8uAC4, isa);
        moxtest::ExpectFarRows(All().toRgb16uC3, isa);
    }
}

// Each use makes two tests named after the member. Counted in groups of four pixels, the widths
// split as 3 = 0 + 3, 7 = 4 + 3 and 33 = 32 + 1, so rows without a full group and rows with
// leftovers are both run.
#define MOXTEST_SWEEP(member)                                      \
    TEST(HsvSweep, member) { moxtest::ExpectSweep(All().member); } \
    TEST(HsvRoundings, member) { hue::ExpectAlikeInEveryRoundingAt(All().member, {3, 7, 33}); }
MOXTEST_SWEEP(toHsv8uC3)
MOXTEST_SWEEP(toHsv8uAC4)
MOXTEST_SWEEP(toHsv16uC3)
MOXTEST_SWEEP(toHsv16uAC4)
MOXTEST_SWEEP(toRgb8uC3)
MOXTEST_SWEEP(toRgb8uAC4)
MOXTEST_SWEEP(toRgb16uC3)
MOXTEST_SWEEP(toRgb16uAC4)
#undef MOXTEST_SWEEP

TEST(HsvExhaustive, RGBToHSV_8u_C3R) {
    // Width 4096 divides into groups of four with nothing left over, and width 3 holds no full
    // group. Both are needed because the 8-bit tie order differs between body and tail.
    for (int w : {4096, 3}) hue::ExpectEveryColourAlike(All().toHsv8uC3, w);
}
TEST(HsvExhaustive, RGBToHSV_8u_AC4R) {
    for (int w : {4096, 3}) hue::ExpectEveryColourAlike(All().toHsv8uAC4, w);
}
// 4093 is 4 * 1023 + 1, so a full row has both grouped pixels and a leftover one. One width is
// enough here, as this direction has no separate tie order for the tail.
TEST(HsvExhaustive, HSVToRGB_8u_C3R) { hue::ExpectEveryColourAlike(All().toRgb8uC3, 4093); }
TEST(HsvExhaustive, HSVToRGB_8u_AC4R) { hue::ExpectEveryColourAlike(All().toRgb8uAC4, 4093); }

// ------------------------------------------------------------ the models

float R0(float x) { return moxcc::fp::RcpEstimate(x); }
// Rn serves the results that follow the rounding mode in force; Tr cuts the fraction off, so its
// callers add 0.5 first where they want rounding.
int Rn(float x) { return moxcc::fp::ConvertToInt32(x); }
int Tr(float x) { return moxcc::fp::TruncateToInt32(x); }

// RGB -> HSV as its steps read.
A16 Model16(int r, int g, int b) {
    const int v = std::max({r, g, b}), d = v - std::min({r, g, b});
    // Grey and black leave here, before the divisions by V and D, either of which could be zero.
    // Value is kept and hue and saturation become 0.
    if (v == 0 || d == 0) return {0, 0, uint16_t(v)};
    const float V = static_cast<float>(v), D = static_cast<float>(d);
    // For {100, 50, 50}, D is 50 and V is 100: 50 * 65535 / 100 = 32767.5, and adding 0.5 gives
    // 32768.
    const int s = Tr(((D * 65535) / V) + 0.5f);
    const float rr = 1 / D, rc = rr * float(v - r), gc = rr * float(v - g), bc = rr * float(v - b);
    // The order of the tests settles ties: blue wins any tie for the maximum, then green beats
    // red. For R = G = 65535, B = 0, rc is 0 and bc is 1, so the green formula gives (0 + 2) - 1 =
    // 1, which the last step turns into 10923.
    float hue = b >= std::max(r, g) ? (gc + 4) - rc : g == v ? (rc + 2) - bc : bc - gc;
    // Only hues below zero by more than the epsilon wrap. {65535, 0, 1} has hue -1/65535, becomes
    // just under 6 and ends as code 65535, whereas pure red stays at 0.
    if (hue + hg::kEpsilon < 0) hue += 6;
    // Six sextants of 10922.5 make 65535. The fused form rounds the product and the added 0.5
    // together once; a separate multiply and add could differ near a whole number.
    return {uint16_t(Tr(std::fmaf(hue, 10922.5f, 0.5f))), uint16_t(s), uint16_t(v)};
}
A8 Model8(int r, int g, int b, bool body) {
    const int v = std::max({r, g, b}), d = v - std::min({r, g, b});
    if (v == 0 || d == 0) return {0, 0, uint8_t(v)};
    const float V = static_cast<float>(v), D = static_cast<float>(d);
    // The reciprocal is the processor's estimate, not a division, so 1 / V in its place could give
    // a different code.
    const int s = Rn((D * R0(V)) * 255);
    const float rc = float(v - r) * R0(D), gc = float(v - g) * R0(D), bc = float(v - b) * R0(D);
    // The additions are grouped differently from the 16-bit model: the difference is taken first,
    // then the offset added. Float addition is not associative, so the grouping is part of the
    // result.
    const float rCase = bc - gc, gCase = (rc - bc) + 2, bCase = (gc - rc) + 4;
    float hue;
    if (body) {
        // Body ties: R = B takes blue, R = G takes red and G = B takes green. With k the estimated
        // unit distance, cyan gives k + 2 here but 4 - k in the tail, which agree only when k is
        // exactly 1.
        hue = r == v && b == v ? bCase : r == v ? rCase : g == v ? gCase : bCase;
    } else {
        hue = b == v ? bCase : g == v ? gCase : rCase;
    }
    float h = hue * 42.5f;
    // The full circle is 6 * 42.5 = 255. {255, 0, 1} comes to about -0.17 and wraps to about
    // 254.83.
    if (h < 0) h += 255;
    // These casts wrap rather than saturate: a rounded 256 would become 0. The model is therefore
    // fit for the nearest and downward modes that BothDirections uses, not for upward rounding.
    return {uint8_t(Rn(h)), uint8_t(s), uint8_t(v)};
}
// HSV -> RGB by the sextant table.
template <class T>
std::array<T, 3> ModelToRgb(int hc, int sc, int vc) {
    const bool is8 = sizeof(T) == 1;
    // With no saturation the hue has no effect, so any hue code gives grey at the value.
    if (sc == 0) return {T(vc), T(vc), T(vc)};
    const float H = static_cast<float>(hc), V = static_cast<float>(vc);
    float h = (H * hg::kInv60) * (is8 ? hg::kCode255Deg : hg::kCode65535Deg);
    // The top code stands for a full turn. Left at exactly 6 it would reach the default case with
    // f = 0, where Q equals V, and give magenta instead of red.
    if (hc == (is8 ? 255 : 65535)) h = 0;
    const int i = Tr(h);
    const float f = h - static_cast<float>(i);
    const float s = static_cast<float>(sc) * (is8 ? hg::kInv255 : hg::kInv65535);
    // For {42, 255, 255}, h is about 0.988, so i = 0, a = 255, p = 0, b = 252 and t = 252, giving
    // {255, 252, 0}. Code 43 has h about 1.012, so i = 1, b = 3 and q = 252, giving {252, 255, 0}.
    const float a = s * V, p = V - a, b = a * f, q = V - b, t = p + b;
    const T P = T(Rn(p)), Q = T(Rn(q)), Tt = T(Rn(t)), Vv = T(vc);
    switch (i) {
        case 0: return {Vv, Tt, P};
        case 1: return {Q, Vv, P};
        case 2: return {P, Vv, Tt};
        case 3: return {P, Q, Vv};
        case 4: return {Tt, P, Vv};
        default: return {Vv, P, Q};
    }
}

std::vector<std::array<int, 3>> Inputs(int full, uint32_t rngSeed) {
    std::vector<std::array<int, 3>> v;
    // For 255 these are 0, 1, 2, 85, 127, 128, 253, 254 and 255. Their 9 * 9 * 9 = 729 triples
    // include black, greys and two-way ties, which random colours seldom hit.
    const int edges[] = {0, 1, 2, full / 3, full / 2, full / 2 + 1, full - 2, full - 1, full};
    for (int a : edges)
        for (int b : edges)
            for (int c : edges) v.push_back({a, b, c});
    moxtest::Random rng(rngSeed);
    // The random part is cut down in sanitized builds; the edge triples are kept in full.
    for (int i = 0; i < (hue::kSanitized ? 2000 : 40000); ++i)
        v.push_back({rng.Int(0, full), rng.Int(0, full), rng.Int(0, full)});
    return v;
}

// The models against the exports at a body column (a row of 4) and a tail
// column (a row of 3), in two rounding modes.
TEST(HsvModel, BothDirections) {
    for (Rounding r : {Rounding::kNearest, Rounding::kDown}) {
        // The mode holds to the end of the loop body, so the export and the model compared with it
        // both run under it.
        moxtest::ScopedRounding mode(r);
        for (const auto& in : Inputs(255, 5)) {
            for (int w : {4, 3}) {
                uint8_t src[12], dst[12];
                // All pixels of the row get the same colour, so the column checked changes only
                // the path taken, not the input.
                for (int i = 0; i < w; ++i)
                    for (int c = 0; c < 3; ++c) src[3 * i + c] = static_cast<uint8_t>(in[c]);
                // Column 0 of a row of four lies in the body; column 2 of a row of three lies in
                // the tail. The w == 4 passed to the model must match this choice.
                const int x = w == 4 ? 0 : 2;
                ASSERT_EQ(moxiRGBToHSV_8u_C3R(src, 12, dst, 12, {w, 1}), StatusOk);
                ASSERT_EQ((A8{dst[3 * x], dst[3 * x + 1], dst[3 * x + 2]}), Model8(in[0], in[1], in[2], w == 4))
                    << "RGB " << in[0] << ", " << in[1] << ", " << in[2] << " width " << w << " rounding "
                    << moxtest::RoundingName(r);
                // The same triple is now read as hue, saturation and value codes, so one input
                // list serves both directions.
                ASSERT_EQ(moxiHSVToRGB_8u_C3R(src, 12, dst, 12, {w, 1}), StatusOk);
                ASSERT_EQ((A8{dst[3 * x], dst[3 * x + 1], dst[3 * x + 2]}), ModelToRgb<uint8_t>(in[0], in[1], in[2]))
                    << "HSV " << in[0] << ", " << in[1] << ", " << in[2] << " width " << w;
            }
        }
        // The 16-bit models make no difference between body and tail, so a single pixel is enough.
        // Steps are in bytes: three samples of two bytes make 6.
        for (const auto& in : Inputs(65535, 6)) {
            uint16_t src[3] = {uint16_t(in[0]), uint16_t(in[1]), uint16_t(in[2])}, dst[3];
            ASSERT_EQ(moxiRGBToHSV_16u_C3R(src, 6, dst, 6, {1, 1}), StatusOk);
            ASSERT_EQ((A16{dst[0], dst[1], dst[2]}), Model16(in[0], in[1], in[2]))
                << "RGB " << in[0] << ", " << in[1] << ", " << in[2];
            ASSERT_EQ(moxiHSVToRGB_16u_C3R(src, 6, dst, 6, {1, 1}), StatusOk);
            ASSERT_EQ((A16{dst[0], dst[1], dst[2]}), ModelToRgb<uint16_t>(in[0], in[1], in[2]))
                << "HSV " << in[0] << ", " << in[1] << ", " << in[2];
        }
    }
}

// ------------------------------------------------------- documented pixels

TEST(HsvKnown, ToHsv16) {
    const auto& e = All();
    for (const auto* c : {&e.toHsv16uC3, &e.toHsv16uAC4}) {
        // A width of 5 with the tail starting at column 4 checks both paths, and both are held to
        // the same expected pixel.
        const auto row = [&](A16 in, A16 want) { return hue::KnownRow(*c, 5, in, want, want, 4); };
        EXPECT_TRUE(row({65535, 0, 0}, {0, 65535, 65535}));
        EXPECT_TRUE(row({0, 65535, 0}, {21845, 65535, 65535}));
        EXPECT_TRUE(row({0, 0, 65535}, {43690, 65535, 65535}));
        EXPECT_TRUE(row({65535, 65535, 0}, {10923, 65535, 65535}));  // R = G: the G formula
        EXPECT_TRUE(row({0, 65535, 65535}, {32768, 65535, 65535}));  // G = B: the B formula
        EXPECT_TRUE(row({65535, 0, 1}, {65535, 65535, 65535}));      // -1/65535 wraps
        EXPECT_TRUE(row({100, 50, 50}, {0, 32768, 100}));
        EXPECT_TRUE(row({65535, 65534, 65534}, {0, 1, 65535}));
        EXPECT_TRUE(row({0, 0, 0}, {0, 0, 0}));
        EXPECT_TRUE(row({777, 777, 777}, {0, 0, 777}));
    }
}

TEST(HsvKnown, ToHsv8) {
    const auto& e = All();
    for (const auto* c : {&e.toHsv8uC3, &e.toHsv8uAC4}) {
        const auto row = [&](A8 in, A8 body, A8 tail, int w = 5) {
            // The tail start is the width rounded down to a multiple of four: 4 for width 5 or 4,
            // and 0 for width 3, where the whole row is tail.
            return hue::KnownRow(*c, w, in, body, tail, w / 4 * 4);
        };
        const uint8_t s = static_cast<uint8_t>(Rn((255.0f * R0(255)) * 255));  // d = V = 255
        // For a pure primary the two distances in the hue formula are equal and cancel, so 0, 85
        // and 170 hold whatever the estimate is. Only the saturation has to be computed from it.
        EXPECT_TRUE(row({255, 0, 0}, {0, s, 255}, {0, s, 255}));
        EXPECT_TRUE(row({0, 255, 0}, {85, s, 255}, {85, s, 255}));
        EXPECT_TRUE(row({0, 0, 255}, {170, s, 255}, {170, s, 255}));
        EXPECT_TRUE(row({9, 9, 9}, {0, 0, 9}, {0, 0, 9}));
        EXPECT_TRUE(row({0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
        // Yellow: the body takes the R formula, the tail the G formula.
        const float k = 255.0f * R0(255);
        // Exact arithmetic would give 42.5 both times. An estimate k below 1 pulls the body to 42
        // and pushes the tail to 43, one above 1 does the reverse, and k = 1 rounds the tie to the
        // even 42 on both.
        const uint8_t body = static_cast<uint8_t>(Rn(42.5f * k)),
                      tail = static_cast<uint8_t>(Rn(42.5f * ((0 - k) + 2)));
        EXPECT_TRUE(row({255, 255, 0}, {body, s, 255}, {tail, s, 255}, 4));
        EXPECT_TRUE(row({255, 255, 0}, {body, s, 255}, {tail, s, 255}, 3));
        EXPECT_TRUE((body == 42 && tail == 43) || (body == 43 && tail == 42) || (body == 42 && tail == 42))
            << "yellow: " << int(body) << " and " << int(tail);
        // R = B: the B formula on both paths (hue 5).
        const uint8_t magenta = static_cast<uint8_t>(Rn(42.5f * ((k - 0) + 4)));
        EXPECT_TRUE(row({255, 0, 255}, {magenta, s, 255}, {magenta, s, 255}));
    }
}

TEST(HsvKnown, ToRgb) {
    const auto& e = All();
    for (const auto* c : {&e.toRgb8uC3, &e.toRgb8uAC4}) {
        const auto row = [&](A8 in, A8 want) { return hue::KnownRow(*c, 6, in, want, want, 4); };
        EXPECT_TRUE(row({0, 255, 255}, {255, 0, 0}));
        EXPECT_TRUE(row({255, 255, 255}, {255, 0, 0}));  // the top code is hue 0
        EXPECT_TRUE(row({85, 255, 255}, {0, 255, 0}));   // h 2.0000002, i 2
        EXPECT_TRUE(row({170, 255, 255}, {0, 0, 255}));
        EXPECT_TRUE(row({42, 255, 255}, {255, 252, 0}));
        EXPECT_TRUE(row({43, 255, 255}, {252, 255, 0}));
        // a = 128 / 255 * 200 = 100.39, so p is 99.61 and rounds to 100. With hue 0, b is 0 and t
        // equals p.
        EXPECT_TRUE(row({0, 128, 200}, {200, 100, 100}));
        EXPECT_TRUE(row({123, 0, 77}, {77, 77, 77}));
    }
    for (const auto* c : {&e.toRgb16uC3, &e.toRgb16uAC4}) {
        const auto row = [&](A16 in, A16 want) { return hue::KnownRow(*c, 5, in, want, want, 4); };
        EXPECT_TRUE(row({0, 65535, 65535}, {65535, 0, 0}));
        EXPECT_TRUE(row({65535, 65535, 65535}, {65535, 0, 0}));
        EXPECT_TRUE(row({21845, 65535, 65535}, {0, 65535, 0}));
        EXPECT_TRUE(row({43690, 65535, 65535}, {0, 0, 65535}));
        EXPECT_TRUE(row({40000, 0, 1234}, {1234, 1234, 1234}));
    }
    // Round down: p = 200 - 100.39 gives 99.
    EXPECT_TRUE(hue::KnownRow(e.toRgb8uC3, 5, {0, 128, 200}, {200, 99, 99}, {200, 99, 99}, 4, Rounding::kDown));
}

// Rounded results saturate: rounding upward can take a product just above
// Full to Full + 1, which stays Full.
TEST(HsvKnown, RoundingUpSaturates) {
    const auto& e = All();
    for (int w : {3, 4}) {
        for (const A8& c : {A8{255, 0, 0}, A8{255, 0, 1}, A8{0, 255, 255}}) {
            // Index 1 is the saturation channel. D equals V for these colours, so the product sits
            // at about 255 and an estimate slightly high would round up to 256 without the limit.
            for (uint8_t s : hue::ChannelOnEveryPath(e.toHsv8uC3, w, c, 1, Rounding::kUp)) EXPECT_EQ(s, 255);
        }
        for (uint8_t h : hue::ChannelOnEveryPath(e.toHsv8uAC4, w, {255, 0, 1}, 0, Rounding::kUp)) EXPECT_EQ(h, 255);
        // Green is t, close to 252, which upward rounding may leave at 252 or lift to 253, so only
        // a lower bound is checked.
        for (uint8_t g : hue::ChannelOnEveryPath(e.toRgb8uC3, w, {42, 255, 255}, 1, Rounding::kUp)) EXPECT_GE(g, 252);
    }
}

// The codes RGB -> HSV gives pure red, green and blue come back exactly.
TEST(HsvKnown, PrimariesRoundTrip) {
    // One-pixel rows take the tail path. The hue codes 0, 85 and 170 land at or next to sextants
    // 0, 2 and 4, where the fraction is too small to alter a rounded channel.
    for (A8 c : {A8{255, 0, 0}, A8{0, 255, 0}, A8{0, 0, 255}}) {
        uint8_t hsv[3], rgb[3];
        ASSERT_EQ(moxiRGBToHSV_8u_C3R(c.data(), 3, hsv, 3, {1, 1}), StatusOk);
        ASSERT_EQ(moxiHSVToRGB_8u_C3R(hsv, 3, rgb, 3, {1, 1}), StatusOk);
        EXPECT_EQ((A8{rgb[0], rgb[1], rgb[2]}), c);
    }
    for (A16 c : {A16{65535, 0, 0}, A16{0, 65535, 0}, A16{0, 0, 65535}}) {
        uint16_t hsv[3], rgb[3];
        ASSERT_EQ(moxiRGBToHSV_16u_C3R(c.data(), 6, hsv, 6, {1, 1}), StatusOk);
        ASSERT_EQ(moxiHSVToRGB_16u_C3R(hsv, 6, rgb, 6, {1, 1}), StatusOk);
        EXPECT_EQ((A16{rgb[0], rgb[1], rgb[2]}), c);
    }
}

}  // namespace
