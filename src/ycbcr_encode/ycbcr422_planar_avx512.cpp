// AVX-512 kernels of the planar YCbCr 4:2:2 encoders: the leading blocks in
// the 16-bit floor form, 64 pixels per step in 16-bit lanes (the last step
// masked), then one masked block of the remaining pairs and the odd pixel in
// the exact forms (ycbcr422_planar_avx512_row.inc).
#include "common/pixel_io_avx512.h"

#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace moxcc::avx512 {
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

}  // namespace moxcc::avx512
