// Packed 4:2:2 to planes: the drivers and the exports (checks in each
// export's order, nothing written on failure).
#include "ycbcr_sampling/ycbcr422_split.h"

#include "frame/features.h"
#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::ycbcr_sampling {

namespace {

// `row` for every source row, into the rows of the destination planes.
template <int N>
void EveryRow(ByteRow row, const Plane<const uint8_t>& src, const Plane<uint8_t> (&dst)[N], int n, int64_t h) {
    // `N` is deduced from the plane array, so the row gets exactly one destination pointer for
    // each plane, in the array's order. That order decides which plane receives which packed byte.
    for (int64_t r = 0; r < h; ++r) {
        const uint8_t* s[] = {src.Row(r)};
        uint8_t* d[N];
        for (int i = 0; i < N; ++i) d[i] = dst[i].Row(r);
        row(s, d, n);
    }
}

}  // namespace

void CbYCr422ToYCbCr411_8u_C2P3R(const Image<In1, Out3>& img, Isa isa) {
    // One count stands for four pixels: 8 source bytes become 4 luma bytes and one byte in each
    // chroma plane. A width of 8 gives a count of 2.
    EveryRow(kSamplingRows.Select(isa).splitCY422To411, img.src.plane[0], img.dst.plane, img.width / 4, img.height);
}

void CbYCr422ToYCbCr422_8u_C2P3R(const Image<In1, Out3>& img, Isa isa) {
    // One count is a four-byte group here, two luma bytes and one of each chroma, so no chroma
    // sample is dropped.
    EveryRow(kSamplingRows.Select(isa).splitCY422, img.src.plane[0], img.dst.plane, img.width / 2, img.height);
}

void YCbCr422ToYCbCr411_8u_C2P2R(const Image<In1, Out2>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto &y = img.dst.plane[0], &uv = img.dst.plane[1];
    // Both destinations are streamed, so both must be aligned: `Streams` tests the chroma plane,
    // and the luma plane is tested here. The size counts bytes touched in a row, not steps: 2 *
    // width read, width of luma and width / 2 of chroma written. That is 3584 for a width of 1024,
    // and row padding does not count. The product is widened before multiplying by 3.
    const bool streams =
        Aligned16(y.base) && Aligned16(y.step) &&
        Streams(uv.base, uv.step, int64_t{img.width} / 2 + 3 * int64_t{img.width}, img.height, kSplit411StreamBytes);
    // The two rows differ in how they store, not in the layout they write, so a caller's alignment
    // must not change the output. A new variant has to keep that.
    EveryRow(streams ? k.splitYC422To411PairsStreaming : k.splitYC422To411Pairs, img.src.plane[0], img.dst.plane,
             img.width / 4, img.height);
    // Needed after the last row, as streaming stores to either plane may otherwise become visible
    // after later ordinary ones.
    FenceStreams(streams);
}

void YCbCr422ToYCbCr411_8u_C2P3R(const Image<In1, Out3>& img, int chromaOrderFlag, Isa isa) {
    // A nonzero flag exchanges the two chroma planes, so for a YCrCb source byte 1, which is Cr,
    // still ends in the caller's Cr plane. The row itself knows nothing of the order.
    const auto [first, second] = Chroma(img.dst, chromaOrderFlag != 0);  // bytes 1 and 3
    // The planes are listed anew in packed byte order, because `EveryRow` hands them to the row in
    // array order and `img` is const.
    const Plane<uint8_t> planes[] = {img.dst.plane[0], first, second};
    EveryRow(kSamplingRows.Select(isa).splitYC422To411, img.src.plane[0], planes, img.width / 4, img.height);
}

// The row is chosen in two steps: `AskVbmi` picks the table, then `isa` picks the entry within it.
// The flag works as in the 4:1:1 driver above.
void YCbCr422_8u_C2P3R(const Image<In1, Out3>& img, int chromaOrderFlag, Isa isa) {
    // Code, not forms: both rows give the same bytes.
    const SplitRows& k = AskVbmi() ? kSplitRowsVbmi.Select(isa) : kSplitRowsGeneric.Select(isa);
    const auto [first, second] = Chroma(img.dst, chromaOrderFlag != 0);  // bytes 1 and 3
    const Plane<uint8_t> planes[] = {img.dst.plane[0], first, second};
    // A width of 6 is 3 groups: 12 source bytes give 6 luma bytes and 3 in each chroma plane.
    EveryRow(k.splitYC422, img.src.plane[0], planes, img.width / 2, img.height);
}

}  // namespace moxcc::ycbcr_sampling

using namespace moxcc;
using namespace moxcc::ycbcr_sampling;

