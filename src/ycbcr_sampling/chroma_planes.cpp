// Chroma plane resampling 1620 and 4:1:1 to and from 4:2:0: the kernel
// sets, the drivers (luma by the plane copy, each chroma plane by its
// routine of rows) and the exports (checks in the exports' order, nothing
// written on failure).
#include "ycbcr_sampling/chroma_planes_forms.h"

#include "frame/copy.h"
#include "ycbcr_sampling/sampling_common.h"

namespace moxcc::ycbcr_sampling {

// Converts planar 8-bit images between 4:2:0 and the two sparser chroma layouts. An export passes
// its arguments to ChromaPlanes, which checks them, builds the Image and calls one driver; the
// driver hands Resample its row routine. Resample copies luma, selects the kernel set for the
// instruction set and runs the routine on planes 1 and 2. The routines only choose row pointers
// and the column split, leaving sample arithmetic to the kernels, and they rely on the checked
// sizes because they divide the height without handling a remainder.
#define MOXCC_CHROMA_PLANE_ROWS(ns)                                                                              \
    {                                                                                                            \
        .evenBytes = ns::EvenBytes, .doubleBytes = ns::Interleave2, .evenMeans = ns::EvenMeansRow,               \
        .stretch = ns::StretchRow, .stretchPair = ns::StretchRowPair                                             \
    }

// The extern declaration in the header gives this constexpr table external linkage; without it the
// name would be local to one translation unit.
constexpr KernelSets<ChromaPlaneRows> kChromaPlaneRows = {
    .base = MOXCC_CHROMA_PLANE_ROWS(base::sampling),
    .avx512 = MOXCC_CHROMA_PLANE_ROWS(avx512::sampling),
};

#undef MOXCC_CHROMA_PLANE_ROWS

namespace {

using Planes = Plane<const uint8_t>;
using OutPlane = Plane<uint8_t>;

// One chroma plane's rows, the luma size w x h. Chroma steps are signed,
// as every other step.
using ChromaRoutine = void (*)(const ChromaPlaneRows& k, const Planes& in, const OutPlane& out, int64_t h, int w4);

void Chroma420To1620Rows(const ChromaPlaneRows& k, const Planes& in, const OutPlane& out, int64_t h, int w4) {
    // With h = 8 the source has four chroma rows, and rows 0 and 2 become output rows 0 and 1.
    for (int64_t r = 0; r < h / 4; ++r) {
        const uint8_t* s[] = {in.Row(2 * r)};
        uint8_t* d[] = {out.Row(r)};
        k.evenBytes(s, d, w4);
    }
}

void Chroma420To411Rows(const ChromaPlaneRows& k, const Planes& in, const OutPlane& out, int64_t h, int w4) {
    const int64_t n = h / 2;
    // For w4 = 40 the split is 32: samples 0 to 31 round and 32 to 39 truncate, so 10 and 13
    // average to 12 or to 11 by column.
    const int split = Chroma420To411Split(w4);
    // Stops one source row early because each odd output row needs the row below. With h = 6 this
    // writes rows 0 to 3 and the tail writes 4 and 5.
    for (int64_t r = 0; r + 1 < n; ++r) {
        const uint8_t* s[] = {in.Row(r), in.Row(r + 1)};
        uint8_t* even[] = {out.Row(2 * r)};
        uint8_t* odd[] = {out.Row(2 * r + 1)};
        k.evenBytes(s, even, w4);
        k.evenMeans(s, odd, w4, split);
    }
    // Needs n of at least 1, which the minimum height of 2 ensures. At h = 2 the loop above does
    // not run and both output rows come from source row 0.
    const uint8_t* last[] = {in.Row(n - 1)};
    for (int64_t r : {2 * n - 2, 2 * n - 1}) {
        uint8_t* d[] = {out.Row(r)};
        k.evenBytes(last, d, w4);
    }
}

void Chroma411To420Rows(const ChromaPlaneRows& k, const Planes& in, const OutPlane& out, int64_t h, int w4) {
    const int split = StretchSplit(w4);
    for (int64_t j = 0; j < h / 2; ++j) {
        // 4:1:1 chroma has a row per luma row, so the odd source rows are dropped, not averaged
        // in.
        const uint8_t* s[] = {in.Row(2 * j)};
        uint8_t* d[] = {out.Row(j)};
        k.stretch(s, d, w4, split);
    }
}

void Chroma1620To420Rows(const ChromaPlaneRows& k, const Planes& in, const OutPlane& out, int64_t h, int w4) {
    const int64_t h4 = h / 4;
    const int split = StretchSplit(w4);
    for (int64_t r = 0; r < h4; ++r) {
        // The second pointer stays on the last row instead of passing the end of the plane; the
        // last pass does not use it for a mean.
        const uint8_t* s[] = {in.Row(r), in.Row(r + 1 < h4 ? r + 1 : r)};
        uint8_t* even[] = {out.Row(2 * r)};
        uint8_t* odd[] = {out.Row(2 * r + 1)};
        k.stretch(s, even, w4, split);
        if (r + 1 < h4) {
            k.stretchPair(s, odd, w4, split);
        } else {
            // A last row of 10, 20 gives 10, 15, 20, 20 in the even output row but 10, 10, 20, 20
            // in the odd one.
            const uint8_t* twice[] = {s[0], s[0]};  // the last row: each sample twice
            k.doubleBytes(twice, odd, w4);
        }
    }
}

// The luma plane copied (the checks exclude the plane copy's failures),
// then Cb and Cr by the routine.
void Resample(const Image<In3, Out3>& img, ChromaRoutine routine, Isa isa) {
    const Planes& y = img.src.plane[0];
    const OutPlane& out = img.dst.plane[0];
    (void)PlaneCopy(y.base, static_cast<int32_t>(y.step), out.base, static_cast<int32_t>(out.step),
                    {img.width, img.height}, isa);
    const ChromaPlaneRows& k = kChromaPlaneRows.Select(isa);
    // A quarter of the width suits both directions: it counts output samples when chroma is
    // thinned and source samples when it is stretched to twice as many.
    for (int p = 1; p < 3; ++p) routine(k, img.src.plane[p], img.dst.plane[p], img.height, img.width / 4);
}

}  // namespace

void YCbCr1620To420_8u_P3R(const Image<In3, Out3>& img, Isa isa) { Resample(img, Chroma1620To420Rows, isa); }
void YCbCr420To1620_8u_P3R(const Image<In3, Out3>& img, Isa isa) { Resample(img, Chroma420To1620Rows, isa); }
void YCbCr411To420_8u_P3R(const Image<In3, Out3>& img, Isa isa) { Resample(img, Chroma411To420Rows, isa); }
void YCbCr420To411_8u_P3R(const Image<In3, Out3>& img, Isa isa) { Resample(img, Chroma420To411Rows, isa); }

}  // namespace moxcc::ycbcr_sampling

