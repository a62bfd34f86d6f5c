// One-bit destination, base kernels: one pixel at a time through the bit
// writer; the reference of the vector threshold kernel.
#include "reduce_bits/one_bit.h"

namespace moxcc::base {

using namespace reduce_bits;

void OneBitThresholdRow(const uint8_t* src, uint8_t* dst, int width, int bitOffset, uint8_t threshold) {
    BitRowWriter out(dst, bitOffset);
    for (int64_t x = 0; x < width; ++x) out.Put(src[x] > threshold);
    out.Flush();
}

void OneBitStuckiImage(const OneBitImage& img, int bitOffset, uint8_t threshold, int32_t* const rows[3]) {
    StuckiRows(img, bitOffset, threshold, rows,
               [](const int32_t* above2, const int32_t* above, int32_t* current, int64_t width) {
                   for (int64_t x = 0; x < width; ++x)
                       current[x] = StuckiAboveSum([&](int d) { return above2[x + d]; },
                                                   [&](int d) { return above[x + d]; });
               });
}

}  // namespace moxcc::base
