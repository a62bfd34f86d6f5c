// RGB <-> XYZ: the per-pixel forms of every sample type, the column splits,
// the kernel-set types, the kernels of each code path and the drivers.
//
// Float forms are templates over a lane vocabulary (common/lanes.h) so that
// the vector kernels run the very same steps; fma(a, b, c) is fused, every
// other product and sum rounded on its own. With the matrix entries named by
// position (xR xG xB / yR yG yB / zR zG zB, and rX .. bZ for the inverse):
//
// RGB to XYZ
//   32f   X = fma(B, xB, fma(R, xR, G xG)), Z likewise, then Z = min(max(Z, 0), 1)
//         (NaN and -0 give +0); Y likewise in the blocks of 4 from the row
//         start, Y = fma(B, yB, fma(G, yG, R yR)) in the last w mod 4 pixels.
//   16u   the block order of 32f, truncated, clamped to 0..65535; every pixel alike.
//   16s   trunc(fma(B', xB, fma(G', xG, fma(R', xR, 0.5)))) with R' = R + 32768 ...,
//         Z clamped to 0..65535, stored offset binary; AC4 fourth word 0.
//   8u    Q15: (cR R + cG G + cB B) >> 15, clamped to 0..255 (Z up to 277);
//         Q16: X, Y = (...) >> 16 (at most 242, 254), Z = min((...) >> 16, 255).
//         Generic forms (the VBMI answer no): Q15 on the first 8 floor(w/8)
//         (C3) or 4 floor(w/4) (AC4) pixels, Q16 on the rest, fourth byte kept.
//         VBMI forms (answer yes): Q16 on every pixel, AC4 fourth byte 0.
// XYZ to RGB
//   32f   R = fma(Z, rZ, fma(X, rX, Y rY)), G = fma(Z, gZ, fma(Y, gY, X gX)),
//         B = fma(Z, bZ, fma(X, bX, Y bY)), each limited to 0..1 (below 0: +0;
//         NaN and -0 stay).
//   16s   trunc(fma(Z', rZ, fma(Y', rY, fma(X', rX, 0.5)))) ..., clamped,
//         offset binary; AC4 fourth word 0.
//   16u   R, G as 16s without the offset; B = trunc(double(fma(X, bX, Y bY)) +
//         fma(double Z, 1.057311, 0.5)) in double; clamped; AC4 fourth word 0.
//   8u    (212368 X - 100738 Y - 32671 Z) >> 16 ..., clamped; AC4 fourth byte 0.
#pragma once

#include <cstdint>

#include "cie/cie_constants.h"
#include "cie/cie_forms.h"
#include "cie/cie_frame.h"
#include "cie/cie_pixels.h"
#include "common/float_ops.h"
#include "common/kernel_sets.h"
#include "common/lanes.h"

namespace moxcc::cie {

// ------------------------------------------------------------- kernel sets
struct RgbToXyzKernels {
    Row<float, float> f32C3, f32AC4;
    Row<uint16_t, uint16_t> u16C3, u16AC4;
    ImageKernel<int16_t, int16_t> s16C3, s16AC4;
    Row<uint8_t, uint8_t> u8C3, u8AC4;  // the generic 8-bit forms
};
// The 8-bit forms of the VBMI answer.
struct RgbToXyzVbmiKernels {
    Row<uint8_t, uint8_t> u8C3, u8AC4;
};
struct XyzToRgbKernels {
    Row<float, float> f32C3, f32AC4;
    ImageKernel<uint16_t, uint16_t> u16C3, u16AC4;
    ImageKernel<int16_t, int16_t> s16C3, s16AC4;
    ImageKernel<uint8_t, uint8_t> u8C3, u8AC4;
};

// ----------------------------------------------------------------- drivers
// Called after the checks; `isa` picks the code. The 8-bit RGB to XYZ
// drivers ask the core library once whether the processor has VBMI, which
// picks the forms.
void RGBToXYZ_32f_C3R(const Interleaved2<float, float>& img, Isa isa);
void RGBToXYZ_32f_AC4R(const Interleaved2<float, float>& img, Isa isa);
void RGBToXYZ_16u_C3R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa);
void RGBToXYZ_16u_AC4R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa);
void RGBToXYZ_16s_C3R(const Interleaved2<int16_t, int16_t>& img, Isa isa);
void RGBToXYZ_16s_AC4R(const Interleaved2<int16_t, int16_t>& img, Isa isa);
void RGBToXYZ_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void RGBToXYZ_8u_AC4R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void XYZToRGB_32f_C3R(const Interleaved2<float, float>& img, Isa isa);
void XYZToRGB_32f_AC4R(const Interleaved2<float, float>& img, Isa isa);
void XYZToRGB_16u_C3R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa);
void XYZToRGB_16u_AC4R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa);
void XYZToRGB_16s_C3R(const Interleaved2<int16_t, int16_t>& img, Isa isa);
void XYZToRGB_16s_AC4R(const Interleaved2<int16_t, int16_t>& img, Isa isa);
void XYZToRGB_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);
void XYZToRGB_8u_AC4R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa);

}  // namespace moxcc::cie

