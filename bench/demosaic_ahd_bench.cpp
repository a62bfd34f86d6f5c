// AHD demosaicing, the whole image, single thread, on RGGB frames: 16-bit
// with 12-bit data and 8-bit with the same data's top 8 bits. Rows: the
// export on this processor's code ("moxcc"), the same export with the base
// interior ("kernel-base"), and the interior alone on both codes. Peers:
// LibRaw's dcraw_process() with AHD (libraw_peer.h; it takes 16-bit samples
// only, so the 8-bit rows give it the same frame widened), and OpenCV's
// edge-aware demosaicing ("opencv"), a far lighter method, with its 8-bit
// VNG ("opencv-vng") beside it, for context. On a shared machine, compare
// medians:
//   moxcc_bench --benchmark_filter='AHD|Ahd' --benchmark_repetitions=5
//               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <string>
#include <vector>

#include "bench_support.h"
#include "demosaic_ahd/ahd16u.h"
#include "demosaic_ahd/ahd8u.h"
#include "frame/isa.h"
#include "libraw_peer.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// 12-bit samples: a smooth ramp with some texture, so the homogeneity test
// has edges to find.
std::vector<uint16_t> Raw12(int w, int h) {
    std::vector<uint16_t> img(size_t(w) * h);
    uint32_t x = 2463534242u;
    for (int y = 0; y < h; ++y) {
        for (int c = 0; c < w; ++c) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            const int ramp = (c * 3 + y * 2) % 3072;
            img[size_t(y) * w + c] = uint16_t((ramp + ((c / 16 + y / 16) % 2) * 800 + (x & 127)) & 4095);
        }
    }
    return img;
}

// The frame of a sample type: 12-bit data, or its top 8 bits.
template <class T>
std::vector<T> Frame(int w, int h) {
    std::vector<uint16_t> raw = Raw12(w, h);
    if constexpr (sizeof(T) == 2) {
        return raw;
    } else {
        std::vector<T> img(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) img[i] = T(raw[i] >> 4);
        return img;
    }
}

template <class T>
Status CheckArgs(const T* src, RoiRect roi, RoiSize size, int32_t srcStep, T* dst, int32_t dstStep, CfaGrid grid,
                 T* buffer, int32_t bufferStep, moxcc::Isa isa) {
    if constexpr (sizeof(T) == 2) {
        return moxcc::ahd::AhdCheckArgs16u(src, roi, size, srcStep, dst, dstStep, grid, buffer, bufferStep, isa);
    } else {
        return moxcc::ahd::AhdCheckArgs8u(src, roi, size, srcStep, dst, dstStep, grid, buffer, bufferStep, isa);
    }
}

template <class T>
moxcc::ahd::AhdInteriorKernel<T> InteriorFor(moxcc::Isa isa) {
    if constexpr (sizeof(T) == 2) {
        return moxcc::ahd::AhdInterior16uFor(isa);
    } else {
        return moxcc::ahd::AhdInterior8uFor(isa);
    }
}

template <class T>
moxbench::Body Export(moxcc::Isa isa) {
    return [isa](benchmark::State& state, int w, int h) {
        const auto src = Frame<T>(w, h);
        constexpr int32_t kBytes = sizeof(T);
        std::vector<T> dst(size_t(w) * h * 3), buffer(size_t(30) * (w + 6));
        moxbench::Run(state, w, h, 0, [&] {
            benchmark::DoNotOptimize(CheckArgs<T>(src.data(), {0, 0, w, h}, {w, h}, kBytes * w, dst.data(),
                                                  3 * kBytes * w, CfaGridRGGB, buffer.data(), kBytes * (w + 6), isa));
        });
    };
}

// The interior of the whole image alone (all but strips up to 6 pixels thick).
template <class T>
moxbench::Body Interior(moxcc::Isa isa) {
    return [isa](benchmark::State& state, int w, int h) {
        const auto src = Frame<T>(w, h);
        constexpr int32_t kBytes = sizeof(T);
        std::vector<T> dst(size_t(w) * h * 3), buffer(size_t(30) * (w + 6));
        const RoiRect interior{6, 6, (w - 12) & ~1, (h - 12) & ~1};  // RGGB: (6, 6) is an R site
        const auto kernel = InteriorFor<T>(isa);
        for (auto _ : state) {
            kernel(src.data(), kBytes * w, interior, reinterpret_cast<uint8_t*>(dst.data()), 3 * kBytes * w,
                   buffer.data(), kBytes * (w + 6));
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * int64_t{interior.width} * interior.height);
    };
}

#if MOXBENCH_HAVE_OPENCV
template <class T>
moxbench::Body OpenCv(int code) {
    return [code](benchmark::State& state, int w, int h) {
        cv::setNumThreads(1);
        auto src = Frame<T>(w, h);
        cv::Mat s(h, w, sizeof(T) == 2 ? CV_16UC1 : CV_8UC1, src.data()), d;
        moxbench::Run(state, w, h, 0, [&] { cv::demosaicing(s, d, code); });
    };
}
#endif

template <class T>
void RegisterFamily(const std::string& exportName, const std::string& interiorName) {
    moxbench::Register(exportName, "moxcc", Export<T>(moxcc::HostIsa()), moxbench::FrameSizes());
    moxbench::Register(exportName, "kernel-base", Export<T>(moxcc::Isa::kBase), moxbench::FrameSizes());
    moxbench::Register(interiorName, "moxcc", Interior<T>(moxcc::HostIsa()), moxbench::FrameSizes());
    moxbench::Register(interiorName, "kernel-base", Interior<T>(moxcc::Isa::kBase), moxbench::FrameSizes());
#if MOXBENCH_HAVE_LIBRAW
    moxbench::Register(
        exportName, "libraw",
        [](benchmark::State& state, int w, int h) {
            const auto frame = Frame<T>(w, h);
            moxbench::RunLibRaw(state, w, h, std::vector<uint16_t>(frame.begin(), frame.end()), 3);
        },
        moxbench::FrameSizes());
#endif
#if MOXBENCH_HAVE_OPENCV
    moxbench::Register(exportName, "opencv", OpenCv<T>(cv::COLOR_BayerBG2RGB_EA), moxbench::FrameSizes());
    if constexpr (sizeof(T) == 1)
        moxbench::Register(exportName, "opencv-vng", OpenCv<T>(cv::COLOR_BayerBG2BGR_VNG), moxbench::FrameSizes());
#endif
}

}  // namespace

MOXBENCH_REGISTER(DemosaicAhdBench) {
    RegisterFamily<uint16_t>("DemosaicAHD_16u", "AhdInterior16u");
    RegisterFamily<uint8_t>("DemosaicAHD_8u", "AhdInterior8u");
}
