// CFA to RGB: the per-pixel rules. Interior pixels (5x5 neighbourhood inside
// the image) take bilinear means with an edge-directed green at red and blue
// sites; frame pixels (the image's two outermost columns and rows) take means
// of the neighbours that exist, without edge decision. All means round half
// up; no rule exceeds the largest sample, so nothing saturates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "demosaic_cfa/cfa_grid.h"

namespace moxcc::cfa {
namespace {

template <class T>
struct Rgb {
    T r, g, b;
};

inline constexpr uint32_t Mean2(uint32_t a, uint32_t b) { return (a + b + 1) >> 1; }
inline constexpr uint32_t Mean4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return (a + b + c + d + 2) >> 2; }
inline constexpr uint32_t AbsDiff(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// One interior pixel of site `s`; `p` at the pixel, `step` in samples.
template <class T>
Rgb<T> InteriorPixel(const T* p, ptrdiff_t step, Site s) {
    auto P = [&](int dy, int dx) -> uint32_t { return p[dy * step + dx]; };
    const uint32_t own = P(0, 0);
    const uint32_t hpair = Mean2(P(0, -1), P(0, 1)), vpair = Mean2(P(-1, 0), P(1, 0));
    if (IsGreen(s)) {
        // Row chroma from the left and right neighbours, column chroma from above and below.
        return s == Site::kGreenRedRow ? Rgb<T>{T(hpair), T(own), T(vpair)} : Rgb<T>{T(vpair), T(own), T(hpair)};
    }
    const uint32_t dv = AbsDiff(P(-2, 0), P(2, 0)), dh = AbsDiff(P(0, -2), P(0, 2));
    const uint32_t g = dv < dh ? vpair : dv > dh ? hpair : Mean4(P(-1, 0), P(1, 0), P(0, -1), P(0, 1));
    const uint32_t diag = Mean4(P(-1, -1), P(-1, 1), P(1, -1), P(1, 1));
    return s == Site::kRed ? Rgb<T>{T(own), T(g), T(diag)} : Rgb<T>{T(diag), T(g), T(own)};
}

// One frame pixel (X, Y) of a W x H image (W, H >= 2), `p` at the pixel:
// neighbours outside the image are left out of their means; green at a red
// or blue site on an image edge weighs the single neighbour across the edge
// as much as the pair along it.
template <class T>
Rgb<T> FramePixel(const T* p, ptrdiff_t step, int64_t X, int64_t Y, int64_t W, int64_t H, Site s) {
    auto P = [&](int dy, int dx) -> uint32_t { return p[dy * step + dx]; };
    const bool l = X > 0, r = X < W - 1, u = Y > 0, d = Y < H - 1;
    // Mean of the existing ones of a pair (at least one exists).
    auto pair = [&](bool ha, int ay, int ax, bool hb, int by, int bx) -> uint32_t {
        return ha && hb ? Mean2(P(ay, ax), P(by, bx)) : ha ? P(ay, ax) : P(by, bx);
    };
    const uint32_t own = P(0, 0);
    if (IsGreen(s)) {
        const uint32_t h = pair(l, 0, -1, r, 0, 1), v = pair(u, -1, 0, d, 1, 0);
        return s == Site::kGreenRedRow ? Rgb<T>{T(h), T(own), T(v)} : Rgb<T>{T(v), T(own), T(h)};
    }
    uint32_t g;
    if (l && r && u && d) {
        g = Mean4(P(-1, 0), P(1, 0), P(0, -1), P(0, 1));
    } else if (l && r) {  // top or bottom edge: the row pair and the one below or above
        g = (P(0, -1) + P(0, 1) + 2 * (u ? P(-1, 0) : P(1, 0)) + 2) >> 2;
    } else if (u && d) {  // left or right edge: the column pair and the one beside
        g = (P(-1, 0) + P(1, 0) + 2 * (l ? P(0, -1) : P(0, 1)) + 2) >> 2;
    } else {  // a corner
        g = Mean2(l ? P(0, -1) : P(0, 1), u ? P(-1, 0) : P(1, 0));
    }
    // Diagonals: four, two (along an edge) or one (a corner).
    uint32_t c;
    if (l && r && u && d) {
        c = Mean4(P(-1, -1), P(-1, 1), P(1, -1), P(1, 1));
    } else if (l && r) {
        const int dy = u ? -1 : 1;
        c = Mean2(P(dy, -1), P(dy, 1));
    } else if (u && d) {
        const int dx = l ? -1 : 1;
        c = Mean2(P(-1, dx), P(1, dx));
    } else {
        c = P(u ? -1 : 1, l ? -1 : 1);
    }
    return s == Site::kRed ? Rgb<T>{T(own), T(g), T(c)} : Rgb<T>{T(c), T(g), T(own)};
}

}  // namespace
}  // namespace moxcc::cfa
