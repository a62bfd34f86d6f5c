// RGB <-> HLS (8u, 16u, 16s, 32f; C3 and AC4): check orders, the family
// sweep (base against the vector code, the export against its driver, in
// place), every 8-bit colour on both code paths, the documented pixels of
// each path with its column split, rounding modes, a model of every path
// written from the forms' table, steps that are not a multiple of the
// sample size, and the 8u C3 tail's overlap rule.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "common/float_ops.h"
#include "hue_gray/hue_constants.h"
#include "hue_gray/rgb_hls.h"
#include "hue_test_support.h"
#include "moxcc.h"
#include "support/family_harness.h"
#include "support/rounding.h"

namespace {

using moxtest::Check;
using moxtest::ExportCase;
using moxtest::Rounding;
namespace hue = moxtest::hue;
namespace hg = moxcc::hue_gray;

// Float sources: the harness's edge values with the forms' thresholds.
moxtest::SourceFill FloatHlsEdges() {
    return moxtest::FloatFill(moxtest::FloatEdgeValues(
        {moxcc::hue_gray::kEpsilon, 0.5f, 1.0f / 6, 1.0f / 3, 0.5f + moxcc::hue_gray::kEpsilon, 2.0f / 3}));
}

template <auto Export, auto Driver, class T>
ExportCase<T, T> Case(const char* name, int channels, bool inPlace = true) {
    return hue::InterleavedCase<Export, Driver, T>(name, channels, inPlace,
                                                   std::is_same_v<T, float> ? FloatHlsEdges() : nullptr);
}

// The sixteen exports. The 8u C3 HLS -> RGB tail takes other forms in place
// (Hls8uC3TailOverlap below), so the sweep runs it apart only.
struct Exports {
    ExportCase<uint8_t, uint8_t> toHls8uC3 =
        Case<moxiRGBToHLS_8u_C3R, hg::RGBToHLS<uint8_t, 3>, uint8_t>("moxiRGBToHLS_8u_C3R", 3);
    ExportCase<uint8_t, uint8_t> toHls8uAC4 =
        Case<moxiRGBToHLS_8u_AC4R, hg::RGBToHLS<uint8_t, 4>, uint8_t>("moxiRGBToHLS_8u_AC4R", 4);
    ExportCase<uint16_t, uint16_t> toHls16uC3 =
        Case<moxiRGBToHLS_16u_C3R, hg::RGBToHLS<uint16_t, 3>, uint16_t>("moxiRGBToHLS_16u_C3R", 3);
    ExportCase<uint16_t, uint16_t> toHls16uAC4 =
        Case<moxiRGBToHLS_16u_AC4R, hg::RGBToHLS<uint16_t, 4>, uint16_t>("moxiRGBToHLS_16u_AC4R", 4);
    ExportCase<int16_t, int16_t> toHls16sC3 =
        Case<moxiRGBToHLS_16s_C3R, hg::RGBToHLS<int16_t, 3>, int16_t>("moxiRGBToHLS_16s_C3R", 3);
    ExportCase<int16_t, int16_t> toHls16sAC4 =
        Case<moxiRGBToHLS_16s_AC4R, hg::RGBToHLS<int16_t, 4>, int16_t>("moxiRGBToHLS_16s_AC4R", 4);
    ExportCase<float, float> toHls32fC3 =
        Case<moxiRGBToHLS_32f_C3R, hg::RGBToHLS<float, 3>, float>("moxiRGBToHLS_32f_C3R", 3);
    ExportCase<float, float> toHls32fAC4 =
        Case<moxiRGBToHLS_32f_AC4R, hg::RGBToHLS<float, 4>, float>("moxiRGBToHLS_32f_AC4R", 4);
    ExportCase<uint8_t, uint8_t> toRgb8uC3 =
        Case<moxiHLSToRGB_8u_C3R, hg::HLSToRGB<uint8_t, 3>, uint8_t>("moxiHLSToRGB_8u_C3R", 3, false);
    ExportCase<uint8_t, uint8_t> toRgb8uAC4 =
        Case<moxiHLSToRGB_8u_AC4R, hg::HLSToRGB<uint8_t, 4>, uint8_t>("moxiHLSToRGB_8u_AC4R", 4);
    ExportCase<uint16_t, uint16_t> toRgb16uC3 =
        Case<moxiHLSToRGB_16u_C3R, hg::HLSToRGB<uint16_t, 3>, uint16_t>("moxiHLSToRGB_16u_C3R", 3);
    ExportCase<uint16_t, uint16_t> toRgb16uAC4 =
        Case<moxiHLSToRGB_16u_AC4R, hg::HLSToRGB<uint16_t, 4>, uint16_t>("moxiHLSToRGB_16u_AC4R", 4);
    ExportCase<int16_t, int16_t> toRgb16sC3 =
        Case<moxiHLSToRGB_16s_C3R, hg::HLSToRGB<int16_t, 3>, int16_t>("moxiHLSToRGB_16s_C3R", 3);
    ExportCase<int16_t, int16_t> toRgb16sAC4 =
        Case<moxiHLSToRGB_16s_AC4R, hg::HLSToRGB<int16_t, 4>, int16_t>("moxiHLSToRGB_16s_AC4R", 4);
    ExportCase<float, float> toRgb32fC3 =
        Case<moxiHLSToRGB_32f_C3R, hg::HLSToRGB<float, 3>, float>("moxiHLSToRGB_32f_C3R", 3);
    ExportCase<float, float> toRgb32fAC4 =
        Case<moxiHLSToRGB_32f_AC4R, hg::HLSToRGB<float, 4>, float>("moxiHLSToRGB_32f_AC4R", 4);

