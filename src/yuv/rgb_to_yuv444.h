// RGB -> YUV 4:4:4: kernels and drivers.
//
// Row kernels take the row pointers of every plane of each side (one plane
// for interleaved data) in the plane order of the names: R, G, B / Y, U, V,
// and the alpha plane last. The *_VBMI image kernels compute the forms of the
// VBMI path; the others the generic forms. Each kernel exists in base code and
// in AVX-512 code with the same bytes.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "yuv/yuv444_rows.h"

namespace moxcc {

namespace base {
void RGBToYUV_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_C3P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_AC4P4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_AC4Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
void RGBToYUV_C3Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
}  // namespace base

namespace avx512 {
void RGBToYUV_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_C3P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_AC4P4Row(const uint8_t* const* src, uint8_t* const* dst, int w);
void RGBToYUV_AC4Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
void RGBToYUV_C3Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
}  // namespace avx512

namespace avx512vbmi {
void RGBToYUV_AC4Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
void RGBToYUV_C3Image_VBMI(const yuv::SrcPlanes& src, const yuv::DstPlanes& dst, int w, int h);
}  // namespace avx512vbmi

namespace yuv {

// Drivers, called after the checks. The AC4 and C3 drivers ask the core
// library once whether the processor has VBMI (that picks the forms); `isa`
// picks the code that computes them.
void RGBToYUV_AC4Rows(const uint8_t* src, uint8_t* dst, int w, int h, int srcStep, int dstStep, Isa isa);
void RGBToYUV_C3Rows(const uint8_t* src, uint8_t* dst, int w, int h, int srcStep, int dstStep, Isa isa);
void RGBToYUV_C3P3Rows(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int w, int h, int srcStep,
                       int dstStep, Isa isa);
void RGBToYUV_P3Rows(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                     int w, int h, int srcStep, int dstStep, Isa isa);
void RGBToYUV_AC4P4Image(const uint8_t* src, int srcStep, uint8_t* const dst[4], int dstStep, int w, int h,
                         Isa isa);

}  // namespace yuv
}  // namespace moxcc
