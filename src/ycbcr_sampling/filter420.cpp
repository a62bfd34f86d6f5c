// Filtered 4:2:0 conversions: the kernel sets, the drivers (which rows each
// slice position writes, from which neighbours and with which forms) and
// the exports (checks in each export's order, nothing written on failure).
#include "ycbcr_sampling/filter420_forms.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "ycbcr_sampling/sampling_common.h"

namespace moxcc::ycbcr_sampling {

#define MOXCC_FILTER420_ROWS(ns)                                                                     \
    {                                                                                                \
        .packedRowPair = ns::FilterPackedRowPair, .lumaRow = ns::FilterLumaRow,                      \
        .chromaRow = ns::FilterChromaRow, .fourTap = ns::FourTapRows, .fourTapPairs = ns::FourTapPairRows \
    }

constexpr KernelSets<Filter420Rows> kFilter420Rows = {
    .base = MOXCC_FILTER420_ROWS(base::sampling),
    .avx512 = MOXCC_FILTER420_ROWS(avx512::sampling),
};

#undef MOXCC_FILTER420_ROWS

namespace {

// The frame edges a call sees, in luma rows relative to its planes: the
// frame's first row `top` and one past its last, `bottom` (far away where
// the call's rows lie inside the frame). A luma row's neighbours beyond
// the frame are the row itself; the chroma rows whose mean serves chroma
// row (or luma row pair) m are m and m + 1, the last two rows for the last
// one, the one row alone in a frame of one chroma row.
struct Edges {
    static constexpr int64_t kFar = int64_t{1} << 40;
    int64_t top = -kFar, bottom = kFar;