    // fn(export case) for every export.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        fn(toHls8uC3), fn(toHls8uAC4), fn(toHls16uC3), fn(toHls16uAC4), fn(toHls16sC3), fn(toHls16sAC4);
        fn(toHls32fC3), fn(toHls32fAC4), fn(toRgb8uC3), fn(toRgb8uAC4), fn(toRgb16uC3), fn(toRgb16uAC4);
        fn(toRgb16sC3), fn(toRgb16sAC4), fn(toRgb32fC3), fn(toRgb32fAC4);
    }
};
const Exports& All() {
    static const Exports e;
    return e;
}

// ------------------------------------------------------------ the harness

TEST(RgbHls, CheckOrder) {
    All().ForEach([](const auto& e) { moxtest::ExpectCheckOrder(e); });
}

TEST(RgbHls, ExportsSelectTheVectorSet) {
    All().ForEach([](const auto& e) { moxtest::ExpectVectorSetSelected(e); });
}

TEST(RgbHls, FarRows) {
    for (moxcc::Isa isa : moxtest::AllIsas()) {
        moxtest::ExpectFarRows(All().toHls8uC3, isa);
        moxtest::ExpectFarRows(All().toRgb16sAC4, isa);
        moxtest::ExpectFarRows(All().toHls32fC3, isa);
    }
}

// The sweep, one test per export so they run side by side.
#define MOXTEST_SWEEP(member)                                         \
    TEST(RgbHlsSweep, member) { moxtest::ExpectSweep(All().member); } \
    TEST(RgbHlsRoundings, member) { hue::ExpectAlikeInEveryRoundingAt(All().member, {7, 33, 131}); }
MOXTEST_SWEEP(toHls8uC3)
MOXTEST_SWEEP(toHls8uAC4)
MOXTEST_SWEEP(toHls16uC3)
MOXTEST_SWEEP(toHls16uAC4)
MOXTEST_SWEEP(toHls16sC3)
MOXTEST_SWEEP(toHls16sAC4)
MOXTEST_SWEEP(toHls32fC3)
MOXTEST_SWEEP(toHls32fAC4)
MOXTEST_SWEEP(toRgb8uC3)
MOXTEST_SWEEP(toRgb8uAC4)
MOXTEST_SWEEP(toRgb16uC3)
MOXTEST_SWEEP(toRgb16uAC4)
MOXTEST_SWEEP(toRgb16sC3)
MOXTEST_SWEEP(toRgb16sAC4)
MOXTEST_SWEEP(toRgb32fC3)
MOXTEST_SWEEP(toRgb32fAC4)
#undef MOXTEST_SWEEP

// Every 8-bit colour (and HLS triple) in rows of groups only and of tails
// only (the 8u C3 HLS -> RGB tail of 7: four pixels with the ramps rounded
// apart, three fused).
TEST(RgbHlsExhaustive, RGBToHLS_8u_C3R) {
    for (int w : {4096, 7}) hue::ExpectEveryColourAlike(All().toHls8uC3, w);
}
TEST(RgbHlsExhaustive, RGBToHLS_8u_AC4R) {
    for (int w : {4096, 3}) hue::ExpectEveryColourAlike(All().toHls8uAC4, w);
}
TEST(RgbHlsExhaustive, HLSToRGB_8u_C3R) {
    for (int w : {4096, 7}) hue::ExpectEveryColourAlike(All().toRgb8uC3, w);
}
TEST(RgbHlsExhaustive, HLSToRGB_8u_AC4R) {
    for (int w : {4096, 7}) hue::ExpectEveryColourAlike(All().toRgb8uAC4, w);
}

// ------------------------------------------------------- documented pixels

using A8 = std::array<uint8_t, 3>;
using A16 = std::array<uint16_t, 3>;
using A16s = std::array<int16_t, 3>;
using AF = std::array<float, 3>;

float F(uint32_t bits) { return std::bit_cast<float>(bits); }
float R0(float x) { return moxcc::fp::RcpEstimate(x); }
float R1(float x) { return moxcc::fp::RcpRefined(x); }

TEST(RgbHlsKnown, Grey) {
    const auto& e = All();
    for (int v : {0, 1, 127, 128, 254, 255}) {
        const uint8_t b = static_cast<uint8_t>(v);
        for (int w : {9, 5}) EXPECT_TRUE(hue::KnownRow(e.toHls8uC3, w, {b, b, b}, {0, b, 0}, {0, b, 0}, 8));
        EXPECT_TRUE(hue::KnownRow(e.toHls8uAC4, 5, {b, b, b}, {0, b, 0}, {0, b, 0}, 4));
    }
    for (uint16_t v : {0, 1, 32767, 32768, 65535}) {
        EXPECT_TRUE(hue::KnownRow(e.toHls16uC3, 6, {v, v, v}, {0, v, 0}, {0, v, 0}, 4));
        EXPECT_TRUE(hue::KnownRow(e.toHls16uAC4, 6, {v, v, v}, {0, v, 0}, {0, v, 0}, 4));
    }
    // Offset binary: H and S are -32768, L the sample itself.
    for (int16_t v : {-32768, -1, 0, 100, 32767}) {
        EXPECT_TRUE(hue::KnownRow(e.toHls16sC3, 6, {v, v, v}, {-32768, v, -32768}, {-32768, v, -32768}, 4));
        EXPECT_TRUE(hue::KnownRow(e.toHls16sAC4, 5, {v, v, v}, {-32768, v, -32768}, {-32768, v, -32768}, 4));
    }
    EXPECT_TRUE(hue::KnownRow(e.toHls32fC3, 3, {0.25f, 0.25f, 0.25f}, {0, 0.25f, 0}, {0, 0.25f, 0}, 3));
}

