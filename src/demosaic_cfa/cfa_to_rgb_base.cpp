// CFA to RGB base interior kernels: every pixel through its rule, the
// reference for the vector kernels.
#include "demosaic_cfa/cfa_to_rgb.h"
#include "demosaic_cfa/cfa_to_rgb_forms.h"

namespace moxcc::base {
namespace {

// Sites are looked up with i and j counted from the rectangle's corner, so `phase` must already be
// shifted to that corner. A w or h below 1 writes nothing.
template <class T>
void Interior(const T* src, ptrdiff_t srcStep, int64_t w, int64_t h, T* dst, ptrdiff_t dstStep, CfaGrid phase) {
    for (int64_t j = 0; j < h; ++j) {
        const T* s = src + j * srcStep;
        T* d = dst + j * dstStep;
        for (int64_t i = 0; i < w; ++i) {
            // At red and blue sites the rule reads two samples away in all four directions, so the
            // caller must leave that margin around the rectangle.
            const cfa::Rgb<T> c = cfa::InteriorPixel(s + i, srcStep, cfa::SiteAt(phase, i, j));
            // Pixel i = 2 fills d[6] to d[8].
            d[3 * i] = c.r, d[3 * i + 1] = c.g, d[3 * i + 2] = c.b;
        }
    }
}

}  // namespace

void CfaToRgbInterior8u(const uint8_t* src, ptrdiff_t srcStep, int64_t w, int64_t h, uint8_t* dst,
                        ptrdiff_t dstStep, CfaGrid phase) {
    Interior(src, srcStep, w, h, dst, dstStep, phase);
}
void CfaToRgbInterior16u(const uint16_t* src, ptrdiff_t srcStep, int64_t w, int64_t h, uint16_t* dst,
                         ptrdiff_t dstStep, CfaGrid phase) {
    Interior(src, srcStep, w, h, dst, dstStep, phase);
}

}  // namespace moxcc::base
