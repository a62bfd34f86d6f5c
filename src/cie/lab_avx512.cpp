// RGB <-> Lab AVX-512 kernels: 16 pixels a block (8 for doubles) through the
// shared pixel I/O, the forms of lab_forms.h on vectors (the cube roots'
// start pairs by gathers), each column in the form of its position. Rows
// whose source and destination overlap other than in place go to the base
// kernels, which keep the documented order of reads and writes.
#include "common/intrinsics.h"
#include "common/pixel_io_avx512.h"
#include "cie/lab_forms.h"

namespace moxcc::avx512 {

#include "common/float_ops_avx512.inc"
#include "common/lanes_avx512.inc"

namespace {

#include "cie/cie_avx512.inc"
#include "cie/cube_root_avx512.inc"

using cie::Xyz;
namespace lab = cie::lab;

// Both extents are in bytes and counted in 64 bits, so sources and destinations of different
// sample sizes compare correctly: 10 pixels of 8u to 16u give 30 source bytes and 60 destination
// bytes.
template <class S, class D>
bool RowPartlyOverlaps(const S* src, const D* dst, int64_t w) {
    return RowsOverlapPartly(src, 3 * w * int64_t{sizeof(S)}, dst, 3 * w * int64_t{sizeof(D)});
}

MOXCC_PIO_INLINE __m512 Floats(__m512i v) { return _mm512_cvtepi32_ps(v); }
// Rounds by the current MXCSR mode, which is the thread's rounding mode that the scalar Rn8 and
// Rn16 also follow; under the default mode 2.5 becomes 2 and 3.5 becomes 4.
MOXCC_PIO_INLINE __m512i Rounded(__m512 v) { return _mm512_cvtps_epi32(v); }

// ---------------------------------------------------------------- RGB to Lab

template <bool kBgr>
void RgbToLab32fRow(const float* src, float* dst, int64_t w) {
    using Io = PixelIo<Layout::kC3, float>;
    // The start table is set up once per row and captured by reference, so the lambda does not
    // reload it for each block.
    const StartRegs starts(cie::kStartTable);
    // One span covers the whole row, because blocks and remainder share one form here; the scalar
    // row likewise runs RgbToLab32f on both of its parts.
    VectorSpan<Layout::kC3, Fourth::kKeep, false, Io, true>(src, dst, 0, w, [&](const Io::Pixels& v) MOXCC_PIO_LAMBDA {
        __m512 r, g, b;
        Order<kBgr>(v.c, r, g, b);
        const auto o = lab::RgbToLabFloat<F32>(r, g, b, starts);
        return Io::Pixels{{o.l, o.a, o.b}};
    });
}

// kTail must match the columns passed in: it computes Y and Z with the R product first, which can
// round differently from the G-first order of the blocks.
template <bool kBgr, bool kTail>
void RgbToLab8uSpan(const uint8_t* src, uint8_t* dst, int64_t x0, int64_t x1, const StartRegs& starts) {
    using Io = PixelIo<Layout::kC3, uint8_t, int32_t>;
    VectorSpan<Layout::kC3, Fourth::kKeep, true, Io, true>(src, dst, x0, x1, [&](const Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const __m512 in[3] = {Floats(v.c[0]), Floats(v.c[1]), Floats(v.c[2])};
        __m512 r, g, b;
        Order<kBgr>(in, r, g, b);
        // Four series terms are used here, against eight in the float and 8u16u kernels; a
        // different count would break agreement with the scalar RgbToLab8u.
        const auto o = lab::Encode8u<F32>(lab::RgbToLabBytes<F32, kTail, 4>(r, g, b, cie::CubeRootSeries, starts));
        return Io::Pixels{{Rounded(o.l), Rounded(o.a), Rounded(o.b)}};
    });
}

template <bool kBgr>
void RgbToLab8uRow(const uint8_t* src, uint8_t* dst, int64_t w) {
    // The split follows the scalar row's blocks of 8, not the 16 lanes of a vector. For w = 29 it
    // is 24: the first span runs 16 and then 8 pixels in the block form, the second runs 5 in the
    // per-pixel form.
    const int64_t split = lab::Split8(w);
    const StartRegs starts(cie::kStartTable);
    RgbToLab8uSpan<kBgr, false>(src, dst, 0, split, starts);
    RgbToLab8uSpan<kBgr, true>(src, dst, split, w, starts);
}

template <bool kTail>
void BgrToLab8u16uSpan(const uint8_t* src, uint16_t* dst, int64_t x0, int64_t x1, const StartRegs& starts) {
    using In = PixelIo<Layout::kC3, uint8_t, int32_t>;
    using Out = PixelIo<Layout::kC3, uint16_t, int32_t>;
    VectorSpan<Layout::kC3, Layout::kC3, Fourth::kKeep, true, In, Out, true>(
        src, dst, x0, x1, [&](const In::Pixels& v) MOXCC_PIO_LAMBDA {
            // The source is B, G, R in memory, so c[2] goes in as R. The series is kSeries8u16u
            // and not CubeRootSeries, since its last two coefficients differ slightly and 16-bit
            // results could show it.
            const auto o = lab::Encode16u<F32>(lab::RgbToLabBytes<F32, kTail, 8>(
                Floats(v.c[2]), Floats(v.c[1]), Floats(v.c[0]), lab::kSeries8u16u, starts));
            return Out::Pixels{{Rounded(o.l), Rounded(o.a), Rounded(o.b)}};
        });
}

// ---------------------------------------------------------------- Lab to RGB

template <bool kBgr, bool kFusedX, bool kFusedZ>
void LabToRgb32fSpan(const float* src, float* dst, int64_t x0, int64_t x1) {
    using Io = PixelIo<Layout::kC3, float>;
    VectorSpan<Layout::kC3, Fourth::kKeep, false, Io>(src, dst, x0, x1, [](const Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const Xyz<F32> o = lab::LabToRgbFloat<F32, kFusedX, kFusedZ>(v.c[0], v.c[1], v.c[2]);
        Io::Pixels out;
        PutOrdered<kBgr>(out.c, o.x, o.y, o.z);
        return out;
    });
}

// Blocks: fX with the product rounded, fZ fused. The remainder: both rounded
// when it is disjoint (read whole before it is written), both fused when it
// overlaps (in place here: every pixel reads only its own samples).
template <bool kBgr>
void LabToRgb32fRow(const float* src, float* dst, int64_t w) {
    // For w = 11 the split is 8: pixels 0 to 7 take the block form, and the last 3 take a form
    // chosen by the overlap test below.
    const int64_t split = lab::Split8(w);
    LabToRgb32fSpan<kBgr, false, true>(src, dst, 0, split);
    // RemaindersDisjoint needs at least one pixel: with none left, its last-sample offset would be
    // 12 * -1 + 8 = -4.
    if (split == w) return;
    // With 3 pixels left the last sample starts at byte 32. Equal pointers fail both comparisons
    // and take the fused form, while a destination 36 bytes after the source passes as disjoint.
    if (lab::RemaindersDisjoint(src + 3 * split, dst + 3 * split, w - split)) {
        LabToRgb32fSpan<kBgr, false, false>(src, dst, split, w);
    } else {
        LabToRgb32fSpan<kBgr, true, true>(src, dst, split, w);
    }
}

template <bool kBgr>
void LabToRgb8uRow(const uint8_t* src, uint8_t* dst, int64_t w) {
    using Io = PixelIo<Layout::kC3, uint8_t, int32_t>;
    // No column split is needed, as fX and fZ are fused in every column of this conversion.
    VectorSpan<Layout::kC3, Fourth::kKeep, true, Io>(src, dst, 0, w, [](const Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const Xyz<F32> o = lab::LabToRgbBytes<F32>(Floats(v.c[0]), Floats(v.c[1]), Floats(v.c[2]));
        Io::Pixels out;
        PutOrdered<kBgr>(out.c, Rounded(o.x), Rounded(o.y), Rounded(o.z));
        return out;
    });
}

// Only fZ depends on the column: fused in the blocks of 4, product rounded first in the remainder.
// fX is fused in both.
template <bool kFusedZ>
void LabToBgr16u8uSpan(const uint16_t* src, uint8_t* dst, int64_t x0, int64_t x1) {
    using In = PixelIo<Layout::kC3, uint16_t, int32_t>;
    using Out = PixelIo<Layout::kC3, uint8_t, int32_t>;
    VectorSpan<Layout::kC3, Layout::kC3, Fourth::kKeep, true, In, Out>(
        src, dst, x0, x1, [](const In::Pixels& v) MOXCC_PIO_LAMBDA {
            const Xyz<F32> o = lab::LabWordsToRgbBytes<F32, kFusedZ>(Floats(v.c[0]), Floats(v.c[1]), Floats(v.c[2]));
            // X, Y and Z of the result hold R, G and B, so storing z, y, x writes B first.
            return Out::Pixels{{Rounded(o.z), Rounded(o.y), Rounded(o.x)}};
        });
}

// -------------------------------------------------------------------- planar

// Pixels [x0, x1) of three planes to three planes, Io::kPixels at a time
// (kPairs: whole blocks two at a time, as VectorSpan). A destination plane
// may be its source plane: a pixel's samples are read before its results
// are written, and no other pixel's.
template <class T, bool kPairs = false, class Fn>
MOXCC_PIO_INLINE void PlanarSpan(const T* const* src, T* const* dst, int64_t x0, int64_t x1, Fn&& fn) {
    using Io = PixelIo<Layout::kP3, T>;
    constexpr int kPixels = Io::kPixels;
    int64_t x = x0;
    if constexpr (kPairs) {
        // Both blocks are loaded before either is stored. For 50 float pixels this loop takes 32,
        // and the loop below takes 16 and then 2.
        for (; x1 - x >= 2 * kPixels; x += 2 * kPixels) {
            const int64_t y = x + kPixels;
            const typename Io::Pixels a = Io::Load({{src[0] + x, src[1] + x, src[2] + x}}, kPixels);
            const typename Io::Pixels b = Io::Load({{src[0] + y, src[1] + y, src[2] + y}}, kPixels);
            const typename Io::Pixels ra = fn(a), rb = fn(b);
            Io::Store({{dst[0] + x, dst[1] + x, dst[2] + x}}, ra, kPixels);
            Io::Store({{dst[0] + y, dst[1] + y, dst[2] + y}}, rb, kPixels);
        }
    }
    for (; x < x1; x += Io::kPixels) {
        // The last step may cover fewer pixels than a vector holds; n limits both the load and the
        // store, so nothing past x1 is read or written. An empty span never gets here.
        const int n = static_cast<int>(x1 - x < Io::kPixels ? x1 - x : Io::kPixels);
        const typename Io::Pixels v = Io::Load({{src[0] + x, src[1] + x, src[2] + x}}, n);
        Io::Store({{dst[0] + x, dst[1] + x, dst[2] + x}}, fn(v), n);
    }
}

// Entry i (0..31) of the 32 doubles at p: two two-source permutes and a
// choice by bit 4 of i (8-lane gathers cost several times more).
MOXCC_PIO_INLINE __m512d Entry32(const double* p, __m512i i, __mmask8 bit4) {
    // The permute looks at the low four bits of each index only, so bit 4 has to come in as a
    // mask. For i = 21 the low bits are 5: lo gets p[5], hi gets p[21], and the set bit picks hi.
    const __m512d lo = _mm512_permutex2var_pd(_mm512_loadu_pd(p), i, _mm512_loadu_pd(p + 8));
    const __m512d hi = _mm512_permutex2var_pd(_mm512_loadu_pd(p + 16), i, _mm512_loadu_pd(p + 24));
    return _mm512_mask_blend_pd(bit4, lo, hi);
}
// Entry 32 r + i of the 96 doubles at p, r in 0..2.
MOXCC_PIO_INLINE __m512d Entry96(const double* p, __m512i i, __mmask8 bit4, __mmask8 r1, __mmask8 r2) {
    // Lanes with r = 0 keep this first lookup; r1 and r2 are never both set in a lane, so the
    // order of the two moves does not matter. For r = 2 and i = 21 the entry is p[85].
    __m512d v = Entry32(p, i, bit4);
    v = _mm512_mask_mov_pd(v, r1, Entry32(p + 32, i, bit4));
    return _mm512_mask_mov_pd(v, r2, Entry32(p + 64, i, bit4));
}

// CubeRoot64 on 8 lanes: the table entries by permutes, the rest as the
// scalar form.
template <bool kFusedRest>
MOXCC_PIO_INLINE __m512d CubeRoot64(__m512d v) {
    const auto& tab = cie::CubeRootTable64;
    const __m512i bits = _mm512_castpd_si512(v);
    const __m512i e = _mm512_and_si512(_mm512_srli_epi64(bits, 52), _mm512_set1_epi64(0x7FF));
    // Divides the biased exponent by 3 without a division. For v = 8, e = 1026 and 1026 * 5462 >>
    // 14 = 342, so r = 0.
    const __m512i q = _mm512_srli_epi64(_mm512_mullo_epi64(e, _mm512_set1_epi64(5462)), 14);
    const __m512i r = _mm512_sub_epi64(e, _mm512_add_epi64(q, _mm512_add_epi64(q, q)));
    const __m512i i = _mm512_and_si512(_mm512_srli_epi64(bits, 47), _mm512_set1_epi64(31));
    // Keeps the fraction and sets the exponent field to 1023, which puts m in [1, 2).
    const __m512d m = _mm512_castsi512_pd(_mm512_or_si512(_mm512_and_si512(bits, _mm512_set1_epi64(0x000FFFFFFFFFFFFF)),
                                                          _mm512_set1_epi64(0x3FF0000000000000)));
    // 2i + 1 shifted to bit 46 is the midpoint of the i-th of 32 equal intervals of [1, 2): i = 0
    // gives 1 + 1/64. So m is at most 1/64 away from mi.
    const __m512i odd = _mm512_add_epi64(_mm512_add_epi64(i, i), _mm512_set1_epi64(1));
    const __m512d mi =
        _mm512_castsi512_pd(_mm512_or_si512(_mm512_slli_epi64(odd, 46), _mm512_set1_epi64(0x3FF0000000000000)));
    // Builds the power of two directly in the exponent field: q = 342 gives 1024, so s = 2, the
    // cube root of 8 up to the table and series part. Adding 682 keeps the field in range for the
    // normal positive inputs required here.
    const __m512d s = _mm512_castsi512_pd(_mm512_slli_epi64(_mm512_add_epi64(q, _mm512_set1_epi64(682)), 52));
    const __mmask8 bit4 = _mm512_test_epi64_mask(i, _mm512_set1_epi64(16));
    const __mmask8 r1 = _mm512_cmpeq_epi64_mask(r, _mm512_set1_epi64(1));
    const __mmask8 r2 = _mm512_cmpeq_epi64_mask(r, _mm512_set1_epi64(2));
    const __m512d a = Entry32(tab.a, i, bit4), hi = Entry96(tab.hi, i, bit4, r1, r2),
                  lo = Entry96(tab.lo, i, bit4, r1, r2);
    // The difference is taken as mi - m, so the table entry must carry the minus sign for t to
    // equal (m - mi) / mi.
    const __m512d t = a * (mi - m);
    // Series64 returns P without the leading 1 of the series; that 1 is the h added at the end.
    const __m512d p = lab::Series64<F64>(t);
    const __m512d h = hi * s;
    const __m512d tt = t * h;
    // The two forms differ in which product is rounded before the addition, s * lo or tt * p, so
    // they can differ in the last bits. The small terms are summed first and h is added last.
    const __m512d rest = kFusedRest ? _mm512_fmadd_pd(p, tt, s * lo) : _mm512_fmadd_pd(s, lo, tt * p);
    return h + rest;
}

template <bool kFusedRest>
MOXCC_PIO_INLINE __m512d LabF64(__m512d v) {
    const __m512d thr = _mm512_set1_pd(lab::kThreshold64);
    // Every lane computes a cube root, so lanes at or below the threshold are raised to it first,
    // keeping zero, negative and subnormal values out of the exponent arithmetic. A NaN also
    // becomes the threshold, since the maximum returns its second operand. The choice below
    // discards the cube root in lanes not above the threshold: v = 0 gives the linear offset
    // alone.
    const __m512d cube = CubeRoot64<kFusedRest>(_mm512_max_pd(v, thr));
    return F64::IfGreater(v, thr, cube, F64::Fma(v, F64::K(cie::kLinearSlope), F64::K(cie::kLinearOffset)));
}

template <bool kLastOfOdd>
void RgbToLab64fSpan(const double* const* src, double* const* dst, int64_t x0, int64_t x1) {
    using Io = PixelIo<Layout::kP3, double>;
    PlanarSpan<double, true>(src, dst, x0, x1, [](const Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const Xyz<F64> o = lab::LabXyz<F64, false>(v.c[0], v.c[1], v.c[2]);
        // Y is not scaled because the white point's Y is 1. Nothing is capped at 1 here, unlike in
        // the float form.
        const __m512d x = o.x * F64::K(lab::kInvXn64), y = o.y, z = o.z * F64::K(lab::kInvZn64);
        // Only z changes form with kLastOfOdd; x and y keep the unfused rest in every column.
        const __m512d fx = LabF64<false>(x), fy = LabF64<false>(y), fz = LabF64<kLastOfOdd>(z);
        const __m512d l = F64::IfGreater(y, F64::K(lab::kThreshold64), F64::Fma(F64::K(116.0), fy, F64::K(-16.0)),
                                         y * F64::K(cie::kSmallLSlope));
        return Io::Pixels{{l, (fx - fy) * F64::K(500.0), (fy - fz) * F64::K(200.0)}};
    });
}

}  // namespace

// ------------------------------------------------------------------- kernels

void RGBToLab_32f_C3Row(const float* const* src, float* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], w)) return base::RGBToLab_32f_C3Row(src, dst, w);
    RgbToLab32fRow<false>(src[0], dst[0], w);
}
void BGRToLab_32f_C3Row(const float* const* src, float* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], w)) return base::BGRToLab_32f_C3Row(src, dst, w);
    RgbToLab32fRow<true>(src[0], dst[0], w);
}
void RGBToLab_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], w)) return base::RGBToLab_8u_C3Row(src, dst, w);
    RgbToLab8uRow<false>(src[0], dst[0], w);
}
void BGRToLab_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], w)) return base::BGRToLab_8u_C3Row(src, dst, w);
    RgbToLab8uRow<true>(src[0], dst[0], w);
}
void BGRToLab_8u16u_C3Row(const uint8_t* const* src, uint16_t* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], w)) return base::BGRToLab_8u16u_C3Row(src, dst, w);
    // Blocks of 4, as in the scalar row: w = 10 splits into 8 and 2 pixels, although both fit in
    // one vector.
    const int64_t split = lab::Split4(w);
    const StartRegs starts(cie::kStartTable);
    BgrToLab8u16uSpan<false>(src[0], dst[0], 0, split, starts);
    BgrToLab8u16uSpan<true>(src[0], dst[0], split, w, starts);
}
void LabToRGB_32f_C3Row(const float* const* src, float* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], w)) return base::LabToRGB_32f_C3Row(src, dst, w);
    LabToRgb32fRow<false>(src[0], dst[0], w);
}
void LabToBGR_32f_C3Row(const float* const* src, float* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], w)) return base::LabToBGR_32f_C3Row(src, dst, w);
    LabToRgb32fRow<true>(src[0], dst[0], w);
}
void LabToRGB_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], w)) return base::LabToRGB_8u_C3Row(src, dst, w);
    LabToRgb8uRow<false>(src[0], dst[0], w);
}
void LabToBGR_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], w)) return base::LabToBGR_8u_C3Row(src, dst, w);
    LabToRgb8uRow<true>(src[0], dst[0], w);
}
void LabToBGR_16u8u_C3Row(const uint16_t* const* src, uint8_t* const* dst, int w) {
    if (RowPartlyOverlaps(src[0], dst[0], w)) return base::LabToBGR_16u8u_C3Row(src, dst, w);
    // The flags must stay paired with their ranges: fused fZ up to the split, rounded product
    // after it, as in ScalarLabToBgr16u8uRow.
    const int64_t split = lab::Split4(w);
    LabToBgr16u8uSpan<true>(src[0], dst[0], 0, split);
    LabToBgr16u8uSpan<false>(src[0], dst[0], split, w);
}

