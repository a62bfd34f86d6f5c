// RGB <-> HLS: the kernel sets, the drivers and the exports (checks: src,
// dst, width, height; nothing written on failure).
#include "hue_gray/rgb_hls.h"

#include "moxcc.h"

namespace moxcc::hue_gray {

namespace {

// One constant table per sample type, so picking a kernel at run time is a choice of code path and
// a field read. Naming a kernel here counts as a use of it: a new T needs all eight row kernels
// defined, four in base and four in avx512, even if it converts in one direction only.
template <class T>
constexpr KernelSets<RgbHlsKernels<T>> kKernels = {
    .base = {.toHlsC3 = base::RGBToHLSRow<T, 3>,
             .toHlsAC4 = base::RGBToHLSRow<T, 4>,
             .toRgbC3 = base::HLSToRGBRow<T, 3>,
             .toRgbAC4 = base::HLSToRGBRow<T, 4>},
    .avx512 = {.toHlsC3 = avx512::RGBToHLSRow<T, 3>,
               .toHlsAC4 = avx512::RGBToHLSRow<T, 4>,
               .toRgbC3 = avx512::HLSToRGBRow<T, 3>,
               .toRgbAC4 = avx512::HLSToRGBRow<T, 4>},
};

}  // namespace

// Runs after the export's checks and does none itself. The sample type and channel count are fixed
// at compile time, leaving only the code path to `isa`.
template <class T, int kChannels>
void RGBToHLS(const Interleaved2<T>& img, Isa isa) {
    const RgbHlsKernels<T>& k = kKernels<T>.Select(isa);
    // Any kChannels other than 3 would take the AC4 kernel; the instantiations below keep it to 3
    // and 4. RunRows then calls the chosen kernel once per row, top row first.
    RunRows(kChannels == 3 ? k.toHlsC3 : k.toHlsAC4, img);
}

// The inverse driver, built the same way: it reads the toRgb fields of the same table, so both
// directions follow one `isa` choice.
template <class T, int kChannels>
void HLSToRGB(const Interleaved2<T>& img, Isa isa) {
    const RgbHlsKernels<T>& k = kKernels<T>.Select(isa);
    RunRows(kChannels == 3 ? k.toRgbC3 : k.toRgbAC4, img);
}

// The driver bodies live in this source file, so other translation units can link only to the
// combinations instantiated here. A new sample type needs its C3 and AC4 lines in both directions.
template void RGBToHLS<uint8_t, 3>(const Interleaved2<uint8_t>&, Isa);
template void RGBToHLS<uint8_t, 4>(const Interleaved2<uint8_t>&, Isa);
template void RGBToHLS<uint16_t, 3>(const Interleaved2<uint16_t>&, Isa);
template void RGBToHLS<uint16_t, 4>(const Interleaved2<uint16_t>&, Isa);
template void RGBToHLS<int16_t, 3>(const Interleaved2<int16_t>&, Isa);
template void RGBToHLS<int16_t, 4>(const Interleaved2<int16_t>&, Isa);
template void RGBToHLS<float, 3>(const Interleaved2<float>&, Isa);
template void RGBToHLS<float, 4>(const Interleaved2<float>&, Isa);
template void HLSToRGB<uint8_t, 3>(const Interleaved2<uint8_t>&, Isa);
template void HLSToRGB<uint8_t, 4>(const Interleaved2<uint8_t>&, Isa);
template void HLSToRGB<uint16_t, 3>(const Interleaved2<uint16_t>&, Isa);
template void HLSToRGB<uint16_t, 4>(const Interleaved2<uint16_t>&, Isa);
template void HLSToRGB<int16_t, 3>(const Interleaved2<int16_t>&, Isa);
template void HLSToRGB<int16_t, 4>(const Interleaved2<int16_t>&, Isa);
template void HLSToRGB<float, 3>(const Interleaved2<float>&, Isa);
template void HLSToRGB<float, 4>(const Interleaved2<float>&, Isa);

}  // namespace moxcc::hue_gray

using namespace moxcc;
using hue_gray::HLSToRGB;
using moxcc::InterleavedExport;
using hue_gray::RGBToHLS;
using moxcc::StepUnit;

extern "C" {

// 8-bit: byte steps; 16-bit and float: each byte step shifted into elements.
MOXCC_API Status moxiRGBToHLS_8u_C3R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    // The driver is a template argument, so its type must match the pointers of the export. The
    // step stays in bytes: a packed row of 100 pixels has a step of 300.
    return InterleavedExport<RGBToHLS<uint8_t, 3>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToHLS_8u_AC4R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    // AC4 has four samples a pixel, so 100 packed pixels take a step of 400; the destination keeps
    // its own fourth samples.
    return InterleavedExport<RGBToHLS<uint8_t, 4>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToHLS_16u_C3R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    // The shift turns a byte step of 600, 100 packed C3 pixels, into 300 elements. It drops the
    // low bit, so 601 gives 300 as well.
    return InterleavedExport<RGBToHLS<uint16_t, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToHLS_16u_AC4R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToHLS<uint16_t, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToHLS_16s_C3R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi) {
    // Signed samples are converted on the unsigned scale s + 32768: -32768 counts as 0, 0 as 32768
    // and 32767 as 65535, and results are shifted back.
    return InterleavedExport<RGBToHLS<int16_t, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToHLS_16s_AC4R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToHLS<int16_t, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToHLS_32f_C3R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    // Float samples enter the forms unscaled and results are stored without saturation. A packed
    // row of 100 pixels has a byte step of 1200, or 300 elements.
    return InterleavedExport<RGBToHLS<float, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiRGBToHLS_32f_AC4R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<RGBToHLS<float, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiHLSToRGB_8u_C3R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    // This combination has a tail rule of its own: how many of the first tail pixels take the
    // `apart` form is worked out from the row pointers and the width, so a pixel's form can depend
    // on where its row lies.
    return InterleavedExport<HLSToRGB<uint8_t, 3>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToRGB_8u_AC4R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<HLSToRGB<uint8_t, 4>, StepUnit::kBytes>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToRGB_16u_C3R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<HLSToRGB<uint16_t, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToRGB_16u_AC4R(const uint16_t* src, int srcStep, uint16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<HLSToRGB<uint16_t, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToRGB_16s_C3R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi) {
    // All three inputs, hue included, are offset by 32768 first, so a stored hue of -32768 is code
    // 0.
    return InterleavedExport<HLSToRGB<int16_t, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToRGB_16s_AC4R(const int16_t* src, int srcStep, int16_t* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<HLSToRGB<int16_t, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToRGB_32f_C3R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    return InterleavedExport<HLSToRGB<float, 3>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToRGB_32f_AC4R(const float* src, int srcStep, float* dst, int dstStep, RoiSize roi) {
    // A packed row of 100 pixels has a byte step of 1600, or 400 elements.
    return InterleavedExport<HLSToRGB<float, 4>, StepUnit::kShifted>(src, srcStep, dst, dstStep, roi);
}

}  // extern "C"
