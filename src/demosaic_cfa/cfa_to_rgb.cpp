// CFA to RGB exports and drivers: checks, the region clipped to the image,
// the frame by the scalar border rules, the interior by one kernel call.
#include "demosaic_cfa/cfa_to_rgb.h"

#include "demosaic_cfa/cfa_grid.h"
#include "demosaic_cfa/cfa_to_rgb_forms.h"

namespace moxcc::cfa {
namespace {

// The region's pixels in the image's two outermost columns and rows, each by
// the frame rule. `dst` is at the region's top-left pixel; steps in samples.
template <class T>
void Border(const T* src, int64_t W, int64_t H, ptrdiff_t srcStep, const Rect& r, T* dst, ptrdiff_t dstStep,
            CfaGrid grid) {
    auto put = [&](int64_t X, int64_t Y) {
        const Rgb<T> c = FramePixel(src + Y * srcStep + X, srcStep, X, Y, W, H, SiteAt(grid, X, Y));
        T* d = dst + (Y - r.y) * dstStep + 3 * (X - r.x);
        d[0] = c.r, d[1] = c.g, d[2] = c.b;
    };
    // The frame columns inside the region, each once (they coincide in narrow images).
    const int64_t cols[4] = {0, 1, W - 2, W - 1};
    for (int64_t Y = r.y; Y < r.y + r.h; ++Y) {
        if (Y < 2 || Y >= H - 2) {
            for (int64_t X = r.x; X < r.x + r.w; ++X) put(X, Y);
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            const int64_t X = cols[k];
            const bool seen = (k >= 2 && X <= 1) || (k == 3 && X == cols[2]);
            if (!seen && X >= r.x && X < r.x + r.w) put(X, Y);
        }
    }
}

template <class T>
Status Driver(const T* src, RoiRect roi, RoiSize size, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, CfaGrid grid,
              CfaToRgbInteriorKernel<T> interior) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (size.width < 2 || size.height < 2) return StatusBadSize;
    if (grid > 3) return StatusBadGrid;
    // A region reaching left of or above the image keeps only its part inside;
    // dst moves to that part's first pixel.
    const Rect r = ClipToImage(roi.x, roi.y, roi.width, roi.height, size.width, size.height);
    if (r.Empty()) return StatusOk;
    dst += (r.y - roi.y) * dstStep + 3 * (r.x - roi.x);
    Border(src, size.width, size.height, srcStep, r, dst, dstStep, grid);
    const Rect in = InteriorRect(r, size.width, size.height);
    if (!in.Empty()) {
        interior(src + in.y * srcStep + in.x, srcStep, in.w, in.h, dst + (in.y - r.y) * dstStep + 3 * (in.x - r.x),
                 dstStep, TileAt(grid, in.x, in.y));
    }
    return StatusOk;
}

}  // namespace

Status CfaToRgbDriver8u(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint8_t* dst,
                        int32_t dstStep, CfaGrid grid, Isa isa) {
    return Driver(src, srcRoi, srcSize, srcStep, dst, dstStep, grid,
                  Pick<CfaToRgbInteriorKernel<uint8_t>>(isa, base::CfaToRgbInterior8u, avx512::CfaToRgbInterior8u));
}

Status CfaToRgbDriver16u(const uint16_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint16_t* dst,
                         int32_t dstStep, CfaGrid grid, Isa isa) {
    // Steps in samples: an odd byte step loses its odd byte.
    return Driver(src, srcRoi, srcSize, srcStep >> 1, dst, dstStep >> 1, grid,
                  Pick<CfaToRgbInteriorKernel<uint16_t>>(isa, base::CfaToRgbInterior16u,
                                                         avx512::CfaToRgbInterior16u));
}

}  // namespace moxcc::cfa

using moxcc::cfa::CfaToRgbDriver16u;
using moxcc::cfa::CfaToRgbDriver8u;

extern "C" MOXCC_API Status moxiCFAToRGB_8u_C1C3R(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize,
                                                  int32_t srcStep, uint8_t* dst, int32_t dstStep, CfaGrid grid,
                                                  int32_t reserved) {
    (void)reserved;  // accepted, never read
    return CfaToRgbDriver8u(src, srcRoi, srcSize, srcStep, dst, dstStep, grid, moxcc::HostIsa());
}

extern "C" MOXCC_API Status moxiCFAToRGB_16u_C1C3R(const uint16_t* src, RoiRect srcRoi, RoiSize srcSize,
                                                   int32_t srcStep, uint16_t* dst, int32_t dstStep, CfaGrid grid,
                                                   int32_t reserved) {
    (void)reserved;
    return CfaToRgbDriver16u(src, srcRoi, srcSize, srcStep, dst, dstStep, grid, moxcc::HostIsa());
}
