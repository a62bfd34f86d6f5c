// YUV 4:2:0 -> RGB: check order, the four forms, the column split, odd
// sizes, chroma replication, and base against vector kernels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

#include "common/checks.h"
#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "yuv/yuv420_to_rgb_forms.h"
#include "yuv420_planes.h"

namespace {

using namespace moxcc::yuv;
using moxcc::Isa;
using moxtest::Plane;
using moxtest::PlaneShape;
using yuv420test::AlignedShape;
using yuv420test::Clone;
using yuv420test::ShapeOf;

// ------------------------------------------------------------------ forms

struct FormCase {
    // Adapts each decoding form to one signature, so that the tests can loop over them. Y goes in
    // as the stored byte, 0 to 255, but the chroma arguments are offsets already centred on zero:
    // callers pass the stored byte minus 128.
    const char* name;
    std::function<Rgb(int, int, int)> form;  // Y, u, v
};

// The order is part of the contract: NamedValues indexes its five-entry r, g and b arrays by
// position in this list. A form that is inserted, moved or added needs the matching columns
// changed too, since the loop there runs to Forms().size().
const std::vector<FormCase>& Forms() {
    static const std::vector<FormCase> f = {
        {"Q16 truncated", [](int y, int u, int v) { return Q16Form(y, u, v, kQ16Truncated); }},
        {"Q16 rounded", [](int y, int u, int v) { return Q16Form(y, u, v, kQ16Rounded); }},
        {"16-bit rounded", [](int y, int u, int v) { return Rounded16Form(y, u, v); }},
        {"halved Q13", [](int y, int u, int v) { return HalvedForm(y, u, v, kHalvedQ13); }},
        {"halved Q13 reduced", [](int y, int u, int v) { return HalvedForm(y, u, v, kHalvedQ13Reduced); }},
    };
    return f;
}

TEST(Yuv420ToRgbForms, NamedValues) {
    struct Expect {
        int y, u, v;
        int r[5], g[5], b[5];  // per form, in the order of Forms(); -1: not named
    };
    // The third row separates truncation from rounding: red is 208 in the truncated and halved
    // forms and 209 in the rounded ones. The fourth is the only row that tells the two halved
    // forms apart, with green 87 against 86, so its other channels are left at -1. In the second
    // row red and blue sit at the upper limit of 255 while green stays in range.
    const Expect cases[] = {
        {128, 128, 128, {128, 128, 128, 128, 128}, {128, 128, 128, 128, 128}, {128, 128, 128, 128, 128}},
        {255, 255, 255, {255, 255, 255, 255, 255}, {131, 131, 131, 130, 130}, {255, 255, 255, 255, 255}},
        {81, 90, 240, {208, 209, 209, 208, 208}, {30, 31, 31, 30, 30}, {3, 4, 4, 3, 3}},
        {0, 95, 0, {-1, -1, -1, -1, -1}, {87, -1, -1, 87, 86}, {-1, -1, -1, -1, -1}},
    };
    for (const Expect& e : cases) {
        for (size_t f = 0; f < Forms().size(); ++f) {
            // The table holds stored chroma bytes, so the bias comes off here: the fourth row's 95
            // and 0 become -33 and -128.
            const Rgb c = Forms()[f].form(e.y, e.u - 128, e.v - 128);
            SCOPED_TRACE(testing::Message() << Forms()[f].name << " on " << e.y << "," << e.u << "," << e.v);
            if (e.r[f] >= 0) {
                EXPECT_EQ(c.r, e.r[f]);
            }
            if (e.g[f] >= 0) {
                EXPECT_EQ(c.g, e.g[f]);
            }
            if (e.b[f] >= 0) {
                EXPECT_EQ(c.b, e.b[f]);
            }
        }
    }
}

// A grey input decodes to itself in every form.
TEST(Yuv420ToRgbForms, GreyStaysGrey) {
    // Zero chroma offsets stand for stored bytes of 128. Every Y is tried because a rounding or
    // scaling slip may show at only some luma values.
    for (int y = 0; y < 256; ++y) {
        for (const FormCase& f : Forms()) {
            const Rgb c = f.form(y, 0, 0);
            ASSERT_TRUE(c.r == y && c.g == y && c.b == y) << f.name << " Y " << y;
        }
    }
}

// ------------------------------------------------------------- the images

enum class Kind { kBgrC3, kRgbC3, kAc4, kP3 };
const char* KindName(Kind k) {
    switch (k) {
        case Kind::kBgrC3: return "BGR C3";
        case Kind::kRgbC3: return "RGB C3";
        case Kind::kAc4: return "AC4";
        case Kind::kP3: return "P3";
    }
    return "?";
}

// Source and destination planes of one conversion, filled with random bytes.
struct DecodeBuffers {
    Kind kind;
    int w, h;
    Plane y, u, v;
    // All entries share one shape, which Image() relies on when it passes the step of dst[0] for
    // every plane.
    std::vector<Plane> dst;  // one interleaved plane, or R, G, B

