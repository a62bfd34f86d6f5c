// YUV 4:2:2 -> RGB: the kernel sets, the drivers and the exports (checks in
// each export's order, nothing written on failure).
#include "common/checks.h"
#include "common/streaming.h"
#include "moxcc.h"
#include "yuv/yuv422_to_rgb_forms.h"

namespace moxcc::yuv {

// Converts 4:2:2 images to RGB by running one row kernel over each row, or over the whole image at
// once. An export checks its arguments, then wraps pointers, steps and size in an Image and passes
// it with the instruction set to a driver. The driver takes its kernel from this table, whose base
// set fills the streaming slots with the ordinary kernels, so a driver can pick a streaming slot
// on any code path. The VBMI set borrows the AVX-512 kernels for planar and four-byte output. The
// step-less drivers hand images that cannot run as one row to their stepped twins.
constexpr KernelSets<Yuv422ToRgbKernels> kYuv422ToRgbKernels = {
    .base = {.c2c3 = base::YUV422ToRGB_C2C3Row,
             .c2c3Streaming = base::YUV422ToRGB_C2C3Row,
             .p3 = base::YUV422ToRGB_P3Row,
             .p3ac4 = base::YUV422ToRGB_P3AC4Row,
             .p3c3 = base::YUV422ToRGB_P3C3Row,
             .p3c3Streaming = base::YUV422ToRGB_P3C3Row},
    .avx512 = {.c2c3 = avx512::YUV422ToRGB_C2C3Row,
               .c2c3Streaming = avx512::YUV422ToRGB_C2C3RowStreaming,
               .p3 = avx512::YUV422ToRGB_P3Row,
               .p3ac4 = avx512::YUV422ToRGB_P3AC4Row,
               .p3c3 = avx512::YUV422ToRGB_P3C3Row,
               .p3c3Streaming = avx512::YUV422ToRGB_P3C3RowStreaming},
    // The VBMI code path interleaves the R, G, B bytes by byte permutes.
    .avx512vbmi = Yuv422ToRgbKernels{.c2c3 = avx512vbmi::YUV422ToRGB_C2C3Row,
                                     .c2c3Streaming = avx512vbmi::YUV422ToRGB_C2C3RowStreaming,
                                     .p3 = avx512::YUV422ToRGB_P3Row,
                                     .p3ac4 = avx512::YUV422ToRGB_P3AC4Row,
                                     .p3c3 = avx512vbmi::YUV422ToRGB_P3C3Row,
                                     .p3c3Streaming = avx512vbmi::YUV422ToRGB_P3C3RowStreaming},
};

void YUV422ToRGB_8u_C2C3R(const Image<SrcSide<uint8_t, 1>, DstSide<uint8_t, 1>>& img, Isa isa) {
    const Yuv422ToRgbKernels& k = kYuv422ToRgbKernels.Select(isa);
    // A one-pixel row holds just Y and U, with no preceding V to borrow. The row kernels are
    // bypassed, and two source bytes are read per row.
    if (img.width == 1) {
        ForEachRow(img.height, img.src, img.dst, [](const auto& s, const auto& d) {
            const Rgb c = Width1Form(s[0][0], s[0][1] - 128);
            d[0][0] = c.r, d[0][1] = c.g, d[0][2] = c.b;
        });
        return;
    }
    // The size passed is the destination's in bytes, three per pixel, and the lambda receives
    // whichever kernel was chosen, so one row loop serves both.
    WithStreaming(3 * WholeImagePixels(img.width, img.height), k.c2c3, k.c2c3Streaming, [&](auto row) {
        ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { row(s[0], d[0], img.width); });
    });
}

void YUV422ToRGB_8u_P3R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>& img, Isa isa) {
    // The kernel is looked up once, outside the row loop. Planar output has a single kernel and no
    // streaming choice.
    const auto row = kYuv422ToRgbKernels.Select(isa).p3;
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { row(s[0], s[1], s[2], d[0], d[1], d[2], img.width); });
}

void YUV422ToRGB_8u_P3AC4R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 1>>& img, Isa isa) {
    const auto row = kYuv422ToRgbKernels.Select(isa).p3ac4;
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { row(s[0], s[1], s[2], d[0], img.width); });
}

void YUV422ToRGB_8u_P3C3R(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 1>>& img, Isa isa) {
    const Yuv422ToRgbKernels& k = kYuv422ToRgbKernels.Select(isa);
    // Decided once from the whole image, so every row uses the same kernel. The count is in 64
    // bits because 40000 x 20000 pixels already give 2,400,000,000 bytes, more than an int32_t
    // holds.
    const bool stream = StreamsDestination(3 * WholeImagePixels(img.width, img.height));
    const auto row = stream ? k.p3c3Streaming : k.p3c3;
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { row(s[0], s[1], s[2], d[0], img.width); });
    // Streaming stores are weakly ordered: without the fence, another thread could see a later
    // flag before the pixels. One fence after the last row covers them all.
    if (stream) StoreFence();
}

