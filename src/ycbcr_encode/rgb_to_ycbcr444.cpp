// RGB -> YCbCr 4:4:4 (Bt601Video): the exports (checks, in each export's
// order, nothing written on failure) and the drivers.
#include "ycbcr_encode/rgb_to_ycbcr444.h"

#include <algorithm>
#include <cstddef>

#include "frame/features.h"
#include "ycbcr_encode/rgb_to_ycbcr444_forms.h"

namespace moxcc::ycbcr_encode {

namespace {

template <class Row>
void InterleavedRows(Row row, const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    for (int y = 0; y < roi.height; ++y) {
        row(src + static_cast<ptrdiff_t>(y) * srcStep, dst + static_cast<ptrdiff_t>(y) * dstStep, roi.width);
    }
}

void PlanarRows(ycc444::PlanarRow row, const uint8_t* src, int srcStep, uint8_t* const dst[3], int dstStep,
                RoiSize roi) {
    for (int y = 0; y < roi.height; ++y) {
        const ptrdiff_t d = static_cast<ptrdiff_t>(y) * dstStep;
        row(src + static_cast<ptrdiff_t>(y) * srcStep, dst[0] + d, dst[1] + d, dst[2] + d, roi.width);
    }
}

// Byte range [first, last] of a plane of h rows of w bytes, `step` apart.
struct ByteRange {
    intptr_t first, last;
};
ByteRange RangeOf(const uint8_t* p, int step, RoiSize roi) {
    const intptr_t base = reinterpret_cast<intptr_t>(p);
    const intptr_t span = static_cast<intptr_t>(step) * (roi.height - 1);
    return {base + std::min<intptr_t>(span, 0), base + std::max<intptr_t>(span, 0) + roi.width - 1};
}
bool Overlap(ByteRange a, ByteRange b) { return a.first <= b.last && b.first <= a.last; }

}  // namespace

void RgbToYcc444C3(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi, Isa isa) {
    // Forms (behaviour): the core library's VBMI answer, once per call.
    // Code (speed): `isa`; the VBMI-forms vector kernel needs the VBMI code set.
    const ycc444::InterleavedRow row =
        AskVbmi() ? Pick(isa, base::ycc444::ExactC3Row, base::ycc444::ExactC3Row, avx512vbmi::ycc444::ExactC3Row)
                  : Pick(isa, base::ycc444::GenericC3Row, avx512::ycc444::GenericC3Row);
    InterleavedRows(row, src, srcStep, dst, dstStep, roi);
}

void RgbToYcc444AC4(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi, Isa isa) {
    const ycc444::InterleavedRow row =
        AskVbmi()
            ? Pick(isa, base::ycc444::ExactAC4Row, base::ycc444::ExactAC4Row, avx512vbmi::ycc444::ExactAC4Row)
            : Pick(isa, base::ycc444::GenericAC4Row, avx512::ycc444::GenericAC4Row);
    InterleavedRows(row, src, srcStep, dst, dstStep, roi);
}

void RgbToYcc444C3P3(const uint8_t* src, int srcStep, uint8_t* const dst[3], int dstStep, RoiSize roi, Isa isa) {
    PlanarRows(Pick(isa, base::ycc444::GenericC3P3Row, avx512::ycc444::GenericC3P3Row), src, srcStep, dst,
               dstStep, roi);
}

void RgbToYcc444AC4P3(const uint8_t* src, int srcStep, uint8_t* const dst[3], int dstStep, RoiSize roi,
                      Isa isa) {
    PlanarRows(Pick(isa, base::ycc444::GenericAC4P3Row, avx512::ycc444::GenericAC4P3Row), src, srcStep, dst,
               dstStep, roi);
}

PlanesPath ChoosePlanesPath(const uint8_t* const src[3], int srcStep, uint8_t* const dst[3], int dstStep,
                            RoiSize roi) {
    bool aligned = AlignedTo16(srcStep) && AlignedTo16(dstStep) && AlignedTo16(roi.width);
    for (int i = 0; i < 3; ++i) {
        aligned = aligned && AlignedTo16(reinterpret_cast<intptr_t>(src[i])) &&
                  AlignedTo16(reinterpret_cast<intptr_t>(dst[i]));
    }
    if (aligned) return PlanesPath::kAligned16;
    // Twelve pairs: each destination plane against the three sources and the
    // other destinations.
    for (int i = 0; i < 3; ++i) {
        const ByteRange d = RangeOf(dst[i], dstStep, roi);
        for (int j = 0; j < 3; ++j) {
            if (Overlap(d, RangeOf(src[j], srcStep, roi))) return PlanesPath::kExactPerPixel;
            if (j > i && Overlap(d, RangeOf(dst[j], dstStep, roi))) return PlanesPath::kExactPerPixel;
        }
    }
    return PlanesPath::kExactVector;
}

void RgbToYcc444P3(const uint8_t* const src[3], int srcStep, uint8_t* const dst[3], int dstStep, RoiSize roi,
                   Isa isa) {
    // Path (behaviour and order): alignment and overlap, once per call.
    // Code (speed): `isa`; the per-pixel path keeps its strict order in base code.
    ycc444::PlanesRow row = base::ycc444::ExactP3Row;
    switch (ChoosePlanesPath(src, srcStep, dst, dstStep, roi)) {
        case PlanesPath::kAligned16:
            row = Pick(isa, base::ycc444::AlignedP3Row, avx512::ycc444::AlignedP3Row);
            break;
        case PlanesPath::kExactVector:
            row = Pick(isa, base::ycc444::ExactP3Row, avx512::ycc444::ExactP3Row);
            break;
        case PlanesPath::kExactPerPixel:
            break;
    }
    for (int y = 0; y < roi.height; ++y) {
        const ptrdiff_t s = static_cast<ptrdiff_t>(y) * srcStep;
        const ptrdiff_t d = static_cast<ptrdiff_t>(y) * dstStep;
        row(src[0] + s, src[1] + s, src[2] + s, dst[0] + d, dst[1] + d, dst[2] + d, roi.width);
    }
}

}  // namespace moxcc::ycbcr_encode

