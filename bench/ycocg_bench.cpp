// YCoCg, single-threaded on this processor's path, beside its base code
// ("kernel-base") and the copy rate for the same traffic (no Debian package
// converts YCoCg): moxiBGRToYCoCg_Rev_8u16s_C3P3R, moxiYCoCgToBGR_Rev_16s8u_P3C3R,
// moxiBGRToYCoCg_8u16s_C3P3R, moxiYCoCgToBGR_16s8u_P3C3R, moxiRGBToYCoCg_8u_C3P3R,
// moxiYCoCgToRGB_8u_P3C3R, and moxiSBGRToYCoCg_16s32s_C3P3R and
// moxiYCoCgToSBGR_32s16s_P3C3R with 64-byte aligned rows (streamed) and with
// steps 2 bytes longer ("_oddstep": rows on every other 16-byte offset, most
// of them not streamed). Compare medians of interleaved runs:
//   moxcc_bench --benchmark_filter=YCoCg --benchmark_repetitions=8
//               --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <string>

#include "bench_support.h"
#include "frame/isa.h"
#include "moxcc.h"
#include "ycocg/ycocg_forms.h"

namespace {

namespace ycocg = moxcc::ycocg;

// Pixels of P (C3) and three planes of S, rows `pad` bytes longer than their samples.
template <class P, class S>
struct Frame {
    // The steps must stay declared above the buffers: members are initialised in declaration
    // order, and the buffer sizes are computed from them. For int16 pixels, int32 planes, w = 100
    // and pad = 2, pixelStep is 100 * 3 * 2 + 2 = 602 and planeStep is 100 * 4 + 2 = 402.
    int pixelStep, planeStep;
    moxbench::Buffer pixels, y, co, cg;
    Frame(int w, int h, int pad)
        : pixelStep(w * 3 * int(sizeof(P)) + pad),
          planeStep(w * int(sizeof(S)) + pad),
          pixels(size_t(pixelStep) * h),
          y(size_t(planeStep) * h),
          co(size_t(planeStep) * h),
          cg(size_t(planeStep) * h) {}
    P* Pixels() const { return reinterpret_cast<P*>(pixels.data()); }
    // Plane order is Y, Co, Cg, as the exports take it; an index other than 0 or 1 gives Cg.
    S* Plane(int i) const { return reinterpret_cast<S*>((i == 0 ? y : i == 1 ? co : cg).data()); }
};

// E and Export must name the same conversion. The compiler checks only that the pointer types fit,
// so a plain form paired with a reversible export of the same types would build and compare two
// different conversions.
template <ycocg::Fwd E, auto Export>
void RegisterForward(const std::string& family, int pad, double bytesPerPixel) {
    using P = typename ycocg::ForwardOf<E>::Pixel;
    using S = typename ycocg::ForwardOf<E>::Sample;
    for (bool base : {false, true}) {
        // Captures by value, so the body keeps its own base and pad after this loop and function
        // have ended.
        moxbench::Register(family, base ? "kernel-base" : "moxcc", [=](benchmark::State& state, int w, int h) {
            // Allocated outside the callable given to Run, which holds only the conversion.
            Frame<P, S> f(w, h, pad);
            S* const dst[3] = {f.Plane(0), f.Plane(1), f.Plane(2)};
            // The product starts with a double, so w * h is never formed in int.
            moxbench::Run(state, w, h, int64_t(bytesPerPixel * w * h), [&] {
                if (base) {
                    ycocg::Forward<E>(ycocg::ForwardImageOf(f.Pixels(), f.pixelStep, dst, f.planeStep, {w, h}),
                                      moxcc::Isa::kBase);
                } else {
                    benchmark::DoNotOptimize(Export(f.Pixels(), f.pixelStep, dst, f.planeStep, RoiSize{w, h}));
                }
            });
        });
    }
    moxbench::RegisterCopyRate(family, bytesPerPixel);
}

// Mirror of RegisterForward: the planes are now the source and the pixels the destination, with
// the same pairing rule for E and Export.
template <ycocg::Inv E, auto Export>
void RegisterInverse(const std::string& family, int pad, double bytesPerPixel) {
    using P = typename ycocg::InverseOf<E>::Pixel;
    using S = typename ycocg::InverseOf<E>::Sample;
    for (bool base : {false, true}) {
        moxbench::Register(family, base ? "kernel-base" : "moxcc", [=](benchmark::State& state, int w, int h) {
            Frame<P, S> f(w, h, pad);
            const S* const src[3] = {f.Plane(0), f.Plane(1), f.Plane(2)};
            moxbench::Run(state, w, h, int64_t(bytesPerPixel * w * h), [&] {
                if (base) {
                    ycocg::Inverse<E>(ycocg::InverseImageOf(src, f.planeStep, f.Pixels(), f.pixelStep, {w, h}), 0,
                                      moxcc::Isa::kBase);
                } else {
                    benchmark::DoNotOptimize(Export(src, f.planeStep, f.Pixels(), f.pixelStep, RoiSize{w, h}));
                }
            });
        });
    }
    moxbench::RegisterCopyRate(family, bytesPerPixel);
}

}  // namespace

