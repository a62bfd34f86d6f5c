// Gamma-corrected RGB to packed CbYCr 4:2:2: the export and its row loop.
#include "ycbcr_encode/cbycr422_gamma.h"

#include "moxcc.h"

namespace moxcc::ycbcr_encode {

void RGBToCbYCr422GammaRows(const uint8_t* src, uint8_t* dst, int width, int height, int32_t srcStep,
                            int32_t dstStep, Isa isa) {
    CbYCr422Rows(Pick(isa, base::RgbToCbYCr422GammaRow, avx512::RgbToCbYCr422GammaRow), src, srcStep, dst, dstStep,
                 width, height);
}

}  // namespace moxcc::ycbcr_encode

// Each sample through Bt709GammaTable, then Bt601Video: Y per pixel, pair k's
// chroma from pixels 2k-1, 2k, 2k+1 weighted 1/4, 1/2, 1/4 (no left pixel for
// pair 0), Cb Y0 Cr Y1; an odd last pixel -> its own exact Cb and Y.
extern "C" MOXCC_API Status moxiRGBToCbYCr422Gamma_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                             int32_t dstStep, RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    moxcc::ycbcr_encode::RGBToCbYCr422GammaRows(src, dst, roi.width, roi.height, srcStep, dstStep, moxcc::HostIsa());
    return StatusOk;
}
