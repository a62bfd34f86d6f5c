// CIE XYZ and Lab, interleaved (C3) and planar, on this processor's path,
// single-threaded. Peers, where installed: OpenCV's cvtColor with the
// linear-RGB codes (the same model; the planar exports against the same calls
// on interleaved data), lcms2 transforms between a linear BT.709 D65 RGB
// profile and a D65 Lab v4 profile, libvips' scRGB to Lab; "kernel-base" is
// our base code (the ratio is vector over base), "memcpy" the copy rate of the
// same traffic. On a shared machine, compare medians of interleaved runs:
//   moxcc_bench --benchmark_filter='XYZ|Lab' --benchmark_repetitions=5
//               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <cstring>
#include <string>

#include "bench_support.h"
#include "cie/lab_forms.h"
#include "frame/isa.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#if MOXBENCH_HAVE_LCMS2
#include <lcms2.h>
#endif
#include "vips_peer.h"

namespace {

// Pixels of plausible values: floats in [0, 1] (RGB, XYZ) or on the Lab
// scales, bytes and words as the buffer's pattern gives them.
enum class Fill { kBytes, kUnitFloats, kLabFloats, kUnitDoubles, kLabDoubles };

// Replaces the buffer's byte pattern where samples are floating point, since arbitrary bytes read
// as floats could be NaN, infinite or subnormal and distort the timing. For kBytes the pattern
// stays, because any bits make a valid integer sample.
void FillBuffer(moxbench::Buffer& b, Fill f) {
    const size_t n = b.size();
    if (f == Fill::kUnitFloats || f == Fill::kLabFloats) {
        auto* p = reinterpret_cast<float*>(b.data());
        for (size_t i = 0; i < n / 4; ++i) {
            // The multiplier scatters neighbouring indices, and the remainder is at most 10006, so
            // u stays below 1. Index 0 gives 0, and index 1 gives 8962 / 10007, about 0.896.
            const float u = float((i * 2654435761u) % 10007) / 10007;
            // In interleaved Lab data every third sample, starting with the first, is L in 0 to
            // 100, and the other two span -100 to 100. Index 1 on the Lab scale becomes 200 *
            // 0.896 - 100, about 79.1.
            p[i] = f == Fill::kUnitFloats ? u : (i % 3 == 0 ? 100 * u : 200 * u - 100);
        }
    } else if (f == Fill::kUnitDoubles || f == Fill::kLabDoubles) {
        auto* p = reinterpret_cast<double*>(b.data());
        // Same sequence as the float branch, in double precision.
        for (size_t i = 0; i < n / 8; ++i) {
            const double u = double((i * 2654435761u) % 10007) / 10007;
            p[i] = f == Fill::kUnitDoubles ? u : (i % 3 == 0 ? 100 * u : 200 * u - 100);
        }
    }
}

// The one signature shared by the interleaved exports used here, which lets Ours build a body for
// each pair of sample types. Steps are in bytes.
template <class S, class D>
using Interleaved = Status (*)(const S*, int32_t, D*, int32_t, RoiSize);

// An interleaved C3 export: `sb`, `db` bytes per sample.
template <class S, class D>
moxbench::Body Ours(Interleaved<S, D> fn, Fill fill) {
    // The returned body outlives this call, so the function pointer and the fill kind are captured
    // by value.
    return [fn, fill](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t(w) * h * 3 * sizeof(S)), dst(size_t(w) * h * 3 * sizeof(D));
        FillBuffer(src, fill);
        // Rows are packed without a gap: 127 float pixels take 127 * 3 * 4 = 1524 bytes.
        const int ss = w * 3 * sizeof(S), ds = w * 3 * sizeof(D);
        // Three samples read and three written per pixel. For 8-bit in and 16-bit out that is 3 *
        // (1 + 2) = 9 bytes, the figure the family's memcpy row must use.
        moxbench::Run(st, w, h, int64_t(w) * h * 3 * (sizeof(S) + sizeof(D)), [&] {
            // Consumes the returned status so that the compiler cannot treat the call's result as
            // unused.
            benchmark::DoNotOptimize(
                fn(reinterpret_cast<const S*>(src.data()), ss, reinterpret_cast<D*>(dst.data()), ds, {w, h}));
        });
    };
}

