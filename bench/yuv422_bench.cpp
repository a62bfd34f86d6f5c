// YUV 4:2:2 packed conversions against their peers, and a memory copy of the
// same traffic (half the bytes read plus written) as the speed limit.
//
// On a shared machine the copy's rate swings with what else holds the cache;
// compare with --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=10 and read the medians.

#include "bench_support.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif
#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

MOXBENCH_REGISTER(Yuv422ToRgbBench) {
    // Y0 U Y1 V (2 bytes a pixel) to R G B (3 bytes).
    moxbench::Register("YUV422ToRGB_C2C3", "moxcc", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t(2) * w * h), dst(size_t(3) * w * h);
        moxbench::Run(st, w, h, int64_t{5} * w * h,
                      [&] { moxiYUV422ToRGB_8u_C2C3R(src.data(), 2 * w, dst.data(), 3 * w, {w, h}); });
    });
#if MOXBENCH_HAVE_OPENCV
    moxbench::Register("YUV422ToRGB_C2C3", "opencv", [](benchmark::State& st, int w, int h) {
        cv::setNumThreads(1);
        moxbench::Buffer src(size_t(2) * w * h), dst(size_t(3) * w * h);
        cv::Mat s(h, w, CV_8UC2, src.data()), d(h, w, CV_8UC3, dst.data());
        moxbench::Run(st, w, h, int64_t{5} * w * h, [&] { cv::cvtColor(s, d, cv::COLOR_YUV2RGB_YUY2); });
    });
#endif
    moxbench::RegisterCopyRate("YUV422ToRGB_C2C3", 5);
}

MOXBENCH_REGISTER(RgbToYuv422Bench) {
    // R G B (3 bytes a pixel) to Y0 U Y1 V (2 bytes).
    moxbench::Register("RGBToYUV422_C3C2", "moxcc", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t(3) * w * h), dst(size_t(2) * w * h);
        moxbench::Run(st, w, h, int64_t{5} * w * h,
                      [&] { moxiRGBToYUV422_8u_C3C2R(src.data(), 3 * w, dst.data(), 2 * w, {w, h}); });
    });
#if MOXBENCH_HAVE_LIBYUV
    // libyuv has no direct RGB to YUY2: RGB bytes to ARGB, then ARGB to YUY2.
    moxbench::Register("RGBToYUV422_C3C2", "libyuv", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t(3) * w * h), argb(size_t(4) * w * h), dst(size_t(2) * w * h);
        moxbench::Run(st, w, h, int64_t{5} * w * h, [&] {
            libyuv::RAWToARGB(src.data(), 3 * w, argb.data(), 4 * w, w, h);
            libyuv::ARGBToYUY2(argb.data(), 4 * w, dst.data(), 2 * w, w, h);
        });
    });
#endif
    moxbench::RegisterCopyRate("RGBToYUV422_C3C2", 5);
}

// The planar exports, on their own: 3 bytes a pixel on the RGB side, 2 on the YUV side.
MOXBENCH_REGISTER(Yuv422PlanarBench) {
    struct Planes {
        explicit Planes(int w, int h)
            : rgb(size_t(3) * w * h), y(size_t(w) * h), u(size_t(w + 1) / 2 * h), v(size_t(w + 1) / 2 * h) {}
        moxbench::Buffer rgb, y, u, v;
    };
    auto reg = [](const char* family, auto call) {
        moxbench::Register(family, "moxcc", [call](benchmark::State& st, int w, int h) {
            Planes p(w, h);
            moxbench::Run(st, w, h, int64_t{5} * w * h, [&] { call(p, w, h); });
        });
    };
    reg("RGBToYUV422_C3P3R", [](Planes& p, int w, int h) {
        uint8_t* d[3] = {p.y.data(), p.u.data(), p.v.data()};
        const int32_t steps[3] = {w, (w + 1) / 2, (w + 1) / 2};
        moxiRGBToYUV422_8u_C3P3R(p.rgb.data(), 3 * w, d, steps, {w, h});
    });
    reg("RGBToYUV422_P3R", [](Planes& p, int w, int h) {
        const uint8_t* s[3] = {p.rgb.data(), p.rgb.data() + size_t(w) * h, p.rgb.data() + size_t(2) * w * h};
        uint8_t* d[3] = {p.y.data(), p.u.data(), p.v.data()};
        const int32_t steps[3] = {w, (w + 1) / 2, (w + 1) / 2};
        moxiRGBToYUV422_8u_P3R(s, w, d, steps, {w, h});
    });
    reg("YUV422ToRGB_P3C3R", [](Planes& p, int w, int h) {
        const uint8_t* s[3] = {p.y.data(), p.u.data(), p.v.data()};
        const int32_t steps[3] = {w, (w + 1) / 2, (w + 1) / 2};
        moxiYUV422ToRGB_8u_P3C3R(s, steps, p.rgb.data(), 3 * w, {w, h});
    });
    for (const char* family : {"RGBToYUV422_C3P3R", "RGBToYUV422_P3R", "YUV422ToRGB_P3C3R", "YUV422ToRGB_P3R"}) {
        moxbench::RegisterCopyRate(family, 5);
    }
#if MOXBENCH_HAVE_LIBYUV
    // Y, U, V planes to three bytes a pixel (libyuv "RGB24" is B, G, R in memory).
    moxbench::Register("YUV422ToRGB_P3C3R", "libyuv", [](benchmark::State& st, int w, int h) {
        Planes p(w, h);
        const int cw = (w + 1) / 2;
        moxbench::Run(st, w, h, int64_t{5} * w * h, [&] {
            libyuv::I422ToRGB24(p.y.data(), w, p.u.data(), cw, p.v.data(), cw, p.rgb.data(), 3 * w, w, h);
        });
    });
#endif
    reg("YUV422ToRGB_P3R", [](Planes& p, int w, int h) {
        const uint8_t* s[3] = {p.y.data(), p.u.data(), p.v.data()};
        const int32_t steps[3] = {w, (w + 1) / 2, (w + 1) / 2};
        uint8_t* d[3] = {p.rgb.data(), p.rgb.data() + size_t(w) * h, p.rgb.data() + size_t(2) * w * h};
        moxiYUV422ToRGB_8u_P3R(s, steps, d, w, {w, h});
    });
}
