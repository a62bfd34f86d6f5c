// The reference constants of the CIE conversions (XYZ, LUV, Lab), each from
// its bits: a float written as a decimal could round differently from the
// value the conversions are defined with, so the bits are the value and the
// decimal beside them is a reading aid.
//
// RgbToXyzMatrix: linear RGB with the BT.709 primaries to XYZ, D65 white at
// Y = 1; its row sums are Xn and the (unstored) 1.088754. XyzToRgbMatrix:
// its inverse to within 1e-6 (the G entry for Y is 1.875991, not 1.875992).
// WhitePointD65: Xn, Zn (one float step below the nearest float to
// 1.088754), their reciprocals and the LUV chromaticity u'n, v'n.
//
// Base and vector code read these same constants; tests check them against
// values derived apart from this file.
#pragma once

#include <bit>
#include <cstdint>

namespace moxcc::cie {

// A single-precision constant from its bit pattern.
constexpr float F32(uint32_t bits) { return std::bit_cast<float>(bits); }
// A double-precision constant from its bit pattern.
constexpr double F64(uint64_t bits) { return std::bit_cast<double>(bits); }

// Rows are outputs, columns inputs, in the order of the names.
struct Matrix3 {
    float m[3][3];
};

inline constexpr Matrix3 RgbToXyzMatrix = {{
    // R                      G                      B
    {F32(0x3ED32D0A) /*0.412453*/, F32(0x3EB714BA) /*0.35758*/, F32(0x3E38C0CF) /*0.180423*/},   // X
    {F32(0x3E59C66D) /*0.212671*/, F32(0x3F3714BA) /*0.71516*/, F32(0x3D93CD57) /*0.072169*/},   // Y
    {F32(0x3C9E6256) /*0.019334*/, F32(0x3DF41B76) /*0.119193*/, F32(0x3F734214) /*0.950227*/},  // Z
}};

inline constexpr Matrix3 XyzToRgbMatrix = {{
    // X                       Y                        Z
    {F32(0x404F6402) /*3.240479*/, F32(0xBFC4C155) /*-1.53715*/, F32(0xBEFF3FFB) /*-0.498535*/},  // R
    {F32(0xBF782129) /*-0.969256*/, F32(0x3FF02079) /*1.875991*/, F32(0x3D2A36A0) /*0.041556*/},  // G
    {F32(0x3D63EF28) /*0.055648*/, F32(0xBE50F0A6) /*-0.204043*/, F32(0x3F8755F8) /*1.057311*/},  // B
}};

// The Z entry of B and the rounding half in double precision, for the terms
// that the 16-bit XYZ to RGB and the LUV to RGB conversions form in double.
inline constexpr double kXyzToRgbBZ64 = F64(0x3FF0EABEF06B3786ull);  // the double nearest 1.057311
inline constexpr double kHalf64 = 0.5;

struct WhitePoint {
    float xn, yn, zn;    // the reference white, Y = 1
    float invXn, invZn;  // 1 / Xn, 1 / Zn
    float un, vn;        // u'n = 4 Xn / (Xn + 15 + 3 Zn), v'n = 9 / (Xn + 15 + 3 Zn)
};

inline constexpr WhitePoint WhitePointD65 = {
    .xn = F32(0x3F735116),     // 0.950456
    .yn = F32(0x3F800000),     // 1
    .zn = F32(0x3F8B5C4A),     // 1.0887539
    .invXn = F32(0x3F86AC15),  // 1.0521265
    .invZn = F32(0x3F6B2195),  // 0.9184812
    .un = F32(0x3E4A964F),     // 0.197839
    .vn = F32(0x3EEFCA86),     // 0.468342
};

// The CIE lightness threshold and the linear segment below it, shared by LUV
// and Lab: f(v) = 7.787 v + 16/116 and L = 903.3 Y at or below 0.008856.
inline constexpr float kCieThreshold = F32(0x3C1118C2);  // 0.008856
inline constexpr float kLinearSlope = F32(0x40F92F1B);   // 7.787
inline constexpr float kLinearOffset = F32(0x3E0D3DCB);  // 0.13793103 = 16/116
inline constexpr float kSmallLSlope = F32(0x4461D333);   // 903.3

// The 8-bit and 16-bit scales: 1/255 and 1/65535 as floats.
inline constexpr float kInv255 = F32(0x3B808081);    // 0.003921569
inline constexpr float kInv65535 = F32(0x37800080);  // 1.5259022e-05

}  // namespace moxcc::cie
