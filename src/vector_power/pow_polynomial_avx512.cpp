// AVX-512 block walks of the polynomial vector power: the lane forms of
// pow_polynomial_forms.h on 16 lanes, every rounding operation with embedded
// round-to-nearest and exceptions suppressed, so no flag is raised. The
// cube-root tables live in registers and are read by lane permutes.
#include "common/intrinsics.h"
#include "vector_power/pow_polynomial_forms.h"
#include "vector_power/pow_polynomial_kernels.h"
#include "vector_power/unary_forms.h"

namespace moxcc::avx512 {
namespace {

using vector_power::RareLanes;

#include "vector_power/vector_blocks_avx512.inc"

// ------------------------------------------------ the general path

struct PolyPowLanes {
    static constexpr float kIdle = 0.75f;
    // Two blocks of 16 lanes make the full step of 32 elements.
    static constexpr int kBlocksPerStep = 2;
    Vec e;
    uint32_t eRare;

    // The exponent is tested once per call; an infinite or NaN e sets all 16 mask bits, which
    // Compute then ORs into every block's result.
    explicit PolyPowLanes(float exponent)
        : e(_mm512_set1_ps(exponent)), eRare(vector_power::PolyExponentRare(exponent) ? 0xffffu : 0u) {}

    uint32_t Compute(Vec x, Vec* y) const {
        using namespace vector_power::poly_const;
        const __m512i b = AsInt(x);
        // Subtracting the pattern of 2/3 before splitting centres m around 1. For x = 1.5 the
        // difference is 0x00955555: the shift gives K = 1, and the low 23 bits plus the constant
        // give 0x3F400000, so m = 0.75. The shift must be arithmetic, since x below 2/3 makes the
        // difference negative.
        const __m512i t0 = _mm512_sub_epi32(b, SetI(kReduction));
        const Vec K = _mm512_cvt_roundepi32_ps(_mm512_srai_epi32(t0, 23), kRn);
        const Vec m = AsFloat(_mm512_add_epi32(_mm512_and_si512(t0, SetI(kMantissaMask)), SetI(kReduction)));
        const Vec f = Sub(m, _mm512_set1_ps(1.0f));

        Vec p = Fma(f, Set(kC6), Set(kC5));
        p = Fma(p, f, Set(kC4));
        p = Fma(p, f, Set(kC3));
        p = Fma(p, f, Set(kC2));
        p = Fma(p, f, Set(kC1));
        p = Mul(p, f);
        // f itself is added last, in one rounding, so the polynomial only contributes a small
        // correction to it.
        Vec L = Fma(p, f, f);

        // kLn2High ends in nine zero bits, so its product with the small integer K is exact; the
        // rest of ln 2 joins the small term L.
        const Vec h = Mul(K, Set(kLn2High));
        L = Fma(Set(kLn2Low), K, L);
        const Vec lnx = Add(h, L);
        const Vec t = Mul(lnx, e);

        // Near 1.5 * 2^23 floats are whole numbers, so this sum rounds t / ln 2 to an integer and
        // leaves it in the low bits of s. For x = 2 and e = 2.2, t is about 1.525, N = 2 and r
        // about 0.139; q is about 1.149, and adding N to its exponent gives 4.595.
        const Vec s = Fma(t, Set(kInvLn2), Set(kShifter));
        const Vec N = Sub(s, Set(kShifter));
        const Vec r = Fma(N, Set(kMinusLn2), t);
        Vec q = Fma(r, Set(kQ3), Set(kQ2));
        q = Fma(q, r, Set(kQ1));
        q = Fma(q, r, Set(kQ0));
        *y = AsFloat(_mm512_add_epi32(AsInt(q), _mm512_slli_epi32(AsInt(s), 23)));

        // One wrapping subtraction and a signed compare cover the whole range test. 0x00800000
        // maps to the smallest integer and is kept; zeros, denormals, negatives, infinities, NaNs
        // and the largest float land at or above the limit.
        const __mmask16 rareX = _mm512_cmpge_epi32_mask(_mm512_sub_epi32(b, SetI(kRangeBias)), SetI(kRangeLimit));
        // With the sign cleared, patterns order like magnitudes, and a NaN t also exceeds the
        // bound. The bound keeps |N| within 126, so the exponent addition yields a normal float.
        const __mmask16 rareT = _mm512_cmpgt_epi32_mask(_mm512_and_si512(AsInt(t), SetI(0x7fffffffu)), SetI(kTBound));
        return static_cast<uint32_t>(rareX | rareT) | eRare;
    }
};

void WalkPow(const float* src, float* dst, int32_t n, RareLanes& rare) {
    WalkBlocks(src, dst, n, PolyPowLanes(rare.e), &rare);
}

// ------------------------------------------------ the unrefined estimates

struct ReciprocalPolyLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 2;
    uint32_t Compute(Vec x, Vec* y) const {
        *y = _mm512_rcp14_ps(x);
        // NaNs are left unmarked because the estimate already returns them quiet.
        return _mm512_fpclass_ps_mask(x, kClassZero | kClassInf);
    }
};

struct SqrtPolyLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 2;
    uint32_t Compute(Vec x, Vec* y) const {
        *y = Mul(x, _mm512_rsqrt14_ps(x));
        // The product alone is a NaN for +0 (0 times infinity) and for +inf (infinity times 0), so
        // those lanes depend on the partner's value.
        return RootRare(x);
    }
};

struct InvSqrtPolyLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    uint32_t Compute(Vec x, Vec* y) const {
        *y = _mm512_rsqrt14_ps(x);
        return RootRare(x);
    }
};

