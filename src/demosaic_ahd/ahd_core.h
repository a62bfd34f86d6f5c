// The AHD scratch layout, the row schedule (both in ahd_scratch.inc) and the
// scalar AHD core, written once for both sample types (T = uint16_t or
// uint8_t).
//
// Scratch (AhdScratch): 30 rows, row k at buffer + k * s elements, where
// s = bufferStep >> 1 for 16-bit samples (an odd step acts as the even one
// below it) and s = bufferStep for 8-bit ones; a negative step is valid.
// Rows 0..9 are two rings of five greens (even rows V, odd rows H); rows
// 10..29 four groups of five: R of V, R of H, B of V, B of H of one image
// row, and in the fifth row the homogeneity difference D of the row above.
// Region row dy (counted from the region's first row) takes green slot
// (dy + 3) mod 5, colour group (dy + 2) mod 4 and D row 14 + 5 ((dy + 3) mod 4).
// Element e of a candidate row holds column x - 3 + e (e = 0..w + 5), element
// j of a D row column x - 1 + j (j = 0..w + 1); nothing at or beyond element
// w + 6 is touched, and no element is read before the call has written it.
//
// Schedule step r (a region row) computes the greens of row r + 3, the
// colours of row r + 2, D of row r + 1 and the output of row r, each only
// when the row lies in its range (greens -3..h + 2, colours -2..h + 1,
// D -1..h, output 0..h - 1); the steps run for r = -6..h - 1. The kernels
// (scalar and vector) supply the four passes; AhdRunSchedule drives them.
//
// The scalar core AhdRegion<T, kFold> runs the whole algorithm on one
// region with the origin code of its first pixel as a parameter: with kFold
// every source row and column goes through AhdMirrorIndex (the rectangle
// kernels), without it the source is read directly (the interior, whose
// rectangle lies 5 pixels inside the image and starts on an R site).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/pixel_io.h"
#include "demosaic_ahd/ahd_forms.h"
#include "moxcc.h"

namespace moxcc::ahd {

namespace {

#include "demosaic_ahd/ahd_scratch.inc"

// Elements begin..end - 1, two per step (the site of `begin`, then the
// other), a single last one of begin's role when the count is odd.
template <class ColourFn, class GreenFn>
inline void WalkSites(int begin, int end, bool beginIsColour, ColourFn&& colour, GreenFn&& green) {
    int e = begin;
    if (beginIsColour) {
        for (; e + 1 < end; e += 2) {
            colour(e);
            green(e + 1);
        }
        if (e < end) colour(e);
    } else {
        for (; e + 1 < end; e += 2) {
            green(e);
            colour(e + 1);
        }
        if (e < end) green(e);
    }
}

// --------------------------------------------------------- memory access
// Source and destination rows may sit at any byte address (odd steps): the
// base pixel I/O's LoadSampleAt / StoreSampleAt.

template <class T, bool kFold>
struct AhdSource {
    const uint8_t* base;
    ptrdiff_t step;  // bytes
    int32_t lastColumn, lastRow;

    int32_t Col(int32_t c) const { return kFold ? AhdMirrorIndex(c, lastColumn) : c; }
    const uint8_t* Row(int32_t r) const {
        return base + static_cast<ptrdiff_t>(kFold ? AhdMirrorIndex(r, lastRow) : r) * step;
    }
    int32_t At(const uint8_t* row, int32_t c) const { return LoadSampleAt<T>(row, Col(c)); }
};

// ---------------------------------------------------------- scalar core
template <class T, bool kFold>
class AhdScalarPasses {
public:
    AhdScalarPasses(const T* src, int32_t srcStep, RoiRect region, int32_t origin, uint8_t* dst, int32_t dstStep,
                    T* buffer, int32_t bufferStep, int32_t lastColumn, int32_t lastRow)
        : src_{reinterpret_cast<const uint8_t*>(src), srcStep, lastColumn, lastRow},
          x_(region.x),
          y_(region.y),
          w_(region.width),
          origin_(origin),
          dst_(dst),
          dstStep_(dstStep),
          s_(buffer, bufferStep) {}

