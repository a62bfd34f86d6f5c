// RGB (3 bytes) to packed Y0 Cb Y1 Cr or Y0 Cr Y1 Cb.
// Checks: src, dst, width >= 1, height >= 1.
#include "moxcc.h"
#include "ycbcr_encode/ycbcr422_packed.h"

using moxcc::ycbcr_encode::CheckedInterleavedTo422;

// Pairs: 16-bit pair form; an odd row's last pixel: exact Y, Cb rounded with
// 128 plus one eighth.
extern "C" MOXCC_API Status moxiRGBToYCbCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return CheckedInterleavedTo422(moxcc::ycbcr_encode::kRgbToYCbCr422, 1, src, srcStep, dst, dstStep, roi);
}

// As above with the chroma bytes swapped; the last pixel of an odd row gets Cr.
extern "C" MOXCC_API Status moxiRGBToYCrCb422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return CheckedInterleavedTo422(moxcc::ycbcr_encode::kRgbToYCrCb422, 1, src, srcStep, dst, dstStep, roi);
}
