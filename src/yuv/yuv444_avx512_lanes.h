// AVX-512 (F/BW/DQ/VL) helpers of the 4:4:4 RGB <-> YUV kernels: 16 pixels at a
// time, one 32-bit lane per pixel, each of the three samples in a vector,
// loaded and stored by the shared pixel I/O (common/pixel_io_avx512.h): n <= 16
// pixels, nothing outside them read or written. Include only from
// *_avx512.cpp files.
#pragma once

#include "common/require_avx512.h"

#include "common/pixel_io_avx512.h"

#include <cstdint>

namespace moxcc::avx512 {
namespace {

struct Lanes3 {
    __m512i a, b, c;  // samples in name order, 0..255 (or wider before a clamp)
};

inline __m512i Set(int32_t c) { return _mm512_set1_epi32(c); }
// x * c for lanes x within the signed 16-bit range (every operand here is):
// one vpmaddwd on the low words where c fits 16 bits too, else vpmulld.
inline __m512i Mul(__m512i x, int32_t c) {
    if (c >= -32768 && c <= 32767) return _mm512_madd_epi16(x, Set(c & 0xffff));
    return _mm512_mullo_epi32(x, Set(c));
}
inline __m512i Add(__m512i x, __m512i y) { return _mm512_add_epi32(x, y); }
inline __m512i Sub(__m512i x, __m512i y) { return _mm512_sub_epi32(x, y); }
inline __m512i AddC(__m512i x, int32_t c) { return _mm512_add_epi32(x, Set(c)); }
template <int k>
inline __m512i Sra(__m512i x) {
    return _mm512_srai_epi32(x, k);  // floor(x / 2^k)
}
// floor(x * c / 2^k), the product exact in 32 bits.
template <int k>
inline __m512i MulSra(__m512i x, int32_t c) {
    return Sra<k>(Mul(x, c));
}
inline __m512i Clamp255(__m512i x) { return _mm512_min_epi32(_mm512_max_epi32(x, _mm512_setzero_si512()), Set(255)); }

// The samples of 16 pixels of bytes in 32-bit lanes; stores keep each
// lane's low byte.
template <Layout kLayout>
using Io16 = PixelIo<kLayout, uint8_t, int32_t>;
template <Layout kLayout>
inline Lanes3 ToLanes(const typename Io16<kLayout>::Pixels& v) {
    return {v.c[0], v.c[1], v.c[2]};
}
template <Layout kLayout>
inline typename Io16<kLayout>::Pixels FromLanes(const Lanes3& v) {
    return {{v.a, v.b, v.c}};
}

inline Lanes3 LoadC3(const uint8_t* p, int n) { return ToLanes<Layout::kC3>(Io16<Layout::kC3>::Load(p, n)); }
// Four bytes per pixel; the fourth is ignored.
inline Lanes3 LoadAC4(const uint8_t* p, int n) { return ToLanes<Layout::kAC4>(Io16<Layout::kAC4>::Load(p, n)); }
inline Lanes3 LoadP3(const uint8_t* const* rows, int x, int n) {
    return ToLanes<Layout::kP3>(Io16<Layout::kP3>::Load({{rows[0] + x, rows[1] + x, rows[2] + x}}, n));
}
inline void StoreC3(uint8_t* p, int n, const Lanes3& v) { Io16<Layout::kC3>::Store(p, FromLanes<Layout::kC3>(v), n); }
// Four bytes per pixel, the fourth left as it was.
inline void StoreAC4(uint8_t* p, int n, const Lanes3& v) {
    Io16<Layout::kAC4>::Store<Fourth::kKeep>(p, FromLanes<Layout::kAC4>(v), n);
}
// Four bytes per pixel, the fourth written as `fourth`.
inline void StoreC4(uint8_t* p, int n, const Lanes3& v, uint8_t fourth) {
    Io16<Layout::kAC4>::Store<Fourth::kValue>(p, FromLanes<Layout::kAC4>(v), n, fourth);
}
inline void StorePlane(uint8_t* p, int n, __m512i v) { Io16<Layout::kC1>::Store(p, {{v}}, n); }
inline void StoreP3(uint8_t* const* rows, int x, int n, const Lanes3& v) {
    Io16<Layout::kP3>::Store({{rows[0] + x, rows[1] + x, rows[2] + x}}, FromLanes<Layout::kP3>(v), n);
}

// Converts columns [x0, x1) in blocks of 16 (the last one masked):
// store(x, n, Form(load(x, n))).
template <auto Form, class Load, class Store>
inline void VectorSpan(int x0, int x1, Load load, Store store) {
    for (int x = x0, n; x < x1; x += n) {  // x never passes x1: no overflow near INT_MAX
        n = x1 - x < 16 ? x1 - x : 16;
        store(x, n, Form(load(x, n)));
    }
}

// The usual row layouts as load and store callables for VectorSpan.
struct InC3 {
    const uint8_t* row;
    Lanes3 operator()(int x, int n) const { return LoadC3(row + static_cast<ptrdiff_t>(x) * 3, n); }
};
struct InAC4 {
    const uint8_t* row;
    Lanes3 operator()(int x, int n) const { return LoadAC4(row + static_cast<ptrdiff_t>(x) * 4, n); }
};
struct InP3 {
    const uint8_t* const* rows;
    Lanes3 operator()(int x, int n) const { return LoadP3(rows, x, n); }
};
struct OutC3 {
    uint8_t* row;
    void operator()(int x, int n, const Lanes3& v) const { StoreC3(row + static_cast<ptrdiff_t>(x) * 3, n, v); }
};
struct OutAC4 {
    uint8_t* row;
    void operator()(int x, int n, const Lanes3& v) const { StoreAC4(row + static_cast<ptrdiff_t>(x) * 4, n, v); }
};
struct OutC4 {
    uint8_t* row;
    uint8_t fourth;
    void operator()(int x, int n, const Lanes3& v) const {
        StoreC4(row + static_cast<ptrdiff_t>(x) * 4, n, v, fourth);
    }
};
struct OutP3 {
    uint8_t* const* rows;
    void operator()(int x, int n, const Lanes3& v) const { StoreP3(rows, x, n, v); }
};

}  // namespace
}  // namespace moxcc::avx512
