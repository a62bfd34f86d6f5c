// VNG interior kernels, AVX-512. A row is taken in blocks of 64 source bytes
// (32 pixels of 16 bits, 64 of 8 bits); each block's even and odd columns
// are split into two lane sets, one per site class, by masking and shifting
// the loaded words, so every lane runs the arithmetic of its own class:
// 16-bit samples in 32-bit lanes, 8-bit samples in 16-bit lanes (exact by
// the bounds in vng_forms.h). The mean is vdivps then cvtps2dq, both in the
// thread's rounding mode, like the base kernels. The last block is masked;
// A samples are never written.
#include <algorithm>

#include "common/intrinsics.h"
#include "common/float_ops.h"
#include "common/pixel_io_avx512.h"
#include "demosaic_cfa/cfa_grid.h"
#include "demosaic_cfa/vng.h"
#include "demosaic_cfa/vng_forms.h"

namespace moxcc::avx512 {
#include "common/float_ops_avx512.inc"

namespace {

#define MOXCC_VNG_INLINE [[gnu::always_inline]] inline

// 32-bit lanes (16-bit samples).
struct Ops32 {
    using V = __m512i;
    using M = __mmask16;
    static V Zero() { return _mm512_setzero_si512(); }
    static V One() { return _mm512_set1_epi32(1); }
    static V Two() { return _mm512_set1_epi32(2); }
    static V Add(V a, V b) { return _mm512_add_epi32(a, b); }
    static V Sub(V a, V b) { return _mm512_sub_epi32(a, b); }
    static V AbsDiff(V a, V b) { return _mm512_abs_epi32(_mm512_sub_epi32(a, b)); }
    static V Twice(V a) { return _mm512_slli_epi32(a, 1); }
    static V Half(V a) { return _mm512_srli_epi32(a, 1); }
    static V Min(V a, V b) { return _mm512_min_epi32(a, b); }
    static V Max(V a, V b) { return _mm512_max_epi32(a, b); }
    static M Lt(V a, V b) { return _mm512_cmplt_epi32_mask(a, b); }
    static V AddIf(M m, V acc, V x) { return _mm512_mask_add_epi32(acc, m, acc, x); }
};

// 16-bit lanes (8-bit samples).
struct Ops16 {
    using V = __m512i;
    using M = __mmask32;
    static V Zero() { return _mm512_setzero_si512(); }
    static V One() { return _mm512_set1_epi16(1); }
    static V Two() { return _mm512_set1_epi16(2); }
    static V Add(V a, V b) { return _mm512_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm512_sub_epi16(a, b); }
    static V AbsDiff(V a, V b) { return _mm512_abs_epi16(_mm512_sub_epi16(a, b)); }
    static V Twice(V a) { return _mm512_slli_epi16(a, 1); }
    static V Half(V a) { return _mm512_srli_epi16(a, 1); }
    static V Min(V a, V b) { return _mm512_min_epi16(a, b); }
    static V Max(V a, V b) { return _mm512_max_epi16(a, b); }
    static M Lt(V a, V b) { return _mm512_cmplt_epi16_mask(a, b); }
    static V AddIf(M m, V acc, V x) { return _mm512_mask_add_epi16(acc, m, acc, x); }
};

// The samples of one lane set: the pixels of even (kParity 0) or odd
// (kParity 1) columns of the block. L holds, for rows -2..2, the 64 bytes
// loaded at columns -2, 0 and 2; each word (dword) of a load holds an even
// column's sample in its low half and the next odd column's in its high half.
template <int kParity, int kBits>
struct LaneSet {
    const __m512i* L;
    MOXCC_VNG_INLINE __m512i operator()(int dy, int dx) const {
        const int x = dx + 2 + kParity;
        const __m512i v = L[(dy + 2) * 3 + (x >> 1)];
        if constexpr (kBits == 16) {
            return (x & 1) ? _mm512_srli_epi32(v, 16) : _mm512_and_si512(v, _mm512_set1_epi32(0xffff));
        } else {
            return (x & 1) ? _mm512_srli_epi16(v, 8) : _mm512_and_si512(v, _mm512_set1_epi16(0xff));
        }
    }
};

// own + mean in 32-bit lanes, saturated to 0..maxValue; then the gain.
MOXCC_VNG_INLINE __m512i Colour32(__m512i own, __m512i sum, __m512i twoN, int maxValue) {
    const __m512 q = _mm512_div_ps(_mm512_cvtepi32_ps(sum), _mm512_cvtepi32_ps(twoN));
    const __m512i x = _mm512_add_epi32(own, fp::ConvertToInt32(q));
    return _mm512_min_epi32(_mm512_max_epi32(x, _mm512_setzero_si512()), _mm512_set1_epi32(maxValue));
}
MOXCC_VNG_INLINE __m512i Gained32(__m512i v, __m512 gain, float maxValue) {
    // As VngGained: Max returns its second operand for a NaN.
    const __m512 p = _mm512_mul_ps(_mm512_cvtepi32_ps(v), gain);
    return fp::ConvertToInt32(fp::Min(fp::Max(p, _mm512_setzero_ps()), _mm512_set1_ps(maxValue)));
}

// The 16-bit lanes of an 8-bit block as two halves of 32-bit lanes.
MOXCC_VNG_INLINE __m512i Lo32(__m512i v) { return _mm512_cvtepi16_epi32(_mm512_castsi512_si256(v)); }
MOXCC_VNG_INLINE __m512i Hi32(__m512i v) { return _mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(v, 1)); }
MOXCC_VNG_INLINE __m512i Join16(__m512i lo, __m512i hi) {
    return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(lo)), _mm512_cvtepi32_epi16(hi), 1);
}

