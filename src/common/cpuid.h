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

// The OS saves SSE, AVX, opmask and both halves of the upper ZMM state.
inline bool OsEnabledAvx512State() {
    if (!OsSavesExtendedState()) return false;
    constexpr uint64_t kNeeded = (1u << 1) | (1u << 2) | (1u << 5) | (1u << 6) | (1u << 7);
    return (ReadXcr0() & kNeeded) == kNeeded;
}

// Leaf 7 feature bits the library cares about.
struct Leaf7 {
    bool f, cd, bw, dq, vl, vbmi, vbmi2, vnni;
};

inline Leaf7 ReadLeaf7() {
    Leaf7 l{};
    if (MaxBasicLeaf() < 7) return l;
    const CpuidRegs r = Cpuid(7, 0);
    l.f = (r.ebx >> 16) & 1u;
    l.dq = (r.ebx >> 17) & 1u;
    l.cd = (r.ebx >> 28) & 1u;
    l.bw = (r.ebx >> 30) & 1u;
    l.vl = (r.ebx >> 31) & 1u;
    l.vbmi = (r.ecx >> 1) & 1u;
    l.vbmi2 = (r.ecx >> 6) & 1u;
    l.vnni = (r.ecx >> 11) & 1u;
    return l;
}

inline bool HasAvx512Base() {
    const Leaf7 l = ReadLeaf7();
    return l.f && l.cd && l.bw && l.dq && l.vl && OsEnabledAvx512State();
}

inline bool HasAvx512Vbmi() {
    const Leaf7 l = ReadLeaf7();
    return l.vbmi && l.vbmi2 && l.vnni && OsEnabledAvx512State();
}

}  // namespace moxcc::cpu
