// A model of the bit-depth reduction, written apart from the library's
// forms: single precision with every intermediate rounded on its own (R()
// hides each value from the optimiser, so no multiply-add can be contracted
// whatever the flags), constants derived from their fractions, the noise
// generator from its recurrence. Tests compare the exports with it.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace reduce_model {

// A single-precision value as rounded: an opaque barrier per operation.
inline float R(float x) {
    asm volatile("" : "+x"(x));
    return x;
}
inline int32_t Trunc(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }  // cvttss2si, 0x80000000 out of range
inline float Fma(float a, float b, float c) { return R(std::fmaf(R(a), R(b), R(c))); }

// The constants: the nearest single-precision values of their fractions,
// rounded when the test program starts (round to nearest), whatever mode a
// test sets later.
inline const float c255 = static_cast<float>(1.0 / 255.0);
inline const float c65535 = static_cast<float>(1.0 / 65535.0);
inline const float c42 = static_cast<float>(1.0 / 42.0), c48 = static_cast<float>(1.0 / 48.0);
inline const std::vector<float> kBayer = [] {
    const int b[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    std::vector<float> t(16);
    for (int i = 0; i < 16; ++i) t[i] = static_cast<float>(b[i] / 15.0);
    return t;
}();
inline float Bayer(int i, int j) { return kBayer[(i & 3) * 4 + (j & 3)]; }

// ------------------------------------------------------------ type pairs
template <class S, class D>
struct Types {
    static constexpr bool kFloat = std::is_same_v<S, float>;
    static constexpr bool kSigned = std::is_same_v<S, int16_t>;
    static constexpr int kDstMax = sizeof(D) == 1 ? 255 : 65535;
    static constexpr int kDstOffset = std::is_same_v<D, int16_t> ? -32768 : 0;
    static constexpr bool kHighByte = sizeof(D) == 1 && sizeof(S) == 2;
    static constexpr int kMaxLevels = sizeof(D) == 1 ? 256 : 65536;
    static float RangeTop() { return kFloat ? 1.0f : sizeof(S) == 1 ? 255.0f : 65535.0f; }
    static float Working(S s) { return kSigned ? static_cast<float>(int32_t(s) + 32768) : static_cast<float>(s); }
    // Float samples at or beyond +-2 count as +-2, NaN as -2 (kinds 0 and 4).
    static float Clamped(float v) { return std::isnan(v) ? -2.0f : v < -2.0f ? -2.0f : v > 2.0f ? 2.0f : v; }
    static D Out(int32_t code) { return static_cast<D>(std::clamp(code, 0, kDstMax) + kDstOffset); }
    // levelStep and levelStepInv of the ordered dither and error diffusion.
    static float Step(int maxLevel) { return R(RangeTop() / static_cast<float>(maxLevel)); }
    static float Inv(int maxLevel) {
        const float r = kFloat ? 1.0f : sizeof(S) == 1 ? c255 : c65535;
        return R(static_cast<float>(maxLevel) * r);
    }
};

// ------------------------------------------------------------------ plain
template <class S, class D>
D Plain(S x, int levels) {
    using T = Types<S, D>;
    float t;
    if constexpr (T::kFloat) t = T::Clamped(x);
    else t = R(T::Working(x) * (sizeof(S) == 1 ? c255 : c65535));
    const float lf = static_cast<float>(levels - 1), inv = R(1.0f / lf), half = R(inv * 0.5f);
    const int32_t k = Trunc(R(lf * t));
    float q = R(inv * static_cast<float>(k));
    if (R(t - q) > half) q = R(q + inv);
    return T::Out(Trunc(R(q * static_cast<float>(T::kDstMax))));
}

// ---------------------------------------------------------------- ordered
// One sample against the threshold thr; `rounded` for the noise kernels of
// 16s8u and float sources outside C4.
template <class S, class D>
D Ordered(S s, int maxLevel, float thr, bool rounded) {
    using T = Types<S, D>;
    const float v = T::kFloat ? T::Clamped(static_cast<float>(s)) : T::Working(s);
    const float step = T::Step(maxLevel), inv = T::Inv(maxLevel);
    const float q = R(static_cast<float>(Trunc(R(v * inv))) * step);
    const float d = R(v - q);
    const float r = d > thr ? R(q + step) : q;
    int32_t c;
    if constexpr (T::kFloat) c = Trunc(rounded ? Fma(r, float(T::kDstMax), 0.5f) : R(r * float(T::kDstMax)));
    else if constexpr (T::kHighByte) c = Trunc(rounded ? R(r + 0.5f) : r) >> 8;
    else c = Trunc(r);
    return T::Out(c);
}
template <class S, class D>
float OrderedThreshold(int maxLevel, int64_t x, int64_t y) {
    return R(Types<S, D>::Step(maxLevel) * Bayer(int(y & 3), int(x & 3)));
}

// ---------------------------------------------------------- noise tables
// The generator from its recurrence: subtract-with-borrow plus a linear
// congruential word, scaled by one fused multiply-add in double.
struct Generator {
    uint32_t lcg = 1131199209, s1 = 0, s2 = 1013904243, s3 = 924302730, borrow = ~0u;
    double mean, scale;
    Generator(double sum, double diff) : mean(sum * 0.5), scale(diff * std::ldexp(1.0, -32)) {}
    double Next() {
        uint32_t t = s2 - s3 + borrow;
        borrow = int32_t(t) < 0 ? ~0u : 0u;
        if (borrow) t -= 18;
        s3 = s2, s2 = s1, s1 = t;
        lcg = lcg * 69069u + 1013904243u;
        return std::fma(scale, double(int32_t(lcg + t)), mean);
    }
};
inline std::vector<uint16_t> IndexTable() {
    Generator g(1024.0, 1024.0);
    std::vector<uint16_t> t(1024);
    for (auto& v : t) v = static_cast<uint16_t>(std::lrint(g.Next()));
    return t;
}
inline std::vector<float> ThresholdTable(float low, float high) {
    Generator g(double(R(low + high)), double(R(high - low)));
    std::vector<float> t(1024);
    for (auto& v : t) v = static_cast<float>(g.Next());
    return t;
}
inline const float kHundredth = static_cast<float>(0.01);
inline int NoiseIndex(const std::vector<uint16_t>& index, int64_t x, int64_t y) {
    return static_cast<int>((uint32_t(index[x & 1023]) + uint32_t(2 * y) + uint32_t(x)) & 1023u);
}

// ------------------------------------------------------- error diffusion
// A whole call: `src` and `dst` interleaved, `channels` dithered of
// `stride` samples a pixel, w x h pixels. `passedTop` counts the codes
// above the top before their saturation.
template <class S, class D>
void Diffusion(const std::vector<S>& src, std::vector<D>& dst, int w, int h, int channels, int stride, int kind,
               int levels, int noise, int* passedTop = nullptr) {
    using T = Types<S, D>;
    const int maxLevel = levels - 1;
    const float step = T::Step(maxLevel), inv = T::Inv(maxLevel), half = R(step * 0.5f);
    const bool fs = kind == 1;
    const float top = T::RangeTop(), floor = T::kFloat && fs ? std::ldexp(1.0f, -23) : 0.0f;
    const float mult = fs ? 0.0625f : kind == 3 ? c42 : c48;
    std::vector<uint16_t> index;
    std::vector<float> thresholds;
    if (noise) {
        const float f = R(step * kHundredth);
        index = IndexTable();
        thresholds = ThresholdTable(R(f * float(50 - noise)), R(f * float(50 + noise)));
    }
    const int g = fs ? 1 : 2;
    std::vector<std::vector<float>> rows(fs ? 2 : 3, std::vector<float>(w + 2 * g, 0.0f));
    // Roles as indices into rows: [above2,] above, current.
    std::vector<int> role = fs ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2};
    // Pull weights: row y-2, y-1 at x-2..x+2, row y at x-2, x-1.
    const float fsAbove[3] = {1, 5, 3};
    const float jjn[3][5] = {{1, 3, 5, 3, 1}, {3, 5, 7, 5, 3}, {5, 7, 0, 0, 0}};
    const float stucki[3][5] = {{1, 2, 4, 2, 1}, {2, 4, 8, 4, 2}, {4, 8, 0, 0, 0}};
    const auto& wt = kind == 3 ? stucki : jjn;
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto e = [&](int r, int dx) { return rows[role[r]][x + dx + g]; };
                float sum;
                if (fs) {
                    sum = R(fsAbove[0] * e(0, -1));
                    sum = R(sum + R(fsAbove[1] * e(0, 0)));
                    sum = R(sum + R(fsAbove[2] * e(0, 1)));
                    sum = R(sum + R(7.0f * e(1, -1)));
                } else {
                    bool first = true;
                    sum = 0.0f;
                    for (int r = 0; r < 2; ++r)
                        for (int dx = -2; dx <= 2; ++dx) {
                            const float p = R(wt[r][dx + 2] * e(r, dx));
                            sum = first ? p : R(sum + p);
                            first = false;
                        }
                    sum = R(sum + R(wt[2][0] * e(2, -2)));
                    sum = R(sum + R(wt[2][1] * e(2, -1)));
                }
                const size_t at = (size_t(y) * w + x) * stride + c;
                float s;
                if constexpr (T::kFloat) s = src[at];
                else s = T::Working(src[at]);
                const float v = R(s + R(sum * mult));
                float err = 0;
                int32_t code;
                if (v >= top) {
                    code = T::kDstMax;
                } else if (!(v >= floor)) {
                    code = 0;
                } else {
                    float q = R(static_cast<float>(Trunc(R(v * inv))) * step);
                    const float thr = noise ? thresholds[NoiseIndex(index, x, y)] : half;
                    if (R(v - q) > thr) q = R(q + step);
                    err = R(v - q);
                    if constexpr (T::kFloat) code = Trunc(fs ? Fma(q, float(T::kDstMax), 0.5f) : R(q * float(T::kDstMax)));
                    else if constexpr (T::kHighByte) code = Trunc(fs && T::kSigned ? R(q + 0.5f) : q) >> 8;
                    else code = Trunc(q);
                    if (passedTop && code > T::kDstMax) ++*passedTop;
                }
                rows[role[fs ? 1 : 2]][x + g] = err;
                dst[at] = T::Out(code);
            }
            if (fs) {
                std::swap(role[0], role[1]);
            } else {
                const int oldest = role[0];
                role[0] = role[1], role[1] = role[2], role[2] = oldest;
            }
        }
    }
}

