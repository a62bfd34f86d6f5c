// Packed 4:2:2 to 4:2:0: the drivers and the exports (checks in each
// export's order, nothing written on failure).
#include "ycbcr_sampling/ycbcr422_to_420.h"

#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::ycbcr_sampling {

namespace {

// Row pairs j: `evenRow` splits source row 2j into destination luma row 2j
// and row j of the chroma plane `first` (and `second`), n units; `lumaRow`
// takes the luma of row 2j+1 (w bytes).
template <class D>
void RowPairs(const Image<In1, D>& img, ByteRow evenRow, int n, ByteRow lumaRow, const Plane<uint8_t>& first,
              const Plane<uint8_t>* second) {
    const auto& src = img.src.plane[0];
    const auto& y = img.dst.plane[0];
    // The callers pass an even height, so the pairs cover every row. A height of 4 gives j = 0 and
    // 1: source rows 0 and 2 fill luma rows 0 and 2 and chroma rows 0 and 1, while source rows 1
    // and 3 fill only luma rows 1 and 3.
    for (int64_t j = 0; j < img.height / 2; ++j) {
        const uint8_t* s0[] = {src.Row(2 * j)};
        // The order of the destinations is fixed by the row function: luma first, then chroma.
        // With a semi-planar destination the third entry is null, so such a caller must pass a row
        // function that fills only two destinations, or one that writes both chroma bytes to the
        // second.
        uint8_t* d0[] = {y.Row(2 * j), first.Row(j), second ? second->Row(j) : nullptr};
        // The unit of n depends on evenRow: 4-byte pixel pairs for the 4:2:2 splits, 2-byte pairs
        // for deinterleave2. At width 6 that is n = 3 or n = 6, and both cover the 12 source bytes
        // of the row.
        evenRow(s0, d0, n);
        const uint8_t* s1[] = {src.Row(2 * j + 1)};
        uint8_t* d1[] = {y.Row(2 * j + 1)};
        lumaRow(s1, d1, img.width);
    }
}

}  // namespace

// Only the plane order depends on the flag, so one row function serves both source orders. A row
// 10 100 20 200 gives luma 10 20, and with flag 0 puts 100 in plane 1 and 200 in plane 2; with any
// other flag these two are exchanged.
void YCbCr422ToYCbCr420_8u_C2P3R(const Image<In1, Out3>& img, int chromaOrderFlag, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto [first, second] = Chroma(img.dst, chromaOrderFlag != 0);  // bytes 1 and 3
    RowPairs(img, k.splitYC422, img.width / 2, k.evenBytes, first, &second);
}

// Luma sits in the odd bytes here, so the second row of each pair needs oddBytes where the
// YCbCr422 drivers use evenBytes. The two row functions must be changed together, or odd rows
// would store chroma as luma.
void CbYCr422ToYCbCr420_8u_C2P3R(const Image<In1, Out3>& img, int chromaOrderFlag, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto [first, second] = Chroma(img.dst, chromaOrderFlag != 0);  // bytes 0 and 2
    RowPairs(img, k.splitCY422, img.width / 2, k.oddBytes, first, &second);
}

// The odd source bytes are already Cb, Cr, Cb, Cr in the order the chroma plane wants, so
// splitting even from odd bytes is enough.
void YCbCr422ToYCbCr420_8u_C2P2R(const Image<In1, Out2>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    RowPairs(img, k.deinterleave2, img.width, k.evenBytes, img.dst.plane[1], nullptr);
}

// Exchanging the two chroma bytes needs a whole 4-byte group at once, hence its own split and a
// count of width / 2. A row 10 100 20 200 gives luma 10 20 and the chroma pair 200 100.
void YCbCr422ToYCrCb420_8u_C2P2R(const Image<In1, Out2>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    RowPairs(img, k.splitYC422Exchanged, img.width / 2, k.evenBytes, img.dst.plane[1], nullptr);
}

// RowPairs puts luma first in its destination list, but deinterleave2 sends the even bytes to its
// first destination and these are chroma here. The driver therefore has its own loop with the two
// destinations in the other order.
void CbYCr422ToYCbCr420_8u_C2P2R(const Image<In1, Out2>& img, Isa isa) {
    const SamplingRows& k = kSamplingRows.Select(isa);
    const auto& src = img.src.plane[0];
    const auto &y = img.dst.plane[0], &uv = img.dst.plane[1];
    for (int64_t j = 0; j < img.height / 2; ++j) {
        const uint8_t* s0[] = {src.Row(2 * j)};
        uint8_t* d0[] = {uv.Row(j), y.Row(2 * j)};  // the even bytes are the chroma
        k.deinterleave2(s0, d0, img.width);
        const uint8_t* s1[] = {src.Row(2 * j + 1)};
        uint8_t* d1[] = {y.Row(2 * j + 1)};
        k.oddBytes(s1, d1, img.width);
    }
}

}  // namespace moxcc::ycbcr_sampling

