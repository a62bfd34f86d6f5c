// RGB and BGR to planar YCbCr 4:2:2: the exports and their driver.
#include "ycbcr_encode/ycbcr422_planar.h"

#include <cstddef>

#include "moxcc.h"

namespace moxcc::ycbcr_encode {

Ycbcr422PlanarRow PickYcbcr422PlanarRow(Ycbcr422PlanarKind kind, Isa isa) {
    switch (kind) {
        case Ycbcr422PlanarKind::kBgra:
            return Pick(isa, base::BgraToYcbcr422PlanarRow, avx512::BgraToYcbcr422PlanarRow);
        case Ycbcr422PlanarKind::kBgr:
            return Pick(isa, base::BgrToYcbcr422PlanarRow, avx512::BgrToYcbcr422PlanarRow);
        case Ycbcr422PlanarKind::kRgb:
            return Pick(isa, base::RgbToYcbcr422PlanarRow, avx512::RgbToYcbcr422PlanarRow);
    }
    return nullptr;
}

void Ycbcr422PlanarRows(Ycbcr422PlanarRow row, const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                        const int32_t dstStep[3], int width, int height) {
    for (int y = 0; y < height; ++y) {
        const PlanarRow d = {dst[0] + static_cast<ptrdiff_t>(y) * dstStep[0],
                             dst[1] + static_cast<ptrdiff_t>(y) * dstStep[1],
                             dst[2] + static_cast<ptrdiff_t>(y) * dstStep[2]};
        row(src + static_cast<ptrdiff_t>(y) * srcStep, d, width);
    }
}

namespace {

// Pointers, then the plane pointers, then width (minimum 2), then height.
// A null step array is reported with the plane pointers rather than read.
Status Convert(Ycbcr422PlanarKind kind, const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
               const int32_t dstStep[3], RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (dst[0] == nullptr || dst[1] == nullptr || dst[2] == nullptr) return StatusNullPointer;
    if (roi.width < 2 || roi.height < 1) return StatusBadSize;
    // The step array is not among the documented checks; a null one is
    // reported after all of them, so every documented status stays as it is.
    if (dstStep == nullptr) return StatusNullPointer;
    Ycbcr422PlanarRows(PickYcbcr422PlanarRow(kind, HostIsa()), src, srcStep, dst, dstStep, roi.width, roi.height);
    return StatusOk;
}

}  // namespace
}  // namespace moxcc::ycbcr_encode

using moxcc::ycbcr_encode::Convert;
using moxcc::ycbcr_encode::Ycbcr422PlanarKind;

// Pair k -> Y of both pixels, Cb and Cr of the pair's sums: 16-bit floor form
// for the first 16 * floor(w / 16) pixels, exact forms for the rest; an odd
// last pixel -> its exact Y only.
extern "C" MOXCC_API Status moxiBGRToYCbCr422_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                         const int32_t dstStep[3], RoiSize roi) {
    return Convert(Ycbcr422PlanarKind::kBgra, src, srcStep, dst, dstStep, roi);
}

// As above from three-byte pixels; the floor form also covers one more block
// of 8 pixels (width & 8) or else 4 (width & 4).
extern "C" MOXCC_API Status moxiBGRToYCbCr422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roi) {
    return Convert(Ycbcr422PlanarKind::kBgr, src, srcStep, dst, dstStep, roi);
}

// As the BGR form with R, G, B byte order.
extern "C" MOXCC_API Status moxiRGBToYCbCr422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roi) {
    return Convert(Ycbcr422PlanarKind::kRgb, src, srcStep, dst, dstStep, roi);
}
