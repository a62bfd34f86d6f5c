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

template <class T>
constexpr Sample KindOf() {
    return std::is_signed_v<T> ? Sample::kSigned : Sample::kUnsigned;
}

// The fourth element the inverse cases pass: 0xc3 as uint8, -23101 as int16.
template <class P>
constexpr P kAlpha = static_cast<P>(0xa5c3);

// Samples at the edges of the forms: the ends of each type, around zero, 128,
// 255 and 2^15, 2^16 (one of them in about every other sample, random between).
template <class T>
std::vector<int64_t> EdgeSamples() {
    std::vector<int64_t> v = {0, 1, 2, 127, 128, 129, 254, 255};
    if constexpr (std::is_signed_v<T>) {
        for (int64_t a : {1, 2, 3, 127, 128, 129, 255, 256, 257, 383, 384, 511, 512}) v.push_back(-a);
        for (int64_t a : {256, 257, 383, 384, 511, 512, 16383, 16384, 32766, 32767}) v.push_back(a);
        for (int64_t a : {16383, 16384, 32767, 32768}) v.push_back(-a);
    }
    if constexpr (sizeof(T) == 4) {
        for (int64_t a : {32768, 32769, 65534, 65535, 65536, 65537, 131072, INT32_MAX}) {
            v.push_back(a);
            v.push_back(-a);
        }
        v.push_back(INT32_MIN);
    }
    return v;
}

template <class T>
moxtest::SourceFill EdgeFill() {
    return [](std::vector<moxtest::Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        const std::vector<int64_t> edges = EdgeSamples<T>();
        for (moxtest::Plane& p : planes) {
            const int64_t samples = p.shape().rowBytes / int64_t{sizeof(T)};
            for (int64_t y = 0; y < h; ++y) {
                for (int64_t i = 0; i < samples; ++i) {
                    if (rng.Int(0, 1)) continue;
                    const T v = static_cast<T>(edges[static_cast<size_t>(rng.Int(0, int(edges.size()) - 1))]);
                    std::memcpy(p.Row(static_cast<int>(y)) + i * int64_t{sizeof(T)}, &v, sizeof(T));
                }
            }
        }
        (void)w;
    };
}

template <Fwd E, auto Export>
auto ForwardCase(std::string name) {
    using D = ycocg::ForwardOf<E>;
    using P = typename D::Pixel;
    using S = typename D::Sample;
    ExportCase<P, S> e;
    e.name = std::move(name);
    e.src = moxtest::InterleavedSide(D::kChannels, sizeof(P), KindOf<P>());
    e.dst = moxtest::PlanarSide(3, sizeof(S), KindOf<S>());
    e.checks = {Check::kNullDst, Check::kNullSrc, Check::kDstPlanes};
    if (D::kTestsSize) e.checks.push_back(Check::kSize);
    e.alignTo = D::kStreamsRows ? 16 : 0;
    e.call = [](const Call<P, S>& c) { return Export(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi); };
    e.drive = [](const Call<P, S>& c, Isa isa) {
        ycocg::Forward<E>(ycocg::ForwardImageOf(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi), isa);
        return StatusOk;
    };
    e.edgeFill = EdgeFill<P>();
    return e;
}

