// BGR <-> HLS (8-bit planar and alpha layouts) AVX-512 kernels (F/BW/DQ/VL):
// the forms of hls_forms.h on 16 pixels a block, each column in the form of
// the base kernel's split; the same bytes as the base kernels. The AC4
// destination keeps its fourth bytes by masked stores.
#include "hue_gray/bgr_hls.h"
#include "hue_gray/hue_pixels_avx512.h"

namespace moxcc::avx512 {

using hue_gray::HueLayout;

namespace {

template <HueLayout kLayout>
constexpr Layout kPixelLayout = kLayout == HueLayout::kC3    ? Layout::kC3
                                : kLayout == HueLayout::kAC4 ? Layout::kAC4
                                : kLayout == HueLayout::kC4  ? Layout::kC4
                                : kLayout == HueLayout::kP3  ? Layout::kP3
                                                             : Layout::kP4;
template <HueLayout kLayout>
using Pixels = VectorSide<kPixelLayout<kLayout>, uint8_t>;

}  // namespace

template <HueLayout kIn, HueLayout kOut>
void BGRToHLSRow(const uint8_t* const* src, uint8_t* const* dst, int w) {
    VectorPathRow<hue_gray::BgrToHlsPathsOf<kIn, kOut>, Pixels<kIn>, Pixels<kOut>>(w, src, dst);
}

template <HueLayout kIn, HueLayout kOut>
void HLSToBGRRow(const uint8_t* const* src, uint8_t* const* dst, int w) {
    VectorPathRow<hue_gray::hls::HlsToBgrPaths, Pixels<kIn>, Pixels<kOut>>(w, src, dst);
}

#include "hue_gray/bgr_hls_rows.inc"

}  // namespace moxcc::avx512