struct Gains {
    bool active;
    __m512 g[3];
};

// B, G, R of one lane set.
struct Bgr {
    __m512i c[3];
};

// Finishes one lane set: the two missing colours from their sums, then the
// gain. Channels 0 B, 1 G, 2 R.
template <class O, int kBits, int kFirst, int kSecond, int kOwn, bool kGain>
MOXCC_VNG_INLINE Bgr Finish(__m512i own, const cfa::VngSums<O>& s, const Gains& gains) {
    constexpr int kMax = kBits == 16 ? 65535 : 255;
    Bgr out;
    if constexpr (kBits == 16) {
        out.c[kFirst] = Colour32(own, s.first, s.twoN, kMax);
        out.c[kSecond] = Colour32(own, s.second, s.twoN, kMax);
        out.c[kOwn] = own;
        if constexpr (kGain) {
            for (int c = 0; c < 3; ++c) out.c[c] = Gained32(out.c[c], gains.g[c], kMax);
        }
    } else {
        __m512i lo[3], hi[3];
        const __m512i ownLo = Lo32(own), ownHi = Hi32(own), twoNLo = Lo32(s.twoN), twoNHi = Hi32(s.twoN);
        lo[kFirst] = Colour32(ownLo, Lo32(s.first), twoNLo, kMax);
        hi[kFirst] = Colour32(ownHi, Hi32(s.first), twoNHi, kMax);
        lo[kSecond] = Colour32(ownLo, Lo32(s.second), twoNLo, kMax);
        hi[kSecond] = Colour32(ownHi, Hi32(s.second), twoNHi, kMax);
        if constexpr (kGain) {
            lo[kOwn] = ownLo, hi[kOwn] = ownHi;
            for (int c = 0; c < 3; ++c) {
                out.c[c] = Join16(Gained32(lo[c], gains.g[c], kMax), Gained32(hi[c], gains.g[c], kMax));
            }
        } else {
            out.c[kFirst] = Join16(lo[kFirst], hi[kFirst]);
            out.c[kSecond] = Join16(lo[kSecond], hi[kSecond]);
            out.c[kOwn] = own;
        }
    }
    return out;
}

// Output vector k of the 4x4 transpose of 128-bit lanes: lane l of x[q]
// goes to lane q of output l.
MOXCC_VNG_INLINE void Transpose(const __m512i (&x)[4], __m512i (&out)[4]) {
    const __m512i t0 = _mm512_shuffle_i64x2(x[0], x[1], 0x44), t1 = _mm512_shuffle_i64x2(x[2], x[3], 0x44);
    const __m512i t2 = _mm512_shuffle_i64x2(x[0], x[1], 0xEE), t3 = _mm512_shuffle_i64x2(x[2], x[3], 0xEE);
    out[0] = _mm512_shuffle_i64x2(t0, t1, 0x88), out[1] = _mm512_shuffle_i64x2(t0, t1, 0xDD);
    out[2] = _mm512_shuffle_i64x2(t2, t3, 0x88), out[3] = _mm512_shuffle_i64x2(t2, t3, 0xDD);
}

