// RGB -> YUV 4:2:2 AVX-512 row kernels. The vector part runs 16 pairs (32
// pixels) per step in 32-bit lanes, lane i holding pair i, and one step of 8
// pairs when the vector part ends 16 pixels short of a whole step; the pair
// part takes one masked step in its own form and the lone pixel the scalar
// form. Every lane computes exactly its pixel's scalar form.
//
// A lane carries two samples as 16-bit halves, so one multiply-add forms a
// weighted sum of both or picks the product of one (its other weight 0).

#include "common/pixel_io_avx512.h"

#include "yuv/rgb_to_yuv422_forms.h"

namespace moxcc::avx512 {
namespace {

using namespace moxcc::yuv;

// Lane i of pair i: rg0 = R0 | G0 << 16, rg1 = R1 | G1 << 16, bb = B0 | B1 << 16
// (pixel 2i is 0, pixel 2i+1 is 1).
struct Pairs {
    __m512i rg0, rg1, bb;
};
struct PairsOut {
    __m512i y0, y1, u, v;
};

inline __m512i Set(int32_t c) { return _mm512_set1_epi32(c); }
// lo * a + hi * b of each lane's 16-bit halves (signed, as every value here is).
inline __m512i Dot(__m512i x, int16_t a, int16_t b) {
    return _mm512_madd_epi16(x, Set(static_cast<int32_t>(static_cast<uint16_t>(a) | uint32_t{static_cast<uint16_t>(b)} << 16)));
}
inline __m512i Lo(__m512i x, int16_t c) { return Dot(x, c, 0); }
inline __m512i Hi(__m512i x, int16_t c) { return Dot(x, 0, c); }
inline __m512i Add(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
inline __m512i Sub(__m512i a, __m512i b) { return _mm512_sub_epi32(a, b); }
inline __m512i AddC(__m512i a, int32_t c) { return _mm512_add_epi32(a, Set(c)); }
template <int k>
__m512i Sar(__m512i a) {
    return _mm512_srai_epi32(a, k);
}
inline __m512i Clamp(__m512i a) { return _mm512_min_epi32(_mm512_max_epi32(a, _mm512_setzero_si512()), Set(255)); }
// R0 + R1 of each pair.
inline __m512i SumR(const Pairs& p) { return _mm512_and_si512(Add(p.rg0, p.rg1), Set(0xffff)); }

// Masks of one step of k pairs (k <= 16).
struct Step {
    __mmask64 c3Lo, c3Hi;  // interleaved source bytes: first 64, next 32
    __mmask32 plane;       // bytes of a planar row (2 per pair)
    __mmask16 pairs;       // one lane per pair
};
constexpr Step MakeStep(int k) {
    return {FirstBytes(6 * k), FirstBytes(6 * k - 64), FirstWords(2 * k), FirstDwords(k)};
}
constexpr Step kFullStep = MakeStep(16);
constexpr Step kShortStep = MakeStep(8);

// Pair i's six source bytes are the words 3i, 3i+1, 3i+2 of the step's 96
// bytes: (R0 G0), (B0 R1), (G1 B1).
struct C3Load {
    const uint8_t* p;
    Pairs operator()(int64_t pair, const Step& s) const {
        const uint8_t* q = p + 6 * pair;
        const __m512i lo = _mm512_maskz_loadu_epi8(s.c3Lo, q);
        const __m512i hi = _mm512_maskz_loadu_epi8(s.c3Hi, q + 64);
        // Lane i <- words 3i, 3i+1 (bytes R0 G0 B0 R1), and words 3i+1, 3i+2 (B0 R1 G1 B1).
        const __m512i i0 = _mm512_set_epi16(46, 45, 43, 42, 40, 39, 37, 36, 34, 33, 31, 30, 28, 27, 25, 24, 22, 21, 19,
                                            18, 16, 15, 13, 12, 10, 9, 7, 6, 4, 3, 1, 0);
        const __m512i p0 = _mm512_permutex2var_epi16(lo, i0, hi);
        const __m512i p1 = _mm512_permutex2var_epi16(lo, _mm512_add_epi16(i0, _mm512_set1_epi16(1)), hi);
        // Bytes to 16-bit halves; -1 clears a byte.
        const __m512i rg0 = _mm512_set1_epi32(static_cast<int32_t>(0xff01ff00u));
        const __m512i rg1 = _mm512_set1_epi32(static_cast<int32_t>(0xff02ff01u));
        const __m512i bb = _mm512_set1_epi32(static_cast<int32_t>(0xff03ff00u));
        // In-lane byte offsets: dword j of a 128-bit lane starts at byte 4 (j mod 4).
        const __m512i off = _mm512_set_epi32(0x0c0c0c0c, 0x08080808, 0x04040404, 0, 0x0c0c0c0c, 0x08080808, 0x04040404,
                                             0, 0x0c0c0c0c, 0x08080808, 0x04040404, 0, 0x0c0c0c0c, 0x08080808,
                                             0x04040404, 0);
        return {_mm512_shuffle_epi8(p0, _mm512_or_si512(rg0, off)), _mm512_shuffle_epi8(p1, _mm512_or_si512(rg1, off)),
                _mm512_shuffle_epi8(p1, _mm512_or_si512(bb, off))};
    }
};

// Lane i <- samples 2i and 2i+1 of a planar row, as 16-bit halves.
inline __m512i LoadPlanePairs(const uint8_t* p, __mmask32 m) {
    return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, p));
}
struct P3Load {
    const uint8_t *r, *g, *b;
    Pairs operator()(int64_t pair, const Step& s) const {
        const __m512i rr = LoadPlanePairs(r + 2 * pair, s.plane), gg = LoadPlanePairs(g + 2 * pair, s.plane);
        const __mmask32 odd = 0xaaaaaaaau;
        return {_mm512_mask_blend_epi16(odd, rr, _mm512_slli_epi32(gg, 16)),
                _mm512_mask_blend_epi16(odd, _mm512_srli_epi32(rr, 16), gg), LoadPlanePairs(b + 2 * pair, s.plane)};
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
        // Narrowing in registers, then plain masked stores (the narrowing
        // stores are slow on some processors).
        const __m256i yy = _mm512_cvtepi32_epi16(_mm512_or_si512(o.y0, _mm512_slli_epi32(o.y1, 8)));
        _mm256_mask_storeu_epi16(y + 2 * pair, s.pairs, yy);
        _mm_mask_storeu_epi8(u + pair, s.pairs, _mm512_cvtepi32_epi8(o.u));
        _mm_mask_storeu_epi8(v + pair, s.pairs, _mm512_cvtepi32_epi8(o.v));
    }
};

// ---- the vector forms, lane by lane as in rgb_to_yuv422_forms.h ----------------------

template <int t>
PairsOut Q15PairVector(const Pairs& p) {
    const __m512i ya = Add(Sar<14>(Dot(p.rg0, kQ15YR, kQ15YG)), Sar<14>(Lo(p.bb, kQ15YB)));
    const __m512i yb = Add(Sar<14>(Dot(p.rg1, kQ15YR, kQ15YG)), Sar<14>(Hi(p.bb, kQ15YB)));
    const __m512i h = Sar<1>(AddC(Add(ya, yb), 2 * t));
    // U lies in 16..239 for every input (blue and yellow pairs are its ends),
    // so its clamp never acts and is left out.
    const __m512i u = AddC(Sar<16>(Lo(Sub(Dot(p.bb, 1, 1), h), kQ15U)), 128);
    const __m512i v = Clamp(AddC(Sar<16>(Lo(Sub(SumR(p), h), kQ15V)), 128));
    return {Sar<1>(AddC(ya, t)), Sar<1>(AddC(yb, t)), u, v};
}

// Q16 pair form (the pair part, at most 7 pairs). 38470 G = 2 * 19235 G keeps
// every weight within 16 bits; the V scale 57475 does not fit and takes a
// 32-bit multiply.
inline __m512i LumaQ16(__m512i rg, __m512i b) { return Add(Add(Dot(rg, kQ16YR, kQ16YG / 2), Hi(rg, kQ16YG / 2)), b); }
template <int32_t rY, int32_t rC>
PairsOut Q16Pair(const Pairs& p) {
    static_assert(kQ16YG % 2 == 0);
    const __m512i pa = LumaQ16(p.rg0, Lo(p.bb, kQ16YB)), pb = LumaQ16(p.rg1, Hi(p.bb, kQ16YB)), sp = Add(pa, pb);
    auto diff = [&](__m512i sum) { return Sar<16>(AddC(Sub(_mm512_slli_epi32(sum, 16), sp), rC)); };
    const __m512i u = AddC(Sar<17>(Lo(diff(Dot(p.bb, 1, 1)), kQ16U)), 128);
    const __m512i v = Clamp(AddC(Sar<17>(_mm512_mullo_epi32(diff(SumR(p)), Set(kQ16V))), 128));
    return {Sar<16>(AddC(pa, rY)), Sar<16>(AddC(pb, rY)), u, v};
}

// ---- the rounded-term and expanded forms in 16-bit lanes, 64 pixels a step ------------
//
// Each pixel in a word (lane k of the low words: pixels 16k..16k+7, of the
// high words 16k+8..16k+15); pair quantities in a word per pair in pair
// order (pair sums of words by vpmaddwd, packed back; of bytes by
// vpmaddubsw). Products as high halves that round or floor exactly as the
// forms: (x c + 128) >> 8 = mulhrs(x << 7, c), (d c + 16384) >> 15 =
// mulhrs(d, c), (x c) >> 16 = mulhi(x, c); every value stays in 16 bits.
namespace w16 {

using Bytes = PixelIo<Layout::kC1, uint8_t>;
inline __m512i K(int32_t c) { return _mm512_set1_epi16(static_cast<int16_t>(c)); }
inline __m512i Lo(__m512i b) { return _mm512_unpacklo_epi8(b, _mm512_setzero_si512()); }
inline __m512i Hi(__m512i b) { return _mm512_unpackhi_epi8(b, _mm512_setzero_si512()); }
// Pair sums of the pixel words of both halves, one word per pair in order.
inline __m512i PairSums(__m512i lo, __m512i hi) {
    return _mm512_packs_epi32(_mm512_madd_epi16(lo, K(1)), _mm512_madd_epi16(hi, K(1)));
}
// Pair sums of 64 bytes, one word per pair in order.
inline __m512i BytePairSums(__m512i b) { return _mm512_maddubs_epi16(b, _mm512_set1_epi8(1)); }

// Y bytes of 64 pixels, U and V bytes of their 32 pairs (U in the low half,
// V in the high half, each in order).
struct Out {
    __m512i y, uv;
};
inline __m512i PackUv(__m512i u, __m512i v) {
    return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), _mm512_packus_epi16(u, v));
}