// ------------------------------------------------------------- one bit
// Stucki in integers, bits of every row (x from 0).
inline std::vector<std::vector<bool>> OneBitStucki(const std::vector<uint8_t>& src, int w, int h, int threshold) {
    std::vector<std::vector<int32_t>> e(3, std::vector<int32_t>(w + 4, 0));
    int cur = 2, prev = 1, prev2 = 0;
    std::vector<std::vector<bool>> bits(h, std::vector<bool>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto E = [&](int r, int dx) { return e[r][x + 2 + dx]; };
            const int32_t s = 8 * (E(cur, -1) + E(prev, 0)) +
                              4 * (E(cur, -2) + E(prev, -1) + E(prev, 1) + E(prev2, 0)) +
                              2 * (E(prev, -2) + E(prev, 2) + E(prev2, -1) + E(prev2, 1)) + E(prev2, -2) + E(prev2, 2);
            const int32_t acc = src[size_t(y) * w + x] * 8192 + 23 * s;
            const bool on = acc > threshold * 8192;
            e[cur][x + 2] = (acc >> 10) - (on ? 2047 : 0);
            bits[y][x] = on;
        }
        const int old = prev2;
        prev2 = prev, prev = cur, cur = old;
    }
    return bits;
}

}  // namespace reduce_model
