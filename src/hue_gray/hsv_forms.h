// RGB <-> HSV: the per-pixel arithmetic, written once over a lane vocabulary
// (common/lanes.h), and the path sets (hue_paths.h) of the row kernels; base
// kernels run it on one pixel, vector kernels on 16.
//
// RGB -> HSV. V = max(R, G, B), d = V - min(R, G, B); black and grey (V == 0
// or d == 0) give H = S = 0. The hue in sextants (degrees / 60) from the
// differences to V over d, by the formula of the channel that is the
// maximum; H = hue * 42.5 (10922.5), wrapped into 0..Full.
//   16u: true divisions, S = trunc(d * 65535 / V + 0.5), the B formula when
//        B >= max(R, G), else G's when G == V, else R's; the hue plus 6 when
//        hue + 2^-23 < 0; H = trunc(fma(hue, 10922.5, 0.5)).
//   8u:  the reciprocal estimate r0 for both divisions, S and H rounded to
//        nearest; a tie at the maximum takes the B formula when R and B tie,
//        else R's, then G's, in the vector body (the first 4 floor(w / 4)
//        columns), and the B, then G, then R formula in the tail.
//
// HSV -> RGB (both paths alike). S == 0 gives (V, V, V). h = (H * 1/60) *
// 360/Full, 0 for the top code; i = trunc(h), f = h - i; s = S / Full;
// a = s V, p = V - a, b = a f, q = V - b, t = p + b; the sextant i picks
// (V, t, p), (q, V, p), (p, V, t), (p, q, V), (t, p, V), (V, p, q), every
// p, q, t rounded to nearest, V copied.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/lanes.h"
#include "common/plane.h"
#include "hue_gray/hue_constants.h"
#include "hue_gray/hue_gray_frame.h"
#include "hue_gray/hue_paths.h"

