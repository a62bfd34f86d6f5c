// Tone mapping: the per-pixel maps against the documented rules, the levels
// (the maximum's and the sums' lane orders, the double sum up to 16 samples
// wide), the negative-level warning and the zero fill, the row addressing of
// odd source steps, overlapping rows, the fill's streaming decision under
// forced cache answers, each export's checks and base against vector code
// over the sweep.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "frame/copy_paths.h"
#include "point_ops/tone_map_forms.h"
#include "support/family_harness.h"
#include "support/fake_vividuv.h"
#include "support/rounding.h"
#include "support/sparse_mapping.h"

namespace {

using moxcc::Isa;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
namespace po = moxcc::point_ops;
namespace tone = moxcc::point_ops::tone;

using moxtest::kSanitized;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
float F(uint32_t b) { return std::bit_cast<float>(b); }

// ---------------------------------------------------------------- the maps
// The documented rules, written apart from the forms: truncation as the
// instruction does it (NaN and out of range: INT_MIN).
int64_t TruncateLikeTheInstruction(float p) {
    if (std::isnan(p) || p >= 0x1p31f || p < -0x1p31f) return INT32_MIN;
    return static_cast<int64_t>(std::trunc(p));
}
uint8_t LinearRule(float x, float inv) {
    const float scaled = 255.0f * x;
    if (std::isinf(scaled) && scaled > 0 && std::isfinite(x)) return 255;
    return static_cast<uint8_t>(TruncateLikeTheInstruction(scaled * inv) & 0xff);
}
uint8_t MeanRule(float x, float s) {
    const float p = x * s;
    if (std::isnan(p)) return 0;
    if (p >= 0x1p31f) return 255;
    const int64_t t = TruncateLikeTheInstruction(p);
    return static_cast<uint8_t>(t < 0 ? 0 : t > 255 ? 255 : t);
}

TEST(ToneMapForms, NamedPixels) {
    const float inv = 1.0f / 255.0f;  // the maximum 255
    EXPECT_EQ(tone::LinearByte(255.0f, inv), 255);
    EXPECT_EQ(tone::LinearByte(254.9f, inv), 254);
    EXPECT_EQ(tone::LinearByte(-1.5f, inv), 255);  // the low 8 bits of -1
    EXPECT_EQ(tone::LinearByte(-0.5f, inv), 0);
    EXPECT_EQ(tone::LinearByte(-256.0f, inv), 0);
    EXPECT_EQ(tone::LinearByte(-255.5f, inv), 1);
    EXPECT_EQ(tone::LinearByte(kNaN, inv), 0);
    EXPECT_EQ(tone::LinearByte(1e30f, inv), 0);  // out of the int32 range
    // The per-pixel rule of the mean map, through the product x * s.
    EXPECT_EQ(tone::MeanByte(300.0f, 1.0f), 255);
    EXPECT_EQ(tone::MeanByte(255.9f, 1.0f), 255);
    EXPECT_EQ(tone::MeanByte(-3.0f, 1.0f), 0);
    EXPECT_EQ(tone::MeanByte(-0.9f, 1.0f), 0);
    EXPECT_EQ(tone::MeanByte(3e10f, 1.0f), 255);
    EXPECT_EQ(tone::MeanByte(kInf, 1.0f), 255);
    EXPECT_EQ(tone::MeanByte(kNaN, 1.0f), 0);
    EXPECT_EQ(tone::MeanByte(200.99f, 1.0f), 200);
    EXPECT_EQ(tone::MeanScale(127.5), 1.0f);
}

// The forms equal the documented rules on the edges and a large sample of
// bit patterns, under every rounding mode.
TEST(ToneMapForms, MapsAreTheDocumentedRules) {
    std::vector<float> xs = moxtest::FloatEdgeValues(
        {255.0f, 256.0f, -1.0f, -256.0f, 0x1p31f, -0x1p31f, std::numeric_limits<float>::max() / 255});
    std::mt19937 rng(2);
    for (int i = 0; i < (kSanitized ? 1 << 13 : 1 << 17); ++i) xs.push_back(F(static_cast<uint32_t>(rng())));
    const float factors[] = {1.0f, 1.0f / 255, 1.0f / 3, 7.5f, 1e-30f, 1e30f, 0.0f, 1.0f / 1e37f};
    for (moxtest::Rounding r : moxtest::kAllRoundings) {
        moxtest::ScopedRounding mode(r);
        for (float f : factors) {
            for (float x : xs) {
                ASSERT_EQ(tone::LinearByte(x, f), LinearRule(x, f)) << x << " " << f;
                ASSERT_EQ(tone::MeanByte(x, f), MeanRule(x, f)) << x << " " << f;
            }
        }
    }
}

// ------------------------------------------------------------ the levels

// The maximum's lanes: a NaN sample replaces its lane and the next sample of
// that lane replaces the NaN.
TEST(ToneMapLevels, MaximumLanesAndNaN) {
    for (Isa isa : moxtest::AllIsas()) {
        const auto max = isa == Isa::kBase ? moxcc::base::ToneImageMax : moxcc::avx512::ToneImageMax;
        std::vector<float> v(40, 1.0f);
        v[7] = 9.0f;
        EXPECT_EQ(max(v.data(), 40 * 4, 40, 1), 9.0f);
        v[3] = kNaN;  // lane 3 is NaN, then 1 from sample 19 on
        EXPECT_EQ(max(v.data(), 40 * 4, 40, 1), 9.0f);
        // A NaN left in a lane: the fold's max(lane i, lane i + h) drops it
        // from the lower lanes and passes it on from lane 15 alone.
        v[35] = kNaN;  // lane 3's last sample
        EXPECT_EQ(max(v.data(), 40 * 4, 40, 1), 9.0f) << moxtest::IsaName(isa);
        v[31] = kNaN;  // lane 15's last sample
        EXPECT_TRUE(std::isnan(max(v.data(), 40 * 4, 40, 1))) << moxtest::IsaName(isa);
        std::vector<float> neg(33, -5.0f);
        neg[32] = -2.0f;
        EXPECT_EQ(max(neg.data(), 33 * 4, 33, 1), -2.0f);
    }
}

// The wide sum's parts: 16-sample blocks, a block of 8, of 4 and the last
// 0..3 samples, folded in the documented order. Powers of two that only
// some orders keep show the order.
TEST(ToneMapLevels, WideSumPartsAndFold) {
    const auto split = tone::SplitWideSumRow(31);
    EXPECT_EQ(split.blocks16, 1);
    EXPECT_EQ(split.has8, 1);
    EXPECT_EQ(split.has4, 1);
    EXPECT_EQ(split.rest, 3);
    EXPECT_EQ(split.atRest, 28);
    for (Isa isa : moxtest::AllIsas()) {
        const auto sum = isa == Isa::kBase ? moxcc::base::ToneImageSumWide : moxcc::avx512::ToneImageSumWide;
        // Lane 0 of S16 gets 2^24 in row 0 and 1 in rows 1 and 2 (each lost),
        // the last sample of each row (column 30, S4 lane 2) gets 1s that
        // sum to 3 before the fold.
        std::vector<float> v(31 * 3, 0.0f);
        v[0] = 0x1p24f;
        v[31] = v[62] = 1.0f;
        v[30] = v[61] = v[92] = 1.0f;
        // E0 = 2^24, E2 = 0; Q2 = E2 + (S4[2] + E6) = 3; (Q0 + Q2) = 2^24 + 3 -> 2^24 + 4.
        EXPECT_EQ(sum(v.data(), 31 * 4, 31, 3), 0x1p24f + 4) << moxtest::IsaName(isa);
    }
    // The narrow sum is exact in double where single precision is not.
    std::vector<float> v(16 * 3, 0.0f);
    v[0] = 0x1p24f;
    v[16] = v[32] = 1.0f;
    v[15] = 0.5f;
    EXPECT_EQ(tone::SumNarrow(v.data(), 64, 16, 3), 0x1p24 + 2.5);
    EXPECT_EQ(tone::SumNarrow(v.data(), 64, 7, 3), 0x1p24 + 2);
}

// A width of 16 sums in double, 17 in single precision: on images where the
// two would give one pixel different bytes, the export gives the one of its
// width. Column 0 holds 2^24 and 63 ones (all lost in single precision);
// the probe pixel sits where its byte turns between the two means.
struct ProbeImage {
    std::vector<float> px;
    int w, h;
    size_t probe;
};
ProbeImage MakeProbe(int w) {
    ProbeImage im{std::vector<float>(size_t(w) * 64, 0.0f), w, 64, 5};
    im.px[0] = 0x1p24f;
    for (int y = 1; y < 64; ++y) im.px[size_t(y) * w] = 1.0f;
    const double n = double(w) * 64;
    float x = 128;
    for (int i = 0; i < 6; ++i) {
        const double exact = (0x1p24 + 63 + x) / n;
        const double lossy = double(0x1p24f + x) / n;  // single precision: 2^24 + x
        const double lo = 1.0 / tone::MeanScale(lossy), hi = 1.0 / tone::MeanScale(exact);
        x = static_cast<float>((lo + hi) / 2);  // x * s below 1 for one mean, at or above for the other
    }
    im.px[im.probe] = x;
    return im;
}

TEST(ToneMapLevels, Width16SumsInDoubleAnd17InSinglePrecision) {
    for (int w : {16, 17}) {
        const ProbeImage im = MakeProbe(w);
        const float x = im.px[im.probe];
        const double n = double(w) * 64;
        const float sExact = tone::MeanScale((0x1p24 + 63 + x) / n);
        const float sLossy = tone::MeanScale(double(0x1p24f + x) / n);
        ASSERT_NE(tone::MeanByte(x, sExact), tone::MeanByte(x, sLossy)) << "the probe does not tell them apart";
        const uint8_t want = tone::MeanByte(x, w == 16 ? sExact : sLossy);
        for (Isa isa : moxtest::AllIsas()) {
            std::vector<uint8_t> out(im.px.size(), 0xee);
            ASSERT_EQ(po::ToneMapMean_32f8u_C1R({.src = moxcc::Interleaved<const float>(im.px.data(), 4 * w),
                                                 .dst = moxcc::Interleaved(out.data(), w),
                                                 .width = w,
                                                 .height = 64},
                                                isa),
                      StatusOk);
            EXPECT_EQ(out[im.probe], want) << "width " << w << " " << moxtest::IsaName(isa);
            EXPECT_EQ(out[0], 255);
            EXPECT_EQ(out[1], 0);
        }
    }
}

// ------------------------------------------------------- levels and fill

struct Mapped {
    Status status;
    std::vector<uint8_t> out;
};
Mapped Map(bool mean, const std::vector<float>& px, int w, int h, Isa isa) {
    Mapped r{0, std::vector<uint8_t>(px.size(), 0xee)};
    const moxcc::Image<po::ToneIn, po::ToneOut> img = {.src = moxcc::Interleaved(px.data(), 4 * w),
                                                       .dst = moxcc::Interleaved(r.out.data(), w),
                                                       .width = w,
                                                       .height = h};
    r.status = mean ? po::ToneMapMean_32f8u_C1R(img, isa) : po::ToneMapLinear_32f8u_C1R(img, isa);
    return r;
}

TEST(ToneMapLevels, NegativeLevelsWarnAndSmallOrNaNLevelsFillZero) {
    for (Isa isa : moxtest::AllIsas()) {
        for (int w : {5, 40}) {
            const std::vector<uint8_t> untouched(size_t(w) * 3, 0xee), zeros(size_t(w) * 3, 0);
            std::vector<float> negative(size_t(w) * 3, -1.0f);
            negative[4] = -0.5f;
            EXPECT_EQ(Map(false, negative, w, 3, isa).status, StatusNegativeLevel);
            EXPECT_EQ(Map(false, negative, w, 3, isa).out, untouched);
            std::vector<float> meanNegative(size_t(w) * 3, -2.0f);
            meanNegative[1] = 5.0f;
            const Mapped m = Map(true, meanNegative, w, 3, isa);
            EXPECT_EQ(m.status, StatusNegativeLevel);
            EXPECT_EQ(m.out, untouched);
            const std::vector<float> zero(size_t(w) * 3, 0.0f);
            for (bool mean : {false, true}) {
                EXPECT_EQ(Map(mean, zero, w, 3, isa).status, StatusOk);
                EXPECT_EQ(Map(mean, zero, w, 3, isa).out, zeros);
            }
            std::vector<float> tiny = zero;
            tiny[2] = 1e-39f;  // a denormal maximum
            EXPECT_EQ(Map(false, tiny, w, 3, isa).out, zeros);
            tiny[2] = 0x1p-126f;  // at the threshold: still the fill
            EXPECT_EQ(Map(false, tiny, w, 3, isa).out, zeros);
            // A NaN pixel makes the mean NaN: the fill.
            std::vector<float> nan(size_t(w) * 3, 3.0f);
            nan[w + 1] = kNaN;
            EXPECT_EQ(Map(true, nan, w, 3, isa).status, StatusOk);
            EXPECT_EQ(Map(true, nan, w, 3, isa).out, zeros);
            // An infinite pixel makes the mean infinite: s = 0, every byte 0.
            std::vector<float> inf(size_t(w) * 3, 3.0f);
            inf[0] = kInf;
            EXPECT_EQ(Map(true, inf, w, 3, isa).status, StatusOk);
            EXPECT_EQ(Map(true, inf, w, 3, isa).out, zeros);
        }
    }
}

TEST(ToneMapLevels, LinearNamedPixelsAndTheOverflowMend) {
    for (Isa isa : moxtest::AllIsas()) {
        const std::vector<float> px = {255.0f, 254.9f, -1.5f, -0.5f, 0.0f, 100.0f};
        const Mapped r = Map(false, px, 6, 1, isa);
        EXPECT_EQ(r.status, StatusOk);
        EXPECT_EQ(r.out, (std::vector<uint8_t>{255, 254, 255, 0, 0, 100}));
        // A maximum above FLT_MAX / 255: finite pixels whose 255 x overflows
        // give 255 (truncating infinity would give 0); the others keep their
        // bytes, -infinity's 0 included.
        const std::vector<float> big = {1e37f, 3e36f, 1e36f, -1e37f, 0.0f, 2e35f, 1e37f};
        const Mapped b = Map(false, big, 7, 1, isa);
        EXPECT_EQ(b.out, (std::vector<uint8_t>{255, 255, 25, 0, 0, 5, 255})) << moxtest::IsaName(isa);
    }
}

// srcStep not a multiple of 4: the maximum reads row y at y * srcStep, the
// map at 4 * floor(y * srcStep / 4). Every byte of the buffer in 0x20..0x3f
// makes every 4-byte window a finite positive float, so both views hold
// plain values; an offset taken by the wrong rule shows as other bytes.
TEST(ToneMapRows, OddSourceStepAddressesEachRule) {
    for (int w : {5, 16, 37}) {
        for (int step : {4 * w + 1, 4 * w + 3, 4 * w + 6}) {
            const int h = 9;
            std::vector<uint8_t> buf(size_t(step) * h + 8);
            std::mt19937 rng(static_cast<uint32_t>(w * step));
            for (uint8_t& b : buf) b = static_cast<uint8_t>(0x20 + rng() % 32);
            const auto at = [&](int64_t offset) {
                float f;
                std::memcpy(&f, buf.data() + offset, 4);
                return f;
            };
            float m = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) m = std::max(m, at(int64_t{y} * step + 4 * x));
            std::vector<uint8_t> want(size_t(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    want[size_t(y) * w + x] = tone::LinearByte(at(int64_t{y} * step / 4 * 4 + 4 * x), 1.0f / m);
            for (Isa isa : moxtest::AllIsas()) {
                std::vector<uint8_t> out(want.size(), 0xee);
                ASSERT_EQ(po::ToneMapLinear_32f8u_C1R(
                              {.src = moxcc::Interleaved(reinterpret_cast<const float*>(buf.data()), step),
                               .dst = moxcc::Interleaved(out.data(), w),
                               .width = w,
                               .height = h},
                              isa),
                          StatusOk);
                EXPECT_EQ(out, want) << moxtest::IsaName(isa) << " w " << w << " step " << step;
            }
        }
    }
}

// In place (dst = src, dstStep = srcStep) the rows of a destination apart.
// Destinations overlapping their source rows from either side: what
// converting each row from the left gives, each float read just before its
// byte is written, on every code path.
TEST(ToneMapRows, InPlaceAndOverlappingRows) {
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> u(-10.0f, 300.0f);
    for (int w : {1, 15, 16, 17, 40, 100}) {
        const int h = 3, step = 4 * w + 8;
        std::vector<uint8_t> buf(size_t(step) * h + 4 * w + 128);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float v = u(rng);
                std::memcpy(buf.data() + 16 + size_t(y) * step + 4 * x, &v, 4);
            }
        }
        std::vector<float> level(size_t(w) * h);
        for (int y = 0; y < h; ++y) std::memcpy(&level[size_t(y) * w], buf.data() + 16 + size_t(y) * step, 4 * w);
        for (bool mean : {false, true}) {
            const Mapped apart = Map(mean, level, w, h, Isa::kBase);
            ASSERT_EQ(apart.status, StatusOk);
            for (Isa isa : moxtest::AllIsas()) {
                std::vector<uint8_t> run = buf;
                const moxcc::Image<po::ToneIn, po::ToneOut> img = {
                    .src = moxcc::Interleaved(reinterpret_cast<const float*>(run.data() + 16), step),
                    .dst = moxcc::Interleaved(run.data() + 16, step),
                    .width = w,
                    .height = h};
                ASSERT_EQ(mean ? po::ToneMapMean_32f8u_C1R(img, isa) : po::ToneMapLinear_32f8u_C1R(img, isa), StatusOk);
                for (int y = 0; y < h; ++y) {
                    EXPECT_EQ(0, std::memcmp(run.data() + 16 + size_t(y) * step, apart.out.data() + size_t(y) * w, w))
                        << "in place, row " << y << " w " << w << " " << moxtest::IsaName(isa);
                }
            }
        }
        // Overlaps, linear map: the model converts from the left in a copy.
        float m = level[0];
        for (float v : level) m = std::max(m, v);
        for (int shift : {1, 3, 7, 16, 64, 2 * w, 4 * w - 1, -3, -16}) {
            std::vector<uint8_t> model = buf;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    float v;
                    std::memcpy(&v, model.data() + 16 + size_t(y) * step + 4 * x, 4);
                    model[size_t(16 + int64_t{y} * step + shift + x)] = tone::LinearByte(v, 1.0f / m);
                }
            }
            for (Isa isa : moxtest::AllIsas()) {
                std::vector<uint8_t> run = buf;
                ASSERT_EQ(po::ToneMapLinear_32f8u_C1R(
                              {.src = moxcc::Interleaved(reinterpret_cast<const float*>(run.data() + 16), step),
                               .dst = moxcc::Interleaved(run.data() + 16 + shift, step),
                               .width = w,
                               .height = h},
                              isa),
                          StatusOk);
                EXPECT_EQ(run, model) << moxtest::IsaName(isa) << " w " << w << " shift " << shift;
            }
        }
    }
}

