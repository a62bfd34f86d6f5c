// The vector side of the CIE form tests (see cie_vector_forms.h).
#include "common/intrinsics.h"
#include "cie/cube_root.h"
#include "cie_vector_forms.h"

namespace moxcc::avx512 {

#include "common/float_ops_avx512.inc"
#include "common/lanes_avx512.inc"

namespace {
#include "cie/cube_root_avx512.inc"
}  // namespace

// Evaluates the shared cube-root form on blocks of 16 floats, so a test can set the results beside
// the scalar ones. Both start tables are loaded into registers once, before the loop, and `user`
// then selects table, scale and order for each block. Loads and stores need no alignment, but a
// length that is not a multiple of 16 would read and write past the end.
void CubeRootApproxLanes(moxtest::cievec::CubeRootUser user, const float* x, float* out, int64_t n) {
    using L = fp::VectorLanes<float>;
    using U = moxtest::cievec::CubeRootUser;
    // The tables in registers, and once through gathers from memory.
    const StartRegs t128(cie::kStartTable), t129(cie::kStartTable129);
    for (int64_t i = 0; i < n; i += 16) {
        const __m512 v = _mm512_loadu_ps(x + i);
        __m512 r;
        switch (user) {
            case U::kTable128Order4:
                r = cie::CubeRootApprox<L, 4>(v, cie::kStartScale, t128, cie::CubeRootSeries);
                break;
            case U::kTable128Order8:
                r = cie::CubeRootApprox<L, 8>(v, cie::kStartScale, t128, cie::CubeRootSeries);
                break;
            case U::kTable129Order6:
                r = cie::CubeRootApprox<L, 6>(v, cie::kStartScale, t129, cie::CubeRootSeries);
                break;
            case U::kTable129Scale128:
                r = cie::CubeRootApprox<L, 8>(v, cie::kStartScale129, t129, cie::CubeRootSeries);
                break;
            // Takes the gather user: the table goes in as the array itself, not as registers, with
            // scale and order as in the case above.
            default:
                r = cie::CubeRootApprox<L, 8>(v, cie::kStartScale129, cie::kStartTable129, cie::CubeRootSeries);
                break;
        }
        _mm512_storeu_ps(out + i, r);
    }
}

}  // namespace moxcc::avx512
