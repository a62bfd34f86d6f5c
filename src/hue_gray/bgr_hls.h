// BGR <-> HLS, 8-bit planar and alpha layouts: the kernel sets, the kernels
// of each code path and the drivers. The arithmetic is in hls_forms.h
// (BgrToHlsPaths, HlsToBgrPaths): every result truncated; BGR -> HLS in
// groups of 4 with the estimate r0 and the tail with r1 (the P3C3 export:
// every pixel r1), HLS -> BGR in the fused ramps, groups of 4 computing
// S == 0 through the ramps and the tail copying L.
//
// Row kernels take the row pointers of every plane (one for interleaved
// pixels), source then destination, in channel order. The fourth channel:
// AC4 -> AC4 keeps the destination's, C4 -> P4, P4 -> C4 and P4 -> P4 carry
// the source's across.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "hue_gray/hls_forms.h"

namespace moxcc::hue_gray {

// The pixel layouts of one side.
enum class HueLayout {
    kC3,   // B, G, R (H, L, S) interleaved
    kAC4,  // four interleaved, the fourth neither read nor written
    kC4,   // four interleaved, the fourth carried
    kP3,   // three planes
    kP4,   // four planes, the fourth carried
};

// C4 and P4 sides carry the fourth sample (to a P4 or C4 side).
constexpr bool CarriesFourth(HueLayout l) { return l == HueLayout::kC4 || l == HueLayout::kP4; }

// The path set of a BGR -> HLS kernel: the planar-to-interleaved export
// converts every pixel by the tail form.
template <HueLayout kIn, HueLayout kOut>
using BgrToHlsPathsOf = hls::BgrToHlsPaths<!(kIn == HueLayout::kP3 && kOut == HueLayout::kC3)>;

struct BgrHlsKernels {
    using K = RowKernel<uint8_t, uint8_t>;
    K toHlsAC4, toHlsAC4P4, toHlsAP4C4, toHlsAP4, toHlsC3P3, toHlsP3C3, toHlsP3;
    K toBgrAC4P4, toBgrAP4C4, toBgrAP4, toBgrC3P3, toBgrP3C3, toBgrP3;
};

// Images of N planes on the source and M on the destination (1: interleaved).
template <int N, int M>
using Image8 = Image<SrcSide<uint8_t, N>, DstSide<uint8_t, M>>;

// Drivers, called after the checks; `isa` picks the code.
void BGRToHLS_8u_AC4R(const Image8<1, 1>& img, Isa isa);
void BGRToHLS_8u_AC4P4R(const Image8<1, 4>& img, Isa isa);
void BGRToHLS_8u_AP4C4R(const Image8<4, 1>& img, Isa isa);
void BGRToHLS_8u_AP4R(const Image8<4, 4>& img, Isa isa);
void BGRToHLS_8u_C3P3R(const Image8<1, 3>& img, Isa isa);
void BGRToHLS_8u_P3C3R(const Image8<3, 1>& img, Isa isa);
void BGRToHLS_8u_P3R(const Image8<3, 3>& img, Isa isa);
void HLSToBGR_8u_AC4P4R(const Image8<1, 4>& img, Isa isa);
void HLSToBGR_8u_AP4C4R(const Image8<4, 1>& img, Isa isa);
void HLSToBGR_8u_AP4R(const Image8<4, 4>& img, Isa isa);
void HLSToBGR_8u_C3P3R(const Image8<1, 3>& img, Isa isa);
void HLSToBGR_8u_P3C3R(const Image8<3, 1>& img, Isa isa);
void HLSToBGR_8u_P3R(const Image8<3, 3>& img, Isa isa);

}  // namespace moxcc::hue_gray

namespace moxcc::base {
template <hue_gray::HueLayout kIn, hue_gray::HueLayout kOut>
void BGRToHLSRow(const uint8_t* const* src, uint8_t* const* dst, int w);
template <hue_gray::HueLayout kIn, hue_gray::HueLayout kOut>
void HLSToBGRRow(const uint8_t* const* src, uint8_t* const* dst, int w);
}  // namespace moxcc::base

namespace moxcc::avx512 {
template <hue_gray::HueLayout kIn, hue_gray::HueLayout kOut>
void BGRToHLSRow(const uint8_t* const* src, uint8_t* const* dst, int w);
template <hue_gray::HueLayout kIn, hue_gray::HueLayout kOut>
void HLSToBGRRow(const uint8_t* const* src, uint8_t* const* dst, int w);
}  // namespace moxcc::avx512