    int64_t Above(int64_t r) const { return std::max(r - 1, top); }
    int64_t Below(int64_t r) const { return std::min(r + 1, bottom - 1); }
    std::pair<int64_t, int64_t> ChromaRows(int64_t m) const {
        const int64_t n = bottom / 2;
        const int64_t lo = std::max(std::min(m, n - 2), top / 2);
        return {lo, std::min(lo + 1, n - 1)};
    }
};

// A plane `rows` rows up: the slices after the first start above their
// pointers (offsets in 64 bits).
template <class T>
Plane<T> Up(const Plane<T>& p, int64_t rows) {
    return {p.Row(-rows), p.step};
}

// ------------------------------------------- 4:2:0 to packed 4:2:2, sliced

using Packed = Image<In2, Out1>;

// Output row pairs p0 .. p1-1 (rows 2p, 2p + 1).
void PackedPairs(const Filter420Rows& k, const Packed& img, int64_t p0, int64_t p1, Edges e, Forms forms) {
    const auto &y = img.src.plane[0], &uv = img.src.plane[1];
    const auto& out = img.dst.plane[0];
    for (int64_t p = p0; p < p1; ++p) {
        const int64_t r = 2 * p;
        const auto [c0, c1] = e.ChromaRows(p);
        const uint8_t* s[] = {y.Row(e.Above(r)), y.Row(r), y.Row(r + 1), y.Row(e.Below(r + 1)), uv.Row(c0), uv.Row(c1)};
        uint8_t* d[] = {out.Row(r), out.Row(r + 1)};
        k.packedRowPair(s, d, img.width, forms);
    }
}

// Inner rows 0 .. h-1, all neighbours inside the frame.
void FilterMiddleSlice(const Filter420Rows& k, const Packed& img, int64_t h) {
    PackedPairs(k, img, 0, h / 2, {}, {PackedInnerSplit(img.width), Rest::kTruncating});
}

// A top slice: the frame's first two rows, then its inner rows 2 .. h-3; a
// bottom slice (planes two rows up): its inner rows 0 .. h-1, then the
// frame's last two, h and h + 1.
void FilterEdgeSlice(const Filter420Rows& k, const Packed& img, int64_t h, SlicePosition position) {
    const Forms edge = {PackedSliceEdgeSplit(img.width), Rest::kTruncating};
    if (position == SlicePosition::kTop) {
        PackedPairs(k, img, 0, 1, {.top = 0}, edge);
        PackedPairs(k, img, 1, h / 2 - 1, {.top = 0}, {PackedInnerSplit(img.width), Rest::kTruncating});
    } else {
        FilterMiddleSlice(k, img, h);
        PackedPairs(k, img, h / 2, h / 2 + 1, {.bottom = h + 2}, edge);
    }
}

// A whole frame: the biased form in rows 0, 1, H-2 and H-1 and in the
// columns after the inner rows' blocks.
void FilterFrame(const Filter420Rows& k, const Packed& img) {
    const int64_t pairs = img.height / 2;
    const Edges frame = {.top = 0, .bottom = img.height};
    const Forms edge = {0, Rest::kBiased};
    PackedPairs(k, img, 0, 1, frame, edge);
    if (pairs == 1) return;
    PackedPairs(k, img, 1, pairs - 1, frame, {PackedInnerSplit(img.width), Rest::kBiased});
    PackedPairs(k, img, pairs - 1, pairs, frame, edge);
}

// ------------------------------------------- 4:2:0 to planar 4:2:0, sliced

using Planes420 = Image<In2, Out3>;

void LumaRows(const Filter420Rows& k, const Planes420& img, int64_t r0, int64_t r1, Edges e, Forms forms) {
    const auto& y = img.src.plane[0];
    const auto& out = img.dst.plane[0];
    for (int64_t r = r0; r < r1; ++r) {
        const uint8_t* s[] = {y.Row(e.Above(r)), y.Row(r), y.Row(e.Below(r))};
        uint8_t* d[] = {out.Row(r)};
        k.lumaRow(s, d, img.width, forms);
    }
}

void ChromaRows(const Filter420Rows& k, const Planes420& img, int64_t m0, int64_t m1, Edges e, Forms forms) {
    const auto& uv = img.src.plane[1];
    for (int64_t m = m0; m < m1; ++m) {
        const auto [c0, c1] = e.ChromaRows(m);
        const uint8_t* s[] = {uv.Row(c0), uv.Row(c1)};
        uint8_t* d[] = {img.dst.plane[1].Row(m), img.dst.plane[2].Row(m)};
        k.chromaRow(s, d, img.width / 2, forms);
    }
}

Forms Planar420Inner(const Planes420& img) { return {Planar420LumaSplit(img.width), Rest::kTruncating}; }
Forms Planar420ChromaInner(const Planes420& img) { return {Planar420ChromaSplit(img.width), Rest::kTruncating}; }

// Luma rows 0 .. h-3 (row 0 alone when h = 2) and chroma rows 0 .. h/2-2.
void Planar420TopSlice(const Filter420Rows& k, const Planes420& img, int64_t h) {
    LumaRows(k, img, 0, std::max<int64_t>(1, h - 2), {.top = 0}, Planar420Inner(img));
    ChromaRows(k, img, 0, h / 2 - 1, {.top = 0}, Planar420ChromaInner(img));
}

// Planes moved up (luma two rows, chroma one): luma rows 0 .. h-1, chroma 0 .. h/2-1.
void Planar420MiddleSlice(const Filter420Rows& k, const Planes420& img, int64_t h) {
    LumaRows(k, img, 0, h, {}, Planar420Inner(img));
    ChromaRows(k, img, 0, h / 2, {}, Planar420ChromaInner(img));
}

// Planes moved up: luma rows 0 .. h+1, chroma 0 .. h/2, every row by one
// form: the block form on aligned buffers, else the truncating one.
void Planar420BottomSlice(const Filter420Rows& k, const Planes420& img, int64_t h, bool aligned) {
    const Edges bottom = {.bottom = h + 2};
    LumaRows(k, img, 0, h + 2, bottom, {aligned ? img.width : 0, Rest::kTruncating});
    ChromaRows(k, img, 0, h / 2 + 1, bottom, {aligned ? img.width / 2 : 0, Rest::kTruncating});
}

void Planar420Frame(const Filter420Rows& k, const Planes420& img) {
    const int64_t h = img.height, n = h / 2;
    const Edges frame = {.top = 0, .bottom = h};
    if (h == 2) {  // the biased luma; the one chroma row as it is
        LumaRows(k, img, 0, 2, frame, {0, Rest::kBiased});
        ChromaRows(k, img, 0, 1, frame, {0, Rest::kTruncating});
        return;
    }
    const Forms whole = {0, Rest::kTruncating};
    LumaRows(k, img, 0, 1, frame, whole);
    LumaRows(k, img, 1, h - 1, frame, Planar420Inner(img));
    LumaRows(k, img, h - 1, h, frame, whole);
    ChromaRows(k, img, 0, n - 1, frame, Planar420ChromaInner(img));
    ChromaRows(k, img, n - 1, n, frame, whole);
}

// ------------------------------------------------- the 4-tap interpolation

// 4:2:2 chroma rows 2j and 2j + 1 of one plane (or of both from Cb, Cr
// pairs) for j = 0 .. n-1, n = h / 2.
void FourTapPlanes(ByteRow row, const Plane<const uint8_t>& src, std::initializer_list<Plane<uint8_t>> planes,
                   int64_t h, int samples) {
    const int64_t n = h / 2;
    const auto at = [n](int64_t j) { return std::clamp<int64_t>(j, 0, n - 1); };
    for (int64_t j = 0; j < n; ++j) {
        const uint8_t* s[] = {src.Row(at(j - 1)), src.Row(j), src.Row(at(j + 1)), src.Row(at(j + 2))};
        uint8_t* d[4];
        int p = 0;
        for (const Plane<uint8_t>& out : planes) {
            d[p] = out.Row(2 * j);
            d[planes.size() + p++] = out.Row(2 * j + 1);
        }
        row(s, d, samples);
    }
}

}  // namespace

void YCbCr420ToYCbCr422_Filter_8u_P2C2R(const Image<In2, Out1>& img, SlicePosition position, Isa isa) {
    const Filter420Rows& k = kFilter420Rows.Select(isa);
    const int64_t h = img.height;
    // The slices after the first start two luma rows, one chroma row and two
    // destination rows above their pointers.
    const Packed up = {.src = {.plane = {Up(img.src.plane[0], 2), Up(img.src.plane[1], 1)}},
                       .dst = {.plane = {Up(img.dst.plane[0], 2)}},
                       .width = img.width,
                       .height = img.height};
    switch (position) {
        case SlicePosition::kBottom: FilterEdgeSlice(k, up, h, position); break;
        case SlicePosition::kMiddle: FilterMiddleSlice(k, up, h); break;
        case SlicePosition::kTop: FilterEdgeSlice(k, img, h, position); break;
        case SlicePosition::kWhole: FilterFrame(k, img); break;
        case SlicePosition::kNone: break;
    }
}

void YCbCr420ToYCrCb420_Filter_8u_P2P3R(const Image<In2, Out3>& img, SlicePosition position, bool aligned, Isa isa) {
    const Filter420Rows& k = kFilter420Rows.Select(isa);
    const int64_t h = img.height;
    const Planes420 up = {
        .src = {.plane = {Up(img.src.plane[0], 2), Up(img.src.plane[1], 1)}},
        .dst = {.plane = {Up(img.dst.plane[0], 2), Up(img.dst.plane[1], 1), Up(img.dst.plane[2], 1)}},
        .width = img.width,
        .height = img.height};
    switch (position) {
        case SlicePosition::kBottom: Planar420BottomSlice(k, up, h, aligned); break;
        case SlicePosition::kMiddle: Planar420MiddleSlice(k, up, h); break;
        case SlicePosition::kTop: Planar420TopSlice(k, img, h); break;
        case SlicePosition::kWhole: Planar420Frame(k, img); break;
        case SlicePosition::kNone: break;
    }
}

void YCbCr420ToYCbCr422_Filter_8u_P2P3R(const Image<In2, Out3>& img, Isa isa) {
    const Filter420Rows& k = kFilter420Rows.Select(isa);
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    FourTapPlanes(k.fourTapPairs, img.src.plane[1], {img.dst.plane[1], img.dst.plane[2]}, img.height,
                  img.width / 2);
}

void YCbCr420ToYCbCr422_Filter_8u_P3R(const Image<In3, Out3>& img, int chromaOrderFlag, Isa isa) {
    const Filter420Rows& k = kFilter420Rows.Select(isa);
    const auto [cb, cr] = Chroma(img.src, chromaOrderFlag != 0);
    CopyRows(img.src.plane[0], img.dst.plane[0], img.width, img.height, 0, isa);
    FourTapPlanes(k.fourTap, cb, {img.dst.plane[1]}, img.height, img.width / 2);
    FourTapPlanes(k.fourTap, cr, {img.dst.plane[2]}, img.height, img.width / 2);
}

}  // namespace moxcc::ycbcr_sampling

