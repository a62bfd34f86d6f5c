// RGB, BGR and RGB planes to packed 4:2:2 (Y0 Cb Y1 Cr / Y0 Cr Y1 Cb).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "ycbcr_encode/ycbcr422_packed_forms.h"

namespace {

using moxcc::Isa;
using moxcc::ycbcr_encode::InterleavedFormat;
using moxtest::Plane;
using moxtest::PlaneShape;

using InterleavedExport = Status (*)(const uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);
using PlanesExport = Status (*)(const uint8_t* const[3], int32_t, uint8_t*, int32_t, RoiSize);

// One export under test and what the tests need to call it and predict its bytes. Exactly one of
// interleaved and planes is set in each entry, and it is format being null or not that decides
// which one may be called.
struct Family {
    const char* name;
    const InterleavedFormat* format;  // null: three planes
    // Handed to the driver for the plane families only. An interleaved family carries its chroma
    // order in format, so there this flag serves just the expected bytes and must agree with it.
    bool crFirst;
    // The narrowest width the tests give the export and the start of the EveryWidth loop. The
    // families with 1 accept a row that is a single lone pixel.
    int minWidth;
    InterleavedExport interleaved;
    PlanesExport planes;
    bool Planar() const { return format == nullptr; }
};

// Source objects and the lambdas in Table keep references to these entries, so the array must have
// static storage. The names are also keys: Find looks them up, and Table derives the export names
// from them.
const Family kFamilies[] = {
    {"BGRToYCbCr422_C3C2R", &moxcc::ycbcr_encode::kBgrTo422, false, 2, moxiBGRToYCbCr422_8u_C3C2R, nullptr},
    {"BGRToYCbCr422_AC4C2R", &moxcc::ycbcr_encode::kBgraTo422, false, 2, moxiBGRToYCbCr422_8u_AC4C2R, nullptr},
    {"RGBToYCbCr422_C3C2R", &moxcc::ycbcr_encode::kRgbToYCbCr422, false, 1, moxiRGBToYCbCr422_8u_C3C2R, nullptr},
    {"RGBToYCrCb422_C3C2R", &moxcc::ycbcr_encode::kRgbToYCrCb422, true, 1, moxiRGBToYCrCb422_8u_C3C2R, nullptr},
    {"RGBToYCbCr422_P3C2R", nullptr, false, 1, nullptr, moxiRGBToYCbCr422_8u_P3C2R},
    {"RGBToYCrCb422_P3C2R", nullptr, true, 1, nullptr, moxiRGBToYCrCb422_8u_P3C2R},
};
// An unknown name aborts the whole test program, since there is no family to return a reference
// to.
const Family& Find(const std::string& name) {
    for (const Family& f : kFamilies)
        if (name == f.name) return f;
    std::abort();
}

struct Rgb {
    uint8_t r, g, b;
};

// A source image of a family: one interleaved plane or three planes sharing
// one geometry (so one step).
class Source {
public:
    // The row length is given in bytes: width times pixelBytes for an interleaved source, width
    // alone for each of three planes. Padding, step sign, guard and offset go unchanged to every
    // plane, which is why step() can answer for all of them from the first.
    Source(const Family& f, int width, int height, int pad = 0, bool negative = false,
           moxtest::Guard guard = moxtest::Guard::kEnd, size_t offset = 0)
        : f_(f), width_(width), height_(height) {
        const int bytes = f.Planar() ? 1 : f.format->pixelBytes;
        for (int i = 0; i < (f.Planar() ? 3 : 1); ++i)
            planes_.emplace_back(PlaneShape{int64_t{width} * bytes, height, pad, negative, guard, offset});
    }
    void FillRandom(moxtest::Random& rng) {
        for (Plane& p : planes_) p.FillRandom(rng);
    }
    // Writes the three colour bytes only. In a four-byte pixel the remaining byte keeps what it
    // held, so calling FillRandom first and Set afterwards leaves random alpha around known
    // colours.
    void Set(int x, int y, Rgb c) {
        if (f_.Planar()) {
            planes_[0].Row(y)[x] = c.r;
            planes_[1].Row(y)[x] = c.g;
            planes_[2].Row(y)[x] = c.b;
        } else {
            uint8_t* p = planes_[0].Row(y) + x * f_.format->pixelBytes;
            p[f_.format->rByte] = c.r;
            p[f_.format->gByte] = c.g;
            p[f_.format->bByte] = c.b;
        }
    }
    Plane& plane(int i) { return planes_[i]; }
    int32_t step() const { return planes_[0].step(); }
    // Pointers and step of the image, or of its last row with the step negated.
    std::array<const uint8_t*, 3> Rows(bool flipped) const {
        // Value-initialised, so an interleaved source leaves entries 1 and 2 null instead of
        // indeterminate.
        std::array<const uint8_t*, 3> r{};
        for (size_t i = 0; i < planes_.size(); ++i) r[i] = planes_[i].Row(flipped ? height_ - 1 : 0);
        return r;
    }

