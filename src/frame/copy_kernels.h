// The movers behind the byte and plane copies, one set per code path
// (moxcc::base, moxcc::avx512). Both sets write the same bytes; the drivers
// pick a set by Isa and a mover by the decisions of copy_paths.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/isa.h"

namespace moxcc {

// A plane as the row routines see it; steps are signed byte distances.
struct PlaneArgs {
    const uint8_t* src;
    ptrdiff_t srcStep;
    uint8_t* dst;
    ptrdiff_t dstStep;
    int32_t w, h;
};

using ByteMover = void (*)(const uint8_t* src, uint8_t* dst, int32_t n);
using PlaneMover = void (*)(const PlaneArgs& p);

struct CopyKernels {
    ByteMover copyBytes, copyBytesStreaming, copyBytesBackward;
    PlaneMover copyPlaneNarrow, copyPlaneAligned, copyPlaneUnaligned, copyPlaneBackward,
        copyPlaneStreamingAligned, copyPlaneStreaming;
};

// Forward copy by the processor's repeated string move (the same code on
// every path); n at least 8.
void CopyBytesStringMove(const uint8_t* src, uint8_t* dst, int32_t n);

#define MOXCC_COPY_KERNELS_DECLARE                                                        \
    /* General copy, n >= 1, any alignment. */                                            \
    void CopyBytes(const uint8_t* src, uint8_t* dst, int32_t n);                          \
    /* Non-temporal 64-byte blocks; n a positive multiple of 64, dst 32-byte aligned. */  \
    void CopyBytesStreaming(const uint8_t* src, uint8_t* dst, int32_t n);                 \
    /* 64-byte blocks from the end; n a positive multiple of 64, dst + n 32-aligned. */   \
    void CopyBytesBackward(const uint8_t* src, uint8_t* dst, int32_t n);                  \
    void CopyPlaneNarrow(const PlaneArgs& p);           /* widths 1..511 */               \
    void CopyPlaneAligned(const PlaneArgs& p);          /* w, dst, dstStep % 32 == 0 */   \
    void CopyPlaneUnaligned(const PlaneArgs& p);        /* widths >= 127 */               \
    void CopyPlaneBackward(const PlaneArgs& p);         /* as Aligned, equal steps */     \
    void CopyPlaneStreamingAligned(const PlaneArgs& p); /* w % 32, dst, dstStep % 64 */   \
    void CopyPlaneStreaming(const PlaneArgs& p);        /* widths >= 127 */               \
    extern const CopyKernels kCopyKernels;

namespace base {
MOXCC_COPY_KERNELS_DECLARE
}  // namespace base
namespace avx512 {
MOXCC_COPY_KERNELS_DECLARE
}  // namespace avx512

#undef MOXCC_COPY_KERNELS_DECLARE

inline const CopyKernels& CopyKernelsFor(Isa isa) { return *Pick(isa, &base::kCopyKernels, &avx512::kCopyKernels); }

}  // namespace moxcc
