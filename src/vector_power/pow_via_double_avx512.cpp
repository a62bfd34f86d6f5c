// AVX-512 block walks of the double-precision power and its one-argument
// routines: the lane forms of pow_via_double_forms.h, every rounding
// operation with embedded round-to-nearest and exceptions suppressed, so no
// flag is raised. The general path works a block of 16 floats as two vectors
// of 8 doubles, with one look-up in each table per lane.
#include "common/intrinsics.h"
#include "vector_power/pow_via_double_forms.h"
#include "vector_power/pow_via_double_kernels.h"

namespace moxcc::avx512 {
namespace {

using vector_power::RareLanes;

#include "vector_power/vector_blocks_avx512.inc"

// ------------------------------------------------ one-argument routines

struct SqrtLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    uint32_t Compute(Vec x, Vec* y) const {
        using namespace vector_power;
        // With y0 near 1/sqrt(x), g is near sqrt(x) and h near 1/(2 * sqrt(x)), so h * (x - g^2)
        // cancels the leading error of g. For x = 4 and y0 = 0.50001, g = 2.00004, the residual is
        // -0.00016 and the sum is 2.00000000 to eight places.
        const Vec y0 = _mm512_rsqrt14_ps(x);
        const Vec h = Mul(y0, _mm512_set1_ps(0.5f));
        const Vec g = Mul(y0, x);
        const Vec plain = Fma(h, Fnma(g, g, x), g);
        // Below x of about 2^-78 the low bits of x - g^2 would fall under the normal float range.
        // A NaN estimate compares false and keeps the plain step.
        const __mmask16 scaled = _mm512_cmp_ps_mask(y0, Set(kSqrtScaledAbove), _CMP_GT_OQ);
        if (scaled == 0) {
            *y = plain;
        } else {
            // g * 2^39 squares to g^2 * 2^78, which matches x * 2^78, and h * 2^-78 undoes the
            // scale. For x = 2^-100, g = 2^-50 becomes 2^-11 and both terms are 2^-22. Lanes with
            // a large x may overflow here; the mask keeps their plain result.
            const Vec gs = Mul(g, Set(kSqrtOperandUp));
            const Vec r = Fnma(gs, gs, Mul(x, Set(kSqrtResidualUp)));
            *y = _mm512_mask_mov_ps(plain, scaled, Fma(Mul(h, Set(kSqrtResidualDown)), r, g));
        }
        // Zero and +inf cannot come out of the step: the estimate is infinite or zero and g = y0 *
        // x is a NaN, so their values must come from the partner.
        return RootRare(x);
    }
};

struct InvSqrtLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    uint32_t Compute(Vec x, Vec* y) const {
        const Vec y0 = _mm512_rsqrt14_ps(x);
        const Vec s = Mul(x, y0);
        const Vec hy = Mul(_mm512_set1_ps(-0.5f), y0);
        const Vec t = Fma(s, hy, _mm512_set1_ps(0.5f));
        // The exact product less its rounded value s is the rounding error of s. Adding hy * e to
        // t makes h = (1 - x * y0^2) / 2 as if x * y0 had not been rounded; without it that error
        // would pass into the result.
        const Vec e = _mm512_fmsub_round_ps(x, y0, s, kRn);
        const Vec h = Fma(hy, e, t);
        *y = Fma(h, y0, y0);
        return RootRare(x);
    }
};

struct Pow1p5Lanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    uint32_t Compute(Vec x, Vec* y) const {
        const Vec y0 = _mm512_rsqrt14_ps(x);
        const Vec s = Mul(x, y0);
        const Vec hy = Mul(_mm512_set1_ps(0.5f), y0);
        const Vec h = Fnma(s, hy, _mm512_set1_ps(0.5f));
        // One correction h refines both the root and the half inverse root. What s1 still misses
        // is d * hy1, so x^1.5 is x * s1 + x * d * hy1. For x = 4 and s1 = 2 + 2^-22, d is about
        // -2^-20, q is 1, and (8 + 2^-20) - 2^-20 gives 8.
        const Vec s1 = Fma(h, s, s);
        const Vec hy1 = Fma(h, hy, hy);
        const Vec d = Fnma(s1, s1, x);
        const Vec q = Mul(hy1, x);
        const Vec c = Mul(d, q);
        *y = Fma(x, s1, c);
        return Pow1p5Rare(x);
    }
};

