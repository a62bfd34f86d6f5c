// Interlace-aware 4:2:0 <-> 4:2:2 resampling: the kernel sets, the drivers
// (luma and the up-conversion's edge rows by the plane copy, the weighted
// rows by groups) and the exports (checks in each export's order, nothing
// written on failure, StatusOddSize when the size was rounded).
#include "ycbcr_sampling/interlace_forms.h"

#include "frame/copy.h"
#include "ycbcr_sampling/sampling_common.h"

namespace moxcc::ycbcr_sampling {

// Converts between 4:2:0 and 4:2:2 while keeping the two fields apart. An export checks its
// arguments, cuts the size to an even width and a height divisible by 4, wraps pointers and steps
// in an Image and calls one driver. The driver selects its kernel set once for the given Isa, then
// walks the picture in groups of four 4:2:2 rows, handing the row kernels arrays of row pointers
// whose order is fixed by InterlaceRows. Drivers check nothing themselves, so they rely on the
// exports for valid pointers and a cut size.
#define MOXCC_INTERLACE_ROWS(ns)                                                                  \
    {                                                                                             \
        .up = ns::InterlaceUpRows, .upPacked = ns::InterlaceUpPackedRows, .joinPacked = ns::JoinCY422, \
        .down = ns::InterlaceDownRows, .downPacked = ns::InterlaceDownPackedRows                  \
    }

// The extern declaration in the header gives this table external linkage; constexpr alone would
// keep it local to this translation unit.
constexpr KernelSets<InterlaceRows> kInterlaceRows = {
    .base = MOXCC_INTERLACE_ROWS(base::sampling),
    .avx512 = MOXCC_INTERLACE_ROWS(avx512::sampling),
};

#undef MOXCC_INTERLACE_ROWS

namespace {

// `rows` rows of `bytes` from row `from` of a plane to row `to` of another
// by the plane copy (its failures are excluded by the callers' checks).
void CopyPlaneRows(const Plane<const uint8_t>& src, int64_t from, const Plane<uint8_t>& dst, int64_t to, int bytes,
                   int rows, Isa isa) {
    (void)PlaneCopy(src.Row(from), static_cast<int32_t>(src.step), dst.Row(to), static_cast<int32_t>(dst.step),
                    {bytes, rows}, isa);
}

}  // namespace

// For h = 8, chroma rows 0 and 1 are copied to output rows 0 and 1, the single group fills rows 2
// to 5 from chroma rows 0 to 3, and chroma rows 2 and 3 are copied to rows 6 and 7.
void YCbCr420To422_Interlace_8u_P3R(const Image<In3, Out3>& img, Isa isa) {
    const InterlaceRows& k = kInterlaceRows.Select(isa);
    const int64_t h = img.height;
    const int cw = img.width / 2;
    CopyPlaneRows(img.src.plane[0], 0, img.dst.plane[0], 0, img.width, img.height, isa);
    for (int p = 1; p < 3; ++p) {
        const auto& in = img.src.plane[p];
        const auto& out = img.dst.plane[p];
        CopyPlaneRows(in, 0, out, 0, cw, 2, isa);  // R[0], R[1]
        // There is one group fewer than h / 4, because the two edge pairs together make up the
        // remaining four rows. At h = 4 the loop does not run.
        for (int64_t g = 0; g + 1 < h / 4; ++g) {
            // The source advances two rows per group but four are read, so neighbouring groups
            // share two chroma rows.
            const uint8_t* s[] = {in.Row(2 * g), in.Row(2 * g + 1), in.Row(2 * g + 2), in.Row(2 * g + 3)};
            uint8_t* d[] = {out.Row(4 * g + 2), out.Row(4 * g + 3), out.Row(4 * g + 4), out.Row(4 * g + 5)};
            k.up(s, d, cw);
        }
        // At h = 4 this starts at chroma row 0 again, so both source rows are used twice.
        CopyPlaneRows(in, h / 2 - 2, out, h - 2, cw, 2, isa);  // R[h-2], R[h-1]
    }
}

// Luma is woven into the packed rows together with the chroma, so there is no separate luma copy
// and the edge rows need a kernel as well.
void YCbCr420ToCbYCr422_Interlace_8u_P3C2R(const Image<In3, Out1>& img, Isa isa) {
    const InterlaceRows& k = kInterlaceRows.Select(isa);
    const int64_t h = img.height;
    const int pairs = img.width / 2;
    const auto &y = img.src.plane[0], &cb = img.src.plane[1], &cr = img.src.plane[2];
    const auto& out = img.dst.plane[0];
    // Packed row r from luma row r and chroma row c as it is.
    const auto edge = [&](int64_t r, int64_t c) {
        const uint8_t* s[] = {y.Row(r), cb.Row(c), cr.Row(c)};
        uint8_t* d[] = {out.Row(r)};
        k.joinPacked(s, d, pairs);
    };
    // Rows 0 and 1 take the chroma row of their own parity, which keeps each field's chroma in its
    // field.
    edge(0, 0);
    edge(1, 1);
    for (int64_t g = 0; g + 1 < h / 4; ++g) {
        const int64_t r = 4 * g + 2;
        // The order is a contract with the kernel, which finds luma at s[0], Cb at s[4] and Cr at
        // s[8]. Luma starts at r, two rows below the group's multiple of four, to match the output
        // rows.
        const uint8_t* s[] = {y.Row(r),          y.Row(r + 1),      y.Row(r + 2),      y.Row(r + 3),
                              cb.Row(2 * g),     cb.Row(2 * g + 1), cb.Row(2 * g + 2), cb.Row(2 * g + 3),
                              cr.Row(2 * g),     cr.Row(2 * g + 1), cr.Row(2 * g + 2), cr.Row(2 * g + 3)};
        uint8_t* d[] = {out.Row(r), out.Row(r + 1), out.Row(r + 2), out.Row(r + 3)};
        k.upPacked(s, d, pairs);
    }
    edge(h - 2, h / 2 - 2);
    edge(h - 1, h / 2 - 1);
}

// Going down, each group of four rows yields two without looking at its neighbours, so no edge
// rows are needed and h / 4 groups cover the whole height.
void YCbCr422To420_Interlace_8u_P3R(const Image<In3, Out3>& img, Isa isa) {
    const InterlaceRows& k = kInterlaceRows.Select(isa);
    CopyPlaneRows(img.src.plane[0], 0, img.dst.plane[0], 0, img.width, img.height, isa);
    for (int p = 1; p < 3; ++p) {
        const auto& in = img.src.plane[p];
        const auto& out = img.dst.plane[p];
        for (int64_t g = 0; g < img.height / 4; ++g) {
            const uint8_t* s[] = {in.Row(4 * g), in.Row(4 * g + 1), in.Row(4 * g + 2), in.Row(4 * g + 3)};
            uint8_t* d[] = {out.Row(2 * g), out.Row(2 * g + 1)};
            k.down(s, d, img.width / 2);
        }
    }
}

void CbYCr422ToYCbCr420_Interlace_8u_C2P3R(const Image<In1, Out3>& img, Isa isa) {
    const InterlaceRows& k = kInterlaceRows.Select(isa);
    const auto& in = img.src.plane[0];
    const auto &y = img.dst.plane[0], &cb = img.dst.plane[1], &cr = img.dst.plane[2];
    for (int64_t g = 0; g < img.height / 4; ++g) {
        const int64_t r = 4 * g;
        const uint8_t* s[] = {in.Row(r), in.Row(r + 1), in.Row(r + 2), in.Row(r + 3)};
        // Four luma rows come first, then both Cb rows, then both Cr rows; the kernel writes by
        // these positions.
        uint8_t* d[] = {y.Row(r),      y.Row(r + 1),      y.Row(r + 2),      y.Row(r + 3),
                        cb.Row(2 * g), cb.Row(2 * g + 1), cr.Row(2 * g), cr.Row(2 * g + 1)};
        // The count is in pixel pairs of four packed bytes: a width of 6 gives 3.
        k.downPacked(s, d, img.width / 2);
    }
}

}  // namespace moxcc::ycbcr_sampling

