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

}  // namespace moxtest
