// 12-bit pack and unpack: the Packed12 row format, the kernel sets and the
// drivers. Base and vector kernels write exactly these bytes.
//
// Packed12: the 12-bit samples s0, s1, ... one after the other as a bit
// stream, most significant bit first, bytes filled from bit 7 down. A pair
// s(2k), s(2k+1) takes bytes 3k..3k+2:
//   3k   = s(2k) bits 11..4
//   3k+1 = s(2k) bits 3..0, s(2k+1) bits 11..8
//   3k+2 = s(2k+1) bits 7..0
// An odd last sample takes two bytes, its bits 11..4 and then bits 3..0 in
// the high nibble (the low nibble 0). A row of w samples is ceil(3w / 2)
// bytes; the pack ignores bits 15..12, the unpack gives 0..4095 and ignores
// the low nibble of an odd row's last byte.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/isa.h"

namespace moxcc::point_ops {

struct Pack12Kernels {
    void (*pack)(const uint16_t* src, uint8_t* dst, int64_t width);
    void (*unpack)(const uint8_t* src, uint16_t* dst, int64_t width);
};

// Drivers, called after the checks: every row, steps in bytes.
void Pack_16u12u_C1R(const Image<Side<const uint16_t, 1>, Side<uint8_t, 1>>& img, Isa isa);
void Unpack_12u16u_C1R(const Image<Side<const uint8_t, 1>, Side<uint16_t, 1>>& img, Isa isa);

}  // namespace moxcc::point_ops

namespace moxcc::base {
void Pack12Row(const uint16_t* src, uint8_t* dst, int64_t width);
void Unpack12Row(const uint8_t* src, uint16_t* dst, int64_t width);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void Pack12Row(const uint16_t* src, uint8_t* dst, int64_t width);
void Unpack12Row(const uint8_t* src, uint16_t* dst, int64_t width);
}  // namespace moxcc::avx512

namespace moxcc::point_ops::pack12 {
namespace {

// Bytes of a packed row of w samples.
constexpr int64_t PackedBytes(int64_t w) { return (3 * w + 1) / 2; }

inline constexpr int kBlockSamples = 32;  // one vector step: 64 bytes unpacked, 48 packed

struct Bytes3 {
    uint8_t b[3];
};

constexpr Bytes3 PackPair(uint16_t a, uint16_t b) {
    return {{static_cast<uint8_t>((a >> 4) & 0xff), static_cast<uint8_t>(((a & 15) << 4) | ((b >> 8) & 15)),
             static_cast<uint8_t>(b & 0xff)}};
}
constexpr uint16_t UnpackFirst(uint8_t b0, uint8_t b1) { return static_cast<uint16_t>((b0 << 4) | (b1 >> 4)); }
constexpr uint16_t UnpackSecond(uint8_t b1, uint8_t b2) { return static_cast<uint16_t>(((b1 & 15) << 8) | b2); }

static_assert(PackPair(0xabc, 0x123).b[0] == 0xab && PackPair(0xabc, 0x123).b[1] == 0xc1 &&
              PackPair(0xabc, 0x123).b[2] == 0x23);
static_assert(UnpackFirst(0xab, 0xc1) == 0xabc && UnpackSecond(0xc1, 0x23) == 0x123);

}  // namespace
}  // namespace moxcc::point_ops::pack12