using namespace moxcc;
using namespace moxcc::ycbcr_sampling;

namespace {

// The converted part: an even width, a height a multiple of 4.
template <class S, class D>
Image<S, D> InterlaceImage(S src, D dst, RoiSize roi) {
    // Clearing the low bits rounds down, so 7 x 10 becomes 6 x 8; the rest of the destination is
    // left untouched.
    return {.src = src, .dst = dst, .width = roi.width & ~1, .height = roi.height & ~3};
}

// The warning when that dropped a column or rows.
Status Rounded(RoiSize roi) { return OddSizeStatus(roi, 2, 4); }

}  // namespace

extern "C" {

MOXCC_API Status moxiYCbCr420To422_Interlace_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                    uint8_t* const dst[3], const int32_t dstStep[3],
                                                    RoiSize roiSize) {
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), NotNullPlanes<3>(dst),
                          MinSize(roiSize, 2, 4), NotNull(srcStep), NotNull(dstStep)),
                   [&](Isa isa) {
                       // The plane and step arrays are wrapped inside the lambda, so they are read
                       // here only once the checks have passed.
                       YCbCr420To422_Interlace_8u_P3R(
                           InterlaceImage(Planar<3>(src, srcStep), Planar<3>(dst, dstStep), roiSize), isa);
                       // The status is taken from the caller's size, since the cut size would no
                       // longer show that anything was dropped.
                       return Rounded(roiSize);
                   });
}

MOXCC_API Status moxiYCbCr420ToCbYCr422_Interlace_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                           uint8_t* dst, int32_t dstStep, RoiSize roiSize) {
    // The destination is one packed plane, so a single null check covers it and its step is a
    // plain value.
    return Checked(
        Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), MinSize(roiSize, 2, 4), NotNull(srcStep)),
        [&](Isa isa) {
            YCbCr420ToCbYCr422_Interlace_8u_P3C2R(
                InterlaceImage(Planar<3>(src, srcStep), Interleaved(dst, dstStep), roiSize), isa);
            return Rounded(roiSize);
        });
}

MOXCC_API Status moxiYCbCr422To420_Interlace_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                    uint8_t* const dst[3], const int32_t dstStep[3],
                                                    RoiSize roiSize) {
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), NotNullPlanes<3>(dst),
                          MinSize(roiSize, 2, 4), NotNull(srcStep), NotNull(dstStep)),
                   [&](Isa isa) {
                       YCbCr422To420_Interlace_8u_P3R(
                           InterlaceImage(Planar<3>(src, srcStep), Planar<3>(dst, dstStep), roiSize), isa);
                       return Rounded(roiSize);
                   });
}

MOXCC_API Status moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                           const int32_t dstStep[3], RoiSize roiSize) {
    // Here the source is the packed side, so the per-plane check and the step array check apply to
    // the destination.
    return Checked(
        Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(dst), MinSize(roiSize, 2, 4), NotNull(dstStep)),
        [&](Isa isa) {
            CbYCr422ToYCbCr420_Interlace_8u_C2P3R(
                InterlaceImage(Interleaved(src, srcStep), Planar<3>(dst, dstStep), roiSize), isa);
            return Rounded(roiSize);
        });
}

}  // extern "C"
