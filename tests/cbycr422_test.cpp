// BGR and RGB to packed CbYCr 4:2:2: checks, forms, column split, odd widths,
// the Hdtv AC4 export's two implementations, base against vector kernels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/features.h"
#include "frame/isa.h"
#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "ycbcr422_test_util.h"
#include "ycbcr_encode/cbycr422_forms.h"

namespace {

using moxcc::Isa;
using moxcc::ycbcr_encode::CbYCr422Image;
using moxtest::AllIsas;
using ycbcr422test::Pixels;
using ycbcr422test::Repeat;
using Bytes = std::vector<uint8_t>;
using ExportFn = Status (*)(const uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);

// The exports, by the kernel they run.
enum class CbYCr422Kind { kBgraVideo, kBgrHdtv, kBgraHdtv, kRgbFiltered };

// The drivers with the processor answer as the Hdtv AC4 export passes it.
template <void (*Driver)(const CbYCr422Image&, Isa)>
void Drive(const CbYCr422Image& img, bool, Isa isa) {
    // The unnamed bool is dropped here, which lets drivers without a processor answer share the
    // pointer type of Export::driver.
    Driver(img, isa);
}

// Pairs an export with the driver that does its conversion. Tests call fn for the public behaviour
// and driver to choose the kernel set themselves.
struct Export {
    const char* name;
    ExportFn fn;
    CbYCr422Kind kind;
    int bpp;
    bool asksVbmi;  // asks the core library once, before its checks
    void (*driver)(const CbYCr422Image& img, bool vbmiAnswer, Isa isa);
};

// Each kind appears once, since ExportOf returns the first match. The lambdas in Table() keep
// references to these elements, so the array has to outlive the tests.
const Export kExports[] = {
    {"BGRToCbYCr422_8u_AC4C2R", moxiBGRToCbYCr422_8u_AC4C2R, CbYCr422Kind::kBgraVideo, 4, false,
     Drive<moxcc::ycbcr_encode::BGRToCbYCr422_8u_AC4C2R>},
    {"BGRToCbYCr422_709HDTV_8u_C3C2R", moxiBGRToCbYCr422_709HDTV_8u_C3C2R, CbYCr422Kind::kBgrHdtv, 3, false,
     Drive<moxcc::ycbcr_encode::BGRToCbYCr422_709HDTV_8u_C3C2R>},
    {"BGRToCbYCr422_709HDTV_8u_AC4C2R", moxiBGRToCbYCr422_709HDTV_8u_AC4C2R, CbYCr422Kind::kBgraHdtv, 4, true,
     moxcc::ycbcr_encode::BGRToCbYCr422_709HDTV_8u_AC4C2R},
    {"RGBToCbYCr422_8u_C3C2R", moxiRGBToCbYCr422_8u_C3C2R, CbYCr422Kind::kRgbFiltered, 3, false,
     Drive<moxcc::ycbcr_encode::RGBToCbYCr422_8u_C3C2R>},
};
const Export& ExportOf(CbYCr422Kind kind) {
    for (const Export& e : kExports)
        if (e.kind == kind) return e;
    // Not reached while each kind has a row in kExports; it gives the function a value on this
    // path. A new kind without a row would silently test the first export.
    return kExports[0];
}

CbYCr422Image RowImage(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, int w, int h) {
    return {.src = moxcc::Interleaved(src, srcStep), .dst = moxcc::Interleaved(dst, dstStep), .width = w, .height = h};
}

// Every way a row of `kind` can be converted: each kernel set with each
// processor answer, and the export itself under both forced answers.
Bytes ConvertRow(const Export& e, const Bytes& src, int width, Isa isa, bool vbmi) {
    // The 0xEE fill exposes output bytes that a kernel skips, provided the expected byte differs
    // from 0xEE.
    Bytes dst(2 * width, 0xEE);
    e.driver(RowImage(src.data(), width * e.bpp, dst.data(), 2 * width, width, 1), vbmi, isa);
    return dst;
}
Bytes ExportRow(const Export& e, const Bytes& src, int width, bool vbmi) {
    // The forced answer lasts until the function returns, so it covers the export call below and
    // does not leak into the next row.
    moxtest::ScopedVbmiAnswer answer(vbmi);
    Bytes dst(2 * width, 0xEE);
    EXPECT_EQ(e.fn(src.data(), width * e.bpp, dst.data(), 2 * width, {width, 1}), StatusOk) << e.name;
    return dst;
}

// Checks one row on every path.
void ExpectRow(CbYCr422Kind kind, const Bytes& src, const Bytes& expected, const char* what) {
    const Export& e = ExportOf(kind);
    // The width comes from the byte count, so src must hold whole pixels of this export's size: 8
    // bytes are two pixels at bpp 4.
    const int width = static_cast<int>(src.size()) / e.bpp;
    for (bool vbmi : {false, true}) {
        EXPECT_EQ(ExportRow(e, src, width, vbmi), expected) << e.name << " " << what << ", vbmi " << vbmi;
        for (Isa isa : AllIsas())
            EXPECT_EQ(ConvertRow(e, src, width, isa, vbmi), expected)
                << e.name << " " << what << ", " << moxtest::IsaName(isa) << ", vbmi " << vbmi;
    }
}

// ---- checks ------------------------------------------------------------------

// ---- the export table --------------------------------------------------------

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;

std::vector<ExportCase<>> Table() {
    const auto& video = moxcc::ycbcr_encode::Bt601Video;
    const auto& hdtv = moxcc::ycbcr_encode::Bt709Hdtv;
    std::vector<ExportCase<>> t;
    for (const Export& e : kExports) {
        // Pixels whose exact luma sum sits within one of a multiple of 2^16
        // (the odd last pixel's form), B, G, R order except the filtered export.
        const auto& set = e.kind == CbYCr422Kind::kBgraVideo || e.kind == CbYCr422Kind::kRgbFiltered ? video : hdtv;
        const auto tuples = [&e, &set] {
            // The tuples come out in the order of the coefficients, R, G, B. Swapping the outer
            // two puts each value under its own weight for the exports that read B first; without
            // it the sums would miss the rounding boundaries.
            auto v = moxtest::BoundaryTuples({set.y.r, set.y.g, set.y.b}, set.yOffset, 16, 0, 255, 96, 1);
            if (e.kind != CbYCr422Kind::kRgbFiltered)
                for (auto& x : v) std::swap(x[0], x[2]);
            return v;
        };
        // The query fields differ for the Hdtv AC4 export alone: it asks once and does so ahead of
        // its argument checks, so even a rejected call counts one query.
        t.push_back({.name = std::string("moxi") + e.name,
                     .src = moxtest::InterleavedSide(e.bpp),
                     .dst = moxtest::InterleavedSide(2),
                     .checks = {Check::kNullSrc, Check::kNullDst, Check::kSize},
                     .vbmiQueries = e.asksVbmi ? 1 : 0,
                     .queriesFirst = e.asksVbmi,
                     .call = [&e](const Call<>& c) { return e.fn(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi); },
                     .drive =
                         [&e](const Call<>& c, Isa isa) {
                             // The short circuit matters: exports that do not ask must leave the
                             // query count at zero here too.
                             const bool vbmi = e.asksVbmi && moxcc::AskVbmi();  // as the export, once per call
                             e.driver(RowImage(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.w(), c.h()), vbmi, isa);
                             // The driver returns nothing, so the status is supplied here to match
                             // the export's signature.
                             return StatusOk;
                         },
                     .edgeFill = moxtest::LazyTupleFill(tuples, e.bpp)});
    }
    return t;
}

// Each row of Table() becomes one parameter of the three tests below. The parameter's name is used
// as the test suffix, so names must be unique and hold just letters, digits and underscores.
class CbYCr422Export : public ::testing::TestWithParam<ExportCase<>> {};
TEST_P(CbYCr422Export, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(CbYCr422Export, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(CbYCr422Export, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(CbYCr422, CbYCr422Export, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name; });

TEST(CbYCr422Checks, SmallestSizeAndOddWidthAreOk) {
    // One row of three pixels: the 12-byte source step fits both pixel sizes (9 or 12 bytes), and
    // 6 bytes hold the output of width 3.
    Bytes src(4 * 3, 200), dst(6, 0);
    for (const Export& e : kExports) {
        EXPECT_EQ(e.fn(src.data(), 12, dst.data(), 6, {1, 1}), StatusOk) << e.name;
        EXPECT_EQ(e.fn(src.data(), 12, dst.data(), 6, {3, 1}), StatusOk) << e.name;
    }
}

TEST(CbYCr422Checks, HdtvAc4AsksOncePerCallWithTheVbmiMask) {
    // Four rows of 40 source and 20 destination bytes. Several rows are needed to tell one query
    // per call from one per row.
    Bytes src(4 * 40, 9), dst(2 * 40);
    for (bool vbmi : {false, true}) {
        moxtest::ScopedVbmiAnswer answer(vbmi);
        moxtest::ResetCoreCalls();
        EXPECT_EQ(moxiBGRToCbYCr422_709HDTV_8u_AC4C2R(src.data(), 40, dst.data(), 20, {10, 4}), StatusOk);
        EXPECT_EQ(moxtest::FeatureCalls(), 1);
        EXPECT_EQ(moxtest::LastFeatureMask(), 0x8000000u);
    }
}

// The last row's address with negated steps gives the same rows, upside down.
TEST(CbYCr422Checks, NegatedStepsGiveTheSameRows) {
    // The odd width makes each row end in a lone pixel, so that form is tried with negative steps
    // as well.
    const int w = 37, h = 4;
    moxtest::Random rng(3);
    for (const Export& e : kExports) {
        Bytes src(e.bpp * w * h), down(2 * w * h), up(2 * w * h);
        rng.Fill(src.data(), src.size());
        ASSERT_EQ(e.fn(src.data(), e.bpp * w, down.data(), 2 * w, {w, h}), StatusOk);
        // Both pointers start at row h - 1 and walk back, so source row k still lands in
        // destination row k. That is why up is compared with down directly, with no flipping.
        ASSERT_EQ(e.fn(src.data() + e.bpp * w * (h - 1), -e.bpp * w, up.data() + 2 * w * (h - 1), -2 * w, {w, h}),
                  StatusOk);
        EXPECT_EQ(up, down) << e.name;
    }
}

// ---- forms on the documented values --------------------------------------------

// Colours as (B, G, R) bytes.
const Bytes kBlack = {0, 0, 0}, kWhite = {255, 255, 255}, kBlue = {255, 0, 0}, kRed = {0, 0, 255},
            kGreen = {0, 255, 0}, kYellow = {0, 255, 255}, kCyan = {255, 255, 0};
Bytes Bgra(const Bytes& bgr, uint8_t a = 0) { return {bgr[0], bgr[1], bgr[2], a}; }
// Reorders a (B, G, R) colour to the R, G, B order the filtered export reads.
Bytes Samples(const Bytes& bgr) { return {bgr[2], bgr[1], bgr[0]}; }

TEST(CbYCr422Forms, VideoPairSums) {
    struct Case {
        Bytes bgr;
        Bytes expected;
    };
    const Case pairs[] = {
        {kBlack, {128, 16, 128, 16}}, {kWhite, {128, 235, 128, 235}}, {kBlue, {240, 41, 110, 41}},
        {kRed, {90, 82, 240, 82}},    {kGreen, {54, 145, 34, 145}},
    };
    for (const Case& c : pairs) ExpectRow(CbYCr422Kind::kBgraVideo, Repeat(Bgra(c.bgr), 2), c.expected, "pair");
    // The third pixel has no partner and gets Cb and Y but no Cr, so the row is 6 bytes long.
    ExpectRow(CbYCr422Kind::kBgraVideo, Repeat(Bgra(kBlue), 3), {240, 41, 110, 41, 240, 41}, "three blue");
    // The fourth byte never counts.
    ExpectRow(CbYCr422Kind::kBgraVideo, Pixels({Bgra(kBlue, 0), Bgra(kBlue, 255), Bgra(kBlue, 17)}),
              {240, 41, 110, 41, 240, 41}, "alpha");
}

TEST(CbYCr422Forms, HdtvPairSumsClampedTo1To254) {
    struct Case {
        Bytes bgr;
        Bytes expected;
    };
    // BT.709 weights over the full range: blue's luma is 0.0722 * 255 = 18.4, stored as 18.
    // Black's 0 and white's 255 fall to the clamp and become 1 and 254, as do the extreme chroma
    // values of blue, red, yellow and cyan.
    const Case pairs[] = {
        {kBlack, {128, 1, 128, 1}},       {kWhite, {128, 254, 128, 254}},   {kBlue, {254, 18, 116, 18}},
        {kRed, {98, 54, 254, 54}},        {kYellow, {1, 237, 140, 237}},    {kCyan, {158, 201, 1, 201}},
    };
    for (CbYCr422Kind kind : {CbYCr422Kind::kBgrHdtv, CbYCr422Kind::kBgraHdtv}) {
        const bool four = kind == CbYCr422Kind::kBgraHdtv;
        // Both pixel layouts must give the same rows; the fourth byte of 99 would shift the result
        // if it were read as colour.
        for (const Case& c : pairs) ExpectRow(kind, Repeat(four ? Bgra(c.bgr, 99) : c.bgr, 2), c.expected, "pair");
        ExpectRow(kind, Repeat(four ? Bgra(kBlue) : kBlue, 3), {254, 18, 116, 18, 254, 18}, "three blue");
        ExpectRow(kind, Repeat(four ? Bgra(kRed) : kRed, 3), {98, 54, 254, 54, 98, 54}, "three red");
    }
}

TEST(CbYCr422Forms, WidthOneIsTheSinglePixelForm) {
    // (B, G, R) = (255, 0, 0): exact one-pixel Cb and Y.
    ExpectRow(CbYCr422Kind::kBgraVideo, Bgra(kBlue), {240, 41}, "one blue");
    ExpectRow(CbYCr422Kind::kBgrHdtv, kBlue, {254, 18}, "one blue");
    ExpectRow(CbYCr422Kind::kBgraHdtv, Bgra(kYellow), {1, 237}, "one yellow");
    // With one pixel the filter has no part: Cb is the plain 90, where the first pair of a longer
    // red row gives 100.
    ExpectRow(CbYCr422Kind::kRgbFiltered, Samples(kRed), {90, 82}, "one red");
}

TEST(CbYCr422Forms, ThreeTapFilter) {
    // The taps weigh 1, 2, 1, and the missing left neighbour of the first pair counts as neutral
    // 128: (128 + 3 * 240) / 4 = 212. The second pair has all its neighbours and reaches the full
    // 240.
    ExpectRow(CbYCr422Kind::kRgbFiltered, Repeat(Samples(kBlue), 4), {212, 41, 114, 41, 240, 41, 110, 41}, "four blue");
    ExpectRow(CbYCr422Kind::kRgbFiltered, Repeat(Samples(kRed), 4), {100, 82, 212, 82, 90, 82, 240, 82}, "four red");
    // Greys keep chroma at 128, while luma still alternates between 16 and 235: the filter works
    // on chroma and leaves luma unsmoothed.
    ExpectRow(CbYCr422Kind::kRgbFiltered, Pixels({kBlack, kWhite, kBlack, kWhite}),
              {128, 16, 128, 235, 128, 16, 128, 235}, "black white");
    // The lone third pixel keeps the unfiltered 240 and is not pulled towards 128 like the first
    // pair.
    ExpectRow(CbYCr422Kind::kRgbFiltered, Repeat(Samples(kBlue), 3), {212, 41, 114, 41, 240, 41}, "three blue");
}

// Widths 2..80 of one colour: the pairs of whole 8-pair blocks take the
// rounded-term form, the rest the Q16 filter form; the left term crosses
// from one to the other.
TEST(CbYCr422Forms, FilterColumnSplit) {
    const Export& e = ExportOf(CbYCr422Kind::kRgbFiltered);
    for (int w = 2; w <= 80; ++w) {
        // Width 37 gives 16 rounded pairs, so pixels 0 to 31 expect luma 21 and pixels 32 to 36
        // expect 20. Below width 16 there are none.
        const int rounded = moxcc::ycbcr_encode::RoundedPairs(w);
        EXPECT_EQ(rounded, (w / 16) * 8);
        // (R, G, B) = (0, 6, 15): Y 21 in the rounded-term form, 20 otherwise.
        for (Isa isa : AllIsas()) {
            // The colour is picked for its exact luma of about 20.49: so close to the half that
            // the two forms round it to different bytes and reveal which one ran. The driver
            // ignores the false passed as processor answer.
            const Bytes y = ConvertRow(e, Repeat({0, 6, 15}, w), w, isa, false);
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(y[2 * x + 1], x < 2 * rounded ? 21 : 20) << "w " << w << " x " << x << " " << moxtest::IsaName(isa);
            // (0, 10, 190): Cb of the first pair 188 after the rounded-term
            // form; 209 for inner rounded-term pairs, 208 for Q16 pairs.
            const Bytes c = ConvertRow(e, Repeat({0, 10, 190}, w), w, isa, false);
            for (int k = 1; k < w / 2; ++k)
                ASSERT_EQ(c[4 * k], k < rounded ? 209 : 208) << "w " << w << " k " << k << " " << moxtest::IsaName(isa);
            if (rounded > 0) {
                ASSERT_EQ(c[0], 188) << "w " << w;
            }
        }
    }
}

// ---- the Hdtv AC4 export's two implementations ----------------------------------

TEST(CbYCr422Hdtv, SameBytesOnBothProcessorAnswers) {
    moxtest::Random rng(7);
    for (int w = 1; w <= 131; ++w) {
        // Heights cycle through 1, 2 and 3, so row stepping is covered along with each width.
        const int h = 1 + w % 3;
        Bytes src(4 * w * h);
        rng.Fill(src.data(), src.size());
        // Odd widths get bytes of 0 or 255 taken from the lowest random bit; even widths keep the
        // full random range.
        if (w % 2) {
            for (uint8_t& b : src) b = (b & 1) ? 255 : 0;  // saturated colours: the clamps decide
        }
        // Indexed by the answer itself: false fills out[0], true fills out[1].
        Bytes out[2];
        for (bool vbmi : {false, true}) {
            moxtest::ScopedVbmiAnswer answer(vbmi);
            moxtest::ResetCoreCalls();
            // Eight extra bytes of 0xC3 follow the last row. They must survive the call, which
            // catches a vector store running past the end of the destination.
            out[vbmi] = Bytes(2 * w * h + 8, 0xC3);
            ASSERT_EQ(moxiBGRToCbYCr422_709HDTV_8u_AC4C2R(src.data(), 4 * w, out[vbmi].data(), 2 * w, {w, h}),
                      StatusOk);
            ASSERT_EQ(moxtest::FeatureCalls(), 1);
            ASSERT_EQ(Bytes(out[vbmi].end() - 8, out[vbmi].end()), Bytes(8, 0xC3)) << "w " << w;
        }
        ASSERT_EQ(out[0], out[1]) << "w " << w;
    }
}

}  // namespace
