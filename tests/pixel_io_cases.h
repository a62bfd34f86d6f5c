// The cases of the vector pixel I/O tests (pixel_io_test.cpp): one entry per
// layout, sample type and lane type, its load and store compiled in an ISA
// file (pixel_io_avx512.cpp, pixel_io_avx512vbmi.cpp) from one table
// (pixel_io_cases.inc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace moxtest {

struct PixelIoCase {
    std::string name;
    int memChannels;  // samples a pixel in memory (planes: 1 per plane)
    int regChannels;  // registers of a block
    bool planar;
    int elemBytes, laneBytes;
    bool isSigned, isFloat;
    int pixels;  // of a block
    // Loads n pixels from src (one pointer, or one per plane) and writes every
    // channel register, whole, to lanes (regChannels x 64 bytes).
    void (*load)(const void* const* src, int n, uint8_t* lanes);
    // Stores n pixels of the registers in `lanes`; saturate: StoreSaturated
    // (narrowing cases only); fourth: 0 keep, 1 zero, 2 the value (AC4 only).
    void (*store)(const uint8_t* lanes, void* const* dst, int n, bool saturate, int fourth, uint64_t value);
    // Where a whole block is whole 64-byte lines: stores a whole block to
    // 64-byte aligned dst by StoreLines (streaming: non-temporal, then a
    // fence), the AC4 fourth sample as `fourth` says (1 zero, 2 the value).
    void (*storeLines)(const uint8_t* lanes, void* const* dst, bool streaming, int fourth, uint64_t value) = nullptr;
};

// The line helpers of one code path: PixelsToLine<bytes>(p) for bytes 1..8,
// the steps (x, n) of LineSteps<64>(x0, x1, head), and the step stores.
struct LineHelpers {
    int (*pixelsToLine)(int bytes, const void* p);
    int (*planesToLine)(const uint8_t* const* p);  // PlanesToLine<3>
    std::vector<std::pair<ptrdiff_t, int>> (*lineSteps)(ptrdiff_t x0, ptrdiff_t x1, int head);
    // StoreStep (half: StoreHalfStep, the first 32 bytes of `bytes`) of kind
    // `kind` (0 masked, 1 whole, 2 line, 3 streamed line, then a fence).
    void (*storeStep)(int kind, bool half, void* p, const uint8_t* bytes, uint64_t mask);
};

}  // namespace moxtest

namespace moxcc::avx512::pixel_io_test {
std::vector<moxtest::PixelIoCase> Cases();
moxtest::LineHelpers Lines();
}  // namespace moxcc::avx512::pixel_io_test
namespace moxcc::avx512vbmi::pixel_io_test {
std::vector<moxtest::PixelIoCase> Cases();
moxtest::LineHelpers Lines();
}  // namespace moxcc::avx512vbmi::pixel_io_test
