// YUV 4:4:4 -> RGB AVX-512 kernels (F/BW/DQ/VL): the forms of
// yuv444_to_rgb_forms.h, 16 pixels per block in 32-bit lanes (the halved
// form of the planar source, the planar destination's and the four-byte
// destination's block columns: 64 in 16-bit lanes), each column in the form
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

// The reduced truncated Q16 form in 16-bit lanes, 64 pixels a step. The whole
// multiples of 65536 in the constants leave the floors (74710 = 65536 + 9174,
// 133168 = 2 * 65536 + 2096, -38075 = 27461 - 65536):
//   R = Y + v + floor(9174 v / 65536),  B = Y + 2 u + floor(2096 u / 65536),
//   G = Y - v + floor((27461 v - 25820 u) / 65536),
// R's and B's floor a signed high-half multiply, G's one 32-bit dot product
// of the (u, v) word pairs; the unsigned-saturating pack is the clamp.
namespace q16w {

constexpr int32_t kR = kQ16InvVRReduced - 65536, kB = kQ16InvUBReduced - 2 * 65536;
constexpr int32_t kGu = -kQ16InvUGReduced, kGv = 65536 - kQ16InvVGReduced;
static_assert(kR >= 0 && kR < 32768 && kB >= 0 && kB < 32768 && kGu > -32768 && kGv >= 0 && kGv < 32768);

MOXCC_PIO_INLINE __m512i K(int32_t c) { return _mm512_set1_epi16(static_cast<int16_t>(c)); }
MOXCC_PIO_INLINE __m512i Lo(__m512i b) { return _mm512_unpacklo_epi8(b, _mm512_setzero_si512()); }
MOXCC_PIO_INLINE __m512i Hi(__m512i b) { return _mm512_unpackhi_epi8(b, _mm512_setzero_si512()); }

struct Words {
    __m512i r, g, b;
};
// R, G, B words from Y words and centred u, v words (any one lane order).
MOXCC_PIO_INLINE Words Form(__m512i y, __m512i u, __m512i v) {
    const __m512i gw = _mm512_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(kGu) | uint32_t{kGv} << 16));
    const auto dot = [&](__m512i uv) MOXCC_PIO_LAMBDA { return _mm512_srai_epi32(_mm512_madd_epi16(uv, gw), 16); };
    const __m512i t = _mm512_packs_epi32(dot(_mm512_unpacklo_epi16(u, v)), dot(_mm512_unpackhi_epi16(u, v)));
    return {_mm512_add_epi16(_mm512_add_epi16(y, v), _mm512_mulhi_epi16(v, K(kR))),
            _mm512_add_epi16(_mm512_sub_epi16(y, v), t),
            _mm512_add_epi16(_mm512_add_epi16(y, _mm512_add_epi16(u, u)), _mm512_mulhi_epi16(u, K(kB)))};
}

// R, G, B bytes of 64 pixels from their Y, U, V bytes, in order.
MOXCC_PIO_INLINE void Convert(__m512i y, __m512i u, __m512i v, __m512i out[3]) {
    const __m512i k128 = K(128);
    const Words lo = Form(Lo(y), _mm512_sub_epi16(Lo(u), k128), _mm512_sub_epi16(Lo(v), k128));
    const Words hi = Form(Hi(y), _mm512_sub_epi16(Hi(u), k128), _mm512_sub_epi16(Hi(v), k128));
    out[0] = _mm512_packus_epi16(lo.r, hi.r);
    out[1] = _mm512_packus_epi16(lo.g, hi.g);
    out[2] = _mm512_packus_epi16(lo.b, hi.b);
}

}  // namespace q16w

// With the planes at one offset from a line, a head step brings them to
// lines and every whole step stores three whole lines (kind K).
template <LineStore K>
void P3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    using Plane = PixelIo<Layout::kC1, uint8_t>;
    const int head = PlanesToLine<3>(dst);
    LineSteps<64>(0, w, head >= 0 ? head : 0, [&](ptrdiff_t x, int n) {
        __m512i out[3];
        q16w::Convert(Plane::Load(src[0] + x, n).c[0], Plane::Load(src[1] + x, n).c[0], Plane::Load(src[2] + x, n).c[0],
                      out);
        for (int c = 0; c < 3; ++c) {
            if (head >= 0 && n == 64) Plane::StoreLines<K>(dst[c] + x, {{out[c]}});
            else Plane::Store(dst[c] + x, {{out[c]}}, n);
        }
    });
}

}  // namespace

