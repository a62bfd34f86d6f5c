// AVX-512 helpers of the YUV 4:2:0 kernels: the 64-pixel column steps of a
// row and their masks, the split of 64 interleaved three-byte pixels into
// three 64-byte channel vectors (and back) in pixel order, and the word and
// block packing shared by the kernels. Include only from *_avx512.cpp files.
#pragma once

#include "common/intrinsics.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace moxcc::avx512 {
// Unnamed namespace: each AVX-512 translation unit keeps its own copy.
namespace {

// The low `n` bits (n clamped to 0..64).
inline __mmask64 LowBits(ptrdiff_t n) {
    return n >= 64 ? ~__mmask64{0} : n <= 0 ? __mmask64{0} : (__mmask64{1} << n) - 1;
}

// Loads and stores of the bytes of a mask. Byte-masked accesses are far
// slower than plain ones on some processors, so full masks take plain ones.
inline __m512i Load64(const void* p, __mmask64 m) {
    return m == ~__mmask64{0} ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(m, p);
}
inline void Store64(void* p, __mmask64 m, __m512i v) {
    if (m == ~__mmask64{0}) _mm512_storeu_si512(p, v);
    else _mm512_mask_storeu_epi8(p, m, v);
}
inline __m256i Load32(const void* p, __mmask32 m) {
    return m == ~__mmask32{0} ? _mm256_loadu_si256(static_cast<const __m256i*>(p)) : _mm256_maskz_loadu_epi8(m, p);
}
inline void Store32(void* p, __mmask32 m, __m256i v) {
    if (m == ~__mmask32{0}) _mm256_storeu_si256(static_cast<__m256i*>(p), v);
    else _mm256_mask_storeu_epi8(p, m, v);
}
// Sixteen 32-bit lanes.
inline void Store64Dwords(void* p, __mmask16 m, __m512i v) {
    if (m == __mmask16(0xffff)) _mm512_storeu_si512(p, v);
    else _mm512_mask_storeu_epi32(p, m, v);
}

// Masks of the three 64-byte parts of `pixels` (0..64) three-byte pixels.
struct Rgb64Masks {
    __mmask64 part[3];
};
inline Rgb64Masks Rgb64MasksFor(int pixels) {
    const int bytes = 3 * pixels;
    return {{LowBits(bytes), LowBits(bytes - 64), LowBits(bytes - 128)}};
}
inline constexpr Rgb64Masks kRgb64Full = {{~__mmask64{0}, ~__mmask64{0}, ~__mmask64{0}}};

// Masks of one step of `pixels` (even, 0..64) pixels of a row pair.
struct StepMasks {
    __mmask64 y;          // one byte per pixel
    __mmask32 uv;         // one byte per block
    Rgb64Masks rgb;       // three bytes per pixel
    __mmask64 quad[4];    // four bytes per pixel, per 64-byte part
    __mmask16 quadDw[4];  // the same as 32-bit lanes
};
inline StepMasks StepMasksFor(int pixels) {
    StepMasks m{LowBits(pixels), static_cast<__mmask32>(LowBits(pixels / 2)), Rgb64MasksFor(pixels), {}, {}};
    for (int q = 0; q < 4; ++q) {
        m.quad[q] = LowBits(4 * (pixels - 16 * q));
        m.quadDw[q] = static_cast<__mmask16>(LowBits(pixels - 16 * q));
    }
    return m;
}

// Columns 0..pixels-1 of a row in steps of 64 pixels, the last one masked;
// made once per call, before the row loop.
class ColumnSteps {
public:
    explicit ColumnSteps(int pixels) : pixels_(pixels), full_(StepMasksFor(64)), last_(StepMasksFor(pixels % 64)) {}
    // Calls step(x, masks) for every step.
    template <class Step>
    void ForEach(Step step) const {
        int x = 0;
        for (; pixels_ - x >= 64; x += 64) step(x, full_);
        if (x < pixels_) step(x, last_);
    }

private:
    int pixels_;
    StepMasks full_, last_;
};

// In-lane byte shuffles. A 128-bit lane k of the three "segment" vectors
// holds bytes 48k..48k+15, +16..+31 and +32..+47 of the pixels 16k..16k+15.
// Splitting: channel c of lane pixel p is byte 3p+c of the lane's 48 bytes.
struct ShuffleTable {
    alignas(64) uint8_t bytes[3][3][64];  // [segment][channel][byte]
};
constexpr ShuffleTable MakeSplitTable() {
    ShuffleTable t{};
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 64; ++i) {
                const int p = i % 16, at = 3 * p + c;
                t.bytes[s][c][i] = at / 16 == s ? static_cast<uint8_t>(at % 16) : 0x80;
            }
    return t;
}
constexpr ShuffleTable MakeJoinTable() {
    ShuffleTable t{};
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 64; ++i) {
                const int at = 16 * s + i % 16;
                t.bytes[s][c][i] = at % 3 == c ? static_cast<uint8_t>(at / 3) : 0x80;
            }
    return t;
}
inline constexpr ShuffleTable kSplit = MakeSplitTable();
inline constexpr ShuffleTable kJoin = MakeJoinTable();

