// YCbCr decoders, AVX-512 kernels (F/BW/DQ/VL): the runs of every plan
// (decode_plans.h) in vector blocks, narrow forms in 16-bit lanes (32 pixels
// a block: vpmulhw, vpackuswb), wide forms in 32-bit lanes (16 pixels), the
// last block of a run masked so nothing outside it is read or written; the
// end rule's few pixels by the shared scalar code. The same bytes as the
// base kernels.
#include <algorithm>
#include <type_traits>
#include <utility>

#include "common/pixel_io_avx512.h"
#include "ycbcr_decode/decode_plans.h"

namespace moxcc::avx512 {

namespace {

using namespace ycbcr_decode;

#include "ycbcr_decode/decode_forms_avx512.inc"

// ------------------------------------------------------------ sources
// The samples of 32 pixels x .. x + 31 (n of them valid), one 16-bit lane a
// pixel: luma of each row, the pixel's chroma (replicated from its pair or
// group, or interpolated).
struct Lanes {
    __m512i y[2];
    __m512i c1, c2;
};

using Bytes16 = PixelIo<Layout::kC1, uint8_t, uint16_t>;  // 32 bytes to 32 words
using Words = PixelIo<Layout::kC1, uint16_t>;              // 32 words as they are

inline __m128i LoadBytes16(const uint8_t* p, int n) { return _mm_maskz_loadu_epi8(FirstLanes<__mmask16>(n), p); }

// vpshufb patterns (indices within each 128-bit lane): in every dword, its
// byte kByte to both 16-bit halves; in every qword, its byte 0 to all four
// 16-bit quarters; zero-extended.
template <int kByte>
inline __m512i DwordByteTwice() {
    const auto d = [](int j) { return static_cast<int>(0x80008000u | ((4 * j + kByte) << 16) | (4 * j + kByte)); };
    return _mm512_broadcast_i32x4(_mm_setr_epi32(d(0), d(1), d(2), d(3)));
}
inline __m512i QwordByteFour() {
    return _mm512_broadcast_i32x4(_mm_setr_epi32(0x80008000 | 0, 0x80008000 | 0, 0x80088008, 0x80088008));
}

// n / 2 rounded up chroma samples of a half-width row, one per pixel pair,
// each to the lanes of both pixels.
[[gnu::always_inline]] inline __m512i HalfChroma(const uint8_t* c, int n) {
    const __m512i d = _mm512_cvtepu8_epi32(LoadBytes16(c, (n + 1) / 2));
    return _mm512_shuffle_epi8(d, DwordByteTwice<0>());
}
// One sample per four pixels.
[[gnu::always_inline]] inline __m512i QuarterChroma(const uint8_t* c, int n) {
    const __m512i q = _mm512_cvtepu8_epi64(_mm_maskz_loadu_epi8(FirstLanes<__mmask16>((n + 3) / 4), c));
    return _mm512_shuffle_epi8(q, QwordByteFour());
}

template <const Plan& P>
[[gnu::always_inline]] inline Lanes Load(const uint8_t* const* src, int x, int n) {
    Lanes s{};
    const ptrdiff_t px = x;
    if constexpr (P.src == kPlanes444) {
        s.y[0] = Bytes16::Load(src[0] + px, n).c[0];
        s.c1 = Bytes16::Load(src[1] + px, n).c[0];
        s.c2 = Bytes16::Load(src[2] + px, n).c[0];
    } else if constexpr (P.src == kPixels3 || P.src == kPixels4) {
        using Io = PixelIo<P.src == kPixels3 ? Layout::kC3 : Layout::kAC4, uint8_t, uint16_t>;
        const auto v = Io::Load(src[0] + px * (P.src == kPixels3 ? 3 : 4), n);
        s.y[0] = v.c[0], s.c1 = v.c[1], s.c2 = v.c[2];
    } else if constexpr (P.src == kPlanes422 || P.src == kPlanes411) {
        for (int r = 0; r < P.rows; ++r) s.y[r] = Bytes16::Load(src[r] + px, n).c[0];
        const uint8_t* c1 = ChromaRow<P>(src, 1);
        const uint8_t* c2 = ChromaRow<P>(src, 2);
        if constexpr (P.src == kPlanes422) {
            s.c1 = HalfChroma(c1 + px / 2, n), s.c2 = HalfChroma(c2 + px / 2, n);
        } else {
            s.c1 = QuarterChroma(c1 + px / 4, n), s.c2 = QuarterChroma(c2 + px / 4, n);
        }
    } else if constexpr (P.src == kSemiPlanar) {
        for (int r = 0; r < 2; ++r) s.y[r] = Bytes16::Load(src[r] + px, n).c[0];
        // n bytes of chroma pairs C1 C2, a pair per dword, each byte to both words.
        const __m512i d = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi8(FirstLanes<__mmask32>(n), src[2] + px));
        s.c1 = _mm512_shuffle_epi8(d, DwordByteTwice<0>());
        s.c2 = _mm512_shuffle_epi8(d, DwordByteTwice<1>());
    } else if constexpr (P.src == kPackedYC || P.src == kPackedCY) {
        // 2 n bytes: a pixel per word, a pair per dword.
        const __m512i b = Words::Load(reinterpret_cast<const uint16_t*>(src[0] + 2 * px), n).c[0];
        constexpr bool kYFirst = P.src == kPackedYC;
        s.y[0] = kYFirst ? _mm512_and_si512(b, _mm512_set1_epi16(0xff)) : _mm512_srli_epi16(b, 8);
        s.c1 = _mm512_shuffle_epi8(b, DwordByteTwice<kYFirst ? 1 : 0>());
        s.c2 = _mm512_shuffle_epi8(b, DwordByteTwice<kYFirst ? 3 : 2>());
    } else if constexpr (P.src == kFiltered420) {
        for (int r = 0; r < 2; ++r) s.y[r] = Bytes16::Load(src[r] + px, n).c[0];
        // Pixel 2k: sample k; pixel 2k + 1: the rounded mean of samples k and
        // k + 1 (inside the row: the runs stop before the last pair).
        const int m = (n + 1) / 2;
        const auto chroma = [&](const uint8_t* c) {
            const __m128i own = LoadBytes16(c + px / 2, m), next = LoadBytes16(c + px / 2 + 1, m);
            const __m128i mean = _mm_avg_epu8(own, next);
            const __m256i pixels = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi8(own, mean)),
                                                           _mm_unpackhi_epi8(own, mean), 1);
            return _mm512_cvtepu8_epi16(pixels);
        };
        s.c1 = chroma(src[2]), s.c2 = chroma(src[3]);
    }
    return s;
}

