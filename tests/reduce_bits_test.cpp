// Bit-depth reduction: the constants against their fractions, the noise
// generator and tables, the buffer-size query, each export's checks in
// order, the named values of every kind, the step rules and the one-bit
// destination.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "reduce_bits/one_bit.h"
#include "reduce_bits/uniform_noise.h"
#include "reduce_bits_support.h"
#include "support/family_harness.h"
#include "support/rounding.h"

namespace {

using namespace reduce_test;

std::vector<Isa> Isas() { return moxtest::AllIsas(); }

// ------------------------------------------------------------- constants

TEST(ReduceBitsForms, ConstantsAreTheNearestFloats) {
    EXPECT_EQ(rb::kInv255, static_cast<float>(1.0 / 255));
    EXPECT_EQ(rb::kInv65535, static_cast<float>(1.0 / 65535));
    EXPECT_EQ(rb::kInv48, static_cast<float>(1.0 / 48));
    EXPECT_EQ(rb::kInv42, static_cast<float>(1.0 / 42));
    EXPECT_EQ(rb::kOneHundredth, 0.01f);
    EXPECT_EQ(rb::kFloorFs32f, std::ldexp(1.0f, -23));
    const int b[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(rb::Bayer(i, j), static_cast<float>(b[i][j] / 15.0)) << i << j;
    EXPECT_EQ(rb::Bayer(3, 0), 1.0f);
    EXPECT_EQ(rb::Bayer(3, 3), static_cast<float>(1.0 / 3));
    // A 16-bit range with 2 levels and noise 50 ends below 65535: 0.01 is a float.
    EXPECT_EQ(rb::DiffusionNoiseRange(65535.0f, 50).high, 65534.99609375f);
}

// ------------------------------------------------------------- generator

TEST(ReduceBitsNoise, GeneratorValues) {
    int size = 0;
    EXPECT_EQ(rb::UniformNoiseStateSize(nullptr), StatusNullPointer);
    EXPECT_EQ(rb::UniformNoiseStateSize(&size), StatusOk);
    EXPECT_EQ(size, 56);

    rb::UniformNoiseState st;
    ASSERT_EQ(rb::UniformNoiseInit16s(&st, 0, 1024, 0), StatusOk);
    int16_t idx[8];
    ASSERT_EQ(rb::UniformNoiseNext16s(idx, 8, &st), StatusOk);
    const int16_t wantIdx[8] = {1, 133, 217, 413, 361, 759, 844, 242};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(idx[i], wantIdx[i]) << i;

    ASSERT_EQ(rb::UniformNoiseInit32f(&st, 0.0f, 1.0f, 0), StatusOk);
    float f[4];
    ASSERT_EQ(rb::UniformNoiseNext32f(f, 4, &st), StatusOk);
    const float wantF[4] = {0.00095623359f, 0.13015933f, 0.21170627f, 0.40317601f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(f[i], wantF[i]) << i;

    // A range of one value gives it every time.
    ASSERT_EQ(rb::UniformNoiseInit16s(&st, 7, 7, 3), StatusOk);
    ASSERT_EQ(rb::UniformNoiseNext16s(idx, 8, &st), StatusOk);
    for (int16_t v : idx) EXPECT_EQ(v, 7);
    ASSERT_EQ(rb::UniformNoiseInit32f(&st, -0.25f, -0.25f, 9), StatusOk);
    ASSERT_EQ(rb::UniformNoiseNext32f(f, 4, &st), StatusOk);
    for (float v : f) EXPECT_EQ(v, -0.25f);
}

TEST(ReduceBitsNoise, GeneratorStatuses) {
    rb::UniformNoiseState st;
    ASSERT_EQ(rb::UniformNoiseInit32f(&st, 0.0f, 1.0f, 0), StatusOk);
    const rb::UniformNoiseState before = st;
    int16_t dst[4] = {5, 5, 5, 5};
    EXPECT_EQ(rb::UniformNoiseNext16s(dst, 4, &st), rb::StatusBadStateTag);
    EXPECT_EQ(rb::UniformNoiseNext16s(dst, 0, &st), StatusBadSize);  // the count before the tag
    EXPECT_EQ(rb::UniformNoiseNext16s(nullptr, 0, &st), StatusNullPointer);
    EXPECT_EQ(rb::UniformNoiseNext16s(dst, 4, nullptr), StatusNullPointer);
    float fd[1];
    EXPECT_EQ(rb::UniformNoiseNext32f(fd, -1, &st), StatusBadSize);
    EXPECT_EQ(std::memcmp(&st, &before, sizeof st), 0);
    for (int16_t v : dst) EXPECT_EQ(v, 5);
    EXPECT_EQ(rb::UniformNoiseInit16s(nullptr, 0, 1, 0), StatusNullPointer);
    EXPECT_EQ(rb::UniformNoiseInit32f(nullptr, 0, 1, 0), StatusNullPointer);
    ASSERT_EQ(rb::UniformNoiseInit16s(&st, 0, 1024, 0), StatusOk);
    EXPECT_EQ(rb::UniformNoiseNext32f(fd, 1, &st), rb::StatusBadStateTag);
}

// 1024 draws at once, or 1000 then 24, are one sequence, the model's, in
// every rounding mode (the draws round in the caller's mode).
TEST(ReduceBitsNoise, DrawsContinueOneSequence) {
    for (moxtest::Rounding mode : moxtest::kAllRoundings) {
        moxtest::ScopedRounding r(mode);
        rb::UniformNoiseState a, b;
        std::vector<int16_t> ia(1024), ib(1024);
        std::vector<float> fa(1024), fb(1024);
        rb::UniformNoiseInit16s(&a, 0, 1024, 0);
        rb::UniformNoiseInit16s(&b, 0, 1024, 0);
        rb::UniformNoiseNext16s(ia.data(), 1024, &a);
        rb::UniformNoiseNext16s(ib.data(), 1000, &b);
        rb::UniformNoiseNext16s(ib.data() + 1000, 24, &b);
        EXPECT_EQ(ia, ib);
        const std::vector<uint16_t> model = reduce_model::IndexTable();
        for (int i = 0; i < 1024; ++i) ASSERT_EQ(uint16_t(ia[i]), model[i]) << i << " " << moxtest::RoundingName(mode);
        rb::UniformNoiseInit32f(&a, -0.3f, 0.3f, 0);
        rb::UniformNoiseInit32f(&b, -0.3f, 0.3f, 0);
        rb::UniformNoiseNext32f(fa.data(), 1024, &a);
        rb::UniformNoiseNext32f(fb.data(), 1000, &b);
        rb::UniformNoiseNext32f(fb.data() + 1000, 24, &b);
        EXPECT_EQ(fa, fb);
        EXPECT_EQ(fa, reduce_model::ThresholdTable(-0.3f, 0.3f)) << moxtest::RoundingName(mode);
    }
}

// The tables a call leaves in its buffer: the index table, the thresholds
// in the family's range, the two states behind them.
TEST(ReduceBitsNoise, TablesInTheWorkBuffer) {
    const int w = 5;
    for (int kind : {1, 4}) {
        for (int noise : {1, 50, 100}) {
            Samples<uint8_t> src(w, 2, 1), dst(w, 2, 1);
            std::vector<uint8_t> buffer(7000 + 64 * 3);
            uint8_t* const start = buffer.data() + 3;  // any alignment
            ASSERT_EQ(moxiReduceBits_8u_C1R(src.v.data(), w, dst.v.data(), w, {w, 2}, noise, kind, 2, start), StatusOk);
            uint8_t* const base = rb::ReduceWorkBufferBase(start);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(base) % 64, 0u);
            ASSERT_LT(base - start, 64);
            const std::vector<uint16_t> index = reduce_model::IndexTable();
            EXPECT_EQ(std::memcmp(base + 4096, index.data(), 2048), 0);
            float lo = 1e9f, hi = -1e9f;
            for (int i = 0; i < 1024; ++i) {
                float t;
                std::memcpy(&t, base + 4 * i, 4);
                lo = std::min(lo, t), hi = std::max(hi, t);
            }
            // Ordered: [-noise, noise] percent of a step; diffusion (8u, 2
            // levels, a step of 255): centred on 127.5.
            const float want = kind == 4 ? noise * 0.01f : 255.0f * 0.01f * noise;
            const float centre = kind == 4 ? 0.0f : 127.5f;
            EXPECT_GE(lo, centre - want * 1.0001f) << kind << " " << noise;
            EXPECT_LE(hi, centre + want * 1.0001f) << kind << " " << noise;
            EXPECT_LT(lo, centre - want * 0.99f) << kind << " " << noise;
            EXPECT_GT(hi, centre + want * 0.99f) << kind << " " << noise;
            uint32_t tags[2];
            std::memcpy(&tags[0], base + 6144, 4);
            std::memcpy(&tags[1], base + 6200, 4);
            EXPECT_EQ(tags[0], 38u);
            EXPECT_EQ(tags[1], 39u);
        }
    }
}

// ------------------------------------------------------------------ query

TEST(ReduceBitsQuery, SizesAndChecks) {
    struct Case {
        int channelCode, width, noise, kind;
        Status status;
        int64_t size;
    };
    const Case cases[] = {
        {1, 1, 0, 1, StatusOk, 88},     {3, 1, 0, 2, StatusOk, 124},   {4, 1, 0, 3, StatusOk, 124},
        {9, 1, 0, 4, StatusOk, 0},      {1, 1, 1, 4, StatusOk, 6336},  {1, 7, 100, 4, StatusOk, 6336},
        {1, 5, 0, 0, StatusOk, 0},      {1, 5, 100, 0, StatusOk, 0},   {1, 10, 0, 1, StatusOk, 160},
        {1, 10, 7, 1, StatusOk, 6432},  {1, 10, 0, 2, StatusOk, 232},  {1, 10, 30, 3, StatusOk, 6504},
        {2, 1, 0, 1, StatusBadChannelCode, 0}, {-1, 1, 0, 1, StatusBadChannelCode, 0},
        {1, 0, 0, 1, StatusBadSize, 0}, {1, -5, 200, 9, StatusBadSize, 0}, {5, 1, 101, 1, StatusBadChannelCode, 0},
        {1, 1, -1, 1, StatusBadNoise, 0}, {1, 1, 101, -1, StatusBadNoise, 0}, {1, 1, 0, 5, StatusBadDitherKind, 0},
        {1, 1, 0, -1, StatusBadDitherKind, 0},
    };
    for (const Case& c : cases) {
        int32_t out = -77;
        EXPECT_EQ(moxiReduceBitsGetBufferSize(c.channelCode, c.width, c.noise, c.kind, &out), c.status)
            << c.channelCode << " " << c.width << " " << c.noise << " " << c.kind;
        EXPECT_EQ(out, c.status == StatusOk ? c.size : -77);
    }
    EXPECT_EQ(moxiReduceBitsGetBufferSize(2, 0, -1, 9, nullptr), StatusNullPointer);
}

// The widest regions whose size fits 31 bits, and the next ones, which the
// query rejects with StatusSizeOverflow after its checks, out untouched.
TEST(ReduceBitsQuery, WidestAcceptedWidths) {
    struct Case {
        int kind, noise;
        int64_t perPixel, fixed;
    };
    for (const Case& c : {Case{1, 0, 8, 80}, Case{1, 9, 8, 6352}, Case{2, 0, 12, 112}, Case{3, 100, 12, 6384}}) {
        const int64_t widest = (INT32_MAX - c.fixed) / c.perPixel;
        int32_t out = -1;
        ASSERT_EQ(moxiReduceBitsGetBufferSize(1, int32_t(widest), c.noise, c.kind, &out), StatusOk);
        EXPECT_EQ(out, widest * c.perPixel + c.fixed);
        out = -1;
        EXPECT_EQ(moxiReduceBitsGetBufferSize(1, int32_t(widest + 1), c.noise, c.kind, &out), StatusSizeOverflow);
        EXPECT_EQ(moxiReduceBitsGetBufferSize(1, INT32_MAX, c.noise, c.kind, &out), StatusSizeOverflow);
        EXPECT_EQ(out, -1);
        EXPECT_EQ(moxiReduceBitsGetBufferSize(1, INT32_MAX, c.noise, 7, &out), StatusBadDitherKind);
    }
    int32_t out = -1;
    EXPECT_EQ(moxiReduceBitsGetBufferSize(1, INT32_MAX, 0, 4, &out), StatusOk);
    EXPECT_EQ(out, 0);
}

// ----------------------------------------------------------- check order

template <class P>
class ReduceBitsChecks : public ::testing::Test {};
TYPED_TEST_SUITE(ReduceBitsChecks, AllPairs, PairNames);

// Each failing call alone and with the later checks failing too: the first
// in the order decides, and nothing is read or written (failing calls get
// pointers to an inaccessible page).
TYPED_TEST(ReduceBitsChecks, OrderAndNothingWritten) {
    using P = TypeParam;
    using S = typename P::Src;
    using D = typename P::Dst;
    struct Args {
        bool nullSrc = false, nullDst = false;
        RoiSize roi = {4, 3};
        int noise = 0, kind = 1, levels = 2;
        bool nullBuffer = false;
    };
    const int maxLevels = P::kMaxLevels;
    const struct Case {
        const char* what;
        Args a;
        Status status;
    } cases[] = {
        {"null source", {.nullSrc = true}, StatusNullPointer},
        {"null source, all else bad", {.nullSrc = true, .nullDst = true, .roi = {0, 0}, .noise = -1, .kind = 9, .levels = 1, .nullBuffer = true}, StatusNullPointer},
        {"null destination", {.nullDst = true, .roi = {-1, 0}, .noise = 101}, StatusNullPointer},
        {"width 0", {.roi = {0, 3}, .noise = 101, .kind = -1}, StatusBadSize},
        {"height 0", {.roi = {4, 0}}, StatusBadSize},
        {"most negative size", {.roi = {INT32_MIN, INT32_MIN}, .levels = 0}, StatusBadSize},
        {"noise -1", {.noise = -1, .kind = 0}, StatusBadNoise},
        {"noise 101", {.noise = 101, .kind = 7, .levels = 1, .nullBuffer = true}, StatusBadNoise},
        {"noise INT_MIN", {.noise = INT_MIN}, StatusBadNoise},
        {"levels 1", {.levels = 1, .nullBuffer = true}, StatusBadLevels},
        {"levels above", {.kind = 5, .levels = maxLevels + 1}, StatusBadLevels},
        {"levels INT_MAX", {.levels = INT_MAX}, StatusBadLevels},
        {"kind -1", {.kind = -1, .nullBuffer = true}, StatusBadDitherKind},
        {"kind 5", {.kind = 5}, StatusBadDitherKind},
        {"Floyd-Steinberg without buffer", {.kind = 1, .nullBuffer = true}, StatusNullPointer},
        {"Stucki without buffer", {.noise = 30, .kind = 3, .nullBuffer = true}, StatusNullPointer},
        {"JJN without buffer, 1 x 1", {.roi = {1, 1}, .kind = 2, .nullBuffer = true}, StatusNullPointer},
        {"ordered with noise without buffer", {.noise = 1, .kind = 4, .nullBuffer = true}, StatusNullPointer},
    };
    moxtest::GuardedBuffer noAccess(0);
    uint8_t* const unreachable = noAccess.data() + noAccess.size();
    for (int li = 0; li < 4; ++li) {
        const auto fn = Exports<P>::kFn[li];
        for (const Case& c : cases) {
            const Args& a = c.a;
            const S* src = a.nullSrc ? nullptr : reinterpret_cast<const S*>(unreachable);
            D* dst = a.nullDst ? nullptr : reinterpret_cast<D*>(unreachable);
            uint8_t* buffer = a.nullBuffer ? nullptr : unreachable;
            EXPECT_EQ(fn(src, 64, dst, 64, a.roi, a.noise, a.kind, a.levels, buffer), c.status)
                << Exports<P>::kName << " " << kLayoutNames[li] << ": " << c.what;
        }
        // Valid calls: kind 0 and kind 4 without noise take a null buffer;
        // the highest level count is accepted.
        const int stride = rb::LayoutStride(kLayoutCodes[li]);
        Samples<S> src(4, 3, stride);
        Samples<D> dst(4, 3, stride);
        EXPECT_EQ(fn(src.v.data(), src.Step(), dst.v.data(), dst.Step(), {4, 3}, 100, 0, maxLevels, nullptr), StatusOk);
        EXPECT_EQ(fn(src.v.data(), src.Step(), dst.v.data(), dst.Step(), {4, 3}, 0, 4, maxLevels, nullptr), StatusOk);
        for (int kind = 1; kind <= 4; ++kind)
            EXPECT_EQ(Reduce<P>(src, dst, {.layout = kLayoutCodes[li], .kind = kind, .levels = maxLevels, .noise = 100}),
                      StatusOk);
    }
}

// --------------------------------------------------------- named values

// One call on a small image of the given samples (every pixel's channels
// from `in`, cycling), all paths: the destination samples.
template <class P>
std::vector<std::vector<typename P::Dst>> Outputs(const std::vector<typename P::Src>& in, int w, int h,
                                                  const Setting& s) {
    const int stride = rb::LayoutStride(s.layout);
    Samples<typename P::Src> src(w, h, stride);
    for (size_t i = 0; i < src.v.size(); ++i) src.v[i] = in[i % in.size()];
    std::vector<std::vector<typename P::Dst>> out;
    for (Isa isa : Isas()) {
        Samples<typename P::Dst> dst(w, h, stride);
        EXPECT_EQ(Reduce<P>(src, dst, s, static_cast<int>(isa)), StatusOk);
        out.push_back(dst.v);
    }
    return out;
}

// Every path gives `want` for every sample of a 1 x 1 image of `v`.
template <class P>
void ExpectOne(typename P::Src v, const Setting& s, int want) {
    for (const auto& out : Outputs<P>({v}, 1, 1, s))
        EXPECT_EQ(int(out[0]), want) << Exports<P>::kName << " " << +v << " " << Describe(s);
}

TEST(ReduceBitsNamed, Plain) {
    const Setting s2{.kind = 0, .levels = 2}, s3{.kind = 0, .levels = 3};
    ExpectOne<rb::Pair8u>(127, s2, 0);
    ExpectOne<rb::Pair8u>(128, s2, 255);
    ExpectOne<rb::Pair8u>(63, s3, 0);
    ExpectOne<rb::Pair8u>(64, s3, 127);  // the level is truncated: 127, not 128
    ExpectOne<rb::Pair8u>(191, s3, 127);
    ExpectOne<rb::Pair8u>(192, s3, 255);
    ExpectOne<rb::Pair8u>(255, {.kind = 0, .levels = 42}, 254);  // inv * 41 just below 1
    const Setting s256{.kind = 0, .levels = 256};
    ExpectOne<rb::Pair16u8u>(128, s256, 0);
    ExpectOne<rb::Pair16u8u>(129, s256, 1);
    ExpectOne<rb::Pair16u8u>(65535, s256, 255);
    ExpectOne<rb::Pair16s8u>(-32768, s256, 0);
    ExpectOne<rb::Pair16s8u>(-1, s256, 127);
    ExpectOne<rb::Pair16s8u>(0, s256, 128);
    ExpectOne<rb::Pair16s8u>(32767, s256, 255);
    for (int16_t v : {-32768, -1, 0, 32767}) ExpectOne<rb::Pair16s>(v, {.kind = 0, .levels = 65536}, v);
    ExpectOne<rb::Pair32f8u>(0.5f, s2, 0);  // a tie goes down
    ExpectOne<rb::Pair32f8u>(std::nextafter(0.5f, 1.0f), s2, 255);
    ExpectOne<rb::Pair32f8u>(1.5f, s2, 255);
    ExpectOne<rb::Pair32f8u>(-0.25f, s2, 0);
    ExpectOne<rb::Pair32f16u>(1.5f, {.kind = 0, .levels = 65536}, 65535);
    ExpectOne<rb::Pair32f16u>(-0.5f, {.kind = 0, .levels = 65536}, 0);
    ExpectOne<rb::Pair32f16s>(0.0f, {.kind = 0, .levels = 65536}, -32768);
    ExpectOne<rb::Pair32f16s>(0.5f, {.kind = 0, .levels = 65536}, -1);
    ExpectOne<rb::Pair32f16s>(1.0f, {.kind = 0, .levels = 65536}, 32767);
    // Outside the int32 range of the conversions: NaN lowest, huge highest.
    ExpectOne<rb::Pair32f8u>(std::nanf(""), s3, 0);
    ExpectOne<rb::Pair32f8u>(1e10f, s3, 255);
    ExpectOne<rb::Pair32f16s>(-1e10f, s3, -32768);
}

// A flat w x h image of `v` at `maxLevel`: the output, row by row.
template <class P>
void ExpectPattern(typename P::Src v, const Setting& s, int w, int h, const std::vector<int>& want) {
    for (const auto& out : Outputs<P>({v}, w, h, s)) {
        const int stride = rb::LayoutStride(s.layout);
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(int(out[size_t(i) * stride]), want[i])
                << Exports<P>::kName << " " << +v << " " << Describe(s) << " x " << i % w << " y " << i / w;
    }
}

TEST(ReduceBitsNamed, OrderedPatterns) {
    const Setting l1{.kind = 4, .levels = 2};
    std::vector<int> checker(16), evens(16), first(16, 0);
    for (int i = 0; i < 16; ++i) {
        const int x = i % 4, y = i / 4;
        checker[i] = (x + y) % 2 ? 0 : 255;
        evens[i] = x % 2 == 0 && y % 2 == 0 ? 255 : 0;
    }
    first[0] = 255;
    ExpectPattern<rb::Pair8u>(128, l1, 4, 4, checker);
    ExpectPattern<rb::Pair8u>(64, l1, 4, 4, evens);
    ExpectPattern<rb::Pair8u>(1, l1, 4, 4, first);
    ExpectPattern<rb::Pair8u>(0, l1, 4, 4, std::vector<int>(16, 0));
    ExpectPattern<rb::Pair8u>(255, l1, 4, 4, std::vector<int>(16, 255));
    std::vector<int> c3(16);
    for (int i = 0; i < 16; ++i) c3[i] = checker[i] ? 170 : 85;
    ExpectPattern<rb::Pair8u>(128, {.kind = 4, .levels = 4}, 4, 4, c3);
    ExpectPattern<rb::Pair16u8u>(32768, l1, 4, 4, checker);
    ExpectPattern<rb::Pair16s8u>(0, l1, 4, 4, checker);
    ExpectPattern<rb::Pair32f8u>(0.5f, l1, 4, 4, checker);
    std::vector<int> c16u(16), c16s(16);
    for (int i = 0; i < 16; ++i) c16u[i] = checker[i] ? 65535 : 0, c16s[i] = checker[i] ? 32767 : -32768;
    ExpectPattern<rb::Pair16u>(32768, l1, 4, 4, c16u);
    ExpectPattern<rb::Pair16s>(0, l1, 4, 4, c16s);
    ExpectPattern<rb::Pair32f16s>(0.5f, l1, 4, 4, c16s);
    // A row of 255 at maxLevel 7: q lies just below 255, only the zero
    // thresholds let it up; also in the last pixels of a row.
    for (int w : {7, 8, 13, 21}) {
        std::vector<int> want(w);
        for (int x = 0; x < w; ++x) want[x] = x % 4 == 0 ? 255 : 254;
        ExpectPattern<rb::Pair8u>(255, {.kind = 4, .levels = 8}, w, 1, want);
    }
    ExpectPattern<rb::Pair16u8u>(32768, l1, 7, 1, {255, 0, 255, 0, 255, 0, 255});
    // C4 dithers the fourth sample too.
    for (const auto& out : Outputs<rb::Pair8u>({128}, 1, 1, {.layout = rb::kLayoutC4, .kind = 4, .levels = 2}))
        EXPECT_EQ(out, (std::vector<uint8_t>{255, 255, 255, 255}));
    // Float samples beyond the range; 1.0 at maxLevel 41 one below the top
    // wherever the threshold is not 0.
    for (float v : {-0.25f, -3.0f}) ExpectPattern<rb::Pair32f8u>(v, l1, 4, 1, {0, 0, 0, 0});
    for (float v : {2.0f, 3.0f}) ExpectPattern<rb::Pair32f16u>(v, l1, 4, 1, {65535, 65535, 65535, 65535});
    ExpectPattern<rb::Pair32f8u>(1.0f, {.kind = 4, .levels = 42}, 4, 1, {255, 254, 254, 254});
    // The products rounded alone: 136 at maxLevel 11, row phase 3, column
    // phase 2 has a remainder just above its threshold (a fused v - t *
    // levelStep gives 115).
    for (const auto& out : Outputs<rb::Pair8u>({136}, 4, 4, {.kind = 4, .levels = 12})) EXPECT_EQ(out[3 * 4 + 2], 139);
}

// The phases start at the region's first pixel: a region one pixel to the
// right shifts the pattern with it.
TEST(ReduceBitsNamed, OrderedPhasesFollowTheRegion) {
    std::vector<uint8_t> image(64 * 4, 100), a(64 * 4, 0), b(64 * 4, 0);
    ASSERT_EQ(moxiReduceBits_8u_C1R(image.data(), 64, a.data(), 64, {40, 4}, 0, 4, 2, nullptr), StatusOk);
    ASSERT_EQ(moxiReduceBits_8u_C1R(image.data() + 1, 64, b.data() + 1, 64, {40, 4}, 0, 4, 2, nullptr), StatusOk);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 40; ++x) EXPECT_EQ(a[y * 64 + x], b[y * 64 + x + 1]) << x << " " << y;
}

TEST(ReduceBitsNamed, OrderedWithNoise) {
    // At x & 3 = 1, y & 3 = 0 the noise (at most 50) keeps the threshold
    // positive: the rounding kernels give the upper code, C4 truncates.
    for (int noise : {1, 30, 50}) {
        for (int layout : kLayoutCodes) {
            const bool c4 = layout == rb::kLayoutC4;
            const Setting s{.layout = layout, .kind = 4, .levels = 3, .noise = noise};
            const int stride = rb::LayoutStride(layout);
            for (const auto& out : Outputs<rb::Pair16s8u>({0}, 2, 1, s)) EXPECT_EQ(out[stride], c4 ? 127 : 128);
            for (const auto& out : Outputs<rb::Pair32f8u>({0.5f}, 2, 1, s)) EXPECT_EQ(out[stride], c4 ? 127 : 128);
            for (const auto& out : Outputs<rb::Pair32f16u>({0.5f}, 2, 1, s))
                EXPECT_EQ(out[stride], c4 ? 32767 : 32768);
            // 1.0 at maxLevel 41: 255 unless C4 truncates fl(41 step) * 255.
            const Setting s41{.layout = layout, .kind = 4, .levels = 42, .noise = noise};
            for (const auto& out : Outputs<rb::Pair32f8u>({1.0f}, 8, 1, s41))
                for (int x = 0; x < 8 && !c4; ++x) EXPECT_EQ(out[size_t(x) * stride], 255) << x;
        }
    }
    // Samples at the top that the noise raises saturate, never wrap.
    for (int layout : kLayoutCodes) {
        const Setting s{.layout = layout, .kind = 4, .levels = 2, .noise = 100};
        const auto all = [layout](const auto& outputs, int want) {
            for (const auto& out : outputs)
                for (size_t i = 0; i < out.size(); ++i) {
                    if (layout == rb::kLayoutAC4 && i % 4 == 3) continue;  // not written
                    ASSERT_EQ(int(out[i]), want) << layout << " " << i;
                }
        };
        all(Outputs<rb::Pair8u>({255}, 67, 9, s), 255);
        all(Outputs<rb::Pair16u>({65535}, 67, 9, s), 65535);
        all(Outputs<rb::Pair16s>({32767}, 67, 9, s), 32767);
        all(Outputs<rb::Pair16s8u>({32767}, 67, 9, s), 255);
        all(Outputs<rb::Pair32f16s>({1.0f}, 67, 9, s), 32767);
    }
    // -0.1 at maxLevel 1 goes up where the threshold lies below -0.1, and
    // only there: some pixels, not all.
    int up = 0;
    const auto out = Outputs<rb::Pair32f8u>({-0.1f}, 64, 8, {.kind = 4, .levels = 2, .noise = 100});
    for (uint8_t v : out[0]) up += v == 255;
    EXPECT_GT(up, 0);
    EXPECT_LT(up, 64 * 8 / 2);
    for (const auto& o : out) EXPECT_EQ(o, out[0]);
}

// The thresholds repeat every 1024 columns and 512 rows.
TEST(ReduceBitsNamed, OrderedNoiseRepeats) {
    const int w = 1024 + 20, h = 512 + 5;
    for (const auto& out : Outputs<rb::Pair8u>({77}, w, h, {.kind = 4, .levels = 16, .noise = 100})) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(out[size_t(y) * w + x], out[size_t(y) * w + x + 1024]) << x << " " << y;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(out[size_t(y) * w + x], out[size_t(y + 512) * w + x]) << x << " " << y;
    }
}

