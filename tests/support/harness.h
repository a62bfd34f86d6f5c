// Shared test support: guarded buffers, planes with padded or negative steps,
// sentinel checks, random fills, the width/height/offset sweep and the list
// of code paths this processor can run.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "frame/isa.h"

namespace moxtest {

// Whether this build runs under the sanitizers: exhaustive runs take a
// sample there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// Where the data touches a PROT_NONE page.
enum class Guard { kEnd, kStart };

// `size` bytes whose last byte (kEnd) or first byte (kStart, then shifted by
// `offset`) lies against an inaccessible page; the other side has one too,
// one page away at most. Any access outside faults.
class GuardedBuffer {
public:
    GuardedBuffer() = default;
    GuardedBuffer(size_t size, Guard guard = Guard::kEnd, size_t offset = 0);
    ~GuardedBuffer();
    GuardedBuffer(GuardedBuffer&& o) noexcept;
    GuardedBuffer& operator=(GuardedBuffer&& o) noexcept;
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    std::vector<uint8_t> Bytes() const { return {data_, data_ + size_}; }

private:
    void* map_ = nullptr;
    size_t mapSize_ = 0;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Deterministic random bytes.
class Random {
public:
    explicit Random(uint32_t rngSeed = 12345) : gen_(rngSeed) {}
    uint8_t Byte() { return static_cast<uint8_t>(gen_()); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
    void Fill(uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) p[i] = Byte();
    }

private:
    std::mt19937 gen_;
};

// Geometry of one test image: rows of `rowBytes` data bytes, `pad` bytes of
// gap between rows, rows running upward in memory when `negative`, and the
// first byte `offset` bytes past a page start (kStart) or the last byte of
// the buffer against the end guard (kEnd).
struct PlaneShape {
    int64_t rowBytes = 0;
    int rows = 0;
    int pad = 0;
    bool negative = false;
    Guard guard = Guard::kEnd;
    size_t offset = 0;
};

// One plane in a guarded buffer; every byte outside the rows is gap that a
// correct function never touches.
class Plane {
public:
    Plane() = default;
    explicit Plane(const PlaneShape& s);

    uint8_t* row0() const { return row0_; }           // first row of the image
    int32_t step() const { return static_cast<int32_t>(step_); }
    uint8_t* Row(int y) const { return row0_ + static_cast<ptrdiff_t>(y) * step_; }
    const PlaneShape& shape() const { return shape_; }
    const GuardedBuffer& buffer() const { return buf_; }

    void FillRandom(Random& rng) { rng.Fill(buf_.data(), buf_.size()); }
    void Fill(uint8_t v);
    std::vector<uint8_t> Snapshot() const { return buf_.Bytes(); }

    // Bytes outside the rows (the gaps) still equal `before`.
    ::testing::AssertionResult GapsUnchanged(const std::vector<uint8_t>& before) const;
    // Every byte equals `before`.
    ::testing::AssertionResult Unchanged(const std::vector<uint8_t>& before) const;
    // Every byte, gaps included, equals the other plane's (same shape).
    ::testing::AssertionResult SameBytes(const Plane& other) const;

private:
    PlaneShape shape_;
    GuardedBuffer buf_;
    uint8_t* row0_ = nullptr;
    ptrdiff_t step_ = 0;
};

// An image of `rows` rows of `rowBytes` bytes, each on pages of its own and
// against an inaccessible page: at its last byte (kEnd) or ahead
// of its first (kStart). Any access past the end (before the start) of any
// row faults, not only of the last one, which shows a kernel reading a
// column too many in any row. Rows run upward in memory when `negative`.
class GuardedRows {
public:
    GuardedRows(int64_t rowBytes, int rows, Guard guard, bool negative = false);
    ~GuardedRows();
    GuardedRows(const GuardedRows&) = delete;
    GuardedRows& operator=(const GuardedRows&) = delete;

    uint8_t* row0() const { return Row(0); }
    int32_t step() const { return static_cast<int32_t>(negative_ ? -stride_ : stride_); }
    uint8_t* Row(int y) const { return first_ + static_cast<ptrdiff_t>(negative_ ? rows_ - 1 - y : y) * stride_; }

private:
    void* map_ = nullptr;
    size_t mapSize_ = 0;
    uint8_t* first_ = nullptr;  // the row lowest in memory
    ptrdiff_t stride_ = 0;
    int rows_ = 0;
    bool negative_ = false;
};

// One case of the sweep: ROI size and buffer geometry.
struct SweepCase {
    int width, height;
    int pad;          // extra gap bytes per row
    bool negative;    // rows run upward in memory
    size_t offset;    // misalignment from a page start (used with Guard::kStart)
    Guard guard;
    std::string Name() const;
};

// Widths 1..131 and a few large ones, each with a varying height (1, 2, 3, 5),
// padding, step sign, guard side and misalignment, plus the full product of
// those for a handful of widths. Callers skip the sizes their family rejects.
std::vector<SweepCase> Sweep();

// The widths 1..`maxWidth` crossing every block split of interest.
std::vector<int> SplitWidths();

// The vector code paths this processor runs (empty without AVX-512).
std::vector<moxcc::Isa> VectorIsas();
std::string IsaName(moxcc::Isa isa);

// Skips the current test when the processor lacks `isa`.
#define MOXTEST_REQUIRE_ISA(isa)                                                         \
    do {                                                                                 \
        if (moxcc::HostIsa() < (isa)) GTEST_SKIP() << "processor lacks " << moxtest::IsaName(isa); \
    } while (0)

}  // namespace moxtest
