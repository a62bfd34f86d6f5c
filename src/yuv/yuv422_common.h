// Pieces shared by the 4:2:2 families: the whole-image run of the exports
// without steps and the chroma width of a row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace moxcc::yuv {

// Pixels of a w x h image counted in 64 bits, so that no image loses pixels.
constexpr int64_t WholeImagePixels(int32_t w, int32_t h) { return int64_t{w} * h; }

// The exports without steps convert an image of even width and at least 256
// pixels as one long row: rows lie back to back and no pair spans two rows.
constexpr bool Yuv422TakesWholeImageRun(int32_t w, int32_t h) {
    return (w & 1) == 0 && WholeImagePixels(w, h) >= 256;
}

// Chroma samples of a 4:2:2 row: one per pair and one for an odd last pixel.
constexpr ptrdiff_t Yuv422ChromaWidth(int32_t w) { return w / 2 + (w & 1); }

}  // namespace moxcc::yuv
