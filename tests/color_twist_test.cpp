// Colour twist, 3x4 and 4x4: the forms on named values against a model of
// the documented arithmetic (no contraction, the documented grouping), the
// rounding-mode and MXCSR rules of the exports, each export's checks, the
// path choices (packed rows, streaming, aligned rows) and base against
// vector code over the sweep.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "point_ops/twist_forms.h"
#include "support/family_harness.h"
#include "support/rounding.h"
#include "support/sparse_mapping.h"

namespace {

using moxcc::Isa;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
using moxtest::Rounding;
using moxtest::ScopedRounding;
namespace po = moxcc::point_ops;
namespace tw = moxcc::point_ops::twist;

using moxtest::kSanitized;

// Bit patterns are compared instead of values because float equality treats +0 and -0 as equal and
// a NaN as unequal to itself. Through Bits a wrong zero sign or a changed NaN payload shows up as
// a difference.
uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }
float F(uint32_t b) { return std::bit_cast<float>(b); }
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using Matrix = float[3][4];

// ------------------------------------------------------------------ model
// The documented arithmetic written with the scalar SSE intrinsics, which
// round each operation on its own and keep their operand order.
float Add(float a, float b) { return _mm_cvtss_f32(_mm_add_ss(_mm_set_ss(a), _mm_set_ss(b))); }
// Rounding the product to float here, before Add sees it, is what keeps the model unfused. A plain
// a * b + c could be contracted into one rounding by the compiler.
float Mul(float a, float b) { return _mm_cvtss_f32(_mm_mul_ss(_mm_set_ss(a), _mm_set_ss(b))); }
// Two pairs are summed separately, offset + x0*w0 and x2*w2 + x1*w1, and then added. Operand order
// matters as well as grouping, since an SSE add or multiply of two NaNs returns the first
// operand's payload. The result follows the rounding mode in MXCSR at the time of the call.
float ModelChannel(const Matrix& t, int c, float x0, float x1, float x2) {
    return Add(Add(t[c][3], Mul(x0, t[c][0])), Add(Mul(x2, t[c][2]), Mul(x1, t[c][1])));
}
// Saturate (a NaN gives the upper bound), then round in the current mode.
template <class T>
T ModelSample(float v) {
    if constexpr (std::is_same_v<T, float>) {
        return v;
    } else {
        const float hi = po::TwistBounds<T>::kHi, lo = po::TwistBounds<T>::kLo;
        if (std::isnan(v) || v > hi) v = hi;
        if (v < lo) v = lo;
        return static_cast<T>(std::nearbyint(v));
    }
}

TEST(ColorTwistForms, ColumnsAreTheTransposeWithZeroFourthRow) {
    const Matrix t = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    const po::TwistColumns m = tw::Columns(t);
    for (int j = 0; j < 4; ++j) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.col[j][c], t[c][j]);
        // The zero is checked by its bits, so a fourth row of -0 would fail although -0 == 0.
        EXPECT_EQ(Bits(m.col[j][3]), 0u);
    }
}

// The form against the model on random weights of mixed magnitudes, and the
// data shown to tell the documented evaluation from a fused or regrouped one.
TEST(ColorTwistForms, FloatChannelIsTheModelUnfusedAndGrouped) {
    // The fixed seed makes each run see the same data, so a failure reproduces and the difference
    // counts at the end do not vary between runs on one library.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int fusedDiffers = 0, regroupedDiffers = 0;
    for (Rounding r : moxtest::kAllRoundings) {
        ScopedRounding mode(r);
        for (int i = 0; i < 20000; ++i) {
            Matrix t;
            // The power of two runs from 2^-20 to 2^19, because rng() % 40 gives 0 to 39 before 20
            // is subtracted. Terms of such different sizes make the order of the additions show in
            // the last bits.
            for (auto& row : t)
                for (float& w : row) w = u(rng) * std::ldexp(1.0f, static_cast<int>(rng() % 40) - 20);
            const po::TwistColumns m = tw::Columns(t);
            const float x[3] = {u(rng) * 1000, u(rng), u(rng) * 1e-3f};
            for (int c = 0; c < 3; ++c) {
                const float got = tw::Channel(m, c, x[0], x[1], x[2]);
                // The streamed index i, with the fixed seed, identifies the failing draw. The
                // comparison is on bits, so a result one unit in the last place away already
                // fails.
                ASSERT_EQ(Bits(got), Bits(ModelChannel(t, c, x[0], x[1], x[2]))) << i;
                // This is what contraction would give: both outer products enter their sums
                // unrounded, while the grouping into two pairs stays. It differs from the result
                // under test in fusion alone.
                const float fused = std::fmaf(x[0], t[c][0], t[c][3]) + std::fmaf(x[2], t[c][2], Mul(x[1], t[c][1]));
                const float regrouped =
                    Add(Add(Add(Mul(x[0], t[c][0]), Mul(x[1], t[c][1])), Mul(x[2], t[c][2])), t[c][3]);
                // Each comparison adds 0 or 1. The alternatives need not differ for each input, so
                // differences are counted over the 60000 channel results of a rounding mode and
                // judged at the end.
                fusedDiffers += Bits(fused) != Bits(got);
                regroupedDiffers += Bits(regrouped) != Bits(got);
            }
        }
    }
    // These two checks are about the data, not the form: if a fused or regrouped evaluation gave
    // the same bits nearly everywhere, the equality above would prove little about the arithmetic
    // used.
    EXPECT_GT(fusedDiffers, 100);
    EXPECT_GT(regroupedDiffers, 100);
}

// The integer samples: saturation before the conversion, ties to even.
TEST(ColorTwistForms, IntegerSamplesSaturateThenRoundHalfToEven) {
    // 2.5 and 3.5 are both exact ties, and the even neighbours are 2 and 4. One of them alone
    // could not tell ties-to-even from truncation or from rounding halves up: truncation fails on
    // 3.5, rounding up on 2.5.
    EXPECT_EQ(tw::Sample<uint8_t>(2.5f), 2);
    EXPECT_EQ(tw::Sample<uint8_t>(3.5f), 4);
    // Rounding first would give 256, which does not fit in 8 bits and would wrap to 0 in a plain
    // narrowing. Clamping 255.5 to 255 beforehand avoids that.
    EXPECT_EQ(tw::Sample<uint8_t>(255.5f), 255);
    EXPECT_EQ(tw::Sample<uint8_t>(-0.6f), 0);
    EXPECT_EQ(tw::Sample<uint8_t>(kNaN), 255);
    EXPECT_EQ(tw::Sample<uint8_t>(-kInf), 0);
    EXPECT_EQ(tw::Sample<int16_t>(-2.5f), -2);
    // Rounding -32768.7 first would give -32769, outside int16_t, so the lower bound has to act
    // before the conversion just as the upper one does.
    EXPECT_EQ(tw::Sample<int16_t>(-32768.7f), -32768);
    EXPECT_EQ(tw::Sample<int16_t>(32767.5f), 32767);
    EXPECT_EQ(tw::Sample<int16_t>(kNaN), 32767);
    EXPECT_EQ(tw::Sample<uint16_t>(65535.4f), 65535);
    EXPECT_EQ(tw::Sample<uint16_t>(-0.6f), 0);
    EXPECT_EQ(tw::Sample<uint16_t>(kNaN), 65535);
    // A float sample passes through without clamping, and a NaN keeps its payload bits. An integer
    // type has no NaN to keep, which is why the cases above expect the upper bound.
    EXPECT_EQ(Bits(tw::Sample<float>(F(0x7fc01234))), 0x7fc01234u);
}

