// VNG to BGRA: checks, the hand-worked pixels (both grids, gains, ties of
// both signs, a gradient equal to the threshold), the rounding mode, gains
// without a value, the frame fill against a replication model (A samples
// included), regions without interior and outside the image, vector against
// base on every width up to 80, guard pages, and a frame row long enough for
// the byte copy to stream.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "demosaic_cfa/vng.h"
#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/harness.h"
#include "support/rounding.h"
#include "support/sparse_mapping.h"

namespace {

using moxcc::Isa;

std::vector<Isa> AllIsas() {
    std::vector<Isa> v{Isa::kBase};
    if (moxcc::HostIsa() >= Isa::kAvx512) v.push_back(Isa::kAvx512);
    return v;
}

template <class T>
Status Driver(const T* src, RoiRect64 roi, RoiSize64 size, int64_t srcStep, const float* gain, T* dst,
              int64_t dstStep, CfaGrid grid, Isa isa) {
    if constexpr (sizeof(T) == 1) {
        return moxcc::cfa::VngDriver8u(src, roi, size, srcStep, gain, dst, dstStep, grid, isa);
    } else {
        return moxcc::cfa::VngDriver16u(src, roi, size, srcStep, gain, dst, dstStep, grid, isa);
    }
}

template <class T>
void BaseKernel(const T* src, int64_t srcStep, RoiSize64 size, const float* gain, T* dst, int64_t dstStep,
                CfaGrid phase) {
    if constexpr (sizeof(T) == 1) {
        moxcc::base::VngInterior8u(src, srcStep, size, gain, dst, dstStep, phase);
    } else {
        moxcc::base::VngInterior16u(src, srcStep, size, gain, dst, dstStep, phase);
    }
}

using moxtest::Rounding;
using moxtest::ScopedRounding;

// The 5x5 neighbourhoods of the worked pixels, rows top to bottom.
constexpr uint16_t kWorked16[25] = {100, 200, 110, 210, 120, 220, 300, 230, 310, 240, 130, 250, 140,
                                    260, 150, 240, 320, 250, 330, 260, 160, 270, 170, 280, 180};
constexpr uint8_t kWorked8[25] = {120, 60, 140, 140, 60, 70, 150, 150, 160, 190, 200, 220, 230,
                                  250, 150, 80, 20, 210, 30, 190, 240, 10, 130, 170, 60};

// A 5x5 image through the export path of `isa`, its region the whole image:
// the single interior pixel (2, 2), replicated to all 25 (A included).
template <class T>
std::array<int, 4> FiveByFive(const T (&img)[25], CfaGrid grid, const float* gain, Isa isa) {
    std::vector<T> dst(25 * 4);
    for (size_t i = 0; i < dst.size(); ++i) dst[i] = static_cast<T>(i * 7 + 3);
    const T alpha = dst[(2 * 5 + 2) * 4 + 3];
    EXPECT_EQ(Driver<T>(img, {0, 0, 5, 5}, {5, 5}, 5 * sizeof(T), gain, dst.data(), 20 * sizeof(T), grid, isa),
              StatusOk);
    for (int p = 0; p < 25; ++p) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(dst[4 * p + c], dst[(2 * 5 + 2) * 4 + c]) << "pixel " << p;
    }
    EXPECT_EQ(dst[(2 * 5 + 2) * 4 + 3], alpha);
    return {dst[48], dst[49], dst[50], dst[51]};
}

