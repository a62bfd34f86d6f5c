// Per-pixel arithmetic of the RGB/BGR -> YCbCr 4:2:0 encoders (the BT.709
// sets and the BT.601 video set), the rule that assigns each column of a row
// pair to a form, the kernel sets and the driver.
//
// Every encoder converts the columns below a bound fixed by the width with a
// fast fixed-point form and the remaining whole 2x2 blocks with the exact form
// of its set. The forms differ by one in some outputs; both are behaviour.
// Chroma is always computed from the block sums SR, SG, SB (0..1020 each).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "ycbcr_encode/encode_sets.h"

namespace moxcc::ycbcr_encode {

// The kernels of the two families.
enum class Kernel420 : uint8_t {
    // BT.709 sets (BGR sources).
    kBGRToYCbCr420_709CSC_AC4P2Rows,
    kBGRToYCbCr420_709CSC_AC4P3Rows,
    kBGRToYCbCr420_709CSC_C3P2Rows,
    kBGRToYCbCr420_709CSC_C3P3Rows,
    kBGRToYCbCr420_709HDTV_AC4P3Rows,
    // BT.601 video set.
    kBGRToYCbCr420_C3P3Rows,
    kBGRToYCbCr420_AC4P3Rows,
    kRGBToYCbCr420_C3P3Rows,
    kRGBToYCrCb420_AC4P3Rows,
    kBGRToYCbCr420_C3P2Rows,
    kBGRToYCbCr420_AC4P2Rows,
    kRGBToYCbCr420_C4P2Rows,
    kRGBToYCbCr420_C3P2Rows,
    kCount,
};

// One row pair: source rows s0, s1, luma rows y0, y1 and chroma row cb, cr
// (for two-plane kernels cr = cb + 1, samples two bytes apart). Converts the
// whole 2x2 blocks of `width` columns, each in the form its column is given.
using RowPair420Fn = void (*)(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* cb, uint8_t* cr,
                              int width);
// A code path's row-pair kernels, indexed by Kernel420.
using Ycbcr420RowPairs = std::array<RowPair420Fn, size_t(Kernel420::kCount)>;
// A code path's kernels: `streaming` gives the same bytes as `rows`, the
// destination streamed past the caches (the driver ends them with a store
// fence; base code has one table for both).
struct Ycbcr420Kernels {
    const Ycbcr420RowPairs* rows;
    const Ycbcr420RowPairs* streaming;
};
extern const KernelSets<Ycbcr420Kernels> kYcbcr420Kernels;

// The image of an encoder: the interleaved source; Y, Cb and Cr with a step
// each, one chroma row per row pair (two-plane exports: Cb and Cr are the
// CbCr plane and the byte after it, one step).
using Ycbcr420Image = Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 3>>;

// The driver of every 4:2:0 encoder: converts the whole 2x2 blocks of the
// image (width and height at least 1) with `kernel`. Which forms: fixed per
// kernel (no processor question in these families). Which code: base or
// AVX-512 kernels, the same bytes.
void BGRToYCbCr420_8u_C3P3R(const Ycbcr420Image& img, Kernel420 kernel, Isa isa);

}  // namespace moxcc::ycbcr_encode

namespace moxcc::base {
extern const ycbcr_encode::Ycbcr420RowPairs kYcbcr420RowPairs;
}
namespace moxcc::avx512 {
extern const ycbcr_encode::Ycbcr420RowPairs kYcbcr420RowPairs;
extern const ycbcr_encode::Ycbcr420RowPairs kYcbcr420StreamingRowPairs;
}
namespace moxcc::avx512vbmi {
extern const ycbcr_encode::Ycbcr420RowPairs kYcbcr420RowPairs;
extern const ycbcr_encode::Ycbcr420RowPairs kYcbcr420StreamingRowPairs;
}

