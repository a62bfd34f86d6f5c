// YCbCr 4:1:1 sources: the drivers and the exports (checks in each export's
// order, nothing written on failure).
#include "ycbcr_sampling/ycbcr411_sources.h"

#include <initializer_list>
#include <utility>

#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::ycbcr_sampling {

// Converts 4:1:1 images to 4:2:0, to 4:2:2 or to the other 4:1:1 layout by copying bytes, in two
// layers. An export checks its arguments, trims the size with Image411 and hands a lambda to
// Checked or CheckedRows, which supplies the Isa for the driver. The driver selects the row table
// for that Isa; the planar and semi-planar outputs copy luma with CopyRows and then rearrange
// chroma row by row, while the packed outputs merge both in one row call. Drivers do no checks of
// their own and rely on a width that is a multiple of 4 and, for 4:2:0, an even height.
void YCbCr411ToYCbCr420_8u_P2P3R(const Image<In2, Out3>& img, int chromaOrderFlag, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto& uv = img.src.plane[1];
    // The flag is settled here once: cb and cr name the destination planes that receive each
    // component, so the loop below is the same for both orders.
    const auto [cb, cr] = Chroma(img.dst, chromaOrderFlag != 0);
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    // Two source chroma rows feed one destination row, which is why the height must be even: a
    // requested height of 5 arrives as 4, and j = 0, 1 reads chroma rows 0 to 3.
    for (int64_t j = 0; j < img.height / 2; ++j) {
        const uint8_t* s[] = {uv.Row(2 * j), uv.Row(2 * j + 1)};
        uint8_t* d[] = {cb.Row(j), cr.Row(j)};
        // The count is in chroma pairs, one for every four luma columns. A width of 8 gives n = 2:
        // four bytes are read from each of the two source rows and four are written to each plane.
        k.interleavePairRows(s, d, img.width / 4);
    }
}

void YCbCr411ToYCbCr420_8u_P3P2R(const Image<In3, Out2>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto &cb = img.src.plane[1], &cr = img.src.plane[2];
    const auto& uv = img.dst.plane[1];
    // The size test uses the converted size: 640 x 544 is 348160 bytes and stays below the
    // threshold, 640 x 546 is 349440 and passes it. The chroma rows below are not affected by it.
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height,
             ProductAtLeast(img.width, img.height, kLuma411StreamBytes), isa);
    for (int64_t j = 0; j < img.height / 2; ++j) {
        // The order of these four rows is the byte order of the result: a group becomes Cb and Cr
        // of row 2j, then Cb and Cr of row 2j + 1, which is two neighbouring pairs of the 4:2:0
        // row.
        const uint8_t* s[] = {cb.Row(2 * j), cr.Row(2 * j), cb.Row(2 * j + 1), cr.Row(2 * j + 1)};
        uint8_t* d[] = {uv.Row(j)};
        k.interleave4(s, d, img.width / 4);
    }
}

void YCbCr411ToYCbCr420_8u_P3R(const Image<In3, Out3>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    // Both chroma planes get the same treatment and keep their positions, so this driver needs no
    // chroma order flag.
    for (int p = 1; p < 3; ++p) {
        const auto& src = img.src.plane[p];
        const auto& dst = img.dst.plane[p];
        for (int64_t j = 0; j < img.height / 2; ++j) {
            const uint8_t* s[] = {src.Row(2 * j), src.Row(2 * j + 1)};
            uint8_t* d[] = {dst.Row(j)};
            // Row 2j supplies the even bytes and row 2j + 1 the odd ones, so swapping the two
            // pointers would exchange neighbouring columns.
            k.interleave2(s, d, img.width / 4);
        }
    }
}

