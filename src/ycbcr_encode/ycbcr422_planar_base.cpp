// Base kernels of the planar YCbCr 4:2:2 encoders: the reference.
#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace moxcc::base {

namespace {

using namespace moxcc::ycbcr_encode;

template <int kBpp>
void PlanarRow422(const Order& o, const uint8_t* src, PlanarRow d, int width) {
    // The leading count is even, so halving loses nothing. Width 29 gives 12 pairs from three-byte
    // pixels (16 + 8) but 8 from four-byte ones.
    const int leadingPairs = LeadingPixels(width, kBpp == 3) / 2;
    ForEachPair(src, kBpp, o, 0, leadingPairs, [&](int k, Samples a, Samples b, Samples s) {
        d.y[2 * k] = FloorY(kFloorVideo, a.r, a.g, a.b);
        d.y[2 * k + 1] = FloorY(kFloorVideo, b.r, b.g, b.b);
        d.cb[k] = FloorChroma(kFloorVideo, kFloorVideo.cb, s.r, s.g, s.b);
        d.cr[k] = FloorChroma(kFloorVideo, kFloorVideo.cr, s.r, s.g, s.b);
    });
    // Resumes at the pair where the floor form stopped; for width 29 the last pixel, 28, adds a Y
    // byte but no chroma.
    ExactPairsAndOddPixel(src, kBpp, o, d, leadingPairs, width);
}

}  // namespace

// The 4 sets both the pixel stride and the shorter leading split.
void BgraToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) { PlanarRow422<4>(kBgr, src, dst, width); }
void BgrToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) { PlanarRow422<3>(kBgr, src, dst, width); }
void RgbToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) { PlanarRow422<3>(kRgb, src, dst, width); }

}  // namespace moxcc::base