// The error a 1 x 1 call leaves in its row: Floyd-Steinberg's current row
// starts at float w + 2 of the aligned base, its pixel 0 one further.
template <class P>
float FsError(typename P::Src v, int levels, Isa isa) {
    Samples<typename P::Src> src(1, 1, 1);
    Samples<typename P::Dst> dst(1, 1, 1);
    src.v[0] = v;
    alignas(64) uint8_t buffer[256] = {};
    EXPECT_EQ(rb::ReduceBits<P>({src.v.data(), 4, dst.v.data(), 4, {1, 1}, 0, 1, levels, rb::kLayoutC1, buffer}, isa),
              StatusOk);
    float e;
    std::memcpy(&e, buffer + 4 * 4, 4);
    return e;
}

TEST(ReduceBitsNamed, Diffusion) {
    for (int kind = 1; kind <= 3; ++kind) {
        const bool fs = kind == 1;
        // The remainder 0.25 is half the step 0.5, not above it.
        ExpectOne<rb::Pair32f8u>(0.25f, {.kind = kind, .levels = 3}, 0);
        // 0.5 at 3 levels: Floyd-Steinberg rounds the code, kinds 2 and 3 cut it.
        ExpectOne<rb::Pair32f8u>(0.5f, {.kind = kind, .levels = 3}, fs ? 128 : 127);
        ExpectOne<rb::Pair32f16u>(0.5f, {.kind = kind, .levels = 3}, fs ? 32768 : 32767);
        ExpectOne<rb::Pair32f16s>(0.5f, {.kind = kind, .levels = 3}, fs ? 0 : -1);
        ExpectOne<rb::Pair32f8u>(1e-8f, {.kind = kind, .levels = 3}, 0);
        // At or above the top, below the bottom: the ends.
        ExpectOne<rb::Pair32f8u>(1.0f, {.kind = kind, .levels = 3}, 255);
        ExpectOne<rb::Pair32f8u>(7.0f, {.kind = kind, .levels = 3}, 255);
        ExpectOne<rb::Pair32f16s>(-0.5f, {.kind = kind, .levels = 3}, -32768);
    }
    for (Isa isa : Isas()) {
        EXPECT_EQ(FsError<rb::Pair32f8u>(0.25f, 3, isa), 0.25f);
        EXPECT_EQ(FsError<rb::Pair32f8u>(1e-8f, 3, isa), 0.0f);  // below the floor 2^-23: no error
        EXPECT_EQ(FsError<rb::Pair32f8u>(1.5f, 3, isa), 0.0f);   // above the top: no error
        EXPECT_EQ(FsError<rb::Pair8u>(100, 2, isa), 100.0f);
    }
}

