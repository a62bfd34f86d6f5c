// Chroma plane resampling between 4:2:0 and 1620 or 4:1:1: each export's
// checks (sizes that do not fit rejected), its bytes against a model written
// from the rules (which samples take the rounding mean and which the
// truncating one) on every code path, with negative steps on any plane, and
// the documented values.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "moxcc.h"
#include "ycbcr_sampling/chroma_planes_forms.h"
#include "ycbcr_sampling_cases.h"

namespace {

using namespace sampling_test;
namespace bytes = moxtest::bytes;
namespace ys = moxcc::ycbcr_sampling;
using bytes::Invoke;

// ------------------------------------------------------------ the model
// Written from the rules, apart from the library's forms header.

int A(int x, int y) { return (x + y + 1) >> 1; }
int T(int x, int y) { return (x + y) >> 1; }
int Mean(bool rounding, int x, int y) { return rounding ? A(x, y) : T(x, y); }

void Put(ModelIo& io, int plane, int64_t row, int64_t x, int v) { io.D(plane, row, x, static_cast<uint8_t>(v)); }

// w x h luma; the chroma rule on planes 1 and 2 with W4 = w / 4.
using ChromaRule = void (*)(ModelIo& io, int plane, int64_t w4, int64_t h);
bytes::Model Resampled(ChromaRule rule) {
    return [rule](ModelIo& io, int64_t w, int64_t h) {
        CopyLuma(io, w, h);
        for (int p = 1; p < 3; ++p) rule(io, p, w / 4, h);
    };
}

void To1620(ModelIo& io, int p, int64_t w4, int64_t h) {
    for (int64_t k = 0; k < h / 4; ++k)
        for (int64_t i = 0; i < w4; ++i) io.D(p, k, i, p, 2 * k, 2 * i);
}

// The rounding mean for samples below 32 floor(W4 / 32).
void To411(ModelIo& io, int p, int64_t w4, int64_t h) {
    const int64_t n = h / 2, split = w4 / 32 * 32;
    for (int64_t k = 0; k + 1 < n; ++k) {
        for (int64_t i = 0; i < w4; ++i) {
            io.D(p, 2 * k, i, p, k, 2 * i);
            Put(io, p, 2 * k + 1, i, Mean(i < split, io.S(p, k, 2 * i), io.S(p, k + 1, 2 * i)));
        }
    }
    for (int64_t i = 0; i < w4; ++i) {
        io.D(p, 2 * n - 2, i, p, n - 1, 2 * i);
        io.D(p, 2 * n - 1, i, p, n - 1, 2 * i);
    }
}

// The stretched rows' bound: 16 floor((W4 - 1) / 16).
int64_t StretchBound(int64_t w4) { return (w4 - 1) / 16 * 16; }

void From411(ModelIo& io, int p, int64_t w4, int64_t h) {
    const int64_t split = StretchBound(w4);
    for (int64_t j = 0; j < h / 2; ++j) {
        for (int64_t i = 0; i + 1 < w4; ++i) {
            io.D(p, j, 2 * i, p, 2 * j, i);
            Put(io, p, j, 2 * i + 1, Mean(i < split, io.S(p, 2 * j, i), io.S(p, 2 * j, i + 1)));
        }
        io.D(p, j, 2 * w4 - 2, p, 2 * j, w4 - 1);
        io.D(p, j, 2 * w4 - 1, p, 2 * j, w4 - 1);
    }
}

// The table of the 1620 up-conversion, case by case.
void From1620(ModelIo& io, int p, int64_t w4, int64_t h) {
    const int64_t h4 = h / 4, bound = StretchBound(w4);
    for (int64_t k = 0; k < h4; ++k) {
        for (int64_t i = 0; i < w4; ++i) {
            const bool lastRow = k == h4 - 1, lastColumn = i == w4 - 1;
            const int a = io.S(p, k, i);
            const int b = lastColumn ? a : io.S(p, k, i + 1);
            const int c = lastRow ? a : io.S(p, k + 1, i);
            const int d = lastRow || lastColumn ? a : io.S(p, k + 1, i + 1);
            int v[4];  // [2k][2i], [2k][2i+1], [2k+1][2i], [2k+1][2i+1]
            if (lastColumn) {
                v[0] = v[1] = a;
                v[2] = v[3] = lastRow ? a : T(a, c);
            } else if (i < bound) {
                v[0] = a, v[1] = A(a, b);
                v[2] = lastRow ? a : A(a, c);
                v[3] = lastRow ? a : A(A(a, b), A(c, d));
            } else {
                v[0] = a, v[1] = T(a, b);
                v[2] = lastRow ? a : T(a, c);
                v[3] = lastRow ? a : T(T(c, d), T(a, b));
            }
            for (int q = 0; q < 4; ++q) Put(io, p, 2 * k + q / 2, 2 * i + q % 2, v[q]);
        }
    }
}

// ------------------------------------------------------------ the cases

std::vector<Case> MakeCases() {
    using namespace bytes;
    // Sizes that do not fit: a width of 6, a height of 6 (of 3 to 4:1:1).
    const auto checks = [](int minHeight, int oddHeight) {
        return CheckOrder{NullSrcArray(), NullDstArray(), NullSrcPlanes(),    NullDstPlanes(),
                          Width(4),       Height(minHeight), WidthIs(6),      HeightIs(oddHeight),
                          NullSrcSteps(), NullDstSteps()};
    };
    const auto c = [&](Case x, int rows) {
        x.minWidth = 4, x.minHeight = rows, x.columns = 4, x.rowBlock = rows, x.exact = true;
        x.checks = checks(rows, rows == 4 ? 6 : 3);
        return x;
    };
    return {
        c({.name = "YCbCr1620To420_8u_P3R",
           .src = Planes(4, 4),
           .dst = Planes(2, 2),
           .call = Invoke(moxiYCbCr1620To420_8u_P3R),
           .drive = DriveWith(ys::YCbCr1620To420_8u_P3R),
           .model = Resampled(From1620)},
          4),
        c({.name = "YCbCr420To1620_8u_P3R",
           .src = Planes(2, 2),
           .dst = Planes(4, 4),
           .call = Invoke(moxiYCbCr420To1620_8u_P3R),
           .drive = DriveWith(ys::YCbCr420To1620_8u_P3R),
           .model = Resampled(To1620)},
          4),
        c({.name = "YCbCr411To420_8u_P3R",
           .src = Planes(4, 1),
           .dst = Planes(2, 2),
           .call = Invoke(moxiYCbCr411To420_8u_P3R),
           .drive = DriveWith(ys::YCbCr411To420_8u_P3R),
           .model = Resampled(From411)},
          4),
        c({.name = "YCbCr420To411_8u_P3R",
           .src = Planes(2, 2),
           .dst = Planes(4, 1),
           .call = Invoke(moxiYCbCr420To411_8u_P3R),
           .drive = DriveWith(ys::YCbCr420To411_8u_P3R),
           .model = Resampled(To411)},
          2),
    };
}

// Widths across the bounds (W4 of 15 to 18, 31 to 34, 63 to 66) and small
// ones; heights of 2 to 16 (the sizes that do not fit are skipped: the
// check order rejects them).
const std::vector<bytes::Geometry>& ChromaSweep() {
    static const auto g = [] {
        std::vector<int> w;
        for (int i = 4; i <= 24; i += 4) w.push_back(i);
        for (auto [lo, hi] : {std::pair{60, 72}, {124, 136}, {252, 264}})
            for (int i = lo; i <= hi; i += 4) w.push_back(i);
        return bytes::SweepGeometries(w, {2, 4, 6, 8, 12, 16});
    }();
    return g;
}

// The table, built once (known-value tests hold references into it).
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = MakeCases();
    return cases;
}

