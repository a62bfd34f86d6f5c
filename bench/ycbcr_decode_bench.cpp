// YCbCr, packed 4:2:2 and v210 decoding: moxcc against libyuv's and OpenCV's
// matching conversions (single-threaded), and the single-thread copy rate for
// the same traffic. libyuv "ARGB" is B, G, R, A in memory, "RGB24" B, G, R and
// "RAW" R, G, B. Exports timed:
//   YCbCr420ToRGB_P3C3R     moxiYCbCr420ToRGB_8u_P3C3R        libyuv I420ToRAW
//   YCbCr420ToRGB_P2C3R     moxiYCbCr420ToRGB_8u_P2C3R        libyuv NV12ToRAW
//   YCbCr420ToBGR_709CSC    moxiYCbCr420ToBGR_709CSC_8u_P3C3R libyuv H420ToRGB24
//   YCrCb420ToBGR_Filter    moxiYCrCb420ToBGR_Filter_8u_P3C4R libyuv I420ToARGBMatrixFilter (bilinear, U and V swapped)
//   YCbCrToRGB_P3C3R        moxiYCbCrToRGB_8u_P3C3R           libyuv I444ToRAW
//   YCbCrToRGB_C3R          moxiYCbCrToRGB_8u_C3R             OpenCV COLOR_YUV2RGB
//   YCbCr422ToBGR_C2C4R     moxiYCbCr422ToBGR_8u_C2C4R        libyuv YUY2ToARGB
//   CbYCr422ToBGR_709HDTV   moxiCbYCr422ToBGR_709HDTV_8u_C2C4R libyuv UYVYToARGB
//   YCbCr422ToRGB_P3C3R     moxiYCbCr422ToRGB_8u_P3C3R        libyuv I422ToRAW
//   YCbCr422ToRGB_C2P3R     moxiYCbCr422ToRGB_8u_C2P3R        OpenCV COLOR_YUV2RGB_YUY2
//   YCbCr422ToGray_C2C1R    moxiYCbCr422ToGray_8u_C2C1R       libyuv YUY2ToY
//   YCbCr411ToBGR_P3C3R/C4R moxiYCbCr411ToBGR_8u_P3C3R/_P3C4R beside libyuv I420ToRGB24 / I420ToARGB
//                           (no peer decodes 4:1:1; the same arithmetic and bytes per pixel)
//   V210ToGray/BGR          moxiYUV422v210To*_709HDTV_32u16u  beside the base kernels ("base")
// On a shared machine, compare medians of interleaved runs:
//   moxcc_bench --benchmark_filter='420To|422To|411To|YCbCrTo|CbYCr|V210' --benchmark_repetitions=5
//               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "bench_support.h"
#include "frame/isa.h"
#include "moxcc.h"
#include "ycbcr_decode/v210_forms.h"

#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif
#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// A frame's planes: luma w x h, chroma planes of cw x ch, a w x h
// destination of `dstBytes` per pixel (or three planes).
struct Frame {
    int w, h, cw, ch, dstBytes;
    moxbench::Buffer y, u, v, dst;
    Frame(int w_, int h_, int cw_, int ch_, int dstBytes_, int lumaBytes = 1)
        : w(w_), h(h_), cw(cw_), ch(ch_), dstBytes(dstBytes_), y(Bytes(int64_t{w} * h * lumaBytes)),
          u(Bytes(int64_t{cw} * ch * 2)), v(Bytes(int64_t{cw} * ch)), dst(Bytes(int64_t{w} * h * dstBytes)) {}
    static size_t Bytes(int64_t n) { return static_cast<size_t>(n > 0 ? n : 0) + 64; }
    int64_t Traffic(double srcBytesPerPixel) const { return int64_t((srcBytesPerPixel + dstBytes) * w * h); }
};

using P3Fn = Status (*)(const uint8_t* const*, const int32_t*, uint8_t*, int32_t, RoiSize);
using P3aFn = Status (*)(const uint8_t* const*, const int32_t*, uint8_t*, int32_t, RoiSize, uint8_t);