// Full level counts reproduce the source under every kind, with noise up
// to 50; 2 levels give only the ends.
TEST(ReduceBitsNamed, DiffusionExactAndTwoLevels) {
    moxtest::Random rng(3);
    for (int kind = 1; kind <= 3; ++kind)
        for (int noise : {0, 1, 50}) {
            const Setting full{.layout = rb::kLayoutC3, .kind = kind, .levels = 256, .noise = noise};
            Samples<uint8_t> s8(33, 18, 3), d8(33, 18, 3);
            FillSamples(s8, rng);
            for (Isa isa : Isas()) {
                ASSERT_EQ(Reduce<rb::Pair8u>(s8, d8, full, int(isa)), StatusOk);
                ASSERT_EQ(d8.v, s8.v) << kind << " " << noise;
            }
            const Setting full16{.layout = rb::kLayoutC1, .kind = kind, .levels = 65536, .noise = noise};
            Samples<int16_t> s16(33, 18, 1), d16(33, 18, 1);
            FillSamples(s16, rng);
            Samples<uint16_t> u16(33, 18, 1), e16(33, 18, 1);
            FillSamples(u16, rng);
            for (Isa isa : Isas()) {
                ASSERT_EQ(Reduce<rb::Pair16s>(s16, d16, full16, int(isa)), StatusOk);
                ASSERT_EQ(d16.v, s16.v) << kind << " " << noise;
                ASSERT_EQ(Reduce<rb::Pair16u>(u16, e16, full16, int(isa)), StatusOk);
                ASSERT_EQ(e16.v, u16.v) << kind << " " << noise;
            }
            Samples<uint8_t> two(33, 18, 3);
            for (Isa isa : Isas()) {
                ASSERT_EQ(Reduce<rb::Pair8u>(s8, two, {.layout = rb::kLayoutC3, .kind = kind, .levels = 2, .noise = noise},
                                             int(isa)),
                          StatusOk);
                for (uint8_t v : two.v) ASSERT_TRUE(v == 0 || v == 255);
            }
        }
}