inline Out RoundedTerm(__m512i r, __m512i g, __m512i b) {
    const auto luma = [](__m512i r7, __m512i g7, __m512i b7) {
        return _mm512_add_epi16(_mm512_add_epi16(_mm512_mulhrs_epi16(r7, K(kQ14YR)), _mm512_mulhrs_epi16(g7, K(kQ14YG))),
                                _mm512_mulhrs_epi16(b7, K(kQ14YB)));
    };
    const __m512i sl = luma(_mm512_slli_epi16(Lo(r), 7), _mm512_slli_epi16(Lo(g), 7), _mm512_slli_epi16(Lo(b), 7));
    const __m512i sh = luma(_mm512_slli_epi16(Hi(r), 7), _mm512_slli_epi16(Hi(g), 7), _mm512_slli_epi16(Hi(b), 7));
    const __m512i s2 = PairSums(sl, sh);
    const auto chroma = [&](__m512i sum, int32_t c) {
        const __m512i d = _mm512_sub_epi16(_mm512_slli_epi16(sum, 6), s2);
        return _mm512_add_epi16(_mm512_srai_epi16(_mm512_mulhrs_epi16(d, K(c)), 6), K(128));
    };
    return {_mm512_packus_epi16(_mm512_srli_epi16(sl, 6), _mm512_srli_epi16(sh, 6)),
            PackUv(chroma(BytePairSums(b), kQ14U), chroma(BytePairSums(r), kQ14V))};
}

