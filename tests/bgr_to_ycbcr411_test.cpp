// BGR -> YCbCr 4:1:1: check order (with the refused null step array), the
// forms on known colours, the column split, incomplete groups neither read
// nor written, and vector kernels against base.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "frame/isa.h"
#include "moxcc.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "ycbcr_encode/bgr_to_ycbcr411_forms.h"

namespace {

using moxcc::Isa;
using moxtest::Guard;
using moxtest::Plane;
using moxtest::PlaneShape;
namespace enc = moxcc::ycbcr_encode;

using moxtest::AllIsas;

// Turns a driver that takes an Image into a plain function over raw pointers and steps. The driver
// is a template argument, so each instantiation has an ordinary address that fits Family::driver,
// with no captured state.
template <Status (*Driver)(const moxcc::Image<moxcc::SrcSide<uint8_t, 1>, moxcc::DstSide<uint8_t, 3>>&, Isa)>
Status Drive(const uint8_t* src, int srcStep, uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi, Isa isa) {
    return Driver({.src = moxcc::Interleaved(src, srcStep),
                   .dst = moxcc::Planar<3>(dst, dstStep),
                   .width = roi.width,
                   .height = roi.height},
                  isa);
}

// Pairs the two ways into one conversion: driver runs the instruction set it is told to, while
// exported has the public signature with no such choice. Tests that compare instruction sets or
// use unusual steps go through driver.
struct Family {
    const char* name;
    // Bytes from one pixel to the next. Blue, green and red sit in the first three, so with 4 the
    // last byte of each pixel is extra.
    int bpp;
    Status (*driver)(const uint8_t*, int, uint8_t* const[3], const int32_t[3], RoiSize, Isa);
    Status (*exported)(const uint8_t*, int32_t, uint8_t* const[3], const int32_t[3], RoiSize);
};
// The order matters: FourthByteHasNoInfluence picks the four-byte layout as element 1. The table
// must also keep static storage, because the lambdas built in Table() hold references to its
// elements.
const Family kFamilies[] = {
    {"C3P3R", 3, Drive<enc::BGRToYCbCr411_8u_C3P3R>, moxiBGRToYCbCr411_8u_C3P3R},
    {"AC4P3R", 4, Drive<enc::BGRToYCbCr411_8u_AC4P3R>, moxiBGRToYCbCr411_8u_AC4P3R},
};

// Y plane of w columns, Cb and Cr planes of w / 4 columns (at least one byte
// so they always exist), each with its own padding so the steps differ.
struct Dest {
    std::vector<Plane> planes;
    // Points at row 0 of each entry in planes, so it is valid only while this object's planes
    // live. With negative set, the matching step leads upward from there.
    uint8_t* ptr[3];
    int32_t step[3];
    Dest(int w, int h, int pad, bool negative, Guard guard, size_t offset) {
        const int64_t cw = std::max(w / 4, 1);
        planes.emplace_back(PlaneShape{w, h, pad, negative, guard, offset});
        planes.emplace_back(PlaneShape{cw, h, pad + 3, negative, guard, offset});
        planes.emplace_back(PlaneShape{cw, h, pad + 5, negative, guard, offset});
        // Pointers and steps are collected only after all three planes are in the vector, since a
        // later emplace_back could relocate the earlier elements.
        for (int i = 0; i < 3; ++i) {
            ptr[i] = planes[i].row0();
            step[i] = planes[i].step();
        }
    }
    void Fill(uint8_t v) {
        for (auto& p : planes) p.Fill(v);
    }
    // Returns one byte vector per plane in the order Y, Cb, Cr, so an index into the result
    // matches the same index in planes.
    std::vector<std::vector<uint8_t>> Snapshot() const {
        std::vector<std::vector<uint8_t>> s;
        for (const auto& p : planes) s.push_back(p.Snapshot());
        return s;
    }
};

// The row length is exactly w * bpp bytes, multiplied in 64 bits. With the default guard placement
// and no padding, nothing spare follows the last pixel.
Plane SourceFor(const Family& f, int w, int h, int pad = 0, bool negative = false, Guard guard = Guard::kEnd,
                size_t offset = 0) {
    return Plane(PlaneShape{int64_t{w} * f.bpp, h, pad, negative, guard, offset});
}

// Copies three bytes whatever the pixel size. In the four-byte layout the last byte of each pixel
// is left as it was, which the conversion must ignore.
void FillColour(Plane& src, const Family& f, int w, int h, std::array<uint8_t, 3> bgr) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) std::memcpy(src.Row(y) + x * f.bpp, bgr.data(), 3);
    }
}

// ---- the export table --------------------------------------------------------

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;

