// Gamma correction of floats: the kernel sets, the drivers and the 12
// exports (the range first, then each export's checks; nothing written on
// failure).
#include <algorithm>

#include "common/checks.h"
#include "moxcc.h"
#include "point_ops/float_runs.h"
#include "point_ops/gamma_float_forms.h"
#include "vector_power/vector_power.h"

namespace moxcc::point_ops {

namespace {

// Applies the gamma curve to floats by computing powers instead of reading a table. An export
// tests the range and its arguments, then a driver sets up one GammaCall that serves the whole
// image. C3 and planar rows are shifted by the range minimum into the destination, taken through
// the curve in blocks, and shifted back. A block goes through three steps that share the scratch
// chunk: form the bases, raise them to the exponent, and finish the samples. AC4 rows use the same
// three steps but go straight from source to destination.
const KernelSets<GammaFloatKernels> kGammaFloatSets[4] = {
    {.base = base::kGammaFloatKernels[0], .avx512 = avx512::kGammaFloatKernels[0]},
    {.base = base::kGammaFloatKernels[1], .avx512 = avx512::kGammaFloatKernels[1]},
    {.base = base::kGammaFloatKernels[2], .avx512 = avx512::kGammaFloatKernels[2]},
    {.base = base::kGammaFloatKernels[3], .avx512 = avx512::kGammaFloatKernels[3]},
};

// What a call holds: its range, form, kernels, exponent and scratch block.
struct GammaCall {
    // p must stay declared before form: members are initialised in declaration order, and FormFor
    // reads p to settle form.
    GammaParams p;
    GammaForm form;
    const GammaFloatKernels* k;
    float exponent;
    Isa isa;
    // One scratch block is reused for all rows and planes of a call. The constructor leaves it
    // unset, so a block's bases must be in place before its powers are taken.
    alignas(64) float chunk[kGammaChunk];

    // The form FormFor returns, not the one the export asked for, selects both the kernels and the
    // exponent, so the two cannot disagree about direction.
    GammaCall(GammaForm exportForm, float vMin, float range, Isa callIsa)
        : p(MakeGammaParams(vMin, range)), form(FormFor(exportForm, p)), isa(callIsa) {
        // The enum's value is the index, so the order of kGammaFloatSets must follow that of
        // GammaForm.
        k = &kGammaFloatSets[static_cast<int>(form)].Select(isa);
        exponent = IsForward(form) ? kGammaFwdExponent : kGammaInvExponent;
    }

    // The power of chunk[0..n) in place; its status is not needed.
    void Raise(int n) { (void)VectorPow(chunk, exponent, chunk, n, isa); }

    // One run of n floats (a C3 row, a plane row): d = x - vMin over dst,
    // blocks of kGammaChunk through the curve, then + vMin over the run.
    void Run(const float* src, float* dst, int64_t n) {
        // The count n has 64 bits but SubConstFloat takes 32, hence the pieces. Once this is done
        // src is not read again and dst holds the shifted samples, which is why a run may be its
        // own destination. With vMin = -1 a sample of 0.5 becomes 1.5.
        ForEachRunPiece(n, [&](int64_t at, int32_t c) { (void)SubConstFloat(src + at, p.vMin, dst + at, c, isa); });
        for (int64_t i = 0; i < n; i += kGammaChunk) {
            const int m = static_cast<int>(std::min<int64_t>(kGammaChunk, n - i));
            // The three calls must keep this order and the same m: the bases come from the shifted
            // samples in dst, Raise overwrites them with their powers, and finish needs both those
            // powers and the same stretch of dst. The last block is shorter when n is not a
            // multiple of kGammaChunk.
            k->bases(dst + i, chunk, m, p);
            Raise(m);
            k->finish(dst + i, chunk, m, p);
        }
        // This waits until the last block is finished, since the curve works on samples measured
        // from vMin. For vMin = 0 both shifts become copies, and this one is a run onto itself.
        ForEachRunPiece(n, [&](int64_t at, int32_t c) { (void)AddConstFloat(dst + at, p.vMin, dst + at, c, isa); });
    }
};

}  // namespace

void GammaFloat_C3R(const Image<GammaFloatIn, GammaFloatOut>& img, GammaForm form, float vMin, float range, Isa isa) {
    GammaCall call(form, vMin, range, isa);
    // The chunk is zeroed once per call, not per block: from the second block on it holds the
    // powers of the block before, so nothing may count on zeros there.
    if (IsForward(form)) (void)FillFloat(0.0f, call.chunk, kGammaChunk);
    // The first width past the limit is 715827883, whose 2147483649 samples exceed 2^31 - 1.
    const int64_t n = 3 * int64_t{img.width};  // may pass the int32 range: the runs go in pieces
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { call.Run(s[0], d[0], n); });
}

