// Test helpers shared by the YUV 4:2:0 encoder and decoder tests: plane
// shapes from a sweep case, aligned shapes, copies of planes.
#pragma once

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "support/family_harness.h"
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

// Copies every byte of `from`'s buffer into `to` (same shape).
inline void CopyBytes(const Plane& to, const Plane& from) {
    std::memcpy(to.buffer().data(), from.buffer().data(), from.buffer().size());
}

// A plane of the same shape holding the same bytes.
inline Plane Clone(const Plane& a) {
    Plane b(a.shape());
    CopyBytes(b, a);
    return b;
}

// Widths on both sides of every split of the kernels: 4- and 8-block groups,
// 16-pixel steps, the 64-pixel vector steps.
inline std::vector<int> SplitCrossingWidths() {
    std::vector<int> widths;
    for (auto [lo, hi] : {std::pair{1, 17}, {30, 33}, {46, 49}, {62, 65}, {95, 97}, {127, 131}})
        for (int w = lo; w <= hi; ++w) widths.push_back(w);
    return widths;
}

// Buffers an export can take: packed rows for the step-less ones (aligned
// or one byte off a 16-byte boundary), padded aligned or misaligned planes
// for the others.
template <class Buffers, class Kind>
Buffers ExportBuffers(Kind kind, bool stepless, int w, int h, bool aligned, moxtest::Random& rng) {
    if (!stepless) return Buffers::Aligned(kind, w, h, aligned, false, rng);
    moxtest::SweepCase c{w, h, 0, false, aligned ? 0u : 1u, moxtest::Guard::kStart};
    return Buffers::ForCase(kind, c, rng);
}

// Every split-crossing case: each kind, width, height 1 to 5 (rows running
// upward at height 4), aligned and misaligned planes and code path; calls
// check(buffers, aligned, isa) on fresh random buffers.
template <class Buffers, class Kind, size_t N, class Check>
void ForEachSplitCase(const Kind (&kinds)[N], uint32_t rngSeed, Check check) {
    moxtest::Random rng(rngSeed);
    for (Kind kind : kinds)
        for (int w : SplitCrossingWidths())
            for (int h = 1; h <= 5; ++h)
                for (bool aligned : {true, false})
                    for (moxcc::Isa isa : moxtest::AllIsas()) {
                        Buffers b = Buffers::Aligned(kind, w, h, aligned, h == 4, rng);
                        check(b, aligned, isa);
                        if (::testing::Test::HasFatalFailure()) return;
                    }
}

}  // namespace yuv420test