// Pixels where the exact form's luma sum sits within one of a multiple of 2^16.
moxtest::SourceFill EdgeFill(int channels) {
    return [channels](std::vector<Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        // The tuples depend only on the luma coefficients, so a single static list, built when a
        // fill first runs, serves both layouts. The channel count enters only below, where the
        // tuples are spread over the pixels.
        static const auto tuples = [] {
            const auto& s = enc::Bt601Video;
            std::vector<std::vector<int>> t;
            // Coefficients are given as b, g, r to match the byte order of a pixel. Swapping them
            // would aim the tuples at sums the conversion never forms for those bytes.
            for (auto& v : moxtest::BoundaryTuples({s.y.b, s.y.g, s.y.r}, s.yOffset, 16, 0, 255, 96, 1)) t.push_back(v);
            return t;
        }();
        moxtest::TupleFill(tuples, channels)(planes, w, h, rng);
    };
}

std::vector<ExportCase<>> Table() {
    // Luma has full width, and each chroma plane has one column for every four luma columns. No
    // plane is reduced vertically. Steps are per plane because the export takes an array of three.
    const moxtest::SideLayout ycc =
        moxtest::PlanesSide({moxtest::PlaneLayout{}, {.x = {4}}, {.x = {4}}}, moxtest::Steps::kPerPlane);
    std::vector<ExportCase<>> t;
    for (const Family& f : kFamilies) {
        t.push_back({.name = std::string("moxiBGRToYCbCr411_8u_") + f.name,
                     .src = moxtest::InterleavedSide(f.bpp),
                     .dst = ycc,
                     .minWidth = 4,
                     .checks = {Check::kNullSrc, Check::kNullDst, Check::kDstPlanes, Check::kSize, Check::kDstSteps},
                     .blockWidth = 4,
                     .call =
                         [&f](const Call<>& c) {
                             // The lambda outlives the loop and the function. Capturing f by
                             // reference works because f names an element of the static kFamilies,
                             // not a copy local to the loop.
                             return f.exported(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStepArray(), c.roi);
                         },
                     .drive =
                         [&f](const Call<>& c, Isa isa) {
                             return f.driver(c.Src(), c.SrcStep(), c.dst.data(), c.dstSteps.data(), c.roi, isa);
                         },
                     .edgeFill = EdgeFill(f.bpp)});
    }
    return t;
}

class BgrToYCbCr411Export : public ::testing::TestWithParam<ExportCase<>> {};
TEST_P(BgrToYCbCr411Export, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(BgrToYCbCr411Export, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(BgrToYCbCr411Export, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }
// The entry's name becomes the test name suffix, so it has to be unique and use only letters,
// digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(BgrToYCbCr411, BgrToYCbCr411Export, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name; });

// One row of width w, every pixel (B, G, R) = bgr; returns Y, Cb, Cr planes' rows.
struct RowOut {
    std::vector<uint8_t> y, cb, cr;
    Status status;
};
// Goes through the export, so the instruction set is whatever the library selects. Chroma rows are
// cut to w / 4 entries. For a width that is not a multiple of 4, the last luma entries would still
// hold the 0xFF fill.
RowOut ConvertRow(const Family& f, std::array<uint8_t, 3> bgr, int w) {
    Plane src = SourceFor(f, w, 1);
    FillColour(src, f, w, 1, bgr);
    Dest dst(w, 1, 0, false, Guard::kEnd, 0);
    dst.Fill(0xFF);
    RowOut out;
    out.status = f.exported(src.row0(), src.step(), dst.ptr, dst.step, RoiSize{w, 1});
    out.y.assign(dst.ptr[0], dst.ptr[0] + w);
    out.cb.assign(dst.ptr[1], dst.ptr[1] + w / 4);
    out.cr.assign(dst.ptr[2], dst.ptr[2] + w / 4);
    return out;
}

TEST(BgrToYCbCr411Forms, KnownColours) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        // Pure blue: Y 41, Cb 240, Cr 110 in both forms (width 4 exact, 16 fast).
        for (int w : {4, 16}) {
            const RowOut o = ConvertRow(f, {255, 0, 0}, w);
            EXPECT_EQ(o.status, StatusOk);
            for (int x = 0; x < w; ++x) EXPECT_EQ(o.y[x], 41) << "width " << w << " x " << x;
            for (int k = 0; k < w / 4; ++k) {
                EXPECT_EQ(o.cb[k], 240) << "width " << w;
                EXPECT_EQ(o.cr[k], 110) << "width " << w;
            }
        }
        // Pure green, width 20: groups 0-3 fast (Cb 54), group 4 exact (Cb 53).
        const RowOut g = ConvertRow(f, {0, 255, 0}, 20);
        EXPECT_EQ(g.status, StatusOk);
        for (int x = 0; x < 20; ++x) EXPECT_EQ(g.y[x], 145) << "x " << x;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(g.cb[k], k < 4 ? 54 : 53) << "group " << k;
            EXPECT_EQ(g.cr[k], 34) << "group " << k;
        }
        // Grey and the extremes.
        const RowOut black = ConvertRow(f, {0, 0, 0}, 32);
        const RowOut white = ConvertRow(f, {255, 255, 255}, 36);
        for (int x = 0; x < 32; ++x) EXPECT_EQ(black.y[x], 16);
        for (int x = 0; x < 36; ++x) EXPECT_EQ(white.y[x], 235);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(black.cb[k], 128);
        for (int k = 0; k < 9; ++k) EXPECT_EQ(white.cr[k], 128);
    }
}

