// 16-bit AHD interior, AVX-512 (F/BW/DQ/VL): the passes of the scalar core
// 16 columns at a time in 32-bit lanes (16-bit samples above 32767 rule out
// signed 16-bit lanes and pmaddwd), on the same scratch rows in the same
// schedule, giving the same bytes. Every load and store is masked to the
// elements the scalar pass reads or writes: source columns x0 - 5..x0 + wIn + 4
// of rows y0 - 5..y0 + hIn + 4, scratch elements 0..wIn + 5, no scratch
// element before the call has written it.
#include "common/intrinsics.h"
#include "demosaic_ahd/ahd16u.h"
#include "demosaic_ahd/ahd_core.h"

namespace moxcc::avx512 {

namespace {

using ahd::AhdScratch;
using ahd::kH;
using ahd::kV;

using V = __m512i;

// The first n lanes of 16 (none for n <= 0).
inline __mmask16 Lanes16(int n) {
    return n >= 16 ? __mmask16(0xffff) : n <= 0 ? __mmask16(0) : __mmask16((1u << n) - 1);
}
inline __mmask32 Lanes32(int n) {
    return n >= 32 ? __mmask32(0xffffffffu) : n <= 0 ? __mmask32(0) : __mmask32((1u << n) - 1);
}

// The colour-site lanes of a block whose lane 0 is element `first`.
inline __mmask16 ColourLanes(int first, bool zeroIsColour) {
    const bool lane0IsColour = ((first & 1) == 0) == zeroIsColour;
    return lane0IsColour ? __mmask16(0x5555) : __mmask16(0xaaaa);
}

inline V Load(const uint16_t* p, __mmask16 m) { return _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p)); }
inline V LoadBytes(const uint8_t* p, __mmask16 m) {
    return _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(m, p));
}
inline void Store(uint16_t* p, __mmask16 m, V v) { _mm512_mask_cvtepi32_storeu_epi16(p, m, v); }

inline V Add(V a, V b) { return _mm512_add_epi32(a, b); }
inline V Sub(V a, V b) { return _mm512_sub_epi32(a, b); }
inline V Set(int32_t v) { return _mm512_set1_epi32(v); }
inline V Mul(V a, int32_t c) { return _mm512_mullo_epi32(a, Set(c)); }
inline V ClampSample(V v) { return _mm512_min_epi32(_mm512_max_epi32(v, _mm512_setzero_si512()), Set(65535)); }

// A1 on lanes.
inline V Green(V a, V b, V c, V cl, V cr) {
    const V avg = _mm512_srli_epi32(Add(a, b), 1);
    const V corr = _mm512_srai_epi32(Sub(Sub(_mm512_slli_epi32(c, 1), cl), cr), 2);
    const V v = Add(avg, corr);
    return _mm512_min_epi32(_mm512_max_epi32(v, _mm512_min_epi32(a, b)), _mm512_max_epi32(a, b));
}

struct Yuv {
    V y, u, v;
};
inline Yuv Metric(V r, V g, V b) {
    using namespace ahd;
    const V round = Set(kMetricRound);
    return {_mm512_srai_epi32(Add(Add(Add(Mul(r, kMetricYR), Mul(g, kMetricYG)), Mul(b, kMetricYB)), round), 8),
            _mm512_srai_epi32(Add(Add(Add(Mul(r, kMetricUR), Mul(g, kMetricUG)), Mul(b, kMetricUB)), round), 8),
            _mm512_srai_epi32(Add(Add(Add(Mul(r, kMetricVR), Mul(g, kMetricVG)), Mul(b, kMetricVB)), round), 8)};
}
template <int kShift>
inline Yuv Align(const Yuv& next, const Yuv& cur) {
    return {_mm512_alignr_epi32(next.y, cur.y, kShift), _mm512_alignr_epi32(next.u, cur.u, kShift),
            _mm512_alignr_epi32(next.v, cur.v, kShift)};
}
struct Dist {
    V l, c;  // unsigned 32-bit
};
inline Dist Distance(const Yuv& a, const Yuv& b) {
    const V du = Sub(a.u, b.u), dv = Sub(a.v, b.v);
    return {_mm512_abs_epi32(Sub(a.y, b.y)), Add(_mm512_mullo_epi32(du, du), _mm512_mullo_epi32(dv, dv))};
}