namespace moxcc::hue_gray::hsv {

struct Scale8 {
    static constexpr float kTopCode = 255.0f, kCodeToDeg = kCode255Deg, kCodeToUnit = kInv255;
};
struct Scale16 {
    static constexpr float kTopCode = 65535.0f, kCodeToDeg = kCode65535Deg, kCodeToUnit = kInv65535;
};

enum class TieOrder {
    kBody,  // R and B tied: B; else R, G, B
    kTail,  // B, G, R
};

namespace {

// ------------------------------------------------------------ RGB -> HSV

template <class L>
MOXCC_FORM Ints3<L> RgbToHsv16(typename L::V r, typename L::V g, typename L::V b) {
    using V = typename L::V;
    const V v = L::Max(L::Max(r, g), b), d = v - L::Min(L::Min(r, g), b);
    const typename L::M grey = L::Eq(d, L::K(0.0f));  // V == 0 has d == 0 too
    const V sat = (d * L::K(65535.0f)) / v + L::K(0.5f);
    const V rr = L::K(1.0f) / d;
    const V rc = rr * (v - r), gc = rr * (v - g), bc = rr * (v - b);
    V hue = L::Select(L::Ge(b, L::Max(r, g)), (gc + L::K(4.0f)) - rc,
                      L::Select(L::Eq(g, v), (rc + L::K(2.0f)) - bc, bc - gc));
    hue = L::Select(L::Lt(hue + L::K(kEpsilon), L::K(0.0f)), hue + L::K(6.0f), hue);
    const V h = L::Fma(hue, L::K(10922.5f), L::K(0.5f));
    return {L::TruncateOrZero(grey, h), L::TruncateOrZero(grey, sat), L::Truncate(v)};
}

template <class L, TieOrder kOrder>
MOXCC_FORM Ints3<L> RgbToHsv8(typename L::V r, typename L::V g, typename L::V b) {
    using V = typename L::V;
    const V v = L::Max(L::Max(r, g), b), d = v - L::Min(L::Min(r, g), b);
    const typename L::M grey = L::Eq(d, L::K(0.0f));  // V == 0 has d == 0 too
    const V sat = (d * L::Rcp(v)) * L::K(255.0f);
    const V rd = L::Rcp(d);
    const V rc = (v - r) * rd, gc = (v - g) * rd, bc = (v - b) * rd;
    const V hR = bc - gc, hG = (rc - bc) + L::K(2.0f), hB = (gc - rc) + L::K(4.0f);
    const typename L::M rMax = L::Eq(r, v), gMax = L::Eq(g, v), bMax = L::Eq(b, v);
    V hue;
    if constexpr (kOrder == TieOrder::kBody) {  // R and B tied: B; else R, G, B
        hue = L::Select(L::AndNot(rMax, bMax), hR, L::Select(gMax, hG, hB));
    } else {
        hue = L::Select(bMax, hB, L::Select(gMax, hG, hR));
    }
    V h = hue * L::K(42.5f);
    h = L::Select(L::Lt(h, L::K(0.0f)), h + L::K(255.0f), h);
    return {L::ConvertOrZero(grey, h), L::ConvertOrZero(grey, sat), L::Convert(v)};
}

// ------------------------------------------------------------ HSV -> RGB

// S == 0 needs no case of its own: s = 0 makes a = b = 0, so p, q and t
// are V, and so is every channel.
template <class L, class S>
MOXCC_FORM Ints3<L> HsvToRgb(typename L::V hc, typename L::V sc, typename L::V v) {
    using V = typename L::V;
    using M = typename L::M;
    const V h = L::Select(L::Eq(hc, L::K(S::kTopCode)), L::K(0.0f), (hc * L::K(kInv60)) * L::K(S::kCodeToDeg));
    const V i = L::Float(L::Truncate(h));
    const V f = h - i;
    const V a = (sc * L::K(S::kCodeToUnit)) * v;
    const V p = v - a, bf = a * f;
    const V q = v - bf, t = p + bf;
    // The sextant i by thresholds: from i >= 1, i >= 2, ... on.
    const M c1 = L::Ge(i, L::K(1.0f)), c2 = L::Ge(i, L::K(2.0f)), c3 = L::Ge(i, L::K(3.0f));
    const M c4 = L::Ge(i, L::K(4.0f)), c5 = L::Ge(i, L::K(5.0f));
    // i:  0  1  2  3  4  5
    // R:  V  q  p  p  t  V
    // G:  t  V  V  q  p  p
    // B:  p  p  t  V  V  q
    const V r = L::Select(c5, v, L::Select(c4, t, L::Select(c2, p, L::Select(c1, q, v))));
    const V g = L::Select(c4, p, L::Select(c3, q, L::Select(c1, v, t)));
    const V b = L::Select(c5, q, L::Select(c3, v, L::Select(c2, t, p)));
    return {L::Convert(r), L::Convert(g), L::Convert(b)};
}

// ---------------------------------------------------------------- paths
// The path sets (hue_paths.h) of the row kernels.
template <class T>
struct RgbToHsvPaths {  // 16u: one form for every pixel
    static constexpr int kGroup = 1;
    static constexpr int kBlocksPerStep = 4;
    template <class L>
    MOXCC_FORM static Ints3<L> Body(V_<L> r, V_<L> g, V_<L> b) {
        return RgbToHsv16<L>(r, g, b);
    }
    template <class L>
    MOXCC_FORM static Ints3<L> Tail(V_<L> r, V_<L> g, V_<L> b, M_<L>) {
        return RgbToHsv16<L>(r, g, b);
    }
};
template <>
struct RgbToHsvPaths<uint8_t> {
    static constexpr int kGroup = 4;
    static constexpr int kBlocksPerStep = 4;
    template <class L>
    MOXCC_FORM static Ints3<L> Body(V_<L> r, V_<L> g, V_<L> b) {
        return RgbToHsv8<L, TieOrder::kBody>(r, g, b);
    }
    template <class L>
    MOXCC_FORM static Ints3<L> Tail(V_<L> r, V_<L> g, V_<L> b, M_<L>) {
        return RgbToHsv8<L, TieOrder::kTail>(r, g, b);
    }
};

template <class T>
struct HsvToRgbPaths {  // both paths alike
    using Scale = std::conditional_t<sizeof(T) == 1, Scale8, Scale16>;
    static constexpr int kGroup = 1;
    static constexpr int kBlocksPerStep = 4;
    template <class L>
    MOXCC_FORM static Ints3<L> Body(V_<L> h, V_<L> s, V_<L> v) {
        return HsvToRgb<L, Scale>(h, s, v);
    }
    template <class L>
    MOXCC_FORM static Ints3<L> Tail(V_<L> h, V_<L> s, V_<L> v, M_<L>) {
        return HsvToRgb<L, Scale>(h, s, v);
    }
};

}  // namespace
}  // namespace moxcc::hue_gray::hsv
