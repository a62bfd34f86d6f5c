// The single-precision constants of the hue models (HLS, HSV), each from its
// bits: a fraction stands for the float nearest to it, a product for the
// float that the two factors' product rounds to.
#pragma once

#include <bit>
#include <cstdint>

namespace moxcc::hue_gray {

constexpr float FloatFromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

inline constexpr float kDeg255 = FloatFromBits(0x3f355555);        // 255/360 = 0.708333313: degrees to 8-bit hue codes
inline constexpr float kDeg65535 = FloatFromBits(0x43360aab);      // 65535/360 = 182.041672: degrees to 16-bit codes
inline constexpr float kDegUnit = FloatFromBits(0x3b360b61);       // 1/360 = 0.00277777785: degrees to a float hue
inline constexpr float kCode255Deg = FloatFromBits(0x3fb4b4b5);    // 360/255 = 1.41176474: 8-bit hue codes to degrees
inline constexpr float kCode65535Deg = FloatFromBits(0x3bb400b4);  // 360/65535 = 0.00549324788
inline constexpr float kInv255 = FloatFromBits(0x3b808081);        // 1/255 = 0.00392156886
inline constexpr float kInv65535 = FloatFromBits(0x37800080);      // 1/65535 = 1.52590219e-05
inline constexpr float kTwoOver255 = FloatFromBits(0x3c008081);    // 2/255 = 0.00784313772
inline constexpr float kInv60 = FloatFromBits(0x3c888889);         // 1/60 = 0.0166666675
// The 8-bit and float tails' green ramps take the hue sample itself, scaled
// once: fl(1.41176474 * 0.0166666675) and fl(360 * 0.0166666675).
inline constexpr float kGreenRamp255 = FloatFromBits(0x3cc0c0c2);   // 0.0235294141
inline constexpr float kGreenRampUnit = FloatFromBits(0x40c00001);  // 6.00000048
inline constexpr float kEpsilon = FloatFromBits(0x34000000);        // 2^-23 = 1.1920929e-7

}  // namespace moxcc::hue_gray
