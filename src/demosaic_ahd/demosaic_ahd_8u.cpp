// moxiDemosaicAHD_8u_C1C3R: the export, its checks and its driver.
#include "common/kernel_sets.h"
#include "demosaic_ahd/ahd8u.h"

namespace moxcc::ahd {

// Rejected arguments return their status before anything is written; accepted ones are planned as
// an interior and edge regions, then run in plan order. The table entry chosen by isa serves the
// interior alone, and AhdPhaseDispatch8u takes the rest.
constexpr KernelSets<AhdKernels<uint8_t>> kAhd8uKernels = {
    .base = {.interior = base::AhdInterior8u},
    .avx512 = {.interior = avx512::AhdInterior8u},
};

AhdInteriorKernel<uint8_t> AhdInterior8uFor(Isa isa) { return kAhd8uKernels.Select(isa).interior; }

Status AhdDriver8u(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                   CfaGrid grid, uint8_t* buffer, int32_t bufferStep, Isa isa, AhdPlan* record) {
    // For a whole 12x12 image, BGGR has an R site at (5, 5) and gives a 2x2 interior plus four
    // strips. RGGB has B there, so x0 moves to 6, one column remains, and the whole clip becomes
    // one dispatcher region.
    return AhdDrive<uint8_t>(src, srcRoi, srcSize, srcStep, dst, dstStep, grid, buffer, bufferStep,
                             AhdInterior8uFor(isa), AhdPhaseDispatch8u, record);
}

Status AhdCheckArgs8u(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint8_t* dst,
                      int32_t dstStep, CfaGrid grid, uint8_t* buffer, int32_t bufferStep, Isa isa) {
    // This must precede the driver, because planning uses grid to index a four-entry table.
    const Status s = AhdCheckArgs(src, dst, srcSize, grid, buffer);
    if (s != StatusOk) return s;
    return AhdDriver8u(src, srcRoi, srcSize, srcStep, dst, dstStep, grid, buffer, bufferStep, isa);
}

}  // namespace moxcc::ahd

extern "C" {

MOXCC_API Status moxiDemosaicAHD_8u_C1C3R(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep,
                                          uint8_t* dst, int32_t dstStep, CfaGrid grid, uint8_t* buffer,
                                          int32_t bufferStep) {
    return moxcc::ahd::AhdCheckArgs8u(src, srcRoi, srcSize, srcStep, dst, dstStep, grid, buffer, bufferStep,
                                      moxcc::HostIsa());
}

}  // extern "C"
