// YUV 4:4:4 -> RGB AVX-512 kernels (F/BW/DQ/VL): the forms of
// yuv444_to_rgb_forms.h, 16 pixels per block in 32-bit lanes (the halved
// form of the planar source: 64 in 16-bit lanes), each column in the form
// the split assigns it; the same bytes as the base kernels.
#include "yuv/yuv444_to_rgb_forms.h"
#include "yuv/yuv444_avx512_lanes.h"

namespace moxcc::avx512 {

namespace {

using namespace yuv;
using namespace yuv::dec444;

// u = U - 128 and v = V - 128 from the loaded lanes.
struct Centred {
    __m512i y, u, v;
};
inline Centred Centre(const Lanes3& p) { return {p.a, AddC(p.b, -128), AddC(p.c, -128)}; }

template <int32_t kRG>
inline Lanes3 Q16FormV(const Lanes3& p) {
    const Centred c = Centre(p);
    const __m512i y16 = _mm512_slli_epi32(c.y, 16);
    const __m512i r = AddC(Add(y16, Mul(c.v, kQ16InvVR)), kDecRound);
    const __m512i g = AddC(Sub(Sub(y16, Mul(c.u, kQ16InvUG)), Mul(c.v, kQ16InvVG)), kRG);
    const __m512i b = AddC(Add(y16, Mul(c.u, kQ16InvUB)), kDecRound);
    return {Clamp255(Sra<16>(r)), Clamp255(Sra<16>(g)), Clamp255(Sra<16>(b))};
}
inline Lanes3 Q16MixedV(const Lanes3& p) { return Q16FormV<0>(p); }
inline Lanes3 Q16RoundedV(const Lanes3& p) { return Q16FormV<kDecRound>(p); }

inline Lanes3 Q16ReducedTruncatedV(const Lanes3& p) {
    const Centred c = Centre(p);
    const __m512i y16 = _mm512_slli_epi32(c.y, 16);
    const __m512i r = Add(y16, Mul(c.v, kQ16InvVRReduced));
    const __m512i g = Sub(Sub(y16, Mul(c.u, kQ16InvUGReduced)), Mul(c.v, kQ16InvVGReduced));
    const __m512i b = Add(y16, Mul(c.u, kQ16InvUBReduced));
    return {Clamp255(Sra<16>(r)), Clamp255(Sra<16>(g)), Clamp255(Sra<16>(b))};
}

inline Lanes3 Q13PixelV(const Lanes3& p) {
    const Centred c = Centre(p);
    const __m512i g = Add(Add(c.y, MulSra<13>(c.u, -kQ13InvUG)), MulSra<13>(c.v, -kQ13InvVG));
    return {Clamp255(Add(c.y, MulSra<13>(c.v, kQ13InvVR))), Clamp255(g),
            Clamp255(Add(c.y, MulSra<13>(c.u, kQ13InvUB)))};
}

inline Lanes3 EighthStepV(const Lanes3& p) {
    const Centred c = Centre(p);
    const __m512i y8 = AddC(_mm512_slli_epi32(c.y, 3), 4);
    const __m512i r = Add(y8, MulSra<9>(c.v, kQ12InvVR));
    const __m512i g = Sub(Sub(y8, MulSra<9>(c.v, kQ12InvVG)), MulSra<9>(c.u, kQ12InvUG));
    const __m512i b = Add(y8, MulSra<9>(c.u, kQ12InvUB));
    return {Clamp255(Sra<3>(r)), Clamp255(Sra<3>(g)), Clamp255(Sra<3>(b))};
}

inline Lanes3 ByteDotV(const Lanes3& p) {
    const __m512i y64 = Mul(p.a, kByteY);
    const __m512i r = AddC(Add(y64, Mul(p.c, kByteVR)), kByteAccR);
    const __m512i g0 = AddC(Sub(Sub(y64, Mul(p.b, kByteUG)), Mul(p.c, kByteVG)), kByteAccG);
    const __m512i g = Add(_mm512_slli_epi32(g0, 10), Add(Mul(p.b, kByteFineGU), Mul(p.c, kByteFineGV)));
    const __m512i b0 = AddC(Add(y64, Mul(p.b, kByteUB)), kByteAccB);
    const __m512i b = Add(_mm512_slli_epi32(b0, 10), Add(Mul(p.b, kByteFineBU), Mul(p.c, kByteFineBV)));
    return {Clamp255(Sra<6>(r)), Clamp255(Sra<16>(g)), Clamp255(Sra<16>(b))};
}

#include "yuv/halved_c3_avx512.inc"


// The halved form on the 16-pixel blocks in 64-pixel steps of 16-bit lanes,
// the reduced truncated Q16 form on the rest.
template <LineStore K>
void P3C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    halved::Row444<K>(src, dst[0], P3C3Split(w),
                      halved::Set(kQ13InvVRReduced, kQ13InvUGReduced, kQ13InvVGReduced, kQ13InvUBReduced));
    YUVToRGB_P3C3Tail(src, dst[0], w);
}

}  // namespace

