// VBMI helpers of the YUV 4:2:0 kernels: 64 interleaved three-byte pixels
// split into channel words in pixel order (the shared pixel I/O, by byte
// permutes in this code path) and the packing of words kept in pixel order;
// with them the helpers of the AVX-512 path (yuv420_avx512_helpers.inc).
// Include only from *_avx512vbmi.cpp files.
#pragma once

#include "common/require_avx512vbmi.h"

#include "common/pixel_io_avx512.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace moxcc::avx512vbmi {
// Unnamed namespace: each translation unit keeps its own copy.
namespace {

#include "yuv/yuv420_avx512_helpers.inc"

// Words of 64 pixels in pixel order: [0] pixels 0..31, [1] pixels 32..63.
struct LinearOrder {
    // Reads n of 64 three-byte pixels as the words of their first, second
    // and third bytes.
    static void LoadRgb(const uint8_t* p, int n, __m512i (&w)[3][2]) {
        using Io = PixelIo<Layout::kC3, uint8_t, uint16_t>;
        const Io::Pixels lo = Io::Load(p, n), hi = Io::Load(p + 3 * Io::kPixels, n - Io::kPixels);
        for (int c = 0; c < 3; ++c) w[c][0] = lo.c[c], w[c][1] = hi.c[c];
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
