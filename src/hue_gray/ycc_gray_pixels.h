// What the photographic YCC and grey families share: the image type, the
// documented order on shared memory, the base kernels' sample access, and
// the NaN rule of their float forms.
//
// Sample access: the grey and grey-to-RGB exports add byte steps to byte
// addresses as they are, so a row of 16-bit or float samples may start at
// any byte; base code reads and writes every sample through the base pixel
// I/O (common/pixel_io.h: LoadSample, StoreSample, StorePixel and the rule
// Fourth of an AC4 destination's fourth sample); the vector kernels' masked
// loads and stores take any address.
//
// Shared memory: a vector block reads its pixels before it writes them and
// may read bytes that the documented order (pixel by pixel, or the row
// kernel's groups, rows from the first) would have overwritten first. A
// driver whose source and destination meet other than in place (the same
// start and the same step) runs the base rows, which keep that order.
//
// NaN results of the float forms: where several NaN operands meet, which
// payload an instruction passes on depends on the operand order the
// compiler picked, in base and vector code alike. The forms therefore fix
// it: a NaN result carries the first NaN sample of its pixel among those it
// depends on, in channel order, quieted; without one, the NaN that the
// arithmetic made (the default NaN of the processor, or a NaN weight's).
// A pixel with one NaN sample gets exactly what the arithmetic gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/lanes.h"
#include "common/overlap.h"
#include "common/pixel_io.h"
#include "common/plane.h"
#include "hue_gray/hue_gray_frame.h"

namespace moxcc::hue_gray {

namespace {

// --------------------------------------------------- the documented order
// Whether a driver must run its base rows: the bytes read (the first three
// samples of each source pixel) and written (the first `dstWritten` samples
// of each destination pixel) meet, and not in place.
template <class S, class D>
bool SharesMemory(const Interleaved2<S, D>& img, int srcChannels, int dstChannels, int dstWritten) {
    return InterleavedOverlap(img, srcChannels, dstChannels, dstWritten) && !SameStartAndStep(img);
}

// ---------------------------------------------------------- the NaN rule
// r, or where r is NaN the first NaN of a, b, ... quieted (x + x keeps a
// NaN's payload and sets its quiet bit), else r itself.
template <class L>
MOXCC_FORM typename L::V FirstNan(typename L::V r) {
    return r;
}
template <class L, class... More>
MOXCC_FORM typename L::V FirstNan(typename L::V r, typename L::V a, More... more) {
    return L::Select(L::IsNan(a), a, FirstNan<L>(r, more...));
}
template <class L, class... In>
MOXCC_FORM typename L::V NanFrom(typename L::V r, In... in) {
    const typename L::V n = FirstNan<L>(r, in...);
    return L::Select(L::IsNan(r), n + n, r);
}
// Whether any lane of any of the values is NaN: forms apply the rule only
// then (the same results; most blocks hold no NaN).
template <class L, class... V>
MOXCC_FORM bool AnyNan(V... v) {
    return static_cast<bool>((L::IsNan(v) | ...));
}

}  // namespace
}  // namespace moxcc::hue_gray
