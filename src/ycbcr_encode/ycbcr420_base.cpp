// Base row-pair kernels of the 4:2:0 encoders: every block computed in the
// form its column is given, one pixel at a time. The reference in tests.
#include <array>
#include <utility>

#include "ycbcr_encode/ycbcr420.h"

namespace moxcc::base {
namespace {

using namespace moxcc::ycbcr_encode;

template <Kernel420 K>
void RowPair(const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* cb, uint8_t* cr, int width) {
    constexpr Kernel420Shape S = ShapeOf(K);
    constexpr ptrdiff_t pitch = S.twoPlane ? 2 : 1;
    const int fast = FastColumns(width, S.fastBlock);
    const int whole = WholeColumns(width);
    for (int x = 0; x < whole; x += 2) {
        const ptrdiff_t p = static_cast<ptrdiff_t>(x) * S.src.bytes;
        const ptrdiff_t c = static_cast<ptrdiff_t>(x / 2) * pitch;
        Block420(x < fast ? S.fast : S.exact, S.src, s0 + p, s1 + p, y0 + x, y1 + x, cb + c, cr + c);
    }
}

template <size_t... I>
constexpr auto Table(std::index_sequence<I...>) {
    return std::array<RowPair420Fn, sizeof...(I)>{RowPair<static_cast<Kernel420>(I)>...};
}
constexpr auto kRowPairs = Table(std::make_index_sequence<size_t(Kernel420::kCount)>());

}  // namespace

RowPair420Fn Encode420RowPair(Kernel420 kernel) { return kRowPairs[static_cast<size_t>(kernel)]; }

}  // namespace moxcc::base
