// CFA to RGB (bilinear, edge-directed green in the interior): interior
// kernels and drivers.
//
// An interior kernel fills a w x h rectangle whose 5x5 neighbourhoods lie in
// the image: `src` and `dst` at its top-left pixel, steps in samples, `phase`
// the CfaGrid of the tile whose top-left pixel is the rectangle's first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc::cfa {

// Interiors whose destination reaches this size are written with
// non-temporal stores, past the caches.
inline constexpr int64_t kCfaStreamMinBytes = int64_t{4} << 20;

template <class T>
using CfaToRgbInteriorKernel = void (*)(const T* src, ptrdiff_t srcStep, int64_t w, int64_t h, T* dst,
                                        ptrdiff_t dstStep, CfaGrid phase);

// Checks, clipping, frame and interior; `isa` picks the interior kernel only.
Status CfaToRgbDriver8u(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint8_t* dst,
                        int32_t dstStep, CfaGrid grid, Isa isa);
Status CfaToRgbDriver16u(const uint16_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint16_t* dst,
                         int32_t dstStep, CfaGrid grid, Isa isa);

}  // namespace moxcc::cfa

namespace moxcc {
namespace base {
void CfaToRgbInterior8u(const uint8_t* src, ptrdiff_t srcStep, int64_t w, int64_t h, uint8_t* dst,
                        ptrdiff_t dstStep, CfaGrid phase);
void CfaToRgbInterior16u(const uint16_t* src, ptrdiff_t srcStep, int64_t w, int64_t h, uint16_t* dst,
                         ptrdiff_t dstStep, CfaGrid phase);
}  // namespace base
namespace avx512 {
void CfaToRgbInterior8u(const uint8_t* src, ptrdiff_t srcStep, int64_t w, int64_t h, uint8_t* dst,
                        ptrdiff_t dstStep, CfaGrid phase);
void CfaToRgbInterior16u(const uint16_t* src, ptrdiff_t srcStep, int64_t w, int64_t h, uint16_t* dst,
                         ptrdiff_t dstStep, CfaGrid phase);
}  // namespace avx512
}  // namespace moxcc
