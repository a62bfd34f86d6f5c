// The two services of the core library vividuv that moxcc calls.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define VIVIDUV_API __attribute__((visibility("default")))
#else
#define VIVIDUV_API
#endif

extern "C" {

// Nonzero when every feature named by `mask` is present and usable. The one
// mask moxcc passes is FeatureMaskVbmi (bit 27): VBMI, VBMI2 and VNNI with
// the AVX-512 register state enabled by the operating system.
VIVIDUV_API int32_t ownGetFeature(uint64_t mask);

// Writes the size in bytes of the largest data cache through `size` and
// returns 0, or returns nonzero (and leaves *size alone) when it cannot tell.
VIVIDUV_API int32_t moxGetMaxCacheSizeB(int32_t* size);
}
