// BT.709 gamma correction: moxiGammaFwd_8u_C3R against OpenCV's cv::LUT (one
// 256-entry table on CV_8UC3), moxiGammaFwd_8u_AC4IR against libyuv's
// RGBColorTable (in place, alpha kept), moxiGammaFwd_16u_C3R against libvips'
// vips_maplut (a 65536-entry ushort table, one thread), and
// moxiGammaFwd_32f_C3R / moxiGammaInv_32f_C3R on [0, 1] against cv::pow
// (0.45, 2.2222223) on the same 3*w*h floats; each with the single-thread
// copy rate for its traffic. Rows packed without gaps, buffers 64-byte
// aligned, samples spread over the whole range. On a shared machine compare
// medians of interleaved runs:
//   moxcc_bench --benchmark_filter='Gamma' --benchmark_repetitions=8
//               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "moxcc.h"
#include "point_ops/gamma_forms.h"

#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif
#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif
#include "vips_peer.h"

namespace {

namespace po = moxcc::point_ops;

// Needed wherever samples are read as floats: arbitrary buffer bytes taken as floats could be NaN,
// infinite or far outside 0..1, and would time a different case.
void FillUnitFloats(moxbench::Buffer& b) {
    float* f = reinterpret_cast<float*>(b.data());
    // With a 64-bit size_t the product does not wrap at these sizes, so its last three digits step
    // by 761 modulo 1000: i = 1 gives 0.761, i = 2 gives 0.522, i = 3 gives 0.283. All thousand
    // values from 0.000 to 0.999 occur before the pattern repeats; 1.0 itself does not.
    for (size_t i = 0; i < b.size() / 4; ++i) f[i] = static_cast<float>((i * 2654435761u) % 1000) / 1000.0f;
}

// Counts 3 bytes read and 3 written per pixel, which is the 6 passed to RegisterCopyRate for this
// family. The other bodies follow the same rule with their own pixel sizes.
moxbench::Body Table8uC3() {
    return [](benchmark::State& st, int w, int h) {
        const size_t bytes = 3 * size_t(w) * h;
        moxbench::Buffer src(bytes), dst(bytes);
        moxbench::Run(st, w, h, int64_t(2 * bytes), [&] {
            benchmark::DoNotOptimize(moxiGammaFwd_8u_C3R(src.data(), 3 * w, dst.data(), 3 * w, {w, h}));
        });
    };
}

moxbench::Body Table8uAC4I() {
    return [](benchmark::State& st, int w, int h) {
        const size_t bytes = 4 * size_t(w) * h;
        moxbench::Buffer img(bytes);
        // In place, the one buffer is both read and written, so it still counts twice. Each pass
        // maps the output of the pass before, so the pixel values drift away from the initial
        // ones; the libyuv peer does the same.
        moxbench::Run(st, w, h, int64_t(2 * bytes), [&] {
            benchmark::DoNotOptimize(moxiGammaFwd_8u_AC4IR(img.data(), 4 * w, {w, h}));
        });
    };
}

moxbench::Body Table16uC3() {
    return [](benchmark::State& st, int w, int h) {
        const size_t bytes = 6 * size_t(w) * h;
        moxbench::Buffer src(bytes), dst(bytes);
        moxbench::Run(st, w, h, int64_t(2 * bytes), [&] {
            // Both steps are in bytes: three 16-bit samples make 6 * w.
            benchmark::DoNotOptimize(moxiGammaFwd_16u_C3R(reinterpret_cast<const uint16_t*>(src.data()), 6 * w,
                                                          reinterpret_cast<uint16_t*>(dst.data()), 6 * w, {w, h}));
        });
    };
}

using FloatExport = Status (*)(const float*, int32_t, float*, int32_t, RoiSize, float, float);
// One body serves the forward and the inverse export, which share this signature. A pixel is three
// floats, 12 bytes, so the traffic is 24 bytes a pixel.
moxbench::Body Float32fC3(FloatExport fn) {
    return [fn](benchmark::State& st, int w, int h) {
        const size_t bytes = 12 * size_t(w) * h;
        moxbench::Buffer src(bytes), dst(bytes);
        FillUnitFloats(src);
        moxbench::Run(st, w, h, int64_t(2 * bytes), [&] {
            // The last two arguments give the range 0..1, which matches what FillUnitFloats wrote.
            benchmark::DoNotOptimize(fn(reinterpret_cast<const float*>(src.data()), 12 * w,
                                        reinterpret_cast<float*>(dst.data()), 12 * w, {w, h}, 0.0f, 1.0f));
        });
    };
}

#if MOXBENCH_HAVE_OPENCV
// Uses the library's own forward table, so both rows do the same mapping. The single-channel table
// is applied to all three channels, and d already has the result's size and type, so cv::LUT fills
// it without allocating.
moxbench::Body OpenCvLut() {
    return [](benchmark::State& st, int w, int h) {
        cv::setNumThreads(1);
        const size_t bytes = 3 * size_t(w) * h;
        moxbench::Buffer src(bytes), dst(bytes);
        cv::Mat s(h, w, CV_8UC3, src.data()), d(h, w, CV_8UC3, dst.data());
        // The cv::Mat constructor wants a mutable pointer, hence the const_cast. The table is
        // constant data and must stay a read-only input here.
        cv::Mat lut(1, 256, CV_8U, const_cast<uint8_t*>(po::GammaTables<uint8_t>::kForward));
        moxbench::Run(st, w, h, int64_t(2 * bytes), [&] { cv::LUT(s, lut, d); });
    };
}

moxbench::Body OpenCvPow(float e) {
    return [e](benchmark::State& st, int w, int h) {
        cv::setNumThreads(1);
        const size_t bytes = 12 * size_t(w) * h;
        moxbench::Buffer src(bytes), dst(bytes);
        FillUnitFloats(src);
        // The image is described as h rows of 3 * w single floats. cv::pow works element by
        // element, so the channel layout does not matter and the floats are the same as the
        // export's.
        cv::Mat s(h, 3 * w, CV_32F, src.data()), d(h, 3 * w, CV_32F, dst.data());
        moxbench::Run(st, w, h, int64_t(2 * bytes), [&] { cv::pow(s, e, d); });
    };
}
#endif

#if MOXBENCH_HAVE_LIBYUV
// libyuv wants 256 entries of four bytes, one per channel, so the 256-byte table is expanded
// first, outside the timed callable.
moxbench::Body LibyuvColorTable() {
    return [](benchmark::State& st, int w, int h) {
        const size_t bytes = 4 * size_t(w) * h;
        moxbench::Buffer img(bytes);
        uint8_t table[1024];
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 4; ++c) table[4 * i + c] = po::GammaTables<uint8_t>::kForward[i];
        // Entry i fills bytes 4 * i to 4 * i + 3; value 10, for instance, lies at 40..43. The
        // fourth byte is filler, since this function leaves alpha alone. The two zeros are the x
        // and y of the top left pixel.
        moxbench::Run(st, w, h, int64_t(2 * bytes),
                      [&] { benchmark::DoNotOptimize(libyuv::RGBColorTable(img.data(), 4 * w, table, 0, 0, w, h)); });
    };
}
#endif