using moxcc::HostIsa;
namespace enc = moxcc::ycbcr_encode;

namespace {

bool BadSize(RoiSize roi) { return roi.width < 1 || roi.height < 1; }
template <class T>
bool AnyNull(T* const p[3]) { return p[0] == nullptr || p[1] == nullptr || p[2] == nullptr; }

// Interleaved destination: the two pointers, then the size.
Status CheckInterleaved(const uint8_t* src, const uint8_t* dst, RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    return BadSize(roi) ? StatusBadSize : StatusOk;
}

// Planar destination: the source, the array and its three planes, then the size.
Status CheckPlanar(const uint8_t* src, uint8_t* const dst[3], RoiSize roi) {
    if (src == nullptr || dst == nullptr || AnyNull(dst)) return StatusNullPointer;
    return BadSize(roi) ? StatusBadSize : StatusOk;
}

}  // namespace

extern "C" {

// Y, Cb, Cr interleaved from R, G, B interleaved.
MOXCC_API Status moxiRGBToYCbCr_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                       RoiSize roi) {
    if (const Status s = CheckInterleaved(src, dst, roi); s != StatusOk) return s;
    enc::RgbToYcc444C3(src, srcStep, dst, dstStep, roi, HostIsa());
    return StatusOk;
}

// As C3R with 4-byte pixels; the source's fourth byte is never read into a result.
MOXCC_API Status moxiRGBToYCbCr_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roi) {
    if (const Status s = CheckInterleaved(src, dst, roi); s != StatusOk) return s;
    enc::RgbToYcc444AC4(src, srcStep, dst, dstStep, roi, HostIsa());
    return StatusOk;
}

// Y, Cb, Cr planes (one step) from interleaved R, G, B.
MOXCC_API Status moxiRGBToYCbCr_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                         int32_t dstStep, RoiSize roi) {
    if (const Status s = CheckPlanar(src, dst, roi); s != StatusOk) return s;
    enc::RgbToYcc444C3P3(src, srcStep, dst, dstStep, roi, HostIsa());
    return StatusOk;
}

MOXCC_API Status moxiRGBToYCbCr_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                          int32_t dstStep, RoiSize roi) {
    if (const Status s = CheckPlanar(src, dst, roi); s != StatusOk) return s;
    enc::RgbToYcc444AC4P3(src, srcStep, dst, dstStep, roi, HostIsa());
    return StatusOk;
}

// The arrays, then the size, and only then the six plane pointers.
MOXCC_API Status moxiRGBToYCbCr_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                       int32_t dstStep, RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (BadSize(roi)) return StatusBadSize;
    if (AnyNull(src) || AnyNull(dst)) return StatusNullPointer;
    enc::RgbToYcc444P3(src, srcStep, dst, dstStep, roi, HostIsa());
    return StatusOk;
}

}  // extern "C"