// Unlike the interleaved exports, these functions take the instruction set as an argument, so one
// body can time either the host's path or the base code.
template <class T>
using PlanarBody = Status (*)(const T* const*, const int64_t*, T* const*, const int64_t*, RoiSize64, moxcc::Isa);

// A planar body on this processor's path or on the base code.
template <class T>
moxbench::Body Planar(PlanarBody<T> body, moxcc::Isa isa, Fill fill) {
    return [=](benchmark::State& st, int w, int h) {
        // Rows one sample longer than the width, so the Lab to RGB body does
        // not take the image as one row.
        const int64_t step = (int64_t(w) + 1) * sizeof(T), steps[3] = {step, step, step};
        // The three planes lie one after another in a single buffer. For floats at 127x61 the step
        // is 512 bytes and a plane is 31232, so the second starts there and the third at 62464.
        // Each offset is a multiple of the sample size, which keeps the casts below aligned.
        const size_t plane = size_t(step) * h;
        moxbench::Buffer src(3 * plane), dst(3 * plane);
        FillBuffer(src, fill);
        const T* s[3] = {reinterpret_cast<const T*>(src.data()), reinterpret_cast<const T*>(src.data() + plane),
                         reinterpret_cast<const T*>(src.data() + 2 * plane)};
        T* d[3] = {reinterpret_cast<T*>(dst.data()), reinterpret_cast<T*>(dst.data() + plane),
                   reinterpret_cast<T*>(dst.data() + 2 * plane)};
        // Counts three samples read and three written per pixel and leaves out the spare sample of
        // each row: 24 bytes for float, 48 for double, as in the memcpy rows.
        moxbench::Run(st, w, h, int64_t(w) * h * 6 * sizeof(T), [&] {
            benchmark::DoNotOptimize(body(s, steps, d, steps, {w, h}, isa));
        });
    };
}

#if MOXBENCH_HAVE_OPENCV
moxbench::Body OpenCv(int code, int depth, Fill fill) {
    return [=](benchmark::State& st, int w, int h) {
        // OpenCV's thread count is a process-wide setting. Without this its conversions could run
        // in parallel and the comparison would no longer be single-threaded.
        cv::setNumThreads(1);
        const size_t bytes = CV_ELEM_SIZE1(depth) * size_t(w) * h * 3;
        moxbench::Buffer src(bytes), dst(bytes);
        FillBuffer(src, fill);
        // Both headers wrap our buffers without copying. Since d already has the size and type
        // cvtColor produces, the call writes into dst; a mismatch would make it allocate storage
        // of its own.
        cv::Mat s(h, w, CV_MAKETYPE(depth, 3), src.data()), d(h, w, CV_MAKETYPE(depth, 3), dst.data());
        moxbench::Run(st, w, h, int64_t(bytes) * 2, [&] { cv::cvtColor(s, d, code); });
    };
}
#endif

#if MOXBENCH_HAVE_LCMS2
// Linear BT.709 primaries, D65, gamma 1.0, and Lab v4 relative to D65.
cmsHTRANSFORM LcmsTransform(bool toLab, cmsUInt32Number rgbType, cmsUInt32Number labType) {
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    const cmsCIExyYTRIPLE bt709 = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    // One linear curve serves all three channels, so it is freed once below.
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE rgb = cmsCreateRGBProfile(&d65, &bt709, curves);
    cmsHPROFILE lab = cmsCreateLab4Profile(&d65);
    cmsHTRANSFORM t = toLab ? cmsCreateTransform(rgb, rgbType, lab, labType, INTENT_PERCEPTUAL, 0)
                            : cmsCreateTransform(lab, labType, rgb, rgbType, INTENT_PERCEPTUAL, 0);
    // The finished transform does not need the curve or the profiles, so they can be released
    // before it is used.
    cmsFreeToneCurve(linear);
    cmsCloseProfile(rgb);
    cmsCloseProfile(lab);
    return t;
}

