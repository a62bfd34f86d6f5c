// v210 to grey, BGR and RGB: each export on the family harness (its checks,
// steps counted in elements and below 1 a bad size; the sweep against a
// plain unpacker of the documented sample table and the colour's definition,
// bits 30 and 31 random, the last group of the last row against a guard
// page, samples near the rounding ties of the 5-6-5 fields), known pixels;
// and the colour form against the fused, ordered, mode-rounded definition
// over every (Cb, Cr) at many Y, on inputs where an unfused sum, the other FMA
// order or rounding half up would differ, in every rounding mode (the mode
// left as it was).
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/utility.h"
#include "moxcc.h"
#include "support/family_harness.h"
#include "support/rounding.h"
#include "ycbcr_decode/v210_forms.h"

namespace {

using moxcc::Isa;
namespace v210 = moxcc::ycbcr_decode::v210;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kYStride = 512, kChromaStride = 5;  // sampled under the sanitizers
#else
constexpr int kYStride = 256, kChromaStride = 1;
#endif

struct Ycc {
    int y, cb, cr;
};

// The sample table: pixel position p of a group, the word and field (bit
// offset / 10) of its Y, Cb and Cr.
constexpr int kTable[6][3][2] = {
    {{0, 1}, {0, 0}, {0, 2}}, {{1, 0}, {0, 0}, {0, 2}}, {{1, 2}, {1, 1}, {2, 0}},
    {{2, 1}, {1, 1}, {2, 0}}, {{3, 0}, {2, 2}, {3, 1}}, {{3, 2}, {2, 2}, {3, 1}},
};

Ycc Unpack(const uint32_t* row, int x) {
    const uint32_t* g = row + 4 * (x / 6);
    const auto& t = kTable[x % 6];
    const auto field = [&](int c) { return int((g[t[c][0]] >> (10 * t[c][1])) & 1023); };
    return {field(0), field(1), field(2)};
}

// The colour of the definition: fused steps in the stated order, lrintf in
// the current mode, the top bits of the clamped values.
struct Rgb {
    long r, g, b;
};
Rgb Colour(const Ycc& p) {
    const float y = float(p.y), cb = float(p.cb - 512), cr = float(p.cr - 512);
    return {lrintf(std::fmaf(1.54f, cr, y)), lrintf(std::fmaf(-0.183f, cb, std::fmaf(-0.459f, cr, y))),
            lrintf(std::fmaf(1.816f, cb, y))};
}
uint16_t Word(const Rgb& c, bool rgb) {
    const auto top = [](long v, int bits) { return int(std::min(std::max(v, 0L), 1023L)) >> (10 - bits); };
    const long hi = rgb ? c.b : c.r, lo = rgb ? c.r : c.b;
    return uint16_t(top(hi, 5) << 11 | top(c.g, 6) << 5 | top(lo, 5));
}

enum class Kind { kGray, kBgr, kRgb };
using Export = Status (*)(const uint32_t*, int32_t, uint16_t*, int32_t, RoiSize);
Export ExportOf(Kind k) {
    return k == Kind::kGray ? moxiYUV422v210ToGray_709HDTV_32u16u_C3C1
           : k == Kind::kBgr ? moxiYUV422v210ToBGR_709HDTV_32u16u_C3
                             : moxiYUV422v210ToRGB_709HDTV_32u16u_C3;
}
void Drive(Kind k, const uint32_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, int w, int h, Isa isa) {
    const v210::In in = {.plane = {moxcc::PlaneOfElementStep(src, srcStep)}};
    const v210::Out out = {.plane = {moxcc::PlaneOfElementStep(dst, dstStep)}};
    const moxcc::Image<v210::In, v210::Out> img = {in, out, w, h};
    if (k == Kind::kGray) v210::YUV422v210ToGray_709HDTV_32u16u_C3C1(img, isa);
    if (k == Kind::kBgr) v210::YUV422v210ToBGR_709HDTV_32u16u_C3(img, isa);
    if (k == Kind::kRgb) v210::YUV422v210ToRGB_709HDTV_32u16u_C3(img, isa);
}
uint16_t Expected(Kind k, const Ycc& p) {
    return k == Kind::kGray ? uint16_t(p.y) : Word(Colour(p), k == Kind::kRgb);
}

// ------------------------------------------------------------ the harness

using V210Case = moxtest::ExportCase<uint32_t, uint16_t>;

// Samples near the edges of the colour form: a colour a quarter level or less
// from the rounding tie below a field boundary (a multiple of 32 for R and B,
// 16 for G, where the 5-6-5 field changes with the rounding) or from the
// ends of the 10-bit scale; found once by a deterministic search.
const std::vector<Ycc>& EdgeSamples() {
    static std::vector<Ycc> found;
    if (!found.empty()) return found;
    uint32_t x = 0x2545f491u;
    const auto next = [&x] {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        return x;
    };
    const auto nearTie = [](float v, int field) {
        const float t = std::fmod(v + 0.5f, float(field));
        return std::min(t, float(field) - t) < 0.25f || std::fabs(v) < 0.5f || std::fabs(v - 1023.0f) < 0.5f;
    };
    for (int tries = 0; tries < 200000 && found.size() < 300; ++tries) {
        const Ycc p = {int(next() % 1024), int(next() % 1024), int(next() % 1024)};
        const float y = float(p.y), cb = float(p.cb - 512), cr = float(p.cr - 512);
        const float r = std::fmaf(1.54f, cr, y), g = std::fmaf(-0.183f, cb, std::fmaf(-0.459f, cr, y));
        const float b = std::fmaf(1.816f, cb, y);
        if (nearTie(r, 32) || nearTie(g, 16) || nearTie(b, 32)) found.push_back(p);
    }
    return found;
}

// Writes edge samples into about every other pixel pair (both pixels' Y and
// the pair's chroma), where the row holds them.
void PutSample(uint32_t* group, int x, int c, int v) {
    const auto& t = kTable[x % 6][c];
    uint32_t& w = group[t[0]];
    w = (w & ~(1023u << (10 * t[1]))) | uint32_t(v) << (10 * t[1]);
}
void EdgeFill(std::vector<moxtest::Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
    const auto& samples = EdgeSamples();
    for (int64_t y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(planes[0].Row(int(y)));
        for (int64_t x = 0; x < w; x += 2) {
            if (rng.Int(0, 1)) continue;
            const Ycc& p = samples[rng.Int(0, int(samples.size()) - 1)];
            uint32_t* g = row + 4 * (x / 6);
            for (int64_t px = x; px < std::min(x + 2, w); ++px) PutSample(g, int(px), 0, p.y);
            PutSample(g, int(x), 1, p.cb);
            PutSample(g, int(x), 2, p.cr);
        }
    }
}

V210Case Case(Kind k, const char* name) {
    V210Case e;
    e.name = name;
    // Groups of four words (six pixels), the last group whole; steps in words.
    e.src = {.planes = {moxtest::PlaneLayout{.channels = 4, .elemBytes = 4, .x = {6, true}}}, .elementSteps = true};
    e.dst = {.planes = {moxtest::PlaneLayout{.elemBytes = 2}}, .elementSteps = true};
    using C = moxtest::Check;
    e.checks = {C::kNullSrc, C::kNullDst, C::kSize, C::kBadSrcStep, C::kBadDstStep};
    e.badStepStatus = StatusBadSize;  // a step below 1 is a bad size here
    e.call = [k](const moxtest::Call<uint32_t, uint16_t>& c) {
        return ExportOf(k)(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi);
    };
    e.drive = [k](const moxtest::Call<uint32_t, uint16_t>& c, Isa isa) {
        Drive(k, c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.w(), c.h(), isa);
        return StatusOk;
    };
    e.edgeFill = EdgeFill;
    // The plain unpacker of the sample table and the colour's definition.
    e.model = [k](const moxtest::Call<uint32_t, uint16_t>& c) {
        for (int64_t y = 0; y < c.h(); ++y)
            for (int x = 0; x < c.w(); ++x)
                c.dst[0][y * c.dstStepsL[0] + x] = Expected(k, Unpack(c.src[0] + y * c.srcStepsL[0], x));
        return StatusOk;
    };
    return e;
}

std::vector<V210Case> Cases() {
    return {Case(Kind::kGray, "moxiYUV422v210ToGray_709HDTV_32u16u_C3C1"),
            Case(Kind::kBgr, "moxiYUV422v210ToBGR_709HDTV_32u16u_C3"),
            Case(Kind::kRgb, "moxiYUV422v210ToRGB_709HDTV_32u16u_C3")};
}

class V210Export : public ::testing::TestWithParam<V210Case> {};

TEST_P(V210Export, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(V210Export, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(V210Export, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }

INSTANTIATE_TEST_SUITE_P(V210, V210Export, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name.substr(14, info.param.name.find('_') - 14); });

TEST(V210WideRows, FarRows) {
    for (Isa isa : moxtest::AllIsas()) moxtest::ExpectFarRows(Cases()[1], isa);
}

// Steps are not compared with the width: a step smaller than the row is the
// caller's concern, not an error.
TEST(V210, SmallStepsAreTheCallersConcern) {
    std::vector<uint32_t> src(64, 0x20080200u);
    std::vector<uint16_t> dst(64);
    for (Kind k : {Kind::kGray, Kind::kBgr, Kind::kRgb})
        EXPECT_EQ(ExportOf(k)(src.data(), 1, dst.data(), 1, {12, 2}), StatusOk);
}

// Uniform groups (bits 30 and 31 set, which are ignored): Y 1023 and 0 stay;
// with Cb = Cr = 512, R = G = B = Y before the fields; Y 512, Cb 0, Cr 1023
// gives R = 1299 (above full scale), G = 371, B = -418 (below zero).
TEST(V210, KnownPixels) {
    const auto group = [](int y, int cb, int cr) -> std::vector<int64_t> {
        const auto word = [](int a, int b, int c) {
            return int64_t{0xc0000000u | uint32_t(a) | uint32_t(b) << 10 | uint32_t(c) << 20};
        };
        return {word(cb, y, cr), word(y, cb, y), word(cr, y, cb), word(y, cr, y)};
    };
    const auto cases = Cases();
    for (int w : {1, 5, 6, 23, 24, 25, 49}) {
        moxtest::ExpectKnownPixels(cases[0], false, w, {group(1023, 512, 512), {1023}, {1023}});
        moxtest::ExpectKnownPixels(cases[0], false, w, {group(0, 0, 1023), {0}, {0}});
        moxtest::ExpectKnownPixels(cases[1], false, w, {group(1023, 512, 512), {0xffff}, {0xffff}});
        moxtest::ExpectKnownPixels(cases[1], false, w, {group(0, 512, 512), {0}, {0}});
        moxtest::ExpectKnownPixels(cases[1], false, w,
                                   {group(512, 512, 512), {16 << 11 | 32 << 5 | 16}, {16 << 11 | 32 << 5 | 16}});
        moxtest::ExpectKnownPixels(cases[1], false, w,
                                   {group(512, 0, 1023), {31 << 11 | 23 << 5 | 0}, {31 << 11 | 23 << 5 | 0}});
        moxtest::ExpectKnownPixels(cases[2], false, w,
                                   {group(512, 0, 1023), {0 << 11 | 23 << 5 | 31}, {0 << 11 | 23 << 5 | 31}});
    }
}

// A row whose every pixel pair takes one (Cb, Cr) and the given Y.
std::vector<uint32_t> PairsRow(const std::vector<Ycc>& pairs) {
    std::vector<uint32_t> words(4 * ((2 * pairs.size() + 5) / 6), 0xc0000000u);  // bits 30, 31 set
    const auto put = [&](int x, int c, int v) {
        const auto& t = kTable[x % 6][c];
        words[4 * (x / 6) + t[0]] |= uint32_t(v) << (10 * t[1]);
    };
    for (size_t i = 0; i < pairs.size(); ++i) {
        for (int x : {int(2 * i), int(2 * i + 1)}) put(x, 0, pairs[i].y);
        put(int(2 * i), 1, pairs[i].cb);
        put(int(2 * i), 2, pairs[i].cr);
    }
    return words;
}

::testing::AssertionResult ColourEverywhere(const std::vector<Ycc>& pairs, const char* what) {
    const std::vector<uint32_t> row = PairsRow(pairs);
    const int w = int(2 * pairs.size());
    std::vector<uint16_t> want[2] = {std::vector<uint16_t>(w), std::vector<uint16_t>(w)};
    for (int x = 0; x < w; x += 2) {  // a pair's two pixels share Cb, Cr
        const Rgb c0 = Colour(Unpack(row.data(), x)), c1 = Colour(Unpack(row.data(), x + 1));
        want[0][x] = Word(c0, false), want[0][x + 1] = Word(c1, false);
        want[1][x] = Word(c0, true), want[1][x + 1] = Word(c1, true);
    }
    for (Kind k : {Kind::kBgr, Kind::kRgb}) {
        const std::vector<uint16_t>& expect = want[k == Kind::kRgb];
        for (Isa isa : moxtest::AllIsas()) {
            std::vector<uint16_t> out(w);
            Drive(k, row.data(), int(row.size()), out.data(), w, w, 1, isa);
            if (out == expect) continue;
            for (int x = 0; x < w; ++x) {
                if (out[x] == expect[x]) continue;
                const Ycc p = Unpack(row.data(), x);
                return ::testing::AssertionFailure()
                       << what << ", " << moxtest::IsaName(isa) << (k == Kind::kRgb ? " RGB" : " BGR") << ": samples "
                       << p.y << " " << p.cb << " " << p.cr << " give " << out[x] << ", expected " << expect[x];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Every (Cb, Cr) at Y 0, 256, 512, 768, 1023 in the default mode, and a
// third of them at Y 100 and 900 in the other modes (sampled more thinly under the
// sanitizers); MXCSR comes back as it was.
TEST(V210, ExhaustiveColourOverEveryChromaPairInEveryMode) {
    for (moxtest::Rounding mode : moxtest::kAllRoundings) {
        moxtest::ScopedRounding scoped(mode);
        const uint32_t mxcsr = moxcc::GetSseControl();
        const bool nearest = mode == moxtest::Rounding::kNearest;
        std::vector<int> ys;
        for (int y = nearest ? 0 : 100; y < 1023; y += nearest ? kYStride : 800) ys.push_back(y);
        if (nearest) ys.push_back(1023);
        for (int y : ys) {
            std::vector<Ycc> pairs;
            for (int cb = 0; cb < 1024; cb += kChromaStride)
                for (int cr = nearest ? 0 : y % 3; cr < 1024; cr += nearest ? 1 : 3) pairs.push_back({y, cb, cr});
            ASSERT_TRUE(ColourEverywhere(pairs, moxtest::RoundingName(mode).c_str())) << "Y " << y;
            ASSERT_EQ(moxcc::GetSseControl() & ~0x3fu, mxcsr & ~0x3fu) << "MXCSR changed";
        }
    }
}

// Inputs on which a colour computed another way differs: the products
// rounded before the sums, G's Cb product taken first, or ties rounded half
// up. Each kind must occur, and the library must agree with the definition.
TEST(V210, ExhaustiveColourInputsThatTellTheOrderApart) {
    std::vector<Ycc> unfused, otherOrder, halfUp;
    for (int y = 0; y < 1024; y += 7) {
        for (int cb = 0; cb < 1024; cb += 5) {
            for (int cr = 0; cr < 1024; cr += 3) {
                const float fy = float(y), fcb = float(cb - 512), fcr = float(cr - 512);
                const Rgb want = Colour({y, cb, cr});
                volatile float p1 = 1.54f * fcr, p2 = -0.459f * fcr, p3 = -0.183f * fcb, p4 = 1.816f * fcb;
                const Rgb plain = {lrintf(p1 + fy), lrintf(p3 + (p2 + fy)), lrintf(p4 + fy)};
                if (plain.r != want.r || plain.g != want.g || plain.b != want.b) unfused.push_back({y, cb, cr});
                if (lrintf(std::fmaf(-0.459f, fcr, std::fmaf(-0.183f, fcb, fy))) != want.g) otherOrder.push_back({y, cb, cr});
                const auto up = [](float v) { return long(std::floor(v + 0.5f)); };
                const float r = std::fmaf(1.54f, fcr, fy), b = std::fmaf(1.816f, fcb, fy);
                const float g = std::fmaf(-0.183f, fcb, std::fmaf(-0.459f, fcr, fy));
                if (up(r) != want.r || up(g) != want.g || up(b) != want.b) halfUp.push_back({y, cb, cr});
            }
        }
    }
    ASSERT_FALSE(unfused.empty());
    ASSERT_FALSE(otherOrder.empty());
    ASSERT_FALSE(halfUp.empty());
    EXPECT_TRUE(ColourEverywhere(unfused, "unfused sums differ"));
    EXPECT_TRUE(ColourEverywhere(otherOrder, "the other order differs"));
    EXPECT_TRUE(ColourEverywhere(halfUp, "half up differs"));
}

}  // namespace
