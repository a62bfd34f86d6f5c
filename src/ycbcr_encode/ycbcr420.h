// RGB/BGR -> YCbCr 4:2:0 encoders (the BT.709 sets and the BT.601 video set):
// row-pair kernels and the driver that walks the row pairs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/isa.h"
#include "moxcc.h"
#include "ycbcr_encode/ycbcr420_forms.h"

namespace moxcc::ycbcr_encode {

// One row pair: source rows s0, s1, luma rows y0, y1 and chroma row cb, cr
// (for two-plane kernels cr = cb + 1, samples two bytes apart). Converts the
// whole 2x2 blocks of `width` columns, each in the form its column is given.
using RowPair420Fn = void (*)(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* cb,
                              uint8_t* cr, int width);

// Destination planes as the kernels see them: luma, Cb and Cr with their steps.
struct Planes420 {
    uint8_t* y;
    ptrdiff_t yStep;
    uint8_t* cb;
    ptrdiff_t cbStep;
    uint8_t* cr;
    ptrdiff_t crStep;
};

// Converts the even part of a width x height image (both at least 1).
void Convert420(Kernel420 kernel, const uint8_t* src, int32_t srcStep, const Planes420& dst, int width, int height,
                Isa isa);

// The bodies of the exports: checks, plane order, conversion, status.
//
// Three planes: StatusNullPointer for a null source, plane array or plane
// pointer; StatusBadSize for a width, then a height, below `minSize`; with
// `planesAfterSize` the plane pointers are tested after the size. Last, a null
// step array gives StatusNullPointer (it would be dereferenced). The YCrCb
// order hands the kernel the caller's planes 1 and 2, and steps 1 and 2,
// exchanged, in local arrays.
enum class PlaneOrder420 { kCbCr, kCrCb };
struct Checks420P3 {
    int minSize;
    bool planesAfterSize;
};
inline constexpr Checks420P3 kPlanesThen2x2 = {2, false};
Status Encode420P3(Kernel420 kernel, Checks420P3 checks, PlaneOrder420 order, const uint8_t* src, int32_t srcStep,
                   uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi);
// Two planes: StatusNullPointer for a null luma, chroma or source pointer,
// then StatusBadSize for a width, then a height, below `minSize`.
Status Encode420P2(Kernel420 kernel, int minSize, const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                   int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roi);

}  // namespace moxcc::ycbcr_encode

namespace moxcc::base {
ycbcr_encode::RowPair420Fn Encode420RowPair(ycbcr_encode::Kernel420 kernel);
}
namespace moxcc::avx512 {
ycbcr_encode::RowPair420Fn Encode420RowPair(ycbcr_encode::Kernel420 kernel);
}
namespace moxcc::avx512vbmi {
ycbcr_encode::RowPair420Fn Encode420RowPair(ycbcr_encode::Kernel420 kernel);
}
