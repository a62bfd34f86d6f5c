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
    HalvedC3Image(img, set, bgr);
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
        img, 2 * (img.width / 2), 0,
        [&](__m512i cu, __m512i cv) {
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
        [&](int row, int x, const StepMasks& m, __m512i r, __m512i g, __m512i b) {
            StorePlane(DstRow(img, 0, row, x), m.n, r);
            StorePlane(DstRow(img, 1, row, x), m.n, g);
            StorePlane(DstRow(img, 2, row, x), m.n, b);
        });
}

// ------------------------------------------------- 16-bit rounded form

void Yuv420ToRgbAc4Image(const Yuv420DecodeImage& img) {
    // floor(x c / 512) = mulhi(x << 7, c); rounded by 8 before >> 4.
    const __m512i cr = _mm512_set1_epi16(yuv::kQ13InvVRReduced), cgu = _mm512_set1_epi16(yuv::kQ13InvUGReduced),
                  cgv = _mm512_set1_epi16(yuv::kQ13InvVGReduced), cb = _mm512_set1_epi16(yuv::kQ13InvUB);
    const int blocks = img.width / 2;
    const int split = 2 * yuv::Ac4VectorPairs(blocks);
    DecodeColumns<4>(
        img, split, 8,
        [&](__m512i cu, __m512i cv) {
            cu = _mm512_slli_epi16(cu, 7);
            cv = _mm512_slli_epi16(cv, 7);
            Terms t;
            Double(_mm512_mulhi_epi16(cv, cr), t.r);
            Double(_mm512_sub_epi16(_mm512_setzero_si512(),
                                    _mm512_add_epi16(_mm512_mulhi_epi16(cu, cgu), _mm512_mulhi_epi16(cv, cgv))),
                   t.g);
            Double(_mm512_mulhi_epi16(cu, cb), t.b);
            return t;
        },
        [&](int row, int x, const StepMasks& m, __m512i r, __m512i g, __m512i b) {
            // R, G, B, 0 per pixel.
            PixelIo<Layout::kAC4, uint8_t>::Store<Fourth::kZero>(DstRow(img, 0, row, static_cast<ptrdiff_t>(4) * x),
                                                                 {{r, g, b}}, m.n);
        });
    // The last column pair of an odd n: Q16 rounded form.
    for (int j = 0; j < img.height / 2; ++j) {
        const Rows rows = RowsAt(img, j);
        for (int x = split; x < 2 * blocks; ++x) {
            for (int row = 0; row < 2; ++row) {
                const yuv::Rgb c = yuv::Q16Form((row ? rows.y1 : rows.y0)[x], rows.u[x / 2] - 128,
                                                rows.v[x / 2] - 128, yuv::kQ16Rounded);
                uint8_t* d = DstRow(img, 0, 2 * j + row, static_cast<ptrdiff_t>(4) * x);
                d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = 0;
            }
        }
    }
}

}  // namespace moxcc::avx512
