// Test support of the AHD exports, for both sample types: test images, the
// source, scratch and destination in guarded buffers, the expected
// destination of a call built from the model (ahd_model.h) region by region,
// and the cases both exports share: the check table, the empty clip, an
// export call and a rectangle kernel call against the model, and the mirror
// equivalence of the rectangle kernels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ahd_model.h"
#include "demosaic_ahd/ahd_cut.h"
#include "demosaic_ahd/ahd_forms.h"
#include "frame/isa.h"
#include "support/harness.h"
#include "support/kernel_log.h"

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
    // Scratch row k (elements of the sample type).
    const T* Row(int k) const { return ptr_ + k * (int64_t(step_) >> (sizeof(T) == 2 ? 1 : 0)); }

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

// ------------------------------------------------- cases of both exports

// The checking entry (export arguments and a code path), the export, and
// the phase dispatcher of a sample type.
template <class T>
using CheckFn = Status (*)(const T*, RoiRect, RoiSize, int32_t, T*, int32_t, CfaGrid, T*, int32_t, moxcc::Isa);
template <class T>
using ExportFn = Status (*)(const T*, RoiRect, RoiSize, int32_t, T*, int32_t, CfaGrid, T*, int32_t);
template <class T>
using DispatchFn = moxcc::ahd::AhdDispatcher<T>;

inline std::vector<moxcc::Isa> AllIsas() {
    std::vector<moxcc::Isa> v{moxcc::Isa::kBase};
    for (moxcc::Isa i : moxtest::VectorIsas()) v.push_back(i);
    return v;
}

// The checks in order on every code path, each failing call leaving the
// destination and the scratch untouched; then the export passes on a 5 x 5
// image with every grid and on a rectangle reaching outside the image, and
// leaves the caller's rectangle as it was.
template <class T>
void ExpectChecksInOrder(CheckFn<T> check, ExportFn<T> exportFn) {
    const auto img = TestImage<T>(8, 8, Pixels::kFull, 1);
    const moxtest::Plane src = SourcePlane(img, 8, 8);
    moxtest::Plane dst = DestPlane<T>(8, 8);
    const ScratchArea<T> scratch(14, 14 * int32_t{sizeof(T)}, moxtest::Guard::kEnd, 2);
    const auto before = dst.Snapshot();
    const auto* s = reinterpret_cast<const T*>(src.row0());
    auto* d = reinterpret_cast<T*>(dst.row0());
    struct Case {
        bool nullSrc, nullDst, nullBuffer;
        RoiSize size;
        CfaGrid grid;
        RoiRect roi;
        Status want;
    };
    const RoiRect all{0, 0, 8, 8};
    const Case cases[] = {
        {true, false, false, {8, 8}, 7, all, StatusNullPointer},  // the pointer before the grid
        {true, true, true, {4, 4}, 9, all, StatusNullPointer},
        {false, true, false, {8, 8}, 7, all, StatusNullPointer},
        {false, false, false, {4, 100}, 0, all, StatusBadSize},
        {false, false, false, {100, 4}, 0, all, StatusBadSize},
        {false, false, true, {4, 8}, 9, all, StatusBadSize},  // sizes before the grid and the buffer
        {false, false, false, {8, 8}, 4, all, StatusBadGrid},
        {false, false, false, {8, 8}, CfaGrid(-1), all, StatusBadGrid},
        {false, false, true, {8, 8}, 9, all, StatusBadGrid},  // the grid before the buffer
        {false, false, true, {8, 8}, 1, all, StatusNullPointer},
        {false, false, true, {8, 8}, 1, {100, 0, 10, 10}, StatusNullPointer},  // also with an empty clip
        {false, false, true, {8, 8}, 1, {0, 0, 0, 8}, StatusNullPointer},
    };
    for (const Case& c : cases) {
        for (moxcc::Isa isa : AllIsas()) {
            EXPECT_EQ(check(c.nullSrc ? nullptr : s, c.roi, c.size, src.step(), c.nullDst ? nullptr : d, dst.step(),
                            c.grid, c.nullBuffer ? nullptr : scratch.ptr(), scratch.step(), isa),
                      c.want)
                << c.nullSrc << c.nullDst << c.nullBuffer << " size " << c.size.width << "x" << c.size.height
                << " grid " << c.grid;
            EXPECT_TRUE(dst.Unchanged(before));
            EXPECT_TRUE(scratch.Untouched());
        }
    }
    for (CfaGrid grid = 0; grid < 4; ++grid) {
        RoiRect roi{0, 0, 5, 5};
        EXPECT_EQ(exportFn(s, roi, {5, 5}, src.step(), d, dst.step(), grid, scratch.ptr(), scratch.step()), StatusOk);
        EXPECT_EQ(roi.x, 0);
        EXPECT_EQ(roi.width, 5);
    }
    moxtest::Plane wide = DestPlane<T>(11, 10);
    RoiRect roi{-3, -2, 11, 10};
    EXPECT_EQ(exportFn(s, roi, {8, 8}, src.step(), reinterpret_cast<T*>(wide.row0()), wide.step(), 1, scratch.ptr(),
                       scratch.step()),
              StatusOk);
    EXPECT_TRUE(roi.x == -3 && roi.y == -2 && roi.width == 11 && roi.height == 10);
}

