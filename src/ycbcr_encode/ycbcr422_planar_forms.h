// RGB/BGR to planar YCbCr 4:2:2 (Bt601Video): the per-pixel arithmetic (the
// leading blocks of a row take the 16-bit floor form of cbycr422_forms.h, the
// remaining pairs the exact two-pixel sum form, and an odd last pixel its
// exact Y, no chroma), the kernel sets and the drivers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "ycbcr_encode/cbycr422_forms.h"
#include "ycbcr_encode/encode_sets.h"

namespace moxcc::ycbcr_encode {

// The destination rows of one source row: Y, Cb, Cr.
struct PlanarRow {
    uint8_t* y;
    uint8_t* cb;
    uint8_t* cr;
};

// A row kernel writes `width` Y bytes and width / 2 bytes in each chroma plane.
using Ycbcr422PlanarRow = void (*)(const uint8_t* src, PlanarRow dst, int width);
// The *Streaming kernels give the same bytes, the destination streamed past
// the caches (the driver ends them with a store fence).
struct Ycbcr422PlanarKernels {
    Ycbcr422PlanarRow bgra, bgr, rgb;
    Ycbcr422PlanarRow bgraStreaming, bgrStreaming, rgbStreaming;
};
extern const KernelSets<Ycbcr422PlanarKernels> kYcbcr422PlanarKernels;

// Drivers: row r of plane i starts at dst[i] + r * dstStep[i].
using Ycbcr422PlanarImage = Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 3>>;
void BGRToYCbCr422_8u_AC4P3R(const Ycbcr422PlanarImage& img, Isa isa);
void BGRToYCbCr422_8u_C3P3R(const Ycbcr422PlanarImage& img, Isa isa);
void RGBToYCbCr422_8u_C3P3R(const Ycbcr422PlanarImage& img, Isa isa);

}  // namespace moxcc::ycbcr_encode

namespace moxcc::base {
void BgraToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void BgrToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void RgbToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void BgraToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void BgrToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void RgbToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void BgraToYcbcr422PlanarRowStreaming(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void BgrToYcbcr422PlanarRowStreaming(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void RgbToYcbcr422PlanarRowStreaming(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
}  // namespace moxcc::avx512

namespace moxcc::avx512vbmi {
void BgraToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void BgrToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void RgbToYcbcr422PlanarRow(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void BgraToYcbcr422PlanarRowStreaming(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void BgrToYcbcr422PlanarRowStreaming(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
void RgbToYcbcr422PlanarRowStreaming(const uint8_t* src, ycbcr_encode::PlanarRow dst, int width);
}  // namespace moxcc::avx512vbmi

namespace moxcc::ycbcr_encode {

namespace {

// ---- column split ---------------------------------------------------------

// Pixels of a row in the leading (16-bit floor form) blocks: 16-pixel blocks,
// and for three-byte sources one more block of 8 pixels when width & 8, or
// else of 4 when width & 4. Always even.
constexpr int LeadingPixels(int width, bool threeByteSource) {
    const int blocks = width & ~15;
    if (!threeByteSource) return blocks;
    return blocks + ((width & 8) ? 8 : (width & 4) ? 4 : 0);
}

// ---- forms ----------------------------------------------------------------

// Pairs [firstPair, width / 2) in the exact forms, then an odd last pixel's Y.
inline void ExactPairsAndOddPixel(const uint8_t* src, int bpp, const Order& o, const PlanarRow& d, int firstPair,
                                  int width) {
    ForEachPair(src, bpp, o, firstPair, width / 2, [&](int k, Samples a, Samples b, Samples s) {
        d.y[2 * k] = ExactY(Bt601Video, a.r, a.g, a.b);
        d.y[2 * k + 1] = ExactY(Bt601Video, b.r, b.g, b.b);
        d.cb[k] = ExactChromaSum2(Bt601Video, Bt601Video.cb, s.r, s.g, s.b);
        d.cr[k] = ExactChromaSum2(Bt601Video, Bt601Video.cr, s.r, s.g, s.b);
    });
    if (width & 1) {
        const uint8_t* p = src + static_cast<ptrdiff_t>(width - 1) * bpp;
        d.y[width - 1] = ExactY(Bt601Video, p[o.r], p[o.g], p[o.b]);
    }
}

}  // namespace
}  // namespace moxcc::ycbcr_encode
