// The uniform noise generator and the noise tables. Built with
// -frounding-math like every file: the draws round in the caller's MXCSR
// mode (the integer form by cvtsd2si, the float form by cvtsd2ss).
#include "reduce_bits/uniform_noise.h"

#include <cmath>
#include <cstring>

#include "common/float_ops.h"

namespace moxcc::reduce_bits {

namespace {

constexpr uint32_t kLcgMultiplier = 69069, kLcgIncrement = 1013904243;
constexpr uint32_t kLcgStart = 1131199209;
// The start value's second and third subtract-with-borrow words: the
// congruential step applied to it once and twice.
constexpr uint32_t kTwiceMultiplier = 475559465, kTwiceIncrement = 924302730;
constexpr uint32_t kBorrowOffset = 18;
constexpr double kTwoToMinus32 = 0x1p-32;

void InitWords(UniformNoiseState* s, uint32_t tag, uint32_t rngSeed, double mean, double scale) {
    s->tag = tag;
    s->rngSeed = rngSeed;
    s->mean = mean;
    s->scale = scale;
    s->lcg = kLcgStart;
    s->swb1 = rngSeed;
    s->swb2 = rngSeed * kLcgMultiplier + kLcgIncrement;
    s->swb3 = rngSeed * kTwiceMultiplier + kTwiceIncrement;
    s->borrow = ~0u;
}

// The next value in [low, high] before the form's rounding: mean + scale * v
// in one fused multiply-add.
struct Words {
    uint32_t lcg, swb1, swb2, swb3, borrow;
    double Draw(double mean, double scale) {
        uint32_t t = swb2 - swb3 + borrow;
        borrow = static_cast<int32_t>(t) < 0 ? ~0u : 0u;
        if (borrow) t -= kBorrowOffset;
        swb3 = swb2;
        swb2 = swb1;
        swb1 = t;
        lcg = lcg * kLcgMultiplier + kLcgIncrement;
        const int32_t v = static_cast<int32_t>(lcg + t);
        return std::fma(scale, static_cast<double>(v), mean);
    }
};

template <class T, class Round>
Status Next(T* dst, int n, UniformNoiseState* state, uint32_t tag, Round round) {
    if (!dst || !state) return StatusNullPointer;
    if (n < 1) return StatusBadSize;
    if (state->tag != tag) return StatusBadStateTag;
    Words w{state->lcg, state->swb1, state->swb2, state->swb3, state->borrow};
    for (int i = 0; i < n; ++i) dst[i] = round(w.Draw(state->mean, state->scale));
    state->lcg = w.lcg;
    state->swb1 = w.swb1;
    state->swb2 = w.swb2;
    state->swb3 = w.swb3;
    state->borrow = w.borrow;
    return StatusOk;
}

}  // namespace

Status UniformNoiseStateSize(int* size) {
    if (!size) return StatusNullPointer;
    *size = static_cast<int>(sizeof(UniformNoiseState));
    return StatusOk;
}

Status UniformNoiseInit16s(UniformNoiseState* state, int16_t low, int16_t high, uint32_t rngSeed) {
    if (!state) return StatusNullPointer;
    const int32_t sum = int32_t{low} + high, diff = int32_t{high} - low;
    InitWords(state, kTagInteger, rngSeed, static_cast<double>(sum) * 0.5, static_cast<double>(diff) * kTwoToMinus32);
    state->range.i[0] = low;
    state->range.i[1] = high;
    return StatusOk;
}

Status UniformNoiseInit32f(UniformNoiseState* state, float low, float high, uint32_t rngSeed) {
    if (!state) return StatusNullPointer;
    const float sum = low + high, diff = high - low;  // single precision, then widened
    InitWords(state, kTagFloat, rngSeed, static_cast<double>(sum) * 0.5,
              static_cast<double>(diff) * kTwoToMinus32);
    state->range.f[0] = low;
    state->range.f[1] = high;
    return StatusOk;
}

Status UniformNoiseNext16s(int16_t* dst, int n, UniformNoiseState* state) {
    // Rounded in the MXCSR mode; the low 16 bits kept.
    return Next(dst, n, state, kTagInteger,
                [](double u) { return static_cast<int16_t>(static_cast<uint16_t>(fp::ConvertToInt32(u))); });
}

Status UniformNoiseNext32f(float* dst, int n, UniformNoiseState* state) {
    return Next(dst, n, state, kTagFloat, [](double u) { return static_cast<float>(u); });
}

void FillNoiseTables(uint8_t* base, float low, float high) {
    // The states live in the buffer, as the tables do; the statuses cannot
    // fail with these arguments.
    int size = 0;
    (void)UniformNoiseStateSize(&size);
    auto* indexState = reinterpret_cast<UniformNoiseState*>(base + kNoiseStatesOffset);
    (void)UniformNoiseInit16s(indexState, 0, 1024, 0);
    (void)UniformNoiseNext16s(reinterpret_cast<int16_t*>(base + kNoiseIndexOffset), 1024, indexState);
    (void)UniformNoiseStateSize(&size);
    auto* thresholdState = reinterpret_cast<UniformNoiseState*>(base + kNoiseStatesOffset + size);
    (void)UniformNoiseInit32f(thresholdState, low, high, 0);
    (void)UniformNoiseNext32f(reinterpret_cast<float*>(base + kNoiseThresholdsOffset), 1024, thresholdState);
}

}  // namespace moxcc::reduce_bits
