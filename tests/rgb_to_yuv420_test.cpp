// RGB -> YUV 4:2:0: check order, the four forms, the column split and the
// alignment rule, odd sizes, and base against vector kernels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "common/checks.h"
#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "yuv/rgb_to_yuv420_forms.h"
#include "yuv420_planes.h"

namespace {

using namespace moxcc::yuv;
using moxcc::Isa;
using moxtest::Plane;
using moxtest::PlaneShape;
using yuv420test::AlignedShape;
using yuv420test::Clone;
using yuv420test::ShapeOf;

// Builds a block of four equal pixels, so the four lumas agree and U and V come from that same
// colour. Tests can then check one colour without caring which pixel of the block a value belongs
// to.
Block Uniform(int r, int g, int b) { return {{{r, g, b}, {r, g, b}, {r, g, b}, {r, g, b}}}; }

// ------------------------------------------------------------------ forms

struct FormCase {
    const char* name;
    // Maps a 2x2 block to its four Y values and its one U and V. The pixels go top-left,
    // top-right, bottom-left, bottom-right, the order in which Oracle builds blocks and stores
    // y[0] to y[3].
    std::function<BlockYuv(const Block&)> form;
};

// The order of this list is a contract: NamedValues indexes its expected values by position, so
// inserting or moving a form means reordering every y, u and v row there. The static local is
// built on first use, and the returned reference stays valid until the program ends.
const std::vector<FormCase>& Forms() {
    static const std::vector<FormCase> f = {
        {"Q16 block", [](const Block& k) { return Q16BlockForm(k); }},
        {"Q14 block r=2", [](const Block& k) { return Q14BlockForm(k, 2); }},
        {"Q14 block r=0", [](const Block& k) { return Q14BlockForm(k, 0); }},
        {"rounded-term vector", [](const Block& k) { return RoundedTermForm(k); }},
        {"BGRA vector", [](const Block& k) { return BgraVectorForm(k); }},
    };
    return f;
}

TEST(RgbToYuv420Forms, NamedValues) {
    struct Expect {
        int r, g, b;
        int y[5], u[5], v[5];  // per form, in the order of Forms()
    };
    // Grey 100 separates the forms: the BGRA vector form gives Y 99 where the other four give 100,
    // and the rounded-term form gives V 127 where the others give 128. White shows the same luma
    // gap, 254 against 255. On the three primaries all forms agree.
    const Expect cases[] = {
        {100, 100, 100, {100, 100, 100, 100, 99}, {128, 128, 128, 128, 128}, {128, 128, 128, 127, 128}},
        {255, 255, 255, {255, 255, 255, 255, 254}, {128, 128, 128, 128, 128}, {128, 128, 128, 128, 128}},
        {255, 0, 0, {76, 76, 76, 76, 76}, {90, 90, 90, 90, 90}, {255, 255, 255, 255, 255}},
        {0, 255, 0, {149, 149, 149, 149, 149}, {54, 54, 54, 54, 54}, {0, 0, 0, 0, 0}},
        {0, 0, 255, {29, 29, 29, 29, 29}, {239, 239, 239, 239, 239}, {102, 102, 102, 102, 102}},
    };
    for (const Expect& e : cases) {
        for (size_t f = 0; f < Forms().size(); ++f) {
            const BlockYuv o = Forms()[f].form(Uniform(e.r, e.g, e.b));
            SCOPED_TRACE(testing::Message() << Forms()[f].name << " on " << e.r << "," << e.g << "," << e.b);
            for (int q = 0; q < 4; ++q) EXPECT_EQ(o.y[q], e.y[f]);
            EXPECT_EQ(o.u, e.u[f]);
            EXPECT_EQ(o.v, e.v[f]);
        }
    }
}

TEST(RgbToYuv420Forms, UNeverLeaves16To239) {
    moxtest::Random rng(7);
    for (int n = 0; n < 20000; ++n) {
        Block k;
        for (auto& p : k.p) p = {rng.Byte(), rng.Byte(), rng.Byte()};
        // The first eight rounds replace the random block with the corners of the RGB cube, one
        // bit of n per channel: n = 5 gives red 255, green 0, blue 255. This makes sure the
        // extremes of U are tried, which random bytes would hardly ever hit.
        if (n < 8) k = Uniform(n & 1 ? 255 : 0, n & 2 ? 255 : 0, n & 4 ? 255 : 0);
        for (const FormCase& f : Forms()) {
            const int u = f.form(k).u;
            ASSERT_TRUE(u >= 16 && u <= 239) << f.name << " U " << u;
        }
    }
}

// The Q14 luma rounding shows only where Q is 16382 or 16383 past a multiple of 16384.
TEST(RgbToYuv420Forms, Q14RoundingMattersOnlyJustBelowAStep) {
    int seen = 0;
    // Red moves in steps of 3 and green in steps of 5 to keep the run short, while blue takes all
    // 256 values. That still makes 86 * 52 * 256, about 1.1 million colours.
    for (int r = 0; r < 256; r += 3) {
        for (int g = 0; g < 256; g += 5) {
            for (int b = 0; b < 256; ++b) {
                const int q = kQ14YR * r + kQ14YG * g + kQ14YB * b;
                const int y2 = Q14BlockForm(Uniform(r, g, b), 2).y[0];
                const int y0 = Q14BlockForm(Uniform(r, g, b), 0).y[0];
                // Adding 2 before the shift by 14 changes the result just when it carries into the
                // next multiple of 16384. A remainder of 16382 becomes 16384 and luma goes up by
                // one; 16381 becomes 16383 and luma stays.
                ASSERT_EQ(y2 - y0, q % 16384 >= 16382 ? 1 : 0) << r << "," << g << "," << b;
                seen += y2 != y0;
            }
        }
    }
    // Without at least one differing colour, the loop would have compared equal values throughout
    // and proved nothing about the rounding.
    EXPECT_GT(seen, 0);
}

// ------------------------------------------------------------- the images

enum class Kind { kC3, kAc4, kP3 };
const char* KindName(Kind k) { return k == Kind::kC3 ? "C3" : k == Kind::kAc4 ? "AC4" : "P3"; }

// Source and destination planes of one conversion, filled with random bytes.
struct EncodeBuffers {
    Kind kind;
    // The size in pixels handed to the conversion. It may be odd, and the source planes may be
    // smaller than it as long as they cover the whole 2x2 blocks.
    int w, h;
    std::vector<Plane> src;  // one interleaved plane, or R, G, B
    Plane y, u, v;

