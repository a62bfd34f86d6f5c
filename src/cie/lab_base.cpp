// RGB <-> Lab base kernels: the scalar rows of lab_forms.h, which are the
// reference of the vector kernels.
#include "cie/lab_forms.h"

namespace moxcc::base {

using namespace cie;
using namespace cie::lab;

// An interleaved row is a single plane, so only element 0 of each pointer array is read; the
// arrays keep the signature common to the kernel sets.
void RGBToLab_32f_C3Row(const float* const* src, float* const* dst, int w) {
    ScalarRgbToLab32fRow<false>(src[0], dst[0], w);
}
void BGRToLab_32f_C3Row(const float* const* src, float* const* dst, int w) {
    ScalarRgbToLab32fRow<true>(src[0], dst[0], w);
}
void RGBToLab_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    ScalarRgbToLab8uRow<false>(src[0], dst[0], w);
}
void BGRToLab_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    ScalarRgbToLab8uRow<true>(src[0], dst[0], w);
}
// Splits at a multiple of 4, not 8 as the 8u to 8u rows do, so the R-first form covers at most 3
// pixels.
void BGRToLab_8u16u_C3Row(const uint8_t* const* src, uint16_t* const* dst, int w) {
    ScalarBgrToLab8u16uRow(src[0], dst[0], w);
}
// The remainder's form depends on the addresses as well as on the width, so in-place and separate
// rows can differ in the last bits there.
void LabToRGB_32f_C3Row(const float* const* src, float* const* dst, int w) {
    ScalarLabToRgb32fRow<false>(src[0], dst[0], w);
}
void LabToBGR_32f_C3Row(const float* const* src, float* const* dst, int w) {
    ScalarLabToRgb32fRow<true>(src[0], dst[0], w);
}
void LabToRGB_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    ScalarLabToRgb8uRow<false>(src[0], dst[0], w);
}
void LabToBGR_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    ScalarLabToRgb8uRow<true>(src[0], dst[0], w);
}
void LabToBGR_16u8u_C3Row(const uint16_t* const* src, uint8_t* const* dst, int w) {
    ScalarLabToBgr16u8uRow(src[0], dst[0], w);
}

// Planar rows: every pixel alike (RGB to Lab 64f: but the last of an odd row).
void RGBToLab_32f_P3Row(const float* const* src, float* const* dst, int64_t w) {
    // Each pixel's three samples are read before its results are stored, so a destination plane
    // may be its own source plane.
    PlanarSpan(src, dst, 0, w, RgbToLab32f<false>);
}
void LabToRGB_32f_P3Row(const float* const* src, float* const* dst, int64_t w) {
    PlanarSpan(src, dst, 0, w, LabToRgbPlanar32f);
}
// Splits off the last pixel of an odd row itself, so the full width must be passed in one call.
void RGBToLab_64f_P3Row(const double* const* src, double* const* dst, int64_t w) { ScalarRgbToLab64fRow(src, dst, w); }
void LabToRGB_64f_P3Row(const double* const* src, double* const* dst, int64_t w) {
    PlanarSpan(src, dst, 0, w, LabToRgb64f);
}

}  // namespace moxcc::base
