// 12-bit pack and unpack: the kernel sets, the drivers and the exports
// (checks in each export's order, nothing written on failure).
#include "common/checks.h"
#include "moxcc.h"
#include "point_ops/pack12_forms.h"

namespace moxcc::point_ops {

namespace {

// Both sets have the same row signature, so the drivers below don't depend on the code path.
constexpr KernelSets<Pack12Kernels> kPack12Kernels = {
    .base = {.pack = base::Pack12Row, .unpack = base::Unpack12Row},
    .avx512 = {.pack = avx512::Pack12Row, .unpack = avx512::Unpack12Row},
};

}  // namespace

// Width counts samples, not bytes. In the AVX-512 rows the pair 0xABC, 0xDEF becomes bytes AB CD
// EF, and bits 12..15 of each sample are dropped.
void Pack_16u12u_C1R(const Image<Side<const uint16_t, 1>, Side<uint8_t, 1>>& img, Isa isa) {
    // Selected once per image, outside the row loop.
    const auto pack = kPack12Kernels.Select(isa).pack;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { pack(s[0], d[0], img.width); });
}

// The reverse of the pack: bytes AB CD EF give samples 0xABC and 0xDEF, with the top four bits
// zero. Width again counts samples, here those written.
void Unpack_12u16u_C1R(const Image<Side<const uint8_t, 1>, Side<uint16_t, 1>>& img, Isa isa) {
    const auto unpack = kPack12Kernels.Select(isa).unpack;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { unpack(s[0], d[0], img.width); });
}

}  // namespace moxcc::point_ops

using namespace moxcc;

extern "C" {

MOXCC_API Status moxiPack_16u12u_C1R(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize) {
    // The driver is a template argument and takes no status back, so whatever can fail has to be
    // checked here.
    return CheckedInterleaved<point_ops::Pack_16u12u_C1R>(
        Checks(NotNull(src), NotNull(dst), MinSize(roiSize, 1, 1), PositiveStep(srcStep), PositiveStep(dstStep)), src,
        srcStep, dst, dstStep, roiSize);
}

MOXCC_API Status moxiUnpack_12u16u_C1R(const uint8_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize) {
    return CheckedInterleaved<point_ops::Unpack_12u16u_C1R>(
        Checks(NotNull(src), NotNull(dst), MinSize(roiSize, 1, 1), PositiveStep(srcStep), PositiveStep(dstStep)), src,
        srcStep, dst, dstStep, roiSize);
}

}  // extern "C"
