// BGR <-> HLS, 8-bit planar and alpha layouts: check orders (steps tested,
// the AC4 export's sizes first), the family sweep on positive steps, every
// colour on both code paths, documented pixels with the column split, the
// fourth channel kept or carried, and a model of both directions written
// from their step lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/float_ops.h"
#include "hue_gray/bgr_hls.h"
#include "hue_gray/hue_constants.h"
#include "hue_test_support.h"
#include "moxcc.h"
#include "support/family_harness.h"

namespace {

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
namespace hue = moxtest::hue;
namespace hg = moxcc::hue_gray;
using C8 = Call<uint8_t, uint8_t>;
using A8 = std::array<uint8_t, 3>;

// Sides: 1 is interleaved pixels of `channels` samples, else N planes.
template <int N>
moxtest::SideLayout SideOf(int channels) {
    return N == 1 ? moxtest::InterleavedSide(channels) : moxtest::PlanarSide(N);
}
template <int N>
auto SrcOf(const C8& c) {
    if constexpr (N == 1) {
        return moxcc::Interleaved(c.Src(), c.SrcStep());
    } else {
        return moxcc::Planar<N>(c.SrcPlanes(), c.SrcStep());
    }
}
template <int N>
auto DstOf(const C8& c) {
    if constexpr (N == 1) {
        return moxcc::Interleaved(c.Dst(), c.DstStep());
    } else {
        return moxcc::Planar<N>(c.DstPlanes(), c.DstStep());
    }
}

// One export: N source planes (1: interleaved of srcCh samples), M
// destination planes; the check order of every export but the AC4 one.
template <int N, int M, auto Export, auto Driver>
ExportCase<uint8_t, uint8_t> Case(const char* name, int srcCh, int dstCh, bool inPlace = false) {
    ExportCase<uint8_t, uint8_t> e;
    e.name = name;
    e.src = SideOf<N>(srcCh);
    e.dst = SideOf<M>(dstCh);
    e.checks = {Check::kNullSrc, Check::kNullDst};
    if (N > 1) e.checks.push_back(Check::kSrcPlanes);
    if (M > 1) e.checks.push_back(Check::kDstPlanes);
    e.checks.insert(e.checks.end(), {Check::kBadSrcStep, Check::kBadDstStep, Check::kSize});
    if (inPlace) {
        for (int i = 0; i < M; ++i) e.inPlace.push_back(i);
    }
    e.call = [](const C8& c) {
        if constexpr (N == 1 && M == 1) {
            return Export(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi);
        } else if constexpr (N == 1) {
            return Export(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi);
        } else if constexpr (M == 1) {
            return Export(c.SrcPlanes(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi);
        } else {
            return Export(c.SrcPlanes(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi);
        }
    };
    e.drive = [](const C8& c, moxcc::Isa isa) {
        Driver(hg::Image8<N, M>{.src = SrcOf<N>(c), .dst = DstOf<M>(c), .width = c.w(), .height = c.h()}, isa);
        return StatusOk;
    };
    return e;
}

struct Exports {
    ExportCase<uint8_t, uint8_t> toHlsAC4 = [] {
        auto e = Case<1, 1, moxiBGRToHLS_8u_AC4R, hg::BGRToHLS_8u_AC4R>("moxiBGRToHLS_8u_AC4R", 4, 4, true);
        e.checks = {Check::kNullSrc, Check::kNullDst, Check::kSize, Check::kBadSrcStep, Check::kBadDstStep};
        return e;
    }();
    ExportCase<uint8_t, uint8_t> toHlsAC4P4 =
        Case<1, 4, moxiBGRToHLS_8u_AC4P4R, hg::BGRToHLS_8u_AC4P4R>("moxiBGRToHLS_8u_AC4P4R", 4, 1);
    ExportCase<uint8_t, uint8_t> toHlsAP4C4 =
        Case<4, 1, moxiBGRToHLS_8u_AP4C4R, hg::BGRToHLS_8u_AP4C4R>("moxiBGRToHLS_8u_AP4C4R", 1, 4);
    ExportCase<uint8_t, uint8_t> toHlsAP4 =
        Case<4, 4, moxiBGRToHLS_8u_AP4R, hg::BGRToHLS_8u_AP4R>("moxiBGRToHLS_8u_AP4R", 1, 1, true);
    ExportCase<uint8_t, uint8_t> toHlsC3P3 =
        Case<1, 3, moxiBGRToHLS_8u_C3P3R, hg::BGRToHLS_8u_C3P3R>("moxiBGRToHLS_8u_C3P3R", 3, 1);
    ExportCase<uint8_t, uint8_t> toHlsP3C3 =
        Case<3, 1, moxiBGRToHLS_8u_P3C3R, hg::BGRToHLS_8u_P3C3R>("moxiBGRToHLS_8u_P3C3R", 1, 3);
    ExportCase<uint8_t, uint8_t> toHlsP3 =
        Case<3, 3, moxiBGRToHLS_8u_P3R, hg::BGRToHLS_8u_P3R>("moxiBGRToHLS_8u_P3R", 1, 1, true);
    ExportCase<uint8_t, uint8_t> toBgrAC4P4 =
        Case<1, 4, moxiHLSToBGR_8u_AC4P4R, hg::HLSToBGR_8u_AC4P4R>("moxiHLSToBGR_8u_AC4P4R", 4, 1);
    ExportCase<uint8_t, uint8_t> toBgrAP4C4 =
        Case<4, 1, moxiHLSToBGR_8u_AP4C4R, hg::HLSToBGR_8u_AP4C4R>("moxiHLSToBGR_8u_AP4C4R", 1, 4);
    ExportCase<uint8_t, uint8_t> toBgrAP4 =
        Case<4, 4, moxiHLSToBGR_8u_AP4R, hg::HLSToBGR_8u_AP4R>("moxiHLSToBGR_8u_AP4R", 1, 1, true);
    ExportCase<uint8_t, uint8_t> toBgrC3P3 =
        Case<1, 3, moxiHLSToBGR_8u_C3P3R, hg::HLSToBGR_8u_C3P3R>("moxiHLSToBGR_8u_C3P3R", 3, 1);
    ExportCase<uint8_t, uint8_t> toBgrP3C3 =
        Case<3, 1, moxiHLSToBGR_8u_P3C3R, hg::HLSToBGR_8u_P3C3R>("moxiHLSToBGR_8u_P3C3R", 1, 3);
    ExportCase<uint8_t, uint8_t> toBgrP3 =
        Case<3, 3, moxiHLSToBGR_8u_P3R, hg::HLSToBGR_8u_P3R>("moxiHLSToBGR_8u_P3R", 1, 1, true);

    std::vector<const ExportCase<uint8_t, uint8_t>*> List() const {
        return {&toHlsAC4,   &toHlsAC4P4, &toHlsAP4C4, &toHlsAP4,  &toHlsC3P3, &toHlsP3C3, &toHlsP3,
                &toBgrAC4P4, &toBgrAP4C4, &toBgrAP4,   &toBgrC3P3, &toBgrP3C3, &toBgrP3};
    }
    // The exports of one direction, with whether they carry a fourth channel.
    std::vector<std::pair<const ExportCase<uint8_t, uint8_t>*, bool>> ToHls() const {
        return {{&toHlsAC4, false},  {&toHlsAC4P4, true}, {&toHlsAP4C4, true}, {&toHlsAP4, true},
                {&toHlsC3P3, false}, {&toHlsP3C3, false}, {&toHlsP3, false}};
    }
    std::vector<std::pair<const ExportCase<uint8_t, uint8_t>*, bool>> ToBgr() const {
        return {{&toBgrAC4P4, true}, {&toBgrAP4C4, true}, {&toBgrAP4, true},
                {&toBgrC3P3, false}, {&toBgrP3C3, false}, {&toBgrP3, false}};
    }
};
const Exports& All() {
    static const Exports e;
    return e;
}

// ------------------------------------------------------------ the harness

TEST(BgrHls, CheckOrder) {
    for (const auto* e : All().List()) moxtest::ExpectCheckOrder(*e);
}

// The documented pair: a width of 0 with a step of 0 is a size error for
// the AC4 export and a step error for the others.
TEST(BgrHls, ZeroWidthAndStep) {
    uint8_t buf[64] = {};
    uint8_t* planes[4] = {buf, buf + 16, buf + 32, buf + 48};
    EXPECT_EQ(moxiBGRToHLS_8u_AC4R(buf, 0, buf, 0, {0, 1}), StatusBadSize);
    EXPECT_EQ(moxiBGRToHLS_8u_C3P3R(buf, 0, planes, 0, {0, 1}), StatusBadStep);
    EXPECT_EQ(moxiHLSToBGR_8u_AP4R(planes, 0, planes, 0, {0, 1}), StatusBadStep);
    EXPECT_EQ(moxiHLSToBGR_8u_P3C3R(planes, 4, buf, -4, {0, 0}), StatusBadStep);
    // A null fourth plane.
    uint8_t* three[4] = {buf, buf + 16, buf + 32, nullptr};
    EXPECT_EQ(moxiBGRToHLS_8u_AC4P4R(buf, 4, three, 4, {1, 1}), StatusNullPointer);
    EXPECT_EQ(moxiHLSToBGR_8u_AP4C4R(three, 4, buf, 4, {1, 1}), StatusNullPointer);
}

TEST(BgrHls, ExportsSelectTheVectorSet) {
    for (const auto* e : All().List()) moxtest::ExpectVectorSetSelected(*e);
}

TEST(BgrHls, FarRows) {
    for (moxcc::Isa isa : moxtest::AllIsas()) {
        moxtest::ExpectFarRows(All().toHlsAC4P4, isa);
        moxtest::ExpectFarRows(All().toBgrAP4C4, isa);
    }
}

#define MOXTEST_SWEEP(member)                                                                   \
    TEST(BgrHlsSweep, member) { moxtest::ExpectSweep(All().member); }                           \
    TEST(BgrHlsRoundings, member) { hue::ExpectAlikeInEveryRoundingAt(All().member, {3, 33}); } \
    TEST(BgrHlsExhaustive, member) {                                                            \
        for (int w : {4096, 3}) hue::ExpectEveryColourAlike(All().member, w);                   \
    }
MOXTEST_SWEEP(toHlsAC4)
MOXTEST_SWEEP(toHlsAC4P4)
MOXTEST_SWEEP(toHlsAP4C4)
MOXTEST_SWEEP(toHlsAP4)
MOXTEST_SWEEP(toHlsC3P3)
MOXTEST_SWEEP(toHlsP3C3)
MOXTEST_SWEEP(toHlsP3)
MOXTEST_SWEEP(toBgrAC4P4)
MOXTEST_SWEEP(toBgrAP4C4)
MOXTEST_SWEEP(toBgrAP4)
MOXTEST_SWEEP(toBgrC3P3)
MOXTEST_SWEEP(toBgrP3C3)
MOXTEST_SWEEP(toBgrP3)
#undef MOXTEST_SWEEP

// ------------------------------------------------------- documented pixels

float R0(float x) { return moxcc::fp::RcpEstimate(x); }
float R1(float x) { return moxcc::fp::RcpRefined(x); }
uint8_t Trunc(float x) { return static_cast<uint8_t>(moxcc::fp::TruncateToInt32(x)); }

// One colour through every BGR -> HLS export: H, L, S of the vector body
// (the first 4 floor(w/4) columns) and of the scalar path; the P3C3 export
// takes the scalar path everywhere.
void ExpectToHls(const A8& bgr, const A8& body, const A8& scalar) {
    for (const auto& [e, carried] : All().ToHls()) {
        const bool allScalar = e == &All().toHlsP3C3;
        for (int w : {1, 3, 5, 9}) {
            EXPECT_TRUE(hue::KnownRow(*e, w, bgr, allScalar ? scalar : body, scalar, w / 4 * 4,
                                      moxtest::Rounding::kNearest, carried));
        }
    }
}
void ExpectToBgr(const A8& hls, const A8& bgr) {
    for (const auto& [e, carried] : All().ToBgr()) {
        for (int w : {1, 3, 5, 9})
            EXPECT_TRUE(hue::KnownRow(*e, w, hls, bgr, bgr, w / 4 * 4, moxtest::Rounding::kNearest, carried));
    }
}

// S8 of a colour with d and den, by the body's estimate and the scalar
// path's refined one.
uint8_t SatBody(float d, float den) { return Trunc((d * R0(den)) * 255); }
uint8_t SatScalar(float d, float den) { return Trunc((d * R1(den)) * 255); }

TEST(BgrHlsKnown, ToHls) {
    for (int v : {0, 1, 128, 255}) {  // grey
        const uint8_t g = static_cast<uint8_t>(v);
        ExpectToHls({g, g, g}, {0, g, 0}, {0, g, 0});
    }
    // L rounds down; the lightness threshold s = 255 (den 255) and 256 (den 254).
    ExpectToHls({0, 0, 255}, {0, 127, SatBody(255, 255)}, {0, 127, SatScalar(255, 255)});
    ExpectToHls({0, 0, 1}, {0, 0, SatBody(1, 1)}, {0, 0, SatScalar(1, 1)});
    ExpectToHls({1, 1, 255}, {0, 128, SatBody(254, 254)}, {0, 128, SatScalar(254, 254)});
    // Hues, the same on both paths: green, blue, yellow (the R formula),
    // magenta (-60 + 360), cyan (the G formula).
    ExpectToHls({0, 255, 0}, {85, 127, SatBody(255, 255)}, {85, 127, SatScalar(255, 255)});
    ExpectToHls({255, 0, 0}, {170, 127, SatBody(255, 255)}, {170, 127, SatScalar(255, 255)});
    const uint8_t sb = SatBody(255, 255), ss = SatScalar(255, 255);
    ExpectToHls({0, 255, 255}, {42, 127, sb}, {42, 127, ss});
    ExpectToHls({255, 0, 255}, {212, 127, sb}, {212, 127, ss});
    ExpectToHls({255, 255, 0}, {127, 127, sb}, {127, 127, ss});
}

TEST(BgrHlsKnown, ToBgr) {
    for (int h : {0, 100, 255}) {
        for (int v : {0, 1, 128, 254, 255}) {
            const uint8_t l = static_cast<uint8_t>(v);
            ExpectToBgr({static_cast<uint8_t>(h), l, 0}, {l, l, l});
        }
    }
    ExpectToBgr({0, 128, 255}, {1, 1, 254});  // m2 just below 1 truncates to 254
    ExpectToBgr({85, 128, 255}, {1, 254, 1});
    ExpectToBgr({170, 128, 255}, {254, 1, 1});
    ExpectToBgr({255, 128, 255}, {1, 1, 254});  // h 360 acts as 0
    ExpectToBgr({0, 255, 255}, {255, 255, 255});
    ExpectToBgr({0, 0, 255}, {0, 0, 0});
    ExpectToBgr({0, 64, 128}, {31, 31, 96});
}

// ------------------------------------------------------------ the models

// BGR -> HLS as its steps read, with rho the estimate (body) or refined.
A8 ModelToHls(int b8, int g8, int r8, bool body) {
    const float B = static_cast<float>(b8), G = static_cast<float>(g8), R = static_cast<float>(r8);
    const float mx = std::max({R, G, B}), mn = std::min({R, G, B}), d = mx - mn, s = mx + mn;
    const uint8_t l8 = Trunc(s * 0.5f);
    if (d == 0) return {0, l8, 0};
    const auto rho = [&](float x) { return body ? R0(x) : R1(x); };
    const float den = s * 0.5f <= 127.5f ? s : 510 - s;
    const uint8_t s8 = Trunc((d * rho(den)) * 255);
    float h = mx == R   ? (60 * (G - B)) * rho(d)
              : mx == G ? std::fmaf(60 * (B - R), rho(d), 120)
                        : std::fmaf(60 * (R - G), rho(d), 240);
    if (h < 0) h += 360;
    return {Trunc(h * hg::kDeg255), l8, s8};
}

// HLS -> BGR as its steps read (the scalar path: S8 == 0 copies L8).
A8 ModelToBgr(int h8, int l8, int s8) {
    if (s8 == 0) return {uint8_t(l8), uint8_t(l8), uint8_t(l8)};
    const float h = static_cast<float>(h8) * hg::kCode255Deg, l = static_cast<float>(l8) * hg::kInv255,
                s = static_cast<float>(s8) * hg::kInv255;
    const float p = l * s;
    const float m2 = l <= 0.5f ? l + p : (l + s) - p, m1 = std::fmaf(2, l, -m2), D = m2 - m1;
    const auto v = [&](float x) {
        if (x < 60) return std::fmaf(D, x * hg::kInv60, m1);
        if (x < 180) return m2;
        if (x < 240) return std::fmaf(D, (240 - x) * hg::kInv60, m1);
        return m1;
    };
    float xr = h + 120, xb = h - 120;
    if (xr > 360) xr -= 360;
    if (xb < 0) xb += 360;
    const auto out = [&](float x) {
        return static_cast<uint8_t>(std::clamp(moxcc::fp::TruncateToInt32(v(x) * 255), 0, 255));
    };
    return {out(xb), out(h), out(xr)};
}

// Every colour of a coarse grid and random ones, through the interleaved-
// to-planar exports: the body at column 0 of a row of 4, the scalar path at
// column 2 of a row of 3.
TEST(BgrHlsModel, BothDirections) {
    std::vector<A8> in;
    for (int b = 0; b < 256; b += 15)
        for (int g = 0; g < 256; g += 15)
            for (int r = 0; r < 256; r += 15) in.push_back({uint8_t(b), uint8_t(g), uint8_t(r)});
    moxtest::Random rng(9);
    for (int i = 0; i < (hue::kSanitized ? 2000 : 30000); ++i) in.push_back({rng.Byte(), rng.Byte(), rng.Byte()});
    for (const A8& px : in) {
        for (int w : {4, 3}) {
            uint8_t src[12], planes[3][4];
            for (int i = 0; i < w; ++i) std::copy(px.begin(), px.end(), src + 3 * i);
            uint8_t* dst[3] = {planes[0], planes[1], planes[2]};
            ASSERT_EQ(moxiBGRToHLS_8u_C3P3R(src, 12, dst, 4, {w, 1}), StatusOk);
            const int x = w == 4 ? 0 : 2;
            const A8 want = ModelToHls(px[0], px[1], px[2], w == 4);
            ASSERT_EQ((A8{planes[0][x], planes[1][x], planes[2][x]}), want)
                << "BGR " << int(px[0]) << ", " << int(px[1]) << ", " << int(px[2]) << (w == 4 ? " body" : " scalar");
            ASSERT_EQ(moxiHLSToBGR_8u_C3P3R(src, 12, dst, 4, {w, 1}), StatusOk);
            ASSERT_EQ((A8{planes[0][x], planes[1][x], planes[2][x]}), ModelToBgr(px[0], px[1], px[2]))
                << "HLS " << int(px[0]) << ", " << int(px[1]) << ", " << int(px[2]) << (w == 4 ? " body" : " scalar");
        }
    }
}

}  // namespace
