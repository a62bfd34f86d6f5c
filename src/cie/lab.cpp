// RGB <-> Lab: the kernel sets, the drivers, the planar bodies and the
// exports.
#include <limits>

#include "cie/lab_forms.h"

namespace moxcc::cie {

// Pairs every Lab conversion with its row kernels, one set per instruction level, and carries
// images from the C exports down to those kernels. An interleaved export goes through
// InterleavedExport to a driver, which selects a row kernel from this table and hands it to
// RunRowsBy8. A planar export ends in PlanarBody, which makes its own checks and then runs the
// selected kernel row by row, or once over merged rows. Designated initializers must follow the
// field order of LabKernels, and a new conversion needs its entry in both sets, because an entry
// left out still compiles.
constexpr KernelSets<LabKernels> kLabKernels = {
    .base = {.rgbToLab32f = base::RGBToLab_32f_C3Row,
             .bgrToLab32f = base::BGRToLab_32f_C3Row,
             .rgbToLab8u = base::RGBToLab_8u_C3Row,
             .bgrToLab8u = base::BGRToLab_8u_C3Row,
             .bgrToLab8u16u = base::BGRToLab_8u16u_C3Row,
             .labToRgb32f = base::LabToRGB_32f_C3Row,
             .labToBgr32f = base::LabToBGR_32f_C3Row,
             .labToRgb8u = base::LabToRGB_8u_C3Row,
             .labToBgr8u = base::LabToBGR_8u_C3Row,
             .labToBgr16u8u = base::LabToBGR_16u8u_C3Row,
             .rgbToLabPlanar32f = base::RGBToLab_32f_P3Row,
             .labToRgbPlanar32f = base::LabToRGB_32f_P3Row,
             .rgbToLabPlanar64f = base::RGBToLab_64f_P3Row,
             .labToRgbPlanar64f = base::LabToRGB_64f_P3Row},
    .avx512 = {.rgbToLab32f = avx512::RGBToLab_32f_C3Row,
               .bgrToLab32f = avx512::BGRToLab_32f_C3Row,
               .rgbToLab8u = avx512::RGBToLab_8u_C3Row,
               .bgrToLab8u = avx512::BGRToLab_8u_C3Row,
               .bgrToLab8u16u = avx512::BGRToLab_8u16u_C3Row,
               .labToRgb32f = avx512::LabToRGB_32f_C3Row,
               .labToBgr32f = avx512::LabToBGR_32f_C3Row,
               .labToRgb8u = avx512::LabToRGB_8u_C3Row,
               .labToBgr8u = avx512::LabToBGR_8u_C3Row,
               .labToBgr16u8u = avx512::LabToBGR_16u8u_C3Row,
               .rgbToLabPlanar32f = avx512::RGBToLab_32f_P3Row,
               .labToRgbPlanar32f = avx512::LabToRGB_32f_P3Row,
               .rgbToLabPlanar64f = avx512::RGBToLab_64f_P3Row,
               .labToRgbPlanar64f = avx512::LabToRGB_64f_P3Row},
};

// The drivers from here to LabToBGR_16u8u_C3R return no status and test nothing, so the checks
// have to come before them. They share one parameter list because InterleavedExport takes the
// driver as a template argument. An image of 20 rows runs as two groups of eight and then rows 16
// to 19 singly.
void RGBToLab_32f_C3R(const Interleaved2<float, float>& img, Isa isa) {
    RunRowsBy8(kLabKernels.Select(isa).rgbToLab32f, img);
}
void BGRToLab_32f_C3R(const Interleaved2<float, float>& img, Isa isa) {
    RunRowsBy8(kLabKernels.Select(isa).bgrToLab32f, img);
}
void RGBToLab_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa) {
    RunRowsBy8(kLabKernels.Select(isa).rgbToLab8u, img);
}
void BGRToLab_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa) {
    RunRowsBy8(kLabKernels.Select(isa).bgrToLab8u, img);
}
// Source and destination samples differ in size: a pixel reads 3 bytes and writes 6, so the two
// row pointers advance at different rates while the width passed to the kernel is the same.
void BGRToLab_8u16u_C3R(const Interleaved2<uint8_t, uint16_t>& img, Isa isa) {
    RunRowsBy8(kLabKernels.Select(isa).bgrToLab8u16u, img);
}
void LabToRGB_32f_C3R(const Interleaved2<float, float>& img, Isa isa) {
    RunRowsBy8(kLabKernels.Select(isa).labToRgb32f, img);
}
void LabToBGR_32f_C3R(const Interleaved2<float, float>& img, Isa isa) {
    RunRowsBy8(kLabKernels.Select(isa).labToBgr32f, img);
}
void LabToRGB_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa) {
    RunRowsBy8(kLabKernels.Select(isa).labToRgb8u, img);
}
void LabToBGR_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa) {
    RunRowsBy8(kLabKernels.Select(isa).labToBgr8u, img);
}
void LabToBGR_16u8u_C3R(const Interleaved2<uint16_t, uint8_t>& img, Isa isa) {
    RunRowsBy8(kLabKernels.Select(isa).labToBgr16u8u, img);
}

