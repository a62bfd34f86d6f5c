// RGB <-> XYZ AVX-512 kernels: 16 pixels a block through the shared pixel
// I/O, the float forms of xyz_forms.h on vectors, the 8-bit forms in 16-bit
// multiply-adds. Rows whose source and destination overlap other than in
// place, and images whose reads and writes meet, go to the base kernels,
// which convert in the documented order.
#include "common/intrinsics.h"
#include "common/pixel_io_avx512.h"
#include "cie/xyz_forms.h"

namespace moxcc::avx512 {

#include "common/float_ops_avx512.inc"
#include "common/lanes_avx512.inc"

namespace {

#include "cie/cie_avx512.inc"
#include "cie/xyz_8u_avx512.inc"

using moxcc::Interleaved2;
using cie::kHalf64;
using cie::kXyzToRgbBZ64;
using cie::RgbToXyzMatrix;
using cie::XyzToRgbMatrix;
namespace xyz = cie::xyz;

// ------------------------------------------------------------ RGB to XYZ

template <Layout kL>
void RgbToXyz32fRow(const float* src, float* dst, int64_t w) {
    using Io = PixelIo<kL, float>;
    // The argument is used only for its type: true_type or false_type becomes the kBlock template
    // argument, so the choice of Y row is made at compile time and costs nothing per pixel. X and
    // Z are formed alike in both cases.
    const auto form = [](auto block) {
        return [](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
            const auto o = xyz::RgbToXyz32f<F32, decltype(block)::value>(v.c[0], v.c[1], v.c[2]);
            return typename Io::Pixels{{o.x, o.y, o.z}};
        };
    };
    // The split follows groups of 4 pixels, not the 16-pixel vector, because the two Y orders can
    // round differently and each column must match the base row. With w = 10, columns 0 to 7 take
    // the block form and columns 8 and 9 the tail form.
    const int64_t split = xyz::RgbToXyz32fSplit(w);
    VectorSpan<kL, Fourth::kKeep, false, Io>(src, dst, 0, split, form(std::true_type{}));
    VectorSpan<kL, Fourth::kKeep, false, Io>(src, dst, split, w, form(std::false_type{}));
}

// 16u: truncated, narrowed with saturation (only Z exceeds 65535).
template <Layout kL>
void RgbToXyz16uRow(const uint16_t* src, uint16_t* dst, int64_t w) {
    using Io = PixelIo<kL, uint16_t, int32_t>;
    VectorSpan<kL, Fourth::kKeep, true, Io>(src, dst, 0, w, [](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
        // One span is enough here: the base row splits its columns too, but runs the same G-first
        // form on both sides of the split.
        const auto o = xyz::RgbToXyz16uSums<F32>(ToFloat(v.c[0]), ToFloat(v.c[1]), ToFloat(v.c[2]));
        // No half is added in these sums, unlike the 16s ones, so the conversion drops the
        // fraction: 99.9 gives 99.
        return typename Io::Pixels{{_mm512_cvttps_epi32(o.x), _mm512_cvttps_epi32(o.y), _mm512_cvttps_epi32(o.z)}};
    });
}

// Offset binary: u - 32768 narrowed with signed saturation is the clamp of u
// to 0..65535, stored as u XOR 0x8000.
MOXCC_PIO_INLINE __m512i FromOffset(__m512i s) { return _mm512_add_epi32(s, _mm512_set1_epi32(32768)); }
// For u = 70000 the difference 37232 saturates to 32767, the stored form of 65535; for u = -5 it
// is -32773, which saturates to -32768, the stored form of 0. The clamp therefore relies on the
// narrowing that follows and is not done here.
MOXCC_PIO_INLINE __m512i ToOffset(__m512i u) { return _mm512_sub_epi32(u, _mm512_set1_epi32(32768)); }

// Callers must first send images whose reads and writes meet to the base kernel. A block here
// loads 16 pixels before it stores them, which would not give the pixel-by-pixel result on such
// images.
template <Layout kL, Fourth kAlpha>
void RgbToXyz16sImage(const Interleaved2<int16_t, int16_t>& img) {
    using Io = PixelIo<kL, int16_t, int32_t>;
    const auto& m = RgbToXyzMatrix.m;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        VectorSpan<kL, kAlpha, true, Io>(s[0], d[0], 0, img.width, [&](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
            // The stored values -32768, 0 and 32767 become 0, 32768 and 65535, which float holds
            // exactly, so rounding starts only in the matrix sums.
            const __m512 r = ToFloat(FromOffset(v.c[0])), g = ToFloat(FromOffset(v.c[1])),
                         b = ToFloat(FromOffset(v.c[2]));
            typename Io::Pixels o;
            // Matrix row k gives output k. The half is already inside the sum, so truncation
            // rounds to nearest; adding it at another step could change the last bit against the
            // scalar form.
            for (int k = 0; k < 3; ++k)
                o.c[k] = ToOffset(_mm512_cvttps_epi32(xyz::RoundedRowRFirst<F32>(r, g, b, m[k])));
            return o;
        });
    });
}

