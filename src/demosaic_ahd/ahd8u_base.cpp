// 8-bit AHD base kernels: the scalar core on the interior (no folding) and
// as the four rectangle kernels (mirrored reads), and their dispatcher.
#include "demosaic_ahd/ahd8u.h"
#include "demosaic_ahd/ahd_core.h"

namespace moxcc {

namespace base {
void AhdInterior8u(const uint8_t* src, int32_t srcStep, RoiRect interior, uint8_t* dst, int32_t dstStep,
                   uint8_t* buffer, int32_t bufferStep) {
    ahd::AhdInteriorScalar<uint8_t>(src, srcStep, interior, dst, dstStep, buffer, bufferStep);
}
}  // namespace base

namespace ahd {

void AhdPhaseDispatch8u(const uint8_t* src, int32_t srcStep, RoiRect region, uint8_t* dst, int32_t dstStep,
                        uint8_t* buffer, int32_t bufferStep, int32_t siteCode, int32_t lastColumn, int32_t lastRow) {
    AhdPhaseDispatch<uint8_t>(src, srcStep, region, dst, dstStep, buffer, bufferStep, siteCode, lastColumn, lastRow);
}

}  // namespace ahd
}  // namespace moxcc
