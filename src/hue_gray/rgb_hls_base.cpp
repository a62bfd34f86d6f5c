// RGB <-> HLS base kernels: plain C++, one pixel at a time, each pixel in
// the form of its column (hls_forms.h). They are the reference of the
// vector code.
#include "hue_gray/hls_forms.h"
#include "hue_gray/hue_pixels.h"
#include "hue_gray/rgb_hls.h"

namespace moxcc::base {

using namespace hue_gray;
using namespace hue_gray::hls;

template <class T, int kChannels>
void RGBToHLSRow(const T* const* src, T* const* dst, int w) {
    PathRow<RgbToHlsPaths<T, kChannels>, FourthRule::kNone>(w, InterleavedRow<const T, kChannels>{src[0]},
                                                             InterleavedRow<T, kChannels>{dst[0]});
}

template <class T, int kChannels>
void HLSToRGBRow(const T* const* src, T* const* dst, int w) {
    using P = HlsToRgbPaths<T, kChannels>;
    int apart = 0;
    if constexpr (std::is_same_v<T, uint8_t> && kChannels == 3) {
        if (HlsTailRampsApart(src[0], dst[0], BlockColumns(w, P::kGroup), w)) apart = kTailApartPixels;
    }
    PathRow<P, FourthRule::kNone>(w, InterleavedRow<const T, kChannels>{src[0]}, InterleavedRow<T, kChannels>{dst[0]},
                                  apart);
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

}  // namespace moxcc::base
