// RGB -> YUV 4:2:2 AVX-512 row kernels. The vector part runs 16 pairs (32
// pixels) per step in 32-bit lanes, lane i holding pair i, and one step of 8
// pairs when the vector part ends 16 pixels short of a whole step; the pair
// part and the lone pixel go to the scalar forms. Every lane computes exactly
// its pixel's scalar form.
// GCC 12 warns about the undefined pass-through operand inside its own
// shift and min/max intrinsics; the operand is never read.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>

#include "yuv/rgb_to_yuv422.h"
#include "yuv/rgb_to_yuv422_forms.h"

namespace moxcc::avx512 {
namespace {

using namespace moxcc::yuv;

// Pixel 2i (r0, g0, b0) and pixel 2i+1 (r1, g1, b1) of pair i in lane i.
struct Pairs {
    __m512i r0, g0, b0, r1, g1, b1;
};
struct PairsOut {
    __m512i y0, y1, u, v;
};

inline __m512i Set(int32_t c) { return _mm512_set1_epi32(c); }
// a * c for lanes a and constants c within the signed 16-bit range (every
// product of these forms): one multiply-add of the low words.
inline __m512i Mul(__m512i a, int32_t c) { return _mm512_madd_epi16(a, Set(c)); }
inline __m512i Add(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
inline __m512i Sub(__m512i a, __m512i b) { return _mm512_sub_epi32(a, b); }
inline __m512i AddC(__m512i a, int32_t c) { return _mm512_add_epi32(a, Set(c)); }
template <int k>
__m512i Sar(__m512i a) {
    return _mm512_srai_epi32(a, k);
}
inline __m512i Clamp(__m512i a) { return _mm512_min_epi32(_mm512_max_epi32(a, _mm512_setzero_si512()), Set(255)); }

// Full steps take 16 pairs, the short one 8 (48 source bytes, 32 Y bytes).
struct Step {
    __mmask64 c3Lo, c3Hi;  // interleaved source bytes: first 64, next 32
    __mmask32 plane;       // bytes of a planar row (2 per pair)
    __mmask16 pairs;       // one lane per pair
};
constexpr Step kFullStep = {~__mmask64{0}, 0xffffffffu, 0xffffffffu, 0xffff};
constexpr Step kShortStep = {(__mmask64{1} << 48) - 1, 0, 0xffffu, 0xff};

// Word j of the 96 source bytes of 16 pairs: pair i's six bytes are words
// 3i, 3i+1, 3i+2 = (R0 G0), (B0 R1), (G1 B1).
struct C3Load {
    const uint8_t* p;
    Pairs operator()(int64_t pair, const Step& s) const {
        const uint8_t* q = p + 6 * pair;
        const __m512i lo = _mm512_maskz_loadu_epi8(s.c3Lo, q);
        const __m512i hi = _mm512_maskz_loadu_epi8(s.c3Hi, q + 64);
        // Lane i <- word 3i + c, zero-extended.
        const __m512i i0 = _mm512_set_epi16(0, 45, 0, 42, 0, 39, 0, 36, 0, 33, 0, 30, 0, 27, 0, 24, 0, 21, 0, 18, 0,
                                            15, 0, 12, 0, 9, 0, 6, 0, 3, 0, 0);
        const __m512i one = _mm512_set1_epi32(1), two = _mm512_set1_epi32(2);
        const __mmask32 even = 0x55555555u;
        const __m512i w0 = _mm512_maskz_permutex2var_epi16(even, lo, i0, hi);
        const __m512i w1 = _mm512_maskz_permutex2var_epi16(even, lo, _mm512_add_epi16(i0, one), hi);
        const __m512i w2 = _mm512_maskz_permutex2var_epi16(even, lo, _mm512_add_epi16(i0, two), hi);
        const __m512i byte = Set(0xff);
        return {_mm512_and_si512(w0, byte), _mm512_srli_epi32(w0, 8), _mm512_and_si512(w1, byte),
                _mm512_srli_epi32(w1, 8), _mm512_and_si512(w2, byte), _mm512_srli_epi32(w2, 8)};
    }
};

// Lane i <- samples 2i and 2i+1 of a planar row.
inline void LoadPlanePairs(const uint8_t* p, __mmask32 m, __m512i& even, __m512i& odd) {
    const __m512i w = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, p));
    even = _mm512_and_si512(w, Set(0xffff));
    odd = _mm512_srli_epi32(w, 16);
}
struct P3Load {
    const uint8_t *r, *g, *b;
    Pairs operator()(int64_t pair, const Step& s) const {
        Pairs o;
        LoadPlanePairs(r + 2 * pair, s.plane, o.r0, o.r1);
        LoadPlanePairs(g + 2 * pair, s.plane, o.g0, o.g1);
        LoadPlanePairs(b + 2 * pair, s.plane, o.b0, o.b1);
        return o;
    }
};

struct C2Store {
    uint8_t* p;
    void operator()(int64_t pair, const Step& s, const PairsOut& o) const {
        const __m512i d = _mm512_or_si512(
            _mm512_or_si512(o.y0, _mm512_slli_epi32(o.u, 8)),
            _mm512_or_si512(_mm512_slli_epi32(o.y1, 16), _mm512_slli_epi32(o.v, 24)));
        _mm512_mask_storeu_epi32(p + 4 * pair, s.pairs, d);
    }
};
struct P3Store {
    uint8_t *y, *u, *v;
    void operator()(int64_t pair, const Step& s, const PairsOut& o) const {
        _mm512_mask_cvtepi32_storeu_epi16(y + 2 * pair, s.pairs, _mm512_or_si512(o.y0, _mm512_slli_epi32(o.y1, 8)));
        _mm512_mask_cvtepi32_storeu_epi8(u + pair, s.pairs, o.u);
        _mm512_mask_cvtepi32_storeu_epi8(v + pair, s.pairs, o.v);
    }
};

// ---- the vector forms, lane by lane as in rgb_to_yuv422_forms.h ----------------------

inline __m512i DoubledLumaQ15(__m512i r, __m512i g, __m512i b) {
    return Add(Sar<14>(Add(Mul(r, kQ15YR), Mul(g, kQ15YG))), Sar<14>(Mul(b, kQ15YB)));
}
template <int t>
PairsOut Q15PairVector(const Pairs& p) {
    const __m512i ya = DoubledLumaQ15(p.r0, p.g0, p.b0), yb = DoubledLumaQ15(p.r1, p.g1, p.b1);
    const __m512i h = Sar<1>(AddC(Add(ya, yb), 2 * t));
    // U lies in 16..239 for every input (blue and yellow pairs are its ends),
    // so its clamp never acts and is left out.
    const __m512i u = AddC(Sar<16>(Mul(Sub(Add(p.b0, p.b1), h), kQ15U)), 128);
    const __m512i v = Clamp(AddC(Sar<16>(Mul(Sub(Add(p.r0, p.r1), h), kQ15V)), 128));
    return {Sar<1>(AddC(ya, t)), Sar<1>(AddC(yb, t)), u, v};
}

inline __m512i RoundedTerm(__m512i x, int32_t c) { return Sar<8>(AddC(Mul(x, c), 128)); }
inline __m512i RoundedTermLuma(__m512i r, __m512i g, __m512i b) {
    return Add(Add(RoundedTerm(r, kQ14YR), RoundedTerm(g, kQ14YG)), RoundedTerm(b, kQ14YB));
}
inline __m512i RoundedTermChroma(__m512i sum, __m512i s2, int32_t c) {
    const __m512i d = Sub(_mm512_slli_epi32(sum, 6), s2);
    return Clamp(AddC(Sar<6>(Sar<15>(AddC(Mul(d, c), 16384))), 128));
}
PairsOut RoundedTermPair(const Pairs& p) {
    const __m512i sa = RoundedTermLuma(p.r0, p.g0, p.b0), sb = RoundedTermLuma(p.r1, p.g1, p.b1);
    const __m512i s2 = Add(sa, sb);
    return {Sar<6>(sa), Sar<6>(sb), RoundedTermChroma(Add(p.b0, p.b1), s2, kQ14U),
            RoundedTermChroma(Add(p.r0, p.r1), s2, kQ14V)};
}

inline __m512i Expand10(__m512i x) { return Sar<6>(Mul(x, 257)); }
inline __m512i ExpandedLuma(__m512i er, __m512i eg, __m512i eb) {
    return Add(Add(Sar<16>(Mul(er, kQ15YR)), Sar<16>(Mul(eg, kQ15YG))), Sar<16>(Mul(eb, kQ15YB)));
}
inline __m512i ExpandedChroma(__m512i e0, __m512i e1, __m512i s, int32_t c) {
    const __m512i q = Sar<1>(Add(e0, e1));
    return Clamp(AddC(Sar<1>(Sar<16>(Mul(Sub(q, s), c))), 128));
}
PairsOut ExpandedPair(const Pairs& p) {
    const __m512i er0 = Expand10(p.r0), eg0 = Expand10(p.g0), eb0 = Expand10(p.b0);
    const __m512i er1 = Expand10(p.r1), eg1 = Expand10(p.g1), eb1 = Expand10(p.b1);
    const __m512i ya = ExpandedLuma(er0, eg0, eb0), yb = ExpandedLuma(er1, eg1, eb1), s = Add(ya, yb);
    return {Sar<1>(ya), Sar<1>(yb), ExpandedChroma(eb0, eb1, s, kQ15U), ExpandedChroma(er0, er1, s, kQ15V)};
}

// The vector part [0, vectorEnd) of a row: whole steps of 16 pairs, then one
// short step of 8 when 16 pixels are left (vectorEnd is a multiple of 16).
template <PairsOut (*Form)(const Pairs&), class Load, class Store>
void VectorPart(Load load, Store store, int64_t vectorEnd) {
    const int64_t pairs = vectorEnd / 2;
    int64_t i = 0;
    for (; i + 16 <= pairs; i += 16) store(i, kFullStep, Form(load(i, kFullStep)));
    if (i < pairs) store(i, kShortStep, Form(load(i, kShortStep)));
}

template <class Forms, PairsOut (*Form)(const Pairs&), class Load, class Store, class Src, class Dst>
void Row(Load load, Store store, Src src, Dst dst, int64_t m) {
    const int64_t vectorEnd = SplitEncode422(m).vectorEnd;
    VectorPart<Form>(load, store, vectorEnd);
    EncodeTail422<Forms>(src, dst, vectorEnd, m);
}

}  // namespace

void RGBToYUV422_C3C2Row(const uint8_t* src, uint8_t* dst, int64_t m) {
    Row<C3C2Forms, Q15PairVector<1>>(C3Load{src}, C2Store{dst}, C3Source{src}, C2Destination{dst}, m);
}

void RGBToYUV422_C3P3Row(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m) {
    Row<C3P3Forms, Q15PairVector<0>>(C3Load{src}, P3Store{y, u, v}, C3Source{src}, P3Destination{y, u, v}, m);
}

void RGBToYUV422_C3P3RowAligned(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m) {
    Row<C3P3AlignedForms, RoundedTermPair>(C3Load{src}, P3Store{y, u, v}, C3Source{src}, P3Destination{y, u, v},
                                           m);
}

void RGBToYUV422_P3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                       int64_t m) {
    Row<P3Forms, ExpandedPair>(P3Load{r, g, b}, P3Store{y, u, v}, P3Source{r, g, b}, P3Destination{y, u, v}, m);
}

}  // namespace moxcc::avx512
