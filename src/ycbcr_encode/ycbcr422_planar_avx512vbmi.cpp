// Planar YCbCr 4:2:2 encoders on the VBMI code path: the AVX-512 row kernel
// (ycbcr422_planar_avx512_row.inc), the three- and four-byte pixels split by
// the pixel I/O's byte permutes. Same bytes as the base kernels.
#include "common/pixel_io_avx512.h"

#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace moxcc::avx512vbmi {
namespace {

#include "ycbcr_encode/cbycr422_avx512_common.inc"
#include "ycbcr_encode/ycbcr422_planar_avx512_row.inc"

}  // namespace

void BgraToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<4, false>(src, dst, width);
}
void BgrToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<3, false>(src, dst, width);
}
void RgbToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<3, true>(src, dst, width);
}

}  // namespace moxcc::avx512vbmi
