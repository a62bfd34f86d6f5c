// Gamma-corrected RGB to packed CbYCr 4:2:2: the kernel sets, the driver and
// the export.
#include "common/checks.h"
#include "moxcc.h"
#include "ycbcr_encode/cbycr422_gamma_forms.h"

namespace moxcc::ycbcr_encode {

constexpr KernelSets<CbYCr422GammaKernels> kCbYCr422GammaKernels = {
    .base = {.rgb = base::RgbToCbYCr422GammaRow},
    .avx512 = {.rgb = avx512::RgbToCbYCr422GammaRow},
};

void RGBToCbYCr422Gamma_8u_C3C2R(const CbYCr422Image& img, Isa isa) {
    const CbYCr422Row row = kCbYCr422GammaKernels.Select(isa).rgb;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { row(s[0], d[0], img.width); });
}

}  // namespace moxcc::ycbcr_encode

using namespace moxcc;

// Each sample through Bt709GammaTable, then Bt601Video: Y per pixel, pair k's
// chroma from pixels 2k-1, 2k, 2k+1 weighted 1/4, 1/2, 1/4 (no left pixel for
// pair 0), Cb Y0 Cr Y1; an odd last pixel -> its own exact Cb and Y.
// Checks: pointers, then width, then height.
extern "C" MOXCC_API Status moxiRGBToCbYCr422Gamma_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                             int32_t dstStep, RoiSize roi) {
    return CheckedInterleaved<ycbcr_encode::RGBToCbYCr422Gamma_8u_C3C2R>(
        Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), src, srcStep, dst, dstStep, roi);
}
