// RGB <-> Lab: the per-pixel forms of the interleaved and planar
// conversions, the column splits, the remainder test, the kernel-set types,
// the kernels of each code path and the drivers.
//
// RGB to Lab (single precision; fma fused, every other step rounded alone):
//   X, Y, Z   each RgbToXyzMatrix row as G product, + R fused, + B fused; the
//             per-pixel path of the 8-bit-source kernels takes Y and Z with the
//             R product first (R, + G, + B).
//   x, y, z   float sources: min(1, X / Xn), min(1, Y), min(1, Z / Zn) with the
//             stored reciprocals (no lower bound; a NaN passes on);
//             8-bit sources: X / (255 Xn), Y / 255, Z / (255 Zn), unbounded.
//   f(v)      CubeRootApprox(v, CubeRootStartTable, trunc(v 65535/512), N) above
//             0.008856, else fma(v, 7.787, 16/116): the threshold itself is linear.
//             N = 8 (float kernels, 8u16u with a_7 = 0.0190012, a_8 = -0.0158343),
//             N = 4 (8u).
//   L         fma(f(y), 116, -16) above the threshold, else 903.3 y.
//   a, b      float: (f(x) - f(y)) 500, (f(y) - f(z)) 200;
//             8-bit sources: fma(f(x) - f(y), 500, 128), fma(f(y) - f(z), 200, 128).
//   store     float L, a, b; 8u rn(2.55 L), rn(a), rn(b); 16u rn(655.35 L),
//             rn(255 a), rn(255 b), saturated (rn: the thread's rounding mode).
// Lab to RGB:
//   fY        float (L + 16) / 116; 8u fma(L, 100/255, 16) / 116; 16u
//             fma(L, 100/65535, 16) / 116 (the last step a product by 1/116).
//   a, b      float as they are; 8u a - 128; 16u fma(a, 1/255, -128).
//   fX, fZ    fY + a 0.002 and fY - b 0.005, fused or with the product rounded
//             first, per kernel and column (the table at the splits below).
//   X, Y, Z   ((f f) f) s, (s) = (Xn, -, Zn) for float destinations, (242.366,
//             255, 277.632) for 8-bit ones: no linear segment.
//   R, G, B   cie::XyzToRgbRows; float as they are, 8u rn saturated.
// The 64-bit planar forms are the same in double precision, with a cube root
// of their own (CubeRoot64) and no caps; see the 64f section below.
#pragma once

#include <bit>
#include <cstdint>

#include "cie/cie_constants.h"
#include "cie/cie_forms.h"
#include "cie/cie_frame.h"
#include "cie/cie_pixels.h"
#include "cie/cube_root.h"
#include "common/float_ops.h"
#include "common/kernel_sets.h"
#include "common/lanes.h"