TEST(BgrToYCbCr411Forms, FourthByteHasNoInfluence) {
    const Family& f = kFamilies[1];
    const int w = 52, h = 2;
    Dest a(w, h, 0, false, Guard::kEnd, 0), b(w, h, 0, false, Guard::kEnd, 0);
    a.Fill(0);
    b.Fill(0);
    for (Isa isa : AllIsas()) {
        Plane src = SourceFor(f, w, h);
        // Reseeding inside the loop gives every instruction set the same source pixels, so a
        // failure on one set can be compared with the others.
        moxtest::Random rng(11);
        src.FillRandom(rng);
        f.driver(src.row0(), src.step(), a.ptr, a.step, RoiSize{w, h}, isa);
        for (int y = 0; y < h; ++y) {
            // The XOR flips all eight bits, so every fourth byte is certain to differ from the
            // first run while blue, green and red stay the same. Any difference between a and b
            // then comes from that byte.
            for (int x = 0; x < w; ++x) src.Row(y)[4 * x + 3] ^= 0xFF;
        }
        f.driver(src.row0(), src.step(), b.ptr, b.step, RoiSize{w, h}, isa);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(a.planes[i].SameBytes(b.planes[i])) << moxtest::IsaName(isa);
    }
}

// Covers each width from 4 to 33, then short ranges around 48, 64, 96 and 128, so that rows end
// just before, on and just after those multiples of 16.
std::vector<int> SplitCrossingWidths() {
    std::vector<int> w;
    for (int i = 4; i <= 33; ++i) w.push_back(i);
    for (auto [lo, hi] : {std::pair{46, 49}, {62, 65}, {95, 97}, {127, 131}}) {
        for (int i = lo; i <= hi; ++i) w.push_back(i);
    }
    return w;
}

