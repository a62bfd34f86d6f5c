// Test support of the AHD exports, for both sample types: test images, the
// source, scratch and destination in guarded buffers, and the expected
// destination of a call built from the model (ahd_model.h) region by region.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ahd_model.h"
#include "demosaic_ahd/ahd_cut.h"
#include "support/harness.h"

namespace ahdtest {

enum class Pixels { kFull, kExtremes, k12Bit };

// W x H samples: uniform over the type (kFull), only 0 and the largest
// sample (kExtremes), or 0..4095 (k12Bit).
template <class T>
std::vector<T> TestImage(int W, int H, Pixels kind, uint32_t rngSeed) {
    std::mt19937 gen(rngSeed);
    const uint32_t max = std::numeric_limits<T>::max();
    std::vector<T> img(size_t(W) * H);
    for (T& v : img) {
        const uint32_t r = gen();
        v = T(kind == Pixels::kFull ? r % (max + 1) : kind == Pixels::kExtremes ? ((r >> 7) & 1) * max : r % 4096);
    }
    return img;
}

// The image in a guarded plane, rows `pad` bytes apart beyond their data
// (an odd pad gives odd steps), upward in memory when `negative`.
template <class T>
moxtest::Plane SourcePlane(const std::vector<T>& img, int W, int H, int pad = 0, bool negative = false,
                           moxtest::Guard guard = moxtest::Guard::kEnd) {
    moxtest::Plane p({int64_t(W) * int64_t(sizeof(T)), H, pad, negative, guard, 0});
    p.Fill(0x5a);
    for (int y = 0; y < H; ++y) std::memcpy(p.Row(y), &img[size_t(y) * W], size_t(W) * sizeof(T));
    return p;
}

// The 30 scratch rows of `bufferStep` bytes for rows of `rowSamples` samples
// (w + 6 for a region w wide), in a buffer exactly as large as the rows
// reach (the last row, a D row, ends at w + 2), one end against a guard
// page, filled with random bytes.
template <class T>
class ScratchArea {
public:
    ScratchArea(int rowSamples, int32_t bufferStep, moxtest::Guard guard, uint32_t rngSeed)
        : step_(bufferStep), rowSamples_(rowSamples) {
        const int64_t s = int64_t(bufferStep) >> (sizeof(T) == 2 ? 1 : 0);
        int64_t lo = 0, hi = 0;
        for (int k = 0; k < 30; ++k) {
            const int64_t used = k == 29 ? rowSamples - 4 : rowSamples;
            lo = std::min(lo, k * s);
            hi = std::max(hi, k * s + used);
        }
        buf_ = moxtest::GuardedBuffer(size_t(hi - lo) * sizeof(T), guard);
        moxtest::Random rng(rngSeed);
        rng.Fill(buf_.data(), buf_.size());
        ptr_ = reinterpret_cast<T*>(buf_.data()) - lo;
        before_ = buf_.Bytes();
    }
    T* ptr() const { return ptr_; }
    int32_t step() const { return step_; }
    bool Untouched() const { return buf_.Bytes() == before_; }

    // Every element of a row from `rowSamples` on (from rowSamples - 4 on in
    // the D rows 14, 19, 24 and 29) still holds its bytes from before the call
    // (a positive step wider than the rows).
    ::testing::AssertionResult TailsUnchanged(int rowSamples) const {
        const int64_t s = int64_t(step_) >> (sizeof(T) == 2 ? 1 : 0);
        const T* base = reinterpret_cast<const T*>(buf_.data());
        const ptrdiff_t origin = ptr_ - base;
        for (int k = 0; k < 30; ++k) {
            const int from = k >= 14 && (k - 14) % 5 == 0 ? rowSamples - 4 : rowSamples;
            const int to = k == 29 ? rowSamples_ - 4 : int(s);
            for (int e = from; e < to; ++e) {
                const size_t byte = size_t(origin + k * s + e) * sizeof(T);
                if (std::memcmp(buf_.data() + byte, before_.data() + byte, sizeof(T)) != 0)
                    return ::testing::AssertionFailure() << "scratch row " << k << " element " << e << " written";
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    moxtest::GuardedBuffer buf_;
    T* ptr_;
    int32_t step_;
    int rowSamples_;
    std::vector<uint8_t> before_;
};

// A destination of w x h pixels (three samples each) for a caller's
// rectangle, rows `pad` bytes apart beyond their data, sentinel-filled.
template <class T>
moxtest::Plane DestPlane(int w, int h, int pad = 0, bool negative = false,
                         moxtest::Guard guard = moxtest::Guard::kEnd) {
    moxtest::Plane p({int64_t(w) * 3 * int64_t(sizeof(T)), h, pad, negative, guard, 0});
    p.Fill(0xa5);
    return p;
}

// What `dst` must hold after a call on `roi` whose clip and cut is `plan`
// (checked apart): every region's model output at its place relative to
// the caller's rectangle, every other byte as it was.
template <class T>
std::vector<uint8_t> ExpectedDest(const AhdModel<T>& model, const moxtest::Plane& dst, RoiRect roi,
                                  const moxcc::ahd::AhdPlan& plan) {
    std::vector<uint8_t> want = dst.Snapshot();
    const uint8_t* base = dst.buffer().data();
    for (int i = 0; i < plan.count; ++i) {
        const RoiRect& r = plan.calls[i].region;
        const auto out = model.Region(r);
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const ptrdiff_t off =
                    (dst.Row(r.y + y - roi.y) - base) + ptrdiff_t(r.x + x - roi.x) * 3 * ptrdiff_t(sizeof(T));
                std::memcpy(&want[size_t(off)], out[size_t(y) * r.width + x].data(), 3 * sizeof(T));
            }
        }
    }
    return want;
}

// The first differing byte, located as pixel and channel of the destination.
inline ::testing::AssertionResult SameDest(const std::vector<uint8_t>& want, const moxtest::Plane& dst,
                                           int sampleBytes) {
    const std::vector<uint8_t> got = dst.Snapshot();
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            const int64_t stride = dst.shape().rowBytes + dst.shape().pad;
            int64_t row = int64_t(i) / stride;
            if (dst.shape().negative) row = dst.shape().rows - 1 - row;
            const int64_t col = int64_t(i) % stride;
            return ::testing::AssertionFailure()
                   << "destination row " << row << " pixel " << col / (3 * sampleBytes) << " channel "
                   << (col / sampleBytes) % 3 << " (byte " << col << "): " << int(got[i]) << ", want " << int(want[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace ahdtest
