// Runs of 32-bit floats: fill, subtract or add a constant, copy. The float
// gamma functions shift whole rows by their range minimum with these and zero
// their scratch block; nothing else calls them.
//
//   FillFloat(value, dst, n)        StatusNullPointer, then StatusBadSize for
//                                   n < 1; n up to kFillRunMax by FillFloatRun,
//                                   larger n by FillFloatLarge (value's bits).
//   FillFloatRun(pattern, dst, n)   n copies of the 32-bit pattern, ordinary
//                                   stores: element by element when dst is not
//                                   on a 4-byte boundary; below 256 bytes the
//                                   pieces 128, 64, 32, 16, 8, 4 of the byte
//                                   count; else one 32-byte store up to a
//                                   32-byte boundary, then 256-byte blocks
//                                   upward (below 32768 bytes) or 64-byte
//                                   blocks downward from the end (the last 64
//                                   bytes first when the count is not a
//                                   multiple of 64). Returns dst.
//   FillFloatLarge(pattern, dst, n) FillFloatRun unless n > kFillRunMax, dst on
//                                   a 4-byte boundary and 4 n bytes exceed the
//                                   largest data cache the core library reports
//                                   (status 0 and a size above 0); then a
//                                   streaming fill closed by a store fence.
//   SubConstFloat(src, c, dst, n)   dst[i] = src[i] - c; AddConstFloat: c + src[i];
//                                   c = +-0 is CopyFloat (bit copies). 16 at a
//                                   time with a masked last step.
//   CopyFloat(src, dst, n)          ByteCopy of 4 n bytes, in pieces of
//                                   2^31 - 32 bytes from 2^29 floats on; a run
//                                   onto itself is left as it is.
// The checked routines report StatusNullPointer (src, dst), then
// StatusBadSize for n < 1, else StatusOk. Byte counts are formed in 64 bits.
// src and dst may be the same run.
#pragma once

#include <cstdint>

#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc::point_ops {

inline constexpr int32_t kFillRunMax = 524288;           // FillFloat: up to here FillFloatRun
inline constexpr int32_t kCopyFloatPiece = 536870904;    // floats a ByteCopy of 2^31 - 32 bytes moves
inline constexpr int32_t kCopyFloatSplitFrom = 1 << 29;  // CopyFloat: pieces from here on

Status FillFloat(float value, float* dst, int32_t n);
void* FillFloatRun(uint32_t pattern, void* dst, int32_t n);
void* FillFloatLarge(uint32_t pattern, void* dst, int32_t n);
Status SubConstFloat(const float* src, float c, float* dst, int32_t n, Isa isa = HostIsa());
Status AddConstFloat(const float* src, float c, float* dst, int32_t n, Isa isa = HostIsa());
Status CopyFloat(const float* src, float* dst, int32_t n, Isa isa = HostIsa());

}  // namespace moxcc::point_ops

namespace moxcc::base {
void SubConstRun(const float* src, float c, float* dst, int64_t n);
void AddConstRun(const float* src, float c, float* dst, int64_t n);
}  // namespace moxcc::base
namespace moxcc::avx512 {
void SubConstRun(const float* src, float c, float* dst, int64_t n);
void AddConstRun(const float* src, float c, float* dst, int64_t n);
}  // namespace moxcc::avx512
