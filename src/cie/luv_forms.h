// RGB <-> LUV: the per-pixel forms of every sample type, the column splits,
// the kernel-set types, the kernels of each code path and the drivers.
//
// RGB to LUV (single precision; fma fused, every other step rounded alone):
//   R, G, B   8u s/255 (s times 0.003921569); 16u s, 16s s + 32768 (unscaled);
//             32f as they are.
//   X, Y, Z   each RgbToXyzMatrix row as G product, + R fused, + B fused; the
//             remainder of the 8u RGB kernels takes Z with the R product
//             first (R, + G, + B).
//   L         fma(CubeRootApprox(Y), 116, -16) above 0.008856, else 903.3 Y;
//             16-bit: the test on the unscaled Y > 580.37799, the root and
//             903.3 of Yn = Y / 65535, the entry (code of Y) >> 9.
//             8u CubeRootStartTable, order 4; 16-bit the 129-entry table,
//             order 6; 32f the 129-entry table, order 8, index scale
//             65535/512 (C3) or 128 (AC4).
//   d         X + fma(3, Z, 15 Y); remainders: 8u RGB X + (15 Y + 3 Z),
//             16-bit X + fma(15, Y, 3 Z).
//   u', v'    q = RcpNewtonStep(d, rcp(d)); du = fma(4 X, q, -u'n),
//             dv = fma(9 Y, q, -v'n); 8u and 32f remainders (4 X) q - u'n,
//             (9 Y) q - v'n. Black (du, dv = -u'n, -v'n): d == 0 (groups of
//             8u and 16-bit, every 16-bit pixel); Z == 0 (8u and 32f
//             remainders); 32f C3 groups add 3 to a d <= 0, AC4 groups to a
//             d == 0, before the reciprocal.
//   store     m = 13 L; 32f L, du m, dv m; integers U = fma(du, m, 134),
//             V = fma(dv, m, 140); 8u rn(2.55 L), rn(U 255/354), rn(V 255/262);
//             16-bit cv(655.35 L), cv(U 65535/354), cv(fma(V, 65535/262, 0.5)),
//             cv trunc or rn per path (Conv16 below), saturated, 16s - 32768.
// LUV to RGB, groups (vector-style: reciprocal estimates):
//   L, u, v   decoded (8u, 16-bit with one fma each for u, v); 32f L <= 9e-5
//             takes + 9e-5; 16-bit L code 0 is 9e-5; 8u L code 0 is black.
//   r         rcp(13 L), refined by one Newton step but for 8u;
//   u', v'    fma(u, r, u'n), fma(v, r, v'n); |v'| <= 100 2^-23: + 9e-5.
//   Y         ((L + 16) / 116)^3 as t (t t) above 7.9996247, else L 0.001107052;
//             Ys = Y times 65535 (16-bit), 255 (8u AC4), 1 (32f, 8u C3).
//   q, X, Z   q = Ys s (s the reciprocal of v' as r); X = u' (2.25 q);
//             Z = fma(X, -1/3, fma(q, 3, -5 Ys)); R, G, B XyzToRgbRows.
//   store     32f as computed; 8u C3 rn(255 R); 8u AC4 and 16-bit trunc(R).
// LUV to RGB, remainders (divisions):
//   32f       black unless L >= 9e-5; Y = (c c) c, c = fma(L, 1/116, 16/116);
//             v' = v / m + v'n (|v'| < 2^-23: v / m + 0.46843201);
//             p = (2.25 u) / m + 2.25 u'n; q = Y / v'; X = p q; clamped to
//             0..1 with NaN kept. The AC4 export: r = 1 / m once.
//   integers  the decoding folded into the constants kL .. kB on the codes;
//             black for Lf < 9e-5; B in double; + 0.5 and truncated.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "cie/cie_constants.h"
#include "cie/cie_forms.h"
#include "cie/cie_frame.h"
#include "cie/cie_pixels.h"
#include "cie/cube_root.h"
#include "common/float_ops.h"
#include "common/kernel_sets.h"
#include "common/lanes.h"

