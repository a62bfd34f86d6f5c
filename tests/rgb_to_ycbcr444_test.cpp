// RGB -> YCbCr 4:4:4: check order, the forms on known colours, the column
// split of the generic kernels, the planar export's three paths (alignment,
// overlap, in place), and vector kernels against base.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "frame/isa.h"
#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "ycbcr_encode/rgb_to_ycbcr444_forms.h"

namespace {

using moxcc::Isa;
using moxtest::Guard;
using moxtest::Plane;
using moxtest::PlaneShape;
namespace enc = moxcc::ycbcr_encode;

using Rgb = std::array<uint8_t, 3>;

using moxtest::AllIsas;

// Colours on which the forms disagree, so every pixel shows which form it took.
const std::vector<Rgb>& TellingColours() {
    // Built on the first call and shared by later ones. The fixed seed makes every run draw the
    // same 97 colours, so a failure can be reproduced.
    static const std::vector<Rgb> pool = [] {
        std::vector<Rgb> v;
        moxtest::Random rng(7);
        while (v.size() < 97) {
            const Rgb c = {rng.Byte(), rng.Byte(), rng.Byte()};
            const enc::Ycc e = enc::Exact444(c[0], c[1], c[2]);
            const enc::Ycc g = enc::Generic16(c[0], c[1], c[2]);
            const enc::Ycc a = enc::AlignedPlanar16(c[0], c[1], c[2]);
            // One differing channel is enough here, because the tests compare all three. The
            // aligned form is held against the exact one on Y alone. The generic and aligned forms
            // are not compared with each other, so the pool doesn't promise to tell those two
            // apart.
            const bool genericDiffers = e.y != g.y || e.cb != g.cb || e.cr != g.cr;
            const bool alignedDiffers = a.y != e.y;
            if (genericDiffers && alignedDiffers) v.push_back(c);
        }
        return v;
    }();
    return pool;
}

// Fills pixel x of every row of an interleaved image with a telling colour
// (and random fourth bytes).
void FillTelling(Plane& p, int w, int h, int bpp, uint32_t rngSeed) {
    moxtest::Random rng(rngSeed);
    // Random bytes go in first because the colour copy below writes three bytes per pixel. With a
    // four-byte source the fourth byte stays random, so a kernel that let it leak into a result
    // would give a mismatch.
    p.FillRandom(rng);
    const auto& pool = TellingColours();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb& c = pool[rng.Int(0, static_cast<int>(pool.size()) - 1)];
            std::memcpy(p.Row(y) + x * bpp, c.data(), 3);
        }
    }
}

// ---- the four exports with an interleaved source ---------------------------

struct Family {
    // One row per export with an interleaved source. Driver and export take the destination as an
    // array of three pointers in both layouts, and an interleaved destination uses just the first.
    // That lets the tests loop over the families without branching on layout.
    const char* name;
    int srcBpp;
    int dstBpp;       // 0: three planes
    bool vbmiForms;   // asks the core library and has the exact VBMI forms
    void (*driver)(const uint8_t* src, int srcStep, uint8_t* const dst[3], int dstStep, RoiSize roi, Isa isa);

    // Templated on the destination so that the interleaved and the three-plane drivers share one
    // way of building the image.
    template <class Dst>
    static moxcc::Image<enc::Ycc444In1, Dst> Img(const uint8_t* s, int ss, Dst d, RoiSize r) {
        return {.src = moxcc::Interleaved(s, ss), .dst = d, .width = r.width, .height = r.height};
    }
    // The public entry point, which picks its own vector set, whereas the driver above is told
    // which one to run.
    Status (*exported)(const uint8_t* src, int srcStep, uint8_t* const dst[3], int dstStep, RoiSize roi);
};

