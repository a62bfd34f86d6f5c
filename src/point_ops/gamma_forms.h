// BT.709 gamma correction by table: every converted sample s of an 8u or
// 16u image becomes table[s], the table of its depth and direction (forward:
// Bt709GammaTable, Bt709ForwardTable16u; inverse: Bt709InverseTable8u,
// Bt709InverseTable16u). C3 rows and planes convert every sample, AC4 rows
// samples 0, 1 and 2 of each pixel (sample 3 is neither read nor written);
// planar images plane 0 whole, then plane 1, then plane 2.
//
// The result is that of converting the samples one at a time in that order:
// a destination that shares memory with its source other than in place
// (the same start and step) is converted by the base rows in that order.
#pragma once

#include <cstdint>

#include "common/bt709_gamma_table.h"
#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "point_ops/gamma_tables.h"

namespace moxcc::point_ops {

// The tables by depth and direction.
template <class T>
struct GammaTables;
template <>
struct GammaTables<uint8_t> {
    static constexpr const uint8_t* kForward = Bt709GammaTable.data();
    static constexpr const uint8_t* kInverse = Bt709InverseTable8u.data();
};
template <>
struct GammaTables<uint16_t> {
    static constexpr const uint16_t* kForward = Bt709ForwardTable16u.data();
    static constexpr const uint16_t* kInverse = Bt709InverseTable16u.data();
};

// n samples back to back (a C3 row, a plane row, or packed rows as one):
// dst[i] = table[src[i]] for i = 0 .. n-1, ascending; in place when dst is src.
template <class T>
using GammaRunKernel = void (*)(const T* src, T* dst, int64_t n, const T* table);
// `width` AC4 pixels: samples 4k, 4k+1, 4k+2 through the table, 4k+3 untouched.
template <class T>
using GammaAC4Kernel = void (*)(const T* src, T* dst, int64_t width, const T* table);

template <class T>
struct GammaTableKernels {
    GammaRunKernel<T> run;
    GammaAC4Kernel<T> ac4;
};

template <class T>
using GammaIn = Side<const T, 1>;
template <class T>
using GammaOut = Side<T, 1>;
template <class T>
using GammaIn3 = Side<const T, 3>;
template <class T>
using GammaOut3 = Side<T, 3>;

// Drivers, after the checks; `table` is the export's (forward or inverse).
// C3 (in place too): rows with steps of exactly 3 * width samples on both
// sides are one run.
template <class T>
void GammaTable_C3R(const Image<GammaIn<T>, GammaOut<T>>& img, const T* table, Isa isa);
template <class T>
void GammaTable_AC4R(const Image<GammaIn<T>, GammaOut<T>>& img, const T* table, Isa isa);
template <class T>
void GammaTable_P3R(const Image<GammaIn3<T>, GammaOut3<T>>& img, const T* table, Isa isa);

}  // namespace moxcc::point_ops

// Kernels of each code path, one overload per sample type.
#define MOXCC_GAMMA_TABLE_KERNELS(T)                                     \
    void GammaTableRun(const T* src, T* dst, int64_t n, const T* table); \
    void GammaTableAC4(const T* src, T* dst, int64_t width, const T* table);
namespace moxcc::base {
MOXCC_GAMMA_TABLE_KERNELS(uint8_t)
MOXCC_GAMMA_TABLE_KERNELS(uint16_t)
}  // namespace moxcc::base
namespace moxcc::avx512 {
MOXCC_GAMMA_TABLE_KERNELS(uint8_t)
MOXCC_GAMMA_TABLE_KERNELS(uint16_t)
}  // namespace moxcc::avx512
#undef MOXCC_GAMMA_TABLE_KERNELS
