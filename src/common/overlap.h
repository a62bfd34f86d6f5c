// Whether a conversion's source and destination memory meet, for the
// drivers whose documented order shows when they do.
//
// A vector kernel reads a block of pixels before it writes it, and may read
// bytes a later pixel of the documented order would already have seen
// overwritten: where source and destination share memory other than in
// place, such a driver converts in the documented order instead (pixel by
// pixel, rows from the first), and gets the bytes of its base kernel.
//
//   ImageBytes(plane, w, h, pixelBytes, lastByte)
//                      the bytes an image walk touches on one side, over all
//                      rows and for either sign of step: from the first byte
//                      of the lowest row to byte `lastByte` of the last pixel
//                      of the highest row (pixels `pixelBytes` apart);
//   Meet(a, b)         two such ranges share a byte;
//   ImagesOverlap(img, srcPixelBytes, srcReadBytes, dstPixelBytes, dstWrittenBytes)
//                      the bytes read (the first srcReadBytes of every source
//                      pixel) and written (the first dstWrittenBytes of every
//                      destination pixel) meet, with interleaved pixels on
//                      both sides;
//   InterleavedOverlap(img, srcChannels, dstChannels, dstWritten)
//                      ImagesOverlap in samples: the first three samples of
//                      each source pixel of srcChannels read, the first
//                      dstWritten samples of each destination pixel of
//                      dstChannels written (in place counts as meeting);
//   SameStartAndStep(img)
//                      source and destination rows start together (in place
//                      for the same layout on both sides);
//   RowsOverlapPartly(src, srcBytes, dst, dstBytes)
//                      one row's source and destination bytes meet other
//                      than in place (the same start and length, where each
//                      pixel is read before its own bytes are written).
//
// Everything is always inlined, in an unnamed namespace: vector kernels make
// these tests too, and an out-of-line copy compiled with the ISA flags would
// be a function outside the ISA namespaces.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/plane.h"

namespace moxcc {

// The bytes from `lo` to `hi`, both included, as addresses.
struct ByteRange {
    uintptr_t lo, hi;
};

namespace {

[[gnu::always_inline]] constexpr bool Meet(ByteRange a, ByteRange b) { return a.hi >= b.lo && b.hi >= a.lo; }

template <class T>
[[gnu::always_inline]] inline ByteRange ImageBytes(const Plane<T>& p, int64_t w, int64_t h, int64_t pixelBytes,
                                                   int64_t lastByte) {
    const int64_t last = (h - 1) * static_cast<int64_t>(p.step);
    const uintptr_t base = reinterpret_cast<uintptr_t>(p.base);
    return {base + static_cast<uintptr_t>(std::min<int64_t>(0, last)),
            base + static_cast<uintptr_t>(std::max<int64_t>(0, last) + (w - 1) * pixelBytes + lastByte)};
}

template <class S, class D, class Int>
[[gnu::always_inline]] inline bool ImagesOverlap(const Image<Side<S, 1>, Side<D, 1>, Int>& img, int64_t srcPixelBytes,
                                                 int64_t srcReadBytes, int64_t dstPixelBytes, int64_t dstWrittenBytes) {
    return Meet(ImageBytes(img.src.plane[0], img.width, img.height, srcPixelBytes, srcReadBytes - 1),
                ImageBytes(img.dst.plane[0], img.width, img.height, dstPixelBytes, dstWrittenBytes - 1));
}

template <class S, class D, class Int>
[[gnu::always_inline]] inline bool SameStartAndStep(const Image<Side<S, 1>, Side<D, 1>, Int>& img) {
    return reinterpret_cast<uintptr_t>(img.src.plane[0].base) == reinterpret_cast<uintptr_t>(img.dst.plane[0].base) &&
           img.src.plane[0].step == img.dst.plane[0].step;
}

template <class S, class D, class Int>
[[gnu::always_inline]] inline bool InterleavedOverlap(const Image<Side<S, 1>, Side<D, 1>, Int>& img, int srcChannels,
                                                      int dstChannels, int dstWritten) {
    return ImagesOverlap(img, srcChannels * int64_t{sizeof(S)}, 3 * int64_t{sizeof(S)},
                         dstChannels * int64_t{sizeof(D)}, dstWritten * int64_t{sizeof(D)});
}

[[gnu::always_inline]] inline bool RowsOverlapPartly(const void* src, int64_t srcBytes, const void* dst,
                                                     int64_t dstBytes) {
    const uintptr_t s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
    if (s == d && srcBytes == dstBytes) return false;
    return s < d + static_cast<uintptr_t>(dstBytes) && d < s + static_cast<uintptr_t>(srcBytes);
}

}  // namespace
}  // namespace moxcc
