// Per-pixel arithmetic of the packed 4:2:2 encoders (Bt601Video), the split
// of a row into the columns each form serves, the kernel sets and the drivers.
//
// A packed group is four bytes per pixel pair: Y0 C1 Y1 C3, where C1/C3 are
// Cb/Cr (YCbCr422) or Cr/Cb (YCrCb422). Three forms meet in a row:
//  - the 16-bit pair form: Y from halved weights in 16-bit lanes, chroma from
//    the pair's sums with every weighted term floored before the sum;
//  - the exact Q16 pair form (the RGB-planes encoders after their vector run);
//  - the lone last pixel of an odd row: its Y and the C1 component only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/saturation_table.h"
#include "ycbcr_encode/encode_sets.h"

namespace moxcc::ycbcr_encode {

struct InterleavedFormat;

// Row kernels: one row of `width` pixels to 2 * width packed bytes, from
// interleaved pixels or from three planes R, G, B. interleavedStreaming: the
// same bytes as interleaved, the destination streamed past the caches (the
// driver ends it with a store fence).
struct Packed422Kernels {
    void (*interleaved)(const uint8_t* src, uint8_t* dst, int width, const InterleavedFormat& format);
    void (*interleavedStreaming)(const uint8_t* src, uint8_t* dst, int width, const InterleavedFormat& format);
    void (*planes)(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* dst, int width, bool crFirst);
};
extern const KernelSets<Packed422Kernels> kPacked422Kernels;

// Drivers, called after the checks. These encoders have one set of forms on
// every processor and never ask the core library; `isa` picks base or
// AVX-512 kernels, which give the same bytes. The interleaved exports share
// one driver (their formats differ), the two planes exports another.
void RGBToYCbCr422_8u_C3C2R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 1>>& img, const InterleavedFormat& format,
                            Isa isa);
void RGBToYCbCr422_8u_P3C2R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 1>>& img, bool crFirst, Isa isa);

}  // namespace moxcc::ycbcr_encode

namespace moxcc::base {
void Packed422InterleavedRow(const uint8_t* src, uint8_t* dst, int width,
                             const ycbcr_encode::InterleavedFormat& format);
void Packed422PlanesRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* dst, int width, bool crFirst);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void Packed422InterleavedRow(const uint8_t* src, uint8_t* dst, int width,
                             const ycbcr_encode::InterleavedFormat& format);
void Packed422InterleavedRowStreaming(const uint8_t* src, uint8_t* dst, int width,
                                      const ycbcr_encode::InterleavedFormat& format);
void Packed422PlanesRow(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* dst, int width, bool crFirst);
}  // namespace moxcc::avx512

