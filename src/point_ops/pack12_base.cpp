// 12-bit pack and unpack, base kernels: the row format pair by pair.
#include <cstring>

#include "point_ops/pack12_forms.h"

namespace moxcc::base {

using point_ops::pack12::Bytes3;

void Pack12Row(const uint16_t* src, uint8_t* dst, int64_t width) {
    int64_t i = 0;
    // i stays even here, so 3 * (i / 2) is the first byte of the pair: samples 4 and 5 go to bytes
    // 6..8.
    for (; i + 2 <= width; i += 2) {
        uint16_t s[2];
        std::memcpy(s, src + i, sizeof s);
        const Bytes3 p = point_ops::pack12::PackPair(s[0], s[1]);
        std::memcpy(dst + 3 * (i / 2), p.b, 3);
    }
    if (i < width) {
        uint16_t a;
        std::memcpy(&a, src + i, sizeof a);
        const Bytes3 p = point_ops::pack12::PackPair(a, 0);
        // Only two of the three bytes are stored, so the row ends at its ceil(3w / 2) bytes: width
        // 3 writes bytes 0..4. The 0 passed as second sample clears the low nibble.
        std::memcpy(dst + 3 * (i / 2), p.b, 2);
    }
}

void Unpack12Row(const uint8_t* src, uint16_t* dst, int64_t width) {
    int64_t i = 0;
    for (; i + 2 <= width; i += 2) {
        const uint8_t* b = src + 3 * (i / 2);
        const uint16_t s[2] = {point_ops::pack12::UnpackFirst(b[0], b[1]), point_ops::pack12::UnpackSecond(b[1], b[2])};
        std::memcpy(dst + i, s, sizeof s);
    }
    if (i < width) {
        // b[2] is not read here, because an odd row ends at b[1].
        const uint8_t* b = src + 3 * (i / 2);
        const uint16_t a = point_ops::pack12::UnpackFirst(b[0], b[1]);
        std::memcpy(dst + i, &a, sizeof a);
    }
}

}  // namespace moxcc::base
