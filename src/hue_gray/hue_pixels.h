// The base kernels' pixel access of the hue families (HLS, HSV): samples in
// and out of the float forms, and the per-pixel loop over interleaved or
// planar rows.
//
// Samples enter the forms as floats: 8u and 16u as they are, 16s as offset
// binary (s XOR 0x8000, the unsigned value s + 32768), 32f as they are.
// Integer results leave saturated to 0..Full (16s then XOR 0x8000 again):
// in the default rounding mode they already lie there; rounding upward can
// pass Full by one, which stays Full.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/float_ops.h"
#include "common/lanes.h"
#include "common/plane.h"
#include "hue_gray/hue_gray_frame.h"
#include "hue_gray/hue_paths.h"

namespace moxcc::hue_gray {
namespace {

// Samples in by FloatOf (hue_gray_frame.h); an integer result (int32) out
// saturated into T, or a float result as it is.
template <class T, class R>
inline T SampleOut(R v) {
    if constexpr (std::is_same_v<T, float>) {
        static_assert(std::is_same_v<R, float>);
        return v;
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        return fp::SaturateI32ToU8(v);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return fp::SaturateI32ToU16(v);
    } else {
        static_assert(std::is_same_v<T, int16_t>);
        return SampleOf<T>(fp::SaturateI32ToU16(v));
    }
}

// Pixel readers and writers. Read(x) gives the three colour samples in memory
// order; pixels with a fourth sample carry it (Fourth(x), PutFourth) where
// both sides have one.
template <class T, int kChannels>
struct InterleavedRow {
    using Sample = T;
    static constexpr bool kHasFourth = kChannels == 4;
    T* row;
    const void* First() const { return row; }
    void Read(int64_t x, float (&s)[3]) const {
        const T* p = row + x * kChannels;
        for (int c = 0; c < 3; ++c) s[c] = FloatOf(p[c]);
    }
    T Fourth(int64_t x) const { return row[x * kChannels + 3]; }
    template <class R>
    void Write(int64_t x, const R (&v)[3]) const {
        T* p = row + x * kChannels;
        for (int c = 0; c < 3; ++c) p[c] = SampleOut<T>(v[c]);
    }
    void PutFourth(int64_t x, T a) const { row[x * kChannels + 3] = a; }
};

template <class T, int kPlanes>
struct PlanarRow {
    using Sample = T;
    static constexpr bool kHasFourth = kPlanes == 4;
    T* const* rows;
    const void* First() const { return rows[0]; }
    void Read(int64_t x, float (&s)[3]) const {
        for (int c = 0; c < 3; ++c) s[c] = FloatOf(rows[c][x]);
    }
    T Fourth(int64_t x) const { return rows[3][x]; }
    template <class R>
    void Write(int64_t x, const R (&v)[3]) const {
        for (int c = 0; c < 3; ++c) rows[c][x] = SampleOut<T>(v[c]);
    }
    void PutFourth(int64_t x, T a) const { rows[3][x] = a; }
};

// The fourth sample: not touched (three channels, or an AC4 destination
// keeping its own), or carried from the source to the destination.
enum class FourthRule { kNone, kCarry };

// Pixels [x0, x1), one at a time: the three samples (and the fourth) read,
// then `form(sample 0, 1, 2)` written. `form` returns Ints3 or Floats3 of
// fp::ScalarLanes<float> in channel order.
template <FourthRule kFourth, class In, class Out, class Form>
inline void PixelSpan(int64_t x0, int64_t x1, const In& in, const Out& out, Form&& form) {
    for (int64_t x = x0; x < x1; ++x) {
        float s[3];
        in.Read(x, s);
        const auto r = form(s[0], s[1], s[2]);
        if constexpr (kFourth == FourthRule::kCarry) {
            const auto a = in.Fourth(x);
            out.Write(x, r.v);
            out.PutFourth(x, a);
        } else {
            out.Write(x, r.v);
        }
    }
}

// One row by a path set P (hue_paths.h): columns below BlockColumns(w,
// P::kGroup) in P::Body, the rest in P::Tail, of which the first
// ApartPixelsOf<P> with the mask `apart` set.
template <class P, FourthRule kFourth, class In, class Out>
inline void PathRow(int w, const In& in, const Out& out) {
    using SL = fp::ScalarLanes<float>;
    const int split = BlockColumns(w, P::kGroup);
    const int apartEnd = std::min(w, split + ApartPixelsOf<P>(in.First(), out.First(), w));
    PixelSpan<kFourth>(0, split, in, out, [](float a, float b, float c) { return P::template Body<SL>(a, b, c); });
    PixelSpan<kFourth>(split, apartEnd, in, out,
                       [](float a, float b, float c) { return P::template Tail<SL>(a, b, c, true); });
    PixelSpan<kFourth>(apartEnd, w, in, out,
                       [](float a, float b, float c) { return P::template Tail<SL>(a, b, c, false); });
}

}  // namespace
}  // namespace moxcc::hue_gray
