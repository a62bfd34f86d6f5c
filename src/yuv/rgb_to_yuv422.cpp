// RGB -> YUV 4:2:2: the kernel sets, the drivers and the exports (checks in
// each export's order, nothing written on failure).
#include "common/checks.h"
#include "common/streaming.h"
#include "moxcc.h"
#include "yuv/rgb_to_yuv422_forms.h"

namespace moxcc::yuv {

constexpr KernelSets<RgbToYuv422Kernels> kRgbToYuv422Kernels = {
    .base = {.c3c2 = base::RGBToYUV422_C3C2Row,
             .c3p3 = base::RGBToYUV422_C3P3Row,
             .c3p3Aligned = base::RGBToYUV422_C3P3RowAligned,
             .p3 = base::RGBToYUV422_P3Row,
             .c3p3AlignedStreaming = base::RGBToYUV422_C3P3RowAligned,
             .p3Streaming = base::RGBToYUV422_P3Row},
    .avx512 = {.c3c2 = avx512::RGBToYUV422_C3C2Row,
               .c3p3 = avx512::RGBToYUV422_C3P3Row,
               .c3p3Aligned = avx512::RGBToYUV422_C3P3RowAligned,
               .p3 = avx512::RGBToYUV422_P3Row,
               .c3p3AlignedStreaming = avx512::RGBToYUV422_C3P3RowAlignedStreaming,
               .p3Streaming = avx512::RGBToYUV422_P3RowStreaming},
};

namespace {
template <class T>
bool Multiple16(const Plane<T>& p) {
    return (reinterpret_cast<uintptr_t>(p.base) & 15) == 0 && (p.step & 15) == 0;
}
}  // namespace

namespace {
// Destinations far larger than the caches are streamed (the same bytes):
// Y, U and V of 4:2:2, two bytes a pixel.
bool Streams(int32_t w, int32_t h) { return StreamsDestination(2 * WholeImagePixels(w, h)); }
}  // namespace

void RGBToYUV422_8u_C3C2R(const Image<Yuv422In1, Yuv422Out1>& img, Isa isa) {
    const auto row = kRgbToYuv422Kernels.Select(isa).c3c2;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { row(s[0], d[0], img.width); });
}

void RGBToYUV422_8u_C3P3R(const Image<Yuv422In1, Yuv422Out3>& img, Isa isa) {
    // Behaviour: the buffers' alignment picks the forms (the aligned kernel
    // computes other ones). Speed: `isa` picks the code computing them.
    const bool aligned = Multiple16(img.src.plane[0]) && Multiple16(img.dst.plane[0]) && Multiple16(img.dst.plane[1]) &&
                         Multiple16(img.dst.plane[2]);
    const RgbToYuv422Kernels& k = kRgbToYuv422Kernels.Select(isa);
    const bool stream = aligned && Streams(img.width, img.height);
    const auto row = stream ? k.c3p3AlignedStreaming : aligned ? k.c3p3Aligned : k.c3p3;
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { row(s[0], d[0], d[1], d[2], img.width); });
    if (stream) StoreFence();
}

void RGBToYUV422_8u_P3R(const Image<Yuv422In3, Yuv422Out3>& img, Isa isa) {
    const RgbToYuv422Kernels& k = kRgbToYuv422Kernels.Select(isa);
    const bool stream = Streams(img.width, img.height);
    const auto row = stream ? k.p3Streaming : k.p3;
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { row(s[0], s[1], s[2], d[0], d[1], d[2], img.width); });
    if (stream) StoreFence();
}

// One call on all w h pixels: the vector part runs over row ends, and an even
// width leaves no lone pixel.
void RGBToYUV422_8u_C3P3(const Image<Yuv422In1, Yuv422Out3>& img, Isa isa) {
    if (!Yuv422TakesWholeImageRun(img.width, img.height)) return RGBToYUV422_8u_C3P3R(img, isa);
    kRgbToYuv422Kernels.Select(isa).c3p3(img.src.plane[0].base, img.dst.plane[0].base, img.dst.plane[1].base,
                                         img.dst.plane[2].base, WholeImagePixels(img.width, img.height));
}

void RGBToYUV422_8u_P3(const Image<Yuv422In3, Yuv422Out3>& img, Isa isa) {
    if (!Yuv422TakesWholeImageRun(img.width, img.height)) return RGBToYUV422_8u_P3R(img, isa);
    const RgbToYuv422Kernels& k = kRgbToYuv422Kernels.Select(isa);
    const bool stream = Streams(img.width, img.height);
    (stream ? k.p3Streaming : k.p3)(img.src.plane[0].base, img.src.plane[1].base, img.src.plane[2].base,
                                    img.dst.plane[0].base, img.dst.plane[1].base, img.dst.plane[2].base,
                                    WholeImagePixels(img.width, img.height));
    if (stream) StoreFence();
}

namespace {
// Y, U and V planes of a step-less export: rows back to back.
Yuv422Out3 PackedYuv(uint8_t* const dst[3], int w) {
    const int64_t steps[3] = {w, Yuv422ChromaWidth(w), Yuv422ChromaWidth(w)};
    return Planar<3>(dst, steps);
}
}  // namespace

}  // namespace moxcc::yuv

using namespace moxcc;
using namespace moxcc::yuv;

// Checks in order: the pointers, the size, the plane pointers (sources
// before destinations), then the step array.

// Y0 U Y1 V per pair from interleaved RGB; an odd last pixel stores Y and U.
extern "C" MOXCC_API Status moxiRGBToYUV422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                      int32_t dstStep, RoiSize roi) {
    return CheckedInterleaved<RGBToYUV422_8u_C3C2R>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), src,
                                                    srcStep, dst, dstStep, roi);
}

// Interleaved RGB to Y, U, V planes with rows back to back.
extern "C" MOXCC_API Status moxiRGBToYUV422_8u_C3P3(const uint8_t* src, uint8_t* const dst[3], RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(dst)), [&](Isa isa) {
        RGBToYUV422_8u_C3P3({.src = Interleaved(src, 3 * int64_t{roi.width}),
                             .dst = PackedYuv(dst, roi.width),
                             .width = roi.width,
                             .height = roi.height},
                            isa);
    });
}

// Interleaved RGB to Y, U, V planes with a step each.
extern "C" MOXCC_API Status moxiRGBToYUV422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                     const int32_t dstStep[3], RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(dst), NotNull(dstStep)),
                   [&](Isa isa) {
                       RGBToYUV422_8u_C3P3R({.src = Interleaved(src, srcStep),
                                             .dst = Planar<3>(dst, dstStep),
                                             .width = roi.width,
                                             .height = roi.height},
                                            isa);
                   });
}

// R, G, B planes to Y, U, V planes with rows back to back.
extern "C" MOXCC_API Status moxiRGBToYUV422_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNullPlanes<3>(dst)),
                   [&](Isa isa) {
                       RGBToYUV422_8u_P3({.src = Planar<3>(src, roi.width),
                                          .dst = PackedYuv(dst, roi.width),
                                          .width = roi.width,
                                          .height = roi.height},
                                         isa);
                   });
}

// R, G, B planes (one shared step) to Y, U, V planes with a step each.
extern "C" MOXCC_API Status moxiRGBToYUV422_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                                   const int32_t dstStep[3], RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNullPlanes<3>(dst),
                          NotNull(dstStep)),
                   [&](Isa isa) {
                       RGBToYUV422_8u_P3R({.src = Planar<3>(src, srcStep),
                                           .dst = Planar<3>(dst, dstStep),
                                           .width = roi.width,
                                           .height = roi.height},
                                          isa);
                   });
}
