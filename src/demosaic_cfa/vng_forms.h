// VNG (variable number of gradients) demosaicing: the per-pixel arithmetic,
// written once for any lane type. `O` supplies the integer operations on a
// value type O::V (a plain int for the base kernels, a vector of lanes for
// the AVX-512 kernels) and a mask type O::M; `P(dy, dx)` gives the source
// samples around the pixel(s), -2 <= dy, dx <= 2.
//
// Per pixel: eight directional gradients over the 5x5 neighbourhood; the
// directions whose gradient lies strictly below T = Gmin + max(Gmax >> 1, 1)
// are used; each missing colour is the own sample plus the mean over the used
// directions of (colour estimate - own estimate), each estimate a sum worth
// two samples. The sums here are exact in 16 bits for 8-bit samples (at most
// 16 * 255 in magnitude) and in 32 bits for 16-bit samples.
#pragma once

#include <cstdint>

#include "common/float_ops.h"

namespace moxcc::cfa {
namespace {

#define MOXCC_VNG_INLINE [[gnu::always_inline]] inline

// What the used directions add up to at one pixel: the sums of (estimate -
// own estimate) of the two missing colours and twice the number of used
// directions. At a chroma site first green, then the other chroma; at a
// green site first the row chroma, then the column chroma.
template <class O>
struct VngSums {
    typename O::V first, second, twoN;
};

// Sums over the used directions of the own estimate and of the two colour
// estimates; their differences are the VngSums.
template <class O>
struct VngAccumulator {
    using V = typename O::V;
    V t;  // the threshold
    V own = O::Zero(), first = O::Zero(), second = O::Zero(), twoN = O::Zero();
    MOXCC_VNG_INLINE void Add(V gradient, V ownEstimate, V firstEstimate, V secondEstimate) {
        const typename O::M used = O::Lt(gradient, t);
        own = O::AddIf(used, own, ownEstimate);
        first = O::AddIf(used, first, firstEstimate);
        second = O::AddIf(used, second, secondEstimate);
        twoN = O::AddIf(used, twoN, O::Two());
    }
    MOXCC_VNG_INLINE VngSums<O> Sums() const { return {O::Sub(first, own), O::Sub(second, own), twoN}; }
};

template <class O>
MOXCC_VNG_INLINE typename O::V VngThreshold(const typename O::V (&g)[8]) {
    typename O::V lo = g[0], hi = g[0];
    for (int d = 1; d < 8; ++d) lo = O::Min(lo, g[d]), hi = O::Max(hi, g[d]);
    return O::Add(lo, O::Max(O::Half(hi), O::One()));
}

// The gradients shared by both site classes, N, S, W, E, in g[0..3].
template <class O, class Nb>
MOXCC_VNG_INLINE void VngStraightGradients(const Nb& P, typename O::V (&g)[8]) {
    auto D = [](auto a, auto b) { return O::AbsDiff(a, b); };
    const auto own = P(0, 0);
    const auto v = D(P(-1, 0), P(1, 0)), vl = D(P(-1, -1), P(1, -1)), vr = D(P(-1, 1), P(1, 1));
    const auto vSide = O::Add(vl, vr), vTwice = O::Twice(v);
    g[0] = O::Add(O::Add(vTwice, O::Twice(D(P(-2, 0), own))), O::Add(O::Add(D(P(-2, -1), P(0, -1)), D(P(-2, 1), P(0, 1))), vSide));
    g[1] = O::Add(O::Add(vTwice, O::Twice(D(P(2, 0), own))), O::Add(O::Add(D(P(2, -1), P(0, -1)), D(P(2, 1), P(0, 1))), vSide));
    const auto h = D(P(0, -1), P(0, 1)), hu = D(P(-1, -1), P(-1, 1)), hd = D(P(1, -1), P(1, 1));
    const auto hSide = O::Add(hu, hd), hTwice = O::Twice(h);
    g[2] = O::Add(O::Add(hTwice, O::Twice(D(P(0, -2), own))), O::Add(O::Add(D(P(-1, -2), P(-1, 0)), D(P(1, -2), P(1, 0))), hSide));
    g[3] = O::Add(O::Add(hTwice, O::Twice(D(P(0, 2), own))), O::Add(O::Add(D(P(-1, 2), P(-1, 0)), D(P(1, 2), P(1, 0))), hSide));
}

// At a red or blue site: sums of (green - own) and (other chroma - own).
template <class O, class Nb>
MOXCC_VNG_INLINE VngSums<O> VngChromaSite(const Nb& P) {
    using V = typename O::V;
    auto D = [](V a, V b) { return O::AbsDiff(a, b); };
    V g[8];
    VngStraightGradients<O>(P, g);
    const V own = P(0, 0);
    const V dA = O::Twice(D(P(-1, -1), P(1, 1))), dB = O::Twice(D(P(-1, 1), P(1, -1)));
    const V k1 = D(P(-1, 0), P(0, 1)), k2 = D(P(0, -1), P(1, 0)), k3 = D(P(-1, 0), P(0, -1)), k4 = D(P(0, 1), P(1, 0));
    const V k12 = O::Add(k1, k2), k34 = O::Add(k3, k4);
    g[4] = O::Add(O::Add(dA, O::Twice(D(P(-2, -2), own))), O::Add(O::Add(D(P(-2, -1), P(-1, 0)), D(P(-1, -2), P(0, -1))), k12));
    g[5] = O::Add(O::Add(dB, O::Twice(D(P(-2, 2), own))), O::Add(O::Add(D(P(-2, 1), P(-1, 0)), D(P(-1, 2), P(0, 1))), k34));
    g[6] = O::Add(O::Add(dB, O::Twice(D(P(2, -2), own))), O::Add(O::Add(D(P(2, -1), P(1, 0)), D(P(1, -2), P(0, -1))), k34));
    g[7] = O::Add(O::Add(dA, O::Twice(D(P(2, 2), own))), O::Add(O::Add(D(P(2, 1), P(1, 0)), D(P(1, 2), P(0, 1))), k12));
    VngAccumulator<O> acc{VngThreshold<O>(g)};
    // N, S, W, E: own pair, twice the green between, the chroma pair beside it.
    acc.Add(g[0], O::Add(P(-2, 0), own), O::Twice(P(-1, 0)), O::Add(P(-1, -1), P(-1, 1)));
    acc.Add(g[1], O::Add(P(2, 0), own), O::Twice(P(1, 0)), O::Add(P(1, -1), P(1, 1)));
    acc.Add(g[2], O::Add(P(0, -2), own), O::Twice(P(0, -1)), O::Add(P(-1, -1), P(1, -1)));
    acc.Add(g[3], O::Add(P(0, 2), own), O::Twice(P(0, 1)), O::Add(P(-1, 1), P(1, 1)));
    // NW, NE, SW, SE: own pair, half the four greens around the diagonal
    // neighbour (truncated), twice that neighbour.
    const V up = P(-1, 0), down = P(1, 0), left = P(0, -1), right = P(0, 1);
    acc.Add(g[4], O::Add(P(-2, -2), own), O::Half(O::Add(O::Add(P(-2, -1), P(-1, -2)), O::Add(up, left))), O::Twice(P(-1, -1)));
    acc.Add(g[5], O::Add(P(-2, 2), own), O::Half(O::Add(O::Add(P(-2, 1), P(-1, 2)), O::Add(up, right))), O::Twice(P(-1, 1)));
    acc.Add(g[6], O::Add(P(2, -2), own), O::Half(O::Add(O::Add(P(2, -1), P(1, -2)), O::Add(down, left))), O::Twice(P(1, -1)));
    acc.Add(g[7], O::Add(P(2, 2), own), O::Half(O::Add(O::Add(P(2, 1), P(1, 2)), O::Add(down, right))), O::Twice(P(1, 1)));
    return acc.Sums();
}

// At a green site: sums of (row chroma - own) and (column chroma - own).
template <class O, class Nb>
MOXCC_VNG_INLINE VngSums<O> VngGreenSite(const Nb& P) {
    using V = typename O::V;
    auto D = [](V a, V b) { return O::AbsDiff(a, b); };
    V g[8];
    VngStraightGradients<O>(P, g);
    const V own = P(0, 0);
    const V dA = D(P(-1, -1), P(1, 1)), dB = D(P(-1, 1), P(1, -1));
    g[4] = O::Twice(O::Add(O::Add(dA, D(P(-2, -2), own)), O::Add(D(P(-2, -1), P(0, 1)), D(P(-1, -2), P(1, 0)))));
    g[5] = O::Twice(O::Add(O::Add(dB, D(P(-2, 2), own)), O::Add(D(P(-2, 1), P(0, -1)), D(P(-1, 2), P(1, 0)))));
    g[6] = O::Twice(O::Add(O::Add(dB, D(P(2, -2), own)), O::Add(D(P(2, -1), P(0, 1)), D(P(1, -2), P(-1, 0)))));
    g[7] = O::Twice(O::Add(O::Add(dA, D(P(2, 2), own)), O::Add(D(P(2, 1), P(0, -1)), D(P(1, 2), P(-1, 0)))));
    VngAccumulator<O> acc{VngThreshold<O>(g)};
    acc.Add(g[0], O::Add(P(-2, 0), own), O::Add(P(-2, -1), P(-2, 1)), O::Twice(P(-1, 0)));
    acc.Add(g[1], O::Add(P(2, 0), own), O::Add(P(2, -1), P(2, 1)), O::Twice(P(1, 0)));
    acc.Add(g[2], O::Add(P(0, -2), own), O::Twice(P(0, -1)), O::Add(P(-1, -2), P(1, -2)));
    acc.Add(g[3], O::Add(P(0, 2), own), O::Twice(P(0, 1)), O::Add(P(-1, 2), P(1, 2)));
    acc.Add(g[4], O::Twice(P(-1, -1)), O::Add(P(-2, -1), P(0, -1)), O::Add(P(-1, -2), P(-1, 0)));
    acc.Add(g[5], O::Twice(P(-1, 1)), O::Add(P(-2, 1), P(0, 1)), O::Add(P(-1, 2), P(-1, 0)));
    acc.Add(g[6], O::Twice(P(1, -1)), O::Add(P(2, -1), P(0, -1)), O::Add(P(1, -2), P(1, 0)));
    acc.Add(g[7], O::Twice(P(1, 1)), O::Add(P(2, 1), P(0, 1)), O::Add(P(1, 2), P(1, 0)));
    return acc.Sums();
}

// The per-call gain setting: active when the pointer is not null and some
// gain is not 1.0 (a NaN counts as unequal); B, G, R order.
struct VngGainSetting {
    bool active = false;
    float g[3] = {1.0f, 1.0f, 1.0f};
};

MOXCC_VNG_INLINE VngGainSetting ReadVngGain(const float* gain) {
    VngGainSetting s;
    if (gain != nullptr && (gain[0] != 1.0f || gain[1] != 1.0f || gain[2] != 1.0f)) {
        s.active = true;
        s.g[0] = gain[0], s.g[1] = gain[1], s.g[2] = gain[2];
    }
    return s;
}

// The finishing steps, per lane; the vector kernels make the same fp:: calls
// on vectors (vdivps, cvtps2dq, vmulps, vmaxps, vminps).
//
// The mean of the used directions: the float quotient of the sum and twice
// their count, converted in the thread's rounding mode.
inline int32_t VngMean(int32_t sum, int32_t twoN) {
    return fp::ConvertToInt32(static_cast<float>(sum) / static_cast<float>(twoN));
}

// A missing colour: own sample plus the mean, saturated to 0..maxValue.
inline int32_t VngColour(int32_t own, int32_t sum, int32_t twoN, int32_t maxValue) {
    const int32_t x = own + VngMean(sum, twoN);
    return x < 0 ? 0 : x > maxValue ? maxValue : x;
}

// A sample times its gain, converted in the thread's rounding mode. The
// product is clamped in float first, so every product has a value: NaN and
// products <= 0 give 0 (Max returns its second operand for a NaN), products
// >= the largest sample give it; in-range products convert as they are.
inline int32_t VngGained(int32_t v, float gain, int32_t maxValue) {
    const float p = static_cast<float>(v) * gain;
    return fp::ConvertToInt32(fp::Min(fp::Max(p, 0.0f), static_cast<float>(maxValue)));
}

// Integer operations on one pixel, for the base kernels.
struct VngScalarOps {
    using V = int32_t;
    using M = bool;
    static V Zero() { return 0; }
    static V One() { return 1; }
    static V Two() { return 2; }
    static V Add(V a, V b) { return a + b; }
    static V Sub(V a, V b) { return a - b; }
    static V AbsDiff(V a, V b) { return a > b ? a - b : b - a; }
    static V Twice(V a) { return 2 * a; }
    static V Half(V a) { return a >> 1; }  // of sums that are never negative
    static V Min(V a, V b) { return a < b ? a : b; }
    static V Max(V a, V b) { return a > b ? a : b; }
    static M Lt(V a, V b) { return a < b; }
    static V AddIf(M m, V acc, V x) { return m ? acc + x : acc; }
};

#undef MOXCC_VNG_INLINE

}  // namespace
}  // namespace moxcc::cfa
