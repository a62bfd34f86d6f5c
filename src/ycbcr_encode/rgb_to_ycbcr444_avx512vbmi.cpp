// RGB -> YCbCr 4:4:4 on the VBMI code path: the VBMI forms (every pixel
// exact) by VBMI byte permutes and VNNI dot products, and the generic forms
// of the three-byte and planar-destination kernels as on the AVX-512 path,
// their pixels split by byte permutes. Same bytes as the base kernels.

#include "common/pixel_io_avx512.h"

#include <array>
#include <cstddef>

#include "ycbcr_encode/encode_avx512_io.h"
#include "ycbcr_encode/rgb_to_ycbcr444_forms.h"

namespace moxcc::avx512vbmi {

using namespace moxcc::ycbcr_encode;

namespace {

using Table = std::array<uint8_t, 64>;

// Pixel i of 16 (bytes `bpp` i + c from `offset`) to 16-bit pairs in dword i:
// byte 4i from sample c0, byte 4i+2 from sample c1 (the odd bytes are zeroed).
constexpr Table PairIndex(int bpp, int offset, int c0, int c1) {
    Table t{};
    for (int i = 0; i < 16; ++i) {
        t[4 * i] = static_cast<uint8_t>(offset + bpp * i + c0);
        t[4 * i + 2] = static_cast<uint8_t>(offset + bpp * i + c1);
    }
    return t;
}
// Output bytes of 16 pixels (`bpp` bytes each) from byte 2 of the dword sums:
// Y from the first table, Cb from the second (index + 64).
constexpr Table YCbIndex(int bpp) {
    Table t{};
    for (int i = 0; i < 16; ++i) {
        t[bpp * i] = static_cast<uint8_t>(4 * i + 2);
        t[bpp * i + 1] = static_cast<uint8_t>(64 + 4 * i + 2);
    }
    return t;
}
constexpr Table CrIndex(int bpp) {
    Table t{};
    for (int i = 0; i < 16; ++i) t[bpp * i + 2] = static_cast<uint8_t>(4 * i + 2);
    return t;
}
constexpr uint64_t SampleMask(int bpp, int c) {
    uint64_t m = 0;
    for (int i = 0; i < 16; ++i) m |= uint64_t{1} << (bpp * i + c);
    return m;
}

inline constexpr Table kRgC3[2] = {PairIndex(3, 0, 0, 1), PairIndex(3, 16, 0, 1)};
inline constexpr Table kGbC3[2] = {PairIndex(3, 0, 1, 2), PairIndex(3, 16, 1, 2)};
inline constexpr Table kRgAC4 = PairIndex(4, 0, 0, 1);
inline constexpr Table kGbAC4 = PairIndex(4, 0, 1, 2);
inline constexpr Table kYCbC3 = YCbIndex(3), kCrC3 = CrIndex(3);
inline constexpr Table kYCbAC4 = YCbIndex(4), kCrAC4 = CrIndex(4);
// Bytes 0..63 of the concatenation of two 48-byte results, from byte `start` of the first.
constexpr Table JoinIndex(int start) {
    Table t{};
    for (int j = 0; j < 64; ++j) t[j] = static_cast<uint8_t>(start + j < 48 ? start + j : 64 + start + j - 48);
    return t;
}
inline constexpr Table kJoin[3] = {JoinIndex(0), JoinIndex(16), JoinIndex(32)};
inline constexpr __mmask64 kEvenBytes = 0x5555555555555555ull;

inline __m512i Load(const Table& t) { return _mm512_loadu_si512(t.data()); }
inline __m512i Pair(int lo, int hi) {
    return _mm512_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | static_cast<uint16_t>(lo)));
}

struct Sums {
    __m512i y, cb, cr;  // 32-bit sums; the result is byte 2 (the value lies in 16..240)
};

// Exact form of 16 pixels from (R, G) and (G, B) pairs: each output is a dot
// product accumulated onto its offset. The G weight of Y, 33030, does not fit
// a signed 16-bit weight: it is applied as two products of 16515.
inline Sums ExactSums(__m512i rg, __m512i gb) {
    const Weights& wy = kSet444.y;
    const Weights& wb = kSet444.cb;
    const Weights& wr = kSet444.cr;
    Sums s;
    s.y = _mm512_dpwssd_epi32(_mm512_set1_epi32(kSet444.yOffset), rg, Pair(wy.r, wy.g / 2));
    s.y = _mm512_dpwssd_epi32(s.y, gb, Pair(wy.g - wy.g / 2, wy.b));
    s.cb = _mm512_dpwssd_epi32(_mm512_set1_epi32(kChromaOffset1), rg, Pair(wb.r, wb.g));
    s.cb = _mm512_dpwssd_epi32(s.cb, gb, Pair(0, wb.b));
    s.cr = _mm512_dpwssd_epi32(_mm512_set1_epi32(kChromaOffset1), rg, Pair(wr.r, wr.g));
    s.cr = _mm512_dpwssd_epi32(s.cr, gb, Pair(0, wr.b));
    return s;
}

