// Bit-depth reduction, AVX-512 kernels (F/BW/DQ/VL) of the plain
// quantisation and the ordered dither: the forms of reduce_forms.h on 16
// lanes, 16 pixels (plain C1, C3, C4: 16 samples) a block through the pixel
// I/O, the last block masked; the same bytes as the base kernels. The error
// diffusion's kernels are in diffusion_avx512.cpp.
#include "common/float_ops.h"
#include "common/intrinsics.h"
#include "common/pixel_io_avx512.h"
#include "reduce_bits/reduce_kernels.h"

namespace moxcc::avx512 {

#include "common/float_ops_avx512.inc"
#include "common/lanes_avx512.inc"

namespace {

#include "reduce_bits/reduce_ops_avx512.inc"

using namespace reduce_bits;
using O = VectorOps;

// Source samples in 32-bit lanes: floats as they are, integers widened.
template <class S>
using LaneOf = std::conditional_t<std::is_same_v<S, float>, float, int32_t>;
template <Layout L, class P>
using SrcIo = PixelIo<L, typename P::Src, LaneOf<typename P::Src>>;
template <Layout L, class P>
using DstIo = PixelIo<L, typename P::Dst, int32_t>;

// The working value of 16 samples, as WorkingValue: signed 16-bit samples
// moved up by 32768 (exactly, in integers).
template <class P, class R>
__m512 Working(R lanes) {
    if constexpr (P::kFloatSource) return lanes;
    else if constexpr (P::kSignedSource) return _mm512_cvtepi32_ps(_mm512_add_epi32(lanes, _mm512_set1_epi32(32768)));
    else return _mm512_cvtepi32_ps(lanes);
}

// The plain fraction of 16 samples, as PlainFraction.
template <class P, class R>
__m512 Fraction(R lanes) {
    if constexpr (P::kFloatSource) return ClampFloatSample<O>(lanes);
    else return _mm512_mul_ps(Working<P>(lanes), _mm512_set1_ps(sizeof(typename P::Src) == 1 ? kInv255 : kInv65535));
}

// Prefetches the lines ahead of a run read `kBlockBytes` a step: every
// step for blocks of a line or more, else at the steps that start a line.
template <int64_t kBlockBytes>
[[gnu::always_inline]] inline void PrefetchRun(const void* p, int64_t block, int64_t bytesLeft) {
    if constexpr (kBlockBytes >= 64) {
        PrefetchAhead<static_cast<int>(kBlockBytes / 64)>(p, bytesLeft);
    } else if (block % (64 / kBlockBytes) == 0) {
        PrefetchAhead<1>(p, bytesLeft);
    }
}

struct PlainConstants {
    __m512 lf, inv, half;
};

template <Layout L, class P>
[[gnu::flatten]] void PlainRun(const typename P::Src* src, typename P::Dst* dst, int64_t pixels, PlainConstants k) {
    using In = SrcIo<L, P>;
    using Out = DstIo<L, P>;
    constexpr int kC = L == Layout::kC1 ? 1 : 4;  // samples per pixel in memory
    for (int64_t x = 0; x < pixels; x += 16) {
        const int n = static_cast<int>(pixels - x < 16 ? pixels - x : 16);
        PrefetchRun<16 * kC * int64_t{sizeof(*src)}>(src + kC * x, x / 16, (pixels - x) * kC * int64_t{sizeof(*src)});
        const typename In::Pixels s = In::Load(src + kC * x, n);
        typename Out::Pixels r;
        for (int c = 0; c < In::kChannels; ++c) r.c[c] = PlainCode<P, O>(Fraction<P>(s.c[c]), k.lf, k.inv, k.half);
        if constexpr (L == Layout::kAC4) {
            Out::template StoreSaturated<Fourth::kKeep>(dst + kC * x, r, n);
        } else {
            Out::StoreSaturated(dst + kC * x, r, n);
        }
    }
}

// ------------------------------------------------------------ ordered

// The thresholds of pixels x .. x + 15 (x a multiple of 16) of row y.
struct RowThresholds {
    __m512 fixed;      // without noise: T[y & 3][lane & 3]
    __m512 bayer;      // with noise: Bayer[y & 3][lane & 3]
    __m512i rowLanes;  // with noise: 2 y + lane
};

template <bool kNoise, class P>
__m512 Thresholds(const RowThresholds& t, const OrderedArgs<P>& a, int64_t x) {
    if constexpr (!kNoise) {
        return t.fixed;
    } else {
        const __m512i table = _mm512_cvtepu16_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.noise.index + (x & 1023))));
        const __m512i idx = _mm512_and_si512(
            _mm512_add_epi32(_mm512_add_epi32(table, t.rowLanes), _mm512_set1_epi32(static_cast<int32_t>(x))),
            _mm512_set1_epi32(1023));
        const __m512 noise = _mm512_i32gather_ps(idx, a.noise.thresholds, 4);
        return NoisyOrderedThreshold<O>(noise, t.bayer, _mm512_set1_ps(a.lv.step));
    }
}

template <class P>
RowThresholds MakeRowThresholds(const OrderedArgs<P>& a, int64_t y) {
    const int phase = static_cast<int>(y & 3);
    RowThresholds t;
    t.fixed = _mm512_broadcast_f32x4(_mm_loadu_ps(a.thresholds[phase]));
    t.bayer = _mm512_castsi512_ps(
        _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kBayerBits[phase]))));
    t.rowLanes = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(NoiseRowOffset(y))),
                                  _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    return t;
}

