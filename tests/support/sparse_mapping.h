// A few rows far apart in a reserved, mostly inaccessible address range: a
// row step near 2^30 costs no memory, and a row offset formed in 32 bits
// lands on an inaccessible page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace moxtest {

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
