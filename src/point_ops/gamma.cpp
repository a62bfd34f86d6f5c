// Gamma correction by table: the kernel sets, the drivers and the 24 exports
// (checks in each export's order, nothing written on failure).
#include "common/checks.h"
#include "common/overlap.h"
#include "moxcc.h"
#include "point_ops/gamma_forms.h"

namespace moxcc::point_ops {

namespace {

// Replaces colour samples of 8 or 16 bits by the table entry they index. An export passes its
// fixed table to a checking helper, which wraps pointers and steps in an image and calls a driver
// with the instruction set to use. The driver picks its kernels once per image or plane, then
// feeds them rows, or one long run where the rows are packed. Three-channel and planar images
// share the plain run kernel, while AC4 needs its own because the fourth sample must stay
// untouched. In-place calls take the same path with source and destination equal.
template <class T>
constexpr KernelSets<GammaTableKernels<T>> kGammaTableKernels = {
    .base = {.run = base::GammaTableRun, .ac4 = base::GammaTableAC4},
    .avx512 = {.run = avx512::GammaTableRun, .ac4 = avx512::GammaTableAC4},
};

// The kernels of a one-plane image: the base rows (the documented order)
// where source and destination share memory other than in place.
template <class T>
const GammaTableKernels<T>& KernelsFor(const Image<GammaIn<T>, GammaOut<T>>& img, int channels, Isa isa) {
    // The extents are in bytes. For 16-bit samples an AC4 pixel spans 8 with 6 in use, a C3 pixel
    // 6 with 6, and a plane's sample 2 with 2, so images that meet only in the fourth sample do
    // not count as overlapping.
    const int64_t pixel = channels * int64_t{sizeof(T)}, used = 3 * int64_t{sizeof(T)};
    // With 8-bit samples and dst one byte after src, the first result lands on the second source
    // sample and is itself looked up next. A 64-sample block would have read the old value, so
    // such images need the base rows. In place, a result depends only on the sample it replaces,
    // and block size does not matter.
    const bool ordered = ImagesOverlap(img, pixel, channels == 1 ? pixel : used, pixel, channels == 1 ? pixel : used) &&
                         !SameStartAndStep(img);
    return kGammaTableKernels<T>.Select(ordered ? Isa::kBase : isa);
}

// Rows of exactly `rowSamples` samples on both sides, back to back.
template <class T>
bool RowsPacked(const Image<GammaIn<T>, GammaOut<T>>& img, int64_t rowSamples) {
    // A step above this leaves padding between rows, which a single long run would overwrite. For
    // 100 C3 pixels of 8 bits both steps must be 300.
    const int64_t bytes = rowSamples * int64_t{sizeof(T)};
    return img.src.plane[0].step == bytes && img.dst.plane[0].step == bytes;
}

// Every sample of a C3 image or of one plane: `channels` samples a pixel.
template <class T>
void RunSamples(const Image<GammaIn<T>, GammaOut<T>>& img, int channels, const T* table, Isa isa) {
    const GammaRunKernel<T> run = KernelsFor(img, channels, isa).run;
    const int64_t n = int64_t{channels} * img.width;
    // Joining the rows leaves one partial vector step instead of one per row: 100 by 50 C3 pixels
    // of 8 bits are 15000 samples, 234 full steps of 64 and a rest of 24. The product is formed in
    // 64 bits.
    if (RowsPacked(img, n)) {
        run(img.src.plane[0].base, img.dst.plane[0].base, n * img.height, table);
        return;
    }
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { run(s[0], d[0], n, table); });
}

}  // namespace

// One table serves the three colours, so pixel boundaries do not matter and a row is simply 3 *
// width samples.
template <class T>
void GammaTable_C3R(const Image<GammaIn<T>, GammaOut<T>>& img, const T* table, Isa isa) {
    RunSamples(img, 3, table, isa);
}

// The kernel takes a width in pixels, not samples, and steps over the fourth sample itself. Rows
// are passed one at a time even when packed.
template <class T>
void GammaTable_AC4R(const Image<GammaIn<T>, GammaOut<T>>& img, const T* table, Isa isa) {
    const GammaAC4Kernel<T> ac4 = KernelsFor(img, 4, isa).ac4;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { ac4(s[0], d[0], img.width, table); });
}

// Overlap is judged between a source plane and the destination of the same index only. The planes
// run one after another, so a later source plane is read as earlier planes left it.
template <class T>
void GammaTable_P3R(const Image<GammaIn3<T>, GammaOut3<T>>& img, const T* table, Isa isa) {
    for (int p = 0; p < 3; ++p) {
        // T must be spelled out for the table's sake of clarity only; the braces build a one-plane
        // image that borrows the caller's pointers and step.
        RunSamples<T>({.src = {.plane = {img.src.plane[p]}},
                       .dst = {.plane = {img.dst.plane[p]}},
                       .width = img.width,
                       .height = img.height},
                      1, table, isa);
    }
}

// The driver bodies are in this source file, so other files can link only to the sample types
// instantiated here.
#define MOXCC_GAMMA_TABLE_DRIVERS(T)                                                        \
    template void GammaTable_C3R<T>(const Image<GammaIn<T>, GammaOut<T>>&, const T*, Isa);  \
    template void GammaTable_AC4R<T>(const Image<GammaIn<T>, GammaOut<T>>&, const T*, Isa); \
    template void GammaTable_P3R<T>(const Image<GammaIn3<T>, GammaOut3<T>>&, const T*, Isa);
MOXCC_GAMMA_TABLE_DRIVERS(uint8_t)
MOXCC_GAMMA_TABLE_DRIVERS(uint16_t)
#undef MOXCC_GAMMA_TABLE_DRIVERS

}  // namespace moxcc::point_ops

