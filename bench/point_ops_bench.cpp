// Point operations: moxiColorTwist32f_8u_C3R, moxiColorTwist32f_16u_C3R,
// moxiColorTwist_32f_C3R and moxiColorTwist_32f_C4R against OpenCV's
// cv::transform (a 3x4 or 4x4 CV_32F matrix), moxiToneMapLinear_32f8u_C1R
// against cv::minMaxLoc and Mat::convertTo(CV_8U, 255 / max),
// moxiToneMapMean_32f8u_C1R against cv::mean and convertTo(CV_8U, 127.5 /
// mean), and moxiPack_16u12u_C1R / moxiUnpack_12u16u_C1R (no peer) against
// their base path at camera frame sizes. Every family also has the
// single-thread copy rate for its traffic (the tone maps read the source
// twice: 9 bytes a pixel). Rows packed without gaps, buffers 64-byte aligned,
// float data in 0..1 (no NaN: NaN blocks take the scalar form). On a shared
// machine, compare medians of interleaved runs:
//   moxcc_bench --benchmark_filter='ColorTwist|ToneMap|Pack|Unpack' --benchmark_repetitions=8
//               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "frame/isa.h"
#include "moxcc.h"
#include "point_ops/pack12_forms.h"

#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

// Rows are output channels and the fourth column is an added offset. The first row's weights sum
// to 1 and the other two to 0, so a grey pixel (100, 100, 100) becomes (100, 128, 128). The
// exports and cv::transform share this matrix, so both do the same arithmetic.
const float kTwist[3][4] = {
    {0.299f, 0.587f, 0.114f, 0.0f}, {-0.169f, -0.331f, 0.5f, 128.0f}, {0.5f, -0.419f, -0.081f, 128.0f}};
