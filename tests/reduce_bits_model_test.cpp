// Bit-depth reduction against the model of reduce_bits_model.h: every 8u
// value at every level count (plain) and every phase (ordered), every pair,
// layout, kind and noise level on images of two row groups, in two rounding
// modes, and the cases of the mended faults in every kernel and its tail.
#include <gtest/gtest.h>

#include "reduce_bits_support.h"
#include "support/family_harness.h"
#include "support/rounding.h"

namespace {

using namespace reduce_test;
using moxtest::Rounding;
using moxtest::ScopedRounding;

std::vector<int> Paths() {
    std::vector<int> p;
    for (Isa isa : moxtest::AllIsas()) p.push_back(static_cast<int>(isa));
    return p;
}

// Every 8-bit value at every level count, one row.
TEST(ReduceBitsModel, Plain8uEveryValueAndLevels) {
    Samples<uint8_t> src(256, 1, 1);
    for (int v = 0; v < 256; ++v) src.v[v] = static_cast<uint8_t>(v);
    for (int levels = 2; levels <= 256; ++levels) {
        const Setting s{.layout = rb::kLayoutC1, .kind = 0, .levels = levels};
        const Samples<uint8_t> want = Model<rb::Pair8u>(src, Samples<uint8_t>(256, 1, 1), s);
        for (int isa : Paths()) {
            Samples<uint8_t> got(256, 1, 1);
            ASSERT_EQ(Reduce<rb::Pair8u>(src, got, s, isa), StatusOk);
            ASSERT_TRUE(SameSamples(got, want)) << "levels " << levels << " path " << isa;
        }
    }
}

// Every 8-bit value at every maxLevel and every row and column phase: pixel
// x of a 1024 x 4 image holds x / 4, so column phase x & 3 meets every value.
TEST(ReduceBitsModel, Ordered8uEveryValueLevelAndPhase) {
    Samples<uint8_t> src(1024, 4, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 1024; ++x) src.at(x, y, 0) = static_cast<uint8_t>(x >> 2);
    for (int levels = 2; levels <= 256; ++levels) {
        const Setting s{.layout = rb::kLayoutC1, .kind = 4, .levels = levels};
        const Samples<uint8_t> want = Model<rb::Pair8u>(src, Samples<uint8_t>(1024, 4, 1), s);
        for (int isa : Paths()) {
            Samples<uint8_t> got(1024, 4, 1);
            ASSERT_EQ(Reduce<rb::Pair8u>(src, got, s, isa), StatusOk);
            ASSERT_TRUE(SameSamples(got, want)) << "levels " << levels << " path " << isa;
        }
    }
}

template <class P>
class ReduceBitsModelPairs : public ::testing::Test {};
TYPED_TEST_SUITE(ReduceBitsModelPairs, AllPairs, PairNames);

// Every layout, kind and noise level of a pair on 37 x 19 images (two
// groups of rows in flight for the diffusion), edge-biased data, a few
// level counts each, the fourth AC4 samples as they were; base and vector
// paths and the export; round to nearest and down.
TYPED_TEST(ReduceBitsModelPairs, EveryLayoutKindAndNoise) {
    using P = TypeParam;
    using S = typename P::Src;
    using D = typename P::Dst;
    const std::vector<int> levels = SomeLevels<P>();
    moxtest::Random rng(23);
    int k = 0;
    for (Rounding mode : {Rounding::kNearest, Rounding::kDown}) {
        ScopedRounding rounding(mode);
        for (int layout : kLayoutCodes)
            for (int kind = 0; kind <= 4; ++kind)
                for (int noise : {0, 30, 100}) {
                    const Setting s{.layout = layout, .kind = kind, .levels = levels[k++ % levels.size()], .noise = noise};
                    const int stride = rb::LayoutStride(layout);
                    Samples<S> src(37, 19, stride);
                    FillSamples(src, rng);
                    Samples<D> before(37, 19, stride);
                    for (D& v : before.v) v = static_cast<D>(rng.Int(0, 65535));
                    const Samples<D> want = Model<P>(src, before, s);
                    for (int isa : Paths()) {
                        Samples<D> got = before;
                        ASSERT_EQ(Reduce<P>(src, got, s, isa), StatusOk);
                        ASSERT_TRUE(SameSamples(got, want))
                            << Describe(s) << " path " << isa << " rounding " << moxtest::RoundingName(mode);
                    }
                    Samples<D> viaExport = before;
                    ASSERT_EQ(Reduce<P>(src, viaExport, s), StatusOk);
                    ASSERT_TRUE(SameSamples(viaExport, want)) << Describe(s) << " export";
                }
    }
}

// Sampled 16-bit and float values at many level counts, plain and ordered,
// one long row (every vector block and the tail).
TYPED_TEST(ReduceBitsModelPairs, SampledValuesAndLevels) {
    using P = TypeParam;
    using S = typename P::Src;
    using D = typename P::Dst;
    moxtest::Random rng(5);
    for (int i = 0; i < 40; ++i) {
        const int levels = i < 2 ? 2 + i * (P::kMaxLevels - 2) : rng.Int(2, P::kMaxLevels);
        for (int kind : {0, 4}) {
            const Setting s{.layout = rb::kLayoutC1, .kind = kind, .levels = levels};
            Samples<S> src(1001, 4, 1);
            FillSamples(src, rng, 20);
            const Samples<D> want = Model<P>(src, Samples<D>(1001, 4, 1), s);
            for (int isa : Paths()) {
                Samples<D> got(1001, 4, 1);
                ASSERT_EQ(Reduce<P>(src, got, s, isa), StatusOk);
                ASSERT_TRUE(SameSamples(got, want)) << Describe(s) << " path " << isa;
            }
        }
    }
}

// Float samples that are NaN, infinite or huge, at the first and last
// pixel, around a vector block's end and in the tail, in every layout:
// plain and ordered take NaN and anything at or below -2 as the lowest
// value and anything at or above 2 as the highest (the conversions never
// leave the int32 range); error diffusion gives NaN the lowest value and
// passes no error on from it, as for a value below the range.
template <class P>
class ReduceBitsModelFloat : public ::testing::Test {};
using FloatPairs = ::testing::Types<rb::Pair32f8u, rb::Pair32f16u, rb::Pair32f16s>;
TYPED_TEST_SUITE(ReduceBitsModelFloat, FloatPairs, PairNames);

TYPED_TEST(ReduceBitsModelFloat, FloatsOutsideTheRangeInEveryKernel) {
    using P = TypeParam;
    using S = typename P::Src;
    using D = typename P::Dst;
    {
        const D lowest = static_cast<D>(P::kDstOffset), highest = static_cast<D>(P::kDstMax + P::kDstOffset);
        const float inf = std::numeric_limits<float>::infinity();
        const struct {
            float v;
            bool high;
        } odd[] = {{std::nanf(""), false}, {-std::nanf(""), false}, {1e10f, true}, {-1e10f, false},
                   {inf, true},           {-inf, false},          {3e9f, true},  {2.0f, true}};
        for (int w : {1, 15, 16, 17, 33}) {
            for (int layout : kLayoutCodes) {
                const int stride = rb::LayoutStride(layout), channels = rb::LayoutChannels(layout);
                for (const auto& o : odd) {
                    Samples<S> src(w, 3, stride);
                    for (float& v : src.v) v = 0.3f;
                    const int xs[] = {0, w - 1, std::min(15, w - 1), std::min(16, w - 1)};
                    for (int x : xs)
                        for (int c = 0; c < channels; ++c) src.at(x, 1, c) = o.v;
                    for (int kind = 0; kind <= 4; ++kind)
                        for (int noise : {0, 30}) {
                            const Setting s{.layout = layout, .kind = kind, .levels = 3, .noise = noise};
                            const Samples<D> want = Model<P>(src, Samples<D>(w, 3, stride), s);
                            for (int isa : Paths()) {
                                Samples<D> got(w, 3, stride);
                                ASSERT_EQ(Reduce<P>(src, got, s, isa), StatusOk);
                                ASSERT_TRUE(SameSamples(got, want)) << Describe(s) << " width " << w << " value "
                                                                    << o.v << " path " << isa;
                                const bool diffusion = kind >= 1 && kind <= 3;
                                const D expected = o.high ? highest : lowest;
                                if (!diffusion || std::isnan(o.v) || !o.high || o.v >= 1.0f) {
                                    for (int x : xs)
                                        EXPECT_EQ(got.at(x, 1, 0), expected)
                                            << Describe(s) << " width " << w << " x " << x << " value " << o.v;
                                }
                            }
                        }
                }
            }
        }
    }
}

// A NaN in error diffusion acts as a value below the range: the same
// output as -1 in its place (bottom code, error 0), so nothing after it is
// poisoned.
TYPED_TEST(ReduceBitsModelFloat, DiffusionNaNActsAsBelowTheRange) {
    using P = TypeParam;
    using S = typename P::Src;
    using D = typename P::Dst;
    {
        moxtest::Random rng(8);
        for (int kind = 1; kind <= 3; ++kind)
            for (int noise : {0, 60}) {
                Samples<S> nan(41, 18, 3), below(41, 18, 3);
                FillSamples(nan, rng, 0);
                for (int i = 0; i < 30; ++i) nan.at(rng.Int(0, 40), rng.Int(0, 17), rng.Int(0, 2)) = std::nanf("");
                below = nan;
                for (float& v : below.v)
                    if (std::isnan(v)) v = -1.0f;
                const Setting s{.layout = rb::kLayoutC3, .kind = kind, .levels = 5, .noise = noise};
                for (int isa : Paths()) {
                    Samples<D> a(41, 18, 3), b(41, 18, 3);
                    ASSERT_EQ(Reduce<P>(nan, a, s, isa), StatusOk);
                    ASSERT_EQ(Reduce<P>(below, b, s, isa), StatusOk);
                    ASSERT_TRUE(SameSamples(a, b)) << Describe(s) << " path " << isa;
                }
            }
    }
}

// With noise above 50 a value just below the top level can be rounded onto
// it and then raised one more step: the code saturates to the top (8u with
// 2 levels: 255, where the unsaturated conversion would store 510 & 255 =
// 254) and the error v - q is kept. Images of 254s and 255s are searched
// until the model meets such a pixel in every kind; the found image runs as
// C1, and as C3 and C4 with it in every channel (every stride of the vector
// kernel), on every path.
TEST(ReduceBitsModel, DiffusionNoiseAboveFiftySaturatesAtTheTop) {
    moxtest::Random rng(50);
    const int w = 64, h = 32;
    for (int kind = 1; kind <= 3; ++kind) {
        int found = 0;
        for (int attempt = 0; attempt < 400 && found == 0; ++attempt) {
            std::vector<uint8_t> plane(size_t(w) * h);
            for (auto& v : plane) v = static_cast<uint8_t>(rng.Int(0, 7) == 0 ? 254 : 255);
            std::vector<uint8_t> out(plane.size());
            reduce_model::Diffusion<uint8_t, uint8_t>(plane, out, w, h, 1, 1, kind, 2, 100, &found);
            if (!found) continue;
            for (int layout : {rb::kLayoutC1, rb::kLayoutC3, rb::kLayoutC4}) {
                const int stride = rb::LayoutStride(layout);
                Samples<uint8_t> src(w, h, stride);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < stride; ++c) src.at(x, y, c) = plane[size_t(y) * w + x];
                const Setting s{.layout = layout, .kind = kind, .levels = 2, .noise = 100};
                const Samples<uint8_t> want = Model<rb::Pair8u>(src, Samples<uint8_t>(w, h, stride), s);
                for (int isa : Paths()) {
                    Samples<uint8_t> got(w, h, stride);
                    ASSERT_EQ(Reduce<rb::Pair8u>(src, got, s, isa), StatusOk);
                    ASSERT_TRUE(SameSamples(got, want)) << Describe(s) << " path " << isa;
                    for (uint8_t v : got.v) ASSERT_TRUE(v == 0 || v == 255) << Describe(s) << ": " << int(v);
                }
            }
        }
        EXPECT_GT(found, 0) << "kind " << kind << ": no pixel raised past the top level";
    }
}

