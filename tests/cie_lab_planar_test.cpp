// Planar Lab, 32-bit and 64-bit float: the check order of the P3R and P3R_L
// exports (step arrays first in P3R), the sweep on both code paths, rows far
// apart, the merged contiguous image against row by row, and the 32-bit
// planes against the interleaved export.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cie/lab_forms.h"
#include "support/family_harness.h"

namespace {

using moxcc::Isa;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
namespace cie = moxcc::cie;

// The 32-bit form: step arrays hold int32_t byte steps and the size is a RoiSize. P3RL differs in
// taking int64_t steps and a RoiSize64.
template <class T>
using P3R = Status (*)(const T* const*, const int32_t*, T* const*, const int32_t*, RoiSize);
template <class T>
using P3RL = Status (*)(const T* const*, const int64_t*, T* const*, const int64_t*, RoiSize64);
// The implementation behind both exports takes the code path as an argument, so a test can run
// each Isa in turn instead of relying on the export's own choice.
template <class T>
using Body = Status (*)(const T* const*, const int64_t*, T* const*, const int64_t*, RoiSize64, Isa);

// Gives null when the case asks for a missing step array, so the null checks see a real null
// pointer. Otherwise the pointer refers to storage inside the Call, which must outlive its use.
template <class T>
const int64_t* StepsL(const Call<T, T>& c, bool src) {
    if (src) return c.nullSrcSteps ? nullptr : c.srcStepsL.data();
    return c.nullDstSteps ? nullptr : c.dstStepsL.data();
}

// Source and destination share this layout: three separate planes of one T per pixel, each plane
// with a step of its own.
template <class T>
moxtest::SideLayout Planes() {
    return moxtest::PlanesSide(
        std::vector<moxtest::PlaneLayout>(3, {.elemBytes = int(sizeof(T)), .kind = moxtest::Sample::kFloat}),
        moxtest::Steps::kPerPlane);
}

// The returned fill captures just the lab flag and rebuilds its value list on each call from the
// generator passed in, so a given generator state gives the same planes again.
template <class T>
moxtest::SourceFill Values(bool lab) {
    return [lab](std::vector<moxtest::Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        std::vector<T> v;
        if constexpr (sizeof(T) == 4) {
            for (float f : moxtest::FloatEdgeValues({cie::kCieThreshold, 1.0f})) v.push_back(f);
        } else {
            for (double d : moxtest::DoubleEdgeValues({double(cie::kCieThreshold), 1.0})) v.push_back(d);
        }
        // Lab sources span -150 to 150 in steps of 1/4096. RGB sources span -0.25 to 1.25, since
        // -2^20 / 2^22 = -0.25 and 5 * 2^20 / 2^22 = 1.25. The numerators stay below 2^24 and the
        // divisors are powers of two, so the values are exact in float as well.
        for (int i = 0; i < 400; ++i)
            v.push_back(lab ? rng.Int(-150 << 12, 150 << 12) / T(1 << 12) : rng.Int(-1 << 20, 5 << 20) / T(4 << 20));
        if constexpr (sizeof(T) == 4) {
            moxtest::FloatFill(v)(planes, w, h, rng);
        } else {
            moxtest::DoubleFill(v)(planes, w, h, rng);
        }
    };
}

// The P3R export (steps widened to 64 bits) and the P3R_L one, the second
// with 64-bit steps and size.
template <class T>
std::vector<ExportCase<T, T>> Cases(const std::string& name, P3R<T> p3r, P3RL<T> p3rl, Body<T> body, bool lab) {
    // Both cases share this driver, because the two exports differ in argument widths and check
    // order but are held to the same body.
    const auto drive = [body](const Call<T, T>& c, Isa isa) {
        return body(c.SrcPlanes(), StepsL(c, true), c.DstPlanes(), StepsL(c, false), RoiSize64{c.w(), c.h()}, isa);
    };
    const auto planes = Planes<T>();
    // The order of each checks list is itself the expectation. P3R looks at both step arrays
    // before any plane pointer; P3R_L finishes the source planes and steps before the destination
    // ones. Reordering an entry changes what the test demands.
    return {
        {.name = "moxi" + name + "_P3R",
         .src = planes,
         .dst = planes,
         .checks = {Check::kSrcSteps, Check::kDstSteps, Check::kNullSrc, Check::kNullDst, Check::kSrcPlanes,
                    Check::kDstPlanes, Check::kSize},
         .inPlace = {0, 1, 2},
         .call =
             [p3r](const Call<T, T>& c) {
                 // Steps and size go in at 32 bits here, so the widening inside the export is part
                 // of what runs.
                 return p3r(c.SrcPlanes(), c.SrcStepArray(), c.DstPlanes(), c.DstStepArray(), c.roi);
             },
         .drive = drive,
         .edgeFill = Values<T>(lab)},
        {.name = "moxi" + name + "_P3R_L",
         .src = planes,
         .dst = planes,
         .checks = {Check::kNullSrc, Check::kNullDst, Check::kSrcPlanes, Check::kSrcSteps, Check::kDstPlanes,
                    Check::kDstSteps, Check::kSize},
         .inPlace = {0, 1, 2},
         .call =
             [p3rl](const Call<T, T>& c) {
                 return p3rl(c.SrcPlanes(), StepsL(c, true), c.DstPlanes(), StepsL(c, false), RoiSize64{c.w(), c.h()});
             },
         .drive = drive,
         .edgeFill = Values<T>(lab)}};
}

// The last argument describes the source, not the result: false fills with RGB values, true with
// Lab values.
std::vector<ExportCase<float, float>> Exports32f() {
    auto a = Cases<float>("RGBToLab_32f", moxiRGBToLab_32f_P3R, moxiRGBToLab_32f_P3R_L, cie::RGBToLab_32f_P3R, false);
    auto b = Cases<float>("LabToRGB_32f", moxiLabToRGB_32f_P3R, moxiLabToRGB_32f_P3R_L, cie::LabToRGB_32f_P3R, true);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<ExportCase<double, double>> Exports64f() {
    auto a = Cases<double>("RGBToLab_64f", moxiRGBToLab_64f_P3R, moxiRGBToLab_64f_P3R_L, cie::RGBToLab_64f_P3R, false);
    auto b = Cases<double>("LabToRGB_64f", moxiLabToRGB_64f_P3R, moxiLabToRGB_64f_P3R_L, cie::LabToRGB_64f_P3R, true);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Planar32f : public moxtest::ExportSuite<float> {};
class Planar64f : public moxtest::ExportSuite<double> {};
MOXTEST_EXPORT_SUITE(Cie, Planar32f, Exports32f());
MOXTEST_EXPORT_SUITE(Cie, Planar64f, Exports64f());

// 64-bit row offsets past 2^31 bytes, both step signs.
TEST(LabPlanarRows, FarRows) {
    for (Isa isa : moxtest::AllIsas()) {
        // The P3R cases carry the same driver as their _L partners, so running the _L ones covers
        // the body once.
        for (const auto& e : Exports32f())
            if (e.name.ends_with("_L")) moxtest::ExpectFarRows(e, isa);
        for (const auto& e : Exports64f())
            if (e.name.ends_with("_L")) moxtest::ExpectFarRows(e, isa);
    }
}

// The checks around the widening: a null step array before anything else,
// a null third plane, a zero width, a negative width that stays negative.
TEST(LabPlanarChecks, NamedCases) {
    // Each row is 16 floats, which matches the 64-byte steps below. Source and destination share
    // the buffers because each call is expected to return an error.
    float buf[3][16] = {};
    const float* src[3] = {buf[0], buf[1], buf[2]};
    float* dst[3] = {buf[0], buf[1], buf[2]};
    const int32_t steps[3] = {64, 64, 64};
    const int64_t stepsL[3] = {64, 64, 64};
    EXPECT_EQ(moxiRGBToLab_32f_P3R(src, nullptr, dst, steps, {4, 1}), StatusNullPointer);
    // Several errors at once: null source planes, null destination steps and an empty size. The
    // null pointer status must win over the bad size.
    EXPECT_EQ(moxiRGBToLab_32f_P3R(nullptr, steps, dst, nullptr, {0, 0}), StatusNullPointer);
    EXPECT_EQ(moxiRGBToLab_32f_P3R_L(src, nullptr, dst, stepsL, {4, 1}), StatusNullPointer);
    float* noThird[3] = {buf[0], buf[1], nullptr};
    EXPECT_EQ(moxiLabToRGB_32f_P3R(src, steps, noThird, steps, {4, 1}), StatusNullPointer);
    EXPECT_EQ(moxiLabToRGB_32f_P3R(src, steps, dst, steps, {0, 1}), StatusBadSize);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int. Widened
    // with its sign it stays negative; widened as unsigned it would become a large positive width.
    EXPECT_EQ(moxiLabToRGB_32f_P3R(src, steps, dst, steps, {-2147483647 - 1, 1}), StatusBadSize);
    // A height of zero is refused even when the width, 2^32, needs more than 32 bits.
    EXPECT_EQ(moxiLabToRGB_32f_P3R_L(src, stepsL, dst, stepsL, {int64_t{1} << 32, 0}), StatusBadSize);
    EXPECT_EQ(moxiLabToRGB_32f_P3R_L(src, stepsL, dst, stepsL, {-(int64_t{1} << 32), 1}), StatusBadSize);
}

// Six planes of contiguous rows (every step the row length) convert as one
// row: the same bytes as row by row, on every code path, for odd widths too.
template <class T>
void ExpectMergedAsRows(Body<T> body) {
    // With five rows these widths merge into rows of 5, 15, 35, 65 and 200 pixels, so a pixel's
    // place in a vector block can differ between the merged and the single-row run.
    for (int w : {1, 3, 7, 13, 40}) {
        const int h = 5;
        std::vector<T> in[3], merged[3], rows[3];
        moxtest::Random rng(w);
        for (int k = 0; k < 3; ++k) {
            in[k].resize(w * h);
            for (T& v : in[k]) v = rng.Int(-100 << 10, 100 << 10) / T(1 << 10);
            merged[k].assign(w * h, T(7));
            rows[k].assign(w * h, T(7));
        }
        const T* src[3] = {in[0].data(), in[1].data(), in[2].data()};
        // The step is in bytes and equals the row length, so no gap separates the rows: 13 floats
        // give 52, 13 doubles 104.
        const int64_t step = w * int64_t{sizeof(T)};
        const int64_t steps[3] = {step, step, step};
        for (Isa isa : moxtest::AllIsas()) {
            T* md[3] = {merged[0].data(), merged[1].data(), merged[2].data()};
            ASSERT_EQ(body(src, steps, md, steps, {w, h}, isa), StatusOk);
            T* rd[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
            for (int y = 0; y < h; ++y) {
                // Pointers advance in elements while steps count bytes. For floats with w 3, row 2
                // starts 6 elements on, which is 24 bytes or two steps of 12.
                const T* s1[3] = {src[0] + y * w, src[1] + y * w, src[2] + y * w};
                T* d1[3] = {rd[0] + y * w, rd[1] + y * w, rd[2] + y * w};
                // A height of one leaves nothing to merge, and the base path makes this the common
                // reference for each Isa.
                ASSERT_EQ(body(s1, steps, d1, steps, {w, 1}, Isa::kBase), StatusOk);
            }
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(std::memcmp(merged[k].data(), rows[k].data(), w * h * sizeof(T)), 0)
                    << "w " << w << " plane " << k << " " << moxtest::IsaName(isa);
        }
    }
}

// Only Lab to RGB is run here. RGBToLab_64f treats the last pixel of an odd row differently, so
// merging five rows of 3 would leave pixel 14 alone with that form instead of one pixel in each
// row.
TEST(LabPlanarMerge, ContiguousImageAsOneRow) {
    ExpectMergedAsRows<float>(cie::LabToRGB_32f_P3R);
    ExpectMergedAsRows<double>(cie::LabToRGB_64f_P3R);
}

// 32-bit planes give the bytes of moxiRGBToLab_32f_C3R on the same pixels.
TEST(LabPlanar32f, EqualsInterleaved) {
    const int w = 77, h = 3;
    std::vector<float> rgb(3 * w * h), lab(3 * w * h), planes[3], out[3];
    moxtest::Random rng(8);
    std::vector<float> values = moxtest::FloatEdgeValues({cie::kCieThreshold, 1.0f});
    // About three values in four are random in -0.25 to 1.25; the others come from the edge list,
    // which includes the threshold.
    for (float& v : rgb)
        v = rng.Int(0, 3) ? rng.Int(-1 << 20, 5 << 20) / float(4 << 20) : values[rng.Int(0, int(values.size()) - 1)];
    for (int k = 0; k < 3; ++k) {
        planes[k].resize(w * h);
        out[k].resize(w * h);
        for (int i = 0; i < w * h; ++i) planes[k][i] = rgb[3 * i + k];
    }
    // Three floats make a pixel of 12 bytes, so a row of 77 takes 924. This one result is the
    // reference for the planar body on each Isa.
    ASSERT_EQ(moxiRGBToLab_32f_C3R(rgb.data(), 12 * w, lab.data(), 12 * w, {w, h}), StatusOk);
    const float* src[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    for (Isa isa : moxtest::AllIsas()) {
        float* dst[3] = {out[0].data(), out[1].data(), out[2].data()};
        const int64_t steps[3] = {4 * w, 4 * w, 4 * w};
        ASSERT_EQ(cie::RGBToLab_32f_P3R(src, steps, dst, steps, {w, h}, isa), StatusOk);
        // Comparing bytes tells 0 from -0 and lets equal NaN patterns match, which a
        // floating-point comparison would not.
        for (int i = 0; i < w * h; ++i)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(std::memcmp(&out[k][i], &lab[3 * i + k], 4), 0)
                    << "pixel " << i << " " << moxtest::IsaName(isa);
    }
    // Capped at 1: (2, 2, 2) gives L = 100.
    const float two[3] = {2, 2, 2};
    float l = 0, a = 0, b = 0;
    const float* s2[3] = {&two[0], &two[1], &two[2]};
    float* d2[3] = {&l, &a, &b};
    const int32_t st[3] = {4, 4, 4};
    ASSERT_EQ(moxiRGBToLab_32f_P3R(s2, st, d2, st, {1, 1}), StatusOk);
    // Without the cap, L would be 116 * cbrt(2) - 16, about 130.15.
    EXPECT_EQ(l, 100.0f);
}

// The last pixel of an odd row forms z's cube root with the fused rest: a
// pixel where the two forms differ keeps its form by position.
TEST(LabPlanar64f, LastPixelOfAnOddRow) {
    moxtest::Random rng(6);
    double p[3];
    // The fixed seed makes the search repeatable. It stops at the first pixel, with samples from
    // 2^-10 to 1, for which the two forms differ in at least one channel.
    for (;;) {
        for (double& v : p) v = rng.Int(1 << 10, 1 << 20) / double(1 << 20);
        if (cie::lab::RgbToLab64f<false>(p[0], p[1], p[2]) != cie::lab::RgbToLab64f<true>(p[0], p[1], p[2])) break;
    }
    const auto inner = cie::lab::RgbToLab64f<false>(p[0], p[1], p[2]),
               last = cie::lab::RgbToLab64f<true>(p[0], p[1], p[2]);
    for (Isa isa : moxtest::AllIsas()) {
        for (int w : {1, 2, 3, 8, 9, 16, 17}) {
            std::vector<double> in[3], out[3];
            // The whole row holds the same pixel, so a difference between outputs can come only
            // from position.
            for (int k = 0; k < 3; ++k) in[k].assign(w, p[k]), out[k].assign(w, 0);
            const double* src[3] = {in[0].data(), in[1].data(), in[2].data()};
            double* dst[3] = {out[0].data(), out[1].data(), out[2].data()};
            const int64_t steps[3] = {8 * w, 8 * w, 8 * w};
            ASSERT_EQ(cie::RGBToLab_64f_P3R(src, steps, dst, steps, {w, 1}, isa), StatusOk);
            for (int x = 0; x < w; ++x) {
                // Even widths expect the inner form throughout. At w 9, x 0 to 7 expect inner and
                // x 8 expects last; at w 1 the sole pixel expects last.
                const auto& want = (w & 1) && x == w - 1 ? last : inner;
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(out[k][x], want[k]) << "w " << w << " x " << x << " " << moxtest::IsaName(isa);
            }
        }
    }
}

}  // namespace
