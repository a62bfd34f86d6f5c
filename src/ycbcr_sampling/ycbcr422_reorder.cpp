// Packed 4:2:2 reordering: the drivers and the exports (checks in each
// export's order, nothing written on failure).
#include "ycbcr_sampling/ycbcr422_reorder.h"

#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::ycbcr_sampling {

namespace {

// `n` is handed to the row unchanged and its unit depends on that row: the byte swap counts
// two-byte pixels, the chroma exchange four-byte pairs. For 6 pixels that is 6 and 3, both 12
// bytes.
void EveryRow(ByteRow row, const Image<In1, Out1>& img, int n) {
    for (int64_t r = 0; r < img.height; ++r) {
        const uint8_t* s[] = {img.src.plane[0].Row(r)};
        uint8_t* d[] = {img.dst.plane[0].Row(r)};
        row(s, d, n);
    }
}

}  // namespace

void SwapBytesInWords_8u_C2R(const Image<In1, Out1>& img, Isa isa) {
    // The export passes the width on unrounded, so the odd pixel is cut here: a width of 5 swaps 4
    // pixels, 8 bytes.
    EveryRow(kSamplingRows.Select(isa).swapBytesInWords, img, img.width & ~1);
}

void YCbCr422ToYCrCb422_8u_C2R(const Image<In1, Out1>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto& out = img.dst.plane[0];
    // The sum is taken in 64 bits. With both steps 2048, 128 rows make 524288 bytes, one short of
    // the limit, and 129 rows stream if the destination is aligned.
    const bool streams =
        Streams(out.base, out.step, int64_t{img.src.plane[0].step} + out.step, img.height, kReorderStreamBytes);
    EveryRow(streams ? k.exchangeChroma422Streaming : k.exchangeChroma422, img, img.width / 2);
    // Orders the weakly ordered streaming stores before the function returns.
    FenceStreams(streams);
}

}  // namespace moxcc::ycbcr_sampling

using namespace moxcc;
using namespace moxcc::ycbcr_sampling;

extern "C" {

// The height is tested before the width.
MOXCC_API Status moxiCbYCr422ToYCbCr422_8u_C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                               RoiSize roiSize) {
    return CheckedInterleaved<SwapBytesInWords_8u_C2R>(
        Checks(NotNull(src), NotNull(dst), MinHeight(roiSize, 1), MinWidth(roiSize, 2)), src, srcStep, dst, dstStep,
        roiSize);
}

MOXCC_API Status moxiYCbCr422ToCbYCr422_8u_C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                               RoiSize roiSize) {
    // The same driver as the export above: swapping the bytes of each pixel turns Y Cb Y Cr into
    // Cb Y Cr Y and back.
    return CheckedInterleaved<SwapBytesInWords_8u_C2R>(
        Checks(NotNull(src), NotNull(dst), MinHeight(roiSize, 1), MinWidth(roiSize, 2)), src, srcStep, dst, dstStep,
        roiSize);
}

MOXCC_API Status moxiYCbCr422ToYCrCb422_8u_C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                               RoiSize roiSize) {
    // `StatusOk` fills the second set of checks, as there is no step array to test. The width is
    // rounded here because the driver expects it even.
    return CheckedRows(Checks(NotNull(src), NotNull(dst), MinWidth(roiSize, 2)), roiSize.height, StatusOk,
                       [&](Isa isa) {
                           YCbCr422ToYCrCb422_8u_C2R({.src = Interleaved(src, srcStep),
                                                      .dst = Interleaved(dst, dstStep),
                                                      .width = roiSize.width & ~1,
                                                      .height = roiSize.height},
                                                     isa);
                       });
}

}  // extern "C"