// The same rule in the quantiser of every pair (the form the vector kernels
// share): the floats just below the top, at the level counts whose level
// index rounds up to the top level there, raised by a threshold below zero,
// give the top code, and the error is v - q with q one step above the top
// level.
template <class P>
class ReduceBitsFormTop : public ::testing::Test {};
TYPED_TEST_SUITE(ReduceBitsFormTop, AllPairs, PairNames);

TYPED_TEST(ReduceBitsFormTop, PastTheTopSaturates) {
    using P = TypeParam;
    using O = rb::ScalarOps;
    const float top = P::kFloatSource ? 1.0f : sizeof(typename P::Src) == 1 ? 255.0f : 65535.0f;
    const int32_t topCode = P::kDstMax + P::kDstOffset;
    int passed = 0;
    for (int maxLevel = 1; maxLevel < P::kMaxLevels; maxLevel += maxLevel < 300 ? 1 : 97) {
        const rb::Levels lv = rb::MakeLevels<P>(maxLevel);
        float v = top;
        for (int i = 0; i < 4; ++i) {
            v = std::nextafter(v, 0.0f);
            const float index = v * lv.inv;
            if (static_cast<int>(index) != maxLevel) continue;
            const float level = float(maxLevel) * lv.step;
            const float q = level + lv.step;
            for (bool fs : {true, false}) {
                const auto r = fs ? rb::DiffusionQuantize<P, true, O>(v, -lv.step, lv.step, lv.inv)
                                  : rb::DiffusionQuantize<P, false, O>(v, -lv.step, lv.step, lv.inv);
                ASSERT_EQ(r.code, topCode) << "maxLevel " << maxLevel << " v " << v;
                ASSERT_EQ(r.error, v - q) << "maxLevel " << maxLevel << " v " << v;
                ++passed;
            }
        }
    }
    // Float sources never round onto the top level from below it (their
    // levelStepInv is maxLevel itself); the 16u8u and 16s8u level counts
    // are too few to get that close to the top.
    if constexpr (!P::kFloatSource && !P::kHighByte) {
        EXPECT_GT(passed, 0);
    }
}

}  // namespace
