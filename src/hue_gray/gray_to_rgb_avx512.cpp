// Grey to RGB AVX-512 kernels (F/BW/DQ/VL): one register of grey samples
// (64 bytes, 32 words or 16 dwords), stored as three or four interleaved
// copies through the shared pixel I/O, the last block masked; samples move
// as bit patterns.
#include "hue_gray/gray_to_rgb.h"

#include <algorithm>
#include <cstddef>

#include "common/pixel_io_avx512.h"

namespace moxcc::avx512 {

template <class T, int kChannels>
void GrayToRGBRow(const T* src, T* dst, int w, T alpha) {
    using In = PixelIo<Layout::kC1, T>;
    using Out = PixelIo<kChannels == 3 ? Layout::kC3 : Layout::kC4, T>;
    const __m512i a = kChannels == 4 ? pio::Broadcast<T>(alpha) : _mm512_setzero_si512();
    for (int x = 0, n; x < w; x += n) {
        n = std::min(w - x, In::kPixels);
        const __m512i g = In::Load(src + x, n).c[0];
        typename Out::Pixels v;
        for (int c = 0; c < 3; ++c) v.c[c] = g;
        if constexpr (kChannels == 4) v.c[3] = a;
        Out::Store(dst + ptrdiff_t{x} * kChannels, v, n);
    }
}

#define MOXCC_GRAY_TO_RGB_ROWS(T)                                  \
    template void GrayToRGBRow<T, 3>(const T*, T*, int, T);         \
    template void GrayToRGBRow<T, 4>(const T*, T*, int, T);
MOXCC_GRAY_TO_RGB_ROWS(uint8_t)
MOXCC_GRAY_TO_RGB_ROWS(uint16_t)
MOXCC_GRAY_TO_RGB_ROWS(uint32_t)
#undef MOXCC_GRAY_TO_RGB_ROWS

}  // namespace moxcc::avx512
