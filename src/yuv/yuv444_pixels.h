// What the 4:4:4 RGB <-> YUV families share: the side types of their layouts
// and the base kernels' per-pixel access (the three converted samples of an
// interleaved or planar row) and loop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/plane.h"

namespace moxcc::yuv {

// One interleaved plane, or three or four planes sharing one step.
using In1 = SrcSide<uint8_t, 1>;
using In3 = SrcSide<uint8_t, 3>;
using Out1 = DstSide<uint8_t, 1>;
using Out3 = DstSide<uint8_t, 3>;
using Out4 = DstSide<uint8_t, 4>;

// A whole-image kernel from interleaved pixels to interleaved pixels.
using InterleavedImageKernel = void (*)(const Image<In1, Out1>& img);

namespace {

constexpr uint8_t U8(int32_t v) { return static_cast<uint8_t>(v); }

// Base access to the three converted samples of pixel x, in name order.
struct Sample3 {
    int32_t a, b, c;
};
template <int kStride>  // bytes per pixel of an interleaved row
struct ReadInterleaved {
    const uint8_t* row;
    Sample3 operator()(int x) const {
        const uint8_t* p = row + static_cast<ptrdiff_t>(x) * kStride;
        return {p[0], p[1], p[2]};
    }
};
struct ReadPlanar {
    const uint8_t* const* rows;
    Sample3 operator()(int x) const { return {rows[0][x], rows[1][x], rows[2][x]}; }
};
// Writes the three samples; the fourth byte of a four-byte pixel is left alone.
template <int kStride>
struct WriteInterleaved {
    uint8_t* row;
    template <class T>
    void operator()(int x, const T& t) const {
        const auto [a, b, c] = t;
        uint8_t* p = row + static_cast<ptrdiff_t>(x) * kStride;
        p[0] = a, p[1] = b, p[2] = c;
    }
};
// Writes a four-byte pixel whose fourth byte is `fourth`.
struct WriteWithFourth {
    uint8_t* row;
    uint8_t fourth;
    template <class T>
    void operator()(int x, const T& t) const {
        WriteInterleaved<4>{row}(x, t);
        row[static_cast<ptrdiff_t>(x) * 4 + 3] = fourth;
    }
};
struct WritePlanar {
    uint8_t* const* rows;
    template <class T>
    void operator()(int x, const T& t) const {
        const auto [a, b, c] = t;
        rows[0][x] = a, rows[1][x] = b, rows[2][x] = c;
    }
};

// Converts columns [x0, x1) one pixel at a time by `Form`.
template <auto Form, class Read, class Write>
void PixelSpan(int x0, int x1, Read read, Write write) {
    for (int x = x0; x < x1; ++x) {
        const Sample3 s = read(x);
        write(x, Form(s.a, s.b, s.c));
    }
}

}  // namespace
}  // namespace moxcc::yuv