// Named pixels through every export form and code path: the identity with
// offsets {0.5, 1.5, 2.5} (ties to even), NaN and infinite weights.
// A row of `width` copies of the pixel (whole vector blocks from 16 on);
// every pixel must come out the same, the first is returned.
template <class T>
std::vector<T> TwistOne(const Matrix& t, const T in[3], Isa isa, int width = 1) {
    // dst starts as zeros, so a pixel that is left unwritten reads as {0, 0, 0}. It then differs
    // from the first pixel unless that is the expected answer too.
    std::vector<T> src(3 * width), dst(3 * width);
    for (int i = 0; i < width; ++i) std::copy(in, in + 3, src.begin() + 3 * i);
    // The kernel is called directly with the chosen instruction set, so the exports' argument
    // checks and their switch of rounding mode are not involved. Steps are in bytes and exactly
    // one row long.
    po::ColorTwist_C3R<T>({.src = moxcc::Interleaved<const T>(src.data(), int(sizeof(T)) * 3 * width),
                           .dst = moxcc::Interleaved(dst.data(), int(sizeof(T)) * 3 * width),
                           .width = width,
                           .height = 1},
                          tw::Columns(t), isa);
    // With width 1 the loop body does not run. Float cases that expect a NaN rely on this, because
    // std::equal compares values and a NaN is unequal to itself; they must keep the default width.
    for (int i = 1; i < width; ++i) {
        EXPECT_TRUE(std::equal(dst.begin(), dst.begin() + 3, dst.begin() + 3 * i)) << "pixel " << i;
    }
    return {dst[0], dst[1], dst[2]};
}

