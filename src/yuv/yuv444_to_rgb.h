// YUV 4:4:4 -> RGB: kernels and drivers.
//
// Row kernels take the row pointers of every plane of each side (one plane
// for interleaved data) in the plane order of the names: Y, U, V / R, G, B.
// The *_VBMI image kernels compute the forms of the VBMI path; the others the
// generic forms. Each kernel exists in base code and in AVX-512 code with the
// same bytes.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "yuv/yuv444_rows.h"

namespace moxcc {

namespace base {
void YUVToRGB_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_P3C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_C3C4Row(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha);
void YUVToRGB_AC4Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
void YUVToRGB_C3Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
}  // namespace base

namespace avx512 {
void YUVToRGB_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_P3C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void YUVToRGB_C3C4Row(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha);
void YUVToRGB_AC4Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
void YUVToRGB_C3Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
}  // namespace avx512

namespace avx512vbmi {
void YUVToRGB_AC4Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
void YUVToRGB_C3Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
}  // namespace avx512vbmi

namespace yuv {

// Drivers, called after the checks. The AC4 and C3 drivers ask the core
// library once whether the processor has VBMI (that picks the forms); `isa`
// picks the code that computes them.
void YUVToRGB_AC4Rows(const uint8_t* src, uint8_t* dst, int w, int h, int srcStep, int dstStep, Isa isa);
void YUVToRGB_C3Rows(const uint8_t* src, uint8_t* dst, int w, int h, int srcStep, int dstStep, Isa isa);
void YUVToRGB_C3C4Image(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, int w, int h, uint8_t alpha,
                        Isa isa);
void YUVToRGB_P3C3Rows(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int w, int h,
                       int srcStep, int dstStep, Isa isa);
void YUVToRGB_P3Rows(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b,
                     int w, int h, int srcStep, int dstStep, Isa isa);

}  // namespace yuv
}  // namespace moxcc
