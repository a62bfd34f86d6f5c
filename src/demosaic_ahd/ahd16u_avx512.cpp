// 16-bit AHD interior, AVX-512 (F/BW/DQ/VL): the passes of the scalar core on
// the same scratch rows in the same schedule, giving the same bytes. The
// arithmetic runs in 32-bit lanes (samples above 32767 do not fit signed
// 16-bit lanes): the candidate passes take blocks of 32 samples split into
// their even and odd elements, the two sites of a row; the homogeneity pass
// takes 16 pixels per block, the selection 32. Every load and store is masked
// to the elements the scalar pass reads or writes: source columns
// x0 - 5..x0 + wIn + 4 of rows y0 - 5..y0 + hIn + 4, scratch elements
// 0..wIn + 5, and no scratch element before the call has written it.
#include <cstddef>
#include <cstdint>

#include "common/pixel_io_avx512.h"
#include "demosaic_ahd/ahd16u.h"
#include "demosaic_ahd/ahd_forms.h"

namespace moxcc::avx512 {

namespace {

#include "demosaic_ahd/ahd_lanes_avx512.inc"
#include "demosaic_ahd/ahd_scratch.inc"

using V = __m512i;

// 32 samples; their even and odd elements as 32-bit lanes, and back.
inline V Load32(const void* p, __mmask32 m) { return _mm512_maskz_loadu_epi16(m, p); }
inline V Even(V x) { return _mm512_and_si512(x, _mm512_set1_epi32(0xffff)); }
inline V Odd(V x) { return _mm512_srli_epi32(x, 16); }
inline V Join(V even, V odd) { return _mm512_or_si512(even, _mm512_slli_epi32(odd, 16)); }

inline void Store(uint16_t* p, __mmask16 m, V v) { _mm512_mask_cvtepi32_storeu_epi16(p, m, v); }

inline V Add(V a, V b) { return _mm512_add_epi32(a, b); }
inline V Sub(V a, V b) { return _mm512_sub_epi32(a, b); }
inline V Set(int32_t v) { return _mm512_set1_epi32(v); }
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
// Element j of 32: R of pixel j / 2 (j even) or G of it (j odd), R being
// elements 0..15 and G 16..31 of the source.
alignas(64) inline constexpr uint16_t kPairRG[32] = {0, 16, 1, 17, 2,  18, 3,  19, 4,  20, 5,  21, 6,  22, 7,  23,
                                                     8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31};
// The metric of 16 pixels from their 16-bit R, G and B. The weighted sums
// come from pmaddwd on signed 16-bit pairs of samples biased by -32768 (the
// top bit flipped, so every sample fits): R paired with G, B with the
// constant 128, whose weight 1 adds the rounding term. The biases cancel in
// U and V (their weights sum to 0) and leave 220 * 32768 to add back in Y:
// the same integers as AhdMetric, for every sample.
inline Yuv Metric(__m256i r, __m256i g, __m256i b) {
    using namespace ahd;
    static_assert(kMetricUR + kMetricUG + kMetricUB == 0 && kMetricVR + kMetricVG + kMetricVB == 0);
    constexpr int32_t kYBias = (kMetricYR + kMetricYG + kMetricYB) * 32768;
    const auto pair = [](int32_t lo, int32_t hi) {
        return Set(static_cast<int32_t>((uint32_t(hi) << 16) | (uint32_t(lo) & 0xffff)));
    };
    // R in the low half of each 32-bit lane, G in the high half.
    const V rg = _mm512_xor_si512(
        _mm512_permutexvar_epi16(_mm512_load_si512(kPairRG), _mm512_inserti64x4(_mm512_castsi256_si512(r), g, 1)),
        Set(static_cast<int32_t>(0x80008000u)));
    const V bk = _mm512_xor_si512(_mm512_cvtepu16_epi32(b), pair(0x8000, kMetricRound));
    const auto sum = [&](int32_t wr, int32_t wg, int32_t wb) {
        return Add(_mm512_madd_epi16(rg, pair(wr, wg)), _mm512_madd_epi16(bk, pair(wb, 1)));
    };
    return {_mm512_srai_epi32(Add(sum(kMetricYR, kMetricYG, kMetricYB), Set(kYBias)), 8),
            _mm512_srai_epi32(sum(kMetricUR, kMetricUG, kMetricUB), 8),
            _mm512_srai_epi32(sum(kMetricVR, kMetricVG, kMetricVB), 8)};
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

// Output sample k of a block of 32 pixels (pixel k / 3, channel k % 3), in
// three vectors of 32: R and G placed by a two-source permute (G from the
// second source), B by a masked permute on its lanes.
struct Interleave {
    uint16_t rg[3][32], b[3][32];
    uint32_t bLanes[3];
};
constexpr Interleave MakeInterleave() {
    Interleave t{};
    for (int q = 0; q < 3; ++q) {
        for (int j = 0; j < 32; ++j) {
            const int k = 32 * q + j, p = k / 3, c = k % 3;
            t.rg[q][j] = uint16_t(c == 0 ? p : c == 1 ? 32 + p : 0);
            t.b[q][j] = uint16_t(c == 2 ? p : 0);
            if (c == 2) t.bLanes[q] |= 1u << j;
        }
    }
    return t;
}
inline constexpr Interleave kInterleave = MakeInterleave();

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

    // 32 elements per block, split into their even and odd elements: the
    // colour sites of a row are all of one parity, so each half takes one
    // formula, and the neighbours at +-1 and +-2 come from the same block
    // and the blocks two elements to either side.
    void Greens(int dy) {
        const AhdRowSites sites = RowSites(ahd::kSiteR, dy);
        const bool colourOdd = !sites.zeroIsColour;
        const uint8_t* rows[5];
        for (int k = 0; k < 5; ++k)
            rows[k] = src_ + static_cast<ptrdiff_t>(y0_ + dy - 2 + k) * srcStep_ + 2 * static_cast<ptrdiff_t>(x0_ - 3);
        uint16_t* gh = s_.Green(kH, dy);
        uint16_t* gv = s_.Green(kV, dy);
        uint16_t* ch = s_.Colour(sites.redRow, kH, dy);
        uint16_t* cv = s_.Colour(sites.redRow, kV, dy);
        const int n = w_ + 6;  // elements 0..w + 5; the source is read at -2..w + 7
        const auto src = [&](int row, int b) {
            return Load32(rows[row] + 2 * b, LanesInRange<__mmask32>(b, -2, n + 1));
        };
        for (int b = 0; b < n; b += 32) {
            const __mmask32 m = LanesInRange<__mmask32>(b, 0, n - 1);
            const V c0 = src(2, b), cm = src(2, b - 2), cp = src(2, b + 2);
            _mm512_mask_storeu_epi16(ch + b, m, c0);
            _mm512_mask_storeu_epi16(cv + b, m, c0);
            const auto colourLanes = [colourOdd](V x) { return colourOdd ? Odd(x) : Even(x); };
            V h;
            if (colourOdd) {  // colour e = b + 1 + 2i: e - 1, e + 1 even; e - 2, e + 2 odd
                h = Green(Even(c0), Even(cp), Odd(c0), Odd(cm), Odd(cp));
            } else {  // colour e = b + 2i
                h = Green(Odd(cm), Odd(c0), Even(c0), Even(cm), Even(cp));
            }
            const V v = Green(colourLanes(src(1, b)), colourLanes(src(3, b)), colourLanes(c0), colourLanes(src(0, b)),
                              colourLanes(src(4, b)));
            const V greens = colourOdd ? Even(c0) : Odd(c0);
            _mm512_mask_storeu_epi16(gh + b, m, colourOdd ? Join(greens, h) : Join(h, greens));
            _mm512_mask_storeu_epi16(gv + b, m, colourOdd ? Join(greens, v) : Join(v, greens));
        }
    }

    void Colours(int dy) {
        const AhdRowSites sites = RowSites(ahd::kSiteR, dy);
        const bool greenOdd = sites.zeroIsColour;
        const int last = w_ + 4;  // written 1..w + 4, read 0..w + 5
        const auto load = [&](const uint16_t* row, int b) {
            return Load32(row + b, LanesInRange<__mmask32>(b, 0, last + 1));
        };
        const __mmask32 greenLanes = greenOdd ? 0xaaaaaaaau : 0x55555555u;
        for (int k : {kH, kV}) {
            const uint16_t* g = s_.Green(k, dy);
            uint16_t* rc = s_.Colour(sites.redRow, k, dy);
            for (int b = 0; b <= last; b += 32) {
                const V g0 = load(g, b), r0 = load(rc, b);
                V out;
                if (greenOdd) {  // green e = b + 1 + 2i: e - 1 = b + 2i, e + 1 = b + 2 + 2i
                    const V gp = load(g, b + 2), rp = load(rc, b + 2);
                    const V d = Sub(Add(Even(r0), Even(rp)), Add(Even(g0), Even(gp)));
                    out = _mm512_slli_epi32(ClampSample(Add(Odd(g0), _mm512_srai_epi32(d, 1))), 16);
                } else {  // green e = b + 2i: e - 1 = b - 1 + 2i, e + 1 = b + 1 + 2i
                    const V gm = load(g, b - 2), rm = load(rc, b - 2);
                    const V d = Sub(Add(Odd(rm), Odd(r0)), Add(Odd(gm), Odd(g0)));
                    out = ClampSample(Add(Even(g0), _mm512_srai_epi32(d, 1)));
                }
                _mm512_mask_storeu_epi16(rc + b, LanesInRange<__mmask32>(b, 1, last) & greenLanes, out);
            }
        }
        for (int k : {kH, kV}) {
            // The cross colour of this row is the row colour of its neighbours,
            // whose samples sit at this row's green parity.
            const auto rows = s_.Cross(sites.redRow, k, dy);
            const uint16_t *ga = rows.greenAbove, *g = rows.green, *gb = rows.greenBelow;
            const uint16_t *ca = rows.colourAbove, *cb = rows.colourBelow;
            uint16_t* out = rows.out;
            const auto half = [greenOdd](V x) { return greenOdd ? Odd(x) : Even(x); };
            for (int b = 0; b <= last; b += 32) {
                const V g0 = load(g, b);
                const V ga0 = half(load(ga, b)), gb0 = half(load(gb, b));
                const V ca0 = half(load(ca, b)), cb0 = half(load(cb, b));
                // The other neighbour of each colour site: one block two elements
                // left (green odd) or right (green even).
                const int o = greenOdd ? b - 2 : b + 2;
                const V ga1 = half(load(ga, o)), gb1 = half(load(gb, o));
                const V ca1 = half(load(ca, o)), cb1 = half(load(cb, o));
                const V pairSum = Sub(Add(ca0, cb0), Add(ga0, gb0));
                const V diagSum = Sub(Add(Add(ca0, ca1), Add(cb0, cb1)), Add(Add(ga0, ga1), Add(gb0, gb1)));
                const V atGreen = ClampSample(Add(half(g0), _mm512_srai_epi32(pairSum, 1)));
                const V atColour = ClampSample(Add(greenOdd ? Even(g0) : Odd(g0), _mm512_srai_epi32(diagSum, 2)));
                _mm512_mask_storeu_epi16(out + b, LanesInRange<__mmask32>(b, 1, last),
                                         greenOdd ? Join(atColour, atGreen) : Join(atGreen, atColour));
            }
        }
    }

    // D elements j = 0..w + 1 (centre element j + 2), 16 per block. The
    // centre row's metrics are computed once per element, in chunks of 16
    // elements starting at element 1, and shifted into the left, centre and
    // right neighbours.
    void Homogeneity(int dy) {
        const auto rows = s_.Candidates(dy);
        const auto metric = [&rows](int k, int i, int e, __mmask16 m) {
            return Metric(_mm256_maskz_loadu_epi16(m, rows.r[k][i] + e), _mm256_maskz_loadu_epi16(m, rows.g[k][i] + e),
                          _mm256_maskz_loadu_epi16(m, rows.b[k][i] + e));
        };
        uint16_t* d = s_.Difference(dy);
        const int n = w_ + 2;
        const int lastElement = w_ + 4;  // candidate elements 1..w + 4 are read
        Yuv cur[2] = {metric(kH, 1, 1, FirstLanes<__mmask16>(lastElement)),
                      metric(kV, 1, 1, FirstLanes<__mmask16>(lastElement))};
        const V one = Set(1);
        for (int j = 0; j < n; j += 16) {
            const __mmask16 m = FirstLanes<__mmask16>(n - j);
            const int nextFirst = j + 17;
            const __mmask16 mNext = FirstLanes<__mmask16>(lastElement + 1 - nextFirst);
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
                const __mmask16 inH =
                    _mm512_mask_cmple_epu32_mask(_mm512_cmple_epu32_mask(dist[kH][q].l, epsL), dist[kH][q].c, epsC);
                const __mmask16 inV =
                    _mm512_mask_cmple_epu32_mask(_mm512_cmple_epu32_mask(dist[kV][q].l, epsL), dist[kV][q].c, epsC);
                diff = _mm512_mask_add_epi32(diff, inH, diff, one);
                diff = _mm512_mask_sub_epi32(diff, inV, diff, one);
            }
            Store(d + j, m, diff);
            cur[kH] = next[kH];
            cur[kV] = next[kV];
        }
    }

