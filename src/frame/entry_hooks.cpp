// Load and unload hooks of the shared library: the loader's calls arrive here
// and go to LibraryEntry. (Linux has no per-thread loader notifications.)
#include "frame/entry.h"

namespace {
__attribute__((constructor)) void OnLoad() { moxcc::LibraryEntry(nullptr, moxcc::kProcessAttach, nullptr); }
__attribute__((destructor)) void OnUnload() { moxcc::LibraryEntry(nullptr, moxcc::kProcessDetach, nullptr); }
}  // namespace
