// 8-bit AHD interior, AVX-512 (F/BW/DQ/VL): the passes of the scalar core on
// the same scratch rows in the same schedule, giving the same bytes.
//
// Blocks of 64 elements, one zmm of bytes per row, split into their even and
// odd bytes as two sets of 32 signed 16-bit lanes (the two sites of a row).
// Each candidate pass starts its blocks one element early where that puts
// the sites it computes on the odd bytes, so one code path serves both
// phases, and takes the neighbour one element to the left of the first lane
// from the block before it (a word permute across the two blocks).
//
//   green pass: both candidates' greens at the colour sites, and, at the
//     green sites between them, the row colour: its inputs (the row's samples
//     and the two interpolated greens beside the site) are all at hand, and
//     no pass reads those bytes before the scalar core's row-colour pass
//     would have written them, so the colour rows leave the pass complete;
//   colour pass: the cross colour, the pair form at the green sites from the
//     column differences above and below, the diagonal form at the colour
//     sites from the two column differences beside them;
//   homogeneity: 32 pixels per block in 16-bit lanes: Y, U, V and both
//     distances fit (Y's sum reaches 56228 and is shifted unsigned, dC of two
//     8-bit colours is at most 57248 and compared unsigned); the centre row's
//     metrics are computed once and shifted into the left, centre and right
//     neighbours; D narrowed with signed saturation;
//   selection: 64 pixels per block in bytes (|S| <= 36); the zero-sum rule
//     is a carry chain over the block's 64-bit masks, carried from block to
//     block, H at the start of every row; the chosen triples are stored by
//     the toolkit's C3 pixel store, exactly 3 w bytes per row.
//
// Every load and store is masked to the elements the scalar pass reads or
// writes: source columns x0 - 5..x0 + wIn + 4 of rows y0 - 5..y0 + hIn + 4,
// scratch elements 0..wIn + 5 of candidate rows and 0..wIn + 1 of D rows, for
// either sign of bufferStep.
#include <cstddef>
#include <cstdint>

#include "common/pixel_io_avx512.h"
#include "demosaic_ahd/ahd8u.h"
#include "demosaic_ahd/ahd_forms.h"

