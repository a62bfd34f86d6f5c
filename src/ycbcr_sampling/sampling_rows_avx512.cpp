// The byte rows on AVX-512 (F/BW/DQ/VL): 64-byte registers, unpacks and packs
// within 128-bit lanes with qword permutes to restore memory order, in-lane
// byte shuffles for the fixed orders; the same bytes as the base rows.
#include <cstddef>
#include <type_traits>

#include "common/pixel_io_avx512.h"
#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::avx512::sampling {
namespace {

#include "ycbcr_sampling/sampling_rows_avx512.inc"

// An in-lane byte shuffle repeating one 16-byte pattern of indices.
template <class Pattern>
[[gnu::always_inline]] inline __m512i LaneShuffle(__m512i v, Pattern p) {
    // _mm_setr_epi8 takes the lowest byte first, so p(j) is the source index of result byte j,
    // counted from the start of its own 16-byte lane. The shuffle cannot reach across lanes, so
    // only orders that stay inside a 16-byte group can be written this way. Indices must be 0 to
    // 15, since one with its top bit set would give a zero byte.
    return _mm512_shuffle_epi8(
        v, _mm512_broadcast_i32x4(_mm_setr_epi8(p(0), p(1), p(2), p(3), p(4), p(5), p(6), p(7), p(8), p(9), p(10),
                                                p(11), p(12), p(13), p(14), p(15))));
}
[[gnu::always_inline]] inline __m512i SwapInWords(__m512i v) {
    // i ^ 1 pairs index 0 with 1, 2 with 3 and so on, so bytes 6 and 7 of a lane trade places and
    // no byte leaves its word.
    return LaneShuffle(v, [](int i) { return static_cast<char>(i ^ 1); });
}

// Two rounds of interleaving build the packed order. The first makes chroma pairs c0 e0 c1 e1, the
// second puts a luma byte before each chroma byte, giving y0 c0 y1 e0. A block of 64 pixel pairs
// takes 64 bytes of each chroma row and 128 of luma and fills four registers. Kind affects the
// stores alone, so both variants produce the same bytes.
template <class Kind>
void JoinYC422Rows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *y = s[0], *c = s[1], *e = s[2];
    uint8_t* o = d[0];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            // W separates whole blocks from the masked rest at compile time. In the rest, the
            // counts passed on are what remains from each address and may be zero or negative.
            // With m = 10 the luma loads get 20 and -44 and the stores 40, -24, -88 and -152, so a
            // count below 1 has to mean that nothing is touched. The other kernels here rely on
            // the same rule.
            constexpr bool W = decltype(whole)::value;
            __m512i ce0, ce1, o0, o1, o2, o3;
            Zip8(Load<W>(c + i, m), Load<W>(e + i, m), ce0, ce1);
            // ce0 holds the chroma of the first 32 pixel pairs, which matches the first 64 luma
            // bytes, and ce1 that of the next 32. Crossing them would attach chroma to the wrong
            // pixels.
            Zip8(Load<W>(y + 2 * i, 2 * m), ce0, o0, o1);
            Zip8(Load<W>(y + 2 * i + 64, 2 * m - 64), ce1, o2, o3);
            uint8_t* p = o + 4 * i;
            Store<W, Kind>(p, o0, 4 * m);
            Store<W, Kind>(p + 64, o1, 4 * m - 64);
            Store<W, Kind>(p + 128, o2, 4 * m - 128);
            Store<W, Kind>(p + 192, o3, 4 * m - 192);
        });
}