    // Fills destinations first, then Y, U and V, all from the caller's generator. Changing that
    // order changes which bytes a given seed puts in each plane.
    DecodeBuffers(Kind k, int w_, int h_, const PlaneShape& yShape, const PlaneShape& uvShape,
                  const PlaneShape& dstShape, moxtest::Random& rng)
        : kind(k), w(w_), h(h_), y(yShape), u(uvShape), v(uvShape) {
        for (int p = 0; p < (k == Kind::kP3 ? 3 : 1); ++p) dst.emplace_back(dstShape);
        // Destinations start out random so that a write outside the whole blocks changes a byte
        // that MatchesRules has a copy of.
        for (Plane& p : dst) p.FillRandom(rng);
        y.FillRandom(rng);
        u.FillRandom(rng);
        v.FillRandom(rng);
    }

    // Bytes one pixel takes within a single destination plane, hence 1 for the three-plane kind. A
    // row of 5 pixels needs 20 bytes in AC4, 15 in C3 and 5 in each plane of P3.
    static int Bpp(Kind k) { return k == Kind::kP3 ? 1 : k == Kind::kAc4 ? 4 : 3; }

    // Chroma sizes round down, so a 5x3 case gets 2x1 chroma planes. At width or height 1 the half
    // is 0, which ShapeOf raises to one byte or one row.
    static DecodeBuffers ForCase(Kind k, const moxtest::SweepCase& c, moxtest::Random& rng) {
        return DecodeBuffers(k, c.width, c.height, ShapeOf(c, c.width, c.height),
                             ShapeOf(c, c.width / 2, c.height / 2), ShapeOf(c, int64_t{c.width} * Bpp(k), c.height),
                             rng);
    }
    // `aligned` and `negative` apply to all planes at once, while the padding is worked out per
    // plane: a 10-pixel C3 row has 30 bytes and gets 18 of padding, for a step of 48, whereas its
    // 10-byte Y row gets 22, for a step of 32.
    static DecodeBuffers Aligned(Kind k, int w, int h, bool aligned, bool negative, moxtest::Random& rng) {
        return DecodeBuffers(k, w, h, AlignedShape(w, h, aligned, negative), AlignedShape(w / 2, h / 2, aligned, negative),
                             AlignedShape(int64_t{w} * Bpp(k), h, aligned, negative), rng);
    }

    // Takes over every byte of `o`'s planes (same kind and shapes).
    void CopyFrom(const DecodeBuffers& o) {
        // CopyBytes takes its length from the source buffer, so a smaller destination would be
        // overrun; padding and sentinels are copied along with the pixels.
        const auto copy = yuv420test::CopyBytes;
        copy(y, o.y);
        copy(u, o.u);
        copy(v, o.v);
        for (size_t p = 0; p < dst.size(); ++p) copy(dst[p], o.dst[p]);
    }

