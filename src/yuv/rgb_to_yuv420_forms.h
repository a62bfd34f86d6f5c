// RGB -> YUV 4:2:0: the fixed-point forms of one 2x2 block, the column split
// that assigns blocks to forms, the kernel sets and the drivers.
//
// A block is the four pixels (2i, 2j), (2i+1, 2j), (2i, 2j+1), (2i+1, 2j+1);
// every form gives Y for each of them and one U and one V from the block's
// sums. The forms differ in their rounding only, so a block's bytes depend on
// which form its kernel assigns to it (see the split functions below).
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/saturation_table.h"
#include "yuv/yuv_model.h"

namespace moxcc::yuv {

// The image of an encoder: the source's R, G, B planes with one step (the
// interleaved kernels read plane 0 only); Y, U and V with a step each, U and V
// one row per row pair. Kernels convert the floor(w / 2) blocks of each of
// the floor(h / 2) row pairs: an odd last column or row is neither read nor
// written.
using Yuv420EncodeImage = Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>;

// Interleaved R, G, B source: rounded-term vector form on the vector
// columns, Q14 block form with luma rounding `tailRound` on the rest.
// R, G, B planes (Q16 block form) and B, G, R, A pixels (BGRA vector form,
// then Q16 block form): no parameters.
struct RgbToYuv420Kernels {
    void (*c3)(const Yuv420EncodeImage& img, int32_t tailRound);
    void (*p3)(const Yuv420EncodeImage& img);
    void (*bgrAc4)(const Yuv420EncodeImage& img);
};
extern const KernelSets<RgbToYuv420Kernels> kRgbToYuv420Kernels;

// Drivers: `isa` picks the code only; the forms follow from the export and,
// for C3, from the buffers' alignment. The step-less exports share the
// drivers of their stepped twins.
void RGBToYUV420_8u_C3P3R(const Yuv420EncodeImage& img, Isa isa);
void RGBToYUV420_8u_P3R(const Yuv420EncodeImage& img, Isa isa);
void BGRToYUV420_8u_AC4P3R(const Yuv420EncodeImage& img, Isa isa);

// True when the C3 kernel must take its aligned forms: the source, the three
// planes and all four steps are multiples of 16 bytes.
bool RgbToYuv420C3Aligned(const Yuv420EncodeImage& img);

}  // namespace moxcc::yuv

namespace moxcc::base {
void RgbToYuv420C3Image(const yuv::Yuv420EncodeImage& img, int32_t tailRound);
void RgbToYuv420P3Image(const yuv::Yuv420EncodeImage& img);
void BgrToYuv420Ac4Image(const yuv::Yuv420EncodeImage& img);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void RgbToYuv420C3Image(const yuv::Yuv420EncodeImage& img, int32_t tailRound);
void RgbToYuv420P3Image(const yuv::Yuv420EncodeImage& img);
void BgrToYuv420Ac4Image(const yuv::Yuv420EncodeImage& img);
}  // namespace moxcc::avx512

namespace moxcc::avx512vbmi {
void RgbToYuv420C3Image(const yuv::Yuv420EncodeImage& img, int32_t tailRound);
}  // namespace moxcc::avx512vbmi