// Works like JoinYC422Rows with one more step, which repeats each chroma pair so that four luma
// bytes share it. A block of 64 quads reads 256 luma bytes and 64 of each chroma row and writes
// 512 bytes.
template <class Kind>
void JoinYC411Rows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *y = s[0], *c = s[1], *e = s[2];
    uint8_t* o = d[0];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i ce[2], cc[4], out[8];
            // Pairing the two chroma rows first lets the next step duplicate them as 16-bit units,
            // so c and e stay adjacent: c0 e0 c0 e0 c1 e1 c1 e1.
            Zip8(Load<W>(c + i, m), Load<W>(e + i, m), ce[0], ce[1]);
            Zip16(ce[0], ce[0], cc[0], cc[1]);  // each chroma pair twice: two pixel pairs
            Zip16(ce[1], ce[1], cc[2], cc[3]);
            for (int k = 0; k < 4; ++k) {
                // Each round handles 16 quads: 64 luma bytes meet the 64 bytes of doubled chroma
                // in cc[k] and become 128 packed bytes.
                Zip8(Load<W>(y + 4 * i + 64 * k, 4 * m - 64 * k), cc[k], out[2 * k], out[2 * k + 1]);
            }
            // With m = 20 in the rest, 160 bytes are due: registers 0 and 1 go out whole, register
            // 2 gives 32 bytes, and the others have counts of -32 and below.
            for (int k = 0; k < 8; ++k) Store<W, Kind>(o + 8 * i + 64 * k, out[k], 8 * m - 64 * k);
        });
}

// The chroma arrives already paired, so the first interleave of JoinYC411Rows falls away. The
// block is 32 quads because one register then holds exactly its 64 chroma bytes; 128 luma bytes go
// in and 256 packed bytes come out.
template <class Kind>
void JoinYPairs411Rows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *y = s[0], *uv = s[1];
    uint8_t* o = d[0];
    Blocks<32>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i cc0, cc1, o0, o1, o2, o3;
            const __m512i pairs = Load<W>(uv + 2 * i, 2 * m);
            // Interleaving the register with itself by words writes each pair twice in a row, once
            // for each half of the quad.
            Zip16(pairs, pairs, cc0, cc1);
            Zip8(Load<W>(y + 4 * i, 4 * m), cc0, o0, o1);
            Zip8(Load<W>(y + 4 * i + 64, 4 * m - 64), cc1, o2, o3);
            uint8_t* p = o + 8 * i;
            Store<W, Kind>(p, o0, 8 * m);
            Store<W, Kind>(p + 64, o1, 8 * m - 64);
            Store<W, Kind>(p + 128, o2, 8 * m - 128);
            Store<W, Kind>(p + 192, o3, 8 * m - 192);
        });
}

// Luma from the even bytes (kLumaOdd: the odd ones) of packed 4:2:2, chroma
// split from the others.
template <bool kLumaOdd>
void Split422Rows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    uint8_t *y = d[0], *c = d[1], *e = d[2];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i x[4];
            // All four source registers are read before any of the three destination rows is
            // written in this block.
            for (int k = 0; k < 4; ++k) x[k] = Load<W>(p + 4 * i + 64 * k, 4 * m - 64 * k);
            // The flag is a template constant, so each choice is settled at compile time. For
            // bytes y0 c0 y1 e0 the even bytes are luma; for c0 y0 e0 y1 the odd ones are.
            const __m512i y0 = kLumaOdd ? Odds8(x[0], x[1]) : Evens8(x[0], x[1]);
            const __m512i y1 = kLumaOdd ? Odds8(x[2], x[3]) : Evens8(x[2], x[3]);
            const __m512i k0 = kLumaOdd ? Evens8(x[0], x[1]) : Odds8(x[0], x[1]);
            const __m512i k1 = kLumaOdd ? Evens8(x[2], x[3]) : Odds8(x[2], x[3]);
            Store<W>(y + 2 * i, y0, 2 * m);
            Store<W>(y + 2 * i + 64, y1, 2 * m - 64);
            // k0 and k1 hold the chroma still interleaved as c0 e0 c1 e1, so a second even and odd
            // split separates the two rows, 64 bytes each for a whole block.
            Store<W>(c + i, Evens8(k0, k1), m);
            Store<W>(e + i, Odds8(k0, k1), m);
        });
}

