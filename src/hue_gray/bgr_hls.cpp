// BGR <-> HLS, 8-bit planar and alpha layouts: the kernel sets, the drivers
// and the exports. Checks: src null, dst null, each plane of a plane array
// null (source first), then the source step below 1, the destination step
// below 1 (StatusBadStep), then width, height below 1; moxiBGRToHLS_8u_AC4R
// alone tests the sizes before the steps. Nothing written on failure.
#include "hue_gray/bgr_hls.h"

#include "common/checks.h"
#include "moxcc.h"

namespace moxcc::hue_gray {

namespace {

using enum HueLayout;

// In each entry the first template argument is the source layout and the second the destination.
// Both sets name the same thirteen conversions, so a driver picks its member without regard to the
// instruction set. Designated initialisers must follow the declaration order of BgrHlsKernels, so
// a new member has to be placed to match in both sets.
constexpr KernelSets<BgrHlsKernels> kKernels = {
    .base = {.toHlsAC4 = base::BGRToHLSRow<kAC4, kAC4>,
             .toHlsAC4P4 = base::BGRToHLSRow<kC4, kP4>,
             .toHlsAP4C4 = base::BGRToHLSRow<kP4, kC4>,
             .toHlsAP4 = base::BGRToHLSRow<kP4, kP4>,
             .toHlsC3P3 = base::BGRToHLSRow<kC3, kP3>,
             .toHlsP3C3 = base::BGRToHLSRow<kP3, kC3>,
             .toHlsP3 = base::BGRToHLSRow<kP3, kP3>,
             .toBgrAC4P4 = base::HLSToBGRRow<kC4, kP4>,
             .toBgrAP4C4 = base::HLSToBGRRow<kP4, kC4>,
             .toBgrAP4 = base::HLSToBGRRow<kP4, kP4>,
             .toBgrC3P3 = base::HLSToBGRRow<kC3, kP3>,
             .toBgrP3C3 = base::HLSToBGRRow<kP3, kC3>,
             .toBgrP3 = base::HLSToBGRRow<kP3, kP3>},
    .avx512 = {.toHlsAC4 = avx512::BGRToHLSRow<kAC4, kAC4>,
               .toHlsAC4P4 = avx512::BGRToHLSRow<kC4, kP4>,
               .toHlsAP4C4 = avx512::BGRToHLSRow<kP4, kC4>,
               .toHlsAP4 = avx512::BGRToHLSRow<kP4, kP4>,
               .toHlsC3P3 = avx512::BGRToHLSRow<kC3, kP3>,
               .toHlsP3C3 = avx512::BGRToHLSRow<kP3, kC3>,
               .toHlsP3 = avx512::BGRToHLSRow<kP3, kP3>,
               .toBgrAC4P4 = avx512::HLSToBGRRow<kC4, kP4>,
               .toBgrAP4C4 = avx512::HLSToBGRRow<kP4, kC4>,
               .toBgrAP4 = avx512::HLSToBGRRow<kP4, kP4>,
               .toBgrC3P3 = avx512::HLSToBGRRow<kC3, kP3>,
               .toBgrP3C3 = avx512::HLSToBGRRow<kP3, kC3>,
               .toBgrP3 = avx512::HLSToBGRRow<kP3, kP3>},
};

}  // namespace

// Like the drivers below, it picks the row kernel for `isa` and hands it to RunRows with the
// image. It tests no argument itself; the exports do that before calling, so a direct caller must
// pass valid planes, steps and sizes.
void BGRToHLS_8u_AC4R(const Image8<1, 1>& img, Isa isa) { RunRows(kKernels.Select(isa).toHlsAC4, img); }
// The counts in Image8 are planes, not channels: four interleaved channels are one source plane
// here, and the destination has four. The kernel entry for this pair uses the kC4 tag, while the
// interleaved-to-interleaved one above uses kAC4.
void BGRToHLS_8u_AC4P4R(const Image8<1, 4>& img, Isa isa) { RunRows(kKernels.Select(isa).toHlsAC4P4, img); }
void BGRToHLS_8u_AP4C4R(const Image8<4, 1>& img, Isa isa) { RunRows(kKernels.Select(isa).toHlsAP4C4, img); }
void BGRToHLS_8u_AP4R(const Image8<4, 4>& img, Isa isa) { RunRows(kKernels.Select(isa).toHlsAP4, img); }
void BGRToHLS_8u_C3P3R(const Image8<1, 3>& img, Isa isa) { RunRows(kKernels.Select(isa).toHlsC3P3, img); }
void BGRToHLS_8u_P3C3R(const Image8<3, 1>& img, Isa isa) { RunRows(kKernels.Select(isa).toHlsP3C3, img); }
void BGRToHLS_8u_P3R(const Image8<3, 3>& img, Isa isa) { RunRows(kKernels.Select(isa).toHlsP3, img); }
// The HLS to BGR drivers mirror the ones above, except that there is no interleaved-to-interleaved
// form in this direction.
void HLSToBGR_8u_AC4P4R(const Image8<1, 4>& img, Isa isa) { RunRows(kKernels.Select(isa).toBgrAC4P4, img); }
void HLSToBGR_8u_AP4C4R(const Image8<4, 1>& img, Isa isa) { RunRows(kKernels.Select(isa).toBgrAP4C4, img); }
void HLSToBGR_8u_AP4R(const Image8<4, 4>& img, Isa isa) { RunRows(kKernels.Select(isa).toBgrAP4, img); }
void HLSToBGR_8u_C3P3R(const Image8<1, 3>& img, Isa isa) { RunRows(kKernels.Select(isa).toBgrC3P3, img); }
void HLSToBGR_8u_P3C3R(const Image8<3, 1>& img, Isa isa) { RunRows(kKernels.Select(isa).toBgrP3C3, img); }
void HLSToBGR_8u_P3R(const Image8<3, 3>& img, Isa isa) { RunRows(kKernels.Select(isa).toBgrP3, img); }

namespace {

// The image of an export with N source and M destination planes (1:
// interleaved, given as a pointer; else a plane array).
template <int N, class S>
constexpr SrcSide<uint8_t, N> SourceOf(S src, int step) {
    // The choice has to be made at compile time: `src` is a plain pointer when N is 1 and an array
    // of plane pointers otherwise, and the discarded branch is not instantiated for the wrong
    // type.
    if constexpr (N == 1) {
        return Interleaved(src, step);
    } else {
        return Planar<N>(src, step);
    }
}
template <int M, class D>
constexpr DstSide<uint8_t, M> DestinationOf(D dst, int step) {
    // The same choice for the writable side, made on M alone, so source and destination layouts
    // combine freely.
    if constexpr (M == 1) {
        return Interleaved(dst, step);
    } else {
        return Planar<M>(dst, step);
    }
}

// The null checks of a side: its pointer, then (planar) each plane.
template <int N, class P>
constexpr auto SideNotNull(P p) {
    // `p` is taken by value, so a plane array arrives as a pointer to its first plane pointer. N
    // is therefore given explicitly; it cannot be deduced from the argument.
    if constexpr (N == 1) {
        return NotNull(p);
    } else {
        return NotNullPlanes<N>(p);
    }
}

// The exports but moxiBGRToHLS_8u_AC4R: pointers and planes, steps, sizes.
template <auto kDriver, int N, int M, class S, class D>
Status PlanarExport(S src, int srcStep, D dst, int dstStep, RoiSize roi) {
    // The order of this list settles which status a call with several bad arguments gets: a null
    // source with a step of 0 reports the null pointer, and a step of 0 with a width of 0 reports
    // the step. Keep the order when adding a check.
    return Checked(Checks(SideNotNull<N>(src), SideNotNull<M>(dst), PositiveStep(srcStep), PositiveStep(dstStep),
                          MinSize(roi, 1, 1)),
                   [&](Isa isa) {
                       // The image is built inside the callback, which receives the instruction
                       // set from Checked. One step value serves all planes of a side, so the
                       // planes of an image must share the same row distance. kDriver is a
                       // template argument, so a driver whose Image8 plane counts differ from N
                       // and M does not compile.
                       kDriver(Image8<N, M>{.src = SourceOf<N>(src, srcStep),
                                            .dst = DestinationOf<M>(dst, dstStep),
                                            .width = roi.width,
                                            .height = roi.height},
                               isa);
                   });
}

}  // namespace
}  // namespace moxcc::hue_gray

