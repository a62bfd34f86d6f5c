// Tone mapping of float images to 8 bits: the level measures (maximum, sum),
// the per-pixel maps, the row addressing rules, the fill decision, the
// kernel sets and the drivers. Base and vector kernels compute exactly these
// bits; tests use them as the oracle.
//
// Linear map (level M, the maximum): p = (255 x) * (1 / M), each product and
// the division in single precision in the thread's MXCSR mode; the byte is
// the low 8 bits of p truncated (cvttss2si: NaN or out of range gives
// INT_MIN, whose low byte is 0), except that a finite x whose 255 x
// overflows to +infinity gives 255.
// Mean map (level m, the mean, in double): s = (float)(127.5 / m), p = x * s;
// the byte is p truncated and saturated to 0..255 (p at or above 2^31 gives
// 255, a NaN p 0): written as trunc(min(max(p, 0), 255)) with the minps and
// maxps rules, which is the same for every p.
//
// Levels:
// - the maximum: 16 running maxima (lanes), each starting from the first
//   sample of the ROI; sample x of every row goes to lane x mod 16, in row
//   order, by lane = max(lane, sample) (maxps: lane > sample ? lane :
//   sample, so a NaN sample replaces the lane and the next sample replaces
//   the NaN); the lanes fold by halves, max(lane i, lane i + h) for h = 8,
//   4, 2, 1;
// - the sum of a ROI up to 16 samples wide: double, per row eight lanes from
//   0 take the first 8 floor(w / 8) samples (sample j to lane j mod 8), fold
//   as ((V0 + V4) + (V2 + V6)) + ((V1 + V5) + (V3 + V7)) into the total,
//   then the rest of the row one at a time;
// - the sum of a wider ROI: single precision, three partial sums S16, S8 and
//   S4 from 0 over the whole ROI. Each row gives its blocks of 16 samples to
//   S16, then a block of 8 to S8 if 8 remain, then a block of 4 to S4 if 4
//   remain, then its last 0..3 samples to the first lanes of S4. The end:
//   E = (S8 + S16 low) + S16 high, Q = E low + (S4 + E high),
//   (Q0 + Q2) + (Q1 + Q3).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "common/float_ops.h"
#include "common/kernel_sets.h"
#include "common/pixel_io.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc::point_ops {

// Kernels on whole images (the levels) and on rows (the maps). Source rows of
// the level kernels lie `srcStep` bytes apart (any multiple: a row need not
// start on a 4-byte boundary).
struct ToneMapKernels {
    float (*max)(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height);
    double (*sumNarrow)(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height);  // width <= 16
    float (*sumWide)(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height);     // width >= 17
    void (*linearRow)(const float* src, uint8_t* dst, int64_t width, float inv);
    void (*meanRow)(const float* src, uint8_t* dst, int64_t width, float s);
};

using ToneIn = Side<const float, 1>;
using ToneOut = Side<uint8_t, 1>;

// Drivers, called after the checks: the level, then StatusNegativeLevel
// (nothing written), a zero fill, or the map. `isa` picks the code.
Status ToneMapLinear_32f8u_C1R(const Image<ToneIn, ToneOut>& img, Isa isa);
Status ToneMapMean_32f8u_C1R(const Image<ToneIn, ToneOut>& img, Isa isa);

// Sets every byte of the ROI to `value`: whole 64-byte blocks of each row
// past the caches for large ROIs (tone::ChooseFill), the rest with ordinary
// stores; a store fence after a streaming fill.
void FillImage8u(uint8_t value, uint8_t* dst, int64_t dstStep, RoiSize roi);

}  // namespace moxcc::point_ops

namespace moxcc::point_ops::tone {
// The folds of the levels' lanes, one compiled copy (base code) for every
// code path: the maximum's 16 lanes, max(lane i, lane i + h) for h = 8, 4,
// 2, 1; the wide sum's E = (S8 + S16 low) + S16 high, Q = E low + (S4 +
// E high), (Q0 + Q2) + (Q1 + Q3).
float FoldMax(const float lane[16]);
float FoldWideSum(const float s16[16], const float s8[8], const float s4[4]);
}  // namespace moxcc::point_ops::tone

namespace moxcc::base {
float ToneImageMax(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height);
double ToneImageSumNarrow(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height);
float ToneImageSumWide(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height);
void ToneMapLinearRow(const float* src, uint8_t* dst, int64_t width, float inv);
void ToneMapMeanRow(const float* src, uint8_t* dst, int64_t width, float s);
}  // namespace moxcc::base

namespace moxcc::avx512 {
float ToneImageMax(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height);
float ToneImageSumWide(const float* src, ptrdiff_t srcStep, int32_t width, int32_t height);
void ToneMapLinearRow(const float* src, uint8_t* dst, int64_t width, float inv);
void ToneMapMeanRow(const float* src, uint8_t* dst, int64_t width, float s);
}  // namespace moxcc::avx512

