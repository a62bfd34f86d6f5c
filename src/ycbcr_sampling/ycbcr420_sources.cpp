// YCbCr 4:2:0 sources: the drivers and the exports (checks in each export's
// order, nothing written on failure).
#include "ycbcr_sampling/ycbcr420_sources.h"

#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::ycbcr_sampling {

namespace {

// Luma rows by the rows' own block copy.
void CopyLumaRows(const SamplingRows& k, const Plane<const uint8_t>& src, const Plane<uint8_t>& dst, int64_t w,
                  int64_t h) {
    for (int64_t r = 0; r < h; ++r) {
        const uint8_t* s[] = {src.Row(r)};
        uint8_t* d[] = {dst.Row(r)};
        // The row takes an int count, so a w beyond the range of int would be cut here; the
        // callers pass an image width.
        k.copyBytes(s, d, static_cast<int>(w));
    }
}

// Packed rows from luma row r and chroma row r / 2: `row` with the sources
// `first`, `second` (and `third`) at those rows.
template <int N>
void PackedRows(ByteRow row, const Plane<const uint8_t> (&planes)[N], const Plane<uint8_t>& out, int n, int64_t h,
                const bool (&luma)[N]) {
    // Every output row is built by one call, so luma and chroma are read together and there is no
    // separate luma copy.
    for (int64_t r = 0; r < h; ++r) {
        const uint8_t* s[N];
        // Chroma rows are used twice: output rows 0 and 1 read chroma row 0, rows 2 and 3 read row
        // 1. An even h therefore ends on chroma row h / 2 - 1. The luma flags must follow the
        // order of planes, or luma would be read at half the row number.
        for (int i = 0; i < N; ++i) s[i] = planes[i].Row(luma[i] ? r : r / 2);
        uint8_t* d[] = {out.Row(r)};
        // What n counts is up to the row passed in: byte pairs for interleave2, groups of four
        // packed bytes for the 4:2:2 joins.
        row(s, d, n);
    }
}

}  // namespace

// Spreads each 4:2:0 chroma row over two 4:1:1 rows, so the halved horizontal sampling loses no
// bytes: the even chroma columns go to row 2j and the odd ones to row 2j + 1.
void YCbCr420ToYCbCr411_8u_P2P3R(const Image<In2, Out3>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto& uv = img.src.plane[1];
    const auto &cb = img.dst.plane[1], &cr = img.dst.plane[2];
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    for (int64_t j = 0; j < img.height / 2; ++j) {
        const uint8_t* s[] = {uv.Row(j)};
        // The order matches a source group Cb0 Cr0 Cb1 Cr1: the first pair goes to row 2j of the
        // two planes and the second pair to row 2j + 1.
        uint8_t* d[] = {cb.Row(2 * j), cr.Row(2 * j), cb.Row(2 * j + 1), cr.Row(2 * j + 1)};
        // A semi-planar chroma row holds width bytes, which is width / 4 groups of four. This is
        // why the width must be a multiple of 4 and not just even.
        k.deinterleave4(s, d, img.width / 4);
    }
}

void YCbCr420ToYCbCr411_8u_P3P2R(const Image<In3, Out2>& img, int chromaOrderFlag, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    // The flag runs the other way from the other drivers with one: here 1 means that the source
    // planes are Y, Cb, Cr, and 0 means Y, Cr, Cb. A caller that passes the usual value would
    // exchange the components.
    const auto [cb, cr] = Chroma(img.src, chromaOrderFlag == 0);
    const auto& uv = img.dst.plane[1];
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    for (int64_t j = 0; j < img.height / 2; ++j) {
        const uint8_t* s[] = {cb.Row(j), cr.Row(j)};
        uint8_t* d[] = {uv.Row(2 * j), uv.Row(2 * j + 1)};
        // Rows b0 b1 b2 b3 and r0 r1 r2 r3 with n = 2 become b0 r0 b2 r2 in row 2j and b1 r1 b3 r3
        // in row 2j + 1.
        k.deinterleavePairRows(s, d, img.width / 4);
    }
}

