// What the point operations share about stores past the caches: the core
// library's cache answer, the split of a run of bytes at 64-byte boundaries
// and a byte fill over it. Base code (SSE2 non-temporal stores), for the
// folder's base files (an ISA file would compile its own vector copy).
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "frame/copy_paths.h"  // CacheAnswer, AskMaxCacheSize: status 0 and the size, else no answer

namespace moxcc::point_ops {
namespace {

// A run of `n` bytes from `p` in three parts: the bytes before the first
// 64-byte boundary (all of them when the run ends first), whole 64-byte
// blocks, and the fewer than 64 bytes after the last block.
struct Split64 {
    int64_t head, blocks, tail;
};
inline Split64 SplitAt64(const void* p, int64_t n) {
    const int64_t toBoundary = static_cast<int64_t>((64 - reinterpret_cast<uintptr_t>(p) % 64) % 64);
    const int64_t head = toBoundary < n ? toBoundary : n;
    return {head, (n - head) / 64, (n - head) % 64};
}

// n bytes of `value`: the head and tail with ordinary stores, the blocks past
// the caches when `stream` (the caller fences), else ordinary ones.
inline void FillRun(uint8_t value, uint8_t* p, int64_t n, bool stream) {
    const Split64 s = SplitAt64(p, n);
    std::memset(p, value, static_cast<size_t>(s.head));
    p += s.head;
    if (stream) {
        const __m128i v = _mm_set1_epi8(static_cast<char>(value));
        for (int64_t b = 0; b < s.blocks; ++b, p += 64) {
            __m128i* q = reinterpret_cast<__m128i*>(p);
            _mm_stream_si128(q, v);
            _mm_stream_si128(q + 1, v);
            _mm_stream_si128(q + 2, v);
            _mm_stream_si128(q + 3, v);
        }
    } else {
        std::memset(p, value, static_cast<size_t>(64 * s.blocks));
        p += 64 * s.blocks;
    }
    std::memset(p, value, static_cast<size_t>(s.tail));
}

}  // namespace
}  // namespace moxcc::point_ops
