// YUV 4:2:2 -> RGB AVX-512 row kernels. The vector part runs 16 pairs (32
// pixels) per step in 32-bit lanes, lane i holding pair i, and one masked
// step for the pairs left (8 pairs, or 2 to 14 in the AC4 kernel); the pair
// part and the lone pixel go to the scalar forms. Every lane computes exactly
// its pixel's scalar form.
//
// GCC 12 warns about the undefined pass-through operand inside its own
// shift and min/max intrinsics; the operand is never read.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>

#include "yuv/yuv422_to_rgb.h"
#include "yuv/yuv422_to_rgb_forms.h"

namespace moxcc::avx512 {
namespace {

using namespace moxcc::yuv;

inline __m512i Set(int32_t c) { return _mm512_set1_epi32(c); }
inline __m512i Mul(__m512i a, int32_t c) { return _mm512_mullo_epi32(a, Set(c)); }
inline __m512i Add(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
template <int k>
__m512i Sar(__m512i a) {
    return _mm512_srai_epi32(a, k);
}
inline __m512i Clamp(__m512i a) { return _mm512_min_epi32(_mm512_max_epi32(a, _mm512_setzero_si512()), Set(255)); }

// Lane i: Y of pixels 2i and 2i+1, u and v of pair i (offset removed).
struct Pairs {
    __m512i y0, y1, u, v;
};
struct Pixels {
    __m512i r, g, b;
};

// Masks of one step of k pairs (k <= 16).
struct Step {
    __mmask16 pairs;       // one lane per pair
    __mmask32 yBytes;      // Y bytes of a planar row, output bytes of a planar destination
    __mmask32 c3Lo, c3Hi;  // words of the 96 interleaved output bytes: first 32, next 16
    __mmask16 c4Lo, c4Hi;  // pixels of the AC4 output: first 16, next 16
};
constexpr uint64_t Ones(int n) { return n <= 0 ? 0 : n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1; }
constexpr Step MakeStep(int k) {
    return {static_cast<__mmask16>(Ones(k)),      static_cast<__mmask32>(Ones(2 * k)),
            static_cast<__mmask32>(Ones(3 * k)),  static_cast<__mmask32>(Ones(3 * k - 32)),
            static_cast<__mmask16>(Ones(2 * k)),  static_cast<__mmask16>(Ones(2 * k - 16))};
}
constexpr Step kFullStep = MakeStep(16);

// ---- sources ---------------------------------------------------------------------------

// Y0 U Y1 V: one dword per pair.
struct C2Load {
    const uint8_t* p;
    Pairs operator()(int64_t pair, const Step& s) const {
        const __m512i d = _mm512_maskz_loadu_epi32(s.pairs, p + 4 * pair);
        const __m512i byte = Set(0xff), bias = Set(128);
        return {_mm512_and_si512(d, byte), _mm512_and_si512(_mm512_srli_epi32(d, 16), byte),
                _mm512_sub_epi32(_mm512_and_si512(_mm512_srli_epi32(d, 8), byte), bias),
                _mm512_sub_epi32(_mm512_srli_epi32(d, 24), bias)};
    }
};
struct P3Load {
    const uint8_t *y, *u, *v;
    Pairs operator()(int64_t pair, const Step& s) const {
        const __m512i w = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(s.yBytes, y + 2 * pair));
        const __m512i bias = Set(128);
        return {_mm512_and_si512(w, Set(0xffff)), _mm512_srli_epi32(w, 16),
                _mm512_sub_epi32(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(s.pairs, u + pair)), bias),
                _mm512_sub_epi32(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(s.pairs, v + pair)), bias)};
    }
};

// ---- destinations ------------------------------------------------------------------------

// Pair i's six bytes are words 3i, 3i+1, 3i+2 = (R0 G0), (B0 R1), (G1 B1).
struct C3Store {
    uint8_t* p;
    void operator()(int64_t pair, const Step& s, const Pixels& a, const Pixels& b) const {
        const __m512i w0 = _mm512_or_si512(a.r, _mm512_slli_epi32(a.g, 8));
        const __m512i w1 = _mm512_or_si512(a.b, _mm512_slli_epi32(b.r, 8));
        const __m512i w2 = _mm512_or_si512(b.g, _mm512_slli_epi32(b.b, 8));
        const __m512i w01 = _mm512_or_si512(w0, _mm512_slli_epi32(w1, 16));  // words 2i, 2i+1
        // Output word j = 3i + c: c 0, 1 from w01 (word 2i + c), c 2 from w2 (word 2i, index 32 + 2i).
        const __m512i lo = _mm512_set_epi16(21, 20, 50, 19, 18, 48, 17, 16, 46, 15, 14, 44, 13, 12, 42, 11, 10, 40,
                                            9, 8, 38, 7, 6, 36, 5, 4, 34, 3, 2, 32, 1, 0);
        const __m512i hi = _mm512_set_epi16(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 62, 31, 30, 60, 29, 28, 58,
                                            27, 26, 56, 25, 24, 54, 23, 22, 52);
        uint8_t* q = p + 6 * pair;
        _mm512_mask_storeu_epi16(q, s.c3Lo, _mm512_permutex2var_epi16(w01, lo, w2));
        _mm512_mask_storeu_epi16(q + 64, s.c3Hi, _mm512_permutex2var_epi16(w01, hi, w2));
    }
};
// R, G, B, 0 per pixel.
struct AC4Store {
    uint8_t* p;
    void operator()(int64_t pair, const Step& s, const Pixels& a, const Pixels& b) const {
        auto pack = [](const Pixels& c) {
            return _mm512_or_si512(_mm512_or_si512(c.r, _mm512_slli_epi32(c.g, 8)), _mm512_slli_epi32(c.b, 16));
        };
        const __m512i e = pack(a), o = pack(b);
        const __m512i lo = _mm512_set_epi32(23, 7, 22, 6, 21, 5, 20, 4, 19, 3, 18, 2, 17, 1, 16, 0);
        const __m512i hi = _mm512_set_epi32(31, 15, 30, 14, 29, 13, 28, 12, 27, 11, 26, 10, 25, 9, 24, 8);
        uint8_t* q = p + 8 * pair;
        _mm512_mask_storeu_epi32(q, s.c4Lo, _mm512_permutex2var_epi32(e, lo, o));
        _mm512_mask_storeu_epi32(q + 64, s.c4Hi, _mm512_permutex2var_epi32(e, hi, o));
    }
};
struct P3Store {
    uint8_t *r, *g, *b;
    void operator()(int64_t pair, const Step& s, const Pixels& a, const Pixels& c) const {
        auto put = [&](uint8_t* plane, __m512i x0, __m512i x1) {
            _mm512_mask_cvtepi32_storeu_epi16(plane + 2 * pair, s.pairs, _mm512_or_si512(x0, _mm512_slli_epi32(x1, 8)));
        };
        put(r, a.r, c.r);
        put(g, a.g, c.g);
        put(b, a.b, c.b);
    }
};

