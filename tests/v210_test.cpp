// v210 to grey, BGR and RGB: the unpacking against a plain unpacker of the
// documented sample table (widths 1 to 50, bits 30 and 31 set, the last used
// word against a guard page), the colour form against the fused, ordered,
// mode-rounded definition over every (Cb, Cr) at many Y, inputs where an
// unfused sum, the other FMA order or rounding half up would differ, every
// rounding mode (the mode left as it was), steps in elements and the checks.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/utility.h"
#include "moxcc.h"
#include "support/harness.h"
#include "support/kernel_log.h"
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

std::vector<Isa> AllIsas() {
    std::vector<Isa> v = {Isa::kBase};
    for (Isa i : moxtest::VectorIsas()) v.push_back(i);
    return v;
}

// An image in guarded buffers: rows of exactly the words the width uses
// (the last word of the last row against the end guard), steps padded.
struct Image {
    moxtest::GuardedBuffer src, dst;
    int w, h, srcStep, dstStep;
    uint32_t* Src(int y) const { return reinterpret_cast<uint32_t*>(src.data()) + ptrdiff_t(y) * srcStep; }
    uint16_t* Dst(int y) const { return reinterpret_cast<uint16_t*>(dst.data()) + ptrdiff_t(y) * dstStep; }
};
Image MakeImage(int w, int h, int srcPad, int dstPad, moxtest::Random& rng) {
    const int words = 4 * ((w + 5) / 6);
    Image im{{}, {}, w, h, words + srcPad, w + dstPad};
    im.src = moxtest::GuardedBuffer(4 * (size_t(h - 1) * im.srcStep + words));
    im.dst = moxtest::GuardedBuffer(2 * (size_t(h - 1) * im.dstStep + w), moxtest::Guard::kEnd);
    rng.Fill(im.src.data(), im.src.size());  // bits 30 and 31 random too
    rng.Fill(im.dst.data(), im.dst.size());
    return im;
}

