// RGB/BGR -> YCbCr 4:2:0 with the BT.601 video set and the BT.709 sets: the
// kernel sets, the driver shared by every 4:2:0 encoder and the exports
// (checks in each export's order, nothing written on failure).
#include "common/checks.h"
#include "common/streaming.h"
#include "moxcc.h"
#include "ycbcr_encode/ycbcr420_forms.h"

namespace moxcc::ycbcr_encode {

constexpr KernelSets<Ycbcr420Kernels> kYcbcr420Kernels = {
    .base = {&base::kYcbcr420RowPairs, &base::kYcbcr420RowPairs},
    .avx512 = {&avx512::kYcbcr420RowPairs, &avx512::kYcbcr420StreamingRowPairs},
    .avx512vbmi = Ycbcr420Kernels{&avx512vbmi::kYcbcr420RowPairs, &avx512vbmi::kYcbcr420StreamingRowPairs},
};

void BGRToYCbCr420_8u_C3P3R(const Ycbcr420Image& img, Kernel420 kernel, Isa isa) {
    // Destinations far larger than the caches are streamed (the same bytes):
    // Y and the two chroma samples of each 2x2 block, 1.5 bytes a pixel.
    const int64_t pixels = int64_t{img.width & ~1} * (img.height & ~1);
    const bool stream = StreamsDestination(pixels + pixels / 2);
    const Ycbcr420Kernels& k = kYcbcr420Kernels.Select(isa);
    const RowPair420Fn rowPair = (*(stream ? k.streaming : k.rows))[static_cast<size_t>(kernel)];
    ForEachRowPair(img.height / 2, img.src, img.dst, [&](const auto& s, const auto& d, int64_t) {
        rowPair(s[0][0], s[1][0], d[0][0], d[1][0], d[0][1], d[0][2], img.width);
    });
    if (stream) StoreFence();
}

namespace {

enum class PlaneOrder420 { kCbCr, kCrCb };

// Three planes; the YCrCb order hands the kernel the caller's planes 1 and 2,
// and steps 1 and 2, exchanged. Only whole 2x2 blocks are converted.
Status Encode420P3(Status checks, Kernel420 kernel, PlaneOrder420 order, const uint8_t* src, int32_t srcStep,
                   uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi) {
    return Checked(checks, [&](Isa isa) {
        const int c = order == PlaneOrder420::kCbCr ? 1 : 2;  // the caller's plane that takes Cb
        uint8_t* const planes[3] = {dst[0], dst[c], dst[3 - c]};
        const int32_t steps[3] = {dstStep[0], dstStep[c], dstStep[3 - c]};
        BGRToYCbCr420_8u_C3P3R({.src = Interleaved(src, srcStep),
                                .dst = ChromaSubsampled(Planar<3>(planes, steps)),
                                .width = roi.width,
                                .height = roi.height},
                               kernel, isa);
        return OddSizeStatus(roi, 2, 2);
    });
}

// Two planes: Y and interleaved CbCr.
Status Encode420P2(Status checks, Kernel420 kernel, const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                   int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roi) {
    return Checked(checks, [&](Isa isa) {
        const Ycbcr420Image img = {
            .src = Interleaved(src, srcStep),
            .dst = {.plane = {PlaneOf(dstY, dstYStep), PlaneOf(dstUV, dstUVStep), PlaneOf(dstUV + 1, dstUVStep)},
                    .vshift = {0, 1, 1}},
            .width = roi.width,
            .height = roi.height};
        BGRToYCbCr420_8u_C3P3R(img, kernel, isa);
        return OddSizeStatus(roi, 2, 2);
    });
}

// The two check orders of the three-plane exports: the plane pointers before
// a 2x2 minimum, or after a 1x1 one; a null step array last (never read).
Status PlanesThen2x2(const uint8_t* src, uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi) {
    return Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(dst), MinSize(roi, 2, 2), NotNull(dstStep));
}
Status Size1x1ThenPlanes(const uint8_t* src, uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi) {
    return Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(dst), NotNull(dstStep));
}
// The two-plane exports: the planes, the source, then the minimum size.
Status P2Checks(const uint8_t* src, const uint8_t* dstY, const uint8_t* dstUV, RoiSize roi, int minSize) {
    return Checks(NotNull(dstY), NotNull(dstUV), NotNull(src), MinSize(roi, minSize, minSize));
}

}  // namespace
}  // namespace moxcc::ycbcr_encode

