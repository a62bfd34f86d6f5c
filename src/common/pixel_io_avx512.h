// Vector pixel I/O for the AVX-512 kernels: one block of pixels between
// memory and channel registers, masked for a partial block, so that a
// kernel holds only its arithmetic.
//
//   #include "common/pixel_io_avx512.h"   // in a *_avx512.cpp or *_avx512vbmi.cpp file
//
//   using Io = PixelIo<Layout::kC3, uint8_t, uint16_t>;  // 8u C3, samples in 16-bit lanes
//   for (int x = 0; x < w; x += Io::kPixels) {           // 32 pixels a block
//       const int n = w - x;                             // the last block: n < kPixels
//       Io::Pixels v = Io::Load(src + 3 * ptrdiff_t{x}, n);   // v.c[0..2]: the samples, pixel i in lane i
//       ... arithmetic on v.c[k] ...
//       Io::StoreSaturated(dst + 3 * ptrdiff_t{x}, v, n);     // or Store: the low byte of each lane
//   }
//
// PixelIo<kLayout, T, V>: layouts C1, C2, C3, C4 (four samples in registers),
// AC4 (three in registers; a store keeps, zeroes or sets the fourth: Store<
// Fourth::kKeep / kZero / kValue>(p, v, n, value), the rule of
// common/pixel_io.h), P3 and P4 (planes: a PlanePtrs of one row pointer per
// plane, all at the same pixel). T the
// sample in memory: uint8_t, uint16_t, int16_t, uint32_t, int32_t, float,
// double; V the lane: T itself, or for 8u uint16_t/int16_t (32 pixels a
// block) or uint32_t/int32_t (16 pixels), for 16u/16s a 32-bit integer (16
// pixels; 16s sign-extended, 16u zero-extended). A block is kPixels =
// 64 / sizeof(V) pixels, one register per channel (__m512i; __m512 for float,
// __m512d for double).
//
// Load(p, n) reads n pixels (whole blocks by plain loads, a partial one by
// masked loads, which suppress faults: nothing past the n pixels is read) and
// leaves the lanes of pixels n.. zero. Store(p, v, n) writes exactly n pixels
// (the fourth samples too unless Fourth::kKeep); narrowing to T keeps the low
// bytes of every lane. StoreSaturated instead reads the lanes as signed and
// clamps them to T: vpackuswb (8u from words), vpackssdw + vpackuswb (8u
// from dwords), vpackusdw (16u), vpackssdw (16s) do it at no extra cost.
//
// With VBMI (files *_avx512vbmi.cpp) the byte layouts move through vpermb /
// vpermt2b; without it through vpshufb within 128-bit lanes after dword or
// qword permutes. A kernel written once against this interface gets the VBMI
// form when it is compiled in a VBMI file. Also here: FirstLanes / FirstBytes
// ... FirstQwords (masks of the first n lanes, defined for every n),
// PrefetchAhead<kLines>, and the whole-line pieces PixelsToLine, PlanesToLine
// (planes at one offset from a line), LineSteps and StoreLines<LineStore::
// kAligned / kStreaming> (a whole block to a 64-byte boundary, one store per
// line), StoreLine / StoreHalfLine, and
// StoreStep / StoreHalfStep<StepStore> (masked, whole, or line stores of one
// register; see pixel_io_engine.inc).
//
// Everything lands in `moxcc::avx512` (or `moxcc::avx512vbmi` when the file
// is built with VBMI), in an unnamed namespace: each ISA file has its own copy.
#pragma once

#include "common/require_avx512.h"

#include "common/intrinsics.h"
#include "common/pixel_io.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#if defined(__AVX512VBMI__)
namespace moxcc::avx512vbmi {
#else
namespace moxcc::avx512 {
#endif
namespace {
#include "common/pixel_io_engine.inc"
#include "common/pixel_io_layouts.inc"
}  // namespace
}  // namespace moxcc::avx512 (or avx512vbmi)
