// Packed 4:2:2 to grey: the kernel sets, the driver and the export.
#include "common/checks.h"
#include "common/streaming.h"
#include "moxcc.h"
#include "ycbcr_decode/ycbcr422_to_gray.h"

namespace moxcc::ycbcr_decode {

// The base set has no streaming kernel and repeats its plain row, so the driver can take
// streamingRow from whichever set is selected.
constexpr KernelSets<GrayKernels> kGrayKernels = {
    .base = {.row = base::YCbCr422ToGrayRow, .streamingRow = base::YCbCr422ToGrayRow},
    .avx512 = {.row = avx512::YCbCr422ToGrayRow, .streamingRow = avx512::YCbCr422ToGrayStreamingRow},
    .avx512vbmi = GrayKernels{.row = avx512vbmi::YCbCr422ToGrayRow, .streamingRow = avx512vbmi::YCbCr422ToGrayStreamingRow},
};

void YCbCr422ToGrayRows(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 1>>& img, Isa isa, bool streamed) {
    const GrayKernels& k = kGrayKernels.Select(isa);
    RunRows(streamed ? k.streamingRow : k.row, img);
    // Streaming stores are weakly ordered on x86. One fence after the last row makes them visible
    // before any later store, such as a flag telling another thread that the image is done.
    if (streamed) StoreFence();
}

void YCbCr422ToGray_8u_C2C1R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 1>>& img, Isa isa) {
    // Widened before the multiplication: 50000 x 50000 is 2500000000, beyond a 32-bit int. At one
    // byte a pixel the product is also the destination's size in bytes.
    YCbCr422ToGrayRows(img, isa, StreamsDestination(int64_t{img.width} * img.height));
}

}  // namespace moxcc::ycbcr_decode

using namespace moxcc;

extern "C" MOXCC_API Status moxiYCbCr422ToGray_8u_C2C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                        int32_t dstStep, RoiSize roiSize) {
    return CheckedInterleaved<ycbcr_decode::YCbCr422ToGray_8u_C2C1R>(
        Checks(NotNull(src), NotNull(dst), MinSize(roiSize, 1, 1)), src, srcStep, dst, dstStep, roiSize);
}