using namespace moxcc::ycbcr_encode;
using K = Kernel420;

// ---- BT.601 video set

// Y from 16-bit floored products; chroma of each 2x2 block from its sums, the
// last columns past 16 * floor(width / 16) in the exact form.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                       const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(PlanesThen2x2(src, dst, dstStep, roi), K::kBGRToYCbCr420_C3P3Rows, PlaneOrder420::kCbCr, src,
                       srcStep, dst, dstStep, roi);
}

// As moxiBGRToYCbCr420_8u_C3P3R with Cr in plane 1 and Cb in plane 2.
extern "C" MOXCC_API Status moxiBGRToYCrCb420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                       const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(PlanesThen2x2(src, dst, dstStep, roi), K::kBGRToYCbCr420_C3P3Rows, PlaneOrder420::kCrCb, src,
                       srcStep, dst, dstStep, roi);
}

// Four-byte BGR pixels (fourth byte ignored), forms as the C3 export.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(PlanesThen2x2(src, dst, dstStep, roi), K::kBGRToYCbCr420_AC4P3Rows, PlaneOrder420::kCbCr, src,
                       srcStep, dst, dstStep, roi);
}

// As moxiBGRToYCbCr420_8u_AC4P3R with Cr in plane 1 and Cb in plane 2.
extern "C" MOXCC_API Status moxiBGRToYCrCb420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(PlanesThen2x2(src, dst, dstStep, roi), K::kBGRToYCbCr420_AC4P3Rows, PlaneOrder420::kCrCb, src,
                       srcStep, dst, dstStep, roi);
}

// RGB pixels; the minimum size is 1x1 and the planes are tested after it.
extern "C" MOXCC_API Status moxiRGBToYCbCr420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                       const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(Size1x1ThenPlanes(src, dst, dstStep, roi), K::kRGBToYCbCr420_C3P3Rows, PlaneOrder420::kCbCr, src,
                       srcStep, dst, dstStep, roi);
}

// Four-byte RGB pixels (fourth byte ignored), Cr in plane 1 and Cb in plane 2.
extern "C" MOXCC_API Status moxiRGBToYCrCb420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roi) {
    return Encode420P3(PlanesThen2x2(src, dst, dstStep, roi), K::kRGBToYCrCb420_AC4P3Rows, PlaneOrder420::kCrCb, src,
                       srcStep, dst, dstStep, roi);
}

// Y plane and interleaved CbCr plane; 16-bit rounded products below
// 16 * floor(width / 16), exact form after.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                       int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                       RoiSize roi) {
    return Encode420P2(P2Checks(src, dstY, dstUV, roi, 1), K::kBGRToYCbCr420_C3P2Rows, src, srcStep, dstY, dstYStep,
                       dstUV, dstUVStep, roi);
}

// Four-byte BGR pixels; rounded products below 8 * floor(width / 8).
extern "C" MOXCC_API Status moxiBGRToYCbCr420_8u_AC4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                        int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                        RoiSize roi) {
    return Encode420P2(P2Checks(src, dstY, dstUV, roi, 1), K::kBGRToYCbCr420_AC4P2Rows, src, srcStep, dstY, dstYStep,
                       dstUV, dstUVStep, roi);
}

// Four-byte RGB pixels; rounded products below 8 * floor(width / 8).
extern "C" MOXCC_API Status moxiRGBToYCbCr420_8u_C4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                       int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                       RoiSize roi) {
    return Encode420P2(P2Checks(src, dstY, dstUV, roi, 1), K::kRGBToYCbCr420_C4P2Rows, src, srcStep, dstY, dstYStep,
                       dstUV, dstUVStep, roi);
}

// RGB pixels; every block in the 32-bit Q14 form (exact products, truncated).
extern "C" MOXCC_API Status moxiRGBToYCbCr420_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                       int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                       RoiSize roi) {
    return Encode420P2(P2Checks(src, dstY, dstUV, roi, 1), K::kRGBToYCbCr420_C3P2Rows, src, srcStep, dstY, dstYStep,
                       dstUV, dstUVStep, roi);
}

