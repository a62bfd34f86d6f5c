// Photographic YCC, colour to grey and grey to RGB, on this processor's
// path, single-threaded. Peers: libyuv (RAWToJ400, ABGRToJ400, J400ToARGB)
// and OpenCV (cvtColor with the grey codes, cv::transform with a 1x3 matrix
// for the weighted sums), in the same run; the single-thread copy rate for
// the same traffic as the memory bound; no library converts photographic
// YCC, so its rows set the export beside its base code ("kernel-base"). On
// a shared machine, compare medians of interleaved runs:
//   moxcc_bench --benchmark_filter='Gray|YCC' --benchmark_repetitions=8
//               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <cstring>
#include <functional>

#include "bench_support.h"
#include "frame/isa.h"
#include "hue_gray/ycc_forms.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif
#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Source and destination of one run: `srcSamples` and `dstSamples` samples
// of T per pixel, float samples in 0..1 (no denormals, no NaNs).
template <class T>
struct Frames {
    // Both buffers live as long as the Frames object, and s() and d() hand out typed pointers into
    // them. Rows follow each other without padding, which the step computation in Rows and the
    // OpenCV headers depend on.
    moxbench::Buffer src, dst;
    Frames(int w, int h, int srcSamples, int dstSamples)
        : src(size_t(w) * h * srcSamples * sizeof(T)), dst(size_t(w) * h * dstSamples * sizeof(T)) {
        // Integer samples need no such care, since each bit pattern is a valid value; for them the
        // buffer is left as Buffer delivers it.
        if constexpr (std::is_floating_point_v<T>) {
            T* p = reinterpret_cast<T*>(src.data());
            // Scatters the values by a multiplicative hash of the index and maps them to
            // thousandths. With a 64-bit size_t, i = 1 gives 761 and so 0.761, i = 2 gives 522 and
            // so 0.522. The smallest value above zero is 0.001, far from the denormal range.
            for (size_t i = 0; i < src.size() / sizeof(T); ++i) p[i] = T((i * 2654435761u) % 1000) / T(1000);
        }
    }
    T* s() const { return reinterpret_cast<T*>(src.data()); }
    T* d() const { return reinterpret_cast<T*>(dst.data()); }
};

// fn(src, srcStep, dst, dstStep, w, h): one call over the frame.
template <class T>
using Call = std::function<void(T* src, int srcStep, T* dst, int dstStep, int w, int h)>;

// Turns a call on one frame into a benchmark body. The sample counts per pixel fix the buffer
// sizes, the steps and the traffic together, so they must match the channels that fn reads and
// writes.
template <class T>
moxbench::Body Rows(int srcSamples, int dstSamples, Call<T> fn) {
    return [=](benchmark::State& state, int w, int h) {
        // Allocation and filling happen here, before Run is given its callback, which contains the
        // call alone.
        Frames<T> f(w, h, srcSamples, dstSamples);
        // Steps are in bytes. For float, three samples in and one out at width 640, they are 640 *
        // 3 * 4 = 7680 and 640 * 4 = 2560.
        const int ss = w * srcSamples * int(sizeof(T)), ds = w * dstSamples * int(sizeof(T));
        // The traffic is one full read of the source plus one full write of the destination. The
        // widening comes before the multiplication by h, so the product is computed in 64 bits.
        moxbench::Run(state, w, h, int64_t(ss + ds) * h, [&] { fn(f.s(), ss, f.d(), ds, w, h); });
    };
}

// Wraps the raw pointers in the image type of the internal kernels, with a read-only source and a
// writable destination.
template <class T>
moxcc::Interleaved2<T> Img(T* s, int ss, T* d, int ds, int w, int h) {
    return {.src = moxcc::Interleaved<const T>(s, ss), .dst = moxcc::Interleaved(d, ds), .width = w, .height = h};
}

// Photographic YCC, the export and its base code.
template <class T, Status (*Export)(const T*, int32_t, T*, int32_t, RoiSize), bool kToYcc>
void RegisterYcc(const std::string& family) {
    // The export is a template argument and not a parameter, so these lambdas capture nothing and
    // still call it directly.
    moxbench::Register(family, "moxcc", Rows<T>(3, 3, [](T* s, int ss, T* d, int ds, int w, int h) {
                           // Passing the returned status to DoNotOptimize makes the compiler treat
                           // the result as used.
                           benchmark::DoNotOptimize(Export(s, ss, d, ds, {w, h}));
                       }));
    moxbench::Register(family, "kernel-base", Rows<T>(3, 3, [](T* s, int ss, T* d, int ds, int w, int h) {
                           const auto img = Img(s, ss, d, ds, w, h);
                           // Decided at compile time, so each instantiation contains one
                           // direction. The flag has to agree with the Export argument: both
                           // directions share a signature, and a mismatch would compile and
                           // compare opposite conversions.
                           if constexpr (kToYcc) {
                               moxcc::hue_gray::RGBToYCC<T, 3>(img, moxcc::Isa::kBase);
                           } else {
                               moxcc::hue_gray::YCCToRGB<T, 3>(img, moxcc::Isa::kBase);
                           }
                       }));
    // Three samples read and three written per pixel: 6 bytes for 8-bit, 12 for 16-bit and 24 for
    // float.
    moxbench::RegisterCopyRate(family, 6.0 * sizeof(T));
}

