// What every CIE export shares: the image types, the checks, the step units,
// the row dispatcher, the signed 16-bit reading, and the overlap tests.
//
// Checks (InterleavedChecks of common/interleaved.h): src null, dst null
// (StatusNullPointer), then width below 1, then height below 1
// (StatusBadSize); steps are not tested. After the checks every export
// converts the whole image and returns StatusOk.
//
// Step units: the 8-bit, the Lab and most LUV exports take their byte steps as
// they are (sign-extended); the 16-bit XYZ and LUV exports and a few float ones
// turn each byte step into an element step by an arithmetic shift
// (StepUnit::kShifted: a 16-bit byte step of 7 acts as 6, -3 as -4; a float
// step of 13 as 12). Row offsets are 64-bit (Plane::Row).
//
// Row dispatcher (RunRowsBy8): the row kernel for eight rows per pass, then
// the remaining height mod 8 rows, top row first; the grouping changes
// nothing but the loop.
//
// Signed 16-bit samples are offset binary: s stands for s + 32768 on the
// 0..65535 scale, and a result u is stored as u XOR 0x8000.
//
// Overlap (common/overlap.h): the whole-image kernels compare the bytes they
// read with the bytes they write over all rows (InterleavedOverlap) and
// convert strictly pixel by pixel, in row order, when the two ranges meet.
// Vector row kernels convert a row whose source and destination overlap other
// than in place (RowsOverlapPartly) in the base kernel's order, block by
// block.
#pragma once

#include <cstdint>

#include "common/interleaved.h"
#include "common/overlap.h"
#include "common/plane.h"

namespace moxcc::cie {

// A row kernel of interleaved pixels: the source and destination rows (one
// plane each), the width.
template <class S, class D>
using Row = RowKernel<S, D>;
// A whole-image kernel of interleaved pixels.
template <class S, class D>
using ImageKernel = void (*)(const Interleaved2<S, D>& img);

namespace {

// The row kernel over every row: eight rows per pass, then the rest.
template <class S, class D>
void RunRowsBy8(Row<S, D> kernel, const Interleaved2<S, D>& img) {
    const int64_t groups = img.height / 8;
    ForEachRowGroup<8>(groups, img.src, img.dst, [&](const auto& s, const auto& d, int64_t) {
        for (int k = 0; k < 8; ++k) kernel(s[k].row, d[k].row, img.width);
    });
    for (int64_t y = groups * 8; y < img.height; ++y) {
        const auto s = img.src.Rows(y);
        const auto d = img.dst.Rows(y);
        kernel(s.row, d.row, img.width);
    }
}

}  // namespace
}  // namespace moxcc::cie
