// RGB <-> XYZ base kernels: the scalar rows of xyz_forms.h, which are the
// reference of the vector kernels.
#include "cie/xyz_forms.h"

namespace moxcc::base {

using namespace cie;
using namespace cie::xyz;

// Each block of 4 pixels is read whole before it is written, so with overlapping buffers the block
// size is part of the result.
void RGBToXYZ_32f_C3Row(const float* const* src, float* const* dst, int w) {
    ScalarRgbToXyz32fRow<3>(src[0], dst[0], w);
}
void RGBToXYZ_32f_AC4Row(const float* const* src, float* const* dst, int w) {
    ScalarRgbToXyz32fRow<4>(src[0], dst[0], w);
}
// Both sides of the column split use the same form; the split affects only the order of reads and
// writes.
void RGBToXYZ_16u_C3Row(const uint16_t* const* src, uint16_t* const* dst, int w) {
    ScalarRgbToXyz16uRow<3>(src[0], dst[0], w);
}
void RGBToXYZ_16u_AC4Row(const uint16_t* const* src, uint16_t* const* dst, int w) {
    ScalarRgbToXyz16uRow<4>(src[0], dst[0], w);
}
// Pixels go one at a time in row order, so a pixel written over a later source pixel feeds into
// that later result.
void RGBToXYZ_16s_C3Image(const Interleaved2<int16_t, int16_t>& img) {
    ScalarImage<3, Fourth::kKeep>(img, RgbToXyz16s);
}
void RGBToXYZ_16s_AC4Image(const Interleaved2<int16_t, int16_t>& img) {
    ScalarImage<4, Fourth::kZero>(img, RgbToXyz16s);
}
// The second argument is the Q15 block: with w = 10, 8 pixels use Q15 and 2 use Q16. AC4 has
// blocks of 4.
void RGBToXYZ_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    ScalarRgbToXyz8uRow<3, 8>(src[0], dst[0], w);
}
void RGBToXYZ_8u_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    ScalarRgbToXyz8uRow<4, 4>(src[0], dst[0], w);
}
void RGBToXYZ_8u_C3Row_VBMI(const uint8_t* const* src, uint8_t* const* dst, int w) {
    ScalarRgbToXyz8uRowVbmi<3, Fourth::kKeep>(src[0], dst[0], w);
}
void RGBToXYZ_8u_AC4Row_VBMI(const uint8_t* const* src, uint8_t* const* dst, int w) {
    ScalarRgbToXyz8uRowVbmi<4, Fourth::kZero>(src[0], dst[0], w);
}

// Unlike the forward float row there are no blocks, as every column has the same form.
void XYZToRGB_32f_C3Row(const float* const* src, float* const* dst, int w) {
    ScalarXyzToRgb32fRow<3>(src[0], dst[0], w);
}
void XYZToRGB_32f_AC4Row(const float* const* src, float* const* dst, int w) {
    ScalarXyzToRgb32fRow<4>(src[0], dst[0], w);
}
void XYZToRGB_16u_C3Image(const Interleaved2<uint16_t, uint16_t>& img) {
    ScalarImage<3, Fourth::kKeep>(img, XyzToRgb16u);
}
void XYZToRGB_16u_AC4Image(const Interleaved2<uint16_t, uint16_t>& img) {
    ScalarImage<4, Fourth::kZero>(img, XyzToRgb16u);
}
void XYZToRGB_16s_C3Image(const Interleaved2<int16_t, int16_t>& img) {
    ScalarImage<3, Fourth::kKeep>(img, XyzToRgb16s);
}
void XYZToRGB_16s_AC4Image(const Interleaved2<int16_t, int16_t>& img) {
    ScalarImage<4, Fourth::kZero>(img, XyzToRgb16s);
}
// For X = 255 and Y = Z = 0 the shifted sums are 826, -248 and 14, clamped to 255, 0 and 14.
void XYZToRGB_8u_C3Image(const Interleaved2<uint8_t, uint8_t>& img) { ScalarImage<3, Fourth::kKeep>(img, XyzToRgb8u); }
void XYZToRGB_8u_AC4Image(const Interleaved2<uint8_t, uint8_t>& img) { ScalarImage<4, Fourth::kZero>(img, XyzToRgb8u); }

}  // namespace moxcc::base
