#include "support/sparse_mapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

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
        if (mmap(bodyStart + at, n, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd, 0) ==
            MAP_FAILED)
            std::abort();
    }
    close(fd);  // the mappings keep the memory
    data_ = bodyStart + body - size;
}

SparseMapping::~SparseMapping() { munmap(map_, mapSize_); }

}  // namespace moxtest
