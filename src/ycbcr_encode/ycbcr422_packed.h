// RGB and BGR to packed 4:2:2 (Y0 Cb Y1 Cr or Y0 Cr Y1 Cb), Bt601Video:
// drivers and row kernels shared by the interleaved and the RGB-planes
// encoders. The arithmetic lives in ycbcr422_packed_forms.h.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "moxcc.h"
#include "ycbcr_encode/ycbcr422_packed_forms.h"

namespace moxcc {

namespace base {
// One row of `width` interleaved pixels to 2 * width packed bytes.
void Packed422InterleavedRow(const uint8_t* src, uint8_t* dst, int width,
                             const ycbcr_encode::InterleavedFormat& format);
// One row of `width` pixels from three planes R, G, B to 2 * width packed bytes.
void Packed422PlanesRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* dst, int width,
                        bool crFirst);
}  // namespace base

namespace avx512 {
void Packed422InterleavedRow(const uint8_t* src, uint8_t* dst, int width,
                             const ycbcr_encode::InterleavedFormat& format);
void Packed422PlanesRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* dst, int width,
                        bool crFirst);
}  // namespace avx512

namespace ycbcr_encode {

// The interleaved exports' checks in order (src, dst, width >= minWidth,
// height >= 1), then every row.
Status CheckedInterleavedTo422(const InterleavedFormat& format, int minWidth, const uint8_t* src, int32_t srcStep,
                               uint8_t* dst, int32_t dstStep, RoiSize roi);

// Converts every row of an already checked region.
void InterleavedTo422(Isa isa, const InterleavedFormat& format, const uint8_t* src, int32_t srcStep, uint8_t* dst,
                      int32_t dstStep, RoiSize roi);
void PlanesTo422(Isa isa, bool crFirst, const uint8_t* const src[3], int32_t srcStep, uint8_t* dst, int32_t dstStep,
                 RoiSize roi);

}  // namespace ycbcr_encode
}  // namespace moxcc