// S of a colour with d and den by each path's reciprocal and rounding, from
// the processor's estimate (d = den = Full for the colours below).
int Rn(float x) { return moxcc::fp::ConvertToInt32(x); }
int Tr(float x) { return moxcc::fp::TruncateToInt32(x); }
uint8_t S8Body(float d, float den) { return static_cast<uint8_t>(std::min(255, Rn((d * R0(den)) * 255))); }
uint8_t S8TailRounded(float d, float den) { return static_cast<uint8_t>(std::min(255, Rn((d * R1(den)) * 255))); }
uint8_t S8Tail(float d, float den) { return static_cast<uint8_t>(Tr((d * R1(den)) * 255)); }
uint16_t S16Body(float d, float den) { return static_cast<uint16_t>(std::min(65535, Rn((d * R1(den)) * 65535))); }
uint16_t S16Tail(float d, float den) { return static_cast<uint16_t>(Tr((d * R1(den)) * 65535)); }

// The 8u C3 groups (8 pixels) round, the tail truncates; the AC4 groups are 4
// pixels and both round; the 16-bit groups (4) round and the tail truncates.
TEST(RgbHlsKnown, RGBToHLSColumnSplits) {
    const auto& e = All();
    const uint8_t sb = S8Body(255, 255), st = S8Tail(255, 255), sr = S8TailRounded(255, 255);
    // Pure red: L 127.5.
    EXPECT_TRUE(hue::KnownRow(e.toHls8uC3, 9, {255, 0, 0}, {0, 128, sb}, {0, 127, st}, 8));
    EXPECT_TRUE(hue::KnownRow(e.toHls8uC3, 7, {255, 0, 0}, {0, 128, sb}, {0, 127, st}, 0));  // all tail
    EXPECT_TRUE(hue::KnownRow(e.toHls8uAC4, 7, {255, 0, 0}, {0, 128, sb}, {0, 128, sr}, 4));
    EXPECT_TRUE(hue::KnownRow(e.toHls8uAC4, 3, {255, 0, 0}, {0, 128, sb}, {0, 128, sr}, 0));
    // (3, 0, 0): L 1.5 rounds to 2, truncates to 1; (5, 0, 0): 2.5 to even.
    EXPECT_TRUE(hue::KnownRow(e.toHls8uC3, 10, {3, 0, 0}, {0, 2, S8Body(3, 3)}, {0, 1, S8Tail(3, 3)}, 8));
    EXPECT_TRUE(hue::KnownRow(e.toHls8uAC4, 6, {3, 0, 0}, {0, 2, S8Body(3, 3)}, {0, 2, S8TailRounded(3, 3)}, 4));
    EXPECT_TRUE(hue::KnownRow(e.toHls8uAC4, 6, {5, 0, 0}, {0, 2, S8Body(5, 5)}, {0, 2, S8TailRounded(5, 5)}, 4));
    // Hue 120 and 240 exactly: 85 and 170.
    EXPECT_TRUE(hue::KnownRow(e.toHls8uC3, 9, {0, 255, 0}, {85, 128, sb}, {85, 127, st}, 8));
    EXPECT_TRUE(hue::KnownRow(e.toHls8uC3, 9, {0, 0, 255}, {170, 128, sb}, {170, 127, st}, 8));
    // (255, 0, 1): the hue -0.235 wraps to 359.765, H 254.83.
    EXPECT_TRUE(
        hue::KnownRow(e.toHls8uC3, 9, {255, 0, 1}, {255, 128, S8Body(255, 255)}, {254, 127, S8Tail(255, 255)}, 8));
    EXPECT_TRUE(hue::KnownRow(e.toHls8uAC4, 5, {255, 0, 1}, {255, 128, S8Body(255, 255)},
                              {255, 128, S8TailRounded(255, 255)}, 4));
    EXPECT_TRUE(hue::KnownRow(e.toHls16uC3, 5, {65535, 0, 1}, {65535, 32768, S16Body(65535, 65535)},
                              {65534, 32767, S16Tail(65535, 65535)}, 4));
    const uint16_t s16b = S16Body(65535, 65535), s16t = S16Tail(65535, 65535);
    EXPECT_TRUE(hue::KnownRow(e.toHls16uC3, 6, {0, 65535, 0}, {21845, 32768, s16b}, {21845, 32767, s16t}, 4));
    EXPECT_TRUE(hue::KnownRow(e.toHls16uAC4, 6, {0, 0, 65535}, {43690, 32768, s16b}, {43690, 32767, s16t}, 4));
    // 16s: the 16u results with the top bit flipped.
    const auto flip = [](uint16_t u) { return static_cast<int16_t>(u ^ 0x8000); };
    EXPECT_TRUE(hue::KnownRow(e.toHls16sC3, 5, {32767, -32768, -32767}, {32767, 0, flip(S16Body(65535, 65535))},
                              {32766, -1, flip(S16Tail(65535, 65535))}, 4));
    EXPECT_TRUE(
        hue::KnownRow(e.toHls16sAC4, 5, {-32768, 32767, -32768}, {-10923, 0, flip(s16b)}, {-10923, -1, flip(s16t)}, 4));
}