namespace moxcc::yuv {

// Unnamed namespace: base and AVX-512 translation units keep their own copies.
namespace {

struct Rgb8 {
    int32_t r, g, b;
};

// Pixels of a block in order top-left, top-right, bottom-left, bottom-right,
// and the block's results in the same order.
struct Block {
    Rgb8 p[4];
};
struct BlockYuv {
    uint8_t y[4];
    uint8_t u, v;
};

// Q16 block form: Y = P >> 16 with P = 19595 R + 38470 G + 7471 B; U and V
// from the block sums of B, R and P, rounded up by 131071 / 65536.
inline BlockYuv Q16BlockForm(const Block& k) {
    BlockYuv o;
    int32_t sp = 0, sr = 0, sb = 0;
    for (int i = 0; i < 4; ++i) {
        const int32_t p = kQ16YR * k.p[i].r + kQ16YG * k.p[i].g + kQ16YB * k.p[i].b;
        o.y[i] = static_cast<uint8_t>(p >> 16);
        sp += p;
        sr += k.p[i].r;
        sb += k.p[i].b;
    }
    const int32_t du = ((sb << 16) - sp + 131071) >> 16;
    const int32_t dv = ((sr << 16) - sp + 131071) >> 16;
    o.u = static_cast<uint8_t>(((du * kQ16U) >> 18) + 128);  // always 16..239
    o.v = Saturate8(128 + ((dv * kQ16V) >> 18));
    return o;
}

// Q14 block form: Y = (Q + yRound) >> 14 with Q = 4899 R + 9617 G + 1868 B;
// yRound is 2 or 0 as the kernel says. The sums leave yRound out.
inline BlockYuv Q14BlockForm(const Block& k, int32_t yRound) {
    BlockYuv o;
    int32_t sq = 0, sr = 0, sb = 0;
    for (int i = 0; i < 4; ++i) {
        const int32_t q = kQ14YR * k.p[i].r + kQ14YG * k.p[i].g + kQ14YB * k.p[i].b;
        o.y[i] = static_cast<uint8_t>((q + yRound) >> 14);
        sq += q;
        sr += k.p[i].r;
        sb += k.p[i].b;
    }
    o.u = static_cast<uint8_t>(((((16384 * sb - sq) >> 14) * kQ14U) >> 16) + 128);
    o.v = Clamp8(((((16384 * sr - sq) >> 14) * kQ14V) >> 16) + 128);
    return o;
}

// A product rounded half up to 1/256: (x c + 128) >> 8.
constexpr int32_t RoundedTerm(int32_t x, int32_t c) { return (x * c + 128) >> 8; }

// Rounded-term vector form (16-bit lanes): per pixel S = the three rounded
// terms, Y = S >> 6; chroma from 32 times the channel sum less half of the
// block's S sum, scaled with rounding and then floored by >> 6.
inline BlockYuv RoundedTermForm(const Block& k) {
    BlockYuv o;
    int32_t s4 = 0, sr = 0, sb = 0;
    for (int i = 0; i < 4; ++i) {
        const int32_t s = RoundedTerm(k.p[i].r, kQ14YR) + RoundedTerm(k.p[i].g, kQ14YG) +
                          RoundedTerm(k.p[i].b, kQ14YB);
        o.y[i] = static_cast<uint8_t>(s >> 6);
        s4 += s;  // at most 65280: an unsigned 16-bit value
        sr += k.p[i].r;
        sb += k.p[i].b;
    }
    const int32_t h = s4 >> 1;
    const int32_t du = 32 * sb - h, dv = 32 * sr - h;  // within -32640..32640
    o.u = Clamp8((((du * kQ14U + 16384) >> 15) >> 6) + 128);
    o.v = Clamp8((((dv * kQ14V + 16384) >> 15) >> 6) + 128);
    return o;
}

// BGRA vector form (16-bit lanes): Y2 = the three products of 4 x sample and
// the Q15 weight, each truncated by >> 16; Y = Y2 >> 1; chroma from the
// halved channel sums less a quarter of the block's Y2 sum.
inline BlockYuv BgraVectorForm(const Block& k) {
    BlockYuv o;
    int32_t sy2 = 0, sr = 0, sb = 0;
    for (int i = 0; i < 4; ++i) {
        const int32_t y2 = ((4 * k.p[i].r * kQ15YR) >> 16) + ((4 * k.p[i].g * kQ15YG) >> 16) +
                           ((4 * k.p[i].b * kQ15YB) >> 16);
        o.y[i] = static_cast<uint8_t>(y2 >> 1);
        sy2 += y2;
        sr += k.p[i].r;
        sb += k.p[i].b;
    }
    const int32_t yq = sy2 >> 2, bq = sb >> 1, rq = sr >> 1;
    o.u = Clamp8((((bq - yq) * kQ15U) >> 16) + 128);
    o.v = Clamp8((((rq - yq) * kQ15V) >> 16) + 128);
    return o;
}

// Column splits. The C3 kernels convert groups of 8 blocks, then one group
// of 4, in the rounded-term vector form; the last n mod 4 blocks of a row
// pair take the Q14 block form.
constexpr int C3VectorBlocks(int blocks) { return blocks / 4 * 4; }
// The AC4 kernel converts pixel columns 0..16*floor(w/16)-1 (the first
// 8*floor(n/8) blocks) in the BGRA vector form; the remaining blocks take
// the Q16 block form.
constexpr int Ac4VectorBlocks(int blocks) { return blocks / 8 * 8; }

// Luma rounding of the Q14 tail: unaligned buffers round by 2, aligned by 0.
inline constexpr int32_t kQ14TailRoundUnaligned = 2;
inline constexpr int32_t kQ14TailRoundAligned = 0;

// Gathers block i of a row pair from two rows of interleaved pixels with
// `bpp` bytes each and the channel offsets given.
inline Block InterleavedBlock(const uint8_t* top, const uint8_t* bottom, int i, int bpp, int ro, int go,
                              int bo) {
    Block k;
    const uint8_t* px[4] = {top + static_cast<ptrdiff_t>(2 * i) * bpp, top + static_cast<ptrdiff_t>(2 * i + 1) * bpp,
                            bottom + static_cast<ptrdiff_t>(2 * i) * bpp,
                            bottom + static_cast<ptrdiff_t>(2 * i + 1) * bpp};
    for (int q = 0; q < 4; ++q) k.p[q] = {px[q][ro], px[q][go], px[q][bo]};
    return k;
}

}  // namespace
}  // namespace moxcc::yuv