// The source lines a little way ahead of the block at pixel x, within the
// rows: with many rows in flight (a 4:2:0 row pair reads four) the hardware
// prefetchers alone keep too few misses going on images past the caches.
template <const Plan& P>
[[gnu::always_inline]] inline void PrefetchRows(const uint8_t* const* src, int x, int w) {
    const ptrdiff_t px = x, left = w - x;
    if constexpr (P.src == kPlanes444) {
        for (int i = 0; i < 3; ++i) PrefetchAhead<1>(src[i] + px, left);
    } else if constexpr (P.src == kPixels3) {
        PrefetchAhead<2>(src[0] + 3 * px, 3 * left);
    } else if constexpr (P.src == kPixels4) {
        PrefetchAhead<2>(src[0] + 4 * px, 4 * left);
    } else if constexpr (P.src == kPackedYC || P.src == kPackedCY) {
        PrefetchAhead<1>(src[0] + 2 * px, 2 * left);
    } else {
        for (int r = 0; r < P.rows; ++r) PrefetchAhead<1>(src[r] + px, left);
        const int shift = P.src == kPlanes411 ? 2 : 1;
        if constexpr (P.src == kSemiPlanar) {
            PrefetchAhead<1>(src[2] + px, left);
        } else {
            PrefetchAhead<1>(ChromaRow<P>(src, 1) + (px >> shift), left >> shift);
            PrefetchAhead<1>(ChromaRow<P>(src, 2) + (px >> shift), left >> shift);
        }
    }
}

// ------------------------------------------------------------- sinks