TEST(RgbHlsKnown, RGBToHLSFloat) {
    const auto& e = All();
    EXPECT_TRUE(hue::KnownRow(e.toHls32fC3, 3, {0, 1, 0}, {F(0x3eaaaaab), 0.5f, 1}, {F(0x3eaaaaab), 0.5f, 1}, 3));
    EXPECT_TRUE(hue::KnownRow(e.toHls32fAC4, 3, {0, 0, 1}, {F(0x3f2aaaab), 0.5f, 1}, {F(0x3f2aaaab), 0.5f, 1}, 3));
    // R and B tie at the maximum: the R formula gives -60, H 300/360.
    EXPECT_TRUE(hue::KnownRow(e.toHls32fC3, 2, {1, 0, 1}, {F(0x3f555556), 0.5f, 1}, {F(0x3f555556), 0.5f, 1}, 2));
    // The grey threshold: d = 2^-23 is grey, 1.5 * 2^-23 is not (hue 120).
    const float half = 0.5f, up1 = std::nextafter(half, 1.0f), up2 = std::nextafter(up1, 1.0f);
    EXPECT_TRUE(hue::KnownRow(e.toHls32fC3, 1, {half, up2, half}, {0, up1, 0}, {0, up1, 0}, 1));
    const float l3 = (half + std::nextafter(up2, 1.0f)) * 0.5f;
    const float s3 = (std::nextafter(up2, 1.0f) - half) / (2.0f - (half + std::nextafter(up2, 1.0f)));
    EXPECT_TRUE(hue::KnownRow(e.toHls32fC3, 1, {half, std::nextafter(up2, 1.0f), half}, {F(0x3eaaaaab), l3, s3},
                              {F(0x3eaaaaab), l3, s3}, 1));
    // A hue of -6e-8 degrees plus 360 rounds to 360: H is 1.
    EXPECT_TRUE(hue::KnownRow(e.toHls32fC3, 1, {1, 0, 1e-9f}, {1, 0.5f, 1}, {1, 0.5f, 1}, 1));
    // Out of range, not clamped: (2, 0, 0) has L 1, S 2 / (2 - 2) = inf.
    EXPECT_TRUE(hue::KnownRow(e.toHls32fC3, 1, {2, 0, 0}, {0, 1, INFINITY}, {0, 1, INFINITY}, 1));
    // A NaN sample: every NaN result is 0x7fc00000.
    const float nan = F(0xffc12345), q = F(0x7fc00000);
    EXPECT_TRUE(hue::KnownRow(e.toHls32fC3, 1, {0, 0, nan}, {q, q, q}, {q, q, q}, 1));
}

// Codes from the estimate: computed here from the processor's estimate, so
// the expectations hold on any processor.
TEST(RgbHlsKnown, RGBToHLSEstimates) {
    const auto& e = All();
    // (200, 100, 50): d 150, sum 250 (L 125), den 250; R is the maximum.
    const float d = 150, den = 250;
    const uint8_t sBody = static_cast<uint8_t>(moxcc::fp::ConvertToInt32((d * R0(den)) * 255));
    const uint8_t hBody = static_cast<uint8_t>(moxcc::fp::ConvertToInt32((50.0f * (R0(d) * 60)) * hg::kDeg255));
    const uint8_t sTail = static_cast<uint8_t>(moxcc::fp::TruncateToInt32((d * R1(den)) * 255));
    const uint8_t hTail = static_cast<uint8_t>(moxcc::fp::TruncateToInt32(((50.0f * 60) * R1(d)) * hg::kDeg255));
    EXPECT_TRUE(hue::KnownRow(e.toHls8uC3, 11, {200, 100, 50}, {hBody, 125, sBody}, {hTail, 125, sTail}, 8));
    const uint8_t sTailRn = static_cast<uint8_t>(moxcc::fp::ConvertToInt32((d * R1(den)) * 255));
    const uint8_t hTailRn = static_cast<uint8_t>(moxcc::fp::ConvertToInt32(((50.0f * 60) * R1(d)) * hg::kDeg255));
    EXPECT_TRUE(hue::KnownRow(e.toHls8uAC4, 6, {200, 100, 50}, {hBody, 125, sBody}, {hTailRn, 125, sTailRn}, 4));
}

// Round-down: the rounded paths follow the thread's mode. (3, 0, 0) has L
// 1.5; S from the estimate, computed in the same mode.
TEST(RgbHlsKnown, RGBToHLSRoundDown) {
    const auto& e = All();
    uint8_t s0, s1, s1t;
    uint16_t t0, t1;
    {
        moxtest::ScopedRounding down(Rounding::kDown);
        s0 = static_cast<uint8_t>(moxcc::fp::ConvertToInt32((3.0f * R0(3)) * 255));
        s1 = static_cast<uint8_t>(moxcc::fp::ConvertToInt32((3.0f * R1(3)) * 255));
        s1t = static_cast<uint8_t>(moxcc::fp::TruncateToInt32((3.0f * R1(3)) * 255));
        t0 = static_cast<uint16_t>(moxcc::fp::ConvertToInt32((3.0f * R1(3)) * 65535));
        t1 = static_cast<uint16_t>(moxcc::fp::TruncateToInt32((3.0f * R1(3)) * 65535));
    }
    EXPECT_TRUE(hue::KnownRow(e.toHls8uC3, 9, {3, 0, 0}, {0, 1, s0}, {0, 1, s1t}, 8, Rounding::kDown));
    EXPECT_TRUE(hue::KnownRow(e.toHls8uAC4, 5, {3, 0, 0}, {0, 1, s0}, {0, 1, s1}, 4, Rounding::kDown));
    EXPECT_TRUE(hue::KnownRow(e.toHls16uC3, 5, {3, 0, 0}, {0, 1, t0}, {0, 1, t1}, 4, Rounding::kDown));
}

