// The byte means of the filtering and resampling conversions: the rounding
// mean of vector blocks (vpavgb) and the truncating mean of the samples
// handled one at a time after them. Which samples take which is each
// conversion's column split, part of its result.
#pragma once

#include <cstdint>

namespace moxcc::ycbcr_sampling {
namespace {

// (x + y + 1) >> 1
constexpr uint8_t RoundingMean(int x, int y) { return static_cast<uint8_t>((x + y + 1) >> 1); }
// (x + y) >> 1
constexpr uint8_t TruncatingMean(int x, int y) { return static_cast<uint8_t>((x + y) >> 1); }

static_assert(RoundingMean(0, 1) == 1 && TruncatingMean(0, 1) == 0);
static_assert(RoundingMean(255, 255) == 255 && TruncatingMean(254, 255) == 254);

}  // namespace
}  // namespace moxcc::ycbcr_sampling
