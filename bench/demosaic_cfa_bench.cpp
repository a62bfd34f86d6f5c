// CFA demosaicing: bilinear to RGB and VNG to BGRA at camera frame sizes,
// single-threaded, against OpenCV's demosaicing (RGGB is its BayerBG),
// LibRaw's VNG pipeline for 16 bits, our base code ("kernel-base": the ratio
// is vector over base) and, for the bilinear exports, the copy rate of the same
// traffic ("memcpy": the ratio is our share of it). 16-bit frames hold
// 12-bit data.
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "demosaic_cfa/cfa_to_rgb.h"
#include "demosaic_cfa/vng.h"
#include "libraw_peer.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// A Bayer frame of w x h samples of `bytes` bytes each (16-bit: 12-bit data).
struct Frame {
    // The constructor computes the size of raw from its parameters w_, h_ and bytes_, so it does
    // not depend on these members being set first. A frame of 4000 x 3000 at 2 bytes takes
    // 24,000,000 bytes.
    int w, h, bytes;
    moxbench::Buffer raw;
    Frame(int w_, int h_, int bytes_) : w(w_), h(h_), bytes(bytes_), raw(size_t(w_) * h_ * bytes_) {
        if (bytes == 2) {
            auto* p = reinterpret_cast<uint16_t*>(raw.data());
            // Keeps the low 12 bits of whatever the buffer holds, so a sample is at most 4095, as
            // from a 12-bit sensor. The 8-bit frame uses its bytes unmasked.
            for (size_t i = 0; i < size_t(w) * h; ++i) p[i] &= 0x0fff;
        }
    }
};

// Registers the export's driver twice under one family, on the host's path and on the base path,
// so the two rows differ in nothing but isa. `bytes` is 1 or 2 and selects the driver, the steps
// and the buffer sizes together.
void RegisterCfaToRgb(const std::string& family, int bytes) {
    for (const auto& [impl, isa] : {std::pair{"moxcc", moxcc::HostIsa()}, std::pair{"kernel-base", moxcc::Isa::kBase}}) {
        // The init capture copies isa into the closure. A plain capture of a structured binding is
        // not portable C++17, and a reference would dangle once the loop moves on.
        moxbench::Register(family, impl, [bytes, isa = isa](benchmark::State& st, int w, int h) {
            Frame f(w, h, bytes);
            moxbench::Buffer dst(size_t(w) * h * 3 * bytes);
            const RoiRect roi{0, 0, w, h};
            // Traffic per pixel is one sample read and three written: 4 bytes at 8 bits, 8 at 16
            // bits. The frame and dst are made outside this callable, so their allocation is not
            // part of the repeated work.
            moxbench::Run(st, w, h, int64_t(w) * h * 4 * bytes, [&] {
                if (bytes == 1) {
                    moxcc::cfa::CfaToRgbDriver8u(f.raw.data(), roi, {w, h}, w, dst.data(), 3 * w, CfaGridRGGB, isa);
                } else {
                    // Steps count bytes, not samples, although the pointers are typed: 2 * w for
                    // one 16-bit sample a pixel, 6 * w for three.
                    moxcc::cfa::CfaToRgbDriver16u(reinterpret_cast<const uint16_t*>(f.raw.data()), roi, {w, h}, 2 * w,
                                                  reinterpret_cast<uint16_t*>(dst.data()), 6 * w, CfaGridRGGB, isa);
                }
            });
        }, moxbench::FrameSizes());
    }
    // Must match the byte count given to Run above, or the ratio to the copy rate means nothing.
    moxbench::RegisterCopyRate(family, 4.0 * bytes, moxbench::FrameSizes());
#if MOXBENCH_HAVE_OPENCV
    moxbench::Register(family, "opencv", [bytes](benchmark::State& st, int w, int h) {
        cv::setNumThreads(1);
        Frame f(w, h, bytes);
        const int type = bytes == 1 ? CV_8UC1 : CV_16UC1;
        cv::Mat src(h, w, type, f.raw.data());
        // Given the size and type that demosaicing() will ask for, so OpenCV writes into this
        // matrix instead of allocating one during the runs.
        cv::Mat dst(h, w, bytes == 1 ? CV_8UC3 : CV_16UC3);
        moxbench::Run(st, w, h, int64_t(w) * h * 4 * bytes, [&] { cv::demosaicing(src, dst, cv::COLOR_BayerBG2RGB); });
    }, moxbench::FrameSizes());
#endif
}

// Same scheme as RegisterCfaToRgb with four output samples a pixel, hence 4 * bytes in dst and 5 *
// bytes of traffic. No copy rate is registered here.
void RegisterVng(const std::string& family, int bytes) {
    for (const auto& [impl, isa] : {std::pair{"moxcc", moxcc::HostIsa()}, std::pair{"kernel-base", moxcc::Isa::kBase}}) {
        moxbench::Register(family, impl, [bytes, isa = isa](benchmark::State& st, int w, int h) {
            Frame f(w, h, bytes);
            moxbench::Buffer dst(size_t(w) * h * 4 * bytes);
            const RoiRect64 roi{0, 0, w, h};
            moxbench::Run(st, w, h, int64_t(w) * h * 5 * bytes, [&] {
                if (bytes == 1) {
                    moxcc::cfa::VngDriver8u(f.raw.data(), roi, {w, h}, w, nullptr, dst.data(), 4 * w, CfaGridRGGB, isa);
                } else {
                    moxcc::cfa::VngDriver16u(reinterpret_cast<const uint16_t*>(f.raw.data()), roi, {w, h}, 2 * w,
                                             nullptr, reinterpret_cast<uint16_t*>(dst.data()), 8 * w, CfaGridRGGB, isa);
                }
            });
        }, moxbench::FrameSizes());
    }
#if MOXBENCH_HAVE_OPENCV
    // OpenCV's VNG takes 8-bit samples only. It writes three channels where the export writes
    // four, so it counts 4 bytes a pixel against 5: compare times rather than byte rates.
    if (bytes == 1) {
        moxbench::Register(family, "opencv", [](benchmark::State& st, int w, int h) {
            cv::setNumThreads(1);
            Frame f(w, h, 1);
            cv::Mat src(h, w, CV_8UC1, f.raw.data());
            cv::Mat dst(h, w, CV_8UC3);
            moxbench::Run(st, w, h, int64_t(w) * h * 4, [&] { cv::demosaicing(src, dst, cv::COLOR_BayerBG2BGR_VNG); });
        }, moxbench::FrameSizes());
    }
#endif
#if MOXBENCH_HAVE_LIBRAW
    if (bytes == 2) {
        // LibRaw's whole pipeline with VNG (user_qual 1).
        moxbench::Register(family, "libraw", [](benchmark::State& st, int w, int h) {
            Frame f(w, h, 2);
            const auto* p = reinterpret_cast<const uint16_t*>(f.raw.data());
            // The samples are copied into a vector before RunLibRaw starts timing. The 10 bytes a
            // pixel are the 5 * 2 of the 16-bit export, which gives both rows the same traffic
            // figure.
            moxbench::RunLibRaw(st, w, h, std::vector<uint16_t>(p, p + size_t(w) * h), 1, int64_t(w) * h * 10);
        }, moxbench::FrameSizes());
    }
#endif
}

MOXBENCH_REGISTER(DemosaicCfaBench) {
    RegisterCfaToRgb("CFAToRGB_8u", 1);
    RegisterCfaToRgb("CFAToRGB_16u", 2);
    RegisterVng("CFAToBGRA_VNG_8u", 1);
    RegisterVng("CFAToBGRA_VNG_16u", 2);
}

}  // namespace