TEST(RgbHlsKnown, HLSToRGBColumnSplits) {
    const auto& e = All();
    // (0, 128, 255): the tail's m2 is 0.99999994 and truncates to 254.
    EXPECT_TRUE(hue::KnownRow(e.toRgb8uC3, 11, {0, 128, 255}, {255, 1, 1}, {254, 1, 1}, 8));
    EXPECT_TRUE(hue::KnownRow(e.toRgb8uAC4, 11, {0, 128, 255}, {255, 1, 1}, {254, 1, 1}, 8));
    EXPECT_TRUE(hue::KnownRow(e.toRgb8uAC4, 7, {85, 128, 255}, {1, 255, 1}, {1, 254, 1}, 0));
    EXPECT_TRUE(hue::KnownRow(e.toRgb8uC3, 9, {170, 128, 255}, {1, 1, 255}, {1, 1, 254}, 8));
    // A hue of 255 acts as 0.
    EXPECT_TRUE(hue::KnownRow(e.toRgb8uC3, 9, {255, 128, 255}, {255, 1, 1}, {254, 1, 1}, 8));
    EXPECT_TRUE(hue::KnownRow(e.toRgb8uAC4, 10, {200, 60, 90}, {69, 39, 81}, {68, 38, 81}, 8));
    // S == 0: L in every channel, on every path.
    for (int v : {0, 1, 77, 128, 254, 255}) {
        const uint8_t l = static_cast<uint8_t>(v);
        EXPECT_TRUE(hue::KnownRow(e.toRgb8uC3, 15, {201, l, 0}, {l, l, l}, {l, l, l}, 8));
    }
    for (uint16_t l : {0, 1, 32767, 32768, 65534, 65535}) {
        EXPECT_TRUE(hue::KnownRow(e.toRgb16uC3, 7, {40000, l, 0}, {l, l, l}, {l, l, l}, 4));
    }
    EXPECT_TRUE(hue::KnownRow(e.toRgb16sAC4, 6, {1000, -5, -32768}, {-5, -5, -5}, {-5, -5, -5}, 4));
    // 16-bit: both paths round.
    for (const auto& [h, want] :
         {std::pair{uint16_t{0}, A16{65535, 1, 1}}, std::pair{uint16_t{21845}, A16{1, 65535, 1}},
          std::pair{uint16_t{43690}, A16{1, 1, 65535}}}) {
        EXPECT_TRUE(hue::KnownRow(e.toRgb16uC3, 6, {h, 32768, 65535}, want, want, 4));
        EXPECT_TRUE(hue::KnownRow(e.toRgb16uAC4, 6, {h, 32768, 65535}, want, want, 4));
    }
    EXPECT_TRUE(
        hue::KnownRow(e.toRgb16sC3, 5, {-32768, 0, 32767}, {32767, -32767, -32767}, {32767, -32767, -32767}, 4));
}

TEST(RgbHlsKnown, HLSToRGBFloat) {
    const auto& e = All();
    for (const auto& [h, want] :
         {std::pair{0.0f, AF{1, 0, 0}}, std::pair{F(0x3eaaaaab), AF{0, 1, 0}}, std::pair{F(0x3f2aaaab), AF{0, 0, 1}}}) {
        EXPECT_TRUE(hue::KnownRow(e.toRgb32fC3, 6, {h, 0.5f, 1}, want, want, 4));
        EXPECT_TRUE(hue::KnownRow(e.toRgb32fAC4, 6, {h, 0.5f, 1}, want, want, 4));
    }
    // 1/6: (1, 1, 0) in the groups, R 0.99999982 in the tail.
    EXPECT_TRUE(hue::KnownRow(e.toRgb32fC3, 6, {F(0x3e2aaaab), 0.5f, 1}, {1, 1, 0}, {F(0x3f7ffffd), 1, 0}, 4));
    EXPECT_TRUE(hue::KnownRow(e.toRgb32fC3, 3, {F(0x3e2aaaab), 0.5f, 1}, {1, 1, 0}, {F(0x3f7ffffd), 1, 0}, 0));
    // S == 0 gives L, also out of range; a hue of 1 acts as 0.
    EXPECT_TRUE(hue::KnownRow(e.toRgb32fC3, 5, {0.7f, 1.5f, 0}, {1.5f, 1.5f, 1.5f}, {1.5f, 1.5f, 1.5f}, 4));
    EXPECT_TRUE(hue::KnownRow(e.toRgb32fAC4, 5, {1, 0.5f, 1}, {1, 0, 0}, {1, 0, 0}, 4));
    const float q = F(0x7fc00000);
    EXPECT_TRUE(hue::KnownRow(e.toRgb32fC3, 5, {0.5f, F(0x7f800001), 1}, {q, q, q}, {q, q, q}, 4));
}

// S == 0 gives L in every channel for every L and hue: the 16-bit tails copy
// the sample, every other integer path reaches it through its ramps.
template <class T, int kCh>
void ExpectGreyGivesL(int width) {
    const int full = sizeof(T) == 1 ? 255 : 65535;
    const int h = (full + 1) / width + 1;
    std::vector<T> src(static_cast<size_t>(width) * h * kCh), dst(src.size());
    for (int l0 = 0; l0 <= full; l0 += sizeof(T) == 1 ? 1 : 4099) {
        for (int i = 0; i < width * h; ++i) {
            const int l = sizeof(T) == 1 ? l0 : (i + l0) % (full + 1);  // 16-bit: every L once per image
            src[i * kCh] = static_cast<T>(i * 7919 % (full + 1));
            src[i * kCh + 1] = static_cast<T>(l);
            src[i * kCh + 2] = 0;
        }
        for (moxcc::Isa isa : moxtest::AllIsas()) {
            const moxcc::Interleaved2<T> img = {
                .src = moxcc::Interleaved(static_cast<const T*>(src.data()), width * kCh * int(sizeof(T))),
                .dst = moxcc::Interleaved(dst.data(), width * kCh * int(sizeof(T))),
                .width = width,
                .height = h};
            hg::HLSToRGB<T, kCh>(img, isa);
            for (int i = 0; i < width * h; ++i) {
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(dst[i * kCh + c], src[i * kCh + 1])
                        << sizeof(T) * 8 << "u C" << kCh << " " << moxtest::IsaName(isa) << " H " << int(src[i * kCh])
                        << " L " << int(src[i * kCh + 1]) << " column " << i % width;
                }
            }
        }
    }
}
TEST(RgbHlsKnown, GreyGivesLightnessEverywhere) {
    ExpectGreyGivesL<uint8_t, 3>(15);  // 8 pixels of groups, 4 rounded apart, 3 fused
    ExpectGreyGivesL<uint8_t, 4>(15);
    ExpectGreyGivesL<uint16_t, 3>(7);  // 4 of groups, 3 of tail
}

