// Drivers of the packed 4:2:2 encoders: the row loop and the kernel choice.
#include "ycbcr_encode/ycbcr422_packed.h"

#include <cstddef>

namespace moxcc::ycbcr_encode {

Status CheckedInterleavedTo422(const InterleavedFormat& format, int minWidth, const uint8_t* src, int32_t srcStep,
                               uint8_t* dst, int32_t dstStep, RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < minWidth || roi.height < 1) return StatusBadSize;
    InterleavedTo422(HostIsa(), format, src, srcStep, dst, dstStep, roi);
    return StatusOk;
}

// Which forms: these encoders have one set of forms on every processor and
// never ask the core library. Which code: `isa` picks base or AVX-512
// kernels, which give the same bytes.
void InterleavedTo422(Isa isa, const InterleavedFormat& format, const uint8_t* src, int32_t srcStep, uint8_t* dst,
                      int32_t dstStep, RoiSize roi) {
    const auto row = Pick(isa, &base::Packed422InterleavedRow, &avx512::Packed422InterleavedRow);
    for (int y = 0; y < roi.height; ++y) {
        // 64-bit row offsets: a negative step walks the rows upward.
        row(src + static_cast<ptrdiff_t>(y) * srcStep, dst + static_cast<ptrdiff_t>(y) * dstStep, roi.width,
            format);
    }
}

void PlanesTo422(Isa isa, bool crFirst, const uint8_t* const src[3], int32_t srcStep, uint8_t* dst, int32_t dstStep,
                 RoiSize roi) {
    const auto row = Pick(isa, &base::Packed422PlanesRow, &avx512::Packed422PlanesRow);
    for (int y = 0; y < roi.height; ++y) {
        const ptrdiff_t s = static_cast<ptrdiff_t>(y) * srcStep;
        row(src[0] + s, src[1] + s, src[2] + s, dst + static_cast<ptrdiff_t>(y) * dstStep, roi.width, crFirst);
    }
}

}  // namespace moxcc::ycbcr_encode
