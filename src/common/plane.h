// Plane views, image sides and row walkers: how drivers and kernels find rows.
//
// A `Plane<T>` is row 0 of one plane and the signed distance in bytes from one
// row to the next; `Row(y)` forms the offset y * step in 64 bits, so no step
// or height can overflow it. A `Side<T, N>` is the N planes of one side of a
// conversion (1 for interleaved pixels, 2 for semi-planar Y + UV, 3 or 4 for
// planar data), each plane with its own step and its own vertical
// subsampling: row y of the image lies in row y >> vshift of the plane (a
// 4:2:0 chroma plane has vshift 1). An `Image<Src, Dst>` is both sides and the
// size, written with designated initialisers:
//
//     yuv::RGBToYUV_8u_C3R({.src = Interleaved(src, srcStep),
//                           .dst = Interleaved(dst, dstStep),
//                           .width = roi.width, .height = roi.height}, isa);
//
// Steps come in three units, chosen where the plane is made:
//   bytes (the default):      PlaneOf(p, step)
//   elements:                 PlaneOfElementStep(p, step)       (step * sizeof(T) bytes)
//   bytes, element by shift:  PlaneOfShiftedStep(p, step)       ((step >> log2 sizeof(T)) elements:
//                             the rule of the 16-bit and 32-bit families; a remainder of the
//                             byte step is dropped, a negative one rounds toward minus infinity)
// Every step is held as a 64-bit byte count, so `_L` exports pass theirs as
// they are.
//
// Walkers call a function per row, per row pair (4:2:0) or per group of K
// rows with the row pointers of every plane of both sides.
//
// This header is included by ISA files too. Its types carry data only (their
// few member functions are always inlined, so no out-of-line copy exists for
// the linker to share between an ISA file and a base file); its free
// functions live in an unnamed namespace, so every translation unit keeps its
// own copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace moxcc {

template <class T>
struct Plane {
    T* base;         // row 0
    ptrdiff_t step;  // bytes from a row to the next, signed

    // Row y, the byte offset formed in 64 bits. The address is formed as an
    // integer: a side's unused plane (null) has rows too, never dereferenced.
    [[gnu::always_inline]] inline T* Row(int64_t y) const {
        return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(base) + static_cast<uintptr_t>(y * step));
    }
};

// The row pointers of every plane of a side at one image row, plane order;
// `row` is what row kernels take (`const T* const* src`, `T* const* dst`).
template <class T, int N>
struct RowSet {
    T* row[N];
    [[gnu::always_inline]] inline T* operator[](int i) const { return row[i]; }
};

template <class T, int N>
struct Side {
    using Elem = T;
    static constexpr int kPlanes = N;
    Plane<T> plane[N];
    uint8_t vshift[N] = {};  // plane i holds image row y in its row y >> vshift[i]

    [[gnu::always_inline]] inline T* Row(int i, int64_t y) const { return plane[i].Row(y >> vshift[i]); }
    [[gnu::always_inline]] inline RowSet<T, N> Rows(int64_t y) const {
        RowSet<T, N> r;
        for (int i = 0; i < N; ++i) r.row[i] = Row(i, y);
        return r;
    }
};

// The sides of a conversion: read-only source planes, written destination planes.
template <class T, int N>
using SrcSide = Side<const T, N>;
template <class T, int N>
using DstSide = Side<T, N>;

// Both sides of a conversion and its size in pixels (Int: int for RoiSize,
// int64_t for RoiSize64).
template <class Src, class Dst, class Int = int>
struct Image {
    Src src;
    Dst dst;
    Int width, height;
};

// A row kernel: the rows of every source and destination plane, the width.
template <class S, class D>
using RowKernel = void (*)(const S* const* src, D* const* dst, int width);

