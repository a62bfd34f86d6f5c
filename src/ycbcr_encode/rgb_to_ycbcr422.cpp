// RGB (3 bytes) to packed Y0 Cb Y1 Cr or Y0 Cr Y1 Cb.
#include "moxcc.h"
#include "ycbcr_encode/ycbcr422_packed.h"

namespace moxcc::ycbcr_encode {
namespace {

// Checks in order: src, dst, width >= 1, height >= 1; then every row.
Status RgbTo422(const InterleavedFormat& format, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    InterleavedTo422(HostIsa(), format, src, srcStep, dst, dstStep, roi);
    return StatusOk;
}

}  // namespace
}  // namespace moxcc::ycbcr_encode

// Pairs: 16-bit pair form; an odd row's last pixel: exact Y, Cb rounded with
// 128 plus one eighth.
extern "C" MOXCC_API Status moxiRGBToYCbCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return moxcc::ycbcr_encode::RgbTo422(moxcc::ycbcr_encode::kRgbToYCbCr422, src, srcStep, dst, dstStep, roi);
}

// As above with the chroma bytes swapped; the last pixel of an odd row gets Cr.
extern "C" MOXCC_API Status moxiRGBToYCrCb422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return moxcc::ycbcr_encode::RgbTo422(moxcc::ycbcr_encode::kRgbToYCrCb422, src, srcStep, dst, dstStep, roi);
}
