// Helpers shared by the 4:2:2 conversion tests: sets of planes with one
// sweep case's geometry, filled and compared together.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"

namespace yuv422test {

using moxtest::Plane;
using moxtest::PlaneShape;
using moxtest::SweepCase;

// ---- planes --------------------------------------------------------------------------

// Chroma samples of a 4:2:2 row.
inline int ChromaWidth(int w) { return w / 2 + (w & 1); }

// One plane per entry of `rowBytes`, all with the case's height, pad, step
// sign and guard. With `align16` every plane starts on 16 bytes and its step
// is a multiple of 16 (the pad grows to reach it).
inline std::vector<Plane> MakePlanes(const SweepCase& c, std::initializer_list<int64_t> rowBytes,
                                     bool align16 = false) {
    std::vector<Plane> planes;
    for (int64_t rb : rowBytes) {
        PlaneShape s{rb, c.height, c.pad, c.negative, c.guard, c.offset};
        if (align16) {
            s.guard = moxtest::Guard::kStart;
            s.offset = 0;
            s.pad = static_cast<int>((16 - (rb + c.pad) % 16) % 16) + c.pad;
        }
        planes.emplace_back(s);
    }
    return planes;
}

inline void FillAll(std::vector<Plane>& planes, uint32_t rngSeed) {
    moxtest::Random rng(rngSeed);
    for (Plane& p : planes) p.FillRandom(rng);
}

inline ::testing::AssertionResult SamePlanes(const std::vector<Plane>& a, const std::vector<Plane>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        auto r = a[i].SameBytes(b[i]);
        if (!r) return ::testing::AssertionFailure() << "plane " << i << ": " << r.message();
    }
    return ::testing::AssertionSuccess();
}

// The widths crossing every split of the 4:2:2 kernels.
inline std::vector<int> CrossingWidths() {
    std::vector<int> w;
    for (int i = 1; i <= 17; ++i) w.push_back(i);
    for (int lo : {30, 46, 62, 95, 127}) {
        const int hi = lo == 95 ? 97 : lo == 127 ? 131 : lo + 3;
        for (int i = lo; i <= hi; ++i) w.push_back(i);
    }
    return w;
}

}  // namespace yuv422test