// Halves the chroma horizontally by dropping, not averaging: of the 8 packed bytes of a quad, the
// chroma of the first pixel pair is kept and that of the second is lost. With luma on the even
// bytes, s[1] and s[3] survive while s[5] and s[7] do not. All four luma bytes are kept.
template <bool kLumaOdd>
void Split422To411Rows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    uint8_t *y = d[0], *c = d[1], *e = d[2];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i k[4];
            // Each round turns 128 packed bytes, 16 quads, into 64 luma bytes, which are stored at
            // once, and 64 chroma bytes, which wait in k[r] because the chroma rows need all four
            // rounds to fill a register.
            for (int r = 0; r < 4; ++r) {
                const __m512i x0 = Load<W>(p + 8 * i + 128 * r, 8 * m - 128 * r);
                const __m512i x1 = Load<W>(p + 8 * i + 128 * r + 64, 8 * m - 128 * r - 64);
                Store<W>(y + 4 * i + 64 * r, kLumaOdd ? Odds8(x0, x1) : Evens8(x0, x1), 4 * m - 64 * r);
                k[r] = kLumaOdd ? Evens8(x0, x1) : Odds8(x0, x1);
            }
            // The chroma pairs of the even pixel pairs: the even words.
            const __m512i ev0 = Evens16(k[0], k[1]), ev1 = Evens16(k[2], k[3]);
            // Each word of ev0 and ev1 is one kept pair, c in its low byte and e in its high byte,
            // so the byte split yields one byte per quad for each row.
            Store<W>(c + i, Evens8(ev0, ev1), m);
            Store<W>(e + i, Odds8(ev0, ev1), m);
        });
}

// Same reduction as Split422To411Rows, with the kept chroma left interleaved in one row. Stopping
// at pairs means 32 quads already fill a chroma register, hence the smaller block.
template <class Kind>
void SplitYC422To411PairsRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    uint8_t *y = d[0], *cd = d[1];
    Blocks<32>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i k[2];
            for (int r = 0; r < 2; ++r) {
                const __m512i x0 = Load<W>(p + 8 * i + 128 * r, 8 * m - 128 * r);
                const __m512i x1 = Load<W>(p + 8 * i + 128 * r + 64, 8 * m - 128 * r - 64);
                // Luma is stored without Kind, so it does not follow the streaming choice; only
                // the chroma store below does.
                Store<W>(y + 4 * i + 64 * r, Evens8(x0, x1), 4 * m - 64 * r);
                k[r] = Odds8(x0, x1);
            }
            // The even words are the chroma pairs of the first pixel pair in each quad. They are
            // already in c, e order and need no byte split.
            Store<W, Kind>(cd + 2 * i, Evens16(k[0], k[1]), 2 * m);
        });
}

// A fixed byte order within 4-byte groups, four registers a block; every
// block is loaded before it is stored, so the row may be converted in place.
template <class Kind, class Shuffle>
[[gnu::always_inline]] inline void Reorder(const uint8_t* p, uint8_t* o, ptrdiff_t bytes, Shuffle shuffle) {
    // Counts bytes, not pixels. Running in place works for identical pointers but not for shifted
    // overlap: with o = p + 4, storing the first 256 bytes would overwrite the start of the next
    // block before it is loaded. In the rest, the shuffle must not draw on bytes past the count,
    // so callers pass a multiple of the group they reorder.
    Blocks<256>(
        bytes, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i x[4];
            for (int k = 0; k < 4; ++k) x[k] = Load<W>(p + i + 64 * k, m - 64 * k);
            for (int k = 0; k < 4; ++k) Store<W, Kind>(o + i + 64 * k, shuffle(x[k]), m - 64 * k);
        });
}

[[gnu::always_inline]] inline __m512i ExchangeChromaInPairs(__m512i v) {
    // Even indices, the luma, stay put. For odd ones 4 - i % 4 swaps 1 and 3 within the group of
    // four that i & ~3 selects: index 1 gives 3, 3 gives 1, 5 gives 7 and 7 gives 5.
    return LaneShuffle(v, [](int i) { return static_cast<char>(i % 2 ? (i & ~3) | (4 - i % 4) : i); });
}

}  // namespace

