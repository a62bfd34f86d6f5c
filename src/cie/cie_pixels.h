// The per-pixel loops of the CIE base kernels (and of the vector kernels'
// scalar paths): three samples read from an interleaved row, a form applied,
// three samples written, the fourth written as 0 or left alone.
//
// Order of reads and writes, which shows when a source and a destination
// overlap:
//   PixelSpan   pixel by pixel: the three samples of a pixel are read before
//               any of its results is written;
//   BlockSpan   blocks of kBlock pixels: every sample of a block is read
//               before any result of the block is written (the last, shorter
//               block likewise), as a vector kernel's block does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace moxcc::cie {

enum class AlphaOut {
    kKeep,  // the fourth destination sample is not written
    kZero,  // it is written as 0
};

template <class T>
using Samples3 = std::array<T, 3>;

namespace {

// Samples are copied as bytes: the exports that take byte steps as they are
// accept rows that do not start on a multiple of the sample size (a float
// step of 13 bytes).
template <int kCh, class S>
inline Samples3<S> ReadPixel(const S* row, int64_t x) {
    Samples3<S> v;
    std::memcpy(v.data(), row + x * kCh, sizeof v);
    return v;
}

template <int kCh, AlphaOut kAlpha, class D>
inline void WritePixel(D* row, int64_t x, const Samples3<D>& v) {
    D* p = row + x * kCh;
    std::memcpy(p, v.data(), sizeof v);
    if constexpr (kCh == 4 && kAlpha == AlphaOut::kZero) {
        const D zero{0};
        std::memcpy(p + 3, &zero, sizeof zero);
    }
}

// Three samples in R, G, B order from or to memory order (BGR: B first).
template <bool kBgr, class T>
constexpr Samples3<T> Ordered(T a, T b, T c) {
    if constexpr (kBgr) {
        return {c, b, a};
    } else {
        return {a, b, c};
    }
}

// Pixels [x0, x1), one at a time: dst = form(src samples).
template <int kSrcCh, int kDstCh, AlphaOut kAlpha, class S, class D, class Form>
inline void PixelSpan(const S* src, D* dst, int64_t x0, int64_t x1, Form&& form) {
    for (int64_t x = x0; x < x1; ++x) {
        const Samples3<S> s = ReadPixel<kSrcCh>(src, x);
        WritePixel<kDstCh, kAlpha>(dst, x, form(s[0], s[1], s[2]));
    }
}

// Pixels [x0, x1) in blocks of kBlock (the last one shorter), each block read
// whole before it is written.
template <int kBlock, int kSrcCh, int kDstCh, AlphaOut kAlpha, class S, class D, class Form>
inline void BlockSpan(const S* src, D* dst, int64_t x0, int64_t x1, Form&& form) {
    for (int64_t b = x0; b < x1; b += kBlock) {
        const int n = static_cast<int>(x1 - b < kBlock ? x1 - b : kBlock);
        Samples3<S> in[kBlock];
        for (int i = 0; i < n; ++i) in[i] = ReadPixel<kSrcCh>(src, b + i);
        for (int i = 0; i < n; ++i) WritePixel<kDstCh, kAlpha>(dst, b + i, form(in[i][0], in[i][1], in[i][2]));
    }
}

}  // namespace
}  // namespace moxcc::cie
