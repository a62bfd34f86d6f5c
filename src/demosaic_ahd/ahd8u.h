// AHD demosaicing of 8-bit CFA images: the kernels and the driver of
// moxiDemosaicAHD_8u_C1C3R.
//
// The interior kernel runs on the interior rectangle of the cut (ahd_cut.h)
// and exists in base code (the scalar core of ahd_core.h without folding:
// the bytes of the R-origin rectangle kernel) and in AVX-512 code with the
// same bytes; the four rectangle kernels, one per origin code, are the
// scalar core with folded source reads.
#pragma once

#include <cstdint>

#include "demosaic_ahd/ahd_cut.h"
#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc {

namespace base {
void AhdInterior8u(const uint8_t* src, int32_t srcStep, RoiRect interior, uint8_t* dst, int32_t dstStep,
                   uint8_t* buffer, int32_t bufferStep);
}  // namespace base

namespace avx512 {
void AhdInterior8u(const uint8_t* src, int32_t srcStep, RoiRect interior, uint8_t* dst, int32_t dstStep,
                   uint8_t* buffer, int32_t bufferStep);
}  // namespace avx512

namespace ahd {

// Calls the rectangle kernel of `siteCode` (the code of the region's first
// pixel); a code above 3 calls nothing.
void AhdPhaseDispatch8u(const uint8_t* src, int32_t srcStep, RoiRect region, uint8_t* dst, int32_t dstStep,
                        uint8_t* buffer, int32_t bufferStep, int32_t siteCode, int32_t lastColumn, int32_t lastRow);

// The interior kernel `isa` runs.
AhdInteriorKernel<uint8_t> AhdInterior8uFor(Isa isa);

// Clips and cuts srcRoi and runs the pieces; the interior on `isa`'s code.
// With `record`, the calls are recorded there in place of being made (a
// test seam). Always StatusOk.
Status AhdDriver8u(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                   CfaGrid grid, uint8_t* buffer, int32_t bufferStep, Isa isa, AhdPlan* record = nullptr);

// The checks, then the driver.
Status AhdCheckArgs8u(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep, uint8_t* dst,
                      int32_t dstStep, CfaGrid grid, uint8_t* buffer, int32_t bufferStep, Isa isa);

}  // namespace ahd
}  // namespace moxcc