// ---- the vector forms, lane by lane as in yuv422_to_rgb_forms.h --------------------------

// Halved form, reduced Q13 set: the chroma terms of a pair, then each pixel.
struct HalvedReduced {
    Pixels terms;
    explicit HalvedReduced(const Pairs& p) {
        const __m512i nu = _mm512_sub_epi32(_mm512_setzero_si512(), p.u);
        const __m512i nv = _mm512_sub_epi32(_mm512_setzero_si512(), p.v);
        terms = {Sar<12>(Mul(p.v, kQ13InvVRReduced)),
                 Add(Sar<12>(Mul(nu, kQ13InvUGReduced)), Sar<12>(Mul(nv, kQ13InvVGReduced))),
                 Sar<12>(Mul(p.u, kQ13InvUBReduced))};
    }
    Pixels operator()(__m512i y) const {
        const __m512i l = _mm512_slli_epi32(y, 1);
        return {Clamp(Sar<1>(Add(l, terms.r))), Clamp(Sar<1>(Add(l, terms.g))), Clamp(Sar<1>(Add(l, terms.b)))};
    }
};

// 16-bit rounded form.
struct Rounded16 {
    Pixels terms;
    explicit Rounded16(const Pairs& p) {
        terms = {Sar<9>(Mul(p.v, kQ13InvVRReduced)),
                 Add(Sar<9>(Mul(p.u, kQ13InvUGReduced)), Sar<9>(Mul(p.v, kQ13InvVGReduced))),
                 Sar<9>(Mul(p.u, kQ13InvUB))};
    }
    Pixels operator()(__m512i y) const {
        const __m512i l = _mm512_add_epi32(_mm512_slli_epi32(y, 4), Set(8));
        return {Clamp(Sar<4>(Add(l, terms.r))), Clamp(Sar<4>(_mm512_sub_epi32(l, terms.g))),
                Clamp(Sar<4>(Add(l, terms.b)))};
    }
};

template <class Form, class Load, class Store>
void Convert(Load load, Store store, int64_t pair, const Step& s) {
    const Pairs p = load(pair, s);
    const Form f(p);
    store(pair, s, f(p.y0), f(p.y1));
}

// The vector part [0, vectorEnd) of a row (vectorEnd even): whole steps of
// 16 pairs, then one masked step for the pairs left.
template <class Forms, class Form, class Load, class Store, class Src, class Dst>
void Row(Load load, Store store, Src src, Dst dst, int64_t m, Decode422Split split) {
    const int64_t pairs = split.vectorEnd / 2;
    int64_t i = 0;
    for (; i + 16 <= pairs; i += 16) Convert<Form>(load, store, i, kFullStep);
    if (i < pairs) Convert<Form>(load, store, i, MakeStep(static_cast<int>(pairs - i)));
    DecodeTail422<Forms>(src, dst, split.vectorEnd, m, split);
}

}  // namespace

void YUV422ToRGB_C2C3Row(const uint8_t* src, uint8_t* dst, int64_t m) {
    Row<C2C3DecodeForms, HalvedReduced>(C2Load{src}, C3Store{dst}, C2Source{src}, C3RgbDestination{dst}, m,
                                        SplitDecode422(m));
}

void YUV422ToRGB_P3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* r, uint8_t* g, uint8_t* b,
                       int64_t m) {
    Row<P3DecodeForms, HalvedReduced>(P3Load{y, u, v}, P3Store{r, g, b}, P3YuvSource{y, u, v},
                                      P3RgbDestination{r, g, b}, m, SplitDecode422(m));
}

void YUV422ToRGB_P3AC4Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    Row<P3AC4DecodeForms, Rounded16>(P3Load{y, u, v}, AC4Store{dst}, P3YuvSource{y, u, v}, AC4RgbDestination{dst},
                                     m, SplitDecode422Ac4(m));
}

void YUV422ToRGB_P3C3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    Row<P3C3DecodeForms, HalvedReduced>(P3Load{y, u, v}, C3Store{dst}, P3YuvSource{y, u, v}, C3RgbDestination{dst},
                                        m, SplitDecode422(m));
}

}  // namespace moxcc::avx512