// The position matters: the fourth-byte test takes entry 1 for AC4R. The array also has to outlive
// the export table, whose callbacks hold references to its elements.
const Family kFamilies[] = {
    {"C3R", 3, 3, true,
     [](const uint8_t* s, int ss, uint8_t* const d[3], int ds, RoiSize r, Isa i) {
         enc::RGBToYCbCr_8u_C3R(Family::Img(s, ss, moxcc::Interleaved(d[0], ds), r), i);
     },
     [](const uint8_t* s, int ss, uint8_t* const d[3], int ds, RoiSize r) {
         // A null plane array becomes a null image pointer here. Reading d[0] without the test
         // would dereference null before the export could report it.
         return moxiRGBToYCbCr_8u_C3R(s, ss, d ? d[0] : nullptr, ds, r);
     }},
    {"AC4R", 4, 4, true,
     [](const uint8_t* s, int ss, uint8_t* const d[3], int ds, RoiSize r, Isa i) {
         enc::RGBToYCbCr_8u_AC4R(Family::Img(s, ss, moxcc::Interleaved(d[0], ds), r), i);
     },
     [](const uint8_t* s, int ss, uint8_t* const d[3], int ds, RoiSize r) {
         return moxiRGBToYCbCr_8u_AC4R(s, ss, d ? d[0] : nullptr, ds, r);
     }},
    {"C3P3R", 3, 0, false,
     [](const uint8_t* s, int ss, uint8_t* const d[3], int ds, RoiSize r, Isa i) {
         enc::RGBToYCbCr_8u_C3P3R(Family::Img(s, ss, moxcc::Planar<3>(d, ds), r), i);
     },
     moxiRGBToYCbCr_8u_C3P3R},
    {"AC4P3R", 4, 0, false,
     [](const uint8_t* s, int ss, uint8_t* const d[3], int ds, RoiSize r, Isa i) {
         enc::RGBToYCbCr_8u_AC4P3R(Family::Img(s, ss, moxcc::Planar<3>(d, ds), r), i);
     },
     moxiRGBToYCbCr_8u_AC4P3R},
};

// A destination: one interleaved image or three planes of the same geometry.
struct Dest {
    // Owns the pixel memory that ptr points into. The pointers are collected while the vector is
    // still growing, so this relies on a Plane keeping its pixel memory in place when it is moved.
    std::vector<Plane> planes;
    uint8_t* ptr[3] = {nullptr, nullptr, nullptr};
    int step = 0;
    Dest(const Family& f, int w, int h, int pad, bool negative, Guard guard, size_t offset) {
        const int n = f.dstBpp ? 1 : 3;
        for (int i = 0; i < n; ++i) {
            // The shape's width is in bytes: 17 pixels make 68 bytes for a four-byte destination
            // but 17 for each of three planes.
            planes.emplace_back(PlaneShape{int64_t{w} * (f.dstBpp ? f.dstBpp : 1), h, pad, negative, guard, offset});
            ptr[i] = planes.back().row0();
        }
        // All planes are built from one shape, so the first plane's step serves for all of them.
        step = planes[0].step();
    }
    void Fill(uint8_t v) {
        for (auto& p : planes) p.Fill(v);
    }
    // Sample c (0 Y, 1 Cb, 2 Cr, 3 fourth byte) of pixel x in row y.
    uint8_t At(const Family& f, int x, int y, int c) const {
        // Sample 3 has a meaning only when dstBpp is 4. With three planes it would index past the
        // vector, and with three-byte pixels it would read the next pixel's Y.
        return f.dstBpp ? planes[0].Row(y)[x * f.dstBpp + c] : planes[c].Row(y)[x];
    }
};

Plane SourceFor(const Family& f, int w, int h, int pad = 0, bool negative = false, Guard guard = Guard::kEnd,
                size_t offset = 0) {
    // Unlike Dest, this guards the end of the buffer unless told otherwise and adds no padding, so
    // a plain call gives a tightly packed source.
    return Plane(PlaneShape{int64_t{w} * f.srcBpp, h, pad, negative, guard, offset});
}

// What pixel x of a row of width w holds, given the forms of the call.
enc::Ycc Expected(const uint8_t* px, int x, int w, bool exactForms) {
    // Without the exact forms a row is split by column: the leading GenericColumns(w) pixels take
    // the 16-bit form and the rest are exact. At width 47 columns 0 to 31 are generic and 32 to 46
    // exact; at width 48 there is no exact tail; at width 15 everything is exact.
    return exactForms || x >= enc::GenericColumns(w) ? enc::Exact444(px[0], px[1], px[2])
                                                     : enc::Generic16(px[0], px[1], px[2]);
}

// ---- the export table --------------------------------------------------------

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;