// One call on all w h pixels: the vector part runs over row ends, and an even
// width leaves no lone pixel.
void YUV422ToRGB_8u_P3(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 3>>& img, Isa isa) {
    // 16 x 16 is 256 pixels and runs as one row; 16 x 15 is too small and 15 x 20 is odd, so both
    // go row by row. At width 15 each row stores 8 chroma samples, 160 over 20 rows, while a
    // single row of 300 pixels would read 150 and drift out of step. The kernels split pixels
    // between forms by the count they are given, so moving this threshold can change output bytes.
    if (!Yuv422TakesWholeImageRun(img.width, img.height)) return YUV422ToRGB_8u_P3R(img, isa);
    // Only the base pointers are passed and the steps are ignored, so this is right only for
    // planes whose rows lie back to back.
    kYuv422ToRgbKernels.Select(isa).p3(img.src.plane[0].base, img.src.plane[1].base, img.src.plane[2].base,
                                       img.dst.plane[0].base, img.dst.plane[1].base, img.dst.plane[2].base,
                                       WholeImagePixels(img.width, img.height));
}

void YUV422ToRGB_8u_P3C3(const Image<SrcSide<uint8_t, 3>, DstSide<uint8_t, 1>>& img, Isa isa) {
    if (!Yuv422TakesWholeImageRun(img.width, img.height)) return YUV422ToRGB_8u_P3C3R(img, isa);
    const Yuv422ToRgbKernels& k = kYuv422ToRgbKernels.Select(isa);
    const int64_t m = WholeImagePixels(img.width, img.height);
    // The kernel choice and the fence below follow the stepped driver, but here a single call
    // covers all m pixels.
    const bool stream = StreamsDestination(3 * m);
    (stream ? k.p3c3Streaming : k.p3c3)(img.src.plane[0].base, img.src.plane[1].base, img.src.plane[2].base,
                                        img.dst.plane[0].base, m);
    if (stream) StoreFence();
}

namespace {
// Y, U and V planes of a step-less export: rows back to back.
SrcSide<uint8_t, 3> PackedYuv(const uint8_t* const src[3], int w) {
    // Chroma rounds up: width 5 gives steps 5, 3, 3, the third sample serving the lone last pixel.
    const int64_t steps[3] = {w, Yuv422ChromaWidth(w), Yuv422ChromaWidth(w)};
    return Planar<3>(src, steps);
}
}  // namespace

}  // namespace moxcc::yuv

using namespace moxcc;
using namespace moxcc::yuv;

// Checks in order: the pointers, the size, the plane pointers (sources
// before destinations), then the step array.

// Packed Y0 U Y1 V to interleaved RGB; an odd last pixel takes the preceding V.
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                      int32_t dstStep, RoiSize roi) {
    return CheckedInterleaved<YUV422ToRGB_8u_C2C3R>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), src,
                                                    srcStep, dst, dstStep, roi);
}

// Y, U, V planes to R, G, B planes, rows back to back.
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roi) {
    // The image is built inside the lambda because PackedYuv reads the three plane pointers, which
    // must have passed the checks first.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNullPlanes<3>(dst)),
                   [&](Isa isa) {
                       YUV422ToRGB_8u_P3({.src = PackedYuv(src, roi.width),
                                          .dst = Planar<3>(dst, roi.width),
                                          .width = roi.width,
                                          .height = roi.height},
                                         isa);
                   });
}

// Y, U, V planes to R, G, B, 0 per pixel.
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_P3AC4R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                       uint8_t* dst, int32_t dstStep, RoiSize roi) {
    // srcStep is checked last, so a null plane is reported ahead of a null step array.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNull(srcStep)),
                   [&](Isa isa) {
                       YUV422ToRGB_8u_P3AC4R({.src = Planar<3>(src, srcStep),
                                              .dst = Interleaved(dst, dstStep),
                                              .width = roi.width,
                                              .height = roi.height},
                                             isa);
                   });
}

// Y, U, V planes to interleaved RGB, rows back to back.
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_P3C3(const uint8_t* const src[3], uint8_t* dst, RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src)), [&](Isa isa) {
        // The width is widened before it is multiplied, since three times a large int32_t width
        // can pass 32 bits.
        YUV422ToRGB_8u_P3C3({.src = PackedYuv(src, roi.width),
                             .dst = Interleaved(dst, 3 * int64_t{roi.width}),
                             .width = roi.width,
                             .height = roi.height},
                            isa);
    });
}

// Y, U, V planes to interleaved RGB.
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                      uint8_t* dst, int32_t dstStep, RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNull(srcStep)),
                   [&](Isa isa) {
                       YUV422ToRGB_8u_P3C3R({.src = Planar<3>(src, srcStep),
                                             .dst = Interleaved(dst, dstStep),
                                             .width = roi.width,
                                             .height = roi.height},
                                            isa);
                   });
}

// Y, U, V planes to R, G, B planes (one shared destination step).
extern "C" MOXCC_API Status moxiYUV422ToRGB_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                   uint8_t* const dst[3], int32_t dstStep, RoiSize roi) {
    // Both sets of plane pointers are checked before the step array, sources first; callers can
    // observe this order through the returned status.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), NotNullPlanes<3>(src), NotNullPlanes<3>(dst),
                          NotNull(srcStep)),
                   [&](Isa isa) {
                       YUV422ToRGB_8u_P3R({.src = Planar<3>(src, srcStep),
                                           .dst = Planar<3>(dst, dstStep),
                                           .width = roi.width,
                                           .height = roi.height},
                                          isa);
                   });
}