void YCbCr411ToYCbCr422_8u_P2C2R(const Image<In2, Out1>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto &y = img.src.plane[0], &uv = img.src.plane[1];
    const auto& out = img.dst.plane[0];
    // The first step is widened so that the whole sum is formed in 64 bits. With steps of 1024,
    // 512 and 2048 the sum is 3584: 146 rows make 523264 bytes, below the threshold, and 147 rows
    // make 526848, above it.
    const bool streams =
        Streams(out.base, out.step, int64_t{y.step} + uv.step + out.step, img.height, kPacked411StreamBytes);
    // The choice is made once for the whole image; both rows take the same arguments and differ in
    // how they store.
    const ByteRow row = streams ? k.joinYPairs411Streaming : k.joinYPairs411;
    for (int64_t r = 0; r < img.height; ++r) {
        const uint8_t* s[] = {y.Row(r), uv.Row(r)};
        uint8_t* d[] = {out.Row(r)};
        row(s, d, img.width / 4);
    }
    // Non-temporal stores are weakly ordered, so the fence has to come after the last row and
    // before the caller uses the result. It takes the same flag that chose the row.
    FenceStreams(streams);
}

void YCbCr411ToYCbCr422_8u_P2P3R(const Image<In2, Out3>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto& uv = img.src.plane[1];
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height,
             ProductAtLeast(img.width, img.height, kLuma411StreamBytes), isa);
    // 4:2:2 has as many chroma rows as 4:1:1, so rows map one to one and just the columns double.
    // For a width of 8, four bytes of pairs become four bytes in each plane.
    for (int64_t r = 0; r < img.height; ++r) {
        const uint8_t* s[] = {uv.Row(r)};
        uint8_t* d[] = {img.dst.plane[1].Row(r), img.dst.plane[2].Row(r)};
        k.doublePairs(s, d, img.width / 4);
    }
}

// Both packed byte orders come from one row function: the chroma planes are exchanged among the
// sources instead of having a second row for the other order.
void YCbCr411ToYCbCr422_8u_P3C2R(const Image<In3, Out1>& img, int chromaOrderFlag, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto& y = img.src.plane[0];
    const auto [first, second] = Chroma(img.src, chromaOrderFlag != 0);  // the second and fourth byte of a pair
    const auto& out = img.dst.plane[0];
    // All four row steps count towards the threshold, and the leading conversion keeps the sum in
    // 64 bits.
    const int64_t steps = int64_t{img.src.plane[0].step} + img.src.plane[1].step + img.src.plane[2].step + out.step;
    const bool streams = Streams(out.base, out.step, steps, img.height, kPacked411StreamBytes);
    const ByteRow row = streams ? k.joinYC411Streaming : k.joinYC411;
    for (int64_t r = 0; r < img.height; ++r) {
        const uint8_t* s[] = {y.Row(r), first.Row(r), second.Row(r)};
        uint8_t* d[] = {out.Row(r)};
        // Each call turns width / 4 groups of four luma bytes and one byte of each chroma plane
        // into eight packed bytes, so an output row takes 2 * width bytes.
        row(s, d, img.width / 4);
    }
    FenceStreams(streams);
}

void YCbCr411ToYCbCr422_8u_P3R(const Image<In3, Out3>& img, int chromaOrderFlag, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto [cb, cr] = Chroma(img.dst, chromaOrderFlag != 0);  // where source Cb and Cr go
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    for (int64_t r = 0; r < img.height; ++r) {
        // The pairs hold copies of the plane descriptors, not of samples. Each pair ties a source
        // component to its chosen destination, so the order flag has no further part in the loop.
        for (const auto& [src, dst] : {std::pair{img.src.plane[1], cb}, std::pair{img.src.plane[2], cr}}) {
            const uint8_t* s[] = {src.Row(r), src.Row(r)};  // each byte twice
            uint8_t* d[] = {dst.Row(r)};
            k.interleave2(s, d, img.width / 4);
        }
    }
}

// Changes the layout and not the sampling: every chroma row is split into two planes, width / 4
// samples each, and the row count stays the full height.
void YCbCr411_8u_P2P3R(const Image<In2, Out3>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    for (int64_t r = 0; r < img.height; ++r) {
        const uint8_t* s[] = {img.src.plane[1].Row(r)};
        uint8_t* d[] = {img.dst.plane[1].Row(r), img.dst.plane[2].Row(r)};
        k.deinterleave2(s, d, img.width / 4);
    }
}

// The reverse of YCbCr411_8u_P2P3R: plane 1 gives the first byte of each pair and plane 2 the
// second.
void YCbCr411_8u_P3P2R(const Image<In3, Out2>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height,
             ProductAtLeast(img.width, img.height, kLuma411StreamBytes), isa);
    for (int64_t r = 0; r < img.height; ++r) {
        const uint8_t* s[] = {img.src.plane[1].Row(r), img.src.plane[2].Row(r)};
        uint8_t* d[] = {img.dst.plane[1].Row(r)};
        k.interleave2(s, d, img.width / 4);
    }
}

}  // namespace moxcc::ycbcr_sampling

