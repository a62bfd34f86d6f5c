// What the 4:4:4 RGB <-> YUV families share: the column split by blocks, the
// walk over the rows of up to four planes that share one step, the per-pixel
// base loop, and the driver shape of the exports with a VBMI path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/features.h"
#include "frame/isa.h"

namespace moxcc::yuv {

namespace {

constexpr uint8_t U8(int32_t v) { return static_cast<uint8_t>(v); }

// The columns covered by whole blocks of `block` pixels: 16 floor(w / 16), ...
constexpr int BlockColumns(int w, int block) { return w / block * block; }

}  // namespace

// The planes of one side of a conversion (one plane for interleaved data),
// row 0 first; row r starts at plane + r * step, the step signed.
template <class T>
struct Planes {
    T* plane[4];
    int count;
    ptrdiff_t step;
};
using SrcPlanes = Planes<const uint8_t>;
using DstPlanes = Planes<uint8_t>;

// A row kernel: row pointers of the source and destination planes, width.
using RowKernel = void (*)(const uint8_t* const* src, uint8_t* const* dst, int w);
// A whole-image kernel.
using ImageKernel = void (*)(const SrcPlanes& src, const DstPlanes& dst, int w, int h);

namespace {

// Calls fn(srcRows, dstRows) for rows 0..h-1 in order.
template <class Fn>
void ForEachRow(const SrcPlanes& src, const DstPlanes& dst, int h, Fn&& fn) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* s[4] = {};
        uint8_t* d[4] = {};
        for (int i = 0; i < src.count; ++i) s[i] = src.plane[i] + static_cast<ptrdiff_t>(y) * src.step;
        for (int i = 0; i < dst.count; ++i) d[i] = dst.plane[i] + static_cast<ptrdiff_t>(y) * dst.step;
        fn(s, d);
    }
}

// One interleaved image as the planes of a side.
inline SrcPlanes OneSrc(const uint8_t* p, int step) { return {{p}, 1, step}; }
inline DstPlanes OneDst(uint8_t* p, int step) { return {{p}, 1, step}; }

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

inline void ForEachRow(RowKernel kernel, const SrcPlanes& src, const DstPlanes& dst, int w, int h) {
    ForEachRow(src, dst, h, [&](const uint8_t* const* s, uint8_t* const* d) { kernel(s, d, w); });
}

// The kernels of a driver with a VBMI path: image kernels of the VBMI forms
// for each kernel set, row kernels of the generic forms.
struct VbmiPathKernels {
    ImageKernel vbmiBase, vbmiAvx512, vbmiAvx512Vbmi;
    RowKernel genericBase, genericAvx512;
};

// Forms: the core library's VBMI answer, asked once for the call, picks the
// VBMI or generic forms. Code: `isa` picks the kernels that compute them.
inline void VbmiOrGenericRows(const VbmiPathKernels& k, const SrcPlanes& src, const DstPlanes& dst, int w, int h,
                              Isa isa) {
    if (AskVbmi()) {
        Pick(isa, k.vbmiBase, k.vbmiAvx512, k.vbmiAvx512Vbmi)(src, dst, w, h);
    } else {
        ForEachRow(Pick(isa, k.genericBase, k.genericAvx512), src, dst, w, h);
    }
}

inline bool BadRoi(int w, int h) { return w < 1 || h < 1; }

}  // namespace
}  // namespace moxcc::yuv