class AhdVectorPasses16u {
public:
    AhdVectorPasses16u(const uint16_t* src, int32_t srcStep, RoiRect interior, uint8_t* dst, int32_t dstStep,
                       uint16_t* buffer, int32_t bufferStep)
        : src_(reinterpret_cast<const uint8_t*>(src)),
          srcStep_(srcStep),
          x0_(interior.x),
          y0_(interior.y),
          w_(interior.width),
          dst_(dst),
          dstStep_(dstStep),
          s_(buffer, bufferStep) {}

    void Greens(int dy) {
        const ahd::AhdRowSites sites = ahd::RowSites(ahd::kSiteR, dy);
        const __mmask16 colour = ColourLanes(0, sites.zeroIsColour);
        const uint8_t* rows[5];
        for (int k = 0; k < 5; ++k) rows[k] = src_ + static_cast<ptrdiff_t>(y0_ + dy - 2 + k) * srcStep_;
        uint16_t* gh = s_.Green(kH, dy);
        uint16_t* gv = s_.Green(kV, dy);
        uint16_t* ch = s_.Colour(sites.redRow, kH, dy);
        uint16_t* cv = s_.Colour(sites.redRow, kV, dy);
        const int n = w_ + 6;
        for (int e = 0; e < n; e += 16) {
            const __mmask16 m = Lanes16(n - e);
            const ptrdiff_t col = 2 * static_cast<ptrdiff_t>(x0_ - 3 + e);
            const __m256i raw = _mm256_maskz_loadu_epi16(m, rows[2] + col);
            _mm256_mask_storeu_epi16(ch + e, m, raw);
            _mm256_mask_storeu_epi16(cv + e, m, raw);
            const V c = _mm512_cvtepu16_epi32(raw);
            const V h = Green(LoadBytes(rows[2] + col - 2, m), LoadBytes(rows[2] + col + 2, m), c,
                              LoadBytes(rows[2] + col - 4, m), LoadBytes(rows[2] + col + 4, m));
            const V v = Green(LoadBytes(rows[1] + col, m), LoadBytes(rows[3] + col, m), c, LoadBytes(rows[0] + col, m),
                              LoadBytes(rows[4] + col, m));
            Store(gh + e, m, _mm512_mask_blend_epi32(colour, c, h));
            Store(gv + e, m, _mm512_mask_blend_epi32(colour, c, v));
        }
    }

    void Colours(int dy) {
        const ahd::AhdRowSites sites = ahd::RowSites(ahd::kSiteR, dy);
        const int n = w_ + 4;  // elements 1..w + 4
        for (int k : {kH, kV}) {
            const uint16_t* g = s_.Green(k, dy);
            uint16_t* rc = s_.Colour(sites.redRow, k, dy);
            for (int e = 1; e <= n; e += 16) {
                const __mmask16 m = Lanes16(n + 1 - e);
                const __mmask16 green = m & static_cast<__mmask16>(~ColourLanes(e, sites.zeroIsColour));
                const V diff = Sub(Add(Load(rc + e - 1, m), Load(rc + e + 1, m)),
                                   Add(Load(g + e - 1, m), Load(g + e + 1, m)));
                Store(rc + e, green, ClampSample(Add(Load(g + e, m), _mm512_srai_epi32(diff, 1))));
            }
        }
        for (int k : {kH, kV}) {
            const uint16_t* ga = s_.Green(k, dy - 1);
            const uint16_t* g = s_.Green(k, dy);
            const uint16_t* gb = s_.Green(k, dy + 1);
            const uint16_t* ca = s_.Colour(!sites.redRow, k, dy - 1);
            const uint16_t* cb = s_.Colour(!sites.redRow, k, dy + 1);
            uint16_t* out = s_.Colour(!sites.redRow, k, dy);
            for (int e = 1; e <= n; e += 16) {
                const __mmask16 m = Lanes16(n + 1 - e);
                const V gc = Load(g + e, m);
                const V pair = Sub(Add(Load(ca + e, m), Load(cb + e, m)), Add(Load(ga + e, m), Load(gb + e, m)));
                const V samples = Add(Add(Load(ca + e - 1, m), Load(ca + e + 1, m)),
                                      Add(Load(cb + e - 1, m), Load(cb + e + 1, m)));
                const V greens = Add(Add(Load(ga + e - 1, m), Load(ga + e + 1, m)),
                                     Add(Load(gb + e - 1, m), Load(gb + e + 1, m)));
                const V atGreen = ClampSample(Add(gc, _mm512_srai_epi32(pair, 1)));
                const V atColour = ClampSample(Add(gc, _mm512_srai_epi32(Sub(samples, greens), 2)));
                Store(out + e, m, _mm512_mask_blend_epi32(ColourLanes(e, sites.zeroIsColour), atGreen, atColour));
            }
        }
    }

