// The YUV colour model shared by every RGB<->YUV conversion of this library:
// full-range Y; U and V with an offset of 128.
//
//   Y = 0.299 R + 0.587 G + 0.114 B,  U = 0.492 (B - Y) + 128,  V = 0.877 (R - Y) + 128
//   R = Y + 1.140 v,  G = Y - 0.394 u - 0.581 v,  B = Y + 2.032 u   (u = U-128, v = V-128)
//
// The fixed-point constant sets the kernels are built from, each the real
// coefficient times its scale. The per-family forms headers combine them.
#pragma once

#include <cstdint>

namespace moxcc::yuv {

// Q16 luma weights (sum 65536) and the reduced-green variant (sum 65535).
inline constexpr int32_t kQ16YR = 19595, kQ16YG = 38470, kQ16YB = 7471;
inline constexpr int32_t kQ16YGReduced = 38469;
// Q16 difference weights: 65536 - B weight, 65536 - R weight.
inline constexpr int32_t kQ16DiffB = 58065, kQ16DiffR = 45941;
// Q16 chroma scales.
inline constexpr int32_t kQ16U = 32244, kQ16V = 57475;
// Q15 luma weights and chroma scales.
inline constexpr int32_t kQ15YR = 9798, kQ15YG = 19235, kQ15YB = 3736;
inline constexpr int32_t kQ15U = 16121, kQ15V = 28737;
// Q14 luma weights and chroma scales.
inline constexpr int32_t kQ14YR = 4899, kQ14YG = 9617, kQ14YB = 1868;
inline constexpr int32_t kQ14U = 8061, kQ14V = 14369;
// Q15 direct chroma: U and V straight from R, G, B.
inline constexpr int32_t kQ15UR = -4816, kQ15UG = -9469, kQ15UB = 14286;
inline constexpr int32_t kQ15VR = 20152, kQ15VG = -16875, kQ15VB = -3276;
// Q16 direct chroma (V's R and G weights are twice the Q15 ones) and the
// 128 << 16 offset.
inline constexpr int32_t kQ16UR = -9633, kQ16UG = -18939, kQ16UB = 28573;
inline constexpr int32_t kQ16VR2 = 20152, kQ16VG2 = -16875, kQ16VB = -6554;
inline constexpr int32_t kQ16ChromaOffset = 8388608;
// Q16 inverse and its reduced variant: v in R, u in G, v in G, u in B.
inline constexpr int32_t kQ16InvVR = 74711, kQ16InvUG = 25821, kQ16InvVG = 38076, kQ16InvUB = 133169;
inline constexpr int32_t kQ16InvVRReduced = 74710, kQ16InvUGReduced = 25820, kQ16InvVGReduced = 38075,
                         kQ16InvUBReduced = 133168;
// Q13 inverse and its reduced variant.
inline constexpr int32_t kQ13InvVR = 9339, kQ13InvUG = 3228, kQ13InvVG = 4760, kQ13InvUB = 16646;
inline constexpr int32_t kQ13InvVRReduced = 9338, kQ13InvUGReduced = 3227, kQ13InvVGReduced = 4759,
                         kQ13InvUBReduced = 16645;
// Q12 inverse.
inline constexpr int32_t kQ12InvVR = 4669, kQ12InvUG = 1614, kQ12InvVG = 2380, kQ12InvUB = 8323;
// Byte inverse (scale 1/64), applied to U and V with their offset.
inline constexpr int32_t kByteY = 64, kByteVR = 73, kByteUG = 25, kByteVG = 37, kByteUB = 130;
// Q16 inverse constants times 128 (the offset folded in), and reduced.
inline constexpr int32_t kQ16InvVR128 = 9563008, kQ16InvG128 = 8178816, kQ16InvUB128 = 17045632;
inline constexpr int32_t kQ16InvVR128Reduced = 9562880, kQ16InvG128Reduced = 8178560,
                         kQ16InvUB128Reduced = 17045504;

static_assert(kQ16YR + kQ16YG + kQ16YB == 65536);
static_assert(kQ16YR + kQ16YGReduced + kQ16YB == 65535);
static_assert(kQ16DiffB == 65536 - kQ16YB && kQ16DiffR == 65536 - kQ16YR);
static_assert(kQ16InvVR128 == kQ16InvVR * 128 && kQ16InvG128 == (kQ16InvUG + kQ16InvVG) * 128 &&
              kQ16InvUB128 == kQ16InvUB * 128);
static_assert(kQ16InvVR128Reduced == kQ16InvVRReduced * 128 &&
              kQ16InvG128Reduced == (kQ16InvUGReduced + kQ16InvVGReduced) * 128 &&
              kQ16InvUB128Reduced == kQ16InvUBReduced * 128);

}  // namespace moxcc::yuv
