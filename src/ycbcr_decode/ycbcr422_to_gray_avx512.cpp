// Packed 4:2:2 to grey, AVX-512 kernels (F/BW/DQ/VL): the row kernel of
// ycbcr422_to_gray_avx512.inc, the luma bytes by a pack and a qword permute.
#include "common/pixel_io_avx512.h"
#include "ycbcr_decode/ycbcr422_to_gray.h"

namespace moxcc::avx512 {

namespace {
#include "ycbcr_decode/ycbcr422_to_gray_avx512.inc"
}  // namespace

void YCbCr422ToGrayRow(const uint8_t* const* src, uint8_t* const* dst, int w) {
    gray::Row<LineStore::kAligned>(src[0], dst[0], w);
}
void YCbCr422ToGrayStreamingRow(const uint8_t* const* src, uint8_t* const* dst, int w) {
    gray::Row<LineStore::kStreaming>(src[0], dst[0], w);
}

}  // namespace moxcc::avx512
