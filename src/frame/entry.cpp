#include "frame/entry.h"

namespace moxcc {

int32_t LibraryEntry(void* /*module*/, uint32_t /*reason*/, void* /*reserved*/) { return 1; }

}  // namespace moxcc
