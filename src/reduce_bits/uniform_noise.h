// The deterministic noise of the reduction's thresholds: a uniform random
// generator (a subtract-with-borrow sequence added to a linear congruential
// one, scaled into [low, high]) in an integer and a float form, and the two
// tables every driver with noise draws into the caller's work buffer once
// per call, always from the start value 0, so equal inputs give equal
// outputs.
//
// Work buffer (offsets from its 64-byte aligned base, ReduceWorkBufferBase):
//   0     threshold table: 1024 floats in the caller's range
//   4096  index table: 1024 uint16 in 0..1024
//   6144  the index table's generator state (integer form)
//   6200  the threshold table's state (float form)
//   6256  error rows of the error diffusion with noise
#pragma once

#include <cstddef>
#include <cstdint>

#include "moxcc.h"

namespace moxcc::reduce_bits {

// A generator's state: 56 bytes, one layout for both forms.
struct UniformNoiseState {
    uint32_t tag;      // kTagInteger or kTagFloat
    uint32_t rngSeed;  // the start value given at initialisation (not read by a draw)
    union {
        int16_t i[2];  // integer form: low, high
        float f[2];    // float form: low, high
    } range;
    double mean;   // (low + high) * 0.5
    double scale;  // (high - low) * 2^-32
    uint32_t lcg;
    uint32_t swb1, swb2, swb3;  // newest first
    uint32_t borrow;            // 0 or all bits set
};
static_assert(sizeof(UniformNoiseState) == 56);

inline constexpr uint32_t kTagInteger = 38, kTagFloat = 39;
inline constexpr Status StatusBadStateTag = -13;  // internal: no export returns it

// The state size: 56 (StatusNullPointer for a null `size`).
Status UniformNoiseStateSize(int* size);
// Initialise the integer form (StatusNullPointer for a null state).
Status UniformNoiseInit16s(UniformNoiseState* state, int16_t low, int16_t high, uint32_t rngSeed);
// n values into dst; StatusNullPointer (dst or state null), StatusBadSize
// (n < 1), StatusBadStateTag (a float-form state), in that order; on failure
// nothing is stored and the state is unchanged.
Status UniformNoiseNext16s(int16_t* dst, int n, UniformNoiseState* state);
Status UniformNoiseInit32f(UniformNoiseState* state, float low, float high, uint32_t rngSeed);
Status UniformNoiseNext32f(float* dst, int n, UniformNoiseState* state);

// The first address at or after `buffer` that is a multiple of 64.
inline uint8_t* ReduceWorkBufferBase(uint8_t* buffer) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(buffer);
    return buffer + ((0 - p) & 63u);
}

inline constexpr ptrdiff_t kNoiseThresholdsOffset = 0;
inline constexpr ptrdiff_t kNoiseIndexOffset = 4096;
inline constexpr ptrdiff_t kNoiseStatesOffset = 6144;
inline constexpr ptrdiff_t kNoiseStateSize = 56;
inline constexpr ptrdiff_t kNoiseErrorRowsOffset = kNoiseStatesOffset + 2 * kNoiseStateSize;  // 6256

// Draws the index table (0..1024) and then the threshold table ([low, high]),
// both from the start value 0, with their states in the buffer at `base`.
void FillNoiseTables(uint8_t* base, float low, float high);

}  // namespace moxcc::reduce_bits
