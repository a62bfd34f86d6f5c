/*
 * Defines the two core-library entry points with C linkage, so calls to them land here, and counts
 * each call in file-wide atomics. The scoped objects exchange those atomics for forced values and
 * put the previous ones back when destroyed, so overlapping scopes must end in reverse order.
 * Without a forced value the feature query follows the processor, and the cache query reports 32
 * MiB with status 0.
 */
#include "support/fake_vividuv.h"

#include <atomic>

#include "common/cpuid.h"
#include "vividuv/vividuv.h"

namespace moxtest {
namespace {
// -1: answer as the processor does; 0 or 1: forced.
std::atomic<int> g_vbmi{-1};
std::atomic<bool> g_cacheForced{false};
std::atomic<int32_t> g_cacheStatus{0}, g_cacheSize{0};
std::atomic<int> g_featureCalls{0}, g_cacheCalls{0};
std::atomic<uint64_t> g_lastMask{0};
}  // namespace

ScopedVbmiAnswer::ScopedVbmiAnswer(bool hasVbmi) : previous_(g_vbmi.exchange(hasVbmi ? 1 : 0)) {}
ScopedVbmiAnswer::~ScopedVbmiAnswer() { g_vbmi = previous_; }

ScopedCacheAnswer::ScopedCacheAnswer(int32_t status, int32_t size)
    : previousForced_(g_cacheForced.exchange(true)),
      previousStatus_(g_cacheStatus.exchange(status)),
      previousSize_(g_cacheSize.exchange(size)) {}
ScopedCacheAnswer::~ScopedCacheAnswer() {
    g_cacheStatus = previousStatus_;
    g_cacheSize = previousSize_;
    g_cacheForced = previousForced_;
}

void ResetCoreCalls() {
    g_featureCalls = 0;
    g_cacheCalls = 0;
    g_lastMask = 0;
}
int FeatureCalls() { return g_featureCalls; }
int CacheCalls() { return g_cacheCalls; }
uint64_t LastFeatureMask() { return g_lastMask; }

bool ProcessorHasVbmi() { return moxcc::cpu::HasAvx512Base() && moxcc::cpu::HasAvx512Vbmi(); }

}  // namespace moxtest

extern "C" int32_t ownGetFeature(uint64_t mask) {
    ++moxtest::g_featureCalls;
    moxtest::g_lastMask = mask;
    const int forced = moxtest::g_vbmi;
    const bool has = forced < 0 ? moxtest::ProcessorHasVbmi() : forced != 0;
    // Only the exact mask 0x8000000 can give 1; a forced yes still answers 0 to any other mask.
    return mask == 0x8000000u && has ? 1 : 0;
}

extern "C" int32_t moxGetMaxCacheSizeB(int32_t* size) {
    ++moxtest::g_cacheCalls;
    if (!moxtest::g_cacheForced) {
        *size = 32 * 1024 * 1024;
        return 0;
    }
    // With a nonzero forced status *size keeps the caller's value.
    if (moxtest::g_cacheStatus == 0) *size = moxtest::g_cacheSize;
    return moxtest::g_cacheStatus;
}