#if MOXBENCH_HAVE_VIPS
moxbench::Body VipsMaplut() {
    return [](benchmark::State& st, int w, int h) {
        // Checked before any image is created, so the early return has nothing to release.
        if (!moxbench::VipsReady()) {
            st.SkipWithError("vips_init failed");
            return;
        }
        const size_t bytes = 6 * size_t(w) * h;
        moxbench::Buffer src(bytes), dst(bytes);
        // libvips wraps this memory without copying it, so src has to outlive `in`. The references
        // are dropped at the end of the body, before the buffers are destroyed.
        VipsImage* in = vips_image_new_from_memory(src.data(), bytes, w, h, 3, VIPS_FORMAT_USHORT);
        // The size is in bytes, 65536 * 2 = 131,072, for an image 65536 wide, one high and with
        // one band. A one-band table is applied to all three bands of the input.
        VipsImage* lut =
            vips_image_new_from_memory(po::GammaTables<uint16_t>::kForward, 65536 * 2, 65536, 1, 1, VIPS_FORMAT_USHORT);
        moxbench::Run(st, w, h, int64_t(2 * bytes), [&] {
            // libvips is lazy: vips_maplut only sets up the operation, and vips_image_write pulls
            // the pixels through the table into dst. Both images are made and released in each
            // pass, so this overhead is timed too. The nullptr ends the variable argument list.
            VipsImage* mapped = nullptr;
            vips_maplut(in, &mapped, lut, nullptr);
            VipsImage* out = vips_image_new_from_memory(dst.data(), bytes, w, h, 3, VIPS_FORMAT_USHORT);
            vips_image_write(mapped, out);
            g_object_unref(out);
            g_object_unref(mapped);
        });
        g_object_unref(lut);
        g_object_unref(in);
    };
}
#endif

}  // namespace

// Peers are registered under the same family name as the export they are compared with. The
// copy-rate figure is bytes read plus written per pixel and has to follow the pixel size in the
// body.
MOXBENCH_REGISTER(GammaBench) {
    using moxbench::Register;
    Register("GammaFwd_8u_C3R", "moxcc", Table8uC3());
    moxbench::RegisterCopyRate("GammaFwd_8u_C3R", 6);
    Register("GammaFwd_8u_AC4IR", "moxcc", Table8uAC4I());
    moxbench::RegisterCopyRate("GammaFwd_8u_AC4IR", 8);
    Register("GammaFwd_16u_C3R", "moxcc", Table16uC3());
    moxbench::RegisterCopyRate("GammaFwd_16u_C3R", 12);
    Register("GammaFwd_32f_C3R", "moxcc", Float32fC3(moxiGammaFwd_32f_C3R));
    Register("GammaInv_32f_C3R", "moxcc", Float32fC3(moxiGammaInv_32f_C3R));
    // Serves the inverse as well: both float directions move 12 + 12 bytes a pixel.
    moxbench::RegisterCopyRate("GammaFwd_32f_C3R", 24);
#if MOXBENCH_HAVE_OPENCV
    Register("GammaFwd_8u_C3R", "opencv", OpenCvLut());
    // The exponents are reciprocal: 1 / 0.45 is about 2.2222223.
    Register("GammaFwd_32f_C3R", "opencv", OpenCvPow(0.45f));
    Register("GammaInv_32f_C3R", "opencv", OpenCvPow(2.2222223f));
#endif
#if MOXBENCH_HAVE_LIBYUV
    Register("GammaFwd_8u_AC4IR", "libyuv", LibyuvColorTable());
#endif
#if MOXBENCH_HAVE_VIPS
    Register("GammaFwd_16u_C3R", "vips", VipsMaplut());
#endif
}