// n counts the bytes of one source row, so the destination must hold 2n. Nothing requires the
// sources to differ, as both are only read.
void Interleave2(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *a = s[0], *b = s[1];
    uint8_t* ab = d[0];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i lo, hi;
            Zip8(Load<W>(a + i, m), Load<W>(b + i, m), lo, hi);
            Store<W>(ab + 2 * i, lo, 2 * m);
            Store<W>(ab + 2 * i + 64, hi, 2 * m - 64);
        });
}

// Reads 2n bytes and sends the even positions to the first row and the odd ones to the second,
// undoing Interleave2.
void Deinterleave2(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* ab = s[0];
    uint8_t *a = d[0], *b = d[1];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const __m512i x0 = Load<W>(ab + 2 * i, 2 * m), x1 = Load<W>(ab + 2 * i + 64, 2 * m - 64);
            Store<W>(a + i, Evens8(x0, x1), m);
            Store<W>(b + i, Odds8(x0, x1), m);
        });
}

// n counts output bytes. The load covers whole byte pairs, so the source row must hold 2n bytes,
// including the final odd byte that is then discarded.
void EvenBytes(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    uint8_t* e = d[0];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            Store<W>(e + i, Evens8(Load<W>(p + 2 * i, 2 * m), Load<W>(p + 2 * i + 64, 2 * m - 64)), m);
        });
}

// Mirrors EvenBytes with the other half of each pair: for n = 3 it reads six bytes and keeps those
// at 1, 3 and 5.
void OddBytes(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    uint8_t* o = d[0];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            Store<W>(o + i, Odds8(Load<W>(p + 2 * i, 2 * m), Load<W>(p + 2 * i + 64, 2 * m - 64)), m);
        });
}

// Both sources are read as n pairs, 2n bytes each, though only their even bytes reach the result.
// Both inputs and the output have the same length, so one register of each makes a block.
void InterleaveEvenBytes(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *a = s[0], *b = s[1];
    uint8_t* ab = d[0];
    Blocks<32>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            // Word i: a's byte 2i low, b's byte 2i high.
            const __m512i lo = Load<W>(a + 2 * i, 2 * m), hi = _mm512_slli_epi16(Load<W>(b + 2 * i, 2 * m), 8);
            // The mask has its odd bits set, and a set bit selects hi. The shift has moved b's
            // even bytes to those odd positions, so they replace a's unwanted odd bytes: a0 b0 a2
            // b2.
            Store<W>(ab + 2 * i, _mm512_mask_blend_epi8(0xAAAAAAAAAAAAAAAAull, lo, hi), 2 * m);
        });
}

// Interleaves bytes within the pairs a, b and c, d first, then the resulting words, so each group
// of four comes out as a0 b0 c0 d0. The order of s[0] to s[3] is the byte order of the result.
void Interleave4(const uint8_t* const* s, uint8_t* const* d, int n) {
    uint8_t* o = d[0];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i ab0, ab1, cd0, cd1, out[4];
            Zip8(Load<W>(s[0] + i, m), Load<W>(s[1] + i, m), ab0, ab1);
            Zip8(Load<W>(s[2] + i, m), Load<W>(s[3] + i, m), cd0, cd1);
            // ab0 and cd0 cover samples 0 to 31 of the block, ab1 and cd1 samples 32 to 63, so the
            // four registers are already in memory order.
            Zip16(ab0, cd0, out[0], out[1]);
            Zip16(ab1, cd1, out[2], out[3]);
            for (int k = 0; k < 4; ++k) Store<W>(o + 4 * i + 64 * k, out[k], 4 * m - 64 * k);
        });
}

