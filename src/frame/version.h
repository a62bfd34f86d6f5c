#pragma once

#include <array>
#include <cstddef>

namespace moxcc {

// __DATE__ ("Mmm dd yyyy", a blank in place of a one-digit day's tens) as
// "Mmm d yyyy": one blank between the fields.
template <std::size_t N>
constexpr std::array<char, N> SingleBlankDate(const char (&date)[N]) {
    std::array<char, N> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (date[i] == ' ' && o > 0 && out[o - 1] == ' ') continue;
        out[o++] = date[i];
    }
    return out;
}

}  // namespace moxcc
