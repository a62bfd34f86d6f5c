// VNG exports and drivers: checks, the region clipped to the image, one
// interior kernel call, then the frame (the region's pixels in the image's
// two outermost columns and rows) as whole-pixel copies of interior pixels.
#include "demosaic_cfa/vng.h"

#include <algorithm>

#include "demosaic_cfa/cfa_grid.h"
#include "frame/copy.h"

namespace moxcc::cfa {

Status CopyBlock2D(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, RoiSize64 size, Isa isa) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (size.width < 1 || size.height < 1) return StatusBadSize;
    Status last = StatusOk;
    for (int64_t r = 0; r < size.height; ++r) {
        const uint8_t* s = src + r * srcStep;
        uint8_t* d = dst + r * dstStep;
        Status row = StatusOk;
        for (int64_t done = 0; done < size.width; done += kCopyBlockPiece) {
            const auto len = static_cast<int32_t>(std::min(size.width - done, kCopyBlockPiece));
            if (const Status st = ByteCopy(s + done, d + done, len, isa); st < 0) row = st;
        }
        last = row;
    }
    return last;
}

namespace {

int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }

// Where the region's pixel (X, Y) lies in the destination.
struct DstImage {
    uint8_t* origin;  // the region's first pixel
    int64_t step, pixel;
    Rect r;
    uint8_t* At(int64_t X, int64_t Y) const { return origin + (Y - r.y) * step + (X - r.x) * pixel; }
};

// The frame of a region with an interior: first the frame columns (interior
// rows only), then whole region rows, so the corners come along. Each copy
// runs when its target column or row belongs to the region; its statuses
// are of no use, since every call passes valid arguments.
void FrameFill(const DstImage& d, const Rect& in, int64_t W, int64_t H, Isa isa) {
    const Rect& r = d.r;
    const int64_t x1 = in.x + in.w - 1, y1 = in.y + in.h - 1;
    auto column = [&](int64_t from, int64_t to) {
        CopyBlock2D(d.At(from, in.y), d.step, d.At(to, in.y), d.step, RoiSize64{d.pixel, in.h}, isa);
    };
    auto row = [&](int64_t from, int64_t to) {
        CopyBlock2D(d.At(r.x, from), d.step, d.At(r.x, to), d.step, RoiSize64{r.w * d.pixel, 1}, isa);
    };
    if (r.x == 0) column(in.x, in.x - 2);
    if (r.x <= 1) column(in.x, in.x - 1);
    if (r.x + r.w >= W - 1) column(x1, x1 + 1);
    if (r.x + r.w >= W) column(x1, x1 + 2);
    if (r.y == 0) row(in.y, in.y - 2);
    if (r.y <= 1) row(in.y, in.y - 1);
    if (r.y + r.h >= H - 1) row(y1, y1 + 1);
    if (r.y + r.h >= H) row(y1, y1 + 2);
}

// A region inside the image's two outermost columns or rows has no interior
// pixel to copy from. Each of its pixels gets B, G and R of the interior
// pixel it would replicate in a larger region, (clamp(X, 2, W - 3),
// clamp(Y, 2, H - 3)), computed on the stack, and keeps its own A.
template <class T>
void FillWithoutInterior(const T* src, int64_t srcStep, const float* gain, const DstImage& d, int64_t W, int64_t H,
                         CfaGrid grid, VngInteriorKernel<T> kernel) {
    constexpr int64_t kChunk = 64;
    alignas(64) T tmp[kChunk * 4] = {};
    const Rect& r = d.r;
    const int64_t cx0 = Clamp(r.x, 2, W - 3), cx1 = Clamp(r.x + r.w - 1, 2, W - 3);
    for (int64_t Y = r.y; Y < r.y + r.h; ++Y) {
        const int64_t cy = Clamp(Y, 2, H - 3);
        int64_t X = r.x;
        for (int64_t a = cx0; a <= cx1; a += kChunk) {
            const int64_t n = std::min(kChunk, cx1 - a + 1);
            const T* s = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) + cy * srcStep +
                                                    a * static_cast<int64_t>(sizeof(T)));
            kernel(s, srcStep, RoiSize64{n, 1}, gain, tmp, 0, TileAt(grid, a, cy));
            for (; X < r.x + r.w && Clamp(X, 2, W - 3) < a + n; ++X) {
                T* px = reinterpret_cast<T*>(d.At(X, Y));
                const T* v = tmp + 4 * (Clamp(X, 2, W - 3) - a);
                px[0] = v[0], px[1] = v[1], px[2] = v[2];
            }
        }
    }
}