template <int kBits>
struct Kind;
template <>
struct Kind<16> {
    using T = uint16_t;
    using O = Ops32;
    static constexpr int kPixels = 32;  // per block
};
template <>
struct Kind<8> {
    using T = uint8_t;
    using O = Ops16;
    static constexpr int kPixels = 64;
};

// One row: `s` at its first source pixel, `d` at its first destination
// pixel. The row starts with a green site when kChromaOdd; its chroma is red
// when kRedRow.
template <int kBits, bool kChromaOdd, bool kRedRow, bool kGain>
void Row(const uint8_t* s, int64_t srcStep, int64_t width, uint8_t* d, const Gains& gains) {
    using O = typename Kind<kBits>::O;
    constexpr int kPixels = Kind<kBits>::kPixels;
    constexpr int kS = kBits / 8;  // sample bytes
    // Channels of the chroma set: own, green, other chroma; of the green
    // set: row chroma (the row's own chroma), column chroma.
    constexpr int kChromaOwn = kRedRow ? 2 : 0, kChromaOther = kRedRow ? 0 : 2;
    for (int64_t i = 0; i < width; i += kPixels) {
        const int64_t n = width - i;  // pixels left in the row
        const uint8_t* p = s + i * kS;
        __m512i L[15];
        for (int dy = -2; dy <= 2; ++dy) {
            for (int k = 0; k < 3; ++k) {
                // Columns -2 .. n + 1 of the block only.
                const int dx = 2 * k - 2;
                const int64_t samples = std::min<int64_t>(n + 2 - dx, kPixels);
                const uint8_t* a = p + dy * srcStep + dx * kS;
                if (n >= kPixels + 2) {
                    L[(dy + 2) * 3 + k] = _mm512_loadu_si512(a);
                } else if constexpr (kBits == 16) {
                    L[(dy + 2) * 3 + k] = _mm512_maskz_loadu_epi16(FirstWords(samples), a);
                } else {
                    L[(dy + 2) * 3 + k] = _mm512_maskz_loadu_epi8(FirstBytes(samples), a);
                }
            }
        }
        const LaneSet<kChromaOdd ? 1 : 0, kBits> c{L};
        const LaneSet<kChromaOdd ? 0 : 1, kBits> g{L};
        const Bgr chroma = Finish<O, kBits, 1, kChromaOther, kChromaOwn, kGain>(c(0, 0), cfa::VngChromaSite<O>(c), gains);
        const Bgr green = Finish<O, kBits, kChromaOwn, kChromaOther, 1, kGain>(g(0, 0), cfa::VngGreenSite<O>(g), gains);
        const Bgr& e = kChromaOdd ? green : chroma;
        const Bgr& o = kChromaOdd ? chroma : green;
        // Pixels: B | G << b, R in the next sample (A left out by the store mask).
        __m512i x[4], out[4];
        if constexpr (kBits == 16) {
            const __m512i bgE = _mm512_or_si512(e.c[0], _mm512_slli_epi32(e.c[1], 16));
            const __m512i bgO = _mm512_or_si512(o.c[0], _mm512_slli_epi32(o.c[1], 16));
            const __m512i eLo = _mm512_unpacklo_epi32(bgE, e.c[2]), eHi = _mm512_unpackhi_epi32(bgE, e.c[2]);
            const __m512i oLo = _mm512_unpacklo_epi32(bgO, o.c[2]), oHi = _mm512_unpackhi_epi32(bgO, o.c[2]);
            x[0] = _mm512_unpacklo_epi64(eLo, oLo), x[1] = _mm512_unpackhi_epi64(eLo, oLo);
            x[2] = _mm512_unpacklo_epi64(eHi, oHi), x[3] = _mm512_unpackhi_epi64(eHi, oHi);
        } else {
            const __m512i bgE = _mm512_or_si512(e.c[0], _mm512_slli_epi16(e.c[1], 8));
            const __m512i bgO = _mm512_or_si512(o.c[0], _mm512_slli_epi16(o.c[1], 8));
            const __m512i eLo = _mm512_unpacklo_epi16(bgE, e.c[2]), eHi = _mm512_unpackhi_epi16(bgE, e.c[2]);
            const __m512i oLo = _mm512_unpacklo_epi16(bgO, o.c[2]), oHi = _mm512_unpackhi_epi16(bgO, o.c[2]);
            x[0] = _mm512_unpacklo_epi32(eLo, oLo), x[1] = _mm512_unpackhi_epi32(eLo, oLo);
            x[2] = _mm512_unpacklo_epi32(eHi, oHi), x[3] = _mm512_unpackhi_epi32(eHi, oHi);
        }
        Transpose(x, out);
        constexpr int kPerStore = kPixels / 4;
        uint8_t* q = d + i * 4 * kS;
        // The stores leave A in place, so every line is read first: ask for
        // the lines of the block after next early, while they lie in the row.
        if (n >= 3 * kPixels) {
            _mm_prefetch(reinterpret_cast<const char*>(q + 512), _MM_HINT_ET0);
            _mm_prefetch(reinterpret_cast<const char*>(q + 576), _MM_HINT_ET0);
            _mm_prefetch(reinterpret_cast<const char*>(q + 640), _MM_HINT_ET0);
            _mm_prefetch(reinterpret_cast<const char*>(q + 704), _MM_HINT_ET0);
        }
        for (int k = 0; k < 4; ++k) {
            const int64_t left = n - k * kPerStore;  // pixels of this store still in the row
            if (left <= 0) break;
            if constexpr (kBits == 16) {
                const __mmask32 m = 0x77777777u & FirstWords(4 * left);
                _mm512_mask_storeu_epi16(q + 64 * k, m, out[k]);
            } else {
                const __mmask64 m = 0x7777777777777777ull & FirstBytes(4 * left);
                _mm512_mask_storeu_epi8(q + 64 * k, m, out[k]);
            }
        }
    }
}