namespace moxcc::avx512 {

namespace {

#include "demosaic_ahd/ahd_lanes_avx512.inc"
#include "demosaic_ahd/ahd_scratch.inc"

using V = __m512i;
using RgbIo = PixelIo<Layout::kC3, uint8_t>;

inline V Load(const uint8_t* p, __mmask64 m) { return _mm512_maskz_loadu_epi8(m, p); }
inline void Store(uint8_t* p, __mmask64 m, V v) { _mm512_mask_storeu_epi8(p, m, v); }

// 16-bit lanes.
inline V Set(int16_t v) { return _mm512_set1_epi16(v); }
inline V Add(V a, V b) { return _mm512_add_epi16(a, b); }
inline V Sub(V a, V b) { return _mm512_sub_epi16(a, b); }
inline V ClampSample(V v) { return _mm512_min_epi16(_mm512_max_epi16(v, _mm512_setzero_si512()), Set(255)); }
// The even and the odd bytes of 64 as words, and two sets of words of
// 0..255 back into bytes.
inline V Even(V x) { return _mm512_and_si512(x, Set(0x00ff)); }
inline V Odd(V x) { return _mm512_srli_epi16(x, 8); }
inline V Join(V even, V odd) { return _mm512_or_si512(even, _mm512_slli_epi16(odd, 8)); }
inline constexpr __mmask64 kEvenBytes = 0x5555555555555555u;

// Word permutes across two blocks: kFromLeft puts lane i - 1 of `cur` in
// lane i and lane 31 of `prev` in lane 0; kNext1, kNext2 take lanes i + 1 and
// i + 2 of `cur` followed by `next`.
struct WordShifts {
    int16_t fromLeft[32], next1[32], next2[32];
};
constexpr WordShifts MakeWordShifts() {
    WordShifts t{};
    for (int i = 0; i < 32; ++i) {
        t.fromLeft[i] = int16_t(i == 0 ? 63 : i - 1);
        t.next1[i] = int16_t(i + 1);
        t.next2[i] = int16_t(i + 2);
    }
    return t;
}
alignas(64) inline constexpr WordShifts kWordShifts = MakeWordShifts();

inline V FromLeft(V prev, V cur) {
    return _mm512_permutex2var_epi16(cur, _mm512_load_si512(kWordShifts.fromLeft), prev);
}

// AhdGreen on lanes.
inline V Green(V a, V b, V c, V cl, V cr) {
    const V avg = _mm512_srli_epi16(Add(a, b), 1);
    const V corr = _mm512_srai_epi16(Sub(Sub(Add(c, c), cl), cr), 2);
    const V v = Add(avg, corr);
    return _mm512_min_epi16(_mm512_max_epi16(v, _mm512_min_epi16(a, b)), _mm512_max_epi16(a, b));
}

// The metric of 32 pixels in 16-bit lanes: products and sums wrap modulo
// 2^16, and every final sum fits (Y's 0..56228 read unsigned, U's and V's
// -28432..28688 signed), so the shifts give AhdMetric's integers.
struct Yuv {
    V y, u, v;
};
inline Yuv Metric(V r, V g, V b) {
    using namespace ahd;
    const auto sum = [&](int32_t wr, int32_t wg, int32_t wb) {
        return Add(Add(_mm512_mullo_epi16(r, Set(int16_t(wr))), _mm512_mullo_epi16(g, Set(int16_t(wg)))),
                   Add(_mm512_mullo_epi16(b, Set(int16_t(wb))), Set(int16_t(kMetricRound))));
    };
    return {_mm512_srli_epi16(sum(kMetricYR, kMetricYG, kMetricYB), 8),
            _mm512_srai_epi16(sum(kMetricUR, kMetricUG, kMetricUB), 8),
            _mm512_srai_epi16(sum(kMetricVR, kMetricVG, kMetricVB), 8)};
}
template <int kLanes>
inline Yuv Next(const Yuv& cur, const Yuv& next) {
    const V idx = _mm512_load_si512(kLanes == 1 ? kWordShifts.next1 : kWordShifts.next2);
    return {_mm512_permutex2var_epi16(cur.y, idx, next.y), _mm512_permutex2var_epi16(cur.u, idx, next.u),
            _mm512_permutex2var_epi16(cur.v, idx, next.v)};
}
// Both distances unsigned 16-bit: dL at most 219, dC at most 57248 (green
// against magenta), the largest over every pair of 8-bit colours.
struct Dist {
    V l, c;
};
inline Dist Distance(const Yuv& a, const Yuv& b) {
    const V du = Sub(a.u, b.u), dv = Sub(a.v, b.v);
    return {_mm512_abs_epi16(Sub(a.y, b.y)), Add(_mm512_mullo_epi16(du, du), _mm512_mullo_epi16(dv, dv))};
}

inline Dist Max(const Dist& a, const Dist& b) { return {_mm512_max_epu16(a.l, b.l), _mm512_max_epu16(a.c, b.c)}; }
// The lanes where both distances are at most the limits.
inline __mmask32 Within(const Dist& d, const Dist& limit) {
    return _mm512_mask_cmple_epu16_mask(_mm512_cmple_epu16_mask(d.l, limit.l), d.c, limit.c);
}

// The R, G and B rows of one candidate for one image row, and the metric of
// 32 of their elements from element e, the lanes of `m` loaded.
struct CandidateRows {
    const uint8_t *r, *g, *b;
    Yuv Metric(int e, __mmask32 m) const {
        const auto load = [&](const uint8_t* p) { return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(m, p + e)); };
        return ::moxcc::avx512::Metric(load(r), load(g), load(b));
    }
};
template <class Table>
CandidateRows Rows(const Table& rows, int k, int i) {
    return {rows.r[k][i], rows.g[k][i], rows.b[k][i]};
}

class AhdVectorPasses8u {
public:
    AhdVectorPasses8u(const uint8_t* src, int32_t srcStep, RoiRect interior, uint8_t* dst, int32_t dstStep,
                      uint8_t* buffer, int32_t bufferStep)
        : src_(src),
          srcStep_(srcStep),
          x0_(interior.x),
          y0_(interior.y),
          w_(interior.width),
          h_(interior.height),
          dst_(dst),
          dstStep_(dstStep),
          s_(buffer, bufferStep) {}

