// RGB/BGR -> YCbCr 4:2:0: moxcc against libyuv's matching conversions, and
// the single-thread copy rate for the same traffic.
#include <utility>

#include "bench_support.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

// Source, luma and chroma buffers of one w x h image.
struct Frame420 {
    int w, h, bytesPerPixel;
    // Chroma is sized for the larger of its two uses: w * h / 2 bytes hold interleaved CbCr, while
    // a lone Cb plane fills only half of that.
    moxbench::Buffer src, y, cb, cr;  // cb also holds the interleaved CbCr plane
    // The sizes read the members w and h, so both must stay declared ahead of the buffers.
    Frame420(int w_, int h_, int bpp)
        : w(w_), h(h_), bytesPerPixel(bpp), src(size_t(w) * h * bpp), y(size_t(w) * h), cb(size_t(w) * h / 2 + 64),
          cr(size_t(w) * h / 4 + 64) {}
    // Bytes read plus bytes written, widened before multiplying: 1920 x 1080 at 4 bytes gives
    // 8294400 + 3110400 = 11404800.
    int64_t Bytes() const { return int64_t{w} * h * bytesPerPixel + int64_t{w} * h * 3 / 2; }
    int32_t SrcStep() const { return w * bytesPerPixel; }
};

using P3Fn = Status (*)(const uint8_t*, int32_t, uint8_t* const[3], const int32_t[3], RoiSize);
using P2Fn = Status (*)(const uint8_t*, int32_t, uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);

void RegisterP3(const char* family, P3Fn fn, int bpp) {
    moxbench::Register(family, "moxcc", [fn, bpp](benchmark::State& st, int w, int h) {
        Frame420 f(w, h, bpp);
        uint8_t* const dst[3] = {f.y.data(), f.cb.data(), f.cr.data()};
        // Chroma steps round down, so a width of 7 gives rows of 3 bytes.
        const int32_t steps[3] = {w, w / 2, w / 2};
        moxbench::Run(st, w, h, f.Bytes(), [&] { fn(f.src.data(), f.SrcStep(), dst, steps, {w, h}); });
    });
}

void RegisterP2(const char* family, P2Fn fn, int bpp) {
    moxbench::Register(family, "moxcc", [fn, bpp](benchmark::State& st, int w, int h) {
        Frame420 f(w, h, bpp);
        moxbench::Run(st, w, h, f.Bytes(),
                      [&] { fn(f.src.data(), f.SrcStep(), f.y.data(), w, f.cb.data(), w & ~1, {w, h}); });
    });
}

#if MOXBENCH_HAVE_LIBYUV
using YuvI420Fn = int (*)(const uint8_t*, int, uint8_t*, int, uint8_t*, int, uint8_t*, int, int, int);
// Masking the size to even keeps libyuv, which rounds odd chroma sizes up, within the w / 2 step:
// 7 x 5 is converted as 6 x 4, with 3 x 2 chroma.
void RegisterLibyuvI420(const char* family, YuvI420Fn fn, int bpp) {
    moxbench::Register(family, "libyuv", [fn, bpp](benchmark::State& st, int w, int h) {
        Frame420 f(w, h, bpp);
        moxbench::Run(st, w, h, f.Bytes(), [&] {
            fn(f.src.data(), f.SrcStep(), f.y.data(), w, f.cb.data(), w / 2, f.cr.data(), w / 2, w & ~1, h & ~1);
        });
    });
}
#endif

}  // namespace

MOXBENCH_REGISTER(RegisterYCbCr420) {
    // libyuv "ARGB" is B, G, R, A in memory, "RGB24" is B, G, R, "RAW" is R, G, B.
    RegisterP3("YCbCr420_BGRA_P3", moxiBGRToYCbCr420_8u_AC4P3R, 4);
    RegisterP2("YCbCr420_BGRA_P2", moxiBGRToYCbCr420_8u_AC4P2R, 4);
    RegisterP3("YCbCr420_BGR_P3", moxiBGRToYCbCr420_8u_C3P3R, 3);
    RegisterP3("YCbCr420_RGB_P3", moxiRGBToYCbCr420_8u_C3P3R, 3);
    // Only the first entry spells out std::pair; it fixes the list's element type, so the others
    // can be plain braces.
    for (auto [family, bpp] : {std::pair{"YCbCr420_BGRA_P3", 4}, {"YCbCr420_BGRA_P2", 4}, {"YCbCr420_BGR_P3", 3},
                               {"YCbCr420_RGB_P3", 3}}) {
        // One luma byte and two quarter-size chroma planes add 1.5 bytes a pixel, matching
        // Bytes(): 5.5 for BGRA, 4.5 for three-byte pixels.
        moxbench::RegisterCopyRate(family, bpp + 1.5);
    }
#if MOXBENCH_HAVE_LIBYUV
    RegisterLibyuvI420("YCbCr420_BGRA_P3", libyuv::ARGBToI420, 4);
    // NV12 writes two planes, so it doesn't fit YuvI420Fn and gets its own body, with CbCr rows of
    // w & ~1 bytes.
    moxbench::Register("YCbCr420_BGRA_P2", "libyuv", [](benchmark::State& st, int w, int h) {
        Frame420 f(w, h, 4);
        moxbench::Run(st, w, h, f.Bytes(), [&] {
            libyuv::ARGBToNV12(f.src.data(), f.SrcStep(), f.y.data(), w, f.cb.data(), w & ~1, w & ~1, h & ~1);
        });
    });
    RegisterLibyuvI420("YCbCr420_BGR_P3", libyuv::RGB24ToI420, 3);
    RegisterLibyuvI420("YCbCr420_RGB_P3", libyuv::RAWToI420, 3);
#endif
}
