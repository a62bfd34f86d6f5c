// The library's copy services: a checked byte copy, a checked plane copy and a
// row copy, called by other families (never exported).
//
// The copies pick their way of moving bytes from the length, the plane's
// geometry, the relative position of source and destination within their
// 4096-byte pages and, for large blocks, the size of the largest data cache
// that the core library reports (asked anew on every call that needs it).
// Every way writes exactly the destination bytes and nothing else. Source and
// destination must not overlap (a byte copy onto itself is a no-op).
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc {

// Copies len bytes. StatusNullPointer for a null pointer, then StatusBadSize
// for len below 1; copying a block onto itself does nothing.
Status ByteCopy(const uint8_t* src, uint8_t* dst, int32_t len, Isa isa = HostIsa());

// The byte copy's engine: no checks, len at least 1. Returns dst.
uint8_t* ByteCopyLarge(const uint8_t* src, uint8_t* dst, int32_t len, Isa isa = HostIsa());

// Copies a roi.width x roi.height plane of bytes. StatusNullPointer for a null
// pointer, then StatusBadSize for a width or height below 1.
Status PlaneCopy(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roi,
                 Isa isa = HostIsa());

// The plane copy's engine: no checks, w and h at least 1.
void PlaneCopyDispatch(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t w,
                       int32_t h, Isa isa = HostIsa());

// Copies len bytes (0 allowed); a nonzero nonTemporal streams the 64-byte
// blocks of the row past the caches and fences them.
void RowCopy(const uint8_t* src, uint8_t* dst, uint32_t len, int32_t nonTemporal);
// The same copy by the movers `isa` allows: callers that copy many rows and
// hold their call's Isa get 64-byte vectors without asking for it per row.
void RowCopy(const uint8_t* src, uint8_t* dst, uint32_t len, int32_t nonTemporal, Isa isa);

namespace avx512 {
void RowCopy(const uint8_t* src, uint8_t* dst, uint32_t len, int32_t nonTemporal);
}  // namespace avx512

}  // namespace moxcc