// C1, C3 and AC4: 16 pixels a block, one register per channel.
template <Layout L, bool kNoise, bool kRounded, class P>
[[gnu::flatten]] void OrderedPixels(const typename P::Src* src, typename P::Dst* dst, int width, int64_t y,
                                    const OrderedArgs<P>& a) {
    using In = SrcIo<L, P>;
    using Out = DstIo<L, P>;
    constexpr int kC = LayoutStride(L == Layout::kC1 ? kLayoutC1 : L == Layout::kC3 ? kLayoutC3 : kLayoutC4);
    const RowThresholds t = MakeRowThresholds(a, y);
    const __m512 step = _mm512_set1_ps(a.lv.step), inv = _mm512_set1_ps(a.lv.inv);
    for (int64_t x = 0; x < width; x += 16) {
        const int n = static_cast<int>(width - x < 16 ? width - x : 16);
        PrefetchRun<16 * kC * int64_t{sizeof(*src)}>(src + kC * x, x / 16, (width - x) * kC * int64_t{sizeof(*src)});
        const typename In::Pixels s = In::Load(src + kC * x, n);
        const __m512 thr = Thresholds<kNoise>(t, a, x);
        typename Out::Pixels r;
        for (int c = 0; c < In::kChannels; ++c)
            r.c[c] = OrderedCode<P, kRounded, O>(OrderedWorking<P, O>(Working<P>(s.c[c])), thr, step, inv);
        if constexpr (L == Layout::kAC4) {
            Out::template StoreSaturated<Fourth::kKeep>(dst + kC * x, r, n);
        } else {
            Out::StoreSaturated(dst + kC * x, r, n);
        }
    }
}

// C4: every sample of a pixel takes its threshold, so the row is a run of
// samples, four pixels a register, their thresholds spread from the 16
// pixels' ones by a permute: no transposes.
template <bool kNoise, class P>
[[gnu::flatten]] void OrderedC4(const typename P::Src* src, typename P::Dst* dst, int width, int64_t y,
                                const OrderedArgs<P>& a) {
    using In = SrcIo<Layout::kC1, P>;
    using Out = DstIo<Layout::kC1, P>;
    const RowThresholds t = MakeRowThresholds(a, y);
    const __m512 step = _mm512_set1_ps(a.lv.step), inv = _mm512_set1_ps(a.lv.inv);
    // Lane k of quarter j: pixel 4 j + k / 4.
    const __m512i spread = _mm512_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    const int64_t samples = 4 * int64_t{width};
    for (int64_t x = 0; x < width; x += 16) {
        PrefetchRun<64 * int64_t{sizeof(*src)}>(src + 4 * x, x / 16, (samples - 4 * x) * int64_t{sizeof(*src)});
        const __m512 thr = Thresholds<kNoise>(t, a, x);
        for (int j = 0; j < 4; ++j) {
            const int64_t at = 4 * x + 16 * j;
            if (at >= samples) break;
            const int n = static_cast<int>(samples - at < 16 ? samples - at : 16);
            const __m512 tj = _mm512_permutexvar_ps(_mm512_add_epi32(spread, _mm512_set1_epi32(4 * j)), thr);
            const typename In::Pixels s = In::Load(src + at, n);
            typename Out::Pixels r;
            r.c[0] = OrderedCode<P, false, O>(OrderedWorking<P, O>(Working<P>(s.c[0])), tj, step, inv);
            Out::StoreSaturated(dst + at, r, n);
        }
    }
}

template <Layout L, class P>
void OrderedLayout(const typename P::Src* src, typename P::Dst* dst, int width, int64_t y, const OrderedArgs<P>& a) {
    if constexpr (L == Layout::kC4) {
        // The four-channel kernels cut, with noise too.
        if (a.noise.thresholds) OrderedC4<true>(src, dst, width, y, a);
        else OrderedC4<false>(src, dst, width, y, a);
    } else if (!a.noise.thresholds) {
        OrderedPixels<L, false, false>(src, dst, width, y, a);
    } else if constexpr (kOrderedNoiseRounds<P>) {
        OrderedPixels<L, true, true>(src, dst, width, y, a);
    } else {
        OrderedPixels<L, true, false>(src, dst, width, y, a);
    }
}

}  // namespace

template <class P>
void ReduceBitsKernels<P>::PlainRow(const S* src, D* dst, int width, int layout, const PlainLevels& lv) {
    const PlainConstants k = {_mm512_set1_ps(lv.lf), _mm512_set1_ps(lv.inv), _mm512_set1_ps(lv.half)};
    if (layout == kLayoutAC4) {
        PlainRun<Layout::kAC4, P>(src, dst, width, k);
    } else {
        // C1, C3 and C4: one run of samples.
        PlainRun<Layout::kC1, P>(src, dst, int64_t{width} * LayoutStride(layout), k);
    }
}

template <class P>
void ReduceBitsKernels<P>::OrderedRow(const S* src, D* dst, int width, int64_t y, const OrderedArgs<P>& a) {
    switch (a.layout) {
        case kLayoutC1: return OrderedLayout<Layout::kC1>(src, dst, width, y, a);
        case kLayoutC3: return OrderedLayout<Layout::kC3>(src, dst, width, y, a);
        case kLayoutAC4: return OrderedLayout<Layout::kAC4>(src, dst, width, y, a);
        default: return OrderedLayout<Layout::kC4>(src, dst, width, y, a);
    }
}

#define MOXCC_REDUCE_BITS_INSTANCE(P) template struct ReduceBitsKernels<P>;
MOXCC_REDUCE_BITS_FOR_EACH_PAIR(MOXCC_REDUCE_BITS_INSTANCE)
#undef MOXCC_REDUCE_BITS_INSTANCE

}  // namespace moxcc::avx512
