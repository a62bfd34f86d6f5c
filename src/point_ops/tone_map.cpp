// Tone mapping: the kernel sets, the drivers, the zero fill and the exports
// (checks in each export's order, nothing written on failure).
#include <xmmintrin.h>

#include "common/checks.h"
#include "moxcc.h"
#include "point_ops/streaming.h"
#include "point_ops/tone_map_forms.h"

namespace moxcc::point_ops {

namespace {

// The narrow sum is a few additions per row in double: one routine serves
// every code path.
constexpr KernelSets<ToneMapKernels> kToneMapKernels = {
    .base = {.max = base::ToneImageMax,
             .sumNarrow = base::ToneImageSumNarrow,
             .sumWide = base::ToneImageSumWide,
             .linearRow = base::ToneMapLinearRow,
             .meanRow = base::ToneMapMeanRow},
    .avx512 = {.max = avx512::ToneImageMax,
               .sumNarrow = base::ToneImageSumNarrow,
               .sumWide = avx512::ToneImageSumWide,
               .linearRow = avx512::ToneMapLinearRow,
               .meanRow = avx512::ToneMapMeanRow},
};

using MapRowKernel = void (*)(const float* src, uint8_t* dst, int64_t width, float factor);

// Source row y at MapRowOffset; a row whose bytes land on its own floats
// ahead of the reads goes pixel by pixel.
void MapRows(const Image<ToneIn, ToneOut>& img, MapRowKernel kernel, MapRowKernel pixelOrder, float factor) {
    const Plane<const float>& s = img.src.plane[0];
    const Plane<uint8_t>& d = img.dst.plane[0];
    for (int64_t y = 0; y < img.height; ++y) {
        // The byte product y * step is rounded down to a multiple of 4, not the step itself: with
        // a step of 10, row 1 is read at byte 8 and row 2 at byte 20.
        const float* src = tone::At(s.base, tone::MapRowOffset(y, s.step));
        // The overlap is tested again for every row, because with unequal steps the distance
        // between source and destination row changes with y.
        uint8_t* dst = d.Row(y);
        (tone::RowNeedsPixelOrder(src, dst, img.width) ? pixelOrder : kernel)(src, dst, img.width, factor);
    }
}

// Uses only the destination side of the image; with a step larger than the width, the bytes
// between the rows keep their values.
void FillZero(const Image<ToneIn, ToneOut>& img) {
    FillImage8u(0, img.dst.plane[0].base, img.dst.plane[0].step, RoiSize{img.width, img.height});
}

}  // namespace

Status ToneMapLinear_32f8u_C1R(const Image<ToneIn, ToneOut>& img, Isa isa) {
    const ToneMapKernels& k = kToneMapKernels.Select(isa);
    const Plane<const float>& s = img.src.plane[0];
    const float level = k.max(s.base, s.step, img.width, img.height);
    // The whole source has been measured by now and no destination byte written. A level of -0.0
    // is not below zero and goes on to the zero fill.
    if (level < 0.0f) return StatusNegativeLevel;
    // Keeps zero and subnormal levels away from the division below, where 1 / 0 would be infinity.
    // The comparison is negated so that a NaN, which fails every ordered comparison, lands here
    // too.
    if (!(level > tone::kFltMin)) {  // also a NaN level
        FillZero(img);
        return StatusOk;
    }
    // With level 2 the factor is 0.5: a pixel of 2 gives 255, a pixel of 1 gives 127.5 and so 127.
    // A negative pixel under a positive level wraps: -1 gives -127, whose low byte is 129.
    MapRows(img, k.linearRow, base::ToneMapLinearRow, 1.0f / level);
    return StatusOk;
}

Status ToneMapMean_32f8u_C1R(const Image<ToneIn, ToneOut>& img, Isa isa) {
    const ToneMapKernels& k = kToneMapKernels.Select(isa);
    const Plane<const float>& s = img.src.plane[0];
    // Both sums end up in double, but the wide one has already been rounded to single precision at
    // each addition.
    const double sum = img.width <= tone::kNarrowSumMaxWidth ? k.sumNarrow(s.base, s.step, img.width, img.height)
                                                             : double{k.sumWide(s.base, s.step, img.width, img.height)};
    // The area is formed in 64 bits, since width times height can exceed 32 bits.
    const double mean = sum / static_cast<double>(int64_t{img.width} * img.height);
    const double twice = mean + mean;
    if (twice < 0.0) return StatusNegativeLevel;
    // The limit applies to twice the mean, so a mean of exactly 2^-127 still gives the zero fill.
    if (!(twice > tone::kFltMinDouble)) {  // also a NaN mean
        FillZero(img);
        return StatusOk;
    }
    // The scale puts the mean at mid-range: for a mean of 2 it is 63.75, so a pixel of 2 gives
    // 127, 4 gives 255, and 5 (318.75) is clamped to 255.
    MapRows(img, k.meanRow, base::ToneMapMeanRow, tone::MeanScale(mean));
    return StatusOk;
}

void FillImage8u(uint8_t value, uint8_t* dst, int64_t dstStep, RoiSize roi) {
    // The cache size is passed as a function, so small fills never ask for it: 1920 x 1080 is
    // 2073600 bytes, below kFillStreamMinArea, and uses ordinary stores.
    const tone::FillPlan plan = tone::ChooseFill(roi.width, roi.height, dstStep, AskMaxCacheSize);
    if (plan.oneRow) {
        // Without gaps between rows the 64-byte split is made once for the whole area, not once
        // per row.
        FillRun(value, dst, int64_t{roi.width} * roi.height, plan.stream);
    } else {
        for (int64_t y = 0; y < roi.height; ++y) FillRun(value, dst + y * dstStep, roi.width, plan.stream);
    }
    // Non-temporal stores are weakly ordered; the fence puts them before any later store. FillRun
    // leaves it to its caller, so one fence covers all rows.
    if (plan.stream) _mm_sfence();
}

}  // namespace moxcc::point_ops

using namespace moxcc;

extern "C" {

MOXCC_API Status moxiToneMapLinear_32f8u_C1R(const float* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                             RoiSize roiSize) {
    // The driver needs at least one pixel, because the maximum loads the first sample before any
    // loop.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roiSize, 1, 1)), [&](Isa isa) {
        return point_ops::ToneMapLinear_32f8u_C1R({.src = Interleaved(src, srcStep),
                                                   .dst = Interleaved(dst, dstStep),
                                                   .width = roiSize.width,
                                                   .height = roiSize.height},
                                                  isa);
    });
}

MOXCC_API Status moxiToneMapMean_32f8u_C1R(const float* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                           RoiSize roiSize) {
    // An empty ROI would make the driver divide the sum by an area of zero.
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roiSize, 1, 1)), [&](Isa isa) {
        return point_ops::ToneMapMean_32f8u_C1R({.src = Interleaved(src, srcStep),
                                                 .dst = Interleaved(dst, dstStep),
                                                 .width = roiSize.width,
                                                 .height = roiSize.height},
                                                isa);
    });
}

}  // extern "C"
