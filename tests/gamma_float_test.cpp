// Gamma correction of floats and the float run routines: the constants
// against their decimal values, the range check before every other, each
// export's checks, a model written from the description (calling the real
// VectorPow) against every export on random data, ranges and threshold
// neighbours, base against vector code over the sweep and in upward
// rounding, block boundaries, the fourth sample, the x87 flags, both mends,
// and the run routines' edge cases.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "frame/utility.h"
#include "point_ops/float_runs.h"
#include "point_ops/gamma_float_forms.h"
#include "support/family_harness.h"
#include "support/fake_vividuv.h"
#include "support/rounding.h"
#include "vector_power/vector_power.h"

namespace {

using moxcc::Isa;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
using moxtest::Rounding;
using moxtest::ScopedRounding;
namespace po = moxcc::point_ops;
using po::GammaForm;

// Comparing bit patterns tells -0 from +0 and one NaN from another, which == on floats cannot do.
uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// ------------------------------------------------------------- constants
// The decimal values, rounded by the compiler, and the documented exact ones.
TEST(GammaFloatForms, ConstantsAreTheNearestSinglesOfTheirDecimals) {
    EXPECT_EQ(po::kGammaFwdExponent, 0.45f);
    EXPECT_EQ(po::kGammaInvExponent, 2.2222223f);
    // The quotient is formed in double and rounded to float once, and must land on the same float
    // as the decimal literal above.
    EXPECT_EQ(po::kGammaInvExponent, static_cast<float>(1 / 0.45));
    EXPECT_EQ(po::kGammaGain, 1.099f);
    EXPECT_EQ(po::kGammaOffset, -0.099f);
    EXPECT_EQ(po::kGammaSlope, 4.5f);
    EXPECT_EQ(po::kGammaFwdThreshold, 0.018f);
    EXPECT_EQ(po::kGammaInvThreshold, 0.0812f);
    EXPECT_EQ(po::kGammaInvSlope, 0.22222222f);
    EXPECT_EQ(po::kGammaRcpGain, 0.9099181f);
    EXPECT_EQ(po::kGammaInvOffset, 0.09008189f);
    // Widening a float to double is exact, so this pins the bits of the single offset. The double
    // offset on the next line differs from it in the ninth decimal, so neither can stand in for
    // the other.
    EXPECT_EQ(static_cast<double>(po::kGammaInvOffset), 0.09008189290761948);
    EXPECT_EQ(po::kGammaInvOffsetD, 0.09008189432684999);
}

// ------------------------------------------------------------- the model
// Written from the description, one sample at a time, with the real power.
float Pow(float b, float e) {
    // The model takes its power from the same VectorPow as the library, one sample at a time on
    // the base path. It therefore checks the arithmetic and branch choice around the power, not
    // the power's own accuracy.
    float out;
    (void)moxcc::VectorPow(&b, e, &out, 1, Isa::kBase);
    return out;
}
// `copies`: the C3 and planar forms shift by bit copies when vMin is +-0
// (d is x, y stays as it is).
float Model(float x, float vMin, float vMax, bool forward, bool dbl, bool copies = false) {
    // The comparison holds for -0 as well as +0. From here on copies means that neither the
    // subtraction before nor the addition after takes place.
    copies = copies && vMin == 0.0f;
    const float r = vMax - vMin, d = copies ? x : x - vMin;
    float y;
    if (forward) {
        bool lin;
        float t;
        // The double form is also taken by single-precision exports when 1 / r overflows a float.
        // A range of 2^-140 has the reciprocal 2^140, past the largest float but well inside
        // double.
        if (dbl || std::isinf(1.0f / r)) {
            const double td = static_cast<double>(d) * (1.0 / static_cast<double>(r));
            // The test reads the product before it is rounded to float. A product just below
            // 0.018f that would round up to it is still linear here, while the single form sends
            // it to the power branch.
            lin = td < static_cast<double>(0.018f);
            t = static_cast<float>(td);
        } else {
            t = d * (1.0f / r);
            lin = t < 0.018f;
        }
        // The power is computed even when the linear branch wins. For x below vMin its argument is
        // negative, but such an x is linear and the result is dropped.
        const float p = Pow(t, 0.45f);
        // The linear branch needs no range: scaling d by 1 / r and back by r cancels. The curve
        // works on the 0 to 1 scale, so its result is multiplied by r. The fma rounds once; a
        // separate multiply and add could differ in the last bit.
        y = lin ? 4.5f * d : r * std::fmaf(1.099f, p, -0.099f);
    } else {
        bool lin;
        float b;
        if (dbl || std::isinf(1.0f / r)) {
            const double rd = 1.0 / static_cast<double>(r);
            // The threshold is tested on the scaled difference, while the power's argument is
            // built separately from d. Merging the two would change the rounding.
            lin = static_cast<double>(d) * rd < static_cast<double>(0.0812f);
            // The reciprocal is first multiplied by 1 / 1.099, then the fma adds the offset. This
            // folds (t + 0.099) / 1.099 into one multiply-add, with one more rounding when the
            // result becomes a float.
            b = static_cast<float>(std::fma(static_cast<double>(d), rd * 0.9099181294441223, 0.09008189432684999));
        } else {
            const float rs = 1.0f / r;
            lin = d * rs < 0.0812f;
            // For x = vMax, d * rs is about 1, so b is about 0.9099181 + 0.0900819 = 1. Its power
            // is 1 and the result is r, which the final shift turns into vMax.
            b = std::fmaf(d, rs * 0.9099181f, 0.09008189f);
        }
        const float p = Pow(b, 2.2222223f);
        y = lin ? d * 0.22222222f : r * p;
    }
    // Adding +0 would turn a result of -0 into +0, so the copying forms return y as it is.
    return copies ? y : y + vMin;
}

// ------------------------------------------------------------- exports

enum class Layout { kC3, kC3I, kAC4, kAC4I, kP3, kIP3 };
// Each entry fills just the function pointer that fits its layout and leaves the others null. Code
// that calls through an entry must therefore switch on layout first.
struct FloatExport {
    std::string name;
    Layout layout;
    // dbl says in which precision the export scales d and tests the threshold. It belongs to the
    // single export and cannot be derived from its layout or direction.
    bool forward, dbl;
    Status (*c3)(const float*, int32_t, float*, int32_t, RoiSize, float, float) = nullptr;
    Status (*inPlace)(float*, int32_t, RoiSize, float, float) = nullptr;
    Status (*p3)(const float* const[3], int32_t, float* const[3], int32_t, RoiSize, float, float) = nullptr;
    Status (*ip3)(float* const[3], int32_t, RoiSize, float, float) = nullptr;
    // Gives the library's name for the same direction and precision, so that the sweep can call
    // the inner routines in the form the export is expected to use.
    GammaForm Form() const {
        return forward ? (dbl ? GammaForm::kForwardDouble : GammaForm::kForwardSingle)
                       : (dbl ? GammaForm::kInverseDouble : GammaForm::kInverseSingle);
    }
    // Planar layouts count as one channel because each plane is stored on its own. The tests below
    // also use the 1 to recognise a planar export and the 4 to find fourth samples.
    int Channels() const {
        return layout == Layout::kAC4 || layout == Layout::kAC4I ? 4
               : layout == Layout::kC3 || layout == Layout::kC3I ? 3
                                                                 : 1;
    }
};

// Precision varies within a layout: forward AC4R is single but AC4IR is double, and P3R is single
// forward but double inverse. The static vector is built once, so the references handed out stay
// valid.
const std::vector<FloatExport>& Exports() {
    static const std::vector<FloatExport> v = {
        {"moxiGammaFwd_32f_C3R", Layout::kC3, true, false, moxiGammaFwd_32f_C3R},
        {"moxiGammaFwd_32f_C3IR", Layout::kC3I, true, false, nullptr, moxiGammaFwd_32f_C3IR},
        {"moxiGammaFwd_32f_AC4R", Layout::kAC4, true, false, moxiGammaFwd_32f_AC4R},
        {"moxiGammaFwd_32f_AC4IR", Layout::kAC4I, true, true, nullptr, moxiGammaFwd_32f_AC4IR},
        {"moxiGammaFwd_32f_P3R", Layout::kP3, true, false, nullptr, nullptr, moxiGammaFwd_32f_P3R},
        {"moxiGammaFwd_32f_IP3R", Layout::kIP3, true, false, nullptr, nullptr, nullptr, moxiGammaFwd_32f_IP3R},
        {"moxiGammaInv_32f_C3R", Layout::kC3, false, false, moxiGammaInv_32f_C3R},
        {"moxiGammaInv_32f_C3IR", Layout::kC3I, false, false, nullptr, moxiGammaInv_32f_C3IR},
        {"moxiGammaInv_32f_AC4R", Layout::kAC4, false, true, moxiGammaInv_32f_AC4R},
        {"moxiGammaInv_32f_AC4IR", Layout::kAC4I, false, true, nullptr, moxiGammaInv_32f_AC4IR},
        {"moxiGammaInv_32f_P3R", Layout::kP3, false, true, nullptr, nullptr, moxiGammaInv_32f_P3R},
        {"moxiGammaInv_32f_IP3R", Layout::kIP3, false, true, nullptr, nullptr, nullptr, moxiGammaInv_32f_IP3R},
    };
    return v;
}

// One row of `w` pixels through an export (vMin, vMax): the destination
// samples; AC4 fourth samples keep the source's (in place) or a marker.
std::vector<float> Convert(const FloatExport& e, const std::vector<float>& in, int w, float vMin, float vMax,
                           Status* status = nullptr) {
    // The destination starts at -7, so samples the export leaves alone can be recognised.
    // MatchesModel relies on that value for the fourth samples of the AC4 form with a separate
    // destination.
    const int c = e.Channels();
    std::vector<float> src(in), dst(in.size(), -7.0f);
    // The step is in bytes for a row without padding: 100 pixels of three channels give 1200. The
    // planar cases use their own plane step instead.
    const int32_t step = c * w * 4;
    Status s = StatusOk;
    switch (e.layout) {
        case Layout::kC3:
        case Layout::kAC4: s = e.c3(src.data(), step, dst.data(), step, {w, 1}, vMin, vMax); break;
        case Layout::kC3I:
        case Layout::kAC4I:
            // The in-place forms work on a copy, so the caller can still compare the result with
            // its unchanged input.
            dst = src;
            s = e.inPlace(dst.data(), step, {w, 1}, vMin, vMax);
            break;
        case Layout::kP3:
        case Layout::kIP3: {
            // Three planes of w samples: in[0..w), in[w..2w), in[2w..3w).
            const int pw = w / 3;
            if (e.layout == Layout::kIP3) dst = src;
            // For planar layouts w counts the samples of all three planes together and must be a
            // multiple of three, which Layout4 arranges by padding.
            const float* const sp[3] = {src.data(), src.data() + pw, src.data() + 2 * pw};
            float* const dp[3] = {dst.data(), dst.data() + pw, dst.data() + 2 * pw};
            s = e.layout == Layout::kP3 ? e.p3(sp, pw * 4, dp, pw * 4, {pw, 1}, vMin, vMax)
                                        : e.ip3(dp, pw * 4, {pw, 1}, vMin, vMax);
            break;
        }
    }
    if (status) *status = s;
    return dst;
}

// The samples' pixels: `values` laid out for the export's layout (AC4: the
// fourth sample of each pixel a marker); returns the samples and the width.
std::vector<float> Layout4(const FloatExport& e, const std::vector<float>& values, int* w) {
    if (e.Channels() == 4) {
        *w = static_cast<int>((values.size() + 2) / 3);
        // The pixel count is rounded up and channels without a value stay at 0.5. Seven values
        // give 3 pixels and 12 samples, and value 4 lands in pixel 1, channel 1, at index 5.
        std::vector<float> v(4 * *w, 0.5f);
        for (size_t i = 0; i < values.size(); ++i) v[4 * (i / 3) + i % 3] = values[i];
        // The pixel number goes into the NaN's payload, so each marker is different. Arithmetic on
        // a signalling NaN would set its quiet bit, and a fourth sample moved from another pixel
        // would carry the wrong number; the bit comparison sees both.
        for (int k = 0; k < *w; ++k) v[4 * k + 3] = std::bit_cast<float>(0x7fa00000u + k);  // signalling NaNs
        return v;
    }
    const int per = e.Channels() == 3 ? 3 : 3;  // planar: three planes of size/3
    // Three-channel and planar data are padded with 0.5 to a multiple of three. The width returned
    // is in pixels for three channels, but the total sample count for planar, which Convert splits
    // into planes.
    std::vector<float> v(values);
    while (v.size() % per) v.push_back(0.5f);
    *w = e.Channels() == 3 ? static_cast<int>(v.size() / 3) : static_cast<int>(v.size());
    return v;
}

::testing::AssertionResult MatchesModel(const FloatExport& e, const std::vector<float>& values, float vMin,
                                        float vMax) {
    int w;
    const std::vector<float> in = Layout4(e, values, &w);
    Status s;
    const std::vector<float> got = Convert(e, in, w, vMin, vMax, &s);
    if (s != StatusOk) return ::testing::AssertionFailure() << e.name << " status " << s;
    const int c = e.Channels();
    for (size_t i = 0; i < in.size(); ++i) {
        if (c == 4 && i % 4 == 3) {
            // In place, the fourth sample must keep the source's bits. With a separate destination
            // it must still hold the -7 that Convert put there, which shows it was not written.
            const float want = e.layout == Layout::kAC4I ? in[i] : -7.0f;
            if (Bits(got[i]) != Bits(want)) return ::testing::AssertionFailure() << e.name << " alpha " << i;
            continue;
        }
        // The last argument allows bit copies for all layouts but AC4; the model acts on it only
        // when vMin is zero.
        const float want = Model(in[i], vMin, vMax, e.forward, e.dbl, c != 4);
        // Results must agree in every bit, so the sign of a zero counts. Two NaNs match whatever
        // their payloads are.
        const bool same = Bits(got[i]) == Bits(want) || (std::isnan(got[i]) && std::isnan(want));
        if (!same)
            return ::testing::AssertionFailure()
                   << e.name << " sample " << i << " x " << in[i] << " [" << vMin << ", " << vMax << "]: " << got[i]
                   << " (0x" << std::hex << Bits(got[i]) << ") want " << want << " (0x" << Bits(want) << ")";
    }
    return ::testing::AssertionSuccess();
}

// Samples x near vMin + threshold * R whose d = x - vMin takes the single
// test one way and the double test the other, for a range.
std::vector<float> Disagreeing(float vMin, float vMax, float threshold, int count) {
    std::vector<float> out;
    // Both reciprocals come from the same float range, but rs is rounded to single and rd to
    // double. That difference is what moves some samples across the threshold.
    const float r = vMax - vMin, rs = 1.0f / r;
    const double rd = 1.0 / static_cast<double>(r);
    // The walk visits up to 3000 neighbouring floats downward, then upward, and stops at count
    // hits. The result may hold fewer than count or be empty, and the starting value can appear
    // twice because both walks begin there.
    for (float toward : {-kInf, kInf}) {
        float x = vMin + threshold * r;
        for (int i = 0; i < 3000 && static_cast<int>(out.size()) < count; ++i, x = std::nextafter(x, toward)) {
            const float d = x - vMin;
            // These are the two comparisons Model makes in its single and double forms, so a
            // sample kept here takes a different branch in each.
            if ((d * rs < threshold) != (static_cast<double>(d) * rd < static_cast<double>(threshold)))
                out.push_back(x);
        }
    }
    return out;
}

struct Range {
    float lo, hi;
};
// The set covers a zero minimum, where shifts may be copies, positive and negative minima, a range
// wholly below zero, a wide one and a narrow one of 1/256.
const Range kRanges[] = {{0.0f, 1.0f},   {10.0f, 20.0f},    {-0.25f, 1.5f},
                         {-3.0f, -1.0f}, {100.0f, 4000.0f}, {0.5f, 0.50390625f}};

std::vector<float> RandomSamples(Range r, int n, uint32_t rngSeed) {
    std::mt19937 rng(rngSeed);
    // The factor reaches a tenth of the range past both ends: for [10, 20] the samples run from 9
    // to 21. Values outside the range are processed too, not clamped, so the model must hold
    // there.
    std::uniform_real_distribution<float> u(-0.1f, 1.1f);
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(r.lo + (r.hi - r.lo) * u(rng));
    // Near both thresholds, both sides.
    for (float t : {0.018f, 0.0812f}) {
        const float x = r.lo + t * (r.hi - r.lo);
        float a = x, b = x;
        // a steps down and b steps up from the same float, giving the threshold itself twice and
        // five neighbours on each side.
        for (int k = 0; k < 6; ++k, a = std::nextafter(a, -kInf), b = std::nextafter(b, kInf)) {
            v.push_back(a);
            v.push_back(b);
        }
    }
    v.push_back(r.lo);
    v.push_back(r.hi);
    return v;
}

TEST(GammaFloatExports, EveryExportIsTheModel) {
    for (const FloatExport& e : Exports()) {
        // The seed starts again for each export, so all of them see the same random samples for a
        // given range and a failure can be repeated.
        uint32_t rngSeed = 1;
        for (Range r : kRanges) {
            std::vector<float> v = RandomSamples(r, 700, rngSeed++);
            // Samples for both thresholds go to both directions. Either list may be empty, for
            // example when 1 / R is exact in both precisions, so this test does not depend on
            // finding any.
            const std::vector<float> f = Disagreeing(r.lo, r.hi, 0.018f, 4), i = Disagreeing(r.lo, r.hi, 0.0812f, 4);
            v.insert(v.end(), f.begin(), f.end());
            v.insert(v.end(), i.begin(), i.end());
            // A NaN fails the threshold comparison and so takes the power branch, while -infinity
            // passes it and stays linear.
            for (float x : {kNaN, kInf, -kInf, 0.0f, -0.0f}) v.push_back(x);
            EXPECT_TRUE(MatchesModel(e, v, r.lo, r.hi));
        }
    }
}

// The inputs that tell the single test from the double one exist, and each
// export takes its own precision there.
TEST(GammaFloatExports, ThresholdNeighboursFollowEachExportsPrecision) {
    // 1/3 and 1/11 have no exact binary form, so the single and double reciprocals differ. With a
    // range of 1 both would be exact and the two tests would always agree.
    for (Range r : {Range{0.0f, 3.0f}, Range{0.0f, 11.0f}}) {
        for (const FloatExport& e : Exports()) {
            const float threshold = e.forward ? 0.018f : 0.0812f;
            const std::vector<float> v = Disagreeing(r.lo, r.hi, threshold, 6);
            // Without this check an empty list would let the comparison with the model pass while
            // testing nothing.
            ASSERT_FALSE(v.empty()) << "no disagreeing input for [" << r.lo << ", " << r.hi << "]";
            EXPECT_TRUE(MatchesModel(e, v, r.lo, r.hi));
            // The other precision's model gives another result on some of them.
            int w;
            const std::vector<float> in = Layout4(e, v, &w), got = Convert(e, in, w, r.lo, r.hi);
            int differs = 0;
            for (size_t k = 0; k < in.size(); ++k) {
                if (e.Channels() == 4 && k % 4 == 3) continue;
                // Here the model runs with the opposite precision. At least one sample must differ
                // from it, otherwise the data could not show which precision the export uses.
                differs += Bits(got[k]) != Bits(Model(in[k], r.lo, r.hi, e.forward, !e.dbl, e.Channels() != 4));
            }
            EXPECT_GT(differs, 0) << e.name;
        }
    }
}

TEST(GammaFloatExports, NamedValues) {
    for (const FloatExport& e : Exports()) {
        int w;
        // [0, 1]: 0 and 1 map to themselves; x = vMin gives vMin.
        std::vector<float> in = Layout4(e, {0.0f, 1.0f, 0.0f}, &w), got = Convert(e, in, w, 0.0f, 1.0f);
        // Three values make one pixel, or one sample in each of three planes, so got[0] to got[2]
        // answer the three inputs in order for all layouts.
        EXPECT_EQ(got[0], 0.0f) << e.name;
        EXPECT_EQ(got[1], 1.0f) << e.name;
        // At x = vMin the difference is 0, which lies below both thresholds. The linear branch
        // gives 0 and the shift back returns vMin exactly.
        for (Range r : kRanges) {
            in = Layout4(e, {r.lo, r.lo, r.lo}, &w);
            got = Convert(e, in, w, r.lo, r.hi);
            EXPECT_EQ(got[0], r.lo) << e.name << " vMin " << r.lo;
        }
        if (e.forward) {
            in = Layout4(e, {20.0f, 10.1f, 9.0f}, &w);
            got = Convert(e, in, w, 10.0f, 20.0f);
            // With R = 10, 20 has t = 1 and maps to 10 + 10. 10.1 has t = 0.01, below 0.018, so it
            // becomes 4.5 * 0.1 + 10 = 10.45. 9 has d = -1 and gives -4.5 + 10 = 5.5.
            EXPECT_EQ(got[0], 20.0f) << e.name;
            EXPECT_NEAR(got[1], 10.45f, 1e-5f) << e.name;
            EXPECT_NEAR(got[2], 5.5f, 1e-5f) << e.name;  // below vMin: the linear branch continues
        }
    }
}

// Rows of one value: every sample alike across the 128-pixel (384-sample)
// block boundaries.
TEST(GammaFloatExports, BlockBoundariesLeaveNoTrace) {
    for (const FloatExport& e : Exports()) {
        const bool planar = e.Channels() == 1;
        for (int w : planar ? std::vector<int>{383, 384, 385} : std::vector<int>{127, 128, 129}) {
            // 0.01 lies below both thresholds and 0.3 above both, so each direction is tried once
            // in its linear and once in its power branch.
            for (float x : {0.01f, 0.3f}) {
                const int samples = planar ? 3 * w : 3 * w;
                int width;
                const std::vector<float> in = Layout4(e, std::vector<float>(samples, x), &width);
                const std::vector<float> got = Convert(e, in, width, 0.0f, 1.0f);
                for (size_t k = 0; k < in.size(); ++k) {
                    if (e.Channels() == 4 && k % 4 == 3) continue;
                    // All inputs are equal, so a differing sample points to a block start or row
                    // tail that computes differently from the first sample.
                    ASSERT_EQ(Bits(got[k]), Bits(got[0])) << e.name << " width " << w << " sample " << k;
                }
            }
        }
    }
}

TEST(GammaFloatExports, RangeComesFirst) {
    for (const FloatExport& e : Exports()) {
        // Equal ends, reversed ends and a NaN at either end are all refused. A NaN makes each
        // ordered comparison false, so a check that only asks whether vMax is less than or equal
        // to vMin would let it through.
        for (Range bad : {Range{1.0f, 1.0f}, Range{2.0f, 1.0f}, Range{kNaN, 1.0f}, Range{0.0f, kNaN}}) {
            Status s = StatusOk;
            // The pointers, steps and size are invalid as well, so getting StatusBadRange proves
            // that the range is looked at before them.
            switch (e.layout) {
                case Layout::kC3:
                case Layout::kAC4: s = e.c3(nullptr, 0, nullptr, 0, {0, 0}, bad.lo, bad.hi); break;
                case Layout::kC3I:
                case Layout::kAC4I: s = e.inPlace(nullptr, 0, {0, 0}, bad.lo, bad.hi); break;
                case Layout::kP3: s = e.p3(nullptr, 0, nullptr, 0, {0, 0}, bad.lo, bad.hi); break;
                case Layout::kIP3: s = e.ip3(nullptr, 0, {0, 0}, bad.lo, bad.hi); break;
            }
            EXPECT_EQ(s, StatusBadRange) << e.name << " [" << bad.lo << ", " << bad.hi << "]";
        }
    }
}

// vMin = +-0: C3 and planar shift by bit copies (zero signs and NaN
// payloads kept through the linear branch); AC4 subtracts.
TEST(GammaFloatExports, ZeroMinimumShiftsByBitCopies) {
    const float negZero = -0.0f, payload = std::bit_cast<float>(0x7fc01234u);
    for (const FloatExport& e : Exports()) {
        for (float vMin : {0.0f, -0.0f}) {
            int w;
            const std::vector<float> in = Layout4(e, {negZero, payload, 0.0f}, &w);
            const std::vector<float> got = Convert(e, in, w, vMin, 1.0f);
            if (e.Channels() != 4) {
                // -0 is below the threshold and its product with the slope is -0. As nothing is
                // added afterwards, the sign survives.
                EXPECT_EQ(Bits(got[0]), Bits(negZero)) << e.name;
                EXPECT_TRUE(std::isnan(got[1])) << e.name;
            } else {
                // Model is called without copies here, so both shifts are computed. With vMin =
                // +0, -0 - 0 stays -0, but adding +0 gives +0; with vMin = -0 the subtraction
                // already gives +0.
                EXPECT_EQ(Bits(got[0]), Bits(Model(negZero, vMin, 1.0f, e.forward, e.dbl))) << e.name;
            }
        }
    }
}

// Mend: a range whose single reciprocal overflows is computed with the
// double reciprocal: x = vMin gives vMin, not NaN, and the model's double
// form holds.
TEST(GammaFloatExports, TinyRangesUseTheDoubleReciprocal) {
    // 2^-140 is a subnormal float. Its reciprocal overflows in single precision, and at x = vMin
    // the product 0 * infinity would be NaN.
    const float tiny = std::ldexp(1.0f, -140);
    ASSERT_TRUE(std::isinf(1.0f / tiny));
    for (const FloatExport& e : Exports()) {
        int w;
        // 2^-140 is far too small to change 1.0f, so all three samples equal vMin. The range used
        // with them is the single float step above 1, whose reciprocal 2^23 is still finite.
        const std::vector<float> in = Layout4(e, {1.0f, 1.0f + tiny, 1.0f - tiny}, &w);
        const std::vector<float> got = Convert(e, in, w, 1.0f, 1.0f + std::ldexp(1.0f, -23));
        EXPECT_EQ(got[0], 1.0f) << e.name;
        const std::vector<float> in2 = Layout4(e, {0.0f, tiny, 0.5f * tiny}, &w);
        const std::vector<float> g2 = Convert(e, in2, w, 0.0f, tiny);
        EXPECT_EQ(g2[0], 0.0f) << e.name;
        EXPECT_FALSE(std::isnan(g2[1])) << e.name;
        // Model switches to its double form for this range by itself, so exports marked single are
        // held to the double result too.
        EXPECT_TRUE(MatchesModel(e, {0.0f, tiny, 0.5f * tiny, 0.01f * tiny}, 0.0f, tiny)) << e.name;
    }
}

// Mend: rows of more than INT32_MAX floats reach the run routines in pieces
// that fit int32 and cover the row; shorter runs are one call.
TEST(GammaFloatExports, LongRowsGoToTheRunRoutinesInPieces) {
    // 3 * 715827883 is 2147483649, two more than INT32_MAX and the shortest three-channel row that
    // needs splitting. The last length is a row of the greatest int32 width with three channels.
    // No buffers are needed because only offsets and counts are looked at.
    for (int64_t n : {int64_t{1}, int64_t{INT32_MAX}, 3 * int64_t{715827883}, 3 * int64_t{INT32_MAX}}) {
        int64_t next = 0, calls = 0;
        po::ForEachRunPiece(n, [&](int64_t at, int32_t count) {
            // Each piece must start where the one before it ended, which rules out gaps and
            // overlaps. Together with the total checked after the loop, this shows that the row is
            // covered exactly once.
            EXPECT_EQ(at, next);
            EXPECT_GE(count, 1);
            next = at + count;
            ++calls;
        });
        EXPECT_EQ(next, n);
        if (n <= INT32_MAX) {
            EXPECT_EQ(calls, 1);
        }
    }
}

// Upward rounding: the model (in that mode) and base against vector.
TEST(GammaFloatExports, FollowTheCallersRoundingMode) {
    for (Rounding mode : {Rounding::kUp, Rounding::kTowardZero}) {
        // The guard sits inside the loop so that the export and the model both run in the chosen
        // mode, and the mode ends before the next one is set.
        ScopedRounding rounding(mode);
        for (const FloatExport& e : Exports()) {
            EXPECT_TRUE(MatchesModel(e, RandomSamples({-0.25f, 1.5f}, 300, 9), -0.25f, 1.5f))
                << moxtest::RoundingName(mode);
        }
    }
}

TEST(GammaFloatExports, X87FlagsClearAfterACall) {
    for (const FloatExport& e : Exports()) {
        // The division leaves the sticky zero-divide flag set, and the last instruction pops the
        // quotient so that the register stack is left as it was.
        __asm__ volatile("fld1\n\tfldz\n\tfdivrp\n\tfstp %%st(0)" ::: "st", "memory");  // zero divide
        // The mask 0x3f takes the six x87 exception flags. Checking that one is set first matters:
        // with clear flags at the start, the check after the call would prove nothing.
        ASSERT_NE(moxcc::GetX87Status() & 0x3f, 0u);
        int w;
        const std::vector<float> in = Layout4(e, {0.5f, 0.25f, 2.0f}, &w);
        (void)Convert(e, in, w, 0.0f, 1.0f);
        EXPECT_EQ(moxcc::GetX87Status() & 0x3f, 0u) << e.name;
    }
}

// ------------------------------------------------------------- harness

moxcc::Image<po::GammaFloatIn, po::GammaFloatOut> Interleaved(const Call<float, float>& c) {
    // Builds the inner routine's image from the same buffers, steps and size that the export
    // receives, so both can be driven from one Call.
    return {.src = moxcc::Interleaved(c.Src(), c.SrcStep()),
            .dst = moxcc::Interleaved(c.Dst(), c.DstStep()),
            .width = c.w(),
            .height = c.h()};
}
moxcc::Image<po::GammaFloatIn3, po::GammaFloatOut3> Planes(const Call<float, float>& c) {
    return {.src = moxcc::Planar<3>(c.SrcPlanes(), c.SrcStep()),
            .dst = moxcc::Planar<3>(c.DstPlanes(), c.DstStep()),
            .width = c.w(),
            .height = c.h()};
}

// A nonzero minimum keeps the sweep on the subtracting and adding path instead of the bit copies,
// and the range of 1.75 has a finite single reciprocal.
constexpr float kSweepMin = -0.25f, kSweepMax = 1.5f;

ExportCase<float, float> CaseFor(const FloatExport& e) {
    const bool planar = e.Channels() == 1;
    const auto side = planar ? moxtest::PlanarSide(3, 4, moxtest::Sample::kFloat)
                             : moxtest::InterleavedSide(e.Channels(), 4, moxtest::Sample::kFloat);
    // These layouts have no source argument. Their check lists below leave out the source entries,
    // while planar lists add entries for the pointers inside the plane arrays.
    const bool inPlace = e.layout == Layout::kC3I || e.layout == Layout::kAC4I || e.layout == Layout::kIP3;
    std::vector<Check> checks;
    if (planar)
        checks = inPlace ? std::vector<Check>{Check::kNullDst, Check::kDstPlanes, Check::kSize, Check::kBadDstStep}
                         : std::vector<Check>{Check::kNullSrc, Check::kNullDst,    Check::kSrcPlanes, Check::kDstPlanes,
                                              Check::kSize,    Check::kBadSrcStep, Check::kBadDstStep};
    else
        checks = inPlace ? std::vector<Check>{Check::kNullDst, Check::kSize, Check::kBadDstStep}
                         : std::vector<Check>{Check::kNullSrc, Check::kNullDst, Check::kSize, Check::kBadSrcStep,
                                              Check::kBadDstStep};
    const GammaForm form = e.Form();
    ExportCase<float, float> c = {.name = e.name, .src = side, .dst = side, .checks = checks};
    c.inPlace = planar ? std::vector<int>{0, 1, 2} : std::vector<int>{0};
    c.inPlaceOnly = inPlace;
    // The edge values are placed where the branches change in terms of x: vMin = -0.25, then -0.25
    // + 0.018 * 1.75 = -0.2185, and -0.25 + 0.0812 * 1.75 = -0.1079.
    c.edgeFill = moxtest::FloatFill(moxtest::FloatEdgeValues(
        {kSweepMin, kSweepMin + 0.018f * (kSweepMax - kSweepMin), kSweepMin + 0.0812f * (kSweepMax - kSweepMin)}));
    // The export is captured by value, so the case does not depend on the reference passed to
    // CaseFor. In-place layouts hand over only the destination of the Call.
    c.call = [e](const Call<float, float>& k) -> Status {
        switch (e.layout) {
            case Layout::kC3:
            case Layout::kAC4: return e.c3(k.Src(), k.SrcStep(), k.Dst(), k.DstStep(), k.roi, kSweepMin, kSweepMax);
            case Layout::kC3I:
            case Layout::kAC4I: return e.inPlace(k.Dst(), k.DstStep(), k.roi, kSweepMin, kSweepMax);
            case Layout::kP3:
                return e.p3(k.SrcPlanes(), k.SrcStep(), k.DstPlanes(), k.DstStep(), k.roi, kSweepMin, kSweepMax);
            case Layout::kIP3: return e.ip3(k.DstPlanes(), k.DstStep(), k.roi, kSweepMin, kSweepMax);
        }
        return StatusOk;
    };
    const float range = kSweepMax - kSweepMin;
    // Calls the inner routines directly with a chosen instruction set, which the exports do not
    // let a caller pick. They take the width of the range instead of vMax and report nothing, so
    // the status is fixed.
    c.drive = [e, form, range](const Call<float, float>& k, Isa isa) -> Status {
        if (e.Channels() == 1)
            po::GammaFloat_P3R(Planes(k), form, kSweepMin, range, isa);
        else if (e.Channels() == 3)
            po::GammaFloat_C3R(Interleaved(k), form, kSweepMin, range, isa);
        else
            po::GammaFloat_AC4R(Interleaved(k), form, kSweepMin, range, isa);
        return StatusOk;
    };
    return c;
}

// The same case serves three harness checks, so an export added to Exports() gets all of them
// without further code.
TEST(GammaFloatExports, ChecksSweepAndVectorSet) {
    for (const FloatExport& e : Exports()) {
        const ExportCase<float, float> c = CaseFor(e);
        moxtest::ExpectCheckOrder(c);
        moxtest::ExpectSweep(c);
        moxtest::ExpectVectorSetSelected(c);
    }
}

TEST(GammaFloatExports, SweepInUpwardRounding) {
    // The guard must live for the whole loop, since the sweep has to run both code paths in the
    // same rounding mode.
    ScopedRounding rounding(Rounding::kUp);
    for (const FloatExport& e : Exports()) moxtest::ExpectSweep(CaseFor(e));
}

// ------------------------------------------------------------- run routines

TEST(FloatRuns, ChecksNullBeforeCount) {
    float f[4] = {};
    // Each null pointer is paired with a count that is wrong too, so StatusNullPointer shows which
    // check comes first. The calls with valid pointers then show that a zero count is an error,
    // not an empty success.
    EXPECT_EQ(po::FillFloat(1.0f, nullptr, 0), StatusNullPointer);
    EXPECT_EQ(po::FillFloat(1.0f, f, 0), StatusBadSize);
    EXPECT_EQ(po::SubConstFloat(nullptr, 1.0f, f, 0), StatusNullPointer);
    EXPECT_EQ(po::SubConstFloat(f, 1.0f, nullptr, -1), StatusNullPointer);
    EXPECT_EQ(po::AddConstFloat(f, 1.0f, f, 0), StatusBadSize);
    EXPECT_EQ(po::CopyFloat(f, nullptr, 0), StatusNullPointer);
    EXPECT_EQ(po::CopyFloat(f, f, 0), StatusBadSize);
}

// Exactly n elements of the pattern at every alignment and around every
// store-pattern boundary; the bytes around are untouched.
TEST(FloatRuns, FillRunWritesExactlyItsElements) {
    // The four bytes of the pattern are all different, so a store shifted by one to three bytes
    // cannot produce the right element.
    const uint32_t pattern = 0x3f8000a5u;
    // The offset moves byte by byte, so many starts are not on a float boundary. That is why the
    // run is addressed as bytes and read back with memcpy.
    for (int offset = 0; offset < 36; ++offset) {
        for (int n : {1, 2, 3, 7, 8, 15, 16, 17, 31, 63, 64, 65, 100, 8191, 8192, 8193, 9000, 20000}) {
            // Of the 200 spare bytes, 64 plus the offset lie before the run. At the largest
            // offset, 35, that leaves 101 guard bytes after it.
            std::vector<uint8_t> buf(4 * n + 200, 0xcc);
            uint8_t* p = buf.data() + 64 + offset;
            // The routine returns its destination pointer, and the test holds it to that.
            EXPECT_EQ(po::FillFloatRun(pattern, p, n), p);
            for (int i = 0; i < n; ++i) {
                uint32_t v;
                std::memcpy(&v, p + 4 * i, 4);
                ASSERT_EQ(v, pattern) << "offset " << offset << " n " << n << " element " << i;
            }
            for (uint8_t* q = buf.data(); q < p; ++q) ASSERT_EQ(*q, 0xcc) << "before, n " << n;
            for (uint8_t* q = p + 4 * n; q < buf.data() + buf.size(); ++q) ASSERT_EQ(*q, 0xcc) << "after, n " << n;
        }
    }
}

// 524288 floats go to FillFloatRun without asking for the cache; 524289 ask
// (dst on a 4-byte boundary) and stream only above the reported size; a dst
// off the 4-byte boundary never asks. The fill is the same every way.
TEST(FloatRuns, LargeFillsAskTheCacheFromTheirThreshold) {
    // 524288 floats are 2 MiB. The extra 37 elements make the length uneven, so a fill in large
    // blocks leaves a tail to finish.
    const int n = 524289 + 37;
    std::vector<uint8_t> buf(4 * n + 256, 0xcc);
    struct Case {
        // asks is the number of cache queries expected from one fill, 0 or 1.
        int count, offset, cacheStatus, cacheSize, asks;
    };
    // A failed query and a reported size of 0 must still give a complete fill. Offsets 12 and 60
    // keep the float boundary but are off the 16-byte one; offset 2 breaks the float boundary, so
    // no query is expected in spite of the length.
    for (const Case& c : {Case{524288, 0, 0, 1024, 0}, Case{524289, 0, 0, 1024, 1}, Case{524289, 4, 0, 1 << 30, 1},
                          Case{n, 12, 0, 1024, 1}, Case{n, 60, 0, 1024, 1}, Case{n, 2, 0, 1024, 0},
                          Case{n, 0, -1, 1024, 1}, Case{n, 0, 0, 0, 1}}) {
        // The guard bytes are written anew for each case, since the previous fill may have covered
        // bytes that are now outside the run.
        std::fill(buf.begin(), buf.end(), 0xcc);
        uint8_t* p = buf.data() + 64 + c.offset;
        moxtest::ScopedCacheAnswer cache(c.cacheStatus, c.cacheSize);
        moxtest::ResetCoreCalls();
        ASSERT_EQ(po::FillFloat(std::bit_cast<float>(0x40490fdbu), reinterpret_cast<float*>(p), c.count), StatusOk);
        EXPECT_EQ(moxtest::CacheCalls(), c.asks) << c.count << " at " << c.offset;
        for (int i = 0; i < c.count; ++i) {
            uint32_t v;
            std::memcpy(&v, p + 4 * int64_t{i}, 4);
            ASSERT_EQ(v, 0x40490fdbu) << c.count << " at " << c.offset << " element " << i;
        }
        for (uint8_t* q = buf.data(); q < p; ++q) ASSERT_EQ(*q, 0xcc);
        for (uint8_t* q = p + 4 * int64_t{c.count}; q < buf.data() + buf.size(); ++q) ASSERT_EQ(*q, 0xcc);
    }
}

TEST(FloatRuns, SubAndAddWriteExactlyNAndCopyForZero) {
    for (Isa isa : moxtest::AllIsas()) {
        for (int n : {1, 15, 16, 17, 33}) {
            // Four floats of 99 stand on each side of the run to catch writes outside it. The
            // lengths lie around 16, the number of floats in a 512-bit register, and around twice
            // that.
            std::vector<float> buf(n + 8, 99.0f), src(n);
            // Two of every three samples are -0, the value for which copying and adding zero give
            // different bits.
            for (int i = 0; i < n; ++i) src[i] = i % 3 ? -0.0f : static_cast<float>(i) + 0.25f;
            ASSERT_EQ(po::SubConstFloat(src.data(), 0.5f, buf.data() + 4, n, isa), StatusOk);
            for (int i = 0; i < n; ++i) EXPECT_EQ(buf[4 + i], src[i] - 0.5f);
            for (int i : {0, 1, 2, 3, n + 4, n + 5, n + 6, n + 7}) EXPECT_EQ(buf[i], 99.0f) << "n " << n;
            // Source and destination are the same run here, so the routine must read each element
            // before overwriting it.
            ASSERT_EQ(po::AddConstFloat(buf.data() + 4, 0.5f, buf.data() + 4, n, isa), StatusOk);  // in place
            for (int i = 0; i < n; ++i) EXPECT_EQ(buf[4 + i], 0.5f + (src[i] - 0.5f));
            // Subtracting -0 or adding +0 by arithmetic would turn -0 into +0, so the bit
            // comparison shows that a zero constant of either sign copies the run.
            for (float zero : {0.0f, -0.0f}) {
                std::vector<float> out(n, 5.0f);
                ASSERT_EQ(po::SubConstFloat(src.data(), zero, out.data(), n, isa), StatusOk);
                for (int i = 0; i < n; ++i) EXPECT_EQ(Bits(out[i]), Bits(src[i]));  // -0 stays -0
                ASSERT_EQ(po::AddConstFloat(out.data(), zero, out.data(), n, isa), StatusOk);
                for (int i = 0; i < n; ++i) EXPECT_EQ(Bits(out[i]), Bits(src[i]));
            }
        }
    }
}

TEST(FloatRuns, CopyOntoItselfKeepsTheRun) {
    // The middle value is a signalling NaN. Float arithmetic on it would set the quiet bit, so its
    // unchanged bits show that the run was left as it was.
    std::vector<float> v = {1.0f, std::bit_cast<float>(0x7fa00001u), -0.0f};
    ASSERT_EQ(po::CopyFloat(v.data(), v.data(), 3), StatusOk);
    EXPECT_EQ(Bits(v[1]), 0x7fa00001u);
    EXPECT_EQ(Bits(v[2]), 0x80000000u);
}

}  // namespace