// Range, form and exponent are common to the planes, so one GammaCall serves the three; a row here
// is width samples, not 3 * width.
void GammaFloat_P3R(const Image<GammaFloatIn3, GammaFloatOut3>& img, GammaForm form, float vMin, float range, Isa isa) {
    GammaCall call(form, vMin, range, isa);
    if (IsForward(form)) (void)FillFloat(0.0f, call.chunk, kGammaChunk);
    for (int plane = 0; plane < 3; ++plane)
        for (int64_t y = 0; y < img.height; ++y) call.Run(img.src.Row(plane, y), img.dst.Row(plane, y), img.width);
}

// Shifting a whole row over dst would change the fourth sample, so this path calls neither
// SubConstFloat nor AddConstFloat. The AC4 kernels receive p and the source pixels instead, and
// finishAC4 takes the source again, so a block's pixels must stay intact until then.
void GammaFloat_AC4R(const Image<GammaFloatIn, GammaFloatOut>& img, GammaForm form, float vMin, float range, Isa isa) {
    GammaCall call(form, vMin, range, isa);
    // The chunk holds three bases per pixel, and rounding down to whole pixels leaves at most two
    // of its floats unused.
    constexpr int kPixels = kGammaChunk / 3;
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) {
        for (int64_t x = 0; x < img.width; x += kPixels) {
            const int m = static_cast<int>(std::min<int64_t>(kPixels, img.width - x));
            // Offsets in the image advance by four floats a pixel, but the chunk is packed by
            // three, hence 4 * x beside 3 * m.
            call.k->basesAC4(s[0] + 4 * x, call.chunk, m, call.p);
            call.Raise(3 * m);
            call.k->finishAC4(s[0] + 4 * x, d[0] + 4 * x, call.chunk, m, call.p);
        }
    });
}

}  // namespace moxcc::point_ops

using namespace moxcc;
using point_ops::GammaForm;

namespace {

// The range test, before every other check: R > 0 (a NaN bound fails).
constexpr auto RangeAbove0(float range) {
    // Equal bounds give 0 and reversed ones a negative range, and both fail. Two infinite bounds
    // of the same sign give NaN, which fails as well because the comparison is false.
    return [range] { return range > 0.0f ? StatusOk : StatusBadRange; };
}

Status FloatC3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roi, float vMin, float vMax,
                GammaForm form) {
    // The difference is rounded to float once, and both the test and the curve use that value.
    // Bounds of 100000000 and 100000001 are the same float, so their range is 0 and is refused.
    const float range = vMax - vMin;
    // A bad range wins over a null pointer when both are present.
    return Checked(Checks(RangeAbove0(range), NotNull(src), NotNull(dst), MinSize(roi, 1, 1), PositiveStep(srcStep),
                          PositiveStep(dstStep)),
                   [&](Isa isa) {
                       point_ops::GammaFloat_C3R({.src = Interleaved(src, srcStep),
                                                  .dst = Interleaved(dst, dstStep),
                                                  .width = roi.width,
                                                  .height = roi.height},
                                                 form, vMin, range, isa);
                   });
}

// The caller chooses form separately for the in-place and the out-of-place export, so the two need
// not share a precision.
Status FloatAC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roi, float vMin, float vMax,
                 GammaForm form) {
    const float range = vMax - vMin;
    return Checked(Checks(RangeAbove0(range), NotNull(src), NotNull(dst), MinSize(roi, 1, 1), PositiveStep(srcStep),
                          PositiveStep(dstStep)),
                   [&](Isa isa) {
                       point_ops::GammaFloat_AC4R({.src = Interleaved(src, srcStep),
                                                   .dst = Interleaved(dst, dstStep),
                                                   .width = roi.width,
                                                   .height = roi.height},
                                                  form, vMin, range, isa);
                   });
}

