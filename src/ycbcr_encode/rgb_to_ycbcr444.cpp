// RGB -> YCbCr 4:4:4 (Bt601Video): the kernel sets, the drivers and the
// exports (checks in each export's order, nothing written on failure).
#include <algorithm>
#include <cstddef>

#include "common/checks.h"
#include "frame/features.h"
#include "moxcc.h"
#include "ycbcr_encode/rgb_to_ycbcr444_forms.h"

namespace moxcc::ycbcr_encode {

constexpr KernelSets<RgbToYcc444Kernels> kRgbToYcc444Kernels = {
    .base = {.c3 = base::RgbToYcc444GenericC3Row,
             .ac4 = base::RgbToYcc444GenericAC4Row,
             .c3p3 = base::RgbToYcc444GenericC3P3Row,
             .ac4p3 = base::RgbToYcc444GenericAC4P3Row,
             .alignedP3 = base::RgbToYcc444AlignedP3Row,
             .exactP3 = base::RgbToYcc444ExactP3Row},
    .avx512 = {.c3 = avx512::RgbToYcc444GenericC3Row,
               .ac4 = avx512::RgbToYcc444GenericAC4Row,
               .c3p3 = avx512::RgbToYcc444GenericC3P3Row,
               .ac4p3 = avx512::RgbToYcc444GenericAC4P3Row,
               .alignedP3 = avx512::RgbToYcc444AlignedP3Row,
               .exactP3 = avx512::RgbToYcc444ExactP3Row},
    // The VBMI code path splits three-byte pixels by byte permutes.
    .avx512vbmi = RgbToYcc444Kernels{.c3 = avx512vbmi::RgbToYcc444GenericC3Row,
                                     .ac4 = avx512::RgbToYcc444GenericAC4Row,
                                     .c3p3 = avx512vbmi::RgbToYcc444GenericC3P3Row,
                                     .ac4p3 = avx512vbmi::RgbToYcc444GenericAC4P3Row,
                                     .alignedP3 = avx512::RgbToYcc444AlignedP3Row,
                                     .exactP3 = avx512::RgbToYcc444ExactP3Row},
};

// The exact forms have vector kernels on the VBMI code path only.
constexpr KernelSets<RgbToYcc444VbmiKernels> kRgbToYcc444VbmiKernels = {
    .base = {.c3 = base::RgbToYcc444ExactC3Row, .ac4 = base::RgbToYcc444ExactAC4Row},
    .avx512 = {.c3 = base::RgbToYcc444ExactC3Row, .ac4 = base::RgbToYcc444ExactAC4Row},
    .avx512vbmi =
        RgbToYcc444VbmiKernels{.c3 = avx512vbmi::RgbToYcc444ExactC3Row, .ac4 = avx512vbmi::RgbToYcc444ExactAC4Row},
};

namespace {

// Forms (behaviour): the core library's VBMI answer, once per call.
// Code (speed): `isa`.
void InterleavedRows(const Image<Ycc444In1, Ycc444Out1>& img, Isa isa,
                     Ycc444InterleavedRow RgbToYcc444Kernels::*generic,
                     Ycc444InterleavedRow RgbToYcc444VbmiKernels::*exact) {
    const Ycc444InterleavedRow row =
        AskVbmi() ? kRgbToYcc444VbmiKernels.Select(isa).*exact : kRgbToYcc444Kernels.Select(isa).*generic;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { row(s[0], d[0], img.width); });
}

void PlanarRows(const Image<Ycc444In1, Ycc444Out3>& img, Ycc444PlanarRow row) {
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { row(s[0], d[0], d[1], d[2], img.width); });
}

// Byte range [first, last] of a plane of h rows of w bytes.
struct ByteRange {
    intptr_t first, last;
};
template <class T>
ByteRange RangeOf(const Plane<T>& p, int w, int h) {
    const intptr_t base = reinterpret_cast<intptr_t>(p.base);
    const intptr_t span = static_cast<intptr_t>(p.step) * (h - 1);
    return {base + std::min<intptr_t>(span, 0), base + std::max<intptr_t>(span, 0) + w - 1};
}
bool Overlap(ByteRange a, ByteRange b) { return a.first <= b.last && b.first <= a.last; }

template <class T>
bool Aligned(const Plane<T>& p) {
    return AlignedTo16(reinterpret_cast<intptr_t>(p.base)) && AlignedTo16(p.step);
}

}  // namespace

void RGBToYCbCr_8u_C3R(const Image<Ycc444In1, Ycc444Out1>& img, Isa isa) {
    InterleavedRows(img, isa, &RgbToYcc444Kernels::c3, &RgbToYcc444VbmiKernels::c3);
}

