// YUV 4:4:4 -> RGB: the kernel sets, the drivers and the exports (checks in
// each export's order, nothing written on failure).
#include "common/checks.h"
#include "common/streaming.h"
#include "frame/features.h"
#include "moxcc.h"
#include "yuv/yuv444_to_rgb_forms.h"

namespace moxcc::yuv {

// Converts 8-bit YUV 4:4:4 images to RGB, interleaved or planar, behind five C exports. An export
// runs its checks, wraps pointers, steps and size in an image description and hands it to a driver
// together with an Isa. The driver takes a kernel from one of two constant tables and runs it over
// the rows. The VBMI answer selects the arithmetic and so the output bytes, while the Isa selects
// only the implementation, so the entries of one field must agree byte for byte across the sets.
constexpr KernelSets<Yuv444ToRgbKernels> kYuv444ToRgbKernels = {
    .base = {.ac4 = base::YUVToRGB_AC4Row,
             .c3 = base::YUVToRGB_C3Row,
             .p3c3 = base::YUVToRGB_P3C3Row,
             .p3c3Streaming = base::YUVToRGB_P3C3Row,
             .p3 = base::YUVToRGB_P3Row,
             .p3Streaming = base::YUVToRGB_P3Row,
             .c3c4 = base::YUVToRGB_C3C4Row,
             .c3c4Streaming = base::YUVToRGB_C3C4Row},
    .avx512 = {.ac4 = avx512::YUVToRGB_AC4Row,
               .c3 = avx512::YUVToRGB_C3Row,
               .p3c3 = avx512::YUVToRGB_P3C3Row,
               .p3c3Streaming = avx512::YUVToRGB_P3C3RowStreaming,
               .p3 = avx512::YUVToRGB_P3Row,
               .p3Streaming = avx512::YUVToRGB_P3RowStreaming,
               .c3c4 = avx512::YUVToRGB_C3C4Row,
               .c3c4Streaming = avx512::YUVToRGB_C3C4RowStreaming},
    // The VBMI code path interleaves the planar source's pixels by byte permutes.
    .avx512vbmi = Yuv444ToRgbKernels{.ac4 = avx512::YUVToRGB_AC4Row,
                                     .c3 = avx512::YUVToRGB_C3Row,
                                     .p3c3 = avx512vbmi::YUVToRGB_P3C3Row,
                                     .p3c3Streaming = avx512vbmi::YUVToRGB_P3C3RowStreaming,
                                     .p3 = avx512::YUVToRGB_P3Row,
                                     .p3Streaming = avx512::YUVToRGB_P3RowStreaming,
                                     .c3c4 = avx512::YUVToRGB_C3C4Row,
                                     .c3c4Streaming = avx512::YUVToRGB_C3C4RowStreaming},
};

// Whole-image kernels let the VBMI code build its permute indices and weights once per image
// instead of once per row. The base and AVX-512 entries compute the same byte dot-product form, so
// a lower `isa` on a VBMI processor leaves the result unchanged.
constexpr KernelSets<Yuv444ToRgbVbmiKernels> kYuv444ToRgbVbmiKernels = {
    .base = {.ac4 = base::YUVToRGB_AC4Image_VBMI, .c3 = base::YUVToRGB_C3Image_VBMI},
    .avx512 = {.ac4 = avx512::YUVToRGB_AC4Image_VBMI, .c3 = avx512::YUVToRGB_C3Image_VBMI},
    .avx512vbmi =
        Yuv444ToRgbVbmiKernels{.ac4 = avx512vbmi::YUVToRGB_AC4Image_VBMI, .c3 = avx512vbmi::YUVToRGB_C3Image_VBMI},
};

// Forms: the core library's VBMI answer, asked once for the call, picks the
// VBMI or the generic forms. Code: `isa` picks the kernels computing them.
void YUVToRGB_8u_AC4R(const Image<In1, Out1>& img, Isa isa) {
    // The two branches give different bytes: Y, U, V = 81, 90, 240 becomes 208, 31, 4 in the VBMI
    // form and 209, 30, 4 in the generic one. One answer must therefore hold for the whole image.
    if (AskVbmi()) {
        kYuv444ToRgbVbmiKernels.Select(isa).ac4(img);
    } else {
        RunRows(kYuv444ToRgbKernels.Select(isa).ac4, img);
    }
}

void YUVToRGB_8u_C3R(const Image<In1, Out1>& img, Isa isa) {
    // Here the generic form also depends on the column: 81, 90, 240 gives 208, 29, 3 left of
    // C3Split and 209, 30, 4 from there on. Converting an image in vertical strips can thus change
    // its bytes; the VBMI form has no such split.
    if (AskVbmi()) {
        kYuv444ToRgbVbmiKernels.Select(isa).c3(img);
    } else {
        RunRows(kYuv444ToRgbKernels.Select(isa).c3, img);
    }
}

// Destinations far larger than the caches are streamed (the same bytes).
void YUVToRGB_8u_C3C4R(const Image<In1, Out1>& img, uint8_t alpha, Isa isa) {
    const Yuv444ToRgbKernels& k = kYuv444ToRgbKernels.Select(isa);
    // The size counts four destination bytes per pixel without row padding. Widening the width
    // first keeps the product out of int: 32768 x 32768 pixels make 4294967296 bytes.
    WithStreaming(4 * int64_t{img.width} * img.height, k.c3c4, k.c3c4Streaming, [&](auto row) {
        // The row loop is written out because these kernels take alpha as a fourth argument.
        ForEachRow(img.height, img.src, img.dst,
                   [&](const auto& s, const auto& d) { row(s.row, d.row, img.width, alpha); });
    });
}

void YUVToRGB_8u_P3C3R(const Image<In3, Out1>& img, Isa isa) {
    const Yuv444ToRgbKernels& k = kYuv444ToRgbKernels.Select(isa);
    WithStreaming(3 * int64_t{img.width} * img.height, k.p3c3, k.p3c3Streaming, [&](auto row) { RunRows(row, img); });
}
// One form covers the full row, so unlike P3C3 the result does not depend on the column.
void YUVToRGB_8u_P3R(const Image<In3, Out3>& img, Isa isa) {
    const Yuv444ToRgbKernels& k = kYuv444ToRgbKernels.Select(isa);
    // The size sums all three destination planes. The AVX-512 streaming kernel stores whole lines
    // only when the planes share one offset from a line; otherwise it uses ordinary stores.
    WithStreaming(3 * int64_t{img.width} * img.height, k.p3, k.p3Streaming, [&](auto row) { RunRows(row, img); });
}

}  // namespace moxcc::yuv

