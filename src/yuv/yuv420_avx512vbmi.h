// VBMI helpers of the YUV 4:2:0 kernels: two-source byte permutes that split
// 64 interleaved three-byte pixels into channel words (and join channel bytes
// back) in one instruction per vector, and the packing of words kept in
// pixel order; with them the helpers of the AVX-512 path
// (yuv420_avx512_helpers.inc). Include only from *_avx512vbmi.cpp files.
#pragma once

#include "common/require_avx512vbmi.h"

#include "common/intrinsics.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace moxcc::avx512vbmi {
// Unnamed namespace: each translation unit keeps its own copy.
namespace {

#include "yuv/yuv420_avx512_helpers.inc"

// Byte indices into two concatenated vectors (0..127).
struct ByteIndex {
    alignas(64) uint8_t at[64];
};
// Channel c of 32 pixels as words (the high bytes are zeroed by the mask):
// pixels 0..31 from bytes 0..127, pixels 32..63 from bytes 64..191.
constexpr ByteIndex SplitWords(int c, int half) {
    ByteIndex t{};
    for (int i = 0; i < 32; ++i) t.at[2 * i] = static_cast<uint8_t>(3 * (32 * half + i) + c - 64 * half);
    return t;
}
inline constexpr ByteIndex kSplitWords[3][2] = {{SplitWords(0, 0), SplitWords(0, 1)},
                                                {SplitWords(1, 0), SplitWords(1, 1)},
                                                {SplitWords(2, 0), SplitWords(2, 1)}};
inline constexpr __mmask64 kLowBytes = 0x5555555555555555ull;

inline __m512i Index(const ByteIndex& t) { return _mm512_load_si512(t.at); }

// Interleaving: byte j of output vector k is byte (64k + j) % 3 of pixel
// (64k + j) / 3; the first two channels come from one two-source permute,
// the third is merged under a mask.
struct JoinIndex {
    ByteIndex pair, third;
    __mmask64 fromThird;
};
constexpr JoinIndex MakeJoin(int k) {
    JoinIndex t{};
    for (int j = 0; j < 64; ++j) {
        const int at = 64 * k + j, pixel = at / 3, c = at % 3;
        t.pair.at[j] = static_cast<uint8_t>(c == 1 ? 64 + pixel : pixel);
        t.third.at[j] = static_cast<uint8_t>(pixel);
        if (c == 2) t.fromThird |= __mmask64{1} << j;
    }
    return t;
}
inline constexpr JoinIndex kJoinRgb[3] = {MakeJoin(0), MakeJoin(1), MakeJoin(2)};

// Writes 64 three-byte pixels (only the bytes of `m`) from three vectors of
// their first, second and third bytes in pixel order.
inline void JoinRgb64(uint8_t* p, const Rgb64Masks& m, __m512i c0, __m512i c1, __m512i c2) {
    for (int k = 0; k < 3; ++k) {
        const JoinIndex& t = kJoinRgb[k];
        const __m512i v = _mm512_permutex2var_epi8(c0, Index(t.pair), c1);
        Store64(p + 64 * k, m.part[k], _mm512_mask_permutexvar_epi8(v, t.fromThird, Index(t.third), c2));
    }
}

// Words of 64 pixels in pixel order: [0] pixels 0..31, [1] pixels 32..63.
struct LinearOrder {
    // Reads 64 three-byte pixels (only the bytes of `m`) as the words of their
    // first, second and third bytes.
    static void LoadRgb(const uint8_t* p, const Rgb64Masks& m, __m512i (&w)[3][2]) {
        const __m512i z0 = Load64(p, m.part[0]), z1 = Load64(p + 64, m.part[1]), z2 = Load64(p + 128, m.part[2]);
        for (int c = 0; c < 3; ++c) {
            w[c][0] = _mm512_maskz_permutex2var_epi8(kLowBytes, z0, Index(kSplitWords[c][0]), z1);
            w[c][1] = _mm512_maskz_permutex2var_epi8(kLowBytes, z1, Index(kSplitWords[c][1]), z2);
        }
    }
    // packus works per 128-bit lane: qword 2k holds pixels 8k.., qword 2k+1
    // pixels 32+8k..
    static __m512i Bytes(__m512i lo, __m512i hi) {
        return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), PackBytes(lo, hi));
    }
    // Block words from pair sums of pixels 0..31 and 32..63, packed by
    // BlockWords, hold blocks 4k..4k+3 and 16+4k..19+4k in lane k; packed with
    // V, dword 4k+s (s = 0, 1 U; 2, 3 V) holds four of them.
    static __m512i Uv(__m512i u, __m512i v) {
        return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15),
                                        _mm512_packus_epi16(u, v));
    }
};

}  // namespace
}  // namespace moxcc::avx512vbmi
