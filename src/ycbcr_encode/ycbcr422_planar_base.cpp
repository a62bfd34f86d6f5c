// Base kernels of the planar YCbCr 4:2:2 encoders: the reference.
#include "ycbcr_encode/ycbcr422_planar.h"
#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace moxcc::base {

namespace {

using namespace moxcc::ycbcr_encode;

template <int kBpp>
void PlanarRow422(const Order& o, const uint8_t* src, PlanarRow d, int width) {
    const int leadingPairs = LeadingPixels(width, kBpp == 3) / 2;
    for (int k = 0; k < leadingPairs; ++k) {
        const uint8_t* p = src + static_cast<ptrdiff_t>(k) * 2 * kBpp;
        const uint8_t* q = p + kBpp;
        const int32_t sr = p[o.r] + q[o.r], sg = p[o.g] + q[o.g], sb = p[o.b] + q[o.b];
        d.y[2 * k] = FloorY(kFloorVideo, p[o.r], p[o.g], p[o.b]);
        d.y[2 * k + 1] = FloorY(kFloorVideo, q[o.r], q[o.g], q[o.b]);
        d.cb[k] = FloorChroma(kFloorVideo, kFloorVideo.cb, sr, sg, sb);
        d.cr[k] = FloorChroma(kFloorVideo, kFloorVideo.cr, sr, sg, sb);
    }
    ExactPairsAndOddPixel(src, kBpp, o, d, leadingPairs, width);
}

}  // namespace

void BgraToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) { PlanarRow422<4>(kBgr, src, dst, width); }
void BgrToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) { PlanarRow422<3>(kBgr, src, dst, width); }
void RgbToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) { PlanarRow422<3>(kRgb, src, dst, width); }

}  // namespace moxcc::base