moxbench::Body Lcms(bool toLab, cmsUInt32Number rgbType, cmsUInt32Number labType, int rgbBytes, int labBytes,
                    Fill fill) {
    return [=](benchmark::State& st, int w, int h) {
        // Building a transform is costly, so it is done once per run, outside the timed loop, and
        // undone after it.
        cmsHTRANSFORM t = LcmsTransform(toLab, rgbType, labType);
        const size_t n = size_t(w) * h;
        // The sample sizes follow the direction. With 1-byte RGB and 2-byte Lab, toLab gives a
        // source of 3 n bytes and a destination of 6 n; the other direction swaps them.
        moxbench::Buffer src(n * 3 * (toLab ? rgbBytes : labBytes)), dst(n * 3 * (toLab ? labBytes : rgbBytes));
        FillBuffer(src, fill);
        // The pixels are packed, so the whole image goes through as one run of n pixels, 7747 at
        // 127x61, with no loop over rows.
        moxbench::Run(st, w, h, int64_t(n) * 3 * (rgbBytes + labBytes),
                      [&] { cmsDoTransform(t, src.data(), dst.data(), cmsUInt32Number(n)); });
        cmsDeleteTransform(t);
    };
}
#endif

#if MOXBENCH_HAVE_VIPS
// scRGB (linear float RGB) to Lab, one thread, no operation cache, into a
// buffer of our own.
moxbench::Body Vips() {
    return [](benchmark::State& st, int w, int h) {
        // Returning before Run leaves the row without a rate, so it shows as an error and stays
        // out of the ratio table.
        if (!moxbench::VipsStarted()) {
            st.SkipWithError("vips_init failed");
            return;
        }
        // Three 4-byte floats per pixel.
        const size_t bytes = size_t(w) * h * 12;
        moxbench::Buffer src(bytes), dst(bytes);
        FillBuffer(src, Fill::kUnitFloats);
        // libvips uses this memory in place, so src must stay alive until the image is released.
        VipsImage* in = vips_image_new_from_memory(src.data(), bytes, w, h, 3, VIPS_FORMAT_FLOAT);
        VipsImage* sc = nullptr;
        // An image made from raw memory does not say what its numbers mean. This copy marks it as
        // scRGB, so that vips_colourspace starts from linear light.
        vips_copy(in, &sc, "interpretation", VIPS_INTERPRETATION_scRGB, nullptr);
        moxbench::Run(st, w, h, int64_t(bytes) * 2, [&] {
            VipsImage* lab = nullptr;
            // This only sets up the operation, as libvips evaluates lazily; vips_image_write below
            // computes the pixels. Both belong in the timed part.
            vips_colourspace(sc, &lab, VIPS_INTERPRETATION_LAB, nullptr);
            VipsImage* out = vips_image_new_from_memory(dst.data(), bytes, w, h, 3, VIPS_FORMAT_FLOAT);
            vips_image_write(lab, out);
            // Images are reference counted, so each iteration drops the two it made; otherwise
            // memory would grow with the iteration count.
            g_object_unref(out);
            g_object_unref(lab);
        });
        g_object_unref(sc);
        g_object_unref(in);
    };
}
#endif

}  // namespace

