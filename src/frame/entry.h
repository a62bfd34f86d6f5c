// The library's entry point, as the platform loader calls it.
#pragma once

#include <cstdint>

namespace moxcc {

enum LibraryEntryReason : uint32_t {
    kProcessDetach = 0,
    kProcessAttach = 1,
    kThreadAttach = 2,
    kThreadDetach = 3,
};

// Reports success for every reason and does nothing else.
int32_t LibraryEntry(void* module, uint32_t reason, void* reserved);

}  // namespace moxcc
