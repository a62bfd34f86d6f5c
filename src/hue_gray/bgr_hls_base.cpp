// BGR <-> HLS (8-bit planar and alpha layouts) base kernels: plain C++, one
// pixel at a time, each pixel in the form of its column (hls_forms.h). They
// are the reference of the vector code.
#include "hue_gray/bgr_hls.h"
#include "hue_gray/hue_pixels.h"

namespace moxcc::base {

using namespace hue_gray;

namespace {

// The pixels of one side of a kernel.
template <HueLayout kLayout, class T>
auto PixelsOf(T* const* rows) {
    if constexpr (kLayout == HueLayout::kC3) {
        return InterleavedRow<T, 3>{rows[0]};
    } else if constexpr (kLayout == HueLayout::kAC4 || kLayout == HueLayout::kC4) {
        return InterleavedRow<T, 4>{rows[0]};
    } else {
        constexpr int kPlanes = kLayout == HueLayout::kP3 ? 3 : 4;
        return PlanarRow<T, kPlanes>{rows};
    }
}

template <HueLayout kIn>
constexpr FourthRule kFourthOf = CarriesFourth(kIn) ? FourthRule::kCarry : FourthRule::kNone;

}  // namespace

template <HueLayout kIn, HueLayout kOut>
void BGRToHLSRow(const uint8_t* const* src, uint8_t* const* dst, int w) {
    PathRow<BgrToHlsPathsOf<kIn, kOut>, kFourthOf<kIn>>(w, PixelsOf<kIn>(src), PixelsOf<kOut>(dst));
}

template <HueLayout kIn, HueLayout kOut>
void HLSToBGRRow(const uint8_t* const* src, uint8_t* const* dst, int w) {
    PathRow<hls::HlsToBgrPaths, kFourthOf<kIn>>(w, PixelsOf<kIn>(src), PixelsOf<kOut>(dst));
}

#include "hue_gray/bgr_hls_rows.inc"

}  // namespace moxcc::base
