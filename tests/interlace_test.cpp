// Interlace-aware 4:2:0 <-> 4:2:2: each export's checks, its bytes against
// a model written from the field rules on every code path (odd widths and
// heights that are not multiples of 4 give StatusOddSize and leave the rest
// untouched; misaligned pointers and steps from the sweep), and the
// documented values.
#include <gtest/gtest.h>

#include <vector>

#include "moxcc.h"
#include "ycbcr_sampling/interlace_forms.h"
#include "ycbcr_sampling_cases.h"

namespace {

using namespace sampling_test;
namespace bytes = moxtest::bytes;
namespace ys = moxcc::ycbcr_sampling;
using bytes::Invoke;

// ------------------------------------------------------------ the model
// Written from the rules, apart from the library's forms header.

// Output chroma row r of the up-conversion from the 4:2:0 rows `c` (h luma rows).
int Up(const std::function<int(int64_t)>& c, int64_t r, int64_t h) {
    if (r < 2) return c(r);
    if (r >= h - 2) return c(h / 2 - 2 + (r - (h - 2)));
    const int64_t k = (r - 2) / 4;
    switch ((r - 2) % 4) {
        case 0: return (5 * c(2 * k) + 3 * c(2 * k + 2) + 4) >> 3;
        case 1: return (7 * c(2 * k + 1) + c(2 * k + 3) + 4) >> 3;
        case 2: return (c(2 * k) + 7 * c(2 * k + 2) + 4) >> 3;
        default: return (3 * c(2 * k + 1) + 5 * c(2 * k + 3) + 4) >> 3;
    }
}
// Output chroma row j of the down-conversion from the 4:2:2 rows `c`.
int Down(const std::function<int(int64_t)>& c, int64_t j) {
    const int64_t k = j / 2;
    return j % 2 == 0 ? (3 * c(4 * k) + c(4 * k + 2) + 2) >> 2 : (c(4 * k + 1) + 3 * c(4 * k + 3) + 2) >> 2;
}

void Put(ModelIo& io, int plane, int64_t row, int64_t x, int v) { io.D(plane, row, x, static_cast<uint8_t>(v)); }

// Planes to planes (up or down), luma copied.
bytes::Model PlanarModel(bool up) {
    return [up](ModelIo& io, int64_t w, int64_t h) {
        CopyLuma(io, w, h);
        for (int p = 1; p < 3; ++p) {
            for (int64_t i = 0; i < w / 2; ++i) {
                const auto c = [&](int64_t r) { return int{io.S(p, r, i)}; };
                if (up)
                    for (int64_t r = 0; r < h; ++r) Put(io, p, r, i, Up(c, r, h));
                else
                    for (int64_t j = 0; j < h / 2; ++j) Put(io, p, j, i, Down(c, j));
            }
        }
    };
}

// Planes to packed CbYCr422 rows.
void UpPacked(ModelIo& io, int64_t w, int64_t h) {
    for (int64_t i = 0; i < w / 2; ++i) {
        for (int64_t r = 0; r < h; ++r) {
            for (int p = 1; p < 3; ++p)
                Put(io, 0, r, 4 * i + 2 * (p - 1), Up([&](int64_t m) { return int{io.S(p, m, i)}; }, r, h));
            io.D(0, r, 4 * i + 1, 0, r, 2 * i);
            io.D(0, r, 4 * i + 3, 0, r, 2 * i + 1);
        }
    }
}

// Packed CbYCr422 rows to planes.
void DownPacked(ModelIo& io, int64_t w, int64_t h) {
    for (int64_t i = 0; i < w / 2; ++i) {
        for (int64_t r = 0; r < h; ++r) {
            io.D(0, r, 2 * i, 0, r, 4 * i + 1);
            io.D(0, r, 2 * i + 1, 0, r, 4 * i + 3);
        }
        for (int p = 1; p < 3; ++p)
            for (int64_t j = 0; j < h / 2; ++j)
                Put(io, p, j, i, Down([&](int64_t r) { return int{io.S(0, r, 4 * i + 2 * (p - 1))}; }, j));
    }
}

// ------------------------------------------------------------ the cases

std::vector<Case> MakeCases() {
    using namespace bytes;
    const auto c = [](Case x) {
        x.minHeight = 4, x.rowBlock = 4, x.roundedStatus = StatusOddSize;
        return x;
    };
    const CheckOrder planes = {NullSrcArray(), NullDstArray(), NullSrcPlanes(), NullDstPlanes(),
                               Width(2),       Height(4),      NullSrcSteps(),  NullDstSteps()};
    return {
        c({.name = "YCbCr420To422_Interlace_8u_P3R",
           .src = Planes(2, 2),
           .dst = Planes(2, 1),
           .checks = planes,
           .call = Invoke(moxiYCbCr420To422_Interlace_8u_P3R),
           .drive = DriveWith(ys::YCbCr420To422_Interlace_8u_P3R),
           .model = PlanarModel(true)}),
        c({.name = "YCbCr420ToCbYCr422_Interlace_8u_P3C2R",
           .src = Planes(2, 2),
           .dst = Packed422(),
           .checks = {NullSrcArray(), NullDst(0), NullSrcPlanes(), Width(2), Height(4), NullSrcSteps()},
           .call = Invoke(moxiYCbCr420ToCbYCr422_Interlace_8u_P3C2R),
           .drive = DriveWith(ys::YCbCr420ToCbYCr422_Interlace_8u_P3C2R),
           .model = UpPacked}),
        c({.name = "YCbCr422To420_Interlace_8u_P3R",
           .src = Planes(2, 1),
           .dst = Planes(2, 2),
           .checks = planes,
           .call = Invoke(moxiYCbCr422To420_Interlace_8u_P3R),
           .drive = DriveWith(ys::YCbCr422To420_Interlace_8u_P3R),
           .model = PlanarModel(false)}),
        c({.name = "CbYCr422ToYCbCr420_Interlace_8u_C2P3R",
           .src = Packed422(),
           .dst = Planes(2, 2),
           .checks = {NullSrc(0), NullDstArray(), NullDstPlanes(), Width(2), Height(4), NullDstSteps()},
           .call = Invoke(moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R),
           .drive = DriveWith(ys::CbYCr422ToYCbCr420_Interlace_8u_C2P3R),
           .model = DownPacked}),
    };
}

// The block splits at heights 4 to 15 (h' = 4, 8, 12 and the rounded ones between).
const std::vector<bytes::Geometry>& InterlaceSweep() {
    static const auto g = bytes::SweepGeometries(bytes::SplitWidths(), {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    return g;
}

// The table, built once (known-value tests hold references into it).
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = MakeCases();
    return cases;
}

class Interlace : public ::testing::TestWithParam<Case> {};
TEST_P(Interlace, CheckOrder) { bytes::ExpectCheckOrder(GetParam()); }
TEST_P(Interlace, AgainstTheModel) { bytes::ExpectModel(GetParam(), InterlaceSweep()); }
TEST_P(Interlace, SelectsTheVectorRows) { bytes::ExpectVectorRowsSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Exports, Interlace, ::testing::ValuesIn(Cases()), CaseName);

// ------------------------------------------------------- known values

// Chroma sample of plane p, row r: distinct per row.
uint8_t RowCoded(int p, int64_t r, int64_t) { return static_cast<uint8_t>(p == 0 ? 50 : 10 * r + 100 * (p - 1) + 3); }

// Height 4 up: C[0], C[1], C[0], C[1]; height 8: rows 2 to 5 weighted from
// C[0] .. C[3], rows 6 and 7 copies of C[2] and C[3].
TEST(InterlaceKnown, UpAtHeights4And8) {
    const Case& c = Named(Cases(), "YCbCr420To422_Interlace_8u_P3R");
    // C[m] = 10 m + 3 (Cb): height 8 rows 2 .. 5 = (5*3 + 3*23 + 4) >> 3 = 11, (7*13 + 33 + 4) >> 3 = 16,
    // (3 + 7*23 + 4) >> 3 = 21, (3*13 + 5*33 + 4) >> 3 = 26.
    const std::vector<std::vector<int>> want = {{3, 13, 3, 13}, {3, 13, 11, 16, 21, 26, 23, 33}};
    for (const auto& rows : want) {
        const int h = static_cast<int>(rows.size());
        bytes::ExpectKnown(c, 2, h, RowCoded, [&](const bytes::Image& im) -> ::testing::AssertionResult {
            for (int r = 0; r < h; ++r)
                if (bytes::Destination(im, 1, r, 0) != rows[r] || bytes::Destination(im, 2, r, 0) != rows[r] + 100)
                    return ::testing::AssertionFailure() << "height " << h << " row " << r;
            return ::testing::AssertionSuccess();
        });
    }
}

// Height 4 down: (3 C[0] + C[2] + 2) >> 2 and (C[1] + 3 C[3] + 2) >> 2 =
// (9 + 23 + 2) >> 2 = 8 and (13 + 99 + 2) >> 2 = 28.
TEST(InterlaceKnown, DownAtHeight4) {
    const Case& c = Named(Cases(), "YCbCr422To420_Interlace_8u_P3R");
    bytes::ExpectKnown(c, 2, 4, RowCoded, [](const bytes::Image& im) -> ::testing::AssertionResult {
        if (bytes::Destination(im, 1, 0, 0) != 8 || bytes::Destination(im, 1, 1, 0) != 28 ||
            bytes::Destination(im, 2, 0, 0) != 108 || bytes::Destination(im, 2, 1, 0) != 128)
            return ::testing::AssertionFailure() << int{bytes::Destination(im, 1, 0, 0)} << ", "
                                                 << int{bytes::Destination(im, 1, 1, 0)};
        return ::testing::AssertionSuccess();
    });
}

// The weights at the extremes: full 255 rows stay 255, 0 and 255 alternating
// by field take the rounding term of each row.
TEST(InterlaceForms, Weights) {
    const auto up = ys::InterlaceUp(255, 255, 255, 255);
    for (uint8_t v : up.r) EXPECT_EQ(v, 255);
    const auto mixed = ys::InterlaceUp(0, 255, 255, 0);
    EXPECT_EQ(mixed.r[0], (3 * 255 + 4) >> 3);
    EXPECT_EQ(mixed.r[1], (7 * 255 + 4) >> 3);
    EXPECT_EQ(mixed.r[2], (7 * 255 + 4) >> 3);
    EXPECT_EQ(mixed.r[3], (3 * 255 + 4) >> 3);
    EXPECT_EQ(ys::InterlaceDownTop(1, 0), 1);     // (3 + 2) >> 2
    EXPECT_EQ(ys::InterlaceDownTop(0, 2), 1);     // (2 + 2) >> 2
    EXPECT_EQ(ys::InterlaceDownBottom(1, 0), 0);  // (1 + 2) >> 2
    EXPECT_EQ(ys::InterlaceDownBottom(255, 255), 255);
}

}  // namespace