namespace {

// Whether the six planes are rows of width w lying back to back with one
// step: all six steps equal to w samples (and w h samples countable).
template <class T>
bool Contiguous(const int64_t* srcStep, const int64_t* dstStep, RoiSize64 roi) {
    // The largest sample count whose byte size still fits in int64_t: 2^61 - 1 for float, 2^60 - 1
    // for double.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / int64_t{sizeof(T)};
    // The width bound comes first so that the byte product after it cannot overflow. A width of
    // 640 floats needs a step of exactly 2560; a padded step such as 2624 keeps the image row by
    // row, and so does a negative step.
    if (roi.width > kMax || srcStep[0] != roi.width * int64_t{sizeof(T)}) return false;
    // Dividing instead of multiplying keeps the test itself from overflowing, and it bounds the
    // width * height that PlanarBody forms afterwards. It needs a width of at least 1, which
    // PlanarBody has checked by then.
    if (roi.height > kMax / roi.width) return false;
    // Only steps are compared, not plane addresses: each plane must be gapless in itself, but the
    // planes may lie anywhere relative to each other. At k = 0 the source half compares a step
    // with itself, and the pass serves dstStep[0].
    for (int k = 0; k < 3; ++k)
        if (srcStep[k] != srcStep[0] || dstStep[k] != srcStep[0]) return false;
    return true;
}

// The planar body: the checks, then the rows (or one merged row).
template <class T, bool kMergeContiguous>
Status PlanarBody(const T* const* src, const int64_t* srcStep, T* const* dst, const int64_t* dstStep, RoiSize64 roi,
                  Isa isa, PlanarRow<T> LabKernels::*kernel) {
    // The step arrays are tested for null, but the step values are not. The 1 by 1 minimum is also
    // what allows Contiguous to divide by the width.
    const Status checks = Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), NotNull(srcStep),
                                 NotNullPlanes<3>(dst), NotNull(dstStep), MinSize(roi, 1, 1));
    if (checks != StatusOk) return checks;
    // The member pointer names the conversion and isa picks the set, so one body serves all four
    // planar conversions, and the choice is made once per image.
    const PlanarRow<T> row = kLabKernels.Select(isa).*kernel;
    // With kMergeContiguous false the steps are never examined. Otherwise a gapless 640 x 480
    // image becomes one call over 307200 samples. Merging removes the row boundaries, so it
    // matches the row loop only for a kernel whose result for a sample does not depend on its
    // place in the row.
    if (kMergeContiguous && Contiguous<T>(srcStep, dstStep, roi)) {
        row(src, dst, roi.width * roi.height);
        return StatusOk;
    }
    // Each pass hands the kernel three source and three destination row pointers, advanced by each
    // plane's own step, so the six steps may all differ.
    ForEachRow(roi.height, Planar<3>(src, srcStep), Planar<3>(dst, dstStep),
               [&](const auto& s, const auto& d) { row(s.row, d.row, roi.width); });
    return StatusOk;
}

}  // namespace

