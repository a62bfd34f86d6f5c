// YUV 4:4:4 -> RGB kernels of the VBMI path (AVX-512 with VBMI and VNNI): the
// byte dot-product form, 16 pixels per block. vpermb gathers each pixel's
// Y, U, U, V into one 32-bit lane as unsigned bytes; vpdpbusd forms the dot
// products with signed byte weights: R = acc + (64, 0, 0, 73); G and B a
// coarse dot product shifted left by 10 plus a fine one.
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
    __m512i yuuv[4];
    // The fine weights of G and B split over the two U lanes and the V lane.
    static_assert(kByteFineGU == 2 * kByteFineGV && kByteFineBU == 2 * kByteFineBV && kByteUB % 2 == 0);
    __m512i wR = Weights(kByteY, 0, 0, kByteVR);
    __m512i wG = Weights(kByteY, -kByteUG, 0, -kByteVG), wGFine = Weights(0, kByteFineGV, kByteFineGV, kByteFineGV);
    __m512i wB = Weights(kByteY, kByteUB / 2, kByteUB / 2, 0), wBFine = Weights(0, kByteFineBV, kByteFineBV, kByteFineBV);
    __m512i accR = _mm512_set1_epi32(kByteAccR), accG = _mm512_set1_epi32(kByteAccG);
    __m512i accB = _mm512_set1_epi32(kByteAccB);

    // stride: bytes per source pixel (3: four groups of a 64-pixel run; 4: one group).
    explicit ByteDotKernel(int stride) {
        for (int g = 0; g < 4; ++g) yuuv[g] = GatherIndex(stride, stride == 3 ? kBase[g] : 0, 0, 1, 1, 2);
    }

    // Group g of the vector pair (a, b) to its packed R, G, B bytes (see Pack3).
    __m512i operator()(__m512i a, __m512i b, int g) const {
        const __m512i q = _mm512_permutex2var_epi8(a, yuuv[g], b);
        const __m512i r = _mm512_dpbusd_epi32(accR, q, wR);
        const __m512i gr = _mm512_dpbusd_epi32(_mm512_slli_epi32(_mm512_dpbusd_epi32(accG, q, wG), 10), q, wGFine);
        const __m512i bl = _mm512_dpbusd_epi32(_mm512_slli_epi32(_mm512_dpbusd_epi32(accB, q, wB), 10), q, wBFine);
        return Pack3(_mm512_srai_epi32(r, 6), _mm512_srai_epi32(gr, 16), _mm512_srai_epi32(bl, 16));
    }
};

#include "yuv/halved_c3_avx512.inc"

// The halved form of the planar source's 16-pixel blocks as in the AVX-512
// kernel, interleaved by byte permutes; the rest by the AVX-512 kernel's tail.
template <LineStore K>
void P3C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    halved::Row444<K>(src, dst[0], P3C3Split(w),
                      halved::Set(kQ13InvVRReduced, kQ13InvUGReduced, kQ13InvVGReduced, kQ13InvUBReduced));
    avx512::YUVToRGB_P3C3Tail(src, dst[0], w);
}

}  // namespace

void YUVToRGB_P3C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    P3C3Row<LineStore::kAligned>(src, dst, w);
}
void YUVToRGB_P3C3RowStreaming(const uint8_t* const* src, uint8_t* const* dst, int w) {
    P3C3Row<LineStore::kStreaming>(src, dst, w);
}

// Each pixel is the word R | G << 8 | B << 16: its fourth byte is 0.
void YUVToRGB_AC4Image_VBMI(const Image<In1, Out1>& img) {
    const ByteDotKernel k(4);
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { C4ZeroRow(k, s[0], d[0], img.width); });
}

void YUVToRGB_C3Image_VBMI(const Image<In1, Out1>& img) {
    const ByteDotKernel k(3);
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { C3Row(k, s[0], d[0], img.width); });
}

}  // namespace moxcc::avx512vbmi
