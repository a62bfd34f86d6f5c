// Runs of floats: the fills (base code, SSE2 stores), the checked subtract,
// add and copy.
#include "point_ops/float_runs.h"

#include <emmintrin.h>

#include <cstring>

#include "frame/copy.h"
#include "frame/copy_paths.h"

namespace moxcc::point_ops {

namespace {

// Fills runs of 32-bit floats with one bit pattern, copies them and shifts them by a constant. The
// checked entries test pointers and count, then hand over to a worker chosen by run length or
// processor. FillFloat leads to the run fill or to the large fill, which itself falls back to the
// run fill unless the run is aligned and outgrows the reported cache. Both fills reach alignment
// with overlapping stores, which do no harm because they write the same pattern twice.
inline uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Stores of the pattern: `bytes` (4, 8, 16 or 32) at p, ordinary or past the
// caches (streamed pieces are 16 or 32 bytes on their own boundaries).
inline void Store(uint8_t* p, __m128i v, int bytes) {
    switch (bytes) {
        case 4: std::memcpy(p, &v, 4); break;
        case 8: _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); break;
        default:
            for (int i = 0; i < bytes; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    }
}
// The streaming store faults unless p is on a 16-byte boundary, so the caller aligns first.
inline void Stream(uint8_t* p, __m128i v, int bytes) {
    for (int i = 0; i < bytes; i += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(p + i), v);
}

// The pieces 128, 64, 32, 16, 8 and 4 of a count below 256, upward.
inline void FillPieces(uint8_t* p, __m128i v, int64_t bytes) {
    // The count is a multiple of 4 below 256, so its set bits name the pieces: 108 bytes go as 64,
    // 32, 8 and 4.
    for (int piece = 128; piece >= 4; piece >>= 1) {
        if (!(bytes & piece)) continue;
        for (int i = 0; i < piece; i += 32) Store(p + i, v, piece < 32 ? piece : 32);
        p += piece;
    }
}

}  // namespace

void* FillFloatRun(uint32_t pattern, void* dst, int32_t n) {
    uint8_t* p = static_cast<uint8_t*>(dst);
    // Moving up to a 32-byte boundary keeps the pattern in phase only when whole floats are
    // skipped, which needs a start on 4 bytes.
    if (Address(p) % 4 != 0) {
        for (int32_t i = 0; i < n; ++i) std::memcpy(p + 4 * int64_t{i}, &pattern, 4);
        return dst;
    }
    const __m128i v = _mm_set1_epi32(static_cast<int>(pattern));
    int64_t bytes = 4 * int64_t{n};
    if (bytes < 256) {
        FillPieces(p, v, bytes);
        return dst;
    }
    // The store covers 32 bytes but p moves only to the boundary: from 20 past one, skip is 12 and
    // the other 20 bytes are written again.
    if (Address(p) % 32 != 0) {
        Store(p, v, 32);
        const int64_t skip = 32 - static_cast<int64_t>(Address(p) % 32);
        p += skip;
        bytes -= skip;
    }
    if (bytes < 32768) {
        for (; bytes >= 256; bytes -= 256, p += 256)
            for (int i = 0; i < 256; i += 32) Store(p + i, v, 32);
        FillPieces(p, v, bytes);
        return dst;
    }
    // At least 32768 bytes are left here, so the 64 before the end lie inside the run. Of 32804
    // bytes they are 32740 to 32803, and the loop below covers 0 to 32767.
    if (bytes % 64 != 0) {
        Store(p + bytes - 64, v, 32);
        Store(p + bytes - 32, v, 32);
        bytes -= bytes % 64;
    }
    for (int64_t at = bytes - 64; at >= 0; at -= 64)
        for (int i = 0; i < 64; i += 16) _mm_store_si128(reinterpret_cast<__m128i*>(p + at + i), v);
    return dst;
}

void* FillFloatLarge(uint32_t pattern, void* dst, int32_t n) {
    if (n <= kFillRunMax || Address(dst) % 4 != 0) return FillFloatRun(pattern, dst, n);
    const CacheAnswer cache = AskMaxCacheSize();
    if (cache.status != 0 || cache.size <= 0 || 4 * int64_t{n} <= cache.size) return FillFloatRun(pattern, dst, n);

    const __m128i v = _mm_set1_epi32(static_cast<int>(pattern));
    uint8_t* p = static_cast<uint8_t*>(dst);
    int64_t left = n;
    // left counts floats, not bytes: from 48 past a boundary, skip is 16 and left drops by 4.
    if (Address(p) % 64 != 0) {
        Store(p, v, 32);
        Store(p + 32, v, 32);
        const int64_t skip = 64 - static_cast<int64_t>(Address(p) % 64);
        p += skip;
        left -= skip / 4;
    }
    const int64_t blocks = left / 16, ordinary = blocks / 8 * 8;
    for (int64_t b = 0; b < blocks; ++b, p += 64) {
        if (b < ordinary) {
            Store(p, v, 32);
            Store(p + 32, v, 32);
        } else {
            Stream(p, v, 32);
            Stream(p + 32, v, 32);
        }
    }
    // Taking the largest piece first keeps p on the boundary Stream needs; 13 floats go as 8, 4
    // and 1.
    const int64_t rest = left % 16;
    if (rest & 8) Stream(p, v, 32), p += 32;
    if (rest & 4) Stream(p, v, 16), p += 16;
    if (rest & 2) Store(p, v, 8), p += 8;
    if (rest & 1) Store(p, v, 4);
    // Streamed stores are weakly ordered; the fence puts them before the stores that follow the
    // fill.
    _mm_sfence();
    return dst;
}

Status FillFloat(float value, float* dst, int32_t n) {
    if (!dst) return StatusNullPointer;
    if (n < 1) return StatusBadSize;
    uint32_t pattern;
    std::memcpy(&pattern, &value, 4);
    if (n <= kFillRunMax)
        FillFloatRun(pattern, dst, n);
    else
        FillFloatLarge(pattern, dst, n);
    return StatusOk;
}

Status CopyFloat(const float* src, float* dst, int32_t n, Isa isa) {
    if (!src || !dst) return StatusNullPointer;
    if (n < 1) return StatusBadSize;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
    uint8_t* d = reinterpret_cast<uint8_t*>(dst);
    // A piece is 2147483616 bytes and fits int32_t, while 2^29 floats would not. The largest n,
    // 2147483647, takes four pieces and leaves 31 floats.
    for (; n >= kCopyFloatSplitFrom; n -= kCopyFloatPiece) {
        (void)ByteCopy(s, d, 4 * kCopyFloatPiece, isa);
        s += 4 * int64_t{kCopyFloatPiece};
        d += 4 * int64_t{kCopyFloatPiece};
    }
    (void)ByteCopy(s, d, static_cast<int32_t>(4 * int64_t{n}), isa);
    return StatusOk;
}

namespace {
// The subtract or add: a zero constant copies the bits.
Status ShiftRun(const float* src, float c, float* dst, int32_t n, Isa isa,
                void (*run)(const float*, float, float*, int64_t)) {
    if (!src || !dst) return StatusNullPointer;
    if (n < 1) return StatusBadSize;
    // This holds for -0.0f too. The copy keeps a -0.0f sample, which 0.0f + -0.0f would turn into
    // +0.0f; a NaN constant goes on to run.
    if (c == 0.0f) return CopyFloat(src, dst, n, isa);
    run(src, c, dst, n);
    return StatusOk;
}
}  // namespace

Status SubConstFloat(const float* src, float c, float* dst, int32_t n, Isa isa) {
    return ShiftRun(src, c, dst, n, isa, Pick(isa, base::SubConstRun, avx512::SubConstRun));
}

Status AddConstFloat(const float* src, float c, float* dst, int32_t n, Isa isa) {
    return ShiftRun(src, c, dst, n, isa, Pick(isa, base::AddConstRun, avx512::AddConstRun));
}

}  // namespace moxcc::point_ops

namespace moxcc::base {

void SubConstRun(const float* src, float c, float* dst, int64_t n) {
    for (int64_t i = 0; i < n; ++i) dst[i] = src[i] - c;
}
void AddConstRun(const float* src, float c, float* dst, int64_t n) {
    for (int64_t i = 0; i < n; ++i) dst[i] = c + src[i];
}

}  // namespace moxcc::base