// Rounded results saturate on every path: rounding upward can take a
// product just above Full to Full + 1, which stays Full (a store of its low
// bits would give 0).
TEST(RgbHlsKnown, RoundingUpSaturates) {
    const auto& e = All();
    for (int w : {3, 8}) {
        for (uint8_t s : hue::ChannelOnEveryPath(e.toHls8uAC4, w, {255, 0, 0}, 2, Rounding::kUp)) EXPECT_EQ(s, 255);
        for (uint8_t r : hue::ChannelOnEveryPath(e.toRgb8uC3, w + 5, {0, 128, 255}, 0, Rounding::kUp))
            EXPECT_GE(r, 254);
    }
    for (int w : {3, 4}) {
        for (uint16_t s : hue::ChannelOnEveryPath(e.toHls16uC3, w, {65535, 0, 0}, 2, Rounding::kUp))
            EXPECT_GE(s, 65534);  // the tail truncates
        for (uint16_t r : hue::ChannelOnEveryPath(e.toRgb16uC3, w, {0, 32768, 65535}, 0, Rounding::kUp))
            EXPECT_EQ(r, 65535);
        for (int16_t r : hue::ChannelOnEveryPath(e.toRgb16sAC4, w, {-32768, 0, 32767}, 0, Rounding::kUp))
            EXPECT_EQ(r, 32767);
    }
}

// ----------------------------------------------- the forms' table, as written

// A model of each path, written with branches straight from the table of
// forms; the kernels select by masks.
enum class Path { kBody, kTail, kTailApart };
float Conv(float x, bool nearest) {
    return static_cast<float>(nearest ? moxcc::fp::ConvertToInt32(x) : moxcc::fp::TruncateToInt32(x));
}

template <class T>
std::array<int, 3> ModelToHls(int r8, int g8, int b8, Path path, bool ac4) {
    const bool is8 = sizeof(T) == 1;
    const float half = is8 ? 127.5f : 32767.5f, twice = is8 ? 510.0f : 131070.0f, full = is8 ? 255.0f : 65535.0f;
    const float factor = is8 ? hg::kDeg255 : hg::kDeg65535;
    const float R = static_cast<float>(r8), G = static_cast<float>(g8), B = static_cast<float>(b8);
    const float mx = std::max({R, G, B}), mn = std::min({R, G, B}), sum = mx + mn, lf = sum * 0.5f, d = mx - mn;
    const bool body = path == Path::kBody;
    const bool nearest = body || (is8 && ac4);
    const int L = static_cast<int>(Conv(lf, nearest));
    if (d == 0) return {0, L, 0};
    const auto rcp = [&](float x) { return body && is8 ? R0(x) : R1(x); };
    const float den = lf <= half ? sum : twice - sum;
    const float S = Conv((d * rcp(den)) * full, nearest);
    float hue;
    if (body) {
        const float k = rcp(d) * 60;
        hue = R == mx ? (G - B) * k : G == mx ? std::fmaf(B - R, k, 120) : std::fmaf(R - G, k, 240);
    } else {
        hue = R == mx   ? ((G - B) * 60) * rcp(d)
              : G == mx ? std::fmaf((B - R) * 60, rcp(d), 120)
                        : std::fmaf((R - G) * 60, rcp(d), 240);
    }
    if (hue < 0) hue += 360;
    return {static_cast<int>(Conv(hue * factor, nearest)), L, static_cast<int>(S)};
}

template <class T>
std::array<int, 3> ModelToRgb(int hc, int lc, int sc, Path path) {
    const bool is8 = sizeof(T) == 1;
    const float H = static_cast<float>(hc), Ls = static_cast<float>(lc), Ss = static_cast<float>(sc);
    const float h = H * (is8 ? hg::kCode255Deg : hg::kCode65535Deg);
    const float l = Ls * (is8 ? hg::kInv255 : hg::kInv65535), s = Ss * (is8 ? hg::kInv255 : hg::kInv65535);
    const float full = is8 ? 255.0f : 65535.0f, k60 = hg::kInv60;
    const bool body = path == Path::kBody;
    if (!body && !is8 && sc == 0) return {lc, lc, lc};
    float m2, m1;
    if (body) {
        m2 = l <= 0.5f ? l + l * s : l + (s - l * s);
        m1 = (l + l) - m2;
    } else if (is8) {
        m2 = l <= 0.5f ? (s + 1) * l : std::fmaf(-s, l, s + l);
        m1 = std::fmaf(Ls, hg::kTwoOver255, -m2);
    } else {
        m2 = l <= 0.5f ? l + l * s : (l + s) - l * s;
        m1 = (l + l) - m2;
    }
    const float dm = m2 - m1;
    const bool tail8 = !body && is8;
    float xr = h + 120, xb = h - 120;
    if (xr > 360) xr = tail8 ? h - 240 : (h + 120) - 360;
    if (xb < 0) xb = tail8 ? h + 240 : (h - 120) + 360;
    const auto value = [&](float x, bool green) {
        if (x < 60) {
            if (body) return std::fmaf(x * dm, k60, m1);
            if (tail8 && green) return std::fmaf(H * hg::kGreenRamp255, dm, m1);
            return std::fmaf(x * k60, dm, m1);
        }
        if (x < 180) return m2;
        if (x < 240) {
            if (body) return std::fmaf((240 - x) * dm, k60, m1);
            if (!tail8) return std::fmaf((240 - x) * k60, dm, m1);
            const float g = green ? H * hg::kGreenRamp255 : x * k60;
            if (path == Path::kTailApart) return std::fmaf(4 - g, dm, m1);
            return std::fmaf(green ? std::fmaf(H, -hg::kGreenRamp255, 4) : std::fmaf(-k60, x, 4), dm, m1);
        }
        return m1;
    };
    const bool nearest = body || !is8;
    const float v[3] = {value(xr, false), value(h, true), value(xb, false)};
    std::array<int, 3> out;
    for (int c = 0; c < 3; ++c) out[c] = static_cast<int>(Conv(v[c] * full, nearest));
    return out;
}

