// The copy movers, written once over a vector-operations policy `V` and
// instantiated by each code path's translation unit with its own policy
// (16-byte SSE2 operations in base code, 32- and 64-byte ones in AVX-512
// code). Everything here has internal linkage, so no translation unit ever
// runs another's instantiation.
//
// A policy provides, for guaranteed source and destination alignments SA and
// DA (1 when unknown):
//   V::Move32<SA, DA>(s, d), V::Move64<SA, DA>(s, d)   one load, one store
//   V::Stream64<DA>(s, d)    64 bytes with non-temporal stores (DA >= 32)
//   V::R64, V::Load64(s), V::Store64(d, r)              unaligned, for rows
//                                                       loaded whole first
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "frame/copy_kernels.h"

namespace moxcc {
namespace {

inline uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// One piece of 1, 2, 4, 8 or 16 bytes (one load, one store), or 32 / 64 by the policy.
template <class V, int N>
inline void MovePiece(const uint8_t* s, uint8_t* d) {
    if constexpr (N == 64) {
        V::template Move64<1, 1>(s, d);
    } else if constexpr (N == 32) {
        V::template Move32<1, 1>(s, d);
    } else if constexpr (N == 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    } else {
        static_assert(N == 1 || N == 2 || N == 4 || N == 8);
        std::memcpy(d, s, N);  // one scalar move
    }
}

// Below 256 bytes: pieces of 128, 64, ... 1 bytes as the count's bits say, forward.
template <class V>
inline void CopySmall(const uint8_t* s, uint8_t* d, int32_t n) {
    if (n & 128) {
        V::template Move64<1, 1>(s, d);
        V::template Move64<1, 1>(s + 64, d + 64);
        s += 128, d += 128;
    }
    if (n & 64) MovePiece<V, 64>(s, d), s += 64, d += 64;
    if (n & 32) MovePiece<V, 32>(s, d), s += 32, d += 32;
    if (n & 16) MovePiece<V, 16>(s, d), s += 16, d += 16;
    if (n & 8) MovePiece<V, 8>(s, d), s += 8, d += 8;
    if (n & 4) MovePiece<V, 4>(s, d), s += 4, d += 4;
    if (n & 2) MovePiece<V, 2>(s, d), s += 2, d += 2;
    if (n & 1) MovePiece<V, 1>(s, d);
}

// 256-byte blocks of 32-byte loads (aligned when SA allows) to a 32-byte
// aligned destination; returns the bytes copied.
template <class V, int SA>
inline int32_t CopyBlocks256(const uint8_t* s, uint8_t* d, int32_t n) {
    const int32_t bulk = n & ~255;
    for (int32_t x = 0; x < bulk; x += 256) {
        for (int i = 0; i < 256; i += 32) V::template Move32<SA, 32>(s + x + i, d + x + i);
    }
    return bulk;
}

template <class V>
void CopyBytesT(const uint8_t* s, uint8_t* d, int32_t n) {
    if (n < 256) return CopySmall<V>(s, d, n);
    // Bring dst to a 32-byte boundary; the skipped-over bytes are written twice, alike.
    if (const uint32_t mis = Address(d) & 31) {
        V::template Move32<1, 1>(s, d);
        const int32_t advance = static_cast<int32_t>(32 - mis);
        s += advance, d += advance, n -= advance;
    }
    if (n < 16384) {
        int32_t done;
        if ((Address(s) & 31) == 0) {
            done = CopyBlocks256<V, 32>(s, d, n);
        } else if ((Address(s) & 15) == 0) {
            done = CopyBlocks256<V, 16>(s, d, n);
        } else {
            done = n & ~63;
            for (int32_t x = 0; x < done; x += 64) V::template Move64<1, 32>(s + x, d + x);
        }
        CopySmall<V>(s + done, d + done, n - done);
        return;
    }
    // Large: the ragged end first, then 64-byte blocks from the end toward the start.
    if (n & 63) {
        V::template Move64<1, 1>(s + n - 64, d + n - 64);
        n &= ~63;
    }
    if ((Address(s) & 31) == 0) {
        for (int32_t x = n - 64; x >= 0; x -= 64) V::template Move64<32, 32>(s + x, d + x);
    } else {
        for (int32_t x = n - 64; x >= 0; x -= 64) V::template Move64<1, 32>(s + x, d + x);
    }
}

template <class V>
void CopyBytesStreamingT(const uint8_t* s, uint8_t* d, int32_t n) {
    for (int32_t x = 0; x < n; x += 64) V::template Stream64<32>(s + x, d + x);
}

template <class V>
void CopyBytesBackwardT(const uint8_t* s, uint8_t* d, int32_t n) {
    for (int32_t x = n - 64; x >= 0; x -= 64) V::template Move64<1, 32>(s + x, d + x);
}

// ------------------------------------------------------------------- planes

using RowMover = void (*)(const uint8_t* s, uint8_t* d, int32_t w);

template <class Row>
inline void ForEachRow(const PlaneArgs& p, Row row) {
    for (int32_t y = 0; y < p.h; ++y) row(p.src + y * p.srcStep, p.dst + y * p.dstStep, p.w);
}

// Narrow rows are loaded whole before any byte is stored: below 64 bytes two
// pieces of the largest power of two not above w (one at each end, overlapping
// unless w is that power), from 64 on 64-byte pieces from the start plus one
// ending at the row's end.
template <class V, int N>
void NarrowRowPow2(const uint8_t* s, uint8_t* d, int32_t w) {
    if constexpr (N == 1) {
        d[0] = s[0];
    } else {
        uint8_t head[N], tail[N];  // register-sized locals
        std::memcpy(head, s, N);
        std::memcpy(tail, s + w - N, N);
        std::memcpy(d, head, N);
        std::memcpy(d + w - N, tail, N);
    }
}

template <class V>
void NarrowRowThree(const uint8_t* s, uint8_t* d, int32_t) {
    uint16_t a;
    std::memcpy(&a, s, 2);
    const uint8_t b = s[2];
    std::memcpy(d, &a, 2);
    d[2] = b;
}

template <class V>
void NarrowRow32(const uint8_t* s, uint8_t* d, int32_t w) {
    const auto head = V::Load32(s);
    const auto tail = V::Load32(s + w - 32);
    V::Store32(d, head);
    V::Store32(d + w - 32, tail);
}

template <class V, int K>
void NarrowRowBlocks(const uint8_t* s, uint8_t* d, int32_t w) {
    typename V::R64 r[K];
    for (int i = 0; i < K; ++i) r[i] = V::Load64(s + 64 * i);
    const bool ragged = (w & 63) != 0;
    typename V::R64 tail{};
    if (ragged) tail = V::Load64(s + w - 64);
    for (int i = 0; i < K; ++i) V::Store64(d + 64 * i, r[i]);
    if (ragged) V::Store64(d + w - 64, tail);
}

// The row routine of each width class: 1, 2, 3, 4..7, 8..15, 16..31, 32..63,
// 64..127, 128..191, ..., 448..511.
template <class V>
RowMover NarrowRowFor(int32_t w) {
    if (w >= 64) {
        constexpr RowMover kBlocks[8] = {nullptr,
                                         NarrowRowBlocks<V, 1>,
                                         NarrowRowBlocks<V, 2>,
                                         NarrowRowBlocks<V, 3>,
                                         NarrowRowBlocks<V, 4>,
                                         NarrowRowBlocks<V, 5>,
                                         NarrowRowBlocks<V, 6>,
                                         NarrowRowBlocks<V, 7>};
        return kBlocks[w >> 6];
    }
    if (w >= 32) return NarrowRow32<V>;
    if (w >= 16) return NarrowRowPow2<V, 16>;
    if (w >= 8) return NarrowRowPow2<V, 8>;
    if (w >= 4) return NarrowRowPow2<V, 4>;
    if (w == 3) return NarrowRowThree<V>;
    return w == 2 ? NarrowRowPow2<V, 2> : NarrowRowPow2<V, 1>;
}

template <class V>
void CopyPlaneNarrowT(const PlaneArgs& p) {
    ForEachRow(p, NarrowRowFor<V>(p.w));
}

// 64-byte blocks to a 32-byte aligned row (streamed to a 64-byte aligned
// one), a last ordinary 32-byte block for an odd multiple of 32.
template <class V, bool kStream>
void AlignedRow(const uint8_t* s, uint8_t* d, int32_t w) {
    const int32_t bulk = w & ~63;
    for (int32_t x = 0; x < bulk; x += 64) {
        if constexpr (kStream) V::template Stream64<64>(s + x, d + x);
        else V::template Move64<1, 32>(s + x, d + x);
    }
    if (w & 32) V::template Move32<1, 32>(s + bulk, d + bulk);
}

template <class V>
void CopyPlaneAlignedT(const PlaneArgs& p) {
    ForEachRow(p, AlignedRow<V, false>);
}

template <class V>
void UnalignedRow(const uint8_t* s, uint8_t* d, int32_t w) {
    int32_t x = 0;
    if (const uint32_t mis = Address(d) & 63) {
        V::template Move64<1, 1>(s, d);
        x = static_cast<int32_t>(64 - mis);
    }
    for (; x + 64 <= w; x += 64) V::template Move64<1, 64>(s + x, d + x);
    if (x < w) V::template Move64<1, 1>(s + w - 64, d + w - 64);  // overlaps the last block
}

template <class V>
void CopyPlaneUnalignedT(const PlaneArgs& p) {
    ForEachRow(p, UnalignedRow<V>);
}

// Bottom row first, each row from its end toward its start.
template <class V>
void CopyPlaneBackwardT(const PlaneArgs& p) {
    for (int32_t y = p.h - 1; y >= 0; --y) {
        const uint8_t* s = p.src + y * p.srcStep;
        uint8_t* d = p.dst + y * p.dstStep;
        for (int32_t x = p.w - 64; x >= 0; x -= 64) V::template Move64<1, 32>(s + x, d + x);
        if (p.w & 32) V::template Move32<1, 32>(s, d);
    }
}

template <class V>
void CopyPlaneStreamingAlignedT(const PlaneArgs& p) {
    ForEachRow(p, AlignedRow<V, true>);
}

template <class V>
void StreamingRow(const uint8_t* s, uint8_t* d, int32_t w) {
    // Up to the destination's next 64-byte boundary, smallest pieces first.
    const uint32_t head = (64 - (Address(d) & 63)) & 63;
    int32_t x = 0;
    const auto piece = [&](auto size) {
        MovePiece<V, decltype(size)::value>(s + x, d + x);
        x += decltype(size)::value;
    };
    if (head & 1) piece(std::integral_constant<int, 1>{});
    if (head & 2) piece(std::integral_constant<int, 2>{});
    if (head & 4) piece(std::integral_constant<int, 4>{});
    if (head & 8) piece(std::integral_constant<int, 8>{});
    if (head & 16) piece(std::integral_constant<int, 16>{});
    if (head & 32) piece(std::integral_constant<int, 32>{});
    for (; x + 64 <= w; x += 64) V::template Stream64<64>(s + x, d + x);
    const int32_t rest = w - x;  // below 64, largest pieces first
    if (rest & 32) piece(std::integral_constant<int, 32>{});
    if (rest & 16) piece(std::integral_constant<int, 16>{});
    if (rest & 8) piece(std::integral_constant<int, 8>{});
    if (rest & 4) piece(std::integral_constant<int, 4>{});
    if (rest & 2) piece(std::integral_constant<int, 2>{});
    if (rest & 1) piece(std::integral_constant<int, 1>{});
}

template <class V>
void CopyPlaneStreamingT(const PlaneArgs& p) {
    ForEachRow(p, StreamingRow<V>);
}

}  // namespace
}  // namespace moxcc

