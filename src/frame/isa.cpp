#include "frame/isa.h"

#include "common/cpuid.h"

namespace moxcc {

namespace {
Isa DetectIsa() {
    if (!cpu::HasAvx512Base()) return Isa::kBase;
    return cpu::HasAvx512Vbmi() ? Isa::kAvx512Vbmi : Isa::kAvx512;
}
}  // namespace

Isa HostIsa() {
    // A constant of the processor, computed on first use; never written again.
    static const Isa kHost = DetectIsa();
    return kHost;
}

}  // namespace moxcc