// The model against one-pixel runs of the driver: samples at the column of
// the path asked for (the body's first column, a tail's first or fifth).
template <class T, int kCh, bool kToHls>
void ExpectModel(const std::vector<std::array<int, 3>>& inputs, Rounding rounding) {
    moxtest::ScopedRounding mode(rounding);
    const int group = kToHls ? (sizeof(T) == 1 && kCh == 3 ? 8 : 4) : (sizeof(T) == 1 ? 8 : 4);
    for (Path path : {Path::kBody, Path::kTail, Path::kTailApart}) {
        if (path == Path::kTailApart && (kToHls || sizeof(T) != 1 || kCh != 3)) continue;
        const int w = path == Path::kBody ? group : path == Path::kTail ? 3 : 5;
        const int x = path == Path::kTailApart ? 0 : (path == Path::kBody ? 0 : 2);
        std::vector<T> src(static_cast<size_t>(w) * kCh), dst(src.size());
        for (const auto& in : inputs) {
            for (int i = 0; i < w; ++i)
                for (int c = 0; c < 3; ++c) src[i * kCh + c] = static_cast<T>(in[c]);
            const moxcc::Interleaved2<T> img = {.src = moxcc::Interleaved(static_cast<const T*>(src.data()), 0),
                                                .dst = moxcc::Interleaved(dst.data(), 0),
                                                .width = w,
                                                .height = 1};
            kToHls ? hg::RGBToHLS<T, kCh>(img, moxcc::Isa::kBase) : hg::HLSToRGB<T, kCh>(img, moxcc::Isa::kBase);
            const std::array<int, 3> want =
                kToHls ? ModelToHls<T>(in[0], in[1], in[2], path, kCh == 4) : ModelToRgb<T>(in[0], in[1], in[2], path);
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(static_cast<int>(dst[x * kCh + c]), want[c])
                    << (kToHls ? "RGB -> HLS " : "HLS -> RGB ") << sizeof(T) * 8 << "u C" << kCh << " path "
                    << static_cast<int>(path) << " rounding " << moxtest::RoundingName(rounding) << " input " << in[0]
                    << ", " << in[1] << ", " << in[2] << " channel " << c;
            }
        }
    }
}

// Random samples and the edges of each range.
std::vector<std::array<int, 3>> ModelInputs(int full, uint32_t rngSeed) {
    std::vector<std::array<int, 3>> v;
    const int edges[] = {0, 1, 2, full / 2 - 1, full / 2, full / 2 + 1, full - 1, full};
    for (int a : edges)
        for (int b : edges)
            for (int c : edges) v.push_back({a, b, c});
    moxtest::Random rng(rngSeed);
    for (int i = 0; i < (hue::kSanitized ? 2000 : 40000); ++i)
        v.push_back({rng.Int(0, full), rng.Int(0, full), rng.Int(0, full)});
    return v;
}

TEST(RgbHlsModel, EveryIntegerPath) {
    for (Rounding r : {Rounding::kNearest, Rounding::kDown}) {
        const auto in8 = ModelInputs(255, 3), in16 = ModelInputs(65535, 4);
        ExpectModel<uint8_t, 3, true>(in8, r);
        ExpectModel<uint8_t, 4, true>(in8, r);
        ExpectModel<uint16_t, 3, true>(in16, r);
        ExpectModel<uint8_t, 3, false>(in8, r);
        ExpectModel<uint8_t, 4, false>(in8, r);
        ExpectModel<uint16_t, 4, false>(in16, r);
    }
}

// ------------------------------------------------------- the export's rules

// Byte steps that are not a multiple of the sample size act as the next
// lower multiple (an arithmetic shift, so -3 bytes of 16-bit samples is -4).
TEST(RgbHls, ShiftedSteps) {
    const int w = 5, h = 3;
    for (int extra : {1, 3}) {
        std::vector<float> src(64 * h), dst(64 * h, -1), want(64 * h, -1);
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<float>(i % 7) / 7;
        const int step = 3 * w * 4 + 16;  // bytes, a multiple of 4
        ASSERT_EQ(moxiRGBToHLS_32f_C3R(src.data(), step + extra, dst.data(), step + extra, {w, h}), StatusOk);
        ASSERT_EQ(moxiRGBToHLS_32f_C3R(src.data(), step, want.data(), step, {w, h}), StatusOk);
        EXPECT_EQ(std::memcmp(dst.data(), want.data(), dst.size() * 4), 0) << "extra " << extra;
    }
    // Negative steps: rows upward, -3 bytes a row of 16-bit samples is -2 samples.
    std::vector<uint16_t> s(40), d(40, 7), ref(40, 7);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint16_t>(i * 3001);
    ASSERT_EQ(moxiHLSToRGB_16u_C3R(s.data() + 30, -3, d.data() + 30, -3, {1, 4}), StatusOk);
    ASSERT_EQ(moxiHLSToRGB_16u_C3R(s.data() + 30, -4, ref.data() + 30, -4, {1, 4}), StatusOk);
    EXPECT_EQ(d, ref);
}

