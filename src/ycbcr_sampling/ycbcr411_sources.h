// YCbCr 4:1:1 to 4:2:0, to 4:2:2 and to the other 4:1:1 layout: the
// drivers, called after the exports' checks with the converted size (width a
// multiple of 4; height even for a 4:2:0 destination).
//
// Every byte is copied from one source byte:
//   4:1:1 -> 4:2:0  chroma rows 2j and 2j+1 alternate in 4:2:0 row j, row 2j
//                   in the even columns: C420[j][2k] = C411[2j][k],
//                   C420[j][2k+1] = C411[2j+1][k] (the exact inverse of the
//                   4:2:0 to 4:1:1 rearrangement, ycbcr420_sources.h);
//   4:1:1 -> 4:2:2  each chroma sample twice: C422[r][2k] = C422[r][2k+1] = C411[r][k];
//   layouts         semi-planar chroma pairs Cb, Cr split into planes or joined.
// Luma rows go through RowCopy; the P3 -> P2 drivers and P2 -> P3 4:2:2
// stream them (nonTemporal 1) once W * H reaches 348603 bytes. The packed
// drivers stream their rows when the destination pointer and step are
// multiples of 16 and the sum of the row steps times H reaches 524289 bytes.
#pragma once

#include "frame/isa.h"
#include "ycbcr_sampling/sampling_common.h"

namespace moxcc::ycbcr_sampling {

// chromaOrderFlag 0: destination planes Y, Cb, Cr; 1: Y, Cr, Cb.
void YCbCr411ToYCbCr420_8u_P2P3R(const Image<In2, Out3>& img, int chromaOrderFlag, Isa isa);
void YCbCr411ToYCbCr420_8u_P3P2R(const Image<In3, Out2>& img, Isa isa);
void YCbCr411ToYCbCr420_8u_P3R(const Image<In3, Out3>& img, Isa isa);
void YCbCr411ToYCbCr422_8u_P2C2R(const Image<In2, Out1>& img, Isa isa);
void YCbCr411ToYCbCr422_8u_P2P3R(const Image<In2, Out3>& img, Isa isa);
// chromaOrderFlag 0: Y0 Cb Y1 Cr (YCbCr422); 1: Y0 Cr Y1 Cb (YCrCb422).
void YCbCr411ToYCbCr422_8u_P3C2R(const Image<In3, Out1>& img, int chromaOrderFlag, Isa isa);
// chromaOrderFlag 0: destination planes Y, Cb, Cr; 1: Y, Cr, Cb.
void YCbCr411ToYCbCr422_8u_P3R(const Image<In3, Out3>& img, int chromaOrderFlag, Isa isa);
void YCbCr411_8u_P2P3R(const Image<In2, Out3>& img, Isa isa);
void YCbCr411_8u_P3P2R(const Image<In3, Out2>& img, Isa isa);

// The luma rows stream from this many bytes (W * H) on.
inline constexpr int64_t kLuma411StreamBytes = 348603;
// The packed rows stream from this many bytes (the row steps' sum times H) on.
inline constexpr int64_t kPacked411StreamBytes = 524289;

}  // namespace moxcc::ycbcr_sampling