TEST(ColorTwistForms, NamedPixelsOnEveryPath) {
    const Matrix offsets = {{1, 0, 0, 0.5f}, {0, 1, 0, 1.5f}, {0, 0, 1, 2.5f}};
    const Matrix nanWeight = {{kNaN, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const Matrix infWeight = {{kInf, 0, 0, 0}, {0, -kInf, 0, 0}, {0, 0, kInf, 0}};
    for (Isa isa : moxtest::AllIsas()) {
        const uint8_t zero[3] = {0, 0, 0}, full[3] = {255, 255, 255}, some[3] = {7, 9, 0};
        // The three results are exact ties: 0.5 goes to 0, 1.5 to 2 and 2.5 to 2.
        EXPECT_EQ(TwistOne(offsets, zero, isa), (std::vector<uint8_t>{0, 2, 2}));
        EXPECT_EQ(TwistOne(offsets, full, isa), (std::vector<uint8_t>{255, 255, 255}));
        // NaN weight: the upper bound; infinity times a zero sample: NaN, the
        // upper bound too; +inf with a positive sample the upper, -inf the lower.
        EXPECT_EQ(TwistOne(nanWeight, some, isa, 35), (std::vector<uint8_t>{255, 9, 0}));
        // Channel 0 is inf * 7 = +inf and gives 255, channel 1 is -inf * 9 = -inf and gives 0,
        // channel 2 is inf * 0 = NaN and gives 255. Width 35 is two groups of 16 pixels and 3
        // more, so block code and the remainder must agree.
        EXPECT_EQ(TwistOne(infWeight, some, isa, 35), (std::vector<uint8_t>{255, 0, 255}));
        const int16_t s16[3] = {-32768, 0, 3};
        const Matrix neg = {{1, 0, 0, -0.7f}, {0, 0, 0, -2.5f}, {0, 0, 1, -5.5f}};
        // Channel 0 is -32768.7 and stops at the lower bound. Channels 1 and 2 are both -2.5, one
        // from the offset alone and one from 3 - 5.5, and the tie goes to the even -2.
        EXPECT_EQ(TwistOne(neg, s16, isa), (std::vector<int16_t>{-32768, -2, -2}));
        const uint16_t u16[3] = {65535, 0, 1};
        const Matrix u = {{1, 0, 0, 0.4f}, {0, 1, 0, -0.6f}, {0, 0, 65535, 0}};
        // Channel 0 is about 65535.4 and is clamped, channel 1 is -0.6 and gives 0. Channel 2
        // reaches 65535 exactly through its weight, a value above the signed 16-bit range that
        // must not be cut at 32767.
        EXPECT_EQ(TwistOne(u, u16, isa), (std::vector<uint16_t>{65535, 0, 65535}));
        const float f[3] = {1, 0, 2};
        const std::vector<float> r = TwistOne(nanWeight, f, isa);
        // A float result is not saturated, so the NaN weight has to come out as a NaN here, where
        // the integer types gave their upper bound.
        EXPECT_TRUE(std::isnan(r[0]));
        EXPECT_EQ(r[1], 0.0f);
        EXPECT_EQ(r[2], 2.0f);
        EXPECT_TRUE(std::isnan(TwistOne(infWeight, f, isa)[1]));  // -inf * 0
    }
}

// Finite weights large enough that a result leaves the int32 range (or
// passes 2^30, where the vector code keeps its clamp): the bounds, as for
// any result beyond them, on every path.
TEST(ColorTwistForms, LargeFiniteWeightsSaturate) {
    // With x0 = 200, channel 0 is 2e10, far past the int32 limit of about 2.1e9. Channel 2 at x0 =
    // 255 is about 1.071e9, just below 2^30 (about 1.074e9), so both sides of that limit are met.
    const Matrix t = {{1e8f, 0, 0, 0}, {-1e8f, 0, 0, 0}, {4.2e6f, 0, 0, -1.5f}};
    for (Isa isa : moxtest::AllIsas()) {
        for (int x0 : {1, 200, 255}) {
            const uint8_t px[3] = {uint8_t(x0), 3, 4};
            EXPECT_EQ(TwistOne(t, px, isa, 37), (std::vector<uint8_t>{255, 0, 255})) << moxtest::IsaName(isa);
            // Negating x0 swaps the bounds: channel 0 is now large and negative, channel 1 large
            // and positive. For x0 = 1, channel 2 is -4.2e6 - 1.5, which already lies below
            // -32768.
            const int16_t s16[3] = {int16_t(-x0), 3, 4};
            EXPECT_EQ(TwistOne(t, s16, isa, 37), (std::vector<int16_t>{-32768, 32767, -32768}))
                << moxtest::IsaName(isa);
        }
        // A zero sample removes the large products and leaves the offsets 0, 0 and -1.5. Large
        // weights must not saturate a pixel by themselves; the bound follows from the result.
        const uint8_t zero[3] = {0, 0, 0};
        EXPECT_EQ(TwistOne(t, zero, isa, 37), (std::vector<uint8_t>{0, 0, 0}));  // -1.5: 0
    }
}

// ------------------------------------------------------- export cases

template <class T>
struct TwistExports {
    const char* prefix;
    // Steps are in bytes. The in-place members take one pointer and one step that serve as both
    // source and destination, and the planar ones take arrays of three plane pointers with one
    // step shared by the planes.
    Status (*c3)(const T*, int32_t, T*, int32_t, RoiSize, const float[3][4]);
    Status (*c3i)(T*, int32_t, RoiSize, const float[3][4]);
    Status (*ac4)(const T*, int32_t, T*, int32_t, RoiSize, const float[3][4]);
    Status (*ac4i)(T*, int32_t, RoiSize, const float[3][4]);
    Status (*p3)(const T* const[3], int32_t, T* const[3], int32_t, RoiSize, const float[3][4]);
    Status (*ip3)(T* const[3], int32_t, RoiSize, const float[3][4]);
};

// The initialisers are positional. c3 and ac4 have the same type, and so have c3i and ac4i, so
// swapping them would compile and run the wrong export under a given name; keep the order of the
// struct.
const TwistExports<uint8_t> k8u = {"moxiColorTwist32f_8u",    moxiColorTwist32f_8u_C3R,   moxiColorTwist32f_8u_C3IR,
                                   moxiColorTwist32f_8u_AC4R, moxiColorTwist32f_8u_AC4IR, moxiColorTwist32f_8u_P3R,
                                   moxiColorTwist32f_8u_IP3R};
const TwistExports<uint16_t> k16u = {
    "moxiColorTwist32f_16u",     moxiColorTwist32f_16u_C3R, moxiColorTwist32f_16u_C3IR, moxiColorTwist32f_16u_AC4R,
    moxiColorTwist32f_16u_AC4IR, moxiColorTwist32f_16u_P3R, moxiColorTwist32f_16u_IP3R};
const TwistExports<int16_t> k16s = {"moxiColorTwist32f_16s",    moxiColorTwist32f_16s_C3R,   moxiColorTwist32f_16s_C3IR,
                                    moxiColorTwist32f_16s_AC4R, moxiColorTwist32f_16s_AC4IR, moxiColorTwist32f_16s_P3R,
                                    moxiColorTwist32f_16s_IP3R};
const TwistExports<float> k32f = {"moxiColorTwist_32f",    moxiColorTwist_32f_C3R,   moxiColorTwist_32f_C3IR,
                                  moxiColorTwist_32f_AC4R, moxiColorTwist_32f_AC4IR, moxiColorTwist_32f_P3R,
                                  moxiColorTwist_32f_IP3R};

// Matrices of the sweep: channel 0 in quarters plus one half (exact ties),
// channel 1 saturating, channel 2 generic.
template <class T>
const Matrix& SweepMatrix() {
    // Channel 0 meets ties often: the pixel {2, 0, 0} gives 1.5 and {0, 0, 0} gives 0.5. Channel 1
    // passes both ends of the 8-bit range, with 362.5 for {255, 0, 0} and -147.5 for {0, 255, 0}.
    static const Matrix m8 = {{0.5f, 0.25f, 0.25f, 0.5f}, {1.5f, -0.5f, 0.125f, -20.0f}, {-1.0f, 2.0f, 0.3f, 0.7f}};
    // Both 16-bit types share this matrix. The larger offset suits their range, and channel 1
    // still overshoots: 1.5 * 65535 - 2000 is 96302.5, and 1.5 * 32767 - 2000 is 47150.5.
    static const Matrix m16 = {
        {0.5f, 0.25f, 0.25f, 0.5f}, {1.5f, -0.5f, 0.125f, -2000.0f}, {-1.0f, 2.0f, 0.3f, 100.7f}};
    // Float results have no bounds to hit, so these weights are inexact fractions of mixed size,
    // where a change in rounding or grouping is likely to alter the bits.
    static const Matrix m32 = {{0.9f, 0.3f, -0.2f, 1.0f}, {-1.7f, 0.25f, 3.1f, -0.5f}, {1e-3f, 1e3f, 0.7f, 12.0f}};
    if constexpr (std::is_same_v<T, uint8_t>)
        return m8;
    else if constexpr (std::is_same_v<T, float>)
        return m32;
    else
        return m16;
}

template <class T>
using Img1 = moxcc::Image<po::TwistIn<T>, po::TwistOut<T>>;
template <class T>
Img1<T> Interleaved(const Call<T, T>& c) {
    // The same buffers and steps that an export would receive are packed into the image the
    // kernels take, so the call and drive lambdas of a case work on identical memory.
    return {.src = moxcc::Interleaved(c.Src(), c.SrcStep()),
            .dst = moxcc::Interleaved(c.Dst(), c.DstStep()),
            .width = c.w(),
            .height = c.h()};
}
template <class T>
moxcc::Image<po::TwistIn3<T>, po::TwistOut3<T>> Planes(const Call<T, T>& c) {
    // One step covers the three planes of a side. Each plane keeps its own pointer, so nothing
    // here assumes that the planes are adjacent or in rising order.
    return {.src = moxcc::Planar<3>(c.SrcPlanes(), c.SrcStep()),
            .dst = moxcc::Planar<3>(c.DstPlanes(), c.DstStep()),
            .width = c.w(),
            .height = c.h()};
}

template <class T>
std::vector<ExportCase<T, T>> TwistCases(const TwistExports<T>& x) {
    using moxtest::InterleavedSide;
    using moxtest::PlanarSide;
    // The reference is to a static matrix, which matters because the call lambdas capture it by
    // reference and still use it after this function has returned its cases.
    const Matrix& m = SweepMatrix<T>();
    const moxtest::Sample kind = moxtest::SampleKindOf<T>();
    const int e = sizeof(T);
    const auto c3 = InterleavedSide(3, e, kind), ac4 = InterleavedSide(4, e, kind), p3 = PlanarSide(3, e, kind);
    const std::string p = x.prefix;
    // The float cases get a fill with edge values mixed in; the integer cases pass an empty
    // SourceFill, as edgeFill is set in every case below.
    const moxtest::SourceFill edge =
        std::is_same_v<T, float> ? moxtest::FloatFill(moxtest::FloatEdgeValues({1.0f})) : moxtest::SourceFill{};
    constexpr Check kNullSrc = Check::kNullSrc, kNullDst = Check::kNullDst, kArg = Check::kNullArgument,
                    kSize = Check::kSize, kSrcStep = Check::kBadSrcStep, kDstStep = Check::kBadDstStep;
    // The columns are a local, so the drive lambdas must capture them by value. A reference would
    // dangle as soon as the vector of cases is returned.
    const po::TwistColumns cols = tw::Columns(m);
    std::vector<ExportCase<T, T>> v;
    // The checks are listed in order for ExpectCheckOrder: null pointers first, then the matrix,
    // the size and the steps. A change in the order in which an export tests its arguments has to
    // be mirrored here.
    v.push_back({.name = p + "_C3R",
                 .src = c3,
                 .dst = c3,
                 .checks = {kNullSrc, kNullDst, kArg, kSize, kSrcStep, kDstStep},
                 .inPlace = {0},
                 .call =
                     [&m, f = x.c3](const Call<T, T>& c) {
                         return f(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi, c.Arg(&m[0]));
                     },
                 .drive =
                     [cols](const Call<T, T>& c, Isa isa) {
                         // drive goes straight to the kernel with the columns already built and an
                         // explicit instruction set, while call goes through the public export
                         // with the row-major matrix. The kernel call is followed by a fixed
                         // StatusOk, since the harness expects a status from both.
                         po::ColorTwist_C3R<T>(Interleaved(c), cols, isa);
                         return StatusOk;
                     },
                 .edgeFill = edge});
    // An in-place export has one pointer and one step, so the source entries are absent from its
    // checks and the call passes the destination alone. C3 has a separate in-place kernel, which
    // is the one driven here.
    v.push_back({.name = p + "_C3IR",
                 .src = c3,
                 .dst = c3,
                 .checks = {kNullDst, kArg, kSize, kDstStep},
                 .inPlace = {0},
                 .call = [&m, f = x.c3i](const Call<T, T>& c) { return f(c.Dst(), c.DstStep(), c.roi, c.Arg(&m[0])); },
                 .drive =
                     [cols](const Call<T, T>& c, Isa isa) {
                         po::ColorTwist_C3IR<T>(Interleaved(c), cols, isa);
                         return StatusOk;
                     },
                 .edgeFill = edge,
                 .inPlaceOnly = true});
    v.push_back({.name = p + "_AC4R",
                 .src = ac4,
                 .dst = ac4,
                 .checks = {kNullSrc, kNullDst, kArg, kSize, kSrcStep, kDstStep},
                 .inPlace = {0},
                 .call =
                     [&m, f = x.ac4](const Call<T, T>& c) {
                         return f(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi, c.Arg(&m[0]));
                     },
                 .drive =
                     [cols](const Call<T, T>& c, Isa isa) {
                         po::ColorTwist_AC4R<T>(Interleaved(c), cols, isa);
                         return StatusOk;
                     },
                 .edgeFill = edge});
    // Unlike C3, the in-place AC4 case drives the same kernel as the two-buffer case. That kernel
    // must therefore give the right result when source and destination are the same memory.
    v.push_back({.name = p + "_AC4IR",
                 .src = ac4,
                 .dst = ac4,
                 .checks = {kNullDst, kArg, kSize, kDstStep},
                 .inPlace = {0},
                 .call = [&m, f = x.ac4i](const Call<T, T>& c) { return f(c.Dst(), c.DstStep(), c.roi, c.Arg(&m[0])); },
                 .drive =
                     [cols](const Call<T, T>& c, Isa isa) {
                         po::ColorTwist_AC4R<T>(Interleaved(c), cols, isa);
                         return StatusOk;
                     },
                 .edgeFill = edge,
                 .inPlaceOnly = true});
    // The planar export takes an array of pointers, so there are two levels of null: the array
    // itself and its entries. The entries come after both arrays and before the matrix in the
    // expected order.
    v.push_back({.name = p + "_P3R",
                 .src = p3,
                 .dst = p3,
                 .checks = {kNullSrc, kNullDst, Check::kSrcPlanes, Check::kDstPlanes, kArg, kSize, kSrcStep, kDstStep},
                 .inPlace = {0, 1, 2},
                 .call =
                     [&m, f = x.p3](const Call<T, T>& c) {
                         return f(c.SrcPlanes(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi, c.Arg(&m[0]));
                     },
                 .drive =
                     [cols](const Call<T, T>& c, Isa isa) {
                         po::ColorTwist_P3R<T>(Planes(c), cols, isa);
                         return StatusOk;
                     },
                 .edgeFill = edge});
    // This case uses the two-buffer planar kernel for in-place work. All three source samples of a
    // pixel must be read before any of its results is stored, because each result depends on all
    // three planes.
    v.push_back(
        {.name = p + "_IP3R",
         .src = p3,
         .dst = p3,
         .checks = {kNullDst, Check::kDstPlanes, kArg, kSize, kDstStep},
         .inPlace = {0, 1, 2},
         .call = [&m, f = x.ip3](const Call<T, T>& c) { return f(c.DstPlanes(), c.DstStep(), c.roi, c.Arg(&m[0])); },
         .drive =
             [cols](const Call<T, T>& c, Isa isa) {
                 po::ColorTwist_P3R<T>(Planes(c), cols, isa);
                 return StatusOk;
             },
         .edgeFill = edge,
         .inPlaceOnly = true});
    return v;
}

using Twist4Matrix = float[4][4];
// The fourth row has weights for colour as well, so the fourth output is a real result here and
// not a sample left alone as in AC4.
const Twist4Matrix kSweep4 = {
    {0.9f, 0.3f, -0.2f, 1.0f}, {-1.7f, 0.25f, 3.1f, -0.5f}, {1e-3f, 1e3f, 0.7f, 12.0f}, {0.0f, 0.5f, 0.25f, 1.0f}};

// The 4x4 export exists in one form, so its case is built by hand. Its call lambda captures
// nothing because the matrix has static storage, while drive copies the local columns.
ExportCase<float, float> Twist4Case() {
    const po::Twist4Columns cols = tw::Columns4(kSweep4);
    return {.name = "moxiColorTwist_32f_C4R",
            .src = moxtest::InterleavedSide(4, 4, moxtest::Sample::kFloat),
            .dst = moxtest::InterleavedSide(4, 4, moxtest::Sample::kFloat),
            .checks = {Check::kNullSrc, Check::kNullDst, Check::kNullArgument, Check::kSize, Check::kBadSrcStep,
                       Check::kBadDstStep},
            .inPlace = {0},
            .alignTo = 16,
            .call =
                [](const Call<float, float>& c) {
                    return moxiColorTwist_32f_C4R(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi,
                                                  c.Arg(&kSweep4[0]));
                },
            .drive =
                [cols](const Call<float, float>& c, Isa isa) {
                    po::ColorTwist_32f_C4R(Interleaved(c), cols, isa);
                    return StatusOk;
                },
            .edgeFill = moxtest::FloatFill(moxtest::FloatEdgeValues({1.0f}))};
}

template <class T>
void EveryExport(const TwistExports<T>& x) {
    // The same four expectations run for the six forms of a sample type. The range-for keeps the
    // temporary vector alive for the whole loop, so e stays valid through each of them.
    for (const ExportCase<T, T>& e : TwistCases(x)) {
        moxtest::ExpectCheckOrder(e);
        moxtest::ExpectSweep(e);
        moxtest::ExpectVectorSetSelected(e);
        for (Isa isa : moxtest::AllIsas()) moxtest::ExpectFarRows(e, isa);
    }
}

TEST(ColorTwistExports, Checks8uSweepAndVectorSet) { EveryExport(k8u); }
TEST(ColorTwistExports, Checks16uSweepAndVectorSet) { EveryExport(k16u); }
TEST(ColorTwistExports, Checks16sSweepAndVectorSet) { EveryExport(k16s); }
TEST(ColorTwistExports, Checks32fSweepAndVectorSet) { EveryExport(k32f); }
TEST(ColorTwistExports, Checks4x4SweepAndVectorSet) {
    const ExportCase<float, float> e = Twist4Case();
    moxtest::ExpectCheckOrder(e);
    moxtest::ExpectSweep(e);
    moxtest::ExpectVectorSetSelected(e);
    for (Isa isa : moxtest::AllIsas()) moxtest::ExpectFarRows(e, isa);
}

// ------------------------------------------------------ rounding and MXCSR

// Toward zero: 2.5 and 3.5 become 2 and 4, and MXCSR comes back whole, the
// caller's flags included; a failing call does not touch it either.
TEST(ColorTwistMxcsr, IntegerExportsRoundToNearestEvenAndRestoreTheCallersWord) {
    // The offsets are chosen so that each tested mode would go wrong somewhere: truncating or
    // rounding down turns 3.5 into 3, and rounding up turns 2.5 into 3 and 1.25 into 2.
    const Matrix t = {{1, 0, 0, 0.5f}, {0, 1, 0, 0.5f}, {0, 0, 1, 0.25f}};
    for (Rounding r : {Rounding::kTowardZero, Rounding::kDown, Rounding::kUp}) {
        ScopedRounding mode(r);
        // 0x21 sets the invalid-operation flag (bit 0) and the precision flag (bit 5); the mask
        // 0x3f covers the six MXCSR exception flags. With only some flags set, the later
        // comparison sees both lost flags and added ones.
        moxcc::SetSseControlBits(0x21, 0x3f);  // the caller's own flags
        const uint32_t entry = moxcc::GetSseControl();
        uint8_t px[6] = {2, 3, 1, 3, 2, 7};
        ASSERT_EQ(moxiColorTwist32f_8u_C3IR(px, 6, {2, 1}, t), StatusOk);
        EXPECT_EQ(moxcc::GetSseControl(), entry) << moxtest::RoundingName(r);
        // The first pixel computes 2.5, 3.5 and 1.25, the second 3.5, 2.5 and 7.25. The ties go to
        // 2 and 4, the others to 1 and 7.
        EXPECT_EQ(std::vector<uint8_t>(px, px + 6), (std::vector<uint8_t>{2, 4, 1, 4, 2, 7}));
        uint16_t p16[3] = {2, 5, 0};
        // Each plane is one sample wide, so three neighbouring elements of one array can serve as
        // three planes. The results are 2.5, 5.5 and 0.25, hence 2, 6 and 0.
        const uint16_t* const s16[3] = {p16, p16 + 1, p16 + 2};
        uint16_t o16[3] = {};
        uint16_t* const d16[3] = {o16, o16 + 1, o16 + 2};
        ASSERT_EQ(moxiColorTwist32f_16u_P3R(s16, 2, d16, 2, {1, 1}, t), StatusOk);
        EXPECT_EQ(moxcc::GetSseControl(), entry);
        EXPECT_EQ(std::vector<uint16_t>(o16, o16 + 3), (std::vector<uint16_t>{2, 6, 0}));
        // Both pointers are null, so the call has to return before any pixel work. The control
        // word is compared once more to show that this early return leaves no change behind.
        EXPECT_EQ(moxiColorTwist32f_16s_AC4R(nullptr, 8, nullptr, 8, {1, 1}, t), StatusNullPointer);
        EXPECT_EQ(moxcc::GetSseControl(), entry);
        // The flags set for this round are cleared again, so they do not leak into the next mode
        // or into a later test.
        moxcc::SetSseControlBits(0, 0x3f);
    }
}

// A caller in round-to-nearest keeps the flags the call raised: no reload.
TEST(ColorTwistMxcsr, NearestCallerKeepsThePrecisionFlagRaised) {
    const Matrix t = {{0.3f, 0, 0, 0}, {0, 0.3f, 0, 0}, {0, 0, 0.3f, 0}};
    ScopedRounding mode(Rounding::kNearest);
    // MXCSR flags are sticky. Without this clearing, a precision flag left by earlier work would
    // let the check below pass whatever the call did.
    moxcc::SetSseControlBits(0, 0x3f);
    uint8_t px[3] = {1, 2, 3};
    ASSERT_EQ(moxiColorTwist32f_8u_C3IR(px, 3, {1, 1}, t), StatusOk);
    // 0.3 is not an integer, so converting the result is inexact and raises the precision flag.
    // The comparison is for equality, so an additional flag, such as invalid operation, would fail
    // as well.
    EXPECT_EQ(moxcc::GetSseControl() & 0x3f, 0x20u);  // precision
    moxcc::SetSseControlBits(0, 0x3f);
}

// The float twists follow the caller's mode: under upward rounding every
// operation rounds up, which the model under the same mode gives, and which
// differs from round-to-nearest on this data.
TEST(ColorTwistMxcsr, FloatExportsFollowTheCallersRounding) {
    const Matrix t = {{0.1f, 0.2f, 0.3f, 0.4f}, {1.0f / 3, 0.7f, -0.9f, 1e-8f}, {1.1f, -2.3f, 0.01f, 5.0f}};
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-100.0f, 100.0f);
    std::vector<float> px(3 * 64);
    for (float& v : px) v = u(rng);
    int differ = 0;
    for (Rounding r : moxtest::kAllRoundings) {
        ScopedRounding mode(r);
        // The six flag bits are masked out, because inexact float arithmetic may raise them
        // legitimately. What has to stay equal is the control part: rounding mode, masks,
        // flush-to-zero and denormals-are-zero.
        const uint32_t entry = moxcc::GetSseControl() & ~0x3fu;
        // The export overwrites its buffer, so it works on a copy. px keeps the inputs that the
        // model needs, the same for each mode.
        std::vector<float> got = px;
        // The 64 pixels are treated as 8 rows of 8, and the step of 3 * 4 * 8 = 96 bytes leaves no
        // padding. Sample 3 * i + c of the flat array is therefore channel c of pixel i.
        ASSERT_EQ(moxiColorTwist_32f_C3IR(got.data(), 3 * 4 * 8, {8, 8}, t), StatusOk);
        EXPECT_EQ(moxcc::GetSseControl() & ~0x3fu, entry);
        for (size_t i = 0; i < 64; ++i) {
            for (int c = 0; c < 3; ++c) {
                const float want = ModelChannel(t, c, px[3 * i], px[3 * i + 1], px[3 * i + 2]);
                ASSERT_EQ(Bits(got[3 * i + c]), Bits(want)) << moxtest::RoundingName(r) << " pixel " << i;
                if (r == Rounding::kUp) {
                    // want was computed under the upward mode; this inner scope changes the mode
                    // for the second evaluation alone. Without it the model would be compared with
                    // itself and differ would stay 0.
                    ScopedRounding nearest(Rounding::kNearest);
                    differ += Bits(want) != Bits(ModelChannel(t, c, px[3 * i], px[3 * i + 1], px[3 * i + 2]));
                }
            }
        }
    }
    // At most 64 * 3 = 192 results can differ. Requiring more than 20 shows that the data can
    // expose a kernel that ignores the caller's mode.
    EXPECT_GT(differ, 20);
}

// Flush-to-zero and denormals-are-zero act as the caller set them, on every path.
TEST(ColorTwistMxcsr, FlushToZeroAsTheCallerSetIt) {
    // Both small constants are denormal, since the smallest normal float is 2^-126. Channel 0 is
    // 2^-130 * 1 and depends on the flush bits, while in channel 1 the offset 2^-140 is too small
    // to change 1 either way.
    const Matrix t = {{0x1p-130f, 0, 0, 0}, {1, 0, 0, 0x1p-140f}, {0, 0, 0, 0}};
    const float in[3] = {1.0f, 0, 0};
    // 0x8040 is flush-to-zero (bit 15) together with denormals-are-zero (bit 6). The pass with 0
    // turns both off explicitly, so the test does not depend on how the process started.
    for (uint32_t bits : {0u, 0x8040u}) {
        const uint32_t saved = moxcc::SetSseControlBits(bits, 0x8040);
        for (Isa isa : moxtest::AllIsas()) {
            const std::vector<float> r = TwistOne(t, in, isa);
            EXPECT_EQ(r[0], bits ? 0.0f : 0x1p-130f) << moxtest::IsaName(isa);
            EXPECT_EQ(r[1], 1.0f);
        }
        // The previous word, returned by the first call, is written back under a full mask. This
        // also drops any flags raised by the twists in between.
        moxcc::SetSseControlBits(saved, ~0u);
    }
}

// ------------------------------------------------------------ layouts

// The fourth sample of every AC4 pixel keeps its value, in place and apart.
TEST(ColorTwistLayouts, AlphaIsNeitherReadIntoAResultNorWritten) {
    const Matrix& t = SweepMatrix<uint8_t>();
    const int w = 37, h = 3;
    // The destination starts as 0xa5, which stands in each alpha position until something writes
    // there.
    std::vector<uint8_t> src(4 * w * h), dst(4 * w * h, 0xa5);
    std::mt19937 rng(9);
    for (uint8_t& b : src) b = static_cast<uint8_t>(rng());
    ASSERT_EQ(moxiColorTwist32f_8u_AC4R(src.data(), 4 * w, dst.data(), 4 * w, {w, h}, t), StatusOk);
    std::vector<uint8_t> other = src;
    // Inverting changes each alpha value, because a byte never equals its complement. The in-place
    // run thus gets the same colours with different alphas, and equal colour results show that
    // alpha did not enter the sums.
    for (size_t i = 3; i < other.size(); i += 4) other[i] = static_cast<uint8_t>(~other[i]);
    std::vector<uint8_t> inPlace = other;
    ASSERT_EQ(moxiColorTwist32f_8u_AC4IR(inPlace.data(), 4 * w, {w, h}, t), StatusOk);
    for (size_t i = 0; i < dst.size(); ++i) {
        if (i % 4 == 3) {
            EXPECT_EQ(dst[i], 0xa5) << i;
            EXPECT_EQ(inPlace[i], other[i]) << i;
        } else {
            EXPECT_EQ(inPlace[i], dst[i]) << i;  // the alpha played no part
        }
    }
}

// Planes in any order in memory, plane 2 below plane 0 included: the
// samples of the same planes apart.
TEST(ColorTwistLayouts, PlanesBelowPlaneZero) {
    const Matrix& t = SweepMatrix<int16_t>();
    // A row holds 48 samples of which 45 are used, so 3 samples of padding end each row. step is
    // in bytes, 2 * 48 = 96, while plane counts samples, 48 * 4 = 192.
    const int w = 45, h = 4, row = 48, step = 2 * row;
    const size_t plane = size_t{row} * h;
    std::vector<int16_t> buf(3 * plane), out(3 * plane, 7);
    std::mt19937 rng(4);
    for (int16_t& v : buf) v = static_cast<int16_t>(rng());
    std::vector<int16_t> apart[3], outApart[3];
    for (int i = 0; i < 3; ++i) {
        // Source plane i is copied from block 2 - i, so plane 0 is the highest block in buf and
        // plane 2 the lowest. This must match the pointers in reversed below, or the two runs
        // would see different inputs.
        apart[i].assign(buf.begin() + (2 - i) * plane, buf.begin() + (3 - i) * plane);
        outApart[i].assign(plane, 7);
    }
    const int16_t* const src[3] = {apart[0].data(), apart[1].data(), apart[2].data()};
    int16_t* const dst[3] = {outApart[0].data(), outApart[1].data(), outApart[2].data()};
    // The reference comes from separately allocated planes through the export. The loop below then
    // has to reproduce it from planes that share one block of memory.
    ASSERT_EQ(moxiColorTwist32f_16s_P3R(src, step, dst, step, {w, h}, t), StatusOk);
    const size_t outAt[3] = {plane, 2 * plane, 0};  // destination plane 2 lowest, then 0, then 1
    for (Isa isa : moxtest::AllIsas()) {
        // Refilling for each instruction set prevents the results of the previous path from
        // standing in for samples that this path fails to write.
        std::fill(out.begin(), out.end(), int16_t{7});
        const int16_t* const reversed[3] = {buf.data() + 2 * plane, buf.data() + plane, buf.data()};
        int16_t* const permuted[3] = {out.data() + outAt[0], out.data() + outAt[1], out.data() + outAt[2]};
        po::ColorTwist_P3R<int16_t>(
            {.src = moxcc::Planar<3>(reversed, step), .dst = moxcc::Planar<3>(permuted, step), .width = w, .height = h},
            tw::Columns(t), isa);
        for (int i = 0; i < 3; ++i) {
            // The whole plane is compared, padding included. The 3 unused samples per row must
            // still hold 7, so a store past the row's width is noticed.
            EXPECT_TRUE(std::equal(outApart[i].begin(), outApart[i].end(), out.begin() + outAt[i]))
                << moxtest::IsaName(isa) << " plane " << i;
        }
    }
}

// ---------------------------------------------------- path choices (C3)

TEST(ColorTwistPaths, StreamingFrom34993SamplesAndPackedTestsIn64Bits) {
    EXPECT_FALSE(tw::C3Streams(11664, 1));  // 34992 samples
    EXPECT_TRUE(tw::C3Streams(11665, 1));   // 34995
    EXPECT_FALSE(tw::C3Streams(108, 108));  // 34992
    // The threshold concerns the total number of samples and not the row length: one pixel per row
    // in 11665 rows gives the same 34995 samples as one long row.
    EXPECT_TRUE(tw::C3Streams(1, 11665));
    // 3 w h of 2^32 + 2 samples: 2 in 32 bits.
    EXPECT_TRUE(tw::C3Streams(715827883, 2));
    // Five pixels of 12 bytes make a 60-byte row, and both steps are 60. Rows count as packed just
    // when neither side has a gap, so one padded side is enough to refuse in the next check.
    EXPECT_TRUE(tw::RowsPacked(12 * 5, 12 * 5, 5, 12));
    EXPECT_FALSE(tw::RowsPacked(12 * 5, 12 * 5 + 4, 5, 12));
    EXPECT_FALSE(tw::RowsPacked(12 * 5 + 4, 12 * 5 + 4, 5, 12));
    // 12 w and 16 w that equal a small step only in 32 bits.
    EXPECT_FALSE(tw::RowsPacked(12, 12, 1073741825, 12));
    // 16 * (2^28 + 1) is 2^32 + 16, which a 32-bit product would reduce to 16, the step given. The
    // case before it works alike: 12 * 1073741825 is 3 * 2^32 + 12.
    EXPECT_FALSE(tw::RowsPacked(16, 16, (int64_t{1} << 28) + 1, 16));
    // 33 pixels give 32 and 15 give none, consistent with counting whole groups of 16. The pixels
    // left over are outside this count.
    EXPECT_EQ(tw::Twist4AlignedBlockPixels(33), 32);
    EXPECT_EQ(tw::Twist4AlignedBlockPixels(15), 0);
}

// 34992 and 34993 samples, packed and padded: the same pixels as the base
// kernel row by row, whichever stores write them.
TEST(ColorTwistPaths, FloatC3SameValuesStreamedOrNotPackedOrNot) {
    const Matrix& t = SweepMatrix<float>();
    // The totals are 34992, 34995, 34992 and 35211 samples, so each side of the streaming limit is
    // met with a single row and with many rows.
    for (const RoiSize roi : {RoiSize{11664, 1}, RoiSize{11665, 1}, RoiSize{108, 108}, RoiSize{97, 121}}) {
        for (int pad : {0, 4, 8}) {
            // A pixel is three floats or 12 bytes, and the pad is zero, one or two floats. Keeping
            // the step a multiple of 4 lets the test index rows as step / 4 floats.
            const int step = 12 * roi.width + pad;
            std::vector<float> src(static_cast<size_t>(step / 4) * roi.height), ref, got;
            std::mt19937 rng(roi.width);
            std::uniform_real_distribution<float> u(-1000, 1000);
            for (float& v : src) v = u(rng);
            // Both buffers start from the same -1 fill, so the final memcmp also covers the
            // padding between rows.
            ref.assign(src.size(), -1.0f);
            got = ref;
            for (int y = 0; y < roi.height; ++y) {
                const float* s = src.data() + y * (step / 4);
                float* d = ref.data() + y * (step / 4);
                // The row kernel takes the address of a pointer, the same interface that serves
                // one interleaved row or several planes. s and d are fresh locals for each row.
                moxcc::base::ColorTwistRow<float, po::TwistLayout::kC3>(&s, &d, roi.width, tw::Columns(t));
            }
            ASSERT_EQ(moxiColorTwist_32f_C3R(src.data(), step, got.data(), step, roi, t), StatusOk);
            EXPECT_EQ(0, std::memcmp(got.data(), ref.data(), 4 * got.size())) << roi.width << "x" << roi.height;
        }
    }
}

// Float sources 4 bytes past a 16-byte boundary and on no 4-byte boundary,
// 1 to 7 pixels, with destinations likewise: the aligned results.
TEST(ColorTwistPaths, FloatRowsOnAnyAddress) {
    const Matrix& t = SweepMatrix<float>();
    for (Isa isa : moxtest::AllIsas()) {
        for (int w = 1; w <= 7; ++w) {
            for (int offset : {0, 1, 2, 3, 4, 8, 12}) {
                // The row starts at least 64 bytes into its buffer and ends by byte 64 + 15 + 84 =
                // 163 at the latest. Zeroed bytes therefore remain on both sides to reveal a stray
                // store.
                alignas(64) uint8_t srcBuf[256] = {}, dstBuf[256] = {}, refBuf[256] = {};
                float aligned[21];
                // The pattern gives varied values that are exact in float: i = 1 gives 37 % 11 = 4
                // and so 0.75, i = 3 gives 1 and so -2.25.
                for (int i = 0; i < 3 * w; ++i) aligned[i] = static_cast<float>(i * 37 % 11) - 3.25f;
                // The samples are copied as bytes, because the target address need not be a
                // multiple of 4.
                std::memcpy(srcBuf + 64 + offset, aligned, 12 * w);
                const float* s = reinterpret_cast<const float*>(srcBuf + 64 + offset);
                // offset ^ 3 flips the two low address bits, so source and destination never share
                // an alignment: 0 pairs with 3, 3 with 0, and 12 with 15.
                float* d = reinterpret_cast<float*>(dstBuf + 64 + (offset ^ 3));
                po::ColorTwist_C3R<float>({.src = moxcc::Interleaved(s, 12 * w + 4),
                                           .dst = moxcc::Interleaved(d, 12 * w + 4),
                                           .width = w,
                                           .height = 1},
                                          tw::Columns(t), isa);
                float want[21];
                for (int i = 0; i < w; ++i)
                    for (int c = 0; c < 3; ++c)
                        want[3 * i + c] = ModelChannel(t, c, aligned[3 * i], aligned[3 * i + 1], aligned[3 * i + 2]);
                // The expected row is placed at the same offset in a zeroed buffer, so one memcmp
                // checks the results and the untouched bytes around them together.
                std::memcpy(refBuf + 64 + (offset ^ 3), want, 12 * w);
                EXPECT_EQ(0, std::memcmp(dstBuf, refBuf, sizeof dstBuf))
                    << moxtest::IsaName(isa) << " w " << w << " offset " << offset;
            }
        }
    }
}

// A row whose 4*w samples pass 2^32 (an 8u AC4 row of 2^30 pixels): every
// pixel is written. The rows are one block of memory mapped again and again.
TEST(ColorTwistPaths, HugeRowBeyondA32BitSampleCount) {
    if (kSanitized) GTEST_SKIP() << "a 4 GiB row: too slow under the sanitizers";
    const int w = 1 << 30;
    // The size is computed in size_t, because 4 * 2^30 = 2^32 does not fit in a 32-bit int.
    const size_t bytes = size_t{4} << 30;
    moxtest::SparseMapping src(bytes, 4096), dst(bytes, 4096);
    // One block of the mapping is filled, and the row sees this pattern repeated along its whole
    // length. The block holds whole 4-byte pixels, so the pattern stays in phase.
    for (size_t i = 0; i < moxtest::SparseMapping::kBlock; i += 4) {
        src.data()[i] = 10, src.data()[i + 1] = 20, src.data()[i + 2] = 30, src.data()[i + 3] = 40;
    }
    std::memset(dst.data(), 0x77, moxtest::SparseMapping::kBlock);
    const Matrix t = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}};
    // A step of 1 byte is enough because the image has one row and no second row start is needed.
    // The true row length, 2^32 bytes, could not be expressed in an int32_t step.
    ASSERT_EQ(moxiColorTwist32f_8u_AC4R(src.data(), 1, dst.data(), 1, {w, 1}, t), StatusOk);
    // The last pixel written at each place of the block: pixel w - 1 and its
    // predecessors, all {30, 20, 10} with the alpha kept.
    const uint8_t* end = dst.data() + bytes - moxtest::SparseMapping::kBlock;
    // The matrix exchanges the first and third channels, so {10, 20, 30} becomes {30, 20, 10}. The
    // fourth byte must still be the 0x77 fill, not the source's 40.
    for (size_t i = 0; i < moxtest::SparseMapping::kBlock; i += 4) {
        ASSERT_EQ(end[i], 30) << i;
        ASSERT_EQ(end[i + 1], 20);
        ASSERT_EQ(end[i + 2], 10);
        ASSERT_EQ(end[i + 3], 0x77);
    }
}