// ------------------------------------------------------------ XYZ to RGB

template <Layout kL>
void XyzToRgb32fRow(const float* src, float* dst, int64_t w) {
    using Io = PixelIo<kL, float>;
    VectorSpan<kL, Fourth::kKeep, false, Io>(src, dst, 0, w, [](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
        const auto o = cie::XyzToRgbRows<F32>(v.c[0], v.c[1], v.c[2]);
        // Limit01 lets a NaN through, whereas LimitZ in the forward direction turns it into +0, so
        // the two limits cannot be swapped.
        return typename Io::Pixels{{xyz::Limit01<F32>(o.x), xyz::Limit01<F32>(o.y), xyz::Limit01<F32>(o.z)}};
    });
}

// The inverse matrix has negative entries, so unlike the forward form the sums can fall below 0 as
// well as above 65535. ToOffset and the signed narrowing handle both ends.
template <Layout kL, Fourth kAlpha>
void XyzToRgb16sImage(const Interleaved2<int16_t, int16_t>& img) {
    using Io = PixelIo<kL, int16_t, int32_t>;
    const auto& m = XyzToRgbMatrix.m;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        VectorSpan<kL, kAlpha, true, Io>(s[0], d[0], 0, img.width, [&](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
            const __m512 x = ToFloat(FromOffset(v.c[0])), y = ToFloat(FromOffset(v.c[1])),
                         z = ToFloat(FromOffset(v.c[2]));
            typename Io::Pixels o;
            for (int k = 0; k < 3; ++k)
                o.c[k] = ToOffset(_mm512_cvttps_epi32(xyz::RoundedRowXFirst<F32>(x, y, z, m[k])));
            return o;
        });
    });
}

// B of the 16u form on 8 lanes: the X and Y terms in float, widened, plus
// fma(Z, 1.057311, 0.5) in double.
MOXCC_PIO_INLINE __m256i BHalf(__m256 t, __m256 z) {
    // The half enters with the Z term, so t must arrive without it. The steps follow
    // XyzToRgb16uBSum one for one; a change to either has to be made in both to keep the results
    // equal.
    const __m512d d = _mm512_fmadd_pd(_mm512_cvtps_pd(z), _mm512_set1_pd(kXyzToRgbBZ64), _mm512_set1_pd(kHalf64));
    return _mm512_cvttpd_epi32(_mm512_add_pd(_mm512_cvtps_pd(t), d));
}

// R and G stay in single precision, and only B takes the detour through double. Samples are
// unsigned already, so there is no offset to add or remove.
template <Layout kL, Fourth kAlpha>
void XyzToRgb16uImage(const Interleaved2<uint16_t, uint16_t>& img) {
    using Io = PixelIo<kL, uint16_t, int32_t>;
    const auto& m = XyzToRgbMatrix.m;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        VectorSpan<kL, kAlpha, true, Io>(s[0], d[0], 0, img.width, [&](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
            const __m512 x = ToFloat(v.c[0]), y = ToFloat(v.c[1]), z = ToFloat(v.c[2]);
            // The Y product is rounded on its own and only the X product is fused, as in the
            // scalar fmaf call.
            const __m512 t = _mm512_fmadd_ps(x, _mm512_set1_ps(m[2][0]), _mm512_mul_ps(y, _mm512_set1_ps(m[2][1])));
            // A 512-bit register holds 8 doubles, so the 16 lanes go through BHalf in two halves,
            // and the insert below puts lanes 8 to 15 back above lanes 0 to 7.
            const __m256i lo = BHalf(_mm512_castps512_ps256(t), _mm512_castps512_ps256(z));
            const __m256i hi = BHalf(_mm512_extractf32x8_ps(t, 1), _mm512_extractf32x8_ps(z, 1));
            return typename Io::Pixels{{_mm512_cvttps_epi32(xyz::RoundedRowXFirst<F32>(x, y, z, m[0])),
                                        _mm512_cvttps_epi32(xyz::RoundedRowXFirst<F32>(x, y, z, m[1])),
                                        _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1)}};
        });
    });
}