namespace moxcc::cie {

// ------------------------------------------------------------ planar types
template <class T>
using Planes3In = SrcSide<T, 3>;
template <class T>
using Planes3Out = DstSide<T, 3>;
template <class T>
using Planar3 = Image<Planes3In<T>, Planes3Out<T>, int64_t>;
// A planar row kernel: three source rows, three destination rows, the width.
template <class T>
using PlanarRow = void (*)(const T* const* src, T* const* dst, int64_t w);

// ------------------------------------------------------------- kernel sets
struct LabKernels {
    Row<float, float> rgbToLab32f, bgrToLab32f;
    Row<uint8_t, uint8_t> rgbToLab8u, bgrToLab8u;
    Row<uint8_t, uint16_t> bgrToLab8u16u;
    Row<float, float> labToRgb32f, labToBgr32f;
    Row<uint8_t, uint8_t> labToRgb8u, labToBgr8u;
    Row<uint16_t, uint8_t> labToBgr16u8u;
    PlanarRow<float> rgbToLabPlanar32f, labToRgbPlanar32f;
    PlanarRow<double> rgbToLabPlanar64f, labToRgbPlanar64f;
};

// ----------------------------------------------------------------- drivers
void RGBToLab_32f_C3R(const Interleaved2<float, float>& img, Isa isa);
void BGRToLab_32f_C3R(const Interleaved2<float, float>& img, Isa isa);
void RGBToLab_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void BGRToLab_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void BGRToLab_8u16u_C3R(const Interleaved2<uint8_t, uint16_t>& img, Isa isa);
void LabToRGB_32f_C3R(const Interleaved2<float, float>& img, Isa isa);
void LabToBGR_32f_C3R(const Interleaved2<float, float>& img, Isa isa);
void LabToRGB_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void LabToBGR_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void LabToBGR_16u8u_C3R(const Interleaved2<uint16_t, uint8_t>& img, Isa isa);
// The planar bodies: every check of the planar exports (after a P3R export's
// own test of its step arrays), then the rows. Lab to RGB converts an image
// whose six planes are contiguous rows of one step as one row.
Status RGBToLab_32f_P3R(const float* const* src, const int64_t* srcStep, float* const* dst, const int64_t* dstStep,
                        RoiSize64 roi, Isa isa);
Status LabToRGB_32f_P3R(const float* const* src, const int64_t* srcStep, float* const* dst, const int64_t* dstStep,
                        RoiSize64 roi, Isa isa);
Status RGBToLab_64f_P3R(const double* const* src, const int64_t* srcStep, double* const* dst, const int64_t* dstStep,
                        RoiSize64 roi, Isa isa);
Status LabToRGB_64f_P3R(const double* const* src, const int64_t* srcStep, double* const* dst, const int64_t* dstStep,
                        RoiSize64 roi, Isa isa);

}  // namespace moxcc::cie

// The kernels of each code path.
#define MOXCC_LAB_KERNELS                                                              \
    void RGBToLab_32f_C3Row(const float* const* src, float* const* dst, int w);        \
    void BGRToLab_32f_C3Row(const float* const* src, float* const* dst, int w);        \
    void RGBToLab_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);     \
    void BGRToLab_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);     \
    void BGRToLab_8u16u_C3Row(const uint8_t* const* src, uint16_t* const* dst, int w); \
    void LabToRGB_32f_C3Row(const float* const* src, float* const* dst, int w);        \
    void LabToBGR_32f_C3Row(const float* const* src, float* const* dst, int w);        \
    void LabToRGB_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);     \
    void LabToBGR_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);     \
    void LabToBGR_16u8u_C3Row(const uint16_t* const* src, uint8_t* const* dst, int w); \
    void RGBToLab_32f_P3Row(const float* const* src, float* const* dst, int64_t w);    \
    void LabToRGB_32f_P3Row(const float* const* src, float* const* dst, int64_t w);    \
    void RGBToLab_64f_P3Row(const double* const* src, double* const* dst, int64_t w);  \
    void LabToRGB_64f_P3Row(const double* const* src, double* const* dst, int64_t w);
namespace moxcc::base {
MOXCC_LAB_KERNELS
}  // namespace moxcc::base
namespace moxcc::avx512 {
MOXCC_LAB_KERNELS
}  // namespace moxcc::avx512
#undef MOXCC_LAB_KERNELS

