// Test buffers of many gigabytes that cost a few megabytes: for rows of more
// than 2^30 pixels, where an offset formed in 32 bits lands gigabytes away
// from the row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace moxtest {

// `size` bytes inside a reserved range of address space, made of one block of
// kBlock bytes of memory mapped again and again: a byte written shows at the
// same place in every block, so a test reads back only what a function wrote
// last (the end of a row). At least `before` bytes ahead of the data's first
// page (whole pages, one at least) and one page after the data are
// inaccessible, the last byte against the page after: an access past the end,
// or ahead of the first page within that reach, faults. All pages are mapped
// up front, so a function's run takes no page faults.
class SparseMapping {
public:
    static constexpr size_t kBlock = size_t{2} << 20;

    SparseMapping(size_t size, size_t before);
    ~SparseMapping();
    SparseMapping(const SparseMapping&) = delete;
    SparseMapping& operator=(const SparseMapping&) = delete;

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    void* map_ = nullptr;
    size_t mapSize_ = 0;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// A few rows far apart in a reserved, otherwise inaccessible address range,
// each row its own memory: a row step near 2^30 costs a few pages, and a row
// offset formed in 32 bits lands on an inaccessible page (or on another row,
// which the caller's comparison shows).
class SparseRows {
public:
    // `rows` rows of `rowBytes` bytes, `step` (> 0) bytes apart in memory;
    // row 0 is the first in memory, or the last when `upward` (a negative step).
    SparseRows(int64_t rows, int64_t step, int64_t rowBytes, bool upward);
    ~SparseRows();
    SparseRows(SparseRows&& o) noexcept;
    SparseRows& operator=(SparseRows&& o) noexcept;
    SparseRows(const SparseRows&) = delete;
    SparseRows& operator=(const SparseRows&) = delete;

    uint8_t* Row(int64_t y) const { return row0_ + y * step_; }
    uint8_t* row0() const { return row0_; }
    int64_t step() const { return step_; }  // signed
    int64_t rows() const { return rows_; }
    int64_t rowBytes() const { return rowBytes_; }

private:
    void* map_ = nullptr;
    size_t size_ = 0;
    uint8_t* row0_ = nullptr;
    int64_t step_ = 0, rows_ = 0, rowBytes_ = 0;
};

}  // namespace moxtest