// Pixels where the exact form's sums sit within one of a multiple of 2^16.
moxtest::SourceFill EdgeFill(int channels) {
    return [channels](std::vector<Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        // The tuples don't depend on the channel count, so one static list serves the fills made
        // for one, three and four channels. Only the final placement below uses the count.
        static const auto tuples = [] {
            const auto& s = enc::kSet444;
            std::vector<std::vector<int>> t;
            uint32_t rngSeed = 1;
            // One pass per output channel, each with its own weights and bias. Y has an offset of
            // its own while Cb and Cr share one. The seed rises with each pass, so the three
            // channels don't start from the same random sequence.
            for (const auto& [wt, bias] :
                 {std::pair{s.y, s.yOffset}, {s.cb, enc::kChromaOffset1}, {s.cr, enc::kChromaOffset1}})
                for (auto& v : moxtest::BoundaryTuples({wt.r, wt.g, wt.b}, bias, 16, 0, 255, 64, rngSeed++))
                    t.push_back(v);
            return t;
        }();
        // The count is the number of samples per pixel within a plane: 3 or 4 for an interleaved
        // source, and 1 for the planar export, whose three planes hold one sample each.
        moxtest::TupleFill(tuples, channels)(planes, w, h, rng);
    };
}

moxcc::Image<enc::Ycc444In3, enc::Ycc444Out3> PlanesImage(const Call<>& c) {
    return {.src = moxcc::Planar<3>(c.src.data(), c.SrcStep()),
            .dst = moxcc::Planar<3>(c.dst.data(), c.DstStep()),
            .width = c.w(),
            .height = c.h()};
}

std::vector<ExportCase<>> Table() {
    // The order inside each checks list is what the check-order test verifies, and it is not the
    // same for all exports. The interleaved-to-planar ones look at the destination plane pointers
    // before the size, while the planar export looks at the size before either set of plane
    // pointers. Don't merge the lists.
    constexpr Check kNullSrc = Check::kNullSrc, kNullDst = Check::kNullDst, kSize = Check::kSize,
                    kSrcPlanes = Check::kSrcPlanes, kDstPlanes = Check::kDstPlanes;
    std::vector<ExportCase<>> t;
    // This has to stay a reference. The callbacks below capture f by reference and are called
    // after this function returns, which works because f names an element of the static array. A
    // loop copy would leave them dangling.
    for (const Family& f : kFamilies) {
        t.push_back(
            {.name = std::string("moxiRGBToYCbCr_8u_") + f.name,
             .src = moxtest::InterleavedSide(f.srcBpp),
             .dst = f.dstBpp ? moxtest::InterleavedSide(f.dstBpp) : moxtest::PlanarSide(3),
             .checks = f.dstBpp ? std::vector<Check>{kNullSrc, kNullDst, kSize}
                                : std::vector<Check>{kNullSrc, kNullDst, kDstPlanes, kSize},
             .vbmiQueries = f.vbmiForms ? 1 : 0,
             .call =
                 [&f](const Call<>& c) { return f.exported(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi); },
             .drive =
                 [&f](const Call<>& c, Isa isa) {
                     f.driver(c.Src(), c.SrcStep(), c.dst.data(), c.DstStep(), c.roi, isa);
                     // The driver returns nothing, so success is reported on its behalf to match
                     // the signature shared with the exports.
                     return StatusOk;
                 },
             .edgeFill = EdgeFill(f.srcBpp)});
    }
    // The planar export: alignment picks its forms, overlap its order; in place
    // it gives the results of separate planes.
    t.push_back(
        {.name = "moxiRGBToYCbCr_8u_P3R",
         .src = moxtest::PlanarSide(3),
         .dst = moxtest::PlanarSide(3),
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kDstPlanes},
         .inPlace = {0, 1, 2},
         .alignTo = 16,
         .call =
             [](const Call<>& c) {
                 return moxiRGBToYCbCr_8u_P3R(c.SrcPlanes(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi);
             },
         .drive = [](const Call<>& c, Isa isa) { return enc::RGBToYCbCr_8u_P3R(PlanesImage(c), isa), StatusOk; },
         .edgeFill = EdgeFill(1)});
    return t;
}

