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
    VectorPathRow<HlsToRgbPaths<T, kChannels>, Pixels<T, kChannels>, Pixels<T, kChannels>>(w, src, dst);
}

#include "hue_gray/rgb_hls_rows.inc"

}  // namespace moxcc::avx512