template <Inv E, auto Export>
auto InverseCase(std::string name) {
    using D = ycocg::InverseOf<E>;
    using P = typename D::Pixel;
    using S = typename D::Sample;
    ExportCase<S, P> e;
    e.name = std::move(name);
    e.src = moxtest::PlanarSide(3, sizeof(S), KindOf<S>());
    e.dst = moxtest::InterleavedSide(D::kChannels, sizeof(P), KindOf<P>());
    e.checks = {Check::kNullSrc, Check::kNullDst, Check::kSrcPlanes};
    if (D::kTestsSize) e.checks.push_back(Check::kSize);
    e.alignTo = D::kStreamsRows ? 16 : 0;
    e.call = [](const Call<S, P>& c) {
        if constexpr (D::kChannels == 4) {
            return Export(c.SrcPlanes(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi, kAlpha<P>);
        } else {
            return Export(c.SrcPlanes(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi);
        }
    };
    e.drive = [](const Call<S, P>& c, Isa isa) {
        ycocg::Inverse<E>(ycocg::InverseImageOf(c.SrcPlanes(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi),
                          kAlpha<P>, isa);
        return StatusOk;
    };
    e.edgeFill = EdgeFill<S>();
    return e;
}

#define FORWARD(E, Export) ForwardCase<Fwd::E, Export>(#Export)
#define INVERSE(E, Export) InverseCase<Inv::E, Export>(#Export)

const auto& Cases() {
    static const auto cases = std::make_tuple(
        FORWARD(kBGR_8u16s_C3, moxiBGRToYCoCg_8u16s_C3P3R), FORWARD(kBGR_8u16s_C4, moxiBGRToYCoCg_8u16s_C4P3R),
        FORWARD(kRGB_8u_C3, moxiRGBToYCoCg_8u_C3P3R), FORWARD(kSBGR_16s32s_C3, moxiSBGRToYCoCg_16s32s_C3P3R),
        FORWARD(kSBGR_16s32s_C4, moxiSBGRToYCoCg_16s32s_C4P3R), FORWARD(kSBGR_16s_C3, moxiSBGRToYCoCg_16s_C3P3R),
        FORWARD(kSBGR_16s_C4, moxiSBGRToYCoCg_16s_C4P3R),
        FORWARD(kRevBGR_8u16s_C3, moxiBGRToYCoCg_Rev_8u16s_C3P3R),
        FORWARD(kRevBGR_8u16s_C4, moxiBGRToYCoCg_Rev_8u16s_C4P3R),
        FORWARD(kRevSBGR_16s32s_C3, moxiSBGRToYCoCg_Rev_16s32s_C3P3R),
        FORWARD(kRevSBGR_16s32s_C4, moxiSBGRToYCoCg_Rev_16s32s_C4P3R),
        FORWARD(kRevSBGR_16s_C3, moxiSBGRToYCoCg_Rev_16s_C3P3R), FORWARD(kRevSBGR_16s_C4, moxiSBGRToYCoCg_Rev_16s_C4P3R),
        INVERSE(kBGR_16s8u_C3, moxiYCoCgToBGR_16s8u_P3C3R), INVERSE(kBGR_16s8u_C4, moxiYCoCgToBGR_16s8u_P3C4R),
        INVERSE(kRGB_8u_C3, moxiYCoCgToRGB_8u_P3C3R), INVERSE(kSBGR_16s_C3, moxiYCoCgToSBGR_16s_P3C3R),
        INVERSE(kSBGR_16s_C4, moxiYCoCgToSBGR_16s_P3C4R), INVERSE(kSBGR_32s16s_C3, moxiYCoCgToSBGR_32s16s_P3C3R),
        INVERSE(kSBGR_32s16s_C4, moxiYCoCgToSBGR_32s16s_P3C4R),
        INVERSE(kRevBGR_16s8u_C3, moxiYCoCgToBGR_Rev_16s8u_P3C3R),
        INVERSE(kRevBGR_16s8u_C4, moxiYCoCgToBGR_Rev_16s8u_P3C4R),
        INVERSE(kRevSBGR_16s_C3, moxiYCoCgToSBGR_Rev_16s_P3C3R), INVERSE(kRevSBGR_16s_C4, moxiYCoCgToSBGR_Rev_16s_P3C4R),
        INVERSE(kRevSBGR_32s16s_C3, moxiYCoCgToSBGR_Rev_32s16s_P3C3R),
        INVERSE(kRevSBGR_32s16s_C4, moxiYCoCgToSBGR_Rev_32s16s_P3C4R));
    return cases;
}

// The exports whose width or height below 1 gives StatusBadSize (the others StatusOk).
const char* const kSizeTested[] = {
    "moxiBGRToYCoCg_8u16s_C3P3R",   "moxiBGRToYCoCg_8u16s_C4P3R",     "moxiRGBToYCoCg_8u_C3P3R",
    "moxiSBGRToYCoCg_16s32s_C3P3R", "moxiSBGRToYCoCg_16s_C3P3R",      "moxiSBGRToYCoCg_16s_C4P3R",
    "moxiYCoCgToSBGR_16s_P3C4R",    "moxiYCoCgToSBGR_32s16s_P3C3R",   "moxiYCoCgToSBGR_32s16s_P3C4R",
    "moxiBGRToYCoCg_Rev_8u16s_C3P3R", "moxiBGRToYCoCg_Rev_8u16s_C4P3R", "moxiSBGRToYCoCg_Rev_16s32s_C3P3R",
};

template <class Fn>
void ForEachCase(Fn&& fn) {
    std::apply([&](const auto&... e) { (fn(e), ...); }, Cases());
}
template <class Fn>
void WithCase(const std::string& name, Fn&& fn) {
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
    std::function<void()> checkOrder, sweep, selected;
    friend std::ostream& operator<<(std::ostream& o, const Suite& s) { return o << s.name; }
};
std::vector<Suite> Suites() {
    std::vector<Suite> v;
    ForEachCase([&](const auto& e) {
        const auto* p = &e;
        v.push_back({e.name, [p] { moxtest::ExpectCheckOrder(*p); }, [p] { moxtest::ExpectSweep(*p); },
                     [p] { moxtest::ExpectVectorSetSelected(*p); }});
    });
    return v;
}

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
        const bool sizeTest = std::find_if(std::begin(kSizeTested), std::end(kSizeTested), [&](const char* n) {
                                  return e.name == n;
                              }) != std::end(kSizeTested);
        tested += sizeTest;
        moxtest::TestImage im =
            moxtest::MakeImage(e.src, e.dst, {9, 4, 3, false, 0, moxtest::Guard::kEnd}, moxtest::Input::kRandom,
                               nullptr, 3);
        const auto dstBefore = moxtest::Snapshots(im.dst);
        for (const RoiSize roi : {RoiSize{0, 3}, RoiSize{-5, 3}, RoiSize{3, 0}, RoiSize{3, -5}, RoiSize{0, 0},
                                  RoiSize{INT32_MIN, 2}}) {
            auto c = moxtest::CallFor(e, im);
            c.roi = roi;
            EXPECT_EQ(e.call(c), sizeTest ? StatusBadSize : StatusOk) << roi.width << "x" << roi.height;
            c.nullSrcArray = true;
            EXPECT_EQ(e.call(c), StatusNullPointer);
            c.nullSrcArray = false;
            c.nullDstArray = true;
            EXPECT_EQ(e.call(c), StatusNullPointer);
            c.nullDstArray = false;
            if (e.src.planes.size() == 3) c.src[2] = nullptr;  // the Cg plane
            else c.dst[2] = nullptr;
            EXPECT_EQ(e.call(c), StatusNullPointer);
        }
        for (size_t i = 0; i < im.dst.size(); ++i) EXPECT_TRUE(im.dst[i].Unchanged(dstBefore[i]));
    });
    EXPECT_EQ(tested, 12);
}