namespace moxcc::ycbcr_encode {

// Where an interleaved source keeps R, G and B, which chroma comes first in a
// group, and the offset the lone pixel's chroma is rounded with.
struct InterleavedFormat {
    int pixelBytes;            // 3 or 4 (the fourth byte is never read into a result)
    int rByte, gByte, bByte;   // byte of each sample within a pixel
    bool crFirst;              // YCrCb422 order: Y0 Cr Y1 Cb
    int32_t loneChromaOffset;  // added before >> 16 for the lone pixel's chroma
};

// 128 plus one eighth: the lone pixel's chroma offset of the 3-byte encoders.
inline constexpr int32_t kLoneChromaOffsetEighth = 0x802000;
// Exact pair form: the sum of two pixels rounded with one half (128.5 << 17).
inline constexpr int32_t kPairChromaOffsetHalf = 0x1010000;
// 16-bit pair form: 2T + 0x8080 carries the chroma in its high byte (128.5 * 256).
inline constexpr int32_t kPairChromaBias16 = 2 * kChromaOffset16;

inline constexpr InterleavedFormat kBgrTo422 = {3, 2, 1, 0, false, kLoneChromaOffsetEighth};
inline constexpr InterleavedFormat kBgraTo422 = {4, 2, 1, 0, false, kChromaOffset1};
inline constexpr InterleavedFormat kRgbToYCbCr422 = {3, 0, 1, 2, false, kLoneChromaOffsetEighth};
inline constexpr InterleavedFormat kRgbToYCrCb422 = {3, 0, 1, 2, true, kLoneChromaOffsetEighth};

namespace {

struct Rgb {
    int32_t r, g, b;
};

// Chroma weights of the first and second chroma byte of a group.
constexpr const Weights& FirstChroma(bool crFirst) { return crFirst ? Bt601Video.cr : Bt601Video.cb; }
constexpr const Weights& SecondChroma(bool crFirst) { return crFirst ? Bt601Video.cb : Bt601Video.cr; }

// --- 16-bit pair form --------------------------------------------------------

// floor(256 x * w / 65536): the high half of the unsigned 16-bit product.
constexpr int32_t LumaTerm16(int32_t x, int32_t w) { return (x * 256 * w) >> 16; }
// floor(64 s * c / 65536) = floor(s c / 1024): the high half of the signed
// 16-bit product, floored also for a negative weight.
constexpr int32_t ChromaTerm16(int32_t s, int32_t c) { return (s * 64 * c) >> 16; }

constexpr uint8_t PairY16(const Rgb& p) {
    const Weights& w = Bt601Video.yHalf;
    return static_cast<uint8_t>(
        (LumaTerm16(p.r, w.r) + LumaTerm16(p.g, w.g) + LumaTerm16(p.b, w.b) + Bt601Video.yOffset16) >> 7);
}
// Chroma of a pair from its sums: the high byte of 2T + 0x8080.
constexpr uint8_t PairChroma16(const Weights& c, const Rgb& sum) {
    const int32_t t = ChromaTerm16(sum.r, c.r) + ChromaTerm16(sum.g, c.g) + ChromaTerm16(sum.b, c.b);
    return static_cast<uint8_t>((2 * t + kPairChromaBias16) >> 8);
}

constexpr Rgb PairSum(const Rgb& a, const Rgb& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

inline void StorePair16(uint8_t* d, const Rgb& a, const Rgb& b, bool crFirst) {
    const Rgb s = PairSum(a, b);
    d[0] = PairY16(a);
    d[1] = PairChroma16(FirstChroma(crFirst), s);
    d[2] = PairY16(b);
    d[3] = PairChroma16(SecondChroma(crFirst), s);
}

// --- exact Q16 forms -----------------------------------------------------------

// Exact pair: each Y one-pixel, chroma (c . sum + 0x1010000) >> 17, both
// passed through the saturation table (the values are already in range).
constexpr uint8_t PairChromaExact(const Weights& c, const Rgb& sum) {
    return Clamp8((Dot(c, sum.r, sum.g, sum.b) + kPairChromaOffsetHalf) >> 17);
}
inline void StorePairExact(uint8_t* d, const Rgb& a, const Rgb& b, bool crFirst) {
    const Rgb s = PairSum(a, b);
    d[0] = Clamp8(ExactY(Bt601Video, a.r, a.g, a.b));
    d[1] = PairChromaExact(FirstChroma(crFirst), s);
    d[2] = Clamp8(ExactY(Bt601Video, b.r, b.g, b.b));
    d[3] = PairChromaExact(SecondChroma(crFirst), s);
}

// Lone last pixel of an odd row: its exact Y and the first chroma component,
// (c . pixel + offset) >> 16. The second component is not written. Every
// value lies in 16..240, so the clamp never changes one.
constexpr uint8_t LoneChroma(const Weights& c, const Rgb& p, int32_t offset) {
    return Clamp8((Dot(c, p.r, p.g, p.b) + offset) >> 16);
}
inline void StoreLone(uint8_t* d, const Rgb& p, bool crFirst, int32_t chromaOffset) {
    d[0] = Clamp8(ExactY(Bt601Video, p.r, p.g, p.b));
    d[1] = LoneChroma(FirstChroma(crFirst), p, chromaOffset);
}

inline Rgb LoadPixel(const uint8_t* p, const InterleavedFormat& f) { return {p[f.rByte], p[f.gByte], p[f.bByte]}; }

// The lone pixel of a row of odd width, if any: last pixel to the last two bytes.
inline void StoreInterleavedLone(const uint8_t* src, uint8_t* dst, int width, const InterleavedFormat& f) {
    if ((width & 1) == 0) return;
    const ptrdiff_t x = width - 1;
    StoreLone(dst + 2 * x, LoadPixel(src + x * f.pixelBytes, f), f.crFirst, f.loneChromaOffset);
}
inline void StorePlanesLone(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* dst, int width,
                            bool crFirst) {
    if ((width & 1) == 0) return;
    const ptrdiff_t x = width - 1;
    StoreLone(dst + 2 * x, {r[x], g[x], b[x]}, crFirst, kChromaOffset1);
}

// --- column split ----------------------------------------------------------------

// Interleaved encoders: every whole pair takes the 16-bit pair form, whatever
// block it falls in; an odd row ends with the lone pixel.
constexpr int InterleavedPairPixels(int width) { return width & ~1; }

// RGB-planes encoders: the 16-bit run covers the whole 16-pixel blocks, then
// one masked block of 8 pixels (when w mod 16 >= 8) or of 4 (when it is 4..7);
// the pairs after it take the exact form, an odd row ends with the lone pixel.
constexpr int PlanesVectorRunPixels(int width) {
    const int rest = width & 15;
    return (width & ~15) + (rest >= 8 ? 8 : rest >= 4 ? 4 : 0);
}
constexpr int PlanesPairPixels(int width) { return width & ~1; }

static_assert(PlanesVectorRunPixels(2) == 0 && PlanesVectorRunPixels(4) == 4 && PlanesVectorRunPixels(12) == 8);
static_assert(PlanesVectorRunPixels(15) == 8 && PlanesVectorRunPixels(18) == 16 && PlanesVectorRunPixels(37) == 36);

}  // namespace
}  // namespace moxcc::ycbcr_encode