TEST(Vng, WorkedPixels) {
    const float gainBR[3] = {0.75f, 1.0f, 1.5f};
    const float doubleB[3] = {2.0f, 1.0f, 1.0f}, zeroG[3] = {1.0f, 0.0f, -3.0f}, ones[3] = {1.0f, 1.0f, 1.0f};
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        // Red site: S, W, E, NE, SW used (SE equals T = 200 and is not); 106.5 rounds to 106.
        auto p = FiveByFive(kWorked16, CfaGridRGGB, nullptr, isa);
        EXPECT_EQ(p[0], 314); EXPECT_EQ(p[1], 246); EXPECT_EQ(p[2], 140);
        // The same samples as a green site in a row with red.
        p = FiveByFive(kWorked16, CfaGridGRBG, nullptr, isa);
        EXPECT_EQ(p[0], 169); EXPECT_EQ(p[1], 140); EXPECT_EQ(p[2], 183);
        p = FiveByFive(kWorked16, CfaGridRGGB, doubleB, isa);
        EXPECT_EQ(p[0], 628); EXPECT_EQ(p[1], 246); EXPECT_EQ(p[2], 140);
        p = FiveByFive(kWorked16, CfaGridRGGB, zeroG, isa);
        EXPECT_EQ(p[0], 314); EXPECT_EQ(p[1], 0); EXPECT_EQ(p[2], 0);
        p = FiveByFive(kWorked16, CfaGridRGGB, ones, isa);
        EXPECT_EQ(p[0], 314); EXPECT_EQ(p[1], 246); EXPECT_EQ(p[2], 140);
        // 8 bits: W and E used; 32.5 -> 32 (262 saturates to 255), -112.5 -> -112.
        auto q = FiveByFive(kWorked8, CfaGridRGGB, nullptr, isa);
        EXPECT_EQ(q[0], 118); EXPECT_EQ(q[1], 255); EXPECT_EQ(q[2], 230);
        // The gain applies after the saturation: 118 * 0.75 = 88.5 -> 88, 230 * 1.5 -> 255.
        q = FiveByFive(kWorked8, CfaGridRGGB, gainBR, isa);
        EXPECT_EQ(q[0], 88); EXPECT_EQ(q[1], 255); EXPECT_EQ(q[2], 255);
        q = FiveByFive(kWorked8, CfaGridRGGB, ones, isa);
        EXPECT_EQ(q[0], 118); EXPECT_EQ(q[1], 255); EXPECT_EQ(q[2], 230);
    }
}

// The mean and the gain product round in the thread's mode.
TEST(Vng, FollowsTheRoundingMode) {
    const float gainBR[3] = {0.75f, 1.0f, 1.5f};
    for (Isa isa : AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        {
            ScopedRounding down(Rounding::kDown);
            auto q = FiveByFive(kWorked8, CfaGridRGGB, nullptr, isa);
            EXPECT_EQ(q[0], 117); EXPECT_EQ(q[1], 255);  // -112.5 -> -113
            q = FiveByFive(kWorked8, CfaGridRGGB, gainBR, isa);
            EXPECT_EQ(q[0], 87);  // 117 * 0.75 = 87.75
            auto p = FiveByFive(kWorked16, CfaGridRGGB, nullptr, isa);
            EXPECT_EQ(p[1], 246);
        }
        {
            ScopedRounding up(Rounding::kUp);
            auto q = FiveByFive(kWorked8, CfaGridRGGB, gainBR, isa);
            EXPECT_EQ(q[0], 89); EXPECT_EQ(q[1], 255); EXPECT_EQ(q[2], 255);  // -112 -> 118, * 0.75 = 88.5
            auto p = FiveByFive(kWorked16, CfaGridRGGB, nullptr, isa);
            EXPECT_EQ(p[1], 247);  // 106.5 -> 107
        }
    }
}

TEST(Vng, FlatAndGradientAtThreshold) {
    // A flat image gives its value; every direction is used (T = 1).
    for (int v : {0, 77, 255}) {
        uint8_t img[25];
        std::memset(img, v, sizeof img);
        for (Isa isa : AllIsas()) {
            auto q = FiveByFive(img, CfaGridGBRG, nullptr, isa);
            EXPECT_EQ(q[0], v); EXPECT_EQ(q[1], v); EXPECT_EQ(q[2], v);
        }
    }
    uint16_t flat[25];
    std::fill(std::begin(flat), std::end(flat), uint16_t{65535});
    for (Isa isa : AllIsas()) {
        auto p = FiveByFive(flat, CfaGridBGGR, nullptr, isa);
        EXPECT_EQ(p[0], 65535); EXPECT_EQ(p[1], 65535); EXPECT_EQ(p[2], 65535);
    }
}