void RGBToLab_32f_P3Row(const float* const* src, float* const* dst, int64_t w) {
    using Io = PixelIo<Layout::kP3, float>;
    const StartRegs starts(cie::kStartTable);
    PlanarSpan<float, true>(src, dst, 0, w, [&](const Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const auto o = lab::RgbToLabFloat<F32>(v.c[0], v.c[1], v.c[2], starts);
        return Io::Pixels{{o.l, o.a, o.b}};
    });
}
void LabToRGB_32f_P3Row(const float* const* src, float* const* dst, int64_t w) {
    using Io = PixelIo<Layout::kP3, float>;
    PlanarSpan(src, dst, 0, w, [](const Io::Pixels& v) MOXCC_PIO_LAMBDA {
        // Fused fX and fZ in all columns, unlike the interleaved float kernel, so no split or
        // remainder test is needed.
        const Xyz<F32> o = lab::LabToRgbFloat<F32, true, true>(v.c[0], v.c[1], v.c[2]);
        return Io::Pixels{{o.x, o.y, o.z}};
    });
}
void RGBToLab_64f_P3Row(const double* const* src, double* const* dst, int64_t w) {
    // For w = 7 the split is 6 and pixel 6 alone takes the other form for z; for an even w the
    // second span is empty.
    const int64_t split = lab::Split64Odd(w);
    RgbToLab64fSpan<false>(src, dst, 0, split);
    RgbToLab64fSpan<true>(src, dst, split, w);
}
void LabToRGB_64f_P3Row(const double* const* src, double* const* dst, int64_t w) {
    using Io = PixelIo<Layout::kP3, double>;
    PlanarSpan(src, dst, 0, w, [](const Io::Pixels& v) MOXCC_PIO_LAMBDA {
        // The float kernel's template run on doubles, with the same single-precision constants
        // widened, so it has no separate constants of its own.
        const Xyz<F64> o = lab::LabToRgbFloat<F64, true, true>(v.c[0], v.c[1], v.c[2]);
        return Io::Pixels{{o.x, o.y, o.z}};
    });
}

}  // namespace moxcc::avx512
