// The vector side of the CIE form tests: the shared forms evaluated on
// vectors by tests/cie_vector_forms_avx512.cpp, compiled with the AVX-512
// flags, for comparison with their scalar twins.
#pragma once

#include <cstdint>

namespace moxtest::cievec {

// The users of CubeRootApprox: table, index scale and order.
enum class CubeRootUser {
    kTable128Order4,    // CubeRootStartTable, 65535/512, N = 4
    kTable128Order8,    // CubeRootStartTable, 65535/512, N = 8
    kTable129Order6,    // CubeRootStartTable129, 65535/512, N = 6
    kTable129Scale128,  // CubeRootStartTable129, 128, N = 8
    kGathers129,        // as kTable129Scale128, the pairs gathered from memory (the others: registers)
};

}  // namespace moxtest::cievec

namespace moxcc::avx512 {
// out[i] = CubeRootApprox(x[i]) of `user` on 16-lane vectors; n a multiple of 16.
void CubeRootApproxLanes(moxtest::cievec::CubeRootUser user, const float* x, float* out, int64_t n);
}  // namespace moxcc::avx512
