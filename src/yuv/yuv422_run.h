// The whole-image run of the 4:2:2 exports without steps.
#pragma once

#include <cstdint>

namespace moxcc {

// Pixels of a w x h image counted in 64 bits, so that no image loses pixels.
constexpr int64_t WholeImagePixels(int32_t w, int32_t h) { return int64_t{w} * h; }

// The exports without steps convert an image of even width and at least 256
// pixels as one long row: rows lie back to back and no pair spans two rows.
constexpr bool Yuv422TakesWholeImageRun(int32_t w, int32_t h) {
    return (w & 1) == 0 && WholeImagePixels(w, h) >= 256;
}

}  // namespace moxcc