// The kernels of each code path. Row kernels convert one row; image kernels
// the whole image, pixel by pixel when their reads and writes overlap.
#define MOXCC_XYZ_KERNELS                                                                \
    void RGBToXYZ_32f_C3Row(const float* const* src, float* const* dst, int w);          \
    void RGBToXYZ_32f_AC4Row(const float* const* src, float* const* dst, int w);         \
    void RGBToXYZ_16u_C3Row(const uint16_t* const* src, uint16_t* const* dst, int w);    \
    void RGBToXYZ_16u_AC4Row(const uint16_t* const* src, uint16_t* const* dst, int w);   \
    void RGBToXYZ_16s_C3Image(const moxcc::Interleaved2<int16_t, int16_t>& img);         \
    void RGBToXYZ_16s_AC4Image(const moxcc::Interleaved2<int16_t, int16_t>& img);        \
    void RGBToXYZ_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);       \
    void RGBToXYZ_8u_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w);      \
    void RGBToXYZ_8u_C3Row_VBMI(const uint8_t* const* src, uint8_t* const* dst, int w);  \
    void RGBToXYZ_8u_AC4Row_VBMI(const uint8_t* const* src, uint8_t* const* dst, int w); \
    void XYZToRGB_32f_C3Row(const float* const* src, float* const* dst, int w);          \
    void XYZToRGB_32f_AC4Row(const float* const* src, float* const* dst, int w);         \
    void XYZToRGB_16u_C3Image(const moxcc::Interleaved2<uint16_t, uint16_t>& img);       \
    void XYZToRGB_16u_AC4Image(const moxcc::Interleaved2<uint16_t, uint16_t>& img);      \
    void XYZToRGB_16s_C3Image(const moxcc::Interleaved2<int16_t, int16_t>& img);         \
    void XYZToRGB_16s_AC4Image(const moxcc::Interleaved2<int16_t, int16_t>& img);        \
    void XYZToRGB_8u_C3Image(const moxcc::Interleaved2<uint8_t, uint8_t>& img);          \
    void XYZToRGB_8u_AC4Image(const moxcc::Interleaved2<uint8_t, uint8_t>& img);
namespace moxcc::base {
MOXCC_XYZ_KERNELS
}  // namespace moxcc::base
namespace moxcc::avx512 {
MOXCC_XYZ_KERNELS
}  // namespace moxcc::avx512
#undef MOXCC_XYZ_KERNELS

