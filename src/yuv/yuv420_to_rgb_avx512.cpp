// YUV 4:2:0 -> RGB AVX-512 kernels: 64 pixels of a row pair per step, the
// chroma terms computed once per block in 16-bit lanes and shared by both
// rows, masked at the end of the row. Same bytes as the base kernels.

#include "common/intrinsics.h"

#include "yuv/yuv420_avx512.h"
#include "yuv/yuv420_to_rgb_forms.h"

namespace moxcc::avx512 {
namespace {

#include "yuv/yuv420_to_rgb_avx512_common.inc"

}  // namespace

// ---------------------------------------------------------- halved form

void Yuv420ToRgbC3Image(const Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr) {
    HalvedC3Image<LineStore::kAligned>(img, set, bgr);
}
void Yuv420ToRgbC3ImageStreaming(const Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr) {
    HalvedC3Image<LineStore::kStreaming>(img, set, bgr);
}

// ------------------------------------------------- Q16 truncated form

void Yuv420ToRgbP3Image(const Yuv420DecodeImage& img) {
    // (65536 Y + c x) >> 16 = Y + floor(c x / 65536): R = Y + v + mulhi(v, 9175),
    // B = Y + 2u + mulhi(u, 2097); G's two products share one floor, formed in
    // 32-bit lanes as madd(u, v; -25821, -5308) - 32768 v.
    constexpr int32_t kRFrac = yuv::kQ16InvVR - 65536, kBFrac = yuv::kQ16InvUB - 2 * 65536;
    constexpr int32_t kGvFrac = yuv::kQ16InvVG - 32768;
    const __m512i cgx = _mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(-kGvFrac) << 16) |
                                          static_cast<uint16_t>(-yuv::kQ16InvUG));
    DecodeColumns<0>(
        img, 2 * (img.width / 2), 0, -1,
        [&](__m512i cu, __m512i cv) MOXCC_PIO_LAMBDA {
            Terms t;
            Double(_mm512_add_epi16(cv, _mm512_mulhi_epi16(cv, _mm512_set1_epi16(kRFrac))), t.r);
            Double(_mm512_add_epi16(_mm512_add_epi16(cu, cu), _mm512_mulhi_epi16(cu, _mm512_set1_epi16(kBFrac))),
                   t.b);
            const auto green = [&](__m512i uv) {
                const __m512i s = _mm512_sub_epi32(_mm512_madd_epi16(uv, cgx),
                                                   _mm512_slli_epi32(_mm512_srai_epi32(uv, 16), 15));
                return _mm512_srai_epi32(s, 16);
            };
            // Unpacking and packing in the same lanes keeps the block order.
            Double(_mm512_packs_epi32(green(_mm512_unpacklo_epi16(cu, cv)), green(_mm512_unpackhi_epi16(cu, cv))),
                   t.g);
            return t;
        },
        [&](int row, int x, int n, bool, __m512i r, __m512i g, __m512i b) MOXCC_PIO_LAMBDA {
            StorePlane(DstRow(img, 0, row, x), n, r);
            StorePlane(DstRow(img, 1, row, x), n, g);
            StorePlane(DstRow(img, 2, row, x), n, b);
        });
}

// ------------------------------------------------- 16-bit rounded form

void Yuv420ToRgbAc4Image(const Yuv420DecodeImage& img) { Ac4Image<LineStore::kAligned>(img); }
void Yuv420ToRgbAc4ImageStreaming(const Yuv420DecodeImage& img) { Ac4Image<LineStore::kStreaming>(img); }

}  // namespace moxcc::avx512
