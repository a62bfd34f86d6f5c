// YCoCg AVX-512 kernels (F/BW/DQ/VL): the forms of ycocg_forms.h on 16
// pixels a block, one per 32-bit lane, through the pixel I/O (the last block
// of a row masked); the same bytes as the base kernels. Streamed rows write
// their blocks by non-temporal stores (64 bytes at once where a plane row
// lies on a 64-byte boundary, else 16 at a time); the driver fences.
#include "common/pixel_io_avx512.h"
#include "ycocg/ycocg_forms.h"

namespace moxcc::avx512 {

using namespace ycocg;

namespace {

// The forms' operations on 16 lanes of 32 bits.
struct VectorInt {
    using V = __m512i;
    [[gnu::always_inline]] static inline V K(int32_t c) { return _mm512_set1_epi32(c); }
    [[gnu::always_inline]] static inline V Add(V a, V b) { return _mm512_add_epi32(a, b); }
    [[gnu::always_inline]] static inline V Sub(V a, V b) { return _mm512_sub_epi32(a, b); }
    template <int kBits>
    [[gnu::always_inline]] static inline V Sra(V a) {
        return _mm512_srai_epi32(a, kBits);
    }
    [[gnu::always_inline]] static inline V Min(V a, V b) { return _mm512_min_epi32(a, b); }
    [[gnu::always_inline]] static inline V Max(V a, V b) { return _mm512_max_epi32(a, b); }
    [[gnu::always_inline]] static inline V Wrap16(V a) { return _mm512_srai_epi32(_mm512_slli_epi32(a, 16), 16); }
};

constexpr int kBlock = 16;

template <int C>
constexpr Layout PixelLayout() {
    return C == 3 ? Layout::kC3 : Layout::kAC4;
}

template <Fwd E>
struct ForwardIo {
    using D = ForwardOf<E>;
    using P = typename D::Pixel;
    using S = typename D::Sample;
    using In = PixelIo<PixelLayout<D::kChannels>(), P, int32_t>;
    using Out = PixelIo<Layout::kP3, S, int32_t>;
    static constexpr int64_t kPixelBytes = D::kChannels * int64_t{sizeof(P)};
    static constexpr int kLines = static_cast<int>((kBlock * kPixelBytes + 63) / 64);  // a block's source lines

    // Pixels x .. x + n - 1 (n <= 16) converted into the three lanes.
    [[gnu::always_inline]] static inline typename Out::Pixels Block(const uint8_t* src, int64_t x, int n) {
        const typename In::Pixels v = In::Load(reinterpret_cast<const P*>(src + x * kPixelBytes), n);
        const Three<VectorInt> p = D::Form::template Apply<VectorInt>(v.c[0], v.c[1], v.c[2]);
        return {{p.a, p.b, p.c}};
    }
    [[gnu::always_inline]] static inline typename Out::Dst Planes(uint8_t* const* dst, int64_t x) {
        const int64_t o = x * int64_t{sizeof(S)};
        return {{reinterpret_cast<S*>(dst[0] + o), reinterpret_cast<S*>(dst[1] + o), reinterpret_cast<S*>(dst[2] + o)}};
    }
};

template <Inv E>
struct InverseIo {
    using D = InverseOf<E>;
    using P = typename D::Pixel;
    using S = typename D::Sample;
    using In = PixelIo<Layout::kP3, S, int32_t>;
    using Out = PixelIo<PixelLayout<D::kChannels>(), P, int32_t>;
    static constexpr int64_t kPixelBytes = D::kChannels * int64_t{sizeof(P)};

