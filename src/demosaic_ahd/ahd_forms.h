// The per-pixel arithmetic of AHD demosaicing, written once for both sample
// types (uint16_t and uint8_t): the site codes of the Bayer tile, the mirror
// fold of indices outside the image, the two candidate interpolations, the
// homogeneity metric and the selection step. Every kernel (scalar and
// vector, 16-bit and 8-bit) computes exactly these values; tests use them as
// the oracle.
//
// Arithmetic: samples widened to int32; right shifts of values that can be
// negative are arithmetic (they round toward minus infinity); interpolated
// red and blue are clamped to the sample range, interpolated green between
// its two neighbours; distances of the chroma metric are unsigned 32-bit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace moxcc::ahd {

namespace {

// ------------------------------------------------------------ site codes
// CfaSiteCode: where a pixel sits in the Bayer tile.
//   0 R, 1 G in a row of B samples, 2 B, 3 G in a row of R samples.
// One step right swaps 0<->3 and 1<->2 (xor 3), one step down 0<->1, 2<->3 (xor 1).
inline constexpr int32_t kSiteR = 0, kSiteGInBRow = 1, kSiteB = 2, kSiteGInRRow = 3;

// The code of the image's pixel (0, 0), indexed by CfaGrid (BGGR, RGGB, GBRG, GRBG).
inline constexpr int32_t kCfaGridToSiteCode[4] = {2, 0, 1, 3};

// The code of the pixel dx columns right of and dy rows below a pixel of code `origin`.
constexpr int32_t SiteCodeAt(int32_t origin, int64_t dx, int64_t dy) {
    return origin ^ ((dx & 1) ? 3 : 0) ^ ((dy & 1) ? 1 : 0);
}
constexpr bool IsColourSite(int32_t code) { return (code & 1) == 0; }

// ---------------------------------------------------------------- mirror
// AhdMirrorIndex: folds a row or column index into 0..last by reflecting the
// image about its first and last index without repeating the edge
// (-1 -> 1, last + 1 -> last - 1). Valid for -5..last + 5 with last >= 4.
constexpr int32_t AhdMirrorIndex(int32_t i, int32_t last) {
    int32_t j = i < 0 ? -i : i;
    if (j > 2 * last) j -= 2 * last;
    if (j > last) j = 2 * last - j;
    return j;
}

// ------------------------------------------------------------ candidates
// The largest sample of a type: 65535 or 255.
template <class T>
inline constexpr int32_t kAhdMax = std::numeric_limits<T>::max();

template <class T>
constexpr int32_t ClampSample(int32_t v) {
    return v < 0 ? 0 : v > kAhdMax<T> ? kAhdMax<T> : v;
}

// A1, the green of a colour site: a and b its two green neighbours along the
// candidate's direction, c its own sample, cl and cr the samples of its own
// colour two pixels away. The halving and the quartering are rounded down
// separately, and the sum is clamped between a and b.
constexpr int32_t AhdGreen(int32_t a, int32_t b, int32_t c, int32_t cl, int32_t cr) {
    const int32_t avg = (a + b) >> 1;
    const int32_t corr = (2 * c - cl - cr) >> 2;
    const int32_t v = avg + corr;
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    return v < lo ? lo : std::min(v, hi);
}

// A2, pair form: own green g, the two samples s1, s2 of the colour and the
// candidate's greens g1, g2 at them. One arithmetic shift of the whole
// difference, then the own green, then the clamp.
template <class T>
constexpr int32_t AhdPairColour(int32_t g, int32_t s1, int32_t s2, int32_t g1, int32_t g2) {
    return ClampSample<T>(g + ((s1 + s2 - g1 - g2) >> 1));
}

// A2, diagonal form: `samples` is the sum of the four diagonal samples,
// `greens` the sum of the candidate's greens there.
template <class T>
constexpr int32_t AhdDiagonalColour(int32_t g, int32_t samples, int32_t greens) {
    return ClampSample<T>(g + ((samples - greens) >> 2));
}

// ------------------------------------------------------------ homogeneity
// AhdMetric: integer BT.601 video-range RGB-to-YUV weights scaled by 256,
// with + 128 before the arithmetic >> 8 and no offsets after it. R weighs
// 66 / -38 / 112 and B 25 / 112 / -18 whatever the site.
struct AhdYuv {
    int32_t y, u, v;
};
inline constexpr int32_t kMetricYR = 66, kMetricYG = 129, kMetricYB = 25;
inline constexpr int32_t kMetricUR = -38, kMetricUG = -74, kMetricUB = 112;
inline constexpr int32_t kMetricVR = 112, kMetricVG = -94, kMetricVB = -18;
inline constexpr int32_t kMetricRound = 128;

constexpr AhdYuv AhdMetric(int32_t r, int32_t g, int32_t b) {
    return {(kMetricYR * r + kMetricYG * g + kMetricYB * b + kMetricRound) >> 8,
            (kMetricUR * r + kMetricUG * g + kMetricUB * b + kMetricRound) >> 8,
            (kMetricVR * r + kMetricVG * g + kMetricVB * b + kMetricRound) >> 8};
}

// Luminance distance |Ya - Yb|.
constexpr uint32_t AhdDistL(const AhdYuv& a, const AhdYuv& b) {
    const int32_t d = a.y - b.y;
    return static_cast<uint32_t>(d < 0 ? -d : d);
}
// Chrominance distance dU^2 + dV^2, squares and sum unsigned 32-bit: with
// 16-bit samples it can pass 2^31, where a signed number would turn negative.
constexpr uint32_t AhdDistC(const AhdYuv& a, const AhdYuv& b) {
    const uint32_t du = static_cast<uint32_t>(a.u - b.u);
    const uint32_t dv = static_cast<uint32_t>(a.v - b.v);
    return du * du + dv * dv;
}

// The metric of a pixel of one candidate and of its four neighbours.
struct AhdCross {
    AhdYuv centre, left, right, up, down;
};

// HomogeneityDifference: the count of H's neighbours within both thresholds
// minus V's. The thresholds come from H's left and right and V's up and down
// neighbours only; every candidate counts over all four neighbours, both
// tests less-than-or-equal and unsigned. -4..4.
constexpr int32_t AhdHomogeneityDifference(const AhdCross& h, const AhdCross& v) {
    const uint32_t hl[4] = {AhdDistL(h.centre, h.left), AhdDistL(h.centre, h.right), AhdDistL(h.centre, h.up),
                            AhdDistL(h.centre, h.down)};
    const uint32_t hc[4] = {AhdDistC(h.centre, h.left), AhdDistC(h.centre, h.right), AhdDistC(h.centre, h.up),
                            AhdDistC(h.centre, h.down)};
    const uint32_t vl[4] = {AhdDistL(v.centre, v.left), AhdDistL(v.centre, v.right), AhdDistL(v.centre, v.up),
                            AhdDistL(v.centre, v.down)};
    const uint32_t vc[4] = {AhdDistC(v.centre, v.left), AhdDistC(v.centre, v.right), AhdDistC(v.centre, v.up),
                            AhdDistC(v.centre, v.down)};
    const uint32_t epsL = std::min(std::max(hl[0], hl[1]), std::max(vl[2], vl[3]));
    const uint32_t epsC = std::min(std::max(hc[0], hc[1]), std::max(vc[2], vc[3]));
    int32_t d = 0;
    for (int n = 0; n < 4; ++n) {
        d += (hl[n] <= epsL && hc[n] <= epsC) ? 1 : 0;
        d -= (vl[n] <= epsL && vc[n] <= epsC) ? 1 : 0;
    }
    return d;
}

// D is stored in a scratch element of the sample type (int16 or int8 bits)
// and read back as the signed low byte.
template <class T>
constexpr T StoreDifference(int32_t d) {
    return static_cast<T>(static_cast<std::make_signed_t<T>>(d));
}
template <class T>
constexpr int32_t LoadDifference(T stored) {
    return static_cast<int8_t>(static_cast<uint8_t>(stored & 0xff));
}

// ------------------------------------------------------------- selection
// AhdSelection, one pixel: `sum` is the 3x3 sum of D; a zero sum keeps the
// previous choice. `lastSum` starts at 1 (H) at the first pixel of a row.
// Returns true for the H candidate.
inline constexpr int32_t kSelectStart = 1;
constexpr bool AhdSelectStep(int32_t sum, int32_t& lastSum) {
    if (sum != 0) lastSum = sum;
    return lastSum > 0;
}

// AhdSelection over a block of up to 64 pixels at once, on masks (bit i for
// pixel i): `negative` the pixels whose sum is below 0, `zero` those whose
// sum is 0, `carried` 1 when the pixel before the block took V (0 at the
// first pixel of a row). Returns the pixels that take V: the negative ones
// and every run of zero sums that follows a V, which a carry started just
// after each negative pixel (or at bit 0 by `carried`) runs through; a
// positive sum stops it. Pixel i gives AhdSelectStep's choice.
constexpr uint64_t AhdSelectBlock(uint64_t negative, uint64_t zero, uint64_t carried) {
    const uint64_t start = (negative << 1) | carried;
    return negative | (((zero + start) ^ zero) & zero);
}

// The named values the forms are built to (checked again in the tests from
// values worked out by hand).
static_assert(AhdGreen(0, 1, 1, 0, 0) == 0 && AhdGreen(100, 104, 0, 1, 0) == 101);
static_assert(AhdGreen(1000, 1200, 5000, 1000, 1000) == 1200 && AhdGreen(1000, 1200, 0, 5000, 5000) == 1000);
static_assert(AhdMetric(0, 2, 0).y == 1 && AhdMetric(0, 2, 0).u == -1 && AhdMetric(0, 2, 0).v == -1);
static_assert(AhdSelectBlock(0b0000100, 0b1011011, 0) == 0b0011100);  // sums 0, 0, -3, 0, 0, 2, 0
static_assert(AhdMirrorIndex(-1, 99) == 1 && AhdMirrorIndex(100, 99) == 98 && AhdMirrorIndex(9, 4) == 1);

}  // namespace
}  // namespace moxcc::ahd
