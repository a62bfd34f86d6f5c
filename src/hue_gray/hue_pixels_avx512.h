// The AVX-512 kernels' pixel access of the hue families: blocks of 16 pixels
// through the shared pixel I/O into float lanes, the forms of a path set
// (hls_forms.h, hsv_forms.h) on 16 pixels at once, and the results back,
// saturated as the base kernels' stores saturate (hue_pixels.h).
//
// A row runs as the base kernel's does: the columns below BlockColumns(w,
// P::kGroup) in blocks of P::Body, P::kBlocksPerStep whole blocks a step and
// the last block masked, then the tail columns in one masked block of
// P::Tail. A step reads all its pixels before it writes any, and reads and
// writes only its own pixels; the source is prefetched a fixed distance
// ahead within the row.
//
// Included by *_avx512.cpp and *_avx512vbmi.cpp files only; everything lands
// in moxcc::avx512 (moxcc::avx512vbmi when built with VBMI, whose pixel I/O
// moves bytes by vpermb), with the vector twins, lanes and sample views of
// hue_gray_avx512.h.
#pragma once

#include "common/require_avx512.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/pixel_io_avx512.h"
#include "common/plane.h"
#include "hue_gray/hue_gray_avx512.h"
#include "hue_gray/hue_paths.h"

#if defined(__AVX512VBMI__)
namespace moxcc::avx512vbmi {
#else
namespace moxcc::avx512 {
#endif

namespace {

// Samples go into the forms by FloatsOf (16s as offset binary, s + 32768);
// results come out ready for the store, which saturates 8u and 16u through
// the packs (16s: clamped to 0..65535 here and turned back into offset
// binary by SamplesOf).
template <class T>
[[gnu::always_inline]] inline __m512i FromResults(__m512i v) {
    if constexpr (std::is_same_v<T, int16_t>) {
        return SamplesOf<T>(_mm512_min_epi32(_mm512_max_epi32(v, _mm512_setzero_si512()), _mm512_set1_epi32(65535)));
    } else {
        return v;
    }
}
template <class T>
[[gnu::always_inline]] inline __m512 FromResults(__m512 v) {
    return v;
}

// One side of a row kernel: a pixel layout of samples T and its blocks at a
// column (row pointers of every plane, as row kernels take them).
template <Layout kLayout, class T>
struct VectorSide {
    using Sample = T;
    using Io = PixelIo<kLayout, T, LaneOf<T>>;
    static_assert(Io::kPixels == 16);
    static constexpr bool kHasFourth = Io::kChannels == 4;  // C4, P4: the fourth sample in a register
    static constexpr int kStride = kLayout == Layout::kC3 ? 3 : Io::kPlanar ? 1 : 4;

    template <class U>
    [[gnu::always_inline]] static auto At(U* const* rows, int x) {
        if constexpr (Io::kPlanar) {
            PlanePtrs<U, Io::kChannels> p;
            for (int c = 0; c < Io::kChannels; ++c) p.row[c] = rows[c] + x;
            return p;
        } else {
            return rows[0] + static_cast<ptrdiff_t>(x) * kStride;
        }
    }

    // n pixels; an AC4 destination keeps its fourth samples.
    [[gnu::always_inline]] static void Put(typename Io::Dst p, const typename Io::Pixels& v, int n) {
        if constexpr (kLayout == Layout::kAC4) {
            if constexpr (Io::kNarrows) {
                Io::template StoreSaturated<Fourth::kKeep>(p, v, n);
            } else {
                Io::template Store<Fourth::kKeep>(p, v, n);
            }
        } else if constexpr (Io::kNarrows) {
            Io::StoreSaturated(p, v, n);
        } else {
            Io::Store(p, v, n);
        }
    }
};

// Pixels [x0, x1) in blocks of 16: form(sample 0, 1, 2 as floats, x) gives
// the block's Ints3 or Floats3; a four-register destination takes the
// source's fourth samples as they are. Whole blocks go kBlocks at a time,
// all read before any is written (in place, every pixel is still read before
// it is written), so their arithmetic overlaps; the last block is masked.
template <int kBlocks, class In, class Out, class Form>
[[gnu::always_inline]] inline void VectorSpan(int x0, int x1, const typename In::Sample* const* src,
                                              typename Out::Sample* const* dst, Form&& form) {
    using T = typename In::Sample;
    using U = typename Out::Sample;
    const auto put = [&](const typename In::Io::Pixels& px, int x, int n) [[gnu::always_inline]] {
        const auto r = form(FloatsOf<T>(px.c[0]), FloatsOf<T>(px.c[1]), FloatsOf<T>(px.c[2]), x);
        typename Out::Io::Pixels o;
        for (int c = 0; c < 3; ++c) o.c[c] = FromResults<U>(r.v[c]);
        if constexpr (Out::kHasFourth) {
            static_assert(In::kHasFourth);
            o.c[3] = px.c[3];
        }
        Out::Put(Out::At(dst, x), o, n);
    };
    constexpr int kStep = 16 * kBlocks;
    int x = x0;
    for (; x1 - x >= kStep; x += kStep) {
        typename In::Io::Pixels px[kBlocks];
        for (int k = 0; k < kBlocks; ++k) {
            if constexpr (!In::Io::kPlanar) {  // the interleaved source, a fixed distance ahead within the row
                constexpr ptrdiff_t kPixelBytes = In::kStride * static_cast<ptrdiff_t>(sizeof(T));
                PrefetchAhead<(16 * kPixelBytes + 63) / 64>(In::At(src, x + 16 * k), (x1 - x - 16 * k) * kPixelBytes);
            }
            px[k] = In::Io::Load(In::At(src, x + 16 * k), 16);
        }
        for (int k = 0; k < kBlocks; ++k) put(px[k], x + 16 * k, 16);
    }
    for (; x < x1; x += 16) {
        const int n = std::min(16, x1 - x);
        put(In::Io::Load(In::At(src, x), n), x, n);
    }
}

// One row by a path set P (hue_paths.h), as hue_gray::PathRow: the body
// columns, then the tail, of which the first ApartPixelsOf<P> with the mask
// `apart` set.
template <class P, class In, class Out>
[[gnu::always_inline]] inline void VectorPathRow(int w, const typename In::Sample* const* src,
                                                 typename Out::Sample* const* dst) {
    const int split = BlockColumns(w, P::kGroup);
    const int apartPixels = hue_gray::ApartPixelsOf<P>(src[0], dst[0], w);
    VectorSpan<hue_gray::kBlocksPerStepOf<P>, In, Out>(
        0, split, src, dst, [](__m512 a, __m512 b, __m512 c, int) { return P::template Body<VL>(a, b, c); });
    VectorSpan<1, In, Out>(split, w, src, dst, [=](__m512 a, __m512 b, __m512 c, int x) {
        return P::template Tail<VL>(a, b, c, FirstDwords(split + apartPixels - x));
    });
}

}  // namespace
}  // namespace moxcc::avx512 (or avx512vbmi)
