// RGB <-> HLS: the per-pixel arithmetic of every path, written once over a
// lane vocabulary (common/lanes.h), and the path sets (hue_paths.h) naming
// which form each column of each row kernel takes. Base kernels run the
// forms on one pixel (fp::ScalarLanes<float>), vector kernels on 16
// (fp::VectorLanes<float>). The RGB-order exports (rgb_hls.h) and the 8-bit
// BGR planar and alpha exports (bgr_hls.h) take different forms of the same
// vocabulary.
//
// Samples enter as floats: integer samples 0..Full (signed 16-bit ones as
// offset binary, s + 32768), float samples as they are. Integer results leave
// as int32 before the store saturates them to 0..Full.
//
// RGB -> HLS. mx, mn = max, min of R, G, B; sum = mx + mn; L = sum * 0.5;
// d = mx - mn. Grey (d == 0; float data d <= 2^-23): H = S = 0. Otherwise
// (values of grey lanes are computed and then dropped)
// S = d / den with den = sum when L <= Half, else Twice - sum; the hue in
// degrees from the first of R, G, B equal to mx (60 (G - B) / d, 120 +
// 60 (B - R) / d, 240 + 60 (R - G) / d), plus 360 when below 0; H = hue *
// 255/360 (65535/360; 1/360 for floats). The paths differ in the reciprocal
// (r0 = the estimate, r1 = the estimate and one Newton step, or a division),
// in where the factor 60 enters, and in rounding (to nearest or truncated).
//
// HLS -> RGB. h = H in degrees, l, s = L, S on 0..1; m2 = l (1 + s) when
// l <= 0.5, else l + s - l s; m1 = 2 l - m2; channel hues x = h + 120
// (less 360 above 360), h, h - 120 (plus 360 below 0); a channel is the
// rising ramp m1 + (m2 - m1) x / 60 below 60, m2 below 180, the falling ramp
// m1 + (m2 - m1) (240 - x) / 60 below 240, else m1. The paths (Ramps) differ
// in the operation order of m2, m1, the wraps and the ramps.
#pragma once

#include <cstdint>

#include "common/lanes.h"
#include "common/plane.h"
#include "hue_gray/hue_constants.h"
#include "hue_gray/hue_gray_frame.h"
#include "hue_gray/hue_paths.h"

