// Chroma plane resampling of planar YCbCr between 4:2:0 and the 1620
// (one chroma sample per 4 x 4 pixels) and 4:1:1 samplings: the rules, the
// column splits between the rounding mean A(x, y) = (x + y + 1) >> 1 and
// the truncating mean T(x, y) = (x + y) >> 1, the kernel set and the
// drivers. Luma is copied as it is; each chroma plane goes through one
// routine of rows. With W4 = w / 4 and in, out the chroma planes:
//   420 -> 1620  out[k][i] = in[2k][2i]
//   420 -> 411   out[2k][i] = in[k][2i], out[2k+1][i] = M(in[k][2i], in[k+1][2i]) for k < h/2 - 1,
//                the last two rows in[h/2-1][2i]; M = A for i < 32 floor(W4 / 32), else T
//   411 -> 420   out[j] = Stretch(in[2j])
//   1620 -> 420  out[2k] = Stretch(in[k]), out[2k+1] = StretchPair(in[k], in[k+1]) for k < h/4 - 1,
//                the last source row stretched, then each of its samples twice
// where, on rows a and c of W4 samples (a[W4] read as a[W4-1]), with M = A
// for i < 16 floor((W4 - 1) / 16), else T:
//   Stretch(a)        [2i] = a[i],         [2i+1] = M(a[i], a[i+1])
//   StretchPair(a, c) [2i] = M(a[i], c[i]), [2i+1] = M(M(a[i], a[i+1]), M(c[i], c[i+1]))
// Nothing leaves 0..255; nothing is saturated.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "ycbcr_sampling/sampling_means.h"
#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::ycbcr_sampling {
namespace {

constexpr uint8_t ChromaMean(bool rounding, int x, int y) { return rounding ? RoundingMean(x, y) : TruncatingMean(x, y); }

// The samples i below these take A, the others T.
constexpr int Chroma420To411Split(int w4) { return BlockColumns(w4, 32); }
constexpr int StretchSplit(int w4) { return BlockColumns(w4 - 1, 16); }

static_assert(Chroma420To411Split(32) == 32 && Chroma420To411Split(33) == 32);
static_assert(StretchSplit(18) == 16 && StretchSplit(17) == 16 && StretchSplit(16) == 0);

}  // namespace

// A row kernel with a column split: samples below `split` by A.
using SplitRow = void (*)(const uint8_t* const* src, uint8_t* const* dst, int n, int split);

struct ChromaPlaneRows {
    ByteRow evenBytes;      // {s} -> {e}, n samples: e[i] = s[2i]
    ByteRow doubleBytes;    // {a, a} -> {aa}, n samples: each twice
    SplitRow evenMeans;     // {a, b} -> {o}, n samples: o[i] = M(a[2i], b[2i])
    SplitRow stretch;       // {a} -> {o}, n source samples: Stretch(a)
    SplitRow stretchPair;   // {a, c} -> {o}, n source samples: StretchPair(a, c)
};
extern const KernelSets<ChromaPlaneRows> kChromaPlaneRows;

// Drivers, called after the checks (w a multiple of 4 and h of 4, of 2 to
// 4:1:1); planes Y, Cb, Cr on both sides, each with its own signed step.
void YCbCr1620To420_8u_P3R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>& img, Isa isa);
void YCbCr420To1620_8u_P3R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>& img, Isa isa);
void YCbCr411To420_8u_P3R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>& img, Isa isa);
void YCbCr420To411_8u_P3R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>& img, Isa isa);

}  // namespace moxcc::ycbcr_sampling

#define MOXCC_CHROMA_PLANE_ROWS_DECLARE                                                    \
    void EvenMeansRow(const uint8_t* const* s, uint8_t* const* d, int n, int split);       \
    void StretchRow(const uint8_t* const* s, uint8_t* const* d, int n, int split);         \
    void StretchRowPair(const uint8_t* const* s, uint8_t* const* d, int n, int split);

namespace moxcc::base::sampling {
MOXCC_CHROMA_PLANE_ROWS_DECLARE
}  // namespace moxcc::base::sampling

namespace moxcc::avx512::sampling {
MOXCC_CHROMA_PLANE_ROWS_DECLARE
}  // namespace moxcc::avx512::sampling

#undef MOXCC_CHROMA_PLANE_ROWS_DECLARE
