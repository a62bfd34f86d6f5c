// 12-bit pack and unpack, AVX-512 kernels (F and BW: vpshufb and vpermw, no
// byte permutes): 32 samples a step, 48 packed bytes; the last step of a row
// loads and stores under masks, so nothing past the row is read or written.
//
// Pack: each dword holds a pair (s0 low, s1 high); v = (s0 & 0xfff) << 12 |
// (s1 & 0xfff) holds the three packed bytes as its bytes 2, 1, 0; vpshufb
// gathers them, 12 per 128-bit lane, and vpermw closes the gaps between the
// lanes. Unpack: the same two moves backward, then the two samples from v.
#include "common/intrinsics.h"
#include "point_ops/pack12_forms.h"

namespace moxcc::avx512 {
namespace {

using point_ops::pack12::kBlockSamples;
using point_ops::pack12::PackedBytes;

inline __mmask64 FirstBytes(int64_t n) { return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1; }
inline __mmask32 FirstWords(int64_t n) { return n >= 32 ? ~__mmask32{0} : (__mmask32{1} << n) - 1; }

constexpr int8_t kZ = -128;  // vpshufb: a zero byte

// Per 128-bit lane: dword j's bytes 2, 1, 0 to bytes 3j, 3j + 1, 3j + 2.
inline __m512i PackBytes() {
    return _mm512_broadcast_i32x4(_mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, kZ, kZ, kZ, kZ));
}
// Words 6 L .. 6 L + 5 of the packed stream from lane L's first six.
inline __m512i CloseLanes() {
    alignas(64) int16_t idx[32];
    for (int i = 0; i < 32; ++i) idx[i] = static_cast<int16_t>(i < 24 ? i / 6 * 8 + i % 6 : 0);
    return _mm512_load_si512(idx);
}
// Lane L's first six words from words 6 L .. 6 L + 5 of the packed stream.
inline __m512i OpenLanes() {
    alignas(64) int16_t idx[32];
    for (int i = 0; i < 32; ++i) idx[i] = static_cast<int16_t>(i % 8 < 6 ? i / 8 * 6 + i % 8 : 0);
    return _mm512_load_si512(idx);
}
// Per 128-bit lane: bytes 3j, 3j + 1, 3j + 2 to dword j's bytes 2, 1, 0.
inline __m512i UnpackBytes() {
    return _mm512_broadcast_i32x4(_mm_setr_epi8(2, 1, 0, kZ, 5, 4, 3, kZ, 8, 7, 6, kZ, 11, 10, 9, kZ));
}

// Words of the packed stream from two registers of packed blocks (each
// holding 24 words: lane L's first six words are stream words 6 L .. 6 L + 5
// of its block): output word i is stream word 32 k + i of four consecutive
// blocks b0..b3, taken from blocks `first` and `first + 1`.
inline __m512i Merge(int k) {
    alignas(64) int16_t idx[32];
    for (int i = 0; i < 32; ++i) {
        const int word = 32 * k + i, block = word / 24, at = word % 24;
        const int first = (32 * k) / 24;
        idx[i] = static_cast<int16_t>((block - first) * 32 + at / 6 * 8 + at % 6);
    }
    return _mm512_load_si512(idx);
}
// The opposite: block j (0..3) of four from the three registers r0..r2 of
// 32 stream words each, its 24 words to lane L's first six of the result,
// from r0 and r1 (blocks 0 and 1) or r1 and r2 (blocks 2 and 3).
inline __m512i Split(int j) {
    alignas(64) int16_t idx[32];
    const int first = j < 2 ? 0 : 1;
    for (int i = 0; i < 32; ++i) {
        const int word = 24 * j + (i % 8 < 6 ? i / 8 * 6 + i % 8 : 0);
        idx[i] = static_cast<int16_t>(word - 32 * first);
    }
    return _mm512_load_si512(idx);
}

// The three packed bytes of each pair in its dword's bytes 2, 1, 0, then per
// 128-bit lane the 12 bytes of its four pairs first.
[[gnu::always_inline]] inline __m512i PackPairs(__m512i pairs, __m512i low12, __m512i bytes) {
    const __m512i s0 = _mm512_and_si512(pairs, low12);
    const __m512i s1 = _mm512_and_si512(_mm512_srli_epi32(pairs, 16), low12);
    return _mm512_shuffle_epi8(_mm512_or_si512(_mm512_slli_epi32(s0, 12), s1), bytes);
}
[[gnu::always_inline]] inline __m512i UnpackPairs(__m512i lanes, __m512i low12, __m512i bytes) {
    const __m512i v = _mm512_shuffle_epi8(lanes, bytes);
    return _mm512_or_si512(_mm512_srli_epi32(v, 12), _mm512_slli_epi32(_mm512_and_si512(v, low12), 16));
}

}  // namespace