    std::vector<const Plane*> Outputs() const {
        // This local hides the V plane member of the same name. The pointers refer to elements of
        // dst and hold only while this object lives and dst keeps its size.
        std::vector<const Plane*> v;
        for (const Plane& p : dst) v.push_back(&p);
        return v;
    }

    Yuv420DecodeImage Image() const {
        const uint8_t* s[3] = {y.row0(), u.row0(), v.row0()};
        const int32_t steps[3] = {y.step(), u.step(), v.step()};
        // Entries beyond dst.size() stay null, so an interleaved kind hands over one destination
        // pointer and two nulls.
        uint8_t* d[3] = {};
        for (size_t p = 0; p < dst.size(); ++p) d[p] = dst[p].row0();
        return {.src = moxcc::ChromaSubsampled(moxcc::Planar<3>(s, steps)),
                .dst = moxcc::Planar<3>(d, dst[0].step()),
                .width = w,
                .height = h};
    }

    // Calls the decoder directly with a given code path, without going through an export. The two
    // C3 kinds share one function, whose flag selects blue first (true) or red first (false).
    void Run(Isa isa) const {
        switch (kind) {
            case Kind::kBgrC3: YUV420ToRGB_8u_P3C3R(Image(), true, isa); break;
            case Kind::kRgbC3: YUV420ToRGB_8u_P3C3R(Image(), false, isa); break;
            case Kind::kAc4: YUV420ToRGB_8u_P3AC4R(Image(), isa); break;
            case Kind::kP3: YUV420ToRGB_8u_P3R(Image(), isa); break;
        }
    }

    // The form the rules assign to pixel x.
    Rgb Expected(int x, int yy, int cu, int cv) const {
        // Only AC4 depends on the column. At width 7 there are 3 whole column pairs, so the limit
        // is 3 / 2 * 4 = 4: pixels 0 to 3 take the 16-bit form, and 4 and 5 take Q16 rounded. At
        // width 8 the limit is 8 and every pixel takes the 16-bit form; at width 2 it is 0 and
        // both take Q16 rounded.
        switch (kind) {
            case Kind::kBgrC3: return HalvedForm(yy, cu, cv, kHalvedQ13);
            case Kind::kRgbC3: return HalvedForm(yy, cu, cv, kHalvedQ13Reduced);
            case Kind::kAc4:
                // Column pairs 0..2*floor(n/2)-1 in the 16-bit form, an odd n's last pair in Q16 rounded.
                return x < (w / 2) / 2 * 4 ? Rounded16Form(yy, cu, cv) : Q16Form(yy, cu, cv, kQ16Rounded);
            case Kind::kP3: return Q16Form(yy, cu, cv, kQ16Truncated);
        }
        return {};
    }

    // Destination planes as the rules say they must be afterwards.
    void Oracle(std::vector<Plane>& e) const {
        // Rounding both limits down to even leaves an odd last row or column as it was in `e`, so
        // `e` must come in as a copy of the destination before the run. A 5x3 image has only its
        // first 4x2 pixels rewritten.
        for (int r = 0; r < h / 2 * 2; ++r) {
            for (int x = 0; x < w / 2 * 2; ++x) {
                // Chroma is replicated, not interpolated: pixel (5, 3) takes the sample at column
                // 2, row 1, as do the other three pixels of its block.
                const Rgb c = Expected(x, y.Row(r)[x], u.Row(r / 2)[x / 2] - 128, v.Row(r / 2)[x / 2] - 128);
                const ptrdiff_t bpp = Bpp(kind);
                switch (kind) {
                    case Kind::kP3:
                        e[0].Row(r)[x] = c.r, e[1].Row(r)[x] = c.g, e[2].Row(r)[x] = c.b;
                        break;
                    case Kind::kBgrC3:
                        e[0].Row(r)[bpp * x] = c.b, e[0].Row(r)[bpp * x + 1] = c.g, e[0].Row(r)[bpp * x + 2] = c.r;
                        break;
                    // Shared by RGB C3 and AC4, which store red first; bpp alone sets the spacing
                    // between pixels.
                    default:
                        e[0].Row(r)[bpp * x] = c.r, e[0].Row(r)[bpp * x + 1] = c.g, e[0].Row(r)[bpp * x + 2] = c.b;
                        // The fourth byte must be written as 0, not left alone: over a random
                        // destination, a decoder that skipped it would fail the comparison.
                        if (kind == Kind::kAc4) e[0].Row(r)[bpp * x + 3] = 0;
                }
            }
        }
    }