    // Greens of both candidates over elements 0..w + 5, and the colour rows
    // of the row's colour: its samples, with the row colour of each
    // candidate at the green sites 1..w + 4. Blocks start where the colour
    // sites fall on the odd bytes: word i is colour site b + 2i + 1 and
    // green site b + 2i.
    void Greens(int dy) {
        const AhdRowSites sites = RowSites(ahd::kSiteR, dy);
        const int first = sites.zeroIsColour ? -1 : 0;
        const uint8_t* rows[5];  // element 0 (column x0 - 3) of rows y - 2..y + 2
        for (int k = 0; k < 5; ++k) rows[k] = src_ + static_cast<ptrdiff_t>(y0_ + dy - 2 + k) * srcStep_ + (x0_ - 3);
        uint8_t* gh = s_.Green(kH, dy);
        uint8_t* gv = s_.Green(kV, dy);
        uint8_t* ch = s_.Colour(sites.redRow, kH, dy);
        uint8_t* cv = s_.Colour(sites.redRow, kV, dy);
        const int n = w_ + 6;  // elements 0..w + 5; the row itself is read at -2..w + 7
        const auto row = [&](int at) { return Load(rows[2] + at, LanesInRange<__mmask64>(at, -2, n + 1)); };
        // The source row that the next green pass reads first, fetched into
        // the cache ahead of it, a line per block.
        const uint8_t* ahead = dy < h_ + 2 ? rows[4] + srcStep_ : nullptr;
        V hBefore = _mm512_setzero_si512(), vBefore = _mm512_setzero_si512();
        for (int b = first; b < n; b += 64) {
            if (ahead != nullptr) PrefetchLine(ahead + b);
            const __mmask64 m = LanesInRange<__mmask64>(b, 0, n - 1);
            const V c0 = row(b), cm = row(b - 2), cp = row(b + 2);
            const auto column = [&](int k) { return Odd(Load(rows[k] + b, m)); };
            const V c = Odd(c0), sample = Even(c0);
            const V h = Green(sample, Even(cp), c, Odd(cm), Odd(cp));
            const V v = Green(column(1), column(3), c, column(0), column(4));
            Store(gh + b, m, Join(sample, h));
            Store(gv + b, m, Join(sample, v));
            // At green site b + 2i: the samples at b + 2i - 1 and b + 2i + 1
            // and the greens there (words i - 1 and i).
            const V sides = Add(c, Odd(cm));
            const auto rowColour = [&](V g, V before) {
                return ClampSample(Add(sample, _mm512_srai_epi16(Sub(Sub(sides, g), FromLeft(before, g)), 1)));
            };
            const __mmask64 inner = kEvenBytes & LanesInRange<__mmask64>(b, 1, n - 2);
            Store(ch + b, m, _mm512_mask_blend_epi8(inner, c0, rowColour(h, hBefore)));
            Store(cv + b, m, _mm512_mask_blend_epi8(inner, c0, rowColour(v, vBefore)));
            hBefore = h;
            vBefore = v;
        }
    }

    // The cross colour of both candidates, elements 1..w + 4 (the row colour
    // came with the greens). Blocks start where the green sites fall on the
    // odd bytes: word i is green site b + 2i + 1 and colour site b + 2i.
    void Colours(int dy) {
        const AhdRowSites sites = RowSites(ahd::kSiteR, dy);
        const int first = sites.zeroIsColour ? 0 : -1;
        const int last = w_ + 4;  // written 1..w + 4, read 0..w + 5
        for (int k : {kH, kV}) {
            const auto rows = s_.Cross(sites.redRow, k, dy);
            V dBefore = _mm512_setzero_si512();
            for (int b = first; b <= last; b += 64) {
                const __mmask64 m = LanesInRange<__mmask64>(b, 0, last + 1);
                const auto odd = [&](const uint8_t* p) { return Odd(Load(p + b, m)); };
                const V g = Load(rows.green + b, m);
                // Samples above and below less the greens there, at the green sites.
                const V d = Sub(Add(odd(rows.colourAbove), odd(rows.colourBelow)),
                                Add(odd(rows.greenAbove), odd(rows.greenBelow)));
                const V atGreen = ClampSample(Add(Odd(g), _mm512_srai_epi16(d, 1)));
                const V atColour = ClampSample(Add(Even(g), _mm512_srai_epi16(Add(FromLeft(dBefore, d), d), 2)));
                Store(rows.out + b, LanesInRange<__mmask64>(b, 1, last), Join(atColour, atGreen));
                dBefore = d;
            }
        }
    }

