// YCbCr decoders, base kernels: plain C++, one pixel at a time, each pixel in
// the form its column's run assigns. They are the reference of the vector
// kernels.
#include <utility>

#include "ycbcr_decode/decode_plans.h"

namespace moxcc::base {

namespace {

using namespace ycbcr_decode;

template <const Plan& P>
void DecodeRow(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha) {
    int x0 = 0;
    for (int i = 0; i < P.runCount; ++i) {
        const int x1 = P.runs[i].end(w);
        PixelSpan<P>(P.runs[i].form, src, dst, x0, x1, alpha);
        x0 = x1;
    }
    EndPixels<P>(src, dst, w, alpha);
}

}  // namespace

const ycbcr_decode::DecodeKernels kDecodeKernels =
    ycbcr_decode::KernelTable([]<size_t i> { return DecodeRow<ycbcr_decode::kPlans.p[i]>; });

}  // namespace moxcc::base
