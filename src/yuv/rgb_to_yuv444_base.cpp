// RGB -> YUV 4:4:4 base kernels: plain C++, one pixel at a time, each pixel in
// the form its column is assigned. They are the reference of the vector code.
#include "yuv/rgb_to_yuv444_forms.h"

namespace moxcc::base {

using namespace yuv;
using namespace yuv::enc444;

void RGBToYUV_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    PixelSpan<Q16Rounded>(0, w, ReadInterleaved<4>{src[0]}, WriteInterleaved<4>{dst[0]});
}

void RGBToYUV_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    const int split = C3Split(w);
    PixelSpan<Form16Bit>(0, split, ReadInterleaved<3>{src[0]}, WriteInterleaved<3>{dst[0]});
    PixelSpan<Q16Truncated>(split, w, ReadInterleaved<3>{src[0]}, WriteInterleaved<3>{dst[0]});
}

void RGBToYUV_C3P3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    const int split = C3P3Split(w);
    PixelSpan<Form16Bit>(0, split, ReadInterleaved<3>{src[0]}, WritePlanar{dst});
    PixelSpan<Q16Truncated>(split, w, ReadInterleaved<3>{src[0]}, WritePlanar{dst});
}

void RGBToYUV_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    const int split = P3Split(w);
    PixelSpan<Form16Bit>(0, split, ReadPlanar{src}, WritePlanar{dst});
    PixelSpan<Q15Planar>(split, w, ReadPlanar{src}, WritePlanar{dst});
}

// dst: Y, U, V and alpha planes; the alpha plane takes the source's fourth byte.
void RGBToYUV_AC4P4Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    const int split = AC4P4Split(w);
    PixelSpan<DoubledLuma>(0, split, ReadInterleaved<4>{src[0]}, WritePlanar{dst});
    PixelSpan<Q16Rounded>(split, w, ReadInterleaved<4>{src[0]}, WritePlanar{dst});
    for (int x = 0; x < w; ++x) dst[3][x] = src[0][static_cast<ptrdiff_t>(x) * 4 + 3];
}

// The VBMI path writes each pixel as one word Y | U << 8 | V << 16: fourth byte 0.
void RGBToYUV_AC4Image_VBMI(const Image<In1, Out1>& img) {
    ForEachRow(img.height, img.src, img.dst, [w = img.width](const auto& s, const auto& d) {
        PixelSpan<DirectQ16Rounded>(0, w, ReadInterleaved<4>{s[0]}, WriteWithFourth{d[0], 0});
    });
}

void RGBToYUV_C3Image_VBMI(const Image<In1, Out1>& img) {
    ForEachRow(img.height, img.src, img.dst, [w = img.width](const auto& s, const auto& d) {
        PixelSpan<DirectQ16Truncated>(0, w, ReadInterleaved<3>{s[0]}, WriteInterleaved<3>{d[0]});
    });
}

}  // namespace moxcc::base