namespace moxcc::cie::lab {
namespace {

using F32Lanes = fp::ScalarLanes<float>;
using F64Lanes = fp::ScalarLanes<double>;

// ---------------------------------------------------------------- constants
inline constexpr float kInv255Xn = F32(0x3B873353);    // 0.0041259914, the float reciprocal of 242.366f
inline constexpr float kInv255Zn = F32(0x3B6C0DB2);    // 0.0036018905, the float reciprocal of 277.632f
inline constexpr float kScale255Xn = F32(0x43725DB2);  // 242.366
inline constexpr float kScale255Zn = F32(0x438AD0E5);  // 277.632
inline constexpr float kL8 = F32(0x40233333);          // 2.55
inline constexpr float kL16 = F32(0x4423D666);         // 655.35
inline constexpr float kInv116 = F32(0x3C0D3DCB);      // 0.00862069 = 1/116
inline constexpr float kA = F32(0x3B03126F);           // 0.002 = 1/500
inline constexpr float kB = F32(0x3BA3D70A);           // 0.005 = 1/200
inline constexpr float kL8In = F32(0x3EC8C8C9);        // 0.39215687 = 100/255
inline constexpr float kL16In = F32(0x3AC800C8);       // 0.0015259022 = 100/65535

// The series of BGRToLab_8u16u: CubeRootSeries with a_7 and a_8 written to
// fewer digits.
inline constexpr float kSeries8u16u[8] = {CubeRootSeries[0],
                                          CubeRootSeries[1],
                                          CubeRootSeries[2],
                                          CubeRootSeries[3],
                                          CubeRootSeries[4],
                                          CubeRootSeries[5],
                                          F32(0x3C9BA868) /*0.0190012*/,
                                          F32(0xBC81B6EF) /*-0.0158343*/};

// ---------------------------------------------------------------- RGB to Lab

template <class L>
struct Lab3 {
    typename L::V l, a, b;
};

// X, Y, Z in the block order (G first), or with Y and Z R first (the
// per-pixel path of the 8-bit-source kernels).
template <class L, bool kYzRFirst>
MOXCC_INLINE Xyz<L> LabXyz(typename L::V r, typename L::V g, typename L::V b) {
    const auto& m = RgbToXyzMatrix.m;
    if constexpr (kYzRFirst) {
        return {RowGFirst<L>(r, g, b, m[0]), RowRFirst<L>(r, g, b, m[1]), RowRFirst<L>(r, g, b, m[2])};
    } else {
        return {RowGFirst<L>(r, g, b, m[0]), RowGFirst<L>(r, g, b, m[1]), RowGFirst<L>(r, g, b, m[2])};
    }
}

// f(v): the cube root above the threshold, the linear segment at or below it.
template <class L, int N, class Starts>
MOXCC_INLINE typename L::V LabF(typename L::V v, const float* series, const Starts& starts) {
    const auto cube = CubeRootApprox<L, N>(v, kStartScale, starts, series);
    return L::IfGreater(v, L::K(kCieThreshold), cube, L::Fma(v, L::K(kLinearSlope), L::K(kLinearOffset)));
}

// L from y and f(y).
template <class L>
MOXCC_INLINE typename L::V LabLightness(typename L::V y, typename L::V fy) {
    return L::IfGreater(y, L::K(kCieThreshold), L::Fma(fy, L::K(116.0), L::K(-16.0)), y * L::K(kSmallLSlope));
}

// Float sources: L, a, b. `starts`: CubeRootStartTable (kStartTable, or its
// vector kernels' copy in registers).
template <class L, class Starts = StartTable>
MOXCC_INLINE Lab3<L> RgbToLabFloat(typename L::V r, typename L::V g, typename L::V b,
                                   const Starts& starts = kStartTable) {
    const Xyz<L> v = LabXyz<L, false>(r, g, b);
    const auto& w = WhitePointD65;
    const auto one = L::K(1.0);
    const auto x = L::Min(one, v.x * L::K(w.invXn)), y = L::Min(one, v.y), z = L::Min(one, v.z * L::K(w.invZn));
    const auto fx = LabF<L, 8>(x, CubeRootSeries, starts), fy = LabF<L, 8>(y, CubeRootSeries, starts),
               fz = LabF<L, 8>(z, CubeRootSeries, starts);
    return {LabLightness<L>(y, fy), (fx - fy) * L::K(500.0), (fy - fz) * L::K(200.0)};
}

// 8-bit sources: L and the offset a', b' (a + 128, b + 128), before the
// destination's scaling.
template <class L, bool kYzRFirst, int N, class Starts = StartTable>
MOXCC_INLINE Lab3<L> RgbToLabBytes(typename L::V r, typename L::V g, typename L::V b, const float* series,
                                   const Starts& starts = kStartTable) {
    const Xyz<L> v = LabXyz<L, kYzRFirst>(r, g, b);
    const auto x = v.x * L::K(kInv255Xn), y = v.y * L::K(kInv255), z = v.z * L::K(kInv255Zn);
    const auto fx = LabF<L, N>(x, series, starts), fy = LabF<L, N>(y, series, starts),
               fz = LabF<L, N>(z, series, starts);
    return {LabLightness<L>(y, fy), L::Fma(fx - fy, L::K(500.0), L::K(128.0)),
            L::Fma(fy - fz, L::K(200.0), L::K(128.0))};
}

// The 8u and 16u encodings, before the rounding conversion.
template <class L>
MOXCC_INLINE Lab3<L> Encode8u(const Lab3<L>& v) {
    return {v.l * L::K(kL8), v.a, v.b};
}
template <class L>
MOXCC_INLINE Lab3<L> Encode16u(const Lab3<L>& v) {
    return {v.l * L::K(kL16), v.a * L::K(255.0), v.b * L::K(255.0)};
}

// ---------------------------------------------------------------- Lab to RGB

// X, Y, Z from fY, a, b; `s` the destination's white (Y's scale 1: not
// multiplied).
template <class L, bool kFusedX, bool kFusedZ>
MOXCC_INLINE Xyz<L> LabCubes(typename L::V fy, typename L::V a, typename L::V b, float sx, float sy, float sz) {
    const auto fx = kFusedX ? L::Fma(a, L::K(kA), fy) : fy + a * L::K(kA);
    const auto fz = kFusedZ ? L::Fma(b, L::K(-kB), fy) : fy - b * L::K(kB);
    const auto y3 = fy * fy * fy;
    return {fx * fx * fx * L::K(sx), sy == 1.0f ? y3 : y3 * L::K(sy), fz * fz * fz * L::K(sz)};
}

template <class L>
MOXCC_INLINE typename L::V FloatFy(typename L::V l) {
    return (l + L::K(16.0)) * L::K(kInv116);
}

// Float Lab to float RGB (not clamped).
template <class L, bool kFusedX, bool kFusedZ>
MOXCC_INLINE Xyz<L> LabToRgbFloat(typename L::V l, typename L::V a, typename L::V b) {
    const auto& w = WhitePointD65;
    const Xyz<L> c = LabCubes<L, kFusedX, kFusedZ>(FloatFy<L>(l), a, b, w.xn, 1.0f, w.zn);
    return XyzToRgbRows<L>(c.x, c.y, c.z);
}

// 8u Lab to R, G, B on the 0..255 scale (before the conversion); all fused.
template <class L>
MOXCC_INLINE Xyz<L> LabToRgbBytes(typename L::V l8, typename L::V a8, typename L::V b8) {
    const auto fy = L::Fma(l8, L::K(kL8In), L::K(16.0)) * L::K(kInv116);
    const Xyz<L> c = LabCubes<L, true, true>(fy, a8 - L::K(128.0), b8 - L::K(128.0), kScale255Xn, 255.0f, kScale255Zn);
    return XyzToRgbRows<L>(c.x, c.y, c.z);
}

// 16u Lab to R, G, B on the 0..255 scale; fZ fused or not.
template <class L, bool kFusedZ>
MOXCC_INLINE Xyz<L> LabWordsToRgbBytes(typename L::V l16, typename L::V a16, typename L::V b16) {
    const auto fy = L::Fma(l16, L::K(kL16In), L::K(16.0)) * L::K(kInv116);
    const auto a = L::Fma(a16, L::K(kInv255), L::K(-128.0)), b = L::Fma(b16, L::K(kInv255), L::K(-128.0));
    const Xyz<L> c = LabCubes<L, true, kFusedZ>(fy, a, b, kScale255Xn, 255.0f, kScale255Zn);
    return XyzToRgbRows<L>(c.x, c.y, c.z);
}

// -------------------------------------------------------------- scalar forms
// Interleaved samples in memory order (BGR: B first) to memory order.

inline uint8_t Rn8(float v) { return fp::SaturateI32ToU8(fp::ConvertToInt32(v)); }
inline uint16_t Rn16(float v) { return fp::SaturateI32ToU16(fp::ConvertToInt32(v)); }

template <bool kBgr>
Samples3<float> RgbToLab32f(float s0, float s1, float s2) {
    const auto [r, g, b] = Ordered<kBgr>(s0, s1, s2);
    const auto v = RgbToLabFloat<F32Lanes>(r, g, b);
    return {v.l, v.a, v.b};
}

// kTail: the per-pixel path (Y, Z with the R product first).
template <bool kBgr, bool kTail>
Samples3<uint8_t> RgbToLab8u(uint8_t s0, uint8_t s1, uint8_t s2) {
    const auto [r, g, b] = Ordered<kBgr>(s0, s1, s2);
    const auto v = Encode8u<F32Lanes>(RgbToLabBytes<F32Lanes, kTail, 4>(r, g, b, CubeRootSeries));
    return {Rn8(v.l), Rn8(v.a), Rn8(v.b)};
}

template <bool kTail>
Samples3<uint16_t> BgrToLab8u16u(uint8_t b, uint8_t g, uint8_t r) {
    const auto v = Encode16u<F32Lanes>(RgbToLabBytes<F32Lanes, kTail, 8>(r, g, b, kSeries8u16u));
    return {Rn16(v.l), Rn16(v.a), Rn16(v.b)};
}

template <bool kBgr, bool kFusedX, bool kFusedZ>
Samples3<float> LabToRgb32f(float l, float a, float b) {
    const auto v = LabToRgbFloat<F32Lanes, kFusedX, kFusedZ>(l, a, b);
    return Ordered<kBgr>(v.x, v.y, v.z);
}

template <bool kBgr>
Samples3<uint8_t> LabToRgb8u(uint8_t l, uint8_t a, uint8_t b) {
    const auto v = LabToRgbBytes<F32Lanes>(l, a, b);
    return Ordered<kBgr>(Rn8(v.x), Rn8(v.y), Rn8(v.z));
}

template <bool kFusedZ>
Samples3<uint8_t> LabToBgr16u8u(uint16_t l, uint16_t a, uint16_t b) {
    const auto v = LabWordsToRgbBytes<F32Lanes, kFusedZ>(l, a, b);
    return {Rn8(v.z), Rn8(v.y), Rn8(v.x)};
}

// ------------------------------------------------------------- column splits
// The blocks from the row start, the rest one pixel at a time.
constexpr int64_t Split8(int64_t w) { return BlockColumns<int64_t>(w, 8); }  // float, 8u kernels
constexpr int64_t Split4(int64_t w) { return BlockColumns<int64_t>(w, 4); }  // 8u16u, 16u8u kernels

// Forms of fX and fZ in the Lab to RGB kernels:
//   kernel        columns                               fX       fZ
//   8u            all                                   fused    fused
//   16u8u         blocks of 4                           fused    fused
//   16u8u         last w mod 4                          fused    rounded product
//   float         blocks of 8                           rounded  fused
//   float         last w mod 8, remainders disjoint     rounded  rounded
//   float         last w mod 8, remainders overlapping  fused    fused
//   planar float  all                                   fused    fused
// The float remainder test, as the kernels make it: r remaining pixels from
// source s and destination d (addresses) are disjoint when s + 12 (r - 1) + 8
// < d or d + 12 (r - 1) + 8 < s, compared unsigned (12 (r - 1) + 8: the byte
// offset of the last pixel's last sample).
MOXCC_INLINE bool RemaindersDisjoint(const float* s, const float* d, int64_t r) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(s), b = reinterpret_cast<uintptr_t>(d);
    const uintptr_t last = static_cast<uintptr_t>(12 * (r - 1) + 8);
    return a + last < b || b + last < a;
}

// --------------------------------------------------------------- scalar rows
// The base kernels, and the vector kernels' path for overlapping rows: blocks
// read whole before they are written, the per-pixel columns one at a time;
// the disjoint float remainder is read whole before it is written, as the
// vector remainder is.

template <bool kBgr>
void ScalarRgbToLab32fRow(const float* src, float* dst, int64_t w) {
    const int64_t split = Split8(w);
    BlockByBlock<8, 3, 3, Fourth::kKeep>(src, dst, 0, split, RgbToLab32f<kBgr>);
    PixelByPixel<3, 3, Fourth::kKeep>(src, dst, split, w, RgbToLab32f<kBgr>);
}

template <bool kBgr>
void ScalarRgbToLab8uRow(const uint8_t* src, uint8_t* dst, int64_t w) {
    const int64_t split = Split8(w);
    BlockByBlock<8, 3, 3, Fourth::kKeep>(src, dst, 0, split, RgbToLab8u<kBgr, false>);
    PixelByPixel<3, 3, Fourth::kKeep>(src, dst, split, w, RgbToLab8u<kBgr, true>);
}

inline void ScalarBgrToLab8u16uRow(const uint8_t* src, uint16_t* dst, int64_t w) {
    const int64_t split = Split4(w);
    BlockByBlock<4, 3, 3, Fourth::kKeep>(src, dst, 0, split, BgrToLab8u16u<false>);
    PixelByPixel<3, 3, Fourth::kKeep>(src, dst, split, w, BgrToLab8u16u<true>);
}

template <bool kBgr>
void ScalarLabToRgb32fRow(const float* src, float* dst, int64_t w) {
    const int64_t split = Split8(w);
    BlockByBlock<8, 3, 3, Fourth::kKeep>(src, dst, 0, split, LabToRgb32f<kBgr, false, true>);
    if (split == w) return;
    if (RemaindersDisjoint(src + 3 * split, dst + 3 * split, w - split)) {
        BlockByBlock<8, 3, 3, Fourth::kKeep>(src, dst, split, w, LabToRgb32f<kBgr, false, false>);
    } else {
        PixelByPixel<3, 3, Fourth::kKeep>(src, dst, split, w, LabToRgb32f<kBgr, true, true>);
    }
}

template <bool kBgr>
void ScalarLabToRgb8uRow(const uint8_t* src, uint8_t* dst, int64_t w) {
    const int64_t split = Split8(w);
    BlockByBlock<8, 3, 3, Fourth::kKeep>(src, dst, 0, split, LabToRgb8u<kBgr>);
    PixelByPixel<3, 3, Fourth::kKeep>(src, dst, split, w, LabToRgb8u<kBgr>);
}

inline void ScalarLabToBgr16u8uRow(const uint16_t* src, uint8_t* dst, int64_t w) {
    const int64_t split = Split4(w);
    BlockByBlock<4, 3, 3, Fourth::kKeep>(src, dst, 0, split, LabToBgr16u8u<true>);
    PixelByPixel<3, 3, Fourth::kKeep>(src, dst, split, w, LabToBgr16u8u<false>);
}

// ----------------------------------------------------------------- 64f forms
// RGB to Lab in double precision: the float matrix and constants converted
// exactly, 1/Xn and 1/Zn the doubles nearest 1/0.950456023 and 1/1.08875394,
// no caps, and CubeRoot64 for f above the threshold. Lab to RGB 64f is
// LabToRgbFloat on doubles (fused fX and fZ).

inline constexpr double kInvXn64 = F64(0x3FF0D582A195E4E1ull);  // 1.0521265327391165
inline constexpr double kInvZn64 = F64(0x3FED6432A303F2C0ull);  // 0.9184811767477967

// c1 .. c8 of the series of CubeRoot64, the last one positive (it enters as
// c7 - t c8).
inline constexpr double kSeries64[8] = {1.0 / 3,    -1.0 / 9,      5.0 / 81,      -10.0 / 243,
                                        22.0 / 729, -154.0 / 6561, 374.0 / 19683, 935.0 / 59049};

// The parts of v (at least the threshold, so normal and positive) that
// CubeRoot64 needs: the table entry k = 32 r + i and the scale s = 2^(q - 341),
// where E = 3q + r is v's biased exponent and i the top five fraction bits.
struct CubeRoot64Parts {
    int32_t i, k;
    double m, mi, s;
};
inline CubeRoot64Parts Split64(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    const int32_t e = static_cast<int32_t>(bits >> 52) & 0x7FF;
    const int32_t q = (e * 5462) >> 14, r = e - 3 * q;  // E div 3 for every E of 0..2047
    const int32_t i = static_cast<int32_t>(bits >> 47) & 31;
    return {i, 32 * r + i, std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull),
            std::bit_cast<double>(0x3FF0000000000000ull | uint64_t(2 * i + 1) << 46),  // m_i = 1 + (2i + 1)/64
            std::bit_cast<double>(uint64_t(q + 682) << 52)};
}

