// RGB <-> LUV: the kernel sets, the drivers and the exports.
#include "cie/luv_forms.h"

namespace moxcc::cie {

// One designated initializer per row kernel, so the same list serves any namespace that defines
// these names. The designators have to follow the declaration order of LuvKernels, and a member
// left out would take its default without an error, so a new kernel needs its entry here as well.
#define MOXCC_LUV_SET(ns)                                                                                      \
    {.rgbToLuv8uC3 = ns::RGBToLUV_8u_C3Row,     .bgrToLuv8uC3 = ns::BGRToLUV_8u_C3Row,                        \
     .rgbToLuv8uAC4 = ns::RGBToLUV_8u_AC4Row,   .rgbToLuv16uC3 = ns::RGBToLUV_16u_C3Row,                      \
     .rgbToLuv16uAC4 = ns::RGBToLUV_16u_AC4Row, .rgbToLuv16sC3 = ns::RGBToLUV_16s_C3Row,                      \
     .rgbToLuv16sAC4 = ns::RGBToLUV_16s_AC4Row, .rgbToLuv32fC3 = ns::RGBToLUV_32f_C3Row,                      \
     .bgrToLuv32fC3 = ns::BGRToLUV_32f_C3Row,   .rgbToLuv32fAC4 = ns::RGBToLUV_32f_AC4Row,                    \
     .luvToRgb8uC3 = ns::LUVToRGB_8u_C3Row,     .luvToBgr8uC3 = ns::LUVToBGR_8u_C3Row,                        \
     .luvToRgb8uAC4 = ns::LUVToRGB_8u_AC4Row,   .luvToRgb16uC3 = ns::LUVToRGB_16u_C3Row,                      \
     .luvToRgb16uAC4 = ns::LUVToRGB_16u_AC4Row, .luvToRgb16sC3 = ns::LUVToRGB_16s_C3Row,                      \
     .luvToRgb16sAC4 = ns::LUVToRGB_16s_AC4Row, .luvToRgb32fC3 = ns::LUVToRGB_32f_C3Row,                      \
     .luvToBgr32fC3 = ns::LUVToBGR_32f_C3Row,   .luvToRgb32fAC4 = ns::LUVToRGB_32f_AC4Row}

// Both sets are constants built at compile time, so no start-up code has to run before the first
// call. Their initializers take the addresses of the rows, so base and avx512 must both define
// every name listed above, with matching signatures.
constexpr KernelSets<LuvKernels> kLuvKernels = {.base = MOXCC_LUV_SET(base), .avx512 = MOXCC_LUV_SET(avx512)};
#undef MOXCC_LUV_SET

namespace {
// kRow is a pointer to a member of LuvKernels, fixed at compile time, while the set it is read
// from depends on isa at run time. S and D are deduced from the image, so callers name just the
// kernel.
template <auto kRow, class S, class D>
void Drive(const Interleaved2<S, D>& img, Isa isa) {
    // The call to Select binds before .*, so the set is chosen first and the row function is then
    // read from it. The choice is made once per image, not per row.
    RunRowsBy8(kLuvKernels.Select(isa).*kRow, img);
}
}  // namespace

using K = LuvKernels;
using U8 = Interleaved2<uint8_t, uint8_t>;
using U16 = Interleaved2<uint16_t, uint16_t>;
using S16 = Interleaved2<int16_t, int16_t>;
using F32i = Interleaved2<float, float>;

// A call to moxiRGBToLUV_8u_C3R arrives here through InterleavedExport, and Drive then picks
// base::RGBToLUV_8u_C3Row or its avx512 twin.
void RGBToLUV_8u_C3R(const U8& img, Isa isa) { Drive<&K::rgbToLuv8uC3>(img, isa); }
void BGRToLUV_8u_C3R(const U8& img, Isa isa) { Drive<&K::bgrToLuv8uC3>(img, isa); }
// The type U8 names no channel count, and the C3 and AC4 rows share one signature, so the compiler
// would accept the wrong member here. The name after &K:: has to match the function.
void RGBToLUV_8u_AC4R(const U8& img, Isa isa) { Drive<&K::rgbToLuv8uAC4>(img, isa); }
void RGBToLUV_16u_C3R(const U16& img, Isa isa) { Drive<&K::rgbToLuv16uC3>(img, isa); }
void RGBToLUV_16u_AC4R(const U16& img, Isa isa) { Drive<&K::rgbToLuv16uAC4>(img, isa); }
void RGBToLUV_16s_C3R(const S16& img, Isa isa) { Drive<&K::rgbToLuv16sC3>(img, isa); }
void RGBToLUV_16s_AC4R(const S16& img, Isa isa) { Drive<&K::rgbToLuv16sAC4>(img, isa); }
void RGBToLUV_32f_C3R(const F32i& img, Isa isa) { Drive<&K::rgbToLuv32fC3>(img, isa); }
void BGRToLUV_32f_C3R(const F32i& img, Isa isa) { Drive<&K::bgrToLuv32fC3>(img, isa); }
void RGBToLUV_32f_AC4R(const F32i& img, Isa isa) { Drive<&K::rgbToLuv32fAC4>(img, isa); }
// Both directions use the same image types, so an rgbToLuv member in place of a luvToRgb one would
// compile too.
void LUVToRGB_8u_C3R(const U8& img, Isa isa) { Drive<&K::luvToRgb8uC3>(img, isa); }
void LUVToBGR_8u_C3R(const U8& img, Isa isa) { Drive<&K::luvToBgr8uC3>(img, isa); }
void LUVToRGB_8u_AC4R(const U8& img, Isa isa) { Drive<&K::luvToRgb8uAC4>(img, isa); }
void LUVToRGB_16u_C3R(const U16& img, Isa isa) { Drive<&K::luvToRgb16uC3>(img, isa); }
void LUVToRGB_16u_AC4R(const U16& img, Isa isa) { Drive<&K::luvToRgb16uAC4>(img, isa); }
void LUVToRGB_16s_C3R(const S16& img, Isa isa) { Drive<&K::luvToRgb16sC3>(img, isa); }
void LUVToRGB_16s_AC4R(const S16& img, Isa isa) { Drive<&K::luvToRgb16sAC4>(img, isa); }
void LUVToRGB_32f_C3R(const F32i& img, Isa isa) { Drive<&K::luvToRgb32fC3>(img, isa); }
void LUVToBGR_32f_C3R(const F32i& img, Isa isa) { Drive<&K::luvToBgr32fC3>(img, isa); }
void LUVToRGB_32f_AC4R(const F32i& img, Isa isa) { Drive<&K::luvToRgb32fAC4>(img, isa); }

}  // namespace moxcc::cie