class RgbToYCbCr444Export : public ::testing::TestWithParam<ExportCase<>> {};
TEST_P(RgbToYCbCr444Export, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(RgbToYCbCr444Export, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(RgbToYCbCr444Export, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }
// The case name becomes part of the test name, so names in the table must be unique and made of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(RgbToYCbCr444, RgbToYCbCr444Export, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name; });

// ---- forms on known colours ---------------------------------------------------

// One row of width w filled with `c`, converted by the export.
std::vector<enc::Ycc> ConvertRow(const Family& f, Rgb c, int w, std::vector<uint8_t>* fourth = nullptr) {
    Plane src = SourceFor(f, w, 1);
    // Three bytes are written per pixel whatever the source layout; a fourth byte keeps what the
    // new plane held.
    for (int x = 0; x < w; ++x) std::memcpy(src.row0() + x * f.srcBpp, c.data(), 3);
    Dest dst(f, w, 1, 0, false, Guard::kEnd, 0);
    // The fill marks bytes the export leaves alone. The fourth-byte test depends on this exact
    // value to recognise an untouched byte.
    dst.Fill(0xFF);
    EXPECT_EQ(f.exported(src.row0(), src.step(), dst.ptr, dst.step, RoiSize{w, 1}), StatusOk);
    std::vector<enc::Ycc> out;
    for (int x = 0; x < w; ++x) {
        out.push_back({dst.At(f, x, 0, 0), dst.At(f, x, 0, 1), dst.At(f, x, 0, 2)});
        // Results are appended, so the caller passes an empty vector, and passes one only for a
        // destination with four-byte pixels.
        if (fourth) fourth->push_back(dst.At(f, x, 0, 3));
    }
    return out;
}

void ExpectYcc(enc::Ycc v, int y, int cb, int cr, const std::string& where) {
    EXPECT_EQ(v.y, y) << where;
    EXPECT_EQ(v.cb, cb) << where;
    EXPECT_EQ(v.cr, cr) << where;
}

TEST(RgbToYCbCr444Forms, KnownColoursOnBothProcessorAnswers) {
    for (bool vbmi : {false, true}) {
        // Lives for one pass of the loop, so each answer covers just the conversions made in that
        // pass.
        moxtest::ScopedVbmiAnswer answer(vbmi);
        for (const Family& f : kFamilies) {
            // The answer changes the forms only for families that ask for it. The
            // planar-destination ones must give the same generic split on both passes.
            const bool exact = vbmi && f.vbmiForms;
            SCOPED_TRACE(std::string(f.name) + (vbmi ? " with VBMI" : " without VBMI"));
            // Black and white are the same in every form.
            for (enc::Ycc v : ConvertRow(f, {0, 0, 0}, 33)) ExpectYcc(v, 16, 128, 128, "black");
            // Width 33 leaves one pixel beyond two groups of 16, so both the generic columns and
            // the exact tail are covered when the split applies.
            for (enc::Ycc v : ConvertRow(f, {255, 255, 255}, 33)) ExpectYcc(v, 235, 128, 128, "white");
            // (38, 45, 225): Y 71 in the 16-bit form, 70 exact; width 17 has one exact pixel.
            const auto row = ConvertRow(f, {38, 45, 225}, 17);
            // Cb and Cr agree in both forms for this colour, so Y alone shows which one ran.
            for (int x = 0; x < 16; ++x) ExpectYcc(row[x], exact ? 70 : 71, 208, 112, "x " + std::to_string(x));
            ExpectYcc(row[16], 70, 208, 112, "x 16");
            // Fifteen pixels don't fill a group of 16, so no column is generic and the answer
            // about VBMI makes no difference.
            for (enc::Ycc v : ConvertRow(f, {38, 45, 225}, 15)) ExpectYcc(v, 70, 208, 112, "width 15");
            // (45, 30, 141): Cb 174 in the 16-bit form, 175 exact.
            const auto row2 = ConvertRow(f, {45, 30, 141}, 48);
            // Here Y and Cr agree and Cb is the telling channel. Width 48 is a whole number of
            // groups, so no exact tail is expected.
            for (int x = 0; x < 48; ++x) ExpectYcc(row2[x], 57, exact ? 175 : 174, 127, "x " + std::to_string(x));
            const auto row3 = ConvertRow(f, {45, 30, 141}, 47);
            // One pixel less turns the entire last group exact: columns 32 to 46, fifteen pixels,
            // move from 174 to 175.
            for (int x = 0; x < 47; ++x) ExpectYcc(row3[x], 57, exact || x >= 32 ? 175 : 174, 127, "w47 x " + std::to_string(x));
        }
    }
}

TEST(RgbToYCbCr444Forms, AC4FourthByte) {
    const Family& f = kFamilies[1];
    for (bool vbmi : {false, true}) {
        moxtest::ScopedVbmiAnswer answer(vbmi);
        // Declared inside the loop so the second pass starts empty; otherwise its results would
        // land after the first twenty and the checks would read stale ones.
        std::vector<uint8_t> fourth;
        ConvertRow(f, {10, 200, 30}, 20, &fourth);
        for (int x = 0; x < 20; ++x) {
            // Of 20 pixels, the generic kernel zeroes the fourth byte in columns 0 to 15 and
            // leaves 16 to 19 at the 0xFF fill. The exact VBMI form zeroes all twenty.
            EXPECT_EQ(fourth[x], vbmi || x < 16 ? 0 : 0xFF) << (vbmi ? "VBMI " : "generic ") << "x " << x;
        }
    }
}

// ---- column split, every code path -----------------------------------------

std::vector<int> SplitCrossingWidths() {
    std::vector<int> w;
    for (int i = 1; i <= 33; ++i) w.push_back(i);
    // After every width from 1 to 33 come short runs around 48, 64, 96 and 128: 46 to 49, 62 to
    // 65, 95 to 97 and 127 to 131. Each run has widths just below, at and just above the multiple.
    for (int lo : {46, 62, 95, 127}) {
        const int hi = lo == 46 ? 49 : lo == 62 ? 65 : lo == 95 ? 97 : 131;
        for (int i = lo; i <= hi; ++i) w.push_back(i);
    }
    return w;
}

TEST(RgbToYCbCr444Split, EveryPixelTakesItsColumnsForm) {
    for (const Family& f : kFamilies) {
        for (bool vbmi : {false, true}) {
            moxtest::ScopedVbmiAnswer answer(vbmi);
            // The expected form depends on the family and the VBMI answer, not on the vector set
            // under test. Each set in the loop below must therefore produce identical pixels.
            const bool exact = vbmi && f.vbmiForms;
            for (Isa isa : AllIsas()) {
                for (int w : SplitCrossingWidths()) {
                    // Two rows, so that a wrong step shows up in the second one.
                    const int h = 2;
                    SCOPED_TRACE(std::string(f.name) + " " + moxtest::IsaName(isa) + (vbmi ? " VBMI" : "") +
                                 " width " + std::to_string(w));
                    const bool negative = w % 2 == 1;  // rows running upward on every other width
                    // The paddings of 5 and 7 give source and destination different steps when
                    // their pixels have the same size, so a kernel that mixed them up would fail.
                    Plane src = SourceFor(f, w, h, 5, negative);
                    // The seed depends on the width alone, so every vector set and family converts
                    // a repeatable image at a given width.
                    FillTelling(src, w, h, f.srcBpp, 100 + w);
                    Dest dst(f, w, h, 7, negative, Guard::kEnd, 0);
                    dst.Fill(0xEE);
                    std::vector<std::vector<uint8_t>> before;
                    // The snapshots must follow the fill and precede the conversion, since they
                    // are the reference for bytes outside the pixels.
                    for (auto& p : dst.planes) before.push_back(p.Snapshot());
                    f.driver(src.row0(), src.step(), dst.ptr, dst.step, RoiSize{w, h}, isa);
                    // The plane's index is recovered from its address, which is why the loop
                    // variable has to be a reference into the vector.
                    for (auto& p : dst.planes) EXPECT_TRUE(p.GapsUnchanged(before[&p - dst.planes.data()]));
                    for (int y = 0; y < h; ++y) {
                        for (int x = 0; x < w; ++x) {
                            const uint8_t* px = src.Row(y) + x * f.srcBpp;
                            const enc::Ycc e = Expected(px, x, w, exact);
                            // Widened to int so that a failure prints numbers rather than
                            // characters.
                            const int got[3] = {dst.At(f, x, y, 0), dst.At(f, x, y, 1), dst.At(f, x, y, 2)};
                            const int want[3] = {e.y, e.cb, e.cr};
                            for (int c = 0; c < 3; ++c) {
                                ASSERT_EQ(got[c], want[c]) << "x " << x << " y " << y << " channel " << c << " rgb "
                                                           << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
                            }
                            if (f.dstBpp == 4) {
                                // The zero in the fourth byte belongs to the vector forms. The
                                // exact tail of a generic row must leave the 0xEE fill in place.
                                const bool zeroed = exact || x < enc::GenericColumns(w);
                                ASSERT_EQ(dst.At(f, x, y, 3), zeroed ? 0 : 0xEE) << "fourth byte, x " << x;
                            }
                        }
                    }
                }
            }
        }
    }
}

// ---- the planar export: alignment, overlap, in place --------------------------

struct PlaneSet {
    // The src and dst arrays point into this vector, so the set must stay alive, and its planes
    // untouched as a collection, while an image built from it is in use.
    std::vector<Plane> planes;  // R, G, B, Y, Cb, Cr
    const uint8_t* src[3];
    uint8_t* dst[3];
    moxcc::Image<enc::Ycc444In3, enc::Ycc444Out3> Image(int w, int h) const {
        return {.src = moxcc::Planar<3>(src, step()), .dst = moxcc::Planar<3>(dst, step()), .width = w, .height = h};
    }
    // offsets[i]: where plane i starts past a page boundary.
    PlaneSet(int w, int h, int pad, bool negative, const std::array<size_t, 6>& offsets) {
        for (int i = 0; i < 6; ++i) planes.emplace_back(PlaneShape{w, h, pad, negative, Guard::kStart, offsets[i]});
        // The pointers are taken in a second loop, once all six planes exist, so growth of the
        // vector can't affect them.
        for (int i = 0; i < 3; ++i) {
            src[i] = planes[i].row0();
            dst[i] = planes[3 + i].row0();
        }
    }
    int step() const { return planes[0].step(); }
};

// Spreads each colour over the three planes at the same x and y. Padding bytes are not written.
void FillPlanesTelling(Plane& r, Plane& g, Plane& b, int w, int h, uint32_t rngSeed) {
    moxtest::Random rng(rngSeed);
    const auto& pool = TellingColours();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb& c = pool[rng.Int(0, static_cast<int>(pool.size()) - 1)];
            r.Row(y)[x] = c[0];
            g.Row(y)[x] = c[1];
            b.Row(y)[x] = c[2];
        }
    }
}