namespace moxcc::hue_gray {

namespace hls {

// The integer scales: Half and Twice of the saturation's lightness test,
// Full the largest code, and the hue and unit factors.
struct Scale8 {
    static constexpr float kHalf = 127.5f, kTwice = 510.0f, kFull = 255.0f;
    static constexpr float kDegToCode = kDeg255, kCodeToDeg = kCode255Deg, kCodeToUnit = kInv255;
};
struct Scale16 {
    static constexpr float kHalf = 32767.5f, kTwice = 131070.0f, kFull = 65535.0f;
    static constexpr float kDegToCode = kDeg65535, kCodeToDeg = kCode65535Deg, kCodeToUnit = kInv65535;
};

enum class Recip {
    kEstimate,  // r0(x): the processor's estimate, unrefined
    kRefined,   // r1(x): r0 and one Newton step, (r0 + r0) - r0 (r0 x) fused
};
enum class HueOrder {
    kScaledReciprocal,  // (G - B) * (r * 60), fma(B - R, r * 60, 120), ...: the vector bodies of RGB -> HLS
    kScaledDifference,  // ((G - B) * 60) * r, fma((B - R) * 60, r, 120), ...: the tails, and BGR -> HLS
};
enum class Round {
    kNearest,   // in the thread's MXCSR mode
    kTruncate,  // toward zero
};

// The bits that stand for a NaN result of a float form (see common/lanes.h).
inline constexpr float kNaN = FloatFromBits(0x7fc00000);

namespace {

template <class L, Recip R>
MOXCC_FORM typename L::V Reciprocal(typename L::V x) {
    const typename L::V r0 = L::Rcp(x);
    if constexpr (R == Recip::kRefined) {
        return L::RcpNewtonStep(x, r0);
    } else {
        return r0;
    }
}

template <class L, Round C>
MOXCC_FORM typename L::I ToInt(typename L::V x) {
    if constexpr (C == Round::kNearest) {
        return L::Convert(x);
    } else {
        return L::Truncate(x);
    }
}

template <class L, Round C>
MOXCC_FORM typename L::I ToIntOrZero(typename L::M zero, typename L::V x) {
    if constexpr (C == Round::kNearest) {
        return L::ConvertOrZero(zero, x);
    } else {
        return L::TruncateOrZero(zero, x);
    }
}

template <class L>
MOXCC_FORM typename L::V OneNan(typename L::V x) {
    return L::Select(L::IsNan(x), L::K(kNaN), x);
}

// ------------------------------------------------------------ RGB -> HLS

template <class L>
struct Extremes {
    typename L::V mx, sum, lightness, d;
    typename L::M rMax, gMax;  // R is the maximum; G is (tested after R)
};

template <class L>
MOXCC_FORM Extremes<L> ExtremesOf(typename L::V r, typename L::V g, typename L::V b) {
    using V = typename L::V;
    const V mx = L::Max(L::Max(r, g), b), mn = L::Min(L::Min(r, g), b);
    const V sum = mx + mn;
    return {mx, sum, sum * L::K(0.5f), mx - mn, L::Eq(r, mx), L::Eq(g, mx)};
}

// The hue formula of the first channel that is the maximum (R, G, B), wrapped
// into 0..360 when negative (a zero of either sign stays).
template <class L>
MOXCC_FORM typename L::V PickHue(const Extremes<L>& e, typename L::V hR, typename L::V hG, typename L::V hB) {
    const typename L::V hue = L::Select(e.rMax, hR, L::Select(e.gMax, hG, hB));
    return L::Select(L::Lt(hue, L::K(0.0f)), hue + L::K(360.0f), hue);
}

// Integer samples: H, L, S codes.
template <class L, class S, Recip R, HueOrder O, Round C>
MOXCC_FORM Ints3<L> RgbToHlsInt(typename L::V r, typename L::V g, typename L::V b) {
    using V = typename L::V;
    const Extremes<L> e = ExtremesOf<L>(r, g, b);
    const typename L::M grey = L::Eq(e.d, L::K(0.0f));
    const V den = L::Select(L::Le(e.lightness, L::K(S::kHalf)), e.sum, L::K(S::kTwice) - e.sum);
    const V sat = (e.d * Reciprocal<L, R>(den)) * L::K(S::kFull);
    const V rd = Reciprocal<L, R>(e.d);
    V hR, hG, hB;
    if constexpr (O == HueOrder::kScaledReciprocal) {
        const V k = rd * L::K(60.0f);
        hR = (g - b) * k;
        hG = L::Fma(b - r, k, L::K(120.0f));
        hB = L::Fma(r - g, k, L::K(240.0f));
    } else {
        hR = ((g - b) * L::K(60.0f)) * rd;
        hG = L::Fma((b - r) * L::K(60.0f), rd, L::K(120.0f));
        hB = L::Fma((r - g) * L::K(60.0f), rd, L::K(240.0f));
    }
    const V hue = PickHue<L>(e, hR, hG, hB);
    return {ToIntOrZero<L, C>(grey, hue * L::K(S::kDegToCode)), ToInt<L, C>(e.lightness), ToIntOrZero<L, C>(grey, sat)};
}

// Float samples: every pixel, true divisions.
template <class L>
MOXCC_FORM Floats3<L> RgbToHlsFloat(typename L::V r, typename L::V g, typename L::V b) {
    using V = typename L::V;
    const Extremes<L> e = ExtremesOf<L>(r, g, b);
    const typename L::M grey = L::Le(e.d, L::K(kEpsilon));
    const V den = L::Select(L::Le(e.lightness, L::K(0.5f)), e.sum, L::K(2.0f) - e.sum);
    // ((G - B) * 60) / d, ((B - R) * 60) / d + 120, ((R - G) * 60) / d + 240:
    // the numerator of the maximum's formula first, so one division serves.
    const V num =
        L::Select(e.rMax, (g - b) * L::K(60.0f), L::Select(e.gMax, (b - r) * L::K(60.0f), (r - g) * L::K(60.0f)));
    const V q = num / e.d;
    const V h = L::Select(e.rMax, q, q + L::Select(e.gMax, L::K(120.0f), L::K(240.0f)));
    const V hue = L::Select(L::Lt(h, L::K(0.0f)), h + L::K(360.0f), h);
    return {OneNan<L>(L::Select(grey, L::K(0.0f), hue * L::K(kDegUnit))), OneNan<L>(e.lightness),
            OneNan<L>(L::Select(grey, L::K(0.0f), e.d / den))};
}

// ------------------------------------------------------------ HLS -> RGB

// The operation orders of HLS -> RGB, one per column of its path table.
enum class Ramps {
    kBody,       // the 8u and 16-bit vector bodies
    kFused,      // the 16-bit tails; both paths of HLS -> BGR
    kTail8,      // the 8u tails
    kBodyFloat,  // the float vector body
    kTailFloat,  // the float tail
};

// The three channel values from h (degrees), l, s (0..1) and the samples H,
// L themselves (the 8-bit and float tails' green ramps and the 8-bit tails'
// m1 take them). `apart`: the 8u tail's falling ramps with the subtraction
// from 4 rounded on its own.
template <class L, Ramps F>
MOXCC_FORM Floats3<L> HlsChannels(typename L::V h, typename L::V l, typename L::V s, typename L::V hSample,
                                  typename L::V lSample, typename L::M apart) {
    using V = typename L::V;
    constexpr bool kTail = F == Ramps::kTail8 || F == Ramps::kTailFloat;
    const typename L::M lowL = L::Le(l, L::K(0.5f));
    V m2, m1;
    if constexpr (F == Ramps::kBody) {
        m2 = L::Select(lowL, l + l * s, l + (s - l * s));
    } else if constexpr (kTail) {
        m2 = L::Select(lowL, (s + L::K(1.0f)) * l, L::Fma(-s, l, s + l));
    } else {
        m2 = L::Select(lowL, l + l * s, (l + s) - l * s);
    }
    if constexpr (F == Ramps::kTail8) {
        m1 = L::Fma(lSample, L::K(kTwoOver255), -m2);
    } else if constexpr (F == Ramps::kBodyFloat || F == Ramps::kTailFloat) {
        m1 = L::Fma(l, L::K(2.0f), -m2);
    } else {
        m1 = (l + l) - m2;
    }
    const V dm = m2 - m1;

    const V xRSum = h + L::K(120.0f), xBDiff = h - L::K(120.0f);
    const V xR = L::Select(L::Gt(xRSum, L::K(360.0f)), kTail ? h - L::K(240.0f) : xRSum - L::K(360.0f), xRSum);
    const V xB = L::Select(L::Lt(xBDiff, L::K(0.0f)), kTail ? h + L::K(240.0f) : xBDiff + L::K(360.0f), xBDiff);

    const auto rise = [&](V x) {
        if constexpr (F == Ramps::kBody) {
            return L::Fma(x * dm, L::K(kInv60), m1);
        } else {
            return L::Fma(x * L::K(kInv60), dm, m1);
        }
    };
    const auto fall = [&](V x) {
        if constexpr (F == Ramps::kBody) {
            return L::Fma((L::K(240.0f) - x) * dm, L::K(kInv60), m1);
        } else if constexpr (kTail) {
            const V fused = L::Fma(L::K(-kInv60), x, L::K(4.0f));
            if constexpr (F == Ramps::kTail8) {
                return L::Fma(L::Select(apart, L::K(4.0f) - x * L::K(kInv60), fused), dm, m1);
            } else {
                return L::Fma(fused, dm, m1);
            }
        } else {
            return L::Fma((L::K(240.0f) - x) * L::K(kInv60), dm, m1);
        }
    };
    const auto pick = [&](V x, V up, V down) {
        return L::Select(L::Lt(x, L::K(60.0f)), up,
                         L::Select(L::Lt(x, L::K(180.0f)), m2, L::Select(L::Lt(x, L::K(240.0f)), down, m1)));
    };
    V gUp = rise(h), gDown = fall(h);
    if constexpr (kTail) {  // green ramps from the H sample
        constexpr float kG = F == Ramps::kTail8 ? kGreenRamp255 : kGreenRampUnit;
        gUp = L::Fma(hSample * L::K(kG), dm, m1);
        const V fused = L::Fma(hSample, L::K(-kG), L::K(4.0f));
        if constexpr (F == Ramps::kTail8) {
            gDown = L::Fma(L::Select(apart, L::K(4.0f) - hSample * L::K(kG), fused), dm, m1);
        } else {
            gDown = L::Fma(fused, dm, m1);
        }
    }
    return {pick(xR, rise(xR), fall(xR)), pick(h, gUp, gDown), pick(xB, rise(xB), fall(xB))};
}

// Integer samples. kGreyCopiesL: a pixel with S == 0 gives its L sample in
// every channel (the 16-bit tails, the scalar path of HLS -> BGR); elsewhere
// the formulas give it.
template <class L, class S, Ramps F, Round C, bool kGreyCopiesL>
MOXCC_FORM Ints3<L> HlsToRgbInt(typename L::V hc, typename L::V lc, typename L::V sc,
                                typename L::M apart = typename L::M{}) {
    using V = typename L::V;
    const Floats3<L> v = HlsChannels<L, F>(hc * L::K(S::kCodeToDeg), lc * L::K(S::kCodeToUnit),
                                           sc * L::K(S::kCodeToUnit), hc, lc, apart);
    Ints3<L> out;
    for (int c = 0; c < 3; ++c) {
        V x = v.v[c] * L::K(S::kFull);
        if constexpr (kGreyCopiesL) x = L::Select(L::Eq(sc, L::K(0.0f)), lc, x);  // lc converts to itself
        out.v[c] = ToInt<L, C>(x);
    }
    return out;
}

// Float samples: a pixel with S == 0 gives L in every channel.
template <class L, Ramps F>
MOXCC_FORM Floats3<L> HlsToRgbFloat(typename L::V hc, typename L::V lc, typename L::V sc) {
    const Floats3<L> v = HlsChannels<L, F>(hc * L::K(360.0f), lc, sc, hc, lc, typename L::M{});
    Floats3<L> out;
    for (int c = 0; c < 3; ++c) out.v[c] = OneNan<L>(L::Select(L::Eq(sc, L::K(0.0f)), lc, v.v[c]));
    return out;
}

// The 8u C3 tail of HLS -> RGB: its first four pixels take the falling ramps
// rounded apart when it has at least four pixels and its source bytes lie
// wholly before or wholly after its destination bytes (never in place).
inline constexpr int kTailApartPixels = 4;
inline bool HlsTailRampsApart(const uint8_t* srcRow, const uint8_t* dstRow, int split, int w) {
    if (w - split < kTailApartPixels) return false;
    const uintptr_t s0 = reinterpret_cast<uintptr_t>(srcRow) + 3 * static_cast<uintptr_t>(split);
    const uintptr_t d0 = reinterpret_cast<uintptr_t>(dstRow) + 3 * static_cast<uintptr_t>(split);
    const uintptr_t bytes = 3 * static_cast<uintptr_t>(w - split);
    return s0 + bytes <= d0 || d0 + bytes <= s0;
}

// ---------------------------------------------------------------- paths
// The path sets (hue_paths.h) of the row kernels.

// RGB -> HLS (H, L, S from R, G, B).
template <class T, int kChannels>
struct RgbToHlsPaths {  // 16-bit
    static constexpr int kGroup = 4;
    static constexpr int kBlocksPerStep = 4;
    template <class L>
    MOXCC_FORM static Ints3<L> Body(V_<L> r, V_<L> g, V_<L> b) {
        return RgbToHlsInt<L, Scale16, Recip::kRefined, HueOrder::kScaledReciprocal, Round::kNearest>(r, g, b);
    }
    template <class L>
    MOXCC_FORM static Ints3<L> Tail(V_<L> r, V_<L> g, V_<L> b, M_<L>) {
        return RgbToHlsInt<L, Scale16, Recip::kRefined, HueOrder::kScaledDifference, Round::kTruncate>(r, g, b);
    }
};
template <int kChannels>
struct RgbToHlsPaths<uint8_t, kChannels> {
    static constexpr int kGroup = kChannels == 3 ? 8 : 4;
    static constexpr int kBlocksPerStep = 4;
    template <class L>
    MOXCC_FORM static Ints3<L> Body(V_<L> r, V_<L> g, V_<L> b) {
        return RgbToHlsInt<L, Scale8, Recip::kEstimate, HueOrder::kScaledReciprocal, Round::kNearest>(r, g, b);
    }
    template <class L>
    MOXCC_FORM static Ints3<L> Tail(V_<L> r, V_<L> g, V_<L> b, M_<L>) {
        constexpr Round kRound = kChannels == 3 ? Round::kTruncate : Round::kNearest;
        return RgbToHlsInt<L, Scale8, Recip::kRefined, HueOrder::kScaledDifference, kRound>(r, g, b);
    }
};
template <int kChannels>
struct RgbToHlsPaths<float, kChannels> {
    static constexpr int kGroup = 1;
    static constexpr int kBlocksPerStep = 4;
    template <class L>
    MOXCC_FORM static Floats3<L> Body(V_<L> r, V_<L> g, V_<L> b) {
        return RgbToHlsFloat<L>(r, g, b);
    }
    template <class L>
    MOXCC_FORM static Floats3<L> Tail(V_<L> r, V_<L> g, V_<L> b, M_<L>) {
        return RgbToHlsFloat<L>(r, g, b);
    }
};

// HLS -> RGB (R, G, B from H, L, S).
template <class T, int kChannels>
struct HlsToRgbPaths {  // 16-bit
    static constexpr int kGroup = 4;
    template <class L>
    MOXCC_FORM static Ints3<L> Body(V_<L> h, V_<L> l, V_<L> s) {
        return HlsToRgbInt<L, Scale16, Ramps::kBody, Round::kNearest, false>(h, l, s);
    }
    template <class L>
    MOXCC_FORM static Ints3<L> Tail(V_<L> h, V_<L> l, V_<L> s, M_<L>) {
        return HlsToRgbInt<L, Scale16, Ramps::kFused, Round::kNearest, true>(h, l, s);
    }
};
template <int kChannels>
struct HlsToRgbPaths<uint8_t, kChannels> {
    static constexpr int kGroup = 8;
    // C3: the tail's first pixels that take the ramps rounded apart.
    static int ApartPixels(const void* srcRow, const void* dstRow, int w) {
        return kChannels == 3 && HlsTailRampsApart(static_cast<const uint8_t*>(srcRow),
                                                   static_cast<const uint8_t*>(dstRow), BlockColumns(w, kGroup), w)
                   ? kTailApartPixels
                   : 0;
    }
    template <class L>
    MOXCC_FORM static Ints3<L> Body(V_<L> h, V_<L> l, V_<L> s) {
        return HlsToRgbInt<L, Scale8, Ramps::kBody, Round::kNearest, false>(h, l, s);
    }
    template <class L>
    MOXCC_FORM static Ints3<L> Tail(V_<L> h, V_<L> l, V_<L> s, M_<L> apart) {
        return HlsToRgbInt<L, Scale8, Ramps::kTail8, Round::kTruncate, false>(h, l, s, apart);
    }
};
template <int kChannels>
struct HlsToRgbPaths<float, kChannels> {
    static constexpr int kGroup = 4;
    template <class L>
    MOXCC_FORM static Floats3<L> Body(V_<L> h, V_<L> l, V_<L> s) {
        return HlsToRgbFloat<L, Ramps::kBodyFloat>(h, l, s);
    }
    template <class L>
    MOXCC_FORM static Floats3<L> Tail(V_<L> h, V_<L> l, V_<L> s, M_<L>) {
        return HlsToRgbFloat<L, Ramps::kTailFloat>(h, l, s);
    }
};

// BGR -> HLS, 8-bit planar and alpha layouts: everything truncated; the
// body takes r0, the tail r1 (kVectorBody false: every pixel r1).
template <bool kVectorBody = true>
struct BgrToHlsPaths {
    static constexpr int kGroup = 4;
    static constexpr int kBlocksPerStep = 4;
    template <class L>
    MOXCC_FORM static Ints3<L> Body(V_<L> b, V_<L> g, V_<L> r) {
        constexpr Recip kRecip = kVectorBody ? Recip::kEstimate : Recip::kRefined;
        return RgbToHlsInt<L, Scale8, kRecip, HueOrder::kScaledDifference, Round::kTruncate>(r, g, b);
    }
    template <class L>
    MOXCC_FORM static Ints3<L> Tail(V_<L> b, V_<L> g, V_<L> r, M_<L>) {
        return RgbToHlsInt<L, Scale8, Recip::kRefined, HueOrder::kScaledDifference, Round::kTruncate>(r, g, b);
    }
};

// HLS -> BGR, 8-bit planar and alpha layouts: the fused ramps truncated; the
// tail copies L where S == 0, the body computes it.
struct HlsToBgrPaths {
    static constexpr int kGroup = 4;
    template <class L>
    MOXCC_FORM static Ints3<L> Body(V_<L> h, V_<L> l, V_<L> s) {
        return Reversed(HlsToRgbInt<L, Scale8, Ramps::kFused, Round::kTruncate, false>(h, l, s));
    }
    template <class L>
    MOXCC_FORM static Ints3<L> Tail(V_<L> h, V_<L> l, V_<L> s, M_<L>) {
        return Reversed(HlsToRgbInt<L, Scale8, Ramps::kFused, Round::kTruncate, true>(h, l, s));
    }

private:
    template <class L>
    MOXCC_FORM static Ints3<L> Reversed(const Ints3<L>& rgb) {
        return {rgb.v[2], rgb.v[1], rgb.v[0]};
    }
};

}  // namespace
}  // namespace hls
}  // namespace moxcc::hue_gray
