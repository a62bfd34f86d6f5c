// YUV 4:2:2 -> RGB AVX-512 row kernels. The vector part runs 16 pairs (32
// pixels) per step in 16-bit lanes, one per pixel, and one masked step for
// the pairs left (8 pairs, or 2 to 14 in the AC4 kernel); the kernels of
// R, G, B bytes (planar and packed sources) run it 64 pixels a step into
// whole aligned lines (halved_c3_avx512.inc).
// The pair part takes one masked step in its own form and the lone pixel the
// scalar form. Every lane computes exactly its pixel's scalar form.

#include "common/pixel_io_avx512.h"

#include "yuv/yuv422_to_rgb_forms.h"

namespace moxcc::avx512 {
namespace {

using namespace moxcc::yuv;

// The vector forms run in 16-bit lanes, one lane per pixel: every product
// of a chroma sample and a constant is a high-half multiply of the sample
// scaled by 16 (or 128), which floors exactly like the forms' shifts.
inline __m512i Set16(int16_t c) { return _mm512_set1_epi16(c); }
inline __m512i SetPair(int16_t even, int16_t odd) {
    return _mm512_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(even) | uint32_t{static_cast<uint16_t>(odd)} << 16));
}
inline __m512i Add(__m512i a, __m512i b) { return _mm512_add_epi16(a, b); }
inline __m512i Clamp(__m512i a) { return _mm512_min_epi16(_mm512_max_epi16(a, _mm512_setzero_si512()), Set16(255)); }
// Each pixel of pair i gets the sum of words 2i and 2i+1 of t.
inline __m512i PairSum(__m512i t) { return Add(t, _mm512_ror_epi32(t, 16)); }

// One step of 16 pairs: word p holds pixel p's Y; words 2i and 2i+1 hold U
// and V of pair i, with their offset.
struct Pairs {
    __m512i y, uv;
};
struct Pixels {
    __m512i r, g, b;  // word p: pixel p, 0..255
};

// Masks of one step of k pairs (k <= 16).
struct Step {
    __mmask16 pairs;       // one dword or byte per pair
    __mmask32 pixels;      // one byte or word per pixel
    __mmask32 c3Lo, c3Hi;  // words of the 96 interleaved output bytes: first 32, next 16
    __mmask16 c4Lo, c4Hi;  // pixels of the AC4 output: first 16, next 16
};
constexpr Step MakeStep(int k) {
    return {FirstDwords(k), FirstWords(2 * k), FirstWords(3 * k), FirstWords(3 * k - 32), FirstDwords(2 * k),
            FirstDwords(2 * k - 16)};
}
constexpr Step kFullStep = MakeStep(16);

// ---- sources ---------------------------------------------------------------------------

// Y0 U Y1 V: one dword per pair, so the words are Y and the high bytes U, V.
struct C2Load {
    const uint8_t* p;
    Pairs operator()(int64_t pair, const Step& s) const {
        const __m512i d = _mm512_maskz_loadu_epi32(s.pairs, p + 4 * pair);
        return {_mm512_and_si512(d, Set16(0xff)), _mm512_srli_epi16(d, 8)};
    }
};
struct P3Load {
    const uint8_t *y, *u, *v;
    Pairs operator()(int64_t pair, const Step& s) const {
        const __m512i yw = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(s.pixels, y + 2 * pair));
        const __m512i uw = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(s.pairs, u + pair));
        const __m512i vw = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(s.pairs, v + pair));
        return {yw, _mm512_or_si512(uw, _mm512_slli_epi32(vw, 16))};
    }
};

// ---- destinations ------------------------------------------------------------------------