// Planar sources with a step each: chroma of w / cx x h / cy.
template <class Fn, class... Alpha>
moxbench::Body Planar(Fn fn, int cx, int cy, int dstBytes, Alpha... alpha) {
    return [=](benchmark::State& st, int w, int h) {
        Frame f(w, h, w / cx, h / cy, dstBytes);
        const uint8_t* src[3] = {f.y.data(), f.u.data(), f.v.data()};
        const int32_t steps[3] = {w, f.cw, f.cw};
        moxbench::Run(st, w, h, f.Traffic(1.0 + 2.0 / (cx * cy)),
                      [&] { benchmark::DoNotOptimize(fn(src, steps, f.dst.data(), w * dstBytes, {w, h}, alpha...)); });
    };
}

#if MOXBENCH_HAVE_LIBYUV
using YuvPlanar = int (*)(const uint8_t*, int, const uint8_t*, int, const uint8_t*, int, uint8_t*, int, int, int);
moxbench::Body LibyuvPlanar(YuvPlanar fn, int cx, int cy, int dstBytes) {
    return [=](benchmark::State& st, int w, int h) {
        Frame f(w, h, w / cx, h / cy, dstBytes);
        moxbench::Run(st, w, h, f.Traffic(1.0 + 2.0 / (cx * cy)), [&] {
            fn(f.y.data(), w, f.u.data(), f.cw, f.v.data(), f.cw, f.dst.data(), w * dstBytes, w, h);
        });
    };
}
using YuvPacked = int (*)(const uint8_t*, int, uint8_t*, int, int, int);
moxbench::Body LibyuvPacked(YuvPacked fn, int dstBytes) {
    return [=](benchmark::State& st, int w, int h) {
        Frame f(w, h, 0, 0, dstBytes, 2);
        moxbench::Run(st, w, h, f.Traffic(2), [&] { fn(f.y.data(), 2 * w, f.dst.data(), w * dstBytes, w, h); });
    };
}
#endif

#if MOXBENCH_HAVE_OPENCV
moxbench::Body OpenCv(int code, int srcType, int srcBytes) {
    return [=](benchmark::State& st, int w, int h) {
        cv::setNumThreads(1);
        Frame f(w, h, 0, 0, 3, srcBytes);
        cv::Mat s(h, w, srcType, f.y.data()), d(h, w, CV_8UC3, f.dst.data());
        moxbench::Run(st, w, h, f.Traffic(srcBytes), [&] { cv::cvtColor(s, d, code); });
    };
}
#endif

// Packed or interleaved sources of `srcBytes` a pixel.
template <class Fn, class... Alpha>
moxbench::Body Packed(Fn fn, int srcBytes, int dstBytes, Alpha... alpha) {
    return [=](benchmark::State& st, int w, int h) {
        Frame f(w, h, 0, 0, dstBytes, srcBytes);
        moxbench::Run(st, w, h, f.Traffic(srcBytes), [&] {
            benchmark::DoNotOptimize(fn(f.y.data(), w * srcBytes, f.dst.data(), w * dstBytes, {w, h}, alpha...));
        });
    };
}

// v210 rows of 16 bytes per 6 pixels to one 16-bit element a pixel; through
// the export, or through one kernel of `isa`.
enum class V210 { kGray, kBgr };
moxbench::Body V210Body(V210 kind, bool viaExport, moxcc::Isa isa) {
    return [=](benchmark::State& st, int w, int h) {
        const int words = 4 * ((w + 5) / 6);
        moxbench::Buffer src(size_t(words) * h * 4), dst(size_t(w) * h * 2);
        const auto* s = reinterpret_cast<const uint32_t*>(src.data());
        auto* d = reinterpret_cast<uint16_t*>(dst.data());
        namespace v = moxcc::ycbcr_decode::v210;
        const moxcc::Image<v::In, v::Out> img = {{.plane = {moxcc::PlaneOfElementStep(s, words)}},
                                                 {.plane = {moxcc::PlaneOfElementStep(d, w)}}, w, h};
        moxbench::Run(st, w, h, int64_t{words} * 4 * h + int64_t{w} * h * 2, [&] {
            if (viaExport) {
                benchmark::DoNotOptimize(kind == V210::kGray
                                             ? moxiYUV422v210ToGray_709HDTV_32u16u_C3C1(s, words, d, w, {w, h})
                                             : moxiYUV422v210ToBGR_709HDTV_32u16u_C3(s, words, d, w, {w, h}));
            } else if (kind == V210::kGray) {
                v::YUV422v210ToGray_709HDTV_32u16u_C3C1(img, isa);
            } else {
                v::YUV422v210ToBGR_709HDTV_32u16u_C3(img, isa);
            }
        });
    };
}

}  // namespace