TEST(RgbToYCbCr444Planes, PathFollowsAlignmentAndOverlap) {
    using P = enc::PlanesPath;
    struct Case {
        const char* what;
        int width, pad;
        bool negative;
        std::array<size_t, 6> offsets;
        P expected;
    };
    // After the aligned cases, each remaining one breaks a single condition. Width 32 with padding
    // 1 gives step 33, so later rows lose alignment; width 40 with padding 8 gives step 48,
    // leaving the width as the only thing wrong.
    const Case cases[] = {
        {"all aligned", 32, 0, false, {0, 0, 0, 0, 0, 0}, P::kAligned16},
        {"aligned at 16 and 48, padded step 64", 48, 16, false, {16, 48, 0, 16, 32, 0}, P::kAligned16},
        {"aligned, negative step", 32, 16, true, {0, 0, 0, 0, 0, 0}, P::kAligned16},
        {"source plane 2 off by one", 32, 0, false, {0, 0, 1, 0, 0, 0}, P::kExactVector},
        {"destination plane 1 off by one", 32, 0, false, {0, 0, 0, 0, 1, 0}, P::kExactVector},
        {"step not a multiple of 16", 32, 1, false, {0, 0, 0, 0, 0, 0}, P::kExactVector},
        {"width not a multiple of 16", 40, 8, false, {0, 0, 0, 0, 0, 0}, P::kExactVector},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int h = 3;
        PlaneSet ps(c.width, h, c.pad, c.negative, c.offsets);
        // The chooser is checked first and the export's pixels afterwards, so the test also fails
        // if the export doesn't follow the choice.
        EXPECT_EQ(enc::ChoosePlanesPath(ps.Image(c.width, h)), c.expected);
        // (45, 30, 141): Y 56 on the aligned path, (57, 175, 127) exact.
        for (int i = 0; i < 3; ++i) ps.planes[i].Fill(std::array<uint8_t, 3>{45, 30, 141}[i]);
        EXPECT_EQ(moxiRGBToYCbCr_8u_P3R(ps.src, ps.step(), ps.dst, ps.step(), RoiSize{c.width, h}), StatusOk);
        // Y is the decisive channel: 56 comes from the aligned form, while the generic and exact
        // forms both give 57 for this colour. Cb 174 would not separate aligned from generic, and
        // Cr is 127 throughout.
        const bool aligned = c.expected == P::kAligned16;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < c.width; ++x) {
                ASSERT_EQ(ps.planes[3].Row(y)[x], aligned ? 56 : 57) << "x " << x << " y " << y;
                ASSERT_EQ(ps.planes[4].Row(y)[x], aligned ? 174 : 175) << "x " << x << " y " << y;
                ASSERT_EQ(ps.planes[5].Row(y)[x], 127) << "x " << x << " y " << y;
            }
        }
    }
}