// ---------------------------------------------------------------- the fill

TEST(ToneMapFill, StreamingDecisionAndQuery) {
    int asked = 0;
    const auto answer = [&](int32_t status, int32_t size) {
        return [&asked, status, size] {
            ++asked;
            return moxcc::CacheAnswer{status, size};
        };
    };
    // Area 0x600000 with width = dstStep: ordinary stores, no query.
    tone::FillPlan p = tone::ChooseFill(4096, 1536, 4096, answer(0, 1));
    EXPECT_FALSE(p.stream);
    EXPECT_TRUE(p.oneRow);
    EXPECT_EQ(asked, 0);
    // From 0x600001: the query, and streaming when the area reaches the size.
    p = tone::ChooseFill(0x600001, 1, 0x600001, answer(0, 0x600001));
    EXPECT_TRUE(p.stream);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(tone::ChooseFill(0x600001, 1, 0x600001, answer(0, 0x600002)).stream);
    EXPECT_FALSE(tone::ChooseFill(0x600001, 1, 0x600001, answer(-1, 16)).stream);
    p = tone::ChooseFill(3, 0x200001, 64, answer(0, 0));
    EXPECT_TRUE(p.stream);
    EXPECT_FALSE(p.oneRow);
    EXPECT_EQ(asked, 4);
    // Bit lengths adding up to 32: streaming, rows apart, without asking.
    p = tone::ChooseFill(1 << 16, 1 << 15, 1 << 16, answer(-1, 0));
    EXPECT_TRUE(p.stream);
    EXPECT_FALSE(p.oneRow);
    p = tone::ChooseFill(0x7fffffff, 1, 0x7fffffff, answer(-1, 0));
    EXPECT_TRUE(p.stream);
    EXPECT_EQ(asked, 4);
    EXPECT_FALSE(tone::ChooseFill((1 << 16) - 1, (1 << 15) - 1, 1, answer(-1, 0)).stream);  // 31 bits: asks
    EXPECT_EQ(asked, 5);
}

