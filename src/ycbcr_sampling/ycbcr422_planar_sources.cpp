// Planar YCbCr 4:2:2 sources: the drivers and the exports (checks in each
// export's order, nothing written on failure).
#include "ycbcr_sampling/ycbcr422_planar_sources.h"

#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::ycbcr_sampling {

namespace {

// Packed rows of `row` from Y and two chroma planes.
void PackedRows(ByteRow row, const Plane<const uint8_t>& y, const Plane<const uint8_t>& first,
                const Plane<const uint8_t>& second, const Plane<uint8_t>& out, int64_t w, int64_t h) {
    // `w` is the even converted width and `h` the row count, so h = 0 writes nothing. Each plane
    // moves by its own step, because the luma, chroma and packed rows differ in length.
    for (int64_t r = 0; r < h; ++r) {
        // The order of these pointers fixes the chroma order of the output. The row function gets
        // no flag, so a caller that wants Cr ahead of Cb passes the planes the other way round.
        const uint8_t* s[] = {y.Row(r), first.Row(r), second.Row(r)};
        uint8_t* d[] = {out.Row(r)};
        // The count is in four-byte groups, not pixels or bytes: w = 6 gives 3 groups, which take
        // 6 luma bytes and 3 bytes from each chroma plane and fill 12 bytes.
        row(s, d, static_cast<int>(w / 2));
    }
}

// Whether the packed rows overlap a source plane's rows.
bool OverlapsSource(const Image<In3, Out1>& img) {
    // A packed pixel takes two bytes, so a row of width 6 covers 12 destination bytes.
    const Span out = RowsSpan(img.dst.plane[0].base, img.dst.plane[0].step, img.height, 2 * img.width);
    for (int p = 0; p < 3; ++p) {
        const auto& s = img.src.plane[p];
        // Luma rows hold `width` bytes and chroma rows half of that. One overlapping plane is
        // enough, since a write into it could change samples that a later group still has to read.
        if (Overlap(out, RowsSpan(s.base, s.step, img.height, p == 0 ? img.width : img.width / 2))) return true;
    }
    return false;
}

}  // namespace

void YCbCr422_8u_P3C2R(const Image<In3, Out1>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    // With overlap, the result depends on how many source bytes are loaded before the first store.
    // Taking the base row for every `isa` keeps that order, and so the output, the same on all
    // machines. Without overlap the faster row gives the same bytes.
    const ByteRow row = OverlapsSource(img) ? kSamplingRows.base.joinYC422 : k.joinYC422;
    PackedRows(row, img.src.plane[0], img.src.plane[1], img.src.plane[2], img.dst.plane[0], img.width, img.height);
}

void YCbCr422ToYCrCb422_8u_P3C2R(const Image<In3, Out1>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto& out = img.dst.plane[0];
    // The first step is widened so that the whole sum is done in 64 bits. Steps of 1920, 960, 960
    // and 3840 add up to 7680 bytes a row: 68 rows make 522240, below the limit, and 69 rows make
    // 529920, which streams if the destination is aligned.
    const int64_t steps = int64_t{img.src.plane[0].step} + img.src.plane[1].step + img.src.plane[2].step + out.step;
    const bool streams = Streams(out.base, out.step, steps, img.height, kPacked422StreamBytes);
    // Planes 2 and 1 are passed in exchanged order, so the same join row that writes Y Cb Y Cr for
    // the driver above writes Y Cr Y Cb here. The streaming row is taken only under the alignment
    // that `Streams` tests, since streaming stores need aligned addresses.
    PackedRows(streams ? k.joinYC422Streaming : k.joinYC422, img.src.plane[0], img.src.plane[2], img.src.plane[1], out,
               img.width, img.height);
    // Streaming stores are weakly ordered, so the fence has to follow the last row, before the
    // caller can pass the buffer on to another thread.
    FenceStreams(streams);
}

void YCbCr422ToCbYCr422_8u_P3C2R(const Image<In3, Out1>& img, Isa isa) {
    // The planes go in as Y, Cb, Cr here too; the CY row itself puts each chroma byte ahead of its
    // luma byte, giving Cb Y Cr Y.
    PackedRows(kSamplingRows.Select(isa).joinCY422, img.src.plane[0], img.src.plane[1], img.src.plane[2],
               img.dst.plane[0], img.width, img.height);
}

