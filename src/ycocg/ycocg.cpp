// YCoCg: the kernel sets, the drivers and the 26 exports. Every export tests
// its pointers first (the plane array, the pixel pointer, the three plane
// pointers: StatusNullPointer), whatever the size; then, where it has one,
// its size test (a width or height below 1: StatusBadSize); an export
// without one returns StatusOk for such a size and writes nothing.
#include <xmmintrin.h>

#include "common/checks.h"
#include "moxcc.h"
#include "ycocg/ycocg_forms.h"

namespace moxcc::ycocg {
namespace {

// One table per form, built at compile time, with the plain row kernel first and the streamed one
// second in each set. The kernels are defined in other source files and instantiated there from a
// shared list, so a form must be in that list for its entries here to link.
template <Fwd E>
constexpr KernelSets<ForwardKernels> kForwardKernels = [] {
    // The condition depends on E, so the branch not taken is never instantiated and a form without
    // streaming does not refer to a streamed kernel at all. The AVX-512 forward one would not even
    // compile for samples other than 4 bytes wide.
    if constexpr (ForwardOf<E>::kStreamsRows) {
        return KernelSets<ForwardKernels>{.base = {base::YCoCgForwardRow<E>, base::YCoCgForwardStreamedRow<E>},
                                          .avx512 = {avx512::YCoCgForwardRow<E>, avx512::YCoCgForwardStreamedRow<E>}};
    } else {
        // The null entry is never called, because Forward tests the same kStreamsRows before it
        // uses k.streamed.
        return KernelSets<ForwardKernels>{.base = {base::YCoCgForwardRow<E>, nullptr},
                                          .avx512 = {avx512::YCoCgForwardRow<E>, nullptr}};
    }
}();

// The same scheme for the inverse direction; Inverse guards the null entry by the kStreamsRows of
// InverseOf.
template <Inv E>
constexpr KernelSets<InverseKernels> kInverseKernels = [] {
    if constexpr (InverseOf<E>::kStreamsRows) {
        return KernelSets<InverseKernels>{.base = {base::YCoCgInverseRow<E>, base::YCoCgInverseStreamedRow<E>},
                                          .avx512 = {avx512::YCoCgInverseRow<E>, avx512::YCoCgInverseStreamedRow<E>}};
    } else {
        return KernelSets<InverseKernels>{.base = {base::YCoCgInverseRow<E>, nullptr},
                                          .avx512 = {avx512::YCoCgInverseRow<E>, nullptr}};
    }
}();

}  // namespace

// Converts packed pixels into three planes row by row. It makes no checks itself, so pointers and
// size must have been tested by the caller.
template <Fwd E>
void Forward(const ForwardImage& img, Isa isa) {
    const ForwardKernels& k = kForwardKernels<E>.Select(isa);
    bool streamed = false;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        // The choice is made anew for each row, since a step that is not a multiple of 16 changes
        // the alignment from one row to the next and an image can mix both kinds. The streamed
        // kernels rely on RowStreams for a width that is a multiple of 8 and for 16-byte aligned
        // row starts: 8 int32 samples are 32 bytes, exactly two 16-byte stores per plane, so no
        // tail is left.
        if (ForwardOf<E>::kStreamsRows && RowStreams(s[0], d[0], d[1], d[2], img.width)) {
            k.streamed(s[0], d.row, img.width);
            // Remembered across rows so that one fence after the loop serves the whole image, and
            // none is issued when every row took the plain kernel.
            streamed = true;
        } else {
            k.row(s[0], d.row, img.width);
        }
    });
    if (streamed) _mm_sfence();  // the streamed rows land before the caller reads them
}

