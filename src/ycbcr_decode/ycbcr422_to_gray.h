// Packed 4:2:2 to grey: the luma byte of every Y0 Cb Y1 Cr pixel, byte 2 x of
// the row; no arithmetic. For an odd width the last pixel's luma byte is the
// last byte read: the chroma byte after it is not. Kernel sets and driver; a
// destination far larger than the caches is streamed (common/streaming.h).
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"

namespace moxcc::ycbcr_decode {

struct GrayKernels {
    RowKernel<uint8_t, uint8_t> row, streamingRow;  // the same bytes; the second by non-temporal stores
};
extern const KernelSets<GrayKernels> kGrayKernels;

void YCbCr422ToGray_8u_C2C1R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 1>>& img, Isa isa);
// Its rows by the streaming kernels or the cached ones, as `streamed` says
// (then a store fence ends the call); the driver streams destinations far
// larger than the caches.
void YCbCr422ToGrayRows(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 1>>& img, Isa isa, bool streamed);

}  // namespace moxcc::ycbcr_decode

namespace moxcc::base {
void YCbCr422ToGrayRow(const uint8_t* const* src, uint8_t* const* dst, int w);
}
namespace moxcc::avx512 {
void YCbCr422ToGrayRow(const uint8_t* const* src, uint8_t* const* dst, int w);
void YCbCr422ToGrayStreamingRow(const uint8_t* const* src, uint8_t* const* dst, int w);
}
namespace moxcc::avx512vbmi {
void YCbCr422ToGrayRow(const uint8_t* const* src, uint8_t* const* dst, int w);
void YCbCr422ToGrayStreamingRow(const uint8_t* const* src, uint8_t* const* dst, int w);
}
