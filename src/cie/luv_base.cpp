// RGB <-> LUV base kernels: the scalar rows of luv_forms.h, which are the
// reference of the vector kernels.
#include "cie/luv_forms.h"

namespace moxcc::base {

using namespace cie;
using namespace cie::luv;

// ---------------------------------------------------------------- RGB to LUV
void RGBToLUV_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    // The first number is the group width and the second the samples per pixel; the two functions
    // are the group form and the remainder form. A row of 19 pixels has two groups of 8 and 3
    // pixels left over.
    ScalarRow<8, 3>(src[0], dst[0], w, RgbToLuv8u<false, false>, RgbToLuv8u<false, true>);
}
void BGRToLUV_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    // The first flag selects BGR order and the second the remainder form, so both functions must
    // carry the same first flag.
    ScalarRow<8, 3>(src[0], dst[0], w, RgbToLuv8u<true, false>, RgbToLuv8u<true, true>);
}
void RGBToLUV_8u_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    // A group width of 0 goes with the null group function: the whole row is remainder. A nonzero
    // width here would need a real function in its place.
    ScalarRow<0, 4>(src[0], dst[0], w, nullptr, RgbToLuv8u<false, true>);
}
void RGBToLUV_16u_C3Row(const uint16_t* const* src, uint16_t* const* dst, int w) {
    ScalarRow<4, 3>(src[0], dst[0], w, RgbToLuv16<uint16_t, kConv16Groups, false>,
                    RgbToLuv16<uint16_t, kConv16Nearest, true>);
}
void RGBToLUV_16u_AC4Row(const uint16_t* const* src, uint16_t* const* dst, int w) {
    // The remainder uses kConv16Ac4Tail, unlike the C3 row above and the 16s AC4 row below.
    ScalarRow<4, 4>(src[0], dst[0], w, RgbToLuv16<uint16_t, kConv16Groups, false>,
                    RgbToLuv16<uint16_t, kConv16Ac4Tail, true>);
}
void RGBToLUV_16s_C3Row(const int16_t* const* src, int16_t* const* dst, int w) {
    ScalarRow<4, 3>(src[0], dst[0], w, RgbToLuv16<int16_t, kConv16Groups, false>,
                    RgbToLuv16<int16_t, kConv16Nearest, true>);
}
void RGBToLUV_16s_AC4Row(const int16_t* const* src, int16_t* const* dst, int w) {
    ScalarRow<4, 4>(src[0], dst[0], w, RgbToLuv16<int16_t, kConv16Groups, false>,
                    RgbToLuv16<int16_t, kConv16Nearest, true>);
}
void RGBToLUV_32f_C3Row(const float* const* src, float* const* dst, int w) {
    // The three flags are BGR order, AC4 and remainder, in that sequence.
    ScalarRow<8, 3>(src[0], dst[0], w, RgbToLuv32f<false, false, false>, RgbToLuv32f<false, false, true>);
}
void BGRToLUV_32f_C3Row(const float* const* src, float* const* dst, int w) {
    ScalarRow<8, 3>(src[0], dst[0], w, RgbToLuv32f<true, false, false>, RgbToLuv32f<true, false, true>);
}
void RGBToLUV_32f_AC4Row(const float* const* src, float* const* dst, int w) {
    // The AC4 flag is set in both functions and the group width drops from 8 to 4; the vector row
    // makes the same two changes.
    ScalarRow<4, 4>(src[0], dst[0], w, RgbToLuv32f<false, true, false>, RgbToLuv32f<false, true, true>);
}

// ---------------------------------------------------------------- LUV to RGB
void LUVToRGB_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    // The group function takes an order flag and an AC4 flag, but the tail takes the order alone,
    // so the C3 and AC4 rows share one remainder form.
    ScalarRow<8, 3>(src[0], dst[0], w, LuvToRgb8uGroup<false, false>, LuvToRgb8uTail<false>);
}
void LUVToBGR_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    ScalarRow<8, 3>(src[0], dst[0], w, LuvToRgb8uGroup<true, false>, LuvToRgb8uTail<true>);
}
void LUVToRGB_8u_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    // Unlike RGBToLUV_8u_AC4Row, this direction does have groups in AC4, four pixels wide.
    ScalarRow<4, 4>(src[0], dst[0], w, LuvToRgb8uGroup<false, true>, LuvToRgb8uTail<false>);
}
void LUVToRGB_16u_C3Row(const uint16_t* const* src, uint16_t* const* dst, int w) {
    // The sample type is the sole template argument, so C3 and AC4 words run the same two forms
    // and differ just in the pixel stride.
    ScalarRow<4, 3>(src[0], dst[0], w, LuvToRgb16Group<uint16_t>, LuvToRgb16Tail<uint16_t>);
}
void LUVToRGB_16u_AC4Row(const uint16_t* const* src, uint16_t* const* dst, int w) {
    ScalarRow<4, 4>(src[0], dst[0], w, LuvToRgb16Group<uint16_t>, LuvToRgb16Tail<uint16_t>);
}
void LUVToRGB_16s_C3Row(const int16_t* const* src, int16_t* const* dst, int w) {
    ScalarRow<4, 3>(src[0], dst[0], w, LuvToRgb16Group<int16_t>, LuvToRgb16Tail<int16_t>);
}
void LUVToRGB_16s_AC4Row(const int16_t* const* src, int16_t* const* dst, int w) {
    ScalarRow<4, 4>(src[0], dst[0], w, LuvToRgb16Group<int16_t>, LuvToRgb16Tail<int16_t>);
}
void LUVToRGB_32f_C3Row(const float* const* src, float* const* dst, int w) {
    // Here it is the tail that takes the AC4 flag as its second argument, while the group takes
    // the order alone.
    ScalarRow<8, 3>(src[0], dst[0], w, LuvToRgb32fGroup<false>, LuvToRgb32fTail<false, false>);
}
void LUVToBGR_32f_C3Row(const float* const* src, float* const* dst, int w) {
    ScalarRow<8, 3>(src[0], dst[0], w, LuvToRgb32fGroup<true>, LuvToRgb32fTail<true, false>);
}
void LUVToRGB_32f_AC4Row(const float* const* src, float* const* dst, int w) {
    // There is no group form for AC4 floats, so its remainder form handles every pixel of the row.
    ScalarRow<0, 4>(src[0], dst[0], w, nullptr, LuvToRgb32fTail<false, true>);
}

}  // namespace moxcc::base
