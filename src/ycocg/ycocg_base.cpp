// YCoCg base kernels: plain C++, one pixel at a time in its form (the
// reference of the vector code). The streamed rows compute 8 pixels, then
// write each plane's (or the pixel row's) bytes of them by SSE2 non-temporal
// 16-byte stores; the driver fences.
#include <emmintrin.h>

#include "ycocg/ycocg_forms.h"

namespace moxcc::base {

using namespace ycocg;

namespace {

// Pixels x0 .. x1 - 1 of a forward row.
template <Fwd E>
void ForwardPixels(const uint8_t* src, uint8_t* const* dst, int64_t x0, int64_t x1) {
    using S = typename ForwardOf<E>::Sample;
    for (int64_t x = x0; x < x1; ++x) {
        const Three<ScalarInt> p = ForwardPixel<E>(src, x);
        StoreSampleAt<S>(dst[0], x, static_cast<S>(p.a));
        StoreSampleAt<S>(dst[1], x, static_cast<S>(p.b));
        StoreSampleAt<S>(dst[2], x, static_cast<S>(p.c));
    }
}

template <Inv E>
void InversePixels(const uint8_t* const* src, uint8_t* dst, int64_t x0, int64_t x1, int32_t alpha) {
    using D = InverseOf<E>;
    using P = typename D::Pixel;
    for (int64_t x = x0; x < x1; ++x) {
        const Three<ScalarInt> p = InversePixel<E>(src, x);
        const int64_t e = x * D::kChannels;
        StoreSampleAt<P>(dst, e, static_cast<P>(p.a));
        StoreSampleAt<P>(dst, e + 1, static_cast<P>(p.b));
        StoreSampleAt<P>(dst, e + 2, static_cast<P>(p.c));
        if constexpr (D::kChannels == 4) StoreSampleAt<P>(dst, e + 3, static_cast<P>(alpha));
    }
}

// `bytes` (a multiple of 16) from `from` to the 16-byte aligned `to`, streamed.
inline void StreamBytes(uint8_t* to, const uint8_t* from, int bytes) {
    for (int i = 0; i < bytes; i += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    }
}

}  // namespace

template <Fwd E>
void YCoCgForwardRow(const uint8_t* src, uint8_t* const* dst, int w) {
    ForwardPixels<E>(src, dst, 0, w);
}

// w a multiple of 8, every row start 16-byte aligned (RowStreams).
template <Fwd E>
void YCoCgForwardStreamedRow(const uint8_t* src, uint8_t* const* dst, int w) {
    constexpr int kBytes = 8 * sizeof(typename ForwardOf<E>::Sample);
    alignas(16) uint8_t block[3][kBytes];
    uint8_t* const planes[3] = {block[0], block[1], block[2]};
    for (int64_t x = 0; x < w; x += 8) {
        ForwardPixels<E>(src + x * ForwardOf<E>::kChannels * int64_t{sizeof(typename ForwardOf<E>::Pixel)}, planes, 0,
                         8);
        for (int k = 0; k < 3; ++k)
            StreamBytes(dst[k] + x * int64_t{sizeof(typename ForwardOf<E>::Sample)}, block[k], kBytes);
    }
}

template <Inv E>
void YCoCgInverseRow(const uint8_t* const* src, uint8_t* dst, int w, int32_t alpha) {
    InversePixels<E>(src, dst, 0, w, alpha);
}

template <Inv E>
void YCoCgInverseStreamedRow(const uint8_t* const* src, uint8_t* dst, int w, int32_t alpha) {
    using D = InverseOf<E>;
    constexpr int64_t kPixelBytes = D::kChannels * int64_t{sizeof(typename D::Pixel)};
    constexpr int64_t kSampleBytes = sizeof(typename D::Sample);
    alignas(16) uint8_t block[8 * kPixelBytes];
    for (int64_t x = 0; x < w; x += 8) {
        const uint8_t* const planes[3] = {src[0] + x * kSampleBytes, src[1] + x * kSampleBytes,
                                          src[2] + x * kSampleBytes};
        InversePixels<E>(planes, block, 0, 8, alpha);
        StreamBytes(dst + x * kPixelBytes, block, sizeof(block));
    }
}

#include "ycocg/ycocg_instances.inc"

}  // namespace moxcc::base