// The series 1 + t P of (1 + t)^(1/3), P from the innermost term outward.
template <class L>
MOXCC_INLINE typename L::V Series64(typename L::V t) {
    auto p = L::Fnma(t, L::K(kSeries64[7]), L::K(kSeries64[6]));
    for (int k = 5; k >= 0; --k) p = L::Fma(t, p, L::K(kSeries64[k]));
    return p;
}

// cbrt(v) for v above the threshold: H (1 + t P) + s Lo around the tabulated
// root H = Hi s, with t = (m - m_i)/m_i. kFusedRest: rest = fma(P, T, s Lo)
// (the last pixel of an odd row takes it for z) instead of fma(s, Lo, T P).
template <bool kFusedRest>
double CubeRoot64(double v) {
    const auto& tab = CubeRootTable64;
    const CubeRoot64Parts p = Split64(v);
    const double t = tab.a[p.i] * (p.mi - p.m);
    const double pp = Series64<F64Lanes>(t);
    const double h = tab.hi[p.k] * p.s;
    const double tt = t * h;
    const double rest = kFusedRest ? std::fma(pp, tt, p.s * tab.lo[p.k]) : std::fma(p.s, tab.lo[p.k], tt * pp);
    return h + rest;
}

// f(v) and L, evaluated as the kernels do: the cube root on max(v, threshold).
inline constexpr double kThreshold64 = kCieThreshold;
template <bool kFusedRest>
double LabF64(double v) {
    const double cube = CubeRoot64<kFusedRest>(fp::Max(v, kThreshold64));
    return v > kThreshold64 ? cube : std::fma(v, double{kLinearSlope}, double{kLinearOffset});
}

