// RGB <-> YUV 4:4:4, three-channel interleaved both sides, on this
// processor's path (the VBMI path where the processor has it). Peers: OpenCV's
// single-threaded cvtColor, and a memcpy of the same byte count (3 w h bytes
// read, 3 w h written) as the memory bound.
#include <cstring>

#include "bench_support.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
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

void Memcpy(benchmark::State& state, int w, int h) {
    moxbench::Buffer src(size_t(w) * h * 3), dst(size_t(w) * h * 3);
    moxbench::Run(state, w, h, int64_t{6} * w * h, [&] { std::memcpy(dst.data(), src.data(), src.size()); });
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
    moxbench::Register("RGBToYUV444_C3R", "memcpy", Memcpy);
    moxbench::Register("YUV444ToRGB_C3R", "moxcc", Ours(moxiYUVToRGB_8u_C3R));
    moxbench::Register("YUV444ToRGB_C3R", "memcpy", Memcpy);
#if MOXBENCH_HAVE_OPENCV
    moxbench::Register("RGBToYUV444_C3R", "opencv", OpenCv(cv::COLOR_RGB2YUV));
    moxbench::Register("YUV444ToRGB_C3R", "opencv", OpenCv(cv::COLOR_YUV2RGB));
#endif
}
