// RGB <-> photographic YCC: the forms of every sample type, the column split
// of the 16s rows, the fourth-sample rules, the kernel declarations and the
// drivers. Every kernel, base and vector, computes exactly these values; the
// base kernels call the forms per pixel, the vector kernels call the float
// forms on 16 lanes (the same template over fp::VectorLanes) and the 8-bit
// forms' vector twins, and the tests take them as the oracle.
//
// RGB to YCC, from Y' = 0.299 R + 0.587 G + 0.114 B (DefaultGrayWeights):
//   Y = 0.7132668 Y', C1 = 0.4368627 (B - Y') + 156/255, C2 = k2 (R - Y') + 137/255
// on each type's scale:
//   32f   fma chain Y' = fma(B, w2, fma(G, w1, R w0)); C2 factor 0.53192; no clamp
//   16u   the matrix folded on the 16-bit scale, each output one fma chain
//         from its offset (0.5, 40092.5, 35209.5) over R, G, B, truncated
//   16s   on the unsigned views: the first 4 floor(w/4) pixels of a row by the
//         block rule (rounded in the MXCSR mode; Y' from the R product in C3,
//         from the G product in AC4), the rest by the tail rule (truncated
//         after adding 0.49999, 40092.5, 35209.5); C2 factor 0.5319216
//   8u    fixed point, every shift a floor, no rounding term
// YCC to RGB, with c1 = 2.2179 (C1 - 156/255), c2 = 1.8215 (C2 - 137/255):
//   R = 1.3584 Y + c2, G = 1.3584 Y - 0.194 c1 - 0.509 c2, B = 1.3584 Y + c1
//   32f   clamped to 0..1 (NaN stays NaN); 16u and 16s (unsigned views):
//   truncated after adding one half, clamped to 0..65535; 8u: fixed point.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "common/kernel_sets.h"
#include "common/lanes.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "hue_gray/gray_weights.h"
#include "hue_gray/hue_gray_frame.h"
#include "hue_gray/ycc_gray_pixels.h"

namespace moxcc::hue_gray {

// The row kernels of one sample type: both directions, both layouts.
template <class T>
struct YccKernels {
    RowKernel<T, T> toYccC3, toYccAC4, toRgbC3, toRgbAC4;
};

// Drivers, called after the checks (T: uint8_t, uint16_t, int16_t, float;
// kChannels 3 or 4).
template <class T, int kChannels>
void RGBToYCC(const Interleaved2<T>& img, Isa isa);
template <class T, int kChannels>
void YCCToRGB(const Interleaved2<T>& img, Isa isa);

// The fourth sample of AC4 destinations: 0 after RGB -> YCC 8u and 16u and
// after YCC -> RGB 8u, 16u and 16s (the 16s sample 0, not -32768); kept
// otherwise.
template <class T>
inline constexpr Fourth kToYccAlpha = sizeof(T) == 1 || std::is_same_v<T, uint16_t> ? Fourth::kZero : Fourth::kKeep;
template <class T>
inline constexpr Fourth kToRgbAlpha = std::is_same_v<T, float> ? Fourth::kKeep : Fourth::kZero;

}  // namespace moxcc::hue_gray

// The kernels of each code path: one row of `w` pixels of kChannels samples.
namespace moxcc::base {
template <class T, int kChannels>
void RGBToYCCRow(const T* const* src, T* const* dst, int w);
template <class T, int kChannels>
void YCCToRGBRow(const T* const* src, T* const* dst, int w);
}  // namespace moxcc::base
namespace moxcc::avx512 {
template <class T, int kChannels>
void RGBToYCCRow(const T* const* src, T* const* dst, int w);
template <class T, int kChannels>
void YCCToRGBRow(const T* const* src, T* const* dst, int w);
}  // namespace moxcc::avx512
namespace moxcc::avx512vbmi {  // 8u only
template <class T, int kChannels>
void RGBToYCCRow(const T* const* src, T* const* dst, int w);
template <class T, int kChannels>
void YCCToRGBRow(const T* const* src, T* const* dst, int w);
}  // namespace moxcc::avx512vbmi

