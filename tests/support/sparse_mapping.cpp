/*
 * Both classes first reserve inaccessible address space, then open parts of it: SparseMapping lays
 * one shared memory block over its body repeatedly, SparseRows unprotects just the pages its rows
 * touch. A failed system call in either constructor aborts the test binary.
 */
#include "support/sparse_mapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace moxtest {

namespace {
size_t RoundUpTo(size_t n, size_t m) { return (n + m - 1) / m * m; }
}  // namespace

SparseMapping::SparseMapping(size_t size, size_t before) : size_(size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t lead = std::max(page, RoundUpTo(before, page));
    const size_t body = std::max(page, RoundUpTo(size, page));
    mapSize_ = lead + body + page;
    map_ = mmap(nullptr, mapSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (map_ == MAP_FAILED) std::abort();
    const int fd = memfd_create("moxtest-sparse", 0);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(kBlock)) != 0) std::abort();
    uint8_t* const bodyStart = static_cast<uint8_t*>(map_) + lead;
    for (size_t at = 0; at < body; at += kBlock) {
        const size_t n = std::min(kBlock, body - at);
        // File offset 0 each time makes every block alias the same memory; MAP_FIXED replaces the
        // reservation in place, leaving the lead and the final page inaccessible.
        if (mmap(bodyStart + at, n, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd, 0) ==
            MAP_FAILED)
            std::abort();
    }
    close(fd);  // the mappings keep the memory
    // Ends the data at the guard page: with 4096-byte pages, size 5000 gives a body of 8192 and
    // data starting 3192 bytes in.
    data_ = bodyStart + body - size;
}

SparseMapping::~SparseMapping() { munmap(map_, mapSize_); }

SparseRows::SparseRows(int64_t rows, int64_t step, int64_t rowBytes, bool upward) : rows_(rows), rowBytes_(rowBytes) {
    const int64_t page = sysconf(_SC_PAGESIZE);
    const int64_t span = rows > 0 ? (rows - 1) * step + rowBytes : 0;
    size_ = static_cast<size_t>((span + page - 1) / page * page + page);
    map_ = mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (map_ == MAP_FAILED) std::abort();
    uint8_t* base = static_cast<uint8_t*>(map_);
    for (int64_t r = 0; r < rows && rowBytes > 0; ++r) {
        // Widened to whole pages, as mprotect needs: step 10000 and rowBytes 100 open bytes 8192
        // to 12288 for row 1.
        const int64_t first = r * step / page * page, last = (r * step + rowBytes + page - 1) / page * page;
        if (mprotect(base + first, static_cast<size_t>(last - first), PROT_READ | PROT_WRITE) != 0) std::abort();
    }
    step_ = upward ? -step : step;
    // Upward, row 0 sits highest and the negative step brings the last row down to base.
    row0_ = upward && rows > 0 ? base + (rows - 1) * step : base;
}

SparseRows::~SparseRows() {
    if (map_ != nullptr) munmap(map_, size_);
}

// The members' null defaults keep the assignment from unmapping anything here.
SparseRows::SparseRows(SparseRows&& o) noexcept { *this = std::move(o); }

SparseRows& SparseRows::operator=(SparseRows&& o) noexcept {
    if (this != &o) {
        if (map_ != nullptr) munmap(map_, size_);
        // A null map_ tells the source's destructor that it no longer owns the range.
        map_ = std::exchange(o.map_, nullptr);
        size_ = std::exchange(o.size_, 0);
        row0_ = std::exchange(o.row0_, nullptr);
        step_ = o.step_, rows_ = o.rows_, rowBytes_ = o.rowBytes_;
    }
    return *this;
}

}  // namespace moxtest
