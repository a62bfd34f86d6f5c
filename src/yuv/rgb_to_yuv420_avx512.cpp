// RGB -> YUV 4:2:0 AVX-512 kernels: 64 pixels (32 blocks) of a row pair per
// step in 16-bit lanes (32-bit for the Q16 block form), masked at the end of
// the vector columns; the columns after the split go through the scalar
// forms. Same bytes as the base kernels.


#include "common/intrinsics.h"

#include "yuv/yuv420_avx512.h"
#include "yuv/rgb_to_yuv420_forms.h"

namespace moxcc::avx512 {
namespace {

#include "yuv/rgb_to_yuv420_avx512_common.inc"

// Pixel-order bytes split into words by WordsLo and WordsHi.
struct InLaneOrder {
    static void LoadRgb(const uint8_t* p, int n, __m512i (&w)[3][2]) {
        const C3Bytes::Pixels c = C3Bytes::Load(p, n);
        for (int k = 0; k < 3; ++k) w[k][0] = WordsLo(c.c[k]), w[k][1] = WordsHi(c.c[k]);
    }
    static __m512i Bytes(__m512i lo, __m512i hi) { return PackBytes(lo, hi); }
    static __m512i Uv(__m512i u, __m512i v) { return PackUv(u, v); }
};


}  // namespace

// Rounded-term vector form.
void RgbToYuv420C3Image(const Yuv420EncodeImage& img, int32_t tailRound) {
    RoundedTermC3Image<InLaneOrder>(img, tailRound);
}

namespace {

// Reads n of 64 B, G, R, A pixels and returns their B, G and R bytes in
// pixel order.
inline void LoadBgra64(const uint8_t* p, int n, __m512i& b, __m512i& g, __m512i& r) {
    const auto v = PixelIo<Layout::kAC4, uint8_t>::Load(p, n);
    b = v.c[0], g = v.c[1], r = v.c[2];
}

}  // namespace

// BGRA vector form on the first 8*floor(n/8) blocks, Q16 block form after.
void BgrToYuv420Ac4Image(const Yuv420EncodeImage& img) {
    const auto load = [](const uint8_t* row, int n) {
        __m512i r, g, b;
        LoadBgra64(row, n, b, g, r);
        // (4 x c) >> 16 per product: mulhi of unsigned words.
        return WeighBytes(r, g, b, yuv::kQ15YR, yuv::kQ15YG, yuv::kQ15YB, [](__m512i w, int16_t c) {
            return _mm512_mulhi_epu16(_mm512_slli_epi16(w, 2), _mm512_set1_epi16(c));
        });
    };
    // (channel sum >> 1) - (Y2 sum >> 2).
    const auto diff = [](__m512i y2, __m512i sum) {
        return _mm512_sub_epi32(_mm512_srai_epi32(sum, 1), _mm512_srai_epi32(y2, 2));
    };
    // (d c) >> 16, + 128.
    const auto scale = [](__m512i d, int16_t c) { return Plus128(_mm512_mulhi_epi16(d, _mm512_set1_epi16(c))); };
    const int blocks = img.width / 2;
    const int split = yuv::Ac4VectorBlocks(blocks);
    const ColumnSteps steps(2 * split);
    for (int j = 0; j < img.height / 2; ++j) {
        const RowPair rp = PairAt(img, j);
        steps.ForEach([&](int x, const StepMasks& m) {
            Step16<1, InLaneOrder>(rp, x, m, yuv::kQ15U, yuv::kQ15V,
                      [&](const uint8_t* row) { return load(row + static_cast<ptrdiff_t>(4) * x, m.n); }, diff,
                      scale);
        });
        for (int i = split; i < blocks; ++i)
            PutBlock(yuv::Q16BlockForm(yuv::InterleavedBlock(rp.s0, rp.s1, i, 4, 2, 1, 0)), rp, i);
    }
}

// ------------------------------------------------------ Q16 block form

namespace {

// Y = P >> 16 with P = 19595 R + 38470 G + 7471 B, from word lanes: P is
// formed as (19595 R + 19235 G) + (7471 B + 19235 G) in 32-bit lanes.
inline __m512i Q16Luma(__m512i rw, __m512i gw, __m512i bw) {
    const __m512i crg = _mm512_set1_epi32((yuv::kQ16YG / 2) << 16 | yuv::kQ16YR);
    const __m512i cbg = _mm512_set1_epi32((yuv::kQ16YG / 2) << 16 | yuv::kQ16YB);
    static_assert(yuv::kQ16YG % 2 == 0);
    const auto p = [&](__m512i (*unpack)(__m512i, __m512i)) {
        return _mm512_srli_epi32(
            _mm512_add_epi32(_mm512_madd_epi16(unpack(rw, gw), crg), _mm512_madd_epi16(unpack(bw, gw), cbg)), 16);
    };
    // Unpacking and packing in the same lanes restores the word order.
    return _mm512_packus_epi32(p(_mm512_unpacklo_epi16), p(_mm512_unpackhi_epi16));
}

// d = ((S << 16) - SP + 131071) >> 16 for S = SB or SR, then (d c) >> 18.
inline __m512i Q16ChromaTerm(__m512i s, __m512i sp, int32_t c) {
    const __m512i d = _mm512_srai_epi32(
        _mm512_add_epi32(_mm512_sub_epi32(_mm512_slli_epi32(s, 16), sp), _mm512_set1_epi32(131071)), 16);
    return _mm512_srai_epi32(_mm512_mullo_epi32(d, _mm512_set1_epi32(c)), 18);
}

}  // namespace

void RgbToYuv420P3Image(const Yuv420EncodeImage& img) {
    const ColumnSteps steps(2 * (img.width / 2));
    for (int j = 0; j < img.height / 2; ++j) {
        const RowPair rp = PairAt(img, j);
        const auto top = img.src.Rows(2 * int64_t{j}), bottom = img.src.Rows(2 * int64_t{j} + 1);
        steps.ForEach([&](int x, const StepMasks& m) {
            __m512i sums[3][2];  // R, G, B block sums (32-bit), low and high halves
            for (int t = 0; t < 2; ++t) {
                const auto& rows = t ? bottom : top;
                const uint8_t* planes[3] = {rows[0] + x, rows[1] + x, rows[2] + x};
                __m512i w[3][2];
                for (int c = 0; c < 3; ++c) {
                    const __m512i bytes = LoadPlane(planes[c], m.n);
                    w[c][0] = WordsLo(bytes), w[c][1] = WordsHi(bytes);
                }
                StoreY<InLaneOrder>((t ? rp.y1 : rp.y0) + x, m.n, Q16Luma(w[0][0], w[1][0], w[2][0]),
                       Q16Luma(w[0][1], w[1][1], w[2][1]));
                for (int c = 0; c < 3; ++c)
                    for (int h = 0; h < 2; ++h)
                        sums[c][h] = t ? _mm512_add_epi32(sums[c][h], PairSums(w[c][h])) : PairSums(w[c][h]);
            }
            __m512i uw[2], vw[2];
            for (int h = 0; h < 2; ++h) {
                // SP = 19595 SR + 38470 SG + 7471 SB (the sum of the four P).
                const __m512i sp = _mm512_add_epi32(
                    _mm512_add_epi32(_mm512_mullo_epi32(sums[0][h], _mm512_set1_epi32(yuv::kQ16YR)),
                                     _mm512_mullo_epi32(sums[1][h], _mm512_set1_epi32(yuv::kQ16YG))),
                    _mm512_mullo_epi32(sums[2][h], _mm512_set1_epi32(yuv::kQ16YB)));
                uw[h] = Q16ChromaTerm(sums[2][h], sp, yuv::kQ16U);
                vw[h] = Q16ChromaTerm(sums[0][h], sp, yuv::kQ16V);
            }
            StoreUv<InLaneOrder>(rp.u + x / 2, rp.v + x / 2, m.uv, Plus128(BlockWords(uw[0], uw[1])),
                    Plus128(BlockWords(vw[0], vw[1])));
        });
    }
}

}  // namespace moxcc::avx512