using namespace moxcc;

namespace {

// The order of the checks decides which status is reported when several fail: a null src with an
// empty roi gives the null pointer status. Past them the driver can rely on a width and height of
// at least 1 and on positive steps.
template <class T>
Status TableC3R(const T* src, int32_t srcStep, T* dst, int32_t dstStep, RoiSize roi, const T* table) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), PositiveStep(srcStep), PositiveStep(dstStep)),
                   [&](Isa isa) {
                       point_ops::GammaTable_C3R<T>({.src = Interleaved(src, srcStep),
                                                     .dst = Interleaved(dst, dstStep),
                                                     .width = roi.width,
                                                     .height = roi.height},
                                                    table, isa);
                   });
}

template <class T>
Status TableAC4R(const T* src, int32_t srcStep, T* dst, int32_t dstStep, RoiSize roi, const T* table) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), PositiveStep(srcStep), PositiveStep(dstStep)),
                   [&](Isa isa) {
                       point_ops::GammaTable_AC4R<T>({.src = Interleaved(src, srcStep),
                                                      .dst = Interleaved(dst, dstStep),
                                                      .width = roi.width,
                                                      .height = roi.height},
                                                     table, isa);
                   });
}

// One step serves the three planes of a side, so they must share a row pitch; the plane pointers
// are checked before the size.
template <class T>
Status TableP3R(const T* const src[3], int32_t srcStep, T* const dst[3], int32_t dstStep, RoiSize roi, const T* table) {
    return Checked(Checks(NotNullPlanes<3>(src), NotNullPlanes<3>(dst), MinSize(roi, 1, 1), PositiveStep(srcStep),
                          PositiveStep(dstStep)),
                   [&](Isa isa) {
                       point_ops::GammaTable_P3R<T>({.src = Planar<3>(src, srcStep),
                                                     .dst = Planar<3>(dst, dstStep),
                                                     .width = roi.width,
                                                     .height = roi.height},
                                                    table, isa);
                   });
}

template <class T>
Status TableIP3R(T* const srcDst[3], int32_t srcDstStep, RoiSize roi, const T* table) {
    return Checked(Checks(NotNullPlanes<3>(srcDst), MinSize(roi, 1, 1), PositiveStep(srcDstStep)), [&](Isa isa) {
        // The same planes under const pointers form the source. Start and step then match the
        // destination for each plane, so KernelsFor sees an in-place image and keeps the vector
        // kernels.
        const T* const src[3] = {srcDst[0], srcDst[1], srcDst[2]};
        point_ops::GammaTable_P3R<T>({.src = Planar<3>(src, srcDstStep),
                                      .dst = Planar<3>(srcDst, srcDstStep),
                                      .width = roi.width,
                                      .height = roi.height},
                                     table, isa);
    });
}

}  // namespace

extern "C" {

// The in-place interleaved exports share the out-of-place checks: with one
// pointer and one step given twice, their order is the same.
#define MOXCC_GAMMA_TABLE_EXPORTS(prefix, T, table)                                                           \
    MOXCC_API Status prefix##_C3R(const T* src, int32_t srcStep, T* dst, int32_t dstStep, RoiSize roiSize) {  \
        return TableC3R<T>(src, srcStep, dst, dstStep, roiSize, table);                                       \
    }                                                                                                         \
    MOXCC_API Status prefix##_C3IR(T* srcDst, int32_t srcDstStep, RoiSize roiSize) {                          \
        return TableC3R<T>(srcDst, srcDstStep, srcDst, srcDstStep, roiSize, table);                           \
    }                                                                                                         \
    MOXCC_API Status prefix##_AC4R(const T* src, int32_t srcStep, T* dst, int32_t dstStep, RoiSize roiSize) { \
        return TableAC4R<T>(src, srcStep, dst, dstStep, roiSize, table);                                      \
    }                                                                                                         \
    MOXCC_API Status prefix##_AC4IR(T* srcDst, int32_t srcDstStep, RoiSize roiSize) {                         \
        return TableAC4R<T>(srcDst, srcDstStep, srcDst, srcDstStep, roiSize, table);                          \
    }                                                                                                         \
    MOXCC_API Status prefix##_P3R(const T* const src[3], int32_t srcStep, T* const dst[3], int32_t dstStep,   \
                                  RoiSize roiSize) {                                                          \
        return TableP3R<T>(src, srcStep, dst, dstStep, roiSize, table);                                       \
    }                                                                                                         \
    MOXCC_API Status prefix##_IP3R(T* const srcDst[3], int32_t srcDstStep, RoiSize roiSize) {                 \
        return TableIP3R<T>(srcDst, srcDstStep, roiSize, table);                                              \
    }

// Each line defines six exports bound to one table. A table needs an entry for every sample value,
// 256 or 65536, because the kernels index it without a range test.
MOXCC_GAMMA_TABLE_EXPORTS(moxiGammaFwd_8u, uint8_t, point_ops::GammaTables<uint8_t>::kForward)
MOXCC_GAMMA_TABLE_EXPORTS(moxiGammaInv_8u, uint8_t, point_ops::GammaTables<uint8_t>::kInverse)
MOXCC_GAMMA_TABLE_EXPORTS(moxiGammaFwd_16u, uint16_t, point_ops::GammaTables<uint16_t>::kForward)
MOXCC_GAMMA_TABLE_EXPORTS(moxiGammaInv_16u, uint16_t, point_ops::GammaTables<uint16_t>::kInverse)
#undef MOXCC_GAMMA_TABLE_EXPORTS

}  // extern "C"
