// DefaultGrayWeights, the luma weights of the grey conversions and of RGB to
// photographic YCC, each from its bits, and the caller's weights as the
// kernels take them.
//
// The table is stored in the order of channels 2, 1, 0 (B, G, R for RGB
// data) and ends in a zero word:
//   w2 = 0x3DE978D5 = 0.114000000059604644775390625
//   w1 = 0x3F1645A2 = 0.58700001239776611328125
//   w0 = 0x3E991687 = 0.2989999949932098388671875
// Their exact sum is 1 + 2^-27. The 64-bit float kernels take the same three
// values widened to double; the 8-bit kernels their fixed-point form at
// 2^15 (9798, 19235, 3736 for w0, w1, w2), which is what the 8-bit weight
// conversion gives for them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace moxcc::hue_gray {

inline constexpr std::array<float, 4> DefaultGrayWeights = {
    std::bit_cast<float>(uint32_t{0x3DE978D5}),  // w2
    std::bit_cast<float>(uint32_t{0x3F1645A2}),  // w1
    std::bit_cast<float>(uint32_t{0x3E991687}),  // w0
    0.0f,
};

// The three weights of a grey conversion in channel order, as a call reads
// them once: the caller's, or DefaultGrayWeights for a null pointer.
template <class F>
struct Weights3 {
    F w0, w1, w2;
};

namespace {

inline constexpr Weights3<float> kDefaultWeights = {DefaultGrayWeights[2], DefaultGrayWeights[1],
                                                    DefaultGrayWeights[0]};
// Widened exactly (0x3FD322D0E0000000, 0x3FE2C8B440000000, 0x3FBD2F1AA0000000).
inline constexpr Weights3<double> kDefaultWeights64 = {kDefaultWeights.w0, kDefaultWeights.w1, kDefaultWeights.w2};
// The 8-bit fixed-point form of the defaults.
inline constexpr Weights3<int32_t> kDefaultWeightsQ15 = {9798, 19235, 3736};

inline Weights3<float> WeightsOrDefault(const float* w) { return w ? Weights3<float>{w[0], w[1], w[2]} : kDefaultWeights; }
inline Weights3<double> WeightsOrDefault(const double* w) {
    return w ? Weights3<double>{w[0], w[1], w[2]} : kDefaultWeights64;
}

}  // namespace
}  // namespace moxcc::hue_gray
