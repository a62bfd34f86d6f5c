// YCbCr decoders, AVX-512 VBMI kernels: the shared kernel code of
// decode_avx512.inc, interleaving bytes by vpermb and vpermt2b.
#include <algorithm>
#include <type_traits>
#include <utility>

#include "common/pixel_io_avx512.h"
#include "ycbcr_decode/decode_plans.h"

namespace moxcc::avx512vbmi {

namespace {

using namespace ycbcr_decode;

#include "ycbcr_decode/decode_avx512.inc"

}  // namespace

const ycbcr_decode::DecodeKernels kDecodeKernels =
    ycbcr_decode::KernelTable([]<size_t i> { return DecodeRow<ycbcr_decode::kPlans.p[i], LineStore::kAligned>; });
const ycbcr_decode::DecodeKernels kDecodeStreamingKernels = ycbcr_decode::KernelTable([]<size_t i> {
    return ycbcr_decode::kPlans.p[i].streams ? DecodeRow<ycbcr_decode::kPlans.p[i], LineStore::kStreaming>
                                             : DecodeRow<ycbcr_decode::kPlans.p[i], LineStore::kAligned>;
});

}  // namespace moxcc::avx512vbmi
