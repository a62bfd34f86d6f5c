// RGB, BGR and RGB planes to packed 4:2:2 (Y0 Cb Y1 Cr or Y0 Cr Y1 Cb): the
// kernel sets, the drivers and the exports (checks in each export's order,
// nothing written on failure).
#include "common/checks.h"
#include "common/streaming.h"
#include "moxcc.h"
#include "ycbcr_encode/ycbcr422_packed_forms.h"

namespace moxcc::ycbcr_encode {

constexpr KernelSets<Packed422Kernels> kPacked422Kernels = {
    .base = {.interleaved = base::Packed422InterleavedRow,
             .interleavedStreaming = base::Packed422InterleavedRow,
             .planes = base::Packed422PlanesRow},
    .avx512 = {.interleaved = avx512::Packed422InterleavedRow,
               .interleavedStreaming = avx512::Packed422InterleavedRowStreaming,
               .planes = avx512::Packed422PlanesRow},
};

// Destinations far larger than the caches are streamed (the same bytes).
void RGBToYCbCr422_8u_C3C2R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 1>>& img, const InterleavedFormat& format,
                            Isa isa) {
    const Packed422Kernels& k = kPacked422Kernels.Select(isa);
    WithStreaming(2 * int64_t{img.width} * img.height, k.interleaved, k.interleavedStreaming, [&](auto row) {
        ForEachRow(img.height, img.src, img.dst,
                   [&](const auto& s, const auto& d) { row(s[0], d[0], img.width, format); });
    });
}

void RGBToYCbCr422_8u_P3C2R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 1>>& img, bool crFirst, Isa isa) {
    const auto row = kPacked422Kernels.Select(isa).planes;
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { row(s[0], s[1], s[2], d[0], img.width, crFirst); });
}

namespace {

// The interleaved exports: src, dst, width >= minWidth, height >= 1.
Status Interleaved422(const InterleavedFormat& format, int minWidth, const uint8_t* src, int32_t srcStep, uint8_t* dst,
                      int32_t dstStep, RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, minWidth, 1)), [&](Isa isa) {
        RGBToYCbCr422_8u_C3C2R({.src = Interleaved(src, srcStep),
                                .dst = Interleaved(dst, dstStep),
                                .width = roi.width,
                                .height = roi.height},
                               format, isa);
    });
}

// The planes exports: the plane array, dst, width >= 1, height >= 1, then the
// three plane pointers (after the sizes).
Status Planes422(bool crFirst, const uint8_t* const src[3], int32_t srcStep, uint8_t* dst, int32_t dstStep,
                 RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src)), [&](Isa isa) {
        RGBToYCbCr422_8u_P3C2R({.src = Planar<3>(src, srcStep),
                                .dst = Interleaved(dst, dstStep),
                                .width = roi.width,
                                .height = roi.height},
                               crFirst, isa);
    });
}

}  // namespace
}  // namespace moxcc::ycbcr_encode

using namespace moxcc::ycbcr_encode;

// BGR (3 bytes) and BGR plus alpha (4 bytes) to packed Y0 Cb Y1 Cr; width >= 2.

// Pairs: 16-bit pair form; an odd row's last pixel: exact Y, Cb rounded with
// 128 plus one eighth.
extern "C" MOXCC_API Status moxiBGRToYCbCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return Interleaved422(kBgrTo422, 2, src, srcStep, dst, dstStep, roi);
}

// Pairs: 16-bit pair form; an odd row's last pixel: exact Y and Cb (its alpha
// byte is not read).
extern "C" MOXCC_API Status moxiBGRToYCbCr422_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                        int32_t dstStep, RoiSize roi) {
    return Interleaved422(kBgraTo422, 2, src, srcStep, dst, dstStep, roi);
}

// RGB (3 bytes) to packed Y0 Cb Y1 Cr or Y0 Cr Y1 Cb; width >= 1.

// Pairs: 16-bit pair form; an odd row's last pixel: exact Y, Cb rounded with
// 128 plus one eighth.
extern "C" MOXCC_API Status moxiRGBToYCbCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return Interleaved422(kRgbToYCbCr422, 1, src, srcStep, dst, dstStep, roi);
}

// As above with the chroma bytes swapped; the last pixel of an odd row gets Cr.
extern "C" MOXCC_API Status moxiRGBToYCrCb422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return Interleaved422(kRgbToYCrCb422, 1, src, srcStep, dst, dstStep, roi);
}

// R, G, B planes (one shared step): a leading run of whole 16-pixel blocks
// plus a block of 8 or 4 takes the 16-bit pair form, the pairs after it the
// exact pair form (chroma rounded with one half), an odd row's last pixel
// exact Y and Cb.
extern "C" MOXCC_API Status moxiRGBToYCbCr422_8u_P3C2R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return Planes422(false, src, srcStep, dst, dstStep, roi);
}

// As above with the chroma bytes swapped; the last pixel of an odd row gets Cr.
extern "C" MOXCC_API Status moxiRGBToYCrCb422_8u_P3C2R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                                       int32_t dstStep, RoiSize roi) {
    return Planes422(true, src, srcStep, dst, dstStep, roi);
}
