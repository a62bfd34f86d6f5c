// Test helpers shared by the 4:2:2 encoder tests: pixel-row builders.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ycbcr422test {

// A row of `n` copies of one pixel's bytes.
inline std::vector<uint8_t> Repeat(std::vector<uint8_t> pixel, int n) {
    std::vector<uint8_t> row;
    for (int i = 0; i < n; ++i) row.insert(row.end(), pixel.begin(), pixel.end());
    return row;
}

// The pixels given one after another.
inline std::vector<uint8_t> Pixels(std::initializer_list<std::vector<uint8_t>> pixels) {
    std::vector<uint8_t> row;
    for (const auto& p : pixels) row.insert(row.end(), p.begin(), p.end());
    return row;
}

}  // namespace ycbcr422test
