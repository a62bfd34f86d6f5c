// RGB <-> HSV: the kernel sets, the drivers and the exports (checks: src,
// dst, width, height; nothing written on failure).
#include "hue_gray/hsv.h"

#include "moxcc.h"

namespace moxcc::hue_gray {

namespace {

// One table per sample type serves both directions and both layouts. The avx512vbmi member is not
// named here, so it keeps its default and no HSV row is offered for that path.
template <class T>
constexpr KernelSets<HsvKernels<T>> kKernels = {
    .base = {.toHsvC3 = base::RGBToHSVRow<T, 3>,
             .toHsvAC4 = base::RGBToHSVRow<T, 4>,
             .toRgbC3 = base::HSVToRGBRow<T, 3>,
             .toRgbAC4 = base::HSVToRGBRow<T, 4>},
    .avx512 = {.toHsvC3 = avx512::RGBToHSVRow<T, 3>,
               .toHsvAC4 = avx512::RGBToHSVRow<T, 4>,
               .toRgbC3 = avx512::HSVToRGBRow<T, 3>,
               .toRgbAC4 = avx512::HSVToRGBRow<T, 4>},
};

}  // namespace

// Reached from the exports below as a template argument, which is why the pixel type and channel
// count are template parameters and only the image and the instruction set arrive at run time.
template <class T, int kChannels>
void RGBToHSV(const Interleaved2<T>& img, Isa isa) {
    const HsvKernels<T>& k = kKernels<T>.Select(isa);
    // RunRows is not told the channel count; it is carried solely by the row function picked here.
    // Pairing a layout with the wrong field would still compile but walk the pixels at the wrong
    // stride.
    RunRows(kChannels == 3 ? k.toHsvC3 : k.toHsvAC4, img);
}

template <class T, int kChannels>
void HSVToRGB(const Interleaved2<T>& img, Isa isa) {
    // The same table as the forward direction, so both directions are looked up by the same isa
    // rule.
    const HsvKernels<T>& k = kKernels<T>.Select(isa);
    RunRows(kChannels == 3 ? k.toRgbC3 : k.toRgbAC4, img);
}

// Explicit instantiations for callers in other files, which see no body to instantiate from. Only
// 8- and 16-bit samples are provided.
template void RGBToHSV<uint8_t, 3>(const Interleaved2<uint8_t>&, Isa);
template void RGBToHSV<uint8_t, 4>(const Interleaved2<uint8_t>&, Isa);
template void RGBToHSV<uint16_t, 3>(const Interleaved2<uint16_t>&, Isa);
template void RGBToHSV<uint16_t, 4>(const Interleaved2<uint16_t>&, Isa);
template void HSVToRGB<uint8_t, 3>(const Interleaved2<uint8_t>&, Isa);
template void HSVToRGB<uint8_t, 4>(const Interleaved2<uint8_t>&, Isa);
template void HSVToRGB<uint16_t, 3>(const Interleaved2<uint16_t>&, Isa);
template void HSVToRGB<uint16_t, 4>(const Interleaved2<uint16_t>&, Isa);

}  // namespace moxcc::hue_gray

using namespace moxcc;
using hue_gray::HSVToRGB;
using moxcc::InterleavedExport;
using hue_gray::RGBToHSV;
using moxcc::StepUnit;

extern "C" {

// 8-bit: byte steps; 16-bit: each byte step shifted into elements.
MOXCC_API Status moxiRGBToHSV_8u_C3R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    // The driver is a template argument, so its instantiation fixes the sample type and the
    // layout, and the step unit must be chosen to match that type.
    return InterleavedExport<RGBToHSV<uint8_t, 3>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToHSV_8u_AC4R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToHSV<uint8_t, 4>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToHSV_16u_C3R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    // For two-byte samples a step of 640 bytes becomes 320 elements. The shift drops the low bit,
    // so 641 also gives 320.
    return InterleavedExport<RGBToHSV<uint16_t, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToHSV_16u_AC4R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToHSV<uint16_t, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHSVToRGB_8u_C3R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    // Source and destination share one sample type, so the 8-bit inverse reads and writes bytes
    // and both steps stay in bytes.
    return InterleavedExport<HSVToRGB<uint8_t, 3>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHSVToRGB_8u_AC4R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<HSVToRGB<uint8_t, 4>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHSVToRGB_16u_C3R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    // As in the forward 16-bit exports, both steps become element counts; kBytes here would make
    // the same srcStep mean a different row distance.
    return InterleavedExport<HSVToRGB<uint16_t, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHSVToRGB_16u_AC4R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<HSVToRGB<uint16_t, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}

}  // extern "C"