using namespace moxcc;
using namespace moxcc::ycbcr_sampling;

namespace {

// The checks of all four, the height's minimum and multiple `rows` (4, or
// 2 to 4:1:1); sizes that do not fit are rejected, not rounded.
template <void (*Driver)(const Image<In3, Out3>&, Isa)>
Status ChromaPlanes(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* const dst[3],
                    const int32_t dstStep[3], RoiSize roi, int rows) {
    // The minimum size is not redundant with the multiples: a width or height of 0 leaves no
    // remainder, and only the minimum rejects it.
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), NotNullPlanes<3>(dst),
                          MinSize(roi, 4, rows), Require(StatusBadSize, [&] { return roi.width % 4 == 0; }),
                          Require(StatusBadSize, [&] { return roi.height % rows == 0; }), NotNull(srcStep),
                          NotNull(dstStep)),
                   [&](Isa isa) {
                       Driver({.src = Planar<3>(src, srcStep),
                               .dst = Planar<3>(dst, dstStep),
                               .width = roi.width,
                               .height = roi.height},
                              isa);
                   });
}

}  // namespace

extern "C" {

MOXCC_API Status moxiYCbCr1620To420_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                           uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    return ChromaPlanes<YCbCr1620To420_8u_P3R>(src, srcStep, dst, dstStep, roiSize, 4);
}

MOXCC_API Status moxiYCbCr420To1620_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                           uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    return ChromaPlanes<YCbCr420To1620_8u_P3R>(src, srcStep, dst, dstStep, roiSize, 4);
}

MOXCC_API Status moxiYCbCr411To420_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                          uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    return ChromaPlanes<YCbCr411To420_8u_P3R>(src, srcStep, dst, dstStep, roiSize, 4);
}

// Accepts any even height from 2, so 6 passes here while the other three exports reject it.
MOXCC_API Status moxiYCbCr420To411_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                          uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    return ChromaPlanes<YCbCr420To411_8u_P3R>(src, srcStep, dst, dstStep, roiSize, 2);
}

}  // extern "C"
