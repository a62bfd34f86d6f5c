// YUV 4:4:4 -> RGB kernels of the VBMI path (AVX-512 with VBMI and VNNI): the
// byte dot-product form, 16 pixels per block. vpermb gathers each pixel's
// Y, U, U, V into one 32-bit lane as unsigned bytes; vpdpbusd forms the dot
// products with signed byte weights: R = acc + (64, 0, 0, 73); G and B a
// coarse dot product shifted left by 10 plus a fine one.
#include "yuv/yuv444_to_rgb.h"
#include "yuv/yuv444_to_rgb_forms.h"
#include "yuv/yuv444_avx512vbmi_lanes.h"

namespace moxcc::avx512vbmi {

namespace {

using namespace yuv;
using namespace yuv::dec444;

// Four signed byte weights for the lanes Y, U, U, V.
inline __m512i Weights(int y, int u1, int u2, int v) {
    const auto b = [](int c) { return static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(c))); };
    return _mm512_set1_epi32(static_cast<int32_t>(b(y) | b(u1) << 8 | b(u2) << 16 | b(v) << 24));
}

struct ByteDotKernel {
    int stride;  // bytes per source pixel
    __m512i yuuv, order;
    // The fine weights of G and B split over the two U lanes and the V lane.
    static_assert(kByteFineGU == 2 * kByteFineGV && kByteFineBU == 2 * kByteFineBV);
    __m512i wR = Weights(kByteY, 0, 0, kByteVR);
    __m512i wG = Weights(kByteY, -kByteUG, 0, -kByteVG), wGFine = Weights(0, kByteFineGV, kByteFineGV, kByteFineGV);
    __m512i wB = Weights(kByteY, kByteUB / 2, kByteUB / 2, 0), wBFine = Weights(0, kByteFineBV, kByteFineBV, kByteFineBV);
    __m512i accR = _mm512_set1_epi32(kByteAccR), accG = _mm512_set1_epi32(kByteAccG);
    __m512i accB = _mm512_set1_epi32(kByteAccB);

    ByteDotKernel(int bytesPerPixel, __m512i outOrder)
        : stride(bytesPerPixel), yuuv(GatherIndex(bytesPerPixel, 0, 1, 1, 2)), order(outOrder) {}

    // n <= 16 pixels at p to the output bytes in `order`.
    __m512i operator()(const uint8_t* p, int n) const {
        static_assert(kByteUB % 2 == 0);
        const __m512i q = _mm512_permutexvar_epi8(yuuv, _mm512_maskz_loadu_epi8(ByteMask(stride * n), p));
        const __m512i r = _mm512_dpbusd_epi32(accR, q, wR);
        const __m512i g = _mm512_dpbusd_epi32(_mm512_slli_epi32(_mm512_dpbusd_epi32(accG, q, wG), 10), q, wGFine);
        const __m512i b = _mm512_dpbusd_epi32(_mm512_slli_epi32(_mm512_dpbusd_epi32(accB, q, wB), 10), q, wBFine);
        return _mm512_permutexvar_epi8(order, Pack3(_mm512_srai_epi32(r, 6), _mm512_srai_epi32(g, 16),
                                                    _mm512_srai_epi32(b, 16)));
    }
};

}  // namespace

void YUVToRGB_AC4Image_VBMI(const SrcPlanes& src, const DstPlanes& dst, int w, int h) {
    const ByteDotKernel k(4, C4Order());
    ForEachRow(src, dst, h, [&](const uint8_t* const* s, uint8_t* const* d) {
        Blocks16(w, [&](int x, int n) {
            // Each pixel is the word R | G << 8 | B << 16: its fourth byte is 0.
            const __m512i out = _mm512_maskz_mov_epi8(kNoFourth, k(s[0] + static_cast<ptrdiff_t>(x) * 4, n));
            _mm512_mask_storeu_epi8(d[0] + static_cast<ptrdiff_t>(x) * 4, ByteMask(4 * n), out);
        });
    });
}

void YUVToRGB_C3Image_VBMI(const SrcPlanes& src, const DstPlanes& dst, int w, int h) {
    const ByteDotKernel k(3, C3Order());
    ForEachRow(src, dst, h, [&](const uint8_t* const* s, uint8_t* const* d) {
        Blocks16(w, [&](int x, int n) {
            _mm512_mask_storeu_epi8(d[0] + static_cast<ptrdiff_t>(x) * 3, ByteMask(3 * n),
                                    k(s[0] + static_cast<ptrdiff_t>(x) * 3, n));
        });
    });
}

}  // namespace moxcc::avx512vbmi
