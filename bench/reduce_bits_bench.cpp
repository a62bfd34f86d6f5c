// Bit-depth reduction: moxiReduceBits_16u8u_C3R and _32f8u_C4R (kinds 0, 1
// and 4, noise 0 and 30), _8u_AC4R (kinds 1, 2, 3), _8u1u_C1R (kinds 0 and
// 3), 4 levels each (one bit for 8u1u), on this processor's path and on the
// base code ("kernel-base": the ratio is vector / base), with the
// single-thread copy rate for the same traffic (the plain and ordered
// kinds are memory-bound). Families "ReduceBits_<pair>_<layout>_k<kind>
// [n<noise>]".
//
// Peer, Floyd-Steinberg only: libimagequant's remapping of RGBA to a palette
// of 64 fixed colours (4 levels per channel), dithering level 1, the
// quantisation untimed, one OpenMP thread, against _8u_AC4R kind 1 at 4
// levels. It is approximate: the peer also searches its palette per pixel.
//   moxcc_bench --benchmark_filter=ReduceBits --benchmark_repetitions=5
//               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <string>
#include <vector>

#include "bench_support.h"
#include "frame/isa.h"
#include "moxcc.h"
#include "reduce_bits/one_bit.h"
#include "reduce_bits/reduce_bits.h"

#if MOXBENCH_HAVE_LIBIMAGEQUANT
#include <dlfcn.h>
#include <libimagequant.h>
#endif

namespace {

namespace rb = moxcc::reduce_bits;
using moxcc::Isa;

constexpr int kLevels = 4;

// A smooth gradient with some texture, in the source type's range.
template <class S>
void FillSource(S* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const double t = double((i * 37 + (i >> 9) * 11) % 4096) / 4095.0;
        if constexpr (std::is_same_v<S, float>) p[i] = static_cast<float>(t);
        else if constexpr (std::is_same_v<S, int16_t>) p[i] = static_cast<int16_t>(t * 65535.0 - 32768.0);
        else p[i] = static_cast<S>(t * double(std::numeric_limits<S>::max()));
    }
}

// The driver the export calls after its checks, on this processor's code
// path or forced to the base code.
template <class P>
moxbench::Body Reduce(int layout, int kind, int noise, bool forceBase) {
    return [=](benchmark::State& state, int w, int h) {
        using S = typename P::Src;
        using D = typename P::Dst;
        const int stride = rb::LayoutStride(layout);
        const size_t n = size_t(w) * h * stride;
        moxbench::Buffer src(n * sizeof(S)), dst(n * sizeof(D));
        FillSource(reinterpret_cast<S*>(src.data()), n);
        int32_t size = 0;
        moxiReduceBitsGetBufferSize(1, w, noise, kind, &size);
        moxbench::Buffer buffer(static_cast<size_t>(size) + 64);
        const rb::ReduceCall<P> call = {.src = reinterpret_cast<const S*>(src.data()),
                                        .srcStep = int(w * stride * sizeof(S)),
                                        .dst = reinterpret_cast<D*>(dst.data()),
                                        .dstStep = int(w * stride * sizeof(D)),
                                        .roi = {w, h},
                                        .noise = noise,
                                        .ditherKind = kind,
                                        .levels = kLevels,
                                        .layout = layout,
                                        .buffer = buffer.data()};
        moxbench::Run(state, w, h, int64_t(n * (sizeof(S) + sizeof(D))), [&] {
            benchmark::DoNotOptimize(rb::ReduceBits<P>(call, forceBase ? Isa::kBase : moxcc::HostIsa()));
        });
    };
}