    [[gnu::always_inline]] static inline typename Out::Pixels Block(const uint8_t* const* src, int64_t x, int n) {
        const int64_t o = x * int64_t{sizeof(S)};
        const typename In::Src planes = {{reinterpret_cast<const S*>(src[0] + o),
                                          reinterpret_cast<const S*>(src[1] + o),
                                          reinterpret_cast<const S*>(src[2] + o)}};
        const typename In::Pixels v = In::Load(planes, n);
        const Three<VectorInt> p = D::Form::template Apply<VectorInt>(v.c[0], v.c[1], v.c[2]);
        return {{p.a, p.b, p.c}};
    }
    [[gnu::always_inline]] static inline void Put(uint8_t* p, const typename Out::Pixels& v, int n, int32_t alpha) {
        if constexpr (D::kChannels == 4) {
            Out::template Store<Fourth::kValue>(reinterpret_cast<P*>(p), v, n, static_cast<P>(alpha));
        } else {
            Out::Store(reinterpret_cast<P*>(p), v, n);
        }
    }
};

// `bytes` (32 or 64) of v to the 16-byte aligned p, non-temporal.
[[gnu::always_inline]] inline void StreamRegister(uint8_t* p, __m512i v, int bytes) {
    if (bytes == 64 && (reinterpret_cast<uintptr_t>(p) & 63) == 0) {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(p), v);
        return;
    }
    __m128i* q = reinterpret_cast<__m128i*>(p);
    _mm_stream_si128(q, _mm512_castsi512_si128(v));
    _mm_stream_si128(q + 1, _mm512_extracti32x4_epi32(v, 1));
    if (bytes == 64) {
        _mm_stream_si128(q + 2, _mm512_extracti32x4_epi32(v, 2));
        _mm_stream_si128(q + 3, _mm512_extracti32x4_epi32(v, 3));
    }
}

}  // namespace

template <Fwd E>
[[gnu::flatten]] void YCoCgForwardRow(const uint8_t* src, uint8_t* const* dst, int w) {
    using Io = ForwardIo<E>;
    for (int64_t x = 0; x < w; x += kBlock) {
        const int n = w - x < kBlock ? static_cast<int>(w - x) : kBlock;
        PrefetchAhead<Io::kLines>(src + x * Io::kPixelBytes, (w - x) * Io::kPixelBytes);
        Io::Out::Store(Io::Planes(dst, x), Io::Block(src, x, n), n);
    }
}

// w a multiple of 8, every row start 16-byte aligned (RowStreams): blocks of
// 16 pixels and perhaps one of 8, int32 samples.
template <Fwd E>
[[gnu::flatten]] void YCoCgForwardStreamedRow(const uint8_t* src, uint8_t* const* dst, int w) {
    using Io = ForwardIo<E>;
    static_assert(sizeof(typename Io::S) == 4);
    for (int64_t x = 0; x < w; x += kBlock) {
        const int n = w - x < kBlock ? static_cast<int>(w - x) : kBlock;
        PrefetchAhead<Io::kLines>(src + x * Io::kPixelBytes, (w - x) * Io::kPixelBytes);
        const typename Io::Out::Pixels v = Io::Block(src, x, n);
        for (int k = 0; k < 3; ++k) StreamRegister(dst[k] + x * 4, v.c[k], n * 4);
    }
}

template <Inv E>
[[gnu::flatten]] void YCoCgInverseRow(const uint8_t* const* src, uint8_t* dst, int w, int32_t alpha) {
    using Io = InverseIo<E>;
    for (int64_t x = 0; x < w; x += kBlock) {
        const int n = w - x < kBlock ? static_cast<int>(w - x) : kBlock;
        Io::Put(dst + x * Io::kPixelBytes, Io::Block(src, x, n), n, alpha);
    }
}

// The int16 pixels of each block go through an aligned buffer into
// non-temporal 16-byte stores (a block of 8 or 16 pixels is 48 to 128 bytes).
template <Inv E>
[[gnu::flatten]] void YCoCgInverseStreamedRow(const uint8_t* const* src, uint8_t* dst, int w, int32_t alpha) {
    using Io = InverseIo<E>;
    alignas(64) uint8_t block[kBlock * Io::kPixelBytes];
    for (int64_t x = 0; x < w; x += kBlock) {
        const int n = w - x < kBlock ? static_cast<int>(w - x) : kBlock;
        Io::Put(block, Io::Block(src, x, n), n, alpha);
        uint8_t* p = dst + x * Io::kPixelBytes;
        for (int64_t i = 0; i < n * Io::kPixelBytes; i += 16) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(p + i),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(block + i)));
        }
    }
}

#include "ycocg/ycocg_instances.inc"

}  // namespace moxcc::avx512
