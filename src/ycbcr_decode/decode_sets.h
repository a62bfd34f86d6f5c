// The decoding coefficient sets and their integer forms: the per-pixel
// arithmetic of every 8-bit YCbCr decoder.
//
// These are the *decoding* sets. The encoders use sets of the same names with
// other numbers (ycbcr_encode/encode_sets.h); the two live in separate
// namespaces so nobody picks the wrong weights.
//
// Real-valued sets, R = s (Y - y0) + a (Cr - 128), G = s (Y - y0) + b (Cb - 128)
// + c (Cr - 128), B = s (Y - y0) + d (Cb - 128):
//   Bt601Video (no set word in the name): y0 16, s 1.164, a 1.596, b -0.392, c -0.813, d 2.017
//   Bt709Csc   (_709CSC):                 y0 16, s 1.164, a 1.793, b -0.213, c -0.534, d 2.115
//   Bt709Hdtv  (_709HDTV):                y0 0,  s 1.0,   a 1.540, b -0.183, c -0.459, d 1.816
//
// An integer form fixes every weight, offset, rounding term and shift, so the
// byte it gives a sample triple is fully determined. Two kinds:
//
// Wide forms, one signed 32-bit sum per output, shifted right arithmetically
// (a floor, also for negative sums) and clamped to 0..255:
//   S_X = K_Y Y + (chroma weights of X) (Cb - centre, Cr - centre) + offset_X
// Most forms hold the whole offset of the raw samples in one constant
// (centre 0); Bt601Q16Floor and the G and B sums of Bt601Q12Floor32 work on
// centred chroma (centre 128) with the luma offset -16 K_Y. Both give the
// same integers; each form is written as its constants are tabled.
//
// Narrow forms, in signed 16-bit lanes, with MulHigh(v, k) = floor(v k / 2^16)
// (the high half of the 32-bit product, vpmulhw):
//   Ys = 128 Y - 2048, Cbs = 128 Cb - 16384, Crs = 128 Cr - 16384
//   (the folded form scales the raw samples: 128 Y, 128 Cb, 128 Cr)
//   L = MulHigh(Ys, kY) (Bt709HdtvQ13: 16 Y)
//   R = (L + MulHigh(Crs, rCr) + rAdd) >> n
//   G = (L + gSign MulHigh(Cbs, gCb) + gSign MulHigh(Crs, gCr) + gAdd) >> n
//   B = (L + MulHigh(Cbs, bCb) + bAdd) >> n
// then the unsigned saturation of the 16-bit value to 0..255 (vpackuswb).
// Every form but Bt601Q13Floor subtracts the products of positive G weights;
// Bt601Q13Floor adds the products of negative ones, and as MulHigh floors,
// MulHigh(v, -k) differs from -MulHigh(v, k) whenever v k is not a multiple
// of 65536. Every partial sum of every narrow form lies within -4630..8751,
// so the 16-bit additions never wrap and may be grouped in any order: the
// kernels add the luma term to the sum of the chroma terms.
//
// Saturation: the wide sums shifted land within -289..547 and the narrow
// ones are clamped by the pack; SaturationTable8u read at the shifted value
// gives the same bytes as the clamp here.
#pragma once

#include <cstdint>