// Undoes Interleave4 in reverse order, words first and bytes second. A block of 64 groups reads
// 256 bytes and fills one register for each destination row.
void Deinterleave4(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i x[4];
            for (int k = 0; k < 4; ++k) x[k] = Load<W>(p + 4 * i + 64 * k, 4 * m - 64 * k);
            // In a0 b0 c0 d0 a1 b1 c1 d1 the even words are a0 b0 and a1 b1, the odd ones c0 d0
            // and c1 d1.
            const __m512i ab0 = Evens16(x[0], x[1]), cd0 = Odds16(x[0], x[1]);
            const __m512i ab1 = Evens16(x[2], x[3]), cd1 = Odds16(x[2], x[3]);
            Store<W>(d[0] + i, Evens8(ab0, ab1), m);
            Store<W>(d[1] + i, Odds8(ab0, ab1), m);
            Store<W>(d[2] + i, Evens8(cd0, cd1), m);
            Store<W>(d[3] + i, Odds8(cd0, cd1), m);
        });
}

// Transposes 2x2 byte groups: p0 p1 over q0 q1 becomes p0 q0 over p1 q1. Zipping words gives p0 p1
// q0 q1, whose even bytes form the first output row and whose odd bytes form the second.
void InterleavePairRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *p = s[0], *q = s[1];
    uint8_t *e = d[0], *o = d[1];
    Blocks<32>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i t0, t1;  // the pairs of p and q alternating
            Zip16(Load<W>(p + 2 * i, 2 * m), Load<W>(q + 2 * i, 2 * m), t0, t1);
            Store<W>(e + 2 * i, Evens8(t0, t1), 2 * m);
            Store<W>(o + 2 * i, Odds8(t0, t1), 2 * m);
        });
}

// A 2x2 transpose is its own inverse, so this yields the same bytes as InterleavePairRows would
// for the same inputs. It only gets there the other way round, zipping bytes and then splitting
// words.
void DeinterleavePairRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *e = s[0], *o = s[1];
    uint8_t *p = d[0], *q = d[1];
    Blocks<32>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i t0, t1;  // e0 o0 e1 o1 ...: p's pairs are its even words, q's the odd ones
            Zip8(Load<W>(e + 2 * i, 2 * m), Load<W>(o + 2 * i, 2 * m), t0, t1);
            Store<W>(p + 2 * i, Evens16(t0, t1), 2 * m);
            Store<W>(q + 2 * i, Odds16(t0, t1), 2 * m);
        });
}

void DoublePairs(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* uv = s[0];
    uint8_t *u = d[0], *v = d[1];
    Blocks<32>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const __m512i x = Load<W>(uv + 2 * i, 2 * m);
            // Clearing the low bit gives the indices 0 0 2 2 4 4, so each even byte is written
            // twice; setting it below gives 1 1 3 3 5 5. A pair never leaves its word, so an
            // in-lane shuffle is enough and one load serves both rows.
            Store<W>(u + 2 * i, LaneShuffle(x, [](int k) { return static_cast<char>(k & ~1); }), 2 * m);
            Store<W>(v + 2 * i, LaneShuffle(x, [](int k) { return static_cast<char>(k | 1); }), 2 * m);
        });
}

void JoinYC422(const uint8_t* const* s, uint8_t* const* d, int n) { JoinYC422Rows<Plain>(s, d, n); }
void JoinYC422Streaming(const uint8_t* const* s, uint8_t* const* d, int n) { JoinYC422Rows<Streamed>(s, d, n); }

// Takes the same inputs as JoinYC422 but puts chroma on the even bytes.
void JoinCY422(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *y = s[0], *c = s[1], *e = s[2];
    uint8_t* o = d[0];
    Blocks<64>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            __m512i ce0, ce1, out[4];
            Zip8(Load<W>(c + i, m), Load<W>(e + i, m), ce0, ce1);
            // The operand order of Zip8 decides the layout: with chroma first the result is c0 y0
            // e0 y1. Swapping the two arguments would produce the JoinYC422 order instead.
            Zip8(ce0, Load<W>(y + 2 * i, 2 * m), out[0], out[1]);
            Zip8(ce1, Load<W>(y + 2 * i + 64, 2 * m - 64), out[2], out[3]);
            for (int k = 0; k < 4; ++k) Store<W>(o + 4 * i + 64 * k, out[k], 4 * m - 64 * k);
        });
}

