// The table-driven family harness. A family declares each export once (its
// sides and their planes, element types, minimum size, check order, whole-block
// rule, in-place rule, the export and its driver) and gets:
//   ExpectCheckOrder       each status in the declared order, the first failure
//                          winning, nothing written, the feature-query counts;
//   ExpectSweep            the sweep (widths 1..131 and large, heights 1..5, pads,
//                          negative steps, offsets, guard pages on both sides) on
//                          random, extreme and edge-biased data, on both VBMI
//                          answers: base against every vector set, the export
//                          against its base driver, the source left unchanged,
//                          gaps untouched, in-place runs where the export is in place;
//   ExpectVectorSetSelected  the export selects the vector kernel set on an
//                          AVX-512 processor (tests/support/kernel_log.h);
//   ExpectKnownPixels      a table "input pixel -> expected output" of values
//                          derived by hand or from a documented value, with the
//                          column split between two forms;
//   ExpectFarRows          a step near 2^30 on a sparse mapping: row offsets past
//                          2^31 bytes reach the right rows;
//   ExpectZeroSteps        steps of 0 (every row of a side is its first row): the
//                          export and every code path agree with the reference.
// With a `model` (an independent model of the export) the sweep and the
// zero-step runs also hold the base driver to it.
// Failures name the export, code path, VBMI answer, case, pixel x, y and
// channel, the source samples of that pixel and both results.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "common/plane.h"
#include "frame/isa.h"
#include "moxcc.h"
#include "support/harness.h"
#include "support/kernel_log.h"
#include "support/sparse_mapping.h"
#include "support/fake_vividuv.h"

namespace moxtest {

// ------------------------------------------------------------------ layouts

// One dimension of a plane against the image: n / div, rounded down or up
// (4:2:2 chroma widths round up in some families, 4:2:0 blocks down).
// With `mul`, n * mul / div: the bytes of a packed format (12-bit samples:
// 3 bytes for 2 samples, one channel of bytes).
struct Extent {
    int div = 1;
    bool roundUp = false;
    int mul = 1;
    int64_t Of(int64_t n) const { return roundUp ? (n * mul + div - 1) / div : n * mul / div; }
};

enum class Sample { kUnsigned, kSigned, kFloat };  // how a sample prints

struct PlaneLayout {
    int channels = 1;   // samples per pixel of this plane
    int elemBytes = 1;  // 1 (8u), 2 (16u/16s), 4 (32s/32f), 8 (64f)
    Sample kind = Sample::kUnsigned;
    Extent x, y;  // subsampling against the image
    // Bytes the row lacks when its last unit of x.div pixels (rounded up) is
    // incomplete: the row ends inside that unit. Packed 4:2:2 pairs (four
    // samples a unit of two pixels) end an odd width after the last pixel's
    // two bytes (2), or after its luma byte for a reader of luma alone (3).
    int shortLastUnit = 0;
    int64_t RowBytes(int64_t w) const { return x.Of(w) * channels * elemBytes - (w % x.div != 0 ? shortLastUnit : 0); }
};

enum class Steps {
    kShared,          // one step for every plane of the side
    kPerPlane,        // a step each
    kRowsBackToBack,  // no step: rows packed without gaps
};

struct SideLayout {
    std::vector<PlaneLayout> planes;
    Steps steps = Steps::kShared;
    bool planeArray = false;    // plane pointers passed as one array (else one pointer each)
    bool stepArray = false;     // per-plane steps passed as one array
    bool elementSteps = false;  // steps counted in elements, not bytes
};

// The usual sides.
SideLayout InterleavedSide(int channels, int elemBytes = 1, Sample kind = Sample::kUnsigned);
SideLayout PlanarSide(int planes, int elemBytes = 1, Sample kind = Sample::kUnsigned);  // one array, one step
// Planes with their own extents and a step array (or none, rows back to back).
SideLayout PlanesSide(std::vector<PlaneLayout> planes, Steps steps, bool planeArray = true);
// Subsampled 8-bit chroma planes: Y full size, U and V with the given extents.
std::vector<PlaneLayout> YuvPlanes(Extent cx, Extent cy);

// ------------------------------------------------------------------ checks

// The argument checks an export makes, in its order.
enum class Check {
    kNullSrc,       // the source pointer, or the source plane array
    kNullDst,       // the destination pointer, or the destination plane array
    kSize,          // width, then height, below the minimum
    kSrcPlanes,     // each source plane pointer
    kDstPlanes,     // each destination plane pointer
    kSrcSteps,      // the source step array
    kDstSteps,      // the destination step array
    kNullArgument,  // a further pointer argument (a matrix, a table): `call` passes Call::Arg(p)
    kBadSrcStep,    // a source step (each plane's) below 1: ExportCase::badStepStatus
    kBadDstStep,    // a destination step (each plane's) below 1
};

// What an export or driver is called with. Pointers are row 0 of each plane;
// steps are as the export takes them (bytes or elements, signed).
template <class S = uint8_t, class D = uint8_t>
struct Call {
    std::array<const S*, 4> src{};
    std::array<D*, 4> dst{};
    std::array<int32_t, 4> srcSteps{}, dstSteps{};
    std::array<int64_t, 4> srcStepsL{}, dstStepsL{};
    RoiSize roi{};
    bool nullSrcArray = false, nullDstArray = false, nullSrcSteps = false, nullDstSteps = false;
    bool nullArgument = false;