namespace moxcc::ycbcr_decode {

struct Rgb8 {
    uint8_t r, g, b;
    friend constexpr bool operator==(const Rgb8&, const Rgb8&) = default;
};

// One output of a wide form: cb (Cb - centre) + cr (Cr - centre) + offset,
// added to K_Y Y.
struct WideSum {
    int32_t cb, cr, offset, centre;
};
struct WideForm {
    int32_t kY;
    WideSum r, g, b;
    int shift;
};

enum class NarrowLuma : uint8_t {
    kScaled,   // MulHigh(128 Y - 2048, kY)
    kRaw,      // MulHigh(128 Y, kY)  (the folded form)
    kTimes16,  // 16 Y, no product (Bt709HdtvQ13)
};
struct NarrowForm {
    NarrowLuma luma;
    int16_t kY;
    bool rawChroma;  // 128 C instead of 128 C - 16384 (the folded form)
    int16_t rCr;
    int16_t gCb, gCr;
    int16_t gSign;  // +1: products added (negative weights); -1: subtracted
    int16_t bCb;
    int16_t rAdd, gAdd, bAdd;
    int shift;
};

// ------------------------------------------------------------ wide forms
// K_Y and the chroma weights, the rounding term folded into the offsets.

// Bt601Video, weights the real values times 65536 rounded, plus 32768, >> 16.
inline constexpr WideForm kBt601Q16Round = {
    76284, {0, 104595, -14575936, 0}, {-25690, -53281, 8920512, 0}, {132186, 0, -18107584, 0}, 16};
// The same weights, no rounding term; centred chroma, luma 76284 Y - 1220544.
inline constexpr WideForm kBt601Q16Floor = {
    76284, {0, 104595, -1220544, 128}, {-25690, -53281, -1220544, 128}, {132186, 0, -1220544, 128}, 16};
// The same weights with offsets of their own: 65536 times the real-valued
// offsets -(16 1.164 + 128 1.596), -16 1.164 + 128 (0.392 + 0.813) and
// -(16 1.164 + 128 2.017), rounded; 57, 14 and 13 below those the weights give.
inline constexpr WideForm kBt601Q16FloorDecimal = {
    76284, {0, 104595, -14608761, 0}, {-25690, -53281, 8887730, 0}, {132186, 0, -18140365, 0}, 16};
// Weights one or two units below the rounded ones: 76282 / 65536 = 1.16397.
inline constexpr WideForm kBt601Q16Round76282 = {
    76282, {0, 104593, -14575648, 0}, {-25689, -53279, 8920160, 0}, {132184, 0, -18107296, 0}, 16};
// Luma weight 76294 (1.16415) and Cb-to-G weight -25625 (-0.39101).
inline constexpr WideForm kBt601Q16Round76294 = {
    76294, {0, 104595, -14576096, 0}, {-25625, -53281, 8912032, 0}, {132186, 0, -18107744, 0}, 16};
// Q12 weights 4769, 6537, 1605, 3330, 8263 (1.16431, 1.59595, 0.39185,
// 0.81299, 2.01733), no rounding term, >> 12; R from the raw samples, G and B
// centred with luma 4769 Y - 76304.
inline constexpr WideForm kBt601Q12Floor32 = {
    4769, {0, 6537, -913040, 0}, {-1605, -3330, -76304, 128}, {8263, 0, -76304, 128}, 12};
// Bt709Csc, rounded weights, plus 32768, >> 16.
inline constexpr WideForm kBt709CscQ16Round = {
    76284, {0, 117506, -16228544, 0}, {-13959, -34996, 5078464, 0}, {138609, 0, -18929728, 0}, 16};
// Bt709Hdtv: y0 = 0, luma Y 65536; rounded weights, plus 32768, >> 16.
inline constexpr WideForm kBt709HdtvQ16Round = {
    65536, {0, 100925, -12885632, 0}, {-11993, -30081, 5418240, 0}, {119013, 0, -15200896, 0}, 16};

// ---------------------------------------------------------- narrow forms
// Q13 forms count sixteenths of a level (weights times 8192, n = 4), Q12
// forms eighths (weights times 4096, n = 3).

inline constexpr NarrowForm kBt601Q13Round = {NarrowLuma::kScaled, 9535, false, 13074, 3211, 6660, -1, 16523,
                                              8, 8, 8, 4};
// Luma 9536, Cb-to-G -3203, negative G weights added, no rounding term.
inline constexpr NarrowForm kBt601Q13Floor = {NarrowLuma::kScaled, 9536, false, 13074, -3203, -6660, +1, 16523,
                                              0, 0, 0, 4};
inline constexpr NarrowForm kBt601Q12Round = {NarrowLuma::kScaled, 4769, false, 6537, 1605, 3330, -1, 8263,
                                              4, 4, 4, 3};
inline constexpr NarrowForm kBt601Q12Floor = {NarrowLuma::kScaled, 4769, false, 6537, 1605, 3330, -1, 8263,
                                              0, 0, 0, 3};
// Raw samples; the luma and chroma offsets and a rounding term of 4 folded
// into -1779, +1089 and -2211.
inline constexpr NarrowForm kBt601Q12Folded = {NarrowLuma::kRaw, 4769, true, 6537, 1605, 3330, -1, 8263,
                                               -1779, 1089, -2211, 3};
// Rounding term 4 with n = 4: a quarter level.
inline constexpr NarrowForm kBt709CscQ13 = {NarrowLuma::kScaled, 9535, false, 14688, 1745, 4375, -1, 17326,
                                            4, 4, 4, 4};
inline constexpr NarrowForm kBt709CscQ13Floor = {NarrowLuma::kScaled, 9535, false, 14688, 1745, 4375, -1, 17326,
                                                 0, 0, 0, 4};
inline constexpr NarrowForm kBt709HdtvQ13 = {NarrowLuma::kTimes16, 0, false, 12616, 1499, 3760, -1, 14877,
                                             8, 8, 8, 4};

// Unnamed namespace: every translation unit, base or AVX-512, keeps its own
// copy, so the linker never hands one the other's.
namespace {

// Always inlined: the AVX-512 files take their scalar end pixels from here,
// and no out-of-line copy of them may hold vector code outside the ISA
// namespaces.
#define MOXCC_FORM [[gnu::always_inline]] constexpr

MOXCC_FORM uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// floor(v k / 65536) of two signed 16-bit values: an arithmetic shift.
MOXCC_FORM int32_t MulHigh(int32_t v, int32_t k) { return (v * k) >> 16; }

// ------------------------------------------------------------ evaluators

MOXCC_FORM int32_t WideTerm(const WideSum& s, int32_t cb, int32_t cr) {
    return s.cb * (cb - s.centre) + s.cr * (cr - s.centre) + s.offset;
}
MOXCC_FORM Rgb8 EvalWide(const WideForm& f, int32_t y, int32_t cb, int32_t cr) {
    const int32_t l = f.kY * y;
    return {ClampByte((l + WideTerm(f.r, cb, cr)) >> f.shift), ClampByte((l + WideTerm(f.g, cb, cr)) >> f.shift),
            ClampByte((l + WideTerm(f.b, cb, cr)) >> f.shift)};
}

MOXCC_FORM int32_t NarrowLumaTerm(const NarrowForm& f, int32_t y) {
    switch (f.luma) {
        case NarrowLuma::kScaled: return MulHigh(128 * y - 2048, f.kY);
        case NarrowLuma::kRaw: return MulHigh(128 * y, f.kY);
        case NarrowLuma::kTimes16: return 16 * y;
    }
    return 0;
}
MOXCC_FORM int32_t NarrowChroma(const NarrowForm& f, int32_t c) { return f.rawChroma ? 128 * c : 128 * c - 16384; }

// The chroma terms of R, G and B, to which the luma term is added.
struct NarrowTerms {
    int32_t r, g, b;
};
MOXCC_FORM NarrowTerms NarrowChromaTerms(const NarrowForm& f, int32_t cb, int32_t cr) {
    const int32_t cbs = NarrowChroma(f, cb), crs = NarrowChroma(f, cr);
    return {MulHigh(crs, f.rCr) + f.rAdd, f.gSign * MulHigh(cbs, f.gCb) + f.gSign * MulHigh(crs, f.gCr) + f.gAdd,
            MulHigh(cbs, f.bCb) + f.bAdd};
}
MOXCC_FORM Rgb8 EvalNarrow(const NarrowForm& f, int32_t y, int32_t cb, int32_t cr) {
    const int32_t l = NarrowLumaTerm(f, y);
    const NarrowTerms t = NarrowChromaTerms(f, cb, cr);
    return {ClampByte((l + t.r) >> f.shift), ClampByte((l + t.g) >> f.shift), ClampByte((l + t.b) >> f.shift)};
}

// ------------------------------------------------------ the named forms

MOXCC_FORM Rgb8 Bt601Q16Round(int32_t y, int32_t cb, int32_t cr) { return EvalWide(kBt601Q16Round, y, cb, cr); }
MOXCC_FORM Rgb8 Bt601Q16Floor(int32_t y, int32_t cb, int32_t cr) { return EvalWide(kBt601Q16Floor, y, cb, cr); }
MOXCC_FORM Rgb8 Bt601Q16FloorDecimal(int32_t y, int32_t cb, int32_t cr) {
    return EvalWide(kBt601Q16FloorDecimal, y, cb, cr);
}
MOXCC_FORM Rgb8 Bt601Q16Round76282(int32_t y, int32_t cb, int32_t cr) {
    return EvalWide(kBt601Q16Round76282, y, cb, cr);
}
MOXCC_FORM Rgb8 Bt601Q16Round76294(int32_t y, int32_t cb, int32_t cr) {
    return EvalWide(kBt601Q16Round76294, y, cb, cr);
}
MOXCC_FORM Rgb8 Bt601Q12Floor32(int32_t y, int32_t cb, int32_t cr) { return EvalWide(kBt601Q12Floor32, y, cb, cr); }
MOXCC_FORM Rgb8 Bt709CscQ16Round(int32_t y, int32_t cb, int32_t cr) { return EvalWide(kBt709CscQ16Round, y, cb, cr); }
MOXCC_FORM Rgb8 Bt709HdtvQ16Round(int32_t y, int32_t cb, int32_t cr) {
    return EvalWide(kBt709HdtvQ16Round, y, cb, cr);
}

MOXCC_FORM Rgb8 Bt601Q13Round(int32_t y, int32_t cb, int32_t cr) { return EvalNarrow(kBt601Q13Round, y, cb, cr); }
MOXCC_FORM Rgb8 Bt601Q13Floor(int32_t y, int32_t cb, int32_t cr) { return EvalNarrow(kBt601Q13Floor, y, cb, cr); }
MOXCC_FORM Rgb8 Bt601Q12Round(int32_t y, int32_t cb, int32_t cr) { return EvalNarrow(kBt601Q12Round, y, cb, cr); }
MOXCC_FORM Rgb8 Bt601Q12Floor(int32_t y, int32_t cb, int32_t cr) { return EvalNarrow(kBt601Q12Floor, y, cb, cr); }
MOXCC_FORM Rgb8 Bt601Q12Folded(int32_t y, int32_t cb, int32_t cr) { return EvalNarrow(kBt601Q12Folded, y, cb, cr); }
MOXCC_FORM Rgb8 Bt709CscQ13(int32_t y, int32_t cb, int32_t cr) { return EvalNarrow(kBt709CscQ13, y, cb, cr); }
MOXCC_FORM Rgb8 Bt709CscQ13Floor(int32_t y, int32_t cb, int32_t cr) { return EvalNarrow(kBt709CscQ13Floor, y, cb, cr); }
MOXCC_FORM Rgb8 Bt709HdtvQ13(int32_t y, int32_t cb, int32_t cr) { return EvalNarrow(kBt709HdtvQ13, y, cb, cr); }

// A few values worked out by hand, so a mistyped constant stops the build.
static_assert(Bt601Q16Round(16, 128, 128) == Rgb8{0, 0, 0} && Bt601Q16Round(235, 128, 128) == Rgb8{255, 255, 255});
static_assert(Bt601Q16Floor(235, 128, 128) == Rgb8{254, 254, 254} && Bt601Q13Floor(235, 128, 128) == Rgb8{254, 254, 254});
static_assert(Bt709HdtvQ16Round(16, 128, 128) == Rgb8{16, 16, 16} && Bt709HdtvQ13(235, 128, 128) == Rgb8{235, 235, 235});
static_assert(Bt601Q12Folded(128, 128, 128) == Rgb8{130, 131, 130} && Bt601Q12Round(128, 128, 128) == Rgb8{130, 130, 130});
static_assert(Bt601Q13Round(1, 128, 180).r == 65 && Bt601Q16Round76282(1, 128, 180).r == 66);

#undef MOXCC_FORM

}  // namespace
}  // namespace moxcc::ycbcr_decode