namespace moxcc::cie {

// ------------------------------------------------------------- kernel sets
struct LuvKernels {
    Row<uint8_t, uint8_t> rgbToLuv8uC3, bgrToLuv8uC3, rgbToLuv8uAC4;
    Row<uint16_t, uint16_t> rgbToLuv16uC3, rgbToLuv16uAC4;
    Row<int16_t, int16_t> rgbToLuv16sC3, rgbToLuv16sAC4;
    Row<float, float> rgbToLuv32fC3, bgrToLuv32fC3, rgbToLuv32fAC4;
    Row<uint8_t, uint8_t> luvToRgb8uC3, luvToBgr8uC3, luvToRgb8uAC4;
    Row<uint16_t, uint16_t> luvToRgb16uC3, luvToRgb16uAC4;
    Row<int16_t, int16_t> luvToRgb16sC3, luvToRgb16sAC4;
    Row<float, float> luvToRgb32fC3, luvToBgr32fC3, luvToRgb32fAC4;
};

// ----------------------------------------------------------------- drivers
// Called after the checks; `isa` picks the code. Eight rows per pass, then
// the rest.
void RGBToLUV_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void BGRToLUV_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void RGBToLUV_8u_AC4R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void RGBToLUV_16u_C3R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa);
void RGBToLUV_16u_AC4R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa);
void RGBToLUV_16s_C3R(const Interleaved2<int16_t, int16_t>& img, Isa isa);
void RGBToLUV_16s_AC4R(const Interleaved2<int16_t, int16_t>& img, Isa isa);
void RGBToLUV_32f_C3R(const Interleaved2<float, float>& img, Isa isa);
void BGRToLUV_32f_C3R(const Interleaved2<float, float>& img, Isa isa);
void RGBToLUV_32f_AC4R(const Interleaved2<float, float>& img, Isa isa);
void LUVToRGB_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void LUVToBGR_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void LUVToRGB_8u_AC4R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void LUVToRGB_16u_C3R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa);
void LUVToRGB_16u_AC4R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa);
void LUVToRGB_16s_C3R(const Interleaved2<int16_t, int16_t>& img, Isa isa);
void LUVToRGB_16s_AC4R(const Interleaved2<int16_t, int16_t>& img, Isa isa);
void LUVToRGB_32f_C3R(const Interleaved2<float, float>& img, Isa isa);
void LUVToBGR_32f_C3R(const Interleaved2<float, float>& img, Isa isa);
void LUVToRGB_32f_AC4R(const Interleaved2<float, float>& img, Isa isa);

}  // namespace moxcc::cie

// The row kernels of each code path.
#define MOXCC_LUV_ROW_KERNELS                                                   \
    void RGBToLUV_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);    \
    void BGRToLUV_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);    \
    void RGBToLUV_8u_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w);   \
    void RGBToLUV_16u_C3Row(const uint16_t* const* src, uint16_t* const* dst, int w); \
    void RGBToLUV_16u_AC4Row(const uint16_t* const* src, uint16_t* const* dst, int w); \
    void RGBToLUV_16s_C3Row(const int16_t* const* src, int16_t* const* dst, int w);   \
    void RGBToLUV_16s_AC4Row(const int16_t* const* src, int16_t* const* dst, int w);  \
    void RGBToLUV_32f_C3Row(const float* const* src, float* const* dst, int w);       \
    void BGRToLUV_32f_C3Row(const float* const* src, float* const* dst, int w);       \
    void RGBToLUV_32f_AC4Row(const float* const* src, float* const* dst, int w);      \
    void LUVToRGB_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);    \
    void LUVToBGR_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);    \
    void LUVToRGB_8u_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w);   \
    void LUVToRGB_16u_C3Row(const uint16_t* const* src, uint16_t* const* dst, int w); \
    void LUVToRGB_16u_AC4Row(const uint16_t* const* src, uint16_t* const* dst, int w); \
    void LUVToRGB_16s_C3Row(const int16_t* const* src, int16_t* const* dst, int w);   \
    void LUVToRGB_16s_AC4Row(const int16_t* const* src, int16_t* const* dst, int w);  \
    void LUVToRGB_32f_C3Row(const float* const* src, float* const* dst, int w);       \
    void LUVToBGR_32f_C3Row(const float* const* src, float* const* dst, int w);       \
    void LUVToRGB_32f_AC4Row(const float* const* src, float* const* dst, int w);

namespace moxcc::base {
MOXCC_LUV_ROW_KERNELS
}  // namespace moxcc::base
namespace moxcc::avx512 {
MOXCC_LUV_ROW_KERNELS
}  // namespace moxcc::avx512
#undef MOXCC_LUV_ROW_KERNELS