namespace moxcc::ycbcr_encode {

// Everything below lives in an unnamed namespace: each translation unit, base
// or AVX-512, keeps its own copy. The block forms are always inlined, so a
// vector kernel keeps no out-of-line copy outside its ISA namespace.
namespace {

// The fixed-point forms a block can take.
enum class Form420 : uint8_t {
    kExactCsc,         // Bt709Csc one-pixel Y, four-pixel sum chroma
    kExactHdtv,        // Bt709Hdtv, the same, clamped to 1..254
    kExactVideo,       // Bt601Video, the same
    kCscSub16400,      // Bt709Csc 16-bit, chroma magnitudes subtracted, offset 16400
    kCscSub16448,      // the same with offset 16448
    kCscSigned16448,   // Bt709Csc 16-bit, signed chroma weights, offset 16448
    kHdtv16,           // Bt709Hdtv 16-bit, halved signed chroma weights, shift 6, clamped
    kVideoFloor16,     // Bt601Video 16-bit, products floored, then + 1/2
    kVideoRound16,     // Bt601Video 16-bit, Q14 products rounded, then + 1/32
    kVideoQ14,         // Bt601Video 32-bit Q14, exact products, truncated
};

// Bt601Video quartered (Q14), halves rounded up: the weights of the 16-bit
// rounding and 32-bit Q14 forms.
constexpr Weights kVideoYQ14 = {4211, 8258, 1606};
constexpr Weights kVideoCbQ14 = {-2425, -4768, 7193};
constexpr Weights kVideoCrQ14 = {7193, -6029, -1163};
constexpr int32_t kYOffsetRound16 = 1026;        // (16 + 1/32) * 64, shift 6
constexpr int32_t kChromaOffsetRound16 = 8194;   // (128 + 1/32) * 64, shift 6
constexpr int32_t kYOffsetQ14 = 16 << 14;        // no rounding term, shift 14
constexpr int32_t kChromaOffsetQ14 = 128 << 16;  // no rounding term, shift 16

// Source pixel layouts: bytes per pixel and the byte of each channel.
struct PixelLayout {
    int bytes;
    int r, g, b;
};
constexpr PixelLayout kBgr3 = {3, 2, 1, 0};
constexpr PixelLayout kRgb3 = {3, 0, 1, 2};
constexpr PixelLayout kBgr4 = {4, 2, 1, 0};  // fourth byte never used
constexpr PixelLayout kRgb4 = {4, 0, 1, 2};

// One row-pair kernel: its source layout, its fast and exact forms, the
// smallest fast block (the fast bound is the width rounded down to it) and
// its destination (two planes: chroma pairs interleaved, pitch 2).
struct Kernel420Shape {
    PixelLayout src;
    Form420 fast;
    Form420 exact;
    int fastBlock;   // 8 or 16; 2 where every whole block is fast
    bool twoPlane;
};

// Indexed by Kernel420.
constexpr Kernel420Shape kKernel420Shapes[] = {
    {kBgr4, Form420::kCscSub16400, Form420::kExactCsc, 8, true},  // BGRToYCbCr420_709CSC_AC4P2Rows
    {kBgr4, Form420::kCscSigned16448, Form420::kExactCsc, 8, false},  // BGRToYCbCr420_709CSC_AC4P3Rows
    {kBgr3, Form420::kCscSub16448, Form420::kExactCsc, 16, true},  // BGRToYCbCr420_709CSC_C3P2Rows
    {kBgr3, Form420::kCscSub16448, Form420::kExactCsc, 16, false},  // BGRToYCbCr420_709CSC_C3P3Rows
    {kBgr4, Form420::kHdtv16, Form420::kExactHdtv, 8, false},  // BGRToYCbCr420_709HDTV_AC4P3Rows
    {kBgr3, Form420::kVideoFloor16, Form420::kExactVideo, 16, false},  // BGRToYCbCr420_C3P3Rows
    {kBgr4, Form420::kVideoFloor16, Form420::kExactVideo, 16, false},  // BGRToYCbCr420_AC4P3Rows
    {kRgb3, Form420::kVideoFloor16, Form420::kExactVideo, 16, false},  // RGBToYCbCr420_C3P3Rows
    {kRgb4, Form420::kVideoFloor16, Form420::kExactVideo, 16, false},  // RGBToYCrCb420_AC4P3Rows
    {kBgr3, Form420::kVideoRound16, Form420::kExactVideo, 16, true},  // BGRToYCbCr420_C3P2Rows
    {kBgr4, Form420::kVideoRound16, Form420::kExactVideo, 8, true},  // BGRToYCbCr420_AC4P2Rows
    {kRgb4, Form420::kVideoRound16, Form420::kExactVideo, 8, true},  // RGBToYCbCr420_C4P2Rows
    {kRgb3, Form420::kVideoQ14, Form420::kVideoQ14, 2, true},  // RGBToYCbCr420_C3P2Rows
};
static_assert(sizeof(kKernel420Shapes) / sizeof(kKernel420Shapes[0]) == std::size_t(Kernel420::kCount));

constexpr Kernel420Shape ShapeOf(Kernel420 k) { return kKernel420Shapes[static_cast<int>(k)]; }

// Column split of a row pair: columns [0, FastColumns) take the fast form,
// [FastColumns, WholeColumns) the exact form; an odd last column is skipped.
constexpr int WholeColumns(int width) { return width & ~1; }
constexpr int FastColumns(int width, int fastBlock) { return width & ~(fastBlock - 1); }

struct Chroma {
    uint8_t cb, cr;
};

// F(c, S) = floor(c * S / 2048): the high half of the 16-bit product of S << 5
// and c. Negative weights round toward minus infinity.
constexpr int32_t F(int32_t c, int32_t s) { return (c * s) >> 11; }
// floor(x * w / 256): the high half of the 16-bit product of x << 8 and w.
constexpr int32_t H(int32_t w, int32_t x) { return (w * x) >> 8; }
// floor((v + d/2) / d) for d = 1 << n: products rounded half up.
constexpr int32_t RoundShift(int32_t v, int n) { return (v + (1 << (n - 1))) >> n; }

constexpr uint8_t Store(const EncodeSet& s, int32_t v) { return static_cast<uint8_t>(s.hdtv ? ClampHdtv(v) : v); }

// --- luma forms --------------------------------------------------------------

// 16-bit floor luma of a set: halved weights, floored products, shift 7.
constexpr uint8_t Luma16(const EncodeSet& s, int32_t r, int32_t g, int32_t b) {
    return Store(s, (H(s.yHalf.r, r) + H(s.yHalf.g, g) + H(s.yHalf.b, b) + s.yOffset16) >> 7);
}
// 16-bit rounding luma: Q14 weights, rounded products, shift 6.
constexpr uint8_t LumaRound16(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint8_t>((RoundShift(kVideoYQ14.r * r, 8) + RoundShift(kVideoYQ14.g * g, 8) +
                                 RoundShift(kVideoYQ14.b * b, 8) + kYOffsetRound16) >> 6);
}
// 32-bit Q14 luma: exact products, no rounding term.
constexpr uint8_t LumaQ14(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint8_t>((Dot(kVideoYQ14, r, g, b) + kYOffsetQ14) >> 14);
}

// --- chroma forms (block sums) -----------------------------------------------

// Subtracted 16-bit chroma: the positive weight's term less the floored
// magnitudes of the negative ones, shift 7.
constexpr Chroma ChromaSub16(const EncodeSet& s, int32_t offset, int32_t sr, int32_t sg, int32_t sb) {
    const int32_t cb = (F(s.cb.b, sb) - F(-s.cb.r, sr) - F(-s.cb.g, sg) + offset) >> 7;
    const int32_t cr = (F(s.cr.r, sr) - F(-s.cr.g, sg) - F(-s.cr.b, sb) + offset) >> 7;
    return {static_cast<uint8_t>(cb), static_cast<uint8_t>(cr)};
}
// Signed 16-bit chroma: every product floored with its sign.
constexpr Chroma ChromaSigned16(const Weights& wb, const Weights& wr, int32_t offset, int shift, bool hdtv,
                                int32_t sr, int32_t sg, int32_t sb) {
    const int32_t cb = (F(wb.r, sr) + F(wb.g, sg) + F(wb.b, sb) + offset) >> shift;
    const int32_t cr = (F(wr.r, sr) + F(wr.g, sg) + F(wr.b, sb) + offset) >> shift;
    return hdtv ? Chroma{static_cast<uint8_t>(ClampHdtv(cb)), static_cast<uint8_t>(ClampHdtv(cr))}
                : Chroma{static_cast<uint8_t>(cb), static_cast<uint8_t>(cr)};
}
// 16-bit rounding chroma: Q14 magnitudes rounded, the negative ones subtracted.
constexpr Chroma ChromaRound16(int32_t sr, int32_t sg, int32_t sb) {
    const int32_t cb = (RoundShift(kVideoCbQ14.b * sb, 10) - RoundShift(-kVideoCbQ14.r * sr, 10) -
                        RoundShift(-kVideoCbQ14.g * sg, 10) + kChromaOffsetRound16) >> 6;
    const int32_t cr = (RoundShift(kVideoCrQ14.r * sr, 10) - RoundShift(-kVideoCrQ14.g * sg, 10) -
                        RoundShift(-kVideoCrQ14.b * sb, 10) + kChromaOffsetRound16) >> 6;
    return {static_cast<uint8_t>(cb), static_cast<uint8_t>(cr)};
}
// 32-bit Q14 chroma: exact products of the Q14 weights, no rounding term.
constexpr Chroma ChromaQ14(int32_t sr, int32_t sg, int32_t sb) {
    return {static_cast<uint8_t>((Dot(kVideoCbQ14, sr, sg, sb) + kChromaOffsetQ14) >> 16),
            static_cast<uint8_t>((Dot(kVideoCrQ14, sr, sg, sb) + kChromaOffsetQ14) >> 16)};
}

// --- one form, by name -------------------------------------------------------

[[gnu::always_inline]] constexpr uint8_t LumaOf(Form420 f, int32_t r, int32_t g, int32_t b) {
    switch (f) {
        case Form420::kExactCsc: return ExactY(Bt709Csc, r, g, b);
        case Form420::kExactHdtv: return ExactY(Bt709Hdtv, r, g, b);
        case Form420::kExactVideo: return ExactY(Bt601Video, r, g, b);
        case Form420::kCscSub16400:
        case Form420::kCscSub16448:
        case Form420::kCscSigned16448: return Luma16(Bt709Csc, r, g, b);
        case Form420::kHdtv16: return Luma16(Bt709Hdtv, r, g, b);
        case Form420::kVideoFloor16: return Luma16(Bt601Video, r, g, b);
        case Form420::kVideoRound16: return LumaRound16(r, g, b);
        case Form420::kVideoQ14: return LumaQ14(r, g, b);
    }
    return 0;
}

[[gnu::always_inline]] constexpr Chroma ChromaOf(Form420 f, int32_t sr, int32_t sg, int32_t sb) {
    switch (f) {
        case Form420::kExactCsc:
            return {ExactChromaSum4(Bt709Csc, Bt709Csc.cb, sr, sg, sb), ExactChromaSum4(Bt709Csc, Bt709Csc.cr, sr, sg, sb)};
        case Form420::kExactHdtv:
            return {ExactChromaSum4(Bt709Hdtv, Bt709Hdtv.cb, sr, sg, sb),
                    ExactChromaSum4(Bt709Hdtv, Bt709Hdtv.cr, sr, sg, sb)};
        case Form420::kExactVideo:
            return {ExactChromaSum4(Bt601Video, Bt601Video.cb, sr, sg, sb),
                    ExactChromaSum4(Bt601Video, Bt601Video.cr, sr, sg, sb)};
        case Form420::kCscSub16400: return ChromaSub16(Bt709Csc, kChromaOffset16Csc, sr, sg, sb);
        case Form420::kCscSub16448: return ChromaSub16(Bt709Csc, kChromaOffset16, sr, sg, sb);
        case Form420::kCscSigned16448:
            return ChromaSigned16(Bt709Csc.cb, Bt709Csc.cr, kChromaOffset16, 7, false, sr, sg, sb);
        case Form420::kHdtv16:
            return ChromaSigned16(kHdtvCbHalf, kHdtvCrHalf, kChromaOffset16Hdtv, 6, true, sr, sg, sb);
        case Form420::kVideoFloor16:
            return ChromaSigned16(Bt601Video.cb, Bt601Video.cr, kChromaOffset16, 7, false, sr, sg, sb);
        case Form420::kVideoRound16: return ChromaRound16(sr, sg, sb);
        case Form420::kVideoQ14: return ChromaQ14(sr, sg, sb);
    }
    return {0, 0};
}

// One 2x2 block in form `f`: four luma samples from the pixels at p0, p0 + bytes
// (row 2j) and p1, p1 + bytes (row 2j+1), one chroma pair from their sums.
[[gnu::always_inline]] inline void Block420(Form420 f, const PixelLayout& L, const uint8_t* p0, const uint8_t* p1,
                                            uint8_t* y0, uint8_t* y1, uint8_t* cb, uint8_t* cr) {
    const uint8_t* q0 = p0 + L.bytes;
    const uint8_t* q1 = p1 + L.bytes;
    y0[0] = LumaOf(f, p0[L.r], p0[L.g], p0[L.b]);
    y0[1] = LumaOf(f, q0[L.r], q0[L.g], q0[L.b]);
    y1[0] = LumaOf(f, p1[L.r], p1[L.g], p1[L.b]);
    y1[1] = LumaOf(f, q1[L.r], q1[L.g], q1[L.b]);
    const Chroma c = ChromaOf(f, p0[L.r] + q0[L.r] + p1[L.r] + q1[L.r], p0[L.g] + q0[L.g] + p1[L.g] + q1[L.g],
                              p0[L.b] + q0[L.b] + p1[L.b] + q1[L.b]);
    *cb = c.cb;
    *cr = c.cr;
}

// Blocks of columns [from, to) of a row pair in form `f`; chroma samples one
// byte apart (three planes) or two (interleaved pairs).
[[gnu::always_inline]] inline void Blocks420(Form420 f, const PixelLayout& L, bool twoPlane, int from, int to,
                                             const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1,
                                             uint8_t* cb, uint8_t* cr) {
    const ptrdiff_t pitch = twoPlane ? 2 : 1;
    for (int x = from; x < to; x += 2) {
        const ptrdiff_t p = static_cast<ptrdiff_t>(x) * L.bytes;
        const ptrdiff_t c = static_cast<ptrdiff_t>(x / 2) * pitch;
        Block420(f, L, s0 + p, s1 + p, y0 + x, y1 + x, cb + c, cr + c);
    }
}

// One instruction set's kernel table: Kernels::RowPair<K> for every kernel K.
template <class Kernels, size_t... I>
constexpr auto KernelTable(std::index_sequence<I...>) {
    return std::array{&Kernels::template RowPair<static_cast<Kernel420>(I)>...};
}
template <class Kernels>
constexpr auto KernelTable() {
    return KernelTable<Kernels>(std::make_index_sequence<size_t(Kernel420::kCount)>());
}

// Values the forms document, checked at build time.
static_assert(LumaOf(Form420::kExactVideo, 0, 0, 255) == 41 && LumaOf(Form420::kVideoQ14, 0, 0, 255) == 40);
static_assert(ChromaOf(Form420::kVideoRound16, 0, 0, 1020).cb == 239 && ChromaOf(Form420::kVideoQ14, 0, 0, 1020).cr == 109);
static_assert(ChromaOf(Form420::kVideoFloor16, 0, 1020, 0).cb == 54 && ChromaOf(Form420::kExactVideo, 0, 1020, 0).cb == 53);
static_assert(ChromaOf(Form420::kHdtv16, 1020, 1020, 0).cb == 1 && ChromaOf(Form420::kHdtv16, 0, 0, 1020).cb == 254);

}  // namespace
}  // namespace moxcc::ycbcr_encode
