// Bit-depth reduction: the drivers behind the 32 multi-level ReduceBits
// exports, called after the checks, and the buffer-size query's arithmetic.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "frame/isa.h"
#include "moxcc.h"
#include "reduce_bits/reduce_kernels.h"

namespace moxcc::reduce_bits {

// One export call after its checks: byte steps as the caller gave them,
// `layout` the export's ReduceLayoutCode.
template <class P>
struct ReduceCall {
    const typename P::Src* src;
    int srcStep;
    typename P::Dst* dst;
    int dstStep;
    RoiSize roi;
    int noise, ditherKind, levels, layout;
    uint8_t* buffer;
};

template <class P>
using ReduceImage = Image<SrcSide<typename P::Src, 1>, DstSide<typename P::Dst, 1>>;

// Picks the driver by kind, noise and layout, with the step form it takes:
// byte steps for the plain kernel and the four-channel ordered dither,
// element steps (the byte step shifted, a remainder dropped) for the rest.
template <class P>
Status ReduceBits(const ReduceCall<P>& c, Isa isa);

// The drivers. `buffer` is the caller's work buffer (tested for null by the
// drivers that use it).
template <class P>
Status ReducePlain(const ReduceImage<P>& img, int maxLevel, int layout, Isa isa);
template <class P>
Status ReduceOrdered(const ReduceImage<P>& img, int maxLevel, int noise, int layout, uint8_t* buffer, Isa isa);
template <class P>
Status ReduceDiffusion(const ReduceImage<P>& img, int maxLevel, int noise, int layout, int ditherKind,
                       uint8_t* buffer, Isa isa);

// The kernel sets of a pair.
template <class P>
const KernelSets<ReduceKernels<P>>& ReduceKernelSets();

// The work buffer a call needs, in bytes, for `width` pixels: 0 for kind 0
// and for kind 4 without noise; two (Floyd-Steinberg) or three error rows
// of width + 2 or width + 4 floats, 6272 bytes of noise tables and states
// with noise, and 64 bytes to align the base. Computed in 64 bits.
int64_t ReduceBufferSize(int64_t width, int noise, int ditherKind);

}  // namespace moxcc::reduce_bits
