// RGB and BGR to planar YCbCr 4:2:2 (Bt601Video): row kernels and driver.
// A row kernel writes `width` Y bytes and width / 2 bytes in each chroma plane.
#pragma once

#include <cstdint>

#include "frame/isa.h"

namespace moxcc {

namespace ycbcr_encode {
// The destination rows of one source row: Y, Cb, Cr.
struct PlanarRow {
    uint8_t* y;
    uint8_t* cb;
    uint8_t* cr;
};
}  // namespace ycbcr_encode

using Ycbcr422PlanarRow = void (*)(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);

namespace base {
void BgraToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void BgrToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void RgbToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
}  // namespace base

namespace avx512 {
void BgraToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void BgrToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void RgbToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
}  // namespace avx512

namespace ycbcr_encode {

enum class Ycbcr422PlanarKind {
    kBgra,  // moxiBGRToYCbCr422_8u_AC4P3R
    kBgr,   // moxiBGRToYCbCr422_8u_C3P3R
    kRgb,   // moxiRGBToYCbCr422_8u_C3P3R
};

Ycbcr422PlanarRow PickYcbcr422PlanarRow(Ycbcr422PlanarKind kind, Isa isa);

// Converts `height` rows; row r of plane i starts at dst[i] + r * dstStep[i].
void Ycbcr422PlanarRows(Ycbcr422PlanarRow row, const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                        const int32_t dstStep[3], int width, int height);

}  // namespace ycbcr_encode
}  // namespace moxcc