namespace {

template <class D>
Image<In1, D> ImageOf(const uint8_t* src, int32_t srcStep, D dst, RoiSize roi, int columns) {
    // `columns` must be a power of two for the mask to round down: a width of 10 becomes 8 for 4
    // and stays 10 for 2. The height is kept, since neither 4:2:2 nor 4:1:1 planes drop rows.
    return {.src = Interleaved(src, srcStep), .dst = dst, .width = roi.width & -columns, .height = roi.height};
}

}  // namespace

extern "C" {

MOXCC_API Status moxiCbYCr422ToYCbCr411_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize) {
    // The minimum width of 4 leaves at least one whole group after rounding. `dstStep` is tested
    // in the second set, before the lambda hands it to `Planar`.
    return CheckedRows(
        Checks(NotNull(src), NotNullPlanes<3>(dst), MinWidth(roiSize, 4)), roiSize.height, Checks(NotNull(dstStep)),
        [&](Isa isa) { CbYCr422ToYCbCr411_8u_C2P3R(ImageOf(src, srcStep, Planar<3>(dst, dstStep), roiSize, 4), isa); });
}

MOXCC_API Status moxiCbYCr422ToYCbCr422_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize) {
    // Unlike the export above, this one tests the height along with the width, ahead of `dstStep`.
    return Checked(Checks(NotNull(src), NotNullPlanes<3>(dst), MinSize(roiSize, 2, 1), NotNull(dstStep)), [&](Isa isa) {
        CbYCr422ToYCbCr422_8u_C2P3R(ImageOf(src, srcStep, Planar<3>(dst, dstStep), roiSize, 2), isa);
    });
}

MOXCC_API Status moxiYCbCr422ToYCbCr411_8u_C2P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY, int32_t dstYStep,
                                                 uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    // The steps come as plain values, so the second set of checks has nothing to test and is
    // `StatusOk`.
    return CheckedRows(Checks(NotNull(src), NotNull(dstY), NotNull(dstUV), MinWidth(roiSize, 4)), roiSize.height,
                       StatusOk, [&](Isa isa) {
                           YCbCr422ToYCbCr411_8u_C2P2R(
                               ImageOf(src, srcStep, SemiPlanar(dstY, dstYStep, dstUV, dstUVStep), roiSize, 4), isa);
                       });
}

MOXCC_API Status moxiYCbCr422ToYCbCr411_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize) {
    // The 0 keeps the planes in the order Y, Cb, Cr, matching a source with Cb in byte 1.
    return Checked(Checks(NotNull(src), NotNullPlanes<3>(dst), MinSize(roiSize, 4, 1), NotNull(dstStep)), [&](Isa isa) {
        YCbCr422ToYCbCr411_8u_C2P3R(ImageOf(src, srcStep, Planar<3>(dst, dstStep), roiSize, 4), 0, isa);
    });
}

// The same kernel as the export above, but no height test.
MOXCC_API Status moxiYCrCb422ToYCbCr411_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize) {
    // The 1 passed to the driver exchanges the chroma planes, as the source has Cr in byte 1; the
    // output planes are still Y, Cb, Cr.
    return CheckedRows(Checks(NotNull(src), NotNullPlanes<3>(dst), MinWidth(roiSize, 4)), roiSize.height,
                       Checks(NotNull(dstStep)), [&](Isa isa) {
                           YCbCr422ToYCbCr411_8u_C2P3R(ImageOf(src, srcStep, Planar<3>(dst, dstStep), roiSize, 4), 1,
                                                       isa);
                       });
}

// The step array is tested, after the plane array and before the planes.
MOXCC_API Status moxiYCbCr422_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                       const int32_t dstStep[3], RoiSize roiSize) {
    return Checked(
        Checks(NotNull(src), NotNull(dst), NotNull(dstStep), NotNullPlanes<3>(dst), MinSize(roiSize, 2, 1)),
        [&](Isa isa) { YCbCr422_8u_C2P3R(ImageOf(src, srcStep, Planar<3>(dst, dstStep), roiSize, 2), 0, isa); });
}

MOXCC_API Status moxiYCrCb422ToYCbCr422_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize) {
    // Here `dstStep` is tested last, after the size, so the two exports can report different
    // errors when several arguments are bad. The 1 marks Cr as the first chroma byte.
    return Checked(Checks(NotNull(src), NotNullPlanes<3>(dst), MinSize(roiSize, 2, 1), NotNull(dstStep)), [&](Isa isa) {
        YCbCr422_8u_C2P3R(ImageOf(src, srcStep, Planar<3>(dst, dstStep), roiSize, 2), 1, isa);
    });
}

}  // extern "C"
