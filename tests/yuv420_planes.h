// Test helpers shared by the YUV 4:2:0 encoder and decoder tests: plane
// shapes from a sweep case, aligned shapes, copies of planes.
#pragma once

#include <algorithm>
#include <cstring>

#include "support/harness.h"

namespace yuv420test {

using moxtest::Guard;
using moxtest::Plane;
using moxtest::PlaneShape;

// A plane of `rowBytes` x `rows` (at least one byte and one row, so that
// an empty chroma plane still has a sentinel) with the case's geometry.
inline PlaneShape ShapeOf(const moxtest::SweepCase& c, int64_t rowBytes, int rows) {
    return {std::max<int64_t>(rowBytes, 1), std::max(rows, 1), c.pad, c.negative, c.guard, c.offset};
}

// A plane whose first row and step are multiples of 16 (`aligned`), or whose
// first row is one byte past a multiple of 16.
inline PlaneShape AlignedShape(int64_t rowBytes, int rows, bool aligned, bool negative = false) {
    rowBytes = std::max<int64_t>(rowBytes, 1);
    const int pad = static_cast<int>((16 - rowBytes % 16) % 16) + 16;
    return {rowBytes, std::max(rows, 1), pad, negative, Guard::kStart, aligned ? 0u : 1u};
}

// A plane of the same shape holding the same bytes.
inline Plane Clone(const Plane& a) {
    Plane b(a.shape());
    std::memcpy(b.buffer().data(), a.buffer().data(), a.buffer().size());
    return b;
}

}  // namespace yuv420test
