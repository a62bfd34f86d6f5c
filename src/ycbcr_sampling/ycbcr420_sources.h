// YCbCr 4:2:0 to 4:1:1, to 4:2:2 and to the other 4:2:0 layout or order:
// the drivers, called after the exports' checks with the converted size (an
// even height; a width even, or a multiple of 4 for a 4:1:1 destination).
//
// Every byte is copied from one source byte:
//   4:2:0 -> 4:1:1  the even columns of 4:2:0 chroma row j become 4:1:1 row
//                   2j, the odd ones row 2j+1: C411[2j][k] = C420[j][2k],
//                   C411[2j+1][k] = C420[j][2k+1] (the exact inverse of the
//                   4:1:1 to 4:2:0 rearrangement, ycbcr411_sources.h);
//   4:2:0 -> 4:2:2  each chroma row for two rows: C422[2j][i] = C422[2j+1][i] = C420[j][i];
//   layouts         semi-planar pairs Cb, Cr split into planes or joined,
//                   packed 4:2:2 rows from a luma row and chroma row r/2.
// Luma rows go through RowCopy without streaming, or (the YCrCb420 to
// YCbCr420 pair of drivers) through the rows' own block copy.
#pragma once

#include "frame/isa.h"
#include "ycbcr_sampling/sampling_common.h"

namespace moxcc::ycbcr_sampling {

void YCbCr420ToYCbCr411_8u_P2P3R(const Image<In2, Out3>& img, Isa isa);
// chromaOrderFlag 1: source planes Y, Cb, Cr; 0: Y, Cr, Cb.
void YCbCr420ToYCbCr411_8u_P3P2R(const Image<In3, Out2>& img, int chromaOrderFlag, Isa isa);
void YCbCr420ToYCbCr422_8u_P2P3R(const Image<In2, Out3>& img, Isa isa);
// chromaOrderFlag 0: source planes Y, Cb, Cr; 1: Y, Cr, Cb (the opposite polarity).
void YCbCr420ToYCbCr422_8u_P3R(const Image<In3, Out3>& img, int chromaOrderFlag, Isa isa);
void YCbCr420ToYCbCr422_8u_P2C2R(const Image<In2, Out1>& img, Isa isa);
void YCbCr420ToCbYCr422_8u_P2C2R(const Image<In2, Out1>& img, Isa isa);
void YCrCb420ToYCbCr422_8u_P3C2R(const Image<In3, Out1>& img, Isa isa);
void YCrCb420ToCbYCr422_8u_P3C2R(const Image<In3, Out1>& img, Isa isa);
void YCbCr420_8u_P2P3R(const Image<In2, Out3>& img, Isa isa);
void YCbCr420_8u_P3P2R(const Image<In3, Out2>& img, Isa isa);
void YCrCb420ToYCbCr420_8u_P3P2R(const Image<In3, Out2>& img, Isa isa);
// Planes out Y, Cb, Cr, as YCbCr420_8u_P2P3R writes them.
void YCbCr420ToYCrCb420_8u_P2P3R(const Image<In2, Out3>& img, Isa isa);

}  // namespace moxcc::ycbcr_sampling
