// The matrix forms shared by the XYZ, LUV and Lab conversions, templates over
// a lane vocabulary (common/lanes.h) so that base and vector code run the same
// steps: each row of RgbToXyzMatrix or XyzToRgbMatrix as one product rounded
// and two fused multiply-adds, in the order each conversion states.
#pragma once

#include "cie/cie_constants.h"
#include "common/lanes.h"

namespace moxcc::cie {
namespace {

template <class L>
struct Xyz {
    typename L::V x, y, z;
};

// One matrix row: G product first, then the R term, then the B term (the
// order of the RGB to XYZ blocks); and with the R product first.
template <class L>
MOXCC_INLINE typename L::V RowGFirst(typename L::V r, typename L::V g, typename L::V b, const float (&k)[3]) {
    return L::Fma(b, L::K(k[2]), L::Fma(r, L::K(k[0]), g * L::K(k[1])));
}
template <class L>
MOXCC_INLINE typename L::V RowRFirst(typename L::V r, typename L::V g, typename L::V b, const float (&k)[3]) {
    return L::Fma(b, L::K(k[2]), L::Fma(g, L::K(k[1]), r * L::K(k[0])));
}

// XyzToRgbMatrix, each output in its own order: R and B take the Y product
// first, G the X product; then the other two terms fused.
template <class L>
MOXCC_INLINE Xyz<L> XyzToRgbRows(typename L::V x, typename L::V y, typename L::V z) {
    const auto& m = XyzToRgbMatrix.m;
    return {L::Fma(z, L::K(m[0][2]), L::Fma(x, L::K(m[0][0]), y * L::K(m[0][1]))),
            L::Fma(z, L::K(m[1][2]), L::Fma(y, L::K(m[1][1]), x * L::K(m[1][0]))),
            L::Fma(z, L::K(m[2][2]), L::Fma(x, L::K(m[2][0]), y * L::K(m[2][1])))};
}

}  // namespace
}  // namespace moxcc::cie