    // Goes through the public function, which takes no Isa; Drive below calls the internal driver
    // with a chosen one. With flipped set, only the source is turned round, so the caller must
    // pass the last destination row and a negated dstStep to match.
    Status Export(uint8_t* dst, int32_t dstStep, RoiSize roi, bool flipped = false) const {
        const auto rows = Rows(flipped);
        const int32_t step = flipped ? -this->step() : this->step();
        return f_.Planar() ? f_.planes(rows.data(), step, dst, dstStep, roi) : f_.interleaved(rows[0], step, dst, dstStep, roi);
    }
    void Drive(Isa isa, uint8_t* dst, int32_t dstStep) const {
        const auto rows = Rows(false);
        Run(f_, rows.data(), step(), dst, dstStep, {width_, height_}, isa);
    }
    // The family's driver.
    static void Run(const Family& f, const uint8_t* const* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                    RoiSize roi, Isa isa) {
        namespace enc = moxcc::ycbcr_encode;
        if (f.Planar()) {
            enc::RGBToYCbCr422_8u_P3C2R({.src = moxcc::Planar<3>(src, srcStep),
                                         .dst = moxcc::Interleaved(dst, dstStep),
                                         .width = roi.width,
                                         .height = roi.height},
                                        f.crFirst, isa);
        } else {
            enc::RGBToYCbCr422_8u_C3C2R({.src = moxcc::Interleaved(src[0], srcStep),
                                         .dst = moxcc::Interleaved(dst, dstStep),
                                         .width = roi.width,
                                         .height = roi.height},
                                        *f.format, isa);
        }
    }

private:
    // Held by reference, so the family must outlive the source; the entries of kFamilies do.
    const Family& f_;
    int width_, height_;
    std::vector<Plane> planes_;
};

using moxtest::AllIsas;

// Decimal text makes a failed comparison print both rows in full, so the differing byte can be
// read from the message.
std::string Bytes(const uint8_t* p, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += std::to_string(p[i]);
    }
    return s;
}

// One row of `pixels` through every code path and the export: the 2w bytes
// written must be `expected`, and the byte after them untouched.
void ExpectRow(const Family& f, const std::vector<Rgb>& pixels, const std::vector<uint8_t>& expected) {
    const int w = static_cast<int>(pixels.size());
    // The assertion leaves this helper only, not the calling test, which goes on with its next
    // row.
    ASSERT_EQ(expected.size(), size_t(2 * w));
    Source src(f, w, 1);
    moxtest::Random rng(w);
    src.FillRandom(rng);  // alpha bytes random
    for (int x = 0; x < w; ++x) src.Set(x, 0, pixels[x]);
    const auto check = [&](const std::string& path, const std::function<void(uint8_t*)>& run) {
        // Each path gets a fresh destination, so bytes left by an earlier path cannot pass for its
        // output. The extra byte past 2w holds the 0xEE marker, which is appended to the expected
        // bytes so that one comparison covers both the output and the overrun.
        Plane dst(PlaneShape{2 * w + 1, 1});
        dst.Fill(0xEE);
        run(dst.row0());
        std::vector<uint8_t> want = expected;
        want.push_back(0xEE);
        EXPECT_EQ(Bytes(dst.row0(), want.size()), Bytes(want.data(), want.size()))
            << f.name << " width " << w << " " << path;
    };
    for (Isa isa : AllIsas()) check(moxtest::IsaName(isa), [&](uint8_t* d) { src.Drive(isa, d, 2 * w + 1); });
    check("export", [&](uint8_t* d) { EXPECT_EQ(src.Export(d, 2 * w + 1, {w, 1}), StatusOk); });
}