using namespace moxcc;
using namespace moxcc::ycbcr_sampling;

namespace {

// The converted size: an even width; an even height, or a multiple of 8
// for the 4-tap conversions (up to 7 rows dropped without a warning).
template <class S, class D>
Image<S, D> Filter420Image(S src, D dst, RoiSize roi, int rows) {
    return {.src = src, .dst = dst, .width = roi.width & ~1, .height = roi.height & -rows};
}

Status PlanesTo422(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* const dst[3],
                   const int32_t dstStep[3], RoiSize roi, int chromaOrderFlag) {
    return Checked(Checks(NotNull(src), NotNull(dst), NotNullPlanes<3>(src), NotNullPlanes<3>(dst), MinSize(roi, 2, 8),
                          NotNull(srcStep), NotNull(dstStep)),
                   [&](Isa isa) {
                       YCbCr420ToYCbCr422_Filter_8u_P3R(
                           Filter420Image(Planar<3>(src, srcStep), Planar<3>(dst, dstStep), roi, 8), chromaOrderFlag,
                           isa);
                   });
}

}  // namespace

extern "C" {

MOXCC_API Status moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                        int32_t srcUVStep, uint8_t* dst, int32_t dstStep,
                                                        RoiSize roiSize, uint32_t slicePosition) {
    return Checked(Checks(NotNull(srcY), NotNull(srcUV), NotNull(dst), MinSize(roiSize, 2, 2)), [&](Isa isa) {
        YCbCr420ToYCbCr422_Filter_8u_P2C2R(
            Filter420Image(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Interleaved(dst, dstStep), roiSize, 2),
            DecodeSlicePosition(slicePosition), isa);
    });
}

