// The AVX-512 side of the photographic YCC and grey families: blocks of 16
// interleaved pixels through the shared pixel I/O in 32-bit lanes (integer
// samples zero- or sign-extended, floats as they are), the lane vocabulary
// and the float twins. Every block reads all its pixels before it writes
// any, and touches only its own pixels (the last block masked).
//
// Include from *_avx512.cpp and *_avx512vbmi.cpp files only; everything
// lands in moxcc::avx512 (moxcc::avx512vbmi when built with VBMI, whose
// pixel I/O moves bytes by vpermb). The lanes of a sample type and the
// samples into and out of them come from hue_gray_avx512.h.
#pragma once

#include "common/require_avx512.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/float_ops.h"
#include "common/intrinsics.h"
#include "common/lanes.h"
#include "common/pixel_io_avx512.h"
#include "hue_gray/hue_gray_avx512.h"
#include "hue_gray/ycc_gray_pixels.h"

#if defined(__AVX512VBMI__)
namespace moxcc::avx512vbmi {
#else
namespace moxcc::avx512 {
#endif

namespace {

template <int kChannels>
inline constexpr Layout kInterleaved = kChannels == 3 ? Layout::kC3 : Layout::kAC4;
template <class T, int kChannels, class V = LaneOf<T>>
using Io = PixelIo<kInterleaved<kChannels>, T, V>;

inline __m512i Set(int32_t c) { return _mm512_set1_epi32(c); }

// The source lines a block's worth of pixels ahead (PrefetchAhead): on
// images larger than the caches the loads keep more misses in flight.
template <class T, int kChannels, int kPixels>
[[gnu::always_inline]] inline void PrefetchSource(const T* p, int pixelsLeft) {
    constexpr int kBytes = kPixels * kChannels * int{sizeof(T)};
    PrefetchAhead<(kBytes + 63) / 64>(p, ptrdiff_t{pixelsLeft} * kChannels * int{sizeof(T)});
}

// n pixels of three results to p, the AC4 fourth sample as kAlpha says;
// kSaturate clamps each lane to the sample type (the packs), else a store
// keeps each lane's low bytes.
template <class T, int kChannels, Fourth kAlpha, bool kSaturate, class V>
[[gnu::always_inline]] inline void Store3(T* p, const typename Io<T, kChannels, V>::Pixels& v, int n) {
    using I = Io<T, kChannels, V>;
    if constexpr (kChannels == 3) {
        if constexpr (kSaturate) {
            I::StoreSaturated(p, v, n);
        } else {
            I::Store(p, v, n);
        }
    } else {
        if constexpr (kSaturate) {
            I::template StoreSaturated<kAlpha>(p, v, n);
        } else {
            I::template Store<kAlpha>(p, v, n);
        }
    }
}

// Pixels [x0, x1) of a row in blocks of 16 (lanes V of 32 bits; 8u in word
// lanes: 32), the last one masked: form(c0, c1, c2), the lanes of the three
// samples, gives the three results.
template <class T, int kChannels, Fourth kAlpha, bool kSaturate = false, class V = LaneOf<T>, class Form>
[[gnu::always_inline]] inline void Blocks(const T* src, T* dst, int x0, int x1, Form&& form) {
    using I = Io<T, kChannels, V>;
    for (int x = x0, n; x < x1; x += n) {  // x never passes x1: no overflow near INT_MAX
        n = std::min(x1 - x, I::kPixels);
        const ptrdiff_t at = ptrdiff_t{x} * kChannels;
        PrefetchSource<T, kChannels, I::kPixels>(src + at, x1 - x);
        const typename I::Pixels v = I::Load(src + at, n);
        const auto r = form(v.c[0], v.c[1], v.c[2]);
        Store3<T, kChannels, kAlpha, kSaturate, V>(dst + at, typename I::Pixels{{r.a, r.b, r.c}}, n);
    }
}

}  // namespace
}  // namespace moxcc::avx512 (or avx512vbmi)