    // Greens of both candidates over elements 0..w + 5, and the row's own
    // samples into the candidates' rows of its colour.
    void Greens(int dy) {
        const AhdRowSites sites = RowSites(origin_, dy);
        const int32_t y = y_ + dy;
        const uint8_t* rows[5];
        for (int k = 0; k < 5; ++k) rows[k] = src_.Row(y - 2 + k);
        T* gh = s_.Green(kH, dy);
        T* gv = s_.Green(kV, dy);
        T* ch = s_.Colour(sites.redRow, kH, dy);
        T* cv = s_.Colour(sites.redRow, kV, dy);
        const int32_t x3 = x_ - 3;
        WalkSites(
            0, w_ + 6, sites.zeroIsColour,
            [&](int e) {
                const int32_t c = x3 + e;
                const int32_t centre = src_.At(rows[2], c);
                gh[e] = static_cast<T>(AhdGreen(src_.At(rows[2], c - 1), src_.At(rows[2], c + 1), centre,
                                                src_.At(rows[2], c - 2), src_.At(rows[2], c + 2)));
                gv[e] = static_cast<T>(AhdGreen(src_.At(rows[1], c), src_.At(rows[3], c), centre, src_.At(rows[0], c),
                                                src_.At(rows[4], c)));
                ch[e] = cv[e] = static_cast<T>(centre);
            },
            [&](int e) {
                const T centre = static_cast<T>(src_.At(rows[2], x3 + e));
                gh[e] = gv[e] = ch[e] = cv[e] = centre;
            });
    }

    // The row colour at the green sites, then the cross colour at every
    // site, elements 1..w + 4, H before V.
    void Colours(int dy) {
        const AhdRowSites sites = RowSites(origin_, dy);
        const bool firstIsColour = !sites.zeroIsColour;  // the role of element 1
        for (int k : {kH, kV}) {
            const T* g = s_.Green(k, dy);
            T* rc = s_.Colour(sites.redRow, k, dy);
            for (int e = firstIsColour ? 2 : 1; e <= w_ + 4; e += 2)
                rc[e] = static_cast<T>(AhdPairColour<T>(g[e], rc[e - 1], rc[e + 1], g[e - 1], g[e + 1]));
        }
        for (int k : {kH, kV}) {
            const auto rows = s_.Cross(sites.redRow, k, dy);
            const T *ga = rows.greenAbove, *g = rows.green, *gb = rows.greenBelow;
            const T *ca = rows.colourAbove, *cb = rows.colourBelow;
            T* out = rows.out;
            WalkSites(
                1, w_ + 5, firstIsColour,
                [&](int e) {
                    const int32_t samples = ca[e - 1] + ca[e + 1] + cb[e - 1] + cb[e + 1];
                    const int32_t greens = ga[e - 1] + ga[e + 1] + gb[e - 1] + gb[e + 1];
                    out[e] = static_cast<T>(AhdDiagonalColour<T>(g[e], samples, greens));
                },
                [&](int e) { out[e] = static_cast<T>(AhdPairColour<T>(g[e], ca[e], cb[e], ga[e], gb[e])); });
        }
    }

    // D of columns x - 1..x + w (D elements 0..w + 1).
    void Homogeneity(int dy) {
        const auto rows = s_.Candidates(dy);
        const auto metric = [&rows](int k, int i, int e) {
            return AhdMetric(rows.r[k][i][e], rows.g[k][i][e], rows.b[k][i][e]);
        };
        T* d = s_.Difference(dy);
        // The centre row's metrics slide along: left, centre, right.
        AhdYuv row[2][3] = {{metric(kH, 1, 1), metric(kH, 1, 2), {}}, {metric(kV, 1, 1), metric(kV, 1, 2), {}}};
        for (int j = 0; j <= w_ + 1; ++j) {
            const int e = j + 2;
            AhdCross c[2];
            for (int k : {kH, kV}) {
                row[k][2] = metric(k, 1, e + 1);
                c[k] = {row[k][1], row[k][0], row[k][2], metric(k, 0, e), metric(k, 2, e)};
                row[k][0] = row[k][1];
                row[k][1] = row[k][2];
            }
            d[j] = StoreDifference<T>(AhdHomogeneityDifference(c[kH], c[kV]));
        }
    }

