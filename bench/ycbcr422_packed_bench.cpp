// Packed 4:2:2 encoders, with libyuv where it has a counterpart and a plain
// memcpy as the memory-speed yardstick: impl "memcpy" copies half the bytes a
// conversion moves, so it reads and writes as many bytes in all (source plus
// destination) as the conversion does.

#include "bench_support.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

using Interleaved = Status (*)(const uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);

void RegisterInterleaved(const std::string& family, Interleaved fn, int pixelBytes) {
    moxbench::Register(family, "moxcc", [fn, pixelBytes](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t(w) * h * pixelBytes), dst(size_t(w) * h * 2);
        moxbench::Run(st, w, h, int64_t(w) * h * (pixelBytes + 2),
                      [&] { fn(src.data(), w * pixelBytes, dst.data(), w * 2, {w, h}); });
    });
    moxbench::RegisterCopyRate(family, pixelBytes + 2);
}

}  // namespace

MOXBENCH_REGISTER(Packed422Benchmarks) {
    RegisterInterleaved("BGRToYCbCr422_AC4C2R", moxiBGRToYCbCr422_8u_AC4C2R, 4);
    RegisterInterleaved("BGRToYCbCr422_C3C2R", moxiBGRToYCbCr422_8u_C3C2R, 3);
    RegisterInterleaved("RGBToYCbCr422_C3C2R", moxiRGBToYCbCr422_8u_C3C2R, 3);

    moxbench::Register("RGBToYCbCr422_P3C2R", "moxcc", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer r(size_t(w) * h), g(size_t(w) * h), b(size_t(w) * h), dst(size_t(w) * h * 2);
        const uint8_t* planes[3] = {r.data(), g.data(), b.data()};
        moxbench::Run(st, w, h, int64_t(w) * h * 5,
                      [&] { moxiRGBToYCbCr422_8u_P3C2R(planes, w, dst.data(), w * 2, {w, h}); });
    });
    moxbench::RegisterCopyRate("RGBToYCbCr422_P3C2R", 5);

#if MOXBENCH_HAVE_LIBYUV
    // libyuv "ARGB" is B, G, R, A in memory: the AC4 source; YUY2 is Y0 U Y1 V.
    moxbench::Register("BGRToYCbCr422_AC4C2R", "libyuv", [](benchmark::State& st, int w, int h) {
        moxbench::Buffer src(size_t(w) * h * 4), dst(size_t(w) * h * 2);
        moxbench::Run(st, w, h, int64_t(w) * h * 6,
                      [&] { libyuv::ARGBToYUY2(src.data(), w * 4, dst.data(), w * 2, w, h); });
    });
#endif
}