// The streaming integer C3 rows: whole lines past the caches from the first
// pixel that starts a destination line (pixels before and after in blocks;
// a 16-bit row on an odd address has no such pixel and stores plainly). On
// every destination offset within a line, widths around one and two steps,
// weights that bound the results and weights that do not: the base row's
// samples, and no byte outside the row written.
template <class T, class Row>
void ExpectStreamingRowsMatchBase(Row row) {
    using moxcc::base::ColorTwistRow;
    constexpr int E = sizeof(T);
    // In channel 0 a sample of 255 gives 2.55e10, beyond the int32 range, so a path that skips
    // clamping for bounded weights must not be taken for this matrix.
    const Matrix large = {{1e8f, 0, 0, 0}, {-0.5f, 2.0f, 0.25f, 3.5f}, {0.3f, -0.7f, 1.1f, -1.5f}};
    std::mt19937 rng(11);
    for (const Matrix* t : {&SweepMatrix<T>(), &large}) {
        const po::TwistColumns cols = tw::Columns(*t);
        for (int w : {1, 31, 32, 33, 63, 64, 65, 96, 127, 128, 129, 200}) {
            std::vector<T> src(3 * w);
            for (T& v : src) v = static_cast<T>(rng());
            for (int offset = 0; offset < 64; ++offset) {
                // 64 bytes lie before the earliest row start. At the largest offset, 63, and width
                // 200, there are still 192 - 64 - 63 = 65 bytes behind the row, more than one
                // cache line.
                alignas(64) uint8_t got[3 * 200 * E + 192], want[sizeof got];
                std::memset(got, 0x5a, sizeof got);
                std::memset(want, 0x5a, sizeof want);
                // Rows of 16-bit samples on any byte, as the exports take them.
                T* g = reinterpret_cast<T*>(got + 64 + offset);
                T* r = reinterpret_cast<T*>(want + 64 + offset);
                const T* s = src.data();
                {
                    const T* sr = s;
                    // The base row writes to a properly aligned temporary and its bytes are then
                    // copied to the offset under test. The reference thus does not depend on how
                    // the base code handles odd addresses.
                    std::vector<T> tmp(3 * w);
                    T* tr = tmp.data();
                    ColorTwistRow<T, po::TwistLayout::kC3>(&sr, &tr, w, cols);
                    std::memcpy(r, tmp.data(), 3 * w * E);
                }
                row(&s, &g, w, cols);
                // Non-temporal stores are weakly ordered and may wait in write-combining buffers.
                // The fence orders them before whatever follows the row.
                _mm_sfence();
                // The comparison spans the whole buffer. Bytes outside the row must still be 0x5a,
                // which is what catches a whole-line store that begins too early or runs past the
                // end.
                ASSERT_EQ(0, std::memcmp(got, want, sizeof got)) << "width " << w << " offset " << offset;
            }
        }
    }
}

