// AVX-512 kernels of the planar YCbCr 4:2:2 encoders: the leading blocks in
// the 16-bit floor form, 64 pixels per step, then 16-pixel blocks (the last
// one masked: 8 or 4 pixels for three-byte sources), then one masked block of
// the remaining pairs and the odd pixel in the exact forms.
#include "common/pixel_io_avx512.h"

#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace moxcc::avx512 {
namespace {

#include "ycbcr_encode/cbycr422_avx512_common.inc"

#include "ycbcr_encode/ycbcr422_planar_avx512_row.inc"

}  // namespace

void BgraToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<BgraSource>(src, dst, width);
}
void BgrToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<ThreeByteSource<false>>(src, dst, width);
}
void RgbToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<ThreeByteSource<true>>(src, dst, width);
}

}  // namespace moxcc::avx512
