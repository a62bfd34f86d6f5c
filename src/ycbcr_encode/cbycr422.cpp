// BGR and RGB to packed CbYCr 4:2:2: the exports and their driver.
#include "ycbcr_encode/cbycr422.h"

#include "frame/features.h"
#include "moxcc.h"

namespace moxcc::ycbcr_encode {

CbYCr422Row PickCbYCr422Row(CbYCr422Kind kind, bool vbmiAnswer, Isa isa) {
    switch (kind) {
        case CbYCr422Kind::kBgraVideo:
            return Pick(isa, base::BgraToCbYCr422Row, avx512::BgraToCbYCr422Row);
        case CbYCr422Kind::kBgraHdtv:
            // Forms: both answers compute the same forms; a yes picks the
            // byte-permute implementation, which needs the VBMI code set.
            if (vbmiAnswer && isa >= Isa::kAvx512Vbmi) return avx512vbmi::BgraToCbYCr422HdtvRow;
            return Pick(isa, base::BgraToCbYCr422HdtvRow, avx512::BgraToCbYCr422HdtvRow);
        case CbYCr422Kind::kBgrHdtv:
            return Pick(isa, base::BgrToCbYCr422HdtvRow, avx512::BgrToCbYCr422HdtvRow);
        case CbYCr422Kind::kRgbFiltered:
            return Pick(isa, base::RgbToCbYCr422FilterRow, avx512::RgbToCbYCr422FilterRow);
    }
    return nullptr;
}

void CbYCr422Rows(CbYCr422Row row, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int width,
                  int height) {
    for (int y = 0; y < height; ++y)
        row(src + static_cast<ptrdiff_t>(y) * srcStep, dst + static_cast<ptrdiff_t>(y) * dstStep, width);
}

namespace {

// The checks shared by the four exports: pointers, then width, then height.
Status CheckArgs(const uint8_t* src, const uint8_t* dst, RoiSize roi) {
    if (src == nullptr || dst == nullptr) return StatusNullPointer;
    if (roi.width < 1 || roi.height < 1) return StatusBadSize;
    return StatusOk;
}

Status Convert(CbYCr422Kind kind, bool vbmiAnswer, const uint8_t* src, int32_t srcStep, uint8_t* dst,
               int32_t dstStep, RoiSize roi) {
    const Status st = CheckArgs(src, dst, roi);
    if (st != StatusOk) return st;
    CbYCr422Rows(PickCbYCr422Row(kind, vbmiAnswer, HostIsa()), src, srcStep, dst, dstStep, roi.width, roi.height);
    return StatusOk;
}

}  // namespace
}  // namespace moxcc::ycbcr_encode

using moxcc::ycbcr_encode::CbYCr422Kind;
using moxcc::ycbcr_encode::Convert;

// Pair k -> Cb Y0 Cr Y1 from the pair's sums, 16-bit floor form; an odd last
// pixel -> its own exact Cb and Y.
extern "C" MOXCC_API Status moxiBGRToCbYCr422_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                         int32_t dstStep, RoiSize roi) {
    return Convert(CbYCr422Kind::kBgraVideo, false, src, srcStep, dst, dstStep, roi);
}

// As above with Bt709Hdtv, every output clamped to 1..254.
extern "C" MOXCC_API Status moxiBGRToCbYCr422_709HDTV_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                                int32_t dstStep, RoiSize roi) {
    return Convert(CbYCr422Kind::kBgrHdtv, false, src, srcStep, dst, dstStep, roi);
}

// As the C3 form from four-byte pixels. The processor is asked about VBMI
// before the checks, so also on calls that then fail one.
extern "C" MOXCC_API Status moxiBGRToCbYCr422_709HDTV_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                                 int32_t dstStep, RoiSize roi) {
    const bool vbmi = moxcc::AskVbmi();
    return Convert(CbYCr422Kind::kBgraHdtv, vbmi, src, srcStep, dst, dstStep, roi);
}

// Pair k -> chroma of pixels 2k-1, 2k, 2k+1 weighted 1/4, 1/2, 1/4 (no left
// pixel for pair 0), Cb Y0 Cr Y1; whole blocks of 8 pairs in the rounded-term
// form, the rest in the Q16 filter form; an odd last pixel -> its own Cb, Y.
extern "C" MOXCC_API Status moxiRGBToCbYCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                        int32_t dstStep, RoiSize roi) {
    return Convert(CbYCr422Kind::kRgbFiltered, false, src, srcStep, dst, dstStep, roi);
}