void YCbCr420ToYCbCr422_8u_P2P3R(const Image<In2, Out3>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto& uv = img.src.plane[1];
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    // The loop runs over destination rows, since 4:2:2 has twice the chroma rows of 4:2:0: each
    // source row is split twice, once for r = 2j and once for r = 2j + 1.
    for (int64_t r = 0; r < img.height; ++r) {
        const uint8_t* s[] = {uv.Row(r / 2)};
        uint8_t* d[] = {img.dst.plane[1].Row(r), img.dst.plane[2].Row(r)};
        k.deinterleave2(s, d, img.width / 2);
    }
}

void YCbCr420ToYCbCr422_8u_P3R(const Image<In3, Out3>& img, int chromaOrderFlag, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    // The flag describes the source: 0 for planes Y, Cb, Cr and 1 for Y, Cr, Cb. The destination
    // is Y, Cb, Cr in both cases.
    const auto [cb, cr] = Chroma(img.src, chromaOrderFlag != 0);
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    for (int64_t r = 0; r < img.height; ++r) {
        for (int p = 1; p < 3; ++p) {
            // Plane 1 of the destination takes Cb and plane 2 takes Cr, each from row r / 2, so
            // every source row is copied to two destination rows.
            const uint8_t* s[] = {(p == 1 ? cb : cr).Row(r / 2)};
            uint8_t* d[] = {img.dst.plane[p].Row(r)};
            k.copyBytes(s, d, img.width / 2);
        }
    }
}

void YCbCr420ToYCbCr422_8u_P2C2R(const Image<In2, Out1>& img, Isa isa) {
    // A semi-planar chroma row has one byte per luma column, so plain byte interleaving gives Y0
    // Cb Y1 Cr. The count is therefore the full width and not width / 2 as in the planar versions.
    PackedRows<2>(kSamplingRows.Select(isa).interleave2, {img.src.plane[0], img.src.plane[1]}, img.dst.plane[0],
                  img.width, img.height, {true, false});
}

void YCbCr420ToCbYCr422_8u_P2C2R(const Image<In2, Out1>& img, Isa isa) {
    // With chroma as the first source the same row gives Cb Y0 Cr Y1. The luma flags are exchanged
    // along with the planes.
    PackedRows<2>(kSamplingRows.Select(isa).interleave2, {img.src.plane[1], img.src.plane[0]}, img.dst.plane[0],
                  img.width, img.height, {false, true});
}

void YCrCb420ToYCbCr422_8u_P3C2R(const Image<In3, Out1>& img, Isa isa) {
    // The source planes are Y, Cr, Cb, so plane 2 is passed before plane 1 to give Y0 Cb Y1 Cr.
    // Each call makes width / 2 groups from two luma bytes and one byte of each chroma plane.
    PackedRows<3>(kSamplingRows.Select(isa).joinYC422, {img.src.plane[0], img.src.plane[2], img.src.plane[1]},
                  img.dst.plane[0], img.width / 2, img.height, {true, false, false});
}

void YCrCb420ToCbYCr422_8u_P3C2R(const Image<In3, Out1>& img, Isa isa) {
    // The planes are passed in the same order as for YCbCr422; joinCY422 alone puts the chroma
    // first, giving Cb Y0 Cr Y1.
    PackedRows<3>(kSamplingRows.Select(isa).joinCY422, {img.src.plane[0], img.src.plane[2], img.src.plane[1]},
                  img.dst.plane[0], img.width / 2, img.height, {true, false, false});
}

// Changes the layout and not the sampling, so the loop runs over the height / 2 chroma rows and
// each row yields width / 2 samples per plane.
void YCbCr420_8u_P2P3R(const Image<In2, Out3>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    for (int64_t j = 0; j < img.height / 2; ++j) {
        const uint8_t* s[] = {img.src.plane[1].Row(j)};
        uint8_t* d[] = {img.dst.plane[1].Row(j), img.dst.plane[2].Row(j)};
        k.deinterleave2(s, d, img.width / 2);
    }
}

