// Bayer tile geometry shared by the bilinear and the VNG demosaicing: the
// tile of any pixel from the image's top-left tile, the site class of a
// pixel, the region clipped to the image and the interior rectangle (the
// pixels whose whole 5x5 neighbourhood lies inside the image).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "moxcc.h"

namespace moxcc::cfa {
// Internal linkage: every translation unit, vector ones included, keeps its own copy.
namespace {

// The CfaGrid of the 2x2 tile whose top-left pixel is (x, y), for an image
// whose top-left tile is `grid`: entry [grid][(x & 1) + 2 * (y & 1)].
inline constexpr uint8_t kCfaGridShiftTable[4][4] = {
    {CfaGridBGGR, CfaGridGBRG, CfaGridGRBG, CfaGridRGGB},
    {CfaGridRGGB, CfaGridGRBG, CfaGridGBRG, CfaGridBGGR},
    {CfaGridGBRG, CfaGridBGGR, CfaGridRGGB, CfaGridGRBG},
    {CfaGridGRBG, CfaGridRGGB, CfaGridBGGR, CfaGridGBRG},
};

inline constexpr CfaGrid TileAt(CfaGrid grid, int64_t x, int64_t y) {
    return kCfaGridShiftTable[grid][(x & 1) + 2 * (y & 1)];
}

// What a pixel samples, named by its own tile's top-left colour: a red site,
// a blue site, a green site in a row with red samples and one in a row with
// blue samples.
enum class Site : uint8_t { kBlue = CfaGridBGGR, kRed = CfaGridRGGB, kGreenBlueRow = CfaGridGBRG, kGreenRedRow = CfaGridGRBG };

inline constexpr Site SiteAt(CfaGrid grid, int64_t x, int64_t y) { return static_cast<Site>(TileAt(grid, x, y)); }
inline constexpr bool IsGreen(Site s) { return s == Site::kGreenBlueRow || s == Site::kGreenRedRow; }

// A region of the image in 64-bit image coordinates; empty when w or h < 1.
struct Rect {
    int64_t x, y, w, h;
    bool Empty() const { return w < 1 || h < 1; }
};

// The part of (x, y, w, h) inside a W x H image (w and h at most 2^31).
inline Rect ClipToImage(int64_t x, int64_t y, int64_t w, int64_t h, int64_t W, int64_t H) {
    if (w < 1 || h < 1 || x >= W || y >= H) return {0, 0, 0, 0};
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    return {x0, y0, std::min(x + w, W) - x0, std::min(y + h, H) - y0};
}

// The region's pixels at least two pixels away from every image edge:
// columns max(x, 2) .. min(x + w - 1, W - 3), rows likewise. Empty for every
// image narrower or lower than 5 pixels.
inline Rect InteriorRect(const Rect& r, int64_t W, int64_t H) {
    const int64_t x0 = std::max<int64_t>(r.x, 2), y0 = std::max<int64_t>(r.y, 2);
    const int64_t x1 = std::min(r.x + r.w - 1, W - 3), y1 = std::min(r.y + r.h - 1, H - 3);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace
}  // namespace moxcc::cfa
