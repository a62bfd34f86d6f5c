// Base row-pair kernels of the 4:2:0 encoders: every block computed in the
// form its column is given, one pixel at a time. The reference in tests.
#include "ycbcr_encode/ycbcr420_forms.h"

namespace moxcc::base {
namespace {

using namespace moxcc::ycbcr_encode;

struct Kernels {
    template <Kernel420 K>
    static void RowPair(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* cb, uint8_t* cr,
                        int width) {
        constexpr Kernel420Shape S = ShapeOf(K);
        const int fast = FastColumns(width, S.fastBlock);
        Blocks420(S.fast, S.src, S.twoPlane, 0, fast, s0, s1, y0, y1, cb, cr);
        Blocks420(S.exact, S.src, S.twoPlane, fast, WholeColumns(width), s0, s1, y0, y1, cb, cr);
    }
};

}  // namespace

constexpr Ycbcr420RowPairs kYcbcr420RowPairs = KernelTable<Kernels>();

}  // namespace moxcc::base
