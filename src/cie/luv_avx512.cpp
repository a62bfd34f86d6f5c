// RGB <-> LUV AVX-512 kernels: 16 pixels a block through the shared pixel
// I/O, the forms of luv_forms.h on vectors (the cube roots' start pairs from
// registers), each column in the form of its position: the groups in blocks
// of 16 pixels (the last one masked), the remainder as one masked block in
// its own form. Rows whose source and destination overlap other than in
// place go to the base kernels, which keep the documented order.
#include "common/intrinsics.h"
#include "common/pixel_io_avx512.h"
#include "cie/luv_forms.h"

namespace moxcc::avx512 {

#include "common/float_ops_avx512.inc"
#include "common/lanes_avx512.inc"

namespace {

#include "cie/cie_avx512.inc"
#include "cie/cube_root_avx512.inc"

using cie::Xyz;
namespace luv = cie::luv;

// 16-bit samples on the 0..65535 scale, and codes back: 16s offset binary
// (a code limited to 0..65535 first, then - 32768).
template <class T>
MOXCC_PIO_INLINE __m512 WordsIn(__m512i v) {
    // Adding 32768 maps -32768, 0 and 32767 to 0, 32768 and 65535, so the forms see one scale for
    // both sample types. The lanes are 32 bits wide, so a 16-bit sample cannot wrap here.
    if constexpr (std::is_signed_v<T>) v = _mm512_add_epi32(v, _mm512_set1_epi32(32768));
    return ToFloat(v);
}
template <class T>
MOXCC_PIO_INLINE __m512i WordsOut(__m512i code) {
    if constexpr (std::is_signed_v<T>) {
        // The limit has to come before the subtraction: 70000 becomes 65535 and then 32767, and -5
        // becomes 0 and then -32768. Without it, a code of INT32_MIN would wrap to a large
        // positive number when 32768 is taken off.
        const __m512i c = _mm512_min_epi32(_mm512_max_epi32(code, _mm512_setzero_si512()), _mm512_set1_epi32(65535));
        return _mm512_sub_epi32(c, _mm512_set1_epi32(32768));
    } else {
        // Unsigned codes are not limited here; they rely on the kSaturate = true that the 16-bit
        // rows hand on to VectorSpan.
        return code;
    }
}

// A row: the groups [0, split) in kGroup form, the rest in kTail form.
template <Layout kL, bool kSaturate, class Io, bool kPairs, class T, class Group, class Tail>
MOXCC_PIO_INLINE void SplitRow(const T* src, T* dst, int64_t w, int64_t split, Group&& group, Tail&& tail) {
    // With split 24 and w 27, the first span takes pixels 0 to 23 and the second 24 to 26. A split
    // of 0 leaves the first span empty, so the whole row takes the tail form. kPairs goes to the
    // group span alone.
    VectorSpan<kL, Fourth::kKeep, kSaturate, Io, kPairs>(src, dst, 0, split, group);
    VectorSpan<kL, Fourth::kKeep, kSaturate, Io>(src, dst, split, w, tail);
}

// ---------------------------------------------------------------- RGB to LUV

template <Layout kL, bool kBgr>
void RgbToLuv8uRow(const uint8_t* src, uint8_t* dst, int64_t w, int64_t split) {
    using Io = PixelIo<kL, uint8_t, int32_t>;
    // The registers are set up once per row and both forms refer to them, so starts has to outlive
    // the SplitRow call below.
    const StartRegs starts(cie::kStartTable);
    // The type of the tag picks the form at compile time. The inner lambda uses tail just inside
    // decltype, so it keeps no reference to a parameter that is gone once form returns.
    const auto form = [&](auto tail) {
        return [&](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
            const __m512 in[3] = {ToFloat(v.c[0]), ToFloat(v.c[1]), ToFloat(v.c[2])};
            __m512 r, g, b;
            Order<kBgr>(in, r, g, b);
            constexpr bool kTail = decltype(tail)::value;
            const auto o = luv::RgbToLuvBytes<F32, kTail, kTail && !kBgr>(r, g, b, starts);
            return typename Io::Pixels{{o.l, o.u, o.v}};
        };
    };
    // The last flag of RgbToLuvBytes is kTail && !kBgr, so groups run with false, false, an RGB
    // tail with true, true and a BGR tail with true, false.
    SplitRow<kL, true, Io, true>(src, dst, w, split, form(std::false_type{}), form(std::true_type{}));
}

// kTailConv applies to the remainder alone; the groups use kConv16Groups whatever the instance.
// The 16u AC4 row passes kConv16Ac4Tail and the other three pass kConv16Nearest, so 16u and 16s
// are not interchangeable in AC4.
template <Layout kL, class T, luv::Conv16 kTailConv>
void RgbToLuv16Row(const T* src, T* dst, int64_t w) {
    using Io = PixelIo<kL, T, int32_t>;
    // The 16-bit and float rows load kStartTable129, not the kStartTable of the 8-bit rows.
    const StartRegs starts(cie::kStartTable129);
    const auto form = [&](auto tail) {
        return [&](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
            constexpr bool kTail = decltype(tail)::value;
            constexpr luv::Conv16 kConv = kTail ? kTailConv : luv::kConv16Groups;
            const auto o = luv::RgbToLuvWords<F32, kConv, kTail>(WordsIn<T>(v.c[0]), WordsIn<T>(v.c[1]),
                                                                 WordsIn<T>(v.c[2]), starts);
            return typename Io::Pixels{{WordsOut<T>(o.l), WordsOut<T>(o.u), WordsOut<T>(o.v)}};
        };
    };
    // Words split by Split4 in both layouts, which has to agree with the group width of 4 in the
    // 16-bit base rows.
    SplitRow<kL, true, Io, true>(src, dst, w, luv::Split4(w), form(std::false_type{}), form(std::true_type{}));
}

template <Layout kL, bool kBgr>
void RgbToLuv32fRow(const float* src, float* dst, int64_t w) {
    using Io = PixelIo<kL, float>;
    // AC4 changes both the flag given to RgbToLuvFloat and the split. Twelve pixels are three
    // groups of four in AC4, but one group of eight and a remainder of four in C3.
    constexpr bool kAc4 = kL == Layout::kAC4;
    const StartRegs starts(cie::kStartTable129);
    const auto form = [&](auto tail) {
        return [&](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
            __m512 r, g, b;
            Order<kBgr>(v.c, r, g, b);
            const auto o = luv::RgbToLuvFloat<F32, kAc4, decltype(tail)::value>(r, g, b, starts);
            return typename Io::Pixels{{o.l, o.u, o.v}};
        };
    };
    SplitRow<kL, false, Io, true>(src, dst, w, kAc4 ? luv::Split4(w) : luv::Split8(w), form(std::false_type{}),
                                  form(std::true_type{}));
}

// ---------------------------------------------------------------- LUV to RGB

// B of the integer remainder on 8 lanes: fma(Z, 1.057311, 0.5 + b) in double.
MOXCC_PIO_INLINE __m256i TailBHalf(__m256 z, __m256 b) {
    // Adding 0.5 before the truncating conversion rounds a nonnegative result to the nearest code:
    // 254.3 becomes 254.8 and then 254, while 254.6 becomes 255.1 and then 255. The half is added
    // to b first; adding it after the fused step would round at other points and could change a
    // code.
    const __m512d sum = _mm512_add_pd(_mm512_set1_pd(cie::kHalf64), _mm512_cvtps_pd(b));
    return _mm512_cvttpd_epi32(_mm512_fmadd_pd(_mm512_cvtps_pd(z), _mm512_set1_pd(cie::kXyzToRgbBZ64), sum));
}
// The integer tail delivers R and G as finished codes, but B as a float part plus Z, which is
// completed here.
MOXCC_PIO_INLINE __m512i TailB(const luv::TailRgb<F32>& o) {
    // Sixteen doubles need two registers, so lanes 0 to 7 and lanes 8 to 15 are widened and
    // converted separately.
    const __m256i lo = TailBHalf(_mm512_castps512_ps256(o.z), _mm512_castps512_ps256(o.b));
    const __m256i hi = TailBHalf(_mm512_extractf32x8_ps(o.z, 1), _mm512_extractf32x8_ps(o.b, 1));
    // The complement is computed as an int, so the cast keeps its low 16 bits: black 0x0003 gives
    // 0xFFFC, and lanes 0 and 1 become zero. The widening cast leaves the upper half undefined
    // until the insert fills it.
    return _mm512_maskz_mov_epi32(static_cast<__mmask16>(~o.black),
                                  _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1));
}

template <Layout kL, bool kBgr>
void LuvToRgb8uRow(const uint8_t* src, uint8_t* dst, int64_t w, int64_t split) {
    using Io = PixelIo<kL, uint8_t, int32_t>;
    constexpr bool kAc4 = kL == Layout::kAC4;
    const auto group = [](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const __m512 lc = ToFloat(v.c[0]), uc = ToFloat(v.c[1]), vc = ToFloat(v.c[2]);
        const __m512 l = _mm512_mul_ps(lc, F32::K(luv::kL8In));
        // A u code of 0 decodes to -134 and a v code of 0 to -140.
        const __m512 u = F32::Fma(uc, F32::K(luv::kU8In), F32::K(-134.0)),
                     vv = F32::Fma(vc, F32::K(luv::kV8In), F32::K(-140.0));
        const Xyz<F32> o = luv::LuvToRgbGroup<F32, false>(l, u, vv, kAc4 ? 255.0f : 1.0f);
        // The test is on the integer L code, so it is exact. The CIE inverse divides by L, which
        // leaves nothing usable in lanes where L is 0, so those lanes are forced to zero after the
        // form has run.
        const __mmask16 black = _mm512_cmpeq_epi32_mask(v.c[0], _mm512_setzero_si512());
        // AC4 had the form scale by 255 and truncates the result. C3 asked for a scale of 1,
        // multiplies by 255 here and uses the other conversion, so the scale above and this choice
        // must change together.
        const auto cv = [&](__m512 c) {
            return kAc4 ? F32::TruncateOrZero(black, c) : F32::ConvertOrZero(black, _mm512_mul_ps(c, F32::K(255.0)));
        };
        typename Io::Pixels out;
        PutOrdered<kBgr>(out.c, cv(o.x), cv(o.y), cv(o.z));
        return out;
    };
    // The tail form takes the codes as plain floats, without the decoding the group form needs,
    // and TailB supplies the blue codes before the channels are put in order.
    const auto tail = [](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const auto o = luv::LuvToRgbIntTail<F32, false>(ToFloat(v.c[0]), ToFloat(v.c[1]), ToFloat(v.c[2]));
        typename Io::Pixels out;
        PutOrdered<kBgr>(out.c, o.r, o.g, TailB(o));
        return out;
    };
    SplitRow<kL, true, Io, false>(src, dst, w, split, group, tail);
}

template <Layout kL, class T>
void LuvToRgb16Row(const T* src, T* dst, int64_t w) {
    using Io = PixelIo<kL, T, int32_t>;
    const auto group = [](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const luv::Luv3<F32> d = luv::DecodeWords<F32>(WordsIn<T>(v.c[0]), WordsIn<T>(v.c[1]), WordsIn<T>(v.c[2]));
        // Results come back on the 0..65535 scale and are truncated to codes first; WordsOut then
        // limits and shifts them if T is signed.
        const Xyz<F32> o = luv::LuvToRgbGroup<F32, true>(d.l, d.u, d.v, 65535.0f);
        return typename Io::Pixels{{WordsOut<T>(F32::Truncate(o.x)), WordsOut<T>(F32::Truncate(o.y)),
                                    WordsOut<T>(F32::Truncate(o.z))}};
    };
    // The words tail shares TailB with the 8-bit row, and its black lanes are zero codes before
    // WordsOut, which turns them into -32768 for 16s.
    const auto tail = [](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const auto o = luv::LuvToRgbIntTail<F32, true>(WordsIn<T>(v.c[0]), WordsIn<T>(v.c[1]), WordsIn<T>(v.c[2]));
        return typename Io::Pixels{{WordsOut<T>(o.r), WordsOut<T>(o.g), WordsOut<T>(TailB(o))}};
    };
    SplitRow<kL, true, Io, false>(src, dst, w, luv::Split4(w), group, tail);
}

template <Layout kL, bool kBgr>
void LuvToRgb32fRow(const float* src, float* dst, int64_t w) {
    using Io = PixelIo<kL, float>;
    constexpr bool kAc4 = kL == Layout::kAC4;
    // OneNan runs on the result of both float forms, before the channels are ordered, so groups
    // and remainder treat NaN alike.
    const auto group = [](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const Xyz<F32> o = luv::OneNan<F32>(luv::LuvToRgbFloatGroup<F32>(v.c[0], v.c[1], v.c[2]));
        typename Io::Pixels out;
        PutOrdered<kBgr>(out.c, o.x, o.y, o.z);
        return out;
    };
    const auto tail = [](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const Xyz<F32> o = luv::OneNan<F32>(luv::LuvToRgbFloatTail<F32, kAc4>(v.c[0], v.c[1], v.c[2]));
        typename Io::Pixels out;
        PutOrdered<kBgr>(out.c, o.x, o.y, o.z);
        return out;
    };
    // In AC4 the split is 0, so the group lambda is compiled but covers no pixels, as in the base
    // row with its null group function.
    SplitRow<kL, false, Io, false>(src, dst, w, kAc4 ? 0 : luv::Split8(w), group, tail);
}

}  // namespace

