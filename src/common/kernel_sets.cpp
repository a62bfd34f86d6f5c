// The library's NoteKernelSet: nothing. It is weak so that the test binary's
// recording definition replaces it at link time, as its stand-in core library
// replaces libvividuv.so; a weak function is never inlined, so every driver
// really calls whichever definition the link chose.
#include "common/kernel_sets.h"

namespace moxcc {

[[gnu::weak]] void NoteKernelSet(Isa, Isa) {}

}  // namespace moxcc
