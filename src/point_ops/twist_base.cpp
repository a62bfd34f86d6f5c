// Colour twist, base kernels: the forms of twist_forms.h pixel by pixel.
#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstring>

#include "point_ops/twist_forms.h"

namespace moxcc::base {
namespace {

using point_ops::TwistColumns;
using point_ops::TwistLayout;

// A float written past the caches (on a 4-byte boundary; elsewhere plainly).
inline void PutStreaming(float* p, float v) {
    // Row addresses come from byte steps, so a float may sit off its 4-byte boundary. The test is
    // made per sample; writing 4 bytes at a time needs no wider alignment.
    if (reinterpret_cast<uintptr_t>(p) % 4 == 0) {
        int bits;
        // Copies the bit pattern, as the intrinsic takes an int; a cast would convert the value
        // instead.
        std::memcpy(&bits, &v, 4);
        _mm_stream_si32(reinterpret_cast<int*>(p), bits);
    } else {
        StoreSample(p, v);
    }
}

}  // namespace

// Both variants run the same form and differ only in the function that stores a sample, so their
// results have the same bits.
template <class T, TwistLayout L, bool kStream>
void ColorTwistRow(const T* const* src, T* const* dst, int64_t width, const TwistColumns& m) {
    static_assert(!kStream || (std::is_same_v<T, float> && L == TwistLayout::kC3));
    if constexpr (kStream) {
        point_ops::twist::Pixels<T, L>(src, dst, 0, width, m, PutStreaming);
        // Non-temporal stores are weakly ordered; the fence puts them ahead of any store the
        // caller makes afterwards.
        _mm_sfence();
    } else {
        point_ops::twist::Pixels<T, L>(src, dst, 0, width, m, [](T* p, T v) { StoreSample(p, v); });
    }
}

#include "point_ops/twist_rows.inc"

// from and to count pixels from the start of the row, so callers pass the unshifted row pointers.
// An empty range writes nothing.
template <class T, TwistLayout L>
void ColorTwistPixels(const T* const* src, T* const* dst, int64_t from, int64_t to, const TwistColumns& m) {
    point_ops::twist::Pixels<T, L>(src, dst, from, to, m, [](T* p, T v) { StoreSample(p, v); });
}
#define MOXCC_TWIST_PIXELS(T)                                                                          \
    template void ColorTwistPixels<T, TwistLayout::kC3>(const T* const*, T* const*, int64_t, int64_t,  \
                                                        const TwistColumns&);                          \
    template void ColorTwistPixels<T, TwistLayout::kAC4>(const T* const*, T* const*, int64_t, int64_t, \
                                                         const TwistColumns&);                         \
    template void ColorTwistPixels<T, TwistLayout::kP3>(const T* const*, T* const*, int64_t, int64_t,  \
                                                        const TwistColumns&);
MOXCC_TWIST_PIXELS(uint8_t)
MOXCC_TWIST_PIXELS(uint16_t)
MOXCC_TWIST_PIXELS(int16_t)
MOXCC_TWIST_PIXELS(float)
#undef MOXCC_TWIST_PIXELS

void ColorTwist4Pixels(const float* src, float* dst, int64_t from, int64_t to, const point_ops::Twist4Columns& m,
                       bool stream) {
    // The streaming store needs dst on a 16-byte boundary, and the fence is left to the caller.
    // The result array is only float-aligned, hence the unaligned load.
    if (stream) {
        point_ops::twist::Pixels4(src, dst, from, to, m,
                                  [](float* p, const float* v) { _mm_stream_ps(p, _mm_loadu_ps(v)); });
    } else {
        point_ops::twist::Pixels4(src, dst, from, to, m, [](float* p, const float* v) { std::memcpy(p, v, 16); });
    }
}

// The aligned kernel's last pixels (after its whole 16-pixel blocks) go past
// the caches, 16 bytes at a time, on the 16-byte boundaries it is given.
void ColorTwist4Row(const float* src, float* dst, int64_t n, const point_ops::Twist4Columns& m) {
    ColorTwist4Pixels(src, dst, 0, n, m, false);
}

void ColorTwist4AlignedRow(const float* src, float* dst, int64_t n, const point_ops::Twist4Columns& m) {
    // For n = 37 this gives 32: pixels 0 to 31 are stored ordinarily and the last 5 streamed.
    const int64_t blocks = point_ops::twist::Twist4AlignedBlockPixels(n);
    ColorTwist4Pixels(src, dst, 0, blocks, m, false);
    // With n = 32 nothing is streamed, so no fence is needed.
    if (blocks == n) return;
    ColorTwist4Pixels(src, dst, blocks, n, m, true);
    _mm_sfence();
}

}  // namespace moxcc::base