    // The source shape is given in bytes per row, so interleaved kinds need width times Bpp, and
    // all planes of a kP3 source share one shape. Destinations are filled with random bytes too,
    // so that a stray write to a byte which should stay untouched shows up in the comparison.
    EncodeBuffers(Kind k, int w_, int h_, const PlaneShape& srcShape, const PlaneShape& yShape,
                  const PlaneShape& uvShape, moxtest::Random& rng)
        : kind(k), w(w_), h(h_), y(yShape), u(uvShape), v(uvShape) {
        for (int p = 0; p < (k == Kind::kP3 ? 3 : 1); ++p) src.emplace_back(srcShape);
        for (Plane& p : src) p.FillRandom(rng);
        y.FillRandom(rng);
        u.FillRandom(rng);
        v.FillRandom(rng);
    }

    // Takes over every byte of `o`'s planes (same kind and shapes).
    void CopyFrom(const EncodeBuffers& o) {
        const auto copy = yuv420test::CopyBytes;
        for (size_t p = 0; p < src.size(); ++p) copy(src[p], o.src[p]);
        copy(y, o.y);
        copy(u, o.u);
        copy(v, o.v);
    }

    // Sets every source pixel to `px`.
    void FillSource(Rgb8 px) {
        for (int yy = 0; yy < h; ++yy) {
            for (int x = 0; x < w; ++x) {
                if (kind == Kind::kP3) {
                    src[0].Row(yy)[x] = px.r, src[1].Row(yy)[x] = px.g, src[2].Row(yy)[x] = px.b;
                    continue;
                }
                uint8_t* q = src[0].Row(yy) + static_cast<ptrdiff_t>(x) * Bpp(kind);
                q[0] = kind == Kind::kC3 ? px.r : px.b, q[1] = px.g, q[2] = kind == Kind::kC3 ? px.b : px.r;
            }
        }
    }

    // Bytes from one pixel to the next within a single plane, hence 1 for the planar kind.
    static int Bpp(Kind k) { return k == Kind::kC3 ? 3 : k == Kind::kAc4 ? 4 : 1; }

