// The kernel sets of the 8-bit YCbCr decoders.
#include "ycbcr_decode/decode_plans.h"

namespace moxcc::ycbcr_decode {

constexpr KernelSets<DecodeKernelTables> kDecodeKernelSets = {
    .base = {&base::kDecodeKernels, &base::kDecodeKernels},
    .avx512 = {&avx512::kDecodeKernels, &avx512::kDecodeStreamingKernels},
    .avx512vbmi = DecodeKernelTables{&avx512vbmi::kDecodeKernels, &avx512vbmi::kDecodeStreamingKernels},
};

}  // namespace moxcc::ycbcr_decode
