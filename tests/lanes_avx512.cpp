// The lane vocabulary's vector twins on 16 floats at a time, for
// tests/lanes_test.cpp.
#include <cstddef>
#include <cstdint>

#include "common/float_ops.h"
#include "common/intrinsics.h"
#include "common/lanes.h"
#include "lanes_vector.h"

namespace moxcc::avx512 {
#include "common/float_ops_avx512.inc"
#include "common/lanes_avx512.inc"

namespace lanetest {
namespace {
// The argument doesn't determine L, so callers must name it; the bits are reinterpreted, not
// converted.
template <class L>
__m512 AsFloats(__m512i i) {
    return _mm512_castsi512_ps(i);
}
template <class L>
__m512i IntsOf(__m512 v) {
    return _mm512_castps_si512(v);
}
#include "lanes_cases.inc"
}  // namespace

// Loads and stores move 16 floats whatever remains, so n must be a multiple of 16: with n = 20 the
// second step would reach element 31. Unaligned forms are used because the caller's vectors
// promise no 64-byte alignment.
void Run(moxtest::lanes::Op op, const float* a, const float* b, const float* c, const float* table, float* out,
         size_t n) {
    using VL = fp::VectorLanes<float>;
    for (size_t i = 0; i < n; i += 16) {
        _mm512_storeu_ps(out + i, Apply<VL>(op, _mm512_loadu_ps(a + i), _mm512_loadu_ps(b + i),
                                            _mm512_loadu_ps(c + i), table));
    }
}

}  // namespace lanetest
}  // namespace moxcc::avx512
