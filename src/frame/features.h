// Which forms run: the behaviour axis of dispatch.
//
// Nine functions compute other fixed-point forms when the core library says
// the processor has VBMI. They ask once per call, after their checks, through
// AskVbmi(); the answer picks the forms, not the code (see frame/isa.h).
#pragma once

#include <cstdint>

#include "vividuv/vividuv.h"

namespace moxcc {

inline constexpr uint64_t FeatureMaskVbmi = 0x8000000u;  // bit 27 alone

inline bool AskVbmi() { return ownGetFeature(FeatureMaskVbmi) != 0; }

}  // namespace moxcc