    // The sweep case's geometry for every plane.
    static EncodeBuffers ForCase(Kind k, const moxtest::SweepCase& c, moxtest::Random& rng) {
        return EncodeBuffers(k, c.width, c.height, ShapeOf(c, int64_t{c.width} * Bpp(k), c.height),
                             ShapeOf(c, c.width, c.height), ShapeOf(c, c.width / 2, c.height / 2), rng);
    }
    // All planes aligned to 16 with steps multiples of 16, or all misaligned.
    static EncodeBuffers Aligned(Kind k, int w, int h, bool aligned, bool negative, moxtest::Random& rng) {
        return EncodeBuffers(k, w, h, AlignedShape(int64_t{w} * Bpp(k), h, aligned, negative),
                             AlignedShape(w, h, aligned, negative), AlignedShape(w / 2, h / 2, aligned, negative),
                             rng);
    }

    // The pointers refer to members of this object, so they must not outlive it or be kept across
    // a move.
    std::vector<const Plane*> Outputs() const { return {&y, &u, &v}; }

    // Interleaved kinds leave source pointers 1 and 2 null. The source has one step for all its
    // planes, taken from the first, while Y, U and V each bring their own.
    Yuv420EncodeImage Image() const {
        const uint8_t* s[3] = {};
        for (size_t p = 0; p < src.size(); ++p) s[p] = src[p].row0();
        uint8_t* d[3] = {y.row0(), u.row0(), v.row0()};
        const int32_t steps[3] = {y.step(), u.step(), v.step()};
        return {.src = moxcc::Planar<3>(s, src[0].step()),
                .dst = moxcc::ChromaSubsampled(moxcc::Planar<3>(d, steps)),
                .width = w,
                .height = h};
    }

    // Calls the kernel directly, without the argument checks and status of an export. Width and
    // height are passed on unrounded, so leaving out an odd last column or row is the kernel's own
    // job. The method can be const because it changes the bytes behind the planes, not the planes
    // themselves.
    void Run(Isa isa) const {
        switch (kind) {
            case Kind::kC3: RGBToYUV420_8u_C3P3R(Image(), isa); break;
            case Kind::kAc4: BGRToYUV420_8u_AC4P3R(Image(), isa); break;
            case Kind::kP3: RGBToYUV420_8u_P3R(Image(), isa); break;
        }
    }

    // Returns the channels in R, G, B order whatever the layout, which lets Oracle work the same
    // way for all three kinds.
    Rgb8 Pixel(int x, int yy) const {
        if (kind == Kind::kP3) return {src[0].Row(yy)[x], src[1].Row(yy)[x], src[2].Row(yy)[x]};
        const uint8_t* p = src[0].Row(yy) + static_cast<ptrdiff_t>(x) * Bpp(kind);
        return kind == Kind::kC3 ? Rgb8{p[0], p[1], p[2]} : Rgb8{p[2], p[1], p[0]};
    }

    // Looks at the first source plane alone. That suffices for the C3 rule in Expected, the one
    // place where alignment changes a result, because a C3 source has a single plane. Negative
    // steps work as well: a multiple of 16 leaves remainder 0 with either sign.
    bool AllAligned() const {
        const auto a = [](const Plane& p) {
            return reinterpret_cast<uintptr_t>(p.row0()) % 16 == 0 && p.step() % 16 == 0;
        };
        return a(src[0]) && a(y) && a(u) && a(v);
    }

    // The form the rules assign to block i of a row pair.
    BlockYuv Expected(const Block& k, int i) const {
        const int n = w / 2;
        switch (kind) {
            case Kind::kC3:
                // Groups of 8 blocks, then one of 4, in the vector form; the
                // last n mod 4 blocks in the Q14 form, rounded by alignment.
                if (i < n / 8 * 8 + (n % 8 >= 4 ? 4 : 0)) return RoundedTermForm(k);
                return Q14BlockForm(k, AllAligned() ? 0 : 2);
            case Kind::kAc4:
                // The split is counted in pixels, 16 at a time. With w = 20 the first 16 pixels,
                // blocks 0 to 7, take the vector form, and blocks 8 and 9 take the Q16 form.
                return 2 * i < w / 16 * 16 ? BgraVectorForm(k) : Q16BlockForm(k);
            case Kind::kP3: return Q16BlockForm(k);
        }
        // Each of the three kinds has returned by now; this gives the function a value on the path
        // after the switch.
        return {};
    }