// kLastOfOdd: the form of the last pixel of an odd-width row (z's cube root
// with the fused rest).
template <bool kLastOfOdd>
Samples3<double> RgbToLab64f(double r, double g, double b) {
    const Xyz<F64Lanes> v = LabXyz<F64Lanes, false>(r, g, b);
    const double x = v.x * kInvXn64, y = v.y, z = v.z * kInvZn64;
    const double fx = LabF64<false>(x), fy = LabF64<false>(y), fz = LabF64<kLastOfOdd>(z);
    const double l = y > kThreshold64 ? std::fma(116.0, fy, -16.0) : y * double{kSmallLSlope};
    return {l, (fx - fy) * 500.0, (fy - fz) * 200.0};
}

inline Samples3<double> LabToRgb64f(double l, double a, double b) {
    const auto v = LabToRgbFloat<F64Lanes, true, true>(l, a, b);
    return {v.x, v.y, v.z};
}

inline Samples3<float> LabToRgbPlanar32f(float l, float a, float b) { return LabToRgb32f<false, true, true>(l, a, b); }

// The last pixel of a row of odd width takes the other form.
constexpr int64_t Split64Odd(int64_t w) { return w - (w & 1); }

// ---------------------------------------------------------- planar scalar rows

// Samples at any byte (common/pixel_io.h): byte steps need not be whole
// samples.
template <class T, class Form>
void PlanarSpan(const T* const* src, T* const* dst, int64_t x0, int64_t x1, Form&& form) {
    for (int64_t x = x0; x < x1; ++x) {
        T in[3];
        for (int k = 0; k < 3; ++k) in[k] = LoadSample(src[k], x);
        const Samples3<T> v = form(in[0], in[1], in[2]);
        for (int k = 0; k < 3; ++k) StoreSample(dst[k], x, v[k]);
    }
}

inline void ScalarRgbToLab64fRow(const double* const* src, double* const* dst, int64_t w) {
    const int64_t split = Split64Odd(w);
    PlanarSpan(src, dst, 0, split, RgbToLab64f<false>);
    PlanarSpan(src, dst, split, w, RgbToLab64f<true>);
}

}  // namespace
}  // namespace moxcc::cie::lab
