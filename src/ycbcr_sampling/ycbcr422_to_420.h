// Packed 4:2:2 (YCbCr422 Y0 Cb Y1 Cr, YCrCb422 Y0 Cr Y1 Cb, CbYCr422 Cb Y0
// Cr Y1) to planar or semi-planar 4:2:0: the drivers, called after the
// exports' checks with an even size of at least 2 x 2.
//
// The chroma is halved vertically by selection: chroma row j is the chroma
// of source row 2j, the odd rows give only their luma. Luma is copied in
// pixel order.
#pragma once

#include "frame/isa.h"
#include "ycbcr_sampling/sampling_common.h"

namespace moxcc::ycbcr_sampling {

// Luma bytes 0 and 2 of each pair; chromaOrderFlag 0: byte 1 to plane 1 and
// byte 3 to plane 2, any other value the other way round.
void YCbCr422ToYCbCr420_8u_C2P3R(const Image<In1, Out3>& img, int chromaOrderFlag, Isa isa);
// Luma bytes 1 and 3; chromaOrderFlag 0: byte 0 to plane 1 and byte 2 to
// plane 2, any other value the other way round.
void CbYCr422ToYCbCr420_8u_C2P3R(const Image<In1, Out3>& img, int chromaOrderFlag, Isa isa);
// Semi-planar destinations: chroma pairs bytes 1, 3 (YCbCr420), 3, 1
// (YCrCb420) or, from CbYCr422, bytes 0, 2.
void YCbCr422ToYCbCr420_8u_C2P2R(const Image<In1, Out2>& img, Isa isa);
void YCbCr422ToYCrCb420_8u_C2P2R(const Image<In1, Out2>& img, Isa isa);
void CbYCr422ToYCbCr420_8u_C2P2R(const Image<In1, Out2>& img, Isa isa);

}  // namespace moxcc::ycbcr_sampling
