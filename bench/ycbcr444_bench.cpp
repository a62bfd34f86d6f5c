// RGB -> YCbCr 4:4:4 against peers and against a plain memory copy of the
// same number of bytes moved (read plus written).
//
// RGBToYCbCr_AC4P3R: ours reads R,G,B,A bytes; libyuv's ARGBToI444 reads
// its "ARGB", which is B,G,R,A in memory. Both read 4 bytes and write three
// planes per pixel, so the work and the traffic match; only the order of
// the three colour bytes differs.
// RGBToYCbCr_C3R: ours against OpenCV's RGB -> YCrCb (3 bytes in, 3 out,
// single thread; its coefficients and output order differ, the traffic does not).

#include "bench_support.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif
#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

MOXBENCH_REGISTER(RegisterYcbcr444) {
    // Four-byte pixels to three planes: 4 bytes read, 3 written.
    moxbench::Register("RGBToYCbCr_AC4P3R", "moxcc", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t{4} * w * h), y(size_t(w) * h), cb(size_t(w) * h), cr(size_t(w) * h);
        uint8_t* dst[3] = {y.data(), cb.data(), cr.data()};
        moxbench::Run(st, w, h, int64_t{7} * w * h,
                      [&] { moxiRGBToYCbCr_8u_AC4P3R(src.data(), 4 * w, dst, w, RoiSize{w, h}); });
    });
#if MOXBENCH_HAVE_LIBYUV
    moxbench::Register("RGBToYCbCr_AC4P3R", "libyuv", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t{4} * w * h), y(size_t(w) * h), u(size_t(w) * h), v(size_t(w) * h);
        moxbench::Run(st, w, h, int64_t{7} * w * h, [&] {
            libyuv::ARGBToI444(src.data(), 4 * w, y.data(), w, u.data(), w, v.data(), w, w, h);
        });
    });
#endif
    moxbench::RegisterCopyRate("RGBToYCbCr_AC4P3R", 7);

    // Three-byte pixels to three planes: 3 bytes read, 3 written.
    moxbench::Register("RGBToYCbCr_C3P3R", "moxcc", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t{3} * w * h), y(size_t(w) * h), cb(size_t(w) * h), cr(size_t(w) * h);
        uint8_t* dst[3] = {y.data(), cb.data(), cr.data()};
        moxbench::Run(st, w, h, int64_t{6} * w * h,
                      [&] { moxiRGBToYCbCr_8u_C3P3R(src.data(), 3 * w, dst, w, RoiSize{w, h}); });
    });
    moxbench::RegisterCopyRate("RGBToYCbCr_C3P3R", 6);

    // Three-byte pixels to three-byte pixels: 3 bytes read, 3 written.
    moxbench::Register("RGBToYCbCr_C3R", "moxcc", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t{3} * w * h), dst(size_t{3} * w * h);
        moxbench::Run(st, w, h, int64_t{6} * w * h,
                      [&] { moxiRGBToYCbCr_8u_C3R(src.data(), 3 * w, dst.data(), 3 * w, RoiSize{w, h}); });
    });
#if MOXBENCH_HAVE_OPENCV
    moxbench::Register("RGBToYCbCr_C3R", "opencv", [](benchmark::State& st, int w, int h) {
        cv::setNumThreads(1);
        moxbench::Buffer src(size_t{3} * w * h), dst(size_t{3} * w * h);
        const cv::Mat in(h, w, CV_8UC3, src.data());
        cv::Mat out(h, w, CV_8UC3, dst.data());
        moxbench::Run(st, w, h, int64_t{6} * w * h, [&] { cv::cvtColor(in, out, cv::COLOR_RGB2YCrCb); });
    });
#endif
    moxbench::RegisterCopyRate("RGBToYCbCr_C3R", 6);
}
