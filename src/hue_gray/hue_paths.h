// Path sets: the forms of one row kernel of the hue families, as the base
// runner (hue_pixels.h, PathRow) and the vector runner (hue_pixels_avx512.h,
// VectorPathRow) take them.
//
// A path set P names
//   P::kGroup           the documented group size g: columns below
//                       BlockColumns(w, g) take the group form, the rest
//                       (the tail) the tail form;
//   P::Body<L>(s0, s1, s2)        the group form,
//   P::Tail<L>(s0, s1, s2, apart) the tail form, both on the three samples
//                       of a pixel in memory order (as floats of the lane
//                       set L), giving Ints3 or Floats3 in memory order;
//   P::ApartPixels(srcRow, dstRow, w)  (optional) how many first tail pixels
//                       of the row take the tail form with the mask `apart`
//                       set (the 8u C3 HLS -> RGB tail); none without it;
//   P::kBlocksPerStep   (optional) how many 16-pixel blocks a vector kernel
//                       takes a step (speed only: 2 without it).
#pragma once

namespace moxcc::hue_gray {

// The three results of one pixel (one pixel per lane): integers before the
// store's saturation, or floats.
template <class L>
struct Ints3 {
    typename L::I v[3];
};
template <class L>
struct Floats3 {
    typename L::V v[3];
};

// Lane and mask types of a lane set, for the forms' parameter lists.
template <class L>
using V_ = typename L::V;
template <class L>
using M_ = typename L::M;

namespace {

template <class P>
constexpr int BlocksPerStep() {
    if constexpr (requires { P::kBlocksPerStep; }) {
        return P::kBlocksPerStep;
    } else {
        return 2;
    }
}
template <class P>
inline constexpr int kBlocksPerStepOf = BlocksPerStep<P>();

template <class P>
[[gnu::always_inline]] inline int ApartPixelsOf(const void* srcRow, const void* dstRow, int w) {
    if constexpr (requires { P::ApartPixels(srcRow, dstRow, w); }) {
        return P::ApartPixels(srcRow, dstRow, w);
    } else {
        return 0;
    }
}

}  // namespace
}  // namespace moxcc::hue_gray