class ChromaPlanes : public ::testing::TestWithParam<Case> {};
TEST_P(ChromaPlanes, CheckOrder) { bytes::ExpectCheckOrder(GetParam()); }
TEST_P(ChromaPlanes, AgainstTheModel) { bytes::ExpectModel(GetParam(), ChromaSweep()); }
TEST_P(ChromaPlanes, SelectsTheVectorRows) { bytes::ExpectVectorRowsSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Exports, ChromaPlanes, ::testing::ValuesIn(Cases()), CaseName);

// Every plane with a negative step against every plane with a positive one:
// the same bytes in the same rows.
TEST(ChromaPlanes, NegativeStepsGiveThePlanesOfPositiveOnes) {
    for (const Case& c : Cases()) {
        for (int w : {64, 132}) {
            bytes::Geometry up, down;
            up.width = down.width = w;
            up.height = down.height = 8;
            down.srcNegative = {true, true, true};
            down.dstNegative = {true, true, true};
            bytes::Image a = bytes::MakeImage(c, up, bytes::Fill::kPositions, 3);
            bytes::Image b = bytes::MakeImage(c, down, bytes::Fill::kPositions, 3);
            ASSERT_EQ(c.call(a.args), StatusOk) << c.name;
            ASSERT_EQ(c.call(b.args), StatusOk) << c.name;
            for (size_t p = 0; p < a.dst.size(); ++p)
                for (int r = 0; r < a.dst[p].shape().rows; ++r)
                    for (int64_t x = 0; x < a.dst[p].shape().rowBytes; ++x)
                        ASSERT_EQ(bytes::Destination(a, int(p), r, x), bytes::Destination(b, int(p), r, x))
                            << c.name << ", width " << w << ", plane " << p << " row " << r << " byte " << x;
        }
    }
}

