// Bit-depth reduction to one bit per pixel (moxiReduceBits_8u1u_C1R): the
// forms, the bit addressing of a destination row, the kernel sets and the
// driver.
//
// Pixel x of a row goes to bit 0x80 >> ((o + x) & 7) of byte (o + x) >> 3,
// o = dstBitOffset & 7; the bits of the first and last byte outside the
// row keep their values, bytes outside the row are not touched.
//   threshold   bit = sample > threshold;
//   Stucki      integer error diffusion: acc = sample * 8192 + 23 S (S the
//               Stucki-weighted sum of the stored errors), bit = acc >
//               threshold * 8192, error (acc >> 10) - (bit ? 2047 : 0).
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "moxcc.h"

namespace moxcc::reduce_bits {

namespace {

inline constexpr int32_t kOneBitInputShift = 13;  // a sample enters as sample * 8192
inline constexpr int32_t kOneBitErrorShift = 10;  // a stored error: the accumulator >> 10 (8 units a grey level)
inline constexpr int32_t kOneBitSetError = 2047;  // a set bit takes 255.875 grey levels away
inline constexpr int32_t kOneBitSumFactor = 23;   // the weighted sum enters times 23

// The Stucki pull weights over the error rows: two rows above, columns x-2..x+2,
// and two pixels left (x-2, x-1).
inline constexpr int32_t kOneBitAbove2[5] = {1, 2, 4, 2, 1};
inline constexpr int32_t kOneBitAbove[5] = {2, 4, 8, 4, 2};
inline constexpr int32_t kOneBitCurrent[2] = {4, 8};

struct OneBitResult {
    bool bit;
    int32_t error;
};

// The rows above's share of a pixel's weighted sum: row y-2 and row y-1 at
// x-2 .. x+2 (`above2(d)`, `above(d)` the errors at x + d).
template <class Above2, class Above>
[[gnu::always_inline]] inline int32_t StuckiAboveSum(const Above2& above2, const Above& above) {
    int32_t s = 0;
    for (int d = -2; d <= 2; ++d) s += kOneBitAbove2[d + 2] * above2(d) + kOneBitAbove[d + 2] * above(d);
    return s;
}

// One pixel from the above sum and this row's errors at x-2 (`left2`) and
// x-1 (`left`): S = above + 4 left2 + 8 left, acc = sample * 8192 + 23 S,
// then the bit and its error. Signed 32-bit arithmetic (the values stay far
// inside it, so any grouping of the sum gives the same bits); the shift is
// arithmetic. Only `left` is on the chain along the row: it is added last.
[[gnu::always_inline]] inline OneBitResult StuckiBit(int32_t sample, int32_t above, int32_t left2, int32_t left,
                                                     int32_t threshold) {
    const int32_t partial = sample * (1 << kOneBitInputShift) + kOneBitSumFactor * (above + kOneBitCurrent[0] * left2);
    const int32_t acc = partial + kOneBitSumFactor * kOneBitCurrent[1] * left;
    const bool bit = acc > threshold * (1 << kOneBitInputShift);
    return {bit, (acc >> kOneBitErrorShift) - (bit ? kOneBitSetError : 0)};
}

// The bits of one destination row in order, written byte by byte: bits of
// the first and last byte outside the row keep their values.
class BitRowWriter {
public:
    [[gnu::always_inline]] inline BitRowWriter(uint8_t* row, int bitOffset) : p_(row), bit_(bitOffset & 7) {}
    [[gnu::always_inline]] inline void Put(bool on) {
        const uint8_t b = static_cast<uint8_t>(0x80u >> bit_);
        mask_ = static_cast<uint8_t>(mask_ | b);
        if (on) acc_ = static_cast<uint8_t>(acc_ | b);
        if (++bit_ == 8) Flush();
    }
    // The byte in progress (partial or whole).
    [[gnu::always_inline]] inline void Flush() {
        if (mask_) {
            *p_ = static_cast<uint8_t>((*p_ & ~mask_) | (acc_ & mask_));
            ++p_;
        }
        acc_ = mask_ = 0;
        bit_ = 0;
    }

private:
    uint8_t* p_;
    int bit_;
    uint8_t acc_ = 0, mask_ = 0;
};

// The row's pixels [0, LeadingPixels) fill the rest of the first byte when
// the row starts inside it (o != 0), then whole bytes follow.
constexpr int64_t LeadingPixels(int64_t width, int bitOffset) {
    const int o = bitOffset & 7;
    return o == 0 ? 0 : (8 - o < width ? 8 - o : width);
}

// The Stucki image, both code paths: per row, `aboveSums(above2, above,
// current, width)` first puts each pixel's above sum into the current row's
// cells 0..w-1 (whose old errors, of three rows up, are no longer read);
// the chain then reads them left to right and overwrites them with the
// row's errors, this row's two newest errors in registers (before pixel 0:
// the margins, 0). Then the roles rotate: the row before the previous one
// becomes the next current row.
template <class Image, class AboveSums>
[[gnu::always_inline]] inline void StuckiRows(const Image& img, int bitOffset, uint8_t threshold,
                                              int32_t* const rows[3], const AboveSums& aboveSums) {
    int32_t* above2 = rows[0];
    int32_t* above = rows[1];
    int32_t* current = rows[2];
    const int64_t width = img.width;
    for (int64_t y = 0; y < img.height; ++y) {
        aboveSums(above2, above, current, width);
        const uint8_t* const s = img.src.Row(0, y);
        BitRowWriter out(img.dst.Row(0, y), bitOffset);
        int32_t left = 0, left2 = 0;
        for (int64_t x = 0; x < width; ++x) {
            const OneBitResult r = StuckiBit(s[x], current[x], left2, left, threshold);
            current[x] = r.error;
            left2 = left;
            left = r.error;
            out.Put(r.bit);
        }
        out.Flush();
        int32_t* const oldest = above2;
        above2 = above, above = current, current = oldest;
    }
}

}  // namespace

using OneBitImage = Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 1>>;

struct OneBitKernels {
    // kind 0: one row; `bitOffset` & 7 counts.
    void (*threshold)(const uint8_t* src, uint8_t* dst, int width, int bitOffset, uint8_t threshold);
    // kind 3: the whole image, with three zeroed error rows of width + 4
    // int32 (pixel 0 of row k at rows[k]) as {above2, above, current}.
    void (*stucki)(const OneBitImage& img, int bitOffset, uint8_t threshold, int32_t* const rows[3]);
};

// After the checks: kind 0 or 3 (the buffer non-null for 3).
Status ReduceBits_8u1u_C1R(const OneBitImage& img, int bitOffset, int ditherKind, uint8_t threshold,
                           uint8_t* buffer, Isa isa);

}  // namespace moxcc::reduce_bits

namespace moxcc::base {
void OneBitThresholdRow(const uint8_t* src, uint8_t* dst, int width, int bitOffset, uint8_t threshold);
void OneBitStuckiImage(const reduce_bits::OneBitImage& img, int bitOffset, uint8_t threshold, int32_t* const rows[3]);
}  // namespace moxcc::base

namespace moxcc::avx512 {
void OneBitThresholdRow(const uint8_t* src, uint8_t* dst, int width, int bitOffset, uint8_t threshold);
void OneBitStuckiImage(const reduce_bits::OneBitImage& img, int bitOffset, uint8_t threshold, int32_t* const rows[3]);
}  // namespace moxcc::avx512
