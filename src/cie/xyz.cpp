// RGB <-> XYZ: the kernel sets, the drivers and the exports.
#include "cie/xyz_forms.h"
#include "frame/features.h"

namespace moxcc::cie {

// Converts interleaved images between RGB and XYZ in both directions, for 8u, 16u, 16s and 32f
// samples with C3 or AC4 pixels. An exported C function hands its pointers, steps and size to
// InterleavedExport, which is instantiated on one driver and supplies the image view and the `isa`
// value that the driver takes. The driver selects a kernel set by `isa` and picks one member of
// it. Row kernels then run through RunRowsBy8, while Image kernels are called once with the whole
// view. The constant kernel tables are the only data shared between calls, so the exports keep no
// state here.
constexpr KernelSets<RgbToXyzKernels> kRgbToXyzKernels = {
    .base = {.f32C3 = base::RGBToXYZ_32f_C3Row,
             .f32AC4 = base::RGBToXYZ_32f_AC4Row,
             .u16C3 = base::RGBToXYZ_16u_C3Row,
             .u16AC4 = base::RGBToXYZ_16u_AC4Row,
             .s16C3 = base::RGBToXYZ_16s_C3Image,
             .s16AC4 = base::RGBToXYZ_16s_AC4Image,
             .u8C3 = base::RGBToXYZ_8u_C3Row,
             .u8AC4 = base::RGBToXYZ_8u_AC4Row},
    .avx512 = {.f32C3 = avx512::RGBToXYZ_32f_C3Row,
               .f32AC4 = avx512::RGBToXYZ_32f_AC4Row,
               .u16C3 = avx512::RGBToXYZ_16u_C3Row,
               .u16AC4 = avx512::RGBToXYZ_16u_AC4Row,
               .s16C3 = avx512::RGBToXYZ_16s_C3Image,
               .s16AC4 = avx512::RGBToXYZ_16s_AC4Image,
               .u8C3 = avx512::RGBToXYZ_8u_C3Row,
               .u8AC4 = avx512::RGBToXYZ_8u_AC4Row},
};

// The 8u forms that go with a yes from AskVbmi. The base and avx512 entries exist because the
// numeric form and the instruction set are chosen separately: a yes together with an `isa` that
// selects base still has to run the VBMI form, in base code. This table alone also fills the
// avx512vbmi slot.
constexpr KernelSets<RgbToXyzVbmiKernels> kRgbToXyzVbmiKernels = {
    .base = {.u8C3 = base::RGBToXYZ_8u_C3Row_VBMI, .u8AC4 = base::RGBToXYZ_8u_AC4Row_VBMI},
    .avx512 = {.u8C3 = avx512::RGBToXYZ_8u_C3Row_VBMI, .u8AC4 = avx512::RGBToXYZ_8u_AC4Row_VBMI},
    .avx512vbmi =
        RgbToXyzVbmiKernels{.u8C3 = avx512vbmi::RGBToXYZ_8u_C3Row_VBMI, .u8AC4 = avx512vbmi::RGBToXYZ_8u_AC4Row_VBMI},
};

// In this direction only the 32f members are Row kernels; the 8u, 16u and 16s members are all
// Image kernels. The drivers below depend on that split, so changing a member from one kind to the
// other means changing its driver too.
constexpr KernelSets<XyzToRgbKernels> kXyzToRgbKernels = {
    .base = {.f32C3 = base::XYZToRGB_32f_C3Row,
             .f32AC4 = base::XYZToRGB_32f_AC4Row,
             .u16C3 = base::XYZToRGB_16u_C3Image,
             .u16AC4 = base::XYZToRGB_16u_AC4Image,
             .s16C3 = base::XYZToRGB_16s_C3Image,
             .s16AC4 = base::XYZToRGB_16s_AC4Image,
             .u8C3 = base::XYZToRGB_8u_C3Image,
             .u8AC4 = base::XYZToRGB_8u_AC4Image},
    .avx512 = {.f32C3 = avx512::XYZToRGB_32f_C3Row,
               .f32AC4 = avx512::XYZToRGB_32f_AC4Row,
               .u16C3 = avx512::XYZToRGB_16u_C3Image,
               .u16AC4 = avx512::XYZToRGB_16u_AC4Image,
               .s16C3 = avx512::XYZToRGB_16s_C3Image,
               .s16AC4 = avx512::XYZToRGB_16s_AC4Image,
               .u8C3 = avx512::XYZToRGB_8u_C3Image,
               .u8AC4 = avx512::XYZToRGB_8u_AC4Image},
};

// The driver returns nothing, so a kernel has no way to report failure through it; the Status an
// export returns is decided in InterleavedExport.
void RGBToXYZ_32f_C3R(const Interleaved2<float, float>& img, Isa isa) {
    RunRowsBy8(kRgbToXyzKernels.Select(isa).f32C3, img);
}
void RGBToXYZ_32f_AC4R(const Interleaved2<float, float>& img, Isa isa) {
    RunRowsBy8(kRgbToXyzKernels.Select(isa).f32AC4, img);
}
void RGBToXYZ_16u_C3R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa) {
    RunRowsBy8(kRgbToXyzKernels.Select(isa).u16C3, img);
}
void RGBToXYZ_16u_AC4R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa) {
    RunRowsBy8(kRgbToXyzKernels.Select(isa).u16AC4, img);
}
// The 16s kernels take the image view itself, so stepping from row to row is their job and
// RunRowsBy8 must not be put around them.
void RGBToXYZ_16s_C3R(const Interleaved2<int16_t, int16_t>& img, Isa isa) { kRgbToXyzKernels.Select(isa).s16C3(img); }
void RGBToXYZ_16s_AC4R(const Interleaved2<int16_t, int16_t>& img, Isa isa) { kRgbToXyzKernels.Select(isa).s16AC4(img); }