Status RGBToLab_32f_P3R(const float* const* src, const int64_t* srcStep, float* const* dst, const int64_t* dstStep,
                        RoiSize64 roi, Isa isa) {
    // RGB to Lab passes false for the merge, so the kernel is called once per row even when the
    // planes are gapless.
    return PlanarBody<float, false>(src, srcStep, dst, dstStep, roi, isa, &LabKernels::rgbToLabPlanar32f);
}
Status LabToRGB_32f_P3R(const float* const* src, const int64_t* srcStep, float* const* dst, const int64_t* dstStep,
                        RoiSize64 roi, Isa isa) {
    // Lab to RGB passes true, so gapless planes are converted in a single kernel call.
    return PlanarBody<float, true>(src, srcStep, dst, dstStep, roi, isa, &LabKernels::labToRgbPlanar32f);
}
Status RGBToLab_64f_P3R(const double* const* src, const int64_t* srcStep, double* const* dst, const int64_t* dstStep,
                        RoiSize64 roi, Isa isa) {
    return PlanarBody<double, false>(src, srcStep, dst, dstStep, roi, isa, &LabKernels::rgbToLabPlanar64f);
}
Status LabToRGB_64f_P3R(const double* const* src, const int64_t* srcStep, double* const* dst, const int64_t* dstStep,
                        RoiSize64 roi, Isa isa) {
    // Merges like the float version, but the step that counts as gapless is 8 bytes per sample:
    // 5120 for a width of 640.
    return PlanarBody<double, true>(src, srcStep, dst, dstStep, roi, isa, &LabKernels::labToRgbPlanar64f);
}

}  // namespace moxcc::cie

using namespace moxcc;
using moxcc::InterleavedExport;
using moxcc::StepUnit;

namespace {

using PlanarBody32 = Status (*)(const float* const*, const int64_t*, float* const*, const int64_t*, RoiSize64, Isa);
using PlanarBody64 = Status (*)(const double* const*, const int64_t*, double* const*, const int64_t*, RoiSize64, Isa);

// A P3R export: its step arrays tested first, then widened with the size to
// 64 bits for the body.
template <class T, class Body>
Status PlanarExport(Body body, const T* const* src, const int32_t* srcStep, T* const* dst, const int32_t* dstStep,
                    RoiSize roi) {
    // This test cannot be left to the body, because the next line already reads both arrays. A
    // null step array is therefore reported ahead of a null plane or a bad size.
    if (!srcStep || !dstStep) return StatusNullPointer;
    // Widening keeps the sign, so a negative step stays negative, and the unit stays bytes, which
    // is what Contiguous compares against.
    const int64_t s[3] = {srcStep[0], srcStep[1], srcStep[2]}, d[3] = {dstStep[0], dstStep[1], dstStep[2]};
    // The size is widened before any product is formed: 65536 x 65536 gives 2^32 samples, too many
    // for 32 bits. The arrays s and d live only until this call returns.
    return body(src, s, dst, d, RoiSize64{roi.width, roi.height}, HostIsa());
}

}  // namespace