// The fill writes the ROI bytes and nothing else, with either kind of store,
// and asks the core library exactly when the area reaches the threshold.
TEST(ToneMapFill, WritesOnlyTheRoiUnderForcedCacheAnswers) {
    struct Case {
        int w, h, step;
        int32_t status, size;
        int queries;
    };
    const Case cases[] = {
        {4096, 1536, 4096, 0, 1, 0},        // 0x600000 bytes: no query
        {4097, 1536, 4100, 0, 1, 1},        // streaming, rows apart
        {0x600001, 1, 0x600001, 0, 1, 1},   // streaming, one row
        {3001, 2100, 3003, 0, 1 << 30, 1},  // the cache larger: ordinary
        {3001, 2100, 3003, -2, 1, 1},       // no answer: ordinary
        {1, 1, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        moxtest::ScopedCacheAnswer forced(c.status, c.size);
        moxtest::Plane plane({.rowBytes = c.w, .rows = c.h, .pad = c.step - c.w, .guard = moxtest::Guard::kEnd});
        plane.Fill(0x5c);
        const auto before = plane.Snapshot();
        moxtest::ResetCoreCalls();
        po::FillImage8u(0xa1, plane.row0(), plane.step(), {c.w, c.h});
        EXPECT_EQ(moxtest::CacheCalls(), c.queries) << c.w << "x" << c.h;
        EXPECT_TRUE(plane.GapsUnchanged(before)) << c.w << "x" << c.h;
        for (int y = 0; y < c.h; ++y) {
            const uint8_t* r = plane.Row(y);
            ASSERT_TRUE(std::all_of(r, r + c.w, [](uint8_t b) { return b == 0xa1; })) << "row " << y;
        }
    }
}

// ------------------------------------------------------------ the exports

// Sources for the sweep: mostly sensible levels (positive, with negatives
// and zeros between), and the float edge values now and then.
moxtest::SourceFill ToneFill() {
    return [](std::vector<moxtest::Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        const std::vector<float> edges = moxtest::FloatEdgeValues({255.0f, 0.5f, 1e-39f});
        for (int64_t y = 0; y < h; ++y) {
            uint8_t* row = planes[0].Row(static_cast<int>(y));
            for (int64_t x = 0; x < w; ++x) {
                const int k = rng.Int(0, 99);
                const float v = k < 3    ? edges[static_cast<size_t>(rng.Int(0, int(edges.size()) - 1))]
                                : k < 20 ? -static_cast<float>(rng.Int(0, 1000)) / 7
                                         : static_cast<float>(rng.Int(0, 1 << 20)) / 1024;
                std::memcpy(row + 4 * x, &v, 4);
            }
        }
    };
}

std::vector<ExportCase<float, uint8_t>> ToneCases() {
    auto linear =
        moxtest::InterleavedExportCase<moxiToneMapLinear_32f8u_C1R, po::ToneMapLinear_32f8u_C1R, float, uint8_t>(
            "moxiToneMapLinear_32f8u_C1R", 1, 1);
    auto mean = moxtest::InterleavedExportCase<moxiToneMapMean_32f8u_C1R, po::ToneMapMean_32f8u_C1R, float, uint8_t>(
        "moxiToneMapMean_32f8u_C1R", 1, 1);
    for (auto* e : {&linear, &mean}) {
        e->inPlace = {0};
        e->edgeFill = ToneFill();
        e->dataStatus = true;
    }
    return {linear, mean};
}

TEST(ToneMapExports, ChecksSweepAndVectorSet) {
    for (const auto& e : ToneCases()) {
        moxtest::ExpectCheckOrder(e);
        moxtest::ExpectSweep(e);
        moxtest::ExpectVectorSetSelected(e);
        for (Isa isa : moxtest::AllIsas()) moxtest::ExpectFarRows(e, isa);
    }
}

// A zero image of 0x600001 bytes and more asks for the cache size once,
// through either export; a smaller one never asks.
TEST(ToneMapExports, ZeroFillAsksTheCacheOnlyWhenLarge) {
    for (bool mean : {false, true}) {
        for (const auto& [w, h, queries] : {std::tuple{2048, 3073, 1}, std::tuple{2048, 3072, 0}}) {
            const std::vector<float> zero(size_t(w) * h, 0.0f);
            std::vector<uint8_t> out(size_t(w) * h, 0xee);
            moxtest::ScopedCacheAnswer forced(0, 1);
            moxtest::ResetCoreCalls();
            const Status s = mean ? moxiToneMapMean_32f8u_C1R(zero.data(), 4 * w, out.data(), w, {w, h})
                                  : moxiToneMapLinear_32f8u_C1R(zero.data(), 4 * w, out.data(), w, {w, h});
            EXPECT_EQ(s, StatusOk);
            EXPECT_EQ(moxtest::CacheCalls(), queries);
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0; }));
        }
    }
}

