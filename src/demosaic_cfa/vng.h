// VNG demosaicing to BGRA: interior kernels, drivers and the block copy of
// the frame fill.
//
// An interior kernel computes B, G and R of a size.width x size.height
// rectangle whose 5x5 neighbourhoods lie inside the image and keeps every A
// sample: `src` and `dst` at its first pixel, steps in bytes, `gain` three
// floats (B, G, R) or null, `phase` the CfaGrid of the tile whose top-left
// pixel is the rectangle's first. It writes nothing for a size below 1 and
// reads only the rectangle's source samples and their 2-pixel margin.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc::cfa {

template <class T>
using VngInteriorKernel = void (*)(const T* src, int64_t srcStep, RoiSize64 size, const float* gain, T* dst,
                                   int64_t dstStep, CfaGrid phase);

// Checks, interior, frame; `isa` picks the kernels only.
Status VngDriver8u(const uint8_t* src, RoiRect64 srcRoi, RoiSize64 srcSize, int64_t srcStep, const float* gain,
                   uint8_t* dst, int64_t dstStep, CfaGrid grid, Isa isa);
Status VngDriver16u(const uint16_t* src, RoiRect64 srcRoi, RoiSize64 srcSize, int64_t srcStep, const float* gain,
                    uint16_t* dst, int64_t dstStep, CfaGrid grid, Isa isa);

// Copies size.height rows of size.width bytes through ByteCopy, rows of more
// than 2^30 bytes in pieces of at most 2^30. StatusNullPointer, then
// StatusBadSize for a width or height below 1; otherwise the last row's
// status (its last failing piece's, else StatusOk).
Status CopyBlock2D(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, RoiSize64 size,
                   Isa isa = HostIsa());

inline constexpr int64_t kCopyBlockPiece = int64_t{1} << 30;

}  // namespace moxcc::cfa

namespace moxcc {
namespace base {
void VngInterior8u(const uint8_t* src, int64_t srcStep, RoiSize64 size, const float* gain, uint8_t* dst,
                   int64_t dstStep, CfaGrid phase);
void VngInterior16u(const uint16_t* src, int64_t srcStep, RoiSize64 size, const float* gain, uint16_t* dst,
                    int64_t dstStep, CfaGrid phase);
}  // namespace base
namespace avx512 {
void VngInterior8u(const uint8_t* src, int64_t srcStep, RoiSize64 size, const float* gain, uint8_t* dst,
                   int64_t dstStep, CfaGrid phase);
void VngInterior16u(const uint16_t* src, int64_t srcStep, RoiSize64 size, const float* gain, uint16_t* dst,
                    int64_t dstStep, CfaGrid phase);
}  // namespace avx512
}  // namespace moxcc