// Every export and path against the plain unpacker and the definition;
// elements past the width untouched.
TEST(V210, UnpacksByTheSampleTable) {
    moxtest::Random rng(210);
    for (Kind k : {Kind::kGray, Kind::kBgr, Kind::kRgb}) {
        for (int w = 1; w <= 50; ++w) {
            const int h = 1 + w % 3;
            for (int path = -1; path < int(AllIsas().size()); ++path) {
                Image im = MakeImage(w, h, w % 4, 3, rng);
                const std::vector<uint8_t> before = im.dst.Bytes();
                if (path < 0) {
                    ASSERT_EQ(ExportOf(k)(im.Src(0), im.srcStep, im.Dst(0), im.dstStep, {w, h}), StatusOk);
                } else {
                    Drive(k, im.Src(0), im.srcStep, im.Dst(0), im.dstStep, w, h, AllIsas()[path]);
                }
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const Ycc p = Unpack(im.Src(y), x);
                        ASSERT_EQ(im.Dst(y)[x], Expected(k, p))
                            << "kind " << int(k) << " path " << path << " width " << w << " y " << y << " x " << x
                            << " samples " << p.y << " " << p.cb << " " << p.cr;
                    }
                    for (int x = w; x < im.dstStep && y + 1 < h; ++x) {
                        const size_t i = 2 * (size_t(y) * im.dstStep + x);
                        ASSERT_EQ(std::memcmp(im.dst.data() + i, before.data() + i, 2), 0) << "gap written, width " << w;
                    }
                }
            }
        }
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
        for (Isa isa : AllIsas()) {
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

TEST(V210, GreyAndKnownColours) {
    // Y 1023 and 0 stay; with Cb = Cr = 512 R = G = B = Y before the fields.
    const std::vector<Ycc> pairs = {{1023, 512, 512}, {0, 512, 512}, {512, 512, 512}, {512, 0, 1023}};
    const std::vector<uint32_t> row = PairsRow(pairs);
    for (Isa isa : AllIsas()) {
        std::vector<uint16_t> grey(8), bgr(8), rgb(8);
        Drive(Kind::kGray, row.data(), 8, grey.data(), 8, 8, 1, isa);
        Drive(Kind::kBgr, row.data(), 8, bgr.data(), 8, 8, 1, isa);
        Drive(Kind::kRgb, row.data(), 8, rgb.data(), 8, 8, 1, isa);
        EXPECT_EQ(grey[0], 1023);
        EXPECT_EQ(grey[2], 0);
        EXPECT_EQ(bgr[0], 0xffff);  // full-scale white stays white
        EXPECT_EQ(bgr[2], 0x0000);
        EXPECT_EQ(bgr[4], (16 << 11) | (32 << 5) | 16);  // Y 512: the middle of every field
        // Y 512, Cb 0, Cr 1023: R = 1299 above full scale, G = 371, B = -418 below zero.
        EXPECT_EQ(bgr[6], (31 << 11) | (23 << 5) | 0);
        EXPECT_EQ(rgb[6], (0 << 11) | (23 << 5) | 31);
    }
}

// Each export selects its kernels once, the vector set on an AVX-512 processor.
TEST(V210, SelectsThisProcessorsKernels) {
    moxtest::Random rng(4);
    Image im = MakeImage(30, 2, 0, 0, rng);
    for (Kind k : {Kind::kGray, Kind::kBgr, Kind::kRgb}) {
        moxtest::ScopedKernelLog log;
        ASSERT_EQ(ExportOf(k)(im.Src(0), im.srcStep, im.Dst(0), im.dstStep, {30, 2}), StatusOk);
        const auto choices = log.Choices();
        ASSERT_EQ(choices.size(), 1u);
        if (moxcc::HostIsa() >= Isa::kAvx512) {
            EXPECT_NE(choices[0].selected, Isa::kBase);
        }
    }
}

// Steps count words and elements; a step below 1 is a bad size. Checks run
// src, dst, width, height, srcStep, dstStep; nothing is written on failure.
TEST(V210, ChecksInOrder) {
    moxtest::Random rng(3);
    Image im = MakeImage(12, 2, 0, 0, rng);
    for (Kind k : {Kind::kGray, Kind::kBgr, Kind::kRgb}) {
        const std::vector<uint8_t> before = im.dst.Bytes();
        const Export f = ExportOf(k);
        uint32_t* s = im.Src(0);
        uint16_t* d = im.Dst(0);
        const int ss = im.srcStep, ds = im.dstStep;
        EXPECT_EQ(f(nullptr, ss, d, ds, {12, 2}), StatusNullPointer);
        EXPECT_EQ(f(nullptr, 0, nullptr, 0, {0, 0}), StatusNullPointer);
        EXPECT_EQ(f(s, ss, nullptr, ds, {12, 2}), StatusNullPointer);
        EXPECT_EQ(f(s, ss, nullptr, 0, {0, 2}), StatusNullPointer);
        EXPECT_EQ(f(s, ss, d, ds, {0, 2}), StatusBadSize);
        EXPECT_EQ(f(s, ss, d, ds, {-1, 2}), StatusBadSize);
        EXPECT_EQ(f(s, ss, d, ds, {12, 0}), StatusBadSize);
        EXPECT_EQ(f(s, 0, d, ds, {12, 2}), StatusBadSize);
        EXPECT_EQ(f(s, -8, d, ds, {12, 2}), StatusBadSize);
        EXPECT_EQ(f(s, ss, d, 0, {12, 2}), StatusBadSize);
        EXPECT_EQ(f(s, ss, d, -12, {12, 2}), StatusBadSize);
        EXPECT_EQ(im.dst.Bytes(), before) << "written on failure";
        // A step smaller than the row is the caller's concern, not an error.
        EXPECT_EQ(f(s, 1, d, 1, {12, 2}), StatusOk);
    }
}

}  // namespace