// The reverse of YCbCr420_8u_P2P3R: plane 1 gives the first byte of each pair and plane 2 the
// second, for width / 2 pairs a row.
void YCbCr420_8u_P3P2R(const Image<In3, Out2>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    for (int64_t j = 0; j < img.height / 2; ++j) {
        const uint8_t* s[] = {img.src.plane[1].Row(j), img.src.plane[2].Row(j)};
        uint8_t* d[] = {img.dst.plane[1].Row(j)};
        k.interleave2(s, d, img.width / 2);
    }
}

void YCrCb420ToYCbCr420_8u_P3P2R(const Image<In3, Out2>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    // Luma goes through the copyBytes row of the same table as the chroma rows, where
    // YCbCr420_8u_P3P2R uses CopyRows.
    CopyLumaRows(k, img.src.plane[0], img.dst.plane[0], img.width, img.height);
    for (int64_t j = 0; j < img.height / 2; ++j) {
        const uint8_t* s[] = {img.src.plane[2].Row(j), img.src.plane[1].Row(j)};  // Cb first
        uint8_t* d[] = {img.dst.plane[1].Row(j)};
        k.interleave2(s, d, img.width / 2);
    }
}

void YCbCr420ToYCrCb420_8u_P2P3R(const Image<In2, Out3>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    CopyLumaRows(k, img.src.plane[0], img.dst.plane[0], img.width, img.height);
    for (int64_t j = 0; j < img.height / 2; ++j) {
        const uint8_t* s[] = {img.src.plane[1].Row(j)};
        uint8_t* d[] = {img.dst.plane[1].Row(j), img.dst.plane[2].Row(j)};
        k.deinterleave2(s, d, img.width / 2);
    }
}

}  // namespace moxcc::ycbcr_sampling

using namespace moxcc;
using namespace moxcc::ycbcr_sampling;

namespace {

// The converted size: row pairs, and whole 2 x 2 blocks (whole groups of
// four columns for a 4:1:1 destination).
template <class S, class D>
Image<S, D> Image420(S src, D dst, RoiSize roi, int columns) {
    // The mask rounds down to a multiple of columns and works because columns is a power of two:
    // 10 & -4 is 8 and 7 & -2 is 6. The height is always cut to even, since a 4:2:0 chroma row
    // covers two luma rows; a height of 5 becomes 4.
    return {.src = src, .dst = dst, .width = roi.width & -columns, .height = roi.height & ~1};
}

// The exports of a pair that differ in their chroma order (or byte order) only.
Status PlanesTo411Pairs(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dstY, int32_t dstYStep,
                        uint8_t* dstUV, int32_t dstUVStep, RoiSize roi, int chromaOrderFlag) {
    // The minimum size of 4 x 2 matches the rounding in Image420 with four columns, so the size it
    // leaves is never zero.
    return Checked(Checks(NotNullPlanes<3>(src), NotNull(dstY), NotNull(dstUV), MinSize(roi, 4, 2), NotNull(srcStep)),
                   [&](Isa isa) {
                       // Four columns are asked for because one 4:1:1 chroma sample covers four
                       // luma columns; the 4:2:2 exports below need just two.
                       YCbCr420ToYCbCr411_8u_P3P2R(
                           Image420(Planar<3>(src, srcStep), SemiPlanar(dstY, dstYStep, dstUV, dstUVStep), roi, 4),
                           chromaOrderFlag, isa);
                   });
}

Status PlanesTo422Planes(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* const dst[3],
                         const int32_t dstStep[3], RoiSize roi, int chromaOrderFlag) {
    // The pointer arrays are tested before the planes in them, then the size, and the step arrays
    // last.
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), NotNullPlanes<3>(dst), MinSize(roi, 2, 2),
                          NotNull(srcStep), NotNull(dstStep)),
                   [&](Isa isa) {
                       YCbCr420ToYCbCr422_8u_P3R(Image420(Planar<3>(src, srcStep), Planar<3>(dst, dstStep), roi, 2),
                                                 chromaOrderFlag, isa);
                   });
}

