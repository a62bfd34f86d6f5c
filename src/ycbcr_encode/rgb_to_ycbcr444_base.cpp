// RGB -> YCbCr 4:4:4: base row kernels, plain C++, the reference of the
// vector kernels.
#include "ycbcr_encode/rgb_to_ycbcr444_forms.h"

namespace moxcc::base {

using namespace moxcc::ycbcr_encode;

// The row is cut at the last multiple of 16: with w = 37, columns 0 to 31 take the 16-bit form and
// 32 to 36 the exact one; under 16 pixels all are exact. The forms can differ by one: (45, 30,
// 141) gives Cb 174 before the cut, 175 after.
void RgbToYcc444GenericC3Row(const uint8_t* src, uint8_t* dst, int w) {
    const int split = GenericColumns(w);
    InterleavedPixels<3, 3, false>(src, dst, 0, split, kGenericForm);
    InterleavedPixels<3, 3, false>(src, dst, split, w, kExactForm);
}

// With w = 20, byte 3 becomes 0 in pixels 0 to 15 only.
void RgbToYcc444GenericAC4Row(const uint8_t* src, uint8_t* dst, int w) {
    const int split = GenericColumns(w);
    InterleavedPixels<4, 4, true>(src, dst, 0, split, kGenericForm);
    InterleavedPixels<4, 4, false>(src, dst, split, w, kExactForm);  // byte 3 left as it is
}

void RgbToYcc444ExactC3Row(const uint8_t* src, uint8_t* dst, int w) {
    InterleavedPixels<3, 3, false>(src, dst, 0, w, kExactForm);
}

// No split here, so byte 3 is zeroed up to the row's end.
void RgbToYcc444ExactAC4Row(const uint8_t* src, uint8_t* dst, int w) {
    InterleavedPixels<4, 4, true>(src, dst, 0, w, kExactForm);
}

void RgbToYcc444GenericC3P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
    const int split = GenericColumns(w);
    PlanarPixels<3>(src, y, cb, cr, 0, split, kGenericForm);
    PlanarPixels<3>(src, y, cb, cr, split, w, kExactForm);
}

// Source byte 3 only widens the stride; its value is never read.
void RgbToYcc444GenericAC4P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
    const int split = GenericColumns(w);
    PlanarPixels<4>(src, y, cb, cr, 0, split, kGenericForm);
    PlanarPixels<4>(src, y, cb, cr, split, w, kExactForm);
}

void RgbToYcc444AlignedP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                             int w) {
    // There is no tail loop, so w must be a multiple of 16: w = 20 would read and write through
    // column 31.
    for (int x0 = 0; x0 < w; x0 += kAlignedBlock) {
        // The whole block is read before any result is written: planes may coincide.
        uint8_t sr[kAlignedBlock], sg[kAlignedBlock], sb[kAlignedBlock];
        for (int i = 0; i < kAlignedBlock; ++i) {
            sr[i] = r[x0 + i];
            sg[i] = g[x0 + i];
            sb[i] = b[x0 + i];
        }
        Ycc v[kAlignedBlock];
        for (int i = 0; i < kAlignedBlock; ++i) v[i] = AlignedPlanar16(sr[i], sg[i], sb[i]);
        for (int i = 0; i < kAlignedBlock; ++i) y[x0 + i] = v[i].y;
        for (int i = 0; i < kAlignedBlock; ++i) cb[x0 + i] = v[i].cb;
        for (int i = 0; i < kAlignedBlock; ++i) cr[x0 + i] = v[i].cr;
    }
}

void RgbToYcc444ExactP3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* cb, uint8_t* cr,
                           int w) {
    // Each pixel is written before the next is read, so a destination starting one byte after a
    // source would feed results back in.
    PlanesPixelsExact(r, g, b, y, cb, cr, 0, w);
}

}  // namespace moxcc::base