void RGBToYCbCr_8u_AC4R(const Image<Ycc444In1, Ycc444Out1>& img, Isa isa) {
    InterleavedRows(img, isa, &RgbToYcc444Kernels::ac4, &RgbToYcc444VbmiKernels::ac4);
}

void RGBToYCbCr_8u_C3P3R(const Image<Ycc444In1, Ycc444Out3>& img, Isa isa) {
    PlanarRows(img, kRgbToYcc444Kernels.Select(isa).c3p3);
}

void RGBToYCbCr_8u_AC4P3R(const Image<Ycc444In1, Ycc444Out3>& img, Isa isa) {
    PlanarRows(img, kRgbToYcc444Kernels.Select(isa).ac4p3);
}

PlanesPath ChoosePlanesPath(const Image<Ycc444In3, Ycc444Out3>& img) {
    bool aligned = AlignedTo16(img.width);
    for (int i = 0; i < 3; ++i) aligned = aligned && Aligned(img.src.plane[i]) && Aligned(img.dst.plane[i]);
    if (aligned) return PlanesPath::kAligned16;
    // Twelve pairs: each destination plane against the three sources and the
    // other destinations.
    for (int i = 0; i < 3; ++i) {
        const ByteRange d = RangeOf(img.dst.plane[i], img.width, img.height);
        for (int j = 0; j < 3; ++j) {
            if (Overlap(d, RangeOf(img.src.plane[j], img.width, img.height))) return PlanesPath::kExactPerPixel;
            if (j > i && Overlap(d, RangeOf(img.dst.plane[j], img.width, img.height)))
                return PlanesPath::kExactPerPixel;
        }
    }
    return PlanesPath::kExactVector;
}

void RGBToYCbCr_8u_P3R(const Image<Ycc444In3, Ycc444Out3>& img, Isa isa) {
    // Path (behaviour and order): alignment and overlap, once per call.
    // Code (speed): `isa`; the per-pixel path keeps its strict order in base code.
    const RgbToYcc444Kernels& k = kRgbToYcc444Kernels.Select(isa);
    Ycc444PlanesRow row = base::RgbToYcc444ExactP3Row;
    switch (ChoosePlanesPath(img)) {
        case PlanesPath::kAligned16: row = k.alignedP3; break;
        case PlanesPath::kExactVector: row = k.exactP3; break;
        case PlanesPath::kExactPerPixel: break;
    }
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { row(s[0], s[1], s[2], d[0], d[1], d[2], img.width); });
}

}  // namespace moxcc::ycbcr_encode

using namespace moxcc;
using namespace moxcc::ycbcr_encode;

extern "C" {

// Y, Cb, Cr interleaved from R, G, B interleaved. The two pointers, then the size.
MOXCC_API Status moxiRGBToYCbCr_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                       RoiSize roi) {
    return CheckedInterleaved<RGBToYCbCr_8u_C3R>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), src, srcStep,
                                                 dst, dstStep, roi);
}

// As C3R with 4-byte pixels; the source's fourth byte is never read into a result.
MOXCC_API Status moxiRGBToYCbCr_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roi) {
    return CheckedInterleaved<RGBToYCbCr_8u_AC4R>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), src, srcStep,
                                                  dst, dstStep, roi);
}

// Y, Cb, Cr planes (one step) from interleaved R, G, B. The source, the
// array and its three planes, then the size.
MOXCC_API Status moxiRGBToYCbCr_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                         int32_t dstStep, RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(dst), MinSize(roi, 1, 1)), [&](Isa isa) {
        RGBToYCbCr_8u_C3P3R({.src = Interleaved(src, srcStep),
                             .dst = Planar<3>(dst, dstStep),
                             .width = roi.width,
                             .height = roi.height},
                            isa);
    });
}

MOXCC_API Status moxiRGBToYCbCr_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                          int32_t dstStep, RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(dst), MinSize(roi, 1, 1)), [&](Isa isa) {
        RGBToYCbCr_8u_AC4P3R({.src = Interleaved(src, srcStep),
                              .dst = Planar<3>(dst, dstStep),
                              .width = roi.width,
                              .height = roi.height},
                             isa);
    });
}

// The arrays, then the size, and only then the six plane pointers.
MOXCC_API Status moxiRGBToYCbCr_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                       int32_t dstStep, RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNullPlanes<3>(dst)),
                   [&](Isa isa) {
                       RGBToYCbCr_8u_P3R({.src = Planar<3>(src, srcStep),
                                          .dst = Planar<3>(dst, dstStep),
                                          .width = roi.width,
                                          .height = roi.height},
                                         isa);
                   });
}

}  // extern "C"