    // Runs `run` and compares every destination byte, gaps and sentinels
    // included, with the rules' result.
    template <class RunFn>
    ::testing::AssertionResult MatchesRules(RunFn run, const std::string& what) const {
        std::vector<Plane> e;
        // The copies have to be taken before run(), while the destination still holds its starting
        // bytes; Oracle then overwrites just the pixels that the decoder should write.
        for (const Plane& p : dst) e.push_back(Clone(p));
        Oracle(e);
        run();
        for (size_t p = 0; p < dst.size(); ++p) {
            // The first plane that differs ends the comparison, and its index, kind and size are
            // added to the message.
            auto r = dst[p].SameBytes(e[p]);
            if (!r) return r << " in plane " << p << " (" << KindName(kind) << " " << w << "x" << h << ", " << what << ")";
        }
        return ::testing::AssertionSuccess();
    }
};


// Must remain a true array, since ForEachSplitCase deduces its length from the parameter type.
const Kind kKinds[] = {Kind::kBgrC3, Kind::kRgbC3, Kind::kAc4, Kind::kP3};

// Widths crossing every split (pairs of column pairs, 16-pixel steps, 64-pixel
// vector bodies), heights 1 to 5, aligned and misaligned planes.
TEST(Yuv420ToRgbSplit, EveryPixelTakesItsForm) {
    // ASSERT_TRUE leaves only this lambda; the loops stop because ForEachSplitCase checks for a
    // fatal failure after each call. The sweep covers 4 kinds, 37 widths, 5 heights and 2
    // alignments, which makes 1480 combinations for each code path. The alignment flag goes
    // unnamed because the buffers already embody it.
    yuv420test::ForEachSplitCase<DecodeBuffers>(kKinds, 11, [](const DecodeBuffers& b, bool, Isa isa) {
        ASSERT_TRUE(b.MatchesRules([&] { b.Run(isa); }, moxtest::IsaName(isa)));
    });
}

// ------------------------------------------------------- the export table

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
using moxtest::Steps;

// The same three source planes in two layouts: one step per plane for exports that take a step
// array, and rows back to back for those that take none.
const moxtest::SideLayout kYuvSteps = moxtest::PlanesSide(moxtest::YuvPlanes({2}, {2}), Steps::kPerPlane);
const moxtest::SideLayout kYuvPacked = moxtest::PlanesSide(moxtest::YuvPlanes({2}, {2}), Steps::kRowsBackToBack);
// Works on its own copy, so the layout passed in keeps its steps.
moxtest::SideLayout Packed(moxtest::SideLayout s) {
    s.steps = Steps::kRowsBackToBack;
    return s;
}

// Gives the `drive` entries the same kind of image that DecodeBuffers::Image() builds, here from
// the planes and steps of a table call. One destination step serves all planes.
Yuv420DecodeImage ImageOf(const Call<>& c) {
    return {.src = moxcc::ChromaSubsampled(moxcc::Planar<3>(c.src.data(), c.srcSteps.data())),
            .dst = moxcc::Planar<3>(c.dst.data(), c.DstStep()),
            .width = c.w(),
            .height = c.h()};
}

// Each row describes an export twice: `call` goes through the public function, while `drive` runs
// the decoder on a chosen code path. The order within `checks` matters, as it is what CheckOrder
// is given. Step-less rows leave out kSrcSteps, only planar destinations list kDstPlanes, and BGR
// alone sets its own minimum of 2x2.
std::vector<ExportCase<>> Table() {
    constexpr Check kNullSrc = Check::kNullSrc, kNullDst = Check::kNullDst, kSize = Check::kSize,
                    kSrcPlanes = Check::kSrcPlanes, kDstPlanes = Check::kDstPlanes, kSrcSteps = Check::kSrcSteps;
    // Supplies the status for `drive`: the comma operator there runs the decoder first and then
    // returns this value. The entries capture it by copy because they outlive this function.
    const auto odd = [](const Call<>& c) { return moxcc::OddSizeStatus(c.roi, 2, 2); };
    return {
        {.name = "moxiYUV420ToBGR_8u_P3C3R",
         .src = kYuvSteps,
         .dst = moxtest::InterleavedSide(3),
         .minWidth = 2,
         .minHeight = 2,
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kSrcSteps},
         .blockWidth = 2,
         .blockHeight = 2,
         .call =
             [](const Call<>& c) {
                 return moxiYUV420ToBGR_8u_P3C3R(c.SrcPlanes(), c.SrcStepArray(), c.Dst(), c.DstStep(), c.roi);
             },
         .drive = [odd](const Call<>& c, Isa isa) { return YUV420ToRGB_8u_P3C3R(ImageOf(c), true, isa), odd(c); }},
        {.name = "moxiYUV420ToRGB_8u_P3",
         .src = kYuvPacked,
         .dst = Packed(moxtest::PlanarSide(3)),
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kDstPlanes},
         .blockWidth = 2,
         .blockHeight = 2,
         .call = [](const Call<>& c) { return moxiYUV420ToRGB_8u_P3(c.SrcPlanes(), c.DstPlanes(), c.roi); },
         .drive = [odd](const Call<>& c, Isa isa) { return YUV420ToRGB_8u_P3R(ImageOf(c), isa), odd(c); }},
        {.name = "moxiYUV420ToRGB_8u_P3AC4R",
         .src = kYuvSteps,
         .dst = moxtest::InterleavedSide(4),
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kSrcSteps},
         .blockWidth = 2,
         .blockHeight = 2,
         .call =
             [](const Call<>& c) {
                 return moxiYUV420ToRGB_8u_P3AC4R(c.SrcPlanes(), c.SrcStepArray(), c.Dst(), c.DstStep(), c.roi);
             },
         .drive = [odd](const Call<>& c, Isa isa) { return YUV420ToRGB_8u_P3AC4R(ImageOf(c), isa), odd(c); }},
        {.name = "moxiYUV420ToRGB_8u_P3C3",
         .src = kYuvPacked,
         .dst = Packed(moxtest::InterleavedSide(3)),
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes},
         .blockWidth = 2,
         .blockHeight = 2,
         .call = [](const Call<>& c) { return moxiYUV420ToRGB_8u_P3C3(c.SrcPlanes(), c.Dst(), c.roi); },
         .drive = [odd](const Call<>& c, Isa isa) { return YUV420ToRGB_8u_P3C3R(ImageOf(c), false, isa), odd(c); }},
        {.name = "moxiYUV420ToRGB_8u_P3C3R",
         .src = kYuvSteps,
         .dst = moxtest::InterleavedSide(3),
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kSrcSteps},
         .blockWidth = 2,
         .blockHeight = 2,
         .call =
             [](const Call<>& c) {
                 return moxiYUV420ToRGB_8u_P3C3R(c.SrcPlanes(), c.SrcStepArray(), c.Dst(), c.DstStep(), c.roi);
             },
         .drive = [odd](const Call<>& c, Isa isa) { return YUV420ToRGB_8u_P3C3R(ImageOf(c), false, isa), odd(c); }},
        {.name = "moxiYUV420ToRGB_8u_P3R",
         .src = kYuvSteps,
         .dst = moxtest::PlanarSide(3),
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kDstPlanes, kSrcSteps},
         .blockWidth = 2,
         .blockHeight = 2,
         .call =
             [](const Call<>& c) {
                 // Unlike the step-less P3 export, this one takes a destination step, a single
                 // value shared by all three planes.
                 return moxiYUV420ToRGB_8u_P3R(c.SrcPlanes(), c.SrcStepArray(), c.DstPlanes(), c.DstStep(), c.roi);
             },
         .drive = [odd](const Call<>& c, Isa isa) { return YUV420ToRGB_8u_P3R(ImageOf(c), isa), odd(c); }},
    };
}