    // D elements j = 0..w + 1 (centre element j + 2), 32 per block. The
    // centre row's metrics are computed once per element, in chunks of 32
    // elements starting at element 1, and shifted into the left, centre and
    // right neighbours. H's left and right distances never exceed H's own
    // maxima, so of the thresholds (the smaller of H's and V's maxima) they
    // need only V's maxima, V's up and down distances only H's; the other
    // four take the thresholds.
    void Homogeneity(int dy) {
        const auto rows = s_.Candidates(dy);
        const CandidateRows h[3] = {Rows(rows, kH, 0), Rows(rows, kH, 1), Rows(rows, kH, 2)};
        const CandidateRows v[3] = {Rows(rows, kV, 0), Rows(rows, kV, 1), Rows(rows, kV, 2)};
        uint8_t* d = s_.Difference(dy);
        const int n = w_ + 2;
        const int lastCentre = w_ + 4;  // candidate elements 1..w + 4 of the centre row are read
        Yuv hCur = h[1].Metric(1, LanesInRange<__mmask32>(1, 1, lastCentre));
        Yuv vCur = v[1].Metric(1, LanesInRange<__mmask32>(1, 1, lastCentre));
        const V one = Set(1);
        for (int j = 0; j < n; j += 32) {
            const __mmask32 m = FirstLanes<__mmask32>(n - j);
            const __mmask32 mNext = LanesInRange<__mmask32>(j + 33, 1, lastCentre);
            const Yuv hNext = h[1].Metric(j + 33, mNext), vNext = v[1].Metric(j + 33, mNext);
            const Yuv hc = Next<1>(hCur, hNext), vc = Next<1>(vCur, vNext);
            const Dist hLeft = Distance(hc, hCur), hRight = Distance(hc, Next<2>(hCur, hNext));
            const Dist vUp = Distance(vc, v[0].Metric(j + 2, m)), vDown = Distance(vc, v[2].Metric(j + 2, m));
            const Dist hMax = Max(hLeft, hRight), vMax = Max(vUp, vDown);
            const Dist eps = {_mm512_min_epu16(hMax.l, vMax.l), _mm512_min_epu16(hMax.c, vMax.c)};
            const Dist hUp = Distance(hc, h[0].Metric(j + 2, m)), hDown = Distance(hc, h[2].Metric(j + 2, m));
            const Dist vLeft = Distance(vc, vCur), vRight = Distance(vc, Next<2>(vCur, vNext));
            V countH = _mm512_setzero_si512(), countV = _mm512_setzero_si512();
            for (__mmask32 in : {Within(hLeft, vMax), Within(hRight, vMax), Within(hUp, eps), Within(hDown, eps)})
                countH = _mm512_mask_add_epi16(countH, in, countH, one);
            for (__mmask32 in : {Within(vUp, hMax), Within(vDown, hMax), Within(vLeft, eps), Within(vRight, eps)})
                countV = _mm512_mask_add_epi16(countV, in, countV, one);
            _mm256_mask_storeu_epi8(d + j, m, _mm512_cvtsepi16_epi8(Sub(countH, countV)));
            hCur = hNext;
            vCur = vNext;
        }
    }

    // 64 pixels per block in bytes: the 3x3 sums, the zero-sum rule on the
    // block's masks, the chosen bytes, stored interleaved R, G, B.
    void Select(int dy) {
        const uint8_t* drow[3] = {s_.Difference(dy - 1), s_.Difference(dy), s_.Difference(dy + 1)};
        const uint8_t* cand[2][3];
        for (int k : {kH, kV}) cand[k][0] = s_.Red(k, dy), cand[k][1] = s_.Green(k, dy), cand[k][2] = s_.Blue(k, dy);
        uint8_t* out = dst_ + static_cast<ptrdiff_t>(dy) * dstStep_;
        uint64_t carried = 0;  // 1: the last pixel so far took V
        for (int i = 0; i < w_; i += 64) {
            const int count = w_ - i < 64 ? w_ - i : 64;
            const __mmask64 m = FirstLanes<__mmask64>(count);
            V sum = _mm512_setzero_si512();
            for (const uint8_t* row : drow)
                for (int t = 0; t < 3; ++t) sum = _mm512_add_epi8(sum, Load(row + i + t, m));
            const uint64_t zero = ~uint64_t{_mm512_test_epi8_mask(sum, sum)};
            const uint64_t negative = _mm512_movepi8_mask(sum);
            const uint64_t takeV = ahd::AhdSelectBlock(negative, zero, carried);
            carried = takeV >> 63;
            RgbIo::Pixels rgb{};
            for (int c = 0; c < 3; ++c)
                rgb.c[c] = _mm512_mask_blend_epi8(takeV, Load(cand[kH][c] + i + 3, m), Load(cand[kV][c] + i + 3, m));
            RgbIo::Store(out + 3 * static_cast<ptrdiff_t>(i), rgb, count);
        }
    }

private:
    const uint8_t* src_;
    ptrdiff_t srcStep_;
    int32_t x0_, y0_, w_, h_;
    uint8_t* dst_;
    ptrdiff_t dstStep_;
    AhdScratch<uint8_t> s_;
};

}  // namespace

void AhdInterior8u(const uint8_t* src, int32_t srcStep, RoiRect interior, uint8_t* dst, int32_t dstStep,
                   uint8_t* buffer, int32_t bufferStep) {
    AhdVectorPasses8u passes(src, srcStep, interior, dst, dstStep, buffer, bufferStep);
    AhdRunSchedule(interior.height, passes);
}

}  // namespace moxcc::avx512
