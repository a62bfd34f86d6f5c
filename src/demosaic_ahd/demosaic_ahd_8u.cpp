// moxiDemosaicAHD_8u_C1C3R: the export, its checks and its driver.
#include "demosaic_ahd/ahd8u.h"

namespace moxcc::ahd {

AhdInteriorKernel<uint8_t> AhdInterior8uFor(Isa isa) {
    return Pick<AhdInteriorKernel<uint8_t>>(isa, base::AhdInterior8u, avx512::AhdInterior8u);
}

Status AhdDriver8u(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                   CfaGrid grid, uint8_t* buffer, int32_t bufferStep, Isa isa, AhdPlan* record) {
    return AhdDrive<uint8_t>(src, srcRoi, srcSize, srcStep, dst, dstStep, grid, buffer, bufferStep,
                             AhdInterior8uFor(isa), AhdPhaseDispatch8u, record);
}

Status AhdCheckArgs8u(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint8_t* dst,
                      int32_t dstStep, CfaGrid grid, uint8_t* buffer, int32_t bufferStep, Isa isa) {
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
