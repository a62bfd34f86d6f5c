// Packed 4:2:2 to grey, AVX-512 kernel (F/BW/DQ/VL): 32 pixels a block, the
// low byte of every 16-bit pixel kept (vpmovwb); the last block reads up to
// the last pixel's luma byte and writes its pixels only.
#include <algorithm>

#include "common/pixel_io_avx512.h"
#include "ycbcr_decode/ycbcr422_to_gray.h"

namespace moxcc::avx512 {

[[gnu::flatten]] void YCbCr422ToGrayRow(const uint8_t* const* src, uint8_t* const* dst, int w) {
    using Out = PixelIo<Layout::kC1, uint8_t, uint16_t>;  // stores keep the low byte of each lane
    for (int x = 0; x < w; x += 32) {
        const int n = std::min(w - x, 32);
        const uint8_t* p = src[0] + 2 * static_cast<ptrdiff_t>(x);
        const __m512i pixels = n == 32 ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(FirstBytes(2 * n - 1), p);
        Out::Store(dst[0] + x, {{pixels}}, n);
    }
}

}  // namespace moxcc::avx512