// The 8u C3 HLS -> RGB tail: with at least four pixels and its source bytes
// apart from its destination bytes, its first four pixels round the falling
// ramp's subtraction apart (51, 225, 255: R 242); in place, or when the
// tail's bytes overlap, every tail pixel takes the fused ramp (243).
TEST(RgbHls, Hls8uC3TailOverlap) {
    const A8 in = {51, 225, 255}, fused = {243, 255, 195}, apart = {242, 255, 195};
    for (int tail = 1; tail <= 7; ++tail) {
        for (int groups : {0, 1, 3}) {
            const int w = 8 * groups + tail;
            for (moxcc::Isa isa : moxtest::AllIsas()) {
                const std::string where = "width " + std::to_string(w) + " " + moxtest::IsaName(isa);
                // Separate buffers.
                std::vector<uint8_t> buf(3 * w * 3 + 64, 9);
                for (int x = 0; x < w; ++x) std::memcpy(&buf[3 * x], in.data(), 3);
                uint8_t* dst = buf.data() + 3 * w + 16;
                const moxcc::Interleaved2<uint8_t> apartImg = {
                    .src = moxcc::Interleaved(static_cast<const uint8_t*>(buf.data()), 0),
                    .dst = moxcc::Interleaved(dst, 0),
                    .width = w,
                    .height = 1};
                hg::HLSToRGB<uint8_t, 3>(apartImg, isa);
                for (int x = 0; x < w; ++x) {
                    const A8& want = x < 8 * groups ? fused : x - 8 * groups < 4 && tail >= 4 ? apart : fused;
                    ASSERT_EQ(std::memcmp(dst + 3 * x, want.data(), 3), 0) << "apart, " << where << " pixel " << x;
                }
                // In place: every tail pixel fused.
                std::vector<uint8_t> row(3 * w);
                for (int x = 0; x < w; ++x) std::memcpy(&row[3 * x], in.data(), 3);
                ASSERT_EQ(moxiHLSToRGB_8u_C3R(row.data(), 0, row.data(), 0, {w, 1}), StatusOk);
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(std::memcmp(&row[3 * x], fused.data(), 3), 0) << "in place, " << where << " pixel " << x;
                // Overlapping by one pixel, destination behind the source: the
                // pixels are read before they are written, the tail fused.
                std::vector<uint8_t> over(3 * w + 3, 9);
                for (int x = 0; x < w; ++x) std::memcpy(&over[3 + 3 * x], in.data(), 3);
                const moxcc::Interleaved2<uint8_t> overImg = {
                    .src = moxcc::Interleaved(static_cast<const uint8_t*>(over.data() + 3), 0),
                    .dst = moxcc::Interleaved(over.data(), 0),
                    .width = w,
                    .height = 1};
                hg::HLSToRGB<uint8_t, 3>(overImg, isa);
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(std::memcmp(&over[3 * x], fused.data(), 3), 0)
                        << "overlapping, " << where << " pixel " << x;
            }
        }
    }
}

// The constants: each the float nearest to its fraction (by exact integer
// comparisons), or the rounded product the tails use, and the printed values.
float Nearest(int64_t num, int64_t den) {
    float f = static_cast<float>(static_cast<double>(num) / static_cast<double>(den));
    // |f * den - num| in long double is exact (24 + 17 bits).
    const auto err = [&](float v) { return std::fabs(static_cast<long double>(v) * den - num); };
    for (float c : {std::nextafter(f, 0.0f), std::nextafter(f, 1e9f)})
        if (err(c) < err(f)) f = c;
    return f;
}
TEST(RgbHls, Constants) {
    EXPECT_EQ(hg::kDeg255, Nearest(255, 360));
    EXPECT_EQ(hg::kDeg65535, Nearest(65535, 360));
    EXPECT_EQ(hg::kDegUnit, Nearest(1, 360));
    EXPECT_EQ(hg::kCode255Deg, Nearest(360, 255));
    EXPECT_EQ(hg::kCode65535Deg, Nearest(360, 65535));
    EXPECT_EQ(hg::kInv255, Nearest(1, 255));
    EXPECT_EQ(hg::kInv65535, Nearest(1, 65535));
    EXPECT_EQ(hg::kTwoOver255, Nearest(2, 255));
    EXPECT_EQ(hg::kInv60, Nearest(1, 60));
    volatile float a = Nearest(360, 255), b = Nearest(1, 60), c = 360;
    EXPECT_EQ(hg::kGreenRamp255, a * b);
    EXPECT_EQ(hg::kGreenRampUnit, c * b);
    EXPECT_EQ(hg::kEpsilon, std::ldexp(1.0f, -23));
    // As printed: 0.708333313, 182.041672, 0.0235294141, 6.00000048.
    EXPECT_FLOAT_EQ(hg::kDeg255, 0.708333313f);
    EXPECT_FLOAT_EQ(hg::kDeg65535, 182.041672f);
    EXPECT_FLOAT_EQ(hg::kGreenRamp255, 0.0235294141f);
    EXPECT_FLOAT_EQ(hg::kGreenRampUnit, 6.00000048f);
}

}  // namespace