// The Q16 inverse rows: each coefficient c as hi 128 + lo (hi = c >> 7, lo =
// c & 127), so c v = hi (128 v) + lo v over the word pair (128 v, v).
constexpr int32_t HiLo(int32_t c) { return xyz8::PairOf(c >> 7, c & 127); }
// 212368 splits into 1659 and 16, and -100738 into -788 and 126: the shift rounds down, so the low
// part is never negative. The split is needed because these coefficients do not fit the signed
// 16-bit words of a multiply-add.
static_assert((212368 >> 7) * 128 + (212368 & 127) == 212368 && (-100738 >> 7) * 128 + (-100738 & 127) == -100738);

// Requires v in 0..255. The low word gets 128 v, at most 32640, and the high word gets v. A shift
// by 8 would reach 65280, which a signed multiply-add reads as negative.
MOXCC_PIO_INLINE __m512i Scaled(__m512i v) {
    return _mm512_or_si512(_mm512_slli_epi32(v, 7), _mm512_slli_epi32(v, 16));
}

template <Layout kL, Fourth kAlpha>
void XyzToRgb8uImage(const Interleaved2<uint8_t, uint8_t>& img) {
    using Io = PixelIo<kL, uint8_t, int32_t>;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        VectorSpan<kL, kAlpha, true, Io>(s[0], d[0], 0, img.width, [](const typename Io::Pixels& v) MOXCC_PIO_LAMBDA {
            const __m512i px = Scaled(v.c[0]), py = Scaled(v.c[1]), pz = Scaled(v.c[2]);
            typename Io::Pixels o;
            for (int k = 0; k < 3; ++k) {
                const auto& c = xyz::kInvQ16[k];
                // The sum is exact in 32 bits: the largest single product, 212368 * 255, is about
                // 54 million. For X = Y = Z = 255 the first row gives 78959 * 255 = 20134545.
                const __m512i sum = _mm512_add_epi32(xyz8::Dot2(px, HiLo(c.r), py, HiLo(c.g)),
                                                     _mm512_madd_epi16(pz, _mm512_set1_epi32(HiLo(c.b))));
                // The arithmetic shift rounds down, as >> does in the scalar form, so a sum of -1
                // gives -1 and not 0. The example above gives 307, which the narrowing clamps to
                // 255.
                o.c[k] = _mm512_srai_epi32(sum, 16);
            }
            return o;
        });
    });
}

}  // namespace

// --------------------------------------------------------------- kernels

void RGBToXYZ_32f_C3Row(const float* const* src, float* const* dst, int w) {
    // A destination starting a few samples after its source would have 16-pixel stores overwrite
    // samples not yet read. The base row works in blocks of 4 and defines the result for that
    // case.
    if (RowPartlyOverlaps<Layout::kC3>(src[0], dst[0], w)) return base::RGBToXYZ_32f_C3Row(src, dst, w);
    RgbToXyz32fRow<Layout::kC3>(src[0], dst[0], w);
}
void RGBToXYZ_32f_AC4Row(const float* const* src, float* const* dst, int w) {
    if (RowPartlyOverlaps<Layout::kAC4>(src[0], dst[0], w)) return base::RGBToXYZ_32f_AC4Row(src, dst, w);
    RgbToXyz32fRow<Layout::kAC4>(src[0], dst[0], w);
}
void RGBToXYZ_16u_C3Row(const uint16_t* const* src, uint16_t* const* dst, int w) {
    if (RowPartlyOverlaps<Layout::kC3>(src[0], dst[0], w)) return base::RGBToXYZ_16u_C3Row(src, dst, w);
    RgbToXyz16uRow<Layout::kC3>(src[0], dst[0], w);
}
void RGBToXYZ_16u_AC4Row(const uint16_t* const* src, uint16_t* const* dst, int w) {
    if (RowPartlyOverlaps<Layout::kAC4>(src[0], dst[0], w)) return base::RGBToXYZ_16u_AC4Row(src, dst, w);
    RgbToXyz16uRow<Layout::kAC4>(src[0], dst[0], w);
}
// The test covers the whole image, not one row, since a row written early may hold the source of a
// later row.
void RGBToXYZ_16s_C3Image(const Interleaved2<int16_t, int16_t>& img) {
    if (InterleavedOverlap(img, 3, 3, 3)) return base::RGBToXYZ_16s_C3Image(img);
    RgbToXyz16sImage<Layout::kC3, Fourth::kKeep>(img);
}
void RGBToXYZ_16s_AC4Image(const Interleaved2<int16_t, int16_t>& img) {
    if (InterleavedOverlap(img, 4, 4, 4)) return base::RGBToXYZ_16s_AC4Image(img);
    RgbToXyz16sImage<Layout::kAC4, Fourth::kZero>(img);
}
// For w = 21 the split is 16, so 16 pixels use Q15 and 5 use Q16. It shows in the output: a grey
// of 128 has Y = 128 before the split and 127 after it.
void RGBToXYZ_8u_C3Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    if (RowPartlyOverlaps<Layout::kC3>(src[0], dst[0], w)) return base::RGBToXYZ_8u_C3Row(src, dst, w);
    xyz8::GenericRow<Layout::kC3>(src[0], dst[0], w, xyz::RgbToXyz8uC3Split(w));
}
void RGBToXYZ_8u_AC4Row(const uint8_t* const* src, uint8_t* const* dst, int w) {
    if (RowPartlyOverlaps<Layout::kAC4>(src[0], dst[0], w)) return base::RGBToXYZ_8u_AC4Row(src, dst, w);
    xyz8::GenericRow<Layout::kAC4>(src[0], dst[0], w, xyz::RgbToXyz8uAC4Split(w));
}
// VBMI in the name selects the arithmetic, Q16 in every column, so no split is passed.
void RGBToXYZ_8u_C3Row_VBMI(const uint8_t* const* src, uint8_t* const* dst, int w) {
    if (RowPartlyOverlaps<Layout::kC3>(src[0], dst[0], w)) return base::RGBToXYZ_8u_C3Row_VBMI(src, dst, w);
    xyz8::Span<Layout::kC3, Fourth::kKeep, true>(src[0], dst[0], 0, w);
}
// The fourth byte is written as 0 here, while the generic AC4 row leaves it alone.
void RGBToXYZ_8u_AC4Row_VBMI(const uint8_t* const* src, uint8_t* const* dst, int w) {
    if (RowPartlyOverlaps<Layout::kAC4>(src[0], dst[0], w)) return base::RGBToXYZ_8u_AC4Row_VBMI(src, dst, w);
    xyz8::Span<Layout::kAC4, Fourth::kZero, true>(src[0], dst[0], 0, w);
}