// The first channel of a C3 image is what a C1 call on it gives; the later
// channels start from the errors the pass before left.
TEST(ReduceBitsNamed, DiffusionChannelPasses) {
    moxtest::Random rng(4);
    for (int kind = 1; kind <= 3; ++kind) {
        Samples<uint16_t> c3(29, 21, 3), first(29, 21, 1), second(29, 21, 1);
        FillSamples(c3, rng, 0);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 29; ++x) first.at(x, y, 0) = c3.at(x, y, 0), second.at(x, y, 0) = c3.at(x, y, 1);
        const Setting s3{.layout = rb::kLayoutC3, .kind = kind, .levels = 7};
        const Setting s1{.layout = rb::kLayoutC1, .kind = kind, .levels = 7};
        for (Isa isa : Isas()) {
            Samples<uint8_t> d3(29, 21, 3), d1(29, 21, 1), d2(29, 21, 1);
            ASSERT_EQ(Reduce<rb::Pair16u8u>(c3, d3, s3, int(isa)), StatusOk);
            ASSERT_EQ(Reduce<rb::Pair16u8u>(first, d1, s1, int(isa)), StatusOk);
            ASSERT_EQ(Reduce<rb::Pair16u8u>(second, d2, s1, int(isa)), StatusOk);
            int differ = 0;
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 29; ++x) {
                    ASSERT_EQ(d3.at(x, y, 0), d1.at(x, y, 0)) << kind << " " << x << " " << y;
                    differ += y < 3 && d3.at(x, y, 1) != d2.at(x, y, 0);
                }
            EXPECT_GT(differ, 0) << "kind " << kind << ": the second pass starts without the first's errors";
        }
    }
}

