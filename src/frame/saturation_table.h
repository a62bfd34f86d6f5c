// SaturationTable8u: entry i holds clamp(i - 370, 0, 255). Readers index it
// at 370 + v for a signed v in -370..629 to get v clamped to 0..255.
#pragma once

#include <array>
#include <cstdint>

namespace moxcc {

inline constexpr int kSaturationTableSize = 1000;
inline constexpr int kSaturationTableZero = 370;

extern const std::array<uint8_t, kSaturationTableSize> SaturationTable8u;

// Unnamed namespace: every translation unit (base or AVX-512) keeps its own copy.
namespace {

// The same clamp by arithmetic; kernels may use either.
constexpr uint8_t Clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The table read at entry 370 + v.
inline uint8_t Saturate8(int v) { return SaturationTable8u[kSaturationTableZero + v]; }

}  // namespace
}  // namespace moxcc
