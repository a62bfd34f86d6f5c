// CFA to RGB interior kernels, AVX-512: one row at a time in blocks of 64
// bytes of samples (64 pixels of 8 bits, 32 of 16 bits), every candidate
// mean for every lane, then a per-lane choice by site. The pair means are
// the rounding averages; the four-sample means come exactly from two of them
// and their dropped low bits. The last block of a row is masked.
#include <array>

#include "common/intrinsics.h"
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
    static Mask First(int64_t n) { return n >= 64 ? ~Mask{0} : (Mask{1} << n) - 1; }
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
    static Mask First(int64_t n) { return n >= 32 ? ~Mask{0} : (Mask{1} << n) - 1; }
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

// Interleaving three channel vectors of 64 bytes into 192 bytes of pixels:
// output lane L (16 bytes) takes its samples from source lane L / 3 only.
// kLaneSelect[k] brings those source lanes under output vector k's lanes,
// kPick[size][k][c] then moves channel c's bytes into place (0x80: none).
constexpr int kLaneSelect[3] = {0x40, 0xA5, 0xFE};  // lanes {0,0,0,1}, {1,1,2,2}, {2,3,3,3}

constexpr std::array<uint8_t, 64> PickMask(int size, int k, int c) {
    std::array<uint8_t, 64> m{};
    for (int j = 0; j < 4; ++j) {
        const int lane = 4 * k + j, srcLane = lane / 3;
        for (int q = 0; q < 16; ++q) {
            const int o = 16 * lane + q, e = o / size, pixel = e / 3;
            const int byte = (pixel - srcLane * 16 / size) * size + o % size;
            m[16 * j + q] = e % 3 == c ? static_cast<uint8_t>(byte) : 0x80;
        }
    }
    return m;
}

template <int kSize>
struct PickMasks {
    static constexpr std::array<std::array<std::array<uint8_t, 64>, 3>, 3> kMasks = {{
        {PickMask(kSize, 0, 0), PickMask(kSize, 0, 1), PickMask(kSize, 0, 2)},
        {PickMask(kSize, 1, 0), PickMask(kSize, 1, 1), PickMask(kSize, 1, 2)},
        {PickMask(kSize, 2, 0), PickMask(kSize, 2, 1), PickMask(kSize, 2, 2)},
    }};
};

template <int kSize, int kK>
__m512i Interleaved(__m512i r, __m512i g, __m512i b) {
    constexpr int sel = kLaneSelect[kK];
    const auto& m = PickMasks<kSize>::kMasks[kK];
    const __m512i pr = _mm512_shuffle_epi8(_mm512_shuffle_i32x4(r, r, sel), _mm512_loadu_si512(m[0].data()));
    const __m512i pg = _mm512_shuffle_epi8(_mm512_shuffle_i32x4(g, g, sel), _mm512_loadu_si512(m[1].data()));
    const __m512i pb = _mm512_shuffle_epi8(_mm512_shuffle_i32x4(b, b, sel), _mm512_loadu_si512(m[2].data()));
    return _mm512_ternarylogic_epi32(pr, pg, pb, 0xFE);
}

__mmask64 FirstBytes(int64_t n) { return n >= 64 ? ~__mmask64{0} : n <= 0 ? 0 : (__mmask64{1} << n) - 1; }

template <class T>
void Interior(const T* src, ptrdiff_t srcStep, int64_t w, int64_t h, T* dst, ptrdiff_t dstStep, CfaGrid phase) {
    constexpr int kSize = sizeof(T);
    using O = Ops<kSize>;
    constexpr int kLanes = O::kLanes;
    for (int64_t j = 0; j < h; ++j) {
        const T* s = src + j * srcStep;
        uint8_t* d = reinterpret_cast<uint8_t*>(dst + j * dstStep);
        const cfa::Site first = cfa::SiteAt(phase, 0, j);
        // Red and blue sites on even lanes when the row starts with one.
        const typename O::Mask chroma = cfa::IsGreen(first) ? O::OddLanes() : ~O::OddLanes();
        const bool redRow = first == cfa::Site::kRed || first == cfa::Site::kGreenRedRow;
        for (int64_t i = 0; i < w; i += kLanes) {
            const int64_t n = w - i;
            const T* p = s + i;
            // Lanes beyond the block's pixels read nothing past their 2-pixel margin.
            auto P = [&](int dy, int dx) {
                return O::Load(p + dy * srcStep + dx, O::First(n + 2 - dx));
            };
            const __m512i up = P(-1, 0), down = P(1, 0), left = P(0, -1), right = P(0, 1), own = P(0, 0);
            const __m512i vpair = O::Avg(up, down), hpair = O::Avg(left, right);
            const __m512i cross = Mean4<O>(vpair, _mm512_xor_si512(up, down), hpair, _mm512_xor_si512(left, right));
            const __m512i ul = P(-1, -1), ur = P(-1, 1), dl = P(1, -1), dr = P(1, 1);
            const __m512i diag = Mean4<O>(O::Avg(ul, ur), _mm512_xor_si512(ul, ur), O::Avg(dl, dr),
                                          _mm512_xor_si512(dl, dr));
            const __m512i n2 = P(-2, 0), s2 = P(2, 0), w2 = P(0, -2), e2 = P(0, 2);
            const __m512i dv = _mm512_or_si512(O::SubSat(n2, s2), O::SubSat(s2, n2));
            const __m512i dh = _mm512_or_si512(O::SubSat(w2, e2), O::SubSat(e2, w2));
            const __m512i g = O::Blend(O::Lt(dv, dh), O::Blend(O::Gt(dv, dh), cross, hpair), vpair);
            __m512i r, gg, b;
            gg = O::Blend(chroma, own, g);
            if (redRow) {
                r = O::Blend(chroma, hpair, own);
                b = O::Blend(chroma, vpair, diag);
            } else {
                r = O::Blend(chroma, vpair, diag);
                b = O::Blend(chroma, hpair, own);
            }
            const __m512i o0 = Interleaved<kSize, 0>(r, gg, b);
            const __m512i o1 = Interleaved<kSize, 1>(r, gg, b);
            const __m512i o2 = Interleaved<kSize, 2>(r, gg, b);
            uint8_t* q = d + 3 * kSize * i;
            if (n >= kLanes) {
                _mm512_storeu_si512(q, o0);
                _mm512_storeu_si512(q + 64, o1);
                _mm512_storeu_si512(q + 128, o2);
            } else {
                const int64_t bytes = 3 * kSize * n;
                _mm512_mask_storeu_epi8(q, FirstBytes(bytes), o0);
                _mm512_mask_storeu_epi8(q + 64, FirstBytes(bytes - 64), o1);
                _mm512_mask_storeu_epi8(q + 128, FirstBytes(bytes - 128), o2);
            }
        }
    }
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
