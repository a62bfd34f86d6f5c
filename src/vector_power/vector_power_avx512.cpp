// AVX-512 block walks of the vector power: the lane forms of pow_forms.h and
// unary_forms.h on 16 lanes, every rounding operation with embedded
// round-to-nearest and exceptions suppressed (no flag is raised but by the
// product chains, which round under the call's MXCSR like the portable
// code). The logarithm table is looked up by register permutes.
#include "common/intrinsics.h"
#include "vector_power/pow_forms.h"
#include "vector_power/unary_forms.h"
#include "vector_power/vector_power_kernels.h"

namespace moxcc::avx512 {
namespace {

using vector_power::RareLanes;
using vector_power::F32;

#include "vector_power/vector_blocks_avx512.inc"

// ------------------------------------------------ one-argument routines

struct ReciprocalLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    // One Newton step from the 14-bit estimate y0: e = 1 - x * y0 is its relative error, and y0 +
    // y0 * e removes it to first order.
    uint32_t Compute(Vec x, Vec* y) const {
        const Vec y0 = _mm512_rcp14_ps(x);
        const Vec e = Fnma(x, y0, _mm512_set1_ps(1.0f));
        *y = Fma(y0, e, y0);
        // The test is on the estimate, not on x: with y0 zero or infinite the residual is useless
        // (0 times infinity is NaN). A NaN input is not flagged and passes through the arithmetic
        // as NaN.
        return _mm512_fpclass_ps_mask(y0, kClassZero | kClassInf);
    }
};

struct InvSqrtLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    // Newton step on y0: w = 0.5 - x * y0 * y0 / 2, then y = y0 + w * y0. For x = 4 and y0 = 0.49,
    // w = 0.0198 and y is about 0.4997.
    uint32_t Compute(Vec x, Vec* y) const {
        const Vec y0 = _mm512_rsqrt14_ps(x);
        const Vec p = Mul(x, y0);
        const Vec q = Mul(y0, _mm512_set1_ps(-0.5f));
        const Vec w = Fma(p, q, _mm512_set1_ps(0.5f));
        *y = Fma(w, y0, y0);
        return RootRare(x);
    }
};

struct SqrtLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    uint32_t Compute(Vec x, Vec* y) const {
        const Vec y0 = _mm512_rsqrt14_ps(x);
        const Vec h = Mul(y0, _mm512_set1_ps(0.5f));
        const Vec g = Mul(x, y0);
        // g approximates the root and h half its reciprocal, so g * h is near 0.5 and w is the
        // correction both share; the last fused step applies it to g.
        const Vec w = Fnma(g, h, _mm512_set1_ps(0.5f));
        *y = Fma(w, g, g);
        return RootRare(x);
    }
};

struct Pow1p5Lanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    uint32_t Compute(Vec x, Vec* y) const {
        const Vec y0 = _mm512_rsqrt14_ps(x);
        const Vec s = Mul(x, y0);
        const Vec h = Mul(_mm512_set1_ps(0.5f), y0);
        const Vec r = Fnma(h, s, _mm512_set1_ps(0.5f));
        // q is the refined square root; multiplying it by x gives the power 1.5, with one more
        // rounding.
        const Vec q = Fma(s, r, s);
        *y = Mul(q, x);
        return Pow1p5Rare(x);
    }
};

// ------------------------------------------------ the general power path

// One column of the 65-row logarithm table in five registers (rows 64..79
// repeat row 64).
struct Column {
    // Rows 0..15, 16..31, 32..47 and 48..63, then row 64 in every lane.
    Vec lo, mid, hi, top, last;
};
template <size_t kN>
Column LoadColumn(const std::array<float, kN>& c) {
    alignas(64) float rows[64];
    for (int j = 0; j < 64; ++j) rows[j] = c[j];
    return {_mm512_load_ps(rows), _mm512_load_ps(rows + 16), _mm512_load_ps(rows + 32),
            _mm512_load_ps(rows + 48), _mm512_set1_ps(c[64])};
}
// Rows j (0..64) of a column.
inline Vec Lookup(const Column& c, __m512i j, __mmask16 upperHalf, __mmask16 row64) {
    // The permute reads only the low five bits of j, so both halves are looked up and the masks
    // choose. Row 37 has low bits 5: lane 5 of c.hi, taken through upperHalf. Row 64 would alias
    // row 0, so row64 must be blended last.
    const Vec low = _mm512_permutex2var_ps(c.lo, j, c.mid);
    const Vec high = _mm512_permutex2var_ps(c.hi, j, c.top);
    return _mm512_mask_blend_ps(row64, _mm512_mask_blend_ps(upperHalf, low, high), c.last);
}

