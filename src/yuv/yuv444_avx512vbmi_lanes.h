// AVX-512 VBMI/VNNI helpers of the 4:4:4 RGB <-> YUV kernels of the VBMI path:
// 16 pixels per block, one 32-bit lane per pixel. vpermb gathers the bytes of
// each pixel into its lane, VNNI dot products compute the sums, three
// saturating packs and one vpermb give the interleaved output. Blocks of n < 16
// pixels are masked: nothing outside them is read or written. Include only
// from *_avx512vbmi.cpp files.
#pragma once

// GCC 12 reports its own _mm512_undefined_* placeholders as uninitialised.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <array>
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

// Gathers, for pixel j of a block with `stride` bytes per pixel, the bytes at
// offsets o0..o3 into lane j (low byte first).
inline __m512i GatherIndex(int stride, int o0, int o1, int o2, int o3) {
    return Index([=](int i) {
        const int o[4] = {o0, o1, o2, o3};
        return (i / 4) * stride + o[i % 4];
    });
}

// Three 32-bit results per lane, already shifted to their byte value (a
// negative value or one above 255 saturates to 0 or 255), to a vector whose
// 128-bit lane l holds bytes a(4l..4l+3), b(...), c(...), c(...).
inline __m512i Pack3(__m512i a, __m512i b, __m512i c) {
    return _mm512_packus_epi16(_mm512_packus_epi32(a, b), _mm512_packus_epi32(c, c));
}

// Pack3 output to interleaved three-byte pixels (first 48 bytes) or four-byte
// pixels whose fourth byte is 0.
inline __m512i C3Order() {
    return Index([](int i) { return i < 48 ? 16 * (i / 3 / 4) + 4 * (i % 3) + (i / 3) % 4 : 0; });
}
inline __m512i C4Order() {
    return Index([](int i) { return i % 4 == 3 ? 0 : 16 * (i / 16) + 4 * (i % 4) + (i / 4) % 4; });
}
inline constexpr __mmask64 kNoFourth = 0x7777777777777777ull;

// Runs block(x, n) over columns [0, w) in blocks of 16, the last one n < 16.
template <class Block>
inline void Blocks16(int w, Block block) {
    int x = 0;
    for (; x + 16 <= w; x += 16) block(x, 16);
    if (x < w) block(x, w - x);
}

}  // namespace
}  // namespace moxcc::avx512vbmi
