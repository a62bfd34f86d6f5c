// R, G, B planes (one shared step) to packed Y0 Cb Y1 Cr or Y0 Cr Y1 Cb.
#include "moxcc.h"
#include "ycbcr_encode/ycbcr422_packed.h"

namespace moxcc::ycbcr_encode {
namespace {

// Checks in order: the plane array, dst, width >= 1, height >= 1, then the
// three plane pointers (after the sizes); then every row.
Status PlanesChecked(bool crFirst, const uint8_t* const src[3], int32_t srcStep, uint8_t* dst, int32_t dstStep,
                     RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    if (src[0] == nullptr || src[1] == nullptr || src[2] == nullptr) return StatusNullPointer;
    PlanesTo422(HostIsa(), crFirst, src, srcStep, dst, dstStep, roi);
    return StatusOk;
}

}  // namespace
}  // namespace moxcc::ycbcr_encode

// A leading run of whole 16-pixel blocks plus a block of 8 or 4 takes the
// 16-bit pair form, the pairs after it the exact pair form (chroma rounded
// with one half), an odd row's last pixel exact Y and Cb.
extern "C" MOXCC_API Status moxiRGBToYCbCr422_8u_P3C2R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return moxcc::ycbcr_encode::PlanesChecked(false, src, srcStep, dst, dstStep, roi);
}

// As above with the chroma bytes swapped; the last pixel of an odd row gets Cr.
extern "C" MOXCC_API Status moxiRGBToYCrCb422_8u_P3C2R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return moxcc::ycbcr_encode::PlanesChecked(true, src, srcStep, dst, dstStep, roi);
}