// Defines the named movers of copy_kernels.h and the kernel table inside the
// including file's code-path namespace, for the policy `V`.
#define MOXCC_DEFINE_COPY_KERNELS(V)                                                                        \
    void CopyBytes(const uint8_t* s, uint8_t* d, int32_t n) { CopyBytesT<V>(s, d, n); }                    \
    void CopyBytesStreaming(const uint8_t* s, uint8_t* d, int32_t n) { CopyBytesStreamingT<V>(s, d, n); }  \
    void CopyBytesBackward(const uint8_t* s, uint8_t* d, int32_t n) { CopyBytesBackwardT<V>(s, d, n); }    \
    void CopyPlaneNarrow(const PlaneArgs& p) { CopyPlaneNarrowT<V>(p); }                                   \
    void CopyPlaneAligned(const PlaneArgs& p) { CopyPlaneAlignedT<V>(p); }                                 \
    void CopyPlaneUnaligned(const PlaneArgs& p) { CopyPlaneUnalignedT<V>(p); }                             \
    void CopyPlaneBackward(const PlaneArgs& p) { CopyPlaneBackwardT<V>(p); }                               \
    void CopyPlaneStreamingAligned(const PlaneArgs& p) { CopyPlaneStreamingAlignedT<V>(p); }               \
    void CopyPlaneStreaming(const PlaneArgs& p) { CopyPlaneStreamingT<V>(p); }                             \
    const CopyKernels kCopyKernels = {CopyBytes,          CopyBytesStreaming,  CopyBytesBackward,           \
                                      CopyPlaneNarrow,    CopyPlaneAligned,    CopyPlaneUnaligned,          \
                                      CopyPlaneBackward,  CopyPlaneStreamingAligned, CopyPlaneStreaming};
