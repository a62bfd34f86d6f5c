// Helpers shared by the 4:2:2 conversion tests: sets of planes with one
// sweep case's geometry, filled and compared together.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/harness.h"

namespace yuv422test {

using moxtest::Plane;
using moxtest::PlaneShape;
using moxtest::SweepCase;

// ---- argument checks -------------------------------------------------------------

// The bad arguments a check-order case combines.
enum Fault : unsigned {
    kNullSrc = 1u << 0,
    kNullDst = 1u << 1,
    kZeroWidth = 1u << 2,
    kZeroHeight = 1u << 3,
    kNegativeWidth = 1u << 4,
    kNegativeHeight = 1u << 5,
    kNullSrcPlane0 = 1u << 6,
    kNullSrcPlane1 = 1u << 7,
    kNullSrcPlane2 = 1u << 8,
    kNullDstPlane0 = 1u << 9,
    kNullDstPlane1 = 1u << 10,
    kNullDstPlane2 = 1u << 11,
    kNullStepArray = 1u << 12,
};
constexpr unsigned kCommonFaults = kNullSrc | kNullDst | kZeroWidth | kZeroHeight | kNegativeWidth | kNegativeHeight;
constexpr unsigned kSrcPlaneFaults = kNullSrcPlane0 | kNullSrcPlane1 | kNullSrcPlane2;
constexpr unsigned kDstPlaneFaults = kNullDstPlane0 | kNullDstPlane1 | kNullDstPlane2;

inline RoiSize FaultyRoi(unsigned f, RoiSize good) {
    return {f & kZeroWidth ? 0 : f & kNegativeWidth ? -good.width : good.width,
            f & kZeroHeight ? 0 : f & kNegativeHeight ? -1 : good.height};
}

struct CheckCase {
    unsigned faults;
    Status expected;
};

// Null pointers, then sizes, then plane pointers (sources before
// destinations), then the step array; the first failure decides.
inline constexpr CheckCase kCheckOrder[] = {
    {0, StatusOk},
    {kNullSrc, StatusNullPointer},
    {kNullDst, StatusNullPointer},
    {kZeroWidth, StatusBadSize},
    {kZeroHeight, StatusBadSize},
    {kNegativeWidth, StatusBadSize},
    {kNegativeHeight, StatusBadSize},
    {kNullSrc | kZeroWidth, StatusNullPointer},
    {kNullDst | kZeroHeight, StatusNullPointer},
    {kNullSrcPlane0, StatusNullPointer},
    {kNullSrcPlane1, StatusNullPointer},
    {kNullSrcPlane2, StatusNullPointer},
    {kNullDstPlane0, StatusNullPointer},
    {kNullDstPlane1, StatusNullPointer},
    {kNullDstPlane2, StatusNullPointer},
    {kNullSrcPlane1 | kZeroWidth, StatusBadSize},
    {kNullDstPlane2 | kZeroHeight, StatusBadSize},
    {kNullStepArray, StatusNullPointer},
    {kNullStepArray | kNegativeWidth, StatusBadSize},
    {kNullStepArray | kNullSrcPlane0, StatusNullPointer},
};

// Runs every case an export accepts on fresh buffers: the status, nothing
// written on failure, and no question to the core library.
template <class Buffers, class Export, size_t N>
void ExpectCheckOrder(const Export (&exports)[N]) {
    moxtest::ResetCoreCalls();
    for (const Export& e : exports) {
        for (const CheckCase& c : kCheckOrder) {
            if ((c.faults & ~e.accepts) != 0) continue;
            Buffers b;
            const auto before = b.Destinations();
            EXPECT_EQ(e.call(b, c.faults), c.expected) << e.name << " faults 0x" << std::hex << c.faults;
            if (c.expected != StatusOk) {
                EXPECT_EQ(b.Destinations(), before) << e.name << " wrote on failure, faults 0x" << std::hex
                                                    << c.faults;
            }
        }
    }
    EXPECT_EQ(moxtest::FeatureCalls(), 0) << "these conversions have no VBMI forms";
}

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

inline std::vector<std::vector<uint8_t>> Snapshots(const std::vector<Plane>& planes) {
    std::vector<std::vector<uint8_t>> s;
    for (const Plane& p : planes) s.push_back(p.Snapshot());
    return s;
}

// Every plane's bytes outside its rows still equal `before`.
inline ::testing::AssertionResult AllGapsUnchanged(const std::vector<Plane>& planes,
                                                   const std::vector<std::vector<uint8_t>>& before) {
    for (size_t i = 0; i < planes.size(); ++i) {
        auto r = planes[i].GapsUnchanged(before[i]);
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
