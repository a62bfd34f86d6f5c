// What the exports of the hue, photographic YCC and grey families share: the
// interleaved image type, step units, checks, export body and offset binary
// of common/interleaved.h (the 8-bit exports take their byte steps as they
// are, the 16-bit and float ones shift them to element steps), the one-plane
// side aliases and the samples as the forms take them below. Rows are
// converted top row first, one row kernel call per row.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/interleaved.h"
#include "common/plane.h"

// The forms of the folder's families are small and run in hot loops: always
// inlined (so no out-of-line copy of one holds vector code outside the ISA
// namespaces).
#define MOXCC_FORM [[gnu::always_inline]] inline

namespace moxcc::hue_gray {

// One interleaved plane on each side.
template <class T>
using In1 = SrcSide<T, 1>;
template <class T>
using Out1 = DstSide<T, 1>;

namespace {

// A sample as the forms take it: 8u and 16u as they are, 16s as its unsigned
// view s + 32768 (exact as a float), floats as they are; and an integer
// result on the unsigned scale back into a sample (16s: minus 32768, the
// low 16 bits kept).
template <class T>
MOXCC_FORM int32_t UnsignedOf(T s) {
    if constexpr (std::is_same_v<T, int16_t>) {
        return FromOffsetBinary(s);
    } else {
        return s;
    }
}
template <class T>
MOXCC_FORM auto FloatOf(T s) {
    if constexpr (std::is_floating_point_v<T>) {
        return s;
    } else {
        return static_cast<float>(UnsignedOf(s));
    }
}
template <class T>
MOXCC_FORM T SampleOf(int32_t v) {
    if constexpr (std::is_same_v<T, int16_t>) {
        return ToOffsetBinary(v);
    } else {
        return static_cast<T>(v);
    }
}

}  // namespace
}  // namespace moxcc::hue_gray
