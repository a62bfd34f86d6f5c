// Packed 4:2:2 to planes Y, Cb, Cr at 4:2:2 and 4:1:1, and to semi-planar
// 4:1:1: the drivers, called after the exports' checks with the converted
// size (width even, or a multiple of 4 for 4:1:1).
//
// Every byte is copied from one source byte. At 4:1:1 the chroma of pixels
// 4j .. 4j+3 is that of the even pixel pair 2j; the odd pairs' chroma is not
// used. The destination planes are Y, Cb, Cr whatever the source order.
#pragma once

#include "frame/isa.h"
#include "ycbcr_sampling/sampling_common.h"

namespace moxcc::ycbcr_sampling {

void CbYCr422ToYCbCr411_8u_C2P3R(const Image<In1, Out3>& img, Isa isa);
void CbYCr422ToYCbCr422_8u_C2P3R(const Image<In1, Out3>& img, Isa isa);
// Streams the chroma stores of its vector blocks when the four destination
// pointers and steps are multiples of 16 and (W/2 + 3 W) * H, the bytes the
// call reads and writes, reaches 1572865.
void YCbCr422ToYCbCr411_8u_C2P2R(const Image<In1, Out2>& img, Isa isa);
// chromaOrderFlag 0: a YCbCr422 source (byte 1 Cb, byte 3 Cr); any other
// value: YCrCb422 (byte 1 Cr, byte 3 Cb).
void YCbCr422ToYCbCr411_8u_C2P3R(const Image<In1, Out3>& img, int chromaOrderFlag, Isa isa);
// The same flag. Asks the core library once whether the processor has VBMI:
// yes, on a processor running VBMI code, takes the byte-permute rows, else
// the generic ones (same bytes).
void YCbCr422_8u_C2P3R(const Image<In1, Out3>& img, int chromaOrderFlag, Isa isa);

inline constexpr int64_t kSplit411StreamBytes = 1572865;

}  // namespace moxcc::ycbcr_sampling
