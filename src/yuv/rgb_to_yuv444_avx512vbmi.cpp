// RGB -> YUV 4:4:4 kernels of the VBMI path (AVX-512 with VBMI and VNNI): the
// direct Q16 form, 16 pixels per block. vpermb spreads each pixel's R, G and B
// into 16-bit pairs (R, G) and (B, G); vpdpwssd forms the dot products with
// the Q16 weights (G's luma weight 38470 split as 2 x 19235), accumulated from
// the rounding term or the 128 << 16 chroma offset in 32-bit lanes.
#include "yuv/rgb_to_yuv444_forms.h"
#include "yuv/yuv444_avx512vbmi_lanes.h"

namespace moxcc::avx512vbmi {

namespace {

using namespace yuv;
using namespace yuv::enc444;

inline __m512i Pair(int32_t lo, int32_t hi) {
    return _mm512_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | (lo & 0xffff)));
}

// One call's constants: byte gathers per 16-pixel group, weights.
struct DirectQ16Kernel {
    __m512i rg[4], bg[4];
    __m512i yRG = Pair(kQ16YR, kQ16YG / 2), yBG = Pair(kQ16YB, kQ16YG / 2);
    __m512i uRG = Pair(kQ16UR, kQ16UG), uB = Pair(kQ16UB, 0);
    __m512i vRG = Pair(kQ16VR2, kQ16VG2), vB = Pair(kQ16VB, 0);
    __m512i yAcc, uAcc = _mm512_set1_epi32(kQ16ChromaOffset), vAcc = _mm512_set1_epi32(kQ16ChromaOffset / 2);

    // stride: bytes per source pixel (3: four groups of a 64-pixel run; 4: one group).
    DirectQ16Kernel(int stride, int32_t rY) : yAcc(_mm512_set1_epi32(rY)) {
        static_assert(kQ16YG % 2 == 0);
        for (int g = 0; g < 4; ++g) {
            const int base = stride == 3 ? kBase[g] : 0;
            rg[g] = GatherIndex(stride, base, 0, 0, 1, 0);
            bg[g] = GatherIndex(stride, base, 2, 0, 1, 0);
        }
    }

    // Group g of the vector pair (a, b) to its packed Y, U, V bytes (see Pack3).
    __m512i operator()(__m512i a, __m512i b, int g) const {
        // The odd (high) byte of every 16-bit pair is zeroed by the mask.
        const __m512i pRG = _mm512_maskz_permutex2var_epi8(0x5555555555555555ull, a, rg[g], b);
        const __m512i pBG = _mm512_maskz_permutex2var_epi8(0x5555555555555555ull, a, bg[g], b);
        const __m512i y = _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(yAcc, pRG, yRG), pBG, yBG);
        const __m512i u = _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(uAcc, pRG, uRG), pBG, uB);
        // V's R and G weights are doubled: 2 (offset / 2 + 20152 R - 16875 G) - 6554 B.
        const __m512i v2 = _mm512_slli_epi32(_mm512_dpwssd_epi32(vAcc, pRG, vRG), 1);
        const __m512i v = _mm512_dpwssd_epi32(v2, pBG, vB);
        return Pack3(_mm512_srai_epi32(y, 16), _mm512_srai_epi32(u, 16), _mm512_srai_epi32(v, 16));
    }
};

#include "yuv/rgb_to_yuv444_avx512_16bit.inc"

}  // namespace

// The 16-bit form of the three-byte pixels as on the AVX-512 code path, split
// by byte permutes; the last columns by the AVX-512 kernels' tails.
void RGBToYUV_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    enc16::Steps<enc16::Form16Half>(C3Split(w), enc16::Interleaved<Layout::kC3>{src[0], w}, enc16::C3Out{dst[0]});
    avx512::RGBToYUV_C3Tail(src[0], dst[0], w);
}
void RGBToYUV_C3P3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    enc16::Steps<enc16::Form16Half>(C3P3Split(w), enc16::Interleaved<Layout::kC3>{src[0], w},
                                    enc16::PlanesOut<3>{dst});
    avx512::RGBToYUV_C3P3Tail(src[0], dst, w);
}

// Each pixel is the word Y | U << 8 | V << 16: its fourth byte is 0.
void RGBToYUV_AC4Image_VBMI(const Image<In1, Out1>& img) {
    const DirectQ16Kernel k(4, kEncRound);
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { C4ZeroRow(k, s[0], d[0], img.width); });
}

void RGBToYUV_C3Image_VBMI(const Image<In1, Out1>& img) {
    const DirectQ16Kernel k(3, 0);
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { C3Row(k, s[0], d[0], img.width); });
}

}  // namespace moxcc::avx512vbmi
