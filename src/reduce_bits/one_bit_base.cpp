// One-bit destination, base kernels: one pixel at a time through the bit
// writer; the reference of the vector threshold kernel.
#include <utility>

#include "reduce_bits/one_bit.h"

namespace moxcc::base {

using namespace reduce_bits;

void OneBitThresholdRow(const uint8_t* src, uint8_t* dst, int width, int bitOffset, uint8_t threshold) {
    BitRowWriter out(dst, bitOffset);
    for (int64_t x = 0; x < width; ++x) out.Put(src[x] > threshold);
    out.Flush();
}

void OneBitStuckiImage(const OneBitImage& img, int bitOffset, uint8_t threshold, int32_t* const rows[3]) {
    int32_t* above2 = rows[0];
    int32_t* above = rows[1];
    int32_t* current = rows[2];
    for (int64_t y = 0; y < img.height; ++y) {
        const uint8_t* s = img.src.Row(0, y);
        BitRowWriter out(img.dst.Row(0, y), bitOffset);
        for (int64_t x = 0; x < img.width; ++x) {
            const int32_t sum = StuckiSum([&](int d) { return above2[x + d]; }, [&](int d) { return above[x + d]; },
                                          [&](int d) { return current[x + d]; });
            const OneBitResult r = StuckiBit(s[x], sum, threshold);
            current[x] = r.error;
            out.Put(r.bit);
        }
        out.Flush();
        // The row before the previous one becomes the next current row.
        int32_t* const oldest = above2;
        above2 = above, above = current, current = oldest;
    }
}

}  // namespace moxcc::base