moxbench::Body OneBit(int kind, bool forceBase) {
    return [=](benchmark::State& state, int w, int h) {
        const int rowBytes = (w + 7) / 8;
        moxbench::Buffer src(size_t(w) * h), dst(size_t(rowBytes) * h), buffer(size_t(12) * w + 112);
        FillSource(src.data(), size_t(w) * h);
        const rb::OneBitImage img = {.src = moxcc::Interleaved<const uint8_t>(src.data(), w),
                                     .dst = moxcc::Interleaved(dst.data(), rowBytes),
                                     .width = w,
                                     .height = h};
        moxbench::Run(state, w, h, int64_t(w + rowBytes) * h, [&] {
            benchmark::DoNotOptimize(rb::ReduceBits_8u1u_C1R(img, 0, kind, 127, buffer.data(),
                                                             forceBase ? Isa::kBase : moxcc::HostIsa()));
        });
    };
}

template <class P>
void RegisterPair(const std::string& name, int layout, const std::vector<std::pair<int, int>>& settings,
                  double trafficBytesPerPixel) {
    for (const auto& [kind, noise] : settings) {
        std::string family = "ReduceBits_";
        family += name;
        family += "_k";
        family += std::to_string(kind);
        if (noise) {
            family += 'n';
            family += std::to_string(noise);
        }
        moxbench::Register(family, "moxcc", Reduce<P>(layout, kind, noise, false));
        moxbench::Register(family, "kernel-base", Reduce<P>(layout, kind, noise, true));
        if (kind == 0 || kind == 4) moxbench::RegisterCopyRate(family, trafficBytesPerPixel);
    }
}

#if MOXBENCH_HAVE_LIBIMAGEQUANT
// RGBA remapped to the 64 colours of 4 levels per channel, dithered.
void Libimagequant(benchmark::State& state, int w, int h) {
    // One thread: OpenMP comes with the peer's library (libgomp), so its
    // thread count is set through the loaded library.
    if (auto* set = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
    moxbench::Buffer rgba(size_t(w) * h * 4), out(size_t(w) * h);
    FillSource(rgba.data(), size_t(w) * h * 4);
    for (size_t i = 3; i < size_t(w) * h * 4; i += 4) rgba.data()[i] = 255;
    liq_attr* attr = liq_attr_create();
    liq_image* image = liq_image_create_rgba(attr, rgba.data(), w, h, 0);
    for (int r = 0; r < 4; ++r)
        for (int g = 0; g < 4; ++g)
            for (int b = 0; b < 4; ++b)
                liq_image_add_fixed_color(
                    image, liq_color{uint8_t(85 * r), uint8_t(85 * g), uint8_t(85 * b), 255});
    liq_result* result = nullptr;
    if (liq_image_quantize(image, attr, &result) != LIQ_OK) {
        state.SkipWithError("liq_image_quantize failed");
    } else {
        liq_set_dithering_level(result, 1.0f);
        moxbench::Run(state, w, h, int64_t{5} * w * h,
                      [&] { benchmark::DoNotOptimize(liq_write_remapped_image(result, image, out.data(), out.size())); });
        liq_result_destroy(result);
    }
    liq_image_destroy(image);
    liq_attr_destroy(attr);
}
#endif

}  // namespace

MOXBENCH_REGISTER(ReduceBitsBench) {
    const std::vector<std::pair<int, int>> mixed = {{0, 0}, {1, 0}, {1, 30}, {4, 0}, {4, 30}};
    RegisterPair<rb::Pair16u8u>("16u8u_C3R", rb::kLayoutC3, mixed, 9);
    RegisterPair<rb::Pair32f8u>("32f8u_C4R", rb::kLayoutC4, mixed, 20);
    RegisterPair<rb::Pair8u>("8u_AC4R", rb::kLayoutAC4, {{1, 0}, {2, 0}, {3, 0}}, 8);
    for (int kind : {0, 3}) {
        std::string family = "ReduceBits_8u1u_C1R_k";
        family += std::to_string(kind);
        moxbench::Register(family, "moxcc", OneBit(kind, false));
        moxbench::Register(family, "kernel-base", OneBit(kind, true));
        if (kind == 0) moxbench::RegisterCopyRate(family, 1.125);
    }
#if MOXBENCH_HAVE_LIBIMAGEQUANT
    moxbench::Register("ReduceBits_8u_AC4R_k1", "libimagequant", Libimagequant);
#endif
}