extern "C" {

// StepUnit::kBytes takes the step as given, here and in the other interleaved exports: a float
// step of 13 stays 13 and is not cut to a whole number of samples.
MOXCC_API Status moxiRGBToLab_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize) {
    return InterleavedExport<cie::RGBToLab_32f_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiBGRToLab_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize) {
    return InterleavedExport<cie::BGRToLab_32f_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiRGBToLab_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize) {
    return InterleavedExport<cie::RGBToLab_8u_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiBGRToLab_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize) {
    return InterleavedExport<cie::BGRToLab_8u_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
// Both steps count bytes although the destination holds 16-bit samples: tightly packed rows of 100
// pixels have a source step of 300 and a destination step of 600.
MOXCC_API Status moxiBGRToLab_8u16u_C3R(const uint8_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                        RoiSize roiSize) {
    return InterleavedExport<cie::BGRToLab_8u16u_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiLabToRGB_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize) {
    return InterleavedExport<cie::LabToRGB_32f_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiLabToBGR_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize) {
    return InterleavedExport<cie::LabToBGR_32f_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiLabToRGB_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize) {
    return InterleavedExport<cie::LabToRGB_8u_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiLabToBGR_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize) {
    return InterleavedExport<cie::LabToBGR_8u_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiLabToBGR_16u8u_C3R(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roiSize) {
    return InterleavedExport<cie::LabToBGR_16u8u_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}

// The [3] in the parameters is not enforced, since they are plain pointers to the compiler; the
// caller must supply three entries in each array. PlanarBody32{...} pins the body's signature, so
// a double body would not compile here.
MOXCC_API Status moxiRGBToLab_32f_P3R(const float* const src[3], const int32_t srcStep[3], float* const dst[3],
                                      const int32_t dstStep[3], RoiSize roiSize) {
    return PlanarExport(PlanarBody32{cie::RGBToLab_32f_P3R}, src, srcStep, dst, dstStep, roiSize);
}
// The _L exports already have 64-bit steps and sizes, so they skip PlanarExport and rely on the
// body for every check, null step arrays included.
MOXCC_API Status moxiRGBToLab_32f_P3R_L(const float* const src[3], const int64_t srcStep[3], float* const dst[3],
                                        const int64_t dstStep[3], RoiSize64 roiSize) {
    return cie::RGBToLab_32f_P3R(src, srcStep, dst, dstStep, roiSize, HostIsa());
}
MOXCC_API Status moxiLabToRGB_32f_P3R(const float* const src[3], const int32_t srcStep[3], float* const dst[3],
                                      const int32_t dstStep[3], RoiSize roiSize) {
    return PlanarExport(PlanarBody32{cie::LabToRGB_32f_P3R}, src, srcStep, dst, dstStep, roiSize);
}
// Sizes here can exceed 32 bits, so the count limit in Contiguous matters: an image whose sample
// count would pass it is converted row by row.
MOXCC_API Status moxiLabToRGB_32f_P3R_L(const float* const src[3], const int64_t srcStep[3], float* const dst[3],
                                        const int64_t dstStep[3], RoiSize64 roiSize) {
    return cie::LabToRGB_32f_P3R(src, srcStep, dst, dstStep, roiSize, HostIsa());
}
MOXCC_API Status moxiRGBToLab_64f_P3R(const double* const src[3], const int32_t srcStep[3], double* const dst[3],
                                      const int32_t dstStep[3], RoiSize roiSize) {
    return PlanarExport(PlanarBody64{cie::RGBToLab_64f_P3R}, src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiRGBToLab_64f_P3R_L(const double* const src[3], const int64_t srcStep[3], double* const dst[3],
                                        const int64_t dstStep[3], RoiSize64 roiSize) {
    return cie::RGBToLab_64f_P3R(src, srcStep, dst, dstStep, roiSize, HostIsa());
}
MOXCC_API Status moxiLabToRGB_64f_P3R(const double* const src[3], const int32_t srcStep[3], double* const dst[3],
                                      const int32_t dstStep[3], RoiSize roiSize) {
    return PlanarExport(PlanarBody64{cie::LabToRGB_64f_P3R}, src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiLabToRGB_64f_P3R_L(const double* const src[3], const int64_t srcStep[3], double* const dst[3],
                                        const int64_t dstStep[3], RoiSize64 roiSize) {
    return cie::LabToRGB_64f_P3R(src, srcStep, dst, dstStep, roiSize, HostIsa());
}

}  // extern "C"