// The reverse path, from three planes to packed pixels. alpha goes to every kernel, but only forms
// with four channels store it, converted to the pixel type.
template <Inv E>
void Inverse(const InverseImage& img, int32_t alpha, Isa isa) {
    const InverseKernels& k = kInverseKernels<E>.Select(isa);
    bool streamed = false;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        // RowStreams takes the packed row first and then the three planes, so here the destination
        // comes first, the opposite of the kernel's argument order. Only the packed row is written
        // by non-temporal stores.
        if (InverseOf<E>::kStreamsRows && RowStreams(d[0], s[0], s[1], s[2], img.width)) {
            k.streamed(s.row, d[0], img.width, alpha);
            streamed = true;
        } else {
            k.row(s.row, d[0], img.width, alpha);
        }
    });
    // Non-temporal stores are weakly ordered, so without the fence another thread told that the
    // image is ready could still see old pixels.
    if (streamed) _mm_sfence();
}

// The driver templates are defined in this source file, so explicit instantiation is what makes
// them available to other ones. The include must stay inside this namespace and below the
// definitions.
#define MOXCC_YCOCG_FORWARD(E) template void Forward<Fwd::E>(const ForwardImage&, Isa);
#define MOXCC_YCOCG_INVERSE(E) template void Inverse<Inv::E>(const InverseImage&, int32_t, Isa);
// The streamed choice is made inside Forward and Inverse, so streamed entries of the list have
// nothing to instantiate here and expand to nothing.
#define MOXCC_YCOCG_FORWARD_STREAMED(E)
#define MOXCC_YCOCG_INVERSE_STREAMED(E)
#include "ycocg/ycocg_instances.inc"

}  // namespace moxcc::ycocg

using namespace moxcc;

namespace {

// The checks in their order, then the driver; an export without a size test
// converts nothing (and says StatusOk) when the width or the height is below 1.
template <class Roi>
constexpr auto SizeTest(bool tested, const Roi& roi) {
    // The condition must hold for the check to pass. For a 0 x 5 size it is false when tested is
    // set, giving StatusBadSize, and true otherwise, leaving the empty size to the caller. Width
    // and height are captured by value, so the check does not depend on the lifetime of roi.
    return Require(StatusBadSize, [tested, w = roi.width, h = roi.height] { return !tested || (w >= 1 && h >= 1); });
}

// P and S are deduced from the pointers, while the kernels work on byte pointers and use the Pixel
// and Sample types of E. Each export must therefore name a form whose types match its own
// parameters.
template <ycocg::Fwd E, class P, class S>
Status ForwardExport(const P* src, int srcStep, S* const* dst, int dstStep, RoiSize roi) {
    const Status checks =
        Checks(NotNull(dst), NotNull(src), NotNullPlanes<3>(dst), SizeTest(ycocg::ForwardOf<E>::kTestsSize, roi));
    // Reached with an empty size only by forms without a size test. Requiring StatusOk first keeps
    // a null pointer error ahead of the empty size, and returning here keeps the driver from
    // seeing a width or height below 1.
    if (checks == StatusOk && (roi.width < 1 || roi.height < 1)) return StatusOk;
    return Checked(checks,
                   [&](Isa isa) { ycocg::Forward<E>(ycocg::ForwardImageOf(src, srcStep, dst, dstStep, roi), isa); });
}

// Mirrors ForwardExport with the roles exchanged: the plane array is now the source, and it is
// still tested before the pixel pointer and the plane pointers. alpha is widened to int32_t so
// that one signature serves 8-bit and 16-bit pixels.
template <ycocg::Inv E, class S, class P>
Status InverseExport(const S* const* src, int srcStep, P* dst, int dstStep, RoiSize roi, int32_t alpha) {
    const Status checks =
        Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), SizeTest(ycocg::InverseOf<E>::kTestsSize, roi));
    if (checks == StatusOk && (roi.width < 1 || roi.height < 1)) return StatusOk;
    return Checked(checks, [&](Isa isa) {
        ycocg::Inverse<E>(ycocg::InverseImageOf(src, srcStep, dst, dstStep, roi), alpha, isa);
    });
}

}  // namespace

