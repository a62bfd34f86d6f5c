// YUV 4:2:0: RGB -> planar YUV 4:2:0 and back, against libyuv's RAW (R, G, B
// byte order) and ARGB (four bytes a pixel) conversions and against the single-thread copy rate for the
// same traffic (the "memcpy" rows: the ratio is our share of its rate).

#include "bench_support.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

// Planar 4:2:0 and interleaved R, G, B images of one size. The chroma rows
// are ceil(w/2) bytes apart since libyuv also converts an odd last column.
struct Images {
    int w, h, cw;
    moxbench::Buffer rgb, y, u, v;
    Images(int w_, int h_)
        : w(w_), h(h_), cw((w_ + 1) / 2), rgb(size_t(3) * w * h), y(size_t(w) * h), u(size_t(cw) * ((h + 1) / 2)),
          v(size_t(cw) * ((h + 1) / 2)) {}
    // Bytes our conversion reads and writes.
    int64_t BytesMoved() const { return int64_t(3) * w * h + int64_t(w) * h + 2 * int64_t(w / 2) * (h / 2); }
};

MOXBENCH_REGISTER(RgbToYuv420Bench) {
    moxbench::Register("RGBToYUV420_C3P3R", "moxcc", [](benchmark::State& state, int w, int h) {
        Images img(w, h);
        uint8_t* dst[3] = {img.y.data(), img.u.data(), img.v.data()};
        const int32_t steps[3] = {w, img.cw, img.cw};
        moxbench::Run(state, w, h, img.BytesMoved(),
                      [&] { moxiRGBToYUV420_8u_C3P3R(img.rgb.data(), 3 * w, dst, steps, RoiSize{w, h}); });
    });
    moxbench::RegisterCopyRate("RGBToYUV420_C3P3R", 4.5);
#if MOXBENCH_HAVE_LIBYUV
    moxbench::Register("RGBToYUV420_C3P3R", "libyuv", [](benchmark::State& state, int w, int h) {
        Images img(w, h);
        moxbench::Run(state, w, h, img.BytesMoved(), [&] {
            libyuv::RAWToI420(img.rgb.data(), 3 * w, img.y.data(), w, img.u.data(), img.cw, img.v.data(), img.cw, w, h);
        });
    });
#endif
}

MOXBENCH_REGISTER(Yuv420ToRgbBench) {
    moxbench::Register("YUV420ToRGB_P3C3R", "moxcc", [](benchmark::State& state, int w, int h) {
        Images img(w, h);
        const uint8_t* src[3] = {img.y.data(), img.u.data(), img.v.data()};
        const int32_t steps[3] = {w, img.cw, img.cw};
        moxbench::Run(state, w, h, img.BytesMoved(),
                      [&] { moxiYUV420ToRGB_8u_P3C3R(src, steps, img.rgb.data(), 3 * w, RoiSize{w, h}); });
    });
    moxbench::RegisterCopyRate("YUV420ToRGB_P3C3R", 4.5);
    // To four bytes a pixel (R, G, B, 0).
    moxbench::Register("YUV420ToRGB_P3AC4R", "moxcc", [](benchmark::State& state, int w, int h) {
        Images img(w, h);
        moxbench::Buffer rgba(size_t(4) * w * h);
        const uint8_t* src[3] = {img.y.data(), img.u.data(), img.v.data()};
        const int32_t steps[3] = {w, img.cw, img.cw};
        moxbench::Run(state, w, h, img.BytesMoved() + int64_t(w) * h,
                      [&] { moxiYUV420ToRGB_8u_P3AC4R(src, steps, rgba.data(), 4 * w, RoiSize{w, h}); });
    });
    moxbench::RegisterCopyRate("YUV420ToRGB_P3AC4R", 5.5);
#if MOXBENCH_HAVE_LIBYUV
    moxbench::Register("YUV420ToRGB_P3AC4R", "libyuv", [](benchmark::State& state, int w, int h) {
        Images img(w, h);
        moxbench::Buffer rgba(size_t(4) * w * h);
        moxbench::Run(state, w, h, img.BytesMoved() + int64_t(w) * h, [&] {
            libyuv::I420ToARGB(img.y.data(), w, img.u.data(), img.cw, img.v.data(), img.cw, rgba.data(), 4 * w, w, h);
        });
    });
    moxbench::Register("YUV420ToRGB_P3C3R", "libyuv", [](benchmark::State& state, int w, int h) {
        Images img(w, h);
        moxbench::Run(state, w, h, img.BytesMoved(), [&] {
            libyuv::I420ToRAW(img.y.data(), w, img.u.data(), img.cw, img.v.data(), img.cw, img.rgb.data(), 3 * w, w, h);
        });
    });
#endif
}

}  // namespace
