// AVX-512 kernels of the packed 4:2:2 encoders.
//
// The 16-bit pair form runs in 512-bit vectors of 32 words, one pixel per
// word, each sample held as x << 8 (so the luma terms are plain unsigned
// high-half products). The two words of a pair share a dword; the pair sums
// come from adding the dword's halves, so both words carry the sums, the even
// word weighted for the first chroma byte of the group and the odd word for
// the second. A word of output is Y in its low byte and the high byte of
// 2T + 0x8080 in its high byte: Y C1 for the first pixel, Y C3 for the second.
//
// Edges use masked loads and stores: no byte outside the row is touched.
#include "common/pixel_io_avx512.h"

#include <cstddef>

#include "ycbcr_encode/ycbcr422_packed_forms.h"


namespace moxcc::avx512 {

using namespace moxcc::ycbcr_encode;

namespace {

struct PairConstants {
    __m512i yR, yG, yB, yOffset;  // halved Y weights, Y offset
    __m512i cR, cG, cB;           // chroma weights: even word first byte, odd word second
    __m512i chromaBias;           // 0x8080

    explicit PairConstants(bool crFirst) {
        const Weights& w = Bt601Video.yHalf;
        yR = _mm512_set1_epi16(static_cast<short>(w.r));
        yG = _mm512_set1_epi16(static_cast<short>(w.g));
        yB = _mm512_set1_epi16(static_cast<short>(w.b));
        yOffset = _mm512_set1_epi16(static_cast<short>(Bt601Video.yOffset16));
        const Weights& c1 = FirstChroma(crFirst);
        const Weights& c3 = SecondChroma(crFirst);
        cR = Alternate(c1.r, c3.r);
        cG = Alternate(c1.g, c3.g);
        cB = Alternate(c1.b, c3.b);
        chromaBias = _mm512_set1_epi16(static_cast<short>(kPairChromaBias16));
    }
    static __m512i Alternate(int32_t even, int32_t odd) {
        return _mm512_set1_epi32(static_cast<int>((static_cast<uint32_t>(odd) << 16) | (static_cast<uint32_t>(even) & 0xFFFF)));
    }
};

// 64 times the pair sum, in both words of the pair.
inline __m512i PairSum64(__m512i x256) {
    const __m512i x64 = _mm512_srli_epi16(x256, 2);
    return _mm512_add_epi16(x64, _mm512_ror_epi32(x64, 16));
}

// 32 pixels (samples as x << 8, pairs in dwords) to 32 output words.
inline __m512i EncodePairs(__m512i r, __m512i g, __m512i b, const PairConstants& k) {
    __m512i y = _mm512_add_epi16(_mm512_mulhi_epu16(r, k.yR), _mm512_mulhi_epu16(g, k.yG));
    y = _mm512_add_epi16(y, _mm512_mulhi_epu16(b, k.yB));
    y = _mm512_srli_epi16(_mm512_add_epi16(y, k.yOffset), 7);
    __m512i t = _mm512_add_epi16(_mm512_mulhi_epi16(PairSum64(r), k.cR), _mm512_mulhi_epi16(PairSum64(g), k.cG));
    t = _mm512_add_epi16(t, _mm512_mulhi_epi16(PairSum64(b), k.cB));
    const __m512i c = _mm512_add_epi16(_mm512_add_epi16(t, t), k.chromaBias);
    return _mm512_mask_blend_epi8(0xAAAAAAAAAAAAAAAAull, y, c);
}


// --- interleaved sources ---------------------------------------------------------
//
// Each 128-bit lane gathers four pixels: one shuffle yields the R and G words
// of the four, another the B words. Two source vectors (pixels 0..15 and
// 16..31) are joined by 64-bit unpacks, so lane L holds pixels 4L..4L+3 and
// 16+4L..16+4L+3; one qword permute restores pixel order before the store.

// Shuffle controls for four pixels at the start of a lane: the odd byte of
// word j takes the byte at the pixel's start (words 0..3, and 4..7 again);
// the even bytes are zero. Adding a sample's byte offset picks the sample.
alignas(16) constexpr uint8_t kPixelStarts3[16] = {0x80, 0, 0x80, 3, 0x80, 6, 0x80, 9,
                                                   0x80, 0, 0x80, 3, 0x80, 6, 0x80, 9};
alignas(16) constexpr uint8_t kPixelStarts4[16] = {0x80, 0, 0x80, 4, 0x80, 8, 0x80, 12,
                                                   0x80, 0, 0x80, 4, 0x80, 8, 0x80, 12};

// `byte` in the odd bytes of a qword, zero in the even ones.
inline long long OddBytes(int byte) { return static_cast<long long>(0x0100010001000100ull * static_cast<unsigned>(byte)); }

struct InterleavedConstants {
    __m512i rgShuffle, bShuffle;  // R words then G words; B words then zero
    __m512i toPixelOrder;
    // Dwords bringing 12 bytes (four 3-byte pixels) into each lane.
    __m512i lowSpread, highSpread;

