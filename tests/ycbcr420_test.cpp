// RGB/BGR -> YCbCr 4:2:0 encoders: the BT.709 family (YCbCr420709*) and the
// BT.601 video family (YCbCr420*). Checks, forms on documented values, the
// column split, odd sizes, plane order, base against AVX-512.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/checks.h"
#include "moxcc.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "ycbcr_encode/ycbcr420_forms.h"

namespace {

using moxcc::Isa;
using moxtest::Guard;
using moxtest::Plane;
using moxtest::PlaneShape;
using namespace moxcc::ycbcr_encode;

using DstSide3 = moxcc::DstSide<uint8_t, 3>;
using P3Fn = Status (*)(const uint8_t*, int32_t, uint8_t* const[3], const int32_t[3], RoiSize);
using P2Fn = Status (*)(const uint8_t*, int32_t, uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);

// What each export is documented to do, written out independently of the
// kernel table: layout, forms, the block the fast bound rounds to.
struct Export {
    // The macros fill this from the export's own identifier; it labels failures and becomes the
    // name of the parameterised test.
    const char* name;
    // Exactly one of p3 and p2 is set per entry. Images, Table and the comparison code take a
    // non-null p2 to mean luma plus interleaved CbCr.
    P3Fn p3;
    P2Fn p2;
    // Row kernel the driver is given when a test bypasses the export. A YCrCb entry may share the
    // kernel of its YCbCr partner, because the order is then settled by which plane pointer goes
    // where.
    Kernel420 kernel;
    bool crFirst;            // YCrCb plane order
    // Smallest width and height the export accepts. With 1, a one-pixel-wide image is accepted
    // although it holds no complete 2x2 block.
    int minSize;
    // True when the size check comes before the check of the single plane pointers; Table turns it
    // into the expected order of checks.
    bool planesAfterSize;
    PixelLayout src;
    // The arithmetic for columns below the rounded width and for those after it. Equal values mean
    // the export has no visible split.
    Form420 fast, exact;
    int fastBlock;           // fast columns: width rounded down to it (2: all)
};

// Supplies the first three fields of an entry, stringised name included, so the name cannot drift
// from the function under test.
#define P3(f) #f, f, nullptr
#define P2(f) #f, nullptr, f
// Entries are addressed by position: CrCbOrderSwapsPlanesAndSteps uses 1, 3, 5 and 6, and FarRows
// takes the first two through Table. Append new exports, or update those indices as well.
const Export k709[] = {
    {P2(moxiBGRToYCbCr420_709CSC_8u_AC4P2R), Kernel420::kBGRToYCbCr420_709CSC_AC4P2Rows, false, 2, false, kBgr4,
     Form420::kCscSub16400, Form420::kExactCsc, 8},
    {P3(moxiBGRToYCbCr420_709CSC_8u_AC4P3R), Kernel420::kBGRToYCbCr420_709CSC_AC4P3Rows, false, 2, false, kBgr4,
     Form420::kCscSigned16448, Form420::kExactCsc, 8},
    {P2(moxiBGRToYCbCr420_709CSC_8u_C3P2R), Kernel420::kBGRToYCbCr420_709CSC_C3P2Rows, false, 2, false, kBgr3,
     Form420::kCscSub16448, Form420::kExactCsc, 16},
    {P3(moxiBGRToYCbCr420_709CSC_8u_C3P3R), Kernel420::kBGRToYCbCr420_709CSC_C3P3Rows, false, 2, false, kBgr3,
     Form420::kCscSub16448, Form420::kExactCsc, 16},
    {P3(moxiBGRToYCbCr420_709HDTV_8u_AC4P3R), Kernel420::kBGRToYCbCr420_709HDTV_AC4P3Rows, false, 2, false, kBgr4,
     Form420::kHdtv16, Form420::kExactHdtv, 8},
    {P3(moxiBGRToYCrCb420_709CSC_8u_AC4P3R), Kernel420::kBGRToYCbCr420_709CSC_AC4P3Rows, true, 2, false, kBgr4,
     Form420::kCscSigned16448, Form420::kExactCsc, 8},
    {P3(moxiBGRToYCrCb420_709CSC_8u_C3P3R), Kernel420::kBGRToYCbCr420_709CSC_C3P3Rows, true, 2, false, kBgr3,
     Form420::kCscSub16448, Form420::kExactCsc, 16},
};
// Positions matter here too: the colour test picks 0, 6, 7 and 9, and the plane-order test picks 0
// to 3.
const Export k601[] = {
    {P3(moxiBGRToYCbCr420_8u_C3P3R), Kernel420::kBGRToYCbCr420_C3P3Rows, false, 2, false, kBgr3,
     Form420::kVideoFloor16, Form420::kExactVideo, 16},
    {P3(moxiBGRToYCrCb420_8u_C3P3R), Kernel420::kBGRToYCbCr420_C3P3Rows, true, 2, false, kBgr3,
     Form420::kVideoFloor16, Form420::kExactVideo, 16},
    {P3(moxiBGRToYCbCr420_8u_AC4P3R), Kernel420::kBGRToYCbCr420_AC4P3Rows, false, 2, false, kBgr4,
     Form420::kVideoFloor16, Form420::kExactVideo, 16},
    {P3(moxiBGRToYCrCb420_8u_AC4P3R), Kernel420::kBGRToYCbCr420_AC4P3Rows, true, 2, false, kBgr4,
     Form420::kVideoFloor16, Form420::kExactVideo, 16},
    {P3(moxiRGBToYCbCr420_8u_C3P3R), Kernel420::kRGBToYCbCr420_C3P3Rows, false, 1, true, kRgb3,
     Form420::kVideoFloor16, Form420::kExactVideo, 16},
    {P3(moxiRGBToYCrCb420_8u_AC4P3R), Kernel420::kRGBToYCrCb420_AC4P3Rows, true, 2, false, kRgb4,
     Form420::kVideoFloor16, Form420::kExactVideo, 16},
    {P2(moxiBGRToYCbCr420_8u_C3P2R), Kernel420::kBGRToYCbCr420_C3P2Rows, false, 1, false, kBgr3,
     Form420::kVideoRound16, Form420::kExactVideo, 16},
    {P2(moxiBGRToYCbCr420_8u_AC4P2R), Kernel420::kBGRToYCbCr420_AC4P2Rows, false, 1, false, kBgr4,
     Form420::kVideoRound16, Form420::kExactVideo, 8},
    {P2(moxiRGBToYCbCr420_8u_C4P2R), Kernel420::kRGBToYCbCr420_C4P2Rows, false, 1, false, kRgb4,
     Form420::kVideoRound16, Form420::kExactVideo, 8},
    {P2(moxiRGBToYCbCr420_8u_C3P2R), Kernel420::kRGBToYCbCr420_C3P2Rows, false, 1, false, kRgb3,
     Form420::kVideoQ14, Form420::kVideoQ14, 2},
};
#undef P3
#undef P2

// Source and destination planes of one call, in guarded buffers; chroma
// planes have room for ceil(w/2) x ceil(h/2) so untouched odd samples show.
struct Images {
    // Either uv or the pair cb and cr is given a shape, according to twoPlane; the others stay
    // default-constructed and must not be read.
    Plane src, y, cb, cr, uv;
    int w, h;
    bool twoPlane;

