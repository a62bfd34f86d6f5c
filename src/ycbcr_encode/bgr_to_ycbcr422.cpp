// BGR (3 bytes) and BGR plus alpha (4 bytes) to packed Y0 Cb Y1 Cr.
// Checks: src, dst, width >= 2, height >= 1.
#include "moxcc.h"
#include "ycbcr_encode/ycbcr422_packed.h"

using moxcc::ycbcr_encode::CheckedInterleavedTo422;

// Pairs: 16-bit pair form; an odd row's last pixel: exact Y, Cb rounded with
// 128 plus one eighth.
extern "C" MOXCC_API Status moxiBGRToYCbCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return CheckedInterleavedTo422(moxcc::ycbcr_encode::kBgrTo422, 2, src, srcStep, dst, dstStep, roi);
}

// Pairs: 16-bit pair form; an odd row's last pixel: exact Y and Cb (its alpha
// byte is not read).
extern "C" MOXCC_API Status moxiBGRToYCbCr422_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                        int32_t dstStep, RoiSize roi) {
    return CheckedInterleavedTo422(moxcc::ycbcr_encode::kBgraTo422, 2, src, srcStep, dst, dstStep, roi);
}
