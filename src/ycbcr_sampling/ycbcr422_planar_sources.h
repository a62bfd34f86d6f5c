// Planar YCbCr 4:2:2 (planes Y, Cb, Cr) to packed 4:2:2, to 4:2:0 and to
// 4:1:1: the drivers, called after the exports' checks with the converted
// size (an even width, a multiple of 4 for 4:1:1; an even height for 4:2:0).
//
// Every byte is copied from one source byte; no value is computed:
//   packed    group i of row r: Y[r][2i], Cb[r][i], Y[r][2i+1], Cr[r][i] in
//             the destination's byte order;
//   4:2:0     the chroma of the even rows: C420[j][i] = C422[2j][i];
//   4:1:1     the even chroma columns: C411[r][i] = C422[r][2i].
// Luma rows (and the kept chroma rows of the planar 4:2:0 driver) go through
// RowCopy: streamed in the planar drivers from W * H = 348603 bytes on
// (4:2:0) or 524289 (4:1:1), never in the semi-planar ones.
#pragma once

#include "frame/isa.h"
#include "ycbcr_sampling/sampling_common.h"

namespace moxcc::ycbcr_sampling {

// Destination rows that overlap a source plane are written one four-byte
// group at a time, left to right, top to bottom (by the base rows, on every
// code path).
void YCbCr422_8u_P3C2R(const Image<In3, Out1>& img, Isa isa);
// Streams its rows when the destination pointer and step are multiples of 16
// and the sum of the four row steps times the height reaches 524289 bytes.
void YCbCr422ToYCrCb422_8u_P3C2R(const Image<In3, Out1>& img, Isa isa);
void YCbCr422ToCbYCr422_8u_P3C2R(const Image<In3, Out1>& img, Isa isa);
void YCbCr422ToYCbCr420_8u_P3P2R(const Image<In3, Out2>& img, Isa isa);
void YCbCr422ToYCbCr420_8u_P3R(const Image<In3, Out3>& img, Isa isa);
void YCbCr422ToYCbCr411_8u_P3P2R(const Image<In3, Out2>& img, Isa isa);
void YCbCr422ToYCbCr411_8u_P3R(const Image<In3, Out3>& img, Isa isa);

inline constexpr int64_t kLuma420StreamBytes = 348603;     // planar 4:2:0: W * H
inline constexpr int64_t kLuma411StreamBytes422 = 524289;  // planar 4:1:1: W * H
inline constexpr int64_t kPacked422StreamBytes = 524289;   // YCrCb422: the row steps' sum times H

}  // namespace moxcc::ycbcr_sampling