using namespace moxcc;
using namespace moxcc::ycbcr_sampling;

namespace {

// An odd width or height is rounded down, so a 7 x 5 request converts 6 x 4 pixels and leaves the
// last column and row untouched. The size checks run on the size as given and require at least 2 x
// 2, so the rounded size is never zero.
template <class D>
Image<In1, D> Image420(const uint8_t* src, int32_t srcStep, D dst, RoiSize roi) {
    return {.src = Interleaved(src, srcStep), .dst = dst, .width = roi.width & ~1, .height = roi.height & ~1};
}

// The checks of the planar exports, then the driver with the order flag.
template <auto Driver>
Status ToPlanes(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roi,
                int chromaOrderFlag) {
    // dstStep is tested last, so a call that has both a size below 2 x 2 and a null dstStep
    // reports the size. The image is built inside the lambda because Planar needs the steps, which
    // may be used only after this test.
    return Checked(Checks(NotNull(src), NotNullPlanes<3>(dst), MinSize(roi, 2, 2), NotNull(dstStep)), [&](Isa isa) {
        Driver(Image420(src, srcStep, Planar<3>(dst, dstStep), roi), chromaOrderFlag, isa);
    });
}

// The semi-planar counterpart of ToPlanes: the steps arrive by value, so there is no step pointer
// to test, and the chroma order is part of the chosen driver instead of a flag.
template <auto Driver>
Status ToPairs(const uint8_t* src, int32_t srcStep, uint8_t* dstY, int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
               RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dstY), NotNull(dstUV), MinSize(roi, 2, 2)), [&](Isa isa) {
        Driver(Image420(src, srcStep, SemiPlanar(dstY, dstYStep, dstUV, dstUVStep), roi), isa);
    });
}

}  // namespace

extern "C" {

MOXCC_API Status moxiYCbCr422ToYCbCr420_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize) {
    return ToPlanes<YCbCr422ToYCbCr420_8u_C2P3R>(src, srcStep, dst, dstStep, roiSize, 0);
}

// Byte 1 is Cr in this source, so flag 1 sends it to plane 2 and byte 3, Cb, to plane 1.
MOXCC_API Status moxiYCrCb422ToYCbCr420_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize) {
    return ToPlanes<YCbCr422ToYCbCr420_8u_C2P3R>(src, srcStep, dst, dstStep, roiSize, 1);
}

// Byte 3 (Cr) to plane 1, byte 1 (Cb) to plane 2: the bytes of the YCrCb422
// source's conversion.
MOXCC_API Status moxiYCbCr422ToYCrCb420_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize) {
    return ToPlanes<YCbCr422ToYCbCr420_8u_C2P3R>(src, srcStep, dst, dstStep, roiSize, 1);
}

MOXCC_API Status moxiCbYCr422ToYCbCr420_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize) {
    return ToPlanes<CbYCr422ToYCbCr420_8u_C2P3R>(src, srcStep, dst, dstStep, roiSize, 0);
}

// Flag 1 sends byte 2, Cr, to plane 1 and byte 0, Cb, to plane 2.
MOXCC_API Status moxiCbYCr422ToYCrCb420_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize) {
    return ToPlanes<CbYCr422ToYCbCr420_8u_C2P3R>(src, srcStep, dst, dstStep, roiSize, 1);
}

MOXCC_API Status moxiYCbCr422ToYCbCr420_8u_C2P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY, int32_t dstYStep,
                                                 uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    return ToPairs<YCbCr422ToYCbCr420_8u_C2P2R>(src, srcStep, dstY, dstYStep, dstUV, dstUVStep, roiSize);
}

MOXCC_API Status moxiYCbCr422ToYCrCb420_8u_C2P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY, int32_t dstYStep,
                                                 uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    return ToPairs<YCbCr422ToYCrCb420_8u_C2P2R>(src, srcStep, dstY, dstYStep, dstUV, dstUVStep, roiSize);
}

MOXCC_API Status moxiCbYCr422ToYCbCr420_8u_C2P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY, int32_t dstYStep,
                                                 uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize) {
    return ToPairs<CbYCr422ToYCbCr420_8u_C2P2R>(src, srcStep, dstY, dstYStep, dstUV, dstUVStep, roiSize);
}

}  // extern "C"