// ----------------------------------------------------------------- steps

// Kinds 1 to 4 (but 4 on C4) use whole samples: an odd byte step of a
// 16-bit image acts as the even one below it. Kind 0 and kind 4 on C4 use
// byte steps, so rows start at odd bytes.
TEST(ReduceBitsSteps, OddByteSteps) {
    const int w = 19, h = 6;
    moxtest::Random rng(6);
    for (int layout : {rb::kLayoutC1, rb::kLayoutC4}) {
        const int stride = rb::LayoutStride(layout);
        const int rowBytes = w * stride * 2;
        for (int kind = 0; kind <= 4; ++kind) {
            const bool bytes = kind == 0 || (kind == 4 && layout == rb::kLayoutC4);
            const Setting s{.layout = layout, .kind = kind, .levels = 5, .noise = kind == 4 ? 0 : 20};
            // Rows one odd step apart in memory, or the step's even part apart.
            const int32_t step = rowBytes + 3, apart = bytes ? step : rowBytes + 2;
            std::vector<uint8_t> srcMem(size_t(apart) * h + 8), dstMem(size_t(apart) * h + 8, 0xEE);
            for (auto& b : srcMem) b = rng.Byte();
            Samples<uint16_t> packed(w, h, stride);
            for (int y = 0; y < h; ++y) std::memcpy(&packed.v[size_t(y) * w * stride], &srcMem[size_t(y) * apart], rowBytes);
            Samples<uint16_t> want(w, h, stride);
            ASSERT_EQ(Reduce<rb::Pair16u>(packed, want, s), StatusOk);
            for (Isa isa : Isas()) {
                std::vector<uint8_t> dst = dstMem;
                WorkBuffer buffer(w, s);
                ASSERT_EQ(rb::ReduceBits<rb::Pair16u>(
                              {reinterpret_cast<const uint16_t*>(srcMem.data()), step,
                               reinterpret_cast<uint16_t*>(dst.data()), step, {w, h}, s.noise, kind, s.levels, layout,
                               buffer.data()},
                              isa),
                          StatusOk);
                for (int y = 0; y < h; ++y)
                    ASSERT_EQ(std::memcmp(&dst[size_t(y) * apart], &want.v[size_t(y) * w * stride], rowBytes), 0)
                        << Describe(s) << " row " << y;
            }
        }
    }
}

