// AVX-512 row-pair kernels of the 4:2:0 encoders.
//
// The fast columns run 64 pixels of both rows per step (the last step of the
// fast region with masked loads and stores, so nothing outside the converted
// blocks is read or written); the exact columns after the fast bound take the
// scalar exact form. Channels are gathered into 16-bit lanes in pixel order:
// each output lane holds the 16-bit word containing its byte, shifted down
// when the byte is the word's high half.

#include "common/intrinsics.h"

#include "ycbcr_encode/ycbcr420.h"

namespace moxcc::avx512 {
namespace {

using namespace moxcc::ycbcr_encode;

constexpr int kStep = 64;  // pixels of one row per step
// Source bytes fetched ahead within the row: two source rows and four
// destination streams are more than the hardware prefetcher follows well.
constexpr ptrdiff_t kPrefetchBytes = 2048;

// Channel gather of 32 pixels starting `firstWord` words into a pair of
// registers: word indices and the lanes whose byte is a high half.
struct GatherIndex {
    std::array<uint16_t, 32> word;
    uint32_t high;
};
constexpr GatherIndex MakeGather(int bytesPerPixel, int channel, int firstWord) {
    GatherIndex g{};
    for (int i = 0; i < 32; ++i) {
        const int byte = bytesPerPixel * i + channel;
        g.word[i] = static_cast<uint16_t>(byte / 2 + firstWord);
        if (byte & 1) g.high |= 1u << i;
    }
    return g;
}

struct Gather {
    __m512i idx;
    __mmask32 high;
};
inline Gather LoadGather(const GatherIndex& g) { return {_mm512_loadu_si512(g.word.data()), g.high}; }

struct Rgb {
    __m512i r, g, b;  // 32 words, values 0..255 (or block sums 0..1020)
};

inline __m512i Channel(__m512i lo, __m512i hi, const Gather& g) {
    const __m512i w = _mm512_permutex2var_epi16(lo, g.idx, hi);
    return _mm512_mask_srli_epi16(_mm512_and_si512(w, _mm512_set1_epi16(0xFF)), g.high, w, 8);
}

// Masks of the last, partial step (all ones for a whole step).
struct Masks {
    __mmask64 src[4];  // per source register
    __mmask64 y;       // luma bytes of one row
    __mmask64 chroma;  // chroma bytes (P3: per plane, at most 32; P2: pairs)
};
inline __mmask64 Low(int n) { return n >= 64 ? ~__mmask64{0} : n <= 0 ? 0 : (__mmask64{1} << n) - 1; }
inline Masks MakeMasks(int pixels, int bytesPerPixel, bool twoPlane) {
    Masks m;
    for (int k = 0; k < 4; ++k) m.src[k] = Low(pixels * bytesPerPixel - 64 * k);
    m.y = Low(pixels);
    m.chroma = Low(twoPlane ? pixels : pixels / 2);
    return m;
}

// The gathers of one kernel's source layout, built once per row pair.
template <PixelLayout L>
struct Gathers {
    // Pixels 32..63 start at byte 96 (word 16 of the second register) for
    // three-byte pixels, at the third register for four-byte pixels.
    static constexpr int kSecondWord = L.bytes == 3 ? 16 : 0;
    static constexpr GatherIndex kIdx[6] = {MakeGather(L.bytes, L.r, 0),           MakeGather(L.bytes, L.g, 0),
                                            MakeGather(L.bytes, L.b, 0),           MakeGather(L.bytes, L.r, kSecondWord),
                                            MakeGather(L.bytes, L.g, kSecondWord), MakeGather(L.bytes, L.b, kSecondWord)};
    Gather r0 = LoadGather(kIdx[0]), g0 = LoadGather(kIdx[1]), b0 = LoadGather(kIdx[2]);
    Gather r1 = LoadGather(kIdx[3]), g1 = LoadGather(kIdx[4]), b1 = LoadGather(kIdx[5]);
    // Four-byte pixels: words 2i (bytes 0, 1) and 2i + 1 (bytes 2, 3).
    __m512i words[2] = {LoadGather(MakeGather(4, 0, 0)).idx, LoadGather(MakeGather(4, 2, 0)).idx};
};

// Byte `Byte & 1` of each word.
template <int Byte>
inline __m512i Half(__m512i w) {
    return Byte & 1 ? _mm512_srli_epi16(w, 8) : _mm512_and_si512(w, _mm512_set1_epi16(0xFF));
}

// 32 pixels from a pair of registers, in pixel order.
template <PixelLayout L>
inline Rgb Channels(__m512i lo, __m512i hi, const Gathers<L>& g, bool second) {
    if constexpr (L.bytes == 4) {
        // Every pixel has its channels at the same word halves: two gathers serve all three.
        const __m512i w[2] = {_mm512_permutex2var_epi16(lo, g.words[0], hi),
                              _mm512_permutex2var_epi16(lo, g.words[1], hi)};
        return {Half<L.r>(w[L.r / 2]), Half<L.g>(w[L.g / 2]), Half<L.b>(w[L.b / 2])};
    } else if (second) {
        return {Channel(lo, hi, g.r1), Channel(lo, hi, g.g1), Channel(lo, hi, g.b1)};
    } else {
        return {Channel(lo, hi, g.r0), Channel(lo, hi, g.g0), Channel(lo, hi, g.b0)};
    }
}

// One row of 64 pixels as two groups of 32 in pixel order.
template <PixelLayout L, bool Partial>
inline void LoadRow(const uint8_t* p, const Gathers<L>& g, const Masks& m, Rgb& a, Rgb& b) {
    __m512i z[L.bytes];
    for (int k = 0; k < L.bytes; ++k) {
        z[k] = Partial ? _mm512_maskz_loadu_epi8(m.src[k], p + 64 * k) : _mm512_loadu_si512(p + 64 * k);
    }
    a = Channels<L>(z[0], z[1], g, false);
    b = L.bytes == 3 ? Channels<L>(z[1], z[2], g, true) : Channels<L>(z[L.bytes - 2], z[L.bytes - 1], g, true);
}

inline __m512i Set16(int32_t v) { return _mm512_set1_epi16(static_cast<short>(v)); }
inline __m512i ClampHdtv16(__m512i v) { return _mm512_min_epi16(_mm512_max_epi16(v, Set16(1)), Set16(254)); }

struct Weights3 {
    int16_t a, b, c;
};

// 32-bit dot products of word pairs (x, y) with (wx, wy), in the lane order
// of unpacklo/unpackhi.
inline __m512i Pair32(__m512i x, __m512i y, int16_t wx, int16_t wy, bool high) {
    const uint32_t pair = static_cast<uint16_t>(wx) | static_cast<uint32_t>(static_cast<uint16_t>(wy)) << 16;
    const __m512i w = _mm512_set1_epi32(static_cast<int32_t>(pair));
    return _mm512_madd_epi16(high ? _mm512_unpackhi_epi16(x, y) : _mm512_unpacklo_epi16(x, y), w);
}
// (w.a a + w.b b + w.c c + unit * k) >> shift in 32 bits, the offset split
// into two 16-bit factors; packed back to pixel order.
inline __m512i Dot32(__m512i a, __m512i b, __m512i c, const Weights3& w, int16_t unit, int16_t k, int shift) {
    __m512i half[2];
    for (int h = 0; h < 2; ++h) {
        half[h] = _mm512_srai_epi32(
            _mm512_add_epi32(Pair32(a, b, w.a, w.b, h), Pair32(c, Set16(unit), w.c, k, h)), shift);
    }
    return _mm512_packs_epi32(half[0], half[1]);
}

// --- luma: 32 pixels of words -> 32 words --------------------------------------

template <Form420 F>
inline __m512i Luma(const Rgb& x) {
    if constexpr (F == Form420::kVideoRound16) {
        // round(w x / 256): the rounded high half of (x << 7) * w.
        auto t = [](__m512i v, int32_t w) { return _mm512_mulhrs_epi16(_mm512_slli_epi16(v, 7), Set16(w)); };
        const __m512i s = _mm512_add_epi16(_mm512_add_epi16(t(x.r, kVideoYQ14.r), t(x.g, kVideoYQ14.g)),
                                           _mm512_add_epi16(t(x.b, kVideoYQ14.b), Set16(kYOffsetRound16)));
        return _mm512_srli_epi16(s, 6);
    } else if constexpr (F == Form420::kVideoQ14) {
        // 4211 R + 8258 G + 1606 B + 16 * 16384, shift 14.
        return Dot32(x.r, x.g, x.b, {int16_t(kVideoYQ14.r), int16_t(kVideoYQ14.g), int16_t(kVideoYQ14.b)}, 16,
                     int16_t(kYOffsetQ14 / 16), 14);
    } else {
        constexpr EncodeSet S = F == Form420::kHdtv16 ? Bt709Hdtv : F == Form420::kVideoFloor16 ? Bt601Video : Bt709Csc;
        // floor(w x / 256): the unsigned high half of (x << 8) * w.
        auto t = [](__m512i v, int32_t w) { return _mm512_mulhi_epu16(_mm512_slli_epi16(v, 8), Set16(w)); };
        const __m512i s = _mm512_add_epi16(_mm512_add_epi16(t(x.r, S.yHalf.r), t(x.g, S.yHalf.g)),
                                           _mm512_add_epi16(t(x.b, S.yHalf.b), Set16(S.yOffset16)));
        const __m512i y = _mm512_srli_epi16(s, 7);
        return S.hdtv ? ClampHdtv16(y) : y;
    }
}

// --- chroma: 32 block sums -> 32 Cb and 32 Cr words -----------------------------

// F(c, S) = floor(c S / 2048): the signed high half of (S << 5) * c.
inline __m512i Fv(__m512i s5, int32_t c) { return _mm512_mulhi_epi16(s5, Set16(c)); }
// round(c S / 1024): the rounded high half of (S << 5) * c.
inline __m512i Rv(__m512i s5, int32_t c) { return _mm512_mulhrs_epi16(s5, Set16(c)); }
// (p - m1 - m2 + offset) >> shift and (t1 + t2 + t3 + offset) >> shift.
inline __m512i Sub3(__m512i p, __m512i m1, __m512i m2, int32_t offset, int shift) {
    return _mm512_srai_epi16(_mm512_add_epi16(_mm512_sub_epi16(_mm512_sub_epi16(p, m1), m2), Set16(offset)), shift);
}
inline __m512i Add3(__m512i t1, __m512i t2, __m512i t3, int32_t offset, int shift) {
    return _mm512_srai_epi16(_mm512_add_epi16(_mm512_add_epi16(_mm512_add_epi16(t1, t2), t3), Set16(offset)), shift);
}

template <Form420 F>
inline void ChromaV(const Rgb& s, __m512i& cb, __m512i& cr) {
    if constexpr (F == Form420::kVideoQ14) {
        // 7193 SB - 2425 SR - 4768 SG + 512 * 16384 (and the Cr row), shift 16.
        constexpr int16_t k = int16_t(kChromaOffsetQ14 / 512);
        cb = Dot32(s.b, s.r, s.g, {int16_t(kVideoCbQ14.b), int16_t(kVideoCbQ14.r), int16_t(kVideoCbQ14.g)}, 512, k, 16);
        cr = Dot32(s.r, s.g, s.b, {int16_t(kVideoCrQ14.r), int16_t(kVideoCrQ14.g), int16_t(kVideoCrQ14.b)}, 512, k, 16);
        return;
    }
    const __m512i r5 = _mm512_slli_epi16(s.r, 5), g5 = _mm512_slli_epi16(s.g, 5), b5 = _mm512_slli_epi16(s.b, 5);
    if constexpr (F == Form420::kCscSub16400 || F == Form420::kCscSub16448) {
        constexpr int32_t off = F == Form420::kCscSub16400 ? kChromaOffset16Csc : kChromaOffset16;
        constexpr Weights wb = Bt709Csc.cb, wr = Bt709Csc.cr;
        cb = Sub3(Fv(b5, wb.b), Fv(r5, -wb.r), Fv(g5, -wb.g), off, 7);
        cr = Sub3(Fv(r5, wr.r), Fv(g5, -wr.g), Fv(b5, -wr.b), off, 7);
    } else if constexpr (F == Form420::kVideoRound16) {
        constexpr Weights wb = kVideoCbQ14, wr = kVideoCrQ14;
        cb = Sub3(Rv(b5, wb.b), Rv(r5, -wb.r), Rv(g5, -wb.g), kChromaOffsetRound16, 6);
        cr = Sub3(Rv(r5, wr.r), Rv(g5, -wr.g), Rv(b5, -wr.b), kChromaOffsetRound16, 6);
    } else {
        // Signed weights: Bt709Csc and Bt601Video with shift 7, Bt709Hdtv halved with shift 6.
        constexpr bool hdtv = F == Form420::kHdtv16;
        constexpr Weights wb = hdtv ? kHdtvCbHalf : F == Form420::kVideoFloor16 ? Bt601Video.cb : Bt709Csc.cb;
        constexpr Weights wr = hdtv ? kHdtvCrHalf : F == Form420::kVideoFloor16 ? Bt601Video.cr : Bt709Csc.cr;
        constexpr int32_t off = hdtv ? kChromaOffset16Hdtv : kChromaOffset16;
        constexpr int shift = hdtv ? 6 : 7;
        cb = Add3(Fv(r5, wb.r), Fv(g5, wb.g), Fv(b5, wb.b), off, shift);
        cr = Add3(Fv(r5, wr.r), Fv(g5, wr.g), Fv(b5, wr.b), off, shift);
        if (hdtv) {
            cb = ClampHdtv16(cb);
            cr = ClampHdtv16(cr);
        }
    }
}

// Block sums of 64 columns: rows added, then pixel pairs (32-bit), then the
// low words of both halves in block order.
inline __m512i BlockSums(__m512i a0, __m512i a1, __m512i b0, __m512i b1) {
    const __m512i ones = Set16(1);
    const __m512i pa = _mm512_madd_epi16(_mm512_add_epi16(a0, a1), ones);
    const __m512i pb = _mm512_madd_epi16(_mm512_add_epi16(b0, b1), ones);
    const __m512i evenWords = _mm512_set_epi16(62, 60, 58, 56, 54, 52, 50, 48, 46, 44, 42, 40, 38, 36, 34, 32, 30,
                                               28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    return _mm512_permutex2var_epi16(pa, evenWords, pb);
}

// Two vectors of 32 words (values 0..255) as 64 bytes in order.
inline __m512i PackBytes(__m512i lo, __m512i hi) {
    return _mm512_permutexvar_epi64(_mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0), _mm512_packus_epi16(lo, hi));
}

template <bool Partial>
inline void Store(uint8_t* p, __mmask64 m, __m512i v) {
    if (Partial) {
        _mm512_mask_storeu_epi8(p, m, v);
    } else {
        _mm512_storeu_si512(p, v);
    }
}
template <bool Partial>
inline void Store(uint8_t* p, __mmask64 m, __m256i v) {
    if (Partial) {
        _mm256_mask_storeu_epi8(p, static_cast<__mmask32>(m), v);
    } else {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
}

template <Kernel420 K, bool Partial>
inline void Step(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* cb, uint8_t* cr,
                 const Gathers<ShapeOf(K).src>& g, const Masks& m) {
    constexpr Kernel420Shape S = ShapeOf(K);
    Rgb a0, b0, a1, b1;  // row 0 and row 1, pixels 0..31 (a) and 32..63 (b)
    LoadRow<S.src, Partial>(s0, g, m, a0, b0);
    LoadRow<S.src, Partial>(s1, g, m, a1, b1);
    Store<Partial>(y0, m.y, PackBytes(Luma<S.fast>(a0), Luma<S.fast>(b0)));
    Store<Partial>(y1, m.y, PackBytes(Luma<S.fast>(a1), Luma<S.fast>(b1)));
    const Rgb sums = {BlockSums(a0.r, a1.r, b0.r, b1.r), BlockSums(a0.g, a1.g, b0.g, b1.g),
                      BlockSums(a0.b, a1.b, b0.b, b1.b)};
    __m512i vcb, vcr;
    ChromaV<S.fast>(sums, vcb, vcr);
    if constexpr (S.twoPlane) {
        Store<Partial>(cb, m.chroma, _mm512_or_si512(vcb, _mm512_slli_epi16(vcr, 8)));  // Cb, Cr pairs
    } else {
        const __m512i both = PackBytes(vcb, vcr);  // Cb in the low half, Cr in the high half
        Store<Partial>(cb, m.chroma, _mm512_castsi512_si256(both));
        Store<Partial>(cr, m.chroma, _mm512_extracti64x4_epi64(both, 1));
    }
}

struct Kernels {
    template <Kernel420 K>
    static void RowPair(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* cb, uint8_t* cr,
                        int width);
};

template <Kernel420 K>
void Kernels::RowPair(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* cb, uint8_t* cr,
                      int width) {
    constexpr Kernel420Shape S = ShapeOf(K);
    constexpr ptrdiff_t pitch = S.twoPlane ? 2 : 1;
    const int fast = FastColumns(width, S.fastBlock);
    const int whole = WholeColumns(width);
    const Gathers<S.src> g;
    auto px = [](int x) { return static_cast<ptrdiff_t>(x) * S.src.bytes; };
    auto cx = [](int x) { return static_cast<ptrdiff_t>(x / 2) * pitch; };
    int x = 0;
    const Masks all = MakeMasks(kStep, S.src.bytes, S.twoPlane);
    for (; x + kStep <= fast; x += kStep) {
        for (int k = 0; k < S.src.bytes; ++k) {
            const ptrdiff_t ahead = px(x) + kPrefetchBytes + 64 * k;
            if (ahead < px(fast)) {
                _mm_prefetch(reinterpret_cast<const char*>(s0 + ahead), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(s1 + ahead), _MM_HINT_T0);
            }
        }
        Step<K, false>(s0 + px(x), s1 + px(x), y0 + x, y1 + x, cb + cx(x), cr + cx(x), g, all);
    }
    if (x < fast) {
        const Masks m = MakeMasks(fast - x, S.src.bytes, S.twoPlane);
        Step<K, true>(s0 + px(x), s1 + px(x), y0 + x, y1 + x, cb + cx(x), cr + cx(x), g, m);
        x = fast;
    }
    Blocks420(S.exact, S.src, S.twoPlane, x, whole, s0, s1, y0, y1, cb, cr);
}
constexpr auto kRowPairs = KernelTable<Kernels>();

}  // namespace

RowPair420Fn Encode420RowPair(Kernel420 kernel) { return kRowPairs[static_cast<size_t>(kernel)]; }

}  // namespace moxcc::avx512