// 128 samples (192 packed bytes, three whole registers) a step, then 32 a
// step with masks for the rest of the row.
void Pack12Row(const uint16_t* src, uint8_t* dst, int64_t width) {
    const __m512i low12 = _mm512_set1_epi32(0xfff), bytes = PackBytes(), close = CloseLanes();
    const __m512i m0 = Merge(0), m1 = Merge(1), m2 = Merge(2);
    int64_t i = 0;
    for (; i + 4 * kBlockSamples <= width; i += 4 * kBlockSamples) {
        __m512i b[4];
        for (int j = 0; j < 4; ++j) b[j] = PackPairs(_mm512_loadu_si512(src + i + 32 * j), low12, bytes);
        uint8_t* d = dst + PackedBytes(i);
        _mm512_storeu_si512(d, _mm512_permutex2var_epi16(b[0], m0, b[1]));
        _mm512_storeu_si512(d + 64, _mm512_permutex2var_epi16(b[1], m1, b[2]));
        _mm512_storeu_si512(d + 128, _mm512_permutex2var_epi16(b[2], m2, b[3]));
    }
    for (; i < width; i += kBlockSamples) {
        const int64_t n = width - i < kBlockSamples ? width - i : kBlockSamples;
        const __m512i pairs = _mm512_maskz_loadu_epi16(FirstWords(n), src + i);
        const __m512i packed = _mm512_permutexvar_epi16(close, PackPairs(pairs, low12, bytes));
        _mm512_mask_storeu_epi8(dst + PackedBytes(i), FirstBytes(PackedBytes(n)), packed);
    }
}

void Unpack12Row(const uint8_t* src, uint16_t* dst, int64_t width) {
    const __m512i low12 = _mm512_set1_epi32(0xfff), open = OpenLanes(), bytes = UnpackBytes();
    const __m512i s0 = Split(0), s1 = Split(1), s2 = Split(2), s3 = Split(3);
    int64_t i = 0;
    for (; i + 4 * kBlockSamples <= width; i += 4 * kBlockSamples) {
        const uint8_t* p = src + PackedBytes(i);
        const __m512i r0 = _mm512_loadu_si512(p), r1 = _mm512_loadu_si512(p + 64), r2 = _mm512_loadu_si512(p + 128);
        uint16_t* d = dst + i;
        _mm512_storeu_si512(d, UnpackPairs(_mm512_permutex2var_epi16(r0, s0, r1), low12, bytes));
        _mm512_storeu_si512(d + 32, UnpackPairs(_mm512_permutex2var_epi16(r0, s1, r1), low12, bytes));
        _mm512_storeu_si512(d + 64, UnpackPairs(_mm512_permutex2var_epi16(r1, s2, r2), low12, bytes));
        _mm512_storeu_si512(d + 96, UnpackPairs(_mm512_permutex2var_epi16(r1, s3, r2), low12, bytes));
    }
    for (; i < width; i += kBlockSamples) {
        const int64_t n = width - i < kBlockSamples ? width - i : kBlockSamples;
        const __m512i packed = _mm512_maskz_loadu_epi8(FirstBytes(PackedBytes(n)), src + PackedBytes(i));
        _mm512_mask_storeu_epi16(dst + i, FirstWords(n),
                                 UnpackPairs(_mm512_permutexvar_epi16(open, packed), low12, bytes));
    }
}

}  // namespace moxcc::avx512
