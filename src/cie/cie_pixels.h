// The per-pixel side of the CIE kernels: three samples in and out of a form
// as Samples3, in R, G, B order or memory order. The loops over interleaved
// rows, their order of reads and writes and the fourth sample's rule are the
// toolkit's (common/pixel_io.h: PixelByPixel, BlockByBlock, Fourth).
#pragma once

#include <array>

#include "common/pixel_io.h"

namespace moxcc::cie {

template <class T>
using Samples3 = std::array<T, 3>;

namespace {

// Three samples in R, G, B order from or to memory order (BGR: B first).
template <bool kBgr, class T>
constexpr Samples3<T> Ordered(T a, T b, T c) {
    if constexpr (kBgr) {
        return {c, b, a};
    } else {
        return {a, b, c};
    }
}

}  // namespace
}  // namespace moxcc::cie