    explicit InterleavedConstants(const InterleavedFormat& f) {
        const __m128i starts = _mm_load_si128(reinterpret_cast<const __m128i*>(f.pixelBytes == 4 ? kPixelStarts4 : kPixelStarts3));
        // The B control's upper words stay 0x80 (zero): only its low qword gets an offset.
        const __m128i bStarts = _mm_unpacklo_epi64(starts, _mm_set1_epi8(static_cast<char>(0x80)));
        rgShuffle = _mm512_broadcast_i32x4(_mm_add_epi8(starts, _mm_set_epi64x(OddBytes(f.gByte), OddBytes(f.rByte))));
        bShuffle = _mm512_broadcast_i32x4(_mm_add_epi8(bStarts, _mm_set_epi64x(0, OddBytes(f.bByte))));
        toPixelOrder = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
        lowSpread = _mm512_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0);
        highSpread = _mm512_setr_epi32(12, 13, 14, 0, 15, 16, 17, 0, 18, 19, 20, 0, 21, 22, 23, 0);
    }
};

// a: pixels 0..15, b: pixels 16..31, four per lane at the lane's start.
inline __m512i EncodeGathered(__m512i a, __m512i b, const InterleavedConstants& ic, const PairConstants& k) {
    const __m512i rgA = _mm512_shuffle_epi8(a, ic.rgShuffle);
    const __m512i rgB = _mm512_shuffle_epi8(b, ic.rgShuffle);
    const __m512i bA = _mm512_shuffle_epi8(a, ic.bShuffle);
    const __m512i bB = _mm512_shuffle_epi8(b, ic.bShuffle);
    const __m512i r = _mm512_unpacklo_epi64(rgA, rgB);
    const __m512i g = _mm512_unpackhi_epi64(rgA, rgB);
    const __m512i bl = _mm512_unpacklo_epi64(bA, bB);
    return _mm512_permutexvar_epi64(ic.toPixelOrder, EncodePairs(r, g, bl, k));
}

// Up to 32 pixels (n even) of 3-byte source to their 64 output bytes.
inline __m512i Block3(const uint8_t* src, int n, const InterleavedConstants& ic, const PairConstants& k) {
    __m512i lo, hi;
    if (n == 32) {
        lo = _mm512_loadu_si512(src);
        hi = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 64)));
    } else {
        const int bytes = 3 * n;
        lo = _mm512_maskz_loadu_epi8(FirstBytes(bytes), src);
        hi = bytes > 64 ? _mm512_maskz_loadu_epi8(FirstBytes(bytes - 64), src + 64) : _mm512_setzero_si512();
    }
    const __m512i a = _mm512_permutexvar_epi32(ic.lowSpread, lo);
    const __m512i b = _mm512_permutex2var_epi32(lo, ic.highSpread, hi);
    return EncodeGathered(a, b, ic, k);
}

// Up to 32 pixels (n even) of 4-byte source to their 64 output bytes.
inline __m512i Block4(const uint8_t* src, int n, const InterleavedConstants& ic, const PairConstants& k) {
    __m512i a, b;
    if (n == 32) {
        a = _mm512_loadu_si512(src);
        b = _mm512_loadu_si512(src + 64);
    } else {
        a = _mm512_maskz_loadu_epi32(FirstDwords(n), src);
        b = n > 16 ? _mm512_maskz_loadu_epi32(FirstDwords(n - 16), src + 64)
                   : _mm512_setzero_si512();
    }
    return EncodeGathered(a, b, ic, k);
}