using namespace moxcc;
using namespace moxcc::ycbcr_sampling;

namespace {

// The converted size: whole groups of four columns, and row pairs for a
// 4:2:0 destination.
template <class S, class D>
Image<S, D> Image411(S src, D dst, RoiSize roi, bool rowPairs) {
    // Clearing the low bits rounds down: a width of 7 becomes 4 and, with rowPairs, a height of 5
    // becomes 4. The columns and the row left over are not converted, and their destination bytes
    // stay as they were.
    return {.src = src, .dst = dst, .width = roi.width & ~3, .height = rowPairs ? roi.height & ~1 : roi.height};
}

// The exports of a pair that differ in their chroma order only.
Status PairsTo420Planes(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV, int32_t srcUVStep,
                        uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi, int chromaOrderFlag) {
    // The minimum of 4 x 2 ensures that Image411 leaves at least one group and one row pair after
    // rounding down.
    return Checked(Checks(NotNull(srcY), NotNull(srcUV), NotNullPlanes<3>(dst), MinSize(roi, 4, 2), NotNull(dstStep)),
                   [&](Isa isa) {
                       // The image is built inside the lambda, so the step array is handed to
                       // Planar only when Checked runs it.
                       YCbCr411ToYCbCr420_8u_P2P3R(
                           Image411(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Planar<3>(dst, dstStep), roi, true),
                           chromaOrderFlag, isa);
                   });
}

Status PlanesToPacked(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst, int32_t dstStep, RoiSize roi,
                      int chromaOrderFlag) {
    // The width has a minimum here but the height does not; it goes to CheckedRows on its own,
    // between the pointer and width checks and the check of the step array. Keep that grouping,
    // since the order of the checks is part of what an export returns.
    return CheckedRows(Checks(NotNullPlanes<3>(src), NotNull(dst), MinWidth(roi, 4)), roi.height,
                       Checks(NotNull(srcStep)), [&](Isa isa) {
                           // The last argument of Image411 is false because 4:2:2 keeps every
                           // chroma row, so an odd height is converted in full.
                           YCbCr411ToYCbCr422_8u_P3C2R(
                               Image411(Planar<3>(src, srcStep), Interleaved(dst, dstStep), roi, false),
                               chromaOrderFlag, isa);
                       });
}

Status PlanesTo422Planes(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* const dst[3],
                         const int32_t dstStep[3], RoiSize roi, int chromaOrderFlag) {
    // The pointer arrays themselves are tested before the planes they hold, and the two step
    // arrays come in the second group.
    return CheckedRows(
        Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), NotNullPlanes<3>(dst), MinWidth(roi, 4)), roi.height,
        Checks(NotNull(srcStep), NotNull(dstStep)), [&](Isa isa) {
            YCbCr411ToYCbCr422_8u_P3R(Image411(Planar<3>(src, srcStep), Planar<3>(dst, dstStep), roi, false),
                                      chromaOrderFlag, isa);
        });
}

}  // namespace

extern "C" {

MOXCC_API Status moxiYCbCr411ToYCbCr420_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize) {
    // Flag 0 sends Cb to dst[1] and Cr to dst[2].
    return PairsTo420Planes(srcY, srcYStep, srcUV, srcUVStep, dst, dstStep, roiSize, 0);
}

MOXCC_API Status moxiYCbCr411ToYCrCb420_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize) {
    // Flag 1 sends Cr to dst[1] and Cb to dst[2]; the checks are the same as for the other order.
    return PairsTo420Planes(srcY, srcYStep, srcUV, srcUVStep, dst, dstStep, roiSize, 1);
}

MOXCC_API Status moxiYCbCr411ToYCbCr420_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dstY,
                                                 int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    return Checked(
        Checks(NotNullPlanes<3>(src), NotNull(dstY), NotNull(dstUV), MinSize(roiSize, 4, 2), NotNull(srcStep)),
        [&](Isa isa) {
            // Row pairs are requested because two chroma rows merge into one; a width of 10 and a
            // height of 7 are converted as 8 x 6.
            YCbCr411ToYCbCr420_8u_P3P2R(
                Image411(Planar<3>(src, srcStep), SemiPlanar(dstY, dstYStep, dstUV, dstUVStep), roiSize, true), isa);
        });
}