TEST(ColorTwistPaths, IntegerStreamingRowsOnEveryDestinationOffset) {
    // The row functions are called directly, without a dispatcher in between, so the test itself
    // must make sure that the processor has the instructions.
    if (moxcc::HostIsa() < Isa::kAvx512) GTEST_SKIP() << "no AVX-512";
    ExpectStreamingRowsMatchBase<uint16_t>(moxcc::avx512::ColorTwistRow<uint16_t, po::TwistLayout::kC3, true>);
    ExpectStreamingRowsMatchBase<int16_t>(moxcc::avx512::ColorTwistRow<int16_t, po::TwistLayout::kC3, true>);
    // This second check stands after the 16-bit runs on purpose: a processor with AVX-512 but no
    // VBMI still tests those two types before the test is reported as skipped.
    if (moxcc::HostIsa() < Isa::kAvx512Vbmi) GTEST_SKIP() << "no AVX-512 VBMI";
    ExpectStreamingRowsMatchBase<uint8_t>(moxcc::avx512vbmi::ColorTwistRow<uint8_t, po::TwistLayout::kC3, true>);
}

// Destinations of the streaming size (8 MiB), packed and padded (each row's
// first line at another pixel): the bytes of the base path on every path.
template <class T>
void ExpectLargeC3SameOnEveryPath(int width) {
    const Matrix& t = SweepMatrix<T>();
    // The row count is rounded up so that the samples alone reach 8 MiB. At 1920 pixels of 8-bit
    // samples a row is 5760 bytes, and 8388608 / 5760 is about 1456.4, giving 1457 rows.
    const int64_t rows = ((int64_t{8} << 20) + 3 * width * int64_t{sizeof(T)} - 1) / (3 * width * int64_t{sizeof(T)});
    const int height = static_cast<int>(rows);
    {
        for (int pad : {0, 2 * int{sizeof(T)}}) {
            const int step = 3 * width * int{sizeof(T)} + pad;
            std::vector<uint8_t> src(static_cast<size_t>(step) * height), ref(src.size(), 0x33);
            std::mt19937 rng(height + pad);
            // Random bytes can fill the source of either type, since each bit pattern is a valid
            // integer sample.
            for (uint8_t& v : src) v = static_cast<uint8_t>(rng());
            const moxcc::Image<po::TwistIn<T>, po::TwistOut<T>> img = {
                .src = moxcc::Interleaved(reinterpret_cast<const T*>(src.data()), step),
                .dst = moxcc::Interleaved(reinterpret_cast<T*>(ref.data()), step),
                .width = width,
                .height = height};
            po::ColorTwist_C3R<T>(img, tw::Columns(t), Isa::kBase);
            for (Isa isa : moxtest::VectorIsas()) {
                std::vector<uint8_t> got(src.size(), 0x33);
                // The image is copied and just its destination is replaced, so source, steps and
                // size are the same as in the base run.
                auto out = img;
                out.dst = moxcc::Interleaved(reinterpret_cast<T*>(got.data()), step);
                po::ColorTwist_C3R<T>(out, tw::Columns(t), isa);
                // The vectors are compared with == inside EXPECT_TRUE so that a mismatch prints
                // the short message instead of the contents of two buffers of 8 MiB.
                EXPECT_TRUE(got == ref) << moxtest::IsaName(isa) << " " << width << "x" << height << " pad " << pad;
            }
        }
    }
}

