// The AVX-512 code path without VBMI of families whose exports run a VBMI
// kernel on this processor: their drivers called with Isa::kAvx512, as a
// processor without VBMI runs them (the byte layouts move by shuffles and
// word permutes there). Rows "<family>_avx512".

#include "bench_support.h"
#include "frame/isa.h"
#include "ycbcr_encode/ycbcr420_forms.h"
#include "yuv/rgb_to_yuv420_forms.h"
#include "yuv/yuv420_to_rgb_forms.h"

namespace {

using moxcc::Isa;

// Interleaved pixels and the three 4:2:0 planes of one w x h image.
struct Frame {
    // These must stay declared before the buffers: members are initialised in declaration order,
    // and the buffer sizes are computed from the members w, h and bpp.
    int w, h, bpp;
    // A chroma plane has half the width and half the height, so a quarter of the pixels, plus 64
    // spare bytes. For 1920 x 1080 that is 518,400 + 64 bytes.
    moxbench::Buffer px, y, u, v;
    Frame(int w_, int h_, int bpp_)
        : w(w_), h(h_), bpp(bpp_), px(size_t(w) * h * bpp), y(size_t(w) * h), u(size_t(w) * h / 4 + 64),
          v(size_t(w) * h / 4 + 64) {}
    // Pixels plus 1.5 bytes of planes per pixel, the same for encoding and decoding. 1920 x 1080
    // at bpp 3 gives 6,220,800 + 3,110,400 = 9,331,200. The braces widen w first, so the products
    // are computed in 64 bits.
    int64_t Bytes() const { return int64_t{w} * h * bpp + int64_t{w} * h * 3 / 2; }
};

// `kernel` and `bpp` must agree: the kernel decides how many bytes a pixel is read as, while bpp
// sets the row step and the size of px. Both layouts go through the same driver function, so the
// kernel argument alone tells them apart.
void RegisterEncode420(const char* family, moxcc::ycbcr_encode::Kernel420 kernel, int bpp) {
    moxbench::Register(family, "moxcc", [kernel, bpp](benchmark::State& st, int w, int h) {
        Frame f(w, h, bpp);
        uint8_t* const planes[3] = {f.y.data(), f.u.data(), f.v.data()};
        const int32_t steps[3] = {w, w / 2, w / 2};
        // The image description holds pointers into f and is built once, outside the repeated
        // callable. f has to live until Run returns.
        const moxcc::ycbcr_encode::Ycbcr420Image img = {.src = moxcc::Interleaved<const uint8_t>(f.px.data(), w * bpp),
                                                        .dst = moxcc::ChromaSubsampled(moxcc::Planar<3>(planes, steps)),
                                                        .width = w,
                                                        .height = h};
        moxbench::Run(st, w, h, f.Bytes(),
                      [&] { moxcc::ycbcr_encode::BGRToYCbCr420_8u_C3P3R(img, kernel, Isa::kAvx512); });
    });
}

}  // namespace

// The rows carry the usual "moxcc" label; the forced path shows in the family name, so they stand
// beside the family's normal rows without clashing.
MOXBENCH_REGISTER(RegisterForcedAvx512) {
    moxbench::Register("RGBToYUV420_C3P3R_avx512", "moxcc", [](benchmark::State& st, int w, int h) {
        Frame f(w, h, 3);
        // This driver describes its source as three planes even for interleaved pixels: slot 0
        // holds the pixels with a step of 3 * w, and the other two stay null.
        const uint8_t* const src[3] = {f.px.data(), nullptr, nullptr};
        uint8_t* const dst[3] = {f.y.data(), f.u.data(), f.v.data()};
        const int32_t dstSteps[3] = {w, w / 2, w / 2};
        const moxcc::yuv::Yuv420EncodeImage img = {.src = moxcc::Planar<3>(src, 3 * w),
                                                   .dst = moxcc::ChromaSubsampled(moxcc::Planar<3>(dst, dstSteps)),
                                                   .width = w,
                                                   .height = h};
        moxbench::Run(st, w, h, f.Bytes(), [&] { moxcc::yuv::RGBToYUV420_8u_C3P3R(img, Isa::kAvx512); });
    });
    // The reverse direction on the same Frame: the planes are the source and px the destination,
    // so Bytes() counts the same traffic as for the encoder.
    moxbench::Register("YUV420ToRGB_P3C3R_avx512", "moxcc", [](benchmark::State& st, int w, int h) {
        Frame f(w, h, 3);
        const uint8_t* const src[3] = {f.y.data(), f.u.data(), f.v.data()};
        const int32_t srcSteps[3] = {w, w / 2, w / 2};
        uint8_t* const dst[3] = {f.px.data(), nullptr, nullptr};
        const moxcc::yuv::Yuv420DecodeImage img = {.src = moxcc::ChromaSubsampled(moxcc::Planar<3>(src, srcSteps)),
                                                   .dst = moxcc::Planar<3>(dst, 3 * w),
                                                   .width = w,
                                                   .height = h};
        moxbench::Run(st, w, h, f.Bytes(), [&] { moxcc::yuv::YUV420ToRGB_8u_P3C3R(img, false, Isa::kAvx512); });
    });
    // The last argument is the pixel size that goes with the kernel, 3 for C3 and 4 for AC4.
    // Traffic is then 4.5 and 5.5 bytes a pixel.
    RegisterEncode420("YCbCr420_BGR_P3_avx512", moxcc::ycbcr_encode::Kernel420::kBGRToYCbCr420_C3P3Rows, 3);
    RegisterEncode420("YCbCr420_BGRA_P3_avx512", moxcc::ycbcr_encode::Kernel420::kBGRToYCbCr420_AC4P3Rows, 4);
}
