// RGB <-> HLS AVX-512 kernels (F/BW/DQ/VL): the forms of hls_forms.h on 16
// pixels a block, each column in the form of the base kernel's split; the
// same bytes as the base kernels.
#include "hue_gray/hls_forms.h"
#include "hue_gray/hue_pixels_avx512.h"
#include "hue_gray/rgb_hls.h"

namespace moxcc::avx512 {

using namespace hue_gray::hls;

namespace {
template <class T, int kChannels>
using Pixels = VectorSide<kChannels == 3 ? Layout::kC3 : Layout::kAC4, T>;
}  // namespace

template <class T, int kChannels>
void RGBToHLSRow(const T* const* src, T* const* dst, int w) {
    VectorPathRow<RgbToHlsPaths<T, kChannels>, Pixels<T, kChannels>, Pixels<T, kChannels>>(w, src, dst);
}

template <class T, int kChannels>
void HLSToRGBRow(const T* const* src, T* const* dst, int w) {
    using P = HlsToRgbPaths<T, kChannels>;
    int apart = 0;
    if constexpr (std::is_same_v<T, uint8_t> && kChannels == 3) {
        if (HlsTailRampsApart(src[0], dst[0], BlockColumns(w, P::kGroup), w)) apart = kTailApartPixels;
    }
    VectorPathRow<P, Pixels<T, kChannels>, Pixels<T, kChannels>>(w, src, dst, apart);
}

#define MOXCC_HLS_ROWS(T)                                                \
    template void RGBToHLSRow<T, 3>(const T* const*, T* const*, int);   \
    template void RGBToHLSRow<T, 4>(const T* const*, T* const*, int);   \
    template void HLSToRGBRow<T, 3>(const T* const*, T* const*, int);   \
    template void HLSToRGBRow<T, 4>(const T* const*, T* const*, int);
MOXCC_HLS_ROWS(uint8_t)
MOXCC_HLS_ROWS(uint16_t)
MOXCC_HLS_ROWS(int16_t)
MOXCC_HLS_ROWS(float)
#undef MOXCC_HLS_ROWS

}  // namespace moxcc::avx512
