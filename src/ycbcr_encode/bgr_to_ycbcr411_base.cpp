// BGR -> YCbCr 4:1:1: base row kernels, plain C++, the reference of the
// vector kernels.
#include "ycbcr_encode/bgr_to_ycbcr411_forms.h"

namespace moxcc::base {

using namespace moxcc::ycbcr_encode;

namespace {
template <int kBpp>
void Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) {
    Groups411<kBpp, Form411Fast>(src, y, cb, cr, 0, FastColumns411(w));
    Groups411<kBpp, Form411Exact>(src, y, cb, cr, FastColumns411(w), WholeColumns411(w));
}
}  // namespace

void BgrToYcc411C3Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) { Row<3>(src, y, cb, cr, w); }
void BgrToYcc411AC4Row(const uint8_t* src, uint8_t* y, uint8_t* cb, uint8_t* cr, int w) { Row<4>(src, y, cb, cr, w); }

}  // namespace moxcc::base
