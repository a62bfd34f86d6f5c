// BGR and RGB to packed CbYCr 4:2:2 (Cb Y0 Cr Y1 per pixel pair): row kernels
// and the driver. Every kernel converts one row of `width` pixels into
// 2 * width bytes, an odd last pixel into its own Cb and Y.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/isa.h"

namespace moxcc {

using CbYCr422Row = void (*)(const uint8_t* src, uint8_t* dst, int width);

namespace base {
void BgraToCbYCr422Row(const uint8_t* src, uint8_t* dst, int width);      // Bt601Video, pair sums
void BgraToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width);  // Bt709Hdtv, pair sums
void BgrToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width);   // Bt709Hdtv, pair sums
void RgbToCbYCr422FilterRow(const uint8_t* src, uint8_t* dst, int width); // Bt601Video, three-tap filter
}  // namespace base

namespace avx512 {
void BgraToCbYCr422Row(const uint8_t* src, uint8_t* dst, int width);
void BgraToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width);
void BgrToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width);
void RgbToCbYCr422FilterRow(const uint8_t* src, uint8_t* dst, int width);
}  // namespace avx512

namespace avx512vbmi {
// The byte-permute twin of avx512::BgraToCbYCr422HdtvRow: same bytes.
void BgraToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width);
}  // namespace avx512vbmi

namespace ycbcr_encode {

enum class CbYCr422Kind {
    kBgraVideo,    // moxiBGRToCbYCr422_8u_AC4C2R
    kBgraHdtv,     // moxiBGRToCbYCr422_709HDTV_8u_AC4C2R
    kBgrHdtv,      // moxiBGRToCbYCr422_709HDTV_8u_C3C2R
    kRgbFiltered,  // moxiRGBToCbYCr422_8u_C3C2R
};

// The row kernel of `kind`. `vbmiAnswer` is the core library's answer where
// the export asks (it selects the byte-permute implementation of the Hdtv
// AC4 export, same bytes); `isa` is what this processor may run.
CbYCr422Row PickCbYCr422Row(CbYCr422Kind kind, bool vbmiAnswer, Isa isa);

// Converts `height` rows with `row`; steps are widened before they multiply.
void CbYCr422Rows(CbYCr422Row row, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int width,
                  int height);

}  // namespace ycbcr_encode
}  // namespace moxcc
