// RGB -> YUV 4:4:4 AVX-512 kernels (F/BW/DQ/VL): the forms of
// rgb_to_yuv444_forms.h, each column in the form the split assigns it; the
// 16-bit and doubled-luma forms 64 pixels a step in 16-bit lanes, the others
// 16 pixels per block in 32-bit lanes. The same bytes as the base kernels.
#include "yuv/rgb_to_yuv444_forms.h"
#include "yuv/yuv444_avx512_lanes.h"

namespace moxcc::avx512 {

namespace {

using namespace yuv;
using namespace yuv::enc444;

inline __m512i PlusHalfRange(__m512i x) { return AddC(x, 128); }

template <int32_t kRY, int32_t kRC>
inline Lanes3 Q16FormV(const Lanes3& p) {
    const __m512i s = Add(Add(Mul(p.a, kQ16YR), Mul(p.b, kQ16YG)), Mul(p.c, kQ16YB));
    const __m512i dB = Sra<16>(AddC(Sub(_mm512_slli_epi32(p.c, 16), s), kRC));
    const __m512i dR = Sra<16>(AddC(Sub(_mm512_slli_epi32(p.a, 16), s), kRC));
    return {Sra<16>(AddC(s, kRY)), PlusHalfRange(Sra<16>(Mul(dB, kQ16U))),
            Clamp255(PlusHalfRange(Sra<16>(Mul(dR, kQ16V))))};
}
inline Lanes3 Q16RoundedV(const Lanes3& p) { return Q16FormV<kEncRound, kEncRound>(p); }
inline Lanes3 Q16TruncatedV(const Lanes3& p) { return Q16FormV<0, kEncTruncChroma>(p); }

template <int32_t kRY>
inline Lanes3 DirectQ16V(const Lanes3& p) {
    const __m512i y = Add(Add(Mul(p.a, kQ16YR), Mul(p.b, kQ16YG)), Mul(p.c, kQ16YB));
    const __m512i u = Add(Add(Mul(p.a, kQ16UR), Mul(p.b, kQ16UG)), Mul(p.c, kQ16UB));
    const __m512i v2 = _mm512_slli_epi32(Add(Mul(p.a, kQ16VR2), Mul(p.b, kQ16VG2)), 1);
    const __m512i v = Add(v2, Mul(p.c, kQ16VB));
    return {Sra<16>(AddC(y, kRY)), Sra<16>(AddC(u, kQ16ChromaOffset)), Clamp255(Sra<16>(AddC(v, kQ16ChromaOffset)))};
}

inline Lanes3 Q15PlanarV(const Lanes3& p) {
    const __m512i y = Add(Add(Mul(p.a, kQ16YR), Mul(p.b, kQ16YGReduced)), Mul(p.c, kQ16YB));
    const __m512i u = Add(Add(Mul(p.a, kQ15UR), Mul(p.b, kQ15UG)), Mul(p.c, kQ15UB));
    const __m512i v = Add(Add(Mul(p.a, kQ15VR), Mul(p.b, kQ15VG)), Mul(p.c, kQ15VB));
    return {Sra<16>(y), PlusHalfRange(Sra<15>(u)), Clamp255(PlusHalfRange(Sra<15>(v)))};
}

#include "yuv/rgb_to_yuv444_avx512_16bit.inc"

}  // namespace

void RGBToYUV_C3Tail(const uint8_t* src, uint8_t* dst, int w) {
    VectorSpan<Q16TruncatedV>(C3Split(w), w, InC3{src}, OutC3{dst});
}
void RGBToYUV_C3P3Tail(const uint8_t* src, uint8_t* const* dst, int w) {
    VectorSpan<Q16TruncatedV>(C3P3Split(w), w, InC3{src}, OutP3{dst});
}

void RGBToYUV_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    VectorSpan<Q16RoundedV>(0, w, InAC4{src[0]}, OutAC4{dst[0]});
}

// The 16-bit forms 64 pixels a step in 16-bit lanes (rgb_to_yuv444_avx512_16bit.inc),
// the per-pixel forms of the last columns 16 at a time in 32-bit lanes.
void RGBToYUV_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    enc16::Steps<enc16::Form16Half>(C3Split(w), enc16::Interleaved<Layout::kC3>{src[0], w}, enc16::C3Out{dst[0]});
    RGBToYUV_C3Tail(src[0], dst[0], w);
}

void RGBToYUV_C3P3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    enc16::Steps<enc16::Form16Half>(C3P3Split(w), enc16::Interleaved<Layout::kC3>{src[0], w},
                                    enc16::PlanesOut<3>{dst});
    RGBToYUV_C3P3Tail(src[0], dst, w);
}

void RGBToYUV_P3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    const int split = P3Split(w);
    enc16::Steps<enc16::Form16Half>(split, enc16::Planes{src}, enc16::PlanesOut<3>{dst});
    VectorSpan<Q15PlanarV>(split, w, InP3{src}, OutP3{dst});
}

namespace {

// The alpha plane (every fourth byte) with the vector columns, then alone.
// With the four planes at one offset from a line, a head step brings them to
// lines and every whole step stores four whole lines (kind K).
template <LineStore K>
void AC4P4Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    const int split = AC4P4Split(w);
    const int head = PlanesToLine<4>(dst);
    enc16::Steps<enc16::DoubledHalf>(split, enc16::Interleaved<Layout::kC4>{src[0], w},
                                     enc16::PlanesOut<4, K>{dst, head >= 0}, head >= 0 ? head : 0);
    VectorSpan<Q16RoundedV>(split, w, InAC4{src[0]}, OutP3{dst});
    for (int x = split, n; x < w; x += n) {
        n = w - x < 16 ? w - x : 16;
        using Io = PixelIo<Layout::kC4, uint8_t, int32_t>;
        StorePlane(dst[3] + x, n, Io::Load(src[0] + static_cast<ptrdiff_t>(x) * 4, n).c[3]);
    }
}

}  // namespace

void RGBToYUV_AC4P4Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    AC4P4Row<LineStore::kAligned>(src, dst, w);
}
void RGBToYUV_AC4P4RowStreaming(const uint8_t* const* src, uint8_t* const* dst, int w) {
    AC4P4Row<LineStore::kStreaming>(src, dst, w);
}

void RGBToYUV_AC4Image_VBMI(const Image<In1, Out1>& img) {
    ForEachRow(img.height, img.src, img.dst, [w = img.width](const auto& s, const auto& d) {
        VectorSpan<DirectQ16V<kEncRound>>(0, w, InAC4{s[0]}, OutC4{d[0], 0});
    });
}

void RGBToYUV_C3Image_VBMI(const Image<In1, Out1>& img) {
    ForEachRow(img.height, img.src, img.dst, [w = img.width](const auto& s, const auto& d) {
        VectorSpan<DirectQ16V<0>>(0, w, InC3{s[0]}, OutC3{d[0]});
    });
}

}  // namespace moxcc::avx512