#if MOXBENCH_HAVE_OPENCV
// Wraps existing memory without copying it. cv::Mat takes rows before columns, so h comes first.
// With no step given it assumes rows without padding, as Frames lays them out, which is why the
// OpenCV bodies ignore the steps they receive.
cv::Mat MatOf(void* p, int w, int h, int type) { return cv::Mat(h, w, type, p); }

template <class T>
moxbench::Body OpenCvColor(int srcType, int dstType, int srcSamples, int dstSamples, int code) {
    return Rows<T>(srcSamples, dstSamples, [=](T* s, int, T* d, int, int w, int h) {
        // Keeps OpenCV to one thread, to match the single-threaded comparison. The setting is
        // global to the library, so each body sets it itself and does not rely on another having
        // run first.
        cv::setNumThreads(1);
        // The destination header already has the size and type of the result, so OpenCV writes
        // into the given buffer. If dstType did not fit the conversion code, OpenCV would allocate
        // a new matrix and the buffer would stay untouched.
        cv::Mat in = MatOf(s, w, h, srcType), out = MatOf(d, w, h, dstType);
        cv::cvtColor(in, out, code);
    });
}

// The weighted sums have three channels in and one out, so the sample counts are fixed here and
// the matrix is the variable part.
template <class T, class M>
moxbench::Body OpenCvTransform(int srcType, int dstType, M m) {
    return Rows<T>(3, 1, [=](T* s, int, T* d, int, int w, int h) {
        cv::setNumThreads(1);
        cv::Mat in = MatOf(s, w, h, srcType), out = MatOf(d, w, h, dstType);
        // The number of matrix rows sets the number of output channels: a 1x3 matrix gives one
        // weighted sum per pixel.
        cv::transform(in, out, m);
    });
}
#endif

}  // namespace