// Exchanges bytes 1 and 3 of each whole group of four: red's {82, 90, 82, 240} becomes {82, 240,
// 82, 90}. A trailing two-byte group from a lone pixel stays as it is, so expected rows of odd
// width have to be written out for each order. Adding 3 to i, not subtracting it from the size,
// keeps the unsigned test right for short vectors.
std::vector<uint8_t> SwapChroma(std::vector<uint8_t> v) {
    for (size_t i = 0; i + 3 < v.size(); i += 4) std::swap(v[i + 1], v[i + 3]);
    return v;
}

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// --- the export table --------------------------------------------------------------

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;

// Pixels where the exact forms' sums sit within one of a multiple of 2^16
// (one pixel's Y) or 2^17 (a pair's chroma, from sums the tuples double).
const std::vector<std::vector<int>>& EdgeTuples() {
    // Built on the first call and then shared by all families; callers that need another channel
    // order work on a copy.
    static const auto t = [] {
        const auto& s = moxcc::ycbcr_encode::Bt601Video;
        std::vector<std::vector<int>> v;
        // Each of the three calls below takes the next seed, 1 for Y, 2 for Cb and 3 for Cr, so
        // the tuples are the same in every run.
        uint32_t rngSeed = 1;
        for (auto& x : moxtest::BoundaryTuples({s.y.r, s.y.g, s.y.b}, s.yOffset, 16, 0, 255, 64, rngSeed++))
            v.push_back(x);
        // A tuple stands for two neighbouring pixels of the same colour. Their chroma sum counts
        // each channel twice, hence the doubled weights, and the shift of 17 instead of 16 takes
        // the average.
        for (const auto& w : {s.cb, s.cr})
            for (auto& x : moxtest::BoundaryTuples({2 * w.r, 2 * w.g, 2 * w.b}, moxcc::ycbcr_encode::kChromaOffset2, 17,
                                                   0, 255, 48, rngSeed++))
                v.push_back(x);
        return v;
    }();
    return t;
}