namespace moxcc::avx512vbmi {
void RGBToXYZ_8u_C3Row_VBMI(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToXYZ_8u_AC4Row_VBMI(const uint8_t* const* src, uint8_t* const* dst, int w);
}  // namespace moxcc::avx512vbmi

namespace moxcc::cie::xyz {
namespace {

using fp::ScalarLanes;
using F32Lanes = ScalarLanes<float>;

// ------------------------------------------------------------- float forms

// Z limited to 0..1: max(Z, 0) first, so a NaN and -0 give +0.
template <class L>
MOXCC_INLINE typename L::V LimitZ(typename L::V z) {
    return L::Min(L::Max(z, L::K(0.0)), L::K(1.0));
}

template <class L, bool kBlock>
MOXCC_INLINE Xyz<L> RgbToXyz32f(typename L::V r, typename L::V g, typename L::V b) {
    const auto& m = RgbToXyzMatrix.m;
    return {RowGFirst<L>(r, g, b, m[0]), kBlock ? RowGFirst<L>(r, g, b, m[1]) : RowRFirst<L>(r, g, b, m[1]),
            LimitZ<L>(RowGFirst<L>(r, g, b, m[2]))};
}

// The 16u sums: the block order of the float form, unlimited.
template <class L>
MOXCC_INLINE Xyz<L> RgbToXyz16uSums(typename L::V r, typename L::V g, typename L::V b) {
    const auto& m = RgbToXyzMatrix.m;
    return {RowGFirst<L>(r, g, b, m[0]), RowGFirst<L>(r, g, b, m[1]), RowGFirst<L>(r, g, b, m[2])};
}

// The 16s sums: R term plus one half first, then G, then B; on the
// offset-binary values.
template <class L>
MOXCC_INLINE typename L::V RoundedRowRFirst(typename L::V r, typename L::V g, typename L::V b, const float (&k)[3]) {
    return L::Fma(b, L::K(k[2]), L::Fma(g, L::K(k[1]), L::Fma(r, L::K(k[0]), L::K(0.5))));
}

// Limited to 0..1: negative values give +0, values above 1 give 1, a NaN and
// -0 stay as they are (max(0, v): the second operand on NaN and on zeros).
template <class L>
MOXCC_INLINE typename L::V Limit01(typename L::V v) {
    return L::Min(L::K(1.0), L::Max(L::K(0.0), v));
}

// The 16-bit XYZ to RGB sums, X term plus one half first, then Y, then Z.
template <class L>
MOXCC_INLINE typename L::V RoundedRowXFirst(typename L::V x, typename L::V y, typename L::V z, const float (&k)[3]) {
    return L::Fma(z, L::K(k[2]), L::Fma(y, L::K(k[1]), L::Fma(x, L::K(k[0]), L::K(0.5))));
}

// ---------------------------------------------------------- scalar forms

inline uint16_t TruncU16(float v) { return fp::SaturateI32ToU16(fp::TruncateToInt32(v)); }

inline Samples3<float> RgbToXyz32fBlock(float r, float g, float b) {
    const auto v = RgbToXyz32f<F32Lanes, true>(r, g, b);
    return {v.x, v.y, v.z};
}
inline Samples3<float> RgbToXyz32fTail(float r, float g, float b) {
    const auto v = RgbToXyz32f<F32Lanes, false>(r, g, b);
    return {v.x, v.y, v.z};
}

inline Samples3<uint16_t> RgbToXyz16u(uint16_t r, uint16_t g, uint16_t b) {
    const auto v = RgbToXyz16uSums<F32Lanes>(r, g, b);
    return {TruncU16(v.x), TruncU16(v.y), TruncU16(v.z)};
}

inline Samples3<int16_t> RgbToXyz16s(int16_t r, int16_t g, int16_t b) {
    const auto& m = RgbToXyzMatrix.m;
    const float rr = static_cast<float>(FromOffsetBinary(r)), gg = static_cast<float>(FromOffsetBinary(g)),
                bb = static_cast<float>(FromOffsetBinary(b));
    return {ToOffsetBinary(TruncU16(RoundedRowRFirst<F32Lanes>(rr, gg, bb, m[0]))),
            ToOffsetBinary(TruncU16(RoundedRowRFirst<F32Lanes>(rr, gg, bb, m[1]))),
            ToOffsetBinary(TruncU16(RoundedRowRFirst<F32Lanes>(rr, gg, bb, m[2])))};
}

// The fixed-point rows of the 8-bit RGB to XYZ forms.
struct FixedRow {
    int32_t r, g, b;
};
inline constexpr FixedRow kQ15[3] = {{13515, 11717, 5912}, {6969, 23434, 2365}, {634, 3906, 31137}};
inline constexpr FixedRow kQ16[3] = {{27030, 23434, 11824}, {13937, 46868, 4729}, {1267, 7811, 62274}};

constexpr int32_t Dot(const FixedRow& k, int32_t r, int32_t g, int32_t b) { return k.r * r + k.g * g + k.b * b; }

constexpr Samples3<uint8_t> RgbToXyzQ15(uint8_t r, uint8_t g, uint8_t b) {
    const auto clamp = [](int32_t v) { return static_cast<uint8_t>(v > 255 ? 255 : v); };
    return {clamp(Dot(kQ15[0], r, g, b) >> 15), clamp(Dot(kQ15[1], r, g, b) >> 15), clamp(Dot(kQ15[2], r, g, b) >> 15)};
}
// X and Y never exceed 242 and 254; only Z is limited.
constexpr Samples3<uint8_t> RgbToXyzQ16(uint8_t r, uint8_t g, uint8_t b) {
    const int32_t z = Dot(kQ16[2], r, g, b) >> 16;
    return {static_cast<uint8_t>(Dot(kQ16[0], r, g, b) >> 16), static_cast<uint8_t>(Dot(kQ16[1], r, g, b) >> 16),
            static_cast<uint8_t>(z > 255 ? 255 : z)};
}

static_assert(RgbToXyzQ15(255, 255, 255) == Samples3<uint8_t>{242, 255, 255});
static_assert(RgbToXyzQ16(255, 255, 255) == Samples3<uint8_t>{242, 254, 255});
static_assert(RgbToXyzQ15(128, 128, 128)[1] == 128 && RgbToXyzQ16(128, 128, 128)[1] == 127);

inline Samples3<float> XyzToRgb32f(float x, float y, float z) {
    const auto v = XyzToRgbRows<F32Lanes>(x, y, z);
    return {Limit01<F32Lanes>(v.x), Limit01<F32Lanes>(v.y), Limit01<F32Lanes>(v.z)};
}

inline Samples3<int16_t> XyzToRgb16s(int16_t x, int16_t y, int16_t z) {
    const auto& m = XyzToRgbMatrix.m;
    const float xx = static_cast<float>(FromOffsetBinary(x)), yy = static_cast<float>(FromOffsetBinary(y)),
                zz = static_cast<float>(FromOffsetBinary(z));
    return {ToOffsetBinary(TruncU16(RoundedRowXFirst<F32Lanes>(xx, yy, zz, m[0]))),
            ToOffsetBinary(TruncU16(RoundedRowXFirst<F32Lanes>(xx, yy, zz, m[1]))),
            ToOffsetBinary(TruncU16(RoundedRowXFirst<F32Lanes>(xx, yy, zz, m[2])))};
}

// B of the 16u form: the X and Y terms in single precision, the Z term and
// the half in double, summed in double.
inline double XyzToRgb16uBSum(float x, float y, float z) {
    const auto& m = XyzToRgbMatrix.m;
    const float t = std::fmaf(x, m[2][0], y * m[2][1]);
    const double d = std::fma(static_cast<double>(z), kXyzToRgbBZ64, kHalf64);
    return static_cast<double>(t) + d;
}

inline Samples3<uint16_t> XyzToRgb16u(uint16_t x, uint16_t y, uint16_t z) {
    const auto& m = XyzToRgbMatrix.m;
    const float xx = x, yy = y, zz = z;
    return {TruncU16(RoundedRowXFirst<F32Lanes>(xx, yy, zz, m[0])),
            TruncU16(RoundedRowXFirst<F32Lanes>(xx, yy, zz, m[1])),
            fp::SaturateI32ToU16(fp::TruncateToInt32(XyzToRgb16uBSum(xx, yy, zz)))};
}

inline constexpr FixedRow kInvQ16[3] = {{212368, -100738, -32671}, {-63521, 122944, 2723}, {3646, -13372, 69291}};

constexpr Samples3<uint8_t> XyzToRgb8u(uint8_t x, uint8_t y, uint8_t z) {
    const auto clamp = [](int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return {clamp(Dot(kInvQ16[0], x, y, z) >> 16), clamp(Dot(kInvQ16[1], x, y, z) >> 16),
            clamp(Dot(kInvQ16[2], x, y, z) >> 16)};
}

static_assert(XyzToRgb8u(255, 255, 255) == Samples3<uint8_t>{255, 241, 231});
static_assert(XyzToRgb8u(255, 0, 0) == Samples3<uint8_t>{255, 0, 14});
static_assert(XyzToRgb8u(242, 255, 255) == Samples3<uint8_t>{255, 254, 231});

// ------------------------------------------------------------ column splits
// Columns [0, split) take the block form, [split, w) the per-pixel form.
constexpr int64_t RgbToXyz32fSplit(int64_t w) { return BlockColumns<int64_t>(w, 4); }    // blocks of 4
constexpr int64_t RgbToXyz8uC3Split(int64_t w) { return BlockColumns<int64_t>(w, 8); }   // Q15 in blocks of 8
constexpr int64_t RgbToXyz8uAC4Split(int64_t w) { return BlockColumns<int64_t>(w, 4); }  // Q15 in blocks of 4

// ------------------------------------------------------------ scalar rows
// The base kernels, and the vector kernels' path for overlapping buffers:
// each pixel in the form of its column, blocks read whole before they are
// written as the vector blocks are; image kernels pixel by pixel in row
// order (what the vector image kernels do when their reads and writes meet,
// and the same as their block path when they do not).

template <int kCh, Fourth kAlpha, class T, class Form>
void ScalarImage(const Interleaved2<T, T>& img, Form form) {
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { PixelByPixel<kCh, kCh, kAlpha>(s[0], d[0], 0, img.width, form); });
}

template <int kCh>
void ScalarRgbToXyz32fRow(const float* src, float* dst, int64_t w) {
    const int64_t split = RgbToXyz32fSplit(w);
    BlockByBlock<4, kCh, kCh, Fourth::kKeep>(src, dst, 0, split, RgbToXyz32fBlock);
    PixelByPixel<kCh, kCh, Fourth::kKeep>(src, dst, split, w, RgbToXyz32fTail);
}

template <int kCh>
void ScalarRgbToXyz16uRow(const uint16_t* src, uint16_t* dst, int64_t w) {
    const int64_t split = BlockColumns<int64_t>(w, 4);
    BlockByBlock<4, kCh, kCh, Fourth::kKeep>(src, dst, 0, split, RgbToXyz16u);
    PixelByPixel<kCh, kCh, Fourth::kKeep>(src, dst, split, w, RgbToXyz16u);
}

// The generic 8-bit forms: Q15 blocks of kBlock pixels, Q16 tail.
template <int kCh, int kBlock>
void ScalarRgbToXyz8uRow(const uint8_t* src, uint8_t* dst, int64_t w) {
    const int64_t split = BlockColumns<int64_t>(w, kBlock);
    BlockByBlock<kBlock, kCh, kCh, Fourth::kKeep>(src, dst, 0, split, RgbToXyzQ15);
    PixelByPixel<kCh, kCh, Fourth::kKeep>(src, dst, split, w, RgbToXyzQ16);
}

// The VBMI forms: Q16 on every pixel, in blocks of 16, then of 4, then the
// last one to three pixels as one block.
template <int kCh, Fourth kAlpha>
void ScalarRgbToXyz8uRowVbmi(const uint8_t* src, uint8_t* dst, int64_t w) {
    const int64_t split = BlockColumns<int64_t>(w, 16);
    BlockByBlock<16, kCh, kCh, kAlpha>(src, dst, 0, split, RgbToXyzQ16);
    BlockByBlock<4, kCh, kCh, kAlpha>(src, dst, split, w, RgbToXyzQ16);
}

// Every pixel alone, in order.
template <int kCh>
void ScalarXyzToRgb32fRow(const float* src, float* dst, int64_t w) {
    PixelByPixel<kCh, kCh, Fourth::kKeep>(src, dst, 0, w, XyzToRgb32f);
}

}  // namespace
}  // namespace moxcc::cie::xyz
