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

}  // namespace

void Pack12Row(const uint16_t* src, uint8_t* dst, int64_t width) {
    const __m512i low12 = _mm512_set1_epi32(0xfff), bytes = PackBytes(), close = CloseLanes();
    for (int64_t i = 0; i < width; i += kBlockSamples) {
        const int64_t n = width - i < kBlockSamples ? width - i : kBlockSamples;
        const __m512i pairs = _mm512_maskz_loadu_epi16(FirstWords(n), src + i);
        const __m512i s0 = _mm512_and_si512(pairs, low12);
        const __m512i s1 = _mm512_and_si512(_mm512_srli_epi32(pairs, 16), low12);
        const __m512i v = _mm512_or_si512(_mm512_slli_epi32(s0, 12), s1);
        const __m512i packed = _mm512_permutexvar_epi16(close, _mm512_shuffle_epi8(v, bytes));
        _mm512_mask_storeu_epi8(dst + PackedBytes(i), FirstBytes(PackedBytes(n)), packed);
    }
}

void Unpack12Row(const uint8_t* src, uint16_t* dst, int64_t width) {
    const __m512i low12 = _mm512_set1_epi32(0xfff), open = OpenLanes(), bytes = UnpackBytes();
    for (int64_t i = 0; i < width; i += kBlockSamples) {
        const int64_t n = width - i < kBlockSamples ? width - i : kBlockSamples;
        const __m512i packed = _mm512_maskz_loadu_epi8(FirstBytes(PackedBytes(n)), src + PackedBytes(i));
        const __m512i v = _mm512_shuffle_epi8(_mm512_permutexvar_epi16(open, packed), bytes);
        const __m512i pairs =
            _mm512_or_si512(_mm512_srli_epi32(v, 12), _mm512_slli_epi32(_mm512_and_si512(v, low12), 16));
        _mm512_mask_storeu_epi16(dst + i, FirstWords(n), pairs);
    }
}

}  // namespace moxcc::avx512
