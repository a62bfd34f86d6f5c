// Bit-depth reduction: the per-sample arithmetic of every dither kind, the
// type pairs and their constants, written once for scalar and vector code.
//
// `O` is a lane vocabulary of common/lanes.h over float (one value in the
// base kernels, 16 lanes in the AVX-512 kernels: ScalarOps below, VectorOps
// in reduce_ops_avx512.inc), with the few integer steps of the destination
// codes added. Every form is a fixed sequence of single-precision
// operations, each rounded alone in the thread's MXCSR mode (the operators
// of O::V), with a fused multiply-add only where the form names one
// (O::Fma), and conversions to integers that truncate
// (cvttss2si, vcvttps2dq) whatever the mode. Written once here, base and
// vector code give the same bits.
//
// The forms:
//   plain      t the sample as a fraction of its range; k = trunc(Lf t),
//              q = inv k, q += inv where t - q > inv / 2; trunc(q M) + offset,
//              saturated.
//   ordered    v the working value; t = trunc(v levelStepInv), q = t levelStep,
//              r = q + levelStep where v - q > thr (the pixel's Bayer
//              threshold, with noise the noise offset added), else q; r to
//              the destination, saturated.
//   diffusion  v = s + (weighted error sum) multiplier; the top and bottom
//              codes outside [floor, rangeTop), else the level below v, one
//              up where v - q > thr (half a step, or the noise threshold); the
//              error v - q goes on to later pixels.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/float_ops.h"
#include "common/lanes.h"

// Always inlined: an ISA file's copy of a form never stands as a function of
// its own outside the ISA namespace.
#define MOXCC_REDUCE_FORM [[gnu::always_inline]] inline

