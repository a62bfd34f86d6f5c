// Which forms run: the behaviour axis of dispatch.
//
// Ten functions ask the core library whether the processor has VBMI, once
// per call through AskVbmi(): eight compute other fixed-point forms on a yes
// (the answer picks the forms, not the code; see frame/isa.h), and the two
// packed to planar YCbCr 4:2:2 splits take a byte-permute code path with the
// same bytes (there the answer picks code, not forms).
#pragma once

#include <cstdint>

#include "vividuv/vividuv.h"

namespace moxcc {

inline constexpr uint64_t FeatureMaskVbmi = 0x8000000u;  // bit 27 alone

inline bool AskVbmi() { return ownGetFeature(FeatureMaskVbmi) != 0; }

}  // namespace moxcc
