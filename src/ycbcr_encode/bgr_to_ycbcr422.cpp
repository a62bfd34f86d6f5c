// BGR (3 bytes) and BGR plus alpha (4 bytes) to packed Y0 Cb Y1 Cr.
#include "moxcc.h"
#include "ycbcr_encode/ycbcr422_packed.h"

namespace moxcc::ycbcr_encode {
namespace {

// Checks in order: src, dst, width >= 2, height >= 1; then every row.
Status BgrTo422(const InterleavedFormat& format, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 2 || roi.height < 1) return StatusBadSize;
    InterleavedTo422(HostIsa(), format, src, srcStep, dst, dstStep, roi);
    return StatusOk;
}

}  // namespace
}  // namespace moxcc::ycbcr_encode

// Pairs: 16-bit pair form; an odd row's last pixel: exact Y, Cb rounded with
// 128 plus one eighth.
extern "C" MOXCC_API Status moxiBGRToYCbCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return moxcc::ycbcr_encode::BgrTo422(moxcc::ycbcr_encode::kBgrTo422, src, srcStep, dst, dstStep, roi);
}

// Pairs: 16-bit pair form; an odd row's last pixel: exact Y and Cb (its alpha
// byte is not read).
extern "C" MOXCC_API Status moxiBGRToYCbCr422_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                        int32_t dstStep, RoiSize roi) {
    return moxcc::ycbcr_encode::BgrTo422(moxcc::ycbcr_encode::kBgraTo422, src, srcStep, dst, dstStep, roi);
}
