// Processor probes and timestamp reads.
#include <cstring>

#include "frame/utility.h"

namespace moxcc {

namespace {

// The shift and mask leave exactly 0 or 1, so the probes return this as their flag unchanged.
// `bit` must be 0..31, because a wider shift of a 32-bit word is undefined.
inline int32_t Bit(uint32_t word, int bit) { return static_cast<int32_t>((word >> bit) & 1u); }

// Queries the source afresh on each call and keeps no copy, so a substituted CpuSource decides the
// answer of the probe it is passed to.
inline cpu::CpuidRegs Leaf1(const CpuSource& c) { return c.cpuid(1, 0); }

// A leaf-0 identification call, which waits for all earlier instructions.
inline void Serialise() {
    // cpuid takes its leaf and subleaf from EAX and ECX and overwrites all four registers, so
    // those two are both input and output. The results are dropped; `volatile` keeps the
    // instruction although nothing uses them.
    uint32_t a = 0, b, c = 0, d;
    __asm__ volatile("cpuid" : "+a"(a), "=b"(b), "+c"(c), "=d"(d) : : "memory");
}

// Does not wait for earlier instructions, so the processor may take the stamp before they finish.
inline uint64_t Rdtsc() {
    uint32_t lo, hi;
    __asm__ volatile("rdtsc" : "=a"(lo), "=d"(hi));
    // The counter comes back in two halves, EDX high and EAX low, even in 64-bit code.
    return (uint64_t{hi} << 32) | lo;
}

// The read that waits for earlier instructions to finish.
inline uint64_t Rdtscp() {
    uint32_t lo, hi, aux;
    // rdtscp also overwrites ECX, so it is declared as an output although `aux` is unused;
    // otherwise the compiler could keep a live value there.
    __asm__ volatile("rdtscp" : "=a"(lo), "=d"(hi), "=c"(aux));
    return (uint64_t{hi} << 32) | lo;
}

}  // namespace

int32_t ProbeCpuidPresent() { return 1; }
int32_t HasTsc(const CpuSource& c) { return Bit(Leaf1(c).edx, 4); }
int32_t HasMmx(const CpuSource& c) { return Bit(Leaf1(c).edx, 23); }
int32_t HasSse(const CpuSource& c) { return Bit(Leaf1(c).edx, 25); }
int32_t HasSse2(const CpuSource& c) { return Bit(Leaf1(c).edx, 26); }
int32_t HasSse3(const CpuSource& c) { return Bit(Leaf1(c).ecx, 0); }
int32_t HasSsse3(const CpuSource& c) { return Bit(Leaf1(c).ecx, 9); }
int32_t HasSse41(const CpuSource& c) { return Bit(Leaf1(c).ecx, 19); }
int32_t HasSse42(const CpuSource& c) { return Bit(Leaf1(c).ecx, 20); }
int32_t HasMovbe(const CpuSource& c) { return Bit(Leaf1(c).ecx, 22); }

int32_t HasHyperThreading(const CpuSource& c) {
    const cpu::CpuidRegs r = Leaf1(c);
    const uint32_t logical = (r.ebx >> 16) & 0xffu;
    // The feature bit alone is not enough: with bit 28 set and a logical processor count of 1 the
    // result is 0.
    return Bit(r.edx, 28) && logical > 1 ? 1 : 0;
}

int32_t HasLongMode(const CpuSource& c) {
    // Leaf 0x80000000 reports the highest extended leaf, so the flag leaf is read only where it
    // exists.
    if (c.cpuid(0x80000000u, 0).eax < 0x80000001u) return 0;
    return Bit(c.cpuid(0x80000001u, 0).edx, 29);
}

int32_t HasAvxEnabled(const CpuSource& c) {
    const cpu::CpuidRegs r = Leaf1(c);
    if (!Bit(r.ecx, 27) || !Bit(r.ecx, 28)) return 0;  // XCR0 is readable only with OSXSAVE
    // Bits 1 and 2 are the SSE and AVX register state and both must be on: 0x7 gives 1, 0x3 gives
    // 0.
    return (c.xcr0() & 0x6u) == 0x6u ? 1 : 0;
}

// Tests only what the OS saves: XCR0 bits 5..7, the mask registers and the two parts of the
// 512-bit state. 0xe7 gives 1, 0x67 gives 0. No AVX-512 feature bit is read here.
int32_t HasAvx512StateEnabled(const CpuSource& c) {
    if (!Bit(Leaf1(c).ecx, 27)) return 0;
    return (c.xcr0() & 0xe0u) == 0xe0u ? 1 : 0;
}

int32_t MaxCoresPerPackage(const CpuSource& c) {
    if (c.cpuid(0, 0).eax < 4) return 1;
    // The six-bit field holds the count less one, so a field of 7 gives 8 and the result lies in
    // 1..64.
    return static_cast<int32_t>((c.cpuid(4, 0).eax >> 26) & 0x3fu) + 1;
}

int32_t IsExpectedVendor(const CpuSource& c) {
    const cpu::CpuidRegs r = c.cpuid(0, 0);
    char vendor[12];
    // The text lies in EBX, EDX, ECX, in that order, not in register order. It has no terminator,
    // hence the comparison of exactly 12 bytes.
    std::memcpy(vendor, &r.ebx, 4);
    std::memcpy(vendor + 4, &r.edx, 4);
    std::memcpy(vendor + 8, &r.ecx, 4);
    static_assert(sizeof kExpectedVendor == 13);
    return std::memcmp(vendor, kExpectedVendor, 12) == 0 ? 1 : 0;
}

void ReadProcessorInfo(ProcessorInfo* info, const CpuSource& c) {
    const cpu::CpuidRegs r1 = Leaf1(c);
    const cpu::CpuidRegs r2 = c.cpuid(2, 0);
    // Base and extended fields are stored raw and not combined: EAX 0x000906ea gives family 6,
    // model 14, stepping 10, extendedModel 9 and extendedFamily 0.
    info->family = static_cast<int32_t>((r1.eax >> 8) & 0xfu);
    info->model = static_cast<int32_t>((r1.eax >> 4) & 0xfu);
    info->stepping = static_cast<int32_t>(r1.eax & 0xfu);
    info->processorType = static_cast<int32_t>((r1.eax >> 12) & 0x3u);
    info->featuresEdx = static_cast<int32_t>(r1.edx);
    info->leaf2Eax = static_cast<int32_t>(r2.eax);
    info->leaf2Edx = static_cast<int32_t>(r2.edx);
    info->mmx = HasMmx(c);
    info->sse = HasSse(c);
    info->sse2 = HasSse2(c);
    info->hyperThreading = HasHyperThreading(c);
    info->sse3 = HasSse3(c);
    info->longMode = HasLongMode(c);
    info->ssse3 = HasSsse3(c);
    info->coresPerPackage = MaxCoresPerPackage(c);
    info->sse41 = HasSse41(c);
    info->sse42 = HasSse42(c);
    info->extendedFamily = static_cast<int32_t>((r1.eax >> 20) & 0xffu);
    info->extendedModel = static_cast<int32_t>((r1.eax >> 16) & 0xfu);
    info->movbe = HasMovbe(c);
    // The bare processor bit, without the XCR0 test of HasAvxEnabled, so it can be 1 while that
    // probe returns 0.
    info->avx = Bit(r1.ecx, 28);
    info->osxsave = Bit(r1.ecx, 27);
}

uint32_t LookupCacheDescriptor(const uint32_t* table, const CpuSource& c) {
    constexpr uint32_t kNone = 0xffffffffu;
    const cpu::CpuidRegs r = c.cpuid(2, 0);
    if ((r.eax & 0xffu) != 1) return kNone;  // the leaf would have to run more than once
    // Descriptor bytes: EAX's upper three, all of EBX, ECX and EDX; a register
    // with bit 31 set holds none.
    uint8_t bytes[15];
    int count = 0;
    const auto gather = [&](uint32_t reg, int first) {
        if (reg >> 31) return;
        // Bytes go in from low to high: 0x00ff5a01 with `first` 1 adds 0x5a, 0xff, 0x00. The four
        // calls add at most 3 + 4 + 4 + 4 = 15 bytes, which is the array's size.
        for (int i = first; i < 4; ++i) bytes[count++] = static_cast<uint8_t>(reg >> (8 * i));
    };
    gather(r.eax, 1);
    gather(r.ebx, 0);
    gather(r.ecx, 0);
    gather(r.edx, 0);
    if (count == 0) return kNone;
    // Table order decides, not descriptor order: the earliest pair with a match wins. The end test
    // looks at the whole first word, the match only at its low byte.
    for (const uint32_t* pair = table; pair[0] != 0; pair += 2) {
        const uint8_t key = static_cast<uint8_t>(pair[0]);
        for (int i = 0; i < count; ++i) {
            if (bytes[i] == key) return pair[1];
        }
    }
    return kNone;
}

uint64_t ReadTimestamp() { return Rdtsc(); }

uint64_t ReadTimestampSerialiseThenOrdered() {
    // Earlier work is finished before the stamp, which suits the start of a measured stretch.
    Serialise();
    return Rdtscp();
}

uint64_t ReadTimestampOrderedThenSerialise() {
    const uint64_t t = Rdtscp();
    // Running cpuid after the read keeps later instructions from starting before the stamp is
    // taken, which suits the end of a measured stretch.
    Serialise();
    return t;
}

uint64_t ReadTimestampSerialiseThenRead() {
    Serialise();
    return Rdtsc();
}

uint64_t ReadTimestampReadThenSerialise() {
    const uint64_t t = Rdtsc();
    Serialise();
    return t;
}

}  // namespace moxcc
