// RGB <-> YUV 4:4:4, three-channel interleaved both sides, on this
// processor's path (the VBMI path where the processor has it), and the other
// layouts. Peers: OpenCV's single-threaded cvtColor, libyuv's I444ToRAW for
// the planar-to-interleaved export, and the single-thread copy rate for the
// same traffic (bytes read plus written) as the memory bound. On a shared machine, compare
// medians of interleaved runs:
//   moxcc_bench --benchmark_filter='YUV444|RGBToYUV444' --benchmark_repetitions=8
//               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <utility>

#include "bench_support.h"
#include "frame/isa.h"
#include "moxcc.h"
#include "yuv/rgb_to_yuv444_forms.h"
#include "yuv/yuv444_to_rgb_forms.h"

#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

using Export = Status (*)(const uint8_t*, int, uint8_t*, int, RoiSize);

moxbench::Body Ours(Export fn) {
    return [fn](benchmark::State& state, int w, int h) {
        moxbench::Buffer src(size_t(w) * h * 3), dst(size_t(w) * h * 3);
        moxbench::Run(state, w, h, int64_t{6} * w * h,
                      [&] { benchmark::DoNotOptimize(fn(src.data(), w * 3, dst.data(), w * 3, {w, h})); });
    };
}

// The generic path (what processors without VBMI run), forced by walking the
// rows with the generic kernel set's C3 kernel as the driver does.
template <class Sets>
moxbench::Body Generic(const Sets& sets) {
    return [&sets](benchmark::State& state, int w, int h) {
        moxbench::Buffer src(size_t(w) * h * 3), dst(size_t(w) * h * 3);
        const auto kernel = sets.Select(moxcc::HostIsa()).c3;
        const moxcc::Image<moxcc::yuv::In1, moxcc::yuv::Out1> img = {
            .src = moxcc::Interleaved<const uint8_t>(src.data(), w * 3),
            .dst = moxcc::Interleaved(dst.data(), w * 3),
            .width = w,
            .height = h};
        moxbench::Run(state, w, h, int64_t{6} * w * h, [&] { moxcc::RunRows(kernel, img); });
    };
}

// The other layouts, on their own (bytes per pixel read and written).
template <class Call>
moxbench::Body Layout(int srcBytes, int dstBytes, Call call) {
    return [=](benchmark::State& state, int w, int h) {
        const size_t n = size_t(w) * h;
        moxbench::Buffer src(n * 4), dst(n * 4);
        uint8_t* s = src.data();
        uint8_t* d = dst.data();
        moxbench::Run(state, w, h, int64_t(srcBytes + dstBytes) * w * h, [&] {
            const uint8_t* sp[3] = {s, s + n, s + 2 * n};
            uint8_t* dp[4] = {d, d + n, d + 2 * n, d + 3 * n};
            benchmark::DoNotOptimize(call(s, sp, dp, w, h));
        });
    };
}

#if MOXBENCH_HAVE_OPENCV
moxbench::Body OpenCv(int code) {
    return [code](benchmark::State& state, int w, int h) {
        cv::setNumThreads(1);
        moxbench::Buffer src(size_t(w) * h * 3), dst(size_t(w) * h * 3);
        cv::Mat s(h, w, CV_8UC3, src.data()), d(h, w, CV_8UC3, dst.data());
        moxbench::Run(state, w, h, int64_t{6} * w * h, [&] { cv::cvtColor(s, d, code); });
    };
}
#endif

}  // namespace