MOXBENCH_REGISTER(RegisterYCbCrDecode) {
    using moxbench::Register;
    using moxbench::RegisterCopyRate;
    Register("YCbCr420ToRGB_P3C3R", "moxcc", Planar(moxiYCbCr420ToRGB_8u_P3C3R, 2, 2, 3));
    Register("YCbCr420ToBGR_709CSC", "moxcc", Planar(moxiYCbCr420ToBGR_709CSC_8u_P3C3R, 2, 2, 3));
    Register("YCrCb420ToBGR_Filter", "moxcc", Planar(moxiYCrCb420ToBGR_Filter_8u_P3C4R, 2, 2, 4, uint8_t{255}));
    Register("YCbCr411ToBGR_P3C3R", "moxcc", Planar(moxiYCbCr411ToBGR_8u_P3C3R, 4, 1, 3));
    Register("YCbCr411ToBGR_P3C4R", "moxcc", Planar(moxiYCbCr411ToBGR_8u_P3C4R, 4, 1, 4, uint8_t{255}));
    Register("YCbCr422ToRGB_P3C3R", "moxcc", Planar(moxiYCbCr422ToRGB_8u_P3C3R, 2, 1, 3));
    Register("YCbCr420ToRGB_P2C3R", "moxcc", [](benchmark::State& st, int w, int h) {
        Frame f(w, h, w / 2, h / 2, 3);
        moxbench::Run(st, w, h, f.Traffic(1.5), [&] {
            benchmark::DoNotOptimize(
                moxiYCbCr420ToRGB_8u_P2C3R(f.y.data(), w, f.u.data(), 2 * f.cw, f.dst.data(), 3 * w, {w, h}));
        });
    });
    Register("YCbCrToRGB_P3C3R", "moxcc", [](benchmark::State& st, int w, int h) {
        Frame f(w, h, w, h, 3);
        moxbench::Buffer cr(size_t(w) * h);
        const uint8_t* src[3] = {f.y.data(), f.u.data(), cr.data()};
        moxbench::Run(st, w, h, f.Traffic(3), [&] {
            benchmark::DoNotOptimize(moxiYCbCrToRGB_8u_P3C3R(src, w, f.dst.data(), 3 * w, {w, h}));
        });
    });
    Register("YCbCrToRGB_C3R", "moxcc", Packed(moxiYCbCrToRGB_8u_C3R, 3, 3));
    Register("YCbCr422ToBGR_C2C4R", "moxcc", Packed(moxiYCbCr422ToBGR_8u_C2C4R, 2, 4, uint8_t{255}));
    Register("CbYCr422ToBGR_709HDTV", "moxcc", Packed(moxiCbYCr422ToBGR_709HDTV_8u_C2C4R, 2, 4, uint8_t{255}));
    Register("YCbCr422ToGray_C2C1R", "moxcc", Packed(moxiYCbCr422ToGray_8u_C2C1R, 2, 1));
    Register("YCbCr422ToRGB_C2P3R", "moxcc", [](benchmark::State& st, int w, int h) {
        Frame f(w, h, 0, 0, 3, 2);
        const size_t n = size_t(w) * h;
        uint8_t* dst[3] = {f.dst.data(), f.dst.data() + n, f.dst.data() + 2 * n};
        moxbench::Run(st, w, h, f.Traffic(2), [&] {
            benchmark::DoNotOptimize(moxiYCbCr422ToRGB_8u_C2P3R(f.y.data(), 2 * w, dst, w, {w, h}));
        });
    });

    const std::pair<const char*, double> traffic[] = {
        {"YCbCr420ToRGB_P3C3R", 4.5}, {"YCbCr420ToRGB_P2C3R", 4.5}, {"YCbCr420ToBGR_709CSC", 4.5},
        {"YCrCb420ToBGR_Filter", 5.5}, {"YCbCrToRGB_P3C3R", 6},      {"YCbCrToRGB_C3R", 6},
        {"YCbCr422ToBGR_C2C4R", 6},    {"CbYCr422ToBGR_709HDTV", 6}, {"YCbCr422ToRGB_P3C3R", 5},
        {"YCbCr422ToRGB_C2P3R", 5},    {"YCbCr422ToGray_C2C1R", 3},  {"YCbCr411ToBGR_P3C3R", 4.5},
        {"YCbCr411ToBGR_P3C4R", 5.5},  {"V210ToGray", 16.0 / 6 + 2}, {"V210ToBGR", 16.0 / 6 + 2},
    };
    for (const auto& [family, bytes] : traffic) RegisterCopyRate(family, bytes);

    for (auto [family, kind] : {std::pair{"V210ToGray", V210::kGray}, {"V210ToBGR", V210::kBgr}}) {
        Register(family, "moxcc", V210Body(kind, true, moxcc::HostIsa()));
        Register(family, "base", V210Body(kind, false, moxcc::Isa::kBase));
    }

#if MOXBENCH_HAVE_LIBYUV
    Register("YCbCr420ToRGB_P3C3R", "libyuv", LibyuvPlanar(libyuv::I420ToRAW, 2, 2, 3));
    Register("YCbCr420ToBGR_709CSC", "libyuv", LibyuvPlanar(libyuv::H420ToRGB24, 2, 2, 3));
    Register("YCbCr411ToBGR_P3C3R", "libyuv", LibyuvPlanar(libyuv::I420ToRGB24, 2, 2, 3));
    Register("YCbCr411ToBGR_P3C4R", "libyuv", LibyuvPlanar(libyuv::I420ToARGB, 2, 2, 4));
    Register("YCbCrToRGB_P3C3R", "libyuv", LibyuvPlanar(libyuv::I444ToRAW, 1, 1, 3));
    Register("YCbCr422ToRGB_P3C3R", "libyuv", LibyuvPlanar(libyuv::I422ToRAW, 2, 1, 3));
    Register("YCrCb420ToBGR_Filter", "libyuv", [](benchmark::State& st, int w, int h) {
        Frame f(w, h, w / 2, h / 2, 4);
        moxbench::Run(st, w, h, f.Traffic(1.5), [&] {
            // Planes Y, Cr, Cb: libyuv's U is our plane 2, its V our plane 1.
            libyuv::I420ToARGBMatrixFilter(f.y.data(), w, f.v.data(), f.cw, f.u.data(), f.cw, f.dst.data(), 4 * w,
                                           &libyuv::kYuvI601Constants, w, h, libyuv::kFilterBilinear);
        });
    });
    Register("YCbCr420ToRGB_P2C3R", "libyuv", [](benchmark::State& st, int w, int h) {
        Frame f(w, h, w / 2, h / 2, 3);
        moxbench::Run(st, w, h, f.Traffic(1.5),
                      [&] { libyuv::NV12ToRAW(f.y.data(), w, f.u.data(), 2 * f.cw, f.dst.data(), 3 * w, w, h); });
    });
    Register("YCbCr422ToBGR_C2C4R", "libyuv", LibyuvPacked(libyuv::YUY2ToARGB, 4));
    Register("CbYCr422ToBGR_709HDTV", "libyuv", LibyuvPacked(libyuv::UYVYToARGB, 4));
    Register("YCbCr422ToGray_C2C1R", "libyuv", [](benchmark::State& st, int w, int h) {
        Frame f(w, h, 0, 0, 1, 2);
        moxbench::Run(st, w, h, f.Traffic(2), [&] { libyuv::YUY2ToY(f.y.data(), 2 * w, f.dst.data(), w, w, h); });
    });
#endif
#if MOXBENCH_HAVE_OPENCV
    Register("YCbCrToRGB_C3R", "opencv", OpenCv(cv::COLOR_YUV2RGB, CV_8UC3, 3));
    Register("YCbCr422ToRGB_C2P3R", "opencv", OpenCv(cv::COLOR_YUV2RGB_YUY2, CV_8UC2, 2));
#endif
}