// ---- BT.709 sets (Bt709Csc, Bt709Hdtv): at least 2x2, plane pointers first

// Four-byte BGR to Y and CbCr: 16-bit Y, chroma with subtracted magnitudes and
// offset 16400 below 8 * floor(width / 8), exact Bt709Csc after.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_AC4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                               int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                               RoiSize roi) {
    return Encode420P2(P2Checks(src, dstY, dstUV, roi, 2), K::kBGRToYCbCr420_709CSC_AC4P2Rows, src, srcStep, dstY,
                       dstYStep, dstUV, dstUVStep, roi);
}

// Four-byte BGR to Y, Cb, Cr: 16-bit Y, signed chroma weights with offset
// 16448 below 8 * floor(width / 8), exact Bt709Csc after.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_AC4P3R(const uint8_t* src, int32_t srcStep,
                                                               uint8_t* const dst[3], const int32_t dstStep[3],
                                                               RoiSize roi) {
    return Encode420P3(PlanesThen2x2(src, dst, dstStep, roi), K::kBGRToYCbCr420_709CSC_AC4P3Rows, PlaneOrder420::kCbCr,
                       src, srcStep, dst, dstStep, roi);
}

// Three-byte BGR to Y and CbCr: 16-bit Y, subtracted chroma with offset 16448
// below 16 * floor(width / 16), exact Bt709Csc after.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                              int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                              RoiSize roi) {
    return Encode420P2(P2Checks(src, dstY, dstUV, roi, 2), K::kBGRToYCbCr420_709CSC_C3P2Rows, src, srcStep, dstY,
                       dstYStep, dstUV, dstUVStep, roi);
}

// Three-byte BGR to Y, Cb, Cr: forms as the C3 two-plane export.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_C3P3R(const uint8_t* src, int32_t srcStep,
                                                              uint8_t* const dst[3], const int32_t dstStep[3],
                                                              RoiSize roi) {
    return Encode420P3(PlanesThen2x2(src, dst, dstStep, roi), K::kBGRToYCbCr420_709CSC_C3P3Rows, PlaneOrder420::kCbCr,
                       src, srcStep, dst, dstStep, roi);
}

// Four-byte BGR to Y, Cb, Cr with Bt709Hdtv: 16-bit Y, halved signed chroma
// weights (shift 6) below 8 * floor(width / 8), exact after; every output
// clamped to 1..254.
extern "C" MOXCC_API Status moxiBGRToYCbCr420_709HDTV_8u_AC4P3R(const uint8_t* src, int32_t srcStep,
                                                                uint8_t* const dst[3], const int32_t dstStep[3],
                                                                RoiSize roi) {
    return Encode420P3(PlanesThen2x2(src, dst, dstStep, roi), K::kBGRToYCbCr420_709HDTV_AC4P3Rows, PlaneOrder420::kCbCr,
                       src, srcStep, dst, dstStep, roi);
}

// As moxiBGRToYCbCr420_709CSC_8u_AC4P3R with Cr in plane 1 and Cb in plane 2.
extern "C" MOXCC_API Status moxiBGRToYCrCb420_709CSC_8u_AC4P3R(const uint8_t* src, int32_t srcStep,
                                                               uint8_t* const dst[3], const int32_t dstStep[3],
                                                               RoiSize roi) {
    return Encode420P3(PlanesThen2x2(src, dst, dstStep, roi), K::kBGRToYCbCr420_709CSC_AC4P3Rows, PlaneOrder420::kCrCb,
                       src, srcStep, dst, dstStep, roi);
}

// As moxiBGRToYCbCr420_709CSC_8u_C3P3R with Cr in plane 1 and Cb in plane 2.
extern "C" MOXCC_API Status moxiBGRToYCrCb420_709CSC_8u_C3P3R(const uint8_t* src, int32_t srcStep,
                                                              uint8_t* const dst[3], const int32_t dstStep[3],
                                                              RoiSize roi) {
    return Encode420P3(PlanesThen2x2(src, dst, dstStep, roi), K::kBGRToYCbCr420_709CSC_C3P3Rows, PlaneOrder420::kCrCb,
                       src, srcStep, dst, dstStep, roi);
}
