// BGR and RGB to packed CbYCr 4:2:2: the kernel sets, the drivers and the
// exports (checks in each export's order, nothing written on failure).
#include "common/checks.h"
#include "frame/features.h"
#include "moxcc.h"
#include "ycbcr_encode/cbycr422_forms.h"

namespace moxcc::ycbcr_encode {

constexpr KernelSets<CbYCr422Kernels> kCbYCr422Kernels = {
    .base = {.bgraVideo = base::BgraToCbYCr422Row,
             .bgraHdtv = base::BgraToCbYCr422HdtvRow,
             .bgraHdtvPermutes = base::BgraToCbYCr422HdtvRow,
             .bgrHdtv = base::BgrToCbYCr422HdtvRow,
             .rgbFiltered = base::RgbToCbYCr422FilterRow},
    .avx512 = {.bgraVideo = avx512::BgraToCbYCr422Row,
               .bgraHdtv = avx512::BgraToCbYCr422HdtvRow,
               .bgraHdtvPermutes = avx512::BgraToCbYCr422HdtvRow,
               .bgrHdtv = avx512::BgrToCbYCr422HdtvRow,
               .rgbFiltered = avx512::RgbToCbYCr422FilterRow},
    .avx512vbmi = CbYCr422Kernels{.bgraVideo = avx512::BgraToCbYCr422Row,
                                  .bgraHdtv = avx512::BgraToCbYCr422HdtvRow,
                                  .bgraHdtvPermutes = avx512vbmi::BgraToCbYCr422HdtvRow,
                                  .bgrHdtv = avx512::BgrToCbYCr422HdtvRow,
                                  .rgbFiltered = avx512::RgbToCbYCr422FilterRow},
};

namespace {
// Every row with `row`; the walk forms the row offsets in 64 bits.
void Rows(CbYCr422Row row, const CbYCr422Image& img) {
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { row(s[0], d[0], img.width); });
}
}  // namespace

void BGRToCbYCr422_8u_AC4C2R(const CbYCr422Image& img, Isa isa) { Rows(kCbYCr422Kernels.Select(isa).bgraVideo, img); }
void BGRToCbYCr422_709HDTV_8u_C3C2R(const CbYCr422Image& img, Isa isa) {
    Rows(kCbYCr422Kernels.Select(isa).bgrHdtv, img);
}
void RGBToCbYCr422_8u_C3C2R(const CbYCr422Image& img, Isa isa) { Rows(kCbYCr422Kernels.Select(isa).rgbFiltered, img); }

void BGRToCbYCr422_709HDTV_8u_AC4C2R(const CbYCr422Image& img, bool vbmiAnswer, Isa isa) {
    // Forms: both answers compute the same forms; a yes picks the byte-permute
    // implementation, which the VBMI code set has.
    const CbYCr422Kernels& k = kCbYCr422Kernels.Select(isa);
    Rows(vbmiAnswer ? k.bgraHdtvPermutes : k.bgraHdtv, img);
}

}  // namespace moxcc::ycbcr_encode

using namespace moxcc;
using namespace moxcc::ycbcr_encode;

// The checks shared by the four exports: pointers, then width, then height.

// Pair k -> Cb Y0 Cr Y1 from the pair's sums, 16-bit floor form; an odd last
// pixel -> its own exact Cb and Y.
extern "C" MOXCC_API Status moxiBGRToCbYCr422_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                         int32_t dstStep, RoiSize roi) {
    return CheckedInterleaved<BGRToCbYCr422_8u_AC4C2R>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), src,
                                                       srcStep, dst, dstStep, roi);
}

// As above with Bt709Hdtv, every output clamped to 1..254.
extern "C" MOXCC_API Status moxiBGRToCbYCr422_709HDTV_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                                int32_t dstStep, RoiSize roi) {
    return CheckedInterleaved<BGRToCbYCr422_709HDTV_8u_C3C2R>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)),
                                                              src, srcStep, dst, dstStep, roi);
}

// As the C3 form from four-byte pixels. The processor is asked about VBMI
// before the checks, so also on calls that then fail one.
extern "C" MOXCC_API Status moxiBGRToCbYCr422_709HDTV_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                                 int32_t dstStep, RoiSize roi) {
    const bool vbmi = AskVbmi();
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), [&](Isa isa) {
        BGRToCbYCr422_709HDTV_8u_AC4C2R({.src = Interleaved(src, srcStep),
                                         .dst = Interleaved(dst, dstStep),
                                         .width = roi.width,
                                         .height = roi.height},
                                        vbmi, isa);
    });
}

// Pair k -> chroma of pixels 2k-1, 2k, 2k+1 weighted 1/4, 1/2, 1/4 (no left
// pixel for pair 0), Cb Y0 Cr Y1; whole blocks of 8 pairs in the rounded-term
// form, the rest in the Q16 filter form; an odd last pixel -> its own Cb, Y.
extern "C" MOXCC_API Status moxiRGBToCbYCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                        int32_t dstStep, RoiSize roi) {
    return CheckedInterleaved<RGBToCbYCr422_8u_C3C2R>(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), src,
                                                      srcStep, dst, dstStep, roi);
}