// Qword indices moving 128-bit lanes between the memory order (chunk 4r+l in
// lane l of vector r) and the segment order (chunk 3k+s in lane k of
// segment s). Each target takes its lanes from two sources by a two-source
// permute and from a third by a masked permute.
struct LaneMove {
    alignas(64) uint64_t pair[8];   // from sources 0 and 1 (8..15 = source 1)
    alignas(64) uint64_t third[8];  // from source 2
    __mmask8 fromThird;
};
// Segment s from memory vectors: lane k <- chunk 3k+s.
constexpr LaneMove MakeToSegment(int s) {
    LaneMove m{};
    for (int k = 0; k < 4; ++k) {
        const int ch = 3 * k + s, r = ch / 4, l = ch % 4;
        for (int q = 0; q < 2; ++q) {
            if (r < 2) m.pair[2 * k + q] = static_cast<uint64_t>(8 * r + 2 * l + q);
            else {
                m.third[2 * k + q] = static_cast<uint64_t>(2 * l + q);
                m.fromThird = static_cast<__mmask8>(m.fromThird | (1u << (2 * k + q)));
            }
        }
    }
    return m;
}
// Memory vector r from segments: lane l <- chunk 4r+l = segment (4r+l)%3, lane (4r+l)/3.
constexpr LaneMove MakeToMemory(int r) {
    LaneMove m{};
    for (int l = 0; l < 4; ++l) {
        const int ch = 4 * r + l, s = ch % 3, k = ch / 3;
        for (int q = 0; q < 2; ++q) {
            if (s < 2) m.pair[2 * l + q] = static_cast<uint64_t>(8 * s + 2 * k + q);
            else {
                m.third[2 * l + q] = static_cast<uint64_t>(2 * k + q);
                m.fromThird = static_cast<__mmask8>(m.fromThird | (1u << (2 * l + q)));
            }
        }
    }
    return m;
}
inline constexpr LaneMove kToSegment[3] = {MakeToSegment(0), MakeToSegment(1), MakeToSegment(2)};
inline constexpr LaneMove kToMemory[3] = {MakeToMemory(0), MakeToMemory(1), MakeToMemory(2)};

inline __m512i Move(const LaneMove& m, __m512i a, __m512i b, __m512i c) {
    const __m512i t = _mm512_permutex2var_epi64(a, _mm512_load_si512(m.pair), b);
    return _mm512_mask_permutexvar_epi64(t, m.fromThird, _mm512_load_si512(m.third), c);
}

inline __m512i Shuffle(__m512i v, const uint8_t* table) { return _mm512_shuffle_epi8(v, _mm512_load_si512(table)); }
inline __m512i Or3(__m512i a, __m512i b, __m512i c) { return _mm512_ternarylogic_epi32(a, b, c, 0xFE); }

// Reads 64 three-byte pixels (only the bytes of `m`) and returns their
// first, second and third bytes as three vectors in pixel order.
inline void LoadRgb64(const uint8_t* p, const Rgb64Masks& m, __m512i& c0, __m512i& c1, __m512i& c2) {
    const __m512i m0 = Load64(p, m.part[0]);
    const __m512i m1 = Load64(p + 64, m.part[1]);
    const __m512i m2 = Load64(p + 128, m.part[2]);
    __m512i seg[3];
    for (int s = 0; s < 3; ++s) seg[s] = Move(kToSegment[s], m0, m1, m2);
    __m512i* out[3] = {&c0, &c1, &c2};
    for (int c = 0; c < 3; ++c)
        *out[c] = Or3(Shuffle(seg[0], kSplit.bytes[0][c]), Shuffle(seg[1], kSplit.bytes[1][c]),
                      Shuffle(seg[2], kSplit.bytes[2][c]));
}

// Writes 64 three-byte pixels (only the bytes of `m`) from three vectors of
// their first, second and third bytes in pixel order.
inline void StoreRgb64(uint8_t* p, const Rgb64Masks& m, __m512i c0, __m512i c1, __m512i c2) {
    __m512i seg[3];
    for (int s = 0; s < 3; ++s)
        seg[s] = Or3(Shuffle(c0, kJoin.bytes[s][0]), Shuffle(c1, kJoin.bytes[s][1]), Shuffle(c2, kJoin.bytes[s][2]));
    for (int r = 0; r < 3; ++r) Store64(p + 64 * r, m.part[r], Move(kToMemory[r], seg[0], seg[1], seg[2]));
}

// Bytes to 16-bit words and back: lane k of the low half holds bytes
// 16k..16k+7, of the high half bytes 16k+8..16k+15; PackBytes undoes it with
// unsigned saturation (the clamp to 0..255).
inline __m512i WordsLo(__m512i b) { return _mm512_unpacklo_epi8(b, _mm512_setzero_si512()); }
inline __m512i WordsHi(__m512i b) { return _mm512_unpackhi_epi8(b, _mm512_setzero_si512()); }
inline __m512i PackBytes(__m512i lo, __m512i hi) { return _mm512_packus_epi16(lo, hi); }

// Sums of adjacent word pairs as 32-bit lanes.
inline __m512i PairSums(__m512i w) { return _mm512_madd_epi16(w, _mm512_set1_epi16(1)); }

// Two vectors of 32-bit block values (block order per WordsLo / WordsHi)
// packed to words in block order: lane k holds blocks 8k..8k+7.
inline __m512i BlockWords(__m512i lo, __m512i hi) { return _mm512_packs_epi32(lo, hi); }

// U and V words (32 blocks each, block order) to bytes with unsigned
// saturation: U in the low 256 bits, V in the high 256 bits.
inline __m512i PackUv(__m512i u, __m512i v) {
    return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), _mm512_packus_epi16(u, v));
}

}  // namespace
}  // namespace moxcc::avx512