inline Out Expanded(__m512i r, __m512i g, __m512i b) {
    // E(x) = (257 x) >> 6, 0..1023.
    const auto e = [](__m512i w) { return _mm512_srli_epi16(_mm512_mullo_epi16(w, K(257)), 6); };
    const __m512i erl = e(Lo(r)), erh = e(Hi(r)), egl = e(Lo(g)), egh = e(Hi(g)), ebl = e(Lo(b)), ebh = e(Hi(b));
    const auto luma = [](__m512i er, __m512i eg, __m512i eb) {
        return _mm512_add_epi16(_mm512_add_epi16(_mm512_mulhi_epi16(er, K(kQ15YR)), _mm512_mulhi_epi16(eg, K(kQ15YG))),
                                _mm512_mulhi_epi16(eb, K(kQ15YB)));
    };
    const __m512i yl = luma(erl, egl, ebl), yh = luma(erh, egh, ebh);
    const __m512i s = PairSums(yl, yh);
    const auto chroma = [&](__m512i lo, __m512i hi, int32_t c) {
        const __m512i d = _mm512_sub_epi16(_mm512_srli_epi16(PairSums(lo, hi), 1), s);
        return _mm512_add_epi16(_mm512_srai_epi16(_mm512_mulhi_epi16(d, K(c)), 1), K(128));
    };
    return {_mm512_packus_epi16(_mm512_srli_epi16(yl, 1), _mm512_srli_epi16(yh, 1)),
            PackUv(chroma(ebl, ebh, kQ15U), chroma(erl, erh, kQ15V))};
}