template <int kBits, bool kGain>
using RowFn = void (*)(const uint8_t*, int64_t, int64_t, uint8_t*, const Gains&);

template <int kBits, bool kGain>
void Rows(const uint8_t* s, int64_t srcStep, RoiSize64 size, uint8_t* d, int64_t dstStep, CfaGrid phase,
          const Gains& gains) {
    // The row kinds by the site of their first pixel, for even and odd rows.
    auto kind = [&](int64_t j) -> RowFn<kBits, kGain> {
        switch (cfa::SiteAt(phase, 0, j)) {
            case cfa::Site::kRed: return Row<kBits, false, true, kGain>;
            case cfa::Site::kBlue: return Row<kBits, false, false, kGain>;
            case cfa::Site::kGreenRedRow: return Row<kBits, true, true, kGain>;
            default: return Row<kBits, true, false, kGain>;
        }
    };
    const RowFn<kBits, kGain> row[2] = {kind(0), kind(1)};
    for (int64_t j = 0; j < size.height; ++j) row[j & 1](s + j * srcStep, srcStep, size.width, d + j * dstStep, gains);
}

template <int kBits>
void Interior(const typename Kind<kBits>::T* src, int64_t srcStep, RoiSize64 size, const float* gain,
              typename Kind<kBits>::T* dst, int64_t dstStep, CfaGrid phase) {
    const cfa::VngGainSetting gs = cfa::ReadVngGain(gain);
    const Gains gains{gs.active, {_mm512_set1_ps(gs.g[0]), _mm512_set1_ps(gs.g[1]), _mm512_set1_ps(gs.g[2])}};
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    auto* d = reinterpret_cast<uint8_t*>(dst);
    if (gs.active) {
        Rows<kBits, true>(s, srcStep, size, d, dstStep, phase, gains);
    } else {
        Rows<kBits, false>(s, srcStep, size, d, dstStep, phase, gains);
    }
}

#undef MOXCC_VNG_INLINE

}  // namespace

void VngInterior8u(const uint8_t* src, int64_t srcStep, RoiSize64 size, const float* gain, uint8_t* dst,
                   int64_t dstStep, CfaGrid phase) {
    Interior<8>(src, srcStep, size, gain, dst, dstStep, phase);
}
void VngInterior16u(const uint16_t* src, int64_t srcStep, RoiSize64 size, const float* gain, uint16_t* dst,
                    int64_t dstStep, CfaGrid phase) {
    Interior<16>(src, srcStep, size, gain, dst, dstStep, phase);
}

}  // namespace moxcc::avx512