namespace moxcc::reduce_bits {

// ------------------------------------------------------------ the type pairs

// A source sample type S and a destination sample type D: the eight pairs
// 8u, 16u, 16s, 16u8u, 16s8u, 32f8u, 32f16u, 32f16s.
template <class S, class D>
struct Pair {
    using Src = S;
    using Dst = D;
    static constexpr bool kFloatSource = std::is_same_v<S, float>;
    static constexpr bool kSignedSource = std::is_same_v<S, int16_t>;
    static constexpr bool kSignedDst = std::is_same_v<D, int16_t>;
    static constexpr bool kByteDst = sizeof(D) == 1;
    // levels accepted: 2..256 for 8-bit, 2..65536 for 16-bit destinations.
    static constexpr int kMaxLevels = kByteDst ? 256 : 65536;
    // The destination's range as codes 0..kDstMax, moved by kDstOffset
    // (-32768 for a signed 16-bit destination).
    static constexpr int32_t kDstMax = kByteDst ? 255 : 65535;
    static constexpr int32_t kDstOffset = kSignedDst ? -32768 : 0;
    // 16u8u and 16s8u keep the high byte of a 16-bit level.
    static constexpr bool kHighByte = kByteDst && sizeof(S) == 2;
};

using Pair8u = Pair<uint8_t, uint8_t>;
using Pair16u = Pair<uint16_t, uint16_t>;
using Pair16s = Pair<int16_t, int16_t>;
using Pair16u8u = Pair<uint16_t, uint8_t>;
using Pair16s8u = Pair<int16_t, uint8_t>;
using Pair32f8u = Pair<float, uint8_t>;
using Pair32f16u = Pair<float, uint16_t>;
using Pair32f16s = Pair<float, int16_t>;

// X(pair) for each of the eight pairs: explicit instantiations.
#define MOXCC_REDUCE_BITS_FOR_EACH_PAIR(X) \
    X(Pair8u) X(Pair16u) X(Pair16s) X(Pair16u8u) X(Pair16s8u) X(Pair32f8u) X(Pair32f16u) X(Pair32f16s)

// The dither kinds and the layout codes the exports hand their drivers.
enum DitherKind : int { kDitherNone = 0, kFloydSteinberg = 1, kJarvisJudiceNinke = 2, kStucki = 3, kBayer4x4 = 4 };
enum ReduceLayoutCode : int { kLayoutC1 = 1, kLayoutC3 = 3, kLayoutAC4 = 4, kLayoutC4 = 5 };

// Channels processed and samples per pixel of a layout code: AC4 three of
// four, C4 all four.
constexpr int LayoutChannels(int code) { return code >= 4 ? code - 1 : code; }
constexpr int LayoutStride(int code) { return code > 4 ? code - 1 : code; }

// ------------------------------------------------------ per-call values

// Per call, from maxLevel: Lf = maxLevel, inv = 1 / Lf, half = inv * 0.5.
struct PlainLevels {
    float lf, inv, half;
};

// levelStep = rangeTop / maxLevel and levelStepInv = maxLevel * (1 /
// rangeTop), the reciprocal a constant (1 for float sources), per call.
struct Levels {
    float step, inv;
};

struct NoiseTables {
    const float* thresholds = nullptr;  // 1024 floats
    const uint16_t* index = nullptr;    // 1024 indices 0..1024
};

// The pull weights: Floyd-Steinberg 1 5 3 above, 7 left, times 1/16;
// Jarvis-Judice-Ninke and Stucki over two rows above and two pixels left.
struct Weights23 {
    float above2[5], above[5], current[2];  // columns x-2..x+2; current: x-2, x-1
    float multiplier;
};

// The noise range of error diffusion: f = levelStep * 0.01, [f (50 - noise),
// f (50 + noise)]; of the ordered dither: [-noise * 0.01, noise * 0.01].
struct NoiseRange {
    float low, high;
};

namespace {

// --------------------------------------------------------------- constants
// From their bits: the single-precision values nearest the named fractions.
constexpr float FloatFromBits(uint32_t b) { return std::bit_cast<float>(b); }
inline constexpr float kInv255 = FloatFromBits(0x3B808081u);     // 1/255, 0.003921569
inline constexpr float kInv65535 = FloatFromBits(0x37800080u);   // 1/65535, 1.5259022e-05
inline constexpr float kInv48 = FloatFromBits(0x3CAAAAABu);      // 1/48, 0.020833334 (Jarvis-Judice-Ninke)
inline constexpr float kInv42 = FloatFromBits(0x3CC30C31u);      // 1/42, 0.023809524 (Stucki)
inline constexpr float kOneHundredth = FloatFromBits(0x3C23D70Au);  // 0.01, the noise percent
inline constexpr float kFloorFs32f = FloatFromBits(0x34000000u);     // 2^-23: the float sources' Floyd-Steinberg floor
inline constexpr float kInv16 = 0.0625f;                         // 1/16 exactly

// The 4x4 Bayer matrix: entry [row phase][column phase] nearest B / 15 for
// B = 0 8 2 10 / 12 4 14 6 / 3 11 1 9 / 15 7 13 5.
inline constexpr uint32_t kBayerBits[4][4] = {
    {0x00000000u, 0x3F088889u, 0x3E088889u, 0x3F2AAAABu},
    {0x3F4CCCCDu, 0x3E888889u, 0x3F6EEEEFu, 0x3ECCCCCDu},
    {0x3E4CCCCDu, 0x3F3BBBBCu, 0x3D888889u, 0x3F19999Au},
    {0x3F800000u, 0x3EEEEEEFu, 0x3F5DDDDEu, 0x3EAAAAABu},
};
constexpr float Bayer(int rowPhase, int colPhase) { return FloatFromBits(kBayerBits[rowPhase & 3][colPhase & 3]); }

// ------------------------------------------------------------ scalar ops
// The float lanes of common/lanes.h (plain SSE arithmetic, so the base
// kernels follow the caller's MXCSR like the vector kernels) and the integer
// steps of the codes: a constant, a select, a sum, the arithmetic shift by 8,
// the limits.
struct ScalarOps : fp::ScalarLanes<float> {
    MOXCC_REDUCE_FORM static I KI(int32_t x) { return x; }
    MOXCC_REDUCE_FORM static I SelectI(M m, I a, I b) { return m ? a : b; }
    MOXCC_REDUCE_FORM static I AddI(I a, int32_t b) { return a + b; }
    MOXCC_REDUCE_FORM static I Sra8(I a) { return a >> 8; }
    MOXCC_REDUCE_FORM static I MinI(I a, int32_t b) { return a < b ? a : b; }
    MOXCC_REDUCE_FORM static I MaxI(I a, int32_t b) { return a > b ? a : b; }
};

// ------------------------------------------------------- working values
// A float working value far outside a float source's range is brought to
// [-2, 2] first (NaN to -2): every value at or beyond +-2 already gives the
// top or bottom code, and the truncating conversions then never leave the
// int32 range.
template <class O>
MOXCC_REDUCE_FORM typename O::V ClampFloatSample(typename O::V x) {
    return O::Min(O::Max(x, O::K(-2.0f)), O::K(2.0f));  // maxps passes -2 on for a NaN
}

// The working value of a sample for the ordered dither and error diffusion:
// the sample, a signed 16-bit one moved up by 32768, a float one as it is.
template <class P>
MOXCC_REDUCE_FORM float WorkingValue(typename P::Src s) {
    if constexpr (P::kFloatSource) return s;
    else if constexpr (P::kSignedSource) return static_cast<float>(int32_t{s} + 32768);
    else return static_cast<float>(s);
}

// The destination sample of a code in 0..kDstMax moved by kDstOffset.
template <class P>
MOXCC_REDUCE_FORM typename P::Dst ToDst(int32_t code) {
    return static_cast<typename P::Dst>(code);
}

// ------------------------------------------------------------------ plain

MOXCC_REDUCE_FORM PlainLevels MakePlainLevels(int maxLevel) {
    const float lf = static_cast<float>(maxLevel);
    const float inv = 1.0f / lf;
    return {lf, inv, inv * 0.5f};
}

// The fraction of the range a sample stands for: x / 255 or x / 65535 by
// the constant's product (a signed 16-bit sample moved up by 32768 first);
// a float sample clamped.
template <class P>
MOXCC_REDUCE_FORM float PlainFraction(typename P::Src x) {
    if constexpr (P::kFloatSource) return ClampFloatSample<ScalarOps>(x);
    else if constexpr (sizeof(typename P::Src) == 1) return static_cast<float>(x) * kInv255;
    else return WorkingValue<P>(x) * kInv65535;
}

// The plain code of a fraction t, saturated to the destination (with offset).
template <class P, class O>
MOXCC_REDUCE_FORM typename O::I PlainCode(typename O::V t, typename O::V lf, typename O::V inv, typename O::V half) {
    const typename O::I k = O::Truncate(lf * t);
    typename O::V q = inv * O::Float(k);
    q = O::IfGreater(t - q, half, q + inv, q);  // a tie stays down
    const typename O::I r = O::Truncate(q * O::K(static_cast<float>(P::kDstMax)));
    return O::AddI(O::MaxI(O::MinI(r, P::kDstMax), 0), P::kDstOffset);
}

template <class P>
MOXCC_REDUCE_FORM typename P::Dst PlainSample(typename P::Src x, const PlainLevels& lv) {
    return ToDst<P>(PlainCode<P, ScalarOps>(PlainFraction<P>(x), lv.lf, lv.inv, lv.half));
}

// ------------------------------------------- ordered dither and diffusion

template <class P>
MOXCC_REDUCE_FORM Levels MakeLevels(int maxLevel) {
    const float l = static_cast<float>(maxLevel);
    if constexpr (P::kFloatSource) return {1.0f / l, l};
    else if constexpr (sizeof(typename P::Src) == 1) return {255.0f / l, l * kInv255};
    else return {65535.0f / l, l * kInv65535};
}

// A level r (the ordered dither's result, or error diffusion's q) as the
// destination code (offset included), saturated. kRounded: round half up
// before the cut (the float sources by a fused multiply-add, 16s8u by a
// separate sum); else cut. Error diffusion's q is never below 0; with noise
// above 50 both can pass the top level by a step.
template <class P, bool kRounded, class O>
MOXCC_REDUCE_FORM typename O::I LevelCode(typename O::V r) {
    typename O::I c;
    if constexpr (P::kFloatSource) {
        const typename O::V m = O::K(static_cast<float>(P::kDstMax));
        c = O::Truncate(kRounded ? O::Fma(r, m, O::K(0.5f)) : r * m);
    } else if constexpr (P::kHighByte) {
        c = O::Sra8(O::Truncate(kRounded ? r + O::K(0.5f) : r));
    } else {
        c = O::Truncate(r);
    }
    return O::AddI(O::MaxI(O::MinI(c, P::kDstMax), 0), P::kDstOffset);
}
// Which kernels round: 16s8u and the float sources, with noise, but C4.
template <class P>
inline constexpr bool kOrderedNoiseRounds = P::kFloatSource || (P::kHighByte && P::kSignedSource);

// One sample of the ordered dither with the pixel's threshold thr.
template <class P, bool kRounded, class O>
MOXCC_REDUCE_FORM typename O::I OrderedCode(typename O::V v, typename O::V thr, typename O::V step, typename O::V inv) {
    const typename O::V q = O::Float(O::Truncate(v * inv)) * step;
    const typename O::V d = v - q;
    const typename O::V r = O::IfGreater(d, thr, q + step, q);  // NaN: not greater
    return LevelCode<P, kRounded, O>(r);
}

// The ordered dither's working value: float sources clamped.
template <class P, class O>
MOXCC_REDUCE_FORM typename O::V OrderedWorking(typename O::V v) {
    if constexpr (P::kFloatSource) return ClampFloatSample<O>(v);
    else return v;
}

// Thresholds: fl(levelStep * Bayer) without noise, fl(fl(noise + Bayer) *
// levelStep) with the pixel's noise offset.
MOXCC_REDUCE_FORM float OrderedThreshold(const Levels& lv, int rowPhase, int colPhase) {
    return lv.step * Bayer(rowPhase, colPhase);
}
template <class O>
MOXCC_REDUCE_FORM typename O::V NoisyOrderedThreshold(typename O::V noise, typename O::V bayer, typename O::V step) {
    return (noise + bayer) * step;
}

// ------------------------------------------------------------ noise tables

// The threshold table index of pixel x in row y: (index[x & 1023] + 2 y + x)
// & 1023, formed modulo 2^32 (only the low ten bits count).
MOXCC_REDUCE_FORM uint32_t NoiseRowOffset(int64_t y) { return static_cast<uint32_t>(y) * 2u; }
MOXCC_REDUCE_FORM int32_t NoiseTableIndex(const uint16_t* indexTable, int64_t x, uint32_t noiseRowOffset) {
    const uint32_t sum = uint32_t{indexTable[x & 1023]} + noiseRowOffset + static_cast<uint32_t>(x);
    return static_cast<int32_t>(sum & 1023u);
}


// --------------------------------------------------------- error diffusion

// The range tests and codes of DiffusionQuantize: the working range
// [floor, rangeTop); the top code, the bottom code (both with offset).
template <class P, bool kFs>
struct DiffusionRange {
    static constexpr float kTop = P::kFloatSource ? 1.0f : sizeof(typename P::Src) == 1 ? 255.0f : 65535.0f;
    static constexpr float kFloor = P::kFloatSource && kFs ? kFloorFs32f : 0.0f;
};

// The destination code of a level q that passed the range tests (offset
// included): Floyd-Steinberg rounds 16s8u and the float sources, kinds 2
// and 3 cut.
template <class P, bool kFs, class O>
MOXCC_REDUCE_FORM typename O::I DiffusionCode(typename O::V q) {
    return LevelCode<P, kFs && (P::kFloatSource || (P::kHighByte && P::kSignedSource)), O>(q);
}

template <class O>
struct Quantized {
    typename O::I code;
    typename O::V error;
};

// DiffusionQuantize of a working value v against the threshold thr: at or
// above rangeTop the top code, below the floor (or NaN) the bottom code, both
// with error 0; else the level below v, one step up where v - q > thr.
template <class P, bool kFs, class O>
MOXCC_REDUCE_FORM Quantized<O> DiffusionQuantize(typename O::V v, typename O::V thr, typename O::V step, typename O::V inv) {
    using R = DiffusionRange<P, kFs>;
    const typename O::M top = O::Ge(v, O::K(R::kTop));
    const typename O::M bottom = O::Or(O::Lt(v, O::K(R::kFloor)), O::IsNan(v));
    typename O::V q = O::Float(O::Truncate(v * inv)) * step;
    q = O::IfGreater(v - q, thr, q + step, q);
    const typename O::V e = v - q;
    const typename O::I code = O::SelectI(
        top, O::KI(P::kDstMax + P::kDstOffset), O::SelectI(bottom, O::KI(P::kDstOffset), DiffusionCode<P, kFs, O>(q)));
    return {code, O::Select(O::Or(top, bottom), O::K(0.0f), e)};
}

MOXCC_REDUCE_FORM Weights23 WeightsFor(int ditherKind) {
    if (ditherKind == kStucki) return {{1, 2, 4, 2, 1}, {2, 4, 8, 4, 2}, {4, 8}, kInv42};
    return {{1, 3, 5, 3, 1}, {3, 5, 7, 5, 3}, {5, 7}, kInv48};
}
inline constexpr float kFsWeights[4] = {1, 5, 3, 7};  // above x-1, x, x+1; current x-1

// The weighted sums: every product rounded, added from the farthest row
// above to the current row, each row left to right, the first product
// starting the sum. `above(d)`, `above2(d)` give the error of column x + d
// of the rows above, `current(d)` of this row (d = -1, -2).
template <class O, class Above, class Current>
MOXCC_REDUCE_FORM typename O::V FsSum(const Above& above, const Current& current) {
    typename O::V s = O::K(kFsWeights[0]) * above(-1);
    s = s + O::K(kFsWeights[1]) * above(0);
    s = s + O::K(kFsWeights[2]) * above(1);
    return s + O::K(kFsWeights[3]) * current(-1);
}
template <class O, class Above2, class Above, class Current>
MOXCC_REDUCE_FORM typename O::V Sum23(const Weights23& w, const Above2& above2, const Above& above, const Current& current) {
    const auto term = [](float weight, typename O::V e) { return O::K(weight) * e; };
    typename O::V s = term(w.above2[0], above2(-2));
    s = s + term(w.above2[1], above2(-1));
    s = s + term(w.above2[2], above2(0));
    s = s + term(w.above2[3], above2(1));
    s = s + term(w.above2[4], above2(2));
    s = s + term(w.above[0], above(-2));
    s = s + term(w.above[1], above(-1));
    s = s + term(w.above[2], above(0));
    s = s + term(w.above[3], above(1));
    s = s + term(w.above[4], above(2));
    s = s + term(w.current[0], current(-2));
    return s + term(w.current[1], current(-1));
}

// v = s + fl(S * multiplier).
template <class O>
MOXCC_REDUCE_FORM typename O::V Diffused(typename O::V s, typename O::V sum, typename O::V multiplier) {
    return s + sum * multiplier;
}

MOXCC_REDUCE_FORM NoiseRange DiffusionNoiseRange(float levelStep, int noise) {
    const float f = levelStep * kOneHundredth;
    return {f * static_cast<float>(50 - noise), f * static_cast<float>(50 + noise)};
}
MOXCC_REDUCE_FORM NoiseRange OrderedNoiseRange(int noise) {
    return {static_cast<float>(-noise) * kOneHundredth, static_cast<float>(noise) * kOneHundredth};
}

}  // namespace
}  // namespace moxcc::reduce_bits