namespace moxcc::cie::luv {

// ---------------------------------------------------------------- constants
// RGB to LUV.
inline constexpr float kThreshold16 = F32(0x44111831);  // 580.37799 = 0.008856f * 65535f
inline constexpr float kL8 = F32(0x40233333);           // 2.55
inline constexpr float kU8 = F32(0x3F386823);           // 0.720339 = 255/354
inline constexpr float kV8 = F32(0x3F79290A);           // 0.97328246 = 255/262
inline constexpr float kL16 = F32(0x4423D666);          // 655.35
inline constexpr float kU16 = F32(0x4339208B);          // 185.12712 = 65535/354
inline constexpr float kV16 = F32(0x437A2233);          // 250.13359 = 65535/262

// LUV to RGB.
inline constexpr float kThresholdL = F32(0x40FFFCED);  // 7.9996247 (903.3 * 0.008856, one unit below the float product)
inline constexpr float kInv903 = F32(0x3A911A80);      // 0.001107052 = 1/903.3
inline constexpr float kInv116 = F32(0x3C0D3DCB);      // 0.00862069 = 1/116
inline constexpr float kSmallL = F32(0x38BCBE62);      // 9e-5
inline constexpr float kNearZeroV = F32(0x37480000);   // 1.1920929e-5 = 100 * 2^-23
inline constexpr float kNearZeroV7 = F32(0x34000000);  // 1.1920929e-7 = 2^-23
inline constexpr float kThird = F32(0xBEAAAAAB);       // -0.33333334
inline constexpr float kVnGuard = F32(0x3EEFD652);     // 0.46843201 = v'n + 9e-5
inline constexpr float kUn225 = F32(0x3EE3E919);       // 0.44513777 = 2.25 u'n
inline constexpr float kL8In = F32(0x3EC8C8C9);        // 0.39215687 = 100/255 (groups)
inline constexpr float kU8In = F32(0x3FB1B1B2);        // 1.3882353 = 354/255
inline constexpr float kV8In = F32(0x3F838384);        // 1.027451 = 262/255
inline constexpr float kL16In = F32(0x3AC800C8);       // 0.0015259022 = 100/65535
inline constexpr float kU16In = F32(0x3BB100B1);       // 0.0054016938 = 354/65535
inline constexpr float kV16In = F32(0x3B830083);       // 0.0039978637 = 262/65535

// The integer remainders: the white point to more digits, and the decoding
// folded into constants on the codes.
inline constexpr float kVnTail = F32(0x3EEFCA8D);       // 0.4683422
inline constexpr float kVnTailGuard = F32(0x3EEFD659);  // 0.46843222 = 0.4683422 + 9e-5
inline constexpr float kUnTail225 = F32(0x3EE3E937);    // 0.44513866 (2.25 * 0.1978394, one unit above the product)
struct TailConstants {
    float l, lin, cube, k13, u, v, s, z, r, g, b;
};
inline constexpr TailConstants kTail8 = {
    .l = F32(0x3EC8C8CA),     // 0.3921569
    .lin = F32(0x39E39D06),   // 0.00043413806
    .cube = F32(0x3B5D8E1D),  // 0.003380663
    .k13 = F32(0x40A32324),   // 5.0980396
    .u = F32(0x4047E7E8),     // 3.1235294
    .v = F32(0x3F838384),     // 1.027451
    .s = 255.0f,
    .z = -1275.0f,
    .r = F32(0xC3C3FC94),  // -391.97327
    .g = F32(0x43EF3059),  // 478.37772
    .b = F32(0xC2501FB5),  // -52.030964
};
inline constexpr TailConstants kTail16 = {
    .l = F32(0x3AC800C8),     // 0.0015259022
    .lin = F32(0x35E2BA4B),   // 1.689253e-06
    .cube = F32(0x375CB16A),  // 1.3154329e-05
    .k13 = F32(0x3CA280A2),   // 0.019836728
    .u = F32(0x3C4720C7),     // 0.012153811
    .v = F32(0x3B830083),     // 0.0039978637
    .s = 65535.0f,
    .z = -327675.0f,
    .r = F32(0xC7C4C090),  // -100737.125
    .g = F32(0x47F01F89),  // 122943.07
    .b = F32(0xC650EFD5),  // -13371.958
};

namespace {

using F32Lanes = fp::ScalarLanes<float>;

// ================================================================ RGB to LUV

// How a form treats a black pixel (or, for floats outside 0..1, a d <= 0).
enum class Dark {
    kZeroD,      // d == 0: u' = v' = 0
    kZeroZ,      // Z == 0: u' = v' = 0
    kLiftD,      // d <= 0: d + 3 before the reciprocal
    kLiftZeroD,  // d == 0: d + 3 before the reciprocal
};

// The 16-bit conversions of one path: the cube-root start index, L, u and v codes by
// truncation (false) or in the thread's rounding mode (true).
struct Conv16 {
    bool index, l, u, v;
};
inline constexpr Conv16 kConv16Groups = {false, false, true, true};
inline constexpr Conv16 kConv16Ac4Tail = {false, false, false, false};
inline constexpr Conv16 kConv16Nearest = {true, true, true, true};

template <class L>
struct Chroma {
    typename L::V du, dv;  // u' - u'n, v' - v'n
};

template <class L>
MOXCC_INLINE typename L::I Conv(bool nearest, typename L::V x) {
    return nearest ? L::Convert(x) : L::Truncate(x);
}

// u' - u'n and v' - v'n from X, Y, Z. kSplitD: d = X + (15 Y + 3 Z) (8u RGB
// remainders); kFmaD15: d = X + fma(15, Y, 3 Z) (16-bit remainders); else
// X + fma(3, Z, 15 Y). kFused: fma(4 X, q, -u'n), else the product rounded.
template <class L, Dark kDark, bool kFused, bool kSplitD = false, bool kFmaD15 = false>
MOXCC_INLINE Chroma<L> LuvChroma(typename L::V x, typename L::V y, typename L::V z) {
    using V = typename L::V;
    const auto& w = WhitePointD65;
    V d;
    if constexpr (kSplitD) {
        d = x + (y * L::K(15.0) + z * L::K(3.0));
    } else if constexpr (kFmaD15) {
        d = x + L::Fma(L::K(15.0), y, z * L::K(3.0));
    } else {
        d = x + L::Fma(L::K(3.0), z, y * L::K(15.0));
    }
    if constexpr (kDark == Dark::kLiftD) d = L::Select(L::Le(d, L::K(0.0)), d + L::K(3.0), d);
    if constexpr (kDark == Dark::kLiftZeroD) d = L::Select(L::Eq(d, L::K(0.0)), d + L::K(3.0), d);
    const V q = L::RcpNewtonStep(d, L::Rcp(d));
    const V x4 = x * L::K(4.0), y9 = y * L::K(9.0);
    V du = kFused ? L::Fma(x4, q, L::K(-w.un)) : x4 * q - L::K(w.un);
    V dv = kFused ? L::Fma(y9, q, L::K(-w.vn)) : y9 * q - L::K(w.vn);
    if constexpr (kDark == Dark::kZeroD || kDark == Dark::kZeroZ) {
        const auto black = L::Eq(kDark == Dark::kZeroD ? d : z, L::K(0.0));
        du = L::Select(black, L::K(-w.un), du);
        dv = L::Select(black, L::K(-w.vn), dv);
    }
    return {du, dv};
}

// L of a luminance in 0..1 (8u, 32f): the cube root above the threshold.
template <class L, int N, class Starts>
MOXCC_INLINE typename L::V LuvLightness(typename L::V y, float scale, const Starts& starts) {
    const auto c = CubeRootApprox<L, N>(y, scale, starts, CubeRootSeries);
    return L::IfGreater(y, L::K(kCieThreshold), L::Fma(c, L::K(116.0), L::K(-16.0)), y * L::K(kSmallLSlope));
}

// L of an unscaled 16-bit luminance: the test on Y, the root of Y / 65535
// with the entry (code of Y) >> 9.
template <class L, bool kNearestIndex, class Starts>
MOXCC_INLINE typename L::V LuvLightness16(typename L::V y, const Starts& starts) {
    const auto yn = y * L::K(kInv65535);
    const auto code = L::Float(Conv<L>(kNearestIndex, CubeRootCodeClamp<L>(y)));
    typename L::V c, r;
    starts.template Pair<L>(L::Truncate(code * L::K(1.0 / 512)), c, r);  // code >> 9, exact
    const auto root = CubeRootSeriesAt<L, 6>(yn, c, r, CubeRootSeries);
    return L::IfGreater(y, L::K(kThreshold16), L::Fma(root, L::K(116.0), L::K(-16.0)), yn * L::K(kSmallLSlope));
}

template <class L>
struct Luv3 {
    typename L::V l, u, v;
};
template <class L>
struct Codes3 {
    typename L::I l, u, v;
};

// 32f: L, u, v. kAc4: index scale 128; kTail: the remainder form.
template <class L, bool kAc4, bool kTail, class Starts>
MOXCC_INLINE Luv3<L> RgbToLuvFloat(typename L::V r, typename L::V g, typename L::V b, const Starts& starts) {
    const auto& m = RgbToXyzMatrix.m;
    const auto x = RowGFirst<L>(r, g, b, m[0]), y = RowGFirst<L>(r, g, b, m[1]), z = RowGFirst<L>(r, g, b, m[2]);
    const auto l = LuvLightness<L, 8>(y, kAc4 ? kStartScale129 : kStartScale, starts);
    constexpr Dark kDark = kTail ? Dark::kZeroZ : kAc4 ? Dark::kLiftZeroD : Dark::kLiftD;
    const Chroma<L> c = LuvChroma<L, kDark, !kTail>(x, y, z);
    const auto m13 = l * L::K(13.0);
    const auto nan = L::K(std::numeric_limits<float>::quiet_NaN());
    const auto one = [&](typename L::V v) { return L::Select(L::IsNan(v), nan, v); };  // one NaN on every path
    return {one(l), one(c.du * m13), one(c.dv * m13)};
}

// 8u: the codes before saturation. kTail: the remainder; kRgbTail: its Z
// with the R product first and d with the rounded products (RGB exports).
template <class L, bool kTail, bool kRgbTail, class Starts>
MOXCC_INLINE Codes3<L> RgbToLuvBytes(typename L::V r8, typename L::V g8, typename L::V b8, const Starts& starts) {
    const auto& m = RgbToXyzMatrix.m;
    const auto k = L::K(kInv255);
    const auto r = r8 * k, g = g8 * k, b = b8 * k;
    const auto x = RowGFirst<L>(r, g, b, m[0]), y = RowGFirst<L>(r, g, b, m[1]);
    const auto z = kRgbTail ? RowRFirst<L>(r, g, b, m[2]) : RowGFirst<L>(r, g, b, m[2]);
    const auto l = LuvLightness<L, 4>(y, kStartScale, starts);
    const Chroma<L> c = LuvChroma<L, kTail ? Dark::kZeroZ : Dark::kZeroD, !kTail, kRgbTail>(x, y, z);
    const auto m13 = l * L::K(13.0);
    const auto u = L::Fma(c.du, m13, L::K(134.0)), v = L::Fma(c.dv, m13, L::K(140.0));
    return {L::Convert(l * L::K(kL8)), L::Convert(u * L::K(kU8)), L::Convert(v * L::K(kV8))};
}

// 16-bit: the codes before saturation (and before the 16s offset), from the
// samples on the 0..65535 scale.
template <class L, Conv16 kConv, bool kTail, class Starts>
MOXCC_INLINE Codes3<L> RgbToLuvWords(typename L::V r, typename L::V g, typename L::V b, const Starts& starts) {
    const auto& m = RgbToXyzMatrix.m;
    const auto x = RowGFirst<L>(r, g, b, m[0]), y = RowGFirst<L>(r, g, b, m[1]), z = RowGFirst<L>(r, g, b, m[2]);
    const auto l = LuvLightness16<L, kConv.index>(y, starts);
    const Chroma<L> c = LuvChroma<L, Dark::kZeroD, true, false, kTail>(x, y, z);
    const auto m13 = l * L::K(13.0);
    const auto u = L::Fma(c.du, m13, L::K(134.0)), v = L::Fma(c.dv, m13, L::K(140.0));
    return {Conv<L>(kConv.l, l * L::K(kL16)), Conv<L>(kConv.u, u * L::K(kU16)),
            Conv<L>(kConv.v, L::Fma(v, L::K(kV16), L::K(0.5)))};
}

// ================================================================ LUV to RGB

// Groups: R, G, B from L, u, v (decoded) on the Ys scale; kRefined: the
// Newton step on both reciprocals.
template <class L, bool kRefined>
MOXCC_INLINE Xyz<L> LuvToRgbGroup(typename L::V l, typename L::V u, typename L::V v, float ysScale) {
    using V = typename L::V;
    const auto& w = WhitePointD65;
    const auto rcp = [](V x) { return kRefined ? L::RcpNewtonStep(x, L::Rcp(x)) : L::Rcp(x); };
    const V r = rcp(l * L::K(13.0));
    const V up = L::Fma(u, r, L::K(w.un));
    V vp = L::Fma(v, r, L::K(w.vn));
    const V t = (l + L::K(16.0)) * L::K(kInv116);
    const V y = L::IfGreater(l, L::K(kThresholdL), t * (t * t), l * L::K(kInv903));
    const auto near = L::And(L::Le(vp, L::K(kNearZeroV)), L::Ge(vp, L::K(-kNearZeroV)));
    vp = L::Select(near, vp + L::K(kSmallL), vp);
    const V ys = ysScale == 1.0f ? y : y * L::K(ysScale);
    const V q = ys * rcp(vp);
    const V x = up * (q * L::K(2.25));
    const V z = L::Fma(x, L::K(kThird), L::Fma(q, L::K(3.0), ys * L::K(-5.0)));
    return XyzToRgbRows<L>(x, ys, z);
}

template <class L>
MOXCC_INLINE Xyz<L> LuvToRgbFloatGroup(typename L::V l, typename L::V u, typename L::V v) {
    const auto lifted = L::Select(L::Le(l, L::K(kSmallL)), l + L::K(kSmallL), l);
    return LuvToRgbGroup<L, true>(lifted, u, v, 1.0f);
}

// The float remainder: kOneReciprocal (the AC4 export) r = 1 / m and
// products in place of the two divisions by m.
template <class L, bool kOneReciprocal>
MOXCC_INLINE Xyz<L> LuvToRgbFloatTail(typename L::V l, typename L::V u, typename L::V v) {
    using V = typename L::V;
    const auto& w = WhitePointD65;
    const auto lit = L::Ge(l, L::K(kSmallL));
    const V c = L::Fma(l, L::K(kInv116), L::K(kLinearOffset));
    const V y = L::Select(L::Ge(l, L::K(kThresholdL)), (c * c) * c, l * L::K(kInv903));
    const V m = l * L::K(13.0);
    V a, p;
    if constexpr (kOneReciprocal) {
        const V r = L::K(1.0) / m;
        a = v * r;
        p = L::Fma(u * L::K(2.25), r, L::K(kUn225));
    } else {
        a = v / m;
        p = (u * L::K(2.25)) / m + L::K(kUn225);
    }
    V vp = a + L::K(w.vn);
    const auto near = L::And(L::Lt(vp, L::K(kNearZeroV7)), L::Gt(vp, L::K(-kNearZeroV7)));
    vp = L::Select(near, a + L::K(kVnGuard), vp);
    const V q = y / vp;
    const V x = p * q;
    const V z = L::Fma(x, L::K(kThird), L::Fma(q, L::K(3.0), y * L::K(-5.0)));
    const Xyz<L> o = XyzToRgbRows<L>(x, y, z);
    const auto limit = [&](V s) {
        const V t = L::Min(L::K(1.0), s);
        return L::Select(lit, L::Select(L::Lt(t, L::K(0.0)), L::K(0.0), t), L::K(0.0));
    };
    return {limit(o.x), limit(o.y), limit(o.z)};
}

// One NaN on every path for float results.
template <class L>
MOXCC_INLINE Xyz<L> OneNan(const Xyz<L>& o) {
    const auto nan = L::K(std::numeric_limits<float>::quiet_NaN());
    return {L::Select(L::IsNan(o.x), nan, o.x), L::Select(L::IsNan(o.y), nan, o.y),
            L::Select(L::IsNan(o.z), nan, o.z)};
}

// The integer remainder up to B: R and G truncated (with the 0.5 inside),
// Z and the single-precision part b of B, and the black mask.
template <class L>
struct TailRgb {
    typename L::I r, g;
    typename L::V z, b;
    typename L::M black;
};
template <class L, bool kWords>
MOXCC_INLINE TailRgb<L> LuvToRgbIntTail(typename L::V lc, typename L::V uc, typename L::V vc) {
    using V = typename L::V;
    const TailConstants& k = kWords ? kTail16 : kTail8;
    const auto& mm = XyzToRgbMatrix.m;
    const auto black = L::Lt(lc * L::K(k.l), L::K(kSmallL));
    const V lf = lc * L::K(k.l);
    const V v = L::Fma(vc, L::K(k.v), L::K(-140.0));
    const V c = L::Fma(lc, L::K(k.cube), L::K(kLinearOffset));
    const V y = L::Select(L::Ge(lf, L::K(kThresholdL)), c * (c * c), lc * L::K(k.lin));
    const V r = L::K(1.0) / (lc * L::K(k.k13));
    V vp;
    if constexpr (kWords) {
        const V a = v * r;
        vp = a + L::K(kVnTail);
        const auto near = L::And(L::Lt(vp, L::K(kNearZeroV)), L::Gt(vp, L::K(-kNearZeroV)));
        vp = L::Select(near, a + L::K(kVnTailGuard), vp);
    } else {
        vp = L::Fma(v, r, L::K(kVnTail));
    }
    const V q = (y * L::K(k.s)) / vp;
    const V x = q * L::Fma(L::Fma(uc, L::K(k.u), L::K(-301.5)), r, L::K(kUnTail225));
    const V z = L::Fma(x, L::K(kThird), L::Fma(q, L::K(3.0), y * L::K(k.z)));
    const V rr = L::Fma(z, L::K(mm[0][2]), L::Fma(x, L::K(mm[0][0]), L::Fma(y, L::K(k.r), L::K(0.5))));
    const V gg = L::Fma(z, L::K(mm[1][2]), L::Fma(x, L::K(mm[1][0]), L::Fma(y, L::K(k.g), L::K(0.5))));
    const V b = L::Fma(x, L::K(mm[2][0]), y * L::K(k.b));
    return {L::TruncateOrZero(black, rr), L::TruncateOrZero(black, gg), z, b, black};
}

// B of the integer remainder in double: fma(Z, 1.057311, 0.5 + b), truncated.
inline int32_t TailB(float z, float b) {
    return fp::TruncateToInt32(std::fma(static_cast<double>(z), kXyzToRgbBZ64, kHalf64 + static_cast<double>(b)));
}

// ------------------------------------------------------------ column splits
// Groups from the row start, the rest in the remainder form.
constexpr int64_t Split8(int64_t w) { return BlockColumns<int64_t>(w, 8); }
constexpr int64_t Split4(int64_t w) { return BlockColumns<int64_t>(w, 4); }

// -------------------------------------------------------------- scalar forms
// Interleaved samples in memory order to memory order.

inline uint8_t Sat8(int32_t v) { return fp::SaturateI32ToU8(v); }
inline uint16_t Sat16(int32_t v) { return fp::SaturateI32ToU16(v); }

template <class T>
inline float Word(T s) {
    if constexpr (std::is_signed_v<T>) {
        return static_cast<float>(FromOffsetBinary(s));
    } else {
        return static_cast<float>(s);
    }
}
template <class T>
inline T StoreWord(int32_t code) {
    if constexpr (std::is_signed_v<T>) {
        return ToOffsetBinary(Sat16(code));
    } else {
        return Sat16(code);
    }
}

template <bool kBgr, bool kAc4, bool kTail>
Samples3<float> RgbToLuv32f(float s0, float s1, float s2) {
    const auto [r, g, b] = Ordered<kBgr>(s0, s1, s2);
    const auto o = RgbToLuvFloat<F32Lanes, kAc4, kTail>(r, g, b, kStartTable129);
    return {o.l, o.u, o.v};
}

template <bool kBgr, bool kTail>
Samples3<uint8_t> RgbToLuv8u(uint8_t s0, uint8_t s1, uint8_t s2) {
    const auto [r, g, b] = Ordered<kBgr>(s0, s1, s2);
    const auto o = RgbToLuvBytes<F32Lanes, kTail, kTail && !kBgr>(r, g, b, kStartTable);
    return {Sat8(o.l), Sat8(o.u), Sat8(o.v)};
}

template <class T, Conv16 kConv, bool kTail>
Samples3<T> RgbToLuv16(T r, T g, T b) {
    const auto o = RgbToLuvWords<F32Lanes, kConv, kTail>(Word(r), Word(g), Word(b), kStartTable129);
    return {StoreWord<T>(o.l), StoreWord<T>(o.u), StoreWord<T>(o.v)};
}

template <bool kBgr>
Samples3<float> LuvToRgb32fGroup(float l, float u, float v) {
    const auto o = OneNan<F32Lanes>(LuvToRgbFloatGroup<F32Lanes>(l, u, v));
    return Ordered<kBgr>(o.x, o.y, o.z);
}
template <bool kBgr, bool kOneReciprocal>
Samples3<float> LuvToRgb32fTail(float l, float u, float v) {
    const auto o = OneNan<F32Lanes>(LuvToRgbFloatTail<F32Lanes, kOneReciprocal>(l, u, v));
    return Ordered<kBgr>(o.x, o.y, o.z);
}

// 8u groups: C3 rn(255 R), AC4 trunc(R) with Ys = 255 Y; an L code of 0 is
// black.
template <bool kBgr, bool kAc4>
Samples3<uint8_t> LuvToRgb8uGroup(uint8_t lc, uint8_t uc, uint8_t vc) {
    using L = F32Lanes;
    const float l = lc * kL8In, u = std::fmaf(uc, kU8In, -134.0f), v = std::fmaf(vc, kV8In, -140.0f);
    const Xyz<L> o = LuvToRgbGroup<L, false>(l, u, v, kAc4 ? 255.0f : 1.0f);
    const bool black = lc == 0;
    const auto cv = [&](float c) {
        return Sat8(kAc4 ? L::TruncateOrZero(black, c) : L::ConvertOrZero(black, c * 255.0f));
    };
    return Ordered<kBgr>(cv(o.x), cv(o.y), cv(o.z));
}

// 16-bit groups: an L code of 0 is 9e-5; truncated.
template <class L>
MOXCC_INLINE Luv3<L> DecodeWords(typename L::V lc, typename L::V uc, typename L::V vc) {
    const auto l = L::Select(L::Eq(lc, L::K(0.0)), L::K(kSmallL), lc) * L::K(kL16In);
    return {l, L::Fma(uc, L::K(kU16In), L::K(-134.0)), L::Fma(vc, L::K(kV16In), L::K(-140.0))};
}
template <class T>
Samples3<T> LuvToRgb16Group(T lc, T uc, T vc) {
    using L = F32Lanes;
    const Luv3<L> d = DecodeWords<L>(Word(lc), Word(uc), Word(vc));
    const Xyz<L> o = LuvToRgbGroup<L, true>(d.l, d.u, d.v, 65535.0f);
    return {StoreWord<T>(L::Truncate(o.x)), StoreWord<T>(L::Truncate(o.y)), StoreWord<T>(L::Truncate(o.z))};
}

template <bool kBgr>
Samples3<uint8_t> LuvToRgb8uTail(uint8_t lc, uint8_t uc, uint8_t vc) {
    const TailRgb<F32Lanes> o = LuvToRgbIntTail<F32Lanes, false>(lc, uc, vc);
    const int32_t b = o.black ? 0 : TailB(o.z, o.b);
    return Ordered<kBgr>(Sat8(o.r), Sat8(o.g), Sat8(b));
}
template <class T>
Samples3<T> LuvToRgb16Tail(T lc, T uc, T vc) {
    const TailRgb<F32Lanes> o = LuvToRgbIntTail<F32Lanes, true>(Word(lc), Word(uc), Word(vc));
    const int32_t b = o.black ? 0 : TailB(o.z, o.b);
    return {StoreWord<T>(o.r), StoreWord<T>(o.g), StoreWord<T>(b)};
}

// --------------------------------------------------------------- scalar rows
// The base kernels, and the vector kernels' path for rows whose source and
// destination overlap other than in place: groups read whole before they are
// written, the remainder one pixel at a time.
template <int kGroup, int kCh, class S, class D, class Group, class Tail>
void ScalarRow(const S* src, D* dst, int64_t w, Group group, Tail tail) {
    const int64_t split = kGroup > 0 ? BlockColumns<int64_t>(w, kGroup) : 0;
    if constexpr (kGroup > 0) BlockByBlock<kGroup, kCh, kCh, Fourth::kKeep>(src, dst, 0, split, group);
    PixelByPixel<kCh, kCh, Fourth::kKeep>(src, dst, split, w, tail);
}

}  // namespace
}  // namespace moxcc::cie::luv
