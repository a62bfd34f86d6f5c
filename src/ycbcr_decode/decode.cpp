// The kernel sets of the 8-bit YCbCr decoders.
#include "ycbcr_decode/decode_plans.h"

namespace moxcc::ycbcr_decode {

constexpr KernelSets<DecodeKernelTable> kDecodeKernelSets = {
    .base = &base::kDecodeKernels,
    .avx512 = &avx512::kDecodeKernels,
};

}  // namespace moxcc::ycbcr_decode