// Pair i's six bytes are the words (R0 G0), (B0 R1), (G1 B1).
struct C3Store {
    uint8_t* p;
    void operator()(int64_t pair, const Step& s, const Pixels& c) const {
        const __m512i a = _mm512_or_si512(c.r, _mm512_slli_epi16(c.g, 8));    // word 2i: R0 G0
        const __m512i m = _mm512_or_si512(c.b, _mm512_srli_epi32(c.r, 8));    // word 2i: B0 R1
        const __m512i d = _mm512_or_si512(c.g, _mm512_slli_epi16(c.b, 8));    // word 2i+1: G1 B1
        const __m512i e = _mm512_mask_blend_epi16(0xaaaaaaaau, a, _mm512_slli_epi32(m, 16));  // R0G0, B0R1
        // Output word 3i + c: c 0, 1 from e (word 2i + c), c 2 from d (word 2i+1, index 33 + 2i).
        const __m512i lo = _mm512_set_epi16(21, 20, 51, 19, 18, 49, 17, 16, 47, 15, 14, 45, 13, 12, 43, 11, 10, 41,
                                            9, 8, 39, 7, 6, 37, 5, 4, 35, 3, 2, 33, 1, 0);
        const __m512i hi = _mm512_set_epi16(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 63, 31, 30, 61, 29, 28, 59,
                                            27, 26, 57, 25, 24, 55, 23, 22, 53);
        uint8_t* q = p + 6 * pair;
        _mm512_mask_storeu_epi16(q, s.c3Lo, _mm512_permutex2var_epi16(e, lo, d));
        _mm512_mask_storeu_epi16(q + 64, s.c3Hi, _mm512_permutex2var_epi16(e, hi, d));
    }
};
// R, G, B, 0 per pixel: dword p = word p of (R | G << 8), then word p of B.
struct AC4Store {
    uint8_t* p;
    void operator()(int64_t pair, const Step& s, const Pixels& c) const {
        const __m512i rg = _mm512_or_si512(c.r, _mm512_slli_epi16(c.g, 8));
        const __m512i lo = _mm512_set_epi16(47, 15, 46, 14, 45, 13, 44, 12, 43, 11, 42, 10, 41, 9, 40, 8, 39, 7, 38, 6,
                                            37, 5, 36, 4, 35, 3, 34, 2, 33, 1, 32, 0);
        const __m512i hi = _mm512_add_epi16(lo, Set16(16));
        uint8_t* q = p + 8 * pair;
        _mm512_mask_storeu_epi32(q, s.c4Lo, _mm512_permutex2var_epi16(rg, lo, c.b));
        _mm512_mask_storeu_epi32(q + 64, s.c4Hi, _mm512_permutex2var_epi16(rg, hi, c.b));
    }
};
struct P3Store {
    uint8_t *r, *g, *b;
    void operator()(int64_t pair, const Step& s, const Pixels& c) const {
        _mm512_mask_cvtepi16_storeu_epi8(r + 2 * pair, s.pixels, c.r);
        _mm512_mask_cvtepi16_storeu_epi8(g + 2 * pair, s.pixels, c.g);
        _mm512_mask_cvtepi16_storeu_epi8(b + 2 * pair, s.pixels, c.b);
    }
};

// ---- the vector forms, lane by lane as in yuv422_to_rgb_forms.h --------------------------

// Halved form, reduced Q13 set: floor(x*c/4096) = mulhi(16x, c).
inline Pixels HalvedReduced(const Pairs& p) {
    const __m512i x = _mm512_sub_epi16(_mm512_slli_epi16(p.uv, 4), Set16(128 * 16));  // 16u, 16v
    const __m512i tr = PairSum(_mm512_mulhi_epi16(x, SetPair(0, kQ13InvVRReduced)));
    const __m512i tg = PairSum(_mm512_mulhi_epi16(x, SetPair(-kQ13InvUGReduced, -kQ13InvVGReduced)));
    const __m512i tb = PairSum(_mm512_mulhi_epi16(x, SetPair(kQ13InvUBReduced, 0)));
    const __m512i l = Add(p.y, p.y);
    return {Clamp(_mm512_srai_epi16(Add(l, tr), 1)), Clamp(_mm512_srai_epi16(Add(l, tg), 1)),
            Clamp(_mm512_srai_epi16(Add(l, tb), 1))};
}

// 16-bit rounded form: floor(x*c/512) = mulhi(128x, c).
inline Pixels Rounded16(const Pairs& p) {
    const __m512i x = _mm512_sub_epi16(_mm512_slli_epi16(p.uv, 7), Set16(128 * 128));  // 128u, 128v
    const __m512i tr = PairSum(_mm512_mulhi_epi16(x, SetPair(0, kQ13InvVRReduced)));
    const __m512i tg = PairSum(_mm512_mulhi_epi16(x, SetPair(kQ13InvUGReduced, kQ13InvVGReduced)));
    const __m512i tb = PairSum(_mm512_mulhi_epi16(x, SetPair(kQ13InvUB, 0)));
    const __m512i l = Add(_mm512_slli_epi16(p.y, 4), Set16(8));
    return {Clamp(_mm512_srai_epi16(Add(l, tr), 4)), Clamp(_mm512_srai_epi16(_mm512_sub_epi16(l, tg), 4)),
            Clamp(_mm512_srai_epi16(Add(l, tb), 4))};
}

// Q16 truncated and rounded forms (the pair part, at most 7 pairs): their
// constants pass 16 bits, so each pixel goes through 32-bit lanes and back.
template <int32_t half>
Pixels Q16(const Pairs& p) {
    const __m512i low = _mm512_set1_epi32(0xffff), bias = _mm512_set1_epi32(128);
    const __m512i u = _mm512_sub_epi32(_mm512_and_si512(p.uv, low), bias);
    const __m512i v = _mm512_sub_epi32(_mm512_srli_epi32(p.uv, 16), bias);
    auto mul = [](__m512i x, int32_t c) { return _mm512_mullo_epi32(x, _mm512_set1_epi32(c)); };
    const __m512i tr = mul(v, kQ16InvVR), tg = _mm512_add_epi32(mul(u, kQ16InvUG), mul(v, kQ16InvVG));
    const __m512i tb = mul(u, kQ16InvUB);
    auto clamp32 = [](__m512i x) {
        return _mm512_min_epi32(_mm512_max_epi32(_mm512_srai_epi32(x, 16), _mm512_setzero_si512()),
                                _mm512_set1_epi32(255));
    };
    auto pixel = [&](__m512i y) {
        const __m512i l = _mm512_add_epi32(_mm512_slli_epi32(y, 16), _mm512_set1_epi32(half));
        return Pixels{clamp32(_mm512_add_epi32(l, tr)), clamp32(_mm512_sub_epi32(l, tg)),
                      clamp32(_mm512_add_epi32(l, tb))};
    };
    const Pixels a = pixel(_mm512_and_si512(p.y, low)), b = pixel(_mm512_srli_epi32(p.y, 16));
    auto words = [](__m512i x0, __m512i x1) { return _mm512_or_si512(x0, _mm512_slli_epi32(x1, 16)); };
    return {words(a.r, b.r), words(a.g, b.g), words(a.b, b.b)};
}

