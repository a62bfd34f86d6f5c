// Filtered 4:2:0 conversions: YCbCr 4:2:0 to packed or planar 4:2:2 with
// vertical filtering, and to planar 4:2:0 smoothed vertically. The forms,
// the column splits that assign them, the slice positions, the kernel sets
// and the drivers. Every kernel (base and vector) computes exactly these
// bytes; base kernels call the forms per sample, tests use them as the
// oracle.
//
// Luma [1 2 1]/4 of a column's samples a (above), c (the row) and b
// (below); an edge row has no sample beyond the frame and takes its own in
// its place (a = c at the top, b = c at the bottom). Chroma: the mean of two
// 4:2:0 chroma rows, sample for sample (Cb and Cr alike). Three forms, each
// assigned to columns by the kernel that writes the row:
//   block        avg(avg(c, a), avg(c, b))       chroma avg(x, y)        avg(x, y) = (x + y + 1) >> 1
//   truncating   (a + 2c + b) >> 2               chroma (x + y) >> 1
//   biased       min(255, (a + 2c + b + 4) >> 2) chroma (x + y) >> 1     (saturated by the table)
// The block form is nested rounding byte averages, the way a vector block
// computes it without any intermediate wider than a byte: it equals
// (a + 2c + b + 3) >> 2 or one more. The biased form lifts a flat v to v + 1.
//
// The 4-tap interpolation of the planar 4:2:2 destinations: with C[j] the
// 4:2:0 chroma rows (indices clamped to 0 .. n-1), 4:2:2 row 2j is C[j] and
// row 2j+1 is clamp((9 (C[j] + C[j+1]) - (C[j-1] + C[j+2]) + 8) >> 4, 0, 255),
// the shift arithmetic. One form for every column.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "frame/saturation_table.h"
#include "moxcc.h"
#include "ycbcr_sampling/sampling_means.h"
#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::ycbcr_sampling {

// The form of the columns after a row's blocks.
enum class Rest : uint8_t { kTruncating, kBiased };

// Columns [0, split) of a row take the block form, [split, n) `rest`.
struct Forms {
    int split;
    Rest rest;
};

enum class SlicePosition { kNone, kTop, kMiddle, kBottom, kWhole };

namespace {

// ------------------------------------------------------------------ forms

constexpr uint8_t LumaBlock(int a, int c, int b) { return RoundingMean(RoundingMean(c, a), RoundingMean(c, b)); }
constexpr uint8_t LumaTruncating(int a, int c, int b) { return static_cast<uint8_t>((a + 2 * c + b) >> 2); }
inline uint8_t LumaBiased(int a, int c, int b) { return Saturate8((a + 2 * c + b + 4) >> 2); }

// Luma and chroma of a column by its forms: `block` for the columns below
// the split.
inline uint8_t FilteredLuma(bool block, Rest rest, int a, int c, int b) {
    return block ? LumaBlock(a, c, b) : rest == Rest::kBiased ? LumaBiased(a, c, b) : LumaTruncating(a, c, b);
}
constexpr uint8_t FilteredChroma(bool block, int x, int y) { return block ? RoundingMean(x, y) : TruncatingMean(x, y); }

constexpr uint8_t FourTap(int before, int c0, int c1, int after) {
    return Clamp8((9 * (c0 + c1) - (before + after) + 8) >> 4);
}

static_assert(LumaBlock(0, 0, 1) == 1 && LumaTruncating(0, 0, 1) == 0);
static_assert(LumaBlock(16, 16, 16) == 16 && LumaTruncating(16, 16, 16) == 16);
// Chroma rows 0, 0, 255, 255: odd rows 0 (from -16), 128, 255 (from 271), 255.
static_assert(FourTap(0, 0, 0, 255) == 0 && FourTap(0, 0, 255, 255) == 128 && FourTap(0, 255, 255, 255) == 255 &&
              FourTap(255, 255, 255, 255) == 255);

// ------------------------------------------------------------- splits

// The filtered 4:2:0 to packed 4:2:2 conversion: blocks of 32 pixels in the
// inner rows, of 8 in the edge rows of the slice kernels, none in the edge
// rows of a whole frame.
constexpr int PackedInnerSplit(int w) { return BlockColumns(w, 32); }
constexpr int PackedSliceEdgeSplit(int w) { return BlockColumns(w, 8); }
// The filtered 4:2:0 to planar 4:2:0 conversion: 16 luma pixels, and 16
// samples of each chroma plane (w / 2 of them per row).
constexpr int Planar420LumaSplit(int w) { return BlockColumns(w, 16); }
constexpr int Planar420ChromaSplit(int w) { return BlockColumns(w / 2, 16); }

// ------------------------------------------------------------ slices

// The slice argument, tested in this order: 16, 4 and 1 exactly, then any
// value with bits 0, 2 and 4 set (the whole frame in one call).
constexpr SlicePosition DecodeSlicePosition(uint32_t v) {
    if (v == FilterSliceBottom) return SlicePosition::kBottom;
    if (v == FilterSliceMiddle) return SlicePosition::kMiddle;
    if (v == FilterSliceTop) return SlicePosition::kTop;
    constexpr uint32_t kAll = FilterSliceTop | FilterSliceMiddle | FilterSliceBottom;
    return (v & kAll) == kAll ? SlicePosition::kWhole : SlicePosition::kNone;
}
static_assert(DecodeSlicePosition(FilterSliceWhole) == SlicePosition::kWhole && DecodeSlicePosition(0xffffffffu) == SlicePosition::kWhole);
static_assert(DecodeSlicePosition(5) == SlicePosition::kNone && DecodeSlicePosition(0) == SlicePosition::kNone);

// Whether the planar 4:2:0 conversion takes its aligned kernels, on the
// caller's values: width mod 64 and height mod 16 of 0 or 1, the luma step a
// multiple of 16, the chroma steps multiples of 32, every pointer 16-byte
// aligned. Of its slices only the bottom one gives other bytes (its block
// form in place of the truncating one).
inline bool Planar420Aligned(int32_t width, int32_t height, const uint8_t* srcY, int32_t srcYStep,
                             const uint8_t* srcUV, int32_t srcUVStep, const uint8_t* const dst[3],
                             const int32_t dstStep[3]) {
    const auto at16 = [](const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; };
    bool ok = width % 64 <= 1 && height % 16 <= 1 && (srcYStep & 15) == 0 && (srcUVStep & 31) == 0 && at16(srcY) &&
              at16(srcUV);
    for (int p = 0; p < 3; ++p) ok = ok && (dstStep[p] & 31) == 0 && at16(dst[p]);
    return ok;
}

}  // namespace