// Every whole group takes its column's form; the incomplete group's columns
// and chroma keep their bytes; status OddSize exactly when w mod 4 != 0.
TEST(BgrToYCbCr411Split, EveryGroupTakesItsColumnsForm) {
    for (const Family& f : kFamilies) {
        for (Isa isa : AllIsas()) {
            for (int w : SplitCrossingWidths()) {
                const int h = 3;
                SCOPED_TRACE(std::string(f.name) + " " + moxtest::IsaName(isa) + " width " + std::to_string(w));
                const bool negative = w % 2 == 1;  // rows running upward on every other width
                Plane src = SourceFor(f, w, h, 6, negative);
                moxtest::Random rng(w);
                src.FillRandom(rng);
                // Some pure green groups: their fast and exact Cb differ.
                for (int x = 0; x + 4 <= w; x += 12) {
                    // The literal is blue 0, green 255, red 0. It fills every third group of row
                    // 1, and the loop bound keeps it inside whole groups. Random pixels alone
                    // might seldom separate the two forms.
                    for (int i = 0; i < 4; ++i) std::memcpy(src.Row(1) + (x + i) * f.bpp, "\0\xff\0", 3);
                }
                Dest dst(w, h, 4, negative, Guard::kEnd, 0);
                dst.Fill(0xD7);
                const auto before = dst.Snapshot();
                const Status s = f.driver(src.row0(), src.step(), dst.ptr, dst.step, RoiSize{w, h}, isa);
                // An odd width is reported but does not stop the conversion. Width 7 returns
                // StatusOddSize, and its first group is still checked below.
                EXPECT_EQ(s, w % 4 ? StatusOddSize : StatusOk);
                // Also catches chroma written for the incomplete group. At width 7 the chroma rows
                // hold 7 / 4 = 1 byte, so a second value would land in the padding.
                for (int i = 0; i < 3; ++i) EXPECT_TRUE(dst.planes[i].GapsUnchanged(before[i]));
                for (int y = 0; y < h; ++y) {
                    for (int x0 = 0; x0 + 4 <= w; x0 += 4) {
                        // The form is decided once per group from its first column, because the
                        // four pixels share one Cb and one Cr.
                        const bool fast = x0 < enc::FastColumns411(w);
                        // Chroma takes the plain sums of four samples, each from 0 to 1020,
                        // without dividing first. Averaging here would lose the low bits that
                        // decide the rounding. Luma is computed from each pixel alone.
                        int sr = 0, sg = 0, sb = 0;
                        for (int x = x0; x < x0 + 4; ++x) {
                            const uint8_t* p = src.Row(y) + x * f.bpp;
                            sb += p[0];
                            sg += p[1];
                            sr += p[2];
                            // The forms take red, green, blue, the reverse of the byte order in
                            // memory, hence p[2] first.
                            const int want = fast ? enc::Form411Fast::Y(p[2], p[1], p[0]) : enc::Form411Exact::Y(p[2], p[1], p[0]);
                            ASSERT_EQ(dst.planes[0].Row(y)[x], want) << "Y x " << x << " y " << y;
                        }
                        const int k = x0 / 4;
                        ASSERT_EQ(dst.planes[1].Row(y)[k], fast ? enc::Form411Fast::Cb(sr, sg, sb) : enc::Form411Exact::Cb(sr, sg, sb)) << "Cb group " << k << " y " << y;
                        ASSERT_EQ(dst.planes[2].Row(y)[k], fast ? enc::Form411Fast::Cr(sr, sg, sb) : enc::Form411Exact::Cr(sr, sg, sb)) << "Cr group " << k << " y " << y;
                    }
                    for (int x = w - w % 4; x < w; ++x) ASSERT_EQ(dst.planes[0].Row(y)[x], 0xD7) << "untouched x " << x;
                    for (int k = w / 4; k < static_cast<int>(dst.planes[1].shape().rowBytes); ++k) {
                        ASSERT_EQ(dst.planes[1].Row(y)[k], 0xD7);
                        ASSERT_EQ(dst.planes[2].Row(y)[k], 0xD7);
                    }
                }
            }
        }
    }
}

// Width 7, height 3: columns 4-6 are not read (the source row ends at a
// guard page right after the whole groups) and not written.
TEST(BgrToYCbCr411Split, IncompleteGroupNeitherReadNorWritten) {
    for (const Family& f : kFamilies) {
        for (Isa isa : AllIsas()) {
            // The remainders modulo 4 are 3, 1, 3, 2 and 3, so each incomplete size occurs. The
            // whole parts are 4, 16, 32, 64 and 128 columns, which puts the end of the readable
            // bytes at different vector lengths.
            for (int w : {7, 17, 35, 66, 131}) {
                SCOPED_TRACE(std::string(f.name) + " " + moxtest::IsaName(isa) + " width " + std::to_string(w));
                const int whole = w - w % 4;
                for (int y = 0; y < 3; ++y) {
                    // One row per call; its bytes end exactly after the whole groups.
                    moxtest::GuardedBuffer src(static_cast<size_t>(whole) * f.bpp, Guard::kEnd);
                    moxtest::Random rng(w + y);
                    rng.Fill(src.data(), src.size());
                    Dest dst(w, 1, 0, false, Guard::kEnd, 0);
                    dst.Fill(0x11);
                    // A source step of 0 is harmless with a height of 1, as there is no second row
                    // to reach. For width 7 with three-byte pixels the buffer has 12 bytes, so
                    // reading column 4 would touch byte 12, past its end.
                    EXPECT_EQ(f.driver(src.data(), 0, dst.ptr, dst.step, RoiSize{w, 1}, isa), StatusOddSize);
                    for (int x = whole; x < w; ++x) EXPECT_EQ(dst.ptr[0][x], 0x11) << "x " << x;
                }
                // Several rows through the export: every row keeps its last columns.
                Plane src = SourceFor(f, w, 3, 5);
                moxtest::Random rng(w);
                src.FillRandom(rng);
                Dest dst(w, 3, 2, false, Guard::kEnd, 0);
                dst.Fill(0x22);
                // Here the source does contain the last columns, so this part checks writing only:
                // with three rows, the leftover columns must be skipped in each row and not just
                // at the end of the image.
                EXPECT_EQ(f.exported(src.row0(), src.step(), dst.ptr, dst.step, RoiSize{w, 3}), StatusOddSize);
                for (int y = 0; y < 3; ++y) {
                    for (int x = whole; x < w; ++x) EXPECT_EQ(dst.planes[0].Row(y)[x], 0x22) << "x " << x;
                }
            }
        }
    }
}

}  // namespace
