// BGR -> YCbCr 4:1:1 (Bt601Video): the exports (checks in order, nothing
// written on failure) and the drivers.
#include "ycbcr_encode/bgr_to_ycbcr411.h"

#include <cstddef>

#include "ycbcr_encode/bgr_to_ycbcr411_forms.h"

namespace moxcc::ycbcr_encode {

namespace {
Status Rows(ycc411::Row row, const uint8_t* src, int srcStep, uint8_t* const dst[3],
            const int32_t dstStep[3], RoiSize roi) {
    for (int y = 0; y < roi.height; ++y) {
        row(src + static_cast<ptrdiff_t>(y) * srcStep, dst[0] + static_cast<ptrdiff_t>(y) * dstStep[0],
            dst[1] + static_cast<ptrdiff_t>(y) * dstStep[1], dst[2] + static_cast<ptrdiff_t>(y) * dstStep[2],
            roi.width);
    }
    // Only whole groups were converted.
    return roi.width % kGroup411 != 0 ? StatusOddSize : StatusOk;
}
}  // namespace

// No processor-feature question here: the forms are fixed; `isa` picks the code.
Status BgrToYcc411C3(const uint8_t* src, int srcStep, uint8_t* const dst[3], const int32_t dstStep[3],
                     RoiSize roi, Isa isa) {
    return Rows(Pick(isa, base::ycc411::C3Row, avx512::ycc411::C3Row), src, srcStep, dst, dstStep, roi);
}

Status BgrToYcc411AC4(const uint8_t* src, int srcStep, uint8_t* const dst[3], const int32_t dstStep[3],
                      RoiSize roi, Isa isa) {
    return Rows(Pick(isa, base::ycc411::AC4Row, avx512::ycc411::AC4Row), src, srcStep, dst, dstStep, roi);
}

}  // namespace moxcc::ycbcr_encode

namespace {

// Pointers first, then the width (at least one group) and the height; the
// step array last: it must hold three steps, and a null one is refused
// rather than read.
Status Check411(const uint8_t* src, uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (dst[0] == nullptr || dst[1] == nullptr || dst[2] == nullptr) return StatusNullPointer;
    if (roi.width < moxcc::ycbcr_encode::kGroup411 || roi.height < 1) return StatusBadSize;
    if (dstStep == nullptr) return StatusNullPointer;
    return StatusOk;
}

}  // namespace

extern "C" {

// Y per pixel, Cb and Cr per group of four pixels, from B, G, R interleaved.
MOXCC_API Status moxiBGRToYCbCr411_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                            const int32_t dstStep[3], RoiSize roi) {
    if (const Status s = Check411(src, dst, dstStep, roi); s != StatusOk) return s;
    return moxcc::ycbcr_encode::BgrToYcc411C3(src, srcStep, dst, dstStep, roi, moxcc::HostIsa());
}

// As C3P3R with 4-byte pixels; the fourth byte has no influence.
MOXCC_API Status moxiBGRToYCbCr411_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                             const int32_t dstStep[3], RoiSize roi) {
    if (const Status s = Check411(src, dst, dstStep, roi); s != StatusOk) return s;
    return moxcc::ycbcr_encode::BgrToYcc411AC4(src, srcStep, dst, dstStep, roi, moxcc::HostIsa());
}

}  // extern "C"
