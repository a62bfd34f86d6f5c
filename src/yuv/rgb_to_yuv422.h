// RGB -> YUV 4:2:2: row kernels and drivers (the exports are in rgb_to_yuv422.cpp).
// Row kernels take the number of pixels in 64 bits: a whole-image run passes
// the image's full pixel count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/isa.h"
#include "yuv/yuv422_common.h"

namespace moxcc {

#define MOXCC_RGB_TO_YUV422_KERNELS                                                                  \
    void RGBToYUV422_C3C2Row(const uint8_t* src, uint8_t* dst, int64_t m);                           \
    void RGBToYUV422_C3P3Row(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);     \
    void RGBToYUV422_C3P3RowAligned(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v,          \
                                    int64_t m);                                                      \
    void RGBToYUV422_P3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y,         \
                           uint8_t* u, uint8_t* v, int64_t m);

namespace base {
MOXCC_RGB_TO_YUV422_KERNELS
}
namespace avx512 {
MOXCC_RGB_TO_YUV422_KERNELS
}
#undef MOXCC_RGB_TO_YUV422_KERNELS

// The row kernels of one code path.
struct RGBToYUV422Kernels {
    void (*c3c2)(const uint8_t* src, uint8_t* dst, int64_t m);
    void (*c3p3)(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
    void (*c3p3Aligned)(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
    void (*p3)(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m);
};
const RGBToYUV422Kernels& RGBToYUV422KernelsFor(Isa isa);

// Drivers. Steps are signed bytes; `isa` picks the code, never the forms.
void RGBToYUV422_C3C2Rows(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, ptrdiff_t srcStep,
                          ptrdiff_t dstStep, Isa isa);
// Takes the aligned kernel for every row when all four pointers and steps
// are multiples of 16, else the plain one; chosen once per call.
void RGBToYUV422_C3P3Rows(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int32_t w, int32_t h,
                          ptrdiff_t srcStep, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, Isa isa);
void RGBToYUV422_P3Rows(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u,
                        uint8_t* v, int32_t w, int32_t h, ptrdiff_t srcStep, ptrdiff_t yStep,
                        ptrdiff_t uStep, ptrdiff_t vStep, Isa isa);
// Whole-image runs over n back-to-back pixels (n even).
void RGBToYUV422_C3P3Run(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t n, Isa isa);
void RGBToYUV422_P3Run(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u,
                       uint8_t* v, int64_t n, Isa isa);

}  // namespace moxcc
