// The coefficient sets of the RGB -> YCbCr encoders, with the offsets and
// recurring 16-bit constants of their fixed-point forms.
//
// These are the *encoding* sets. The decoders use sets of the same names with
// other numbers; those live apart (moxcc::ycbcr_decode) so nobody picks the
// wrong weights.
//
// Real-valued sets:
//   Bt601Video: Y = 0.257 R + 0.504 G + 0.098 B + 16,  Cb = -0.148 R - 0.291 G + 0.439 B + 128,
//               Cr = 0.439 R - 0.368 G - 0.071 B + 128
//   Bt709Csc:   Y = 0.183 R + 0.614 G + 0.062 B + 16,  Cb = -0.101 R - 0.338 G + 0.439 B + 128,
//               Cr = 0.439 R - 0.399 G - 0.040 B + 128
//   Bt709Hdtv:  Y = 0.213 R + 0.715 G + 0.072 B,       Cb = -0.117 R - 0.394 G + 0.511 B + 128,
//               Cr = 0.511 R - 0.464 G - 0.047 B + 128
// The fixed-point weights are the real ones times 65536, rounded (Q16).
#pragma once

#include <cstdint>

namespace moxcc::ycbcr_encode {

struct Weights {
    int32_t r, g, b;
};

struct EncodeSet {
    Weights y, cb, cr;          // Q16 weights
    int32_t yOffset;            // one-pixel Y offset before >> 16
    bool hdtv;                  // outputs clamped to 1..254
    Weights yHalf;              // halved Y weights of the 16-bit forms (>> 7 form)
    int32_t yOffset16;          // Y offset of the 16-bit forms (shift 7)
};

// One-pixel offsets (shift 16).
inline constexpr int32_t kYOffsetVideo = 0x108000;   // 16 plus one half
inline constexpr int32_t kYOffsetHdtv = 0x8000;      // one half, no +16
inline constexpr int32_t kChromaOffset1 = 0x808000;  // 128 plus one half (Bt601Video, Bt709Hdtv)
// Sum forms: two pixels (shift 17, Bt601Video) and four pixels (shift 18, all sets).
inline constexpr int32_t kChromaOffset2 = (128 << 17) + (1 << 14);  // 16793600: 128 plus one eighth
inline constexpr int32_t kChromaOffset4 = (128 << 18) + (1 << 15);  // 33587200: 128 plus one eighth
// 16-bit forms: chroma offsets (times 128, or times 64 with shift 6 for Hdtv).
inline constexpr int32_t kChromaOffset16 = 16448;       // 128.5 * 128
inline constexpr int32_t kChromaOffset16Csc = 16400;    // 128.125 * 128, where a family says so
inline constexpr int32_t kChromaOffset16Hdtv = 8224;    // 128.5 * 64, shift 6

// Halved Hdtv chroma weights of the 16-bit forms. Where halving leaves a half
// the values are rounded as they stand (some away from zero, some toward):
// they are used exactly as given.
inline constexpr Weights kHdtvCbHalf = {-3834, -12911, 16744};
inline constexpr Weights kHdtvCrHalf = {16744, -15204, -1540};

inline constexpr EncodeSet Bt601Video = {
    {16843, 33030, 6423}, {-9699, -19071, 28770}, {28770, -24117, -4653}, kYOffsetVideo, false,
    {8422, 16515, 3212}, 2112,
};
inline constexpr EncodeSet Bt709Csc = {
    {11993, 40239, 4063}, {-6619, -22151, 28770}, {28770, -26149, -2621}, kYOffsetVideo, false,
    {5997, 20120, 2032}, 2112,
};
inline constexpr EncodeSet Bt709Hdtv = {
    {13959, 46858, 4719}, {-7668, -25821, 33489}, {33489, -30409, -3080}, kYOffsetHdtv, true,
    {6980, 23429, 2359}, 64,
};

// Inline helpers live in an unnamed namespace: each translation unit, base or
// AVX-512, keeps its own copy, so the linker never swaps one for the other.
namespace {

constexpr int32_t Sum(const Weights& w) { return w.r + w.g + w.b; }
static_assert(Sum(Bt601Video.cb) == 0 && Sum(Bt601Video.cr) == 0);
static_assert(Sum(Bt709Csc.cb) == 0 && Sum(Bt709Csc.cr) == 0);
static_assert(Sum(Bt709Hdtv.cb) == 0 && Sum(Bt709Hdtv.cr) == 0);
static_assert(Sum(Bt601Video.y) == 56296 && Sum(Bt709Csc.y) == 56295 && Sum(Bt709Hdtv.y) == 65536);

// Bt709Hdtv outputs are clamped to 1..254 on every path.
constexpr int32_t ClampHdtv(int32_t v) { return v < 1 ? 1 : v > 254 ? 254 : v; }

// Exact one-pixel form: (wR R + wG G + wB B + offset) >> 16, Hdtv clamped.
constexpr int32_t Dot(const Weights& w, int32_t r, int32_t g, int32_t b) { return w.r * r + w.g * g + w.b * b; }
constexpr uint8_t ExactY(const EncodeSet& s, int32_t r, int32_t g, int32_t b) {
    const int32_t v = (Dot(s.y, r, g, b) + s.yOffset) >> 16;
    return static_cast<uint8_t>(s.hdtv ? ClampHdtv(v) : v);
}
constexpr uint8_t ExactChroma(const EncodeSet& s, const Weights& w, int32_t r, int32_t g, int32_t b) {
    const int32_t v = (Dot(w, r, g, b) + kChromaOffset1) >> 16;
    return static_cast<uint8_t>(s.hdtv ? ClampHdtv(v) : v);
}
// Exact sum forms over n = 2 or 4 pixels (sums of R, G, B).
constexpr uint8_t ExactChromaSum2(const EncodeSet& s, const Weights& w, int32_t sr, int32_t sg, int32_t sb) {
    const int32_t v = (Dot(w, sr, sg, sb) + kChromaOffset2) >> 17;
    return static_cast<uint8_t>(s.hdtv ? ClampHdtv(v) : v);
}
constexpr uint8_t ExactChromaSum4(const EncodeSet& s, const Weights& w, int32_t sr, int32_t sg, int32_t sb) {
    const int32_t v = (Dot(w, sr, sg, sb) + kChromaOffset4) >> 18;
    return static_cast<uint8_t>(s.hdtv ? ClampHdtv(v) : v);
}

// The common 16-bit Y form: each halved weight meets the sample scaled by 256
// in a 16x16-bit high product, floor(x * w' / 256); the sum of the three
// floors plus the 16-bit offset is shifted right by 7 (before any Hdtv clamp).
constexpr int32_t HalfWeightY16(const EncodeSet& s, int32_t r, int32_t g, int32_t b) {
    return (((r * s.yHalf.r) >> 8) + ((g * s.yHalf.g) >> 8) + ((b * s.yHalf.b) >> 8) + s.yOffset16) >> 7;
}

static_assert(ExactY(Bt601Video, 0, 0, 0) == 16 && ExactY(Bt601Video, 255, 255, 255) == 235);
static_assert(ExactY(Bt709Hdtv, 0, 0, 0) == 1 && ExactY(Bt709Hdtv, 255, 255, 255) == 254);
static_assert(ExactChroma(Bt601Video, Bt601Video.cb, 0, 0, 255) == 240);
static_assert(ExactChroma(Bt709Hdtv, Bt709Hdtv.cb, 0, 0, 255) == 254);
static_assert(ExactChroma(Bt709Hdtv, Bt709Hdtv.cb, 255, 255, 0) == 1);

}  // namespace
}  // namespace moxcc::ycbcr_encode
