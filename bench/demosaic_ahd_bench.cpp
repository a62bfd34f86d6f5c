// AHD demosaicing, 16-bit, on 12-bit RGGB data, the whole image, single
// thread: the export on this processor's code ("moxcc"), the same export with
// the base interior ("kernel-base"), and the interior alone on both codes. Peers:
// LibRaw's dcraw_process() with AHD (user_qual 3, raw colour, no brightening,
// linear gamma, unit multipliers, 16-bit output; its pipeline around the
// interpolation is included), and OpenCV's 16-bit edge-aware demosaicing, a
// far lighter method, for context. On a shared machine, compare medians:
//   moxcc_bench --benchmark_filter='AHD|Ahd' --benchmark_repetitions=5
//               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <dlfcn.h>

#include <vector>

#include "bench_support.h"
#include "demosaic_ahd/ahd16u.h"
#include "frame/isa.h"
#include "moxcc.h"

#if MOXBENCH_HAVE_LIBRAW
#include <libraw/libraw.h>
#endif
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

moxbench::Body Export(moxcc::Isa isa) {
    return [isa](benchmark::State& state, int w, int h) {
        const auto src = Raw12(w, h);
        std::vector<uint16_t> dst(size_t(w) * h * 3), buffer(size_t(30) * (w + 6));
        moxbench::Run(state, w, h, 0, [&] {
            benchmark::DoNotOptimize(moxcc::ahd::AhdCheckArgs16u(src.data(), {0, 0, w, h}, {w, h}, 2 * w, dst.data(),
                                                                 6 * w, CfaGridRGGB, buffer.data(), 2 * (w + 6), isa));
        });
    };
}

// The interior of the whole image alone (all but strips up to 6 pixels thick).
moxbench::Body Interior(moxcc::Isa isa) {
    return [isa](benchmark::State& state, int w, int h) {
        const auto src = Raw12(w, h);
        std::vector<uint16_t> dst(size_t(w) * h * 3), buffer(size_t(30) * (w + 6));
        const RoiRect interior{6, 6, (w - 12) & ~1, (h - 12) & ~1};  // RGGB: (6, 6) is an R site
        const auto kernel = moxcc::ahd::AhdInterior16uFor(isa);
        for (auto _ : state) {
            kernel(src.data(), 2 * w, interior, reinterpret_cast<uint8_t*>(dst.data()), 6 * w, buffer.data(),
                   2 * (w + 6));
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * int64_t{interior.width} * interior.height);
    };
}

#if MOXBENCH_HAVE_LIBRAW
moxbench::Body LibRawAhd() {
    return [](benchmark::State& state, int w, int h) {
        // One thread: LibRaw's OpenMP runtime is asked for one if it is loaded.
        if (auto setThreads = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
            setThreads(1);
        auto src = Raw12(w, h);
        LibRaw raw;
        if (raw.open_bayer(reinterpret_cast<unsigned char*>(src.data()), unsigned(2 * src.size()), ushort(w), ushort(h),
                           0, 0, 0, 0, 0, LIBRAW_OPENBAYER_RGGB, 0, 0, 0) != LIBRAW_SUCCESS ||
            raw.unpack() != LIBRAW_SUCCESS) {
            state.SkipWithError("LibRaw could not open the data");
            return;
        }
        auto& p = raw.imgdata.params;
        p.user_qual = 3;
        p.output_color = 0;
        p.no_auto_bright = 1;
        p.gamm[0] = p.gamm[1] = 1;
        for (float& m : p.user_mul) m = 1;
        p.output_bps = 16;
        moxbench::Run(state, w, h, 0, [&] { benchmark::DoNotOptimize(raw.dcraw_process()); });
    };
}
#endif

#if MOXBENCH_HAVE_OPENCV
moxbench::Body OpenCvEa() {
    return [](benchmark::State& state, int w, int h) {
        cv::setNumThreads(1);
        auto src = Raw12(w, h);
        cv::Mat s(h, w, CV_16UC1, src.data()), d;
        moxbench::Run(state, w, h, 0, [&] { cv::demosaicing(s, d, cv::COLOR_BayerBG2RGB_EA); });
    };
}
#endif

}  // namespace

MOXBENCH_REGISTER(DemosaicAhdBench) {
    moxbench::Register("DemosaicAHD_16u", "moxcc", Export(moxcc::HostIsa()), moxbench::FrameSizes());
    moxbench::Register("DemosaicAHD_16u", "kernel-base", Export(moxcc::Isa::kBase), moxbench::FrameSizes());
    moxbench::Register("AhdInterior16u", "moxcc", Interior(moxcc::HostIsa()), moxbench::FrameSizes());
    moxbench::Register("AhdInterior16u", "kernel-base", Interior(moxcc::Isa::kBase), moxbench::FrameSizes());
#if MOXBENCH_HAVE_LIBRAW
    moxbench::Register("DemosaicAHD_16u", "libraw", LibRawAhd(), moxbench::FrameSizes());
#endif
#if MOXBENCH_HAVE_OPENCV
    moxbench::Register("DemosaicAHD_16u", "opencv", OpenCvEa(), moxbench::FrameSizes());
#endif
}