using namespace moxcc;
using moxcc::InterleavedExport;
using moxcc::StepUnit;

// The 16-bit exports and moxiLUVToRGB_32f_AC4R floor their byte steps to
// whole samples; the others take them as they are.
#define MOXCC_LUV_EXPORT(name, T, unit)                                                                       \
    MOXCC_API Status moxi##name(const T* src, int32_t srcStep, T* dst, int32_t dstStep, RoiSize roiSize) {  \
        return InterleavedExport<cie::name, StepUnit::unit>(src, srcStep, dst, dstStep, roiSize);          \
    }

extern "C" {
// The name argument becomes both the moxi symbol and the cie function given to InterleavedExport,
// so the two must stay spelled alike. For a kShifted entry with 16-bit samples, a step of 1001
// bytes counts as 500 samples, or 1000 bytes.
MOXCC_LUV_EXPORT(RGBToLUV_8u_C3R, uint8_t, kBytes)
MOXCC_LUV_EXPORT(BGRToLUV_8u_C3R, uint8_t, kBytes)
MOXCC_LUV_EXPORT(RGBToLUV_8u_AC4R, uint8_t, kBytes)
MOXCC_LUV_EXPORT(RGBToLUV_16u_C3R, uint16_t, kShifted)
MOXCC_LUV_EXPORT(RGBToLUV_16u_AC4R, uint16_t, kShifted)
MOXCC_LUV_EXPORT(RGBToLUV_16s_C3R, int16_t, kShifted)
MOXCC_LUV_EXPORT(RGBToLUV_16s_AC4R, int16_t, kShifted)
MOXCC_LUV_EXPORT(RGBToLUV_32f_C3R, float, kBytes)
MOXCC_LUV_EXPORT(BGRToLUV_32f_C3R, float, kBytes)
MOXCC_LUV_EXPORT(RGBToLUV_32f_AC4R, float, kBytes)
MOXCC_LUV_EXPORT(LUVToRGB_8u_C3R, uint8_t, kBytes)
MOXCC_LUV_EXPORT(LUVToBGR_8u_C3R, uint8_t, kBytes)
MOXCC_LUV_EXPORT(LUVToRGB_8u_AC4R, uint8_t, kBytes)
MOXCC_LUV_EXPORT(LUVToRGB_16u_C3R, uint16_t, kShifted)
MOXCC_LUV_EXPORT(LUVToRGB_16u_AC4R, uint16_t, kShifted)
MOXCC_LUV_EXPORT(LUVToRGB_16s_C3R, int16_t, kShifted)
MOXCC_LUV_EXPORT(LUVToRGB_16s_AC4R, int16_t, kShifted)
MOXCC_LUV_EXPORT(LUVToRGB_32f_C3R, float, kBytes)
MOXCC_LUV_EXPORT(LUVToBGR_32f_C3R, float, kBytes)
MOXCC_LUV_EXPORT(LUVToRGB_32f_AC4R, float, kShifted)
}  // extern "C"
