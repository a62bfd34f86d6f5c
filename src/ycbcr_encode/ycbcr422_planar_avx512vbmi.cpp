// Planar YCbCr 4:2:2 encoders of three-byte pixels on the VBMI code path:
// the AVX-512 row kernel (ycbcr422_planar_avx512_row.inc) with the 16-bit
// floor form's word inputs taken straight from the pixel bytes by vpermb
// (no dword expansion, no shifts or masks). Same bytes as the base kernels.
#include "common/pixel_io_avx512.h"

#include <array>

#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace moxcc::avx512vbmi {
namespace {

#include "ycbcr_encode/cbycr422_avx512_common.inc"
#include "ycbcr_encode/ycbcr422_planar_avx512_row.inc"

// vpermb tables for 16 three-byte pixels from byte `from` of a register:
//   BR8: dword i = bytes (0, B, 0, R), the words B << 8, R << 8;
//   G8:  dword i = bytes (0, G, 0, 0);
//   PairBR / PairG: per lane (pixels 4l..4l+3) the bytes PairSums shuffles
//   out of B G R x dwords: B, B', R, R' (and G, G', 0, 0) of pixel pairs
//   (4l, 4l+1) twice, then (4l+2, 4l+3) twice.
using Table = std::array<uint8_t, 64>;
struct Tables {
    Table br8, g8, pairBR, pairG;
};
constexpr Tables MakeTables(bool rgb, int from) {
    const int ro = rgb ? 0 : 2, bo = rgb ? 2 : 0;
    const auto at = [&](int pixel, int offset) { return static_cast<uint8_t>(from + 3 * pixel + offset); };
    Tables t{};
    for (int i = 0; i < 16; ++i) {
        t.br8[4 * i + 1] = at(i, bo);
        t.br8[4 * i + 3] = at(i, ro);
        t.g8[4 * i + 1] = at(i, 1);
    }
    for (int q = 0; q < 64; ++q) {
        const int l = q / 16, o = q % 16, p = 4 * l + (o / 8) * 2, k = o % 4;
        const int pixel = p + (k % 2);
        t.pairBR[q] = at(pixel, k < 2 ? bo : ro);
        t.pairG[q] = k < 2 ? at(pixel, 1) : 0;
    }
    return t;
}
// Bytes kept by the zeroing permutes: the odd bytes of BR8, byte 1 of every
// dword of G8, bytes 0 and 1 of every four of PairG.
constexpr __mmask64 kOddBytes = 0xAAAAAAAAAAAAAAAAull, kSecondBytes = 0x2222222222222222ull,
                    kFirstTwo = 0x3333333333333333ull;

template <bool kRgb, int kFrom>
struct PermutedBlock {
    static constexpr Tables kTables = MakeTables(kRgb, kFrom);
    static Block16 From(__m512i raw) {
        const auto idx = [](const Table& t) { return _mm512_loadu_si512(t.data()); };
        const __m512i br8 = _mm512_maskz_permutexvar_epi8(kOddBytes, idx(kTables.br8), raw);
        const __m512i g8 = _mm512_maskz_permutexvar_epi8(kSecondBytes, idx(kTables.g8), raw);
        const __m512i by = _mm512_set1_epi8(64);
        const PairSumWords s = {_mm512_maddubs_epi16(_mm512_permutexvar_epi8(idx(kTables.pairBR), raw), by),
                                _mm512_maddubs_epi16(_mm512_maskz_permutexvar_epi8(kFirstTwo, idx(kTables.pairG), raw), by)};
        return {FloorYWords<kFloorVideo>(br8, g8), FloorChromaSums<kFloorVideo>(s)};
    }
};

template <bool kRgbSource>
struct PermutedThreeByteSource {
    static constexpr int kBpp = 3;
    static constexpr bool kRgb = kRgbSource;
    static Block16 Block(const uint8_t* p, int n, int rowLeft) {
        return PermutedBlock<kRgbSource, 0>::From(LoadThreeByteRaw(p, n, rowLeft));
    }
    // Block 3's 48 bytes end the step: read as its last 64, from byte 16.
    static Block16 Whole(const uint8_t* p, int b) {
        if (b < 3) return PermutedBlock<kRgbSource, 0>::From(_mm512_loadu_si512(p + 48 * b));
        return PermutedBlock<kRgbSource, 16>::From(_mm512_loadu_si512(p + 128));
    }
};

}  // namespace

void BgrToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<PermutedThreeByteSource<false>>(src, dst, width);
}
void RgbToYcbcr422PlanarRow(const uint8_t* src, PlanarRow dst, int width) {
    PlanarRow422<PermutedThreeByteSource<true>>(src, dst, width);
}

}  // namespace moxcc::avx512vbmi
