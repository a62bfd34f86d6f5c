// CubeRootApprox: the single-precision cube root of the LUV and Lab
// conversions, without division, power or library call, for arguments above
// the CIE threshold 0.008856 and up to about 1.
//
//   CubeRootApprox(x, table, i, N):
//     (c, r) = entry i of the table     (c ~ cbrt(x_i), r ~ 1/x_i, x_i just above x)
//     c2 = c * c;  e = fma(-c2, c, x);  t = r * e      (t = x/x_i - 1, negative)
//     S = fma(a_1, t, 1);  p = t
//     for k = 2 .. N:  p = p * t;  S = fma(a_k, p, S)    (the binomial series of (1 + t)^(1/3))
//     return c * S
//
// Tables (cube_root_tables.h): CubeRootStartTable, 128 pairs, for the index
// trunc(x * 65535/512); CubeRootStartTable129, 129 pairs, whose entry 128 =
// (1, 1) serves the index scale 128 at x = 1 .. 129/128. Which conversion
// takes which table, index rule and order is fixed by its family.
//
// The index: i = trunc(min(max(x * M, 0), last)), the product and the clamp
// in float. Arguments in [0, 1] (all that 8-bit and 16-bit sources give, and
// floats in range) keep the index trunc(x * M); a float sample above 1,
// negative or NaN would index past the table, where a gather faults, so the
// clamp keeps every index inside it (NaN takes entry 0: the max with 0
// comes first). Such pixels take the linear segment or a finite cube root of
// a clamped entry; the result then depends on nothing outside the table.
//
// The 16-bit LUV code rule takes i = n >> 9 from a luminance q on the
// 0..65535 scale; CubeRootCodeIndex clamps q to [0, 65535] in float before
// the conversion, for the same reason.
//
// The forms are templates over a lane vocabulary (common/lanes.h): base code
// instantiates them with fp::ScalarLanes<float>, vector code with
// fp::VectorLanes<float>, and both compute the same bits.
#pragma once

#include <cstdint>

#include "cie/cie_constants.h"
#include "cie/cube_root_tables.h"
#include "common/lanes.h"

namespace moxcc::cie {

// a_1 .. a_8 of (1 + t)^(1/3) = 1 + t/3 - t^2/9 + 5 t^3/81 - ...
inline constexpr float CubeRootSeries[8] = {
    F32(0x3EAAAAAB),  // 1/3        0.33333334
    F32(0xBDE38E39),  // -1/9       -0.11111111
    F32(0x3D7CD6EA),  // 5/81       0.061728396
    F32(0xBD288F47),  // -10/243    -0.041152265
    F32(0x3CF7388A),  // 22/729     0.030178327
    F32(0xBCC0486B),  // -154/6561  -0.023472032
    F32(0x3C9BA857),  // 374/19683  0.019001169
    F32(0xBC81B6F3),  // -935/59049 -0.015834307
};

// Index scales: 65535/512 (exact in single precision) and 128.
inline constexpr float kStartScale = F32(0x42FFFF00);  // 127.998046875
inline constexpr float kStartScale129 = 128.0f;

// A start table with the last index it may be read at. A form reads the
// pairs of its lanes through Pair (vector code may hold the table in
// registers instead: cie/cube_root_avx512.inc).
struct StartTable {
    const float* pairs;
    float last;

    template <class L>
    void Pair(typename L::I i, typename L::V& c, typename L::V& r) const {
        L::Pair(pairs, i, c, r);
    }
};
inline constexpr StartTable kStartTable = {CubeRootStartTable, 127.0f};
inline constexpr StartTable kStartTable129 = {CubeRootStartTable129, 128.0f};

namespace {

// trunc(min(max(x * scale, 0), last)): the entry of x, always inside the
// table (`starts`: a StartTable, or anything with its `last` and Pair).
template <class L, class Starts>
MOXCC_INLINE typename L::I CubeRootIndex(typename L::V x, float scale, const Starts& starts) {
    return L::Truncate(L::Min(L::Max(x * L::K(scale), L::K(0.0)), L::K(starts.last)));
}

// The code rule's luminance code, q clamped to [0, 65535] first; the caller
// converts it (by truncation or to nearest, as its kernel states) and takes
// the entry as code >> 9.
template <class L>
MOXCC_INLINE typename L::V CubeRootCodeClamp(typename L::V q) {
    return L::Min(L::Max(q, L::K(0.0)), L::K(65535.0));
}

// The series of order N (4, 6 or 8) around the entry (c, r); `series` holds
// a_1 .. a_N.
template <class L, int N>
MOXCC_INLINE typename L::V CubeRootSeriesAt(typename L::V x, typename L::V c, typename L::V r, const float* series) {
    static_assert(N >= 2 && N <= 8);
    using V = typename L::V;
    const V c2 = c * c;
    const V t = r * L::Fnma(c2, c, x);
    V s = L::Fma(L::K(series[0]), t, L::K(1.0));
    V p = t;
    for (int k = 1; k < N; ++k) {
        p = p * t;
        s = L::Fma(L::K(series[k]), p, s);
    }
    return c * s;
}

// CubeRootApprox(x, table, trunc(x * scale) clamped, N).
template <class L, int N, class Starts>
MOXCC_INLINE typename L::V CubeRootApprox(typename L::V x, float scale, const Starts& starts, const float* series) {
    typename L::V c, r;
    starts.template Pair<L>(CubeRootIndex<L>(x, scale, starts), c, r);
    return CubeRootSeriesAt<L, N>(x, c, r, series);
}

}  // namespace
}  // namespace moxcc::cie
