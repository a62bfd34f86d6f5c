// Packed 4:2:2 reordering: the drivers, called after the exports' checks.
// Every row keeps its bytes, permuted within each 4-byte pixel pair:
//   SwapBytesInWords  b0 b1 b2 b3 -> b1 b0 b3 b2 (CbYCr422 <-> YCbCr422), an
//                     odd last pixel left as it is;
//   YCbCr422 -> YCrCb422  b0 b1 b2 b3 -> b0 b3 b2 b1.
// Both are their own inverse and run in place (dst == src, equal steps).
#pragma once

#include "frame/isa.h"
#include "ycbcr_sampling/sampling_common.h"

namespace moxcc::ycbcr_sampling {

// img.width: the pixels of a row; the bytes of an odd last one are neither
// read nor written.
void SwapBytesInWords_8u_C2R(const Image<In1, Out1>& img, Isa isa);
// Called with an even width. Streams its rows when the destination pointer
// and step are multiples of 16 and the two steps' sum times the height
// reaches 524289 bytes.
void YCbCr422ToYCrCb422_8u_C2R(const Image<In1, Out1>& img, Isa isa);

inline constexpr int64_t kReorderStreamBytes = 524289;

}  // namespace moxcc::ycbcr_sampling
