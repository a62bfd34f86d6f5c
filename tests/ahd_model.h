// A model of AHD demosaicing for the tests of both sample types, written
// from the rules pixel by pixel and apart from the library's passes: the
// image is extended by mirroring (no edge repetition) as far as a region's
// band needs, both candidates are computed per pixel from the colour of
// each site, D per pixel from the metric, and the selection restarts at H
// at the first pixel of every row of the region.
//
// Use: AhdModel<uint16_t> m(samples, W, H, grid); m.Region({x, y, w, h})
// gives w * h RGB triples in reading order. Nothing here depends on the
// scratch layout or the schedule.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "moxcc.h"

namespace ahdtest {

template <class T>
class AhdModel {
public:
    using Rgb = std::array<T, 3>;
    static constexpr int32_t kMax = std::numeric_limits<T>::max();

    AhdModel(std::vector<T> samples, int W, int H, CfaGrid grid) : p_(std::move(samples)), W_(W), H_(H) {
        // The tile's colours in reading order.
        static const char* kTiles[4] = {"BGGR", "RGGB", "GBRG", "GRBG"};
        for (int i = 0; i < 4; ++i) tile_[i] = kTiles[grid][i];
    }

    // Mirror without repeating the edge, folded as often as needed.
    static int Reflect(int i, int last) {
        for (;;) {
            if (i < 0)
                i = -i;
            else if (i > last)
                i = 2 * last - i;
            else
                return i;
        }
    }
    int32_t E(int c, int r) const { return p_[size_t(Reflect(r, H_ - 1)) * W_ + Reflect(c, W_ - 1)]; }
    char Colour(int c, int r) const { return tile_[(r & 1) * 2 + (c & 1)]; }
    // The colour of the samples left and right of a green site.
    char RowColourAtGreen(int c, int r) const { return Colour(c + 1, r); }

    static int32_t Clamp(int32_t v) { return v < 0 ? 0 : v > kMax ? kMax : v; }

    // Green of candidate k (0 H, 1 V) at (c, r).
    int32_t Green(int k, int c, int r) const {
        if (Colour(c, r) == 'G') return E(c, r);
        const int dc = k == 0 ? 1 : 0, dr = k == 0 ? 0 : 1;
        const int32_t a = E(c - dc, r - dr), b = E(c + dc, r + dr);
        const int32_t half = (a + b) >> 1;
        const int32_t quarter = (2 * E(c, r) - E(c - 2 * dc, r - 2 * dr) - E(c + 2 * dc, r + 2 * dr)) >> 2;
        int32_t v = half + quarter;
        const int32_t lo = a < b ? a : b, hi = a < b ? b : a;
        if (v < lo) v = lo;
        if (v > hi) v = hi;
        return v;
    }

    // Candidate k's R, G, B at (c, r).
    std::array<int32_t, 3> Candidate(int k, int c, int r) const {
        const int32_t g = Green(k, c, r);
        const auto pair = [&](int c1, int r1, int c2, int r2) {
            return Clamp(g + ((E(c1, r1) + E(c2, r2) - Green(k, c1, r1) - Green(k, c2, r2)) >> 1));
        };
        const auto diag = [&] {
            int32_t s = 0;
            for (int dr : {-1, 1})
                for (int dc : {-1, 1}) s += E(c + dc, r + dr) - Green(k, c + dc, r + dr);
            return Clamp(g + (s >> 2));
        };
        switch (Colour(c, r)) {
            case 'R': return {E(c, r), g, diag()};
            case 'B': return {diag(), g, E(c, r)};
            default:
                if (RowColourAtGreen(c, r) == 'R') return {pair(c - 1, r, c + 1, r), g, pair(c, r - 1, c, r + 1)};
                return {pair(c, r - 1, c, r + 1), g, pair(c - 1, r, c + 1, r)};
        }
    }

    struct Yuv {
        int64_t y, u, v;
    };
    static Yuv Metric(const std::array<int32_t, 3>& p) {
        const int64_t r = p[0], g = p[1], b = p[2];
        // Floor division by 256 written out, apart from any shift.
        const auto fl = [](int64_t n) { return n >= 0 ? n / 256 : -((-n + 255) / 256); };
        return {fl(66 * r + 129 * g + 25 * b + 128), fl(-38 * r - 74 * g + 112 * b + 128),
                fl(112 * r - 94 * g - 18 * b + 128)};
    }

    // Homogeneity difference at (c, r), in 64-bit arithmetic (the distances
    // fit below 2^32, so no wrap is modelled).
    int D(int c, int r) const {
        const int dc[4] = {-1, 1, 0, 0}, dr[4] = {0, 0, -1, 1};  // left, right, up, down
        int64_t dl[2][4], dch[2][4];
        for (int k = 0; k < 2; ++k) {
            const Yuv m = Metric(Candidate(k, c, r));
            for (int n = 0; n < 4; ++n) {
                const Yuv q = Metric(Candidate(k, c + dc[n], r + dr[n]));
                dl[k][n] = m.y > q.y ? m.y - q.y : q.y - m.y;
                dch[k][n] = (m.u - q.u) * (m.u - q.u) + (m.v - q.v) * (m.v - q.v);
            }
        }
        const auto mx = [](int64_t a, int64_t b) { return a > b ? a : b; };
        const auto mn = [](int64_t a, int64_t b) { return a < b ? a : b; };
        const int64_t epsL = mn(mx(dl[0][0], dl[0][1]), mx(dl[1][2], dl[1][3]));
        const int64_t epsC = mn(mx(dch[0][0], dch[0][1]), mx(dch[1][2], dch[1][3]));
        int count[2] = {0, 0};
        for (int k = 0; k < 2; ++k)
            for (int n = 0; n < 4; ++n) count[k] += dl[k][n] <= epsL && dch[k][n] <= epsC;
        return count[0] - count[1];
    }

    // The region's output, w * h triples in reading order.
    std::vector<Rgb> Region(RoiRect rc) const {
        std::map<std::pair<int, int>, int> dcache;
        const auto d = [&](int c, int r) {
            auto it = dcache.find({c, r});
            if (it != dcache.end()) return it->second;
            return dcache[{c, r}] = D(c, r);
        };
        std::vector<Rgb> out;
        for (int r = rc.y; r < rc.y + rc.height; ++r) {
            int last = 1;
            for (int c = rc.x; c < rc.x + rc.width; ++c) {
                int s = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) s += d(c + i, r + j);
                if (s != 0) last = s;
                const auto p = Candidate(last > 0 ? 0 : 1, c, r);
                out.push_back({T(p[0]), T(p[1]), T(p[2])});
            }
        }
        return out;
    }

private:
    std::vector<T> p_;
    int W_, H_;
    char tile_[4];
};

}  // namespace ahdtest
