// moxiDemosaicAHD_16u_C1C3R: the export, its checks and its driver.
#include "common/kernel_sets.h"
#include "demosaic_ahd/ahd16u.h"

namespace moxcc::ahd {

// Null pointers, image size and grid are checked first, then the rectangle is clipped and cut into
// regions that run one after another on the shared scratch buffer. The instruction set picks only
// the interior kernel, while edge regions go to AhdPhaseDispatch16u whatever isa is. The exported
// function supplies HostIsa(), and the inner functions take isa as a parameter.
constexpr KernelSets<AhdKernels<uint16_t>> kAhd16uKernels = {
    .base = {.interior = base::AhdInterior16u},
    .avx512 = {.interior = avx512::AhdInterior16u},
};

AhdInteriorKernel<uint16_t> AhdInterior16uFor(Isa isa) { return kAhd16uKernels.Select(isa).interior; }

Status AhdDriver16u(const uint16_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint16_t* dst,
                    int32_t dstStep, CfaGrid grid, uint16_t* buffer, int32_t bufferStep, Isa isa, AhdPlan* record) {
    // A pixel is 3 * 2 = 6 bytes, so with srcRoi.x = -2 the first written column lies 12 bytes
    // into its dst row. A non-null record receives the plan and no kernel runs.
    return AhdDrive<uint16_t>(src, srcRoi, srcSize, srcStep, dst, dstStep, grid, buffer, bufferStep,
                              AhdInterior16uFor(isa), AhdPhaseDispatch16u, record);
}

Status AhdCheckArgs16u(const uint16_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint16_t* dst,
                       int32_t dstStep, CfaGrid grid, uint16_t* buffer, int32_t bufferStep, Isa isa) {
    const Status s = AhdCheckArgs(src, dst, srcSize, grid, buffer);
    if (s != StatusOk) return s;
    return AhdDriver16u(src, srcRoi, srcSize, srcStep, dst, dstStep, grid, buffer, bufferStep, isa);
}

}  // namespace moxcc::ahd

extern "C" {

MOXCC_API Status moxiDemosaicAHD_16u_C1C3R(const uint16_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep,
                                           uint16_t* dst, int32_t dstStep, CfaGrid grid, uint16_t* buffer,
                                           int32_t bufferStep) {
    return moxcc::ahd::AhdCheckArgs16u(src, srcRoi, srcSize, srcStep, dst, dstStep, grid, buffer, bufferStep,
                                       moxcc::HostIsa());
}

}  // extern "C"
