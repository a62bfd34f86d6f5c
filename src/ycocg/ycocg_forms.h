// YCoCg: interleaved BGR, signed BGR or RGB pixels to and from the three
// planes Y, Co, Cg, in the plain form (adds and shifts with rounding terms)
// and in the reversible lifting form. This header holds the per-pixel forms,
// each conversion's description (pixel and plane sample types, channels,
// form, size test, streaming), the streaming rule, the kernel-set types, the
// kernels of each code path and the drivers. Every kernel computes exactly
// the bytes of these forms; base kernels call them per pixel and tests use
// them as the oracle.
//
// Plain form, from R, G, B (>> is an arithmetic shift, a floor):
//   Y = (R + 2 G + B + 2) >> 2,  Co = (R - B + 1) >> 1,  Cg = (2 G - R - B + 2) >> 2
//   R = Y + Co - Cg,  G = Y + Cg,  B = Y - Co - Cg
// Lifting form (no rounding terms):
//   Co = R - B,  t = B + (Co >> 1),  Cg = G - t,  Y = t + (Cg >> 1)
//   t = Y - (Cg >> 1),  G = t + Cg,  B = t - (Co >> 1),  R = B + Co
//
// Every value is a 32-bit lane; sums and differences wrap modulo 2^32 (the
// 32-bit-plane inverses ask for it; elsewhere no value comes near). A form's
// results are stored by keeping their low bytes, so each form leaves them in
// its destination's range itself (clamped, saturated, or wrapped by the store).
// Every column of a row takes the same form: no result depends on the column,
// the alignment or the code path.
//
// Samples are addressed in bytes: steps are byte distances used unchanged,
// so 16-bit and 32-bit samples may lie on any byte (base code moves them
// through the base pixel I/O, common/pixel_io.h).
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/pixel_io.h"
#include "common/plane.h"
#include "moxcc.h"

namespace moxcc::ycocg {

// One conversion per export; the names drop `moxi`, `YCoCg`/`To` and the layouts'
// P3 (kRevSBGR_16s32s_C4: moxiSBGRToYCoCg_Rev_16s32s_C4P3R).
enum class Fwd : int {
    kBGR_8u16s_C3,
    kBGR_8u16s_C4,
    kRGB_8u_C3,
    kSBGR_16s32s_C3,
    kSBGR_16s32s_C4,
    kSBGR_16s_C3,
    kSBGR_16s_C4,
    kRevBGR_8u16s_C3,
    kRevBGR_8u16s_C4,
    kRevSBGR_16s32s_C3,
    kRevSBGR_16s32s_C4,
    kRevSBGR_16s_C3,
    kRevSBGR_16s_C4,
};
enum class Inv : int {
    kBGR_16s8u_C3,
    kBGR_16s8u_C4,
    kRGB_8u_C3,
    kSBGR_16s_C3,
    kSBGR_16s_C4,
    kSBGR_32s16s_C3,
    kSBGR_32s16s_C4,
    kRevBGR_16s8u_C3,
    kRevBGR_16s8u_C4,
    kRevSBGR_16s_C3,
    kRevSBGR_16s_C4,
    kRevSBGR_32s16s_C3,
    kRevSBGR_32s16s_C4,
};

// Both sides as bytes: one interleaved plane, three planes with one step.
using ForwardImage = Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 3>>;
using InverseImage = Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 1>>;

// Row kernels: the pixel row and the Y, Co, Cg rows, the width; an inverse
// also takes the fourth sample of C4 pixels (uint8 or int16 in an int32).
using ForwardRowKernel = void (*)(const uint8_t* src, uint8_t* const* dst, int w);
using InverseRowKernel = void (*)(const uint8_t* const* src, uint8_t* dst, int w, int32_t alpha);
// `streamed`: the same row written by non-temporal stores (set for the
// conversions that stream, see RowStreams), else null.
struct ForwardKernels {
    ForwardRowKernel row, streamed;
};
struct InverseKernels {
    InverseRowKernel row, streamed;
};

// Drivers, called after the checks: every row through the kernel set of
// `isa`, streamed rows where RowStreams says so, then one store fence if any
// row streamed.
template <Fwd E>
void Forward(const ForwardImage& img, Isa isa);
template <Inv E>
void Inverse(const InverseImage& img, int32_t alpha, Isa isa);

}  // namespace moxcc::ycocg

