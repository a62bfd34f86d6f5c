// The hue models: RGB <-> HSV and HLS (8u, 16u, 32f; C3) and 8-bit BGR <->
// HLS between interleaved and planar pixels. Peers, single-threaded: OpenCV's
// cvtColor with the *_FULL codes (hue 0..255, as ours; BGR2HLS_FULL on
// interleaved data for the planar exports, the same arithmetic), its float
// HLS codes on CV_32FC3, and libvips' sRGB2HSV / HSV2sRGB (the same 8-bit
// encoding, vips_concurrency_set(1)). OpenCV has no 16-bit HSV or HLS: the
// 16-bit rows set the export beside our base code (kernel-base). The float
// rows also set it beside the single-thread copy rate of the same traffic.
//   moxcc_bench --benchmark_filter='HSV|HLS' --benchmark_repetitions=8
//               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <cstdint>

#include "bench_support.h"
#include "frame/isa.h"
#include "hue_gray/bgr_hls.h"
#include "hue_gray/hsv.h"
#include "hue_gray/rgb_hls.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#include "vips_peer.h"

namespace {

using moxcc::Isa;

// An interleaved three-channel conversion of T samples through `drive(img,
// isa)` (the export's driver: `moxcc` on this processor's path, or forced).
template <class T, class Drive>
moxbench::Body Interleaved3(Drive drive, Isa isa) {
    return [=](benchmark::State& state, int w, int h) {
        const size_t bytes = size_t(w) * h * 3 * sizeof(T);
        moxbench::Buffer src(bytes), dst(bytes);
        if constexpr (sizeof(T) == 4) {  // floats in 0..1
            float* f = reinterpret_cast<float*>(src.data());
            for (size_t i = 0; i < bytes / 4; ++i) f[i] = static_cast<float>(src.data()[i]) / 255.0f;
        }
        const int step = w * 3 * static_cast<int>(sizeof(T));
        const moxcc::Interleaved2<T> img = {
            .src = moxcc::Interleaved(reinterpret_cast<const T*>(src.data()), step),
            .dst = moxcc::Interleaved(reinterpret_cast<T*>(dst.data()), step),
            .width = w,
            .height = h};
        moxbench::Run(state, w, h, int64_t(2 * bytes), [&] { drive(img, isa); });
    };
}

template <class T, class Drive>
void RegisterOurs(const std::string& family, Drive drive, bool withBase) {
    moxbench::Register(family, "moxcc", Interleaved3<T>(drive, moxcc::HostIsa()));
    if (withBase) moxbench::Register(family, "kernel-base", Interleaved3<T>(drive, Isa::kBase));
}

// Interleaved B, G, R (H, L, S) to planes, or planes to interleaved.
moxbench::Body Planar(bool toPlanes, void (*drive3)(const moxcc::hue_gray::Image8<1, 3>&, Isa),
                      void (*drive1)(const moxcc::hue_gray::Image8<3, 1>&, Isa)) {
    return [=](benchmark::State& state, int w, int h) {
        const size_t n = size_t(w) * h;
        moxbench::Buffer inter(n * 3), planes(n * 3);
        uint8_t* p[3] = {planes.data(), planes.data() + n, planes.data() + 2 * n};
        const uint8_t* cp[3] = {p[0], p[1], p[2]};
        moxbench::Run(state, w, h, int64_t(6 * n), [&] {
            if (toPlanes) {
                drive3({.src = moxcc::Interleaved(static_cast<const uint8_t*>(inter.data()), w * 3),
                        .dst = moxcc::Planar<3>(p, w),
                        .width = w,
                        .height = h},
                       moxcc::HostIsa());
            } else {
                drive1({.src = moxcc::Planar<3>(cp, w),
                        .dst = moxcc::Interleaved(inter.data(), w * 3),
                        .width = w,
                        .height = h},
                       moxcc::HostIsa());
            }
        });
    };
}

#if MOXBENCH_HAVE_OPENCV
moxbench::Body OpenCv(int code, int type) {
    return [=](benchmark::State& state, int w, int h) {
        cv::setNumThreads(1);
        const size_t bytes = size_t(w) * h * CV_ELEM_SIZE(type);
        moxbench::Buffer src(bytes), dst(bytes);
        cv::Mat s(h, w, type, src.data()), d(h, w, type, dst.data());
        if (CV_MAT_DEPTH(type) == CV_32F) {
            cv::Mat(h, w, CV_8UC3, src.data()).convertTo(s, CV_32F, 1.0 / 255);
        }
        moxbench::Run(state, w, h, int64_t(2 * bytes), [&] { cv::cvtColor(s, d, code); });
    };
}
#endif

#if MOXBENCH_HAVE_VIPS
// libvips evaluates lazily: the conversion runs when a region of its output
// is prepared; the region (and its buffer) is made once.
moxbench::Body Vips(int (*op)(VipsImage*, VipsImage**, ...)) {
    return [=](benchmark::State& state, int w, int h) {
        if (!moxbench::VipsReady()) {
            state.SkipWithError("libvips did not start");
            return;
        }
        const size_t bytes = size_t(w) * h * 3;
        moxbench::Buffer src(bytes);
        VipsImage* in = vips_image_new_from_memory(src.data(), bytes, w, h, 3, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        if (op(in, &out, nullptr) != 0) {
            state.SkipWithError("libvips conversion failed");
            g_object_unref(in);
            return;
        }
        VipsRegion* region = vips_region_new(out);
        const VipsRect all = {0, 0, w, h};
        moxbench::Run(state, w, h, int64_t(2 * bytes), [&] {
            vips_region_invalidate(region);
            if (vips_region_prepare(region, &all) != 0) state.SkipWithError("libvips region failed");
        });
        g_object_unref(region);
        g_object_unref(out);
        g_object_unref(in);
    };
}
#endif

}  // namespace

MOXBENCH_REGISTER(HueBench) {
    using namespace moxcc::hue_gray;
    RegisterOurs<uint8_t>("RGBToHSV_C3R", RGBToHSV<uint8_t, 3>, true);
    RegisterOurs<uint8_t>("HSVToRGB_C3R", HSVToRGB<uint8_t, 3>, true);
    RegisterOurs<uint8_t>("RGBToHLS_C3R", RGBToHLS<uint8_t, 3>, true);
    RegisterOurs<uint8_t>("HLSToRGB_C3R", HLSToRGB<uint8_t, 3>, true);
    moxbench::Register("BGRToHLS_C3P3R", "moxcc", Planar(true, BGRToHLS_8u_C3P3R, nullptr));
    moxbench::Register("HLSToBGR_P3C3R", "moxcc", Planar(false, nullptr, HLSToBGR_8u_P3C3R));
    RegisterOurs<float>("RGBToHLS_32f_C3R", RGBToHLS<float, 3>, true);
    RegisterOurs<float>("HLSToRGB_32f_C3R", HLSToRGB<float, 3>, true);
    moxbench::RegisterCopyRate("RGBToHLS_32f_C3R", 24);
    moxbench::RegisterCopyRate("HLSToRGB_32f_C3R", 24);
    RegisterOurs<uint16_t>("RGBToHLS_16u_C3R", RGBToHLS<uint16_t, 3>, true);
    RegisterOurs<uint16_t>("HLSToRGB_16u_C3R", HLSToRGB<uint16_t, 3>, true);
    RegisterOurs<uint16_t>("RGBToHSV_16u_C3R", RGBToHSV<uint16_t, 3>, true);
#if MOXBENCH_HAVE_OPENCV
    moxbench::Register("RGBToHSV_C3R", "opencv", OpenCv(cv::COLOR_RGB2HSV_FULL, CV_8UC3));
    moxbench::Register("HSVToRGB_C3R", "opencv", OpenCv(cv::COLOR_HSV2RGB_FULL, CV_8UC3));
    moxbench::Register("RGBToHLS_C3R", "opencv", OpenCv(cv::COLOR_RGB2HLS_FULL, CV_8UC3));
    moxbench::Register("HLSToRGB_C3R", "opencv", OpenCv(cv::COLOR_HLS2RGB_FULL, CV_8UC3));
    moxbench::Register("BGRToHLS_C3P3R", "opencv", OpenCv(cv::COLOR_BGR2HLS_FULL, CV_8UC3));
    moxbench::Register("HLSToBGR_P3C3R", "opencv", OpenCv(cv::COLOR_HLS2BGR_FULL, CV_8UC3));
    moxbench::Register("RGBToHLS_32f_C3R", "opencv", OpenCv(cv::COLOR_RGB2HLS, CV_32FC3));
    moxbench::Register("HLSToRGB_32f_C3R", "opencv", OpenCv(cv::COLOR_HLS2RGB, CV_32FC3));
#endif
#if MOXBENCH_HAVE_VIPS
    moxbench::Register("RGBToHSV_C3R", "libvips", Vips(vips_sRGB2HSV));
    moxbench::Register("HSVToRGB_C3R", "libvips", Vips(vips_HSV2sRGB));
#endif
}
