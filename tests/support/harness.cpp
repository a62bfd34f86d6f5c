/*
 * Builds page-guarded memory for image tests, so that an access running into a neighbouring guard
 * page faults at once, and lists the geometries and instruction sets to test with. A plane takes
 * its bytes from one guarded buffer and derives its first row and signed step from the shape. Its
 * checks walk that buffer in memory order and compare it with a snapshot taken earlier or with a
 * second plane. The sweep supplies sizes, padding, direction and guard side for such shapes. A
 * failed mapping or protection call aborts the process.
 */
#include "support/harness.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

namespace moxtest {

namespace {
size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
// Zero stays zero, so callers add a page themselves for empty sizes. With m = 4096, 100 gives 4096
// and 4097 gives 8192.
size_t RoundUp(size_t n, size_t m) { return (n + m - 1) / m * m; }
}  // namespace

GuardedBuffer::GuardedBuffer(size_t size, Guard guard, size_t offset) : size_(size) {
    const size_t page = PageSize();
    // An empty buffer still gets one accessible page, which keeps its data pointer non-null. The
    // offset counts here for both guard sides, though only kStart shifts the data by it.
    const size_t body = RoundUp(size + offset, page) + (size + offset == 0 ? page : 0);
    mapSize_ = body + 2 * page;
    // Everything starts inaccessible and only the middle is opened below, leaving the first and
    // last page as guards.
    map_ = mmap(nullptr, mapSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map_ == MAP_FAILED) std::abort();
    uint8_t* bodyStart = static_cast<uint8_t*>(map_) + page;
    if (mprotect(bodyStart, body, PROT_READ | PROT_WRITE) != 0) std::abort();
    // With 4096-byte pages and size 100, kEnd puts the data at byte 3996 of the body, so byte 100
    // of the data is the guard's first.
    data_ = guard == Guard::kStart ? bodyStart + offset : bodyStart + body - size;
}

GuardedBuffer::~GuardedBuffer() {
    if (map_ != nullptr) munmap(map_, mapSize_);
}

// The member defaults leave this object without a mapping, so the assignment has nothing to unmap.
GuardedBuffer::GuardedBuffer(GuardedBuffer&& o) noexcept { *this = std::move(o); }

GuardedBuffer& GuardedBuffer::operator=(GuardedBuffer&& o) noexcept {
    if (this != &o) {
        if (map_ != nullptr) munmap(map_, mapSize_);
        // Clearing the source passes on ownership: its destructor then sees null and does not
        // unmap the same pages again.
        map_ = std::exchange(o.map_, nullptr);
        mapSize_ = std::exchange(o.mapSize_, 0);
        data_ = std::exchange(o.data_, nullptr);
        size_ = std::exchange(o.size_, 0);
    }
    return *this;
}

GuardedRows::GuardedRows(int64_t rowBytes, int rows, Guard guard, bool negative) : rows_(rows), negative_(negative) {
    // Each row's pages, then one inaccessible page; one more ahead of the first.
    const size_t page = PageSize();
    const size_t body = RoundUp(static_cast<size_t>(rowBytes), page) + (rowBytes == 0 ? page : 0);
    // The step between rows spans a row's pages plus its guard: 100-byte rows on 4096-byte pages
    // lie 8192 bytes apart.
    stride_ = static_cast<ptrdiff_t>(body + page);
    mapSize_ = page + static_cast<size_t>(rows) * (body + page);
    map_ = mmap(nullptr, mapSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map_ == MAP_FAILED) std::abort();
    uint8_t* const start = static_cast<uint8_t*>(map_) + page;
    for (int y = 0; y < rows; ++y)
        if (mprotect(start + static_cast<size_t>(y) * (body + page), body, PROT_READ | PROT_WRITE) != 0) std::abort();
    first_ = guard == Guard::kStart ? start : start + body - static_cast<size_t>(rowBytes);
}

GuardedRows::~GuardedRows() {
    if (map_ != nullptr) munmap(map_, mapSize_);
}

Plane::Plane(const PlaneShape& s) : shape_(s) {
    const int64_t stride = s.rowBytes + s.pad;
    // The last row has no padding after it, so its final byte can touch the end guard. Three rows
    // of 10 bytes with pad 5 take 2 * 15 + 10 = 40 bytes.
    const int64_t total = s.rows > 0 ? (s.rows - 1) * stride + s.rowBytes : 0;
    buf_ = GuardedBuffer(static_cast<size_t>(total), s.guard, s.offset);
    step_ = s.negative ? -stride : stride;
    // A negative step starts at the row highest in memory: byte 30 in that example, stepping by
    // -15.
    row0_ = s.negative && s.rows > 0 ? buf_.data() + (s.rows - 1) * stride : buf_.data();
}

void Plane::Fill(uint8_t v) { std::memset(buf_.data(), v, buf_.size()); }

::testing::AssertionResult Plane::GapsUnchanged(const std::vector<uint8_t>& before) const {
    const int64_t stride = shape_.rowBytes + shape_.pad;
    for (size_t i = 0; i < buf_.size(); ++i) {
        // The buffer begins with the lowest row for either step sign, so the remainder is the
        // column. A zero stride implies an empty buffer, and the division is never reached.
        const bool inRow = static_cast<int64_t>(i % stride) < shape_.rowBytes;
        if (!inRow && buf_.data()[i] != before[i]) {
            return ::testing::AssertionFailure()
                   << "gap byte " << i << " changed from " << int(before[i]) << " to "
                   << int(buf_.data()[i]) << " (row bytes " << shape_.rowBytes << ", pad "
                   << shape_.pad << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Plane::Unchanged(const std::vector<uint8_t>& before) const {
    for (size_t i = 0; i < buf_.size(); ++i) {
        if (buf_.data()[i] != before[i]) {
            return ::testing::AssertionFailure() << "byte " << i << " changed from " << int(before[i])
                                                 << " to " << int(buf_.data()[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Plane::SameBytes(const Plane& other) const {
    // Only sizes are compared, so the caller must ensure equal shapes.
    if (other.buf_.size() != buf_.size()) return ::testing::AssertionFailure() << "sizes differ";
    const int64_t stride = shape_.rowBytes + shape_.pad;
    for (size_t i = 0; i < buf_.size(); ++i) {
        if (buf_.data()[i] != other.buf_.data()[i]) {
            // Memory order to image order: rows run upward for negative steps.
            int64_t memRow = static_cast<int64_t>(i) / stride;
            const int64_t y = shape_.negative ? shape_.rows - 1 - memRow : memRow;
            return ::testing::AssertionFailure()
                   << "row " << y << " byte " << static_cast<int64_t>(i) % stride << ": "
                   << int(buf_.data()[i]) << " vs " << int(other.buf_.data()[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

std::string SweepCase::Name() const {
    std::ostringstream s;
    s << width << "x" << height << " pad " << pad << (negative ? " negative step" : "")
      << (guard == Guard::kStart ? " start-guarded offset " : " end-guarded") ;
    if (guard == Guard::kStart) s << offset;
    return s.str();
}

std::vector<int> SplitWidths() {
    std::vector<int> w;
    for (int i = 1; i <= 131; ++i) w.push_back(i);
    for (int i : {191, 192, 193, 255, 256, 257, 511, 1000, 1921}) w.push_back(i);
    return w;
}

std::vector<SweepCase> Sweep() {
    std::vector<SweepCase> cases;
    const int heights[] = {1, 2, 3, 5};
    const size_t offsets[] = {0, 1, 3, 16, 33};
    int k = 0;
    for (int w : SplitWidths()) {
        SweepCase c;
        c.width = w;
        // The cycles have different lengths, so the properties mix without a full product. At k =
        // 7, width 8 gets height 5, pad 7, a negative step, kStart and offset 3.
        c.height = heights[k % 4];
        c.pad = (k % 3) * 7;
        c.negative = (k % 5) == 2;
        c.guard = (k % 2) ? Guard::kStart : Guard::kEnd;
        c.offset = offsets[k % 5];
        cases.push_back(c);
        ++k;
    }
    for (int w : {1, 2, 15, 16, 17, 64, 65, 129}) {
        for (int h : {1, 2, 3, 4}) {
            for (bool neg : {false, true}) {
                // The values follow the field order of SweepCase, with the offset before the
                // guard.
                cases.push_back({w, h, 5, neg, 1, Guard::kStart});
                cases.push_back({w, h, 0, neg, 0, Guard::kEnd});
            }
        }
    }
    return cases;
}

std::vector<moxcc::Isa> VectorIsas() {
    std::vector<moxcc::Isa> v;
    // Relies on the enumerators being ordered by capability: a host at the higher level gets both
    // paths.
    if (moxcc::HostIsa() >= moxcc::Isa::kAvx512) v.push_back(moxcc::Isa::kAvx512);
    if (moxcc::HostIsa() >= moxcc::Isa::kAvx512Vbmi) v.push_back(moxcc::Isa::kAvx512Vbmi);
    return v;
}

std::string IsaName(moxcc::Isa isa) {
    switch (isa) {
        case moxcc::Isa::kBase: return "base";
        case moxcc::Isa::kAvx512: return "avx512";
        case moxcc::Isa::kAvx512Vbmi: return "avx512vbmi";
    }
    return "?";
}

}  // namespace moxtest