// The families are tied together by their name strings alone. The peers at the end repeat the
// names used for the exports, and a differing string would start a family of its own.
MOXBENCH_REGISTER(YccGrayBench) {
    // ------------------------------------------------------------- grey
    moxbench::Register("RGBToGray_8u_C3C1R", "moxcc", Rows<uint8_t>(3, 1, [](uint8_t* s, int ss, uint8_t* d, int ds, int w, int h) {
                           benchmark::DoNotOptimize(moxiRGBToGray_8u_C3C1R(s, ss, d, ds, {w, h}));
                       }));
    // The copy rate is given in bytes per pixel, source plus destination: three bytes of colour
    // and one of grey.
    moxbench::RegisterCopyRate("RGBToGray_8u_C3C1R", 4);
    moxbench::Register("RGBToGray_8u_AC4C1R", "moxcc", Rows<uint8_t>(4, 1, [](uint8_t* s, int ss, uint8_t* d, int ds, int w, int h) {
                           benchmark::DoNotOptimize(moxiRGBToGray_8u_AC4C1R(s, ss, d, ds, {w, h}));
                       }));
    // The fourth channel lies between the colour samples and passes through memory with them, so
    // it counts: four bytes in and one out.
    moxbench::RegisterCopyRate("RGBToGray_8u_AC4C1R", 5);
    moxbench::Register("RGBToGray_16u_C3C1R", "moxcc", Rows<uint16_t>(3, 1, [](uint16_t* s, int ss, uint16_t* d, int ds, int w, int h) {
                           benchmark::DoNotOptimize(moxiRGBToGray_16u_C3C1R(s, ss, d, ds, {w, h}));
                       }));
    // Four samples of two bytes each.
    moxbench::RegisterCopyRate("RGBToGray_16u_C3C1R", 8);
    moxbench::Register("RGBToGray_32f_C3C1R", "moxcc", Rows<float>(3, 1, [](float* s, int ss, float* d, int ds, int w, int h) {
                           benchmark::DoNotOptimize(moxiRGBToGray_32f_C3C1R(s, ss, d, ds, {w, h}));
                       }));
    moxbench::RegisterCopyRate("RGBToGray_32f_C3C1R", 16);
    // Static storage lets the lambdas below use the weights without capturing them, and keeps them
    // alive after this block has returned. The weights add up to 1, so samples in 0..1 give
    // results in 0..1. The OpenCV matrices further down repeat these values and must change with
    // them.
    static const float kW32[3] = {0.25f, 0.5f, 0.25f};
    static const double kW64[3] = {0.25, 0.5, 0.25};
    moxbench::Register("ColorToGray_32f_C3C1R", "moxcc", Rows<float>(3, 1, [](float* s, int ss, float* d, int ds, int w, int h) {
                           benchmark::DoNotOptimize(moxiColorToGray_32f_C3C1R(s, ss, d, ds, {w, h}, kW32));
                       }));
    moxbench::RegisterCopyRate("ColorToGray_32f_C3C1R", 16);
    moxbench::Register("ColorToGray_64f_C3C1R", "moxcc", Rows<double>(3, 1, [](double* s, int ss, double* d, int ds, int w, int h) {
                           benchmark::DoNotOptimize(moxiColorToGray_64f_C3C1R(s, ss, d, ds, {w, h}, kW64));
                       }));
    // Four samples of eight bytes each.
    moxbench::RegisterCopyRate("ColorToGray_64f_C3C1R", 32);

    // ------------------------------------------------------ grey to RGB
    moxbench::Register("GrayToRGB_8u_C1C3R", "moxcc", Rows<uint8_t>(1, 3, [](uint8_t* s, int ss, uint8_t* d, int ds, int w, int h) {
                           benchmark::DoNotOptimize(moxiGrayToRGB_8u_C1C3R(s, ss, d, ds, {w, h}));
                       }));
    moxbench::RegisterCopyRate("GrayToRGB_8u_C1C3R", 4);
    moxbench::Register("GrayToRGB_8u_C1C4R", "moxcc", Rows<uint8_t>(1, 4, [](uint8_t* s, int ss, uint8_t* d, int ds, int w, int h) {
                           // The last argument is the constant for the fourth channel, here the
                           // 8-bit maximum. The 16-bit and float versions pass 65535 and 1.0f, the
                           // full-scale values of their types.
                           benchmark::DoNotOptimize(moxiGrayToRGB_8u_C1C4R(s, ss, d, ds, {w, h}, 255));
                       }));
    moxbench::RegisterCopyRate("GrayToRGB_8u_C1C4R", 5);
    moxbench::Register("GrayToRGB_16u_C1C3R", "moxcc", Rows<uint16_t>(1, 3, [](uint16_t* s, int ss, uint16_t* d, int ds, int w, int h) {
                           benchmark::DoNotOptimize(moxiGrayToRGB_16u_C1C3R(s, ss, d, ds, {w, h}));
                       }));
    moxbench::RegisterCopyRate("GrayToRGB_16u_C1C3R", 8);
    moxbench::Register("GrayToRGB_16u_C1C4R", "moxcc", Rows<uint16_t>(1, 4, [](uint16_t* s, int ss, uint16_t* d, int ds, int w, int h) {
                           benchmark::DoNotOptimize(moxiGrayToRGB_16u_C1C4R(s, ss, d, ds, {w, h}, 65535));
                       }));
    moxbench::RegisterCopyRate("GrayToRGB_16u_C1C4R", 10);
    moxbench::Register("GrayToRGB_32f_C1C3R", "moxcc", Rows<float>(1, 3, [](float* s, int ss, float* d, int ds, int w, int h) {
                           benchmark::DoNotOptimize(moxiGrayToRGB_32f_C1C3R(s, ss, d, ds, {w, h}));
                       }));
    moxbench::RegisterCopyRate("GrayToRGB_32f_C1C3R", 16);
    moxbench::Register("GrayToRGB_32f_C1C4R", "moxcc", Rows<float>(1, 4, [](float* s, int ss, float* d, int ds, int w, int h) {
                           benchmark::DoNotOptimize(moxiGrayToRGB_32f_C1C4R(s, ss, d, ds, {w, h}, 1.0f));
                       }));
    moxbench::RegisterCopyRate("GrayToRGB_32f_C1C4R", 20);

    // --------------------------------------------------- photographic YCC
    RegisterYcc<uint8_t, moxiRGBToYCC_8u_C3R, true>("RGBToYCC_8u_C3R");
    RegisterYcc<uint16_t, moxiRGBToYCC_16u_C3R, true>("RGBToYCC_16u_C3R");
    RegisterYcc<float, moxiRGBToYCC_32f_C3R, true>("RGBToYCC_32f_C3R");
    // From here on the flag is false, which makes the base code run YCCToRGB, in line with the
    // exports named in these rows.
    RegisterYcc<uint8_t, moxiYCCToRGB_8u_C3R, false>("YCCToRGB_8u_C3R");
    RegisterYcc<uint16_t, moxiYCCToRGB_16u_C3R, false>("YCCToRGB_16u_C3R");
    RegisterYcc<float, moxiYCCToRGB_32f_C3R, false>("YCCToRGB_32f_C3R");

#if MOXBENCH_HAVE_LIBYUV
    // RAW is libyuv's name for bytes in the order R, G, B, so it reads the same pixels as the
    // export. J400 is full-range grey.
    moxbench::Register("RGBToGray_8u_C3C1R", "libyuv", Rows<uint8_t>(3, 1, [](uint8_t* s, int ss, uint8_t* d, int ds, int w, int h) {
                           libyuv::RAWToJ400(s, ss, d, ds, w, h);
                       }));
    // libyuv names four-channel formats from the high byte of a little-endian word, so ABGR has R
    // first in memory, like RGBA.
    moxbench::Register("RGBToGray_8u_AC4C1R", "libyuv", Rows<uint8_t>(4, 1, [](uint8_t* s, int ss, uint8_t* d, int ds, int w, int h) {
                           libyuv::ABGRToJ400(s, ss, d, ds, w, h);
                       }));
    // Grey goes into all three colour channels, so the ARGB order in memory makes no difference to
    // the result.
    moxbench::Register("GrayToRGB_8u_C1C4R", "libyuv", Rows<uint8_t>(1, 4, [](uint8_t* s, int ss, uint8_t* d, int ds, int w, int h) {
                           libyuv::J400ToARGB(s, ss, d, ds, w, h);
                       }));
#endif
#if MOXBENCH_HAVE_OPENCV
    // The OpenCV types and the sample counts say the same thing twice: CV_8UC3 goes with 3 and
    // CV_8UC1 with 1. The counts size the buffers and the types tell OpenCV how to walk them, so
    // they must agree.
    moxbench::Register("RGBToGray_8u_C3C1R", "opencv", OpenCvColor<uint8_t>(CV_8UC3, CV_8UC1, 3, 1, cv::COLOR_RGB2GRAY));
    moxbench::Register("RGBToGray_8u_AC4C1R", "opencv", OpenCvColor<uint8_t>(CV_8UC4, CV_8UC1, 4, 1, cv::COLOR_RGBA2GRAY));
    moxbench::Register("RGBToGray_16u_C3C1R", "opencv", OpenCvColor<uint16_t>(CV_16UC3, CV_16UC1, 3, 1, cv::COLOR_RGB2GRAY));
    moxbench::Register("RGBToGray_32f_C3C1R", "opencv", OpenCvColor<float>(CV_32FC3, CV_32FC1, 3, 1, cv::COLOR_RGB2GRAY));
    // cvtColor has fixed grey weights, so the version with free weights is matched by a matrix
    // product instead.
    moxbench::Register("ColorToGray_32f_C3C1R", "opencv",
                       OpenCvTransform<float>(CV_32FC3, CV_32FC1, cv::Matx13f(0.25f, 0.5f, 0.25f)));
    moxbench::Register("ColorToGray_64f_C3C1R", "opencv",
                       OpenCvTransform<double>(CV_64FC3, CV_64FC1, cv::Matx13d(0.25, 0.5, 0.25)));
    moxbench::Register("GrayToRGB_8u_C1C3R", "opencv", OpenCvColor<uint8_t>(CV_8UC1, CV_8UC3, 1, 3, cv::COLOR_GRAY2RGB));
    // OpenCV fills the added alpha channel with the full-scale value of the type, the same
    // constant that the export is given.
    moxbench::Register("GrayToRGB_8u_C1C4R", "opencv", OpenCvColor<uint8_t>(CV_8UC1, CV_8UC4, 1, 4, cv::COLOR_GRAY2RGBA));
    moxbench::Register("GrayToRGB_16u_C1C3R", "opencv", OpenCvColor<uint16_t>(CV_16UC1, CV_16UC3, 1, 3, cv::COLOR_GRAY2RGB));
    moxbench::Register("GrayToRGB_16u_C1C4R", "opencv", OpenCvColor<uint16_t>(CV_16UC1, CV_16UC4, 1, 4, cv::COLOR_GRAY2RGBA));
    moxbench::Register("GrayToRGB_32f_C1C3R", "opencv", OpenCvColor<float>(CV_32FC1, CV_32FC3, 1, 3, cv::COLOR_GRAY2RGB));
    moxbench::Register("GrayToRGB_32f_C1C4R", "opencv", OpenCvColor<float>(CV_32FC1, CV_32FC4, 1, 4, cv::COLOR_GRAY2RGBA));
#endif
}
