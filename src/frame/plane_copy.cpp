// The checked plane copy and its dispatch over the row-copy routines.
#include <emmintrin.h>

#include "frame/copy.h"
#include "frame/copy_kernels.h"
#include "frame/copy_paths.h"

namespace moxcc {

// Expects non-null pointers and w, h of at least 1, which PlaneCopy checks first.
void PlaneCopyDispatch(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t w, int32_t h,
                       Isa isa) {
    const PlaneArgs p{src, srcStep, dst, dstStep, w, h};
    const PlaneGeometry g{reinterpret_cast<uintptr_t>(src), srcStep, reinterpret_cast<uintptr_t>(dst), dstStep, w, h};
    const CopyKernels& k = CopyKernelsFor(isa);  // which code: speed only
    // The cache query runs only if the choice needs it: a padded 1920 by 1080 plane has 2073600
    // bytes, below kPlaneStreamMinArea, and never asks.
    switch (ChoosePlanePath(g, AskMaxCacheSize)) {
        case PlanePath::kByteCopyLarge:
            ByteCopyLarge(src, dst, static_cast<int32_t>(int64_t{w} * h), isa);  // area fits: see the path rule
            break;
        case PlanePath::kNarrow: k.copyPlaneNarrow(p); break;
        case PlanePath::kUnaligned: k.copyPlaneUnaligned(p); break;
        case PlanePath::kBackward: k.copyPlaneBackward(p); break;
        case PlanePath::kAligned: k.copyPlaneAligned(p); break;
        case PlanePath::kStreamingAligned:
            k.copyPlaneStreamingAligned(p);
            // Non-temporal stores are weakly ordered and the row movers do not fence, so one fence
            // here orders the whole plane before later stores.
            _mm_sfence();
            break;
        case PlanePath::kStreaming:
            k.copyPlaneStreaming(p);
            _mm_sfence();
            break;
    }
}

Status PlaneCopy(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roi, Isa isa) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    // A zero width must stop here, since NarrowRowFor would answer it with the one-byte mover.
    // Steps are not checked; negative ones walk the rows upward in memory.
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    PlaneCopyDispatch(src, srcStep, dst, dstStep, roi.width, roi.height, isa);
    return StatusOk;
}

}  // namespace moxcc