// --------------------------------------------------------------- kernels

#define MOXCC_LUV_KERNEL(name, T, layout, call)                                                  \
    void name(const T* const* src, T* const* dst, int w) {                                       \
        if (RowPartlyOverlaps<Layout::layout>(src[0], dst[0], w)) return base::name(src, dst, w); \
        call;                                                                                    \
    }

// Partial overlap is tested before anything is written, because a block loads up to 16 pixels
// before it stores them. The last macro argument is in parentheses, since the commas between
// template arguments would otherwise split it. The split chosen here must match the first
// ScalarRow argument of the base row with the same name, or the two sets would use different forms
// for the same pixel.
MOXCC_LUV_KERNEL(RGBToLUV_8u_C3Row, uint8_t, kC3, (RgbToLuv8uRow<Layout::kC3, false>(src[0], dst[0], w, luv::Split8(w))))
MOXCC_LUV_KERNEL(BGRToLUV_8u_C3Row, uint8_t, kC3, (RgbToLuv8uRow<Layout::kC3, true>(src[0], dst[0], w, luv::Split8(w))))
MOXCC_LUV_KERNEL(RGBToLUV_8u_AC4Row, uint8_t, kAC4, (RgbToLuv8uRow<Layout::kAC4, false>(src[0], dst[0], w, 0)))
MOXCC_LUV_KERNEL(RGBToLUV_16u_C3Row, uint16_t, kC3,
                 (RgbToLuv16Row<Layout::kC3, uint16_t, luv::kConv16Nearest>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(RGBToLUV_16u_AC4Row, uint16_t, kAC4,
                 (RgbToLuv16Row<Layout::kAC4, uint16_t, luv::kConv16Ac4Tail>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(RGBToLUV_16s_C3Row, int16_t, kC3,
                 (RgbToLuv16Row<Layout::kC3, int16_t, luv::kConv16Nearest>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(RGBToLUV_16s_AC4Row, int16_t, kAC4,
                 (RgbToLuv16Row<Layout::kAC4, int16_t, luv::kConv16Nearest>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(RGBToLUV_32f_C3Row, float, kC3, (RgbToLuv32fRow<Layout::kC3, false>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(BGRToLUV_32f_C3Row, float, kC3, (RgbToLuv32fRow<Layout::kC3, true>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(RGBToLUV_32f_AC4Row, float, kAC4, (RgbToLuv32fRow<Layout::kAC4, false>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(LUVToRGB_8u_C3Row, uint8_t, kC3, (LuvToRgb8uRow<Layout::kC3, false>(src[0], dst[0], w, luv::Split8(w))))
MOXCC_LUV_KERNEL(LUVToBGR_8u_C3Row, uint8_t, kC3, (LuvToRgb8uRow<Layout::kC3, true>(src[0], dst[0], w, luv::Split8(w))))
MOXCC_LUV_KERNEL(LUVToRGB_8u_AC4Row, uint8_t, kAC4,
                 (LuvToRgb8uRow<Layout::kAC4, false>(src[0], dst[0], w, luv::Split4(w))))
MOXCC_LUV_KERNEL(LUVToRGB_16u_C3Row, uint16_t, kC3, (LuvToRgb16Row<Layout::kC3, uint16_t>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(LUVToRGB_16u_AC4Row, uint16_t, kAC4, (LuvToRgb16Row<Layout::kAC4, uint16_t>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(LUVToRGB_16s_C3Row, int16_t, kC3, (LuvToRgb16Row<Layout::kC3, int16_t>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(LUVToRGB_16s_AC4Row, int16_t, kAC4, (LuvToRgb16Row<Layout::kAC4, int16_t>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(LUVToRGB_32f_C3Row, float, kC3, (LuvToRgb32fRow<Layout::kC3, false>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(LUVToBGR_32f_C3Row, float, kC3, (LuvToRgb32fRow<Layout::kC3, true>(src[0], dst[0], w)))
MOXCC_LUV_KERNEL(LUVToRGB_32f_AC4Row, float, kAC4, (LuvToRgb32fRow<Layout::kAC4, false>(src[0], dst[0], w)))

#undef MOXCC_LUV_KERNEL

}  // namespace moxcc::avx512
