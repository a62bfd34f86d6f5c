// RGB -> YUV 4:2:0 AVX-512 kernels: 64 pixels (32 blocks) of a row pair per
// step in 16-bit lanes (32-bit for the Q16 block form), masked at the end of
// the vector columns; the columns after the split go through the scalar
// forms. Same bytes as the base kernels.
// GCC 12 reports the intrinsics' own undefined-value placeholders as
// uninitialised once they are inlined; nothing here reads an unset value.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#include "yuv/rgb_interleave_avx512.h"
#include "yuv/rgb_to_yuv420.h"
#include "yuv/rgb_to_yuv420_forms.h"

namespace moxcc::avx512 {
namespace {

using yuv::Block;
using yuv::BlockYuv;
using yuv::Yuv420EncodeImage;

// One row pair's pointers.
struct RowPair {
    const uint8_t* s0;  // top source row (R plane for P3)
    const uint8_t* s1;  // bottom source row
    uint8_t *y0, *y1, *u, *v;
};
inline RowPair PairAt(const Yuv420EncodeImage& img, int j, int plane = 0) {
    const uint8_t* s0 = img.src[plane] + static_cast<ptrdiff_t>(2 * j) * img.srcStep;
    uint8_t* y0 = img.y + static_cast<ptrdiff_t>(2 * j) * img.yStep;
    return {s0, s0 + img.srcStep, y0, y0 + img.yStep, img.u + static_cast<ptrdiff_t>(j) * img.uStep,
            img.v + static_cast<ptrdiff_t>(j) * img.vStep};
}

inline void PutBlock(const BlockYuv& o, const RowPair& rp, int i) {
    rp.y0[2 * i] = o.y[0];
    rp.y0[2 * i + 1] = o.y[1];
    rp.y1[2 * i] = o.y[2];
    rp.y1[2 * i + 1] = o.y[3];
    rp.u[i] = o.u;
    rp.v[i] = o.v;
}

// Masks of a step of `pixels` (even, 0..64) pixels: Y bytes, U and V bytes.
struct StepMasks {
    __mmask64 y;
    __mmask32 uv;
};
inline StepMasks StepMasksFor(int pixels) {
    return {LowBits(pixels), static_cast<__mmask32>(LowBits(pixels / 2))};
}

inline void StoreY(uint8_t* p, __mmask64 m, __m512i lo, __m512i hi) {
    Store64(p, m, PackBytes(lo, hi));
}
inline void StoreUv(uint8_t* u, uint8_t* v, __mmask32 m, __m512i uw, __m512i vw) {
    const __m512i uv = PackUv(uw, vw);
    Store32(u, m, _mm512_castsi512_si256(uv));
    Store32(v, m, _mm512_extracti64x4_epi64(uv, 1));
}

// Calls step(x, pixels, masks) for the vector columns 0..vecPixels-1 in
// steps of 64 pixels, the last one masked.
template <class Step>
inline void VectorColumns(int vecPixels, Step step) {
    const StepMasks full = StepMasksFor(64), last = StepMasksFor(vecPixels % 64);
    const Rgb64Masks lastRgb = Rgb64MasksFor(vecPixels % 64);
    int x = 0;
    for (; x + 64 <= vecPixels; x += 64) step(x, full, kRgb64Full);
    if (x < vecPixels) step(x, last, lastRgb);
}

// ---------------------------------------------- rounded-term vector form

// One source row of the rounded-term form: S per pixel (words) and the B
// and R words kept for the block sums.
struct RoundedRow {
    __m512i s[2], r[2], b[2];
};
inline RoundedRow RoundedTermRow(__m512i r, __m512i g, __m512i b) {
    // t(x, c) = (x c + 128) >> 8 = mulhrs(x << 7, c) exactly.
    const __m512i cr = _mm512_set1_epi16(yuv::kQ14YR), cg = _mm512_set1_epi16(yuv::kQ14YG),
                  cb = _mm512_set1_epi16(yuv::kQ14YB);
    RoundedRow o;
    o.r[0] = WordsLo(r), o.r[1] = WordsHi(r);
    o.b[0] = WordsLo(b), o.b[1] = WordsHi(b);
    const __m512i gw[2] = {WordsLo(g), WordsHi(g)};
    for (int h = 0; h < 2; ++h) {
        o.s[h] = _mm512_add_epi16(
            _mm512_add_epi16(_mm512_mulhrs_epi16(_mm512_slli_epi16(o.r[h], 7), cr),
                             _mm512_mulhrs_epi16(_mm512_slli_epi16(gw[h], 7), cg)),
            _mm512_mulhrs_epi16(_mm512_slli_epi16(o.b[h], 7), cb));
    }
    return o;
}

// ((D c + 16384) >> 15) >> 6, + 128, as words.
inline __m512i RoundedChroma(__m512i d, int16_t c) {
    return _mm512_add_epi16(_mm512_srai_epi16(_mm512_mulhrs_epi16(d, _mm512_set1_epi16(c)), 6),
                            _mm512_set1_epi16(128));
}

}  // namespace

void RgbToYuv420C3Rows(const Yuv420EncodeImage& img, int32_t tailRound) {
    const int split = yuv::C3VectorBlocks(img.blocks);
    for (int j = 0; j < img.pairs; ++j) {
        const RowPair rp = PairAt(img, j);
        VectorColumns(2 * split, [&](int x, const StepMasks& m, const Rgb64Masks& mr) {
            __m512i r, g, b;
            LoadRgb64(rp.s0 + static_cast<ptrdiff_t>(3) * x, mr, r, g, b);
            const RoundedRow top = RoundedTermRow(r, g, b);
            LoadRgb64(rp.s1 + static_cast<ptrdiff_t>(3) * x, mr, r, g, b);
            const RoundedRow bot = RoundedTermRow(r, g, b);
            StoreY(rp.y0 + x, m.y, _mm512_srli_epi16(top.s[0], 6), _mm512_srli_epi16(top.s[1], 6));
            StoreY(rp.y1 + x, m.y, _mm512_srli_epi16(bot.s[0], 6), _mm512_srli_epi16(bot.s[1], 6));
            __m512i du[2], dv[2];
            for (int h = 0; h < 2; ++h) {
                // H = S4 >> 1 (S4 at most 65280), D = 32 x channel sum - H.
                const __m512i half = _mm512_srli_epi32(PairSums(_mm512_add_epi16(top.s[h], bot.s[h])), 1);
                du[h] = _mm512_sub_epi32(_mm512_slli_epi32(PairSums(_mm512_add_epi16(top.b[h], bot.b[h])), 5), half);
                dv[h] = _mm512_sub_epi32(_mm512_slli_epi32(PairSums(_mm512_add_epi16(top.r[h], bot.r[h])), 5), half);
            }
            StoreUv(rp.u + x / 2, rp.v + x / 2, m.uv, RoundedChroma(BlockWords(du[0], du[1]), yuv::kQ14U),
                    RoundedChroma(BlockWords(dv[0], dv[1]), yuv::kQ14V));
        });
        for (int i = split; i < img.blocks; ++i)
            PutBlock(yuv::Q14BlockForm(yuv::InterleavedBlock(rp.s0, rp.s1, i, 3, 0, 1, 2), tailRound), rp, i);
    }
}

// ---------------------------------------------------- BGRA vector form

namespace {

// Per-lane shuffle of four B, G, R, A pixels to B0..B3 G0..G3 R0..R3 A0..A3.
constexpr std::array<uint8_t, 64> MakeBgraSplit() {
    std::array<uint8_t, 64> t{};
    for (int i = 0; i < 64; ++i) {
        const int lanePos = i % 16, channel = lanePos / 4, pixel = lanePos % 4;
        t[i] = static_cast<uint8_t>(4 * pixel + channel);
    }
    return t;
}
alignas(64) inline constexpr std::array<uint8_t, 64> kBgraSplit = MakeBgraSplit();

// Reads 64 B, G, R, A pixels (`valid` of them; a multiple of 16) and returns
// their B, G and R bytes in pixel order.
inline void LoadBgra64(const uint8_t* p, int valid, __m512i& b, __m512i& g, __m512i& r) {
    __m512i z[4];
    for (int m = 0; m < 4; ++m) {
        const __m512i raw = Load64(p + 64 * m, LowBits(4 * static_cast<ptrdiff_t>(valid - 16 * m)));
        z[m] = _mm512_shuffle_epi8(raw, _mm512_load_si512(kBgraSplit.data()));  // lane: B4 G4 R4 A4
    }
    const __m512i lo01 = _mm512_unpacklo_epi32(z[0], z[1]), hi01 = _mm512_unpackhi_epi32(z[0], z[1]);
    const __m512i lo23 = _mm512_unpacklo_epi32(z[2], z[3]), hi23 = _mm512_unpackhi_epi32(z[2], z[3]);
    // Lane k dword m now holds pixels 16m+4k..16m+4k+3; memory order wants
    // pixels 16L+4d.. in dword 4L+d, so target dword 4L+d <- source 4d+L.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    b = _mm512_permutexvar_epi32(order, _mm512_unpacklo_epi64(lo01, lo23));
    g = _mm512_permutexvar_epi32(order, _mm512_unpackhi_epi64(lo01, lo23));
    r = _mm512_permutexvar_epi32(order, _mm512_unpacklo_epi64(hi01, hi23));
}

// One source row of the BGRA form: Y2 per pixel and the B and R words.
struct BgraRow {
    __m512i y2[2], r[2], b[2];
};
inline BgraRow BgraVectorRow(__m512i b, __m512i g, __m512i r) {
    // (4 x c) >> 16 per product: mulhi of unsigned words.
    const __m512i cr = _mm512_set1_epi16(yuv::kQ15YR), cg = _mm512_set1_epi16(yuv::kQ15YG),
                  cb = _mm512_set1_epi16(yuv::kQ15YB);
    BgraRow o;
    o.r[0] = WordsLo(r), o.r[1] = WordsHi(r);
    o.b[0] = WordsLo(b), o.b[1] = WordsHi(b);
    const __m512i gw[2] = {WordsLo(g), WordsHi(g)};
    for (int h = 0; h < 2; ++h) {
        o.y2[h] = _mm512_add_epi16(_mm512_add_epi16(_mm512_mulhi_epu16(_mm512_slli_epi16(o.r[h], 2), cr),
                                                    _mm512_mulhi_epu16(_mm512_slli_epi16(gw[h], 2), cg)),
                                   _mm512_mulhi_epu16(_mm512_slli_epi16(o.b[h], 2), cb));
    }
    return o;
}

// ((Q - YQ) c) >> 16, + 128, as words.
inline __m512i BgraChroma(__m512i d, int16_t c) {
    return _mm512_add_epi16(_mm512_mulhi_epi16(d, _mm512_set1_epi16(c)), _mm512_set1_epi16(128));
}

}  // namespace

void BgrToYuv420Ac4Image(const Yuv420EncodeImage& img) {
    const int split = yuv::Ac4VectorBlocks(img.blocks);
    for (int j = 0; j < img.pairs; ++j) {
        const RowPair rp = PairAt(img, j);
        VectorColumns(2 * split, [&](int x, const StepMasks& m, const Rgb64Masks&) {
            const int valid = 2 * split - x < 64 ? 2 * split - x : 64;
            __m512i r, g, b;
            LoadBgra64(rp.s0 + static_cast<ptrdiff_t>(4) * x, valid, b, g, r);
            const BgraRow top = BgraVectorRow(b, g, r);
            LoadBgra64(rp.s1 + static_cast<ptrdiff_t>(4) * x, valid, b, g, r);
            const BgraRow bot = BgraVectorRow(b, g, r);
            StoreY(rp.y0 + x, m.y, _mm512_srli_epi16(top.y2[0], 1), _mm512_srli_epi16(top.y2[1], 1));
            StoreY(rp.y1 + x, m.y, _mm512_srli_epi16(bot.y2[0], 1), _mm512_srli_epi16(bot.y2[1], 1));
            __m512i du[2], dv[2];
            for (int h = 0; h < 2; ++h) {
                const __m512i yq = _mm512_srai_epi32(PairSums(_mm512_add_epi16(top.y2[h], bot.y2[h])), 2);
                du[h] = _mm512_sub_epi32(_mm512_srai_epi32(PairSums(_mm512_add_epi16(top.b[h], bot.b[h])), 1), yq);
                dv[h] = _mm512_sub_epi32(_mm512_srai_epi32(PairSums(_mm512_add_epi16(top.r[h], bot.r[h])), 1), yq);
            }
            StoreUv(rp.u + x / 2, rp.v + x / 2, m.uv, BgraChroma(BlockWords(du[0], du[1]), yuv::kQ15U),
                    BgraChroma(BlockWords(dv[0], dv[1]), yuv::kQ15V));
        });
        for (int i = split; i < img.blocks; ++i)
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

void RgbToYuv420P3Rows(const Yuv420EncodeImage& img) {
    const int pixels = 2 * img.blocks;
    for (int j = 0; j < img.pairs; ++j) {
        const RowPair rp = PairAt(img, j);
        VectorColumns(pixels, [&](int x, const StepMasks& m, const Rgb64Masks&) {
            __m512i sums[3][2];  // R, G, B block sums (32-bit), low and high halves
            for (int t = 0; t < 2; ++t) {
                // The three planes share the step: the same offset in each.
                const ptrdiff_t at = (t ? rp.s1 : rp.s0) + x - img.src[0];
                const uint8_t* planes[3] = {img.src[0] + at, img.src[1] + at, img.src[2] + at};
                __m512i w[3][2];
                for (int c = 0; c < 3; ++c) {
                    const __m512i bytes = Load64(planes[c], m.y);
                    w[c][0] = WordsLo(bytes), w[c][1] = WordsHi(bytes);
                }
                StoreY((t ? rp.y1 : rp.y0) + x, m.y, Q16Luma(w[0][0], w[1][0], w[2][0]),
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
            const __m512i k128 = _mm512_set1_epi16(128);
            StoreUv(rp.u + x / 2, rp.v + x / 2, m.uv, _mm512_add_epi16(BlockWords(uw[0], uw[1]), k128),
                    _mm512_add_epi16(BlockWords(vw[0], vw[1]), k128));
        });
    }
}

}  // namespace moxcc::avx512