    // Destination planes as the rules say they must be afterwards.
    void Oracle(Plane& ey, Plane& eu, Plane& ev) const {
        // The halved bounds skip an odd last row or column. The caller passes copies of the
        // destinations, so those bytes keep their earlier content and the comparison then demands
        // that the conversion left them alone.
        for (int j = 0; j < h / 2; ++j) {
            for (int i = 0; i < w / 2; ++i) {
                const Block k = {{Pixel(2 * i, 2 * j), Pixel(2 * i + 1, 2 * j), Pixel(2 * i, 2 * j + 1),
                                  Pixel(2 * i + 1, 2 * j + 1)}};
                const BlockYuv o = Expected(k, i);
                ey.Row(2 * j)[2 * i] = o.y[0];
                ey.Row(2 * j)[2 * i + 1] = o.y[1];
                ey.Row(2 * j + 1)[2 * i] = o.y[2];
                ey.Row(2 * j + 1)[2 * i + 1] = o.y[3];
                eu.Row(j)[i] = o.u;
                ev.Row(j)[i] = o.v;
            }
        }
    }

    // Runs `run` and compares every destination byte, gaps and sentinels
    // included, with the rules' result.
    template <class RunFn>
    ::testing::AssertionResult MatchesRules(RunFn run, const char* what) const {
        // The copies must be taken before the conversion runs, while gaps and sentinels still hold
        // their starting bytes. Expected reads the alignment of this object's own planes, not of
        // the copies, so it doesn't matter where the copies land in memory.
        Plane ey = Clone(y), eu = Clone(u), ev = Clone(v);
        Oracle(ey, eu, ev);
        run();
        for (auto [got, want, name] : {std::tuple{&y, &ey, "Y"}, {&u, &eu, "U"}, {&v, &ev, "V"}}) {
            auto r = got->SameBytes(*want);
            if (!r) return r << " in " << name << " (" << KindName(kind) << " " << w << "x" << h << ", " << what
                             << ")";
        }
        return ::testing::AssertionSuccess();
    }
};


const Kind kKinds[] = {Kind::kC3, Kind::kAc4, Kind::kP3};

// Widths crossing every split of the kernels (4- and 8-block groups, 16-pixel
// BGRA steps, 64-pixel vector bodies), heights 1 to 5, aligned and not.
TEST(RgbToYuv420Split, EveryBlockTakesItsForm) {
    yuv420test::ForEachSplitCase<EncodeBuffers>(kKinds, 1, [](const EncodeBuffers& b, bool aligned, Isa isa) {
        // Expected follows whatever alignment the buffers really have, so a badly built case would
        // still pass while testing the wrong tail. This check makes sure that both paths are
        // covered.
        ASSERT_EQ(b.AllAligned(), aligned);
        ASSERT_TRUE(b.MatchesRules([&] { b.Run(isa); }, moxtest::IsaName(isa).c_str()));
    });
}

// Only the last n mod 4 blocks of a C3 row pair differ between aligned and
// unaligned buffers, and only where Q sits just below a multiple of 16384.
TEST(RgbToYuv420Split, AlignmentChangesOnlyTheC3Tail) {
    // A pixel whose Q is 16383 past a multiple of 16384.
    Rgb8 px{};
    // The outer loop goes on while px.r is 0, so a match found at red 0 is overwritten by a later
    // one with nonzero red. That lets a red of 0 stand for "nothing found" in the assertion below.
    // Green is fixed at 7 in both the search and the pixel.
    for (int r = 0; r < 256 && !px.r; ++r)
        for (int b = 0; b < 256; ++b)
            if ((kQ14YR * r + kQ14YG * 7 + kQ14YB * b) % 16384 == 16383) { px = {r, 7, b}; break; }
    ASSERT_NE(px.r, 0);
    const int w = 2 * 13, h = 2;  // 13 blocks: 12 in the vector form, 1 in the tail
    // All aligned, then one pointer or one step off a multiple of 16 at a time.
    enum Moved { kNothing, kSrc, kY, kUv };
    struct Case {
        const char* what;
        Moved moved;
        bool offsetNotStep;
    };
    const Case cases[] = {{"all aligned", kNothing, false}, {"source pointer", kSrc, true}, {"Y pointer", kY, true},
                          {"U and V pointers", kUv, true},  {"source step", kSrc, false},  {"Y step", kY, false},
                          {"U and V steps", kUv, false}};
    for (Isa isa : moxtest::AllIsas()) {
        for (const Case& c : cases) {
            PlaneShape shapes[3] = {AlignedShape(3 * w, h, true), AlignedShape(w, h, true), AlignedShape(w / 2, h / 2, true)};
            if (c.moved != kNothing) {
                PlaneShape& off = shapes[c.moved - kSrc];
                // Either change breaks alignment by itself: an offset of 8 moves the row pointers
                // and leaves the step alone, while 8 bytes of extra padding turn a step that is a
                // multiple of 16 into one that is not. U and V share a shape and therefore move
                // together.
                if (c.offsetNotStep) off.offset = 8;
                else off.pad += 8;
            }
            moxtest::Random rng(2);
            EncodeBuffers b(Kind::kC3, w, h, shapes[0], shapes[1], shapes[2], rng);
            ASSERT_EQ(b.AllAligned(), c.moved == kNothing) << c.what;
            b.FillSource(px);
            b.Run(isa);
            // With this pixel the unrounded tail gives one less than the tail rounded by 2, so a
            // kernel that ignored any one of the moved pointers or steps would store a visibly
            // wrong value.
            const int tailY = Q14BlockForm(Uniform(px.r, px.g, px.b), c.moved == kNothing ? 0 : 2).y[0];
            const int vectorY = RoundedTermForm(Uniform(px.r, px.g, px.b)).y[0];
            // The 12 vector blocks cover columns 0 to 23, and the one tail block covers columns 24
            // and 25.
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(b.y.Row(0)[x], x >= 24 ? tailY : vectorY) << c.what << " x " << x << " " << moxtest::IsaName(isa);
        }
        // The rounding differs on this pixel: the tail shows the path taken.
        EXPECT_EQ(Q14BlockForm(Uniform(px.r, px.g, px.b), 2).y[0], Q14BlockForm(Uniform(px.r, px.g, px.b), 0).y[0] + 1);
    }
}

// ------------------------------------------------------- the export table

// Pixels whose luma sums sit within one of a step of the Q16 and Q14 forms
// (the Q14 tail's rounding of 2 or 0 shows just below a multiple of 16384).
const std::vector<std::vector<int>>& EdgeTuples() {
    static std::vector<std::vector<int>> t;
    if (!t.empty()) return t;
    uint32_t rngSeed = 1;
    for (auto [bias, shift] : {std::pair{0, 16}, {0, 14}, {2, 14}})
        for (auto& v : moxtest::BoundaryTuples({kQ14YR << (shift - 14), kQ14YG << (shift - 14), kQ14YB << (shift - 14)},
                                               bias, shift, 0, 255, 48, rngSeed++))
            t.push_back(v);
    for (auto& v : moxtest::BoundaryTuples({kQ16YR, kQ16YG, kQ16YB}, 0, 16, 0, 255, 48, rngSeed++)) t.push_back(v);
    return t;
}
// The channel count is the number of values per pixel within one plane: 4 for AC4, 3 for C3, 1 for
// planar sources. It is captured by value because the returned function is called after this one
// has returned.
moxtest::SourceFill EdgeFill(int channels) {
    return [channels](std::vector<Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        moxtest::TupleFill(EdgeTuples(), channels)(planes, w, h, rng);
    };
}

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
using moxtest::Steps;

const moxtest::SideLayout kYuvSteps = moxtest::PlanesSide(moxtest::YuvPlanes({2}, {2}), Steps::kPerPlane);
const moxtest::SideLayout kYuvPacked = moxtest::PlanesSide(moxtest::YuvPlanes({2}, {2}), Steps::kRowsBackToBack);
// Works on its own copy of the layout, so the caller's stays as it was.
moxtest::SideLayout Packed(moxtest::SideLayout s) {
    s.steps = Steps::kRowsBackToBack;
    return s;
}

// All three source entries are read even for an interleaved source, but then just the first goes
// into the image. A planar source uses one step for its three planes; the destination takes a step
// per plane.
Yuv420EncodeImage ImageOf(const Call<>& c, bool planarSource) {
    const uint8_t* s[3] = {c.src[0], c.src[1], c.src[2]};
    return {.src = planarSource ? moxcc::Planar<3>(s, c.SrcStep())
                                : moxcc::SrcSide<uint8_t, 3>{.plane = {moxcc::PlaneOf(s[0], c.SrcStep())}},
            .dst = moxcc::ChromaSubsampled(moxcc::Planar<3>(c.dst.data(), c.dstSteps.data())),
            .width = c.w(),
            .height = c.h()};
}

// Each entry pairs the public function (call) with the kernel behind it (drive), which can be run
// on a chosen instruction set. The checks are listed in the order the function must make them.
// Functions without step arguments leave out kDstSteps, and planar ones add kSrcPlanes before
// kDstPlanes. FarRows picks entries by index, so their order matters as well.
std::vector<ExportCase<>> Table() {
    constexpr Check kNullSrc = Check::kNullSrc, kNullDst = Check::kNullDst, kSize = Check::kSize,
                    kSrcPlanes = Check::kSrcPlanes, kDstPlanes = Check::kDstPlanes, kDstSteps = Check::kDstSteps;
    return {
        {.name = "moxiBGRToYUV420_8u_AC4P3R",
         .src = moxtest::InterleavedSide(4),
         .dst = kYuvSteps,
         .checks = {kNullSrc, kNullDst, kSize, kDstPlanes, kDstSteps},
         .blockWidth = 2,
         .blockHeight = 2,
         .call =
             [](const Call<>& c) {
                 return moxiBGRToYUV420_8u_AC4P3R(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStepArray(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 BGRToYUV420_8u_AC4P3R(ImageOf(c, false), isa);
                 // The status is worked out here, from the same size and the 2x2 block, so that
                 // the kernel route can be compared with the export on status as well as on
                 // pixels.
                 return moxcc::OddSizeStatus(c.roi, 2, 2);
             },
         .edgeFill = EdgeFill(4)},
        {.name = "moxiRGBToYUV420_8u_C3P3",
         .src = Packed(moxtest::InterleavedSide(3)),
         .dst = kYuvPacked,
         .checks = {kNullSrc, kNullDst, kSize, kDstPlanes},
         .blockWidth = 2,
         .blockHeight = 2,
         .call = [](const Call<>& c) { return moxiRGBToYUV420_8u_C3P3(c.Src(), c.DstPlanes(), c.roi); },
         .drive =
             [](const Call<>& c, Isa isa) {
                 // The export without steps shares its kernel with the C3P3R one; what differs is
                 // the steps in the image, which here describe rows lying back to back.
                 RGBToYUV420_8u_C3P3R(ImageOf(c, false), isa);
                 return moxcc::OddSizeStatus(c.roi, 2, 2);
             },
         .edgeFill = EdgeFill(3)},
        {.name = "moxiRGBToYUV420_8u_C3P3R",
         .src = moxtest::InterleavedSide(3),
         .dst = kYuvSteps,
         .checks = {kNullSrc, kNullDst, kSize, kDstPlanes, kDstSteps},
         .blockWidth = 2,
         .blockHeight = 2,
         .call =
             [](const Call<>& c) {
                 return moxiRGBToYUV420_8u_C3P3R(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStepArray(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 RGBToYUV420_8u_C3P3R(ImageOf(c, false), isa);
                 return moxcc::OddSizeStatus(c.roi, 2, 2);
             },
         .edgeFill = EdgeFill(3)},
        {.name = "moxiRGBToYUV420_8u_P3",
         .src = Packed(moxtest::PlanarSide(3)),
         .dst = kYuvPacked,
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kDstPlanes},
         .blockWidth = 2,
         .blockHeight = 2,
         .call = [](const Call<>& c) { return moxiRGBToYUV420_8u_P3(c.SrcPlanes(), c.DstPlanes(), c.roi); },
         .drive =
             [](const Call<>& c, Isa isa) {
                 RGBToYUV420_8u_P3R(ImageOf(c, true), isa);
                 return moxcc::OddSizeStatus(c.roi, 2, 2);
             },
         .edgeFill = EdgeFill(1)},
        {.name = "moxiRGBToYUV420_8u_P3R",
         .src = moxtest::PlanarSide(3),
         .dst = kYuvSteps,
         .checks = {kNullSrc, kNullDst, kSize, kSrcPlanes, kDstPlanes, kDstSteps},
         .blockWidth = 2,
         .blockHeight = 2,
         .call =
             [](const Call<>& c) {
                 return moxiRGBToYUV420_8u_P3R(c.SrcPlanes(), c.SrcStep(), c.DstPlanes(), c.DstStepArray(), c.roi);
             },
         .drive =
             [](const Call<>& c, Isa isa) {
                 RGBToYUV420_8u_P3R(ImageOf(c, true), isa);
                 return moxcc::OddSizeStatus(c.roi, 2, 2);
             },
         .edgeFill = EdgeFill(1)},
    };
}

class RgbToYuv420Export : public ::testing::TestWithParam<ExportCase<>> {};
TEST_P(RgbToYuv420Export, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(RgbToYuv420Export, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(RgbToYuv420Export, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }
// The entry's name becomes part of the test name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(RgbToYuv420, RgbToYuv420Export, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name; });

// Row offsets past 2^31 bytes: the row-pair walk of the kernels.
TEST(RgbToYuv420Rows, FarRows) {
    const auto table = Table();
    for (Isa isa : moxtest::AllIsas()) {
        // These are positions in Table(): 4 is the planar export with steps, 2 the interleaved RGB
        // one. Adding an entry before them would silently test another function.
        moxtest::ExpectFarRows(table[4], isa, 4);  // P3R
        moxtest::ExpectFarRows(table[2], isa, 4);  // C3P3R
    }
}

// ---------------------------------------------------------------- exports

struct Export {
    const char* name;
    Kind kind;
    // True when the function takes no steps. Its wrapper then ignores both step arguments, and the
    // buffers must have their rows back to back.
    bool stepless;
    // Calls the export; `srcArg` is the interleaved source or the plane array.
    std::function<Status(const void* srcArg, int32_t srcStep, uint8_t* const* dst, const int32_t* steps, RoiSize)>
        call;
};

const std::vector<Export>& Exports() {
    using P = const uint8_t* const*;
    using S = const uint8_t*;
    static const std::vector<Export> e = {
        {"BGRToYUV420_8u_AC4P3R", Kind::kAc4, false,
         [](const void* s, int32_t ss, uint8_t* const* d, const int32_t* st, RoiSize r) {
             return moxiBGRToYUV420_8u_AC4P3R(static_cast<S>(s), ss, d, st, r);
         }},
        {"RGBToYUV420_8u_C3P3", Kind::kC3, true,
         [](const void* s, int32_t, uint8_t* const* d, const int32_t*, RoiSize r) {
             return moxiRGBToYUV420_8u_C3P3(static_cast<S>(s), d, r);
         }},
        {"RGBToYUV420_8u_C3P3R", Kind::kC3, false,
         [](const void* s, int32_t ss, uint8_t* const* d, const int32_t* st, RoiSize r) {
             return moxiRGBToYUV420_8u_C3P3R(static_cast<S>(s), ss, d, st, r);
         }},
        {"RGBToYUV420_8u_P3", Kind::kP3, true,
         [](const void* s, int32_t, uint8_t* const* d, const int32_t*, RoiSize r) {
             return moxiRGBToYUV420_8u_P3(static_cast<P>(s), d, r);
         }},
        {"RGBToYUV420_8u_P3R", Kind::kP3, false,
         [](const void* s, int32_t ss, uint8_t* const* d, const int32_t* st, RoiSize r) {
             return moxiRGBToYUV420_8u_P3R(static_cast<P>(s), ss, d, st, r);
         }},
    };
    return e;
}

// The export's arguments pointing at the buffers; tests break them one by one.
struct CallArgs {
    const uint8_t* planes[3];
    uint8_t* dst[3];
    int32_t steps[3];
    // Must stay declared after planes: members are initialised in declaration order, and this one
    // is set from that array.
    const void* srcArg;  // the interleaved source or the plane array
    uint8_t* const* dstArg;
    const int32_t* stepArg;
    int32_t srcStep;

    CallArgs(const Export& e, EncodeBuffers& b)
        : planes{b.src[0].row0(), e.kind == Kind::kP3 ? b.src[1].row0() : nullptr,
                 e.kind == Kind::kP3 ? b.src[2].row0() : nullptr},
          dst{b.y.row0(), b.u.row0(), b.v.row0()},
          steps{b.y.step(), b.u.step(), b.v.step()},
          srcArg(e.kind == Kind::kP3 ? static_cast<const void*>(planes) : planes[0]),
          dstArg(dst),
          stepArg(steps),
          srcStep(b.src[0].step()) {}
    // The argument pointers refer to arrays inside this object. A copy would still point into the
    // original, and changes to the copy's arrays would not reach the call.
    CallArgs(const CallArgs&) = delete;

    Status Call(const Export& e, RoiSize roi) const { return e.call(srcArg, srcStep, dstArg, stepArg, roi); }
};

// The temporary lives until the end of the full expression, so its arrays are still there while
// the export runs.
Status CallOn(const Export& e, EncodeBuffers& b, RoiSize roi) { return CallArgs(e, b).Call(e, roi); }

EncodeBuffers BuffersFor(const Export& e, int w, int h, bool aligned, moxtest::Random& rng) {
    return yuv420test::ExportBuffers<EncodeBuffers>(e.kind, e.stepless, w, h, aligned, rng);
}

// Through the exports: odd sizes write only whole blocks and warn; the
// step-less C3 export takes the aligned tail exactly when its pointers are
// aligned and w is a multiple of 32.
TEST(RgbToYuv420Exports, WriteWholeBlocksInTheirForms) {
    // The first three sizes contain no whole block, so not one destination byte may change. Others
    // aim at the C3 split: width 26 ends in one tail block after 12 vector blocks, and 131 has 65
    // blocks, of which the last is tail.
    const RoiSize sizes[] = {{1, 1}, {1, 4}, {4, 1}, {5, 3}, {4, 2}, {20, 2}, {26, 3}, {32, 2},
                             {33, 3}, {40, 4}, {64, 4}, {72, 2}, {96, 5}, {131, 3}};
    moxtest::Random rng(5);
    moxtest::ResetCoreCalls();
    for (const Export& e : Exports()) {
        for (RoiSize roi : sizes) {
            for (bool aligned : {true, false}) {
                EncodeBuffers b = BuffersFor(e, roi.width, roi.height, aligned, rng);
                Status st = StatusOk;
                // The status leaves the lambda by reference, because MatchesRules decides when the
                // conversion runs and returns just the comparison. An odd size is a warning, so
                // the pixels must be right in that case too.
                ASSERT_TRUE(b.MatchesRules([&] { st = CallOn(e, b, roi); }, e.name));
                EXPECT_EQ(st, (roi.width % 2 || roi.height % 2) ? StatusOddSize : StatusOk) << e.name;
                if (e.stepless && e.kind == Kind::kC3) {
                    // With rows back to back the steps are 3w, w and w / 2, and the chroma step is
                    // the strictest. Width 96 gives 288, 96 and 48, all multiples of 16; width 40
                    // gives a chroma step of 20 and takes the unaligned tail.
                    EXPECT_EQ(b.AllAligned(), aligned && roi.width % 32 == 0) << roi.width;
                }
            }
        }
    }
    // No form here depends on the processor's features: nothing asks.
    EXPECT_EQ(moxtest::FeatureCalls(), 0);
}

// The column and row of an incomplete block are never read: the source ends
// where the last whole block ends, against a guard page.
TEST(RgbToYuv420Exports, IncompleteBlocksAreNotRead) {
    moxtest::Random rng(6);
    for (const Export& e : Exports()) {
        // Without a step argument the rows are taken to be w pixels apart, which doesn't fit a
        // source whose rows have been cut to the whole blocks.
        if (e.stepless) continue;
        const int w = 5, h = 3, bpp = EncodeBuffers::Bpp(e.kind);
        // For 5x3 the source holds 4 pixels by 2 rows, while the conversion is still told 5x3.
        // Computing the expected result is fine with that, as Oracle reads no further than column
        // 3 and row 1. The Y plane keeps its full 5x3 size, so its last column and row can be
        // checked for stray writes.
        EncodeBuffers b(e.kind, w, h, PlaneShape{(w - 1) * bpp, h - 1, 0, false, moxtest::Guard::kEnd, 0},
                        PlaneShape{w, h}, PlaneShape{w / 2, h / 2}, rng);
        Status st = StatusOk;
        ASSERT_TRUE(b.MatchesRules([&] { st = CallOn(e, b, RoiSize{w, h}); }, e.name));
        EXPECT_EQ(st, StatusOddSize) << e.name;
    }
}

}  // namespace
