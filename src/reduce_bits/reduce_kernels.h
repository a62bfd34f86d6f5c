// Bit-depth reduction: the kernels' arguments, the kernel-set type and the
// kernels of each code path. Three kernels per type pair:
//   PlainRow       one row of plain quantisation (C1, C3, C4 as one run of
//                  samples; AC4 three samples of every four);
//   OrderedRow     one row of the ordered dither, with or without noise;
//   Pass           one channel pass of error diffusion over every row of the
//                  ROI (the passes chain through the error rows).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/kernel_sets.h"
#include "reduce_bits/reduce_forms.h"

namespace moxcc::reduce_bits {

template <class P>
struct OrderedArgs {
    int layout = 0;                // ReduceLayoutCode
    Levels lv = {};                // levelStep, levelStepInv
    float thresholds[4][4] = {};  // fl(levelStep * Bayer), used without noise
    NoiseTables noise = {};       // with noise: the tables (thresholds non-null)
};

// One channel pass of error diffusion. Rows of `src` and `dst` are `srcStep`
// and `dstStep` bytes apart, both pointing at this channel's sample of pixel
// 0; a pixel is `stride` samples. `rows` are the error rows' pixel 0 in their
// roles for the pass's first row: Floyd-Steinberg {errAbove, errCurrent},
// kinds 2 and 3 {errAbove2, errAbove, errCurrent}; the kernel rotates them
// after every row as the driver does between passes.
template <class P>
struct DiffusionPass {
    const typename P::Src* src;
    ptrdiff_t srcStep;
    typename P::Dst* dst;
    ptrdiff_t dstStep;
    int width, height, stride;
    int kind;  // 1, 2 or 3
    Levels lv;
    NoiseTables noise;  // with noise: the tables (thresholds non-null)
    float* rows[3];
};

template <class P>
struct ReduceKernels {
    void (*plain)(const typename P::Src* src, typename P::Dst* dst, int width, int layout, const PlainLevels& lv);
    void (*ordered)(const typename P::Src* src, typename P::Dst* dst, int width, int64_t y, const OrderedArgs<P>& a);
    void (*diffuse)(const DiffusionPass<P>& pass);
};

}  // namespace moxcc::reduce_bits

// The kernels of each code path, one instantiation per type pair.
#define MOXCC_REDUCE_BITS_KERNELS                                                                             \
    template <class P>                                                                                        \
    struct ReduceBitsKernels {                                                                                \
        using S = typename P::Src;                                                                            \
        using D = typename P::Dst;                                                                            \
        static void PlainRow(const S* src, D* dst, int width, int layout, const reduce_bits::PlainLevels& lv); \
        static void OrderedRow(const S* src, D* dst, int width, int64_t y, const reduce_bits::OrderedArgs<P>& a); \
    };                                                                                                        \
    template <class P>                                                                                        \
    struct DiffusionKernels {                                                                                 \
        static void Pass(const reduce_bits::DiffusionPass<P>& pass);                                          \
    };
namespace moxcc::base {
MOXCC_REDUCE_BITS_KERNELS
}  // namespace moxcc::base
namespace moxcc::avx512 {
MOXCC_REDUCE_BITS_KERNELS
}  // namespace moxcc::avx512
#undef MOXCC_REDUCE_BITS_KERNELS
