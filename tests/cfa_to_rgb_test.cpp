// CFA to RGB: checks, the rules on hand-computed values, a model of every
// pixel (frame and interior) on random images for all grids and regions,
// clipping, 8-bit against 16-bit, and vector against base with the source
// against guard pages.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "demosaic_cfa/cfa_to_rgb.h"
#include "moxcc.h"
#include "support/harness.h"

namespace {

using moxcc::Isa;

// The colour letters of each grid's top-left tile, in reading order.
const char* const kTiles[4] = {"BGGR", "RGGB", "GBRG", "GRBG"};

char ColourAt(CfaGrid grid, int X, int Y) { return kTiles[grid][(X & 1) + 2 * (Y & 1)]; }

struct Image {
    int W, H;
    std::vector<uint16_t> v;  // row-major, W samples per row
    uint16_t at(int X, int Y) const { return v[size_t(Y) * W + X]; }
};

Image RandomImage(int W, int H, int maxValue, moxtest::Random& rng) {
    Image img{W, H, std::vector<uint16_t>(size_t(W) * H)};
    for (auto& s : img.v) s = static_cast<uint16_t>(rng.Int(0, maxValue));
    return img;
}

// The expected R, G, B of pixel (X, Y), written from the rules' wording: a
// mean over the neighbours of the wanted colour that exist; four round
// (sum + 2) >> 2, two (sum + 1) >> 1, one is taken as it is, and three (an
// image edge) count the one whose opposite is missing twice. Interior red
// and blue sites choose their green by the changes two pixels away.
std::array<int, 3> Model(const Image& img, CfaGrid grid, int X, int Y) {
    const int W = img.W, H = img.H;
    const char own = ColourAt(grid, X, Y);
    const bool interior = X >= 2 && X <= W - 3 && Y >= 2 && Y <= H - 3;
    auto mean = [&](const std::vector<std::pair<int, int>>& offsets) {
        int sum = 0, n = 0, twice = 0;
        for (auto [dy, dx] : offsets) {
            const int x = X + dx, y = Y + dy;
            if (x < 0 || x >= W || y < 0 || y >= H) continue;
            sum += img.at(x, y), ++n;
            const int ox = X - dx, oy = Y - dy;
            if (ox < 0 || ox >= W || oy < 0 || oy >= H) twice = img.at(x, y);
        }
        if (n == 4) return (sum + 2) >> 2;
        if (n == 3) return (sum + twice + 2) >> 2;
        if (n == 2) return (sum + 1) >> 1;
        return sum;
    };
    std::array<int, 3> out{};
    const std::string rgb = "RGB";
    for (int c = 0; c < 3; ++c) {
        const char want = rgb[c];
        if (want == own) {
            out[c] = img.at(X, Y);
        } else if (own == 'G') {
            // Red or blue: left and right, or above and below.
            const bool sideways = ColourAt(grid, X + 1, Y) == want;
            out[c] = sideways ? mean({{0, -1}, {0, 1}}) : mean({{-1, 0}, {1, 0}});
        } else if (want != 'G') {
            out[c] = mean({{-1, -1}, {-1, 1}, {1, -1}, {1, 1}});
        } else if (!interior) {
            out[c] = mean({{-1, 0}, {1, 0}, {0, -1}, {0, 1}});
        } else {
            const int dv = std::abs(img.at(X, Y - 2) - img.at(X, Y + 2));
            const int dh = std::abs(img.at(X - 2, Y) - img.at(X + 2, Y));
            out[c] = dv < dh ? mean({{-1, 0}, {1, 0}}) : dv > dh ? mean({{0, -1}, {0, 1}})
                                                                 : mean({{-1, 0}, {1, 0}, {0, -1}, {0, 1}});
        }
    }
    return out;
}

// A call on `img` as T samples with rows `srcPad` samples apart beyond W, and
// a destination of exactly the region's pixels plus gaps, filled with a
// sentinel. Returns the status; `dst` keeps the whole buffer.
template <class T>
struct Call {
    std::vector<T> src, dst;
    int dstStepSamples = 0;
    Status Run(const Image& img, RoiRect roi, CfaGrid grid, Isa isa, int srcPad = 0, int dstPad = 3) {
        const int srcStep = img.W + srcPad;
        src.assign(size_t(srcStep) * img.H, T(0x5a5a));
        for (int y = 0; y < img.H; ++y)
            for (int x = 0; x < img.W; ++x) src[size_t(y) * srcStep + x] = static_cast<T>(img.at(x, y));
        dstStepSamples = 3 * std::max(roi.width, 1) + dstPad;
        dst.assign(size_t(dstStepSamples) * std::max(roi.height, 1), T(0xa5a5));
        const RoiSize size{img.W, img.H};
        const int bs = sizeof(T) * srcStep, bd = sizeof(T) * dstStepSamples;
        if constexpr (sizeof(T) == 1) {
            return moxcc::cfa::CfaToRgbDriver8u(src.data(), roi, size, bs, dst.data(), bd, grid, isa);
        } else {
            return moxcc::cfa::CfaToRgbDriver16u(src.data(), roi, size, bs, dst.data(), bd, grid, isa);
        }
    }
    T Out(const RoiRect& roi, int X, int Y, int c) const {
        return dst[size_t(Y - roi.y) * dstStepSamples + 3 * size_t(X - roi.x) + c];
    }
};

std::vector<Isa> AllIsas() {
    std::vector<Isa> v{Isa::kBase};
    if (moxcc::HostIsa() >= Isa::kAvx512) v.push_back(Isa::kAvx512);
    return v;
}

// Every destination sample of the region: the model inside the image, the
// sentinel outside it and in the gaps.
template <class T>
::testing::AssertionResult MatchesModel(const Call<T>& call, const Image& img, CfaGrid grid, const RoiRect& roi) {
    for (int r = 0; r < std::max(roi.height, 1); ++r) {
        for (int i = 0; i < call.dstStepSamples; ++i) {
            const int X = roi.x + i / 3, Y = roi.y + r, c = i % 3;
            const bool inRegion = i < 3 * roi.width && r < roi.height;
            const bool inImage = X >= 0 && X < img.W && Y >= 0 && Y < img.H;
            const int want = inRegion && inImage ? Model(img, grid, X, Y)[c] : T(0xa5a5);
            const int got = call.dst[size_t(r) * call.dstStepSamples + i];
            if (got != want) {
                return ::testing::AssertionFailure() << "pixel (" << X << ", " << Y << ") channel " << "RGB"[c % 3]
                                                     << ": " << got << ", want " << want << " (image " << img.W
                                                     << "x" << img.H << " grid " << grid << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(CfaToRgb, ChecksInOrderAndWriteNothing) {
    uint8_t src8[64] = {}, dst8[256];
    uint16_t src16[64] = {}, dst16[256];
    struct Case {
        bool nullSrc, nullDst;
        RoiSize size;
        CfaGrid grid;
        Status want;
    } cases[] = {
        {true, false, {4, 4}, 7, StatusNullPointer}, {false, true, {4, 4}, 7, StatusNullPointer},
        {false, false, {1, 4}, 7, StatusBadSize},    {false, false, {4, 1}, 7, StatusBadSize},
        {false, false, {2, 2}, 4, StatusBadGrid},    {false, false, {2, 2}, 0xffffffffu, StatusBadGrid},
        {false, false, {-3, 2}, 0, StatusBadSize},
    };
    for (const Case& c : cases) {
        std::memset(dst8, 0x11, sizeof dst8);
        std::memset(dst16, 0x11, sizeof dst16);
        const RoiRect roi{0, 0, 2, 2};
        EXPECT_EQ(moxiCFAToRGB_8u_C1C3R(c.nullSrc ? nullptr : src8, roi, c.size, 8, c.nullDst ? nullptr : dst8, 24,
                                        c.grid, 0),
                  c.want);
        EXPECT_EQ(moxiCFAToRGB_16u_C1C3R(c.nullSrc ? nullptr : src16, roi, c.size, 16,
                                         c.nullDst ? nullptr : dst16, 48, c.grid, 0),
                  c.want);
        for (uint8_t b : dst8) ASSERT_EQ(b, 0x11);
        for (uint16_t b : dst16) ASSERT_EQ(b, 0x1111);
    }
}

// A 5x5 RGGB image (centre red) with the given samples around the centre.
Image Centre(std::initializer_list<std::tuple<int, int, int>> samples, int fill = 0) {
    Image img{5, 5, std::vector<uint16_t>(25, static_cast<uint16_t>(fill))};
    for (auto [dy, dx, v] : samples) img.v[size_t(2 + dy) * 5 + 2 + dx] = static_cast<uint16_t>(v);
    return img;
}

TEST(CfaToRgb, EdgeDirectedGreenOnHandValues) {
    struct Case {
        Image img;
        int green;
    } cases[] = {
        // dv = 0 < dh = 800: the vertical pair, (10 + 13 + 1) >> 1.
        {Centre({{-2, 0, 500}, {2, 0, 500}, {0, -2, 100}, {0, 2, 900}, {-1, 0, 10}, {1, 0, 13}, {0, -1, 200}, {0, 1, 300}}), 12},
        // dv = 800 > dh = 0: the horizontal pair, (200 + 300 + 1) >> 1.
        {Centre({{-2, 0, 100}, {2, 0, 900}, {0, -2, 500}, {0, 2, 500}, {-1, 0, 10}, {1, 0, 13}, {0, -1, 200}, {0, 1, 300}}), 250},
        // dv = dh = 7: the four greens, (1 + 2 + 2 + 2 + 2) >> 2.
        {Centre({{-2, 0, 7}, {2, 0, 0}, {0, -2, 0}, {0, 2, 7}, {-1, 0, 1}, {1, 0, 2}, {0, -1, 2}, {0, 1, 2}}), 2},
    };
    for (const Case& c : cases) {
        for (Isa isa : AllIsas()) {
            Call<uint16_t> call;
            const RoiRect roi{2, 2, 1, 1};
            ASSERT_EQ(call.Run(c.img, roi, CfaGridRGGB, isa), StatusOk);
            EXPECT_EQ(call.Out(roi, 2, 2, 1), c.green) << moxtest::IsaName(isa);
        }
    }
}

TEST(CfaToRgb, MeansRoundHalfUp) {
    // Diagonals 1, 1, 1, 2 give 1 and 1, 1, 2, 2 give 2 (blue at the red centre);
    // a green pair 1, 2 gives 2 (red at the green site (3, 2)).
    for (auto [d, want] : {std::pair{2, 1}, std::pair{3, 2}}) {
        Image img = Centre({{-1, -1, 1}, {-1, 1, 1}, {1, -1, d == 3 ? 2 : 1}, {1, 1, 2}, {0, 0, 1}, {0, 2, 2}});
        for (Isa isa : AllIsas()) {
            Call<uint8_t> call;
            const RoiRect roi{2, 2, 2, 1};
            ASSERT_EQ(call.Run(img, roi, CfaGridRGGB, isa), StatusOk);
            EXPECT_EQ(call.Out(roi, 2, 2, 2), want);
            EXPECT_EQ(call.Out(roi, 3, 2, 0), 2);  // (1 + 2 + 1) >> 1
        }
    }
}

TEST(CfaToRgb, FrameOnHandValues) {
    {  // 2x2 RGGB: r, g1 / g2, b.
        Image img{2, 2, {10, 20, 31, 40}};
        Call<uint8_t> call;
        const RoiRect roi{0, 0, 2, 2};
        ASSERT_EQ(call.Run(img, roi, CfaGridRGGB, Isa::kBase), StatusOk);
        const int want[4][3] = {{10, 26, 40}, {10, 20, 40}, {10, 31, 40}, {10, 26, 40}};
        for (int p = 0; p < 4; ++p)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(call.Out(roi, p % 2, p / 2, c), want[p][c]) << p << c;
    }
    {  // Row 0 red site (2, 0): left 10, right 20, below 31 -> (10 + 20 + 62 + 2) >> 2.
        Image img{8, 4, std::vector<uint16_t>(32, 0)};
        img.v[1] = 10, img.v[3] = 20, img.v[8 + 2] = 31;
        Call<uint16_t> call;
        const RoiRect roi{2, 0, 1, 1};
        ASSERT_EQ(call.Run(img, roi, CfaGridRGGB, Isa::kBase), StatusOk);
        EXPECT_EQ(call.Out(roi, 2, 0, 1), 23);
    }
    {  // 5-wide GRBG: (4, 2) is green in a red row, R = left sample, B = (up + down + 1) >> 1.
        Image img{5, 5, std::vector<uint16_t>(25, 0)};
        img.v[2 * 5 + 3] = 77, img.v[1 * 5 + 4] = 4, img.v[3 * 5 + 4] = 7;
        Call<uint8_t> call;
        const RoiRect roi{4, 2, 1, 1};
        ASSERT_EQ(call.Run(img, roi, CfaGridGRBG, Isa::kBase), StatusOk);
        EXPECT_EQ(call.Out(roi, 4, 2, 0), 77);
        EXPECT_EQ(call.Out(roi, 4, 2, 2), 6);
    }
}

// Random images from 2x2 up, every grid, regions in each ring, the whole
// image, regions reaching past every edge; 8-bit and 16-bit; every code path.
TEST(CfaToRgb, MatchesModelOnRandomImages) {
    moxtest::Random rng(2024);
    const int sizes[] = {2, 3, 4, 5, 6, 7, 9, 12};
    for (int W : sizes) {
        for (int H : sizes) {
            const Image img8 = RandomImage(W, H, 255, rng), img16 = RandomImage(W, H, 65535, rng);
            for (CfaGrid grid = 0; grid < 4; ++grid) {
                std::vector<RoiRect> rois = {{0, 0, W, H}, {1, 1, W + 5, H + 5}, {2, 2, W - 4, H - 4},
                                             {-2, -1, W, H + 3}, {W - 1, H - 2, 3, 3}};
                for (int k = 0; k < 6; ++k) {
                    rois.push_back({rng.Int(-3, W), rng.Int(-3, H), rng.Int(0, W + 3), rng.Int(0, H + 3)});
                }
                for (const RoiRect& roi : rois) {
                    for (Isa isa : AllIsas()) {
                        Call<uint8_t> c8;
                        ASSERT_EQ(c8.Run(img8, roi, grid, isa), StatusOk);
                        ASSERT_TRUE(MatchesModel(c8, img8, grid, roi)) << roi.x << "," << roi.y << " " << roi.width
                                                                       << "x" << roi.height;
                        Call<uint16_t> c16;
                        ASSERT_EQ(c16.Run(img16, roi, grid, isa), StatusOk);
                        ASSERT_TRUE(MatchesModel(c16, img16, grid, roi)) << roi.x << "," << roi.y << " "
                                                                         << roi.width << "x" << roi.height;
                    }
                }
            }
        }
    }
}

TEST(CfaToRgb, ExtremeSamplesStayExact) {
    for (int v : {0, 255, 65535}) {
        Image img{9, 7, std::vector<uint16_t>(63, static_cast<uint16_t>(v))};
        for (Isa isa : AllIsas()) {
            const RoiRect roi{0, 0, 9, 7};
            Call<uint16_t> c16;
            ASSERT_EQ(c16.Run(img, roi, CfaGridGBRG, isa), StatusOk);
            for (int i = 0; i < 63 * 3; ++i) ASSERT_EQ(c16.Out(roi, i / 3 % 9, i / 27, i % 3), v);
        }
    }
}

TEST(CfaToRgb, EightBitEqualsSixteenBitBelow256) {
    moxtest::Random rng(7);
    const Image img = RandomImage(37, 11, 255, rng);
    for (CfaGrid grid = 0; grid < 4; ++grid) {
        for (Isa isa : AllIsas()) {
            const RoiRect roi{0, 0, 37, 11};
            Call<uint8_t> a;
            Call<uint16_t> b;
            ASSERT_EQ(a.Run(img, roi, grid, isa), StatusOk);
            ASSERT_EQ(b.Run(img, roi, grid, isa), StatusOk);
            for (int Y = 0; Y < 11; ++Y)
                for (int X = 0; X < 37; ++X)
                    for (int c = 0; c < 3; ++c) ASSERT_EQ(a.Out(roi, X, Y, c), b.Out(roi, X, Y, c));
        }
    }
}

// Regions reaching far: 64-bit clipping of x + width, negative origins with
// dst moved to the first pixel inside, origins at or past the far edges.
TEST(CfaToRgb, ClipsRegionsIn64Bits) {
    moxtest::Random rng(99);
    const Image img = RandomImage(10, 8, 255, rng);
    const RoiRect whole{0, 0, 10, 8};
    Call<uint8_t> ref;
    ASSERT_EQ(ref.Run(img, whole, CfaGridBGGR, Isa::kBase), StatusOk);
    struct Case {
        RoiRect roi;
        RoiRect inside;  // the part written, in image coordinates
    } cases[] = {
        {{3, 2, INT_MAX, INT_MAX}, {3, 2, 7, 6}},
        {{9, 7, INT_MAX - 8, 1}, {9, 7, 1, 1}},
        {{-2, -3, 5, 6}, {0, 0, 3, 3}},
        {{INT_MIN, 1, INT_MAX, 2}, {0, 0, 0, 0}},
        {{10, 0, 5, 5}, {0, 0, 0, 0}},
        {{0, 8, 5, 5}, {0, 0, 0, 0}},
        {{0, 0, 0, 5}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (Isa isa : AllIsas()) {
            // The destination of the part inside, addressed from the region's origin.
            const int dx = c.inside.x - c.roi.x, dy = c.inside.y - c.roi.y;
            const int stride = 3 * 10 + 2;
            std::vector<uint8_t> buf(size_t(stride) * 10 + 64, 0xa5);
            uint8_t* first = buf.data() + 32;
            uint8_t* dst = c.inside.width > 0 ? first - ptrdiff_t(dy) * stride - 3 * ptrdiff_t(dx) : first;
            std::vector<uint8_t> src(ref.src);
            ASSERT_EQ(moxcc::cfa::CfaToRgbDriver8u(src.data(), c.roi, RoiSize{10, 8}, 10, dst, stride, CfaGridBGGR, isa),
                      StatusOk);
            for (size_t i = 0; i < buf.size(); ++i) {
                const ptrdiff_t o = ptrdiff_t(i) - 32;
                const int r = o >= 0 ? int(o / stride) : -1, col = o >= 0 ? int(o % stride) : -1;
                const bool written = r >= 0 && r < c.inside.height && col < 3 * c.inside.width;
                const int want = written ? ref.Out(whole, c.inside.x + col / 3, c.inside.y + r, col % 3) : 0xa5;
                ASSERT_EQ(buf[i], want) << "region " << c.roi.x << "," << c.roi.y << " byte " << o;
            }
        }
    }
}

TEST(CfaToRgb, OddSixteenBitStepsDropTheOddByteAndReservedIsIgnored) {
    moxtest::Random rng(5);
    const Image img = RandomImage(9, 6, 4095, rng);
    std::vector<uint16_t> src(img.v.begin(), img.v.end());
    std::vector<uint16_t> a(9 * 3 * 6), b(9 * 3 * 6);
    const RoiRect roi{0, 0, 9, 6};
    ASSERT_EQ(moxiCFAToRGB_16u_C1C3R(src.data(), roi, {9, 6}, 18, a.data(), 54, CfaGridGRBG, 0), StatusOk);
    ASSERT_EQ(moxiCFAToRGB_16u_C1C3R(src.data(), roi, {9, 6}, 19, b.data(), 55, CfaGridGRBG, -12345), StatusOk);
    EXPECT_EQ(a, b);
}

// Vector against base: interiors of every width up to 140 and several
// heights, the image's last source byte against a guard page, the region's
// destination in a guarded plane with gaps.
template <class T>
void VectorMatchesBase(Isa isa) {
    moxtest::Random rng(31 + sizeof(T));
    for (int W = 5; W <= 144; ++W) {
        const int H = 5 + W % 4;
        const int srcStep = W + (W % 3) * 5;
        moxtest::GuardedBuffer srcBuf(sizeof(T) * (size_t(srcStep) * (H - 1) + W),
                                      W % 2 ? moxtest::Guard::kEnd : moxtest::Guard::kStart);
        rng.Fill(srcBuf.data(), srcBuf.size());
        if (sizeof(T) == 2) {  // keep 12-bit data sometimes, full range otherwise
            if (W % 4 == 0) for (size_t i = 1; i < srcBuf.size(); i += 2) srcBuf.data()[i] &= 0x0f;
        }
        const T* src = reinterpret_cast<const T*>(srcBuf.data());
        for (const RoiRect roi : {RoiRect{0, 0, W, H}, RoiRect{2, 2, W - 4, H - 4}, RoiRect{3, 1, W - 3, H - 2}}) {
            const moxtest::PlaneShape shape{int64_t(sizeof(T)) * 3 * roi.width, roi.height, 3 * int(sizeof(T)), W % 5 == 1};  // whole samples of gap
            moxtest::Plane a(shape), b(shape);
            a.Fill(0x3c), b.Fill(0x3c);
            const RoiSize size{W, H};
            if constexpr (sizeof(T) == 1) {
                ASSERT_EQ(moxcc::cfa::CfaToRgbDriver8u(src, roi, size, srcStep, a.row0(), a.step(), W % 4, Isa::kBase), 0);
                ASSERT_EQ(moxcc::cfa::CfaToRgbDriver8u(src, roi, size, srcStep, b.row0(), b.step(), W % 4, isa), 0);
            } else {
                auto* da = reinterpret_cast<uint16_t*>(a.row0());
                auto* db = reinterpret_cast<uint16_t*>(b.row0());
                ASSERT_EQ(moxcc::cfa::CfaToRgbDriver16u(src, roi, size, 2 * srcStep, da, a.step(), W % 4, Isa::kBase), 0);
                ASSERT_EQ(moxcc::cfa::CfaToRgbDriver16u(src, roi, size, 2 * srcStep, db, b.step(), W % 4, isa), 0);
            }
            ASSERT_TRUE(a.SameBytes(b)) << "width " << W << " region x " << roi.x;
            const std::vector<uint8_t> filled(a.buffer().size(), 0x3c);
            ASSERT_TRUE(a.GapsUnchanged(filled)) << "width " << W << " region x " << roi.x;
        }
    }
}

TEST(CfaToRgb, VectorMatchesBase) {
    for (Isa isa : moxtest::VectorIsas()) {
        VectorMatchesBase<uint8_t>(isa);
        VectorMatchesBase<uint16_t>(isa);
    }
    if (moxtest::VectorIsas().empty()) GTEST_SKIP() << "no AVX-512";
}

}  // namespace

namespace {

// Interiors whose destination reaches the streaming size: whole blocks are
// stored past the caches from a 64-byte boundary on; every start address of
// the rows gives the same bytes as the base code.
template <class T>
void LargeMatchesBase(Isa isa) {
    const int W = sizeof(T) == 1 ? 1503 : 1001, H = sizeof(T) == 1 ? 1000 : 760;
    ASSERT_GE(int64_t(W - 4) * (H - 4) * 3 * int64_t(sizeof(T)), moxcc::cfa::kCfaStreamMinBytes);
    std::vector<T> src(size_t(W) * H);
    moxtest::Random rng(8);
    for (auto& s : src) s = static_cast<T>(rng.Int(0, sizeof(T) == 1 ? 255 : 65535));
    for (int shift : {0, 1, 7, 32}) {  // samples of misalignment of the destination
        const int stride = 3 * W + 5;  // odd: every row starts elsewhere within its cache line
        std::vector<T> a(size_t(stride) * H + 64, T(1)), b(a);
        for (CfaGrid grid : {CfaGridRGGB, CfaGridGBRG}) {
            if constexpr (sizeof(T) == 1) {
                moxcc::cfa::CfaToRgbDriver8u(src.data(), {0, 0, W, H}, {W, H}, W, a.data() + shift, stride, grid, Isa::kBase);
                moxcc::cfa::CfaToRgbDriver8u(src.data(), {0, 0, W, H}, {W, H}, W, b.data() + shift, stride, grid, isa);
            } else {
                moxcc::cfa::CfaToRgbDriver16u(src.data(), {0, 0, W, H}, {W, H}, 2 * W, a.data() + shift, 2 * stride,
                                              grid, Isa::kBase);
                moxcc::cfa::CfaToRgbDriver16u(src.data(), {0, 0, W, H}, {W, H}, 2 * W, b.data() + shift, 2 * stride,
                                              grid, isa);
            }
            ASSERT_TRUE(a == b) << "misalignment " << shift << " grid " << grid;
        }
    }
}

TEST(CfaToRgb, StreamedInteriorsMatchBase) {
    if (moxtest::VectorIsas().empty()) GTEST_SKIP() << "no AVX-512";
    LargeMatchesBase<uint8_t>(Isa::kAvx512);
    LargeMatchesBase<uint16_t>(Isa::kAvx512);
}

}  // namespace