TEST(ColorTwistPaths, IntegerC3StreamedFromEightMebibytes) {
    if (moxtest::VectorIsas().empty()) GTEST_SKIP() << "no vector code path on this processor";
    // A packed row here is 5760 bytes, exactly 90 cache lines, so its rows all start at the same
    // place in a line. The next call's rows of 6006 bytes leave 54 over, so their starts move from
    // row to row.
    ExpectLargeC3SameOnEveryPath<uint8_t>(1920);
    ExpectLargeC3SameOnEveryPath<uint16_t>(1001);
}

// ----------------------------------------------------------- 4x4 twist

float ModelChannel4(const Twist4Matrix& t, int k, const float x[4]) {
    // Only the product t[k][1] * x[1] is rounded by itself. Channels 0, 2 and 3 are then fused on
    // in that order, with one rounding each, so the order is part of the expected bits.
    return std::fmaf(t[k][3], x[3], std::fmaf(t[k][2], x[2], std::fmaf(t[k][0], x[0], Mul(t[k][1], x[1]))));
}

TEST(ColorTwist4, FusedRounding) {
    // e * e is 1 + 2^-11 + 2^-24, one bit more than a float holds. Rounded by itself it loses the
    // last term; fused with the -1 from channel 1, the exact difference 2^-11 + 2^-24 survives.
    const float e = 1.0f + 0x1p-12f;
    const Twist4Matrix t = {{e, 1, 0, 0}, {e, 1, 0, 0}, {e, 1, 0, 0}, {e, 1, 0, 0}};
    const float px[4] = {e, -1, 0, 0};
    for (Isa isa : moxtest::AllIsas()) {
        float out[4] = {};
        po::ColorTwist_32f_C4R(
            {.src = moxcc::Interleaved(px, 16), .dst = moxcc::Interleaved(out, 16), .width = 1, .height = 1},
            tw::Columns4(t), isa);
        for (float v : out) EXPECT_EQ(v, 0x1p-11f + 0x1p-24f) << moxtest::IsaName(isa);  // unfused: 2^-11
    }
}