// The kernels of each code path, one instance per conversion.
#define MOXCC_YCOCG_KERNELS                                                              \
    template <ycocg::Fwd E>                                                              \
    void YCoCgForwardRow(const uint8_t* src, uint8_t* const* dst, int w);                \
    template <ycocg::Fwd E>                                                              \
    void YCoCgForwardStreamedRow(const uint8_t* src, uint8_t* const* dst, int w);        \
    template <ycocg::Inv E>                                                              \
    void YCoCgInverseRow(const uint8_t* const* src, uint8_t* dst, int w, int32_t alpha); \
    template <ycocg::Inv E>                                                              \
    void YCoCgInverseStreamedRow(const uint8_t* const* src, uint8_t* dst, int w, int32_t alpha);
namespace moxcc::base {
MOXCC_YCOCG_KERNELS
}  // namespace moxcc::base
namespace moxcc::avx512 {
MOXCC_YCOCG_KERNELS
}  // namespace moxcc::avx512
#undef MOXCC_YCOCG_KERNELS

namespace moxcc::ycocg {
namespace {

// ------------------------------------------------------------ lane operations
// The forms are written once over L: ScalarInt here (one pixel), VectorInt
// in the AVX-512 kernels (16 pixels, one per 32-bit lane).
struct ScalarInt {
    using V = int32_t;
    [[gnu::always_inline]] static inline V K(int32_t c) { return c; }
    [[gnu::always_inline]] static inline V Add(V a, V b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
    [[gnu::always_inline]] static inline V Sub(V a, V b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    }
    template <int kBits>
    [[gnu::always_inline]] static inline V Sra(V a) {
        return a >> kBits;  // arithmetic: floor(a / 2^kBits)
    }
    [[gnu::always_inline]] static inline V Min(V a, V b) { return a < b ? a : b; }
    [[gnu::always_inline]] static inline V Max(V a, V b) { return a > b ? a : b; }
    // The low 16 bits read as a signed 16-bit number.
    [[gnu::always_inline]] static inline V Wrap16(V a) {
        return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(a)));
    }
};

// Three lanes (templated on L: a vector type loses its attributes as a
// template argument): planes Y, Co, Cg, or the pixel's elements 0, 1, 2.
template <class L>
struct Three {
    typename L::V a, b, c;
};

template <class L>
[[gnu::always_inline]] inline typename L::V Clamp(typename L::V v, int32_t lo, int32_t hi) {
    return L::Min(L::Max(v, L::K(lo)), L::K(hi));
}
template <class L>
[[gnu::always_inline]] inline typename L::V Clamp8(typename L::V v) {
    return Clamp<L>(v, 0, 255);
}
template <class L>
[[gnu::always_inline]] inline typename L::V Saturate16(typename L::V v) {
    return Clamp<L>(v, -32768, 32767);
}

// ------------------------------------------------------------------- forms
// Forward forms take a pixel's elements in memory order and give Y, Co, Cg;
// inverse forms take Y, Co, Cg and give the elements in memory order.

// The plain forward on B, G, R, exact (8u to int16 planes, 16s to int32 planes).
template <class L>
[[gnu::always_inline]] inline Three<L> PlainForward(typename L::V r, typename L::V g, typename L::V b) {
    const auto g2 = L::Add(g, g);
    const auto y = L::template Sra<2>(L::Add(L::Add(L::Add(r, g2), b), L::K(2)));
    const auto co = L::template Sra<1>(L::Add(L::Sub(r, b), L::K(1)));
    const auto cg = L::template Sra<2>(L::Add(L::Sub(L::Sub(g2, r), b), L::K(2)));
    return {y, co, cg};
}
struct PlainBgr {
    template <class L>
    [[gnu::always_inline]] static inline Three<L> Apply(typename L::V b, typename L::V g, typename L::V r) {
        return PlainForward<L>(r, g, b);
    }
};
// int16 planes: Co and Cg reach +32768 (R = 32767 with B = -32768; G = 32767
// with R = B = -32768), which is stored as 32767; nothing else leaves the
// int16 range (both are at least -32767), so every other value is exact.
struct PlainBgrSaturated {
    template <class L>
    [[gnu::always_inline]] static inline Three<L> Apply(typename L::V b, typename L::V g, typename L::V r) {
        const auto p = PlainForward<L>(r, g, b);
        return {p.a, L::Min(p.b, L::K(32767)), L::Min(p.c, L::K(32767))};
    }
};
// RGB to 8-bit planes: Co + 128 and Cg + 128 capped at 255 (a difference of
// +128 is stored as 255; both stay at least 1).
struct PlainRgbOffset {
    template <class L>
    [[gnu::always_inline]] static inline Three<L> Apply(typename L::V r, typename L::V g, typename L::V b) {
        const auto p = PlainForward<L>(r, g, b);
        return {p.a, L::Min(L::Add(p.b, L::K(128)), L::K(255)), L::Min(L::Add(p.c, L::K(128)), L::K(255))};
    }
};

// The plain inverse's sums, exact in 32 bits (wrapping modulo 2^32).
template <class L>
struct PlainSums {
    typename L::V r, g, b;
};
template <class L>
[[gnu::always_inline]] inline PlainSums<L> PlainInverse(typename L::V y, typename L::V co, typename L::V cg) {
    return {L::Sub(L::Add(y, co), cg), L::Add(y, cg), L::Sub(L::Sub(y, co), cg)};
}
// To 8-bit BGR: each sum wraps to int16 first, then clamps to 0..255
// ((32767, 1, 0) gives R = 0).
struct PlainToBgr8u {
    template <class L>
    [[gnu::always_inline]] static inline Three<L> Apply(typename L::V y, typename L::V co, typename L::V cg) {
        const PlainSums<L> s = PlainInverse<L>(y, co, cg);
        return {Clamp8<L>(L::Wrap16(s.b)), Clamp8<L>(L::Wrap16(s.g)), Clamp8<L>(L::Wrap16(s.r))};
    }
};
// To signed BGR: the sums' low 16 bits (the store keeps them). From int16
// planes that is the 16-bit wrapping sum, from int32 planes the low half of
// the 32-bit one: both are the exact sum modulo 2^16.
struct PlainToSbgr {
    template <class L>
    [[gnu::always_inline]] static inline Three<L> Apply(typename L::V y, typename L::V co, typename L::V cg) {
        const PlainSums<L> s = PlainInverse<L>(y, co, cg);
        return {s.b, s.g, s.r};
    }
};
// From 8-bit planes with Co and Cg offset by 128, to RGB.
struct OffsetToRgb8u {
    template <class L>
    [[gnu::always_inline]] static inline Three<L> Apply(typename L::V y, typename L::V co, typename L::V cg) {
        const auto r = L::Sub(L::Add(y, co), cg);
        const auto g = L::Sub(L::Add(y, cg), L::K(128));
        const auto b = L::Add(L::Sub(L::Sub(y, co), cg), L::K(256));
        return {Clamp8<L>(r), Clamp8<L>(g), Clamp8<L>(b)};
    }
};

// Lifting forward on B, G, R, exact (8u to int16 planes, 16s to int32 planes).
struct LiftBgr {
    template <class L>
    [[gnu::always_inline]] static inline Three<L> Apply(typename L::V b, typename L::V g, typename L::V r) {
        const auto co = L::Sub(r, b);
        const auto t = L::Add(b, L::template Sra<1>(co));
        const auto cg = L::Sub(g, t);
        return {L::Add(t, L::template Sra<1>(cg)), co, cg};
    }
};
// Lifting forward in 16-bit arithmetic: every step wrapped before it is used
// again, so the shifts act on the wrapped Co and Cg.
struct LiftBgrWrap16 {
    template <class L>
    [[gnu::always_inline]] static inline Three<L> Apply(typename L::V b, typename L::V g, typename L::V r) {
        const auto co = L::Wrap16(L::Sub(r, b));
        const auto t = L::Wrap16(L::Add(b, L::template Sra<1>(co)));
        const auto cg = L::Wrap16(L::Sub(g, t));
        return {L::Wrap16(L::Add(t, L::template Sra<1>(cg))), co, cg};
    }
};
// Lifting inverse to 8-bit BGR: each step saturated to int16 (planes whose
// steps stay in int16, every plane the forward makes among them, are exact),
// then B, G, R clamped to 0..255.
struct LiftToBgr8u {
    template <class L>
    [[gnu::always_inline]] static inline Three<L> Apply(typename L::V y, typename L::V co, typename L::V cg) {
        const auto t = Saturate16<L>(L::Sub(y, L::template Sra<1>(cg)));
        const auto g = Saturate16<L>(L::Add(t, cg));
        const auto b = Saturate16<L>(L::Sub(t, L::template Sra<1>(co)));
        const auto r = Saturate16<L>(L::Add(b, co));
        return {Clamp8<L>(b), Clamp8<L>(g), Clamp8<L>(r)};
    }
};
// Lifting inverse to signed BGR in 32-bit wrapping arithmetic, the shifts on
// the full samples; the store keeps the low 16 bits. From int16 planes this
// is also the 16-bit rule (each step wrapped): the shifts only act on samples
// as read, so every step agrees modulo 2^16.
struct LiftToSbgr {
    template <class L>
    [[gnu::always_inline]] static inline Three<L> Apply(typename L::V y, typename L::V co, typename L::V cg) {
        const auto t = L::Sub(y, L::template Sra<1>(cg));
        const auto g = L::Add(t, cg);
        const auto b = L::Sub(t, L::template Sra<1>(co));
        return {b, g, L::Add(b, co)};
    }
};

// ------------------------------------------------------- the conversions
// Pixel sample type and channels (C4: element 3 ignored by a forward, set
// to alpha by an inverse), plane sample type, form, whether the export tests
// the size (StatusBadSize; without the test an empty size is StatusOk), and
// whether its rows stream.
template <class P, int C, class S, class F, bool kSizeTest, bool kStreams = false>
struct Conversion {
    using Pixel = P;
    using Sample = S;
    using Form = F;
    static constexpr int kChannels = C;
    static constexpr bool kTestsSize = kSizeTest;
    static constexpr bool kStreamsRows = kStreams;
};

template <Fwd E>
struct ForwardOf;
template <>
struct ForwardOf<Fwd::kBGR_8u16s_C3> : Conversion<uint8_t, 3, int16_t, PlainBgr, true> {};
template <>
struct ForwardOf<Fwd::kBGR_8u16s_C4> : Conversion<uint8_t, 4, int16_t, PlainBgr, true> {};
template <>
struct ForwardOf<Fwd::kRGB_8u_C3> : Conversion<uint8_t, 3, uint8_t, PlainRgbOffset, true> {};
template <>
struct ForwardOf<Fwd::kSBGR_16s32s_C3> : Conversion<int16_t, 3, int32_t, PlainBgr, true, true> {};
template <>
struct ForwardOf<Fwd::kSBGR_16s32s_C4> : Conversion<int16_t, 4, int32_t, PlainBgr, false, true> {};
template <>
struct ForwardOf<Fwd::kSBGR_16s_C3> : Conversion<int16_t, 3, int16_t, PlainBgrSaturated, true> {};
template <>
struct ForwardOf<Fwd::kSBGR_16s_C4> : Conversion<int16_t, 4, int16_t, PlainBgrSaturated, true> {};
template <>
struct ForwardOf<Fwd::kRevBGR_8u16s_C3> : Conversion<uint8_t, 3, int16_t, LiftBgr, true> {};
template <>
struct ForwardOf<Fwd::kRevBGR_8u16s_C4> : Conversion<uint8_t, 4, int16_t, LiftBgr, true> {};
template <>
struct ForwardOf<Fwd::kRevSBGR_16s32s_C3> : Conversion<int16_t, 3, int32_t, LiftBgr, true, true> {};
template <>
struct ForwardOf<Fwd::kRevSBGR_16s32s_C4> : Conversion<int16_t, 4, int32_t, LiftBgr, false, true> {};
template <>
struct ForwardOf<Fwd::kRevSBGR_16s_C3> : Conversion<int16_t, 3, int16_t, LiftBgrWrap16, false> {};
template <>
struct ForwardOf<Fwd::kRevSBGR_16s_C4> : Conversion<int16_t, 4, int16_t, LiftBgrWrap16, false> {};

template <Inv E>
struct InverseOf;
template <>
struct InverseOf<Inv::kBGR_16s8u_C3> : Conversion<uint8_t, 3, int16_t, PlainToBgr8u, false> {};
template <>
struct InverseOf<Inv::kBGR_16s8u_C4> : Conversion<uint8_t, 4, int16_t, PlainToBgr8u, false> {};
template <>
struct InverseOf<Inv::kRGB_8u_C3> : Conversion<uint8_t, 3, uint8_t, OffsetToRgb8u, false> {};
template <>
struct InverseOf<Inv::kSBGR_16s_C3> : Conversion<int16_t, 3, int16_t, PlainToSbgr, false> {};
template <>
struct InverseOf<Inv::kSBGR_16s_C4> : Conversion<int16_t, 4, int16_t, PlainToSbgr, true> {};
template <>
struct InverseOf<Inv::kSBGR_32s16s_C3> : Conversion<int16_t, 3, int32_t, PlainToSbgr, true, true> {};
template <>
struct InverseOf<Inv::kSBGR_32s16s_C4> : Conversion<int16_t, 4, int32_t, PlainToSbgr, true, true> {};
template <>
struct InverseOf<Inv::kRevBGR_16s8u_C3> : Conversion<uint8_t, 3, int16_t, LiftToBgr8u, false> {};
template <>
struct InverseOf<Inv::kRevBGR_16s8u_C4> : Conversion<uint8_t, 4, int16_t, LiftToBgr8u, false> {};
template <>
struct InverseOf<Inv::kRevSBGR_16s_C3> : Conversion<int16_t, 3, int16_t, LiftToSbgr, false> {};
template <>
struct InverseOf<Inv::kRevSBGR_16s_C4> : Conversion<int16_t, 4, int16_t, LiftToSbgr, false> {};
template <>
struct InverseOf<Inv::kRevSBGR_32s16s_C3> : Conversion<int16_t, 3, int32_t, LiftToSbgr, false, true> {};
template <>
struct InverseOf<Inv::kRevSBGR_32s16s_C4> : Conversion<int16_t, 4, int32_t, LiftToSbgr, false, true> {};

// ------------------------------------------------------------ streaming
// A row of a streaming conversion is written by non-temporal stores exactly
// when its pixel row and its three plane rows start on 16-byte boundaries
// and the width is a positive multiple of 8 (whole 16-byte stores of
// 8-pixel steps on every row it writes).
constexpr bool Aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }
inline bool RowStreams(const void* pixels, const void* y, const void* co, const void* cg, int64_t w) {
    return w > 0 && w % 8 == 0 && Aligned16(pixels) && Aligned16(y) && Aligned16(co) && Aligned16(cg);
}