// Blocks of 32 pixels, the last one masked. A destination at a multiple of 4
// takes a first block of the pairs up to a 64-byte boundary (PixelsToLine of
// its four-byte groups), so every whole block after it stores one whole line
// (kind K).
template <int kPixelBytes, LineStore K>
void InterleavedPairs(const uint8_t* src, uint8_t* dst, int pairPixels, const InterleavedFormat& f) {
    const InterleavedConstants ic(f);
    const PairConstants k(f.crFirst);
    const int groups = PixelsToLine<4>(dst);
    LineSteps<32>(0, pairPixels, groups >= 0 ? 2 * groups : 0, [&](ptrdiff_t x, int n) {
        const uint8_t* s = src + x * kPixelBytes;
        const __m512i out = kPixelBytes == 4 ? Block4(s, n, ic, k) : Block3(s, n, ic, k);
        uint8_t* d = dst + 2 * x;
        if (n == 32 && groups >= 0) StoreLine<K>(d, out);
        else if (n == 32) _mm512_storeu_si512(d, out);
        else _mm512_mask_storeu_epi16(d, FirstWords(n), out);
    });
}

// --- planes ------------------------------------------------------------------------
//
// 64 pixels per step: unpacking each plane's bytes above zero bytes yields
// x << 8 words, lane L of the low half holding pixels 16L..16L+7 and of the
// high half 16L+8..16L+15; two qword permutes restore pixel order.

inline void PlanesBlock(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* dst, int n,
                        const PairConstants& k) {
    const __mmask64 m = FirstBytes(n);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i rv = n == 64 ? _mm512_loadu_si512(r) : _mm512_maskz_loadu_epi8(m, r);
    const __m512i gv = n == 64 ? _mm512_loadu_si512(g) : _mm512_maskz_loadu_epi8(m, g);
    const __m512i bv = n == 64 ? _mm512_loadu_si512(b) : _mm512_maskz_loadu_epi8(m, b);
    const __m512i lo = EncodePairs(_mm512_unpacklo_epi8(zero, rv), _mm512_unpacklo_epi8(zero, gv),
                                   _mm512_unpacklo_epi8(zero, bv), k);
    const __m512i hi = EncodePairs(_mm512_unpackhi_epi8(zero, rv), _mm512_unpackhi_epi8(zero, gv),
                                   _mm512_unpackhi_epi8(zero, bv), k);
    const __m512i first = _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), hi);
    const __m512i second = _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15), hi);
    if (n == 64) {
        _mm512_storeu_si512(dst, first);
        _mm512_storeu_si512(dst + 64, second);
    } else {
        _mm512_mask_storeu_epi16(dst, FirstWords(n), first);
        if (n > 32) _mm512_mask_storeu_epi16(dst + 64, FirstWords(n - 32), second);
    }
}

}  // namespace

namespace {

template <LineStore K>
void InterleavedRow(const uint8_t* src, uint8_t* dst, int width, const InterleavedFormat& f) {
    const int pairs = InterleavedPairPixels(width);
    if (f.pixelBytes == 4) {
        InterleavedPairs<4, K>(src, dst, pairs, f);
    } else {
        InterleavedPairs<3, K>(src, dst, pairs, f);
    }
    StoreInterleavedLone(src, dst, width, f);
}

}  // namespace

void Packed422InterleavedRow(const uint8_t* src, uint8_t* dst, int width, const InterleavedFormat& f) {
    InterleavedRow<LineStore::kAligned>(src, dst, width, f);
}
void Packed422InterleavedRowStreaming(const uint8_t* src, uint8_t* dst, int width, const InterleavedFormat& f) {
    InterleavedRow<LineStore::kStreaming>(src, dst, width, f);
}

void Packed422PlanesRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* dst, int width,
                        bool crFirst) {
    const int run = PlanesVectorRunPixels(width);
    const PairConstants k(crFirst);
    // The 16-bit run in blocks of 64 and one masked block; the run's length,
    // not the block size, decides which pixels take the 16-bit form.
    for (int x = 0; x < run;) {
        const int n = run - x < 64 ? run - x : 64;
        PlanesBlock(r + x, g + x, b + x, dst + 2 * static_cast<ptrdiff_t>(x), n, k);
        x += n;
    }
    const int pairs = PlanesPairPixels(width);
    for (int x = run; x < pairs; x += 2) {
        StorePairExact(dst + 2 * static_cast<ptrdiff_t>(x), {r[x], g[x], b[x]}, {r[x + 1], g[x + 1], b[x + 1]},
                       crFirst);
    }
    StorePlanesLone(r, g, b, dst, width, crFirst);
}

}  // namespace moxcc::avx512