TEST(ColorTwist4, IdentityAlphaRowsAndInfinities) {
    const Twist4Matrix id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const Twist4Matrix zeroAlpha = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
    // The second pixel carries the infinity, so the first can be checked for exact identity with
    // finite values.
    const float px[8] = {1.5f, -2.0f, 3e-20f, 7.0f, 1.0f, kInf, 2.0f, 3.0f};
    for (Isa isa : moxtest::AllIsas()) {
        float out[8];
        // Both runs write to the same out through the reference capture, so the checks on one
        // matrix must come before the next call.
        const auto run = [&](const Twist4Matrix& t) {
            po::ColorTwist_32f_C4R(
                {.src = moxcc::Interleaved(px, 32), .dst = moxcc::Interleaved(out, 32), .width = 2, .height = 1},
                tw::Columns4(t), isa);
        };
        run(id);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], px[i]);
        // Infinity times a zero weight in the other channels; its own keeps it.
        for (int i : {4, 6, 7}) EXPECT_TRUE(std::isnan(out[i])) << i;
        // Channel 1 multiplies the infinity by 1 and adds zero products of finite samples, so no
        // inf * 0 arises and the infinity is preserved.
        EXPECT_EQ(out[5], kInf);
        run(zeroAlpha);
        EXPECT_EQ(out[3], 7.0f * 0);
        // The zero has to be positive. The first product is 0 * -2 = -0, and adding 0 * 1.5 = +0
        // turns it into +0 in round-to-nearest; the == above could not tell the two apart.
        EXPECT_EQ(Bits(out[3]), 0u);
    }
}