    // 32 pixels per block: the 3x3 sums, the zero-sum rule as a prefix fill
    // over the block's lanes carried from block to block, and the chosen
    // triples interleaved R, G, B.
    void Select(int dy) {
        const uint16_t* drow[3] = {s_.Difference(dy - 1), s_.Difference(dy), s_.Difference(dy + 1)};
        const uint16_t* rgb[2][3];
        for (int k : {kH, kV}) rgb[k][0] = s_.Red(k, dy), rgb[k][1] = s_.Green(k, dy), rgb[k][2] = s_.Blue(k, dy);
        uint8_t* out = dst_ + static_cast<ptrdiff_t>(dy) * dstStep_;
        const Interleave& il = kInterleave;
        V rgIdx[3], bIdx[3];
        for (int q = 0; q < 3; ++q) {
            rgIdx[q] = _mm512_loadu_si512(il.rg[q]);
            bIdx[q] = _mm512_loadu_si512(il.b[q]);
        }
        uint32_t carry = 0;  // 1: the last pixel so far took V
        for (int i = 0; i < w_; i += 32) {
            const int count = w_ - i < 32 ? w_ - i : 32;
            const __mmask32 m = FirstLanes<__mmask32>(count);
            V sum = _mm512_setzero_si512();
            for (int row = 0; row < 3; ++row) {
                for (int t = 0; t < 3; ++t) {
                    // The signed low byte of each stored difference.
                    const V dv = _mm512_maskz_loadu_epi16(m, drow[row] + i + t);
                    sum = _mm512_add_epi16(sum, _mm512_srai_epi16(_mm512_slli_epi16(dv, 8), 8));
                }
            }
            const uint32_t known = _mm512_test_epi16_mask(sum, sum);
            uint32_t takeV = _mm512_movepi16_mask(sum);
            uint32_t filled = known;
            for (int sh = 1; sh < 32; sh <<= 1) {
                takeV |= (takeV << sh) & ~filled;
                filled |= filled << sh;
            }
            if (carry) takeV |= ~filled;
            carry = takeV >> 31;
            V ch[3];
            for (int c = 0; c < 3; ++c) {
                const V h = _mm512_maskz_loadu_epi16(m, rgb[kH][c] + i + 3);
                const V v = _mm512_maskz_loadu_epi16(m, rgb[kV][c] + i + 3);
                ch[c] = _mm512_mask_blend_epi16(takeV, h, v);
            }
            uint8_t* o = out + 6 * static_cast<ptrdiff_t>(i);
            for (int q = 0; q < 3 && 32 * q < 3 * count; ++q) {
                const V rg = _mm512_permutex2var_epi16(ch[0], rgIdx[q], ch[1]);
                const V all = _mm512_mask_permutexvar_epi16(rg, il.bLanes[q], bIdx[q], ch[2]);
                _mm512_mask_storeu_epi16(o + 64 * q, FirstLanes<__mmask32>(3 * count - 32 * q), all);
            }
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
    AhdRunSchedule(interior.height, passes);
}

}  // namespace moxcc::avx512