// The forward conversion of pixel x of a row, one pixel.
template <Fwd E>
[[gnu::always_inline]] inline Three<ScalarInt> ForwardPixel(const uint8_t* src, int64_t x) {
    using D = ForwardOf<E>;
    using P = typename D::Pixel;
    const int64_t e = x * D::kChannels;
    return D::Form::template Apply<ScalarInt>(LoadSampleAt<P>(src, e), LoadSampleAt<P>(src, e + 1),
                                              LoadSampleAt<P>(src, e + 2));
}
// The inverse conversion of column x of the planes, one pixel.
template <Inv E>
[[gnu::always_inline]] inline Three<ScalarInt> InversePixel(const uint8_t* const* src, int64_t x) {
    using D = InverseOf<E>;
    using S = typename D::Sample;
    return D::Form::template Apply<ScalarInt>(LoadSampleAt<S>(src[0], x), LoadSampleAt<S>(src[1], x),
                                              LoadSampleAt<S>(src[2], x));
}

// ------------------------------------------------------------ the exports' sides
// Byte views of an export's arguments (after the null checks).
template <class P, class S>
ForwardImage ForwardImageOf(const P* src, int srcStep, S* const* dst, int dstStep, RoiSize roi) {
    uint8_t* const planes[3] = {reinterpret_cast<uint8_t*>(dst[0]), reinterpret_cast<uint8_t*>(dst[1]),
                                reinterpret_cast<uint8_t*>(dst[2])};
    return {.src = Interleaved(reinterpret_cast<const uint8_t*>(src), srcStep),
            .dst = Planar<3>(planes, dstStep),
            .width = roi.width,
            .height = roi.height};
}
template <class S, class P>
InverseImage InverseImageOf(const S* const* src, int srcStep, P* dst, int dstStep, RoiSize roi) {
    const uint8_t* const planes[3] = {reinterpret_cast<const uint8_t*>(src[0]),
                                      reinterpret_cast<const uint8_t*>(src[1]),
                                      reinterpret_cast<const uint8_t*>(src[2])};
    return {.src = Planar<3>(planes, srcStep),
            .dst = Interleaved(reinterpret_cast<uint8_t*>(dst), dstStep),
            .width = roi.width,
            .height = roi.height};
}

}  // namespace
}  // namespace moxcc::ycocg