// The vector part [0, end) (a multiple of 16) 64 pixels a step:
// `load(x, n, r, g, b)` gives the R, G, B bytes of pixels x..; Y, U, V planes.
// A first step of `head` pixels (PixelsToLine of Y, even, with U and V then
// on 32-byte boundaries) lets every whole step store a whole Y line and half
// a U and a V line (kind K); otherwise the steps store unaligned.
template <Out (*Form)(__m512i, __m512i, __m512i), LineStore K, class Load>
inline void VectorPart(int64_t end, Load load, uint8_t* y, uint8_t* u, uint8_t* v) {
    const int head = PixelsToLine<1>(y);
    const auto at32 = [&](const uint8_t* p) { return (reinterpret_cast<uintptr_t>(p + head / 2) & 31) == 0; };
    const bool lines = head % 2 == 0 && at32(u) && at32(v);
    LineSteps<64>(0, end, lines ? head : 0, [&](int64_t x, int n) {
        __m512i r, g, b;
        load(x, n, r, g, b);
        const Out o = Form(r, g, b);
        const __m256i uo = _mm512_castsi512_si256(o.uv), vo = _mm512_extracti64x4_epi64(o.uv, 1);
        if (n == 64 && lines) {
            StoreLine<K>(y + x, o.y);
            StoreHalfLine<K>(u + x / 2, uo);
            StoreHalfLine<K>(v + x / 2, vo);
        } else {
            Bytes::Store(y + x, {{o.y}}, n);
            const __mmask32 m = FirstLanes<__mmask32>(n / 2);
            _mm256_mask_storeu_epi8(u + x / 2, m, uo);
            _mm256_mask_storeu_epi8(v + x / 2, m, vo);
        }
    });
}

}  // namespace w16

// The pair part in one masked step of its own form, then the lone pixel:
// what a row leaves after its vector part.
template <class Forms, PairsOut (*PairForm)(const Pairs&), class Load, class Store, class Src, class Dst>
void PairPart(Load load, Store store, Src src, Dst dst, int64_t m) {
    const Encode422Split split = SplitEncode422(m);
    if (split.pairEnd > split.vectorEnd) {
        const Step s = MakeStep(static_cast<int>((split.pairEnd - split.vectorEnd) / 2));
        store(split.vectorEnd / 2, s, PairForm(load(split.vectorEnd / 2, s)));
    }
    EncodeTail422<Forms>(src, dst, split.pairEnd, m);
}