TEST(RgbToYCbCr444Planes, InPlaceMatchesSeparatePlanes) {
    // Offset 0 keeps every plane aligned, and offset 1 moves all of them off the boundary, so both
    // families of paths are compared with their in-place result.
    for (size_t offset : {size_t{0}, size_t{1}}) {
        for (Isa isa : AllIsas()) {
            const int w = 64, h = 3;
            SCOPED_TRACE(std::string(offset ? "unaligned " : "aligned ") + moxtest::IsaName(isa));
            PlaneSet apart(w, h, 16, false, {offset, offset, offset, offset, offset, offset});
            FillPlanesTelling(apart.planes[0], apart.planes[1], apart.planes[2], w, h, 5);
            // The destination planes of this set go unused, because the image below writes back
            // into its source planes; their offsets are therefore irrelevant.
            PlaneSet inPlace(w, h, 16, false, {offset, offset, offset, 0, 0, 0});
            // Whole buffers are copied, padding included. Both sets use the same shape and source
            // offsets, so the sizes match.
            for (int i = 0; i < 3; ++i) std::memcpy(inPlace.planes[i].buffer().data(), apart.planes[i].buffer().data(), apart.planes[i].buffer().size());
            // The planes own writable memory; the cast only removes the const that the source
            // array adds.
            uint8_t* same[3] = {const_cast<uint8_t*>(inPlace.src[0]), const_cast<uint8_t*>(inPlace.src[1]),
                                const_cast<uint8_t*>(inPlace.src[2])};
            const moxcc::Image<enc::Ycc444In3, enc::Ycc444Out3> inPlaceImage = {
                .src = moxcc::Planar<3>(inPlace.src, inPlace.step()),
                .dst = moxcc::Planar<3>(same, inPlace.step()),
                .width = w,
                .height = h};
            // Full overlap doesn't rule out the aligned path, which reads a block before writing
            // it. Without alignment, overlap forces the pixel-by-pixel path, whose output must
            // still equal that of the separate planes.
            EXPECT_EQ(enc::ChoosePlanesPath(inPlaceImage),
                      offset ? enc::PlanesPath::kExactPerPixel : enc::PlanesPath::kAligned16);
            enc::RGBToYCbCr_8u_P3R(apart.Image(w, h), isa);
            enc::RGBToYCbCr_8u_P3R(inPlaceImage, isa);
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(inPlace.planes[i].SameBytes(apart.planes[3 + i])) << "plane " << i;
            // And the form is the one the alignment picks.
            for (int x = 0; x < w; ++x) {
                const uint8_t* r = apart.planes[0].Row(1);
                const uint8_t* g = apart.planes[1].Row(1);
                const uint8_t* b = apart.planes[2].Row(1);
                // The expectation is computed from the separate set, whose sources survive the
                // conversion. The in-place sources have been overwritten by now.
                const enc::Ycc e = offset ? enc::Exact444(r[x], g[x], b[x]) : enc::AlignedPlanar16(r[x], g[x], b[x]);
                ASSERT_EQ(apart.planes[3].Row(1)[x], e.y) << "x " << x;
                ASSERT_EQ(apart.planes[4].Row(1)[x], e.cb) << "x " << x;
                ASSERT_EQ(apart.planes[5].Row(1)[x], e.cr) << "x " << x;
            }
        }
    }
}

