// Which way the byte and plane copies move their bytes: pure decisions from
// lengths, addresses, steps and the core library's cache answer. The drivers
// and the tests use the same functions, so every path can be asked for.
#pragma once

#include <cstdint>

#include "vividuv/vividuv.h"

namespace moxcc {

// The core library's answer about the largest data cache.
struct CacheAnswer {
    int32_t status;
    int32_t size;
};

inline CacheAnswer AskMaxCacheSize() {
    CacheAnswer a{0, 0};
    a.status = moxGetMaxCacheSizeB(&a.size);
    return a;
}

// Streaming pays off when the block is at least half the largest cache; a
// failed query means ordinary stores. (The halving is an arithmetic shift.)
constexpr bool CacheSaysStream(CacheAnswer c, int64_t bytes) { return c.status == 0 && (c.size >> 1) <= bytes; }

// How far the destination lies after the source within their 4096-byte pages,
// as an unsigned 32-bit difference: a destination page offset below the
// source's gives a huge distance. Small distances make forward copies stall
// on false store-to-load aliasing, so those copies run backward.
constexpr uint32_t PageDistance(uintptr_t src, uintptr_t dst) {
    return static_cast<uint32_t>(dst % 4096) - static_cast<uint32_t>(src % 4096);
}
inline constexpr uint32_t kAliasingDistance = 160;  // distances below this run backward

// ---------------------------------------------------------------- byte copy

inline constexpr int32_t kCopyBytesMaxLength = 32767;    // up to here: CopyBytes
inline constexpr int32_t kByteStreamMinLength = 0x400001;  // from here: ask the cache

enum class BytePath { kCopyBytes, kStreaming, kStringMove, kBackward };

// `ask` is called (once) exactly when the length calls for the cache answer.
template <class AskCache>
constexpr BytePath ChooseBytePath(int32_t len, uintptr_t src, uintptr_t dst, AskCache&& ask) {
    if (len <= kCopyBytesMaxLength) return BytePath::kCopyBytes;
    if (len >= kByteStreamMinLength && CacheSaysStream(ask(), len)) return BytePath::kStreaming;
    return PageDistance(src, dst) >= kAliasingDistance ? BytePath::kStringMove : BytePath::kBackward;
}

// --------------------------------------------------------------- plane copy

inline constexpr int64_t kPlaneAlwaysStreamArea = 0x7fffffff;  // above this: stream
inline constexpr int32_t kPlaneNarrowMaxWidth = 511;           // up to here: whole rows in registers
inline constexpr int64_t kPlaneStreamMinArea = 0x300001;       // from here: ask the cache
// Narrowest rows the streaming routines can take: up to 63 bytes to reach a
// 64-byte boundary plus one block, or one block when rows start aligned.
inline constexpr int32_t kStreamingMinWidth = 127;
inline constexpr int32_t kStreamingAlignedMinWidth = 64;

enum class PlanePath {
    kByteCopyLarge,     // rows back to back on both sides: one block
    kNarrow,            // CopyPlaneNarrow
    kUnaligned,         // CopyPlaneUnaligned
    kBackward,          // CopyPlaneBackward
    kAligned,           // CopyPlaneAligned
    kStreamingAligned,  // CopyPlaneStreamingAligned, then a store fence
    kStreaming,         // CopyPlaneStreaming, then a store fence
};

struct PlaneGeometry {
    uintptr_t src;
    int64_t srcStep;
    uintptr_t dst;
    int64_t dstStep;
    int32_t w, h;
};

constexpr PlanePath StreamingPlanePath(const PlaneGeometry& g) {
    const bool aligned = g.dst % 64 == 0 && (g.dstStep & 63) == 0 && g.w % 32 == 0;
    // A huge plane can still have rows too narrow for the streaming loops;
    // those are copied row by row, exactly, through the narrow routine.
    if (aligned) return g.w >= kStreamingAlignedMinWidth ? PlanePath::kStreamingAligned : PlanePath::kNarrow;
    return g.w >= kStreamingMinWidth ? PlanePath::kStreaming : PlanePath::kNarrow;
}

// `ask` is called (once) exactly when the plane's size calls for the cache answer.
template <class AskCache>
constexpr PlanePath ChoosePlanePath(const PlaneGeometry& g, AskCache&& ask) {
    const int64_t area = int64_t{g.w} * g.h;
    if (area > kPlaneAlwaysStreamArea) return StreamingPlanePath(g);
    if (g.w == g.srcStep && g.w == g.dstStep) return PlanePath::kByteCopyLarge;
    if (g.w <= kPlaneNarrowMaxWidth) return PlanePath::kNarrow;
    if (area >= kPlaneStreamMinArea && CacheSaysStream(ask(), area)) return StreamingPlanePath(g);
    if (g.dst % 32 != 0 || (g.dstStep & 31) != 0 || g.w % 32 != 0) return PlanePath::kUnaligned;
    if (g.srcStep == g.dstStep && PageDistance(g.src, g.dst) < kAliasingDistance) return PlanePath::kBackward;
    return PlanePath::kAligned;
}

}  // namespace moxcc