void XYZToRGB_32f_C3Row(const float* const* src, float* const* dst, int w) {
    if (RowPartlyOverlaps<Layout::kC3>(src[0], dst[0], w)) return base::XYZToRGB_32f_C3Row(src, dst, w);
    XyzToRgb32fRow<Layout::kC3>(src[0], dst[0], w);
}
void XYZToRGB_32f_AC4Row(const float* const* src, float* const* dst, int w) {
    if (RowPartlyOverlaps<Layout::kAC4>(src[0], dst[0], w)) return base::XYZToRGB_32f_AC4Row(src, dst, w);
    XyzToRgb32fRow<Layout::kAC4>(src[0], dst[0], w);
}
// This direction is an image kernel although 16u RGB to XYZ works by rows, hence the image-wide
// overlap test.
void XYZToRGB_16u_C3Image(const Interleaved2<uint16_t, uint16_t>& img) {
    if (InterleavedOverlap(img, 3, 3, 3)) return base::XYZToRGB_16u_C3Image(img);
    XyzToRgb16uImage<Layout::kC3, Fourth::kKeep>(img);
}
void XYZToRGB_16u_AC4Image(const Interleaved2<uint16_t, uint16_t>& img) {
    if (InterleavedOverlap(img, 4, 4, 4)) return base::XYZToRGB_16u_AC4Image(img);
    XyzToRgb16uImage<Layout::kAC4, Fourth::kZero>(img);
}
void XYZToRGB_16s_C3Image(const Interleaved2<int16_t, int16_t>& img) {
    if (InterleavedOverlap(img, 3, 3, 3)) return base::XYZToRGB_16s_C3Image(img);
    XyzToRgb16sImage<Layout::kC3, Fourth::kKeep>(img);
}
void XYZToRGB_16s_AC4Image(const Interleaved2<int16_t, int16_t>& img) {
    if (InterleavedOverlap(img, 4, 4, 4)) return base::XYZToRGB_16s_AC4Image(img);
    XyzToRgb16sImage<Layout::kAC4, Fourth::kZero>(img);
}
void XYZToRGB_8u_C3Image(const Interleaved2<uint8_t, uint8_t>& img) {
    if (InterleavedOverlap(img, 3, 3, 3)) return base::XYZToRGB_8u_C3Image(img);
    XyzToRgb8uImage<Layout::kC3, Fourth::kKeep>(img);
}
void XYZToRGB_8u_AC4Image(const Interleaved2<uint8_t, uint8_t>& img) {
    if (InterleavedOverlap(img, 4, 4, 4)) return base::XYZToRGB_8u_AC4Image(img);
    XyzToRgb8uImage<Layout::kAC4, Fourth::kZero>(img);
}

}  // namespace moxcc::avx512
