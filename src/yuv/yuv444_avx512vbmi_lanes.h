// AVX-512 VBMI/VNNI helpers of the 4:4:4 RGB <-> YUV kernels of the VBMI path:
// 16 pixels per block, one 32-bit lane per pixel. vpermb gathers the bytes of
// each pixel into its lane, VNNI dot products compute the sums, three
// saturating packs and one vpermb give the interleaved output. Blocks of n < 16
// pixels are masked: nothing outside them is read or written. Include only
// from *_avx512vbmi.cpp files.
#pragma once

#include "common/require_avx512vbmi.h"

#include "common/intrinsics.h"

#include <cstdint>

namespace moxcc::avx512vbmi {
namespace {

inline __mmask64 ByteMask(int n) { return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1; }

// A vpermb index from its 64 entries.
template <class F>
inline __m512i Index(F entry) {
    alignas(64) uint8_t b[64];
    for (int i = 0; i < 64; ++i) b[i] = static_cast<uint8_t>(entry(i));
    return _mm512_load_si512(b);
}

// Gathers, for pixel j of a block with `stride` bytes per pixel that starts
// `base` bytes into a vector pair, the bytes at offsets o0..o3 into lane j
// (low byte first).
inline __m512i GatherIndex(int stride, int base, int o0, int o1, int o2, int o3) {
    return Index([=](int i) {
        const int o[4] = {o0, o1, o2, o3};
        return base + (i / 4) * stride + o[i % 4];
    });
}

// Where the 16-pixel groups of a 64-pixel run of three-byte pixels lie: groups
// 0 and 1 in the first two of the three loaded vectors, groups 2 and 3 in the
// last two, from byte kBase[g] of that pair.
inline constexpr int kBase[4] = {0, 48, 32, 80};

// Three 32-bit results per lane, already shifted to their byte value (a
// negative value or one above 255 saturates to 0 or 255), to a vector whose
// 128-bit lane l holds bytes a(4l..4l+3), b(...), c(...), c(...).
inline __m512i Pack3(__m512i a, __m512i b, __m512i c) {
    return _mm512_packus_epi16(_mm512_packus_epi32(a, b), _mm512_packus_epi32(c, c));
}
// Where Pack3 put channel c of pixel p (0..15).
constexpr int PackedAt(int p, int c) { return 16 * (p / 4) + 4 * c + p % 4; }

// Output orders from Pack3 vectors: three-byte pixels of one group (first 48
// bytes), output vector k of a 64-pixel run from the groups (k, k + 1), and
// four-byte pixels (the fourth byte is masked to 0 by kNoFourth).
inline __m512i C3Order() { return Index([](int i) { return i < 48 ? PackedAt(i / 3, i % 3) : 0; }); }
inline __m512i C3RunOrder(int k) {
    return Index([k](int i) {
        const int byte = 64 * k + i, p = byte / 3, group = p / 16;
        return (group - k) * 64 + PackedAt(p % 16, byte % 3);
    });
}
inline __m512i C4Order() { return Index([](int i) { return i % 4 == 3 ? 0 : PackedAt(i / 4, i % 4); }); }
inline constexpr __mmask64 kNoFourth = 0x7777777777777777ull;

// A row of three-byte pixels: runs of 64 pixels with full loads and stores
// (three vectors in, three out), then masked blocks of up to 16.
// kernel(a, b, g) gives the Pack3 vector of group g from the pair (a, b).
template <class Kernel>
inline void C3Row(const Kernel& kernel, const uint8_t* s, uint8_t* d, int w) {
    const __m512i run0 = C3RunOrder(0), run1 = C3RunOrder(1), run2 = C3RunOrder(2), one = C3Order();
    int x = 0;
    for (; w - x >= 64; x += 64) {
        const uint8_t* p = s + static_cast<ptrdiff_t>(x) * 3;
        uint8_t* q = d + static_cast<ptrdiff_t>(x) * 3;
        const __m512i v0 = _mm512_loadu_si512(p), v1 = _mm512_loadu_si512(p + 64), v2 = _mm512_loadu_si512(p + 128);
        const __m512i t0 = kernel(v0, v1, 0), t1 = kernel(v0, v1, 1), t2 = kernel(v1, v2, 2), t3 = kernel(v1, v2, 3);
        _mm512_storeu_si512(q, _mm512_permutex2var_epi8(t0, run0, t1));
        _mm512_storeu_si512(q + 64, _mm512_permutex2var_epi8(t1, run1, t2));
        _mm512_storeu_si512(q + 128, _mm512_permutex2var_epi8(t2, run2, t3));
    }
    for (int n; x < w; x += n) {
        n = w - x < 16 ? w - x : 16;
        const __mmask64 m = ByteMask(3 * n);
        const __m512i v = _mm512_maskz_loadu_epi8(m, s + static_cast<ptrdiff_t>(x) * 3);
        _mm512_mask_storeu_epi8(d + static_cast<ptrdiff_t>(x) * 3, m, _mm512_permutexvar_epi8(one, kernel(v, v, 0)));
    }
}

// A row of four-byte pixels, written as words whose fourth byte is 0: full
// blocks of 16, then one masked block.
template <class Kernel>
inline void C4ZeroRow(const Kernel& kernel, const uint8_t* s, uint8_t* d, int w) {
    const __m512i order = C4Order();
    int x = 0;
    for (; w - x >= 16; x += 16) {
        const __m512i v = _mm512_loadu_si512(s + static_cast<ptrdiff_t>(x) * 4);
        _mm512_storeu_si512(d + static_cast<ptrdiff_t>(x) * 4,
                            _mm512_maskz_permutexvar_epi8(kNoFourth, order, kernel(v, v, 0)));
    }
    if (x < w) {
        const __mmask64 m = ByteMask(4 * (w - x));
        const __m512i v = _mm512_maskz_loadu_epi8(m, s + static_cast<ptrdiff_t>(x) * 4);
        _mm512_mask_storeu_epi8(d + static_cast<ptrdiff_t>(x) * 4, m,
                                _mm512_maskz_permutexvar_epi8(kNoFourth, order, kernel(v, v, 0)));
    }
}

}  // namespace
}  // namespace moxcc::avx512vbmi
