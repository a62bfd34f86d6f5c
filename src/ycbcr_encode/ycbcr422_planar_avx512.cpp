// AVX-512 kernels of the planar YCbCr 4:2:2 encoders: the leading blocks in
// the 16-bit floor form, 16 pixels per vector (and a masked block of 8 or 4
// for three-byte sources), the remaining pairs through the exact forms.
#include <immintrin.h>

#include "ycbcr_encode/ycbcr422_planar.h"
#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace moxcc::avx512 {
namespace {

#include "ycbcr_encode/cbycr422_avx512_common.inc"

template <int kBpp, bool kRgbSource>
void PlanarRow422(const Order& o, const uint8_t* src, PlanarRow d, int width) {
    const int leading = LeadingPixels(width, kBpp == 3);
    for (int x = 0; x < leading; x += 16) {
        const int n = leading - x < 16 ? leading - x : 16;
        const uint8_t* p = src + static_cast<ptrdiff_t>(x) * kBpp;
        const __m512i px = kBpp == 4 ? LoadBgra(p, n) : LoadThreeByte<kRgbSource>(p, n);
        const __m512i chroma = FloorChromaVec<kFloorVideo>(px);  // Cb | Cr << 32 per pair
        const __mmask8 pairs = static_cast<__mmask8>((1u << (n / 2)) - 1);
        _mm512_mask_cvtepi32_storeu_epi8(d.y + x, LowLanes(n), FloorYVec<kFloorVideo>(px));
        _mm512_mask_cvtepi64_storeu_epi8(d.cb + x / 2, pairs, chroma);
        _mm512_mask_cvtepi64_storeu_epi8(d.cr + x / 2, pairs, _mm512_srli_epi64(chroma, 32));
    }
    ExactPairsAndOddPixel(src, kBpp, o, d, leading / 2, width);
}

}  // namespace

void BgraToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<4, false>(kBgr, src, dst, width);
}
void BgrToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<3, false>(kBgr, src, dst, width);
}
void RgbToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<3, true>(kRgb, src, dst, width);
}

}  // namespace moxcc::avx512
