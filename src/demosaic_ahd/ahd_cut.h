// What both AHD exports (16-bit and 8-bit) share before any kernel runs: the
// argument checks, the clip of the rectangle to the image and its cut into
// an interior rectangle and up to four edge strips, and the walk that hands
// the pieces to the kernels of a sample type.
//
// The cut. The clip is the true intersection of the rectangle with the
// image, in 64 bits: x' = max(x, 0), y' = max(y, 0), w' = min(x + w, W) - x',
// h' = min(y + h, H) - y'; an empty clip writes nothing. The interior lies at
// least 5 pixels inside every image edge, starts on an R site and has an even
// width and height of at least 2:
//   x0 = max(x', 5), y0 = max(y', 5), xEnd = min(W - 5, x' + w'),
//   yEnd = min(H - 5, y' + h'), wRaw = max(xEnd - x0, 0);
//   a B or G-in-R-row site at (x0, y0) moves x0 right by one (wRaw - 1);
//   wIn = wRaw with bit 0 cleared (-1 becomes -2);
//   hRaw = max(yEnd - y0, 0), less 1 when (x0, y0) is a G in a B row, then
//   hIn = hRaw with bit 0 cleared, and y0 moves down by one in that case.
// Then the strips top {x', y', w', y0 - y'}, bottom {x', y0 + hIn, w',
// y' + h' - y0 - hIn}, left {x', y0, x0 - x', hIn}, right {x0 + wIn, y0,
// x' + w' - x0 - wIn, hIn}, in that order, each only when both its sizes are
// positive. With no interior the whole clip is one region.
//
// Destination: the region whose first pixel is (X, Y) starts (Y - y) rows of
// dstStep bytes and 3 (X - x) samples after `dst` (x, y the caller's), every
// product in 64 bits; with a negative x or y the pixels outside the image
// are left untouched and the rest land where the caller's rectangle puts them.
#pragma once

#include <cstdint>

#include "moxcc.h"

namespace moxcc::ahd {

// One call of the driver: the interior code, or the phase dispatcher on a
// region with the CfaSiteCode of its first pixel.
struct AhdRegionCall {
    bool interior;
    RoiRect region;     // whole-image coordinates
    int32_t siteCode;   // of the region's first pixel; 0 (R) for the interior
    int64_t dstOffset;  // bytes from the caller's dst to the region's first pixel
};

// The calls of one export call, in the order they are made (at most five).
struct AhdPlan {
    int count = 0;
    AhdRegionCall calls[5] = {};
};

// The checks of both exports, in this order: null src, null dst
// (StatusNullPointer), W below 5, H below 5 (StatusBadSize), grid above 3
// read unsigned (StatusBadGrid), null buffer (StatusNullPointer). StatusOk
// when all pass.
Status AhdCheckArgs(const void* src, const void* dst, RoiSize srcSize, CfaGrid grid, const void* buffer);

// The clip and cut of `srcRoi` in an image of `srcSize` with `grid` (checked
// already), destination offsets for pixels of `pixelBytes` bytes (6 for
// 16-bit RGB, 3 for 8-bit). An empty clip gives no calls.
AhdPlan AhdPlanRegions(RoiRect srcRoi, RoiSize srcSize, CfaGrid grid, int32_t dstStep, int32_t pixelBytes);

// Kernel shapes of a sample type T. Destinations are byte addresses (a row
// step may be odd); sources and scratch are the caller's typed pointers.
template <class T>
using AhdInteriorKernel = void (*)(const T* src, int32_t srcStep, RoiRect interior, uint8_t* dst, int32_t dstStep,
                                   T* buffer, int32_t bufferStep);
// The kernel set of a sample type: its interior kernel on one code path
// (the rectangle kernels are base code on every path).
template <class T>
struct AhdKernels {
    AhdInteriorKernel<T> interior;
};
template <class T>
using AhdDispatcher = void (*)(const T* src, int32_t srcStep, RoiRect region, uint8_t* dst, int32_t dstStep, T* buffer,
                               int32_t bufferStep, int32_t siteCode, int32_t lastColumn, int32_t lastRow);

// Runs the calls of `plan` one after another (they share the scratch area).
template <class T>
void AhdRunPlan(const AhdPlan& plan, const T* src, int32_t srcStep, RoiSize srcSize, T* dst, int32_t dstStep, T* buffer,
                int32_t bufferStep, AhdInteriorKernel<T> interior, AhdDispatcher<T> dispatch) {
    uint8_t* const dstBytes = reinterpret_cast<uint8_t*>(dst);
    for (int i = 0; i < plan.count; ++i) {
        const AhdRegionCall& c = plan.calls[i];
        uint8_t* const d = dstBytes + c.dstOffset;
        if (c.interior) {
            interior(src, srcStep, c.region, d, dstStep, buffer, bufferStep);
        } else {
            dispatch(src, srcStep, c.region, d, dstStep, buffer, bufferStep, c.siteCode, srcSize.width - 1,
                     srcSize.height - 1);
        }
    }
}

// The driver of a sample type: the plan of `srcRoi` (pixels of three
// samples), run on `interior` and `dispatch`. With `record`, the plan is
// stored there in place of being run (a test seam). Always StatusOk.
template <class T>
Status AhdDrive(const T* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, T* dst, int32_t dstStep, CfaGrid grid,
                T* buffer, int32_t bufferStep, AhdInteriorKernel<T> interior, AhdDispatcher<T> dispatch,
                AhdPlan* record) {
    const AhdPlan plan = AhdPlanRegions(srcRoi, srcSize, grid, dstStep, 3 * int32_t{sizeof(T)});
    if (record != nullptr) {
        *record = plan;
        return StatusOk;
    }
    AhdRunPlan<T>(plan, src, srcStep, srcSize, dst, dstStep, buffer, bufferStep, interior, dispatch);
    return StatusOk;
}

}  // namespace moxcc::ahd