// Negative steps walk upward in memory; row 0 is still processed first.
TEST(ReduceBitsSteps, NegativeStepsStartAtRowZero) {
    moxtest::Random rng(7);
    const int w = 23, h = 20;
    for (int kind = 0; kind <= 4; ++kind) {
        const Setting s{.layout = rb::kLayoutC1, .kind = kind, .levels = 4, .noise = 40};
        Samples<float> src(w, h, 1);
        FillSamples(src, rng);
        const Samples<uint8_t> want = Model<rb::Pair32f8u>(src, Samples<uint8_t>(w, h, 1), s);
        Samples<float> flipped(w, h, 1);
        for (int y = 0; y < h; ++y) std::memcpy(&flipped.v[size_t(h - 1 - y) * w], &src.v[size_t(y) * w], w * 4);
        for (Isa isa : Isas()) {
            Samples<uint8_t> dst(w, h, 1);
            WorkBuffer buffer(w, s);
            ASSERT_EQ(rb::ReduceBits<rb::Pair32f8u>({&flipped.v[size_t(h - 1) * w], -w * 4, &dst.v[size_t(h - 1) * w],
                                                     -w, {w, h}, s.noise, kind, s.levels, rb::kLayoutC1, buffer.data()},
                                                    isa),
                      StatusOk);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(dst.v[size_t(h - 1 - y) * w + x], want.v[size_t(y) * w + x]) << kind << " " << x << " " << y;
        }
    }
}

