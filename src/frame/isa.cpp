#include "frame/isa.h"

#include "common/cpuid.h"

namespace moxcc {

Isa HostIsa() {
    // The cheap answers first: a processor without AVX-512 never reads XCR0.
    const bool avx512 = cpu::HasAvx512Base();
    return IsaFor(avx512, avx512 && cpu::HasAvx512Vbmi(), avx512 && cpu::OsEnabledAvx512State());
}

}  // namespace moxcc
