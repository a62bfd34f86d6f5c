// BGR -> YCbCr 4:1:1 (Bt601Video): the kernel sets, the drivers and the
// exports (checks in order, nothing written on failure).
#include "common/checks.h"
#include "moxcc.h"
#include "ycbcr_encode/bgr_to_ycbcr411_forms.h"

namespace moxcc::ycbcr_encode {

constexpr KernelSets<BgrToYcc411Kernels> kBgrToYcc411Kernels = {
    .base = {.c3 = base::BgrToYcc411C3Row, .ac4 = base::BgrToYcc411AC4Row},
    .avx512 = {.c3 = avx512::BgrToYcc411C3Row, .ac4 = avx512::BgrToYcc411AC4Row},
};

namespace {
Status Rows(Ycc411Row row, const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 3>>& img) {
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { row(s[0], d[0], d[1], d[2], img.width); });
    // Only whole groups were converted.
    return OddSizeStatus(img, kGroup411, 1);
}
}  // namespace

Status BGRToYCbCr411_8u_C3P3R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 3>>& img, Isa isa) {
    return Rows(kBgrToYcc411Kernels.Select(isa).c3, img);
}

Status BGRToYCbCr411_8u_AC4P3R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 3>>& img, Isa isa) {
    return Rows(kBgrToYcc411Kernels.Select(isa).ac4, img);
}

}  // namespace moxcc::ycbcr_encode

using namespace moxcc;
using namespace moxcc::ycbcr_encode;

// Pointers first, then the width (at least one group) and the height; the
// step array last: it must hold three steps, and a null one is refused
// rather than read.

extern "C" {

// Y per pixel, Cb and Cr per group of four pixels, from B, G, R interleaved.
MOXCC_API Status moxiBGRToYCbCr411_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                            const int32_t dstStep[3], RoiSize roi) {
    return Checked(
        Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(dst), MinSize(roi, kGroup411, 1), NotNull(dstStep)),
        [&](Isa isa) {
            return BGRToYCbCr411_8u_C3P3R({.src = Interleaved(src, srcStep),
                                           .dst = Planar<3>(dst, dstStep),
                                           .width = roi.width,
                                           .height = roi.height},
                                          isa);
        });
}

// As C3P3R with 4-byte pixels; the fourth byte has no influence.
MOXCC_API Status moxiBGRToYCbCr411_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                             const int32_t dstStep[3], RoiSize roi) {
    return Checked(
        Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(dst), MinSize(roi, kGroup411, 1), NotNull(dstStep)),
        [&](Isa isa) {
            return BGRToYCbCr411_8u_AC4P3R({.src = Interleaved(src, srcStep),
                                            .dst = Planar<3>(dst, dstStep),
                                            .width = roi.width,
                                            .height = roi.height},
                                           isa);
        });
}

}  // extern "C"