template <class T>
Status Driver(const T* src, RoiRect64 roi, RoiSize64 size, int64_t srcStep, const float* gain, T* dst,
              int64_t dstStep, CfaGrid grid, VngInteriorKernel<T> kernel, Isa isa) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    constexpr int64_t kMaxSize = 0x7fffffff;
    if (roi.width > kMaxSize || roi.height > kMaxSize || size.width > kMaxSize || size.height > kMaxSize) {
        return StatusSizeOverflow;
    }
    if (size.width < 5 || size.height < 5) return StatusBadSize;
    if (grid > 3) return StatusBadGrid;
    // An empty region writes nothing; one reaching outside the image keeps
    // its part inside, dst moved to that part's first pixel.
    const Rect r = ClipToImage(roi.x, roi.y, roi.width, roi.height, size.width, size.height);
    if (r.Empty()) return StatusOk;
    constexpr int64_t kPixel = 4 * sizeof(T);
    const DstImage d{reinterpret_cast<uint8_t*>(dst) + (r.y - roi.y) * dstStep + (r.x - roi.x) * kPixel, dstStep,
                     kPixel, r};
    const Rect in = InteriorRect(r, size.width, size.height);
    if (in.Empty()) {
        FillWithoutInterior(src, srcStep, gain, d, size.width, size.height, grid, kernel);
        return StatusOk;
    }
    kernel(reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) + in.y * srcStep +
                                      in.x * static_cast<int64_t>(sizeof(T))),
           srcStep, RoiSize64{in.w, in.h}, gain, reinterpret_cast<T*>(d.At(in.x, in.y)), dstStep,
           TileAt(grid, in.x, in.y));
    FrameFill(d, in, size.width, size.height, isa);
    return StatusOk;
}

}  // namespace

Status VngDriver8u(const uint8_t* src, RoiRect64 srcRoi, RoiSize64 srcSize, int64_t srcStep, const float* gain,
                   uint8_t* dst, int64_t dstStep, CfaGrid grid, Isa isa) {
    return Driver(src, srcRoi, srcSize, srcStep, gain, dst, dstStep, grid,
                  Pick<VngInteriorKernel<uint8_t>>(isa, base::VngInterior8u, avx512::VngInterior8u), isa);
}

Status VngDriver16u(const uint16_t* src, RoiRect64 srcRoi, RoiSize64 srcSize, int64_t srcStep, const float* gain,
                    uint16_t* dst, int64_t dstStep, CfaGrid grid, Isa isa) {
    return Driver(src, srcRoi, srcSize, srcStep, gain, dst, dstStep, grid,
                  Pick<VngInteriorKernel<uint16_t>>(isa, base::VngInterior16u, avx512::VngInterior16u), isa);
}

namespace {
// The 32-bit forms: every field and step sign-extended.
RoiRect64 Widen(RoiRect r) { return {r.x, r.y, r.width, r.height}; }
RoiSize64 Widen(RoiSize s) { return {s.width, s.height}; }
}  // namespace

}  // namespace moxcc::cfa

using namespace moxcc::cfa;

extern "C" MOXCC_API Status moxiCFAToBGRA_VNG_8u_C1C4R(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize,
                                                       int32_t srcStep, const float* gain, uint8_t* dst,
                                                       int32_t dstStep, CfaGrid grid) {
    return VngDriver8u(src, Widen(srcRoi), Widen(srcSize), srcStep, gain, dst, dstStep, grid, moxcc::HostIsa());
}

extern "C" MOXCC_API Status moxiCFAToBGRA_VNG_8u_C1C4R_L(const uint8_t* src, RoiRect64 srcRoi, RoiSize64 srcSize,
                                                         int64_t srcStep, const float* gain, uint8_t* dst,
                                                         int64_t dstStep, CfaGrid grid) {
    return VngDriver8u(src, srcRoi, srcSize, srcStep, gain, dst, dstStep, grid, moxcc::HostIsa());
}

extern "C" MOXCC_API Status moxiCFAToBGRA_VNG_16u_C1C4R(const uint16_t* src, RoiRect srcRoi, RoiSize srcSize,
                                                        int32_t srcStep, const float* gain, uint16_t* dst,
                                                        int32_t dstStep, CfaGrid grid) {
    return VngDriver16u(src, Widen(srcRoi), Widen(srcSize), srcStep, gain, dst, dstStep, grid, moxcc::HostIsa());
}

extern "C" MOXCC_API Status moxiCFAToBGRA_VNG_16u_C1C4R_L(const uint16_t* src, RoiRect64 srcRoi,
                                                          RoiSize64 srcSize, int64_t srcStep, const float* gain,
                                                          uint16_t* dst, int64_t dstStep, CfaGrid grid) {
    return VngDriver16u(src, srcRoi, srcSize, srcStep, gain, dst, dstStep, grid, moxcc::HostIsa());
}