MOXBENCH_REGISTER(Yuv444Bench) {
    moxbench::Register("RGBToYUV444_C3R", "moxcc", Ours(moxiRGBToYUV_8u_C3R));
    moxbench::RegisterCopyRate("RGBToYUV444_C3R", 6);
    moxbench::Register("YUV444ToRGB_C3R", "moxcc", Ours(moxiYUVToRGB_8u_C3R));
    moxbench::RegisterCopyRate("YUV444ToRGB_C3R", 6);
    moxbench::Register("RGBToYUV444_C3R_generic", "moxcc", Generic(moxcc::yuv::kRgbToYuv444Kernels));
    moxbench::Register("YUV444ToRGB_C3R_generic", "moxcc", Generic(moxcc::yuv::kYuv444ToRgbKernels));
    using P = const uint8_t* const*;
    using D = uint8_t* const*;
    moxbench::Register("RGBToYUV444_AC4R", "moxcc", Layout(4, 4, [](const uint8_t* s, P, D d, int w, int h) {
                           return moxiRGBToYUV_8u_AC4R(s, w * 4, d[0], w * 4, {w, h});
                       }));
    moxbench::Register("RGBToYUV444_AC4P4R", "moxcc", Layout(4, 4, [](const uint8_t* s, P, D d, int w, int h) {
                           return moxiRGBToYUV_8u_AC4P4R(s, w * 4, d, w, {w, h});
                       }));
    moxbench::Register("RGBToYUV444_C3P3R", "moxcc", Layout(3, 3, [](const uint8_t* s, P, D d, int w, int h) {
                           return moxiRGBToYUV_8u_C3P3R(s, w * 3, d, w, {w, h});
                       }));
    moxbench::Register("RGBToYUV444_P3R", "moxcc", Layout(3, 3, [](const uint8_t*, P s, D d, int w, int h) {
                           return moxiRGBToYUV_8u_P3R(s, w, d, w, {w, h});
                       }));
    moxbench::Register("YUV444ToRGB_AC4R", "moxcc", Layout(4, 4, [](const uint8_t* s, P, D d, int w, int h) {
                           return moxiYUVToRGB_8u_AC4R(s, w * 4, d[0], w * 4, {w, h});
                       }));
    moxbench::Register("YUV444ToRGB_C3C4R", "moxcc", Layout(3, 4, [](const uint8_t* s, P, D d, int w, int h) {
                           return moxiYUVToRGB_8u_C3C4R(s, w * 3, d[0], w * 4, {w, h}, 255);
                       }));
    moxbench::Register("YUV444ToRGB_P3C3R", "moxcc", Layout(3, 3, [](const uint8_t*, P s, D d, int w, int h) {
                           return moxiYUVToRGB_8u_P3C3R(s, w, d[0], w * 3, {w, h});
                       }));
    moxbench::Register("YUV444ToRGB_P3R", "moxcc", Layout(3, 3, [](const uint8_t*, P s, D d, int w, int h) {
                           return moxiYUVToRGB_8u_P3R(s, w, d, w, {w, h});
                       }));
    for (auto [family, traffic] : {std::pair{"RGBToYUV444_AC4R", 8}, {"RGBToYUV444_AC4P4R", 8},
                                   {"RGBToYUV444_C3P3R", 6}, {"RGBToYUV444_P3R", 6}, {"YUV444ToRGB_AC4R", 8},
                                   {"YUV444ToRGB_C3C4R", 7}, {"YUV444ToRGB_P3C3R", 6}, {"YUV444ToRGB_P3R", 6}}) {
        moxbench::RegisterCopyRate(family, traffic);
    }
#if MOXBENCH_HAVE_LIBYUV
    // Y, U, V planes to R, G, B bytes ("RAW" is R, G, B in memory).
    moxbench::Register("YUV444ToRGB_P3C3R", "libyuv", Layout(3, 3, [](const uint8_t*, P s, D d, int w, int h) {
                           return libyuv::I444ToRAW(s[0], w, s[1], w, s[2], w, d[0], w * 3, w, h);
                       }));
#endif
#if MOXBENCH_HAVE_OPENCV
    moxbench::Register("RGBToYUV444_C3R", "opencv", OpenCv(cv::COLOR_RGB2YUV));
    moxbench::Register("YUV444ToRGB_C3R", "opencv", OpenCv(cv::COLOR_YUV2RGB));
    moxbench::Register("RGBToYUV444_C3R_generic", "opencv", OpenCv(cv::COLOR_RGB2YUV));
    moxbench::Register("YUV444ToRGB_C3R_generic", "opencv", OpenCv(cv::COLOR_YUV2RGB));
#endif
}