// 16 three-byte pixels held in `v` from byte 16 * half.
inline __m512i ConvertC3(__m512i v, int half) {
    const Sums s = ExactSums(_mm512_maskz_permutexvar_epi8(kEvenBytes, Load(kRgC3[half]), v),
                             _mm512_maskz_permutexvar_epi8(kEvenBytes, Load(kGbC3[half]), v));
    const __m512i ycb = _mm512_permutex2var_epi8(s.y, Load(kYCbC3), s.cb);
    return _mm512_mask_permutexvar_epi8(ycb, SampleMask(3, 2), Load(kCrC3), s.cr);
}

// 16 four-byte pixels; byte 3 of each becomes 0.
inline __m512i ConvertAC4(__m512i v) {
    const Sums s = ExactSums(_mm512_maskz_permutexvar_epi8(kEvenBytes, Load(kRgAC4), v),
                             _mm512_maskz_permutexvar_epi8(kEvenBytes, Load(kGbAC4), v));
    const __m512i ycb =
        _mm512_maskz_permutex2var_epi8(SampleMask(4, 0) | SampleMask(4, 1), s.y, Load(kYCbAC4), s.cb);
    return _mm512_mask_permutexvar_epi8(ycb, SampleMask(4, 2), Load(kCrAC4), s.cr);
}

#include "ycbcr_encode/rgb_to_ycbcr444_avx512_generic.inc"

}  // namespace

// The generic forms as on the AVX-512 code path, the three- and four-byte
// pixels split by byte permutes.
void RgbToYcc444GenericC3Row(const uint8_t* src, uint8_t* dst, int w) {
    generic444::GenericRow<3>(src, w,
                              [dst](int x, int n, const Bytes3& v) { StoreC3(generic444::At(dst, x, 3), v, n); });
}
void RgbToYcc444GenericC3P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
    generic444::GenericPlanarRow<3>(src, y, cb, cr, w);
}
void RgbToYcc444GenericAC4P3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
    generic444::GenericPlanarRow<4>(src, y, cb, cr, w);
}

void RgbToYcc444ExactC3Row(const uint8_t* src, uint8_t* dst, int w) {
    int x = 0;
    // 64 pixels: four groups of 48 bytes, read as four loads inside the block.
    for (; x + 64 <= w; x += 64) {
        const uint8_t* p = src + static_cast<ptrdiff_t>(x) * 3;
        uint8_t* q = dst + static_cast<ptrdiff_t>(x) * 3;
        PrefetchAhead<3>(p, static_cast<ptrdiff_t>(w - x) * 3);
        const __m512i o0 = ConvertC3(_mm512_loadu_si512(p), 0);
        const __m512i o1 = ConvertC3(_mm512_loadu_si512(p + 48), 0);
        const __m512i o2 = ConvertC3(_mm512_loadu_si512(p + 96), 0);
        const __m512i o3 = ConvertC3(_mm512_loadu_si512(p + 128), 1);
        // Four 48-byte results into three full stores.
        _mm512_storeu_si512(q, _mm512_permutex2var_epi8(o0, Load(kJoin[0]), o1));
        _mm512_storeu_si512(q + 64, _mm512_permutex2var_epi8(o1, Load(kJoin[1]), o2));
        _mm512_storeu_si512(q + 128, _mm512_permutex2var_epi8(o2, Load(kJoin[2]), o3));
    }
    for (; x < w; x += 16) {
        const int n = w - x < 16 ? w - x : 16;
        const __mmask64 m = FirstBytes(3 * n);
        const ptrdiff_t o = static_cast<ptrdiff_t>(x) * 3;
        _mm512_mask_storeu_epi8(dst + o, m, ConvertC3(_mm512_maskz_loadu_epi8(m, src + o), 0));
    }
}

void RgbToYcc444ExactAC4Row(const uint8_t* src, uint8_t* dst, int w) {
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        const ptrdiff_t o = static_cast<ptrdiff_t>(x) * 4;
        PrefetchAhead<1>(src + o, static_cast<ptrdiff_t>(w - x) * 4);
        _mm512_storeu_si512(dst + o, ConvertAC4(_mm512_loadu_si512(src + o)));
    }
    if (x < w) {
        const __mmask64 m = FirstBytes(4 * (w - x));
        const ptrdiff_t o = static_cast<ptrdiff_t>(x) * 4;
        _mm512_mask_storeu_epi8(dst + o, m, ConvertAC4(_mm512_maskz_loadu_epi8(m, src + o)));
    }
}

}  // namespace moxcc::avx512vbmi