// Each of the three tests below runs once per row of Table(), 18 in all. The row's name becomes
// the test's suffix, so names must be unique and made of letters, digits and underscores only.
class Yuv420ToRgbExport : public ::testing::TestWithParam<ExportCase<>> {};
TEST_P(Yuv420ToRgbExport, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(Yuv420ToRgbExport, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(Yuv420ToRgbExport, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Yuv420ToRgb, Yuv420ToRgbExport, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- exports

struct Export {
    // Brings one export to a common signature so that tests can loop over all of them. `kind` must
    // agree with what `call` does: it decides the buffers, the expected forms and what `dstArg`
    // points to.
    const char* name;
    Kind kind;
    // True when the export receives no steps, in which case its buffers need rows without padding.
    bool stepless;
    int minSize;
    // `dstArg` is the interleaved destination or the plane array.
    std::function<Status(const uint8_t* const* src, const int32_t* steps, void* dstArg, int32_t dstStep, RoiSize)>
        call;
};

const std::vector<Export>& Exports() {
    using P = uint8_t* const*;
    using D = uint8_t*;
    // Each entry casts `dstArg` back to the type CallArgs stored for that kind: the plane array
    // for kP3, the pixel pointer otherwise. A mismatch would compile and then treat pixels as
    // pointers, or the reverse. Step-less entries ignore both step arguments.
    static const std::vector<Export> e = {
        {"YUV420ToBGR_8u_P3C3R", Kind::kBgrC3, false, 2,
         [](const uint8_t* const* s, const int32_t* st, void* d, int32_t ds, RoiSize r) {
             return moxiYUV420ToBGR_8u_P3C3R(s, st, static_cast<D>(d), ds, r);
         }},
        {"YUV420ToRGB_8u_P3", Kind::kP3, true, 1,
         [](const uint8_t* const* s, const int32_t*, void* d, int32_t, RoiSize r) {
             return moxiYUV420ToRGB_8u_P3(s, static_cast<P>(d), r);
         }},
        {"YUV420ToRGB_8u_P3AC4R", Kind::kAc4, false, 1,
         [](const uint8_t* const* s, const int32_t* st, void* d, int32_t ds, RoiSize r) {
             return moxiYUV420ToRGB_8u_P3AC4R(s, st, static_cast<D>(d), ds, r);
         }},
        {"YUV420ToRGB_8u_P3C3", Kind::kRgbC3, true, 1,
         [](const uint8_t* const* s, const int32_t*, void* d, int32_t, RoiSize r) {
             return moxiYUV420ToRGB_8u_P3C3(s, static_cast<D>(d), r);
         }},
        {"YUV420ToRGB_8u_P3C3R", Kind::kRgbC3, false, 1,
         [](const uint8_t* const* s, const int32_t* st, void* d, int32_t ds, RoiSize r) {
             return moxiYUV420ToRGB_8u_P3C3R(s, st, static_cast<D>(d), ds, r);
         }},
        {"YUV420ToRGB_8u_P3R", Kind::kP3, false, 1,
         [](const uint8_t* const* s, const int32_t* st, void* d, int32_t ds, RoiSize r) {
             return moxiYUV420ToRGB_8u_P3R(s, st, static_cast<P>(d), ds, r);
         }},
    };
    return e;
}

// The export's arguments pointing at the buffers; tests break them one by one.
struct CallArgs {
    const uint8_t* src[3];
    int32_t steps[3];
    // Has to be declared before dstArg: members are initialised in declaration order, and dstArg
    // reads dstPlanes[0].
    uint8_t* dstPlanes[3];
    // This pointer and stepArg refer to the arrays above in the same object, as does dstArg for
    // the planar kind.
    const uint8_t* const* srcArg;
    const int32_t* stepArg;
    void* dstArg;
    int32_t dstStep;

    // Borrows the buffers, so `b` must outlive this object. Interleaved kinds have only dst[0];
    // the test on the kind keeps dst[1] and dst[2] from being indexed.
    CallArgs(const Export& e, DecodeBuffers& b)
        : src{b.y.row0(), b.u.row0(), b.v.row0()},
          steps{b.y.step(), b.u.step(), b.v.step()},
          dstPlanes{b.dst[0].row0(), e.kind == Kind::kP3 ? b.dst[1].row0() : nullptr,
                    e.kind == Kind::kP3 ? b.dst[2].row0() : nullptr},
          srcArg(src),
          stepArg(steps),
          dstArg(e.kind == Kind::kP3 ? static_cast<void*>(dstPlanes) : dstPlanes[0]),
          dstStep(b.dst[0].step()) {}
    // A member-wise copy would keep pointing into the arrays of the object it was made from, which
    // may be gone by the time of the call.
    CallArgs(const CallArgs&) = delete;

    Status Call(const Export& e, RoiSize roi) const { return e.call(srcArg, stepArg, dstArg, dstStep, roi); }
};

// For step-less exports the rows follow each other directly: at width 6 a Y row takes 6 bytes, a
// chroma row 3 and a C3 row 18.
DecodeBuffers BuffersFor(const Export& e, int w, int h, bool aligned, moxtest::Random& rng) {
    return yuv420test::ExportBuffers<DecodeBuffers>(e.kind, e.stepless, w, h, aligned, rng);
}

// Through the exports: odd sizes write only whole blocks and warn.
TEST(Yuv420ToRgbExports, WriteWholeBlocksInTheirForms) {
    // Starts at 2x2, the minimum BGR accepts. Widths 6, 10, 66 and 130 hold an odd number of
    // column pairs, so AC4 needs both of its forms there; the odd sizes bring in the warning.
    const RoiSize sizes[] = {{2, 2}, {3, 3}, {4, 2}, {6, 2}, {5, 3}, {10, 4}, {16, 2}, {17, 3},
                             {33, 5}, {64, 2}, {66, 4}, {130, 3}};
    moxtest::Random rng(15);
    // Clears the counters first, so that the check after the loops sees only the calls made by
    // this test.
    moxtest::ResetCoreCalls();
    for (const Export& e : Exports()) {
        for (RoiSize roi : sizes) {
            for (bool aligned : {true, false}) {
                DecodeBuffers b = BuffersFor(e, roi.width, roi.height, aligned, rng);
                Status st = StatusOk;
                // The temporary CallArgs lives until the call returns, which keeps its internal
                // pointers valid. The status is captured by reference and judged separately from
                // the pixels.
                ASSERT_TRUE(b.MatchesRules([&] { st = CallArgs(e, b).Call(e, roi); }, e.name));
                // An odd size is reported and still decoded: 5x3 must return StatusOddSize with
                // its 4x2 whole blocks written.
                EXPECT_EQ(st, (roi.width % 2 || roi.height % 2) ? StatusOddSize : StatusOk) << e.name;
            }
        }
    }
    // No form here depends on the processor's features: nothing asks.
    EXPECT_EQ(moxtest::FeatureCalls(), 0);
}

// The Y column and row of an incomplete block are never read: the planes end
// where the last whole block ends, against a guard page.
TEST(Yuv420ToRgbExports, IncompleteBlocksAreNotRead) {
    moxtest::Random rng(16);
    for (const Export& e : Exports()) {
        // Step-less exports are given no step to describe Y rows shorter than the image width, so
        // the cut-down plane below cannot be passed to them.
        if (e.stepless) continue;
        const int w = 7, h = 5;
        // The Y plane holds just 6x4 pixels with no padding, while the call asks for 7x5. Reading
        // a seventh byte in the last row, or any of a fifth row, runs into the guard page. Oracle
        // stays inside the plane as well, since it rounds 7x5 down to 6x4.
        DecodeBuffers b(e.kind, w, h, PlaneShape{w - 1, h - 1, 0, false, moxtest::Guard::kEnd, 0},
                        PlaneShape{w / 2, h / 2}, PlaneShape{int64_t{w} * DecodeBuffers::Bpp(e.kind), h}, rng);
        Status st = StatusOk;
        ASSERT_TRUE(b.MatchesRules([&] { st = CallArgs(e, b).Call(e, RoiSize{w, h}); }, e.name));
        EXPECT_EQ(st, StatusOddSize) << e.name;
    }
}

// One U and V sample feeds exactly the four pixels of its block.
TEST(Yuv420ToRgbExports, ChromaFeedsOnlyItsBlock) {
    moxtest::Random rng(17);
    for (const Export& e : Exports()) {
        DecodeBuffers b = BuffersFor(e, 8, 6, true, rng);
        DecodeBuffers c = BuffersFor(e, 8, 6, true, rng);
        // Has to come before CopyFrom, so that both sets of buffers get the same luma.
        for (int r = 2; r < 4; ++r) std::memset(b.y.Row(r) + 4, 128, 2);  // no pixel of the block saturates
        // Copies the destinations too; bytes that neither call writes therefore compare equal.
        c.CopyFrom(b);
        // Flipping this bit moves the sample by exactly 64 in one direction or the other, for
        // example 100 to 36 or 200 to 136, without wrapping. V is flipped as well because red
        // follows V and blue follows U, and the planar kind is expected to differ in all three
        // planes.
        c.u.Row(1)[2] ^= 0x40;
        c.v.Row(1)[2] ^= 0x40;
        ASSERT_EQ(CallArgs(e, b).Call(e, {8, 6}), StatusOk);
        ASSERT_EQ(CallArgs(e, c).Call(e, {8, 6}), StatusOk);
        const int bpp = e.kind == Kind::kP3 ? 1 : DecodeBuffers::Bpp(e.kind);
        for (size_t p = 0; p < b.dst.size(); ++p) {
            for (int r = 0; r < 6; ++r) {
                for (int x = 0; x < 8; ++x) {
                    // The altered sample at row 1, column 2 covers rows 2 and 3, columns 4 and 5.
                    const bool inBlock = r / 2 == 1 && x / 2 == 2;
                    const bool same = std::memcmp(b.dst[p].Row(r) + x * bpp, c.dst[p].Row(r) + x * bpp, bpp) == 0;
                    // Checks both directions: pixels outside the block must match, and those
                    // inside must differ. In AC4 the whole 4-byte pixel is compared, so a change
                    // in colour is enough even though the fourth byte is 0 in both.
                    EXPECT_EQ(same, !inBlock) << e.name << " pixel " << x << "," << r;
                }
            }
        }
    }
}

// The decoders of interleaved pixels write whole lines after a head step.
TEST(Yuv420ToRgbLines, HeadStepAndWholeLines) {
    // Goes through Table() because the helper takes an ExportCase. Rows are picked by exact name,
    // so a renamed export has to be renamed here as well; the planar and step-less rows are passed
    // over.
    for (const auto& e : Table())
        for (const char* name : {"moxiYUV420ToRGB_8u_P3C3R", "moxiYUV420ToBGR_8u_P3C3R", "moxiYUV420ToRGB_8u_P3AC4R"})
            if (e.name == name) moxtest::ExpectHeadStepAndLines(e, 4);
}

}  // namespace
