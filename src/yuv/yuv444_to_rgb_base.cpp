// YUV 4:4:4 -> RGB base kernels: plain C++, one pixel at a time, each pixel in
// the form its column is assigned. They are the reference of the vector code.
#include "yuv/yuv444_to_rgb_forms.h"

namespace moxcc::base {

using namespace yuv;
using namespace yuv::dec444;

void YUVToRGB_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    PixelSpan<Q16Mixed>(0, w, ReadInterleaved<4>{src[0]}, WriteInterleaved<4>{dst[0]});
}

void YUVToRGB_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    const int split = C3Split(w);
    PixelSpan<Q13Pixel>(0, split, ReadInterleaved<3>{src[0]}, WriteInterleaved<3>{dst[0]});
    PixelSpan<Q16Mixed>(split, w, ReadInterleaved<3>{src[0]}, WriteInterleaved<3>{dst[0]});
}

void YUVToRGB_P3C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    const int split = P3C3Split(w);
    PixelSpan<Halved>(0, split, ReadPlanar{src}, WriteInterleaved<3>{dst[0]});
    PixelSpan<Q16ReducedTruncated>(split, w, ReadPlanar{src}, WriteInterleaved<3>{dst[0]});
}

void YUVToRGB_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    PixelSpan<Q16ReducedTruncated>(0, w, ReadPlanar{src}, WritePlanar{dst});
}

void YUVToRGB_C3C4Row(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha) {
    const int split = C3C4Split(w);
    PixelSpan<EighthStep>(0, split, ReadInterleaved<3>{src[0]}, WriteWithFourth{dst[0], alpha});
    PixelSpan<Q16Rounded>(split, w, ReadInterleaved<3>{src[0]}, WriteWithFourth{dst[0], alpha});
}

// The VBMI path writes each pixel as one word R | G << 8 | B << 16: fourth byte 0.
void YUVToRGB_AC4Image_VBMI(const Image<In1, Out1>& img) {
    ForEachRow(img.height, img.src, img.dst, [w = img.width](const auto& s, const auto& d) {
        PixelSpan<ByteDot>(0, w, ReadInterleaved<4>{s[0]}, WriteWithFourth{d[0], 0});
    });
}

void YUVToRGB_C3Image_VBMI(const Image<In1, Out1>& img) {
    ForEachRow(img.height, img.src, img.dst, [w = img.width](const auto& s, const auto& d) {
        PixelSpan<ByteDot>(0, w, ReadInterleaved<3>{s[0]}, WriteInterleaved<3>{d[0]});
    });
}

}  // namespace moxcc::base