// ----------------------------------------------------------- known values

struct Known {
    std::vector<int64_t> in, out;
};

// Each pixel of an image of width w (every column, block and tail alike) on
// every code path and through the export.
template <class E>
void ExpectKnown(const E& e, const std::vector<Known>& table, std::vector<int> widths = {1, 3, 16, 21, 35}) {
    for (const Known& k : table) {
        for (int w : widths) moxtest::ExpectKnownPixels(e, false, w, KnownPixel{k.in, k.out, k.out, 0});
    }
}

// Appends what a C4 export adds: a fourth source element (ignored), alpha.
std::vector<Known> WithFourthInput(std::vector<Known> t, int64_t fourth) {
    for (Known& k : t) k.in.push_back(fourth);
    return t;
}
std::vector<Known> WithAlphaOutput(std::vector<Known> t, int64_t alpha) {
    for (Known& k : t) k.out.push_back(alpha);
    return t;
}

TEST(YCoCgValues, Plain8u) {
    // (B, G, R) -> (Y, Co, Cg).
    const std::vector<Known> forward = {{{0, 0, 255}, {64, 128, -64}},   {{255, 255, 255}, {255, 0, 0}},
                                        {{0, 0, 0}, {0, 0, 0}},          {{0, 255, 0}, {128, 0, 128}},
                                        {{255, 0, 0}, {64, -127, -64}},  {{0, 1, 0}, {1, 0, 1}},
                                        {{255, 0, 255}, {128, 0, -127}}, {{0, 255, 255}, {191, 128, 64}}};
    WithCase("moxiBGRToYCoCg_8u16s_C3P3R", [&](const auto& e) { ExpectKnown(e, forward); });
    WithCase("moxiBGRToYCoCg_8u16s_C4P3R", [&](const auto& e) {
        ExpectKnown(e, WithFourthInput(forward, 0));
        ExpectKnown(e, WithFourthInput(forward, 255), {5});
    });
    // (Y, Co, Cg) -> (B, G, R): 256 clamped; (32767, 1, 0) wraps R to -32768, stored 0.
    const std::vector<Known> inverse = {{{64, 128, -64}, {0, 0, 255}},     {{255, 0, 0}, {255, 255, 255}},
                                        {{128, 0, 128}, {0, 255, 0}},      {{64, -127, -64}, {255, 0, 1}},
                                        {{1, 0, 1}, {0, 2, 0}},            {{32767, 1, 0}, {255, 255, 0}},
                                        {{-32768, -1, 0}, {0, 0, 255}},      {{300, 0, 0}, {255, 255, 255}},
                                        {{0, -32768, 0}, {0, 0, 0}},       {{-1, -32768, 0}, {255, 0, 255}}};
    WithCase("moxiYCoCgToBGR_16s8u_P3C3R", [&](const auto& e) { ExpectKnown(e, inverse); });
    WithCase("moxiYCoCgToBGR_16s8u_P3C4R", [&](const auto& e) { ExpectKnown(e, WithAlphaOutput(inverse, 0xc3)); });
    // RGB with offset chroma: (R, G, B) -> (Y, Co', Cg'), +128 stored as 255.
    WithCase("moxiRGBToYCoCg_8u_C3P3R", [&](const auto& e) {
        ExpectKnown(e, {{{255, 0, 0}, {64, 255, 64}},
                        {{0, 255, 0}, {128, 128, 255}},
                        {{0, 0, 0}, {0, 128, 128}},
                        {{0, 0, 255}, {64, 1, 64}},
                        {{255, 255, 255}, {255, 128, 128}}});
    });
    WithCase("moxiYCoCgToRGB_8u_P3C3R", [&](const auto& e) {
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
    const std::vector<Known> saturated = {{{-32768, 0, 32767}, {0, 32767, 0}},
                                          {{-32768, 32767, -32768}, {0, 0, 32767}},
                                          {{-32768, -32768, -32768}, {-32768, 0, 0}},
                                          {{32767, 32767, 32767}, {32767, 0, 0}},
                                          {{300, 200, 100}, {200, -100, 0}},
                                          {{32767, -32768, 32767}, {0, 0, -32767}},
                                          {{32767, 0, -32768}, {0, -32767, 0}}};
    const std::vector<int> everyRemainder = {1, 2, 3, 4, 5, 6, 7, 9, 13, 17, 19};
    WithCase("moxiSBGRToYCoCg_16s32s_C3P3R", [&](const auto& e) { ExpectKnown(e, exact); });
    WithCase("moxiSBGRToYCoCg_16s32s_C4P3R", [&](const auto& e) { ExpectKnown(e, WithFourthInput(exact, -1)); });
    WithCase("moxiSBGRToYCoCg_16s_C3P3R", [&](const auto& e) { ExpectKnown(e, saturated, everyRemainder); });
    WithCase("moxiSBGRToYCoCg_16s_C4P3R",
             [&](const auto& e) { ExpectKnown(e, WithFourthInput(saturated, 32767), everyRemainder); });
    // (Y, Co, Cg) -> (B, G, R): the low 16 bits of each sum.
    const std::vector<Known> inverse16 = {{{32767, 1, 0}, {32766, 32767, -32768}},
                                          {{200, -100, 0}, {300, 200, 100}},
                                          {{-32768, 0, 0}, {-32768, -32768, -32768}},
                                          {{0, -32768, -32768}, {0, -32768, 0}}};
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
    const std::vector<Known> forward = {{{0, 0, 255}, {63, 255, -127}},    {{255, 0, 0}, {63, -255, -127}},
                                        {{0, 255, 0}, {127, 0, 255}},      {{255, 0, 255}, {127, 0, -255}},
                                        {{0, 255, 255}, {191, 255, 128}},  {{255, 255, 0}, {191, -255, 128}},
                                        {{255, 255, 255}, {255, 0, 0}},    {{10, 20, 30}, {20, 20, 0}},
                                        {{1, 0, 0}, {0, -1, 0}}};
    WithCase("moxiBGRToYCoCg_Rev_8u16s_C3P3R", [&](const auto& e) { ExpectKnown(e, forward); });
    WithCase("moxiBGRToYCoCg_Rev_8u16s_C4P3R", [&](const auto& e) {
        ExpectKnown(e, WithFourthInput(forward, 0));
        ExpectKnown(e, WithFourthInput(forward, 255), {5});
    });
    // Planes no forward makes: each lifting step saturated to int16, then
    // the clamp, in every column (w mod 4 and w mod 2 of every value).
    // (32767, -32768, 0): B saturates to 32767, so R = 32767 - 32768 = -1
    // (wrapping B would give 0, 255, 255; exact steps 255, 255, 255).
    const std::vector<Known> inverse = {{{63, 255, -127}, {0, 0, 255}},     {{191, -255, 128}, {255, 255, 0}},
                                        {{300, 0, 0}, {255, 255, 255}},     {{-5, 0, 0}, {0, 0, 0}},
                                        {{100, 600, 0}, {0, 100, 255}},     {{32767, 0, -2}, {255, 255, 255}},
                                        {{32767, -32768, 0}, {255, 255, 0}}, {{-32768, 0, 2}, {0, 0, 0}},
                                        {{-32768, 32767, -32768}, {0, 0, 0}}};
    const std::vector<int> everyRemainder = {1, 2, 3, 4, 5, 6, 7, 9, 13, 17, 19};
    WithCase("moxiYCoCgToBGR_Rev_16s8u_P3C3R", [&](const auto& e) { ExpectKnown(e, inverse, everyRemainder); });
    WithCase("moxiYCoCgToBGR_Rev_16s8u_P3C4R",
             [&](const auto& e) { ExpectKnown(e, WithAlphaOutput(inverse, 0xc3), everyRemainder); });
}

TEST(YCoCgValues, Reversible16s) {
    const std::vector<Known> both = {{{100, 200, 300}, {200, 200, 0}},      {{300, 200, 100}, {200, -200, 0}},
                                     {{1, 0, 0}, {0, -1, 0}},               {{0, 0, 1}, {0, 1, 0}},
                                     {{0, 1, 0}, {0, 0, 1}},                {{-1, -1, -1}, {-1, 0, 0}},
                                     {{-32768, -32768, -32768}, {-32768, 0, 0}},
                                     {{32767, 32767, 32767}, {32767, 0, 0}}};
    std::vector<Known> wide = both, narrow = both;
    wide.insert(wide.end(), {{{-32768, 0, 32767}, {-1, 65535, 1}},
                             {{32767, 0, -32768}, {-1, -65535, 1}},
                             {{-32768, 32767, -32768}, {-1, 0, 65535}},
                             {{32767, -32768, 32767}, {-1, 0, -65535}},
                             {{-20000, 0, 20000}, {0, 40000, 0}}});
    narrow.insert(narrow.end(), {{{-32768, 0, 32767}, {16383, -1, -32767}},
                                 {{32767, 0, -32768}, {16383, 1, -32767}},
                                 {{-32768, 32767, -32768}, {32767, 0, -1}},
                                 {{32767, -32768, 32767}, {32767, 0, 1}},
                                 {{-20000, 0, 20000}, {16384, -25536, -32768}}});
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
    back16.insert(back16.end(), {{{32767, 1, 0}, {32767, 32767, -32768}}, {{0, -1, 0}, {1, 0, 0}}});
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
