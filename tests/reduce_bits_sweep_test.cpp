// Bit-depth reduction on the family harness: every export over the sweep
// (widths, heights, pads, step signs, offsets, guard pages, base against
// vector code and the export), the vector set chosen on AVX-512
// processors, rows past 2^31 bytes; and a denser base-against-vector run
// over every pair, layout, kind and noise level in two rounding modes, on
// heights that cross the diffusion kernel's groups of 16 rows.
#include <gtest/gtest.h>

#include "reduce_bits_support.h"
#include "support/family_harness.h"
#include "support/rounding.h"

namespace {

using namespace reduce_test;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;

// One export with one setting, as the harness takes it; the work buffer of
// the queried size, its last byte against an inaccessible page.
template <class P>
ExportCase<typename P::Src, typename P::Dst> Case(int layoutIndex, const Setting& s) {
    using S = typename P::Src;
    using D = typename P::Dst;
    const int stride = rb::LayoutStride(s.layout);
    ExportCase<S, D> e;
    e.name = std::string("moxiReduceBits_") + Exports<P>::kName + "_" + kLayoutNames[layoutIndex] + " " + Describe(s);
    e.src = moxtest::InterleavedSide(stride, sizeof(S), moxtest::SampleKindOf<S>());
    e.dst = moxtest::InterleavedSide(stride, sizeof(D), moxtest::SampleKindOf<D>());
    e.checks = {Check::kNullSrc, Check::kNullDst, Check::kSize};
    const auto fn = Exports<P>::kFn[layoutIndex];
    e.call = [fn, s](const Call<S, D>& c) {
        WorkBuffer buffer(std::max(1, c.w()), s);
        return fn(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi, s.noise, s.kind, s.levels, buffer.data());
    };
    e.drive = [s](const Call<S, D>& c, Isa isa) {
        WorkBuffer buffer(std::max(1, c.w()), s);
        return rb::ReduceBits<P>({.src = c.Src(),
                                  .srcStep = c.SrcStep(),
                                  .dst = c.Dst(),
                                  .dstStep = c.DstStep(),
                                  .roi = c.roi,
                                  .noise = s.noise,
                                  .ditherKind = s.kind,
                                  .levels = s.levels,
                                  .layout = s.layout,
                                  .buffer = buffer.data()},
                                 isa);
    };
    if constexpr (std::is_same_v<S, float>) e.edgeFill = moxtest::FloatFill(EdgeValues<float>());
    if constexpr (std::is_same_v<S, D>) e.inPlace = {0};  // 8u, 16u, 16s in place
    return e;
}

// Every export once: half of them (alternating by layout and pair) with
// error diffusion, the others plain or ordered, kinds, noise levels and
// level counts rotating. The dense run below takes every combination.
template <class P>
std::vector<ExportCase<typename P::Src, typename P::Dst>> Cases() {
    std::vector<ExportCase<typename P::Src, typename P::Dst>> cases;
    const std::vector<int> levels = SomeLevels<P>();
    const int noises[3] = {0, 30, 100};
    const int pair = static_cast<int>(sizeof(typename P::Src) + sizeof(typename P::Dst)) + P::kSignedSource;
    for (int li = 0; li < 4; ++li) {
        const int k = li + 4 * pair;
        const int kind = (li + pair) % 2 ? 1 + k % 3 : k % 3 ? 4 : 0;
        cases.push_back(Case<P>(li, {.layout = kLayoutCodes[li], .kind = kind, .levels = levels[k % levels.size()],
                                     .noise = noises[k % 3]}));
    }
    return cases;
}

template <class P>
class ReduceBitsHarness : public ::testing::Test {};
TYPED_TEST_SUITE(ReduceBitsHarness, AllPairs, PairNames);

TYPED_TEST(ReduceBitsHarness, Sweep) {
    for (const auto& e : Cases<TypeParam>()) moxtest::ExpectSweep(e);
}

TYPED_TEST(ReduceBitsHarness, VectorSetSelected) {
    for (const auto& e : Cases<TypeParam>()) moxtest::ExpectVectorSetSelected(e);
}

// Offsets past 2^31 bytes: the plain and ordered row walk and the diffusion
// passes, on both code paths.
TEST(ReduceBitsRows, FarRows) {
    for (Isa isa : moxtest::AllIsas()) {
        moxtest::ExpectFarRows(Case<rb::Pair16s8u>(1, {.layout = rb::kLayoutC3, .kind = 0, .levels = 9}), isa);
        moxtest::ExpectFarRows(Case<rb::Pair32f16u>(2, {.layout = rb::kLayoutAC4, .kind = 4, .levels = 9, .noise = 7}),
                               isa);
        moxtest::ExpectFarRows(Case<rb::Pair8u>(0, {.layout = rb::kLayoutC1, .kind = 3, .levels = 5, .noise = 20}), isa,
                               19);
    }
}

template <class P>
class ReduceBitsDense : public ::testing::Test {};
TYPED_TEST_SUITE(ReduceBitsDense, AllPairs, PairNames);

// Base against vector code over every layout, kind and noise 0, 30 and 100,
// rounding to nearest and down, on widths around the vector blocks and
// heights around the diffusion's groups of 16 rows; 1041 columns take the
// noise tables past their 1024 entries.
TYPED_TEST(ReduceBitsDense, VectorEqualsBase) {
    using P = TypeParam;
    using S = typename P::Src;
    using D = typename P::Dst;
    if (moxtest::VectorIsas().empty()) GTEST_SKIP() << "no vector code path on this processor";
#if defined(__SANITIZE_ADDRESS__)
    const std::vector<int> widths = {1, 3, 16, 17, 33, 70};
    const std::vector<int> heights = {1, 2, 17, 34};
#else
    const std::vector<int> widths = {1, 2, 3, 5, 8, 15, 16, 17, 31, 33, 47, 64, 65, 100, 131, 257, 1041};
    const std::vector<int> heights = {1, 2, 3, 5, 15, 16, 17, 33, 34};
#endif
    const std::vector<int> levels = SomeLevels<P>();
    moxtest::Random rng(99);
    int k = 0;
    for (moxtest::Rounding mode : {moxtest::Rounding::kNearest, moxtest::Rounding::kDown}) {
        moxtest::ScopedRounding rounding(mode);
        for (int layout : kLayoutCodes)
            for (int kind = 0; kind <= 4; ++kind)
                for (int noise : {0, 30, 100}) {
                    if (kind == 0 && noise != 0) continue;  // kind 0 ignores the noise
                    for (int w : widths) {
                        const int h = heights[k % heights.size()];
                        const Setting s{.layout = layout, .kind = kind, .levels = levels[k++ % levels.size()],
                                        .noise = noise};
                        const int stride = rb::LayoutStride(layout);
                        Samples<S> src(w, h, stride);
                        FillSamples(src, rng);
                        Samples<D> base(w, h, stride);
                        for (D& v : base.v) v = static_cast<D>(rng.Int(0, 65535));
                        Samples<D> vec = base;
                        ASSERT_EQ(Reduce<P>(src, base, s, int(Isa::kBase)), StatusOk);
                        for (Isa isa : moxtest::VectorIsas()) {
                            ASSERT_EQ(Reduce<P>(src, vec, s, int(isa)), StatusOk);
                            ASSERT_TRUE(SameSamples(vec, base)) << Describe(s) << " " << w << " x " << h << " "
                                                                << moxtest::RoundingName(mode);
                        }
                    }
                }
    }
}

}  // namespace
