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

template <size_t... i>
constexpr DecodeKernels Table(std::index_sequence<i...>) {
    return {DecodeRow<kPlans.p[i]>...};
}

}  // namespace

const ycbcr_decode::DecodeKernels kDecodeKernels = Table(std::make_index_sequence<ycbcr_decode::kDecoderCount>{});

}  // namespace moxcc::base
