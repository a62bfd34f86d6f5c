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
    PathRow<HlsToRgbPaths<T, kChannels>, FourthRule::kNone>(w, InterleavedRow<const T, kChannels>{src[0]},
                                                            InterleavedRow<T, kChannels>{dst[0]});
}

#include "hue_gray/rgb_hls_rows.inc"

}  // namespace moxcc::base