MOXBENCH_REGISTER(YCoCgBench) {
    using ycocg::Fwd;
    using ycocg::Inv;
    // Traffic is bytes read plus written per pixel: 3 one-byte samples and 3 int16 samples give 3
    // + 6 = 9.
    RegisterForward<Fwd::kRevBGR_8u16s_C3, moxiBGRToYCoCg_Rev_8u16s_C3P3R>("BGRToYCoCg_Rev_8u16s_C3P3R", 0, 9);
    RegisterInverse<Inv::kRevBGR_16s8u_C3, moxiYCoCgToBGR_Rev_16s8u_P3C3R>("YCoCgToBGR_Rev_16s8u_P3C3R", 0, 9);
    RegisterForward<Fwd::kBGR_8u16s_C3, moxiBGRToYCoCg_8u16s_C3P3R>("BGRToYCoCg_8u16s_C3P3R", 0, 9);
    RegisterInverse<Inv::kBGR_16s8u_C3, moxiYCoCgToBGR_16s8u_P3C3R>("YCoCgToBGR_16s8u_P3C3R", 0, 9);
    // Bytes on both sides: 3 + 3 = 6.
    RegisterForward<Fwd::kRGB_8u_C3, moxiRGBToYCoCg_8u_C3P3R>("RGBToYCoCg_C3P3R", 0, 6);
    RegisterInverse<Inv::kRGB_8u_C3, moxiYCoCgToRGB_8u_P3C3R>("YCoCgToRGB_P3C3R", 0, 6);
    // Three int16 samples and three int32 samples: 6 + 12 = 18.
    RegisterForward<Fwd::kSBGR_16s32s_C3, moxiSBGRToYCoCg_16s32s_C3P3R>("SBGRToYCoCg_16s32s_C3P3R", 0, 18);
    // With w a multiple of 8, both steps (6w + 2 and 4w + 2) are 2 modulo 16, so only one row in
    // eight can start on the 16-byte boundary streaming needs. The padding is not counted in the
    // 18.
    RegisterForward<Fwd::kSBGR_16s32s_C3, moxiSBGRToYCoCg_16s32s_C3P3R>("SBGRToYCoCg_16s32s_C3P3R_oddstep", 2, 18);
    RegisterInverse<Inv::kSBGR_32s16s_C3, moxiYCoCgToSBGR_32s16s_P3C3R>("YCoCgToSBGR_32s16s_P3C3R", 0, 18);
    RegisterInverse<Inv::kSBGR_32s16s_C3, moxiYCoCgToSBGR_32s16s_P3C3R>("YCoCgToSBGR_32s16s_P3C3R_oddstep", 2, 18);
}