void YCbCr422ToYCbCr420_8u_P3P2R(const Image<In3, Out2>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    // The 0 stands where the planar driver below passes its size test, so this luma copy never
    // streams, whatever the image size.
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    for (int64_t j = 0; j < img.height / 2; ++j) {
        // Chroma rows are dropped, not averaged: with a height of 6, source rows 0, 2 and 4 become
        // rows 0, 1 and 2. The even height keeps row 2j inside the image.
        const uint8_t* s[] = {img.src.plane[1].Row(2 * j), img.src.plane[2].Row(2 * j)};
        uint8_t* d[] = {img.dst.plane[1].Row(j)};
        // The count is in Cb, Cr pairs, so width / 2 pairs fill `width` bytes of the chroma row,
        // Cb first.
        k.interleave2(s, d, img.width / 2);
    }
}

// Every row goes through RowCopy: no kernel set to choose.
void YCbCr422ToYCbCr420_8u_P3R(const Image<In3, Out3>& img, Isa isa) {
    // Only the luma size decides on streaming: 640 x 544 is 348160 bytes and is copied plainly,
    // while 640 x 546 is 349440 and streams.
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height,
             ProductAtLeast(img.width, img.height, kLuma420StreamBytes), isa);
    for (int p = 1; p < 3; ++p) {
        for (int64_t j = 0; j < img.height / 2; ++j) {
            // The chroma copies pass 0 and stay unstreamed even when the luma streams. The
            // export's minimum width of 2 makes the count positive, so the cast to unsigned loses
            // nothing.
            RowCopy(img.src.plane[p].Row(2 * j), img.dst.plane[p].Row(j), static_cast<uint32_t>(img.width / 2), 0, isa);
        }
    }
}

void YCbCr422ToYCbCr411_8u_P3P2R(const Image<In3, Out2>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    for (int64_t r = 0; r < img.height; ++r) {
        const uint8_t* s[] = {img.src.plane[1].Row(r), img.src.plane[2].Row(r)};
        uint8_t* d[] = {img.dst.plane[1].Row(r)};
        // The count is in pairs written. A width of 8 has 4 samples in each chroma row; columns 0
        // and 2 are kept and come out as Cb0 Cr0 Cb2 Cr2. No row is dropped, as 4:1:1 keeps the
        // full chroma height.
        k.interleaveEvenBytes(s, d, img.width / 4);
    }
}

void YCbCr422ToYCbCr411_8u_P3R(const Image<In3, Out3>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    // 1024 x 512 is 524288 bytes, one short of the limit, and is copied plainly; one more row
    // makes it stream.
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height,
             ProductAtLeast(img.width, img.height, kLuma411StreamBytes422), isa);
    for (int64_t r = 0; r < img.height; ++r) {
        for (int p = 1; p < 3; ++p) {
            const uint8_t* s[] = {img.src.plane[p].Row(r)};
            uint8_t* d[] = {img.dst.plane[p].Row(r)};
            // The count is in bytes written, half the chroma samples of the source row: a width of
            // 8 writes 2 bytes, from columns 0 and 2.
            k.evenBytes(s, d, img.width / 4);
        }
    }
}

}  // namespace moxcc::ycbcr_sampling

using namespace moxcc;
using namespace moxcc::ycbcr_sampling;

namespace {

// The converted size: whole pairs (whole groups of four for 4:1:1), row
// pairs for 4:2:0.
template <class S, class D>
Image<S, D> Image422(S src, D dst, RoiSize roi, int columns, bool rowPairs) {
    // Masking with -columns rounds down only because `columns` is a power of two: a width of 7
    // becomes 6 for 2 and 4 for 4. With `rowPairs` a height of 5 becomes 4. The pixels cut off are
    // not converted, and the minimum sizes tested beforehand keep the result above zero.
    return {.src = src, .dst = dst, .width = roi.width & -columns, .height = rowPairs ? roi.height & ~1 : roi.height};
}

}  // namespace

