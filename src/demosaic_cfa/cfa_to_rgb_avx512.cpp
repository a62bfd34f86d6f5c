// CFA to RGB interior kernels, AVX-512: one row at a time in blocks of 64
// bytes of samples (64 pixels of 8 bits, 32 of 16 bits), every candidate
// mean for every lane, then a per-lane choice by site. The pair means are
// the rounding averages; the four-sample means come exactly from two of them
// and their dropped low bits. The last block of a row is masked.
#include <algorithm>
#include <array>

#include "common/intrinsics.h"
#include "common/pixel_io_avx512.h"
#include "demosaic_cfa/cfa_grid.h"
#include "demosaic_cfa/cfa_to_rgb.h"

namespace moxcc::avx512 {
namespace {

template <int kSize>
struct Ops;

template <>
struct Ops<1> {
    using Mask = __mmask64;
    static constexpr int kLanes = 64;
    static __m512i Avg(__m512i a, __m512i b) { return _mm512_avg_epu8(a, b); }
    static __m512i Sub(__m512i a, __m512i b) { return _mm512_sub_epi8(a, b); }
    static __m512i SubSat(__m512i a, __m512i b) { return _mm512_subs_epu8(a, b); }
    static Mask Lt(__m512i a, __m512i b) { return _mm512_cmplt_epu8_mask(a, b); }
    static Mask Gt(__m512i a, __m512i b) { return _mm512_cmpgt_epu8_mask(a, b); }
    static __m512i Blend(Mask m, __m512i a, __m512i b) { return _mm512_mask_blend_epi8(m, a, b); }
    static __m512i One() { return _mm512_set1_epi8(1); }
    static __m512i Load(const void* p, Mask m) { return _mm512_maskz_loadu_epi8(m, p); }
    static Mask OddLanes() { return 0xAAAAAAAAAAAAAAAAull; }
};

template <>
struct Ops<2> {
    using Mask = __mmask32;
    static constexpr int kLanes = 32;
    static __m512i Avg(__m512i a, __m512i b) { return _mm512_avg_epu16(a, b); }
    static __m512i Sub(__m512i a, __m512i b) { return _mm512_sub_epi16(a, b); }
    static __m512i SubSat(__m512i a, __m512i b) { return _mm512_subs_epu16(a, b); }
    static Mask Lt(__m512i a, __m512i b) { return _mm512_cmplt_epu16_mask(a, b); }
    static Mask Gt(__m512i a, __m512i b) { return _mm512_cmpgt_epu16_mask(a, b); }
    static __m512i Blend(Mask m, __m512i a, __m512i b) { return _mm512_mask_blend_epi16(m, a, b); }
    static __m512i One() { return _mm512_set1_epi16(1); }
    static __m512i Load(const void* p, Mask m) { return _mm512_maskz_loadu_epi16(m, p); }
    static Mask OddLanes() { return 0xAAAAAAAAu; }
};

// (a + b + c + d + 2) >> 2 from ab = avg(a, b), cd = avg(c, d) and the low
// bits of a ^ b and c ^ d: avg(ab - (lowAB & ~lowCD), cd - lowCD).
template <class O>
__m512i Mean4(__m512i ab, __m512i xab, __m512i cd, __m512i xcd) {
    const __m512i one = O::One();
    const __m512i fixAB = _mm512_ternarylogic_epi32(xab, xcd, one, 0x20);  // xab & ~xcd & one
    return O::Avg(O::Sub(ab, fixAB), O::Sub(cd, _mm512_and_si512(xcd, one)));
}

// Interleaving three vectors of 32 words a, b, c into 96 words, word o of
// the result being word o / 3 of a, b or c for o % 3 = 0, 1 or 2: per output
// vector one two-source word permute (a, b) and one masked permute (c).
struct WordInterleave {
    std::array<std::array<uint16_t, 32>, 3> ab{}, c{};
    std::array<uint32_t, 3> cMask{};
};

constexpr WordInterleave MakeWordInterleave() {
    WordInterleave t;
    for (int k = 0; k < 3; ++k) {
        for (int q = 0; q < 32; ++q) {
            const int o = 32 * k + q, m = o / 3;
            t.ab[k][q] = static_cast<uint16_t>(m + (o % 3 == 1 ? 32 : 0));
            t.c[k][q] = static_cast<uint16_t>(m);
            if (o % 3 == 2) t.cMask[k] |= uint32_t{1} << q;
        }
    }
    return t;
}
inline constexpr WordInterleave kWordInterleave = MakeWordInterleave();

template <int kK>
__m512i Interleaved3(__m512i a, __m512i b, __m512i c) {
    const __m512i ab = _mm512_permutex2var_epi16(a, _mm512_loadu_si512(kWordInterleave.ab[kK].data()), b);
    return _mm512_mask_permutexvar_epi16(ab, kWordInterleave.cMask[kK], _mm512_loadu_si512(kWordInterleave.c[kK].data()), c);
}

// R, G, B pixels of 64 bytes of samples per channel into three vectors. For
// 16-bit samples the words interleave directly; for bytes, pixels 2m and
// 2m + 1 make the words R2m G2m, B2m R2m+1 and G2m+1 B2m+1, which then
// interleave as words.
template <int kSize>
void Interleaved(__m512i r, __m512i g, __m512i b, __m512i (&out)[3]) {
    __m512i x = r, y = g, z = b;
    if constexpr (kSize == 1) {
        const __mmask64 high = 0xAAAAAAAAAAAAAAAAull;  // the high byte of every word
        x = _mm512_mask_blend_epi8(high, r, _mm512_slli_epi16(g, 8));
        y = _mm512_mask_blend_epi8(high, b, r);
        z = _mm512_mask_blend_epi8(high, _mm512_srli_epi16(g, 8), b);
    }
    out[0] = Interleaved3<0>(x, y, z);
    out[1] = Interleaved3<1>(x, y, z);
    out[2] = Interleaved3<2>(x, y, z);
}

// One block of n pixels (n >= kLanes: a whole block) of a row: `p` at its
// first source pixel, `q` at its first destination byte.
template <class T, bool kStream>
[[gnu::always_inline]] inline void Block(const T* p, ptrdiff_t srcStep, int64_t n, uint8_t* q,
                                         typename Ops<sizeof(T)>::Mask chroma, bool redRow) {
    constexpr int kSize = sizeof(T);
    using O = Ops<kSize>;
    constexpr int kLanes = O::kLanes;
    const bool whole = n >= kLanes;
    // A part block reads nothing past its pixels' 2-pixel margin.
    auto P = [&](int dy, int dx) {
        const T* a = p + dy * srcStep + dx;
        return whole ? _mm512_loadu_si512(a) : O::Load(a, FirstLanes<typename O::Mask>(n + 2 - dx));
    };
    const __m512i up = P(-1, 0), down = P(1, 0), left = P(0, -1), right = P(0, 1), own = P(0, 0);
    const __m512i vpair = O::Avg(up, down), hpair = O::Avg(left, right);
    const __m512i cross = Mean4<O>(vpair, _mm512_xor_si512(up, down), hpair, _mm512_xor_si512(left, right));
    const __m512i ul = P(-1, -1), ur = P(-1, 1), dl = P(1, -1), dr = P(1, 1);
    const __m512i diag =
        Mean4<O>(O::Avg(ul, ur), _mm512_xor_si512(ul, ur), O::Avg(dl, dr), _mm512_xor_si512(dl, dr));
    const __m512i n2 = P(-2, 0), s2 = P(2, 0), w2 = P(0, -2), e2 = P(0, 2);
    const __m512i dv = _mm512_or_si512(O::SubSat(n2, s2), O::SubSat(s2, n2));
    const __m512i dh = _mm512_or_si512(O::SubSat(w2, e2), O::SubSat(e2, w2));
    const __m512i g = O::Blend(O::Lt(dv, dh), O::Blend(O::Gt(dv, dh), cross, hpair), vpair);
    const __m512i gg = O::Blend(chroma, own, g);
    const __m512i r = redRow ? O::Blend(chroma, hpair, own) : O::Blend(chroma, vpair, diag);
    const __m512i b = redRow ? O::Blend(chroma, vpair, diag) : O::Blend(chroma, hpair, own);
    __m512i o[3];
    Interleaved<kSize>(r, gg, b, o);
    const __m512i o0 = o[0], o1 = o[1], o2 = o[2];
    if (!whole) {
        const int64_t bytes = 3 * kSize * n;
        _mm512_mask_storeu_epi8(q, FirstBytes(bytes), o0);
        _mm512_mask_storeu_epi8(q + 64, FirstBytes(bytes - 64), o1);
        _mm512_mask_storeu_epi8(q + 128, FirstBytes(bytes - 128), o2);
    } else if (kStream) {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(q), o0);
        _mm512_stream_si512(reinterpret_cast<__m512i*>(q + 64), o1);
        _mm512_stream_si512(reinterpret_cast<__m512i*>(q + 128), o2);
    } else {
        _mm512_storeu_si512(q, o0);
        _mm512_storeu_si512(q + 64, o1);
        _mm512_storeu_si512(q + 128, o2);
    }
}

template <class T>
void Interior(const T* src, ptrdiff_t srcStep, int64_t w, int64_t h, T* dst, ptrdiff_t dstStep, CfaGrid phase) {
    constexpr int kSize = sizeof(T);
    using O = Ops<kSize>;
    constexpr int kLanes = O::kLanes;
    // Destinations larger than the caches: whole blocks bypass them.
    const bool stream = h * w * 3 * kSize >= cfa::kCfaStreamMinBytes;
    for (int64_t j = 0; j < h; ++j) {
        const T* s = src + j * srcStep;
        uint8_t* d = reinterpret_cast<uint8_t*>(dst + j * dstStep);
        const cfa::Site first = cfa::SiteAt(phase, 0, j);
        // Red and blue sites on even lanes when the row starts with one.
        const typename O::Mask chromaEven = cfa::IsGreen(first) ? O::OddLanes() : ~O::OddLanes();
        const bool redRow = first == cfa::Site::kRed || first == cfa::Site::kGreenRedRow;
        int64_t i = 0;
        // The pixels that bring the destination to a 64-byte boundary (none
        // reach one from an odd address of a 16-bit row).
        const int line = stream ? PixelsToLine<3 * kSize>(d) : -1;
        if (line >= 0) {
            // A part block up to a 64-byte boundary, whole blocks streamed.
            const int64_t head = std::min<int64_t>(line, w);
            if (head > 0) {
                Block<T, false>(s, srcStep, head, d, chromaEven, redRow);
                i = head;
            }
            // The lanes keep their site classes: shift the mask by an odd head.
            const typename O::Mask chroma = head & 1 ? ~chromaEven : chromaEven;
            for (; i + kLanes <= w; i += kLanes) Block<T, true>(s + i, srcStep, kLanes, d + 3 * kSize * i, chroma, redRow);
            if (i < w) Block<T, false>(s + i, srcStep, w - i, d + 3 * kSize * i, chroma, redRow);
        } else {
            for (; i < w; i += kLanes) Block<T, false>(s + i, srcStep, w - i, d + 3 * kSize * i, chromaEven, redRow);
        }
    }
    if (stream) _mm_sfence();
}

}  // namespace

void CfaToRgbInterior8u(const uint8_t* src, ptrdiff_t srcStep, int64_t w, int64_t h, uint8_t* dst,
                        ptrdiff_t dstStep, CfaGrid phase) {
    Interior(src, srcStep, w, h, dst, dstStep, phase);
}
void CfaToRgbInterior16u(const uint16_t* src, ptrdiff_t srcStep, int64_t w, int64_t h, uint16_t* dst,
                         ptrdiff_t dstStep, CfaGrid phase) {
    Interior(src, srcStep, w, h, dst, dstStep, phase);
}

}  // namespace moxcc::avx512