namespace moxcc::point_ops::tone {
namespace {

// 2^-126, the smallest normal float, and the same value as a double.
inline constexpr float kFltMin = 0x1p-126f;
inline constexpr double kFltMinDouble = 0x1p-126;
static_assert(kFltMin == std::numeric_limits<float>::min() && kFltMinDouble == double{kFltMin});

inline constexpr int kMaxLanes = 16;
inline constexpr int kNarrowSumMaxWidth = 16;  // wider ROIs sum in single precision

// ------------------------------------------------------------- row rules
// Byte offsets of source row y, in 64 bits; the three agree when srcStep is
// a multiple of 4.
constexpr int64_t LevelRowOffset(int64_t y, int64_t srcStep) { return y * srcStep; }  // the maximum, the narrow sum
constexpr int64_t WideSumRowOffset(int64_t y, int64_t srcStep) { return 4 * y * (srcStep >> 2); }
constexpr int64_t MapRowOffset(int64_t y, int64_t srcStep) { return 4 * ((y * srcStep) >> 2); }

// A map row must go pixel by pixel from the left when its destination bytes
// overlap its source floats and start after them: a vector step would read
// floats that earlier steps have overwritten. (When the destination starts at
// or before the source, as in place, every float is read before a byte lands
// on it either way.)
inline bool RowNeedsPixelOrder(const float* src, const uint8_t* dst, int64_t width) {
    const uintptr_t s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
    const uintptr_t n = static_cast<uintptr_t>(width);
    return d > s && d < s + 4 * n;
}

template <class T>
inline const T* At(const T* base, int64_t byteOffset) {
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(base) + byteOffset);
}

// --------------------------------------------------------------- the maps

inline uint8_t LinearByte(float x, float inv) {
    const float scaled = 255.0f * x;
    int32_t t = fp::TruncateToInt32(scaled * inv);
    if (scaled == std::numeric_limits<float>::infinity() && x != scaled) t = 255;  // finite x, 255 x overflowed
    return static_cast<uint8_t>(t);
}

inline uint8_t MeanByte(float x, float s) {
    return static_cast<uint8_t>(fp::TruncateToInt32(fp::Min(fp::Max(x * s, 0.0f), 255.0f)));
}

inline float MeanScale(double mean) { return static_cast<float>(127.5 / mean); }

// The row of a wide sum: its blocks of 16, 8, 4 and 0..3 samples.
struct WideSumRowSplit {
    int32_t blocks16, has8, has4, rest;
    int32_t at8, at4, atRest;  // first sample of each part
};
constexpr WideSumRowSplit SplitWideSumRow(int32_t w) {
    WideSumRowSplit s{};
    s.blocks16 = w / 16;
    int32_t x = 16 * s.blocks16;
    s.at8 = x;
    s.has8 = w - x >= 8;
    x += 8 * s.has8;
    s.at4 = x;
    s.has4 = w - x >= 4;
    x += 4 * s.has4;
    s.atRest = x;
    s.rest = w - x;
    return s;
}

// The narrow sum (width 1..16), in double.
inline double SumNarrow(const float* src, ptrdiff_t srcStep, int32_t w, int32_t h) {
    double total = 0.0;
    const int32_t lanesUsed = w / 8 * 8;
    for (int32_t y = 0; y < h; ++y) {
        const float* row = At(src, LevelRowOffset(y, srcStep));
        if (lanesUsed > 0) {
            double v[8] = {};
            for (int32_t j = 0; j < lanesUsed; ++j) v[j % 8] = v[j % 8] + double{LoadSample(row + j)};
            total = total + (((v[0] + v[4]) + (v[2] + v[6])) + ((v[1] + v[5]) + (v[3] + v[7])));
        }
        for (int32_t j = lanesUsed; j < w; ++j) total = total + double{LoadSample(row + j)};
    }
    return total;
}

// -------------------------------------------------------------- the fill

// The zero fill streams its 64-byte blocks past the caches when the ROI is at
// least kFillStreamMinArea bytes and at least the largest cache, and always
// when width and height together have 32 bits or more (the area may not fit
// in 32 bits; the rows are then never merged).
inline constexpr int32_t kFillStreamMinArea = 0x600001;

constexpr int BitLength(uint32_t v) { return v == 0 ? 0 : 32 - __builtin_clz(v); }

struct FillPlan {
    bool stream;
    bool oneRow;  // the rows lie back to back (width == dstStep): one row of width * height bytes
};

// `ask()` gives the core library's cache answer ({status, size}); it is called
// exactly when the area reaches kFillStreamMinArea.
template <class AskCache>
FillPlan ChooseFill(int32_t width, int32_t height, int64_t dstStep, AskCache&& ask) {
    if (BitLength(static_cast<uint32_t>(width)) + BitLength(static_cast<uint32_t>(height)) >= 32) {
        return {true, false};
    }
    const int32_t area = width * height;  // below 2^31: the bit lengths add up to 31 at most
    const bool oneRow = width == dstStep;
    if (area < kFillStreamMinArea) return {false, oneRow};
    const auto answer = ask();
    return {answer.status == 0 && area >= answer.size, oneRow};
}

}  // namespace
}  // namespace moxcc::point_ops::tone
