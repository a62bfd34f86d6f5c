// YUV 4:2:0 -> RGB: kernels and drivers.
//
// Kernels convert whole images of row pairs: `blocks` = floor(w/2) column
// pairs and `pairs` = floor(h/2) row pairs; both rows of a pair use chroma
// row j. An odd last column or row is neither read nor written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/isa.h"
#include "yuv/yuv420_to_rgb_forms.h"

namespace moxcc::yuv {

struct Yuv420DecodeImage {
    const uint8_t* y;
    const uint8_t* u;
    const uint8_t* v;
    ptrdiff_t yStep, uStep, vStep;
    uint8_t* dst[3];  // interleaved: dst[0] only; P3: the R, G, B planes
    ptrdiff_t dstStep;
    int blocks, pairs;
};

// Interleaved pixels in the halved form with the given constants; `bgr`
// stores B, G, R in place of R, G, B.
using Yuv420ToRgbC3Kernel = void (*)(const Yuv420DecodeImage&, const HalvedSet&, bool bgr);
// R, G, B planes (Q16 truncated form); R, G, B, 0 pixels (16-bit rounded
// form, Q16 rounded form on the last column pair of an odd n).
using Yuv420ToRgbKernel = void (*)(const Yuv420DecodeImage&);

// Drivers: `isa` picks the code only; the forms follow from the export.
void Yuv420ToRgbC3(const Yuv420DecodeImage& img, bool bgr, Isa isa);  // BGR: full set, RGB: reduced
void Yuv420ToRgbP3(const Yuv420DecodeImage& img, Isa isa);
void Yuv420ToRgbAc4(const Yuv420DecodeImage& img, Isa isa);

}  // namespace moxcc::yuv

namespace moxcc {
namespace base {
void Yuv420ToRgbC3Rows(const yuv::Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr);
void Yuv420ToRgbP3Rows(const yuv::Yuv420DecodeImage& img);
void Yuv420ToRgbAc4Rows(const yuv::Yuv420DecodeImage& img);
}  // namespace base

namespace avx512 {
void Yuv420ToRgbC3Rows(const yuv::Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr);
void Yuv420ToRgbP3Rows(const yuv::Yuv420DecodeImage& img);
void Yuv420ToRgbAc4Rows(const yuv::Yuv420DecodeImage& img);
}  // namespace avx512

namespace avx512vbmi {
void Yuv420ToRgbC3Rows(const yuv::Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr);
}  // namespace avx512vbmi
}  // namespace moxcc