struct PowLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    Vec eHi, eLo;
    uint32_t eRare;
    Column lnHi, lnLo, r;

    explicit PowLanes(float e)
        : lnHi(LoadColumn(vector_power::kPowLn.lnHi)),
          lnLo(LoadColumn(vector_power::kPowLn.lnLo)),
          r(LoadColumn(vector_power::kPowLn.r)) {
        const Vec ev = _mm512_set1_ps(e);
        // Splits e into a leading part eHi and the remainder eLo; regrouping the subtractions
        // would cancel the split.
        const Vec c = Mul(ev, Set(vector_power::pow_const::kSplit));
        eHi = Sub(c, Sub(c, ev));
        eLo = Sub(ev, eHi);
        // An infinite or NaN exponent makes all 16 lanes rare, whatever x is.
        eRare = (vector_power::Bits(e) & 0x7fffffffu) >= 0x7f800000u ? 0xffffu : 0u;
    }

    uint32_t Compute(Vec x, Vec* y) const {
        using namespace vector_power::pow_const;
        const __m512i b = AsInt(x);
        // One unsigned compare checks both ends: patterns below kXLow wrap round to huge values.
        const __mmask16 xRare = _mm512_cmpgt_epu32_mask(_mm512_sub_epi32(b, SetI(kXLow)), SetI(kXHigh - kXLow));
        const Vec kf = _mm512_cvt_roundepi32_ps(_mm512_sub_epi32(_mm512_srli_epi32(b, 23), SetI(127)), kRn);
        const __m512i mBits = _mm512_or_si512(_mm512_and_si512(b, SetI(0x007FFFFF)), SetI(0x3F800000));
        const Vec m = AsFloat(mBits);
        // The row comes from the fraction bits from 17 up; a fraction of 0x400000 shifts down to
        // 32. The rounding addend can carry into row 64, hence the separate mask.
        const __m512i j = _mm512_srli_epi32(_mm512_add_epi32(_mm512_and_si512(b, SetI(kRowMask)), SetI(kRowRound)), 17);
        const __mmask16 upperHalf = _mm512_test_epi32_mask(j, SetI(32));
        const __mmask16 row64 = _mm512_cmpeq_epi32_mask(j, SetI(64));
        const Vec lnHiJ = Lookup(lnHi, j, upperHalf, row64);
        const Vec lnLoJ = Lookup(lnLo, j, upperHalf, row64);
        const Vec rJ = Lookup(r, j, upperHalf, row64);

        // Splits m so that u = m * rJ - 1 is also held as a + bp, keeping the small part bp for a
        // later sum.
        const Vec mHi = AsFloat(_mm512_and_si512(mBits, SetI(kMHiMask)));
        const Vec mLo = Sub(m, mHi);
        const Vec a = Sub(Mul(mHi, rJ), _mm512_set1_ps(1.0f));
        const Vec bp = Mul(mLo, rJ);
        const Vec u = Add(a, bp);

        Vec p = Fma(u, Set(kSeriesQuarter), Set(kSeriesThird));
        p = Fma(p, u, Set(kSeriesHalf));
        // The terms of ln(1 + u) from u squared on; the linear term enters below as a and bp.
        const Vec poly = Mul(p, Mul(u, u));

        Vec hi = Add(Mul(kf, Set(kLn2HiLog)), Add(a, lnHiJ));
        Vec lo = Add(poly, Add(Mul(kf, Set(kLn2LoLog)), lnLoJ));
        // Exactly one of the two masked additions takes bp in each lane: into hi near one, into lo
        // elsewhere. The masks must stay complements, or bp is lost or counted twice.
        const __mmask16 near = _mm512_cmpgt_epu32_mask(b, SetI(kNearOneLow)) & _mm512_cmplt_epu32_mask(b, SetI(kNearOneHigh));
        hi = _mm512_mask_add_round_ps(hi, near, hi, bp, kRn);
        lo = _mm512_mask_add_round_ps(lo, static_cast<__mmask16>(~near), lo, bp, kRn);

        const Vec L = Add(hi, lo);
        const Vec t = Mul(L, Set(kSplit));
        const Vec LHi = Sub(Add(L, t), t);
        // hi - LHi comes first, so LLo recovers what rounding L and cutting it to LHi left out.
        const Vec LLo = Add(lo, Sub(hi, LHi));

        const Vec tHi = Mul(LHi, eHi);
        const Vec tLo = Fma(eHi, LLo, Fma(eLo, LHi, Mul(LLo, eLo)));
        // With the sign cleared, integer order is magnitude order, and infinities and NaNs sort
        // above every finite value.
        const __mmask16 tRare = _mm512_cmpgt_epi32_mask(_mm512_and_si512(AsInt(tHi), SetI(0x7fffffff)), SetI(kTBound));

        // Adding the shifter rounds tHi / ln 2 to an integer held in the low bits of sh; N is that
        // integer as a float.
        const Vec sh = Fma(tHi, Set(kInvLn2), Set(kShifter));
        const Vec N = Sub(sh, Set(kShifter));
        Vec v = Fma(N, Set(kLn2HiExp ^ 0x80000000u), tHi);
        v = Fma(Set(kLn2LoExp ^ 0x80000000u), N, v);
        // tLo joins only after N * ln 2 is taken off in two parts, when v is small enough not to
        // swallow it.
        v = Add(v, tLo);

        Vec q = Fma(v, Set(kC5), Set(kC4));
        q = Fma(q, v, Set(kC3));
        q = Fma(q, v, Set(kC2));
        q = Fma(q, v, Set(kC1));
        q = Fma(q, v, Set(kC0));

        // The same integer, read from the bit patterns, goes straight into the exponent field: q =
        // 1.5 with N = 3 gives 12. Nothing here checks that field for overflow; tRare marks the
        // lanes with too large a product.
        const __m512i nInt = _mm512_sub_epi32(AsInt(sh), SetI(kShifter));
        *y = AsFloat(_mm512_add_epi32(AsInt(q), _mm512_slli_epi32(nInt, 23)));
        // Bit j stands for lane j; *y is written for rare lanes too.
        return static_cast<uint32_t>(xRare | tRare) | eRare;
    }
};

