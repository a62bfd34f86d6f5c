// What the YCbCr sampling and layout families share: the size rule that
// turns streaming stores on, the alignment and overlap tests of their
// drivers, the luma copy through RowCopy and the plane sides they take.
#pragma once

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/checks.h"
#include "common/plane.h"
#include "frame/copy.h"
#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc::ycbcr_sampling {

// The sides of the conversions: bytes, read-only sources.
using In1 = SrcSide<uint8_t, 1>;  // packed 4:2:2 rows
using In2 = SrcSide<uint8_t, 2>;  // Y and interleaved chroma pairs
using In3 = SrcSide<uint8_t, 3>;  // Y, Cb, Cr (or Y, Cr, Cb) planes, a step each
using Out1 = DstSide<uint8_t, 1>;
using Out2 = DstSide<uint8_t, 2>;
using Out3 = DstSide<uint8_t, 3>;

namespace {

// Whether a * b reaches `threshold`, on the exact product: the drivers'
// streaming rules compare byte counts such as the sum of the row steps times
// the height, which overflow 32 (and, for four steps, 64) bits.
constexpr bool ProductAtLeast(int64_t a, int64_t b, int64_t threshold) {
    return static_cast<__int128>(a) * b >= threshold;
}

// The streaming rules: 16-byte alignment of a pointer or a step.
inline bool Aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }
constexpr bool Aligned16(int64_t step) { return (step & 15) == 0; }

// Luma rows 0 .. h-1 of `w` bytes through RowCopy, top to bottom, with one
// nonTemporal value for the whole call, by the call's code path.
inline void CopyRows(const Plane<const uint8_t>& src, const Plane<uint8_t>& dst, int64_t w, int64_t h,
                     int32_t nonTemporal, Isa isa) {
    for (int64_t y = 0; y < h; ++y) RowCopy(src.Row(y), dst.Row(y), static_cast<uint32_t>(w), nonTemporal, isa);
}

// The bytes that `h` rows of `len` bytes, `step` apart from `p` on, span.
struct Span {
    uintptr_t lo, hi;  // [lo, hi)
};
inline Span RowsSpan(const void* p, ptrdiff_t step, int64_t h, int64_t len) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(p);
    const int64_t last = (h - 1) * static_cast<int64_t>(step);
    return {base + static_cast<uintptr_t>(last < 0 ? last : 0),
            base + static_cast<uintptr_t>((last > 0 ? last : 0) + len)};
}
inline bool Overlap(const Span& a, const Span& b) { return a.lo < b.hi && b.lo < a.hi; }

// The two chroma planes of a side in the order a kernel takes them: as
// given, or exchanged (a ChromaOrderFlag picking the other order). A plane
// moves with its own step.
template <class T>
struct ChromaPair {
    Plane<T> first, second;
};
template <class T, int N>
constexpr ChromaPair<T> Chroma(const Side<T, N>& s, bool exchanged) {
    static_assert(N == 3);
    return exchanged ? ChromaPair<T>{s.plane[2], s.plane[1]} : ChromaPair<T>{s.plane[1], s.plane[2]};
}

// The body of an export without a height test: its own checks, then a
// height below 1 converts nothing and gives StatusOk before the step arrays
// are looked at (`stepChecks`: null step arrays, which the conversions would
// read), then the driver.
template <class Driver>
Status CheckedRows(Status checks, int32_t height, Status stepChecks, Driver&& driver) {
    if (checks != StatusOk || height < 1) return checks;
    return Checked(stepChecks, driver);
}

// Whether a call streams its packed rows: a destination pointer and step on
// 16-byte multiples and a byte count (`bytesPerRow` times the rows) of at
// least `threshold`.
inline bool Streams(const void* dst, int64_t dstStep, int64_t bytesPerRow, int64_t rows, int64_t threshold) {
    return rows > 0 && Aligned16(dst) && Aligned16(dstStep) && ProductAtLeast(bytesPerRow, rows, threshold);
}

// The one store fence of a call whose rows streamed.
inline void FenceStreams(bool streamed) {
    if (streamed) _mm_sfence();
}

}  // namespace
}  // namespace moxcc::ycbcr_sampling