// For four channels in and out, with no offset. The weights are non-negative and each row sums to
// 1, so inputs in 0..1 stay in 0..1; the last row passes the fourth channel through.
const float kTwist4[4][4] = {
    {0.9f, 0.1f, 0.0f, 0.0f}, {0.05f, 0.9f, 0.05f, 0.0f}, {0.0f, 0.1f, 0.9f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

// Floats in 0..1 (the 16-bit samples: 0..65535).
void FillFloats(moxbench::Buffer& b) {
    // The buffer is filled through a float view, size / 4 elements, overwriting its former bytes.
    float* f = reinterpret_cast<float*>(b.data());
    // The integer product modulo 1000 scatters the values instead of ramping them: i = 4 gives
    // 0.044 and i = 5 gives 0.805. The largest value is 0.999, which the tone maps then see as the
    // maximum.
    for (size_t i = 0; i < b.size() / 4; ++i) f[i] = static_cast<float>((i * 2654435761u) % 1000) / 1000.0f;
}

// As a function parameter the matrix becomes a pointer to rows of four floats, so the 3 is not
// checked by the compiler. Twist passes the three-row kTwist, so an export that reads four rows
// must not go through this type; Twist4 exists for that.
template <class T>
using TwistExport = Status (*)(const T*, int32_t, T*, int32_t, RoiSize, const float[3][4]);

// `channels` sets the buffer sizes and the steps and must be the channel count of `fn`, which the
// type cannot express.
template <class T>
moxbench::Body Twist(TwistExport<T> fn, int channels) {
    return [fn, channels](benchmark::State& state, int w, int h) {
        const size_t bytes = sizeof(T) * channels * size_t(w) * h;
        moxbench::Buffer src(bytes), dst(bytes);
        // Integer samples keep the buffer's own bytes, since every bit pattern is a valid sample.
        // Floats need the fill to stay finite and free of NaN.
        if (std::is_same_v<T, float>) FillFloats(src);
        const int step = static_cast<int>(sizeof(T)) * channels * w;
        moxbench::Run(state, w, h, int64_t(2 * bytes), [&] {
            // Source and destination have the same layout, so one byte step serves both: 3 * w at
            // 8 bits, 6 * w at 16 bits and 12 * w for floats.
            benchmark::DoNotOptimize(fn(reinterpret_cast<const T*>(src.data()), step, reinterpret_cast<T*>(dst.data()),
                                        step, {w, h}, kTwist));
        });
    };
}

// Twist for the four-channel export, with its own 4 x 4 matrix. A pixel is 16 bytes, so the
// traffic is 32 bytes a pixel.
moxbench::Body Twist4() {
    return [](benchmark::State& state, int w, int h) {
        const size_t bytes = 16 * size_t(w) * h;
        moxbench::Buffer src(bytes), dst(bytes);
        FillFloats(src);
        moxbench::Run(state, w, h, int64_t(2 * bytes), [&] {
            benchmark::DoNotOptimize(moxiColorTwist_32f_C4R(reinterpret_cast<const float*>(src.data()), 16 * w,
                                                            reinterpret_cast<float*>(dst.data()), 16 * w, {w, h},
                                                            kTwist4));
        });
    };
}

using ToneExport = Status (*)(const float*, int32_t, uint8_t*, int32_t, RoiSize);

moxbench::Body Tone(ToneExport fn) {
    return [fn](benchmark::State& state, int w, int h) {
        moxbench::Buffer src(4 * size_t(w) * h), dst(size_t(w) * h);
        FillFloats(src);
        // The 9 bytes are 4 read for the maximum or mean, 4 read again for the scaling and 1
        // written. The int64_t comes first so the whole product is computed in 64 bits.
        moxbench::Run(state, w, h, int64_t{9} * w * h, [&] {
            benchmark::DoNotOptimize(fn(reinterpret_cast<const float*>(src.data()), 4 * w, dst.data(), w, {w, h}));
        });
    };
}

// The pack and unpack on this processor's path, or the base path forced
// through the driver.
moxbench::Body Pack(bool unpack, bool forceBase) {
    // One body covers both directions over the same two buffers; `unpack` decides which is the
    // source. The contents of the source are left as the buffer provides them.
    return [unpack, forceBase](benchmark::State& state, int w, int h) {
        // The packed row length comes from the library's own function, so the step and the
        // allocation agree with what the drivers expect.
        const int packed = static_cast<int>(moxcc::point_ops::pack12::PackedBytes(w));
        moxbench::Buffer samples(2 * size_t(w) * h), rows(size_t(packed) * h);
        const moxcc::Isa isa = forceBase ? moxcc::Isa::kBase : moxcc::HostIsa();
        auto* s = reinterpret_cast<uint16_t*>(samples.data());
        // Per row, 2 * w bytes of samples and `packed` bytes of packed data, whichever of them is
        // read and whichever written.
        moxbench::Run(state, w, h, int64_t(2 * w + packed) * h, [&] {
            if (unpack) {
                // const is spelled out for the source because rows.data() is mutable and deduction
                // would give a mutable view; the destination's type can be deduced.
                moxcc::point_ops::Unpack_12u16u_C1R({.src = moxcc::Interleaved<const uint8_t>(rows.data(), packed),
                                                     .dst = moxcc::Interleaved(s, 2 * w),
                                                     .width = w,
                                                     .height = h},
                                                    isa);
            } else {
                moxcc::point_ops::Pack_16u12u_C1R({.src = moxcc::Interleaved<const uint16_t>(s, 2 * w),
                                                   .dst = moxcc::Interleaved(rows.data(), packed),
                                                   .width = w,
                                                   .height = h},
                                                  isa);
            }
        });
    };
}

#if MOXBENCH_HAVE_OPENCV
// `type`, `channels` and `sampleBytes` describe the same pixel and must agree, as in CV_16UC3, 3,
// 2. cv::Mat does not check the size of memory handed to it, so too small a sampleBytes would let
// it run past the buffers.
moxbench::Body OpenCvTransform(int type, int channels, size_t sampleBytes) {
    return [=](benchmark::State& state, int w, int h) {
        cv::setNumThreads(1);
        const size_t bytes = sampleBytes * channels * size_t(w) * h;
        moxbench::Buffer src(bytes), dst(bytes);
        if (CV_MAT_DEPTH(type) == CV_32F) FillFloats(src);
        cv::Mat s(h, w, type, src.data()), d(h, w, type, dst.data());
        // Wraps the same matrices the exports use, without copying; cv::transform reads them, and
        // the const_cast is there for the constructor. A 3 x 4 matrix on three channels treats its
        // last column as the offset, whereas the 4 x 4 one on four channels has none.
        const cv::Mat m = channels == 4 ? cv::Mat(4, 4, CV_32F, const_cast<float*>(&kTwist4[0][0]))
                                        : cv::Mat(3, 4, CV_32F, const_cast<float*>(&kTwist[0][0]));
        moxbench::Run(state, w, h, int64_t(2 * bytes), [&] { cv::transform(s, d, m); });
    };
}

// Both variants make two passes like the exports, one for the statistic and one for the
// conversion, and so count the same 9 bytes a pixel.
moxbench::Body OpenCvTone(bool mean) {
    return [mean](benchmark::State& state, int w, int h) {
        cv::setNumThreads(1);
        moxbench::Buffer src(4 * size_t(w) * h), dst(size_t(w) * h);
        FillFloats(src);
        cv::Mat s(h, w, CV_32F, src.data()), d(h, w, CV_8U, dst.data());
        moxbench::Run(state, w, h, int64_t{9} * w * h, [&] {
            if (mean) {
                // Scales the mean to 127.5; convertTo rounds and saturates, so anything above
                // about twice the mean ends at 255. The fill's mean is close to 0.4995, giving a
                // factor near 255.26.
                s.convertTo(d, CV_8U, 127.5 / cv::mean(s)[0]);
            } else {
                double lo = 0, hi = 0;
                cv::minMaxLoc(s, &lo, &hi);
                // The largest sample maps to 255. With the fill's maximum of 0.999 the factor is
                // about 255.26, and 0.5 becomes 128. The division relies on a non-zero maximum,
                // which the fill provides.
                s.convertTo(d, CV_8U, 255.0 / hi);
            }
        });
    };
}
#endif

}  // namespace

// The number given to RegisterCopyRate must equal the bytes per pixel its body reports to Run, for
// example 2 * 3 * 4 = 24 for three float channels.
MOXBENCH_REGISTER(PointOpsBench) {
    moxbench::Register("ColorTwist32f_8u_C3R", "moxcc", Twist<uint8_t>(moxiColorTwist32f_8u_C3R, 3));
    moxbench::RegisterCopyRate("ColorTwist32f_8u_C3R", 6);
    moxbench::Register("ColorTwist32f_16u_C3R", "moxcc", Twist<uint16_t>(moxiColorTwist32f_16u_C3R, 3));
    moxbench::RegisterCopyRate("ColorTwist32f_16u_C3R", 12);
    moxbench::Register("ColorTwist_32f_C3R", "moxcc", Twist<float>(moxiColorTwist_32f_C3R, 3));
    moxbench::RegisterCopyRate("ColorTwist_32f_C3R", 24);
    moxbench::Register("ColorTwist_32f_C4R", "moxcc", Twist4());
    moxbench::RegisterCopyRate("ColorTwist_32f_C4R", 32);
    moxbench::Register("ToneMapLinear_32f8u_C1R", "moxcc", Tone(moxiToneMapLinear_32f8u_C1R));
    moxbench::RegisterCopyRate("ToneMapLinear_32f8u_C1R", 9);
    moxbench::Register("ToneMapMean_32f8u_C1R", "moxcc", Tone(moxiToneMapMean_32f8u_C1R));
    moxbench::RegisterCopyRate("ToneMapMean_32f8u_C1R", 9);
    // Passed to the export, base and copy rows alike, so the ratios compare equal sizes. Both
    // widths are even, so 12-bit samples fill whole bytes: 3840 of them take 5760.
    const std::vector<moxbench::Size> packSizes = {{3840, 2160}, {4000, 3000}};
    for (bool unpack : {false, true}) {
        const char* family = unpack ? "Unpack_12u16u_C1R" : "Pack_16u12u_C1R";
        moxbench::Register(family, "moxcc", Pack(unpack, false), packSizes);
        moxbench::Register(family, "kernel-base", Pack(unpack, true), packSizes);
        // 2 bytes for the 16-bit sample plus 12 / 8 = 1.5 for the packed one. The sum is the same
        // in both directions.
        moxbench::RegisterCopyRate(family, 3.5, packSizes);
    }
#if MOXBENCH_HAVE_OPENCV
    // The arguments are the OpenCV type, its channel count and the bytes of one sample; the family
    // names repeat those above so the peers land beside the exports.
    moxbench::Register("ColorTwist32f_8u_C3R", "opencv", OpenCvTransform(CV_8UC3, 3, 1));
    moxbench::Register("ColorTwist32f_16u_C3R", "opencv", OpenCvTransform(CV_16UC3, 3, 2));
    moxbench::Register("ColorTwist_32f_C3R", "opencv", OpenCvTransform(CV_32FC3, 3, 4));
    moxbench::Register("ColorTwist_32f_C4R", "opencv", OpenCvTransform(CV_32FC4, 4, 4));
    moxbench::Register("ToneMapLinear_32f8u_C1R", "opencv", OpenCvTone(false));
    moxbench::Register("ToneMapMean_32f8u_C1R", "opencv", OpenCvTone(true));
#endif
}
