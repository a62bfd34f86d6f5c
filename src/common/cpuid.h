// Processor identification helpers shared by the core-library layer and the
// library's own choice of code path. Header-only and stateless: every call
// asks the processor anew.
#pragma once

#include <cpuid.h>
#include <cstdint>

namespace moxcc::cpu {

struct CpuidRegs {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

inline CpuidRegs Cpuid(uint32_t leaf, uint32_t subleaf = 0) {
    CpuidRegs r;
    __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

inline uint32_t MaxBasicLeaf() { return Cpuid(0).eax; }
inline uint32_t MaxExtendedLeaf() { return Cpuid(0x80000000u).eax; }

// Extended control register 0; only valid when the OS has set OSXSAVE.
inline uint64_t ReadXcr0() {
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

inline bool OsSavesExtendedState() { return (Cpuid(1).ecx >> 27) & 1u; }

// The OS saves SSE, AVX, opmask and both halves of the upper ZMM state
// (extended control register 0 bits 1, 2, 5, 6, 7). OSXSAVE, which makes
// that register readable, comes from the compiler runtime's copy of CPUID
// leaf 1 (it cannot change while a process runs): the identification
// instruction itself costs microseconds under a hypervisor, and HostIsa()
// asks on every call.
inline bool OsEnabledAvx512State() {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("osxsave")) return false;
    constexpr uint64_t kNeeded = (1u << 1) | (1u << 2) | (1u << 5) | (1u << 6) | (1u << 7);
    return (ReadXcr0() & kNeeded) == kNeeded;
}

// The feature answers below come from the compiler runtime's processor model,
// which it fills once at program start from the identification instruction
// and extended control register 0 (AVX-512 features count only when the OS
// saves the opmask and ZMM state). Asking it costs a few loads, where the
// identification instruction itself can cost microseconds under a hypervisor.
inline bool HasAvx512Base() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512cd") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl");
}

inline bool HasAvx512Vbmi() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("avx512vnni");
}

}  // namespace moxcc::cpu