void YUVToRGB_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w) { P3Row<LineStore::kAligned>(src, dst, w); }
void YUVToRGB_P3RowStreaming(const uint8_t* const* src, uint8_t* const* dst, int w) {
    P3Row<LineStore::kStreaming>(src, dst, w);
}

namespace {

// The eighth-step form in 16-bit lanes, 64 pixels a step: every product
// floor(c x / 512) = mulhi(x << 7, c), exactly (all four constants lie below
// 2^15); the unsigned-saturating pack is the clamp.
namespace eighth16 {

MOXCC_PIO_INLINE __m512i K(int32_t c) { return _mm512_set1_epi16(static_cast<int16_t>(c)); }

// R, G, B words from 8 Y + 4 and the chroma words u << 7, v << 7.
MOXCC_PIO_INLINE void Form(__m512i y8, __m512i u7, __m512i v7, __m512i& r, __m512i& g, __m512i& b) {
    r = _mm512_srai_epi16(_mm512_add_epi16(y8, _mm512_mulhi_epi16(v7, K(kQ12InvVR))), 3);
    g = _mm512_srai_epi16(_mm512_sub_epi16(_mm512_sub_epi16(y8, _mm512_mulhi_epi16(v7, K(kQ12InvVG))),
                                           _mm512_mulhi_epi16(u7, K(kQ12InvUG))),
                          3);
    b = _mm512_srai_epi16(_mm512_add_epi16(y8, _mm512_mulhi_epi16(u7, K(kQ12InvUB))), 3);
}

// R, G, B bytes of 64 pixels from their Y, U, V bytes, in order. Bytes
// X ^ 0x80 are X - 128 as signed bytes; above a zero byte and shifted right
// by 1 they are the words (X - 128) << 7.
MOXCC_PIO_INLINE void Convert(__m512i y, __m512i u, __m512i v, __m512i out[3]) {
    static_assert(kQ12InvVR < 32768 && kQ12InvVG < 32768 && kQ12InvUG < 32768 && kQ12InvUB < 32768);
    const __m512i zero = _mm512_setzero_si512(), flip = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i uf = _mm512_xor_si512(u, flip), vf = _mm512_xor_si512(v, flip);
    const auto y8 = [&](__m512i w) MOXCC_PIO_LAMBDA { return _mm512_add_epi16(_mm512_slli_epi16(w, 3), K(4)); };
    __m512i lo[3], hi[3];
    Form(y8(_mm512_unpacklo_epi8(y, zero)), _mm512_srai_epi16(_mm512_unpacklo_epi8(zero, uf), 1),
         _mm512_srai_epi16(_mm512_unpacklo_epi8(zero, vf), 1), lo[0], lo[1], lo[2]);
    Form(y8(_mm512_unpackhi_epi8(y, zero)), _mm512_srai_epi16(_mm512_unpackhi_epi8(zero, uf), 1),
         _mm512_srai_epi16(_mm512_unpackhi_epi8(zero, vf), 1), hi[0], hi[1], hi[2]);
    for (int c = 0; c < 3; ++c) out[c] = _mm512_packus_epi16(lo[c], hi[c]);
}

}  // namespace eighth16

// The block columns 64 pixels a step after a head step that brings the
// destination of four-byte pixels to a line (PixelsToLine), so every whole
// step stores four whole lines (kind K); the last columns in their own form.
template <LineStore K>
void C3C4Row(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha) {
    using In = PixelIo<Layout::kC3, uint8_t>;
    using Out = PixelIo<Layout::kAC4, uint8_t>;
    const int split = C3C4Split(w);
    const int head = PixelsToLine<4>(dst[0]);
    LineSteps<64>(0, split, head >= 0 ? head : 0, [&](ptrdiff_t x, int n) {
        const uint8_t* p = src[0] + 3 * x;
        PrefetchAhead<3>(p, 3 * (split - x));
        const In::Pixels px = In::Load(p, n);
        Out::Pixels o;
        eighth16::Convert(px.c[0], px.c[1], px.c[2], o.c);
        uint8_t* d = dst[0] + 4 * x;
        if (head >= 0 && n == 64) Out::StoreLines<K, Fourth::kValue>(d, o, alpha);
        else Out::Store<Fourth::kValue>(d, o, n, alpha);
    });
    VectorSpan<Q16RoundedV>(split, w, InC3{src[0]}, OutC4{dst[0], alpha});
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
