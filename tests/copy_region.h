// Guarded byte regions with sentinel surroundings and quick random fills,
// for the copy and fill tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "support/harness.h"

namespace moxtest {

inline constexpr uint8_t kSentinel = 0xA5;
inline constexpr size_t kMargin = 64;

// Quick pseudo-random bytes for multi-megabyte buffers (no repeating period
// that a misplaced block could hide in).
inline void FastFill(uint8_t* p, size_t n, uint64_t rngSeed) {
    uint64_t x = rngSeed * 0x9E3779B97F4A7C15u + 1;
    for (size_t i = 0; i < n; i += 8) {
        x += 0x9E3779B97F4A7C15u;
        uint64_t z = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        std::memcpy(p + i, &z, std::min<size_t>(8, n - i));
    }
}

// `len` bytes either `pageOffset` bytes past a page start (a PROT_NONE page
// before the page, sentinel bytes before and after the region) or ending
// against a PROT_NONE page (sentinel bytes before).
class Region {
public:
    Region(size_t len, size_t pageOffset, moxtest::Guard guard) : len_(len) {
        if (guard == moxtest::Guard::kEnd) {
            buf_ = moxtest::GuardedBuffer(kMargin + len, moxtest::Guard::kEnd);
            data_ = buf_.data() + kMargin;
        } else {
            buf_ = moxtest::GuardedBuffer(pageOffset + len + kMargin, moxtest::Guard::kStart, 0);
            data_ = buf_.data() + pageOffset;
        }
        std::memset(buf_.data(), kSentinel, buf_.size());
    }
    uint8_t* data() const { return data_; }
    size_t size() const { return len_; }
    // Random bytes in the region and around it, so that a source read past
    // its ends never yields the destination's sentinel by chance.
    void Scramble(uint64_t rngSeed) { FastFill(buf_.data(), buf_.size(), rngSeed); }

    // The region holds `expected` and every byte around it is still a sentinel.
    ::testing::AssertionResult Holds(const uint8_t* expected) const {
        for (size_t i = 0; i < buf_.size(); ++i) {
            const uint8_t* p = buf_.data() + i;
            const bool inside = p >= data_ && p < data_ + len_;
            const uint8_t want = inside ? expected[p - data_] : kSentinel;
            if (*p != want) {
                return ::testing::AssertionFailure()
                       << (inside ? "byte " : "outside byte at ") << (p - data_) << " is " << int(*p) << ", want "
                       << int(want);
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    moxtest::GuardedBuffer buf_;
    uint8_t* data_;
    size_t len_;
};

}  // namespace moxtest
