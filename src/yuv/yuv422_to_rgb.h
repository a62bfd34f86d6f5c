// YUV 4:2:2 -> RGB: row kernels and drivers (the exports are in yuv422_to_rgb.cpp).
// Row kernels take the number of pixels in 64 bits: a whole-image run passes
// the image's full pixel count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/isa.h"
#include "yuv/yuv422_common.h"

namespace moxcc {

#define MOXCC_YUV422_TO_RGB_KERNELS                                                                   \
    void YUV422ToRGB_C2C3Row(const uint8_t* src, uint8_t* dst, int64_t m);                            \
    void YUV422ToRGB_P3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r,          \
                           uint8_t* g, uint8_t* b, int64_t m);                                        \
    void YUV422ToRGB_P3AC4Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst,     \
                              int64_t m);                                                             \
    void YUV422ToRGB_P3C3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst,      \
                             int64_t m);

namespace base {
MOXCC_YUV422_TO_RGB_KERNELS
}
namespace avx512 {
MOXCC_YUV422_TO_RGB_KERNELS
}
#undef MOXCC_YUV422_TO_RGB_KERNELS

// The row kernels of one code path.
struct YUV422ToRGBKernels {
    void (*c2c3)(const uint8_t* src, uint8_t* dst, int64_t m);
    void (*p3)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b, int64_t m);
    void (*p3ac4)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
    void (*p3c3)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m);
};
const YUV422ToRGBKernels& YUV422ToRGBKernelsFor(Isa isa);

// Drivers. Steps are signed bytes; `isa` picks the code, never the forms.
// A width of 1 converts each row's lone pixel with its U as V.
void YUV422ToRGB_C2C3Rows(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, ptrdiff_t srcStep,
                          ptrdiff_t dstStep, Isa isa);
void YUV422ToRGB_P3Rows(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g,
                        uint8_t* b, int32_t w, int32_t h, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep,
                        ptrdiff_t dstStep, Isa isa);
void YUV422ToRGB_P3AC4Rows(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int32_t w,
                           int32_t h, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, ptrdiff_t dstStep,
                           Isa isa);
void YUV422ToRGB_P3C3Rows(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int32_t w,
                          int32_t h, ptrdiff_t yStep, ptrdiff_t uStep, ptrdiff_t vStep, ptrdiff_t dstStep,
                          Isa isa);
// Whole-image runs over n back-to-back pixels (n even); see Yuv422TakesWholeImageRun.
void YUV422ToRGB_P3Run(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g,
                       uint8_t* b, int64_t n, Isa isa);
void YUV422ToRGB_P3C3Run(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t n,
                         Isa isa);

}  // namespace moxcc
