// The byte-permute implementation of the Bt709Hdtv BGRA to CbYCr 4:2:2
// kernel: 32 pixels per step, their output units gathered into one vector by
// a two-source byte permute. Same bytes as the AVX-512 kernel.
#include "common/pixel_io_avx512.h"

#include "ycbcr_encode/cbycr422_forms.h"

namespace moxcc::avx512vbmi {
namespace {

#include "ycbcr_encode/cbycr422_avx512_common.inc"

inline __m512i HdtvUnits(__m512i px) { return Units(FloorChromaVec<kFloorHdtv>(px), FloorYVec<kFloorHdtv>(px)); }

}  // namespace

void BgraToCbYCr422HdtvRow(const uint8_t* src, uint8_t* dst, int width) {
    // Bytes 0 and 1 of every dword of two vectors: 32 units of 2 bytes.
    alignas(64) static constexpr uint8_t kGather[64] = {
        0,  1,  4,  5,  8,  9,  12, 13, 16, 17, 20, 21, 24, 25, 28, 29, 32, 33, 36, 37, 40, 41,
        44, 45, 48, 49, 52, 53, 56, 57, 60, 61, 64, 65, 68, 69, 72, 73, 76, 77, 80, 81, 84, 85,
        88, 89, 92, 93, 96, 97, 100, 101, 104, 105, 108, 109, 112, 113, 116, 117, 120, 121, 124, 125};
    const __m512i gather = _mm512_load_si512(kGather);
    const int even = width & ~1;
    for (int x = 0; x < even; x += 32) {
        const int n = even - x < 32 ? even - x : 32;
        const uint8_t* p = src + static_cast<ptrdiff_t>(x) * 4;
        const __m512i lo = HdtvUnits(LoadBgra(p, n < 16 ? n : 16));
        const __m512i hi = n > 16 ? HdtvUnits(LoadBgra(p + 64, n - 16)) : _mm512_setzero_si512();
        const __m512i units = _mm512_permutex2var_epi8(lo, gather, hi);
        uint8_t* d = dst + static_cast<ptrdiff_t>(x) * 2;
        if (n == 32) _mm512_storeu_si512(d, units);
        else _mm512_mask_storeu_epi8(d, FirstBytes(2 * n), units);
    }
    if (width & 1) OddPixelCbY(Bt709Hdtv, kBgr, src + static_cast<ptrdiff_t>(width - 1) * 4,
                               dst + static_cast<ptrdiff_t>(width - 1) * 2);
}

}  // namespace moxcc::avx512vbmi
