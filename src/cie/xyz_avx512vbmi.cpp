// The 8-bit RGB to XYZ kernels of the VBMI forms on the VBMI path: the
// samples moved by byte permutes (the pixel I/O in a VBMI file), the sums
// formed by VNNI dot products. Same bytes as the base and AVX-512 kernels.
#include "common/intrinsics.h"
#include "common/pixel_io_avx512.h"
#include "cie/xyz_forms.h"

namespace moxcc::avx512vbmi {

#include "common/float_ops_avx512.inc"
#include "common/lanes_avx512.inc"

namespace {

#include "cie/cie_avx512.inc"
#include "cie/xyz_8u_avx512.inc"

bool RowPartlyOverlaps(const uint8_t* src, const uint8_t* dst, int64_t bytes) {
    return RowsOverlapPartly(src, bytes, dst, bytes);
}

}  // namespace

void RGBToXYZ_8u_C3Row_VBMI(const uint8_t* const* src, uint8_t* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], 3 * int64_t{w})) return base::RGBToXYZ_8u_C3Row_VBMI(src, dst, w);
    xyz8::Span<Layout::kC3, Fourth::kKeep, true>(src[0], dst[0], 0, w);
}
void RGBToXYZ_8u_AC4Row_VBMI(const uint8_t* const* src, uint8_t* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], 4 * int64_t{w})) return base::RGBToXYZ_8u_AC4Row_VBMI(src, dst, w);
    xyz8::Span<Layout::kAC4, Fourth::kZero, true>(src[0], dst[0], 0, w);
}

}  // namespace moxcc::avx512vbmi