// A row: the vector part [0, vectorEnd) in whole steps of 16 pairs, then one
// short step of 8 when 16 pixels are left (vectorEnd is a multiple of 16);
// the pair part in one masked step of its own form; the lone pixel alone.
template <class Forms, PairsOut (*VectorForm)(const Pairs&), PairsOut (*PairForm)(const Pairs&), class Load,
          class Store, class Src, class Dst>
void Row(Load load, Store store, Src src, Dst dst, int64_t m) {
    const Encode422Split split = SplitEncode422(m);
    const int64_t pairs = split.vectorEnd / 2;
    int64_t i = 0;
    for (; i + 16 <= pairs; i += 16) store(i, kFullStep, VectorForm(load(i, kFullStep)));
    if (i < pairs) store(i, kShortStep, VectorForm(load(i, kShortStep)));
    if (split.pairEnd > split.vectorEnd) {
        const Step s = MakeStep(static_cast<int>((split.pairEnd - split.vectorEnd) / 2));
        store(pairs, s, PairForm(load(pairs, s)));
    }
    EncodeTail422<Forms>(src, dst, split.pairEnd, m);
}

}  // namespace

void RGBToYUV422_C3C2Row(const uint8_t* src, uint8_t* dst, int64_t m) {
    Row<C3C2Forms, Q15PairVector<1>, Q16Pair<32768, 32768>>(C3Load{src}, C2Store{dst}, C3Source{src}, C2Destination{dst}, m);
}

void RGBToYUV422_C3P3Row(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m) {
    Row<C3P3Forms, Q15PairVector<0>, Q16Pair<0, 65535>>(C3Load{src}, P3Store{y, u, v}, C3Source{src}, P3Destination{y, u, v}, m);
}

namespace {

template <LineStore K>
void C3P3RowAligned(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m) {
    w16::VectorPart<w16::RoundedTerm, K>(
        SplitEncode422(m).vectorEnd,
        [src, m](int64_t x, int n, __m512i& r, __m512i& g, __m512i& b) {
            const uint8_t* p = src + 3 * x;
            PrefetchAhead<3>(p, 3 * (m - x));
            const auto px = PixelIo<Layout::kC3, uint8_t>::Load(p, n);
            r = px.c[0], g = px.c[1], b = px.c[2];
        },
        y, u, v);
    PairPart<C3P3AlignedForms, Q15PairVector<0>>(C3Load{src}, P3Store{y, u, v}, C3Source{src},
                                                 P3Destination{y, u, v}, m);
}

template <LineStore K>
void P3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m) {
    w16::VectorPart<w16::Expanded, K>(
        SplitEncode422(m).vectorEnd,
        [r, g, b](int64_t x, int n, __m512i& rr, __m512i& gg, __m512i& bb) {
            rr = w16::Bytes::Load(r + x, n).c[0];
            gg = w16::Bytes::Load(g + x, n).c[0];
            bb = w16::Bytes::Load(b + x, n).c[0];
        },
        y, u, v);
    PairPart<P3Forms, Q16Pair<0, 65535>>(P3Load{r, g, b}, P3Store{y, u, v}, P3Source{r, g, b},
                                         P3Destination{y, u, v}, m);
}

}  // namespace

void RGBToYUV422_C3P3RowAligned(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m) {
    C3P3RowAligned<LineStore::kAligned>(src, y, u, v, m);
}
void RGBToYUV422_C3P3RowAlignedStreaming(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m) {
    C3P3RowAligned<LineStore::kStreaming>(src, y, u, v, m);
}

void RGBToYUV422_P3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u, uint8_t* v,
                       int64_t m) {
    P3Row<LineStore::kAligned>(r, g, b, y, u, v, m);
}
void RGBToYUV422_P3RowStreaming(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u,
                                uint8_t* v, int64_t m) {
    P3Row<LineStore::kStreaming>(r, g, b, y, u, v, m);
}

}  // namespace moxcc::avx512