    // The choice restarts at H at the region's first column; the chosen
    // candidate's R, G, B go to destination row dy.
    void Select(int dy) {
        const T* d0 = s_.Difference(dy - 1);
        const T* d1 = s_.Difference(dy);
        const T* d2 = s_.Difference(dy + 1);
        const T* rgb[2][3];
        for (int k : {kH, kV}) rgb[k][0] = s_.Red(k, dy), rgb[k][1] = s_.Green(k, dy), rgb[k][2] = s_.Blue(k, dy);
        uint8_t* out = dst_ + static_cast<ptrdiff_t>(dy) * dstStep_;
        int32_t lastSum = kSelectStart;
        for (int i = 0; i < w_; ++i) {
            int32_t sum = 0;
            for (int t = 0; t < 3; ++t)
                sum += LoadDifference<T>(d0[i + t]) + LoadDifference<T>(d1[i + t]) + LoadDifference<T>(d2[i + t]);
            const int k = AhdSelectStep(sum, lastSum) ? kH : kV;
            for (int c = 0; c < 3; ++c) StoreSampleAt<T>(out, 3 * ptrdiff_t{i} + c, rgb[k][c][i + 3]);
        }
    }

private:
    AhdSource<T, kFold> src_;
    int32_t x_, y_, w_;
    int32_t origin_;
    uint8_t* dst_;
    ptrdiff_t dstStep_;
    AhdScratch<T> s_;
};

// The whole algorithm on one region (at least 1 by 1, inside the image).
template <class T, bool kFold>
void AhdRegion(const T* src, int32_t srcStep, RoiRect region, int32_t origin, uint8_t* dst, int32_t dstStep, T* buffer,
               int32_t bufferStep, int32_t lastColumn, int32_t lastRow) {
    AhdScalarPasses<T, kFold> passes(src, srcStep, region, origin, dst, dstStep, buffer, bufferStep, lastColumn,
                                     lastRow);
    AhdRunSchedule(region.height, passes);
}

// The four rectangle kernels of a sample type, one per origin code.
template <class T, int32_t kOrigin>
void AhdRectKernel(const T* src, int32_t srcStep, RoiRect region, uint8_t* dst, int32_t dstStep, T* buffer,
                   int32_t bufferStep, int32_t lastColumn, int32_t lastRow) {
    AhdRegion<T, true>(src, srcStep, region, kOrigin, dst, dstStep, buffer, bufferStep, lastColumn, lastRow);
}

// The phase dispatcher of a sample type: the rectangle kernel of the origin
// code of the region's first pixel; a code above 3 (read unsigned) calls
// nothing.
template <class T>
void AhdPhaseDispatch(const T* src, int32_t srcStep, RoiRect region, uint8_t* dst, int32_t dstStep, T* buffer,
                      int32_t bufferStep, int32_t siteCode, int32_t lastColumn, int32_t lastRow) {
    using Kernel = void (*)(const T*, int32_t, RoiRect, uint8_t*, int32_t, T*, int32_t, int32_t, int32_t);
    static constexpr Kernel kKernels[4] = {AhdRectKernel<T, kSiteR>, AhdRectKernel<T, kSiteGInBRow>,
                                           AhdRectKernel<T, kSiteB>, AhdRectKernel<T, kSiteGInRRow>};
    if (static_cast<uint32_t>(siteCode) > 3u) return;
    kKernels[siteCode](src, srcStep, region, dst, dstStep, buffer, bufferStep, lastColumn, lastRow);
}

// The scalar interior: no folding, origin R (the interior's invariants).
template <class T>
void AhdInteriorScalar(const T* src, int32_t srcStep, RoiRect interior, uint8_t* dst, int32_t dstStep, T* buffer,
                       int32_t bufferStep) {
    AhdRegion<T, false>(src, srcStep, interior, kSiteR, dst, dstStep, buffer, bufferStep, 0, 0);
}

}  // namespace
}  // namespace moxcc::ahd
