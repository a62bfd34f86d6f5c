// VNG base interior kernels: every pixel through the shared arithmetic, the
// reference for the vector kernels.
#include <limits>

#include "common/pixel_io.h"
#include "demosaic_cfa/cfa_grid.h"
#include "demosaic_cfa/vng.h"
#include "demosaic_cfa/vng_forms.h"

namespace moxcc::base {
namespace {

// Rebuilds B, G and R for each pixel from a one-sample-per-pixel mosaic: the site decides which
// sums are taken, the two missing colours come from those sums, and the gain is applied last.
// Nothing is checked here, and src must be readable two samples beyond the region on every side.
// Pixels are independent, so their order does not matter.
template <class T>
void Interior(const T* src, int64_t srcStep, RoiSize64 size, const float* gain, T* dst, int64_t dstStep,
              CfaGrid phase) {
    constexpr int32_t kMax = std::numeric_limits<T>::max();
    constexpr ptrdiff_t kS = sizeof(T);
    const cfa::VngGainSetting gs = cfa::ReadVngGain(gain);
    for (int64_t j = 0; j < size.height; ++j) {
        // Steps count bytes, so they are added before any cast back to T.
        const uint8_t* s = reinterpret_cast<const uint8_t*>(src) + j * srcStep;
        uint8_t* d = reinterpret_cast<uint8_t*>(dst) + j * dstStep;
        for (int64_t i = 0; i < size.width; ++i) {
            const uint8_t* p = s + i * kS;
            // Samples at any byte: byte steps may leave 16-bit rows unaligned.
            auto P = [&](int dy, int dx) { return int32_t{LoadSampleAt<T>(p + dy * srcStep + dx * kS)}; };
            const int32_t own = P(0, 0);
            const cfa::Site site = cfa::SiteAt(phase, i, j);
            int32_t bgr[3];  // B, G, R
            if (cfa::IsGreen(site)) {
                // The threshold exceeds the smallest gradient by at least 1, so some direction is
                // used and twoN is never 0. With all gradients 0 it is 1, all eight count and twoN
                // is 16.
                const auto sums = cfa::VngGreenSite<cfa::VngScalarOps>(P);
                const int32_t h = cfa::VngColour(own, sums.first, sums.twoN, kMax);
                const int32_t v = cfa::VngColour(own, sums.second, sums.twoN, kMax);
                const bool redRow = site == cfa::Site::kGreenRedRow;
                // In a red row the horizontal neighbours are red, so h goes to R and v to B; in a
                // blue row they swap.
                bgr[0] = redRow ? v : h, bgr[1] = own, bgr[2] = redRow ? h : v;
            } else {
                const auto sums = cfa::VngChromaSite<cfa::VngScalarOps>(P);
                const int32_t g = cfa::VngColour(own, sums.first, sums.twoN, kMax);
                const int32_t c = cfa::VngColour(own, sums.second, sums.twoN, kMax);
                const bool red = site == cfa::Site::kRed;
                bgr[0] = red ? c : own, bgr[1] = g, bgr[2] = red ? own : c;
            }
            // Four samples per destination pixel, of which the fourth is left unwritten: 16-bit
            // pixel 3 starts at byte 24.
            uint8_t* q = d + i * 4 * kS;
            for (int c = 0; c < 3; ++c) {
                // Both branches stay within 0..kMax, so the cast cannot wrap: 8-bit 200 with gain
                // 1.5 gives 300, clamped to 255.
                const T v = static_cast<T>(gs.active ? cfa::VngGained(bgr[c], gs.g[c], kMax) : bgr[c]);
                StoreSampleAt<T>(q, c, v);
            }
        }
    }
}

}  // namespace

void VngInterior8u(const uint8_t* src, int64_t srcStep, RoiSize64 size, const float* gain, uint8_t* dst,
                   int64_t dstStep, CfaGrid phase) {
    Interior(src, srcStep, size, gain, dst, dstStep, phase);
}
// Both steps are in bytes here too, despite the 16-bit pointers.
void VngInterior16u(const uint16_t* src, int64_t srcStep, RoiSize64 size, const float* gain, uint16_t* dst,
                    int64_t dstStep, CfaGrid phase) {
    Interior(src, srcStep, size, gain, dst, dstStep, phase);
}

}  // namespace moxcc::base