void YUVToRGB_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    VectorSpan<Q16MixedV>(0, w, InAC4{src[0]}, OutAC4{dst[0]});
}

void YUVToRGB_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    const int split = C3Split(w);
    VectorSpan<Q13PixelV>(0, split, InC3{src[0]}, OutC3{dst[0]});
    VectorSpan<Q16MixedV>(split, w, InC3{src[0]}, OutC3{dst[0]});
}

void YUVToRGB_P3C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    P3C3Row<LineStore::kAligned>(src, dst, w);
}
void YUVToRGB_P3C3RowStreaming(const uint8_t* const* src, uint8_t* const* dst, int w) {
    P3C3Row<LineStore::kStreaming>(src, dst, w);
}
void YUVToRGB_P3C3Tail(const uint8_t* const* src, uint8_t* dst, int w) {
    VectorSpan<Q16ReducedTruncatedV>(P3C3Split(w), w, InP3{src}, OutC3{dst});
}

namespace {

// The bytes of four blocks of 16 pixels (32-bit lanes, 0..255) in pixel
// order: the packs leave dword 4k + b holding pixels 4k..4k+3 of block b.
inline __m512i PackBlocks(const __m512i (&b)[4]) {
    const __m512i bytes = _mm512_packus_epi16(_mm512_packus_epi32(b[0], b[1]), _mm512_packus_epi32(b[2], b[3]));
    return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), bytes);
}

// 64 pixels a step, four blocks of 16 in 32-bit lanes packed to one vector
// per plane; with the planes at one offset from a line, a head step brings
// them to lines and every whole step stores three whole lines (kind K).
template <LineStore K>
void P3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    using Plane = PixelIo<Layout::kC1, uint8_t>;
    const int head = PlanesToLine<3>(dst);
    LineSteps<64>(0, w, head >= 0 ? head : 0, [&](ptrdiff_t at, int n) {
        const int x = static_cast<int>(at);
        __m512i r[4], g[4], b[4];
        for (int k = 0; k < 4; ++k) {
            const int m = n - 16 * k < 0 ? 0 : n - 16 * k < 16 ? n - 16 * k : 16;
            const Lanes3 v = Q16ReducedTruncatedV(LoadP3(src, x + 16 * k, m));
            r[k] = v.a, g[k] = v.b, b[k] = v.c;
        }
        const __m512i out[3] = {PackBlocks(r), PackBlocks(g), PackBlocks(b)};
        for (int c = 0; c < 3; ++c) {
            if (head >= 0 && n == 64) Plane::StoreLines<K>(dst[c] + at, {{out[c]}});
            else Plane::Store(dst[c] + at, {{out[c]}}, n);
        }
    });
}

}  // namespace

void YUVToRGB_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w) { P3Row<LineStore::kAligned>(src, dst, w); }
void YUVToRGB_P3RowStreaming(const uint8_t* const* src, uint8_t* const* dst, int w) {
    P3Row<LineStore::kStreaming>(src, dst, w);
}

namespace {

// The block columns after a head step that brings a destination of
// four-byte pixels to a line (PixelsToLine), so every whole block of 16
// stores one whole line (kind K); the last columns in their own form.
template <LineStore K>
void C3C4Row(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha) {
    const int split = C3C4Split(w);
    const int head = PixelsToLine<4>(dst[0]);
    const InC3 in{src[0]};
    const OutC4 out{dst[0], alpha};
    LineSteps<16>(0, split, head >= 0 ? head : 0, [&](ptrdiff_t at, int n) {
        const int x = static_cast<int>(at);
        const Lanes3 v = EighthStepV(in(x, n));
        if (head >= 0 && n == 16) {
            Io16<Layout::kAC4>::StoreLines<K, Fourth::kValue>(dst[0] + 4 * at, FromLanes<Layout::kAC4>(v), alpha);
        } else {
            out(x, n, v);
        }
    });
    VectorSpan<Q16RoundedV>(split, w, in, out);
}

}  // namespace

void YUVToRGB_C3C4Row(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha) {
    C3C4Row<LineStore::kAligned>(src, dst, w, alpha);
}
void YUVToRGB_C3C4RowStreaming(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha) {
    C3C4Row<LineStore::kStreaming>(src, dst, w, alpha);
}

void YUVToRGB_AC4Image_VBMI(const Image<In1, Out1>& img) {
    ForEachRow(img.height, img.src, img.dst, [w = img.width](const auto& s, const auto& d) {
        VectorSpan<ByteDotV>(0, w, InAC4{s[0]}, OutC4{d[0], 0});
    });
}

void YUVToRGB_C3Image_VBMI(const Image<In1, Out1>& img) {
    ForEachRow(img.height, img.src, img.dst,
               [w = img.width](const auto& s, const auto& d) { VectorSpan<ByteDotV>(0, w, InC3{s[0]}, OutC3{d[0]}); });
}

}  // namespace moxcc::avx512
