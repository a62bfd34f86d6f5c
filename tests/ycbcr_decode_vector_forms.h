// The decoding forms on AVX-512 vectors, for tests: each evaluates one form
// on every (Cb, Cr) at one Y (tests/ycbcr_decode_forms_avx512.cpp).
#pragma once

#include <cstdint>
#include <vector>

namespace ycbcrtest {

struct VectorForm {
    const char* name;
    // rgb: planes R, G, B of 65536 bytes, byte 256 Cb + Cr.
    void (*eval)(int y, uint8_t* rgb);
};

}  // namespace ycbcrtest

namespace moxcc::avx512::decode_forms_test {
std::vector<ycbcrtest::VectorForm> Forms();
}