// ------------------------------------------------------- known values

::testing::AssertionResult Fails(const char* what, int64_t r, int64_t x, int got, int want) {
    return ::testing::AssertionFailure() << what << " row " << r << " sample " << x << ": " << got << ", not " << want;
}

// 1620 of one chroma row (4 x 4): each 2 x 2 block of 4:2:0 samples holds
// its source sample four times.
TEST(ChromaPlanesKnown, OneRowOf1620) {
    const Case& c = Named(Cases(), "YCbCr1620To420_8u_P3R");
    bytes::ExpectKnown(c, 4, 4, [](int p, int64_t, int64_t x) { return static_cast<uint8_t>(p * 40 + x); },
                       [](const bytes::Image& im) {
                           for (int p = 1; p < 3; ++p)
                               for (int r = 0; r < 2; ++r)
                                   for (int x = 0; x < 2; ++x)
                                       if (bytes::Destination(im, p, r, x) != p * 40)
                                           return Fails("1620 to 4:2:0", r, x, bytes::Destination(im, p, r, x), p * 40);
                           return ::testing::AssertionSuccess();
                       });
}

// 4:2:0 of one row (4 x 2): both 4:1:1 rows hold sample 0.
TEST(ChromaPlanesKnown, OneRowOf420To411) {
    const Case& c = Named(Cases(), "YCbCr420To411_8u_P3R");
    bytes::ExpectKnown(c, 4, 2, [](int p, int64_t, int64_t x) { return static_cast<uint8_t>(p * 40 + 7 * x); },
                       [](const bytes::Image& im) {
                           for (int p = 1; p < 3; ++p)
                               for (int r = 0; r < 2; ++r)
                                   if (bytes::Destination(im, p, r, 0) != p * 40)
                                       return Fails("4:2:0 to 4:1:1", r, 0, bytes::Destination(im, p, r, 0), p * 40);
                           return ::testing::AssertionSuccess();
                       });
}

// 4:1:1 rows 0, 1, 0, 1, ... at width 72 (W4 = 18): the means below 16 are
// (0 + 1 + 1) >> 1 = 1, the one at 16 is (0 + 1) >> 1 = 0, the last two
// samples 1, 1.
TEST(ChromaPlanesKnown, StretchedRowAcrossItsBound) {
    const Case& c = Named(Cases(), "YCbCr411To420_8u_P3R");
    bytes::ExpectKnown(c, 72, 4, [](int p, int64_t, int64_t x) { return static_cast<uint8_t>(p == 0 ? 9 : x % 2); },
                       [](const bytes::Image& im) {
                           for (int p = 1; p < 3; ++p) {
                               for (int r = 0; r < 2; ++r) {
                                   for (int i = 0; i < 18; ++i) {
                                       const int want = i < 16 ? 1 : i == 16 ? 0 : 1;
                                       const int got = bytes::Destination(im, p, r, 2 * i + 1);
                                       if (got != want) return Fails("4:1:1 to 4:2:0", r, 2 * i + 1, got, want);
                                   }
                                   if (bytes::Destination(im, p, r, 34) != 1) return Fails("last", r, 34, 0, 1);
                               }
                           }
                           return ::testing::AssertionSuccess();
                       });
}