std::vector<ExportCase<>> Table() {
    std::vector<ExportCase<>> t;
    for (const Family& f : kFamilies) {
        // The tuples are R, G, B; a BGR layout takes them reversed.
        const auto tuples = [&f] {
            std::vector<std::vector<int>> v = EdgeTuples();
            // Tuples are laid down in byte order, so with red at byte 2 the colour (200, 100, 50)
            // must be stored as (50, 100, 200). The null test comes first because plane families
            // have no format; they keep R, G, B as the plane order.
            if (f.format && f.format->rByte == 2)
                for (auto& x : v) std::swap(x[0], x[2]);
            return v;
        };
        // Puts "moxi" in front and "_8u" before the first underscore: BGRToYCbCr422_AC4C2R becomes
        // moxiBGRToYCbCr422_8u_AC4C2R. A family name therefore needs an underscore exactly where
        // the export has its "_8u".
        const std::string n = f.name;
        ExportCase<> e{.name = "moxi" + n.substr(0, n.find('_')) + "_8u" + n.substr(n.find('_')),
                       .minWidth = f.minWidth,
                       .drive =
                           [&f](const Call<>& c, Isa isa) {
                               // Run returns nothing, so the comma operator supplies the status
                               // that the drive callback has to return.
                               return Source::Run(f, c.src.data(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi, isa),
                                      StatusOk;
                           },
                       .edgeFill = moxtest::LazyTupleFill(tuples, f.format ? f.format->pixelBytes : 1)};
        e.dst = moxtest::InterleavedSide(2);
        if (f.Planar()) {
            e.src = moxtest::PlanarSide(3);
            e.checks = {Check::kNullSrc, Check::kNullDst, Check::kSize, Check::kSrcPlanes};
            e.call = [&f](const Call<>& c) {
                return f.planes(c.SrcPlanes(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi);
            };
        } else {
            e.src = moxtest::InterleavedSide(f.format->pixelBytes);
            e.checks = {Check::kNullSrc, Check::kNullDst, Check::kSize};
            e.call = [&f](const Call<>& c) { return f.interleaved(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi); };
        }
        t.push_back(std::move(e));
    }
    return t;
}

class Packed422Export : public ::testing::TestWithParam<ExportCase<>> {};
TEST_P(Packed422Export, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(Packed422Export, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(Packed422Export, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }
// The export name becomes the test's suffix. GoogleTest needs these to be unique and free of
// characters such as spaces or dashes, which limits what a family may be called.
INSTANTIATE_TEST_SUITE_P(Packed422, Packed422Export, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name; });

// --- forms on given values -------------------------------------------------------

TEST(Packed422Forms, PairsOfPlainColours) {
    struct Case {
        Rgb a, b;
        std::vector<uint8_t> cbcr;
    };
    const Case cases[] = {
        {kBlack, kBlack, {16, 128, 16, 128}}, {kWhite, kWhite, {235, 128, 235, 128}},
        {kBlack, kWhite, {16, 128, 235, 128}}, {kRed, kRed, {82, 90, 82, 240}},
        {kGreen, kGreen, {145, 54, 145, 34}},  {kBlue, kBlue, {41, 240, 41, 110}},
    };
    // Width 2 and 4: for the planes, one exact pair and one 16-bit block.
    for (const Family& f : kFamilies) {
        for (const Case& c : cases) {
            // The cases are written Cb first. Every row here has an even width, so SwapChroma
            // turns the whole of it into the Cr-first order.
            const auto want = f.crFirst ? SwapChroma(c.cbcr) : c.cbcr;
            ExpectRow(f, {c.a, c.b}, want);
            std::vector<uint8_t> twice = want;
            twice.insert(twice.end(), want.begin(), want.end());
            ExpectRow(f, {c.a, c.b, c.a, c.b}, twice);
        }
    }
}

TEST(Packed422Forms, PairFormFloorsEachTerm) {
    // Each weighted term is floored before the sum: one below the exact
    // rounding of the sums here (Cb 194 for 195; Cb 129 for 130).
    for (const char* name : {"BGRToYCbCr422_C3C2R", "BGRToYCbCr422_AC4C2R", "RGBToYCbCr422_C3C2R"}) {
        // The plane families are left out because they convert a row of width 2 with the exact
        // form, which would give the rounded chroma here.
        ExpectRow(Find(name), {{20, 62, 200}, {21, 62, 199}}, {72, 194, 72, 100});
        ExpectRow(Find(name), {{0, 25, 20}, {0, 25, 20}, {0, 25, 20}, {0, 25, 20}},
                  {31, 129, 31, 117, 31, 129, 31, 117});
    }
    ExpectRow(Find("RGBToYCrCb422_C3C2R"), {{0, 25, 20}, {0, 25, 20}}, {31, 117, 31, 129});
}

TEST(Packed422Forms, LonePixelOfInterleavedRows) {
    // Three pixels make one pair and one lone pixel. The lone one writes two bytes, its Y and
    // whichever chroma comes first in the family's order, so the last byte is Cb for the YCbCr
    // families and Cr for YCrCb.
    struct Case {
        const char* family;
        Rgb c;
        std::vector<uint8_t> bytes;  // three pixels of colour c
    };
    // Green adds about -74.2 to Cb. With 128 + 1/8 that is about 53.9, cut to 53; with 128 + 1/2
    // it is about 54.3, cut to 54. Colour (0, 25, 20) adds about 1.5 and separates 129 from 130 in
    // the same way.
    const Case cases[] = {
        // chroma offset 128 + 1/8 (C3) against 128 + 1/2 (AC4)
        {"BGRToYCbCr422_C3C2R", kGreen, {145, 54, 145, 34, 145, 53}},
        {"BGRToYCbCr422_AC4C2R", kGreen, {145, 54, 145, 34, 145, 54}},
        {"BGRToYCbCr422_C3C2R", {0, 25, 20}, {31, 129, 31, 117, 31, 129}},
        {"BGRToYCbCr422_AC4C2R", {0, 25, 20}, {31, 129, 31, 117, 31, 130}},
        {"RGBToYCbCr422_C3C2R", kGreen, {145, 54, 145, 34, 145, 53}},
        {"RGBToYCrCb422_C3C2R", kGreen, {145, 34, 145, 54, 145, 34}},
        // exact Y of the lone pixel against the 16-bit Y of the pairs
        {"BGRToYCbCr422_C3C2R", {0, 1, 51}, {21, 150, 21, 124, 22, 150}},
        {"BGRToYCbCr422_AC4C2R", {0, 1, 51}, {21, 150, 21, 124, 22, 150}},
        {"RGBToYCbCr422_C3C2R", {0, 1, 51}, {21, 150, 21, 124, 22, 150}},
        {"RGBToYCrCb422_C3C2R", {0, 1, 51}, {21, 124, 21, 150, 22, 124}},
    };
    // With three equal pixels the pair's average is the lone pixel's own colour, so a difference
    // between the first and last groups comes from the form used and not from the input.
    for (const Case& c : cases) ExpectRow(Find(c.family), {c.c, c.c, c.c}, c.bytes);
    for (const Family& f : kFamilies) {
        // At width 3 the planes have no 16-bit run at all, so each of their pixels would take the
        // exact Y, 50 for grey 39, and the 49 expected of the pair would not appear.
        if (f.Planar()) continue;
        ExpectRow(f, {{39, 39, 39}, {39, 39, 39}, {39, 39, 39}}, {49, 128, 49, 128, 50, 128});
        ExpectRow(f, {{117, 117, 117}, {117, 117, 117}, {117, 117, 117}}, {116, 128, 116, 128, 117, 128});
    }
}

TEST(Packed422Forms, SinglePixelRows) {
    // Only families whose minWidth is 1 can be used here. The row is two bytes long: Y and the
    // first chroma, which is 91 (Cb) in this order and 175 (Cr) in the other for the same colour.
    for (const char* name : {"RGBToYCbCr422_C3C2R", "RGBToYCbCr422_P3C2R"}) {
        ExpectRow(Find(name), {{200, 100, 50}}, {123, 91});
        ExpectRow(Find(name), {kBlack}, {16, 128});
        ExpectRow(Find(name), {kWhite}, {235, 128});
    }
    for (const char* name : {"RGBToYCrCb422_C3C2R", "RGBToYCrCb422_P3C2R"}) ExpectRow(Find(name), {{200, 100, 50}}, {123, 175});
}

TEST(Packed422Forms, PlanesExactPairAndLonePixel) {
    const Rgb c{200, 100, 50};
    ExpectRow(Find("RGBToYCbCr422_P3C2R"), {c, c, c}, {123, 91, 123, 175, 123, 91});
    ExpectRow(Find("RGBToYCrCb422_P3C2R"), {c, c, c}, {123, 175, 123, 91, 123, 175});
    // Width 18: a 16-pixel vector run, then one exact pair.
    const Rgb grey{39, 39, 39};
    std::vector<uint8_t> greys;
    for (int x = 0; x < 18; ++x) greys.insert(greys.end(), {uint8_t(x < 16 ? 49 : 50), 128});
    ExpectRow(Find("RGBToYCbCr422_P3C2R"), std::vector<Rgb>(18, grey), greys);
    const Rgb d{0, 25, 20};
    std::vector<uint8_t> ds;
    // k counts pairs. Pairs 0 to 7 are the 16 pixels of the vector run, with Cb floored to 129;
    // pair 8 takes the exact form and gets 130. Y and Cr are the same in both forms for this
    // colour, so Cb alone marks the boundary.
    for (int k = 0; k < 9; ++k) ds.insert(ds.end(), {31, uint8_t(k < 8 ? 129 : 130), 31, 117});
    ExpectRow(Find("RGBToYCbCr422_P3C2R"), std::vector<Rgb>(18, d), ds);
    ExpectRow(Find("RGBToYCrCb422_P3C2R"), std::vector<Rgb>(18, d), SwapChroma(ds));
}

TEST(Packed422Forms, AlphaNeverInfluences) {
    const Family& f = Find("BGRToYCbCr422_AC4C2R");
    for (int w : {2, 7, 33, 64}) {
        Source a(f, w, 2), b(f, w, 2);
        // The seeds must differ. With equal ones both images would have the same alpha, and the
        // comparison would hold even if alpha did affect the result.
        moxtest::Random ra(w), rb(w + 1);
        a.FillRandom(ra);
        b.FillRandom(rb);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < w; ++x) {  // same colours, other alpha
                std::memcpy(b.plane(0).Row(y) + 4 * x, a.plane(0).Row(y) + 4 * x, 3);
            }
        for (Isa isa : AllIsas()) {
            Plane da(PlaneShape{2 * w, 2}), db(PlaneShape{2 * w, 2});
            a.Drive(isa, da.row0(), da.step());
            b.Drive(isa, db.row0(), db.step());
            EXPECT_TRUE(da.SameBytes(db)) << "width " << w << " " << moxtest::IsaName(isa);
        }
    }
}

// The alpha byte of an odd row's last pixel is not read: a row ending before
// it, against an inaccessible page, converts as usual.
TEST(Packed422Forms, LoneAlphaByteNotRead) {
    const Family& f = Find("BGRToYCbCr422_AC4C2R");
    for (int w : {3, 17, 33, 63, 65, 129}) {
        // The plane is built directly because Source makes rows of whole pixels. At width 3 it has
        // 11 bytes: the last pixel's colour is in bytes 8 to 10, and its alpha would be byte 11,
        // past the end. All widths are odd so that the last pixel is a lone one.
        Plane src(PlaneShape{4 * int64_t{w} - 1, 1});
        moxtest::Random rng(w);
        src.FillRandom(rng);
        for (Isa isa : AllIsas()) {
            Plane dst(PlaneShape{2 * w, 1});
            // For an interleaved family Run uses the first pointer only, so the other two may be
            // null.
            const uint8_t* rows[3] = {src.row0(), nullptr, nullptr};
            Source::Run(f, rows, src.step(), dst.row0(), dst.step(), {w, 1}, isa);
            // The expected bytes come from StoreLone applied to this pixel alone. Its colour lies
            // in memory as B, G, R and is therefore passed in reverse.
            const uint8_t* last = src.row0() + 4 * (w - 1);
            uint8_t lone[2];
            moxcc::ycbcr_encode::StoreLone(lone, {last[2], last[1], last[0]}, false, moxcc::ycbcr_encode::kChromaOffset1);
            EXPECT_EQ(Bytes(dst.row0() + 2 * (w - 1), 2), Bytes(lone, 2)) << "width " << w << " " << moxtest::IsaName(isa);
        }
    }
}

// One code path on every processor: the core library is never asked, and
// either answer gives the same bytes.
TEST(Packed422Forms, NoFeatureQuery) {
    for (const Family& f : kFamilies) {
        Source src(f, 37, 3);
        moxtest::Random rng(37);
        src.FillRandom(rng);
        std::vector<uint8_t> out[2];
        for (bool vbmi : {false, true}) {
            moxtest::ScopedVbmiAnswer answer(vbmi);
            // Cleared right before the conversion, so the count read after it covers this export
            // call and not the previous round's.
            moxtest::ResetCoreCalls();
            Plane dst(PlaneShape{2 * 37, 3});
            ASSERT_EQ(src.Export(dst.row0(), dst.step(), {37, 3}), StatusOk);
            EXPECT_EQ(moxtest::FeatureCalls(), 0) << f.name;
            // The bool is used as an index: 0 holds the bytes made under the answer false, 1 those
            // under true.
            out[vbmi] = dst.Snapshot();
        }
        EXPECT_EQ(out[0], out[1]) << f.name;
    }
}

// --- column split ------------------------------------------------------------------

// Grey 39 has Y 49 in the 16-bit pair form and 50 in the exact forms, so each
// pixel's Y shows which form it took.
TEST(Packed422Split, EveryWidth) {
    // Pixels of the 16-bit run after the last multiple of 16, by w mod 16.
    const int planesExtra[16] = {0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 8, 8, 8, 8};
    for (const Family& f : kFamilies) {
        for (int w = f.minWidth; w <= 131; ++w) {
            // For planes of width 23 the run is 16 + planesExtra[7] = 20 pixels; pixels 20 and 21
            // form an exact pair and 22 is alone, so these three show 50. An interleaved row of 23
            // has a run of 22, and only its lone last pixel shows 50.
            const int run = f.Planar() ? (w / 16) * 16 + planesExtra[w % 16] : w / 2 * 2;
            Source src(f, w, 1);
            for (int x = 0; x < w; ++x) src.Set(x, 0, {39, 39, 39});
            for (Isa isa : AllIsas()) {
                Plane dst(PlaneShape{2 * w, 1});
                src.Drive(isa, dst.row0(), dst.step());
                for (int x = 0; x < w; ++x) {
                    ASSERT_EQ(dst.row0()[2 * x], x < run ? 49 : 50)
                        << f.name << " width " << w << " x " << x << " " << moxtest::IsaName(isa);
                    // Grey has no colour difference, so chroma is 128 in either form and in either
                    // order; only Y can tell the forms apart.
                    ASSERT_EQ(dst.row0()[2 * x + 1], 128) << f.name << " width " << w << " x " << x;
                }
            }
        }
    }
}

// --- step signs ---------------------------------------------------------------------

// The last row's address with negated steps gives the rows of the top-down call.
TEST(Packed422Sweep, NegatedStepsFlipRows) {
    for (const Family& f : kFamilies) {
        for (int w : {3, 46, 97}) {
            const int h = 4;
            Source src(f, w, h, 5);
            moxtest::Random rng(w);
            src.FillRandom(rng);
            Plane down(PlaneShape{2 * w, h, 2}), up(PlaneShape{2 * w, h, 2});
            ASSERT_EQ(src.Export(down.row0(), down.step(), {w, h}), StatusOk);
            // Source and destination both start at their last row and step upwards, so image row y
            // still lands in destination row y and the two results can be compared without
            // reversing.
            ASSERT_EQ(src.Export(up.Row(h - 1), -up.step(), {w, h}, true), StatusOk);
            // Compares the 2w converted bytes of each row and leaves out the padding between rows.
            for (int y = 0; y < h; ++y)
                EXPECT_EQ(std::memcmp(down.Row(y), up.Row(y), 2 * w), 0) << f.name << " width " << w << " row " << y;
        }
    }
}

// The interleaved-source encoders write whole lines after a head block (one
// export per pixel size: the others run the same kernel on other constants).
TEST(Packed422Lines, HeadStepAndWholeLines) {
    // The two names are spelled as Table derives them, so they have to be changed together with
    // the entries of kFamilies. They stand for the three-byte and the four-byte source pixel.
    for (const auto& e : Table())
        if (e.name == "moxiBGRToYCbCr422_8u_C3C2R" || e.name == "moxiBGRToYCbCr422_8u_AC4C2R")
            moxtest::ExpectHeadStepAndLines(e, 2);
}

}  // namespace
