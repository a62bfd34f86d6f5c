// Base kernel of the gamma-corrected CbYCr 4:2:2 encoder: the reference.
#include "ycbcr_encode/cbycr422_gamma_forms.h"

namespace moxcc::base {

using namespace moxcc::ycbcr_encode;

// Terms stay exact 32-bit sums until one final shift, so processing pixels in larger blocks gives
// the same bytes.
void RgbToCbYCr422GammaRow(const uint8_t* src, uint8_t* dst, int width) {
    ChromaPair qPrev = {0, 0};  // side terms of pixel 2k-1; none before pair 0
    for (int k = 0; k < width / 2; ++k) {
        const uint8_t* p = src + static_cast<ptrdiff_t>(k) * 6;
        const int32_t r0 = Corrected(p[0]), g0 = Corrected(p[1]), b0 = Corrected(p[2]);
        const int32_t r1 = Corrected(p[3]), g1 = Corrected(p[4]), b1 = Corrected(p[5]);
        const ChromaPair h = GammaCentre(r0, g0, b0);
        const ChromaPair q = GammaSide(r1, g1, b1);
        uint8_t* d = dst + static_cast<ptrdiff_t>(k) * 4;
        // With no left term, pair 0 weighs only 3/4 and leans toward 128: corrected blue (0, 0,
        // 255) throughout gives Cb 212 here, 240 in later pairs.
        d[0] = GammaChroma(qPrev.cb, h.cb, q.cb);
        d[1] = GammaY(r0, g0, b0);
        d[2] = GammaChroma(qPrev.cr, h.cr, q.cr);
        d[3] = GammaY(r1, g1, b1);
        qPrev = q;
    }
    // The odd pixel ignores qPrev; at width 5 it fills bytes 8 and 9, without a Cr.
    if (width & 1) GammaOddPixel(src + static_cast<ptrdiff_t>(width - 1) * 3,
                                 dst + static_cast<ptrdiff_t>(width - 1) * 2);
}

}  // namespace moxcc::base