// ----------------------------------------------------------- kernel sets

// Row kernels with forms: the rows of their sources and destinations in the
// order listed, a count n, the forms of the columns.
using FilterRow = void (*)(const uint8_t* const* src, uint8_t* const* dst, int n, Forms forms);

struct Filter420Rows {
    // {Y[r-1], Y[r], Y[r+1], Y[r+2], C, C'} -> packed rows {P[r], P[r+1]} (Y0 Cb Y1 Cr), n pixels (even):
    // luma of row r from rows r-1, r, r+1 and of row r+1 from r, r+1, r+2; chroma of both the mean of C, C'.
    FilterRow packedRowPair;
    // {Y[r-1], Y[r], Y[r+1]} -> {Y'[r]}, n pixels.
    FilterRow lumaRow;
    // {UV, UV'} (Cb, Cr pairs) -> {Cb, Cr}, n samples per plane: the means of the pairs' bytes.
    FilterRow chromaRow;
    // {C[j-1], C[j], C[j+1], C[j+2]} -> 4:2:2 rows {2j, 2j+1}, n samples.
    ByteRow fourTap;
    // The same on rows of Cb, Cr pairs -> {Cb 2j, Cr 2j, Cb 2j+1, Cr 2j+1}, n samples per plane.
    ByteRow fourTapPairs;
};
extern const KernelSets<Filter420Rows> kFilter420Rows;

// ---------------------------------------------------------------- drivers
// Called after the checks with the converted size (an even width; an even
// height, a multiple of 8 for the 4-tap conversions) and the caller's
// pointers.

void YCbCr420ToYCbCr422_Filter_8u_P2C2R(const Image<SrcSide<uint8_t, 2>, DstSide<uint8_t, 1>>& img,
                                        SlicePosition position, Isa isa);
void YCbCr420ToYCbCr422_Filter_8u_P2P3R(const Image<SrcSide<uint8_t, 2>, DstSide<uint8_t, 3>>& img, Isa isa);
// chromaOrderFlag 0: source planes Y, Cb, Cr; 1: Y, Cr, Cb.
void YCbCr420ToYCbCr422_Filter_8u_P3R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>& img,
                                      int chromaOrderFlag, Isa isa);
// `aligned`: Planar420Aligned on the caller's arguments.
void YCbCr420ToYCrCb420_Filter_8u_P2P3R(const Image<SrcSide<uint8_t, 2>, DstSide<uint8_t, 3>>& img,
                                        SlicePosition position, bool aligned, Isa isa);

}  // namespace moxcc::ycbcr_sampling

#define MOXCC_FILTER420_ROWS_DECLARE                                                                           \
    void FilterPackedRowPair(const uint8_t* const* s, uint8_t* const* d, int n, ycbcr_sampling::Forms forms); \
    void FilterLumaRow(const uint8_t* const* s, uint8_t* const* d, int n, ycbcr_sampling::Forms forms);       \
    void FilterChromaRow(const uint8_t* const* s, uint8_t* const* d, int n, ycbcr_sampling::Forms forms);     \
    void FourTapRows(const uint8_t* const* s, uint8_t* const* d, int n);                                       \
    void FourTapPairRows(const uint8_t* const* s, uint8_t* const* d, int n);

namespace moxcc::base::sampling {
MOXCC_FILTER420_ROWS_DECLARE
}  // namespace moxcc::base::sampling

namespace moxcc::avx512::sampling {
MOXCC_FILTER420_ROWS_DECLARE
}  // namespace moxcc::avx512::sampling

#undef MOXCC_FILTER420_ROWS_DECLARE
