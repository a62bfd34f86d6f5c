// When a conversion streams its destination: non-temporal stores, which write
// whole 64-byte lines past the caches, win once the destination is far larger
// than what the caches keep for one core (no line is read before it is
// overwritten, and the source is not evicted by the destination); below the
// threshold ordinary stores win while the data stays in cache. Only families
// whose store kind is free use this. A driver that streamed ends with
// StoreFence(), so the streamed data are ordered before anything the caller
// does next.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace moxcc {

// Destinations of at least this many bytes are streamed: above a 1920 x 1080
// frame of four-byte pixels (8.3 MB), below a 3840 x 2160 frame of one-byte
// planes (8.3 MB a plane, 24.9 MB for three).
inline constexpr int64_t kStreamingBytes = int64_t{16} << 20;

constexpr bool StreamsDestination(int64_t destinationBytes) { return destinationBytes >= kStreamingBytes; }

// The store fence after non-temporal stores (sfence; base code: SSE).
inline void StoreFence() { _mm_sfence(); }

}  // namespace moxcc