// --------------------------------------------------------------- one bit

struct BitCall {
    int width, height, offset, kind, threshold;
};

// Calls the one-bit driver (or the export) on rows of `src`, into rows of
// `step` bytes that hold exactly the row's bytes plus the guard page after
// the last row; the other bytes hold `sentinel`. The source and the work
// buffer (of exactly the documented size) end at guard pages too.
std::vector<uint8_t> OneBit(const std::vector<uint8_t>& in, const BitCall& c, Isa isa, bool viaExport, uint8_t sentinel) {
    const int o = c.offset & 7;
    const int rowBytes = (o + c.width + 7) / 8;
    moxtest::GuardedBuffer dst(size_t(rowBytes) * c.height);
    std::memset(dst.data(), sentinel, dst.size());
    moxtest::GuardedBuffer srcBytes(in.size()), buffer(size_t(12) * c.width + 112);
    std::memcpy(srcBytes.data(), in.data(), in.size());
    std::memset(buffer.data(), 0x7F, buffer.size());  // the errors start from zero whatever it held
    const uint8_t* const src = srcBytes.data();
    const moxcc::reduce_bits::OneBitImage img = {.src = moxcc::Interleaved(src, c.width),
                                                 .dst = moxcc::Interleaved(dst.data(), rowBytes),
                                                 .width = c.width,
                                                 .height = c.height};
    const Status st = viaExport ? moxiReduceBits_8u1u_C1R(src, c.width, dst.data(), rowBytes, c.offset,
                                                          {c.width, c.height}, 0, 0, c.kind, uint8_t(c.threshold),
                                                          buffer.data())
                                : rb::ReduceBits_8u1u_C1R(img, c.offset, c.kind, uint8_t(c.threshold), buffer.data(), isa);
    EXPECT_EQ(st, StatusOk);
    return dst.Bytes();
}

// The bytes a row of bits must leave: the sentinel's bits outside the row.
std::vector<uint8_t> Packed(const std::vector<std::vector<bool>>& bits, int offset, uint8_t sentinel) {
    const int o = offset & 7, w = int(bits[0].size());
    const int rowBytes = (o + w + 7) / 8;
    std::vector<uint8_t> out(size_t(rowBytes) * bits.size(), sentinel);
    for (size_t y = 0; y < bits.size(); ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t& b = out[y * rowBytes + (o + x) / 8];
            const uint8_t m = uint8_t(0x80 >> ((o + x) % 8));
            b = bits[y][x] ? (b | m) : (b & ~m);
        }
    return out;
}

