// Shared pieces of the bit-depth reduction tests: the exports of every type
// pair in a table, a runner that calls an export or its driver on an
// interleaved image with a work buffer of the queried size (against an
// inaccessible page), the model's result for the same call, and sample
// data biased to the edges of each type.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "moxcc.h"
#include "reduce_bits/reduce_bits.h"
#include "reduce_bits_model.h"
#include "support/harness.h"

namespace reduce_test {

namespace rb = moxcc::reduce_bits;
using moxcc::Isa;

template <class S, class D>
using ExportFn = Status (*)(const S*, int32_t, D*, int32_t, RoiSize, int32_t, int32_t, int32_t, uint8_t*);

inline constexpr int kLayoutCodes[4] = {rb::kLayoutC1, rb::kLayoutC3, rb::kLayoutAC4, rb::kLayoutC4};
inline const char* const kLayoutNames[4] = {"C1R", "C3R", "AC4R", "C4R"};
inline int LayoutIndex(int code) { return code == 1 ? 0 : code == 3 ? 1 : code == 4 ? 2 : 3; }

// The four exports of a pair, C1R, C3R, AC4R, C4R.
template <class P>
struct Exports;
#define REDUCE_TEST_EXPORTS(P, code)                                                                      \
    template <>                                                                                           \
    struct Exports<rb::P> {                                                                               \
        static constexpr const char* kName = #code;                                                       \
        static constexpr ExportFn<rb::P::Src, rb::P::Dst> kFn[4] = {                                      \
            moxiReduceBits_##code##_C1R, moxiReduceBits_##code##_C3R, moxiReduceBits_##code##_AC4R,       \
            moxiReduceBits_##code##_C4R};                                                                 \
    };
REDUCE_TEST_EXPORTS(Pair8u, 8u)
REDUCE_TEST_EXPORTS(Pair16u, 16u)
REDUCE_TEST_EXPORTS(Pair16s, 16s)
REDUCE_TEST_EXPORTS(Pair16u8u, 16u8u)
REDUCE_TEST_EXPORTS(Pair16s8u, 16s8u)
REDUCE_TEST_EXPORTS(Pair32f8u, 32f8u)
REDUCE_TEST_EXPORTS(Pair32f16u, 32f16u)
REDUCE_TEST_EXPORTS(Pair32f16s, 32f16s)
#undef REDUCE_TEST_EXPORTS

using AllPairs = ::testing::Types<rb::Pair8u, rb::Pair16u, rb::Pair16s, rb::Pair16u8u, rb::Pair16s8u, rb::Pair32f8u,
                                  rb::Pair32f16u, rb::Pair32f16s>;
struct PairNames {
    template <class P>
    static std::string GetName(int) {
        return Exports<P>::kName;
    }
};

// One call's settings.
struct Setting {
    int layout = rb::kLayoutC1;  // ReduceLayoutCode
    int kind = 0, levels = 2, noise = 0;
};
inline std::string Describe(const Setting& s) {
    return std::string(kLayoutNames[LayoutIndex(s.layout)]) + " kind " + std::to_string(s.kind) + " levels " +
           std::to_string(s.levels) + " noise " + std::to_string(s.noise);
}

// The queried buffer size, the buffer's last byte against an inaccessible
// page (null when the call needs none).
class WorkBuffer {
public:
    WorkBuffer(int width, const Setting& s) {
        int32_t size = -1;
        EXPECT_EQ(moxiReduceBitsGetBufferSize(1, width, s.noise, s.kind, &size), StatusOk);
        if (size > 0) buf_ = moxtest::GuardedBuffer(static_cast<size_t>(size));
    }
    uint8_t* data() const { return buf_.size() ? buf_.data() : nullptr; }

private:
    moxtest::GuardedBuffer buf_;
};

// An interleaved image of w x h pixels of `stride` samples, rows back to back.
template <class T>
struct Samples {
    int w = 0, h = 0, stride = 1;
    std::vector<T> v;
    Samples(int w_, int h_, int stride_) : w(w_), h(h_), stride(stride_), v(size_t(w_) * h_ * stride_) {}
    int32_t Step() const { return static_cast<int32_t>(int64_t{w} * stride * int64_t{sizeof(T)}); }
    T& at(int x, int y, int c) { return v[(size_t(y) * w + x) * stride + c]; }
};

// The export (isa < 0) or the driver with `isa` on src into dst.
template <class P>
Status Reduce(const Samples<typename P::Src>& src, Samples<typename P::Dst>& dst, const Setting& s, int isa = -1) {
    WorkBuffer buffer(src.w, s);
    if (isa < 0) {
        return Exports<P>::kFn[LayoutIndex(s.layout)](src.v.data(), src.Step(), dst.v.data(), dst.Step(),
                                                      {src.w, src.h}, s.noise, s.kind, s.levels, buffer.data());
    }
    return rb::ReduceBits<P>({.src = src.v.data(),
                              .srcStep = src.Step(),
                              .dst = dst.v.data(),
                              .dstStep = dst.Step(),
                              .roi = {src.w, src.h},
                              .noise = s.noise,
                              .ditherKind = s.kind,
                              .levels = s.levels,
                              .layout = s.layout,
                              .buffer = buffer.data()},
                             static_cast<Isa>(isa));
}

// What the model gives for the same call; `dst` holds what was there before.
template <class P>
Samples<typename P::Dst> Model(const Samples<typename P::Src>& src, Samples<typename P::Dst> dst, const Setting& s) {
    using S = typename P::Src;
    using D = typename P::Dst;
    namespace m = reduce_model;
    const int channels = rb::LayoutChannels(s.layout), stride = rb::LayoutStride(s.layout);
    if (s.kind >= 1 && s.kind <= 3) {
        m::Diffusion<S, D>(src.v, dst.v, src.w, src.h, channels, stride, s.kind, s.levels, s.noise);
        return dst;
    }
    const int maxLevel = s.levels - 1;
    std::vector<uint16_t> index;
    std::vector<float> table;
    if (s.kind == 4 && s.noise) {
        index = m::IndexTable();
        table = m::ThresholdTable(m::R(float(-s.noise) * m::kHundredth), m::R(float(s.noise) * m::kHundredth));
    }
    const bool rounded = s.kind == 4 && s.noise && s.layout != rb::kLayoutC4 &&
                         (std::is_same_v<S, float> || (std::is_same_v<S, int16_t> && sizeof(D) == 1));
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            float thr = 0;
            if (s.kind == 4) {
                thr = s.noise ? m::R(m::R(table[m::NoiseIndex(index, x, y)] + m::Bayer(y, x)) *
                                     m::Types<S, D>::Step(maxLevel))
                              : m::OrderedThreshold<S, D>(maxLevel, x, y);
            }
            for (int c = 0; c < channels; ++c) {
                const size_t i = (size_t(y) * src.w + x) * stride + c;
                dst.v[i] = s.kind == 0 ? m::Plain<S, D>(src.v[i], s.levels)
                                       : m::Ordered<S, D>(src.v[i], maxLevel, thr, rounded);
            }
        }
    return dst;
}

// The first sample that differs, located.
template <class D>
::testing::AssertionResult SameSamples(const Samples<D>& got, const Samples<D>& want) {
    for (size_t i = 0; i < want.v.size(); ++i) {
        if (std::memcmp(&got.v[i], &want.v[i], sizeof(D)) != 0) {
            const size_t px = i / want.stride;
            return ::testing::AssertionFailure() << "pixel x " << px % want.w << " y " << px / want.w << " channel "
                                                 << i % want.stride << ": got " << +got.v[i] << ", expected "
                                                 << +want.v[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Sample values: random over the type, with a share of edge values (the
// ends of the range, level boundaries, and for floats NaN, infinities, huge
// values, signed zeros, denormals and the neighbours of 0, 1 and 2).
template <class T>
std::vector<T> EdgeValues() {
    if constexpr (std::is_same_v<T, float>) {
        const float inf = std::numeric_limits<float>::infinity();
        return {0.0f, -0.0f, 1.0f, 0.5f, 0.25f, 2.0f, -2.0f, 1.5f, -0.25f, -0.1f, 1e-8f, 1e10f, -1e10f,
                inf, -inf, std::nanf(""), -std::nanf(""), std::numeric_limits<float>::denorm_min(),
                std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f), std::nextafter(0.5f, 1.0f),
                std::nextafter(2.0f, 3.0f), std::nextafter(-2.0f, -3.0f), std::ldexp(1.0f, -23), 3e9f, -3e9f};
    } else {
        return {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0), T(1), T(-1),
                T(std::numeric_limits<T>::max() / 2), T(std::numeric_limits<T>::max() / 2 + 1)};
    }
}
template <class T>
T RandomSample(moxtest::Random& rng) {
    if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(rng.Int(-100000, 1100000)) * 1e-6f;  // -0.1 .. 1.1
    } else {
        return static_cast<T>(rng.Int(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
}
template <class T>
void FillSamples(Samples<T>& s, moxtest::Random& rng, int edgePercent = 10) {
    const std::vector<T> edges = EdgeValues<T>();
    for (T& v : s.v) v = rng.Int(0, 99) < edgePercent ? edges[rng.Int(0, int(edges.size()) - 1)] : RandomSample<T>(rng);
}

// Levels worth trying for a pair: the ends, small counts and odd ones.
template <class P>
std::vector<int> SomeLevels() {
    if constexpr (sizeof(typename P::Dst) == 1) return {2, 3, 4, 16, 42, 255, 256};
    else return {2, 3, 16, 42, 1000, 4097, 65535, 65536};
}

}  // namespace reduce_test