void JoinYC411(const uint8_t* const* s, uint8_t* const* d, int n) { JoinYC411Rows<Plain>(s, d, n); }
void JoinYC411Streaming(const uint8_t* const* s, uint8_t* const* d, int n) { JoinYC411Rows<Streamed>(s, d, n); }
void JoinYPairs411(const uint8_t* const* s, uint8_t* const* d, int n) { JoinYPairs411Rows<Plain>(s, d, n); }
void JoinYPairs411Streaming(const uint8_t* const* s, uint8_t* const* d, int n) { JoinYPairs411Rows<Streamed>(s, d, n); }

void SplitYC422(const uint8_t* const* s, uint8_t* const* d, int n) { Split422Rows<false>(s, d, n); }
// The true argument says that luma sits on the odd bytes, so the packed order read here is c0 y0
// e0 y1.
void SplitCY422(const uint8_t* const* s, uint8_t* const* d, int n) { Split422Rows<true>(s, d, n); }

// Chroma stays interleaved in one row but in the opposite order. The odd bytes of y0 c0 y1 e0 are
// c0 e0, and the swap within words makes them e0 c0, so s[3] lands before s[1]. The count 2 * m is
// even, so the swap never needs a byte from beyond the rest.
void SplitYC422Exchanged(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    uint8_t *y = d[0], *dc = d[1];
    Blocks<32>(
        n, [&](auto whole, ptrdiff_t i, ptrdiff_t m) __attribute__((always_inline)) {
            constexpr bool W = decltype(whole)::value;
            const __m512i x0 = Load<W>(p + 4 * i, 4 * m), x1 = Load<W>(p + 4 * i + 64, 4 * m - 64);
            Store<W>(y + 2 * i, Evens8(x0, x1), 2 * m);
            Store<W>(dc + 2 * i, SwapInWords(Odds8(x0, x1)), 2 * m);
        });
}

void SplitYC422To411(const uint8_t* const* s, uint8_t* const* d, int n) { Split422To411Rows<false>(s, d, n); }
void SplitCY422To411(const uint8_t* const* s, uint8_t* const* d, int n) { Split422To411Rows<true>(s, d, n); }
void SplitYC422To411Pairs(const uint8_t* const* s, uint8_t* const* d, int n) {
    SplitYC422To411PairsRows<Plain>(s, d, n);
}
void SplitYC422To411PairsStreaming(const uint8_t* const* s, uint8_t* const* d, int n) {
    SplitYC422To411PairsRows<Streamed>(s, d, n);
}

void SwapBytesInWords(const uint8_t* const* s, uint8_t* const* d, int n) {
    // n counts words, so 2n bytes are passed. Widening n before the multiplication keeps the byte
    // count from overflowing int.
    Reorder<Plain>(
        s[0], d[0], 2 * ptrdiff_t{n}, [](__m512i v) __attribute__((always_inline)) { return SwapInWords(v); });
}
void ExchangeChroma422(const uint8_t* const* s, uint8_t* const* d, int n) {
    // Each pixel pair is 4 bytes, and the product is formed in ptrdiff_t because 4 * n would
    // overflow int from n = 536870912 on.
    Reorder<Plain>(
        s[0], d[0], 4 * ptrdiff_t{n},
        [](__m512i v) __attribute__((always_inline)) { return ExchangeChromaInPairs(v); });
}
void ExchangeChroma422Streaming(const uint8_t* const* s, uint8_t* const* d, int n) {
    Reorder<Streamed>(
        s[0], d[0], 4 * ptrdiff_t{n},
        [](__m512i v) __attribute__((always_inline)) { return ExchangeChromaInPairs(v); });
}

void CopyBytes(const uint8_t* const* s, uint8_t* const* d, int n) {
    // With the identity as its shuffle, Reorder becomes a plain copy. No byte moves within its
    // register, so n may be any count here, odd ones included.
    Reorder<Plain>(
        s[0], d[0], n, [](__m512i v) __attribute__((always_inline)) { return v; });
}

}  // namespace moxcc::avx512::sampling