TEST(ReduceBitsOneBit, ThresholdEveryOffsetAndWidth) {
    moxtest::Random rng(11);
    for (int w = 1; w <= 70; ++w)
        for (int offset = 0; offset <= 11; ++offset) {
            const BitCall c{w, 3, offset, 0, rng.Int(0, 255)};
            std::vector<uint8_t> src(size_t(w) * 3);
            for (auto& v : src) v = rng.Byte();
            std::vector<std::vector<bool>> bits(3, std::vector<bool>(w));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x) bits[y][x] = src[size_t(y) * w + x] > c.threshold;
            for (uint8_t sentinel : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x5A)}) {
                const std::vector<uint8_t> want = Packed(bits, offset, sentinel);
                for (Isa isa : Isas()) ASSERT_EQ(OneBit(src, c, isa, false, sentinel), want) << w << " " << offset;
                ASSERT_EQ(OneBit(src, c, Isa::kBase, true, sentinel), want) << w << " " << offset;
            }
        }
}

TEST(ReduceBitsOneBit, NamedValues) {
    const auto bitsOf = [](const std::vector<uint8_t>& src, const BitCall& c) {
        return OneBit(src, c, moxcc::HostIsa(), true, 0);
    };
    EXPECT_EQ(bitsOf({127, 128}, {2, 1, 0, 0, 127}), std::vector<uint8_t>{0x40});
    EXPECT_EQ(bitsOf({0, 1, 255, 0, 7, 0, 0, 9}, {8, 1, 0, 0, 0}), std::vector<uint8_t>{0x69});
    EXPECT_EQ(bitsOf(std::vector<uint8_t>(8, 255), {8, 1, 0, 0, 255}), std::vector<uint8_t>{0x00});
    // Offset 3, width 10: pixels 0-4 in the low five bits, 5-9 in the next
    // byte's top five; the other bits keep their values (all set here).
    const std::vector<uint8_t> ten(10, 0);
    EXPECT_EQ(OneBit(ten, {10, 1, 3, 0, 100}, moxcc::HostIsa(), true, 0xFF), (std::vector<uint8_t>{0xE0, 0x07}));
    EXPECT_EQ(OneBit(ten, {10, 1, 11, 0, 100}, moxcc::HostIsa(), true, 0xFF), (std::vector<uint8_t>{0xE0, 0x07}));
    // Offset 5, width 2: bits 0x04 and 0x02.
    EXPECT_EQ(OneBit({200, 200}, {2, 1, 5, 0, 100}, moxcc::HostIsa(), true, 0x00), std::vector<uint8_t>{0x06});
    // Stucki: rows of 128 alternate; 255s at 254 leave -7 units a pixel;
    // a row of 255 at 255 starts and ends low.
    EXPECT_EQ(bitsOf(std::vector<uint8_t>(32, 128), {8, 4, 0, 3, 127}), (std::vector<uint8_t>{0xAA, 0x55, 0xAA, 0x55}));
    const std::vector<uint8_t> ones = bitsOf(std::vector<uint8_t>(16, 255), {8, 2, 0, 3, 254});
    EXPECT_EQ(ones[0], 0xFF);
    EXPECT_EQ(ones[1] & 0x10, 0);
    EXPECT_EQ(bitsOf(std::vector<uint8_t>(8, 255), {8, 1, 0, 3, 255}), std::vector<uint8_t>{0x7E});
}

TEST(ReduceBitsOneBit, StuckiAgainstTheModel) {
    moxtest::Random rng(12);
    for (int w : {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100, 257})
        for (int offset : {0, 1, 5, 8, 11}) {
            const BitCall c{w, 7, offset, 3, rng.Int(0, 255)};
            std::vector<uint8_t> src(size_t(w) * 7);
            for (auto& v : src) v = rng.Byte();
            const std::vector<uint8_t> want = Packed(reduce_model::OneBitStucki(src, w, 7, c.threshold), offset, 0xA5);
            for (Isa isa : Isas()) ASSERT_EQ(OneBit(src, c, isa, false, 0xA5), want) << w << " " << offset;
            ASSERT_EQ(OneBit(src, c, Isa::kBase, true, 0xA5), want);
        }
}

TEST(ReduceBitsOneBit, ChecksInOrder) {
    moxtest::GuardedBuffer noAccess(0);
    uint8_t* const nowhere = noAccess.data() + noAccess.size();
    const struct {
        const char* what;
        bool nullSrc, nullDst;
        RoiSize roi;
        int offset, kind;
        bool nullBuffer;
        Status status;
    } cases[] = {
        {"null source", true, true, {0, 0}, -1, 9, true, StatusNullPointer},
        {"null destination", false, true, {0, 0}, -1, 9, true, StatusNullPointer},
        {"width 0", false, false, {0, 1}, -1, 9, true, StatusBadSize},
        {"height 0", false, false, {1, 0}, 0, 0, false, StatusBadSize},
        {"offset -1", false, false, {1, 1}, -1, 3, true, StatusBadSize},
        {"Stucki without buffer", false, false, {1, 1}, 0, 3, true, StatusNullPointer},
        {"kind 1", false, false, {1, 1}, 0, 1, true, StatusBadDitherKind},
        {"kind 2", false, false, {1, 1}, 0, 2, false, StatusBadDitherKind},
        {"kind 4", false, false, {1, 1}, 0, 4, false, StatusBadDitherKind},
        {"kind -1", false, false, {1, 1}, 0, -1, false, StatusBadDitherKind},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moxiReduceBits_8u1u_C1R(c.nullSrc ? nullptr : nowhere, 8, c.nullDst ? nullptr : nowhere, 8, c.offset,
                                          c.roi, 0, 0, c.kind, 100, c.nullBuffer ? nullptr : nowhere),
                  c.status)
            << c.what;
    uint8_t src[1] = {200}, dst[1] = {0};
    EXPECT_EQ(moxiReduceBits_8u1u_C1R(src, 1, dst, 1, 0, {1, 1}, 0, 0, 0, 100, nullptr), StatusOk);
    EXPECT_EQ(dst[0], 0x80);
}

}  // namespace
