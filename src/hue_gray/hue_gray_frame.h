// What the exports of the hue, photographic YCC and grey families share: the
// interleaved image type, step units, checks, export body and offset binary
// of common/interleaved.h (the 8-bit exports take their byte steps as they
// are, the 16-bit and float ones shift them to element steps), and the
// one-plane side aliases below. Rows are converted top row first, one row
// kernel call per row.
#pragma once

#include "common/interleaved.h"
#include "common/plane.h"

namespace moxcc::hue_gray {

// One interleaved plane on each side.
template <class T>
using In1 = SrcSide<T, 1>;
template <class T>
using Out1 = DstSide<T, 1>;

}  // namespace moxcc::hue_gray
