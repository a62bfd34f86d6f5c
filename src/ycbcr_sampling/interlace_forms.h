// Interlace-aware resampling between 4:2:0 and 4:2:2: chroma is filtered
// vertically inside each field (even rows the top field, odd rows the
// bottom one; 4:2:0 chroma rows likewise by their parity), luma copied. The
// forms, the kernel set and the drivers.
//
// Up, 4:2:0 rows C[0 .. h/2-1] to 4:2:2 rows R[0 .. h-1]: R[0], R[1] are
// C[0], C[1] and R[h-2], R[h-1] are C[h/2-2], C[h/2-1]; between them, for
// k = 0 .. h/4-2, four rows from C[2k .. 2k+3]:
//   R[4k+2] = (5 C[2k] + 3 C[2k+2] + 4) >> 3     R[4k+3] = (7 C[2k+1] + C[2k+3] + 4) >> 3
//   R[4k+4] = (C[2k] + 7 C[2k+2] + 4) >> 3       R[4k+5] = (3 C[2k+1] + 5 C[2k+3] + 4) >> 3
// Down, 4:2:2 rows C[0 .. h-1] to 4:2:0 rows R[0 .. h/2-1], for k = 0 .. h/4-1:
//   R[2k] = (3 C[4k] + C[4k+2] + 2) >> 2         R[2k+1] = (C[4k+1] + 3 C[4k+3] + 2) >> 2
// Column by column, Cb and Cr alike; nothing leaves 0..255. One form for
// every column.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::ycbcr_sampling {
namespace {

// (w0 x + w1 y + 4) >> 3, the weights summing to 8; (w0 x + w1 y + 2) >> 2, to 4.
constexpr uint8_t Eighths(int w0, int x, int w1, int y) { return static_cast<uint8_t>((w0 * x + w1 * y + 4) >> 3); }
constexpr uint8_t Quarters(int w0, int x, int w1, int y) { return static_cast<uint8_t>((w0 * x + w1 * y + 2) >> 2); }

// The up-conversion's four rows from C[2k .. 2k+3] (c0 .. c3), one column.
struct UpRows {
    uint8_t r[4];
};
constexpr UpRows InterlaceUp(int c0, int c1, int c2, int c3) {
    return {{Eighths(5, c0, 3, c2), Eighths(7, c1, 1, c3), Eighths(1, c0, 7, c2), Eighths(3, c1, 5, c3)}};
}
// The down-conversion's two rows from C[4k .. 4k+3].
constexpr uint8_t InterlaceDownTop(int c0, int c2) { return Quarters(3, c0, 1, c2); }
constexpr uint8_t InterlaceDownBottom(int c1, int c3) { return Quarters(1, c1, 3, c3); }

static_assert(InterlaceUp(255, 255, 255, 255).r[3] == 255 && InterlaceUp(0, 1, 0, 1).r[1] == 1);
static_assert(InterlaceDownTop(1, 0) == 1 && InterlaceDownBottom(0, 1) == 1 && InterlaceDownTop(0, 1) == 0);

}  // namespace

struct InterlaceRows {
    // {C[2k], C[2k+1], C[2k+2], C[2k+3]} -> {R[4k+2] .. R[4k+5]}, n samples.
    ByteRow up;
    // {Y[4k+2] .. Y[4k+5], Cb[2k .. 2k+3], Cr[2k .. 2k+3]} -> packed CbYCr422 rows 4k+2 .. 4k+5, n pixel pairs.
    ByteRow upPacked;
    // {y, cb, cr} -> packed CbYCr422 row, n pixel pairs: the edge rows, chroma as it is.
    ByteRow joinPacked;
    // {C[4k] .. C[4k+3]} -> {R[2k], R[2k+1]}, n samples.
    ByteRow down;
    // packed CbYCr422 rows {4k .. 4k+3} -> {Y[4k] .. Y[4k+3], Cb[2k], Cb[2k+1], Cr[2k], Cr[2k+1]}, n pixel pairs.
    ByteRow downPacked;
};
extern const KernelSets<InterlaceRows> kInterlaceRows;

// Drivers, called after the checks with the converted size: an even width,
// a height a multiple of 4.
void YCbCr420To422_Interlace_8u_P3R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>& img, Isa isa);
void YCbCr420ToCbYCr422_Interlace_8u_P3C2R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 1>>& img, Isa isa);
void YCbCr422To420_Interlace_8u_P3R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>& img, Isa isa);
void CbYCr422ToYCbCr420_Interlace_8u_C2P3R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 3>>& img, Isa isa);

}  // namespace moxcc::ycbcr_sampling

#define MOXCC_INTERLACE_ROWS_DECLARE                                                       \
    void InterlaceUpRows(const uint8_t* const* s, uint8_t* const* d, int n);               \
    void InterlaceUpPackedRows(const uint8_t* const* s, uint8_t* const* d, int n);         \
    void InterlaceDownRows(const uint8_t* const* s, uint8_t* const* d, int n);             \
    void InterlaceDownPackedRows(const uint8_t* const* s, uint8_t* const* d, int n);

namespace moxcc::base::sampling {
MOXCC_INTERLACE_ROWS_DECLARE
}  // namespace moxcc::base::sampling

namespace moxcc::avx512::sampling {
MOXCC_INTERLACE_ROWS_DECLARE
}  // namespace moxcc::avx512::sampling

#undef MOXCC_INTERLACE_ROWS_DECLARE