MOXBENCH_REGISTER(CieBench) {
    using moxbench::Register;
    using moxbench::RegisterCopyRate;
    // ---------------------------------------------------------------- XYZ
    Register("RGBToXYZ_8u_C3R", "moxcc", Ours<uint8_t, uint8_t>(moxiRGBToXYZ_8u_C3R, Fill::kBytes));
    Register("RGBToXYZ_16u_C3R", "moxcc", Ours<uint16_t, uint16_t>(moxiRGBToXYZ_16u_C3R, Fill::kBytes));
    Register("RGBToXYZ_32f_C3R", "moxcc", Ours<float, float>(moxiRGBToXYZ_32f_C3R, Fill::kUnitFloats));
    Register("XYZToRGB_8u_C3R", "moxcc", Ours<uint8_t, uint8_t>(moxiXYZToRGB_8u_C3R, Fill::kBytes));
    Register("XYZToRGB_32f_C3R", "moxcc", Ours<float, float>(moxiXYZToRGB_32f_C3R, Fill::kUnitFloats));
    // Copy rates are three channels times input plus output bytes: 3 * (1 + 1) = 6 for 8-bit, 12
    // for 16-bit and 24 for float.
    RegisterCopyRate("RGBToXYZ_8u_C3R", 6);
    RegisterCopyRate("RGBToXYZ_16u_C3R", 12);
    RegisterCopyRate("RGBToXYZ_32f_C3R", 24);
    RegisterCopyRate("XYZToRGB_8u_C3R", 6);
    RegisterCopyRate("XYZToRGB_32f_C3R", 24);
    // ---------------------------------------------------------------- Lab
    Register("RGBToLab_8u_C3R", "moxcc", Ours<uint8_t, uint8_t>(moxiRGBToLab_8u_C3R, Fill::kBytes));
    Register("BGRToLab_8u_C3R", "moxcc", Ours<uint8_t, uint8_t>(moxiBGRToLab_8u_C3R, Fill::kBytes));
    Register("BGRToLab_8u16u_C3R", "moxcc", Ours<uint8_t, uint16_t>(moxiBGRToLab_8u16u_C3R, Fill::kBytes));
    Register("LabToRGB_8u_C3R", "moxcc", Ours<uint8_t, uint8_t>(moxiLabToRGB_8u_C3R, Fill::kBytes));
    Register("LabToBGR_8u_C3R", "moxcc", Ours<uint8_t, uint8_t>(moxiLabToBGR_8u_C3R, Fill::kBytes));
    Register("LabToBGR_16u8u_C3R", "moxcc", Ours<uint16_t, uint8_t>(moxiLabToBGR_16u8u_C3R, Fill::kBytes));
    Register("RGBToLab_32f_C3R", "moxcc", Ours<float, float>(moxiRGBToLab_32f_C3R, Fill::kUnitFloats));
    Register("BGRToLab_32f_C3R", "moxcc", Ours<float, float>(moxiBGRToLab_32f_C3R, Fill::kUnitFloats));
    Register("LabToRGB_32f_C3R", "moxcc", Ours<float, float>(moxiLabToRGB_32f_C3R, Fill::kLabFloats));
    Register("LabToBGR_32f_C3R", "moxcc", Ours<float, float>(moxiLabToBGR_32f_C3R, Fill::kLabFloats));
    // Registers each planar function twice under one family. On a host whose path is already the
    // base code, both rows time the same thing and the ratio should be near 1. The two names
    // differ in length, but pair deduces const char* for both, so the list has a single element
    // type.
    for (const auto& [impl, isa] :
         {std::pair{"moxcc", moxcc::HostIsa()}, std::pair{"kernel-base", moxcc::Isa::kBase}}) {
        Register("RGBToLab_32f_P3R", impl, Planar<float>(moxcc::cie::RGBToLab_32f_P3R, isa, Fill::kUnitFloats));
        Register("LabToRGB_32f_P3R", impl, Planar<float>(moxcc::cie::LabToRGB_32f_P3R, isa, Fill::kLabFloats));
        Register("RGBToLab_64f_P3R", impl, Planar<double>(moxcc::cie::RGBToLab_64f_P3R, isa, Fill::kUnitDoubles));
        Register("LabToRGB_64f_P3R", impl, Planar<double>(moxcc::cie::LabToRGB_64f_P3R, isa, Fill::kLabDoubles));
    }
    for (const char* f : {"RGBToLab_8u_C3R", "BGRToLab_8u_C3R", "LabToRGB_8u_C3R", "LabToBGR_8u_C3R"})
        RegisterCopyRate(f, 6);
    // Mixed depths: one side has 1-byte samples and the other 2-byte, so 3 * (1 + 2).
    RegisterCopyRate("BGRToLab_8u16u_C3R", 9);
    RegisterCopyRate("LabToBGR_16u8u_C3R", 9);
    for (const char* f : {"RGBToLab_32f_C3R", "BGRToLab_32f_C3R", "LabToRGB_32f_C3R", "LabToBGR_32f_C3R",
                          "RGBToLab_32f_P3R", "LabToRGB_32f_P3R"})
        RegisterCopyRate(f, 24);
    RegisterCopyRate("RGBToLab_64f_P3R", 48);
    RegisterCopyRate("LabToRGB_64f_P3R", 48);

#if MOXBENCH_HAVE_OPENCV
    Register("RGBToXYZ_8u_C3R", "opencv", OpenCv(cv::COLOR_RGB2XYZ, CV_8U, Fill::kBytes));
    Register("RGBToXYZ_16u_C3R", "opencv", OpenCv(cv::COLOR_RGB2XYZ, CV_16U, Fill::kBytes));
    Register("RGBToXYZ_32f_C3R", "opencv", OpenCv(cv::COLOR_RGB2XYZ, CV_32F, Fill::kUnitFloats));
    Register("XYZToRGB_8u_C3R", "opencv", OpenCv(cv::COLOR_XYZ2RGB, CV_8U, Fill::kBytes));
    Register("XYZToRGB_32f_C3R", "opencv", OpenCv(cv::COLOR_XYZ2RGB, CV_32F, Fill::kUnitFloats));
    // The codes with an L before RGB or BGR take the input as linear; the plain ones would apply
    // the sRGB curve as well and time a different conversion.
    Register("RGBToLab_8u_C3R", "opencv", OpenCv(cv::COLOR_LRGB2Lab, CV_8U, Fill::kBytes));
    Register("BGRToLab_8u_C3R", "opencv", OpenCv(cv::COLOR_LBGR2Lab, CV_8U, Fill::kBytes));
    Register("LabToRGB_8u_C3R", "opencv", OpenCv(cv::COLOR_Lab2LRGB, CV_8U, Fill::kBytes));
    Register("LabToBGR_8u_C3R", "opencv", OpenCv(cv::COLOR_Lab2LBGR, CV_8U, Fill::kBytes));
    Register("RGBToLab_32f_C3R", "opencv", OpenCv(cv::COLOR_LRGB2Lab, CV_32F, Fill::kUnitFloats));
    Register("BGRToLab_32f_C3R", "opencv", OpenCv(cv::COLOR_LBGR2Lab, CV_32F, Fill::kUnitFloats));
    Register("LabToRGB_32f_C3R", "opencv", OpenCv(cv::COLOR_Lab2LRGB, CV_32F, Fill::kLabFloats));
    Register("LabToBGR_32f_C3R", "opencv", OpenCv(cv::COLOR_Lab2LBGR, CV_32F, Fill::kLabFloats));
    Register("RGBToLab_32f_P3R", "opencv", OpenCv(cv::COLOR_LRGB2Lab, CV_32F, Fill::kUnitFloats));
    Register("LabToRGB_32f_P3R", "opencv", OpenCv(cv::COLOR_Lab2LRGB, CV_32F, Fill::kLabFloats));
#endif
#if MOXBENCH_HAVE_LCMS2
    // The two numbers are the bytes per sample of the formats before them and must agree with
    // them. cmsDoTransform is given just a pixel count, so a number that is too small would let it
    // run past the buffers.
    Register("RGBToLab_8u_C3R", "lcms2", Lcms(true, TYPE_RGB_8, TYPE_Lab_8, 1, 1, Fill::kBytes));
    Register("LabToRGB_8u_C3R", "lcms2", Lcms(false, TYPE_RGB_8, TYPE_Lab_8, 1, 1, Fill::kBytes));
    // The family has BGR order, so the lcms2 format does too.
    Register("BGRToLab_8u16u_C3R", "lcms2", Lcms(true, TYPE_BGR_8, TYPE_Lab_16, 1, 2, Fill::kBytes));
    Register("LabToBGR_16u8u_C3R", "lcms2", Lcms(false, TYPE_BGR_8, TYPE_Lab_16, 1, 2, Fill::kBytes));
    Register("RGBToLab_32f_C3R", "lcms2", Lcms(true, TYPE_RGB_FLT, TYPE_Lab_FLT, 4, 4, Fill::kUnitFloats));
    Register("LabToRGB_32f_C3R", "lcms2", Lcms(false, TYPE_RGB_FLT, TYPE_Lab_FLT, 4, 4, Fill::kLabFloats));
    // These formats are interleaved, so the planar double families are compared with the same
    // pixels in packed form.
    Register("RGBToLab_64f_P3R", "lcms2", Lcms(true, TYPE_RGB_DBL, TYPE_Lab_DBL, 8, 8, Fill::kUnitDoubles));
    Register("LabToRGB_64f_P3R", "lcms2", Lcms(false, TYPE_RGB_DBL, TYPE_Lab_DBL, 8, 8, Fill::kLabDoubles));
#endif
#if MOXBENCH_HAVE_VIPS
    Register("RGBToLab_32f_C3R", "libvips", Vips());
#endif
}