// Forms: the core library's VBMI answer, asked once for the call, picks the
// Q16 forms (yes) or the Q15 blocks with a Q16 tail (no). Code: `isa`.
void RGBToXYZ_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa) {
    // The question is settled before the first row is handed out, so one image never mixes the two
    // forms. `isa` is applied on both sides of the choice: with a yes and the base set, for
    // example, base::RGBToXYZ_8u_C3Row_VBMI runs, and with a no the same `isa` gives
    // base::RGBToXYZ_8u_C3Row.
    RunRowsBy8(AskVbmi() ? kRgbToXyzVbmiKernels.Select(isa).u8C3 : kRgbToXyzKernels.Select(isa).u8C3, img);
}
void RGBToXYZ_8u_AC4R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa) {
    // Must test the same condition as the C3 driver, or C3 and AC4 images would be converted with
    // different forms on one machine.
    RunRowsBy8(AskVbmi() ? kRgbToXyzVbmiKernels.Select(isa).u8AC4 : kRgbToXyzKernels.Select(isa).u8AC4, img);
}

// The two 32f drivers are the only ones from XYZ to RGB that go through RunRowsBy8.
void XYZToRGB_32f_C3R(const Interleaved2<float, float>& img, Isa isa) {
    RunRowsBy8(kXyzToRgbKernels.Select(isa).f32C3, img);
}
void XYZToRGB_32f_AC4R(const Interleaved2<float, float>& img, Isa isa) {
    RunRowsBy8(kXyzToRgbKernels.Select(isa).f32AC4, img);
}
// From here on each integer driver makes a single kernel call for the whole image, with no split
// into passes at this level.
void XYZToRGB_16u_C3R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa) { kXyzToRgbKernels.Select(isa).u16C3(img); }
void XYZToRGB_16u_AC4R(const Interleaved2<uint16_t, uint16_t>& img, Isa isa) {
    kXyzToRgbKernels.Select(isa).u16AC4(img);
}
void XYZToRGB_16s_C3R(const Interleaved2<int16_t, int16_t>& img, Isa isa) { kXyzToRgbKernels.Select(isa).s16C3(img); }
void XYZToRGB_16s_AC4R(const Interleaved2<int16_t, int16_t>& img, Isa isa) { kXyzToRgbKernels.Select(isa).s16AC4(img); }
// No AskVbmi here, unlike the 8u drivers of the other direction: `isa` alone decides which kernel
// runs.
void XYZToRGB_8u_C3R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa) { kXyzToRgbKernels.Select(isa).u8C3(img); }
void XYZToRGB_8u_AC4R(const Interleaved2<uint8_t, uint8_t>& img, Isa isa) { kXyzToRgbKernels.Select(isa).u8AC4(img); }

}  // namespace moxcc::cie

using namespace moxcc;
using moxcc::InterleavedExport;
using moxcc::StepUnit;

extern "C" {

// C linkage rules out overloading, so direction, sample type and channel layout are all spelled
// out in the name.
MOXCC_API Status moxiRGBToXYZ_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize) {
    // The driver is a template argument, fixed at compile time. The C3 and AC4 drivers of one
    // sample type have the same signature, as do the two directions, so naming the wrong one here
    // would still compile and convert with the wrong layout or matrix.
    return InterleavedExport<cie::RGBToXYZ_8u_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiRGBToXYZ_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize) {
    return InterleavedExport<cie::RGBToXYZ_8u_AC4R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiRGBToXYZ_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize) {
    // Exports with samples wider than one byte pass StepUnit::kShifted, and the 8u ones pass
    // kBytes. The unit has to follow the sample type when an export is added or copied.
    return InterleavedExport<cie::RGBToXYZ_16u_C3R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiRGBToXYZ_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize) {
    return InterleavedExport<cie::RGBToXYZ_16u_AC4R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiRGBToXYZ_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                      RoiSize roiSize) {
    return InterleavedExport<cie::RGBToXYZ_16s_C3R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiRGBToXYZ_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                       RoiSize roiSize) {
    return InterleavedExport<cie::RGBToXYZ_16s_AC4R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiRGBToXYZ_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize) {
    return InterleavedExport<cie::RGBToXYZ_32f_C3R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiRGBToXYZ_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                       RoiSize roiSize) {
    return InterleavedExport<cie::RGBToXYZ_32f_AC4R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}

// The parameters match those of the opposite direction: `src` now holds XYZ samples and `dst`
// receives RGB, and only the driver named in the body tells the two apart.
MOXCC_API Status moxiXYZToRGB_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize) {
    return InterleavedExport<cie::XYZToRGB_8u_C3R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiXYZToRGB_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize) {
    return InterleavedExport<cie::XYZToRGB_8u_AC4R, StepUnit::kBytes>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiXYZToRGB_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize) {
    return InterleavedExport<cie::XYZToRGB_16u_C3R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiXYZToRGB_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize) {
    return InterleavedExport<cie::XYZToRGB_16u_AC4R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiXYZToRGB_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                      RoiSize roiSize) {
    return InterleavedExport<cie::XYZToRGB_16s_C3R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiXYZToRGB_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                       RoiSize roiSize) {
    return InterleavedExport<cie::XYZToRGB_16s_AC4R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiXYZToRGB_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize) {
    return InterleavedExport<cie::XYZToRGB_32f_C3R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}
MOXCC_API Status moxiXYZToRGB_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                       RoiSize roiSize) {
    return InterleavedExport<cie::XYZToRGB_32f_AC4R, StepUnit::kShifted>(src, srcStep, dst, dstStep, roiSize);
}

}  // extern "C"