// The driver is a template argument, so exports that differ in byte order share one body of
// checks. A driver must have this exact signature, without an order flag, because its byte order
// is fixed inside it.
template <void (*Driver)(const Image<In2, Out1>&, Isa)>
Status PairsToPacked(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV, int32_t srcUVStep, uint8_t* dst,
                     int32_t dstStep, RoiSize roi) {
    // Steps come by value here, so the checks end with the size and no step array is tested.
    return Checked(Checks(NotNull(srcY), NotNull(srcUV), NotNull(dst), MinSize(roi, 2, 2)), [&](Isa isa) {
        Driver(Image420(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Interleaved(dst, dstStep), roi, 2), isa);
    });
}

// The counterpart of PairsToPacked for three source planes. It also tests the array src itself and
// its step array, which the semi-planar form does not have.
template <void (*Driver)(const Image<In3, Out1>&, Isa)>
Status PlanesToPacked(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst, int32_t dstStep,
                      RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), MinSize(roi, 2, 2), NotNull(srcStep)),
                   [&](Isa isa) { Driver(Image420(Planar<3>(src, srcStep), Interleaved(dst, dstStep), roi, 2), isa); });
}

}  // namespace

extern "C" {

MOXCC_API Status moxiYCbCr420ToYCbCr411_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize) {
    // The destination planes are tested before the source pointers, the reverse of the order in
    // the 4:1:1 to 4:2:0 export with the same layouts.
    return Checked(
        Checks(NotNullPlanes<3>(dst), NotNull(srcY), NotNull(srcUV), MinSize(roiSize, 4, 2), NotNull(dstStep)),
        [&](Isa isa) {
            YCbCr420ToYCbCr411_8u_P2P3R(
                Image420(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Planar<3>(dst, dstStep), roiSize, 4), isa);
        });
}

MOXCC_API Status moxiYCbCr420ToYCbCr411_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dstY,
                                                 int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    // The flag is 1 for Y, Cb, Cr sources, because the driver behind this helper reads it in the
    // opposite sense to the others.
    return PlanesTo411Pairs(src, srcStep, dstY, dstYStep, dstUV, dstUVStep, roiSize, 1);
}

MOXCC_API Status moxiYCrCb420ToYCbCr411_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dstY,
                                                 int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    // Flag 0 makes the driver take Cb from src[2] and Cr from src[1], so the pairs are written Cb
    // first.
    return PlanesTo411Pairs(src, srcStep, dstY, dstYStep, dstUV, dstUVStep, roiSize, 0);
}

MOXCC_API Status moxiYCbCr420ToYCbCr422_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize) {
    // A size of 2 x 2 is enough because just one chroma sample per plane and row is needed; a 3 x
    // 3 request converts its first two rows and columns.
    return Checked(
        Checks(NotNullPlanes<3>(dst), NotNull(srcY), NotNull(srcUV), MinSize(roiSize, 2, 2), NotNull(dstStep)),
        [&](Isa isa) {
            YCbCr420ToYCbCr422_8u_P2P3R(
                Image420(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Planar<3>(dst, dstStep), roiSize, 2), isa);
        });
}

MOXCC_API Status moxiYCbCr420ToYCbCr422_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    // Flag 0 reads the source planes as Y, Cb, Cr, so each chroma plane goes to the same index.
    return PlanesTo422Planes(src, srcStep, dst, dstStep, roiSize, 0);
}

MOXCC_API Status moxiYCrCb420ToYCbCr422_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    // Flag 1 reads the source planes as Y, Cr, Cb, so src[2] fills dst[1] and src[1] fills dst[2].
    return PlanesTo422Planes(src, srcStep, dst, dstStep, roiSize, 1);
}

MOXCC_API Status moxiYCbCr420ToYCbCr422_8u_P2C2R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize) {
    // Writes luma in the even bytes and chroma in the odd ones.
    return PairsToPacked<YCbCr420ToYCbCr422_8u_P2C2R>(srcY, srcYStep, srcUV, srcUVStep, dst, dstStep, roiSize);
}