// A row: the vector part [0, vectorEnd) (vectorEnd even) in whole steps of 16
// pairs, then one masked step for the pairs left; the pair part in one masked
// step of its own form; the lone pixel alone.
// The pair part and the lone pixel: what a row leaves after its vector part.
template <class Forms, Pixels (*PairForm)(const Pairs&), class Load, class Store, class Src, class Dst>
void PairPart(Load load, Store store, Src src, Dst dst, int64_t m, Decode422Split split) {
    const int64_t pairs = split.vectorEnd / 2;
    if (split.pairEnd > split.vectorEnd) {
        const Step s = MakeStep(static_cast<int>((split.pairEnd - split.vectorEnd) / 2));
        store(pairs, s, PairForm(load(pairs, s)));
    }
    DecodeTail422<Forms>(src, dst, split.pairEnd, m, split);
}

template <class Forms, Pixels (*VectorForm)(const Pairs&), Pixels (*PairForm)(const Pairs&), class Load, class Store,
          class Src, class Dst>
void Row(Load load, Store store, Src src, Dst dst, int64_t m, Decode422Split split) {
    const int64_t pairs = split.vectorEnd / 2;
    int64_t i = 0;
    for (; i + 16 <= pairs; i += 16) store(i, kFullStep, VectorForm(load(i, kFullStep)));
    if (i < pairs) {
        const Step s = MakeStep(static_cast<int>(pairs - i));
        store(i, s, VectorForm(load(i, s)));
    }
    PairPart<Forms, PairForm>(load, store, src, dst, m, split);
}

#include "yuv/halved_c3_avx512.inc"

}  // namespace

void YUV422ToRGB_C2C3Rest(const uint8_t* src, uint8_t* dst, int64_t m) {
    PairPart<C2C3DecodeForms, Q16<32768>>(C2Load{src}, C3Store{dst}, C2Source{src}, C3RgbDestination{dst}, m,
                                          SplitDecode422(m));
}

void YUV422ToRGB_P3C3Rest(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    PairPart<P3C3DecodeForms, Q16<0>>(P3Load{y, u, v}, C3Store{dst}, P3YuvSource{y, u, v}, C3RgbDestination{dst}, m,
                                      SplitDecode422(m));
}

namespace {

// The vector part in the halved form, 64 pixels a step in 16-bit lanes,
// whole aligned lines; the rest in 32-pixel steps.
template <LineStore K>
void P3C3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    const HalvedSet& c = kHalvedQ13Reduced;
    halved::Row422<K>(y, u, v, dst, SplitDecode422(m).vectorEnd, halved::Set(c.r, c.gu, c.gv, c.b));
    YUV422ToRGB_P3C3Rest(y, u, v, dst, m);
}

template <LineStore K>
void C2C3Row(const uint8_t* src, uint8_t* dst, int64_t m) {
    const HalvedSet& c = kHalvedQ13Reduced;
    halved::RowC2<K>(src, dst, SplitDecode422(m).vectorEnd, halved::Set(c.r, c.gu, c.gv, c.b));
    YUV422ToRGB_C2C3Rest(src, dst, m);
}

}  // namespace

void YUV422ToRGB_C2C3Row(const uint8_t* src, uint8_t* dst, int64_t m) { C2C3Row<LineStore::kAligned>(src, dst, m); }
void YUV422ToRGB_C2C3RowStreaming(const uint8_t* src, uint8_t* dst, int64_t m) {
    C2C3Row<LineStore::kStreaming>(src, dst, m);
}

void YUV422ToRGB_P3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b,
                       int64_t m) {
    Row<P3DecodeForms, HalvedReduced, Q16<0>>(P3Load{y, u, v}, P3Store{r, g, b}, P3YuvSource{y, u, v},
                                      P3RgbDestination{r, g, b}, m, SplitDecode422(m));
}

void YUV422ToRGB_P3AC4Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    Row<P3AC4DecodeForms, Rounded16, Q16<0>>(P3Load{y, u, v}, AC4Store{dst}, P3YuvSource{y, u, v}, AC4RgbDestination{dst},
                                     m, SplitDecode422Ac4(m));
}

void YUV422ToRGB_P3C3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    P3C3Row<LineStore::kAligned>(y, u, v, dst, m);
}
void YUV422ToRGB_P3C3RowStreaming(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    P3C3Row<LineStore::kStreaming>(y, u, v, dst, m);
}

}  // namespace moxcc::avx512