namespace {

// ------------------------------------------------------------------ planes

template <class T>
constexpr Plane<T> PlaneOf(T* p, int64_t byteStep) {
    return {p, static_cast<ptrdiff_t>(byteStep)};
}
template <class T>
constexpr Plane<T> PlaneOfElementStep(T* p, int64_t elementStep) {
    return {p, static_cast<ptrdiff_t>(elementStep) * static_cast<ptrdiff_t>(sizeof(T))};
}
template <class T>
constexpr int ElementShift() {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    return sizeof(T) == 1 ? 0 : sizeof(T) == 2 ? 1 : sizeof(T) == 4 ? 2 : 3;
}
template <class T>
constexpr Plane<T> PlaneOfShiftedStep(T* p, int64_t byteStep) {
    return PlaneOfElementStep(p, byteStep >> ElementShift<T>());  // arithmetic shift: floor
}

// ------------------------------------------------------------------- sides

// Interleaved pixels: one plane.
template <class T>
constexpr Side<T, 1> Interleaved(T* p, int64_t step) {
    return {.plane = {PlaneOf(p, step)}};
}

// Interleaved pixels of a 16-bit or 32-bit family whose byte step becomes an
// element step by the arithmetic shift (PlaneOfShiftedStep).
template <class T>
constexpr Side<T, 1> InterleavedShifted(T* p, int64_t byteStep) {
    return {.plane = {PlaneOfShiftedStep(p, byteStep)}};
}

// N planes sharing one step (planar P3/P4 with one step, or planes whose rows
// lie back to back when the step is the row length).
template <int N, class T>
constexpr Side<T, N> Planar(T* const* planes, int64_t step) {
    Side<T, N> s{};
    for (int i = 0; i < N; ++i) s.plane[i] = PlaneOf(planes[i], step);
    return s;
}

// N planes, a step each (int32_t or int64_t steps).
template <int N, class T, class Step>
constexpr Side<T, N> Planar(T* const* planes, const Step* steps) {
    Side<T, N> s{};
    for (int i = 0; i < N; ++i) s.plane[i] = PlaneOf(planes[i], steps[i]);
    return s;
}

// A luma plane and an interleaved chroma plane (semi-planar P2), each with
// its own step; chroma rows subsampled by `chromaVshift`.
template <class T>
constexpr Side<T, 2> SemiPlanar(T* y, int64_t yStep, T* uv, int64_t uvStep, int chromaVshift = 0) {
    return {.plane = {PlaneOf(y, yStep), PlaneOf(uv, uvStep)}, .vshift = {0, static_cast<uint8_t>(chromaVshift)}};
}

// The same side with planes 1..N-1 subsampled vertically by 2^vshift (4:2:0: 1).
template <class T, int N>
constexpr Side<T, N> ChromaSubsampled(Side<T, N> s, int vshift = 1) {
    for (int i = 1; i < N; ++i) s.vshift[i] = static_cast<uint8_t>(vshift);
    return s;
}

// ----------------------------------------------------------------- walkers

// fn(const std::array<RowSet, K>& src, const std::array<RowSet, K>& dst, j)
// for groups j = 0 .. groups-1: rows K j .. K j + K - 1 of both sides (a
// subsampled plane gives its row (K j + k) >> vshift).
template <int K, class S, class D, class Fn>
void ForEachRowGroup(int64_t groups, const S& src, const D& dst, Fn&& fn) {
    using SrcRows = RowSet<typename S::Elem, S::kPlanes>;
    using DstRows = RowSet<typename D::Elem, D::kPlanes>;
    for (int64_t j = 0; j < groups; ++j) {
        std::array<SrcRows, K> s;
        std::array<DstRows, K> d;
        for (int k = 0; k < K; ++k) {
            s[k] = src.Rows(K * j + k);
            d[k] = dst.Rows(K * j + k);
        }
        fn(s, d, j);
    }
}

// fn(RowSet src, RowSet dst) for rows 0 .. h-1, in order.
template <class S, class D, class Fn>
void ForEachRow(int64_t h, const S& src, const D& dst, Fn&& fn) {
    for (int64_t y = 0; y < h; ++y) fn(src.Rows(y), dst.Rows(y));
}

// fn(pair src, pair dst, j) for row pairs j = 0 .. pairs-1 (rows 2j, 2j + 1;
// a chroma plane with vshift 1 gives row j for both).
template <class S, class D, class Fn>
void ForEachRowPair(int64_t pairs, const S& src, const D& dst, Fn&& fn) {
    ForEachRowGroup<2>(pairs, src, dst, fn);
}

// A row kernel over every row of an image.
template <class S, class D, class Int>
void RunRows(RowKernel<typename S::Elem, typename D::Elem> kernel, const Image<S, D, Int>& img) {
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { kernel(s.row, d.row, img.width); });
}

// The columns covered by whole blocks of `block` pixels: the usual split of a
// row between a kernel's block form and its per-pixel form.
template <class Int>
constexpr Int BlockColumns(Int w, Int block) {
    return w / block * block;
}

}  // namespace
}  // namespace moxcc