namespace moxcc::hue_gray::ycc {

constexpr float F32(uint32_t bits) { return std::bit_cast<float>(bits); }

// --------------------------------------------------------- RGB -> YCC
inline constexpr float kLuma = F32(0x3F3698A7);       // 0.7132668
inline constexpr float kC1Factor = F32(0x3EDFAC78);   // 0.4368627
inline constexpr float kC2Factor = F32(0x3F082BE9);   // 0.53192 (32f)
inline constexpr float kC2Factor16s = F32(0x3F082C04);  // 0.5319216
inline constexpr float kC1Offset = F32(0x3F1C9C9D);   // 156/255
inline constexpr float kC2Offset = F32(0x3F09898A);   // 137/255
inline constexpr float kC1Block = F32(0x471C9C00);    // 40092: the 16s block rule's offsets
inline constexpr float kC2Block = F32(0x47098900);    // 35209
inline constexpr float kC1Half = F32(0x471C9C80);     // 40092.5: the 16s tail rule's, and 16u's
inline constexpr float kC2Half = F32(0x47098980);     // 35209.5
inline constexpr float kLumaRound = F32(0x3EFFFEB0);  // 0.49999: the 16s tail rule's luma term
inline constexpr float kHalf = F32(0x3F000000);       // 0.5
// The 16u matrix, rows Y, C1, C2 over R, G, B.
inline constexpr float kY16[3] = {F32(0x3E5A62AA), F32(0x3ED65E46), F32(0x3DA6871E)};
inline constexpr float kC1_16[3] = {F32(0xBE05C183), F32(0xBE834BB6), F32(0x3EC62C77)};
inline constexpr float kC2_16[3] = {F32(0x3EBEE99A), F32(0xBE9FDD87), F32(0xBD78607F)};
// The luma weights: DefaultGrayWeights (w0 R, w1 G, w2 B).
inline constexpr float kWR = DefaultGrayWeights[2], kWG = DefaultGrayWeights[1], kWB = DefaultGrayWeights[0];

// --------------------------------------------------------- YCC -> RGB
inline constexpr float kLumaExpand = F32(0x3FADE00D);  // 1.3584
inline constexpr float kC2ToR = F32(0x3FE926E9);       // 1.8215
inline constexpr float kC1ToB = F32(0x400DF213);       // 2.2179
inline constexpr float kC2Bias = F32(0xBF7A862C);      // -0.9786098 = -1.8215 * 137/255
inline constexpr float kC1Bias = F32(0xBFADACB4);      // -1.356833 = -2.2179 * 156/255
inline constexpr float kC1ToG = F32(0xBE46A7F0);       // -0.194 (32f)
inline constexpr float kC2ToG = F32(0xBF024DD3);       // -0.509 (32f)
inline constexpr float kC1ToG16 = F32(0xBEDC4CB1);     // -0.4302726 (16-bit)
inline constexpr float kC2ToG16 = F32(0xBF6D5946);     // -0.92714345 (16-bit)
inline constexpr int32_t kC1Grey16 = 40092;            // 156 * 257
inline constexpr int32_t kC2Grey16 = 35209;            // 137 * 257

// Three results of a form, in output order (Y, C1, C2 or R, G, B): integers
// (Three), or the integer or float lanes of a lane set L.
template <class X>
struct Three {
    X a, b, c;
    friend constexpr bool operator==(const Three&, const Three&) = default;
};
template <class L>
struct Ints3 {
    typename L::I a, b, c;
};
template <class L>
struct Floats3 {
    typename L::V a, b, c;
};

namespace {

// ---------------------------------------------------- RGB -> YCC forms
// 32f: every pixel, both layouts; NaN results by the rule of
// ycc_gray_pixels.h (R, G, B all enter every output).
template <class L>
MOXCC_FORM Floats3<L> RgbToYcc32f(typename L::V r, typename L::V g, typename L::V b) {
    using V = typename L::V;
    const V yp = L::Fma(b, L::K(kWB), L::Fma(g, L::K(kWG), r * L::K(kWR)));
    const V y = yp * L::K(kLuma);
    const V c1 = L::Fma(b - yp, L::K(kC1Factor), L::K(kC1Offset));
    const V c2 = L::Fma(r - yp, L::K(kC2Factor), L::K(kC2Offset));
    if (!AnyNan<L>(y, c1, c2)) return {y, c1, c2};
    return {NanFrom<L>(y, r, g, b), NanFrom<L>(c1, r, g, b), NanFrom<L>(c2, r, g, b)};
}

// 16u: R, G, B exact as floats; each output truncated from one chain that
// starts at its offset and adds the R, G, B terms in that order.
template <class L>
MOXCC_FORM typename L::I Chain16u(const float (&k)[3], float offset, typename L::V r, typename L::V g,
                                  typename L::V b) {
    return L::Truncate(L::Fma(b, L::K(k[2]), L::Fma(g, L::K(k[1]), L::Fma(r, L::K(k[0]), L::K(offset)))));
}
template <class L>
MOXCC_FORM Ints3<L> RgbToYcc16u(typename L::V r, typename L::V g, typename L::V b) {
    return {Chain16u<L>(kY16, kHalf, r, g, b), Chain16u<L>(kC1_16, kC1Half, r, g, b),
            Chain16u<L>(kC2_16, kC2Half, r, g, b)};
}

// 16s, on the unsigned views: the block rule (C3: Y' from the R product, AC4:
// from the G product), rounded in the MXCSR mode.
template <class L, int kChannels>
MOXCC_FORM Ints3<L> RgbToYcc16sBlock(typename L::V r, typename L::V g, typename L::V b) {
    using V = typename L::V;
    V yp;
    if constexpr (kChannels == 4) {
        yp = L::Fma(b, L::K(kWB), L::Fma(r, L::K(kWR), g * L::K(kWG)));
    } else {
        yp = L::Fma(b, L::K(kWB), L::Fma(g, L::K(kWG), r * L::K(kWR)));
    }
    return {L::Convert(yp * L::K(kLuma)), L::Convert(L::Fma(b - yp, L::K(kC1Factor), L::K(kC1Block))),
            L::Convert(L::Fma(r - yp, L::K(kC2Factor16s), L::K(kC2Block)))};
}
// The tail rule, both layouts: products and their sum rounded, truncated.
template <class L>
MOXCC_FORM Ints3<L> RgbToYcc16sTail(typename L::V r, typename L::V g, typename L::V b) {
    using V = typename L::V;
    const V yp = L::Fma(b, L::K(kWB), r * L::K(kWR) + g * L::K(kWG));
    return {L::Truncate(L::Fma(yp, L::K(kLuma), L::K(kLumaRound))),
            L::Truncate(L::Fma(b - yp, L::K(kC1Factor), L::K(kC1Half))),
            L::Truncate(L::Fma(r - yp, L::K(kC2Factor16s), L::K(kC2Half)))};
}
// Columns [0, split) of a 16s row take the block rule, [split, w) the tail rule.
constexpr int Ycc16sSplit(int w) { return BlockColumns(w, 4); }

// 8u: Q14 weights floor(w * 2^14) (4898 + 9617 + 1867 = 16382), Q12 scales
// floor(k * 2^12); every shift rounds down, and every result lies in 0..255
// (Y 0..181, C1 57..254, C2 41..232).
constexpr Three<int32_t> RgbToYcc8u(int32_t r, int32_t g, int32_t b) {
    const int32_t s = 4898 * r + 9617 * g + 1867 * b;
    return {((s >> 10) * 2921) >> 16, (((14517 * b - 4898 * r - 9617 * g) >> 10) * 1789 >> 16) + 156,
            (((11486 * r - 9617 * g - 1867 * b) >> 10) * 2178 >> 16) + 137};
}

// ---------------------------------------------------- YCC -> RGB forms
// 32f: clamped to 0..1 by max(0, x) then min(1, x), which pass a NaN on.
template <class L>
MOXCC_FORM typename L::V Clamp01(typename L::V x) {
    return L::Min(L::K(1.0f), L::Max(L::K(0.0f), x));
}
template <class L>
MOXCC_FORM Floats3<L> YccToRgb32f(typename L::V y, typename L::V c1in, typename L::V c2in) {
    using V = typename L::V;
    const V c1 = L::Fma(c1in, L::K(kC1ToB), L::K(kC1Bias));
    const V c2 = L::Fma(c2in, L::K(kC2ToR), L::K(kC2Bias));
    const V l = y * L::K(kLumaExpand);
    const V r = c2 + l;
    const V g = L::Fma(c1, L::K(kC1ToG), l) + c2 * L::K(kC2ToG);
    const V b = c1 + l;
    if (!AnyNan<L>(r, g, b)) return {Clamp01<L>(r), Clamp01<L>(g), Clamp01<L>(b)};
    return {Clamp01<L>(NanFrom<L>(r, y, c2in)), Clamp01<L>(NanFrom<L>(g, y, c1in, c2in)),
            Clamp01<L>(NanFrom<L>(b, y, c1in))};
}

// 16u, and 16s on the unsigned views: y, c1 = C1 - 40092 and c2 = C2 - 35209
// exact as floats. Clamping the sum to 0..65535 before truncating gives what
// truncating and then clamping the integer gives (no input reaches NaN or
// 2^31).
template <class L>
MOXCC_FORM typename L::I Truncate16(typename L::V x) {
    return L::Truncate(L::Min(L::Max(x, L::K(0.0f)), L::K(65535.0f)));
}
template <class L>
MOXCC_FORM Ints3<L> YccToRgb16(typename L::V y, typename L::V c1, typename L::V c2) {
    using V = typename L::V;
    const V l = L::Fma(y, L::K(kLumaExpand), L::K(kHalf));
    return {Truncate16<L>(L::Fma(c2, L::K(kC2ToR), l)),
            Truncate16<L>(L::Fma(c2, L::K(kC2ToG16), L::Fma(c1, L::K(kC1ToG16), l))),
            Truncate16<L>(L::Fma(c1, L::K(kC1ToB), l))};
}

// 8u: Q12 factors floor(k * 2^12); G on a 16-bit fraction from c1, c2
// shifted down to 4 fractional bits; every shift rounds down; clamped.
constexpr int32_t Clamp255(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
constexpr Three<int32_t> YccToRgb8u(int32_t y, int32_t c1in, int32_t c2in) {
    const int32_t c1 = 9084 * c1in - 1417104, c2 = 7460 * c2in - 1022020, l = 5564 * y;
    return {Clamp255((l + c2) >> 12), Clamp255((89024 * y - 2084 * (c2 >> 8) - 794 * (c1 >> 8)) >> 16),
            Clamp255((l + c1) >> 12)};
}

static_assert(RgbToYcc8u(0, 0, 0) == Three<int32_t>{0, 156, 137});
static_assert(RgbToYcc8u(255, 255, 255) == Three<int32_t>{181, 156, 137});
static_assert(YccToRgb8u(181, 156, 137) == Three<int32_t>{245, 245, 245});

}  // namespace
}  // namespace moxcc::hue_gray::ycc
