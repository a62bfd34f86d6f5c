// The general path of the float power, one lane: x^e = exp(e * ln x) in
// compensated single precision. The constants (by bit pattern) serve both
// code paths; PowLane is the portable form and the reference of the vector
// kernel, which computes the same steps in the same order.
//
// Every operation rounds to nearest on its own (fma rounds once); the vector
// kernel embeds that rounding with exceptions suppressed, so the portable
// caller keeps the MXCSR flags out of view (FlagsKept).
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "vector_power/vector_power_tables.h"

namespace moxcc::vector_power {
namespace {

constexpr float F32(uint32_t bits) { return std::bit_cast<float>(bits); }
constexpr uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }

namespace pow_const {
constexpr uint32_t kSplit = 0x45800800;          // 4097: splits e and L into halves
constexpr uint32_t kLn2HiLog = 0x3F317000;       // 0.693115234375
constexpr uint32_t kLn2LoLog = 0x3805FDF4;       // 3.1946183e-05
constexpr uint32_t kSeriesQuarter = 0xBE800000;  // -0.25
constexpr uint32_t kSeriesThird = 0x3EAAAAAB;    // 0.33333334
constexpr uint32_t kSeriesHalf = 0xBF000000;     // -0.5
constexpr uint32_t kNearOneLow = 0x3F7E0000;     // 0.9921875, exclusive
constexpr uint32_t kNearOneHigh = 0x3F820000;    // 1.015625, exclusive
constexpr uint32_t kInvLn2 = 0x3FB8AA3B;         // 1.442695
constexpr uint32_t kShifter = 0x4B400000;        // 1.5 * 2^23
constexpr uint32_t kLn2HiExp = 0x3F317200;       // 0.693145751953125, used negated
constexpr uint32_t kLn2LoExp = 0x35BFBE8E;       // 1.4286068e-06, used negated
constexpr uint32_t kC5 = 0x3C07D9FE, kC4 = 0x3D2B8392, kC3 = 0x3E2AACAC;  // exponential polynomial
constexpr uint32_t kC2 = 0x3EFFFF34, kC1 = 0x3F7FFFFE, kC0 = 0x3F800000;
constexpr uint32_t kTBound = 0x42819F00;   // 64.810546875: |tHi| above it is rare
constexpr uint32_t kXLow = 0x00800000;     // smallest normal base of the vector arithmetic
constexpr uint32_t kXHigh = 0x7F7FFFFE;    // largest
constexpr uint32_t kRowMask = 0x007F0000;  // the top seven fraction bits select the row
constexpr uint32_t kRowRound = 0x00010000;
constexpr uint32_t kMHiMask = 0x7FFFC000;  // m cut to nine fraction bits
}  // namespace pow_const

// The 65 rows of the logarithm table as floats: lnHi, lnLo, r.
struct PowLnColumns {
    std::array<float, 65> lnHi, lnLo, r;
};
constexpr PowLnColumns MakePowLnColumns() {
    PowLnColumns c{};
    for (int j = 0; j < 65; ++j) {
        c.lnHi[j] = F32(kPowLnTableBits[j][0]);
        c.lnLo[j] = F32(kPowLnTableBits[j][1]);
        c.r[j] = F32(kPowLnTableBits[j][2]);
    }
    return c;
}
inline constexpr PowLnColumns kPowLn = MakePowLnColumns();

// What the general path draws from e, once per call.
struct PowSetup {
    float eHi, eLo;
    bool eRare;  // e infinite or NaN: every lane is rare
};

inline PowSetup MakePowSetup(float e) {
    const float c = e * F32(pow_const::kSplit);
    const float eHi = c - (c - e);
    return {eHi, e - eHi, (Bits(e) & 0x7fffffffu) >= 0x7f800000u};
}

// One lane: the result through *y and whether the lane is rare (then *y is
// discarded and the scalar partner gives the value).
inline bool PowLane(float x, const PowSetup& s, float* y) {
    using namespace pow_const;
    const uint32_t b = Bits(x);
    const bool xRare = b - kXLow > kXHigh - kXLow;  // unsigned: outside [kXLow, kXHigh]
    const float kf = static_cast<float>(static_cast<int32_t>(b >> 23) - 127);
    const float m = F32((b & 0x007FFFFFu) | 0x3F800000u);
    const uint32_t j = ((b & kRowMask) + kRowRound) >> 17;
    const float lnHi = kPowLn.lnHi[j], lnLo = kPowLn.lnLo[j], r = kPowLn.r[j];

    const float mHi = F32(Bits(m) & kMHiMask);
    const float mLo = m - mHi;
    const float a = (mHi * r) - 1.0f;
    const float bp = mLo * r;
    const float u = a + bp;

    float p = std::fma(u, F32(kSeriesQuarter), F32(kSeriesThird));
    p = std::fma(p, u, F32(kSeriesHalf));
    const float poly = p * (u * u);

    float hi = (kf * F32(kLn2HiLog)) + (a + lnHi);
    float lo = poly + ((kf * F32(kLn2LoLog)) + lnLo);
    if (b > kNearOneLow && b < kNearOneHigh) {
        hi = hi + bp;
    } else {
        lo = lo + bp;
    }

    const float L = hi + lo;
    const float t = L * F32(kSplit);
    const float LHi = (L + t) - t;
    const float LLo = lo + (hi - LHi);

    const float tHi = LHi * s.eHi;
    const float tLo = std::fma(s.eHi, LLo, std::fma(s.eLo, LHi, LLo * s.eLo));
    const bool tRare = static_cast<int32_t>(Bits(tHi) & 0x7fffffffu) > static_cast<int32_t>(kTBound);

    const float sh = std::fma(tHi, F32(kInvLn2), F32(kShifter));
    const float N = sh - F32(kShifter);
    float v = std::fma(N, -F32(kLn2HiExp), tHi);
    v = std::fma(-F32(kLn2LoExp), N, v);
    v = v + tLo;

    float q = std::fma(v, F32(kC5), F32(kC4));
    q = std::fma(q, v, F32(kC3));
    q = std::fma(q, v, F32(kC2));
    q = std::fma(q, v, F32(kC1));
    q = std::fma(q, v, F32(kC0));

    // N * 2^23 added to the pattern: N is the shifter's low bits (|N| <= 94 on kept lanes).
    const uint32_t nInt = Bits(sh) - kShifter;
    *y = F32(Bits(q) + (nInt << 23));
    return xRare || s.eRare || tRare;
}

}  // namespace
}  // namespace moxcc::vector_power