using namespace moxcc;

extern "C" {

MOXCC_API Status moxiYUVToRGB_8u_AC4R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return CheckedInterleaved<yuv::YUVToRGB_8u_AC4R>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), src,
                                                     srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiYUVToRGB_8u_C3C4R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi,
                                       uint8_t alphaValue) {
    // Alpha does not fit the plain (image, isa) driver signature that CheckedInterleaved is given
    // elsewhere, so a lambda carries it.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), [&](Isa isa) {
        yuv::YUVToRGB_8u_C3C4R({.src = Interleaved(src, srcStep),
                                .dst = Interleaved(dst, dstStep),
                                .width = roi.width,
                                .height = roi.height},
                               alphaValue, isa);
    });
}

MOXCC_API Status moxiYUVToRGB_8u_C3R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return CheckedInterleaved<yuv::YUVToRGB_8u_C3R>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), src,
                                                    srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiYUVToRGB_8u_P3C3R(const uint8_t* const src[3], int srcStep, uint8_t* dst, int dstStep,
                                       RoiSize roi) {
    // `src` is checked at two levels, the array and then its three entries, with the size check
    // between them.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src)), [&](Isa isa) {
        yuv::YUVToRGB_8u_P3C3R({.src = Planar<3>(src, srcStep),
                                .dst = Interleaved(dst, dstStep),
                                .width = roi.width,
                                .height = roi.height},
                               isa);
    });
}

MOXCC_API Status moxiYUVToRGB_8u_P3R(const uint8_t* const src[3], int srcStep, uint8_t* const dst[3], int dstStep,
                                     RoiSize roi) {
    // Destination planes are checked before source planes, the reverse of the array pointers.
    // Reordering can change which failure is reported when several apply.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(dst), NotNullPlanes<3>(src)),
                   [&](Isa isa) {
                       // Each side has a single step, so its three planes must share one row
                       // pitch.
                       yuv::YUVToRGB_8u_P3R({.src = Planar<3>(src, srcStep),
                                             .dst = Planar<3>(dst, dstStep),
                                             .width = roi.width,
                                             .height = roi.height},
                                            isa);
                   });
}

}  // extern "C"
