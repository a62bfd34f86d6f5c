// Our own small core library: processor feature answers and the largest data
// cache size, both read from the processor on every call (no state is kept).
#include "vividuv/vividuv.h"

#include "common/cpuid.h"

namespace {

constexpr uint64_t kFeatureVbmi = 0x8000000u;  // bit 27

// Deterministic cache parameters, leaf 4 (Intel) or 0x8000001D (AMD with
// topology extensions). Returns the largest data or unified cache, 0 if none.
uint64_t LargestCacheFromLeaf(uint32_t leaf) {
    uint64_t best = 0;
    for (uint32_t sub = 0; sub < 16; ++sub) {
        const moxcc::cpu::CpuidRegs r = moxcc::cpu::Cpuid(leaf, sub);
        const uint32_t type = r.eax & 0x1fu;  // 0: no more caches, 2: instruction
        if (type == 0) break;
        if (type == 2) continue;
        const uint64_t ways = ((r.ebx >> 22) & 0x3ffu) + 1;
        const uint64_t partitions = ((r.ebx >> 12) & 0x3ffu) + 1;
        const uint64_t lineSize = (r.ebx & 0xfffu) + 1;
        const uint64_t sets = static_cast<uint64_t>(r.ecx) + 1;
        const uint64_t bytes = ways * partitions * lineSize * sets;
        if (bytes > best) best = bytes;
    }
    return best;
}

uint64_t LargestDataCache() {
    using namespace moxcc::cpu;
    uint64_t best = 0;
    if (MaxBasicLeaf() >= 4) best = LargestCacheFromLeaf(4);
    if (best == 0 && MaxExtendedLeaf() >= 0x8000001Du &&
        ((Cpuid(0x80000001u).ecx >> 22) & 1u)) {
        best = LargestCacheFromLeaf(0x8000001Du);
    }
    if (best == 0 && MaxExtendedLeaf() >= 0x80000006u) {
        // Legacy AMD leaves: L3 in 512 KiB units, L2 in KiB.
        const CpuidRegs r = Cpuid(0x80000006u);
        const uint64_t l3 = static_cast<uint64_t>(r.edx >> 18) * 512 * 1024;
        const uint64_t l2 = static_cast<uint64_t>(r.ecx >> 16) * 1024;
        best = l3 > l2 ? l3 : l2;
    }
    return best;
}

}  // namespace

extern "C" int32_t ownGetFeature(uint64_t mask) {
    if (mask == 0) return 0;
    if ((mask & ~kFeatureVbmi) != 0) return 0;  // features we do not report
    return moxcc::cpu::HasAvx512Vbmi() && moxcc::cpu::HasAvx512Base() ? 1 : 0;
}

extern "C" int32_t moxGetMaxCacheSizeB(int32_t* size) {
    if (size == nullptr) return -8;
    const uint64_t bytes = LargestDataCache();
    if (bytes == 0 || bytes > 0x7fffffffu) return -1;
    *size = static_cast<int32_t>(bytes);
    return 0;
}