void WalkPow(const float* src, float* dst, int32_t n, RareLanes& rare) {
    // The exponent split and the table loads happen once here, before the walk.
    WalkBlocks(src, dst, n, PowLanes(rare.e), &rare);
}

// ------------------------------------------------ walks without rare lanes

struct ChainLanes {
    // Zero products are exact and raise no flag, while powers of 0.75 become inexact from the 16th
    // on.
    static constexpr float kIdle = 0.0f;
    int k;
    uint32_t Compute(Vec x, Vec* y) const {
        Vec p = _mm512_mul_ps(x, x);  // rounds under the call's MXCSR and raises its flags
        // k = 4 gives x * (x * (x * x)), three roundings. Repeated squaring would round
        // differently and break bit equality with the portable chain.
        for (int f = 2; f < k; ++f) p = _mm512_mul_ps(x, p);
        *y = p;
        return 0;
    }
};

void Chain(const float* src, float* dst, int32_t n, int k) { WalkPlain(src, dst, n, ChainLanes{k}); }

void Copy(const float* src, float* dst, int32_t n) {
    int32_t i = 0;
    // Integer moves keep NaN payloads. Comparing n - i avoids the overflow i + 16 could meet near
    // the top of int32_t.
    for (; n - i >= 16; i += 16) _mm512_storeu_si512(dst + i, _mm512_loadu_si512(src + i));
    if (i < n) {
        const __mmask16 m = RestMask(n - i);
        _mm512_mask_storeu_epi32(dst + i, m, _mm512_maskz_loadu_epi32(m, src + i));
    }
}

void FillOne(float* dst, int32_t n) {
    const Vec one = _mm512_set1_ps(1.0f);
    int32_t i = 0;
    for (; n - i >= 16; i += 16) _mm512_storeu_ps(dst + i, one);
    // For n = 37 the loop fills 32 elements and the mask the last 5.
    if (i < n) _mm512_mask_storeu_ps(dst + i, RestMask(n - i), one);
}

}  // namespace

// Positional, in the field order of VectorPowerKernels. The square root comes before the inverse
// root, and as both have the same type, a swap would still compile.
const vector_power::VectorPowerKernels kVectorPowerKernels = {
    WalkPow,
    WalkUnary<ReciprocalLanes>,
    WalkUnary<SqrtLanes>,
    WalkUnary<InvSqrtLanes>,
    WalkUnary<Pow1p5Lanes>,
    Chain,
    Copy,
    FillOne,
};

}  // namespace moxcc::avx512
