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

// Destinations of at least this many bytes are streamed: a quarter of the
// 32 MiB last-level cache that all cores of the AVX-512 processors we target
// share, so a destination this large with its source evicts what the other
// cores and the caller keep there. It lies above a 1920 x 1080 frame of
// four-byte pixels (8 294 400 bytes) and below every 3840 x 2160 destination
// (4:2:0 planes: 12.4 MB).
inline constexpr int64_t kStreamingBytes = int64_t{8} << 20;

constexpr bool StreamsDestination(int64_t destinationBytes) { return destinationBytes >= kStreamingBytes; }

// The store fence after non-temporal stores (sfence; base code: SSE).
inline void StoreFence() { _mm_sfence(); }

// run(streamed) then StoreFence() when a destination of `destinationBytes`
// streams, else run(cached): a driver's choice between a kernel and its
// streaming twin.
template <class Kernel, class Run>
void WithStreaming(int64_t destinationBytes, Kernel cached, Kernel streamed, Run&& run) {
    if (StreamsDestination(destinationBytes)) {
        run(streamed);
        StoreFence();
    } else {
        run(cached);
    }
}

}  // namespace moxcc