MOXCC_API Status moxiYCbCr411ToYCbCr420_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    // All checks form one group here, with the size tested after the plane pointers and before the
    // step arrays.
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), NotNullPlanes<3>(dst),
                          MinSize(roiSize, 4, 2), NotNull(srcStep), NotNull(dstStep)),
                   [&](Isa isa) {
                       YCbCr411ToYCbCr420_8u_P3R(
                           Image411(Planar<3>(src, srcStep), Planar<3>(dst, dstStep), roiSize, true), isa);
                   });
}

MOXCC_API Status moxiYCbCr411ToYCbCr422_8u_P2C2R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize) {
    // Steps are passed by value in this signature, so there is no step array to test and the
    // second group is just StatusOk.
    return CheckedRows(
        Checks(NotNull(srcY), NotNull(srcUV), NotNull(dst), MinWidth(roiSize, 4)), roiSize.height, StatusOk,
        [&](Isa isa) {
            YCbCr411ToYCbCr422_8u_P2C2R(
                Image411(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Interleaved(dst, dstStep), roiSize, false), isa);
        });
}

MOXCC_API Status moxiYCbCr411ToYCbCr422_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize) {
    // Of the steps, just dstStep is an array, so it alone makes up the second group of checks.
    return CheckedRows(
        Checks(NotNull(srcY), NotNull(srcUV), NotNullPlanes<3>(dst), MinWidth(roiSize, 4)), roiSize.height,
        Checks(NotNull(dstStep)), [&](Isa isa) {
            YCbCr411ToYCbCr422_8u_P2P3R(
                Image411(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Planar<3>(dst, dstStep), roiSize, false), isa);
        });
}

MOXCC_API Status moxiYCbCr411ToYCbCr422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                                 int32_t dstStep, RoiSize roiSize) {
    // Packs each group as Y0 Cb Y1 Cr.
    return PlanesToPacked(src, srcStep, dst, dstStep, roiSize, 0);
}

MOXCC_API Status moxiYCbCr411ToYCrCb422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                                 int32_t dstStep, RoiSize roiSize) {
    // Packs each group as Y0 Cr Y1 Cb from the same source plane order.
    return PlanesToPacked(src, srcStep, dst, dstStep, roiSize, 1);
}

MOXCC_API Status moxiYCbCr411ToYCbCr422_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    // Keeps the chroma planes in their source order.
    return PlanesTo422Planes(src, srcStep, dst, dstStep, roiSize, 0);
}

MOXCC_API Status moxiYCbCr411ToYCrCb422_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    // Writes source Cb to dst[2] and source Cr to dst[1].
    return PlanesTo422Planes(src, srcStep, dst, dstStep, roiSize, 1);
}

MOXCC_API Status moxiYCbCr411_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV, int32_t srcUVStep,
                                       uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    // A height that is odd is fine here, because neither layout shares chroma between rows; the
    // width is still cut to groups of four.
    return CheckedRows(
        Checks(NotNull(srcY), NotNull(srcUV), NotNullPlanes<3>(dst), MinWidth(roiSize, 4)), roiSize.height,
        Checks(NotNull(dstStep)), [&](Isa isa) {
            YCbCr411_8u_P2P3R(
                Image411(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Planar<3>(dst, dstStep), roiSize, false), isa);
        });
}

MOXCC_API Status moxiYCbCr411_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dstY,
                                       int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    return CheckedRows(
        Checks(NotNullPlanes<3>(src), NotNull(dstY), NotNull(dstUV), MinWidth(roiSize, 4)), roiSize.height,
        Checks(NotNull(srcStep)), [&](Isa isa) {
            // Row pairs are not requested, so the destination has as many chroma rows as luma
            // rows.
            YCbCr411_8u_P3P2R(
                Image411(Planar<3>(src, srcStep), SemiPlanar(dstY, dstYStep, dstUV, dstUVStep), roiSize, false), isa);
        });
}

}  // extern "C"