Status FloatP3R(const float* const src[3], int32_t srcStep, float* const dst[3], int32_t dstStep, RoiSize roi,
                float vMin, float vMax, GammaForm form) {
    const float range = vMax - vMin;
    return Checked(Checks(RangeAbove0(range), NotNullPlanes<3>(src), NotNullPlanes<3>(dst), MinSize(roi, 1, 1),
                          PositiveStep(srcStep), PositiveStep(dstStep)),
                   [&](Isa isa) {
                       point_ops::GammaFloat_P3R({.src = Planar<3>(src, srcStep),
                                                  .dst = Planar<3>(dst, dstStep),
                                                  .width = roi.width,
                                                  .height = roi.height},
                                                 form, vMin, range, isa);
                   });
}

Status FloatIP3R(float* const srcDst[3], int32_t srcDstStep, RoiSize roi, float vMin, float vMax, GammaForm form) {
    const float range = vMax - vMin;
    return Checked(Checks(RangeAbove0(range), NotNullPlanes<3>(srcDst), MinSize(roi, 1, 1), PositiveStep(srcDstStep)),
                   [&](Isa isa) {
                       // Source and destination planes are the same memory here. That works
                       // because Run moves the shifted samples into dst first and continues from
                       // there.
                       const float* const src[3] = {srcDst[0], srcDst[1], srcDst[2]};
                       point_ops::GammaFloat_P3R({.src = Planar<3>(src, srcDstStep),
                                                  .dst = Planar<3>(srcDst, srcDstStep),
                                                  .width = roi.width,
                                                  .height = roi.height},
                                                 form, vMin, range, isa);
                   });
}

constexpr GammaForm kFwdS = GammaForm::kForwardSingle, kFwdD = GammaForm::kForwardDouble,
                    kInvS = GammaForm::kInverseSingle, kInvD = GammaForm::kInverseDouble;

}  // namespace

extern "C" {

// The in-place interleaved exports share the out-of-place checks: with one
// pointer and one step given twice, their order is the same. Each export's
// form: the precision of its t, its test and its inverse base.
#define MOXCC_GAMMA_FLOAT_EXPORTS(prefix, c3, ac4, ac4i, p3)                                                        \
    MOXCC_API Status prefix##_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize,  \
                                  float vMin, float vMax) {                                                         \
        return FloatC3R(src, srcStep, dst, dstStep, roiSize, vMin, vMax, c3);                                       \
    }                                                                                                               \
    MOXCC_API Status prefix##_C3IR(float* srcDst, int32_t srcDstStep, RoiSize roiSize, float vMin, float vMax) {    \
        return FloatC3R(srcDst, srcDstStep, srcDst, srcDstStep, roiSize, vMin, vMax, c3);                           \
    }                                                                                                               \
    MOXCC_API Status prefix##_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize, \
                                   float vMin, float vMax) {                                                        \
        return FloatAC4R(src, srcStep, dst, dstStep, roiSize, vMin, vMax, ac4);                                     \
    }                                                                                                               \
    MOXCC_API Status prefix##_AC4IR(float* srcDst, int32_t srcDstStep, RoiSize roiSize, float vMin, float vMax) {   \
        return FloatAC4R(srcDst, srcDstStep, srcDst, srcDstStep, roiSize, vMin, vMax, ac4i);                        \
    }                                                                                                               \
    MOXCC_API Status prefix##_P3R(const float* const src[3], int32_t srcStep, float* const dst[3], int32_t dstStep, \
                                  RoiSize roiSize, float vMin, float vMax) {                                        \
        return FloatP3R(src, srcStep, dst, dstStep, roiSize, vMin, vMax, p3);                                       \
    }                                                                                                               \
    MOXCC_API Status prefix##_IP3R(float* const srcDst[3], int32_t srcDstStep, RoiSize roiSize, float vMin,         \
                                   float vMax) {                                                                    \
        return FloatIP3R(srcDst, srcDstStep, roiSize, vMin, vMax, p3);                                              \
    }

// The columns are C3, AC4, in-place AC4 and planar. Forward AC4 asks for the single form out of
// place but the double form in place, so calling the out-of-place export with src equal to dst may
// not match the in-place one bit for bit. For the inverse, only C3 asks for the single form.
MOXCC_GAMMA_FLOAT_EXPORTS(moxiGammaFwd_32f, kFwdS, kFwdS, kFwdD, kFwdS)
MOXCC_GAMMA_FLOAT_EXPORTS(moxiGammaInv_32f, kInvS, kInvD, kInvD, kInvD)
#undef MOXCC_GAMMA_FLOAT_EXPORTS

}  // extern "C"