MOXCC_API Status moxiYCbCr420ToCbYCr422_8u_P2C2R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize) {
    // Takes the same arguments and checks as the YCbCr422 form, but writes chroma in the even
    // bytes.
    return PairsToPacked<YCbCr420ToCbYCr422_8u_P2C2R>(srcY, srcYStep, srcUV, srcUVStep, dst, dstStep, roiSize);
}

MOXCC_API Status moxiYCrCb420ToYCbCr422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                                 int32_t dstStep, RoiSize roiSize) {
    // Expects src[1] to be Cr and src[2] to be Cb, and writes Cb as the second byte of each group.
    return PlanesToPacked<YCrCb420ToYCbCr422_8u_P3C2R>(src, srcStep, dst, dstStep, roiSize);
}

MOXCC_API Status moxiYCrCb420ToCbYCr422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                                 int32_t dstStep, RoiSize roiSize) {
    // Expects the same plane order as the YCbCr422 form, and writes Cb as the first byte of each
    // group.
    return PlanesToPacked<YCrCb420ToCbYCr422_8u_P3C2R>(src, srcStep, dst, dstStep, roiSize);
}

MOXCC_API Status moxiYCbCr420_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV, int32_t srcUVStep,
                                       uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    return Checked(
        Checks(NotNullPlanes<3>(dst), NotNull(srcY), NotNull(srcUV), MinSize(roiSize, 2, 2), NotNull(dstStep)),
        [&](Isa isa) {
            // Both sides are 4:2:0, yet the size is still cut to whole blocks: a 5 x 5 request
            // moves 4 x 4 luma bytes and 2 x 2 samples of each chroma plane.
            YCbCr420_8u_P2P3R(
                Image420(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Planar<3>(dst, dstStep), roiSize, 2), isa);
        });
}

MOXCC_API Status moxiYCbCr420_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dstY,
                                       int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    return Checked(
        Checks(NotNullPlanes<3>(src), NotNull(dstY), NotNull(dstUV), MinSize(roiSize, 2, 2), NotNull(srcStep)),
        [&](Isa isa) {
            // The source planes are taken as Y, Cb, Cr; the pairs come out in plane order.
            YCbCr420_8u_P3P2R(
                Image420(Planar<3>(src, srcStep), SemiPlanar(dstY, dstYStep, dstUV, dstUVStep), roiSize, 2), isa);
        });
}

MOXCC_API Status moxiYCrCb420ToYCbCr420_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dstY,
                                                 int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    return Checked(
        Checks(NotNullPlanes<3>(src), NotNull(dstY), NotNull(dstUV), MinSize(roiSize, 2, 2), NotNull(srcStep)),
        [&](Isa isa) {
            // The arguments and checks equal those of moxiYCbCr420_8u_P3P2R; what differs is the
            // driver, which takes src[2] as the first byte of each pair.
            YCrCb420ToYCbCr420_8u_P3P2R(
                Image420(Planar<3>(src, srcStep), SemiPlanar(dstY, dstYStep, dstUV, dstUVStep), roiSize, 2), isa);
        });
}

// The plane pointers are looked at only once both sizes are at least 1.
MOXCC_API Status moxiYCbCr420ToYCrCb420_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize) {
    // The size is tested twice on purpose: 1 x 1 passes the first test, so its plane pointers are
    // examined, and it then fails the 2 x 2 minimum. Merging the two tests would change which
    // error is found first.
    return Checked(Checks(NotNull(srcY), NotNull(srcUV), NotNull(dst), MinSize(roiSize, 1, 1), NotNullPlanes<3>(dst),
                          MinSize(roiSize, 2, 2), NotNull(dstStep)),
                   [&](Isa isa) {
                       YCbCr420ToYCrCb420_8u_P2P3R(
                           Image420(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Planar<3>(dst, dstStep), roiSize, 2),
                           isa);
                   });
}

}  // extern "C"
