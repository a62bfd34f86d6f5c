#include "frame/isa.h"

#include "common/cpuid.h"

namespace moxcc {

Isa HostIsa() {
    if (!cpu::HasAvx512Base()) return Isa::kBase;
    return cpu::HasAvx512Vbmi() ? Isa::kAvx512Vbmi : Isa::kAvx512;
}

}  // namespace moxcc