// Rows of 0 over rows of 1: at width 128 (W4 = 32) every interpolated
// 4:1:1 sample is A(0, 1) = 1; at width 132 the 33rd is T(0, 1) = 0.
TEST(ChromaPlanesKnown, InterpolatedRowsAcrossTheBound) {
    const Case& c = Named(Cases(), "YCbCr420To411_8u_P3R");
    for (int w : {128, 132}) {
        bytes::ExpectKnown(
            c, w, 4, [](int p, int64_t r, int64_t) { return static_cast<uint8_t>(p == 0 ? 9 : r % 2); },
            [w](const bytes::Image& im) {
                for (int p = 1; p < 3; ++p) {
                    for (int i = 0; i < w / 4; ++i) {
                        const int want = i < 32 ? 1 : 0;
                        const int got = bytes::Destination(im, p, 1, i);
                        if (got != want) return Fails("4:2:0 to 4:1:1", 1, i, got, want);
                    }
                }
                return ::testing::AssertionSuccess();
            });
    }
}

// 4:2:0 to 1620 and back gives each 4:2:0 sample [2k][2i] its value.
TEST(ChromaPlanesKnown, RoundTripKeepsTheEvenPositions) {
    for (int w : {4, 68, 264}) {
        const int h = 12, cw = w / 2, ch = h / 2;
        std::vector<uint8_t> y(w * h), c420[2], c1620[2], back[2], yOut(w * h), yBack(w * h);
        for (int p = 0; p < 2; ++p) {
            c420[p].resize(cw * ch);
            for (size_t i = 0; i < c420[p].size(); ++i) c420[p][i] = static_cast<uint8_t>(i * 37 + p * 101 + 5);
            c1620[p].resize(w / 4 * h / 4);
            back[p].resize(cw * ch);
        }
        const uint8_t* src[] = {y.data(), c420[0].data(), c420[1].data()};
        uint8_t* mid[] = {yOut.data(), c1620[0].data(), c1620[1].data()};
        const uint8_t* midIn[] = {yOut.data(), c1620[0].data(), c1620[1].data()};
        uint8_t* out[] = {yBack.data(), back[0].data(), back[1].data()};
        const int32_t steps420[] = {w, cw, cw}, steps1620[] = {w, w / 4, w / 4};
        ASSERT_EQ(moxiYCbCr420To1620_8u_P3R(src, steps420, mid, steps1620, {w, h}), StatusOk);
        ASSERT_EQ(moxiYCbCr1620To420_8u_P3R(midIn, steps1620, out, steps420, {w, h}), StatusOk);
        for (int p = 0; p < 2; ++p)
            for (int r = 0; r < ch; r += 2)
                for (int x = 0; x < cw; x += 2)
                    ASSERT_EQ(back[p][r * cw + x], c420[p][r * cw + x]) << "width " << w << " row " << r << " " << x;
    }
}

// The bounds against values worked out by hand.
TEST(ChromaPlanesForms, Bounds) {
    EXPECT_EQ(ys::Chroma420To411Split(31), 0);
    EXPECT_EQ(ys::Chroma420To411Split(33), 32);
    EXPECT_EQ(ys::Chroma420To411Split(64), 64);
    EXPECT_EQ(ys::StretchSplit(1), 0);
    EXPECT_EQ(ys::StretchSplit(16), 0);
    EXPECT_EQ(ys::StretchSplit(17), 16);
    EXPECT_EQ(ys::StretchSplit(65), 64);
}

}  // namespace