    // Allocates the planes for a w x h image and fills them with random bytes, destinations
    // included, so that a stray write is likely to show as a changed byte.
    Images(const Export& e, int w_, int h_, int pad = 0, bool negative = false, Guard guard = Guard::kEnd,
           size_t offset = 0)
        : w(w_), h(h_), twoPlane(e.p2 != nullptr) {
        // Rounded up, so an odd width of 35 gives 18 chroma columns although 17 blocks are
        // written; the last one has to keep its old value.
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        src = Plane({int64_t{w} * e.src.bytes, h, pad, negative, guard, offset});
        // The guard sits on the opposite side from the source's and the padding differs by one, so
        // a run covers both sides and a mixed-up step shows.
        y = Plane({w, h, pad + 1, negative, guard == Guard::kEnd ? Guard::kStart : Guard::kEnd, offset});
        if (twoPlane) {
            // Two bytes per chroma column. The step runs in the opposite direction to luma's,
            // which catches code that reuses one step for both planes.
            uv = Plane({2 * cw, ch, pad, !negative, guard, offset});
        } else {
            // Cb and Cr get different padding and opposite directions, so exchanging their steps
            // cannot go unnoticed.
            cb = Plane({cw, ch, pad + 3, negative, guard, offset});
            cr = Plane({cw, ch, pad, !negative, guard == Guard::kEnd ? Guard::kStart : Guard::kEnd, offset});
        }
        // The seed depends on the size alone, so a failing case repeats with the same data.
        moxtest::Random rng(w * 7919 + h);
        src.FillRandom(rng);
        for (Plane* p : Dst()) p->FillRandom(rng);
    }
    // Order is luma first, then chroma as uv or as cb, cr. MatchesDocumented indexes its planes 0,
    // 1 and 2 by this order. The pointers refer into this object and do not outlive it.
    std::vector<Plane*> Dst() {
        return twoPlane ? std::vector<Plane*>{&y, &uv} : std::vector<Plane*>{&y, &cb, &cr};
    }
    // Copies the whole buffers, padding included. Take it before Call, since MatchesDocumented
    // uses it as the record of the bytes that must survive.
    std::vector<std::vector<uint8_t>> Snapshot() {
        std::vector<std::vector<uint8_t>> s;
        for (Plane* p : Dst()) s.push_back(p->Snapshot());
        return s;
    }
    // Calls the export; the Cb plane is the caller's plane 1 unless YCrCb.
    Status Call(const Export& e, RoiSize roi) {
        if (twoPlane) return e.p2(src.row0(), src.step(), y.row0(), y.step(), uv.row0(), uv.step(), roi);
        // With Cr first the caller's plane 1 is the cr member, so cb still receives Cb and the
        // accessors below need not know the order. Pointers and steps must be exchanged together.
        const Plane& p1 = e.crFirst ? cr : cb;
        const Plane& p2 = e.crFirst ? cb : cr;
        uint8_t* const dst[3] = {y.row0(), p1.row0(), p2.row0()};
        const int32_t steps[3] = {y.step(), p1.step(), p2.step()};
        return e.p3(src.row0(), src.step(), dst, steps, roi);
    }
    Status Call(const Export& e) { return Call(e, {w, h}); }
    // The driver's image: Cb and Cr in their own planes or interleaved in one.
    Ycbcr420Image Image() {
        DstSide3 d = twoPlane
                         ? DstSide3{.plane = {moxcc::PlaneOf(y.row0(), y.step()), moxcc::PlaneOf(uv.row0(), uv.step()),
                                              moxcc::PlaneOf(uv.row0() + 1, uv.step())}}
                         : DstSide3{.plane = {moxcc::PlaneOf(y.row0(), y.step()), moxcc::PlaneOf(cb.row0(), cb.step()),
                                              moxcc::PlaneOf(cr.row0(), cr.step())}};
        return {.src = moxcc::Interleaved<const uint8_t>(src.row0(), src.step()),
                .dst = moxcc::ChromaSubsampled(d),
                .width = w,
                .height = h};
    }
    // Sample of block column k in chroma row j, whichever the layout: the even byte of a pair when
    // interleaved, byte k otherwise.
    uint8_t Cb(int k, int j) { return twoPlane ? uv.Row(j)[2 * k] : cb.Row(j)[k]; }
    uint8_t Cr(int k, int j) { return twoPlane ? uv.Row(j)[2 * k + 1] : cr.Row(j)[k]; }
};

// The documented result, block by block, written over a copy of the
// destination: every other byte must keep its previous value.
::testing::AssertionResult MatchesDocumented(const Export& e, Images& im,
                                            const std::vector<std::vector<uint8_t>>& before) {
    // Starts from the previous contents and overwrites just the bytes of complete blocks, so one
    // comparison covers both wrong results and writes outside the image.
    std::vector<std::vector<uint8_t>> want = before;
    std::vector<Plane*> dst = im.Dst();
    auto at = [&](int plane, int x, int y) -> uint8_t& {
        // The distance of the row from the start of the buffer, so the index is right for negative
        // steps as well, where row 0 lies near the end.
        return want[plane][dst[plane]->Row(y) - dst[plane]->buffer().data() + x];
    };
    // Rounds down by masking, which needs fastBlock to be a power of two. Width 22 with block 8
    // gives 16, so columns 16 to 21 use the exact form; block 2 leaves no exact columns.
    const int fast = im.w & ~(e.fastBlock - 1);
    // The integer halves drop an odd last row and column; their samples stay at the earlier value
    // in luma and chroma alike.
    for (int j = 0; j < im.h / 2; ++j) {
        for (int k = 0; k < im.w / 2; ++k) {
            // The form is chosen per block from its left column. As the fast width is even, no
            // block straddles the split.
            const Form420 f = 2 * k < fast ? e.fast : e.exact;
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t* p = im.src.Row(2 * j + dy) + (2 * k + dx) * e.src.bytes;
                    // Luma is computed per pixel with the form of its block, so the split falls at
                    // the same column in luma and chroma.
                    at(0, 2 * k + dx, 2 * j + dy) = LumaOf(f, p[e.src.r], p[e.src.g], p[e.src.b]);
                    sum[0] += p[e.src.r], sum[1] += p[e.src.g], sum[2] += p[e.src.b];
                }
            }
            // Chroma takes the sums of the four pixels, 0 to 1020 per channel, not averages; any
            // division belongs to the form, so no rounding happens here beforehand.
            const Chroma c = ChromaOf(f, sum[0], sum[1], sum[2]);
            if (im.twoPlane) {
                at(1, 2 * k, j) = c.cb;
                at(1, 2 * k + 1, j) = c.cr;
            } else {
                at(1, k, j) = c.cb;
                at(2, k, j) = c.cr;
            }
        }
    }
    const char* names[] = {"Y", im.twoPlane ? "CbCr" : "Cb", "Cr"};
    for (size_t p = 0; p < dst.size(); ++p) {
        const uint8_t* got = dst[p]->buffer().data();
        for (size_t i = 0; i < want[p].size(); ++i) {
            if (got[i] != want[p][i]) {
                // The note "(untouched)" marks a byte whose expected value equals its earlier one,
                // which usually points to a write outside the complete blocks.
                return ::testing::AssertionFailure() << e.name << " " << im.w << "x" << im.h << " plane " << names[p]
                                                     << " byte " << i << ": got " << int(got[i]) << ", want "
                                                     << int(want[p][i]) << (before[p][i] == want[p][i] ? " (untouched)" : "");
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Pointers into the two constant arrays, 709 entries first. Table keeps this order, so its first
// entries are those of k709.
std::vector<const Export*> All() {
    std::vector<const Export*> v;
    for (const Export& e : k709) v.push_back(&e);
    for (const Export& e : k601) v.push_back(&e);
    return v;
}

// --- the export table --------------------------------------------------------------

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;

// Pixels whose exact luma sum sits within one of a multiple of 2^16, for the
// set of each export (R, G, B order; BGR layouts take them reversed).
std::vector<std::vector<int>> EdgeTuples(const Export& e) {
    // The coefficient set follows the exact form. The Q14 export has no separate exact form and
    // falls through to the BT.601 video set.
    const EncodeSet& set = e.exact == Form420::kExactCsc    ? Bt709Csc
                           : e.exact == Form420::kExactHdtv ? Bt709Hdtv
                                                            : Bt601Video;
    auto t = moxtest::BoundaryTuples({set.y.r, set.y.g, set.y.b}, set.yOffset, 16, 0, 255, 96, 1);
    // Red at byte 2 means a BGR layout: swapping the outer values turns an R, G, B tuple into the
    // byte order of the source.
    if (e.src.r == 2)
        for (auto& v : t) std::swap(v[0], v[2]);
    return t;
}

// Describes each export to the shared harness: its geometry, the order of its argument checks, how
// to call it and how to run its kernel directly for a chosen instruction set.
std::vector<ExportCase<>> Table() {
    std::vector<ExportCase<>> t;
    for (const Export* ep : All()) {
        // Binds to the element of the constant array, not to the loop pointer, so the lambdas that
        // capture it by reference stay valid after this function returns.
        const Export& e = *ep;
        ExportCase<> x{.name = e.name,
                       .src = moxtest::InterleavedSide(e.src.bytes),
                       .minWidth = e.minSize,
                       .minHeight = e.minSize,
                       .blockWidth = 2,
                       .blockHeight = 2,
                       .edgeFill = moxtest::LazyTupleFill([&e] { return EdgeTuples(e); }, e.src.bytes)};
        if (e.p2) {
            // Plane 1 carries two channels at half resolution both ways, so the harness sizes it
            // as CbCr pairs.
            x.dst = moxtest::PlanesSide({moxtest::PlaneLayout{}, {.channels = 2, .x = {2}, .y = {2}}},
                                        moxtest::Steps::kPerPlane, false);
            // The list order is the order expected of the checks. Two-plane exports look at the
            // destination planes before the source, unlike the three-plane ones below.
            x.checks = {Check::kDstPlanes, Check::kNullSrc, Check::kSize};
            x.call = [&e](const Call<>& c) {
                return e.p2(c.Src(), c.SrcStep(), c.dst[0], c.DstStep(0), c.dst[1], c.DstStep(1), c.roi);
            };
            // Runs the driver with a given instruction set, without going through the export. It
            // has to build the same planes and return the same status as the call above for the
            // two to be comparable.
            x.drive = [&e](const Call<>& c, Isa isa) {
                const Ycbcr420Image img = {
                    .src = moxcc::Interleaved(c.Src(), c.SrcStep()),
                    .dst = moxcc::ChromaSubsampled(DstSide3{.plane = {moxcc::PlaneOf(c.dst[0], c.DstStep(0)),
                                                                      moxcc::PlaneOf(c.dst[1], c.DstStep(1)),
                                                                      moxcc::PlaneOf(c.dst[1] + 1, c.DstStep(1))}}),
                    .width = c.w(),
                    .height = c.h()};
                // Despite its name this is the driver used for both pixel sizes, both plane counts
                // and either colour order; e.kernel decides which conversion runs.
                BGRToYCbCr420_8u_C3P3R(img, e.kernel, isa);
                // The status comes from the size alone: a width or height that is not a multiple
                // of 2 gives the odd-size status after the complete blocks are done.
                return moxcc::OddSizeStatus(c.roi, 2, 2);
            };
        } else {
            // Both chroma planes are subsampled by 2 each way, and each plane has its own step.
            x.dst = moxtest::PlanesSide(moxtest::YuvPlanes({2}, {2}), moxtest::Steps::kPerPlane);
            // The two orders differ in where the size check stands: before the single plane
            // pointers when planesAfterSize is set, after them otherwise.
            x.checks = e.planesAfterSize ? std::vector<Check>{Check::kNullSrc, Check::kNullDst, Check::kSize,
                                                              Check::kDstPlanes, Check::kDstSteps}
                                         : std::vector<Check>{Check::kNullSrc, Check::kNullDst, Check::kDstPlanes,
                                                              Check::kSize, Check::kDstSteps};
            x.call = [&e](const Call<>& c) {
                return e.p3(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStepArray(), c.roi);
            };
            x.drive = [&e](const Call<>& c, Isa isa) {
                // The caller's plane 1 takes Cr in the YCrCb order.
                const int cb = e.crFirst ? 2 : 1;
                // The driver expects Y, Cb, Cr. With cb at 2, the index 3 - cb is 1, so pointer
                // and step of both chroma planes are exchanged together.
                const Ycbcr420Image img = {
                    .src = moxcc::Interleaved(c.Src(), c.SrcStep()),
                    .dst = moxcc::ChromaSubsampled(DstSide3{
                        .plane = {moxcc::PlaneOf(c.dst[0], c.DstStep(0)), moxcc::PlaneOf(c.dst[cb], c.DstStep(cb)),
                                  moxcc::PlaneOf(c.dst[3 - cb], c.DstStep(3 - cb))}}),
                    .width = c.w(),
                    .height = c.h()};
                BGRToYCbCr420_8u_C3P3R(img, e.kernel, isa);
                return moxcc::OddSizeStatus(c.roi, 2, 2);
            };
        }
        t.push_back(std::move(x));
    }
    return t;
}

// One instance per entry of Table; the tests below hand that entry to the shared harness checks.
class YCbCr420Export : public ::testing::TestWithParam<ExportCase<>> {};
TEST_P(YCbCr420Export, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(YCbCr420Export, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(YCbCr420Export, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }
// The export name serves as the test name, so names must be unique and made of characters
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(YCbCr420, YCbCr420Export, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name; });

// Row offsets past 2^31 bytes: the row-pair walk of the driver.
TEST(YCbCr420Rows, FarRows) {
    // The entries are taken by position, which relies on the three-plane AC4 export being second
    // in k709 and the two-plane one first.
    const auto table = Table();
    for (Isa isa : moxtest::AllIsas()) {
        moxtest::ExpectFarRows(table[1], isa, 4);  // BGRToYCbCr420_709CSC_8u_AC4P3R: three planes
        moxtest::ExpectFarRows(table[0], isa, 4);  // BGRToYCbCr420_709CSC_8u_AC4P2R: two planes
    }
}

// --- forms on the documented values --------------------------------------------

// A uniform image of one colour through an export; the samples of block k.
struct Uniform {
    uint8_t y, cb, cr;
};
// Encodes a w x 2 image of one colour and returns the result of block k. The random fill is
// overwritten in the colour bytes only, so a fourth byte stays random.
Uniform Encode(const Export& e, int w, int k, uint8_t r, uint8_t g, uint8_t b) {
    Images im(e, w, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = im.src.Row(y) + x * e.src.bytes;
            p[e.src.r] = r, p[e.src.g] = g, p[e.src.b] = b;
        }
    }
    // The height is 2, so the status depends on the width alone.
    EXPECT_EQ(im.Call(e), w % 2 ? StatusOddSize : StatusOk);
    // Luma is read from the lower right pixel of the block, which also shows that the second row
    // was written.
    return {im.y.Row(1)[2 * k + 1], im.Cb(k, 0), im.Cr(k, 0)};
}
// Compares the three samples separately, so a failure names the channel that is off.
void ExpectUniform(const Export& e, int w, int k, std::array<uint8_t, 3> rgb, Uniform want, const char* what) {
    const Uniform got = Encode(e, w, k, rgb[0], rgb[1], rgb[2]);
    EXPECT_EQ(got.y, want.y) << e.name << " " << what << " width " << w << " block " << k;
    EXPECT_EQ(got.cb, want.cb) << e.name << " " << what << " width " << w << " block " << k;
    EXPECT_EQ(got.cr, want.cr) << e.name << " " << what << " width " << w << " block " << k;
}

TEST(YCbCr420709, FormsOnDocumentedColours) {
    for (const Export& e : k709) {
        // The HDTV set maps black and white to 1 and 254, the CSC set to 16 and 235; neutral
        // colours give 128 for both chroma samples in either.
        const bool hdtv = e.exact == Form420::kExactHdtv;
        // Width 2 is one exact block; width 16 is all fast.
        for (int w : {2, 16}) {
            ExpectUniform(e, w, 0, {0, 0, 0}, {uint8_t(hdtv ? 1 : 16), 128, 128}, "black");
            ExpectUniform(e, w, 0, {255, 255, 255}, {uint8_t(hdtv ? 254 : 235), 128, 128}, "white");
            if (hdtv) {
                // Yellow and blue are the opposite ends of the Cb axis, so these two pin the
                // limits 1 and 254 of the HDTV range.
                EXPECT_EQ(Encode(e, w, 0, 255, 255, 0).cb, 1) << "yellow, width " << w;
                EXPECT_EQ(Encode(e, w, 0, 0, 0, 255).cb, 254) << "blue, width " << w;
            }
        }
    }
}

TEST(YCbCr420709, Bt709CscFormsDifferWhereDocumented) {
    // One block of random-ish sums where the three 16-bit chroma forms part:
    // subtracted rounds magnitudes down, signed rounds toward minus infinity.
    int differ16400 = 0, differSigned = 0;
    // The three sums each stay within 0 to 1020, the range of four 8-bit pixels. For s = 300 they
    // are 300, 720 and 2100 mod 1021 = 58.
    for (int s = 0; s < 1021; s += 3) {
        const Chroma exact = ChromaOf(Form420::kExactCsc, s, 1020 - s, (s * 7) % 1021);
        const Chroma sub = ChromaOf(Form420::kCscSub16448, s, 1020 - s, (s * 7) % 1021);
        const Chroma sub400 = ChromaOf(Form420::kCscSub16400, s, 1020 - s, (s * 7) % 1021);
        const Chroma sig = ChromaOf(Form420::kCscSigned16448, s, 1020 - s, (s * 7) % 1021);
        for (auto [v, x] : {std::pair{sub.cb, exact.cb}, {sub.cr, exact.cr}, {sub400.cb, exact.cb},
                            {sub400.cr, exact.cr}, {sig.cb, exact.cb}, {sig.cr, exact.cr}}) {
            // A 16-bit form may exceed the exact value by one but may not fall below it.
            EXPECT_TRUE(v == x || v == x + 1) << s;
        }
        // Counted on Cb alone for the 16400 offset, on either sample for the signed form. Both
        // counts must end above zero, or the forms in k709 would be indistinguishable on this
        // sweep.
        differ16400 += sub400.cb != sub.cb;
        differSigned += sig.cb != sub.cb || sig.cr != sub.cr;
    }
    EXPECT_GT(differ16400, 0);
    EXPECT_GT(differSigned, 0);
}

TEST(YCbCr420, FormsOnDocumentedColours) {
    // These references depend on the order of k601; moving an entry there changes which form a
    // case exercises.
    const Export& c3p3 = k601[0];      // 16-bit floor
    const Export& c3p2 = k601[6];      // 16-bit rounding
    const Export& rgbC3p2 = k601[9];   // 32-bit Q14
    // Width 2: one exact block (none for the Q14 export); width 16: fast.
    struct Case { const Export* e; int w; std::array<uint8_t, 3> rgb; Uniform want; const char* what; };
    // Each row gives export, width, R, G, B, then the expected Y, Cb, Cr. Blue and green separate
    // the forms: blue Cb is 240 exact and 239 rounding, green Cb 53 exact and 54 floor.
    const Case cases[] = {
        {&c3p3, 2, {0, 0, 255}, {41, 240, 110}, "blue exact"},
        {&c3p3, 16, {0, 0, 255}, {41, 240, 110}, "blue floor"},
        {&c3p2, 16, {0, 0, 255}, {41, 239, 109}, "blue rounding"},
        {&rgbC3p2, 2, {0, 0, 255}, {40, 239, 109}, "blue Q14"},
        {&c3p3, 2, {0, 255, 0}, {145, 53, 34}, "green exact"},
        {&c3p3, 16, {0, 255, 0}, {145, 54, 34}, "green floor"},
        {&c3p2, 16, {0, 255, 0}, {144, 53, 34}, "green rounding"},
        {&rgbC3p2, 16, {0, 255, 0}, {144, 53, 34}, "green Q14"},
        {&c3p3, 2, {128, 128, 128}, {126, 128, 128}, "grey exact"},
        {&c3p3, 16, {128, 128, 128}, {126, 128, 128}, "grey floor"},
        {&c3p2, 16, {128, 128, 128}, {126, 128, 128}, "grey rounding"},
        {&rgbC3p2, 16, {128, 128, 128}, {125, 128, 128}, "grey Q14"},
        {&c3p2, 2, {0, 0, 0}, {16, 128, 128}, "black exact"},
        {&rgbC3p2, 16, {255, 255, 255}, {235, 128, 128}, "white Q14"},
    };
    for (const Case& c : cases) ExpectUniform(*c.e, c.w, 0, c.rgb, c.want, c.what);
    // Pure green: 32x2 is all fast (Cb 54); 18x2 has block 8 in the exact form.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(Encode(c3p3, 32, k, 0, 255, 0).cb, 54) << k;
    // 18 rounded down to 16 leaves blocks 0 to 7 in the fast form; block 8 starts at column 16 and
    // so takes the exact one.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Encode(c3p3, 18, k, 0, 255, 0).cb, 54) << k;
    EXPECT_EQ(Encode(c3p3, 18, 8, 0, 255, 0).cb, 53);
    // AC4 two-plane, width 22: blocks 0..7 rounding (blue Cb 239), 8..10 exact (240).
    const Export& ac4p2 = k601[7];
    // This export rounds to 8 columns, not 16: 22 becomes 16, while the 24 of the next loop is a
    // multiple and leaves no exact block.
    for (int k = 0; k < 11; ++k) EXPECT_EQ(Encode(ac4p2, 22, k, 0, 0, 255).cb, k < 8 ? 239 : 240) << k;
    for (int k = 0; k < 12; ++k) EXPECT_EQ(Encode(ac4p2, 24, k, 0, 0, 255).cb, 239) << k;
}

// --- column split, odd sizes, geometry -------------------------------------------

std::vector<int> SplitWidths() {
    // Widths 1 to 33 cover each remainder of the 8- and 16-column blocks at least twice; the short
    // ranges after them straddle 48, 64, 96 and 128.
    std::vector<int> w;
    for (int i = 1; i <= 33; ++i) w.push_back(i);
    for (int lo : {46, 62, 95, 127}) {
        for (int i = lo; i <= (lo == 127 ? 131 : lo == 95 ? 97 : lo + 3); ++i) w.push_back(i);
    }
    return w;
}

TEST(YCbCr420, ColumnSplitAndOddSizes) {
    for (const Export* e : All()) {
        for (int w : SplitWidths()) {
            // Narrower images would be refused. For exports that accept width 1 the case stays in:
            // it has no complete block, so the planes must come back unchanged.
            if (w < e->minSize) continue;
            // Height 3 adds an odd last row, which must be reported in the status and left
            // unwritten.
            for (int h : {2, 3}) {
                Images im(*e, w, h);
                const auto before = im.Snapshot();
                // The lowest bit of w | h is set when either dimension is odd.
                ASSERT_EQ(im.Call(*e), (w | h) & 1 ? StatusOddSize : StatusOk) << e->name << " " << w << "x" << h;
                ASSERT_TRUE(MatchesDocumented(*e, im, before));
            }
        }
    }
}

// A uniform colour whose block gives another Cb in the fast form than in the
// exact form pins every block's form: random data leaves the rarely
// differing forms (offset 16400: about 1% of blocks) unseen at small widths.
TEST(YCbCr420, SplitPinnedByDifferingColour) {
    for (const Export* e : All()) {
        // With one form throughout there is no split to find, and the colour search below could
        // not succeed.
        if (e->fast == e->exact) continue;
        // A negative red marks that no colour has been found yet; it also ends the search at the
        // first hit.
        std::array<int, 3> rgb = {-1, -1, -1};
        // Steps through the 24-bit colours by 997 so the channels vary together: the second
        // candidate, 997, is red 0, green 3, blue 229.
        for (int c = 0; c < (1 << 24) && rgb[0] < 0; c += 997) {
            const int r = c >> 16, g = (c >> 8) & 255, b = c & 255;
            // Four equal pixels sum to four times the channel, which is the input ChromaOf takes.
            if (ChromaOf(e->fast, 4 * r, 4 * g, 4 * b).cb != ChromaOf(e->exact, 4 * r, 4 * g, 4 * b).cb) rgb = {r, g, b};
        }
        ASSERT_GE(rgb[0], 0) << e->name;
        const uint8_t fastCb = ChromaOf(e->fast, 4 * rgb[0], 4 * rgb[1], 4 * rgb[2]).cb;
        const uint8_t exactCb = ChromaOf(e->exact, 4 * rgb[0], 4 * rgb[1], 4 * rgb[2]).cb;
        for (int w : SplitWidths()) {
            if (w < 2) continue;
            Images im(*e, w, 2);
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < w; ++x) {
                    uint8_t* p = im.src.Row(y) + x * e->src.bytes;
                    p[e->src.r] = uint8_t(rgb[0]), p[e->src.g] = uint8_t(rgb[1]), p[e->src.b] = uint8_t(rgb[2]);
                }
            }
            im.Call(*e);
            const int fast = w & ~(e->fastBlock - 1);
            for (int k = 0; k < w / 2; ++k) {
                // Each block must show the Cb of its own form, so a split moved by even one block
                // fails at that block.
                ASSERT_EQ(im.Cb(k, 0), 2 * k < fast ? fastCb : exactCb) << e->name << " width " << w << " block " << k;
            }
        }
    }
}

TEST(YCbCr420, PaddedNegativeStepsAndGuards) {
    int k = 0;
    for (const Export* e : All()) {
        for (int w : {2, 17, 64, 131}) {
            for (bool negative : {false, true}) {
                // The running counter varies padding, guard side and start offset from case to
                // case. For k = 5 it gives padding 10, the start guard and offset 9.
                ++k;
                Images im(*e, w, 5, k % 3 * 5, negative, k % 2 ? Guard::kStart : Guard::kEnd, k % 4 * 9);
                const auto before = im.Snapshot();
                // The height of 5 makes the odd-size status the expected one even for the even
                // widths.
                ASSERT_EQ(im.Call(*e), StatusOddSize);
                ASSERT_TRUE(MatchesDocumented(*e, im, before)) << (negative ? "negative" : "positive") << " steps";
            }
        }
    }
}

TEST(YCbCr420, FourthByteIgnored) {
    for (const Export* e : All()) {
        if (e->src.bytes != 4) continue;
        // Both images have the same shape; b is then made to agree with a in everything but the
        // fourth byte.
        Images a(*e, 37, 4), b(*e, 37, 4);
        moxtest::Random rng(5);
        for (int y = 0; y < 4; ++y) {
            std::memcpy(b.src.Row(y), a.src.Row(y), 37 * 4);
            // Replaces byte 3 of each pixel with new random values; the colour channels lie in
            // bytes 0 to 2.
            for (int x = 0; x < 37; ++x) b.src.Row(y)[4 * x + 3] = rng.Byte();
            // The old luma is copied too, because column 36 is never written and the comparison
            // below spans the full 37 bytes.
            std::memcpy(b.y.Row(y), a.y.Row(y), 37);
        }
        for (int j = 0; j < 2; ++j) {
            if (a.twoPlane) {
                // 38 bytes are 19 CbCr pairs, the width 37 halved and rounded up.
                std::memcpy(b.uv.Row(j), a.uv.Row(j), 38);
            } else {
                std::memcpy(b.cb.Row(j), a.cb.Row(j), 19);
                std::memcpy(b.cr.Row(j), a.cr.Row(j), 19);
            }
        }
        a.Call(*e);
        b.Call(*e);
        for (int y = 0; y < 4; ++y) EXPECT_EQ(std::memcmp(a.y.Row(y), b.y.Row(y), 37), 0) << e->name;
        for (int j = 0; j < 2; ++j) {
            // 18 is the number of complete blocks in 37 columns; the unwritten nineteenth sample
            // is left out.
            for (int c = 0; c < 18; ++c) {
                EXPECT_EQ(a.Cb(c, j), b.Cb(c, j)) << e->name;
                EXPECT_EQ(a.Cr(c, j), b.Cr(c, j)) << e->name;
            }
        }
    }
}

// YCrCb: the same bytes as YCbCr handed the caller's planes 1 and 2 (and
// steps 1 and 2) exchanged; the caller's arrays keep their contents.
TEST(YCbCr420, CrCbOrderSwapsPlanesAndSteps) {
    const std::pair<const Export*, const Export*> pairs[] = {
        {&k709[5], &k709[1]}, {&k709[6], &k709[3]}, {&k601[1], &k601[0]}, {&k601[3], &k601[2]}};
    for (auto [crcb, cbcr] : pairs) {
        // Guards the hand-written indices above against a reordering of the export tables.
        ASSERT_TRUE(crcb->crFirst && !cbcr->crFirst);
        // The padding and directions set by Images make the Cb and Cr steps differ, so an export
        // that swapped pointers but not steps would fail.
        Images p(*crcb, 35, 6, 2);
        Images q(*cbcr, 35, 6, 2);
        // Gives both exports the same pixels; the destinations may differ, so just the written
        // samples are compared later.
        for (int y = 0; y < 6; ++y) std::memcpy(q.src.Row(y), p.src.Row(y), 35 * crcb->src.bytes);
        // P: caller's plane 1 = p.cr (step 1 its own), plane 2 = p.cb.
        uint8_t* const dst[3] = {p.y.row0(), p.cr.row0(), p.cb.row0()};
        const int32_t steps[3] = {p.y.step(), p.cr.step(), p.cb.step()};
        const std::array<int32_t, 3> stepsBefore = {steps[0], steps[1], steps[2]};
        const std::array<uint8_t*, 3> dstBefore = {dst[0], dst[1], dst[2]};
        // Called directly rather than through Images::Call, so the pointer and step arrays are
        // still at hand to check for changes.
        EXPECT_EQ(crcb->p3(p.src.row0(), p.src.step(), dst, steps, {35, 6}), StatusOddSize);
        EXPECT_EQ((std::array<int32_t, 3>{steps[0], steps[1], steps[2]}), stepsBefore);
        EXPECT_EQ((std::array<uint8_t*, 3>{dst[0], dst[1], dst[2]}), dstBefore);
        // Reference: the YCbCr export handed (Y, P's Cb plane, P's Cr plane).
        EXPECT_EQ(q.Call(*cbcr), StatusOddSize);
        for (int j = 0; j < 3; ++j) {
            // Width 35 has 17 complete blocks, and the luma comparison below stops at column 34
            // for the same reason.
            for (int k = 0; k < 17; ++k) {
                ASSERT_EQ(p.cb.Row(j)[k], q.cb.Row(j)[k]) << crcb->name << " Cb " << k << "," << j;
                ASSERT_EQ(p.cr.Row(j)[k], q.cr.Row(j)[k]) << crcb->name << " Cr " << k << "," << j;
            }
        }
        for (int y = 0; y < 6; ++y) ASSERT_EQ(std::memcmp(p.y.Row(y), q.y.Row(y), 34), 0);
    }
}


// --- whole-line stores -----------------------------------------------------------

// The vector kernels bring the first luma row to a 64-byte boundary with one
// even head step and store whole lines after it where the second row and the
// chroma then lie on lines too (streamed by the streaming kernels): the first
// luma row at every offset 0..63, the second and the chroma where that holds
// and where it does not, widths around the 64-pixel step; every kernel
// against the base kernel, the bytes around each row untouched.
TEST(YCbCr420Lines, HeadStepAndWholeLines) {
    if (moxtest::VectorIsas().empty()) GTEST_SKIP() << "no vector code path on this processor";
    // Four 64-pixel steps plus 4 pixels, so the longest case has several whole steps and a tail.
    constexpr int kMax = 260;
    struct Out {  // 64-byte aligned rows with 64 bytes of sentinel on each side
        // The alignment makes an index into the array equal the address modulo 64, so the offsets
        // chosen below set the position within a line directly.
        alignas(64) uint8_t y0[64 + kMax + 64];
        alignas(64) uint8_t y1[64 + kMax + 64];
        alignas(64) uint8_t cb[64 + kMax + 64];
        alignas(64) uint8_t cr[64 + kMax + 64];
    };
    moxtest::Random rng(420);
    // Sized for four bytes per pixel; kernels with three-byte pixels read a shorter part of the
    // same rows.
    std::vector<uint8_t> s0(4 * kMax), s1(4 * kMax);
    for (auto* in : {&s0, &s1})
        for (uint8_t& x : *in) x = rng.Byte();
    // The base kernels give the reference result for the vector kernels.
    const Ycbcr420Kernels& base = kYcbcr420Kernels.base;
    for (Isa isa : moxtest::VectorIsas()) {
        const Ycbcr420Kernels& k = kYcbcr420Kernels.Select(isa);
        for (size_t kernel = 0; kernel < size_t(Kernel420::kCount); ++kernel) {
            const bool twoPlane = ShapeOf(Kernel420(kernel)).twoPlane;
            for (int w : {64, 66, 127, 128, 130, 194, kMax}) {
                for (int yo = 0; yo < 64; ++yo) {
                    // Luma bytes up to the next line: offset 10 gives 54, offset 0 gives none.
                    const int head = (64 - yo) % 64;
                    // Interleaved chroma advances as fast as luma, so it takes the same offset.
                    // Separate planes advance by half: with head 54 they move 27, and (64 - 27) %
                    // 32 = 5 puts them on a multiple of 32 afterwards.
                    const int co = twoPlane ? yo : (64 - head / 2) % 32;  // chroma on a line after the head
                    for (int miss : {0, 3, 7}) {  // 3: the second row off its line; 7: the chroma
                        // Runs one kernel into fresh memory and returns the complete contents,
                        // sentinels included.
                        const auto run = [&](RowPair420Fn f) {
                            auto out = std::make_unique<Out>();
                            // The fixed fill also covers the gaps between the arrays, so two runs
                            // can be compared as whole blocks of bytes and a stray store anywhere
                            // in them shows.
                            std::memset(out.get(), 0x5a, sizeof(Out));
                            uint8_t* cb = out->cb + 64 + co + (miss == 7 ? 7 : 0);
                            // In the two-plane case Cr is written through a pointer one byte after
                            // Cb, into the same row; out->cr then has to keep its fill.
                            f(s0.data(), s1.data(), out->y0 + 64 + yo, out->y1 + 64 + yo + (miss == 3 ? 3 : 0), cb,
                              twoPlane ? cb + 1 : out->cr + 64 + co + (miss == 7 ? 7 : 0), w);
                            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(out.get());
                            return std::vector<uint8_t>(bytes, bytes + sizeof(Out));
                        };
                        SCOPED_TRACE(moxtest::IsaName(isa) + ", kernel " + std::to_string(kernel) + ", width " +
                                     std::to_string(w) + ", luma offset " + std::to_string(yo) + ", off line by " +
                                     std::to_string(miss));
                        // Recomputed for each offset because the position of the output is part of
                        // the bytes compared.
                        const auto want = run((*base.rows)[kernel]);
                        ASSERT_EQ(run((*k.rows)[kernel]), want);
                        // The streaming variant must give the same bytes as the base kernel, also
                        // where the rows do not lie on lines.
                        ASSERT_EQ(run((*k.streaming)[kernel]), want) << "streamed";
                    }
                }
            }
        }
    }
}

// Exports of both plane counts and pixel sizes through the drivers: every
// destination offset (two planes: the head step with whole lines after it),
// and one streamed image.
TEST(YCbCr420Lines, ExportsAtEveryOffset) {
    // Picks its exports by name, so the order of the tables does not matter here; a renamed export
    // has to be renamed in this list too.
    for (const auto& e : Table())
        for (const char* name : {"moxiBGRToYCbCr420_709CSC_8u_AC4P2R", "moxiBGRToYCbCr420_709CSC_8u_AC4P3R",
                                 "moxiBGRToYCbCr420_8u_C3P2R"})
            if (e.name == name) moxtest::ExpectHeadStepAndLines(e);
}

}  // namespace
