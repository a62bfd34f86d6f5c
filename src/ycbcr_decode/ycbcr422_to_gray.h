// Packed 4:2:2 to grey: the luma byte of every Y0 Cb Y1 Cr pixel, byte 2 x of
// the row; no arithmetic. For an odd width the last pixel's luma byte is the
// last byte read: the chroma byte after it is not. Kernel sets and driver.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"

namespace moxcc::ycbcr_decode {

struct GrayKernels {
    RowKernel<uint8_t, uint8_t> row;
};
extern const KernelSets<GrayKernels> kGrayKernels;

void YCbCr422ToGray_8u_C2C1R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 1>>& img, Isa isa);

}  // namespace moxcc::ycbcr_decode

namespace moxcc::base {
void YCbCr422ToGrayRow(const uint8_t* const* src, uint8_t* const* dst, int w);
}
namespace moxcc::avx512 {
void YCbCr422ToGrayRow(const uint8_t* const* src, uint8_t* const* dst, int w);
}
