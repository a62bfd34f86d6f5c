// A stand-in for the core library, linked into the test binary in place of
// libvividuv.so. By default it answers as the processor does; tests force the
// answers with the scoped controls below and read how often each was asked.
#pragma once

#include <cstdint>

namespace moxtest {

// Forces ownGetFeature's answer for the life of the object.
class ScopedVbmiAnswer {
public:
    explicit ScopedVbmiAnswer(bool hasVbmi);
    ~ScopedVbmiAnswer();
    ScopedVbmiAnswer(const ScopedVbmiAnswer&) = delete;
    ScopedVbmiAnswer& operator=(const ScopedVbmiAnswer&) = delete;

private:
    int previous_;
};

// Forces moxGetMaxCacheSizeB's answer: its status and the size it writes.
class ScopedCacheAnswer {
public:
    ScopedCacheAnswer(int32_t status, int32_t size);
    ~ScopedCacheAnswer();
    ScopedCacheAnswer(const ScopedCacheAnswer&) = delete;
    ScopedCacheAnswer& operator=(const ScopedCacheAnswer&) = delete;

private:
    bool previousForced_;
    int32_t previousStatus_, previousSize_;
};

// Call counters since the last ResetCoreCalls().
void ResetCoreCalls();
int FeatureCalls();
int CacheCalls();
uint64_t LastFeatureMask();

// What the real processor answers (the fake's default).
bool ProcessorHasVbmi();

}  // namespace moxtest
