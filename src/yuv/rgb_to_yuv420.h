// RGB -> YUV 4:2:0: kernels and drivers.
//
// Kernels convert whole images of row pairs: `blocks` = floor(w/2) blocks per
// row pair and `pairs` = floor(h/2) row pairs. An odd last column or row is
// neither read nor written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/isa.h"

namespace moxcc::yuv {

struct Yuv420EncodeImage {
    const uint8_t* src[3];  // C3/AC4: src[0] only; P3: the R, G, B planes
    ptrdiff_t srcStep;
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    ptrdiff_t yStep, uStep, vStep;
    int blocks, pairs;
};

// Interleaved R, G, B source: rounded-term vector form on the vector
// columns, Q14 block form with luma rounding `tailRound` on the rest.
using RgbToYuv420C3Kernel = void (*)(const Yuv420EncodeImage&, int32_t tailRound);
// R, G, B planes (Q16 block form) and B, G, R, A pixels (BGRA vector form,
// then Q16 block form): no parameters.
using RgbToYuv420Kernel = void (*)(const Yuv420EncodeImage&);

// Drivers: `isa` picks the code only; the forms follow from the export and,
// for C3, from the buffers' alignment.
void RgbToYuv420C3(const Yuv420EncodeImage& img, Isa isa);
void RgbToYuv420P3(const Yuv420EncodeImage& img, Isa isa);
void BgrToYuv420Ac4(const Yuv420EncodeImage& img, Isa isa);

// True when the C3 kernel must take its aligned forms: the source, the three
// planes and all four steps are multiples of 16 bytes.
bool RgbToYuv420C3Aligned(const Yuv420EncodeImage& img);

}  // namespace moxcc::yuv

namespace moxcc {
namespace base {
void RgbToYuv420C3Rows(const yuv::Yuv420EncodeImage& img, int32_t tailRound);
void RgbToYuv420P3Rows(const yuv::Yuv420EncodeImage& img);
void BgrToYuv420Ac4Image(const yuv::Yuv420EncodeImage& img);
}  // namespace base

namespace avx512 {
void RgbToYuv420C3Rows(const yuv::Yuv420EncodeImage& img, int32_t tailRound);
void RgbToYuv420P3Rows(const yuv::Yuv420EncodeImage& img);
void BgrToYuv420Ac4Image(const yuv::Yuv420EncodeImage& img);
}  // namespace avx512

namespace avx512vbmi {
void RgbToYuv420C3Rows(const yuv::Yuv420EncodeImage& img, int32_t tailRound);
}  // namespace avx512vbmi
}  // namespace moxcc
