// What every CIE export shares: the image types, the checks, the step units,
// the row dispatcher, the signed 16-bit reading, and the overlap tests.
//
// Checks: src null, dst null (StatusNullPointer), then width below 1, then
// height below 1 (StatusBadSize); steps are not tested. After the checks
// every export converts the whole image and returns StatusOk.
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
// Overlap: the whole-image kernels compare the bytes they read with the bytes
// they write over all rows (ImagesOverlap) and convert strictly pixel by
// pixel, in row order, when the two ranges meet. Vector row kernels convert
// a row whose source and destination overlap other than in place
// (RowsOverlapPartly) in the base kernel's order, block by block. The tests
// are always inlined: vector kernels make them, and an out-of-line copy
// compiled with the ISA flags would carry a name outside the ISA namespaces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc::cie {

// One interleaved plane on each side.
template <class T>
using In = SrcSide<T, 1>;
template <class T>
using Out = DstSide<T, 1>;
template <class S, class D>
using Interleaved2 = Image<In<S>, Out<D>>;

// A row kernel of interleaved pixels: the source and destination rows (one
// plane each), the width.
template <class S, class D>
using Row = RowKernel<S, D>;
// A whole-image kernel of interleaved pixels.
template <class S, class D>
using ImageKernel = void (*)(const Interleaved2<S, D>& img);

enum class StepUnit {
    kBytes,    // the byte step as it is
    kShifted,  // (byte step >> log2(sample size)) elements
};

namespace {

template <StepUnit U, class T>
constexpr Side<T, 1> SideOf(T* p, int64_t step) {
    if constexpr (U == StepUnit::kShifted) {
        return InterleavedShifted(p, step);
    } else {
        return Interleaved(p, step);
    }
}

// The checks of every interleaved CIE export, in their order.
template <class S, class D>
constexpr Status InterleavedChecks(const S* src, const D* dst, RoiSize roi) {
    return Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1));
}

// The body of an interleaved CIE export: the checks, then
// `Driver(image, isa)` with the steps in unit U.
template <auto Driver, StepUnit U, class S, class D>
Status InterleavedExport(const S* src, int srcStep, D* dst, int dstStep, RoiSize roi) {
    return Checked(InterleavedChecks(src, dst, roi), [&](Isa isa) {
        Driver(Interleaved2<S, D>{.src = SideOf<U>(src, srcStep),
                                  .dst = SideOf<U>(dst, dstStep),
                                  .width = roi.width,
                                  .height = roi.height},
               isa);
    });
}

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

// ------------------------------------------------------------ offset binary
constexpr int32_t FromOffsetBinary(int16_t s) { return int32_t{s} + 32768; }
constexpr int16_t ToOffsetBinary(int32_t u) { return static_cast<int16_t>(static_cast<uint16_t>(u ^ 0x8000)); }

// ------------------------------------------------------------------ overlap

// The bytes from `lo` to `hi` (both included), as addresses.
struct ByteRange {
    uintptr_t lo, hi;
};

[[gnu::always_inline]] constexpr bool Meet(ByteRange a, ByteRange b) { return a.hi >= b.lo && b.hi >= a.lo; }

// The bytes an image walk touches on one side, over all rows and for either
// sign of step: from the first byte of the first pixel of the lowest row to
// byte `lastByte` of the last pixel of the highest row (pixels `pixelBytes`
// apart).
template <class T>
[[gnu::always_inline]] inline ByteRange ImageBytes(const Plane<T>& p, int64_t w, int64_t h, int64_t pixelBytes,
                                                   int64_t lastByte) {
    const int64_t last = (h - 1) * static_cast<int64_t>(p.step);
    const uintptr_t base = reinterpret_cast<uintptr_t>(p.base);
    return {base + static_cast<uintptr_t>(std::min<int64_t>(0, last)),
            base + static_cast<uintptr_t>(std::max<int64_t>(0, last) + (w - 1) * pixelBytes + lastByte)};
}

// Whether a whole-image kernel's reads and writes meet: sources of
// `srcChannels` samples read up to their third sample, destinations written
// up to sample `dstWritten` (3, or 4 where the fourth is written). Every byte
// of those samples counts, so a destination that begins inside the last
// sample read is an overlap too.
template <class S, class D>
[[gnu::always_inline]] inline bool ImagesOverlap(const Interleaved2<S, D>& img, int srcChannels, int dstChannels,
                                                 int dstWritten) {
    const ByteRange s = ImageBytes(img.src.plane[0], img.width, img.height, srcChannels * int64_t{sizeof(S)},
                                   3 * int64_t{sizeof(S)} - 1);
    const ByteRange d = ImageBytes(img.dst.plane[0], img.width, img.height, dstChannels * int64_t{sizeof(D)},
                                   dstWritten * int64_t{sizeof(D)} - 1);
    return Meet(s, d);
}

// Whether one row's source bytes and destination bytes overlap other than in
// place (the same start and the same pixel size, where every pixel is read
// before its own bytes are written and no other pixel's).
[[gnu::always_inline]] inline bool RowsOverlapPartly(const void* src, int64_t srcBytes, const void* dst,
                                                     int64_t dstBytes) {
    const uintptr_t s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
    if (s == d && srcBytes == dstBytes) return false;
    return s < d + static_cast<uintptr_t>(dstBytes) && d < s + static_cast<uintptr_t>(srcBytes);
}

}  // namespace
}  // namespace moxcc::cie