// The mean's pixel count past 2^31 (65536 x 32769 ones, one block of memory
// mapped again and again): formed in 32 bits it would turn negative and the
// call warn of a negative level. In single precision each of the 16 lanes
// stops at 2^24, so the sum is 2^28 and the mean below 0.5: every byte 255.
TEST(ToneMapExports, HugeImageMeanCountsIn64Bits) {
    if (kSanitized) GTEST_SKIP() << "an 8 GiB image: too slow under the sanitizers";
    const int w = 1 << 16, h = (1 << 15) + 1;
    const size_t srcBytes = size_t{4} * w * h, dstBytes = size_t{w} * h;
    moxtest::SparseMapping src(srcBytes, 4096), dst((dstBytes + 0x1fffff) / 0x200000 * 0x200000, 4096);
    const float one = 1.0f;
    for (size_t i = 0; i < moxtest::SparseMapping::kBlock; i += 4) std::memcpy(src.data() + i, &one, 4);
    std::memset(dst.data(), 0xee, moxtest::SparseMapping::kBlock);
    ASSERT_EQ(moxiToneMapMean_32f8u_C1R(reinterpret_cast<const float*>(src.data()), 4 * w, dst.data(), w, {w, h}),
              StatusOk);
    for (size_t i = 0; i < moxtest::SparseMapping::kBlock; ++i) ASSERT_EQ(dst.data()[i], 255) << i;
}

}  // namespace
