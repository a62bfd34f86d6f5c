// Per-pixel arithmetic of the gamma-corrected RGB to packed CbYCr 4:2:2
// encoder. Every sample first goes through Bt709GammaTable; the corrected
// samples are encoded with Bt601Video, every pair's chroma by the three-tap
// filter (1/4, 1/2, 1/4 on pixels 2k-1, 2k, 2k+1) in one exact Q15 form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bt709_gamma_table.h"
#include "common/kernel_sets.h"
#include "common/plane.h"
#include "ycbcr_encode/cbycr422_forms.h"
#include "ycbcr_encode/encode_sets.h"

namespace moxcc::ycbcr_encode {

struct CbYCr422GammaKernels {
    CbYCr422Row rgb;  // one row of `width` pixels into 2 * width bytes
};
extern const KernelSets<CbYCr422GammaKernels> kCbYCr422GammaKernels;

// Converts every row of the image (none when its height is below 1).
void RGBToCbYCr422Gamma_8u_C3C2R(const CbYCr422Image& img, Isa isa);

}  // namespace moxcc::ycbcr_encode

namespace moxcc::base {
void RgbToCbYCr422GammaRow(const uint8_t* src, uint8_t* dst, int width);
}
namespace moxcc::avx512 {
void RgbToCbYCr422GammaRow(const uint8_t* src, uint8_t* dst, int width);
}

namespace moxcc::ycbcr_encode {

// Q15 filter form weights, applied to corrected samples. Y uses the halved
// luma weights. The centre (chroma / 4) and side (chroma / 8) weights are
// used as they stand: several negative ones are one larger in magnitude than
// the nearest integer, so Cb's sum to -2 and Cr's to -1; greys still give 128.
inline constexpr Weights kGammaCentreCb = {-2426, -4769, 7193};
inline constexpr Weights kGammaCentreCr = {7193, -6030, -1164};
inline constexpr Weights kGammaSideCb = {-1213, -2385, 3596};
inline constexpr Weights kGammaSideCr = {3596, -3015, -582};
inline constexpr int32_t kGammaYOffset = 540672;        // 16.5 * 2^15
inline constexpr int32_t kGammaChromaOffset = 4210687;  // 128.5 * 2^15 - 1

namespace {

constexpr int32_t Corrected(uint8_t v) { return Bt709GammaTable[v]; }

constexpr uint8_t GammaY(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint8_t>((Dot(Bt601Video.yHalf, r, g, b) + kGammaYOffset) >> 15);
}
constexpr ChromaPair GammaCentre(int32_t r, int32_t g, int32_t b) {
    return {Dot(kGammaCentreCb, r, g, b), Dot(kGammaCentreCr, r, g, b)};
}
constexpr ChromaPair GammaSide(int32_t r, int32_t g, int32_t b) {
    return {Dot(kGammaSideCb, r, g, b), Dot(kGammaSideCr, r, g, b)};
}
// Pair k from q(2k-1) (0 for the first pair), h(2k), q(2k+1).
constexpr uint8_t GammaChroma(int32_t left, int32_t centre, int32_t right) {
    return static_cast<uint8_t>((left + centre + right + kGammaChromaOffset) >> 15);
}

// The last pixel of an odd row: exact Cb and Y of its corrected samples.
inline void GammaOddPixel(const uint8_t* p, uint8_t* d) {
    const uint8_t c[3] = {Bt709GammaTable[p[0]], Bt709GammaTable[p[1]], Bt709GammaTable[p[2]]};
    OddPixelCbY(Bt601Video, kRgb, c, d);
}

}  // namespace
}  // namespace moxcc::ycbcr_encode