// Planes inside one buffer, the destinations shifted against the sources.
// Unaligned: pixel by pixel, each pixel reading what earlier ones wrote.
// Aligned: blocks of 16 pixels, each read whole before it is written.
TEST(RgbToYCbCr444Planes, ShiftedOverlapKeepsItsOrderOnEveryIsa) {
    // The planes must not run into each other: at shift 16 a destination ends 96 bytes into its
    // 128-byte slot, and the last one ends at byte 352 of a 512-byte row. The width is five full
    // blocks of 16.
    const int w = 80, h = 2, step = 512;
    for (int shift : {1, 16}) {
        const bool aligned = shift == 16;
        // Sources at 0, 128 and 256 of a page-aligned buffer; each destination
        // `shift` bytes further along its source plane.
        auto layout = [&](uint8_t* base, const uint8_t* src[3], uint8_t* dst[3]) {
            for (int i = 0; i < 3; ++i) {
                src[i] = base + 128 * i;
                dst[i] = base + 128 * i + shift;
            }
        };
        // Filled on the base pass and reused by the others, so AllIsas() has to list the base set
        // first. Otherwise the comparison would run against an empty vector.
        std::vector<uint8_t> expect;
        for (Isa isa : AllIsas()) {
            SCOPED_TRACE(std::string(aligned ? "aligned " : "unaligned ") + moxtest::IsaName(isa));
            moxtest::GuardedBuffer buf(step * h, Guard::kStart, 0);
            // Reseeded for each vector set so that all start from the same bytes, which the single
            // expected result requires.
            moxtest::Random rng(17);
            rng.Fill(buf.data(), buf.size());
            const uint8_t* src[3];
            uint8_t* dst[3];
            layout(buf.data(), src, dst);
            if (isa == Isa::kBase) {
                // The oracle, on a copy: the documented order, written out.
                std::vector<uint8_t> m = buf.Bytes();
                for (int y = 0; y < h; ++y) {
                    uint8_t* row = m.data() + y * step;
                    const int block = aligned ? enc::kAlignedBlock : 1;
                    // The step size decides what is read. At shift 1, pixel 0 writes byte 1 of the
                    // plane, which is pixel 1's source. At shift 16, block 0 writes bytes 16 to
                    // 31, which block 1 then reads.
                    for (int x0 = 0; x0 < w; x0 += block) {
                        enc::Ycc v[16];
                        // All pixels of a block are converted into v before any is stored. Storing
                        // inside this loop would change inputs the block still has to read
                        // whenever the shift is smaller than the block.
                        for (int i = 0; i < block; ++i) {
                            const int x = x0 + i;
                            const uint8_t r = row[x], g = row[128 + x], b = row[256 + x];
                            v[i] = aligned ? enc::AlignedPlanar16(r, g, b) : enc::Exact444(r, g, b);
                        }
                        // The order of the channels doesn't affect the result, since each writes
                        // only inside its own 128-byte slot.
                        for (int c = 0; c < 3; ++c) {
                            for (int i = 0; i < block; ++i) {
                                const enc::Ycc& p = v[i];
                                row[128 * c + shift + x0 + i] = c == 0 ? p.y : c == 1 ? p.cb : p.cr;
                            }
                        }
                    }
                }
                expect = m;
            }
            const moxcc::Image<enc::Ycc444In3, enc::Ycc444Out3> img = {
                .src = moxcc::Planar<3>(src, step), .dst = moxcc::Planar<3>(dst, step), .width = w, .height = h};
            EXPECT_EQ(enc::ChoosePlanesPath(img),
                      aligned ? enc::PlanesPath::kAligned16 : enc::PlanesPath::kExactPerPixel);
            enc::RGBToYCbCr_8u_P3R(img, isa);
            // Compares the whole buffer, including the gaps between planes and the ends of rows,
            // so a stray write fails as surely as a wrong pixel.
            EXPECT_TRUE(buf.Bytes() == expect);
        }
    }
}

}  // namespace