extern "C" {

MOXCC_API Status moxiYCbCr422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                       int32_t dstStep, RoiSize roiSize) {
    // The image is built inside the lambda, after the checks, because `Planar` needs the plane and
    // step arrays. A width of 3 passes and converts 2 pixels.
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), MinSize(roiSize, 2, 1), NotNull(srcStep)),
                   [&](Isa isa) {
                       YCbCr422_8u_P3C2R(
                           Image422(Planar<3>(src, srcStep), Interleaved(dst, dstStep), roiSize, 2, false), isa);
                   });
}

MOXCC_API Status moxiYCbCr422ToYCrCb422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                                 int32_t dstStep, RoiSize roiSize) {
    // Only the width has a minimum here. The height goes to `CheckedRows` on its own, and the step
    // array is tested in a second set of checks after it.
    return CheckedRows(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), MinWidth(roiSize, 2)), roiSize.height,
                       Checks(NotNull(srcStep)), [&](Isa isa) {
                           YCbCr422ToYCrCb422_8u_P3C2R(
                               Image422(Planar<3>(src, srcStep), Interleaved(dst, dstStep), roiSize, 2, false), isa);
                       });
}

MOXCC_API Status moxiYCbCr422ToCbYCr422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                                 int32_t dstStep, RoiSize roiSize) {
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), MinSize(roiSize, 2, 1), NotNull(srcStep)),
                   [&](Isa isa) {
                       YCbCr422ToCbYCr422_8u_P3C2R(
                           Image422(Planar<3>(src, srcStep), Interleaved(dst, dstStep), roiSize, 2, false), isa);
                   });
}

MOXCC_API Status moxiYCbCr422ToYCbCr420_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dstY,
                                                 int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    // A height of at least 2 is needed because one chroma row is made from each row pair; a height
    // of 3 converts 2 rows.
    return Checked(
        Checks(NotNullPlanes<3>(src), NotNull(dstY), NotNull(dstUV), MinSize(roiSize, 2, 2), NotNull(srcStep)),
        [&](Isa isa) {
            YCbCr422ToYCbCr420_8u_P3P2R(
                Image422(Planar<3>(src, srcStep), SemiPlanar(dstY, dstYStep, dstUV, dstUVStep), roiSize, 2, true), isa);
        });
}

MOXCC_API Status moxiYCbCr422ToYCbCr420_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), NotNullPlanes<3>(dst),
                          MinSize(roiSize, 2, 2), NotNull(srcStep), NotNull(dstStep)),
                   [&](Isa isa) {
                       YCbCr422ToYCbCr420_8u_P3R(
                           Image422(Planar<3>(src, srcStep), Planar<3>(dst, dstStep), roiSize, 2, true), isa);
                   });
}

MOXCC_API Status moxiYCbCr422ToYCbCr411_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dstY,
                                                 int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    // Widths 4 to 7 all convert 4 pixels, which gives one Cb, Cr pair in each row.
    return CheckedRows(
        Checks(NotNullPlanes<3>(src), NotNull(dstY), NotNull(dstUV), MinWidth(roiSize, 4)), roiSize.height,
        Checks(NotNull(srcStep)), [&](Isa isa) {
            YCbCr422ToYCbCr411_8u_P3P2R(
                Image422(Planar<3>(src, srcStep), SemiPlanar(dstY, dstYStep, dstUV, dstUVStep), roiSize, 4, false),
                isa);
        });
}

MOXCC_API Status moxiYCbCr422ToYCbCr411_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize) {
    // Both step arrays belong to the second set of checks, so bad pointers or a narrow width are
    // reported ahead of them.
    return CheckedRows(
        Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), NotNullPlanes<3>(dst), MinWidth(roiSize, 4)),
        roiSize.height, Checks(NotNull(srcStep), NotNull(dstStep)), [&](Isa isa) {
            YCbCr422ToYCbCr411_8u_P3R(Image422(Planar<3>(src, srcStep), Planar<3>(dst, dstStep), roiSize, 4, false),
                                      isa);
        });
}

}  // extern "C"