struct Pow1p5PolyLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 1;
    // The root is formed before the second factor: for x = 2^80, x * x would overflow, but 2^40 *
    // 2^80 fits.
    uint32_t Compute(Vec x, Vec* y) const {
        *y = Mul(Mul(x, _mm512_rsqrt14_ps(x)), x);
        return Pow1p5Rare(x);
    }
};

// ------------------------------------------------ the cube-root reduction

constexpr int kFloor = _MM_FROUND_TO_NEG_INF, kCeil = _MM_FROUND_TO_POS_INF;
constexpr int kGrid = (vector_power::cbrt_const::kGridBits << 4) | _MM_FROUND_TO_NEAREST_INT;  // multiples of 1/32

inline Vec LoadTable(const uint32_t* bits) { return _mm512_castsi512_ps(_mm512_loadu_si512(bits)); }

// One member's constants and register tables, loaded once per call.
template <const vector_power::CbrtMember& kMember>
struct CbrtLanes {
    static constexpr float kIdle = 0.75f;
    static constexpr int kBlocksPerStep = 2;
    Vec scale = LoadTable(kMember.scale);
    // The table's 32 entries fill two registers; the fifth index bit chooses between them.
    Vec mantissaLow = LoadTable(kMember.mantissa), mantissaHigh = LoadTable(kMember.mantissa + 16);
    Vec coefficient = Set(kMember.coefficient);

    uint32_t Compute(Vec x, Vec* y) const {
        using namespace vector_power::cbrt_const;
        // m keeps the sign of x, and so does r1, so their product in t is positive either way.
        const Vec m = _mm512_getmant_round_ps(x, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src, _MM_FROUND_NO_EXC);
        Vec E = _mm512_getexp_round_ps(x, _MM_FROUND_NO_EXC);
        if constexpr (kMember.doubledExponent) E = Add(E, E);
        const Vec e1 = Add(E, Set(kBias));
        Vec q, e2;
        // kThird slightly exceeds 1/3, which over the bias adds 1/8 to the quotient's size. That
        // is less than the 1/3 between neighbouring quotients, so rounding cannot push an exact
        // multiple of 3 across. E = 4 gives -1.458, hence q = -1 and r = 1.
        if constexpr (kMember.inverse) {
            q = _mm512_roundscale_round_ps(Fma(Set(kThird ^ 0x80000000u), e1, Set(kQuotientOffset)), kCeil,
                                           _MM_FROUND_NO_EXC);
            e2 = Fma(q, _mm512_set1_ps(3.0f), e1);
        } else {
            // E = 5 gives about 1.79, so q = 1 and r = 2; E = -1 gives q = -1 and again r = 2,
            // never a negative remainder.
            q = _mm512_roundscale_round_ps(Fma(Set(kThird), e1, Set(kQuotientOffset ^ 0x80000000u)), kFloor,
                                           _MM_FROUND_NO_EXC);
            e2 = Fma(q, _mm512_set1_ps(-3.0f), e1);
        }
        const Vec S = _mm512_permutexvar_ps(AsInt(e2), scale);  // the low four bits of e2: r
        const Vec r1 = _mm512_roundscale_round_ps(_mm512_rcp14_ps(m), kGrid, _MM_FROUND_NO_EXC);
        const Vec t = Fma(m, r1, _mm512_set1_ps(-1.0f));
        // r1 lies in [1/2, 1] in size, and the shift leaves its distance from 1/2 in 32nds in the
        // low five bits: 21/32 reads entry 5, and 1 reads entry 16. The permute ignores the higher
        // bits, the sign included.
        const Vec T = _mm512_permutex2var_ps(mantissaLow, _mm512_srli_epi32(AsInt(r1), 19), mantissaHigh);
        // q is -inf for a zero and +inf for an infinity in the members that are not inverse, so
        // the scaling itself gives 0 or infinity there.
        const Vec T2 = _mm512_scalef_round_ps(T, q, kRn);
        Vec v = Mul(S, t);
        v = Fma(v, coefficient, S);
        v = Mul(v, T2);
        if constexpr (kMember.signOfX)
            v = AsFloat(_mm512_or_si512(AsInt(v), _mm512_and_si512(AsInt(x), SetI(0x80000000u))));
        *y = v;
        // Zeros and infinities make e2 a difference of infinities, hence a NaN, as a NaN input
        // does; finite nonzero lanes never compare unordered.
        if constexpr (kMember.inverse) return _mm512_cmp_ps_mask(e2, _mm512_setzero_ps(), _CMP_UNORD_Q);
        return 0;
    }
};

template <const vector_power::CbrtMember& kMember>
void WalkCbrt(const float* src, float* dst, int32_t n, RareLanes& rare) {
    WalkBlocks(src, dst, n, CbrtLanes<kMember>{}, &rare);
}

}  // namespace

// The entries are matched by position, so their order must follow the members of
// PowPolynomialKernels.
const vector_power::PowPolynomialKernels kPowPolynomialKernels = {
    WalkPow,
    WalkUnary<ReciprocalPolyLanes>,
    WalkUnary<SqrtPolyLanes>,
    WalkUnary<InvSqrtPolyLanes>,
    WalkUnary<Pow1p5PolyLanes>,
    WalkCbrt<vector_power::kCbrtMember>,
    WalkCbrt<vector_power::kPow2Over3Member>,
    WalkCbrt<vector_power::kInvCbrtMember>,
};

}  // namespace moxcc::avx512