// The export selects its interior kernel once per call, for this
// processor's code path, and the vector one on an AVX-512 processor.
template <class T>
void ExpectVectorInteriorSelected(ExportFn<T> exportFn) {
    const auto img = TestImage<T>(16, 16, Pixels::kFull, 8);
    std::vector<T> dst(16 * 16 * 3), buffer(30 * 22);
    moxtest::ScopedKernelLog log;
    ASSERT_EQ(exportFn(img.data(), {0, 0, 16, 16}, {16, 16}, 16 * int32_t{sizeof(T)}, dst.data(),
                       48 * int32_t{sizeof(T)}, 1, buffer.data(), 22 * int32_t{sizeof(T)}),
              StatusOk);
    const auto choices = log.Choices();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].requested, moxcc::HostIsa());
    if (moxcc::HostIsa() >= moxcc::Isa::kAvx512) {
        EXPECT_EQ(choices[0].selected, moxcc::Isa::kAvx512);
    }
}

// An empty clip returns StatusOk with the destination and scratch untouched.
template <class T>
void ExpectEmptyClipWritesNothing(ExportFn<T> exportFn) {
    const auto img = TestImage<T>(100, 80, Pixels::kFull, 3);
    const moxtest::Plane src = SourcePlane(img, 100, 80);
    moxtest::Plane dst = DestPlane<T>(16, 16);
    const ScratchArea<T> scratch(22, 22 * int32_t{sizeof(T)}, moxtest::Guard::kEnd, 4);
    const auto before = dst.Snapshot();
    const RoiRect rects[] = {{100, 0, 10, 10},
                             {0, 80, 10, 10},
                             {0, 0, 0, 10},
                             {0, 0, 10, 0},
                             {0, 0, -5, 10},
                             {0, 0, 10, INT32_MIN},
                             {INT32_MAX, 0, INT32_MAX, 10},
                             {0, INT32_MAX, 10, INT32_MAX},
                             {INT32_MIN, 0, INT32_MAX, 10},
                             {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                             {-10, 0, 10, 10},
                             {0, -10, 10, 10}};
    for (const RoiRect& r : rects) {
        EXPECT_EQ(moxcc::ahd::AhdPlanRegions(r, {100, 80}, 1, 1000, 3 * int32_t{sizeof(T)}).count, 0)
            << r.x << " " << r.y << " " << r.width << " " << r.height;
        EXPECT_EQ(exportFn(reinterpret_cast<const T*>(src.row0()), r, {100, 80}, src.step(),
                           reinterpret_cast<T*>(dst.row0()), dst.step(), 1, scratch.ptr(), scratch.step()),
                  StatusOk);
    }
    EXPECT_TRUE(dst.Unchanged(before));
    EXPECT_TRUE(scratch.Untouched());
}

// One export call on a fresh destination for the caller's rectangle `roi`
// (w, h >= 1), checked byte for byte against the model, and the scratch
// rows exactly w' + 6 samples unless `bufferStep` is given.
struct CallCase {
    int W, H;
    CfaGrid grid;
    RoiRect roi;
    Pixels pixels = Pixels::kFull;
    int srcPad = 0, dstPad = 0;
    bool negative = false;
    int bufferStep = 0;  // 0: exactly w' + 6 samples
    moxtest::Guard guard = moxtest::Guard::kEnd;
};

template <class T>
::testing::AssertionResult ExportMatchesModel(CheckFn<T> check, const CallCase& c, moxcc::Isa isa, uint32_t rngSeed) {
    const auto img = TestImage<T>(c.W, c.H, c.pixels, rngSeed);
    const AhdModel<T> model(img, c.W, c.H, c.grid);
    const moxtest::Plane src = SourcePlane(img, c.W, c.H, c.srcPad, c.negative, c.guard);
    moxtest::Plane dst = DestPlane<T>(c.roi.width, c.roi.height, c.dstPad, c.negative, c.guard);
    const moxcc::ahd::AhdPlan plan =
        moxcc::ahd::AhdPlanRegions(c.roi, {c.W, c.H}, c.grid, dst.step(), 3 * int32_t{sizeof(T)});
    int clipped = 0;
    for (int i = 0; i < plan.count; ++i) clipped = std::max(clipped, plan.calls[i].region.width);
    const int32_t bufferStep = c.bufferStep ? c.bufferStep : int32_t{sizeof(T)} * (clipped + 6);
    const ScratchArea<T> scratch(clipped + 6, bufferStep, c.guard, rngSeed + 1);
    const auto want = ExpectedDest(model, dst, c.roi, plan);
    const Status st = check(reinterpret_cast<const T*>(src.row0()), c.roi, {c.W, c.H}, src.step(),
                            reinterpret_cast<T*>(dst.row0()), dst.step(), c.grid, scratch.ptr(), scratch.step(), isa);
    if (st != StatusOk) return ::testing::AssertionFailure() << "status " << st;
    return SameDest(want, dst, sizeof(T));
}

inline std::string Describe(const CallCase& c, moxcc::Isa isa) {
    std::ostringstream s;
    s << moxtest::IsaName(isa) << " image " << c.W << "x" << c.H << " grid " << c.grid << " roi {" << c.roi.x << ", "
      << c.roi.y << ", " << c.roi.width << ", " << c.roi.height << "} srcPad " << c.srcPad << " dstPad " << c.dstPad
      << (c.negative ? " negative steps" : "") << " bufferStep " << c.bufferStep;
    return s.str();
}

// One region through the dispatcher, against the model, with the scratch
// rows `bufferStep` bytes apart in a buffer exactly as large as they reach,
// and the source image against a guard page; all three steps negative when
// `negative` (bufferStep as given).
template <class T>
::testing::AssertionResult KernelMatchesModel(DispatchFn<T> dispatch, const std::vector<T>& img, int W, int H,
                                              CfaGrid grid, RoiRect r, moxtest::Guard guard, int32_t bufferStep,
                                              uint32_t rngSeed, bool negative = false) {
    const AhdModel<T> model(img, W, H, grid);
    const moxtest::Plane src = SourcePlane(img, W, H, 0, negative, guard);
    moxtest::Plane dst = DestPlane<T>(r.width, r.height, 3, negative, guard);
    const ScratchArea<T> scratch(r.width + 6, bufferStep, guard, rngSeed);
    moxcc::ahd::AhdPlan one;
    one.count = 1;
    one.calls[0] = {false, r, 0, 0};
    const auto want = ExpectedDest(model, dst, r, one);
    const int code = moxcc::ahd::SiteCodeAt(moxcc::ahd::kCfaGridToSiteCode[grid], r.x, r.y);
    dispatch(reinterpret_cast<const T*>(src.row0()), src.step(), r, dst.row0(), dst.step(), scratch.ptr(),
             scratch.step(), code, W - 1, H - 1);
    return SameDest(want, dst, sizeof(T));
}

// Regions 1..7 by 1..7 at every edge, every corner and inside, all four
// origin codes, on random and on 0 / largest-sample images; scratch rows
// exactly w + 6 samples, filled with garbage; half the cases with every step
// negative.
template <class T>
void ExpectRegionsAtEveryEdgeMatchModel(DispatchFn<T> dispatch) {
    const int W = 17, H = 14;
    for (Pixels px : {Pixels::kFull, Pixels::kExtremes}) {
        for (CfaGrid grid = 0; grid < 4; ++grid) {
            const auto img = TestImage<T>(W, H, px, 10 + grid);
            for (int w = 1; w <= 7; ++w) {
                for (int h = 1; h <= 7; ++h) {
                    const int xs[] = {0, (W - w) / 2, W - w};
                    const int ys[] = {0, (H - h) / 2, H - h};
                    for (int xi = 0; xi < 3; ++xi) {
                        for (int yi = 0; yi < 3; ++yi) {
                            const RoiRect r{xs[xi], ys[yi], w, h};
                            const bool negative = (xi + yi + w) % 2 != 0;
                            const moxtest::Guard g = (w + h) % 2 ? moxtest::Guard::kStart : moxtest::Guard::kEnd;
                            const int32_t bufferStep = (negative ? -1 : 1) * int32_t{sizeof(T)} * (w + 6);
                            ASSERT_TRUE(
                                KernelMatchesModel(dispatch, img, W, H, grid, r, g, bufferStep, w * 7 + h, negative))
                                << "grid " << grid << " region {" << r.x << ", " << r.y << ", " << w << ", " << h
                                << "} " << (px == Pixels::kFull ? "random" : "0/largest")
                                << (negative ? ", negative steps" : "");
                        }
                    }
                }
            }
        }
    }
}

// The smallest images: 5 x 5 to 7 x 6 whole, and 1 x 1 regions on every
// pixel of a 5 x 5 image (half of them with negative image steps).
template <class T>
void ExpectSmallImagesMatchModel(DispatchFn<T> dispatch) {
    const int32_t sz = sizeof(T);
    for (CfaGrid grid = 0; grid < 4; ++grid) {
        for (int W = 5; W <= 7; ++W) {
            for (int H = 5; H <= 6; ++H) {
                const auto img = TestImage<T>(W, H, Pixels::kFull, 100 + W * 10 + H);
                EXPECT_TRUE(
                    KernelMatchesModel(dispatch, img, W, H, grid, {0, 0, W, H}, moxtest::Guard::kEnd, sz * (W + 6), 5))
                    << W << "x" << H << " grid " << grid;
            }
        }
        const auto img = TestImage<T>(5, 5, Pixels::kExtremes, 7);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_TRUE(KernelMatchesModel(dispatch, img, 5, 5, grid, {x, y, 1, 1}, moxtest::Guard::kStart, sz * 7,
                                               9, (x + y) % 2 != 0))
                    << x << ", " << y << " grid " << grid;
    }
}

// A border region gives what the same region gives inside an image padded
// by reflection (8 pixels on every side, so the padded region folds nothing).
template <class T>
void ExpectMirrorEquivalence(DispatchFn<T> dispatch) {
    const int W = 12, H = 10, pad = 8;
    const int PW = W + 2 * pad, PH = H + 2 * pad;
    const int32_t sz = sizeof(T);
    for (CfaGrid grid = 0; grid < 4; ++grid) {
        const auto img = TestImage<T>(W, H, Pixels::kFull, 40 + grid);
        std::vector<T> padded(size_t(PW) * PH);
        for (int y = 0; y < PH; ++y)
            for (int x = 0; x < PW; ++x)
                padded[size_t(y) * PW + x] =
                    img[size_t(AhdModel<T>::Reflect(y - pad, H - 1)) * W + AhdModel<T>::Reflect(x - pad, W - 1)];
        for (RoiRect r : {RoiRect{0, 0, 3, 4}, RoiRect{9, 0, 3, 10}, RoiRect{0, 7, 12, 3}, RoiRect{11, 9, 1, 1},
                          RoiRect{0, 0, 12, 10}, RoiRect{4, 0, 5, 1}}) {
            const int code = moxcc::ahd::SiteCodeAt(moxcc::ahd::kCfaGridToSiteCode[grid], r.x, r.y);
            std::vector<T> a(size_t(r.width) * r.height * 3), b(a.size());
            std::vector<T> buffer(size_t(30) * (r.width + 6));
            const RoiRect inner{r.x + pad, r.y + pad, r.width, r.height};
            dispatch(img.data(), sz * W, r, reinterpret_cast<uint8_t*>(a.data()), 3 * sz * r.width, buffer.data(),
                     sz * (r.width + 6), code, W - 1, H - 1);
            dispatch(padded.data(), sz * PW, inner, reinterpret_cast<uint8_t*>(b.data()), 3 * sz * r.width,
                     buffer.data(), sz * (r.width + 6), code, PW - 1, PH - 1);
            EXPECT_EQ(a, b) << "grid " << grid << " region " << r.x << ", " << r.y << ", " << r.width << ", "
                            << r.height;
        }
    }
}

}  // namespace ahdtest