using namespace moxcc;
using namespace moxcc::hue_gray;

extern "C" {

MOXCC_API Status moxiBGRToHLS_8u_AC4R(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi) {
    // Written out instead of going through PlanarExport because the sizes come before the steps
    // here: a width of 0 together with a step of 0 reports the size, where the other exports
    // report the step.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1), PositiveStep(srcStep), PositiveStep(dstStep)),
                   [&](Isa isa) {
                       BGRToHLS_8u_AC4R({.src = Interleaved(src, srcStep),
                                         .dst = Interleaved(dst, dstStep),
                                         .width = roi.width,
                                         .height = roi.height},
                                        isa);
                   });
}
MOXCC_API Status moxiBGRToHLS_8u_AC4P4R(const uint8_t* src, int srcStep, uint8_t* const dst[4], int dstStep,
                                        RoiSize roi) {
    // The arguments after the driver are the source and destination plane counts; the pointer
    // types are deduced. The [4] in the signature is only a pointer to the compiler, so the caller
    // must really supply four plane pointers, and a null fourth plane is refused like the others.
    return PlanarExport<BGRToHLS_8u_AC4P4R, 1, 4>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiBGRToHLS_8u_AP4C4R(const uint8_t* const src[4], int srcStep, uint8_t* dst, int dstStep,
                                        RoiSize roi) {
    // Here the source is the plane array, so its four planes are tested before the destination
    // pointer.
    return PlanarExport<BGRToHLS_8u_AP4C4R, 4, 1>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiBGRToHLS_8u_AP4R(const uint8_t* const src[4], int srcStep, uint8_t* const dst[4], int dstStep,
                                      RoiSize roi) {
    // With plane arrays on both sides, the four source planes are tested before the destination
    // array and its planes.
    return PlanarExport<BGRToHLS_8u_AP4R, 4, 4>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiBGRToHLS_8u_C3P3R(const uint8_t* src, int srcStep, uint8_t* const dst[3], int dstStep,
                                       RoiSize roi) {
    // The three-channel forms take plane arrays of three; a fourth entry is neither required nor
    // tested.
    return PlanarExport<BGRToHLS_8u_C3P3R, 1, 3>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiBGRToHLS_8u_P3C3R(const uint8_t* const src[3], int srcStep, uint8_t* dst, int dstStep,
                                       RoiSize roi) {
    return PlanarExport<BGRToHLS_8u_P3C3R, 3, 1>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiBGRToHLS_8u_P3R(const uint8_t* const src[3], int srcStep, uint8_t* const dst[3], int dstStep,
                                     RoiSize roi) {
    return PlanarExport<BGRToHLS_8u_P3R, 3, 3>(src, srcStep, dst, dstStep, roi);
}

MOXCC_API Status moxiHLSToBGR_8u_AC4P4R(const uint8_t* src, int srcStep, uint8_t* const dst[4], int dstStep,
                                        RoiSize roi) {
    // From here on the sources hold HLS and the results are BGR. Checks, their order and the plane
    // counts are those of the matching BGR to HLS export; only the driver differs.
    return PlanarExport<HLSToBGR_8u_AC4P4R, 1, 4>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToBGR_8u_AP4C4R(const uint8_t* const src[4], int srcStep, uint8_t* dst, int dstStep,
                                        RoiSize roi) {
    return PlanarExport<HLSToBGR_8u_AP4C4R, 4, 1>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToBGR_8u_AP4R(const uint8_t* const src[4], int srcStep, uint8_t* const dst[4], int dstStep,
                                      RoiSize roi) {
    return PlanarExport<HLSToBGR_8u_AP4R, 4, 4>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToBGR_8u_C3P3R(const uint8_t* src, int srcStep, uint8_t* const dst[3], int dstStep,
                                       RoiSize roi) {
    return PlanarExport<HLSToBGR_8u_C3P3R, 1, 3>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToBGR_8u_P3C3R(const uint8_t* const src[3], int srcStep, uint8_t* dst, int dstStep,
                                       RoiSize roi) {
    return PlanarExport<HLSToBGR_8u_P3C3R, 3, 1>(src, srcStep, dst, dstStep, roi);
}
MOXCC_API Status moxiHLSToBGR_8u_P3R(const uint8_t* const src[3], int srcStep, uint8_t* const dst[3], int dstStep,
                                     RoiSize roi) {
    // The plane counts must agree with the array bounds in the signature: a count of 4 here would
    // make the checks read past a caller's three pointers.
    return PlanarExport<HLSToBGR_8u_P3R, 3, 3>(src, srcStep, dst, dstStep, roi);
}

}  // extern "C"
