// RGB -> YUV 4:4:4 kernels of the VBMI path (AVX-512 with VBMI and VNNI): the
// direct Q16 form, 16 pixels per block. vpermb spreads each pixel's R, G and B
// into 16-bit pairs (R, G) and (B, G); vpdpwssd forms the dot products with
// the Q16 weights (G's luma weight 38470 split as 2 x 19235), accumulated from
// the rounding term or the 128 << 16 chroma offset in 32-bit lanes.
#include "yuv/rgb_to_yuv444.h"
#include "yuv/rgb_to_yuv444_forms.h"
#include "yuv/yuv444_avx512vbmi_lanes.h"

namespace moxcc::avx512vbmi {

namespace {

using namespace yuv;
using namespace yuv::enc444;

inline __m512i Pair(int32_t lo, int32_t hi) {
    return _mm512_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | (lo & 0xffff)));
}

// One call's constants: byte gathers, weights, output order.
struct DirectQ16Kernel {
    int stride;  // bytes per source pixel
    __m512i rg, bg, order;
    __m512i yRG = Pair(kQ16YR, kQ16YG / 2), yBG = Pair(kQ16YB, kQ16YG / 2);
    __m512i uRG = Pair(kQ16UR, kQ16UG), uB = Pair(kQ16UB, 0);
    __m512i vRG = Pair(kQ16VR2, kQ16VG2), vB = Pair(kQ16VB, 0);
    __m512i yAcc, uAcc = _mm512_set1_epi32(kQ16ChromaOffset), vAcc = _mm512_set1_epi32(kQ16ChromaOffset / 2);

    DirectQ16Kernel(int bytesPerPixel, int32_t rY, __m512i outOrder)
        : stride(bytesPerPixel),
          rg(GatherIndex(bytesPerPixel, 0, 0, 1, 0)),
          bg(GatherIndex(bytesPerPixel, 2, 0, 1, 0)),
          order(outOrder),
          yAcc(_mm512_set1_epi32(rY)) {}

    // n <= 16 pixels at p to the packed Y, U, V bytes (see Pack3).
    __m512i operator()(const uint8_t* p, int n) const {
        static_assert(kQ16YG % 2 == 0);
        const __m512i x = _mm512_maskz_loadu_epi8(ByteMask(stride * n), p);
        // The odd (high) byte of every 16-bit pair is zeroed by the mask.
        const __m512i pRG = _mm512_maskz_permutexvar_epi8(0x5555555555555555ull, rg, x);
        const __m512i pBG = _mm512_maskz_permutexvar_epi8(0x5555555555555555ull, bg, x);
        const __m512i y = _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(yAcc, pRG, yRG), pBG, yBG);
        const __m512i u = _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(uAcc, pRG, uRG), pBG, uB);
        // V's R and G weights are doubled: 2 (offset / 2 + 20152 R - 16875 G) - 6554 B.
        const __m512i v2 = _mm512_slli_epi32(_mm512_dpwssd_epi32(vAcc, pRG, vRG), 1);
        const __m512i v = _mm512_dpwssd_epi32(v2, pBG, vB);
        return _mm512_permutexvar_epi8(order, Pack3(_mm512_srai_epi32(y, 16), _mm512_srai_epi32(u, 16),
                                                    _mm512_srai_epi32(v, 16)));
    }
};

}  // namespace

void RGBToYUV_AC4Image_VBMI(const SrcPlanes& src, const DstPlanes& dst, int w, int h) {
    const DirectQ16Kernel k(4, kEncRound, C4Order());
    ForEachRow(src, dst, h, [&](const uint8_t* const* s, uint8_t* const* d) {
        Blocks16(w, [&](int x, int n) {
            // Each pixel is the word Y | U << 8 | V << 16: its fourth byte is 0.
            const __m512i out = _mm512_maskz_mov_epi8(kNoFourth, k(s[0] + static_cast<ptrdiff_t>(x) * 4, n));
            _mm512_mask_storeu_epi8(d[0] + static_cast<ptrdiff_t>(x) * 4, ByteMask(4 * n), out);
        });
    });
}

void RGBToYUV_C3Image_VBMI(const SrcPlanes& src, const DstPlanes& dst, int w, int h) {
    const DirectQ16Kernel k(3, 0, C3Order());
    ForEachRow(src, dst, h, [&](const uint8_t* const* s, uint8_t* const* d) {
        Blocks16(w, [&](int x, int n) {
            _mm512_mask_storeu_epi8(d[0] + static_cast<ptrdiff_t>(x) * 3, ByteMask(3 * n),
                                    k(s[0] + static_cast<ptrdiff_t>(x) * 3, n));
        });
    });
}

}  // namespace moxcc::avx512vbmi