    // D elements j = 0..w + 1 (centre element j + 2), 16 per block. The
    // centre row's metrics are computed once per element, in chunks of 16
    // elements starting at element 1, and shifted into the left, centre and
    // right neighbours.
    void Homogeneity(int dy) {
        const uint16_t* r[2][3];
        const uint16_t* g[2][3];
        const uint16_t* b[2][3];
        for (int k : {kH, kV}) {
            for (int i = 0; i < 3; ++i) {
                r[k][i] = s_.Red(k, dy - 1 + i);
                g[k][i] = s_.Green(k, dy - 1 + i);
                b[k][i] = s_.Blue(k, dy - 1 + i);
            }
        }
        const auto metric = [&](int k, int i, int e, __mmask16 m) {
            return Metric(Load(r[k][i] + e, m), Load(g[k][i] + e, m), Load(b[k][i] + e, m));
        };
        uint16_t* d = s_.Difference(dy);
        const int n = w_ + 2;
        const int lastElement = w_ + 4;  // candidate elements 1..w + 4 are read
        Yuv cur[2] = {metric(kH, 1, 1, Lanes16(lastElement)), metric(kV, 1, 1, Lanes16(lastElement))};
        const V one = Set(1);
        for (int j = 0; j < n; j += 16) {
            const __mmask16 m = Lanes16(n - j);
            const int nextFirst = j + 17;
            const __mmask16 mNext = Lanes16(lastElement + 1 - nextFirst);
            Dist dist[2][4];  // left, right, up, down
            Yuv next[2];
            for (int k : {kH, kV}) {
                next[k] = metric(k, 1, nextFirst, mNext);
                const Yuv centre = Align<1>(next[k], cur[k]);
                dist[k][0] = Distance(centre, cur[k]);
                dist[k][1] = Distance(centre, Align<2>(next[k], cur[k]));
                dist[k][2] = Distance(centre, metric(k, 0, j + 2, m));
                dist[k][3] = Distance(centre, metric(k, 2, j + 2, m));
            }
            const V epsL = _mm512_min_epu32(_mm512_max_epu32(dist[kH][0].l, dist[kH][1].l),
                                            _mm512_max_epu32(dist[kV][2].l, dist[kV][3].l));
            const V epsC = _mm512_min_epu32(_mm512_max_epu32(dist[kH][0].c, dist[kH][1].c),
                                            _mm512_max_epu32(dist[kV][2].c, dist[kV][3].c));
            V diff = _mm512_setzero_si512();
            for (int q = 0; q < 4; ++q) {
                const __mmask16 inH = _mm512_mask_cmple_epu32_mask(_mm512_cmple_epu32_mask(dist[kH][q].l, epsL),
                                                                  dist[kH][q].c, epsC);
                const __mmask16 inV = _mm512_mask_cmple_epu32_mask(_mm512_cmple_epu32_mask(dist[kV][q].l, epsL),
                                                                  dist[kV][q].c, epsC);
                diff = _mm512_mask_add_epi32(diff, inH, diff, one);
                diff = _mm512_mask_sub_epi32(diff, inV, diff, one);
            }
            Store(d + j, m, diff);
            cur[kH] = next[kH];
            cur[kV] = next[kV];
        }
    }