// The check order: pointers, 64-bit sizes, the minimum size, the grid, then
// an empty region; nothing is written on any of them.
TEST(Vng, ChecksInOrderAndWriteNothing) {
    uint8_t src8[100] = {}, dst8[512];
    uint16_t src16[100] = {}, dst16[512];
    struct Case {
        bool nullSrc, nullDst;
        RoiRect64 roi;
        RoiSize64 size;
        CfaGrid grid;
        Status want;
    } cases[] = {
        {false, true, {0, 0, 5, 5}, {5, 5}, 7, StatusNullPointer},
        {true, false, {0, 0, 5, 5}, {5, 5}, 7, StatusNullPointer},
        {false, false, {0, 0, 0x80000000ll, 1}, {3, 5}, 0, StatusSizeOverflow},
        {false, false, {0, 0, 1, 0x80000000ll}, {5, 5}, 9, StatusSizeOverflow},
        {false, false, {0, 0, 1, 1}, {0x80000000ll, 5}, 0, StatusSizeOverflow},
        {false, false, {0, 0, 1, 1}, {5, 0x80000000ll}, 0, StatusSizeOverflow},
        {false, false, {0, 0, 5, 5}, {4, 5}, 7, StatusBadSize},
        {false, false, {0, 0, 5, 5}, {5, 4}, 7, StatusBadSize},
        {false, false, {0, 0, 5, 5}, {5, 5}, 4, StatusBadGrid},
        {false, false, {0, 0, 0, 5}, {5, 5}, 9, StatusBadGrid},
        {false, false, {0, 0, 0, 5}, {5, 5}, 3, StatusOk},
        {false, false, {0, 0, 5, -1}, {5, 5}, 3, StatusOk},
        {false, false, {5, 0, 5, 5}, {5, 5}, 3, StatusOk},
        {false, false, {-5, 0, 5, 5}, {5, 5}, 3, StatusOk},
    };
    for (const Case& c : cases) {
        std::memset(dst8, 0x11, sizeof dst8);
        std::memset(dst16, 0x11, sizeof dst16);
        EXPECT_EQ(moxiCFAToBGRA_VNG_8u_C1C4R_L(c.nullSrc ? nullptr : src8, c.roi, c.size, 10, nullptr,
                                               c.nullDst ? nullptr : dst8, 20, c.grid),
                  c.want);
        EXPECT_EQ(moxiCFAToBGRA_VNG_16u_C1C4R_L(c.nullSrc ? nullptr : src16, c.roi, c.size, 20, nullptr,
                                                c.nullDst ? nullptr : dst16, 40, c.grid),
                  c.want);
        const bool fits = c.size.width < INT_MAX && c.size.height < INT_MAX && c.roi.width < INT_MAX &&
                          c.roi.height < INT_MAX;
        if (fits) {  // the 32-bit exports agree
            const RoiRect r{int(c.roi.x), int(c.roi.y), int(c.roi.width), int(c.roi.height)};
            const RoiSize s{int(c.size.width), int(c.size.height)};
            EXPECT_EQ(moxiCFAToBGRA_VNG_8u_C1C4R(c.nullSrc ? nullptr : src8, r, s, 10, nullptr,
                                                 c.nullDst ? nullptr : dst8, 20, c.grid),
                      c.want);
            EXPECT_EQ(moxiCFAToBGRA_VNG_16u_C1C4R(c.nullSrc ? nullptr : src16, r, s, 20, nullptr,
                                                  c.nullDst ? nullptr : dst16, 40, c.grid),
                      c.want);
        }
        for (uint8_t b : dst8) ASSERT_EQ(b, 0x11);
        for (uint16_t b : dst16) ASSERT_EQ(b, 0x1111);
    }
}

