// Bit-depth reduction, base kernels: plain C++, one sample at a time, the
// forms of reduce_forms.h on ScalarOps. They are the reference of the vector
// code. Samples move through the base pixel I/O: rows of the plain and
// four-channel ordered kernels may start at any byte.
#include "common/pixel_io.h"
#include "reduce_bits/reduce_kernels.h"

namespace moxcc::base {

using namespace reduce_bits;

namespace {

using O = ScalarOps;

template <class P>
float OrderedWorkingSample(const typename P::Src* row, int64_t i) {
    return OrderedWorking<P, O>(WorkingValue<P>(LoadSample(row, i)));
}

// One threshold serves all channels of a pixel, so it is computed outside the channel loop.
template <class P, bool kRounded>
void OrderedPixels(const typename P::Src* src, typename P::Dst* dst, int width, int64_t y, const OrderedArgs<P>& a) {
    const int channels = LayoutChannels(a.layout), stride = LayoutStride(a.layout);
    const uint32_t rowOffset = NoiseRowOffset(y);
    for (int64_t x = 0; x < width; ++x) {
        // Both coordinates wrap at 4: without noise, row 5, pixel 6 takes a.thresholds[1][2].
        const float thr =
            a.noise.thresholds
                ? NoisyOrderedThreshold<O>(a.noise.thresholds[NoiseTableIndex(a.noise.index, x, rowOffset)],
                                           Bayer(static_cast<int>(y & 3), static_cast<int>(x & 3)), a.lv.step)
                : a.thresholds[y & 3][x & 3];
        for (int c = 0; c < channels; ++c) {
            // Counts samples, not pixels: with stride 3, channel 1 of pixel 2 is sample 7.
            const int64_t i = x * stride + c;
            const float v = OrderedWorkingSample<P>(src, i);
            StoreSample(dst, i, ToDst<P>(OrderedCode<P, kRounded, O>(v, thr, a.lv.step, a.lv.inv)));
        }
    }
}

// One row of error diffusion in the pull form; `above2` is null for
// Floyd-Steinberg.
template <class P, bool kFs>
void DiffusionRow(const DiffusionPass<P>& p, const typename P::Src* src, typename P::Dst* dst, const float* above2,
                  const float* above, float* current, uint32_t rowOffset) {
    const float half = p.lv.step * 0.5f;
    const Weights23 w = WeightsFor(p.kind);
    const float multiplier = kFs ? kInv16 : w.multiplier;
    for (int64_t x = 0; x < p.width; ++x) {
        const float s = WorkingValue<P>(LoadSample(src, x * p.stride));
        const auto a = [&](int d) { return above[x + d]; };
        // Reads errors of this same row, so pixels must run left to right and each error must be
        // stored before the next pixel. Cells from x on still hold values of an older row, so only
        // negative offsets give this row's errors.
        const auto c = [&](int d) { return current[x + d]; };
        float sum;
        if constexpr (kFs) {
            sum = FsSum<O>(a, c);
        } else {
            // above2 is read on this branch alone; with a null above2, kFs has to be true.
            sum = Sum23<O>(w, [&](int d) { return above2[x + d]; }, a, c);
        }
        const float v = Diffused<O>(s, sum, multiplier);
        const float thr =
            p.noise.thresholds ? p.noise.thresholds[NoiseTableIndex(p.noise.index, x, rowOffset)] : half;
        const Quantized<O> r = DiffusionQuantize<P, kFs, O>(v, thr, p.lv.step, p.lv.inv);
        current[x] = r.error;
        StoreSample(dst, x * p.stride, ToDst<P>(r.code));
    }
}

}  // namespace

template <class P>
void ReduceBitsKernels<P>::PlainRow(const S* src, D* dst, int width, int layout, const PlainLevels& lv) {
    if (layout == kLayoutAC4) {
        // Converts samples 4 x to 4 x + 2; the fourth destination sample keeps its value.
        for (int64_t x = 0; x < width; ++x)
            for (int64_t i = 4 * x; i < 4 * x + 3; ++i) StoreSample(dst, i, PlainSample<P>(LoadSample(src, i), lv));
        return;
    }
    // Channels need no telling apart here, so the row is one run of samples, counted in 64 bits
    // because width times stride can exceed an int.
    const int64_t n = int64_t{width} * LayoutStride(layout);
    for (int64_t i = 0; i < n; ++i) StoreSample(dst, i, PlainSample<P>(LoadSample(src, i), lv));
}

template <class P>
void ReduceBitsKernels<P>::OrderedRow(const S* src, D* dst, int width, int64_t y, const OrderedArgs<P>& a) {
    // Rounding needs all three: noise, a layout other than C4, and the pair's flag. The vector
    // kernels make the same choice, and the two must agree to give the same bytes.
    if (a.noise.thresholds && a.layout != kLayoutC4 && kOrderedNoiseRounds<P>) {
        OrderedPixels<P, true>(src, dst, width, y, a);
    } else {
        OrderedPixels<P, false>(src, dst, width, y, a);
    }
}

template <class P>
void DiffusionKernels<P>::Pass(const reduce_bits::DiffusionPass<P>& p) {
    // A local copy: the rotation below is not seen by the caller, which has to advance its own
    // pointers by the height before the next channel.
    float* rows[3] = {p.rows[0], p.rows[1], p.rows[2]};
    for (int64_t y = 0; y < p.height; ++y) {
        using S = typename P::Src;
        using D = typename P::Dst;
        // Steps are in bytes, hence the detour through uint8_t pointers.
        const S* s = reinterpret_cast<const S*>(reinterpret_cast<const uint8_t*>(p.src) + y * p.srcStep);
        D* d = reinterpret_cast<D*>(reinterpret_cast<uint8_t*>(p.dst) + y * p.dstStep);
        if (p.kind == kFloydSteinberg) {
            DiffusionRow<P, true>(p, s, d, nullptr, rows[0], rows[1], NoiseRowOffset(y));
            // The row just written becomes the row above, and the old one is overwritten next.
            std::swap(rows[0], rows[1]);
        } else {
            DiffusionRow<P, false>(p, s, d, rows[0], rows[1], rows[2], NoiseRowOffset(y));
            float* const oldest = rows[0];
            // Each row moves one place further up; the oldest, no longer needed, becomes the next
            // row to write. Clearing it is unnecessary as long as the sums read only cells already
            // rewritten.
            rows[0] = rows[1], rows[1] = rows[2], rows[2] = oldest;
        }
    }
}

#define MOXCC_REDUCE_BITS_INSTANCE(P) template struct ReduceBitsKernels<P>; template struct DiffusionKernels<P>;
MOXCC_REDUCE_BITS_FOR_EACH_PAIR(MOXCC_REDUCE_BITS_INSTANCE)
#undef MOXCC_REDUCE_BITS_INSTANCE

}  // namespace moxcc::base