    // 16 pixels per block: the 3x3 sums, the zero-sum fill as a prefix over
    // the block's lanes carried from block to block, and the chosen triples
    // interleaved R, G, B.
    void Select(int dy) {
        const uint16_t* drow[3] = {s_.Difference(dy - 1), s_.Difference(dy), s_.Difference(dy + 1)};
        const uint16_t* rgb[2][3];
        for (int k : {kH, kV}) rgb[k][0] = s_.Red(k, dy), rgb[k][1] = s_.Green(k, dy), rgb[k][2] = s_.Blue(k, dy);
        uint8_t* out = dst_ + static_cast<ptrdiff_t>(dy) * dstStep_;
        alignas(64) static constexpr uint16_t kInterleave[2][32] = {
            {0, 16, 32, 1, 17, 33, 2, 18, 34, 3, 19, 35, 4, 20, 36, 5,
             21, 37, 6, 22, 38, 7, 23, 39, 8, 24, 40, 9, 25, 41, 10, 26},
            {42, 11, 27, 43, 12, 28, 44, 13, 29, 45, 14, 30, 46, 15, 31, 47,
             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
        const V idx0 = _mm512_load_si512(kInterleave[0]);
        const V idx1 = _mm512_load_si512(kInterleave[1]);
        uint32_t carry = 0;  // 1: the last pixel so far took V
        for (int i = 0; i < w_; i += 16) {
            const int count = w_ - i < 16 ? w_ - i : 16;
            const __mmask16 m = Lanes16(count);
            __m256i sum = _mm256_setzero_si256();
            for (int row = 0; row < 3; ++row) {
                for (int t = 0; t < 3; ++t) {
                    // The signed low byte of each stored difference.
                    const __m256i dv = _mm256_maskz_loadu_epi16(m, drow[row] + i + t);
                    sum = _mm256_add_epi16(sum, _mm256_srai_epi16(_mm256_slli_epi16(dv, 8), 8));
                }
            }
            const uint32_t known = _mm256_test_epi16_mask(sum, sum);
            uint32_t takeV = _mm256_movepi16_mask(sum);
            uint32_t filled = known;
            for (int s = 1; s < 16; s <<= 1) {
                takeV |= (takeV << s) & ~filled;
                filled |= filled << s;
            }
            if (carry) takeV |= ~filled;
            takeV &= 0xffff;
            carry = (takeV >> 15) & 1;
            const __mmask16 v = static_cast<__mmask16>(takeV);
            __m256i ch[3];
            for (int c = 0; c < 3; ++c) {
                const __m256i h = _mm256_maskz_loadu_epi16(m, rgb[kH][c] + i + 3);
                const __m256i vv = _mm256_maskz_loadu_epi16(m, rgb[kV][c] + i + 3);
                ch[c] = _mm256_mask_blend_epi16(v, h, vv);
            }
            const V rg = _mm512_inserti64x4(_mm512_castsi256_si512(ch[0]), ch[1], 1);
            const V bb = _mm512_zextsi256_si512(ch[2]);
            const int total = 3 * count;
            uint8_t* o = out + 6 * static_cast<ptrdiff_t>(i);
            _mm512_mask_storeu_epi16(o, Lanes32(total), _mm512_permutex2var_epi16(rg, idx0, bb));
            if (total > 32) _mm512_mask_storeu_epi16(o + 64, Lanes32(total - 32), _mm512_permutex2var_epi16(rg, idx1, bb));
        }
    }

private:
    const uint8_t* src_;
    ptrdiff_t srcStep_;
    int32_t x0_, y0_, w_;
    uint8_t* dst_;
    ptrdiff_t dstStep_;
    AhdScratch<uint16_t> s_;
};

}  // namespace

void AhdInterior16u(const uint16_t* src, int32_t srcStep, RoiRect interior, uint8_t* dst, int32_t dstStep,
                    uint16_t* buffer, int32_t bufferStep) {
    AhdVectorPasses16u passes(src, srcStep, interior, dst, dstStep, buffer, bufferStep);
    ahd::AhdRunSchedule(interior.height, passes);
}

}  // namespace moxcc::avx512