// A random W x H image and the base kernel's interior for it: the values
// every region's pixel is built from.
template <class T>
struct Scene {
    int W, H;
    std::vector<T> src;
    std::vector<T> interior;  // (W - 4) x (H - 4) pixels of 4 samples
    Scene(int w, int h, CfaGrid grid, const float* gain, moxtest::Random& rng) : W(w), H(h), src(size_t(w) * h) {
        for (auto& s : src) s = static_cast<T>(rng.Int(0, 3) == 0 ? rng.Int(0, 1) * std::numeric_limits<T>::max()
                                                                  : rng.Int(0, std::numeric_limits<T>::max()));
        interior.assign(size_t(W - 4) * (H - 4) * 4, 0);
        BaseKernel<T>(src.data() + 2 * W + 2, W * sizeof(T), {W - 4, H - 4}, gain, interior.data(),
                      (W - 4) * 4 * sizeof(T), grid);  // (2, 2) has the tile of (0, 0)
    }
    const T* At(int X, int Y) const {
        const int cx = std::clamp(X, 2, W - 3), cy = std::clamp(Y, 2, H - 3);
        return interior.data() + (size_t(cy - 2) * (W - 4) + (cx - 2)) * 4;
    }
};

// One region through the driver: a destination of the region's pixels
// (x, y, width, height as given; only the part inside the image may change)
// with random contents; every sample is checked against the replication
// model: B, G, R of the interior pixel nearest in the region, A of that pixel
// too (its own when it is the interior pixel or the region has no interior).
template <class T>
::testing::AssertionResult RegionMatches(const Scene<T>& sc, RoiRect64 roi, CfaGrid grid, const float* gain,
                                         Isa isa, moxtest::Random& rng) {
    const int64_t stride = 4 * roi.width + 4;  // samples, with a gap
    std::vector<T> dst(size_t(stride * roi.height));
    for (auto& v : dst) v = static_cast<T>(rng.Int(0, 65535));
    const std::vector<T> before = dst;
    const Status st = Driver<T>(sc.src.data(), roi, {sc.W, sc.H}, sc.W * sizeof(T), gain, dst.data(),
                                stride * sizeof(T), grid, isa);
    if (st != StatusOk) return ::testing::AssertionFailure() << "status " << st;
    const int64_t x0 = std::max<int64_t>(roi.x, 0), y0 = std::max<int64_t>(roi.y, 0);
    const int64_t x1 = std::min<int64_t>(roi.x + roi.width, sc.W) - 1, y1 = std::min<int64_t>(roi.y + roi.height, sc.H) - 1;
    const bool hasInterior = std::max<int64_t>(x0, 2) <= std::min<int64_t>(x1, sc.W - 3) &&
                             std::max<int64_t>(y0, 2) <= std::min<int64_t>(y1, sc.H - 3);
    for (int64_t r = 0; r < roi.height; ++r) {
        for (int64_t i = 0; i < stride; ++i) {
            const int64_t X = roi.x + i / 4, Y = roi.y + r;
            const int c = int(i % 4);
            const bool inside = i < 4 * roi.width && X >= x0 && X <= x1 && Y >= y0 && Y <= y1;
            int want = before[size_t(r * stride + i)];
            if (inside) {
                const int cx = std::clamp<int>(int(X), 2, sc.W - 3), cy = std::clamp<int>(int(Y), 2, sc.H - 3);
                if (c < 3) {
                    want = sc.At(int(X), int(Y))[c];
                } else if (hasInterior) {
                    want = before[size_t((cy - roi.y) * stride + (cx - roi.x) * 4 + 3)];
                }
            }
            const int got = dst[size_t(r * stride + i)];
            if (got != want) {
                return ::testing::AssertionFailure()
                       << "region (" << roi.x << ", " << roi.y << ", " << roi.width << ", " << roi.height
                       << ") pixel (" << X << ", " << Y << ") sample " << c << ": " << got << ", want " << want
                       << " in " << sc.W << "x" << sc.H << " on " << moxtest::IsaName(isa);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The frame fill in every position: regions touching each ring, regions
// entirely inside the frame (no interior), regions reaching outside the
// image, for both sample types, gains on and off, every code path.
TEST(Vng, RegionsMatchReplicationModel) {
    moxtest::Random rng(77);
    const float gain[3] = {0.5f, 1.25f, 3.0f};
    for (const float* g : {static_cast<const float*>(nullptr), gain}) {
        for (auto [W, H] : {std::pair{5, 5}, std::pair{6, 7}, std::pair{9, 8}, std::pair{13, 6}}) {
            for (CfaGrid grid = 0; grid < 4; ++grid) {
                const Scene<uint8_t> s8(W, H, grid, g, rng);
                const Scene<uint16_t> s16(W, H, grid, g, rng);
                std::vector<RoiRect64> rois = {{0, 0, W, H},     {1, 1, W - 2, H - 2}, {2, 2, W - 4, H - 4},
                                               {0, 0, 2, H},     {0, 0, W, 1},         {W - 2, 0, 2, 2},
                                               {W - 1, H - 1, 1, 1}, {0, 0, 1, 1},     {-3, -2, W, H},
                                               {2, -1, 2, H + 4}, {1, 0, W + 9, 2}};
                for (int k = 0; k < 12; ++k) {
                    rois.push_back({rng.Int(-2, W - 1), rng.Int(-2, H - 1), rng.Int(1, W + 2), rng.Int(1, H + 2)});
                }
                for (const RoiRect64& roi : rois) {
                    for (Isa isa : AllIsas()) {
                        ASSERT_TRUE(RegionMatches(s8, roi, grid, g, isa, rng));
                        ASSERT_TRUE(RegionMatches(s16, roi, grid, g, isa, rng));
                    }
                }
            }
        }
    }
}

// Regions far outside: x + width beyond INT_MAX in the 32-bit export, huge
// negative origins in the _L export; only the part inside is written.
TEST(Vng, ClipsFarRegions) {
    moxtest::Random rng(3);
    const Scene<uint8_t> sc(9, 7, CfaGridRGGB, nullptr, rng);
    std::vector<uint8_t> dst(64 * 4 * 16, 0x5a);
    // x + width overflows 32 bits: (6, 3) to the image's corner.
    ASSERT_EQ(moxiCFAToBGRA_VNG_8u_C1C4R(sc.src.data(), {6, 3, INT_MAX, INT_MAX}, {9, 7}, 9, nullptr, dst.data(), 64,
                                         CfaGridRGGB),
              StatusOk);
    for (int Y = 3; Y < 7; ++Y)
        for (int X = 6; X < 9; ++X)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(dst[(Y - 3) * 64 + (X - 6) * 4 + c], sc.At(X, Y)[c]);
    ASSERT_EQ(dst[(7 - 3) * 64], 0x5a);
    ASSERT_EQ(dst[3 * 4], 0x5a);
    // A region starting far left and above but too short to reach the image.
    std::vector<uint8_t> untouched(dst.size(), 0x5a);
    std::fill(dst.begin(), dst.end(), 0x5a);
    ASSERT_EQ(moxiCFAToBGRA_VNG_8u_C1C4R_L(sc.src.data(), {INT64_MIN, -(int64_t{1} << 40), INT_MAX, INT_MAX}, {9, 7},
                                           9, nullptr, dst.data(), 64, CfaGridRGGB),
              StatusOk);
    EXPECT_EQ(dst, untouched);
}

// Gains without a 32-bit value: NaN, infinite and huge products clamp first.
TEST(Vng, GainsWithoutIntegerValue) {
    moxtest::Random rng(11);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][3] = {{nan, 1.0f, 1.0f}, {inf, 1e30f, -inf}, {1e30f, nan, 2e9f}, {-0.0f, 1e-30f, 1.0f}};
    for (Isa isa : AllIsas()) {
        for (const auto& g : cases) {
            const Scene<uint8_t> plain8(11, 6, CfaGridBGGR, nullptr, rng);
            Scene<uint16_t> plain16(11, 6, CfaGridBGGR, nullptr, rng);
            std::vector<uint8_t> d8(7 * 2 * 4);
            std::vector<uint16_t> d16(7 * 2 * 4);
            ASSERT_EQ(Driver<uint8_t>(plain8.src.data(), {2, 2, 7, 2}, {11, 6}, 11, g, d8.data(), 28, 0, isa), 0);
            ASSERT_EQ(Driver<uint16_t>(plain16.src.data(), {2, 2, 7, 2}, {11, 6}, 22, g, d16.data(), 56, 0, isa), 0);
            for (int p = 0; p < 14; ++p) {
                for (int c = 0; c < 3; ++c) {
                    auto expect = [&](int v, int maxValue) {
                        const double prod = double(v) * g[c];
                        if (!(prod > 0)) return 0;
                        return prod >= maxValue ? maxValue : int(std::nearbyint(prod));
                    };
                    const int X = 2 + p % 7, Y = 2 + p / 7;
                    ASSERT_EQ(d8[4 * p + c], expect(plain8.At(X, Y)[c], 255)) << "gain " << g[c];
                    ASSERT_EQ(d16[4 * p + c], expect(plain16.At(X, Y)[c], 65535)) << "gain " << g[c];
                }
            }
        }
    }
}

// Vector against base: interiors 1..80 wide (and a few of several blocks)
// and 1..3 high (odd last rows), extreme samples for saturation in the last
// columns, gain on and off, every rounding mode; the source ends against a guard page, the
// destination is a guarded plane whose gaps and A samples must not change.
template <class T>
void VectorMatchesBase(Isa isa) {
    moxtest::Random rng(5 + sizeof(T));
    const float gain[3] = {1.5f, 0.75f, 1.0f};
    std::vector<int> widths;
    for (int iw = 1; iw <= 80; ++iw) widths.push_back(iw);
    for (int iw : {127, 128, 129, 200, 257}) widths.push_back(iw);
    for (int iw : widths) {
        const int W = iw + 4, H = 5 + (iw % 3);
        const float* g = iw % 2 ? gain : nullptr;
        moxtest::GuardedBuffer srcBuf(sizeof(T) * size_t(W) * H, iw % 4 < 2 ? moxtest::Guard::kEnd : moxtest::Guard::kStart);
        T* src = reinterpret_cast<T*>(srcBuf.data());
        for (int i = 0; i < W * H; ++i) {
            src[i] = static_cast<T>(rng.Int(0, 2) == 0 ? rng.Int(0, 1) * std::numeric_limits<T>::max()
                                                       : rng.Int(0, std::numeric_limits<T>::max()));
        }
        const moxtest::PlaneShape shape{int64_t(sizeof(T)) * 4 * W, H, 2 * int(sizeof(T)) * (iw % 3),
                                        iw % 5 == 2};
        moxtest::Plane a(shape), b(shape);
        a.FillRandom(rng);
        std::memcpy(b.buffer().data(), a.buffer().data(), a.buffer().size());
        const std::vector<uint8_t> before = a.Snapshot();
        ScopedRounding mode(moxtest::kAllRoundings[iw % 4]);
        ASSERT_EQ(Driver<T>(src, {0, 0, W, H}, {W, H}, W * sizeof(T), g, reinterpret_cast<T*>(a.row0()), a.step(),
                            iw % 4, Isa::kBase), 0);
        ASSERT_EQ(Driver<T>(src, {0, 0, W, H}, {W, H}, W * sizeof(T), g, reinterpret_cast<T*>(b.row0()), b.step(),
                            iw % 4, isa), 0);
        ASSERT_TRUE(a.SameBytes(b)) << "interior width " << iw;
        ASSERT_TRUE(a.GapsUnchanged(before));
        // Interior A samples keep their values.
        for (int y = 2; y < H - 2; ++y)
            for (int x = 2; x < W - 2; ++x)
                for (size_t k = 0; k < sizeof(T); ++k) {
                    const ptrdiff_t o = a.Row(y) - a.buffer().data() + (4 * x + 3) * ptrdiff_t(sizeof(T)) + ptrdiff_t(k);
                    ASSERT_EQ(a.buffer().data()[o], before[size_t(o)]);
                }
    }
}

TEST(Vng, VectorMatchesBase) {
    if (moxtest::VectorIsas().empty()) GTEST_SKIP() << "no AVX-512";
    for (Isa isa : moxtest::VectorIsas()) {
        VectorMatchesBase<uint8_t>(isa);
        VectorMatchesBase<uint16_t>(isa);
    }
}

// A frame row of more than 4 MiB goes through the byte copy's streaming
// path when the cache answer calls for it; every row equals its source.
TEST(Vng, LongFrameRowsStream) {
    constexpr int W = 600000, H = 5;
    std::vector<uint16_t> src(size_t(W) * H);
    moxtest::Random rng(1);
    for (auto& s : src) s = static_cast<uint16_t>(rng.Int(0, 4095));
    moxtest::ScopedCacheAnswer cache(0, 1 << 20);
    std::vector<uint16_t> dst(size_t(W) * 4 * H, 0x1234);
    ASSERT_EQ(moxiCFAToBGRA_VNG_16u_C1C4R(src.data(), {0, 0, W, H}, {W, H}, 2 * W, nullptr, dst.data(), 8 * W,
                                          CfaGridRGGB),
              StatusOk);
    const uint16_t* row2 = dst.data() + size_t(2) * 4 * W;
    for (int y : {0, 1, 3, 4}) {
        ASSERT_EQ(std::memcmp(dst.data() + size_t(y) * 4 * W, row2, size_t(8) * W), 0) << "row " << y;
    }
    for (int c = 0; c < 4; ++c) {
        ASSERT_EQ(row2[c], row2[8 + c]);
        ASSERT_EQ(row2[size_t(4) * (W - 1) + c], row2[size_t(4) * (W - 3) + c]);
    }
}

TEST(CopyBlock2D, ChecksAndPieces) {
    uint8_t a[64], b[64];
    for (int i = 0; i < 64; ++i) a[i] = uint8_t(i), b[i] = 0;
    EXPECT_EQ(moxcc::cfa::CopyBlock2D(nullptr, 8, b, 8, {8, 2}), StatusNullPointer);
    EXPECT_EQ(moxcc::cfa::CopyBlock2D(a, 8, nullptr, 8, {0, 2}), StatusNullPointer);
    EXPECT_EQ(moxcc::cfa::CopyBlock2D(a, 8, b, 8, {0, 2}), StatusBadSize);
    EXPECT_EQ(moxcc::cfa::CopyBlock2D(a, 8, b, 8, {8, -1}), StatusBadSize);
    for (uint8_t v : b) ASSERT_EQ(v, 0);
    EXPECT_EQ(moxcc::cfa::CopyBlock2D(a + 8, -8, b + 40, 16, {5, 2}), StatusOk);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(b[40 + i], 8 + i);
        EXPECT_EQ(b[56 + i], i);
    }
    EXPECT_EQ(b[45], 0);
    EXPECT_EQ(moxcc::cfa::kCopyBlockPiece, 0x40000000);
}

// A row of more than 2^31 bytes goes through ByteCopy in pieces of 2^30, the last
// one taking the rest: every byte of the row arrives, nothing past it is
// touched (the last byte lies against an inaccessible page).
TEST(CopyBlock2D, HugeRowsInPieces) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "billions of bytes are too slow under the sanitizers";
#endif
    const int64_t width = 2 * moxcc::cfa::kCopyBlockPiece + 4099;  // beyond a 32-bit length
    moxtest::SparseMapping src(size_t(width), 4096), dst(size_t(width), 4096);
    // Both start at the same offset within their repeated blocks, so each
    // destination block ends up as the source block.
    for (size_t i = 0; i < moxtest::SparseMapping::kBlock; ++i) src.data()[i] = uint8_t(i * 131 + (i >> 11) + 7);
    std::memset(dst.data(), 0, moxtest::SparseMapping::kBlock);
    ASSERT_EQ(moxcc::cfa::CopyBlock2D(src.data(), 0, dst.data(), 0, {width, 1}), StatusOk);
    EXPECT_EQ(std::memcmp(src.data(), dst.data(), moxtest::SparseMapping::kBlock), 0);
    EXPECT_EQ(dst.data()[width - 1], src.data()[width - 1]);
}

}  // namespace