    const S* Src(int i = 0) const { return nullSrcArray ? nullptr : src[i]; }
    D* Dst(int i = 0) const { return nullDstArray ? nullptr : dst[i]; }
    const S* const* SrcPlanes() const { return nullSrcArray ? nullptr : src.data(); }
    D* const* DstPlanes() const { return nullDstArray ? nullptr : dst.data(); }
    // For exports that take `T* dst[3]` (they only read the array).
    D** DstArray() const { return nullDstArray ? nullptr : const_cast<D**>(dst.data()); }
    int32_t SrcStep(int i = 0) const { return srcSteps[i]; }
    int32_t DstStep(int i = 0) const { return dstSteps[i]; }
    const int32_t* SrcStepArray() const { return nullSrcSteps ? nullptr : srcSteps.data(); }
    const int32_t* DstStepArray() const { return nullDstSteps ? nullptr : dstSteps.data(); }
    // A further pointer argument of the export, null for Check::kNullArgument.
    template <class P>
    P* Arg(P* p) const {
        return nullArgument ? nullptr : p;
    }
    int w() const { return roi.width; }
    int h() const { return roi.height; }
};

// Fills the source side of an image (planes in side order, `w` x `h` pixels).
using SourceFill = std::function<void(std::vector<Plane>& planes, int64_t w, int64_t h, Random& rng)>;

template <class S = uint8_t, class D = uint8_t>
struct ExportCase {
    std::string name;
    SideLayout src, dst;
    int64_t minWidth = 1, minHeight = 1;
    std::vector<Check> checks;
    int vbmiQueries = 0;                  // core-library feature queries of a valid call
    bool queriesFirst = false;            // the query comes before the checks (failing calls ask too)
    int blockWidth = 1, blockHeight = 1;  // StatusOddSize unless the size is a multiple
    std::vector<int> inPlace;             // destination plane i may be source plane inPlace[i]
    int alignTo = 0;                      // forms that follow the buffers' alignment: the sweep also runs every case
                                          // with all planes and steps on multiples of alignTo bytes
    std::function<Status(const Call<S, D>&)> call;               // the export
    std::function<Status(const Call<S, D>&, moxcc::Isa)> drive;  // its driver
    SourceFill edgeFill;                                         // optional: boundary-biased source data
    // The export converts its destination in place (one pointer and step,
    // `call` passes the destination's): the harness copies the source rows
    // into the destination rows before each call, and the driver, given
    // both sides, must leave the same bytes.
    bool inPlaceOnly = false;
    // The status of a valid call depends on the samples (a warning that
    // leaves the destination alone): every run must give the base driver's
    // status, and valid calls of the check-order test succeed or warn.
    bool dataStatus = false;
    // Optional: an independent model of the export, called as the export is;
    // it writes what the export must write and returns its status.
    std::function<Status(const Call<S, D>&)> model;
    Status badStepStatus = StatusBadStep;  // a step below 1 (some exports count it a bad size)
    friend std::ostream& operator<<(std::ostream& o, const ExportCase& e) { return o << e.name; }
};

// ------------------------------------------------------------ input makers

// Sample tuples in [lo, hi] whose weighted sum plus `bias` lies within one of
// a multiple of 2^shift: the inputs where a rounding term or a constant off
// by one changes the result. A random search; `count` tuples at most.
std::vector<std::vector<int>> BoundaryTuples(const std::vector<int64_t>& weights, int64_t bias, int shift, int lo,
                                             int hi, size_t count, uint32_t rngSeed);

// A source fill writing one of `tuples` into about every other pixel (random
// data between): a tuple's samples go to the first channels of an interleaved
// pixel of `channels` samples, or one to each plane of full-size planar data.
SourceFill TupleFill(std::vector<std::vector<int>> tuples, int channels, int elemBytes = 1);
// The same with the tuples found by `find` on first use, not while the export
// table is built (every test process builds it at start-up).
SourceFill LazyTupleFill(std::function<std::vector<std::vector<int>>()> find, int channels, int elemBytes = 1);

// Float inputs that reach the edges of a float form: both zeros, denormals,
// NaN payloads (quiet and signalling), both infinities, the largest and
// smallest normals, values half an ulp around 0.5, 1 and 2, and the family's
// branch thresholds with their neighbours.
std::vector<float> FloatEdgeValues(const std::vector<float>& thresholds = {});
std::vector<double> DoubleEdgeValues(const std::vector<double>& thresholds = {});
SourceFill FloatFill(std::vector<float> values);
SourceFill DoubleFill(std::vector<double> values);

// -------------------------------------------------------------- the images

// Both sides of one test image in guarded planes, with the call describing it.
struct TestImage {
    std::vector<Plane> src, dst;
    std::vector<PlaneLayout> srcLayout, dstLayout;
    int64_t width = 0, height = 0;
};

enum class Input { kRandom, kExtremes, kEdges };

// Planes for `g`, source filled by `input` (edgeFill for kEdges), every
// destination byte a random sentinel.
// With `align`, every plane starts on a multiple of `align` bytes and every
// step is one (rows back to back stay as they are).
// With `sameGuard` the destination planes lie as the source planes do (same
// guard side and offset), so both sides share their alignment.
TestImage MakeImage(const SideLayout& src, const SideLayout& dst, const SweepCase& g, Input input,
                    const SourceFill& edgeFill, uint32_t rngSeed, int align = 0, bool sameGuard = false);

// The call for an image: row pointers and steps as the sides take them.
void DescribeSide(const SideLayout& layout, const std::vector<Plane>& planes, const uint8_t** ptrs, int32_t* steps,
                  int64_t* stepsL);
void DescribeSide(const SideLayout& layout, const std::vector<Plane>& planes, uint8_t** ptrs, int32_t* steps,
                  int64_t* stepsL);

// Source plane from[i]'s rows copied into destination plane i's (as much of
// each row as the destination row holds); an empty `from` copies plane i to
// plane i.
void CopySourceToDestination(TestImage& im, const std::vector<int>& from = {});

template <class S, class D>
Call<S, D> CallFor(const ExportCase<S, D>& e, const TestImage& im);

// The export on an image: an in-place export first gets the source rows in
// its destination.
template <class S, class D>
Status CallExport(const ExportCase<S, D>& e, TestImage& im) {
    if (e.inPlaceOnly) CopySourceToDestination(im);
    return e.call(CallFor(e, im));
}

template <class S, class D>
Call<S, D> CallFor(const ExportCase<S, D>& e, const TestImage& im) {
    Call<S, D> c;
    const uint8_t* s[4] = {};
    uint8_t* d[4] = {};
    DescribeSide(e.src, im.src, s, c.srcSteps.data(), c.srcStepsL.data());
    DescribeSide(e.dst, im.dst, d, c.dstSteps.data(), c.dstStepsL.data());
    for (int i = 0; i < 4; ++i) {
        c.src[i] = reinterpret_cast<const S*>(s[i]);
        c.dst[i] = reinterpret_cast<D*>(d[i]);
    }
    c.roi = {static_cast<int>(im.width), static_cast<int>(im.height)};
    return c;
}

// Every byte of `got` (gaps included) equals `want`'s; a difference is located
// as plane, pixel x, y and channel, with the source samples of that pixel.
::testing::AssertionResult SamePlanes(const TestImage& got, const TestImage& want);
// The image rows of one plane against another of the same extent (any geometry).
::testing::AssertionResult SameRows(const Plane& got, const Plane& want, const PlaneLayout& layout, int64_t w,
                                    int64_t h);
// Gaps of the destination unchanged against `before`, the source untouched.
::testing::AssertionResult GapsAndSourceKept(const TestImage& im, const std::vector<std::vector<uint8_t>>& dstBefore,
                                             const std::vector<std::vector<uint8_t>>& srcBefore);
std::vector<std::vector<uint8_t>> Snapshots(const std::vector<Plane>& planes);

// ------------------------------------------------------------ the checks

std::string Where(const std::string& name, moxcc::Isa isa, bool vbmi, const SweepCase& g, Input input);
Status OddSizeExpected(int64_t w, int64_t h, int blockWidth, int blockHeight);
std::vector<moxcc::Isa> AllIsas();  // base first, then the vector sets this processor runs

template <class S, class D>
void ExpectCheckOrder(const ExportCase<S, D>& e) {
    SCOPED_TRACE(e.name);
    // Large enough for every size called below.
    const int w = static_cast<int>(e.minWidth) + 4, h = static_cast<int>(e.minHeight) + 3;
    const SweepCase g = {w, h, 3, false, 0, Guard::kEnd};
    TestImage im = MakeImage(e.src, e.dst, g, Input::kRandom, nullptr, 7);
    const auto dstBefore = Snapshots(im.dst), srcBefore = Snapshots(im.src);
    const int nSrc = static_cast<int>(e.src.planes.size()), nDst = static_cast<int>(e.dst.planes.size());

    // One way of failing a check, applied to a good call.
    using Fault = std::function<void(Call<S, D>&)>;
    const auto faults = [&](Check k) {
        std::vector<std::pair<std::string, Fault>> f;
        switch (k) {
            case Check::kNullSrc: f.push_back({"null source", [](Call<S, D>& c) { c.nullSrcArray = true; }}); break;
            case Check::kNullDst:
                f.push_back({"null destination", [](Call<S, D>& c) { c.nullDstArray = true; }});
                break;
            case Check::kSize:
                f.push_back({"width below the minimum", [&](Call<S, D>& c) { c.roi.width = int(e.minWidth) - 1; }});
                f.push_back({"height below the minimum", [&](Call<S, D>& c) { c.roi.height = int(e.minHeight) - 1; }});
                f.push_back({"negative width", [](Call<S, D>& c) { c.roi.width = -3; }});
                f.push_back({"negative height", [](Call<S, D>& c) { c.roi.height = -1; }});
                f.push_back({"most negative size", [](Call<S, D>& c) { c.roi = {INT32_MIN, INT32_MIN}; }});
                break;
            case Check::kSrcPlanes:
                for (int i = 0; i < nSrc; ++i)
                    f.push_back({"null source plane " + std::to_string(i), [i](Call<S, D>& c) { c.src[i] = nullptr; }});
                break;
            case Check::kDstPlanes:
                for (int i = 0; i < nDst; ++i)
                    f.push_back(
                        {"null destination plane " + std::to_string(i), [i](Call<S, D>& c) { c.dst[i] = nullptr; }});
                break;
            case Check::kSrcSteps:
                f.push_back({"null source step array", [](Call<S, D>& c) { c.nullSrcSteps = true; }});
                break;
            case Check::kDstSteps:
                f.push_back({"null destination step array", [](Call<S, D>& c) { c.nullDstSteps = true; }});
                break;
            case Check::kNullArgument:
                f.push_back({"null argument", [](Call<S, D>& c) { c.nullArgument = true; }});
                break;
            case Check::kBadSrcStep:
            case Check::kBadDstStep:
                for (int32_t step : {0, -1, INT32_MIN}) {
                    const bool src = k == Check::kBadSrcStep;
                    f.push_back({(src ? "source step " : "destination step ") + std::to_string(step),
                                 [step, src](Call<S, D>& c) {
                                     (src ? c.srcSteps : c.dstSteps).fill(step);
                                     (src ? c.srcStepsL : c.dstStepsL).fill(step);
                                 }});
                }
                break;
        }
        return f;
    };
    const auto status = [&](Check k) {
        return k == Check::kSize                                    ? StatusBadSize
               : k == Check::kBadSrcStep || k == Check::kBadDstStep ? e.badStepStatus
                                                                    : StatusNullPointer;
    };
    const auto expectNothingDone = [&](const std::string& what) {
        for (size_t i = 0; i < im.dst.size(); ++i) EXPECT_TRUE(im.dst[i].Unchanged(dstBefore[i])) << what;
        for (size_t i = 0; i < im.src.size(); ++i) EXPECT_TRUE(im.src[i].Unchanged(srcBefore[i])) << what;
        EXPECT_EQ(FeatureCalls(), e.queriesFirst ? 1 : 0) << what << ": feature queries";
    };

    // A failing call reads no source: its planes point at an inaccessible page.
    GuardedBuffer noAccess(0);
    const S* unreadable = reinterpret_cast<const S*>(noAccess.data() + noAccess.size());
    for (size_t k = 0; k < e.checks.size(); ++k) {
        for (const auto& [what, fault] : faults(e.checks[k])) {
            // The fault alone, then with every later check failing too: the
            // first failure in the order gives the status.
            for (bool withLater : {false, true}) {
                Call<S, D> c = CallFor(e, im);
                for (auto& p : c.src)
                    if (p) p = unreadable;
                fault(c);
                std::string label = what;
                if (withLater) {
                    for (size_t l = k + 1; l < e.checks.size(); ++l) {
                        const auto later = faults(e.checks[l]);
                        if (later.empty()) continue;
                        later.front().second(c);
                        label += ", " + later.front().first;
                    }
                }
                ResetCoreCalls();
                EXPECT_EQ(e.call(c), status(e.checks[k])) << label;
                expectNothingDone(label);
            }
        }
    }
    // Valid calls: the whole-block status, and as many queries as declared,
    // whatever the answer.
    for (bool vbmi : {false, true}) {
        ScopedVbmiAnswer answer(vbmi);
        const int bw = e.blockWidth, bh = e.blockHeight;
        const RoiSize sizes[] = {{w, h},
                                 {int(e.minWidth), int(e.minHeight)},
                                 {int(e.minWidth), int(e.minHeight) + 3},
                                 {int(e.minWidth) + 3, int(e.minHeight)},
                                 {(int(e.minWidth) + bw) / bw * bw, (int(e.minHeight) + bh) / bh * bh}};
        for (const RoiSize roi : sizes) {
            Call<S, D> c = CallFor(e, im);
            c.roi = roi;
            ResetCoreCalls();
            const Status got = e.call(c);
            if (e.dataStatus) {
                EXPECT_GE(got, StatusOk) << roi.width << "x" << roi.height;
            } else {
                EXPECT_EQ(got, OddSizeExpected(roi.width, roi.height, e.blockWidth, e.blockHeight))
                    << roi.width << "x" << roi.height;
            }
            EXPECT_EQ(FeatureCalls(), e.vbmiQueries) << "feature queries of a valid call";
            if (e.vbmiQueries > 0) {
                EXPECT_EQ(LastFeatureMask(), 0x8000000u);
            }
        }
    }
}

template <class S, class D>
bool ChecksSteps(const ExportCase<S, D>& e) {
    return std::find_if(e.checks.begin(), e.checks.end(),
                        [](Check k) { return k == Check::kBadSrcStep || k == Check::kBadDstStep; }) != e.checks.end();
}

template <class S, class D>
void ExpectSweep(const ExportCase<S, D>& e) {
    int k = 0;
    std::vector<int> aligns = {0};
    if (e.alignTo) aligns.push_back(e.alignTo);
    // An export that never asks the VBMI answer (its check-order test proves
    // it) gives the same on both: one answer is enough.
    const std::vector<bool> answers =
        e.vbmiQueries > 0 || e.queriesFirst ? std::vector<bool>{false, true} : std::vector<bool>{false};
    for (bool vbmi : answers) {
        ScopedVbmiAnswer answer(vbmi);
        for (const SweepCase& g : Sweep()) {
            if (g.width < e.minWidth || g.height < e.minHeight) continue;
            // Step-less sides ignore pads and step signs: no case twice.
            const bool stepless = e.src.steps == Steps::kRowsBackToBack && e.dst.steps == Steps::kRowsBackToBack;
            if (stepless && (g.pad != 0 || g.negative)) continue;
            // Exports that reject steps below 1 run on positive steps only.
            if (g.negative && ChecksSteps(e)) continue;
            for (int align : aligns) {
                const Input input = k % 3 == 1 && e.edgeFill ? Input::kEdges
                                    : k % 3 == 2             ? Input::kExtremes
                                                             : Input::kRandom;
                const uint32_t rngSeed = static_cast<uint32_t>(g.width * 131 + g.height + k++);
                // An in-place export's destination holds the source, for every run.
                const auto fresh = [&] {
                    TestImage im = MakeImage(e.src, e.dst, g, input, e.edgeFill, rngSeed, align);
                    if (e.inPlaceOnly) CopySourceToDestination(im);
                    return im;
                };
                const std::string where = Where(e.name, moxcc::Isa::kBase, vbmi, g, input) +
                                          (align ? ", aligned to " + std::to_string(align) : "");
                Status expected = OddSizeExpected(g.width, g.height, e.blockWidth, e.blockHeight);

                TestImage ref = fresh();
                const auto dstBefore = Snapshots(ref.dst), srcBefore = Snapshots(ref.src);
                ResetCoreCalls();
                const Status refStatus = e.drive(CallFor(e, ref), moxcc::Isa::kBase);
                if (e.dataStatus) {
                    ASSERT_GE(refStatus, StatusOk) << where;
                    expected = refStatus;
                }
                ASSERT_EQ(refStatus, expected) << where;
                ASSERT_EQ(FeatureCalls(), e.vbmiQueries) << where;
                ASSERT_TRUE(GapsAndSourceKept(ref, dstBefore, srcBefore)) << where;
                if (e.model) {
                    TestImage modelled = fresh();
                    ASSERT_EQ(e.model(CallFor(e, modelled)), expected) << "model, " << where;
                    ASSERT_TRUE(SamePlanes(ref, modelled)) << "base driver against the model, " << where;
                }

                TestImage viaExport = fresh();
                ASSERT_EQ(CallExport(e, viaExport), expected) << "export, " << where;
                ASSERT_TRUE(SamePlanes(viaExport, ref)) << "export against the base driver, " << where;
                for (moxcc::Isa isa : VectorIsas()) {
                    TestImage vec = fresh();
                    ASSERT_EQ(e.drive(CallFor(e, vec), isa), expected) << IsaName(isa) << " against " << where;
                    ASSERT_TRUE(SamePlanes(vec, ref)) << IsaName(isa) << " against " << where;
                }
                if (e.inPlace.empty()) continue;
                // In place: the destination planes are the source planes. The
                // reference is a separate run on destinations that lie as the
                // sources do (forms that follow alignment see the same) and
                // hold copies of them (samples left unwritten agree).
                const auto twin = [&] { return MakeImage(e.src, e.dst, g, input, e.edgeFill, rngSeed, align, true); };
                TestImage sep = twin();
                CopySourceToDestination(sep, e.inPlace);
                ASSERT_EQ(e.drive(CallFor(e, sep), moxcc::Isa::kBase), expected) << "apart, " << where;
                for (moxcc::Isa isa : AllIsas()) {
                    TestImage in = twin();
                    Call<S, D> c = CallFor(e, in);
                    for (size_t i = 0; i < e.inPlace.size(); ++i) {
                        c.dst[i] = reinterpret_cast<D*>(const_cast<S*>(c.src[e.inPlace[i]]));
                        c.dstSteps[i] = c.srcSteps[e.inPlace[i]];
                        c.dstStepsL[i] = c.srcStepsL[e.inPlace[i]];
                    }
                    ASSERT_EQ(e.drive(c, isa), expected) << "in place, " << IsaName(isa) << ", " << where;
                    for (size_t i = 0; i < e.inPlace.size(); ++i) {
                        ASSERT_TRUE(SameRows(in.src[e.inPlace[i]], sep.dst[i], sep.dstLayout[i], g.width, g.height))
                            << "in place, destination plane " << i << ", " << IsaName(isa) << ", " << where;
                    }
                }
            }
        }
    }
}

// Base driver against every vector set on the images `cases` describe, with
// the destination planes lying as the source planes do (same guard side and
// offset): for kernels whose steps follow the destination's alignment (a
// head step up to a 64-byte boundary, whole lines after it), run with
// DestinationOffsets. Random data, the VBMI answer as the caller leaves it.
template <class S, class D>
void ExpectVectorSetsOn(const ExportCase<S, D>& e, const std::vector<SweepCase>& cases) {
    if (VectorIsas().empty()) GTEST_SKIP() << "no vector code path on this processor";
    int k = 0;
    for (const SweepCase& g : cases) {
        const uint32_t rngSeed = static_cast<uint32_t>(g.width * 977 + g.offset * 31 + k++);
        const auto fresh = [&] { return MakeImage(e.src, e.dst, g, Input::kRandom, e.edgeFill, rngSeed, 0, true); };
        const std::string where = Where(e.name, moxcc::Isa::kBase, false, g, Input::kRandom);
        TestImage ref = fresh();
        const auto dstBefore = Snapshots(ref.dst), srcBefore = Snapshots(ref.src);
        const Status expected = OddSizeExpected(g.width, g.height, e.blockWidth, e.blockHeight);
        ASSERT_EQ(e.drive(CallFor(e, ref), moxcc::Isa::kBase), expected) << where;
        ASSERT_TRUE(GapsAndSourceKept(ref, dstBefore, srcBefore)) << where;
        for (moxcc::Isa isa : VectorIsas()) {
            TestImage vec = fresh();
            ASSERT_EQ(e.drive(CallFor(e, vec), isa), expected) << IsaName(isa) << " against " << where;
            ASSERT_TRUE(SamePlanes(vec, ref)) << IsaName(isa) << " against " << where;
        }
    }
}

// The base driver's result on the image `g` describes (made by MakeImage
// from `input`, `fill` and `rngSeed`), with every vector set's result on the
// same image compared against it: for runs under a mode the caller sets (a
// rounding mode). Failures name the export, the code path and `context`.
template <class S, class D>
TestImage BaseAgainstVectorSets(const ExportCase<S, D>& e, const SweepCase& g, Input input, const SourceFill& fill,
                                uint32_t rngSeed, const std::string& context = {}) {
    TestImage ref = MakeImage(e.src, e.dst, g, input, fill, rngSeed);
    EXPECT_EQ(e.drive(CallFor(e, ref), moxcc::Isa::kBase), StatusOk) << e.name << " base " << context;
    for (moxcc::Isa isa : VectorIsas()) {
        TestImage vec = MakeImage(e.src, e.dst, g, input, fill, rngSeed);
        EXPECT_EQ(e.drive(CallFor(e, vec), isa), StatusOk) << e.name << " " << IsaName(isa) << " " << context;
        EXPECT_TRUE(SamePlanes(vec, ref)) << e.name << " " << IsaName(isa) << " " << context;
    }
    return ref;
}

// Every destination offset 0..63 from a page start, at each of `widths`, on
// `height` rows, packed (even offsets) and padded by 5 (odd ones).
std::vector<SweepCase> DestinationOffsets(const std::vector<int>& widths, int height = 2);

// Kernels that bring the destination to a 64-byte boundary with one shorter
// step and store whole lines after it (streamed past the caches for
// destinations of 8 MiB and more): every destination offset at widths
// around a 64-pixel step on `height` rows, and one image of 6000 x 1000.
template <class S, class D>
void ExpectHeadStepAndLines(const ExportCase<S, D>& e, int height = 2) {
    SCOPED_TRACE(e.name);
    ExpectVectorSetsOn(e, DestinationOffsets({2, 14, 16, 18, 62, 64, 66, 78, 80, 126, 128, 130, 146, 192, 210}, height));
    ExpectVectorSetsOn(e, {{6000, 1000, 0, false, 5, Guard::kStart}});
}

// The sample kind of a sample type: floating point, signed or unsigned.
template <class T>
constexpr Sample SampleKindOf() {
    return std::is_floating_point_v<T> ? Sample::kFloat : std::is_signed_v<T> ? Sample::kSigned : Sample::kUnsigned;
}

// The common export shape, interleaved pixels on both sides:
// `Export(const S* src, int srcStep, D* dst, int dstStep, RoiSize)` with the
// driver `Driver(const Image<SrcSide<S, 1>, DstSide<D, 1>>&, Isa)`; checked
// src, dst, then the size unless `checks` says otherwise. The other fields
// keep their defaults for the caller to set.
template <auto Export, auto Driver, class S = uint8_t, class D = uint8_t>
ExportCase<S, D> InterleavedExportCase(std::string name, int srcChannels, int dstChannels,
                                       std::vector<Check> checks = {Check::kNullSrc, Check::kNullDst, Check::kSize}) {
    ExportCase<S, D> e;
    e.name = std::move(name);
    e.src = InterleavedSide(srcChannels, sizeof(S), SampleKindOf<S>());
    e.dst = InterleavedSide(dstChannels, sizeof(D), SampleKindOf<D>());
    e.checks = std::move(checks);
    e.call = [](const Call<S, D>& c) { return Export(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi); };
    e.drive = [](const Call<S, D>& c, moxcc::Isa isa) {
        const moxcc::Image<moxcc::SrcSide<S, 1>, moxcc::DstSide<D, 1>> img = {
            .src = moxcc::Interleaved(c.Src(), c.SrcStep()),
            .dst = moxcc::Interleaved(c.Dst(), c.DstStep()),
            .width = c.w(),
            .height = c.h()};
        if constexpr (std::is_void_v<decltype(Driver(img, isa))>) {
            Driver(img, isa);
            return StatusOk;
        } else {
            return Driver(img, isa);
        }
    };
    return e;
}

// On both VBMI answers a valid call selects its kernels from the code path of
// this processor, the vector set on an AVX-512 processor, once per selection
// the driver makes (`selections`).
template <class S, class D>
void ExpectVectorSetSelected(const ExportCase<S, D>& e, size_t selections = 1) {
    const SweepCase g = {
        static_cast<int>(e.minWidth) + 16, static_cast<int>(e.minHeight) + 1, 0, false, 0, Guard::kEnd};
    for (bool vbmi : {false, true}) {
        ScopedVbmiAnswer answer(vbmi);
        TestImage im = MakeImage(e.src, e.dst, g, Input::kRandom, nullptr, 5);
        ScopedKernelLog log;
        (void)CallExport(e, im);
        const std::vector<KernelSetChoice> choices = log.Choices();
        ASSERT_EQ(choices.size(), selections) << e.name << (vbmi ? " VBMI" : " generic");
        for (const KernelSetChoice& c : choices) {
            EXPECT_EQ(c.requested, moxcc::HostIsa()) << e.name << ": the export passes this processor's code path";
            if (moxcc::HostIsa() >= moxcc::Isa::kAvx512) {
                EXPECT_NE(c.selected, moxcc::Isa::kBase) << e.name << ": base kernels on an AVX-512 processor";
            }
        }
    }
}

// Known values: every pixel of a `width` x 2 image holds `in` (one sample per
// channel of each source plane, planes in order; a subsampled plane takes its
// samples from the same list); every destination sample of an image column
// below `split` must be `block`, from `split` on `rest` (one value per channel
// of each destination plane, planes in order; floats as integer values).
// kUnchanged: the sample is not written.
inline constexpr int64_t kUnchanged = INT64_MIN;
struct KnownPixel {
    std::vector<int64_t> in, block, rest;
    int64_t split = 0;
    bool bits = false;  // float samples given as their bit patterns, not as values
};
void FillKnown(TestImage& im, const std::vector<int64_t>& in, bool bits = false);
::testing::AssertionResult HasKnown(const TestImage& im, const std::vector<std::vector<uint8_t>>& before,
                                    const KnownPixel& k);

template <class S, class D>
void ExpectKnownPixels(const ExportCase<S, D>& e, bool vbmi, int width, const KnownPixel& k) {
    ScopedVbmiAnswer answer(vbmi);
    const SweepCase g = {width, std::max(2, static_cast<int>(e.minHeight)), 3, false, 0, Guard::kEnd};
    for (moxcc::Isa isa : AllIsas()) {
        TestImage im = MakeImage(e.src, e.dst, g, Input::kRandom, nullptr, 99);
        FillKnown(im, k.in, k.bits);
        const auto before = Snapshots(im.dst);
        (void)e.drive(CallFor(e, im), isa);
        EXPECT_TRUE(HasKnown(im, before, k))
            << e.name << " " << IsaName(isa) << (vbmi ? " VBMI" : " generic") << " width " << width;
    }
    TestImage im = MakeImage(e.src, e.dst, g, Input::kRandom, nullptr, 98);
    FillKnown(im, k.in, k.bits);
    const auto before = Snapshots(im.dst);
    (void)CallExport(e, im);
    EXPECT_TRUE(HasKnown(im, before, k)) << e.name << " export" << (vbmi ? " VBMI" : " generic") << " width " << width;
}

// Rows `step` bytes apart with `step` near 2^30 on a sparse mapping, so the
// offset of the last of `height` rows passes 2^31 bytes (both step signs):
// the driver with `isa` writes exactly the rows a compact copy gets from the
// base driver.
struct FarSide {
    std::vector<SparseRows> planes;
};
FarSide MakeFarSide(const SideLayout& layout, int64_t w, int64_t h, bool negative, Random& rng, bool fill);
void DescribeFarSide(const SideLayout& layout, const FarSide& side, const uint8_t** ptrs, int32_t* steps,
                     int64_t* stepsL);
void DescribeFarSide(const SideLayout& layout, const FarSide& side, uint8_t** ptrs, int32_t* steps, int64_t* stepsL);
// Copies the rows of the far source into a compact image, or compares the
// far destination rows with the compact result.
void CopyRows(const FarSide& from, std::vector<Plane>& to, const std::vector<PlaneLayout>& layout, int64_t w,
              int64_t h);
::testing::AssertionResult SameFarRows(const FarSide& got, const std::vector<Plane>& want,
                                       const std::vector<PlaneLayout>& layout, int64_t w, int64_t h);

template <class S, class D>
void ExpectFarRows(const ExportCase<S, D>& e, moxcc::Isa isa, int height = 3) {
    const int w = 67;
    for (bool negative : {false, true}) {
        Random rng(negative ? 11 : 10);
        const FarSide src = MakeFarSide(e.src, w, height, negative, rng, true);
        const FarSide dst = MakeFarSide(e.dst, w, height, !negative, rng, false);
        Call<S, D> c;
        const uint8_t* s[4] = {};
        uint8_t* d[4] = {};
        DescribeFarSide(e.src, src, s, c.srcSteps.data(), c.srcStepsL.data());
        DescribeFarSide(e.dst, dst, d, c.dstSteps.data(), c.dstStepsL.data());
        for (int i = 0; i < 4; ++i) {
            c.src[i] = reinterpret_cast<const S*>(s[i]);
            c.dst[i] = reinterpret_cast<D*>(d[i]);
        }
        c.roi = {w, height};
        (void)e.drive(c, isa);

        // Aligned as the far rows are (page starts, steps multiples of 64), so
        // forms that follow the alignment agree.
        TestImage compact =
            MakeImage(e.src, e.dst, {w, height, 0, false, 0, Guard::kEnd}, Input::kRandom, nullptr, 3, 64);
        CopyRows(src, compact.src, compact.srcLayout, w, height);
        for (Plane& p : compact.dst) p.Fill(0x5a);  // the far rows' sentinel: unwritten bytes compare equal
        (void)e.drive(CallFor(e, compact), moxcc::Isa::kBase);
        EXPECT_TRUE(SameFarRows(dst, compact.dst, compact.dstLayout, w, height))
            << e.name << " " << IsaName(isa) << (negative ? " negative steps" : " positive steps");
    }
}

// Steps of 0 on one side, then on the other: every row of that side is its
// first row (the source read h times, or the destination written h times,
// the last row's bytes remaining). The export and every code path give the
// reference's bytes: the model's where there is one, else the base driver's.
template <class S, class D>
void ExpectZeroSteps(const ExportCase<S, D>& e) {
    const int h = static_cast<int>(std::max<int64_t>(e.minHeight, 4));
    for (int w : {int(e.minWidth), int(e.minWidth) + 1, 33, 64, 131}) {
        if (w < e.minWidth) continue;
        for (bool srcSide : {true, false}) {
            const SweepCase g = {w, h, 0, false, 0, Guard::kEnd};
            const uint32_t rngSeed = static_cast<uint32_t>(97 * w + srcSide);
            const auto zeroCall = [&](const TestImage& im) {
                Call<S, D> c = CallFor(e, im);
                (srcSide ? c.srcSteps : c.dstSteps).fill(0);
                (srcSide ? c.srcStepsL : c.dstStepsL).fill(0);
                return c;
            };
            const std::string where = e.name + ", " + std::to_string(w) + "x" + std::to_string(h) +
                                      (srcSide ? ", source steps 0" : ", destination steps 0");
            const Status expected = OddSizeExpected(w, h, e.blockWidth, e.blockHeight);
            TestImage ref = MakeImage(e.src, e.dst, g, Input::kRandom, nullptr, rngSeed);
            ASSERT_EQ(e.model ? e.model(zeroCall(ref)) : e.drive(zeroCall(ref), moxcc::Isa::kBase), expected) << where;
            TestImage viaExport = MakeImage(e.src, e.dst, g, Input::kRandom, nullptr, rngSeed);
            ASSERT_EQ(e.call(zeroCall(viaExport)), expected) << "export, " << where;
            ASSERT_TRUE(SamePlanes(viaExport, ref)) << "export, " << where;
            for (moxcc::Isa isa : AllIsas()) {
                TestImage im = MakeImage(e.src, e.dst, g, Input::kRandom, nullptr, rngSeed);
                ASSERT_EQ(e.drive(zeroCall(im), isa), expected) << IsaName(isa) << ", " << where;
                ASSERT_TRUE(SamePlanes(im, ref)) << IsaName(isa) << ", " << where;
            }
        }
    }
}

// ------------------------------------------------- tables of export cases
// The case named `name` of a table (a missing name is a fault of the test).
template <class E>
const E& FindCase(const std::vector<E>& all, const std::string& name) {
    for (const auto& e : all)
        if (e.name == name) return e;
    throw std::runtime_error("no export " + name);
}

// A table as a parameterised suite: `class Suite : public
// moxtest::ExportSuite<S, D> {};` then MOXTEST_EXPORT_SUITE(Prefix, Suite,
// cases) runs ExpectCheckOrder, ExpectSweep and ExpectVectorSetSelected on
// every case, as Prefix/Suite.CheckOrder/<case name> and so on (or names by
// `namer` in MOXTEST_EXPORT_SUITE_NAMED). Further TEST_P(Suite, ...) tests
// run on the same cases.
template <class S, class D = S>
class ExportSuite : public ::testing::TestWithParam<ExportCase<S, D>> {};

inline constexpr auto kCaseName = [](const auto& info) { return info.param.name; };

}  // namespace moxtest

#define MOXTEST_EXPORT_SUITE_NAMED(Prefix, Suite, cases, namer)                          \
    TEST_P(Suite, CheckOrder) { ::moxtest::ExpectCheckOrder(GetParam()); }               \
    TEST_P(Suite, Sweep) { ::moxtest::ExpectSweep(GetParam()); }                         \
    TEST_P(Suite, VectorSetSelected) { ::moxtest::ExpectVectorSetSelected(GetParam()); } \
    INSTANTIATE_TEST_SUITE_P(Prefix, Suite, ::testing::ValuesIn(cases), namer)
#define MOXTEST_EXPORT_SUITE(Prefix, Suite, cases) \
    MOXTEST_EXPORT_SUITE_NAMED(Prefix, Suite, cases, ::moxtest::kCaseName)