extern "C" {

MOXCC_API Status moxiBGRToYCoCg_8u16s_C3P3R(const uint8_t* src, int srcStep, int16_t* const dst[3], int dstStep,
                                            RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kBGR_8u16s_C3>(src, srcStep, dst, dstStep, roi);
}

// The fourth channel only widens the pixel stride, so pixel x starts at byte 4x instead of 3x; its
// value takes no part in the result.
MOXCC_API Status moxiBGRToYCoCg_8u16s_C4P3R(const uint8_t* src, int srcStep, int16_t* const dst[3], int dstStep,
                                            RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kBGR_8u16s_C4>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiRGBToYCoCg_8u_C3P3R(const uint8_t* src, int srcStep, uint8_t* const dst[3], int dstStep,
                                         RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kRGB_8u_C3>(src, srcStep, dst, dstStep, roi);
}

// The int32 samples are twice as wide as the source channels. Among the forward forms, only those
// with 4-byte samples can have a streamed kernel.
MOXCC_API Status moxiSBGRToYCoCg_16s32s_C3P3R(const int16_t* src, int srcStep, int32_t* const dst[3], int dstStep,
                                              RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kSBGR_16s32s_C3>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiSBGRToYCoCg_16s32s_C4P3R(const int16_t* src, int srcStep, int32_t* const dst[3], int dstStep,
                                              RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kSBGR_16s32s_C4>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiSBGRToYCoCg_16s_C3P3R(const int16_t* src, int srcStep, int16_t* const dst[3], int dstStep,
                                           RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kSBGR_16s_C3>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiSBGRToYCoCg_16s_C4P3R(const int16_t* src, int srcStep, int16_t* const dst[3], int dstStep,
                                           RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kSBGR_16s_C4>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiBGRToYCoCg_Rev_8u16s_C3P3R(const uint8_t* src, int srcStep, int16_t* const dst[3], int dstStep,
                                                RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kRevBGR_8u16s_C3>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiBGRToYCoCg_Rev_8u16s_C4P3R(const uint8_t* src, int srcStep, int16_t* const dst[3], int dstStep,
                                                RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kRevBGR_8u16s_C4>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiSBGRToYCoCg_Rev_16s32s_C3P3R(const int16_t* src, int srcStep, int32_t* const dst[3], int dstStep,
                                                  RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kRevSBGR_16s32s_C3>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiSBGRToYCoCg_Rev_16s32s_C4P3R(const int16_t* src, int srcStep, int32_t* const dst[3], int dstStep,
                                                  RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kRevSBGR_16s32s_C4>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiSBGRToYCoCg_Rev_16s_C3P3R(const int16_t* src, int srcStep, int16_t* const dst[3], int dstStep,
                                               RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kRevSBGR_16s_C3>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiSBGRToYCoCg_Rev_16s_C4P3R(const int16_t* src, int srcStep, int16_t* const dst[3], int dstStep,
                                               RoiSize roi) {
    return ForwardExport<ycocg::Fwd::kRevSBGR_16s_C4>(src, srcStep, dst, dstStep, roi);
}

// The 0 fills the alpha parameter of the shared driver; a three-channel form never stores it.
MOXCC_API Status moxiYCoCgToBGR_16s8u_P3C3R(const int16_t* const src[3], int srcStep, uint8_t* dst, int dstStep,
                                            RoiSize roi) {
    return InverseExport<ycocg::Inv::kBGR_16s8u_C3>(src, srcStep, dst, dstStep, roi, 0);
}

// alpha becomes element 4x + 3 of each pixel x, the same value throughout the image.
MOXCC_API Status moxiYCoCgToBGR_16s8u_P3C4R(const int16_t* const src[3], int srcStep, uint8_t* dst, int dstStep,
                                            RoiSize roi, uint8_t alpha) {
    return InverseExport<ycocg::Inv::kBGR_16s8u_C4>(src, srcStep, dst, dstStep, roi, alpha);
}

MOXCC_API Status moxiYCoCgToRGB_8u_P3C3R(const uint8_t* const src[3], int srcStep, uint8_t* dst, int dstStep,
                                         RoiSize roi) {
    return InverseExport<ycocg::Inv::kRGB_8u_C3>(src, srcStep, dst, dstStep, roi, 0);
}

MOXCC_API Status moxiYCoCgToSBGR_16s_P3C3R(const int16_t* const src[3], int srcStep, int16_t* dst, int dstStep,
                                           RoiSize roi) {
    return InverseExport<ycocg::Inv::kSBGR_16s_C3>(src, srcStep, dst, dstStep, roi, 0);
}

// A negative alpha survives the trip through int32_t: -1 is sign-extended and converted back to -1
// when stored.
MOXCC_API Status moxiYCoCgToSBGR_16s_P3C4R(const int16_t* const src[3], int srcStep, int16_t* dst, int dstStep,
                                           RoiSize roi, int16_t alpha) {
    return InverseExport<ycocg::Inv::kSBGR_16s_C4>(src, srcStep, dst, dstStep, roi, alpha);
}

MOXCC_API Status moxiYCoCgToSBGR_32s16s_P3C3R(const int32_t* const src[3], int srcStep, int16_t* dst, int dstStep,
                                              RoiSize roi) {
    return InverseExport<ycocg::Inv::kSBGR_32s16s_C3>(src, srcStep, dst, dstStep, roi, 0);
}

MOXCC_API Status moxiYCoCgToSBGR_32s16s_P3C4R(const int32_t* const src[3], int srcStep, int16_t* dst, int dstStep,
                                              RoiSize roi, int16_t alpha) {
    return InverseExport<ycocg::Inv::kSBGR_32s16s_C4>(src, srcStep, dst, dstStep, roi, alpha);
}

MOXCC_API Status moxiYCoCgToBGR_Rev_16s8u_P3C3R(const int16_t* const src[3], int srcStep, uint8_t* dst, int dstStep,
                                                RoiSize roi) {
    return InverseExport<ycocg::Inv::kRevBGR_16s8u_C3>(src, srcStep, dst, dstStep, roi, 0);
}

MOXCC_API Status moxiYCoCgToBGR_Rev_16s8u_P3C4R(const int16_t* const src[3], int srcStep, uint8_t* dst, int dstStep,
                                                RoiSize roi, uint8_t alpha) {
    return InverseExport<ycocg::Inv::kRevBGR_16s8u_C4>(src, srcStep, dst, dstStep, roi, alpha);
}

MOXCC_API Status moxiYCoCgToSBGR_Rev_16s_P3C3R(const int16_t* const src[3], int srcStep, int16_t* dst, int dstStep,
                                               RoiSize roi) {
    return InverseExport<ycocg::Inv::kRevSBGR_16s_C3>(src, srcStep, dst, dstStep, roi, 0);
}

MOXCC_API Status moxiYCoCgToSBGR_Rev_16s_P3C4R(const int16_t* const src[3], int srcStep, int16_t* dst, int dstStep,
                                               RoiSize roi, int16_t alpha) {
    return InverseExport<ycocg::Inv::kRevSBGR_16s_C4>(src, srcStep, dst, dstStep, roi, alpha);
}

MOXCC_API Status moxiYCoCgToSBGR_Rev_32s16s_P3C3R(const int32_t* const src[3], int srcStep, int16_t* dst, int dstStep,
                                                  RoiSize roi) {
    return InverseExport<ycocg::Inv::kRevSBGR_32s16s_C3>(src, srcStep, dst, dstStep, roi, 0);
}

// With int16 pixels of four channels, 8 pixels take 64 bytes, which is why a width that is a
// multiple of 8 divides evenly into 16-byte stores when a row is streamed.
MOXCC_API Status moxiYCoCgToSBGR_Rev_32s16s_P3C4R(const int32_t* const src[3], int srcStep, int16_t* dst, int dstStep,
                                                  RoiSize roi, int16_t alpha) {
    return InverseExport<ycocg::Inv::kRevSBGR_32s16s_C4>(src, srcStep, dst, dstStep, roi, alpha);
}

}  // extern "C"
