// The thread's SIMD rounding mode (the MXCSR RC field) for the life of a
// scope. Float families follow the caller's mode: tests run their forms
// under every mode, and the whole MXCSR word (flags, masks, FTZ, DAZ) comes
// back as it was.
#pragma once

#include <cstdint>
#include <string>

#include "frame/utility.h"

namespace moxtest {

// The RC field values, in MXCSR position.
enum class Rounding : uint32_t { kNearest = 0x0000, kDown = 0x2000, kUp = 0x4000, kTowardZero = 0x6000 };
inline constexpr Rounding kAllRoundings[] = {Rounding::kNearest, Rounding::kDown, Rounding::kUp, Rounding::kTowardZero};
inline constexpr uint32_t kRoundingField = 0x6000;

inline std::string RoundingName(Rounding r) {
    switch (r) {
        case Rounding::kNearest: return "nearest";
        case Rounding::kDown: return "down";
        case Rounding::kUp: return "up";
        case Rounding::kTowardZero: return "toward zero";
    }
    return "?";
}

class ScopedRounding {
public:
    explicit ScopedRounding(Rounding mode)
        : saved_(moxcc::SetSseControlBits(static_cast<uint32_t>(mode), kRoundingField)) {}
    ~ScopedRounding() { moxcc::SetSseControlBits(saved_, ~0u); }
    ScopedRounding(const ScopedRounding&) = delete;
    ScopedRounding& operator=(const ScopedRounding&) = delete;

private:
    uint32_t saved_;
};

}  // namespace moxtest