// ------------------------------------------------ the general power path

using VecD = __m512d;

inline VecD SetD(uint64_t bits) { return _mm512_castsi512_pd(_mm512_set1_epi64(static_cast<long long>(bits))); }
inline __m512i SetQ(uint64_t v) { return _mm512_set1_epi64(static_cast<long long>(v)); }
inline VecD MulD(VecD a, VecD b) { return _mm512_mul_round_pd(a, b, kRn); }
inline VecD AddD(VecD a, VecD b) { return _mm512_add_round_pd(a, b, kRn); }
inline VecD SubD(VecD a, VecD b) { return _mm512_sub_round_pd(a, b, kRn); }
inline VecD FmaD(VecD a, VecD b, VecD c) { return _mm512_fmadd_round_pd(a, b, c, kRn); }

// table[row] in each of 8 lanes: one gather per table and 8 lanes.
inline VecD LookUp(const double* table, __m256i row) { return _mm512_i32gather_pd(row, table, 8); }

struct PowLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 2;
    VecD ed;
    uint32_t eRare;

    explicit PowLanes(float e) {
        const vector_power::PowViaDoubleSetup s = vector_power::MakePowViaDoubleSetup(e);
        ed = _mm512_set1_pd(s.ed);
        // An infinite or NaN e marks all 16 lanes; the arithmetic still runs and its results are
        // discarded.
        eRare = s.eRare ? 0xffffu : 0u;
    }

    // Eight lanes: their float results and the lanes whose |Y| is too large.
    __m256 Half(__m256 xf, __mmask8* yRare) const {
        using namespace vector_power::via_double;
        const VecD X = _mm512_cvt_roundps_pd(xf, _MM_FROUND_NO_EXC);
        const __m512i xb = _mm512_castpd_si512(X);
        const VecD M =
            _mm512_castsi512_pd(_mm512_or_si512(_mm512_and_si512(xb, SetQ(kFractionMask)), SetQ(kSignificandScale)));
        // M lies in [2^-10, 2^-9), so R is an integer from 512 to 1024. M has 24 significant bits
        // and R at most 11, so u = M * R - 1 is exact. For x = 3, M = 1.5 / 1024, R = 683 and u =
        // 0.5 / 1024.
        const VecD R = _mm512_roundscale_round_pd(_mm512_rcp14_pd(M), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC,
                                                  _MM_FROUND_NO_EXC);
        const VecD u = _mm512_fmsub_round_pd(M, R, SetD(kOne), kRn);
        const VecD E = _mm512_cvt_roundepi64_pd(_mm512_and_si512(_mm512_srli_epi64(xb, 52), SetQ(0x7ff)), kRn);
        // Moving the bias at R = 724, about 1024 / sqrt(2), keeps the table part within about
        // ln(2) / 2 of zero. Just below and just above x = 1, k is 0, so no large terms cancel
        // there. For x = 3, E = 1024 and k = 2.
        const __mmask8 low = _mm512_cmp_pd_mask(R, SetD(kLastLowR), _CMP_LE_OQ);
        const VecD k = SubD(E, _mm512_mask_blend_pd(low, SetD(kBiasHigh), SetD(kBiasLow)));
        // R depends on the fraction bits alone, so the row stays within 0..512 even for a zero,
        // negative or NaN x, and the gather cannot leave the table.
        const __m256i row = _mm256_sub_epi32(_mm512_cvt_roundpd_epi32(R, kRn), _mm256_set1_epi32(kFirstR));
        const VecD T = LookUp(vector_power::kPowLnTableViaDouble.data(), row);

        const VecD q = FmaD(SetD(kC3), u, SetD(kC2));
        const VecD u2 = MulD(u, u);
        const VecD p = MulD(q, u2);
        const VecD a = AddD(u, p);
        const VecD b = AddD(a, T);
        const VecD h = MulD(k, SetD(kLn2));
        const VecD L = AddD(b, h);
        const VecD Y = MulD(L, ed);

        const VecD V = MulD(Y, SetD(k2048OverLn2));
        // Rounding V - 0.5 to nearest acts as a floor that leaves f in 0..1: V = 5.3 gives N = 5
        // and f = 0.3. An integer V may give f = 1 (V = 5 ties to N = 4), which the interpolation
        // carries to the next table entry.
        const VecD W = SubD(V, SetD(kHalf));
        const VecD S = AddD(W, SetD(kShifter));
        const VecD N = SubD(S, SetD(kShifter));
        const VecD f = SubD(V, N);
        const __m512i sb = _mm512_castpd_si512(S);
        const VecD t2 = LookUp(vector_power::kPowExp2TableViaDouble.data(),
                               _mm512_cvtepi64_epi32(_mm512_and_si512(sb, SetQ(kIndexMask))));
        const VecD g = MulD(f, SetD(kSlope));
        const VecD P = FmaD(g, t2, t2);
        // The low 11 bits of N pick the entry and the rest move into the exponent field. For x = 3
        // and e = 3, N = 9738 = 4 * 2048 + 1546: entry 1546, about 1.6875, times 2^4 is 27. For N
        // = -1 the entry is 2047 and the exponent drops by 1.
        const __m512i scale = _mm512_and_si512(_mm512_slli_epi64(sb, kScaleShift), SetQ(kScaleMask));
        const VecD scaled = _mm512_castsi512_pd(_mm512_add_epi64(_mm512_castpd_si512(P), scale));

        const __m512i yUpper = _mm512_and_si512(_mm512_srli_epi64(_mm512_castpd_si512(Y), 32), SetQ(0x7fffffff));
        *yRare = _mm512_cmpgt_epi64_mask(yUpper, SetQ(kYBound));
        return _mm512_cvt_roundpd_ps(scaled, kRn);
    }

    uint32_t Compute(Vec x, Vec* y) const {
        using namespace vector_power::via_double;
        __mmask8 rareLow, rareHigh;
        const __m256 low = Half(_mm512_castps512_ps256(x), &rareLow);
        const __m256 high = Half(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(x), 1)), &rareHigh);
        *y = _mm512_castpd_ps(
            _mm512_insertf64x4(_mm512_castps_pd(_mm512_castps256_ps512(low)), _mm256_castps_pd(high), 1));
        // The subtraction wraps so that one signed compare covers every case: 0x00800000 becomes
        // the most negative integer and passes, while zeros, denormals, negatives, infinities and
        // NaNs land at or above the limit.
        const __mmask16 xRare = _mm512_cmpge_epi32_mask(_mm512_sub_epi32(AsInt(x), SetI(kXBias)), SetI(kXLimit));
        return static_cast<uint32_t>(xRare) | rareLow | (static_cast<uint32_t>(rareHigh) << 8) | eRare;
    }
};

void WalkPow(const float* src, float* dst, int32_t n, RareLanes& rare) {
    WalkBlocks(src, dst, n, PowLanes(rare.e), &rare);
}

}  // namespace

// The entries are positional and share one function type, so swapping two would still compile;
// keep the order of the base table.
const vector_power::PowViaDoubleKernels kPowViaDoubleKernels = {
    WalkPow,
    WalkUnary<SqrtLanes>,
    WalkUnary<InvSqrtLanes>,
    WalkUnary<Pow1p5Lanes>,
};

}  // namespace moxcc::avx512