// Rows alternating between 16-byte aligned and unaligned starts, packed rows
// against larger steps, 1, 15, 16, 17 and 33 pixels, in every rounding mode:
// the model's values.
TEST(ColorTwist4, AlignedAndUnalignedRowsUnderEveryRounding) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> u(-10, 10);
    for (Rounding r : moxtest::kAllRoundings) {
        ScopedRounding mode(r);
        for (int w : {1, 15, 16, 17, 33}) {
            // 0 gives packed rows. 8 shifts each row by half of 16 bytes, so the alignment
            // alternates; 16 keeps the alignment but leaves a gap of one pixel.
            for (int extra : {0, 8, 16, -1}) {  // -1: a step smaller than a row
                const int h = 4;
                const int step = extra < 0 ? 8 : 16 * w + extra;
                // The last row starts at (step / 4) * (h - 1) floats and needs 4 * w more, and 64
                // floats are spare. The formula also holds for the short step, where the rows
                // overlap.
                std::vector<float> src(static_cast<size_t>(step / 4) * (h - 1) + 4 * w + 64);
                for (float& v : src) v = u(rng);
                const Twist4Matrix& t = kSweep4;
                // The model row by row; with a step smaller than a row the
                // later rows overwrite the earlier ones in both.
                for (Isa isa : moxtest::AllIsas()) {
                    // The output begins 16 floats into its buffer and the buffer is longer than
                    // the source, so zeros remain before and after the image to show stray stores.
                    std::vector<float> out(src.size() + 64, 0.0f), want(src.size() + 64, 0.0f);
                    po::ColorTwist_32f_C4R({.src = moxcc::Interleaved<const float>(src.data(), step),
                                            .dst = moxcc::Interleaved(out.data() + 16, step),
                                            .width = w,
                                            .height = h},
                                           tw::Columns4(t), isa);
                    // Rows must be modelled from top to bottom. With a step of 8 bytes each row
                    // starts two floats after the last one, and the final contents depend on the
                    // later row winning. Source and destination are separate, so the overlap does
                    // not alter the inputs.
                    for (int y = 0; y < h; ++y) {
                        for (int i = 0; i < w; ++i) {
                            const float* x = src.data() + y * (step / 4) + 4 * i;
                            // The model runs while the scoped rounding mode is active, so each of
                            // its fused steps rounds as the kernel's should. Moving this loop out
                            // of that scope would compare two different modes.
                            for (int k = 0; k < 4; ++k) want[16 + y * (step / 4) + 4 * i + k] = ModelChannel4(t, k, x);
                        }
                    }
                    EXPECT_EQ(0, std::memcmp(out.data(), want.data(), 4 * out.size()))
                        << moxtest::IsaName(isa) << " " << moxtest::RoundingName(r) << " w " << w << " step " << step;
                }
            }
        }
    }
}

}  // namespace
