// YCoCg: each export's checks and empty sizes, the forms on their named
// values (one table per kind), the int16 saturation of the plain 16s
// forward and of the reversible 8-bit inverse in block and tail columns,
// alpha and the ignored fourth element, base against vector code over the
// sweep and on boundary samples, the streaming rule row by row, and the
// round trips (every 8-bit pixel; int16 pixels and plane triples).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

#include "support/family_harness.h"
#include "ycocg/ycocg_forms.h"

namespace {

using moxcc::Isa;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
using moxtest::KnownPixel;
using moxtest::Sample;
namespace ycocg = moxcc::ycocg;
using ycocg::Fwd;
using ycocg::Inv;

// The fourth element the inverse cases pass: 0xc3 as uint8, -23101 as int16.
template <class P>
constexpr P kAlpha = static_cast<P>(0xa5c3);

// Samples at the edges of the forms: the ends of each type, around zero, 128,
// 255 and 2^15, 2^16 (one of them in about every other sample, random between).
template <class T>
std::vector<int64_t> EdgeSamples() {
    // The table is kept in int64_t so that one list can serve 8-, 16- and 32-bit types. These
    // first eight values fit every type used here, uint8_t included, and the two branches below
    // add only what the wider signed types can hold.
    std::vector<int64_t> v = {0, 1, 2, 127, 128, 129, 254, 255};
    if constexpr (std::is_signed_v<T>) {
        // For int16_t the list ends up with 35 values: 8 above, 13 here, then 10 and 4.
        // FillInt16Triples enumerates every triple of them, 35^3 = 42875, so each value added here
        // makes that table grow with the cube.
        for (int64_t a : {1, 2, 3, 127, 128, 129, 255, 256, 257, 383, 384, 511, 512}) v.push_back(-a);
        for (int64_t a : {256, 257, 383, 384, 511, 512, 16383, 16384, 32766, 32767}) v.push_back(a);
        for (int64_t a : {16383, 16384, 32767, 32768}) v.push_back(-a);
    }
    // Only 32-bit planes reach this branch. Its values lie just past int16 and around 2^16, where
    // narrowing a sample too early would change the result.
    if constexpr (sizeof(T) == 4) {
        for (int64_t a : {32768, 32769, 65534, 65535, 65536, 65537, 131072, INT32_MAX}) {
            v.push_back(a);
            v.push_back(-a);
        }
        // INT32_MIN needs its own line because the loop above pushes -INT32_MAX, which is one
        // higher. The negations are done on int64_t, so none of them overflows.
        v.push_back(INT32_MIN);
    }
    return v;
}

// Returns a fill that overwrites about half the samples with edge values and leaves the others as
// it found them, so edge and previous values meet within one pixel. It expects planes that already
// hold data.
template <class T>
moxtest::SourceFill EdgeFill() {
    return [](std::vector<moxtest::Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        const std::vector<int64_t> edges = EdgeSamples<T>();
        for (moxtest::Plane& p : planes) {
            // This counts elements and not pixels, so one loop handles interleaved rows and single
            // planes alike.
            const int64_t samples = p.shape().rowBytes / int64_t{sizeof(T)};
            for (int64_t y = 0; y < h; ++y) {
                for (int64_t i = 0; i < samples; ++i) {
                    if (rng.Int(0, 1)) continue;
                    // The upper bound of rng.Int is included (the coin toss above uses 0 and 1),
                    // hence the size minus 1. The cast loses nothing, because EdgeSamples<T> lists
                    // only values that T can hold.
                    const T v = static_cast<T>(edges[static_cast<size_t>(rng.Int(0, int(edges.size()) - 1))]);
                    // The copy goes through memcpy because Row gives a byte address, and nothing
                    // here promises that it is aligned for T.
                    std::memcpy(p.Row(static_cast<int>(y)) + i * int64_t{sizeof(T)}, &v, sizeof(T));
                }
            }
        }
        (void)w;
    };
}

// Builds the harness record for one forward export. Export is a template argument, so the two
// lambdas below need no captures, and the element types, channel count and size test come from the
// traits of E. Passing an E that doesn't belong to Export would describe the wrong layout to the
// harness.
template <Fwd E, auto Export>
auto ForwardCase(std::string name) {
    using D = ycocg::ForwardOf<E>;
    using P = typename D::Pixel;
    using S = typename D::Sample;
    ExportCase<P, S> e;
    e.name = std::move(name);
    e.src = moxtest::InterleavedSide(D::kChannels, sizeof(P), moxtest::SampleKindOf<P>());
    e.dst = moxtest::PlanarSide(3, sizeof(S), moxtest::SampleKindOf<S>());
    // The forward names the destination first and the source second, while InverseCase has them
    // the other way round, so the two lists can't be merged into one.
    e.checks = {Check::kNullDst, Check::kNullSrc, Check::kDstPlanes};
    // The harness goes by the trait here, while EmptySizes goes by the names written out in
    // kSizeTested. An export that gains or loses its size test has to change in both places.
    if (D::kTestsSize) e.checks.push_back(Check::kSize);
    // RowStreams holds only when all four row starts are multiples of 16, so forms that can stream
    // ask for that alignment. The others pass 0.
    e.alignTo = D::kStreamsRows ? 16 : 0;
    // There are two ways into the same conversion. This one goes through the public export with
    // its argument checks, and drive below calls the template driver with a given Isa, which lets
    // a test pick the code path.
    e.call = [](const Call<P, S>& c) { return Export(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi); };
    e.drive = [](const Call<P, S>& c, Isa isa) {
        ycocg::Forward<E>(ycocg::ForwardImageOf(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi), isa);
        // The driver is called without using any result, so the status is a constant that puts
        // call and drive on the same footing.
        return StatusOk;
    };
    e.edgeFill = EdgeFill<P>();
    return e;
}

// The mirror image of ForwardCase: planes are now the source and pixels the destination, so the
// type arguments of ExportCase swap to <S, P>. Mixing up that order would still compile for forms
// whose two types are equal, such as int16 to int16.
template <Inv E, auto Export>
auto InverseCase(std::string name) {
    using D = ycocg::InverseOf<E>;
    using P = typename D::Pixel;
    using S = typename D::Sample;
    ExportCase<S, P> e;
    e.name = std::move(name);
    e.src = moxtest::PlanarSide(3, sizeof(S), moxtest::SampleKindOf<S>());
    e.dst = moxtest::InterleavedSide(D::kChannels, sizeof(P), moxtest::SampleKindOf<P>());
    e.checks = {Check::kNullSrc, Check::kNullDst, Check::kSrcPlanes};
    if (D::kTestsSize) e.checks.push_back(Check::kSize);
    e.alignTo = D::kStreamsRows ? 16 : 0;
    e.call = [](const Call<S, P>& c) {
        // Only the four-channel exports take an alpha argument. The test must be if constexpr
        // inside the lambda, since a C3 export called with six arguments would not compile.
        if constexpr (D::kChannels == 4) {
            return Export(c.SrcPlanes(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi, kAlpha<P>);
        } else {
            return Export(c.SrcPlanes(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi);
        }
    };
    e.drive = [](const Call<S, P>& c, Isa isa) {
        // The driver takes alpha for every form, so kAlpha is passed even where pixels have three
        // elements and there is no place to store it.
        ycocg::Inverse<E>(ycocg::InverseImageOf(c.SrcPlanes(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi), kAlpha<P>,
                          isa);
        return StatusOk;
    };
    e.edgeFill = EdgeFill<S>();
    return e;
}

// The macro turns the export's identifier into the case name, so the name can't drift from the
// function under test. WithCase, kSizeTested and the generated test names all depend on that
// spelling.
#define FORWARD(E, Export) ForwardCase<Fwd::E, Export>(#Export)
#define INVERSE(E, Export) InverseCase<Inv::E, Export>(#Export)

const auto& Cases() {
    // The cases have different types, one per pixel and plane pair, so they live in a tuple and
    // not a vector. The static storage matters as well: Suites keeps pointers to these elements,
    // and they must stay valid until the last test has run.
    static const auto cases = std::make_tuple(
        FORWARD(kBGR_8u16s_C3, moxiBGRToYCoCg_8u16s_C3P3R), FORWARD(kBGR_8u16s_C4, moxiBGRToYCoCg_8u16s_C4P3R),
        FORWARD(kRGB_8u_C3, moxiRGBToYCoCg_8u_C3P3R), FORWARD(kSBGR_16s32s_C3, moxiSBGRToYCoCg_16s32s_C3P3R),
        FORWARD(kSBGR_16s32s_C4, moxiSBGRToYCoCg_16s32s_C4P3R), FORWARD(kSBGR_16s_C3, moxiSBGRToYCoCg_16s_C3P3R),
        FORWARD(kSBGR_16s_C4, moxiSBGRToYCoCg_16s_C4P3R), FORWARD(kRevBGR_8u16s_C3, moxiBGRToYCoCg_Rev_8u16s_C3P3R),
        FORWARD(kRevBGR_8u16s_C4, moxiBGRToYCoCg_Rev_8u16s_C4P3R),
        FORWARD(kRevSBGR_16s32s_C3, moxiSBGRToYCoCg_Rev_16s32s_C3P3R),
        FORWARD(kRevSBGR_16s32s_C4, moxiSBGRToYCoCg_Rev_16s32s_C4P3R),
        FORWARD(kRevSBGR_16s_C3, moxiSBGRToYCoCg_Rev_16s_C3P3R),
        FORWARD(kRevSBGR_16s_C4, moxiSBGRToYCoCg_Rev_16s_C4P3R), INVERSE(kBGR_16s8u_C3, moxiYCoCgToBGR_16s8u_P3C3R),
        INVERSE(kBGR_16s8u_C4, moxiYCoCgToBGR_16s8u_P3C4R), INVERSE(kRGB_8u_C3, moxiYCoCgToRGB_8u_P3C3R),
        INVERSE(kSBGR_16s_C3, moxiYCoCgToSBGR_16s_P3C3R), INVERSE(kSBGR_16s_C4, moxiYCoCgToSBGR_16s_P3C4R),
        INVERSE(kSBGR_32s16s_C3, moxiYCoCgToSBGR_32s16s_P3C3R), INVERSE(kSBGR_32s16s_C4, moxiYCoCgToSBGR_32s16s_P3C4R),
        INVERSE(kRevBGR_16s8u_C3, moxiYCoCgToBGR_Rev_16s8u_P3C3R),
        INVERSE(kRevBGR_16s8u_C4, moxiYCoCgToBGR_Rev_16s8u_P3C4R),
        INVERSE(kRevSBGR_16s_C3, moxiYCoCgToSBGR_Rev_16s_P3C3R),
        INVERSE(kRevSBGR_16s_C4, moxiYCoCgToSBGR_Rev_16s_P3C4R),
        INVERSE(kRevSBGR_32s16s_C3, moxiYCoCgToSBGR_Rev_32s16s_P3C3R),
        INVERSE(kRevSBGR_32s16s_C4, moxiYCoCgToSBGR_Rev_32s16s_P3C4R));
    return cases;
}

// The exports whose width or height below 1 gives StatusBadSize (the others StatusOk).
const char* const kSizeTested[] = {
    "moxiBGRToYCoCg_8u16s_C3P3R",     "moxiBGRToYCoCg_8u16s_C4P3R",     "moxiRGBToYCoCg_8u_C3P3R",
    "moxiSBGRToYCoCg_16s32s_C3P3R",   "moxiSBGRToYCoCg_16s_C3P3R",      "moxiSBGRToYCoCg_16s_C4P3R",
    "moxiYCoCgToSBGR_16s_P3C4R",      "moxiYCoCgToSBGR_32s16s_P3C3R",   "moxiYCoCgToSBGR_32s16s_P3C4R",
    "moxiBGRToYCoCg_Rev_8u16s_C3P3R", "moxiBGRToYCoCg_Rev_8u16s_C4P3R", "moxiSBGRToYCoCg_Rev_16s32s_C3P3R",
};

// Calls fn once per tuple element, in the order of Cases. Each element can have another type, so
// fn has to be a generic lambda that compiles for all of them.
template <class Fn>
void ForEachCase(Fn&& fn) {
    std::apply([&](const auto&... e) { (fn(e), ...); }, Cases());
}
template <class Fn>
void WithCase(const std::string& name, Fn&& fn) {
    // Without this flag a misspelled export name would match nothing and the test would pass
    // without having checked anything.
    bool found = false;
    ForEachCase([&](const auto& e) {
        if (e.name == name) {
            found = true;
            fn(e);
        }
    });
    ASSERT_TRUE(found) << name;
}

// One test per export and harness check.
struct Suite {
    std::string name;
    // The std::function members hide the element types of a case, since a parameterized test needs
    // one parameter type for all exports.
    std::function<void()> checkOrder, sweep, selected;
    // Makes a failing test print the export's name as its parameter instead of the raw bytes of
    // the struct.
    friend std::ostream& operator<<(std::ostream& o, const Suite& s) { return o << s.name; }
};
std::vector<Suite> Suites() {
    std::vector<Suite> v;
    ForEachCase([&](const auto& e) {
        // The closures outlive this call, so they hold a pointer to the case itself. That is sound
        // only because Cases returns elements of a static tuple; a pointer to a local copy would
        // dangle.
        const auto* p = &e;
        v.push_back({e.name, [p] { moxtest::ExpectCheckOrder(*p); }, [p] { moxtest::ExpectSweep(*p); },
                     [p] { moxtest::ExpectVectorSetSelected(*p); }});
    });
    return v;
}

// Each of the three tests below runs once per entry of Cases, so 26 exports give 78 tests, and a
// new entry in the table gets all three without further work.
class YCoCgExport : public ::testing::TestWithParam<Suite> {};
TEST_P(YCoCgExport, CheckOrder) { GetParam().checkOrder(); }
TEST_P(YCoCgExport, Sweep) { GetParam().sweep(); }
TEST_P(YCoCgExport, VectorSetSelected) { GetParam().selected(); }
INSTANTIATE_TEST_SUITE_P(YCoCg, YCoCgExport, ::testing::ValuesIn(Suites()),
                         [](const auto& info) { return info.param.name; });

// Every export: a width or height of 0 or -5 gives -6 or 0 as the export
// has a size test or not, and nothing is written; a null plane pointer or
// array gives -8 also with a width of 0.
TEST(YCoCgChecks, EmptySizes) {
    int tested = 0;
    ForEachCase([&](const auto& e) {
        SCOPED_TRACE(e.name);
        // An export missing from the list is expected to return StatusOk for an empty size, so the
        // list decides both outcomes and not only the failing one.
        const bool sizeTest = std::find_if(std::begin(kSizeTested), std::end(kSizeTested),
                                           [&](const char* n) { return e.name == n; }) != std::end(kSizeTested);
        tested += sizeTest;
        moxtest::TestImage im = moxtest::MakeImage(e.src, e.dst, {9, 4, 3, false, 0, moxtest::Guard::kEnd},
                                                   moxtest::Input::kRandom, nullptr, 3);
        const auto dstBefore = moxtest::Snapshots(im.dst);
        // Zero and negative values appear in each dimension alone and zero in both. INT32_MIN is
        // there for its size: multiplied by three elements it no longer fits 32 bits, so a row
        // length computed before the size test would overflow.
        for (const RoiSize roi :
             {RoiSize{0, 3}, RoiSize{-5, 3}, RoiSize{3, 0}, RoiSize{3, -5}, RoiSize{0, 0}, RoiSize{INT32_MIN, 2}}) {
            // The call record is made anew for each size because the null plane set at the end of
            // the loop body would otherwise carry over into the next size.
            auto c = moxtest::CallFor(e, im);
            c.roi = roi;
            // With all pointers valid the size alone decides the status. The same call is then
            // repeated with one null at a time, and the null must win, which fixes the order:
            // pointers are tested before the size.
            EXPECT_EQ(e.call(c), sizeTest ? StatusBadSize : StatusOk) << roi.width << "x" << roi.height;
            c.nullSrcArray = true;
            EXPECT_EQ(e.call(c), StatusNullPointer);
            // The flag is cleared before the next one is set, so every call has exactly one null
            // and a missing test can't hide behind another.
            c.nullSrcArray = false;
            c.nullDstArray = true;
            EXPECT_EQ(e.call(c), StatusNullPointer);
            c.nullDstArray = false;
            // Three source planes mean an inverse export, otherwise the planes are on the
            // destination side. The last of the three is the one made null, so a check that stops
            // after the first plane would be caught.
            if (e.src.planes.size() == 3)
                c.src[2] = nullptr;  // the Cg plane
            else
                c.dst[2] = nullptr;
            EXPECT_EQ(e.call(c), StatusNullPointer);
        }
        // The snapshots were taken before the first call, so this one comparison covers all the
        // calls made for the export, those with null pointers included.
        for (size_t i = 0; i < im.dst.size(); ++i) EXPECT_TRUE(im.dst[i].Unchanged(dstBefore[i]));
    });
    // Counts the matches between the cases and kSizeTested. A misspelled entry in the list would
    // match no case and leave 11 here.
    EXPECT_EQ(tested, 12);
}

// Row offsets past 2^31 bytes: the row walk of both drivers.
TEST(YCoCgRows, FarRows) {
    // One forward and one inverse are run on every code path, both with int32 planes. At such
    // distances the product of row number and step no longer fits an int, so a row walk that
    // computed it in 32 bits would land on the wrong address.
    for (Isa isa : moxtest::AllIsas()) {
        WithCase("moxiSBGRToYCoCg_16s32s_C3P3R", [&](const auto& e) { moxtest::ExpectFarRows(e, isa); });
        WithCase("moxiYCoCgToSBGR_Rev_32s16s_P3C4R", [&](const auto& e) { moxtest::ExpectFarRows(e, isa); });
    }
}

// ----------------------------------------------------------- known values

struct Known {
    // Both sides are int64_t so that one table type suits every element type. For a forward, in
    // holds the pixel's elements in memory order and out the three planes; for an inverse it is
    // the reverse.
    std::vector<int64_t> in, out;
};

// Each pixel of an image of width w (every column, block and tail alike) on
// every code path and through the export.
template <class E>
void ExpectKnown(const E& e, const std::vector<Known>& table, std::vector<int> widths = {1, 3, 16, 21, 35}) {
    for (const Known& k : table) {
        // Widths 1 and 3 are short rows, 16 divides evenly into blocks of up to 16 pixels, and 21
        // and 35 leave 5 and 3 pixels over after 16s, so the same value is met in whole blocks and
        // in the remainder.
        for (int w : widths) moxtest::ExpectKnownPixels(e, false, w, KnownPixel{k.in, k.out, k.out, 0});
    }
}

// Appends what a C4 export adds: a fourth source element (ignored), alpha.
std::vector<Known> WithFourthInput(std::vector<Known> t, int64_t fourth) {
    // The table arrives by value, so the caller's copy keeps its three elements and can serve the
    // C3 export and several fourth values.
    for (Known& k : t) k.in.push_back(fourth);
    return t;
}
std::vector<Known> WithAlphaOutput(std::vector<Known> t, int64_t alpha) {
    // The alpha given must equal kAlpha for the pixel type, since that is what InverseCase passes.
    // Changing kAlpha means changing the tables that use this helper.
    for (Known& k : t) k.out.push_back(alpha);
    return t;
}

TEST(YCoCgValues, Plain8u) {
    // (B, G, R) -> (Y, Co, Cg).
    const std::vector<Known> forward = {{{0, 0, 255}, {64, 128, -64}},   {{255, 255, 255}, {255, 0, 0}},
                                        {{0, 0, 0}, {0, 0, 0}},          {{0, 255, 0}, {128, 0, 128}},
                                        {{255, 0, 0}, {64, -127, -64}},  {{0, 1, 0}, {1, 0, 1}},
                                        {{255, 0, 255}, {128, 0, -127}}, {{0, 255, 255}, {191, 128, 64}}};
    // The rows agree with Y = (R + 2G + B + 2) >> 2, Co = (R - B + 1) >> 1 and Cg = (2G - R - B +
    // 2) >> 2, with shifts that round down. For red 255 that gives 257 >> 2 = 64, 256 >> 1 = 128
    // and -253 >> 2 = -64.
    WithCase("moxiBGRToYCoCg_8u16s_C3P3R", [&](const auto& e) { ExpectKnown(e, forward); });
    WithCase("moxiBGRToYCoCg_8u16s_C4P3R", [&](const auto& e) {
        ExpectKnown(e, WithFourthInput(forward, 0));
        // A second fourth value at one width is enough to show that the planes don't depend on it:
        // 0 and 255 must give the same output.
        ExpectKnown(e, WithFourthInput(forward, 255), {5});
    });
    // (Y, Co, Cg) -> (B, G, R): 256 clamped; (32767, 1, 0) wraps R to -32768, stored 0.
    const std::vector<Known> inverse = {{{64, 128, -64}, {0, 0, 255}},  {{255, 0, 0}, {255, 255, 255}},
                                        {{128, 0, 128}, {0, 255, 0}},   {{64, -127, -64}, {255, 0, 1}},
                                        {{1, 0, 1}, {0, 2, 0}},         {{32767, 1, 0}, {255, 255, 0}},
                                        {{-32768, -1, 0}, {0, 0, 255}}, {{300, 0, 0}, {255, 255, 255}},
                                        {{0, -32768, 0}, {0, 0, 0}},    {{-1, -32768, 0}, {255, 0, 255}}};
    // With t = Y - Cg the elements are B = t - Co, G = Y + Cg and R = t + Co, wrapped to int16 and
    // then clamped to 0..255. For (64, -127, -64), t is 128, so B = 255, G = 0 and R = 1: blue
    // comes back with a red of 1, so this pair is not lossless.
    WithCase("moxiYCoCgToBGR_16s8u_P3C3R", [&](const auto& e) { ExpectKnown(e, inverse); });
    WithCase("moxiYCoCgToBGR_16s8u_P3C4R", [&](const auto& e) { ExpectKnown(e, WithAlphaOutput(inverse, 0xc3)); });
    // RGB with offset chroma: (R, G, B) -> (Y, Co', Cg'), +128 stored as 255.
    WithCase("moxiRGBToYCoCg_8u_C3P3R", [&](const auto& e) {
        // Pure red has Co = 128, which becomes 256 with the offset of 128 and is stored as 255.
        // Pure blue has Co = -127 and gives 1, so only the upper end is cut.
        ExpectKnown(e, {{{255, 0, 0}, {64, 255, 64}},
                        {{0, 255, 0}, {128, 128, 255}},
                        {{0, 0, 0}, {0, 128, 128}},
                        {{0, 0, 255}, {64, 1, 64}},
                        {{255, 255, 255}, {255, 128, 128}}});
    });
    WithCase("moxiYCoCgToRGB_8u_P3C3R", [&](const auto& e) {
        // The offset is taken off before the sums, and the cut made by the forward shows: a stored
        // 255 means Co = 127. From (64, 255, 64) follow Cg = -64, t = 128, R = 255, G = 0 and B =
        // 1 where the original had 0.
        ExpectKnown(e, {{{64, 255, 64}, {255, 0, 1}},
                        {{128, 128, 255}, {1, 255, 1}},
                        {{0, 128, 128}, {0, 0, 0}},
                        {{255, 128, 128}, {255, 255, 255}},
                        {{0, 255, 0}, {255, 0, 1}},
                        {{255, 0, 255}, {0, 255, 255}}});
    });
}

TEST(YCoCgValues, Plain16s) {
    // (B, G, R) -> (Y, Co, Cg), exact in int32 planes.
    const std::vector<Known> exact = {{{-32768, 0, 32767}, {0, 32768, 0}},
                                      {{-32768, 32767, -32768}, {0, 0, 32768}},
                                      {{-32768, -32768, -32768}, {-32768, 0, 0}},
                                      {{32767, 32767, 32767}, {32767, 0, 0}},
                                      {{300, 200, 100}, {200, -100, 0}},
                                      {{32767, -32768, 32767}, {0, 0, -32767}},
                                      {{2, 0, 0}, {1, -1, 0}}};
    // In int16 planes +32768 is stored as 32767, in every column.
    const std::vector<Known> saturated = {
        {{-32768, 0, 32767}, {0, 32767, 0}},        {{-32768, 32767, -32768}, {0, 0, 32767}},
        {{-32768, -32768, -32768}, {-32768, 0, 0}}, {{32767, 32767, 32767}, {32767, 0, 0}},
        {{300, 200, 100}, {200, -100, 0}},          {{32767, -32768, 32767}, {0, 0, -32767}},
        {{32767, 0, -32768}, {0, -32767, 0}}};
    // Widths 1 to 7 are rows shorter than eight pixels, and 9, 13, 17 and 19 leave 1, 5, 1 and 3
    // pixels after whole eights. Vector and single-pixel code thus both have to produce the stored
    // limit.
    const std::vector<int> everyRemainder = {1, 2, 3, 4, 5, 6, 7, 9, 13, 17, 19};
    WithCase("moxiSBGRToYCoCg_16s32s_C3P3R", [&](const auto& e) { ExpectKnown(e, exact); });
    WithCase("moxiSBGRToYCoCg_16s32s_C4P3R", [&](const auto& e) { ExpectKnown(e, WithFourthInput(exact, -1)); });
    // Only the positive end can saturate. R - B = 65535 gives (65535 + 1) >> 1 = 32768, one more
    // than int16 holds, while -65535 gives -65534 >> 1 = -32767, which fits. A wrapping store
    // would turn the first into -32768.
    WithCase("moxiSBGRToYCoCg_16s_C3P3R", [&](const auto& e) { ExpectKnown(e, saturated, everyRemainder); });
    WithCase("moxiSBGRToYCoCg_16s_C4P3R",
             [&](const auto& e) { ExpectKnown(e, WithFourthInput(saturated, 32767), everyRemainder); });
    // (Y, Co, Cg) -> (B, G, R): the low 16 bits of each sum.
    const std::vector<Known> inverse16 = {{{32767, 1, 0}, {32766, 32767, -32768}},
                                          {{200, -100, 0}, {300, 200, 100}},
                                          {{-32768, 0, 0}, {-32768, -32768, -32768}},
                                          {{0, -32768, -32768}, {0, -32768, 0}}};
    // Sums are cut to 16 bits and not saturated, so Y = 65536 gives 0 and not 32767. The last two
    // rows also leave the int32 range: INT32_MIN - INT32_MAX is -(2^32 - 1), whose low 16 bits are
    // 1, the expected B and R.
    const std::vector<Known> inverse32 = {{{0, 32768, 0}, {-32768, 0, -32768}},
                                          {{0, 0, 32768}, {-32768, -32768, -32768}},
                                          {{32768, 0, 0}, {-32768, -32768, -32768}},
                                          {{65536, 0, 0}, {0, 0, 0}},
                                          {{200, -100, 0}, {300, 200, 100}},
                                          {{INT32_MAX, INT32_MIN, 0}, {-1, -1, -1}},
                                          {{INT32_MIN, INT32_MIN, INT32_MAX}, {1, -1, 1}}};
    WithCase("moxiYCoCgToSBGR_16s_P3C3R", [&](const auto& e) { ExpectKnown(e, inverse16); });
    WithCase("moxiYCoCgToSBGR_16s_P3C4R", [&](const auto& e) { ExpectKnown(e, WithAlphaOutput(inverse16, -23101)); });
    WithCase("moxiYCoCgToSBGR_32s16s_P3C3R", [&](const auto& e) { ExpectKnown(e, inverse32); });
    WithCase("moxiYCoCgToSBGR_32s16s_P3C4R",
             [&](const auto& e) { ExpectKnown(e, WithAlphaOutput(inverse32, -23101)); });
}

TEST(YCoCgValues, Reversible8u) {
    // The forward is a chain of lifting steps: Co = R - B, t = B + (Co >> 1), Cg = G - t, Y = t +
    // (Cg >> 1). For red 255 that is 255, 127, -127 and 127 - 64 = 63. Co and Cg range over
    // -255..255, which is why the planes are int16 and not 8-bit.
    const std::vector<Known> forward = {
        {{0, 0, 255}, {63, 255, -127}},  {{255, 0, 0}, {63, -255, -127}},  {{0, 255, 0}, {127, 0, 255}},
        {{255, 0, 255}, {127, 0, -255}}, {{0, 255, 255}, {191, 255, 128}}, {{255, 255, 0}, {191, -255, 128}},
        {{255, 255, 255}, {255, 0, 0}},  {{10, 20, 30}, {20, 20, 0}},      {{1, 0, 0}, {0, -1, 0}}};
    WithCase("moxiBGRToYCoCg_Rev_8u16s_C3P3R", [&](const auto& e) { ExpectKnown(e, forward); });
    WithCase("moxiBGRToYCoCg_Rev_8u16s_C4P3R", [&](const auto& e) {
        ExpectKnown(e, WithFourthInput(forward, 0));
        ExpectKnown(e, WithFourthInput(forward, 255), {5});
    });
    // Planes no forward makes: each lifting step saturated to int16, then
    // the clamp, in every column (w mod 4 and w mod 2 of every value).
    // (32767, -32768, 0): B saturates to 32767, so R = 32767 - 32768 = -1
    // (wrapping B would give 0, 255, 255; exact steps 255, 255, 255).
    const std::vector<Known> inverse = {{{63, 255, -127}, {0, 0, 255}},      {{191, -255, 128}, {255, 255, 0}},
                                        {{300, 0, 0}, {255, 255, 255}},      {{-5, 0, 0}, {0, 0, 0}},
                                        {{100, 600, 0}, {0, 100, 255}},      {{32767, 0, -2}, {255, 255, 255}},
                                        {{32767, -32768, 0}, {255, 255, 0}}, {{-32768, 0, 2}, {0, 0, 0}},
                                        {{-32768, 32767, -32768}, {0, 0, 0}}};
    const std::vector<int> everyRemainder = {1, 2, 3, 4, 5, 6, 7, 9, 13, 17, 19};
    // The row (-32768, 0, 2) shows the saturation at the lower end. The first step, -32768 - 1,
    // stays at -32768, so all three elements clamp to 0; if it wrapped to 32767, the pixel would
    // come out as 255 in B and R.
    WithCase("moxiYCoCgToBGR_Rev_16s8u_P3C3R", [&](const auto& e) { ExpectKnown(e, inverse, everyRemainder); });
    WithCase("moxiYCoCgToBGR_Rev_16s8u_P3C4R",
             [&](const auto& e) { ExpectKnown(e, WithAlphaOutput(inverse, 0xc3), everyRemainder); });
}

TEST(YCoCgValues, Reversible16s) {
    // For these pixels every intermediate value fits int16, so int16 and int32 planes must hold
    // the same numbers. The pixels whose results depend on the plane type are added separately
    // below.
    const std::vector<Known> both = {{{100, 200, 300}, {200, 200, 0}},
                                     {{300, 200, 100}, {200, -200, 0}},
                                     {{1, 0, 0}, {0, -1, 0}},
                                     {{0, 0, 1}, {0, 1, 0}},
                                     {{0, 1, 0}, {0, 0, 1}},
                                     {{-1, -1, -1}, {-1, 0, 0}},
                                     {{-32768, -32768, -32768}, {-32768, 0, 0}},
                                     {{32767, 32767, 32767}, {32767, 0, 0}}};
    std::vector<Known> wide = both, narrow = both;
    // In int32 planes nothing wraps. For (-32768, 0, 32767), Co = 65535, t = -32768 + 32767 = -1,
    // Cg = 0 + 1 = 1 and Y = -1 + (1 >> 1) = -1.
    wide.insert(wide.end(), {{{-32768, 0, 32767}, {-1, 65535, 1}},
                             {{32767, 0, -32768}, {-1, -65535, 1}},
                             {{-32768, 32767, -32768}, {-1, 0, 65535}},
                             {{32767, -32768, 32767}, {-1, 0, -65535}},
                             {{-20000, 0, 20000}, {0, 40000, 0}}});
    // The same pixels with every step wrapped to 16 bits. In the first row Co = 65535 becomes -1,
    // t = -32768 - 1 becomes 32767, Cg = 0 - 32767 and Y = 32767 - 16384 = 16383. The shifts must
    // act on the wrapped Co and Cg, because those are the values the inverse will read from the
    // planes.
    narrow.insert(narrow.end(), {{{-32768, 0, 32767}, {16383, -1, -32767}},
                                 {{32767, 0, -32768}, {16383, 1, -32767}},
                                 {{-32768, 32767, -32768}, {32767, 0, -1}},
                                 {{32767, -32768, 32767}, {32767, 0, 1}},
                                 {{-20000, 0, 20000}, {16384, -25536, -32768}}});
    // Since the transform loses nothing, a forward table read backwards is a valid inverse table,
    // so expected planes and pixels are written down only once.
    const auto swapped = [](std::vector<Known> t) {
        for (Known& k : t) std::swap(k.in, k.out);
        return t;
    };
    WithCase("moxiSBGRToYCoCg_Rev_16s32s_C3P3R", [&](const auto& e) { ExpectKnown(e, wide); });
    WithCase("moxiSBGRToYCoCg_Rev_16s32s_C4P3R", [&](const auto& e) { ExpectKnown(e, WithFourthInput(wide, 1)); });
    WithCase("moxiSBGRToYCoCg_Rev_16s_C3P3R", [&](const auto& e) { ExpectKnown(e, narrow); });
    WithCase("moxiSBGRToYCoCg_Rev_16s_C4P3R", [&](const auto& e) { ExpectKnown(e, WithFourthInput(narrow, -32768)); });
    // Each comes back through the inverse of its plane type; the 16-bit
    // inverse wraps, the 32-bit one shifts the full samples.
    std::vector<Known> back16 = swapped(narrow), back32 = swapped(wide);
    // In (32767, 1, 0) the shift takes Co to 0, so B stays 32767 and R = 32767 + 1 wraps to
    // -32768. Saturation, as in the 8-bit inverse, would give 32767.
    back16.insert(back16.end(), {{{32767, 1, 0}, {32767, 32767, -32768}}, {{0, -1, 0}, {1, 0, 0}}});
    // These rows need the upper bits of the planes. For Co = 65536, B = 0 - 32768 and R = -32768 +
    // 65536 = 32768, stored as -32768; narrowing Co to 16 bits first would make it 0 and the whole
    // pixel 0. The INT32_MAX row makes G exceed int32 as well, so the steps have to wrap there
    // too.
    back32.insert(back32.end(), {{{65536, 0, 0}, {0, 0, 0}},
                                 {{32768, 0, 0}, {-32768, -32768, -32768}},
                                 {{0, 65536, 0}, {-32768, 0, -32768}},
                                 {{0, 0, 65536}, {-32768, -32768, -32768}},
                                 {{INT32_MIN, INT32_MIN, INT32_MIN}, {0, 0, 0}},
                                 {{INT32_MAX, INT32_MAX, INT32_MAX}, {1, -1, 0}}});
    WithCase("moxiYCoCgToSBGR_Rev_16s_P3C3R", [&](const auto& e) { ExpectKnown(e, back16); });
    WithCase("moxiYCoCgToSBGR_Rev_16s_P3C4R", [&](const auto& e) { ExpectKnown(e, WithAlphaOutput(back16, -23101)); });
    WithCase("moxiYCoCgToSBGR_Rev_32s16s_P3C3R", [&](const auto& e) { ExpectKnown(e, back32); });
    WithCase("moxiYCoCgToSBGR_Rev_32s16s_P3C4R",
             [&](const auto& e) { ExpectKnown(e, WithAlphaOutput(back32, -23101)); });
}

}  // namespace

namespace {

// ---------------------------------------------------- images in plain vectors

// An image's pixels and its three planes, rows back to back (steps in bytes).
template <class P, class S>
struct Image {
    using PlaneType = S;
    // The channel count sets the row step, so it must agree with the size of pixels and with the
    // form being run. Code that turns a copied image into another layout has to replace both
    // together.
    int w = 0, h = 0, channels = 3;
    std::vector<P> pixels;
    std::vector<S> planes[3];
    // Rows have no padding, so a step is exactly one row of elements, and an odd width puts later
    // rows at varied alignments.
    int PixelStep() const { return w * channels * int(sizeof(P)); }
    int PlaneStep() const { return w * int(sizeof(S)); }
    // The first factor is widened so that the products are formed in size_t. Pixels and planes
    // both start out as zeros.
    Image(int width, int height, int c) : w(width), h(height), channels(c), pixels(size_t(width) * height * c) {
        for (auto& p : planes) p.assign(size_t(width) * height, S{});
    }
};

// Runs a forward straight through the driver, from the image's own pixels into its own planes. The
// form's channel count must equal b.channels: a C4 form over a three-channel image would read past
// the end of the pixels.
template <Fwd E, class B>
void RunForward(B& b, Isa isa) {
    typename B::PlaneType* const dst[3] = {b.planes[0].data(), b.planes[1].data(), b.planes[2].data()};
    ycocg::Forward<E>(ycocg::ForwardImageOf(b.pixels.data(), b.PixelStep(), dst, b.PlaneStep(), {b.w, b.h}), isa);
}
// The counterpart of RunForward: it reads the planes and overwrites the pixels with kAlpha in any
// fourth element. A test that still needs the original pixels has to keep another copy.
template <Inv E, class B>
void RunInverse(B& b, Isa isa) {
    const typename B::PlaneType* const src[3] = {b.planes[0].data(), b.planes[1].data(), b.planes[2].data()};
    using P = typename ycocg::InverseOf<E>::Pixel;
    ycocg::Inverse<E>(ycocg::InverseImageOf(src, b.PlaneStep(), b.pixels.data(), b.PixelStep(), {b.w, b.h}), kAlpha<P>,
                      isa);
}

// The B, G, R elements of every pixel of `a` and `b` agree (their fourth elements aside).
template <class P, class S, class T>
::testing::AssertionResult SameColours(const Image<P, S>& a, const Image<P, T>& b) {
    // Each index is scaled by its own image's channel count, so a C3 image can be compared with a
    // C4 one. The size is taken from a alone, so b must have at least as many pixels.
    for (int64_t i = 0; i < int64_t{a.w} * a.h; ++i) {
        for (int k = 0; k < 3; ++k) {
            const auto x = a.pixels[size_t(i * a.channels + k)], y = b.pixels[size_t(i * b.channels + k)];
            if (x != y) {
                return ::testing::AssertionFailure()
                       << "pixel " << i << " element " << k << ": " << int64_t(x) << " against " << int64_t(y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}
template <class P, class S>
::testing::AssertionResult SamePlanes(const Image<P, S>& a, const Image<P, S>& b) {
    // Reports the first difference only, by plane and sample. The sample count comes from a, so
    // both images must have the same size.
    for (int k = 0; k < 3; ++k) {
        for (size_t i = 0; i < a.planes[k].size(); ++i) {
            if (a.planes[k][i] != b.planes[k][i]) {
                return ::testing::AssertionFailure()
                       << "plane " << k << " sample " << i << ": " << int64_t(a.planes[k][i]) << " against "
                       << int64_t(b.planes[k][i]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The same pixels in both layouts of `c3` and `c4` (random fourth elements).
template <class P, class S>
void CopyToC4(const Image<P, S>& c3, Image<P, S>& c4, moxtest::Random& rng) {
    // c4 must already be allocated with four channels and the size of c3. The random fourth
    // elements span the whole type, so a forward that let them leak into a plane would differ from
    // the C3 result.
    for (int64_t i = 0; i < int64_t{c3.w} * c3.h; ++i) {
        for (int k = 0; k < 3; ++k) c4.pixels[size_t(i * 4 + k)] = c3.pixels[size_t(i * 3 + k)];
        c4.pixels[size_t(i * 4 + 3)] = static_cast<P>(rng.Int(0, 65535));
    }
}

// ------------------------------------------------------- every 8-bit pixel

// Every 8-bit colour (2^18 of them spread over the cube under the
// sanitizers) in rows of 4093 pixels, 1 Mi pixels a part: the 8-bit forwards
// base against vector, C3 and C4; the reversible round trip in C3, C4 and
// across, on every code path.
TEST(YCoCgRoundTrip, Exhaustive8u) {
#if defined(__SANITIZE_ADDRESS__)
    const int64_t colours = int64_t{1} << 18;
#else
    const int64_t colours = int64_t{1} << 24;
#endif
    // 4093 is 255 * 16 + 13, so every row ends in a remainder for blocks of 4, 8 or 16 pixels. One
    // part holds 4093 * 256 = 1047808 pixels, a little under 2^20.
    const int w = 4093, h = 256;
    moxtest::Random rng(5);
    for (int64_t first = 0; first < colours; first += int64_t{w} * h) {
        Image<uint8_t, int16_t> c3(w, h, 3), c4(w, h, 4);
        for (int64_t i = 0; i < int64_t{w} * h; ++i) {
            // The modulus fills up the last part. In the full run the 17th part starts at 16764928
            // with 12288 colours left, then goes on from colour 0 again.
            const int64_t n = (first + i) % colours;
            // In the short run consecutive numbers would vary only the low bytes, so they are
            // stretched by 63. The last one, 262143, gives 262143 * 63 + 2047 = 16517056, still
            // below 2^24, and the values rise strictly, so no colour is picked twice within the
            // 2^18.
            const uint32_t c = colours == (int64_t{1} << 24) ? uint32_t(n) : uint32_t(n * 63 + (n >> 7));
            c3.pixels[size_t(i * 3)] = uint8_t(c), c3.pixels[size_t(i * 3 + 1)] = uint8_t(c >> 8);
            c3.pixels[size_t(i * 3 + 2)] = uint8_t(c >> 16);
        }
        CopyToC4(c3, c4, rng);
        // Base against vector: the plain forwards and RGB (its planes 8-bit).
        const auto alike = [&](auto run, auto& img, const char* what) {
            // Both runs start from copies of the same image, so the shared input stays intact for
            // the next path. The ASSERT below leaves only this lambda, and the test goes on with
            // the next form.
            auto ref = img;
            run(ref, Isa::kBase);
            for (Isa isa : moxtest::VectorIsas()) {
                auto got = img;
                run(got, isa);
                ASSERT_TRUE(SamePlanes(got, ref)) << what << " " << moxtest::IsaName(isa);
            }
        };
        alike([](auto& b, Isa isa) { RunForward<Fwd::kBGR_8u16s_C3>(b, isa); }, c3, "BGRToYCoCg C3");
        alike([](auto& b, Isa isa) { RunForward<Fwd::kBGR_8u16s_C4>(b, isa); }, c4, "BGRToYCoCg C4");
        Image<uint8_t, uint8_t> rgb(w, h, 3);
        // The bytes are taken over as they stand although this form reads them as R, G, B. Over
        // the full run the set holds every triple, so the order of the elements doesn't matter.
        rgb.pixels = c3.pixels;
        alike([](auto& b, Isa isa) { RunForward<Fwd::kRGB_8u_C3>(b, isa); }, rgb, "RGBToYCoCg");
        // Reversible: forward on each path, both inverses on each path, every pixel back.
        for (Isa isa : moxtest::AllIsas()) {
            SCOPED_TRACE(moxtest::IsaName(isa));
            auto f3 = c3, f4 = c4;
            RunForward<Fwd::kRevBGR_8u16s_C3>(f3, isa);
            RunForward<Fwd::kRevBGR_8u16s_C4>(f4, isa);
            // The fourth elements of c4 are random, so equal planes also show that the C4 forward
            // ignores them.
            ASSERT_TRUE(SamePlanes(f3, f4)) << "C3 and C4 forwards";
            Image<uint8_t, int16_t> b3 = f3, b4 = f4;
            // The copies still hold the original pixels. Unless these are cleared, an inverse that
            // wrote nothing would pass the comparison.
            std::fill(b3.pixels.begin(), b3.pixels.end(), 0);
            std::fill(b4.pixels.begin(), b4.pixels.end(), 0);
            RunInverse<Inv::kRevBGR_16s8u_C3>(b3, isa);
            RunInverse<Inv::kRevBGR_16s8u_C4>(b4, isa);
            ASSERT_TRUE(SameColours(b3, c3)) << "C3 round trip";
            ASSERT_TRUE(SameColours(b4, c4)) << "C4 round trip";
            for (size_t i = 3; i < b4.pixels.size(); i += 4) ASSERT_EQ(b4.pixels[i], 0xc3) << "alpha";
            Image<uint8_t, int16_t> across3 = f4, across4 = f3;  // C4 planes to C3, C3 planes to C4
            // The image copied from f4 is laid out for four channels. Pixel buffer and channel
            // count change together, since PixelStep is computed from the count and would
            // otherwise run past the smaller buffer.
            across3.pixels = b3.pixels, across3.channels = 3;
            across4.pixels = b4.pixels, across4.channels = 4;
            RunInverse<Inv::kRevBGR_16s8u_C3>(across3, isa);
            RunInverse<Inv::kRevBGR_16s8u_C4>(across4, isa);
            ASSERT_TRUE(SameColours(across3, c3)) << "C4 forward, C3 inverse";
            ASSERT_TRUE(SameColours(across4, c4)) << "C3 forward, C4 inverse";
        }
    }
}

// --------------------------------------------------------- int16 round trips

// Random int16 samples, then every triple of the edge samples.
template <class T, class Fn>
void FillInt16Triples(int64_t count, int channels, std::vector<T>& out, Fn&& at) {
    // The seed is fixed, so every call produces the same sequence and a failure can be repeated.
    moxtest::Random rng(9);
    const std::vector<int64_t> e = EdgeSamples<int16_t>();
    const size_t n = e.size();
    for (int64_t i = 0; i < count; ++i) {
        int64_t v[3];
        // j numbers the edge triples from the middle of the range: the samples before them are
        // random, and so are those left over after them. All 42875 triples appear only if half of
        // count is at least that many; a count of 100000 has room for 36 edge values (46656
        // triples) but not for 37 (50653).
        const int64_t j = i - count / 2;
        if (j < 0 || j >= int64_t(n * n * n)) {
            for (auto& s : v) s = rng.Int(-32768, 32767);
        } else {
            // j is split into three digits in base n. With n = 35, j = 1300 gives 5, then 37 % 35
            // = 2, then 1, and so the samples e[5], e[2], e[1] = 129, 2, 1.
            v[0] = e[size_t(j) % n], v[1] = e[size_t(j) / n % n], v[2] = e[size_t(j) / n / n];
        }
        // The caller's function decides where sample k of triple i goes, so the same sequence can
        // fill int16 pixels or a plain int64_t array.
        for (int k = 0; k < 3; ++k) at(out, i, k, v[k]);
        if (channels == 4) at(out, i, 3, rng.Int(-32768, 32767));
    }
}

// Every int16 pixel comes back through the 16s forward and inverse and
// through the 16s32s forward and 32s16s inverse, in C3, C4 and across; every
// int16 plane triple through the 16s inverse and forward.
TEST(YCoCgRoundTrip, Reversible16s) {
    // This gives 1092 rows and 143052 pixels. Half of that, 71526, is above the 42875 edge triples
    // that FillInt16Triples places from the middle on. A width of 131 leaves three pixels after
    // blocks of 8 or 16.
    const int w = 131, h = 2 * 41 * 41 * 41 / 131 + 40;  // the edge triples and as many random pixels
    Image<int16_t, int16_t> c3(w, h, 3), c4(w, h, 4);
    FillInt16Triples(int64_t{w} * h, 3, c3.pixels,
                     [](auto& v, int64_t i, int k, int64_t s) { v[size_t(i * 3 + k)] = int16_t(s); });
    moxtest::Random rng(3);
    CopyToC4(c3, c4, rng);
    for (Isa isa : moxtest::AllIsas()) {
        SCOPED_TRACE(moxtest::IsaName(isa));
        // int16 planes.
        auto f3 = c3, f4 = c4;
        RunForward<Fwd::kRevSBGR_16s_C3>(f3, isa);
        RunForward<Fwd::kRevSBGR_16s_C4>(f4, isa);
        // Once the two forwards agree on their planes, crossing them below also covers the
        // straight pairing, so the C3 and C4 inverses need to run only once each.
        ASSERT_TRUE(SamePlanes(f3, f4));
        auto b3 = f4, b4 = f3;  // across: C4 planes to C3 pixels and back
        // The assignment is there for the buffer's size, to match the new channel count; the
        // contents are cleared two lines down, before the inverse runs.
        b3.pixels = c3.pixels, b3.channels = 3;
        b4.pixels = c4.pixels, b4.channels = 4;
        std::fill(b3.pixels.begin(), b3.pixels.end(), 0);
        std::fill(b4.pixels.begin(), b4.pixels.end(), 0);
        RunInverse<Inv::kRevSBGR_16s_C3>(b3, isa);
        RunInverse<Inv::kRevSBGR_16s_C4>(b4, isa);
        ASSERT_TRUE(SameColours(b3, c3));
        ASSERT_TRUE(SameColours(b4, c4));
        // int32 planes.
        Image<int16_t, int32_t> w3(w, h, 3), w4(w, h, 4);
        // The images have another plane type and can't be copied from c3 and c4 as a whole, so
        // only the pixels are taken over.
        w3.pixels = c3.pixels, w4.pixels = c4.pixels;
        RunForward<Fwd::kRevSBGR_16s32s_C3>(w3, isa);
        RunForward<Fwd::kRevSBGR_16s32s_C4>(w4, isa);
        ASSERT_TRUE(SamePlanes(w3, w4));
        auto x3 = w4, x4 = w3;
        x3.pixels.assign(c3.pixels.size(), 0), x3.channels = 3;
        x4.pixels.assign(c4.pixels.size(), 0), x4.channels = 4;
        RunInverse<Inv::kRevSBGR_32s16s_C3>(x3, isa);
        RunInverse<Inv::kRevSBGR_32s16s_C4>(x4, isa);
        ASSERT_TRUE(SameColours(x3, c3));
        ASSERT_TRUE(SameColours(x4, c4));
        // Plane triples: inverse then forward gives them back.
        Image<int16_t, int16_t> t(w, h, 3);
        // The sample triples now serve as planes: element k of each pixel goes to plane k. These
        // include planes such as (-32768, 32767, -32768) that no small pixel values would lead to.
        for (int k = 0; k < 3; ++k)
            for (int64_t i = 0; i < int64_t{w} * h; ++i) t.planes[k][size_t(i)] = c3.pixels[size_t(i * 3 + k)];
        const auto triples = t;
        RunInverse<Inv::kRevSBGR_16s_C3>(t, isa);
        // The planes are cleared after the inverse has read them, so the comparison passes only if
        // the forward rebuilds all three from the pixels.
        for (auto& p : t.planes) std::fill(p.begin(), p.end(), int16_t{0});
        RunForward<Fwd::kRevSBGR_16s_C3>(t, isa);
        // Together with the pixel round trip above, this checks that the wrapping int16 transform
        // pairs pixels and planes one to one in both directions.
        ASSERT_TRUE(SamePlanes(t, triples));
    }
}

// The 16s inverse shares the 32-bit lifting form: on int16 samples, whose
// shifts act on the samples as read, it agrees with wrapping every step to
// 16 bits (written out here), over random and edge triples.
TEST(YCoCgForms, LiftingInverseWrapsLikeSixteenBitSteps) {
    // Keeps the low 16 bits and reads them as signed, so 32768 becomes -32768. The unsigned types
    // on the way make the reduction modulo 2^16 explicit.
    const auto wrap = [](int64_t v) { return int64_t(int16_t(uint16_t(uint64_t(v)))); };
    std::vector<int64_t> v(3 * 100000);
    FillInt16Triples(100000, 3, v, [](auto& o, int64_t i, int k, int64_t s) { o[size_t(i * 3 + k)] = s; });
    for (size_t i = 0; i < v.size(); i += 3) {
        const int64_t y = v[i], co = v[i + 1], cg = v[i + 2];
        // The reference runs the steps in the order in which each needs the one before: t, then G
        // and B from t, then R from B. For Y = 32767 and Cg = -32768, t = 49151 wraps to -16385
        // and G = -49153 wraps to 16383.
        const int64_t t = wrap(y - (cg >> 1)), g = wrap(t + cg), b = wrap(t - (co >> 1)), r = wrap(b + co);
        const auto got = ycocg::LiftToSbgr::Apply<ycocg::ScalarInt>(int32_t(y), int32_t(co), int32_t(cg));
        // The results are wrapped only here, at the end. In the example above the 32-bit steps
        // give 49151 - 32768 = 16383 directly: sums agree modulo 2^16 whenever they are cut, and
        // the shifts see only input samples, not intermediate values.
        ASSERT_EQ(wrap(got.a), b) << y << " " << co << " " << cg;
        ASSERT_EQ(wrap(got.b), g) << y << " " << co << " " << cg;
        ASSERT_EQ(wrap(got.c), r) << y << " " << co << " " << cg;
    }
}

// ---------------------------------------------------------------- streaming

TEST(YCoCgStreaming, RowRule) {
    // The 64-byte alignment makes each offset in the table the row's true offset modulo 16. The
    // buffer is far smaller than the largest width, so RowStreams can be called like this only as
    // long as it looks at addresses and width and not at the memory.
    alignas(64) static uint8_t mem[256];
    struct Case {
        int pixels, y, co, cg;
        int64_t w;
        bool streams;
    };
    // The cases spell out the rule: all four starts are multiples of 16 and the width is a
    // positive multiple of 8. Each failing case breaks one condition alone; a width of 12 or a
    // plane offset of 8 is not enough.
    const Case cases[] = {{0, 0, 0, 0, 8, true},  {16, 32, 48, 64, 64, true}, {0, 0, 0, 0, 7, false},
                          {0, 0, 0, 0, 0, false}, {0, 0, 0, 0, -8, false},    {0, 0, 0, 0, 12, false},
                          {2, 0, 0, 0, 8, false}, {0, 8, 0, 0, 8, false},     {0, 0, 4, 0, 8, false},
                          {0, 0, 0, 1, 8, false}, {0, 0, 0, 0, 4096, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(ycocg::RowStreams(mem + c.pixels, mem + c.y, mem + c.co, mem + c.cg, c.w), c.streams)
            << c.pixels << " " << c.y << " " << c.co << " " << c.cg << " width " << c.w;
    }
}

// Rows whose starts fall on every offset mod 16 (steps 2, 4 or 36 bytes past
// a multiple of 16), so streamed and ordinary rows alternate within one
// image: every code path against the forms, widths multiples of 8 or not.
// The int16 pixels and int32 planes of one such image, 64-byte aligned.
struct OffsetRows {
    // The order of these members matters. They are initialised as declared, and the byte vectors
    // are sized from the steps, so the steps have to come first.
    int w, h = 8, pixelStep, planeStep;
    std::vector<uint8_t> pixelBytes, planeBytes;
    uint8_t* pixels;
    uint8_t* planes[3];
    OffsetRows(int width, int channels, int pad, moxtest::Random& rng)
        : w(width),
          pixelStep(width * channels * 2 + pad),
          planeStep(width * 4 + pad),
          pixelBytes(size_t(pixelStep) * h + 64),
          planeBytes(size_t(planeStep + 64) * h * 3 + 64) {
        // Source and destination are both filled at random, padding included, before any
        // conversion runs.
        rng.Fill(pixelBytes.data(), pixelBytes.size());
        rng.Fill(planeBytes.data(), planeBytes.size());
        pixels = At64(pixelBytes.data());
        // Planes lie (planeStep + 64) * 8 bytes apart. The steps are even, so that distance is a
        // multiple of 16, as RowStreams requires: for width 8 and pad 2 it is 98 * 8 = 784 = 49 *
        // 16.
        for (int k = 0; k < 3; ++k) planes[k] = At64(planeBytes.data()) + k * int64_t{planeStep + 64} * h;
    }
    // The outer modulus handles an address that is already aligned, which would otherwise move by
    // a full 64 bytes. A remainder of 48 moves it by 16. The vectors are allocated with 64 spare
    // bytes to allow for the shift.
    static uint8_t* At64(uint8_t* p) { return p + (64 - reinterpret_cast<uintptr_t>(p) % 64) % 64; }
    uint8_t* PixelRow(int y) const { return pixels + int64_t{y} * pixelStep; }
    uint8_t* PlaneRow(int k, int y) const { return planes[k] + int64_t{y} * planeStep; }
};

// fn(rows, isa) converts, check(rows, y, x, where) compares one pixel.
template <class Convert, class Check>
void ForEveryOffset(int channels, Convert&& convert, Check&& check) {
    for (int w : {8, 16, 24, 40, 23}) {
        // For widths that are multiples of 8 the pad alone sets the row offsets modulo 16. Pad 0
        // lets all eight rows meet the streaming rule, pads 4 and 36 let rows 0 and 4, and pad 2
        // only row 0. At width 23 no row meets it.
        for (int pad : {0, 4, 2, 36}) {
            // The seed depends on width and pad only, so a failing combination sees the same data
            // on every run.
            moxtest::Random rng(uint32_t(w * 7 + pad));
            OffsetRows rows(w, channels, pad, rng);
            for (Isa isa : moxtest::AllIsas()) {
                convert(rows, isa);
                for (int y = 0; y < rows.h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        check(rows, y, x,
                              moxtest::IsaName(isa) + " width " + std::to_string(w) + " pad " + std::to_string(pad) +
                                  " row " + std::to_string(y) + " x " + std::to_string(x));
                    }
                }
            }
        }
    }
}

template <Fwd E>
void ExpectForwardRowsAlike() {
    using D = ycocg::ForwardOf<E>;
    using P = typename D::Pixel;
    using S = typename D::Sample;
    ForEveryOffset(
        D::kChannels,
        [](OffsetRows& r, Isa isa) {
            // The buffers are raw bytes, so both sides are cast to the form's types. OffsetRows
            // fixes two bytes per pixel element and four per plane sample, and a form with other
            // types would not fit its steps.
            S* dst[3] = {reinterpret_cast<S*>(r.planes[0]), reinterpret_cast<S*>(r.planes[1]),
                         reinterpret_cast<S*>(r.planes[2])};
            ycocg::Forward<E>(
                ycocg::ForwardImageOf(reinterpret_cast<const P*>(r.pixels), r.pixelStep, dst, r.planeStep, {r.w, r.h}),
                isa);
        },
        [](const OffsetRows& r, int y, int x, const std::string& where) {
            // The expected value comes from the single-pixel form, applied to the source row after
            // the conversion. That works because a forward leaves the pixels unchanged.
            const auto want = ycocg::ForwardPixel<E>(r.PixelRow(y), x);
            const int32_t v[3] = {want.a, want.b, want.c};
            // With a pad of 2 an int32 row can start at an address that is not a multiple of 4,
            // for example at byte 34, so samples are read through LoadSampleAt from a byte address
            // and not through an int32_t pointer.
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(int32_t{moxcc::LoadSampleAt<S>(r.PlaneRow(k, y), x)}, v[k]) << where << " plane " << k;
        });
}

template <Inv E>
void ExpectInverseRowsAlike() {
    using D = ycocg::InverseOf<E>;
    using P = typename D::Pixel;
    using S = typename D::Sample;
    ForEveryOffset(
        D::kChannels,
        [](OffsetRows& r, Isa isa) {
            // Planes are the source here and stay as they were filled, so the same random int32
            // samples feed every code path, most of them far outside the int16 range.
            const S* src[3] = {reinterpret_cast<const S*>(r.planes[0]), reinterpret_cast<const S*>(r.planes[1]),
                               reinterpret_cast<const S*>(r.planes[2])};
            ycocg::Inverse<E>(
                ycocg::InverseImageOf(src, r.planeStep, reinterpret_cast<P*>(r.pixels), r.pixelStep, {r.w, r.h}),
                kAlpha<P>, isa);
        },
        [](const OffsetRows& r, int y, int x, const std::string& where) {
            const uint8_t* rows[3] = {r.PlaneRow(0, y), r.PlaneRow(1, y), r.PlaneRow(2, y)};
            const auto want = ycocg::InversePixel<E>(rows, x);
            // The form returns 32-bit sums, while the pixel keeps their low 16 bits, hence the
            // casts; a sum of 65536 is compared as 0. This ties the helper to int16 pixels. The
            // fourth value is looked at only when the form has four channels.
            const int32_t v[4] = {int16_t(want.a), int16_t(want.b), int16_t(want.c), kAlpha<P>};
            for (int k = 0; k < D::kChannels; ++k) {
                ASSERT_EQ(int32_t{moxcc::LoadSampleAt<P>(r.PixelRow(y), int64_t{x} * D::kChannels + k)}, v[k])
                    << where << " element " << k;
            }
        });
}

// These eight are the forms in Cases that pair int16 pixels with int32 planes, the only layout
// OffsetRows provides.
TEST(YCoCgStreaming, RowsAtEveryOffset) {
    ExpectForwardRowsAlike<Fwd::kSBGR_16s32s_C3>();
    ExpectForwardRowsAlike<Fwd::kSBGR_16s32s_C4>();
    ExpectForwardRowsAlike<Fwd::kRevSBGR_16s32s_C3>();
    ExpectForwardRowsAlike<Fwd::kRevSBGR_16s32s_C4>();
    ExpectInverseRowsAlike<Inv::kSBGR_32s16s_C3>();
    ExpectInverseRowsAlike<Inv::kSBGR_32s16s_C4>();
    ExpectInverseRowsAlike<Inv::kRevSBGR_32s16s_C3>();
    ExpectInverseRowsAlike<Inv::kRevSBGR_32s16s_C4>();
}

}  // namespace