MOXCC_API Status moxiYCbCr420ToYCbCr422_Filter_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                        int32_t srcUVStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roiSize) {
    return Checked(
        Checks(NotNullPlanes<3>(dst), NotNull(srcY), NotNull(srcUV), MinSize(roiSize, 2, 8), NotNull(dstStep)),
        [&](Isa isa) {
            YCbCr420ToYCbCr422_Filter_8u_P2P3R(
                Filter420Image(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Planar<3>(dst, dstStep), roiSize, 8),
                isa);
        });
}

MOXCC_API Status moxiYCbCr420ToYCbCr422_Filter_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                      uint8_t* const dst[3], const int32_t dstStep[3],
                                                      RoiSize roiSize) {
    return PlanesTo422(src, srcStep, dst, dstStep, roiSize, 0);
}

MOXCC_API Status moxiYCrCb420ToYCbCr422_Filter_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                      uint8_t* const dst[3], const int32_t dstStep[3],
                                                      RoiSize roiSize) {
    return PlanesTo422(src, srcStep, dst, dstStep, roiSize, 1);
}

// The plane pointers are looked at only once both sizes are at least 1.
MOXCC_API Status moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                        int32_t srcUVStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roiSize,
                                                        uint32_t slicePosition) {
    return Checked(Checks(NotNull(srcY), NotNull(srcUV), NotNull(dst), MinSize(roiSize, 1, 1), NotNullPlanes<3>(dst),
                          MinSize(roiSize, 2, 2), NotNull(dstStep)),
                   [&](Isa isa) {
                       YCbCr420ToYCrCb420_Filter_8u_P2P3R(
                           Filter420Image(SemiPlanar(srcY, srcYStep, srcUV, srcUVStep), Planar<3>(dst, dstStep),
                                          roiSize, 2),
                           DecodeSlicePosition(slicePosition),
                           Planar420Aligned(roiSize.width, roiSize.height, srcY, srcYStep, srcUV, srcUVStep, dst,
                                            dstStep),
                           isa);
                   });
}

}  // extern "C"
