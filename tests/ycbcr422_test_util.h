// Test helpers shared by the 4:2:2 encoder tests: a base-versus-vector
// differential over moxtest::Sweep(), and pixel-row builders.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/isa.h"
#include "support/harness.h"

namespace ycbcr422test {

using moxtest::Plane;
using moxtest::PlaneShape;

// Converts `src` into `dst` (one plane per destination plane) with `isa`.
using RunFn = std::function<void(moxcc::Isa isa, const Plane& src, std::vector<Plane>& dst, int w, int h)>;
// Bytes per row of each destination plane for a width.
using RowBytesFn = std::function<std::vector<int64_t>(int w)>;

inline std::vector<Plane> MakeDestinations(const moxtest::SweepCase& c, const RowBytesFn& rowBytes, uint32_t rngSeed) {
    std::vector<Plane> planes;
    moxtest::Random rng(rngSeed);
    for (int64_t rb : rowBytes(c.width)) {
        // The destination sits against the other guard than the source.
        const moxtest::Guard guard = c.guard == moxtest::Guard::kEnd ? moxtest::Guard::kStart : moxtest::Guard::kEnd;
        planes.emplace_back(PlaneShape{rb, c.height, c.pad + 3, c.negative, guard, c.offset});
        planes.back().FillRandom(rng);  // sentinel: every byte, gaps included
    }
    return planes;
}

// Every vector kernel set writes exactly the bytes of the base kernels, gaps
// untouched, over the sweep. Every other case uses only the sample values 0
// and 255, where the clamps and the extremes of every form are met.
inline void ExpectVectorMatchesBase(const std::string& name, int srcBpp, int minWidth, const RowBytesFn& rowBytes,
                                    const RunFn& run, const std::vector<moxcc::Isa>& isas) {
    if (isas.empty()) GTEST_SKIP() << "no vector code on this processor";
    moxtest::Random rng(2024);
    int k = 0;
    for (const moxtest::SweepCase& c : moxtest::Sweep()) {
        if (c.width < minWidth) continue;
        Plane src(PlaneShape{int64_t{c.width} * srcBpp, c.height, c.pad, c.negative, c.guard, c.offset});
        src.FillRandom(rng);
        if (++k % 2 == 0) {
            for (int y = 0; y < c.height; ++y)
                for (int64_t i = 0; i < int64_t{c.width} * srcBpp; ++i) src.Row(y)[i] = (src.Row(y)[i] & 1) ? 255 : 0;
        }
        const std::vector<uint8_t> srcBefore = src.Snapshot();
        std::vector<Plane> ref = MakeDestinations(c, rowBytes, k);
        std::vector<std::vector<uint8_t>> before;
        for (const Plane& p : ref) before.push_back(p.Snapshot());
        run(moxcc::Isa::kBase, src, ref, c.width, c.height);
        for (size_t i = 0; i < ref.size(); ++i)
            ASSERT_TRUE(ref[i].GapsUnchanged(before[i])) << name << " base, plane " << i << ", " << c.Name();
        for (moxcc::Isa isa : isas) {
            std::vector<Plane> got = MakeDestinations(c, rowBytes, k);
            run(isa, src, got, c.width, c.height);
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(got[i].SameBytes(ref[i]))
                    << name << " " << moxtest::IsaName(isa) << ", plane " << i << ", " << c.Name();
        }
        ASSERT_TRUE(src.Unchanged(srcBefore)) << name << ", " << c.Name();
    }
}

// The base kernels and every vector kernel set this processor runs.
inline std::vector<moxcc::Isa> AllIsas() {
    std::vector<moxcc::Isa> isas = {moxcc::Isa::kBase};
    for (moxcc::Isa i : moxtest::VectorIsas()) isas.push_back(i);
    return isas;
}

// A row of `n` copies of one pixel's bytes.
inline std::vector<uint8_t> Repeat(std::vector<uint8_t> pixel, int n) {
    std::vector<uint8_t> row;
    for (int i = 0; i < n; ++i) row.insert(row.end(), pixel.begin(), pixel.end());
    return row;
}

// The pixels given one after another.
inline std::vector<uint8_t> Pixels(std::initializer_list<std::vector<uint8_t>> pixels) {
    std::vector<uint8_t> row;
    for (const auto& p : pixels) row.insert(row.end(), p.begin(), p.end());
    return row;
}

}  // namespace ycbcr422test
