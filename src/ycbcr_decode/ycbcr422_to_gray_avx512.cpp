// Packed 4:2:2 to grey, AVX-512 kernel (F/BW/DQ/VL): 64 pixels a step, the
// low byte of every 16-bit pixel kept (masked, then packed with vpackuswb,
// whose lane order one qword permute undoes); the last pixels read up to
// the last pixel's luma byte and write only themselves.
#include <algorithm>

#include "common/pixel_io_avx512.h"
#include "ycbcr_decode/ycbcr422_to_gray.h"

namespace moxcc::avx512 {

[[gnu::flatten]] void YCbCr422ToGrayRow(const uint8_t* const* src, uint8_t* const* dst, int w) {
    const __m512i low = _mm512_set1_epi16(0xff);
    const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    int x = 0;
    for (; x + 64 <= w; x += 64) {
        const uint8_t* p = src[0] + 2 * static_cast<ptrdiff_t>(x);
        PrefetchAhead<2>(p, 2 * static_cast<ptrdiff_t>(w - x));
        const __m512i a = _mm512_and_si512(_mm512_loadu_si512(p), low);
        const __m512i b = _mm512_and_si512(_mm512_loadu_si512(p + 64), low);
        _mm512_storeu_si512(dst[0] + x, _mm512_permutexvar_epi64(order, _mm512_packus_epi16(a, b)));
    }
    using Out = PixelIo<Layout::kC1, uint8_t, uint16_t>;  // stores keep the low byte of each lane
    for (; x < w; x += 32) {
        const int n = std::min(w - x, 32);
        const uint8_t* p = src[0] + 2 * static_cast<ptrdiff_t>(x);
        const __m512i pixels = n == 32 ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(FirstBytes(2 * n - 1), p);
        Out::Store(dst[0] + x, {{pixels}}, n);
    }
}

}  // namespace moxcc::avx512
