// RGB -> YCbCr 4:4:4 (Bt601Video): row kernels and drivers.
//
// Row kernels convert `w` pixels of one row. The generic kernels give the
// 16-bit form to columns below GenericColumns(w) and the exact form to the
// rest; the exact kernels (the VBMI forms) give every pixel the exact form.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc {

namespace ycc444 {
using InterleavedRow = void (*)(const uint8_t* src, uint8_t* dst, int w);
using PlanarRow = void (*)(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
using PlanesRow = void (*)(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb,
                           uint8_t* cr, int w);
}  // namespace ycc444

namespace base::ycc444 {
void GenericC3Row(const uint8_t* src, uint8_t* dst, int w);
void GenericAC4Row(const uint8_t* src, uint8_t* dst, int w);  // byte 3 = 0 on 16-bit pixels only
void ExactC3Row(const uint8_t* src, uint8_t* dst, int w);
void ExactAC4Row(const uint8_t* src, uint8_t* dst, int w);    // byte 3 = 0 on every pixel
void GenericC3P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void GenericAC4P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
// Aligned planar form, blocks of 16 read before written; w a multiple of 16.
void AlignedP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                  int w);
// Exact form pixel by pixel, left to right (safe in place).
void ExactP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                int w);
}  // namespace base::ycc444

namespace avx512::ycc444 {
void GenericC3Row(const uint8_t* src, uint8_t* dst, int w);
void GenericAC4Row(const uint8_t* src, uint8_t* dst, int w);
void GenericC3P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void GenericAC4P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w);
void AlignedP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                  int w);
// Exact form, only for planes that do not overlap.
void ExactP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                int w);
}  // namespace avx512::ycc444

namespace avx512vbmi::ycc444 {
void ExactC3Row(const uint8_t* src, uint8_t* dst, int w);
void ExactAC4Row(const uint8_t* src, uint8_t* dst, int w);
}  // namespace avx512vbmi::ycc444

namespace ycbcr_encode {

// Drivers: the checks have passed (width and height at least 1). The two
// interleaved ones ask the core library for VBMI once; `isa` picks the code.
void RgbToYcc444C3(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi, Isa isa);
void RgbToYcc444AC4(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi, Isa isa);
void RgbToYcc444C3P3(const uint8_t* src, int srcStep, uint8_t* const dst[3], int dstStep, RoiSize roi, Isa isa);
void RgbToYcc444AC4P3(const uint8_t* src, int srcStep, uint8_t* const dst[3], int dstStep, RoiSize roi, Isa isa);
void RgbToYcc444P3(const uint8_t* const src[3], int srcStep, uint8_t* const dst[3], int dstStep, RoiSize roi,
                   Isa isa);

// The three paths of the planar export, chosen once per call.
enum class PlanesPath { kAligned16, kExactVector, kExactPerPixel };
PlanesPath ChoosePlanesPath(const uint8_t* const src[3], int srcStep, uint8_t* const dst[3], int dstStep,
                            RoiSize roi);

}  // namespace ycbcr_encode
}  // namespace moxcc
