// RGB -> YUV 4:4:4: the kernel sets, the drivers and the exports (checks in
// each export's order, nothing written on failure).
#include "common/checks.h"
#include "common/streaming.h"
#include "frame/features.h"
#include "moxcc.h"
#include "yuv/rgb_to_yuv444_forms.h"

namespace moxcc::yuv {

// One row kernel per layout and code path, all computing the generic forms. A slot may repeat a
// kernel: base has no streaming row of its own, so its streaming slot holds the ordinary one, and
// the VBMI set keeps the AVX-512 rows wherever pixels are not three bytes wide. Callers can
// therefore use every slot without testing it.
constexpr KernelSets<RgbToYuv444Kernels> kRgbToYuv444Kernels = {
    .base = {.ac4 = base::RGBToYUV_AC4Row,
             .c3 = base::RGBToYUV_C3Row,
             .c3p3 = base::RGBToYUV_C3P3Row,
             .p3 = base::RGBToYUV_P3Row,
             .ac4p4 = base::RGBToYUV_AC4P4Row,
             .ac4p4Streaming = base::RGBToYUV_AC4P4Row},
    .avx512 = {.ac4 = avx512::RGBToYUV_AC4Row,
               .c3 = avx512::RGBToYUV_C3Row,
               .c3p3 = avx512::RGBToYUV_C3P3Row,
               .p3 = avx512::RGBToYUV_P3Row,
               .ac4p4 = avx512::RGBToYUV_AC4P4Row,
               .ac4p4Streaming = avx512::RGBToYUV_AC4P4RowStreaming},
    // The VBMI code path splits three-byte pixels by byte permutes.
    .avx512vbmi = RgbToYuv444Kernels{.ac4 = avx512::RGBToYUV_AC4Row,
                                     .c3 = avx512vbmi::RGBToYUV_C3Row,
                                     .c3p3 = avx512vbmi::RGBToYUV_C3P3Row,
                                     .p3 = avx512::RGBToYUV_P3Row,
                                     .ac4p4 = avx512::RGBToYUV_AC4P4Row,
                                     .ac4p4Streaming = avx512::RGBToYUV_AC4P4RowStreaming},
};

// These take the whole image instead of a row. Base and AVX-512 entries are needed too, because
// the VBMI forms can be chosen while `isa` selects lower code.
constexpr KernelSets<RgbToYuv444VbmiKernels> kRgbToYuv444VbmiKernels = {
    .base = {.ac4 = base::RGBToYUV_AC4Image_VBMI, .c3 = base::RGBToYUV_C3Image_VBMI},
    .avx512 = {.ac4 = avx512::RGBToYUV_AC4Image_VBMI, .c3 = avx512::RGBToYUV_C3Image_VBMI},
    .avx512vbmi =
        RgbToYuv444VbmiKernels{.ac4 = avx512vbmi::RGBToYUV_AC4Image_VBMI, .c3 = avx512vbmi::RGBToYUV_C3Image_VBMI},
};

// Forms: the core library's VBMI answer, asked once for the call, picks the
// VBMI or the generic forms. Code: `isa` picks the kernels computing them.
void RGBToYUV_8u_AC4R(const Image<In1, Out1>& img, Isa isa) {
    // The answer must not be derived from `isa`: that would make the output bytes change with the
    // code path.
    if (AskVbmi()) {
        kRgbToYuv444VbmiKernels.Select(isa).ac4(img);
    } else {
        RunRows(kRgbToYuv444Kernels.Select(isa).ac4, img);
    }
}

void RGBToYUV_8u_C3R(const Image<In1, Out1>& img, Isa isa) {
    // The two branches can differ in bytes. The generic row changes form at a column that depends
    // on the width, while the AVX-512 image kernel applies one direct Q16 form to every column.
    if (AskVbmi()) {
        kRgbToYuv444VbmiKernels.Select(isa).c3(img);
    } else {
        RunRows(kRgbToYuv444Kernels.Select(isa).c3, img);
    }
}

// No VBMI question here: the planar outputs have a single set of forms, so `isa` alone decides.
void RGBToYUV_8u_C3P3R(const Image<In1, Out3>& img, Isa isa) { RunRows(kRgbToYuv444Kernels.Select(isa).c3p3, img); }
void RGBToYUV_8u_P3R(const Image<In3, Out3>& img, Isa isa) { RunRows(kRgbToYuv444Kernels.Select(isa).p3, img); }
// Destinations far larger than the caches (four bytes a pixel) are streamed.
void RGBToYUV_8u_AC4P4R(const Image<In1, Out4>& img, Isa isa) {
    const RgbToYuv444Kernels& k = kRgbToYuv444Kernels.Select(isa);
    // The byte count is widened before multiplying: 30000 x 30000 pixels give 3,600,000,000 bytes,
    // more than a 32-bit int holds. Whichever row is picked runs through the same lambda and
    // stores the same bytes.
    WithStreaming(4 * int64_t{img.width} * img.height, k.ac4p4, k.ac4p4Streaming,
                  [&](auto row) { RunRows(row, img); });
}

}  // namespace moxcc::yuv

using namespace moxcc;

extern "C" {

MOXCC_API Status moxiRGBToYUV_8u_AC4P4R(const uint8_t* src, int srcStep, uint8_t* const dst[4], int dstStep,
                                        RoiSize roi) {
    // NotNull(dst) has to precede NotNullPlanes, which reads the four pointers out of that array.
    // The single dstStep serves all four planes, alpha included.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<4>(dst)), [&](Isa isa) {
        yuv::RGBToYUV_8u_AC4P4R({.src = Interleaved(src, srcStep),
                                 .dst = Planar<4>(dst, dstStep),
                                 .width = roi.width,
                                 .height = roi.height},
                                isa);
    });
}

MOXCC_API Status moxiRGBToYUV_8u_AC4R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    // Both sides are one interleaved plane, so there is no pointer array to look into and the
    // driver can be passed as a template argument.
    return CheckedInterleaved<yuv::RGBToYUV_8u_AC4R>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), src,
                                                     srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiRGBToYUV_8u_C3P3R(const uint8_t* src, int srcStep, uint8_t* const dst[3], int dstStep,
                                       RoiSize roi) {
    // Chroma is not subsampled, so all three destination planes have the full roi size and share
    // one step.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(dst)), [&](Isa isa) {
        yuv::RGBToYUV_8u_C3P3R({.src = Interleaved(src, srcStep),
                                .dst = Planar<3>(dst, dstStep),
                                .width = roi.width,
                                .height = roi.height},
                               isa);
    });
}

MOXCC_API Status moxiRGBToYUV_8u_C3R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return CheckedInterleaved<yuv::RGBToYUV_8u_C3R>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), src,
                                                    srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiRGBToYUV_8u_P3R(const uint8_t* const src[3], int srcStep, uint8_t* const dst[3], int dstStep,
                                     RoiSize roi) {
    // Both pointer arrays are tested themselves before their entries are read, source planes ahead
    // of destination planes.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNullPlanes<3>(dst)),
                   [&](Isa isa) {
                       yuv::RGBToYUV_8u_P3R({.src = Planar<3>(src, srcStep),
                                             .dst = Planar<3>(dst, dstStep),
                                             .width = roi.width,
                                             .height = roi.height},
                                            isa);
                   });
}

}  // extern "C"