// Stores n pixels (at most a block) of R, G, B lanes V (uint16_t: 32 pixels,
// int32_t: 16), clamped to bytes, at pixel x of destination row r.
template <const Plan& P, class V>
[[gnu::always_inline]] inline void Store(uint8_t* const* dst, int r, int x, const Rgb& v, int n, uint8_t alpha) {
    const ptrdiff_t px = x;
    const __m512i first = P.bgr ? v.b : v.r, third = P.bgr ? v.r : v.b;
    if constexpr (P.dst == kC3) {
        using Io = PixelIo<Layout::kC3, uint8_t, V>;
        Io::StoreSaturated(dst[r] + 3 * px, {{first, v.g, third}}, n);
    } else if constexpr (P.dst == kC4 && std::is_same_v<V, uint16_t>) {
        // Four bytes a pixel from 16-bit lanes, alpha fourth: the first two
        // and the last two channels packed to bytes and paired within each
        // lane, the pairs joined, the lanes put in pixel order (eight
        // instructions, fewer than the generic route of the pixel I/O).
        const __m512i a = _mm512_set1_epi16(alpha);
        const __m512i pairs = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15));
        const __m512i fg = _mm512_shuffle_epi8(_mm512_packus_epi16(first, v.g), pairs);
        const __m512i ta = _mm512_shuffle_epi8(_mm512_packus_epi16(third, a), pairs);
        const __m512i lo = _mm512_unpacklo_epi16(fg, ta), hi = _mm512_unpackhi_epi16(fg, ta);
        const __m512i out0 = _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), hi);
        const __m512i out1 = _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15), hi);
        uint8_t* p = dst[r] + 4 * px;
        if (n >= 32) {
            _mm512_storeu_si512(p, out0);
            _mm512_storeu_si512(p + 64, out1);
        } else {
            _mm512_mask_storeu_epi32(p, FirstDwords(n), out0);
            _mm512_mask_storeu_epi32(p + 64, FirstDwords(n - 16), out1);
        }
    } else if constexpr (P.dst == kC4 || P.dst == kAC4) {
        using Io = PixelIo<Layout::kAC4, uint8_t, V>;
        constexpr Fourth kFourth = P.dst == kC4 ? Fourth::kValue : Fourth::kKeep;
        Io::template StoreSaturated<kFourth>(dst[r] + 4 * px, {{first, v.g, third}}, n, alpha);
    } else {
        using Io = PixelIo<Layout::kP3, uint8_t, V>;
        Io::StoreSaturated({{dst[0] + px, dst[1] + px, dst[2] + px}}, {{v.r, v.g, v.b}}, n);
    }
}

// Half h of 32 word lanes as 16 dword lanes.
[[gnu::always_inline]] inline __m512i Widen(__m512i v, int h) {
    return _mm512_cvtepu16_epi32(h ? _mm512_extracti64x4_epi64(v, 1) : _mm512_castsi512_si256(v));
}

// --------------------------------------------------------------- runs

// Flattened: every load, store and form of a block inlined into the loop, so
// the block's registers never go through memory.
template <const Plan& P, NarrowForm F>
[[gnu::flatten]] void NarrowRun(const uint8_t* const* src, uint8_t* const* dst, int x0, int x1, uint8_t alpha) {
    for (int x = x0; x < x1; x += 32) {
        const int n = std::min(x1 - x, 32);
        PrefetchRows<P>(src, x, x1);
        const Lanes s = Load<P>(src, x, n);
        const Rgb t = NarrowTermsV<F>(P.c1IsCr ? s.c2 : s.c1, P.c1IsCr ? s.c1 : s.c2);
        for (int r = 0; r < P.rows; ++r) Store<P, uint16_t>(dst, r, x, NarrowSums<F>(NarrowLumaV<F>(s.y[r]), t), n, alpha);
    }
}

template <const Plan& P, WideForm F>
[[gnu::flatten]] void WideRun(const uint8_t* const* src, uint8_t* const* dst, int x0, int x1, uint8_t alpha) {
    for (int x = x0; x < x1; x += 32) {
        const int n = std::min(x1 - x, 32);
        PrefetchRows<P>(src, x, x1);
        const Lanes s = Load<P>(src, x, n);
        const __m512i cb = P.c1IsCr ? s.c2 : s.c1, cr = P.c1IsCr ? s.c1 : s.c2;
        for (int h = 0; h < 2 && 16 * h < n; ++h) {
            const Rgb t = WideTermsV<F>(Widen(cb, h), Widen(cr, h));
            for (int r = 0; r < P.rows; ++r)
                Store<P, int32_t>(dst, r, x + 16 * h, WideSums<F>(Widen(s.y[r], h), t), n - 16 * h, alpha);
        }
    }
}

template <const Plan& P>
void DecodeRow(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha) {
    int x0 = 0;
    [&]<int... i>(std::integer_sequence<int, i...>) {
        (
            [&] {
                constexpr Run run = P.runs[i];
                const int x1 = run.end(w);
                if constexpr (run.form.wide) {
                    WideRun<P, run.form.widef>(src, dst, x0, x1, alpha);
                } else {
                    NarrowRun<P, run.form.narrow>(src, dst, x0, x1, alpha);
                }
                x0 = x1;
            }(),
            ...);
    }(std::make_integer_sequence<int, P.runCount>{});
    EndPixels<P>(src, dst, w, alpha);
}

}  // namespace

const ycbcr_decode::DecodeKernels kDecodeKernels =
    ycbcr_decode::KernelTable([]<size_t i> { return DecodeRow<ycbcr_decode::kPlans.p[i]>; });

}  // namespace moxcc::avx512
