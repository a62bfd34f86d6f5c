// Colour twist: the kernel sets, the drivers and the exports (checks in each
// export's order, nothing written and MXCSR untouched on failure).
#include "common/checks.h"
#include "common/streaming.h"
#include "frame/utility.h"
#include "moxcc.h"
#include "point_ops/twist_forms.h"

namespace moxcc::point_ops {

namespace {

using L = TwistLayout;

// Null for the integer samples is a valid answer: ColorTwist_C3R tests for it and runs the
// ordinary c3 rows instead.
template <class T>
constexpr TwistRowKernel<T> BaseStreamKernel() {
    // The choice has to be made at compile time: base::ColorTwistRow static_asserts that a
    // streaming row is float C3, so merely naming it for an integer type would not compile. The
    // discarded branch is never instantiated.
    if constexpr (std::is_same_v<T, float>)
        return base::ColorTwistRow<float, L::kC3, true>;
    else
        return nullptr;
}
// The 16-bit rows stream on the AVX-512 path, the 8u rows on the VBMI path
// (their whole lines need byte permutes).
template <class T>
constexpr TwistRowKernel<T> Avx512StreamKernel() {
    // With null here, an 8u image running the AVX-512 set keeps ordinary stores at every size.
    if constexpr (std::is_same_v<T, uint8_t>)
        return nullptr;
    else
        return avx512::ColorTwistRow<T, L::kC3, true>;
}

// 8u rows have a VBMI set (byte permutes for their pixels); the others run
// the AVX-512 set there.
template <class T>
constexpr std::optional<TwistKernels<T>> VbmiKernels() {
    if constexpr (std::is_same_v<T, uint8_t>)
        return TwistKernels<T>{.c3 = avx512vbmi::ColorTwistRow<T, L::kC3>,
                               .ac4 = avx512vbmi::ColorTwistRow<T, L::kAC4>,
                               .p3 = avx512vbmi::ColorTwistRow<T, L::kP3>,
                               .c3Stream = avx512vbmi::ColorTwistRow<T, L::kC3, true>};
    else
        return std::nullopt;
}

// One constant table per sample type, from which Select(isa) takes a set. The float sets must keep
// c3Stream non-null, because the float branch of ColorTwist_C3R calls it without a null test; only
// the integer branch has a fallback.
template <class T>
constexpr KernelSets<TwistKernels<T>> kTwistKernels = {
    .base = {.c3 = base::ColorTwistRow<T, L::kC3>,
             .ac4 = base::ColorTwistRow<T, L::kAC4>,
             .p3 = base::ColorTwistRow<T, L::kP3>,
             .c3Stream = BaseStreamKernel<T>()},
    .avx512 = {.c3 = avx512::ColorTwistRow<T, L::kC3>,
               .ac4 = avx512::ColorTwistRow<T, L::kAC4>,
               .p3 = avx512::ColorTwistRow<T, L::kP3>,
               .c3Stream = Avx512StreamKernel<T>()},
    .avx512vbmi = VbmiKernels<T>(),
};

// Both kernels of a set take the same arguments and give the same bits. They differ in their
// stores, and aligned may be called only for rows that pass Rows16Aligned.
constexpr KernelSets<Twist4Kernels> kTwist4Kernels = {
    .base = {.any = base::ColorTwist4Row, .aligned = base::ColorTwist4AlignedRow},
    .avx512 = {.any = avx512::ColorTwist4Row, .aligned = avx512::ColorTwist4AlignedRow},
};

// Makes one kernel call per row, so bytes between the end of a row and the next step are not part
// of any call. Works in place as well, since the forms read a pixel completely before writing its
// results.
template <class S, class D, class T>
void RunTwistRows(TwistRowKernel<T> kernel, const Image<S, D>& img, const TwistColumns& m) {
    // s.row and d.row are the arrays of plane row pointers that a TwistRowKernel expects: one
    // entry for interleaved layouts, three for planar ones.
    ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& d) { kernel(s.row, d.row, img.width, m); });
}

// The integer rows run in round-to-nearest-even, the float rows in the
// caller's mode.
template <class T, class S, class D>
void RunTwistRowsInTheirMode(TwistRowKernel<T> kernel, const Image<S, D>& img, const TwistColumns& m) {
    // Integer results depend on the mode twice, in the sums and in the final conversion to int, so
    // the mode has to be set around the whole row loop and not just around the conversion.
    if constexpr (std::is_same_v<T, float>) {
        RunTwistRows(kernel, img, m);
    } else {
        // Must stay a named local: its destructor puts the caller's mode back when this block
        // ends, after the last row. An unnamed temporary would restore it before the first row
        // ran.
        NearestEvenRounding rounding;
        RunTwistRows(kernel, img, m);
    }
}

}  // namespace

// Saves the whole register, then clears only the rounding field, so the exception masks and the
// other control bits stay as the caller set them. Example: a caller rounding up with 0x5f80 runs
// the rows with 0x5f80 & ~0x6000 = 0x1f80; a caller already at 0x1f80 causes no write.
NearestEvenRounding::NearestEvenRounding() : entry_(GetSseControl()) {
    if (entry_ & kSseRoundingField) LoadSseControl(entry_ & ~kSseRoundingField);
}
// Tests the saved value, not the current register, which by now has a zero rounding field. So it
// writes exactly when the constructor did.
NearestEvenRounding::~NearestEvenRounding() {
    if (entry_ & kSseRoundingField) LoadSseControl(entry_);
}

// The sample type decides how streaming is chosen. Float compares the pixel count with
// kStreamMinPixels and its streaming kernel fences for itself; integers pass the destination size
// in bytes, without step padding, to WithStreaming. For 1920 x 1080 that is 6220800 bytes for 8u
// and twice as much for the 16-bit types. Both products start from an int64_t, so they are formed
// in 64 bits.
template <class T>
void ColorTwist_C3R(const Image<TwistIn<T>, TwistOut<T>>& img, const TwistColumns& m, Isa isa) {
    const TwistKernels<T>& k = kTwistKernels<T>.Select(isa);
    // Float rows run without a NearestEvenRounding, in whatever mode the thread has.
    if constexpr (std::is_same_v<T, float>) {
        // Large images go past the caches; packed rows are one row.
        const TwistRowKernel<float> kernel = twist::C3Streams(img.width, img.height) ? k.c3Stream : k.c3;
        const Plane<const float>& s = img.src.plane[0];
        const Plane<float>& d = img.dst.plane[0];
        // Both steps must equal 12 bytes times the width exactly. At width 100 that is 1200; a
        // step of 1216 on either side leaves padding, and a merged row would read or write it as
        // pixels.
        if (twist::RowsPacked(s.step, d.step, img.width, 3 * sizeof(float))) {
            // With one plane, the address of its base pointer serves as the one-element row array
            // the kernel takes. The width is widened before the multiplication, as the pixel count
            // of a large image can exceed 32 bits. A streaming kernel then fences once for the
            // whole image.
            kernel(&s.base, &d.base, int64_t{img.width} * img.height, m);
        } else {
            // The streaming choice was made on the whole image, so short rows stream too: 100 x
            // 200 is 20000 pixels, above the limit of 11665, and each 100-pixel row goes through
            // c3Stream with its own fence.
            RunTwistRows(kernel, img, m);
        }
    } else {
        // Destinations far larger than the caches go past them where the
        // code path has such rows (elsewhere the ordinary rows run, and the
        // fence after them finds nothing to order); one fence per call.
        WithStreaming(int64_t{img.width} * img.height * 3 * int64_t{sizeof(T)}, k.c3,
                      k.c3Stream != nullptr ? k.c3Stream : k.c3,
                      [&](TwistRowKernel<T> kernel) { RunTwistRowsInTheirMode(kernel, img, m); });
    }
}

// Takes c3 directly and never looks at c3Stream, whatever the size, so the samples just read are
// overwritten with ordinary stores.
template <class T>
void ColorTwist_C3IR(const Image<TwistIn<T>, TwistOut<T>>& img, const TwistColumns& m, Isa isa) {
    RunTwistRowsInTheirMode(kTwistKernels<T>.Select(isa).c3, img, m);
}

// TwistKernels has no streaming AC4 kernel, so there is no size decision here. That lets the
// out-of-place and in-place exports share this driver.
template <class T>
void ColorTwist_AC4R(const Image<TwistIn<T>, TwistOut<T>>& img, const TwistColumns& m, Isa isa) {
    RunTwistRowsInTheirMode(kTwistKernels<T>.Select(isa).ac4, img, m);
}

// Width counts pixels, which for planar rows is also the number of samples per plane. In place,
// the source and destination sides hold the same three pointers.
template <class T>
void ColorTwist_P3R(const Image<TwistIn3<T>, TwistOut3<T>>& img, const TwistColumns& m, Isa isa) {
    RunTwistRowsInTheirMode(kTwistKernels<T>.Select(isa).p3, img, m);
}

// The driver templates are declared in twist_forms.h but defined only here, so other translation
// units can link only to the instantiations listed below. A new sample type needs a line here, and
// an integer one also needs its TwistBounds.
#define MOXCC_TWIST_DRIVERS(T)                                                                         \
    template void ColorTwist_C3R<T>(const Image<TwistIn<T>, TwistOut<T>>&, const TwistColumns&, Isa);  \
    template void ColorTwist_C3IR<T>(const Image<TwistIn<T>, TwistOut<T>>&, const TwistColumns&, Isa); \
    template void ColorTwist_AC4R<T>(const Image<TwistIn<T>, TwistOut<T>>&, const TwistColumns&, Isa); \
    template void ColorTwist_P3R<T>(const Image<TwistIn3<T>, TwistOut3<T>>&, const TwistColumns&, Isa);
MOXCC_TWIST_DRIVERS(uint8_t)
MOXCC_TWIST_DRIVERS(uint16_t)
MOXCC_TWIST_DRIVERS(int16_t)
MOXCC_TWIST_DRIVERS(float)
#undef MOXCC_TWIST_DRIVERS

void ColorTwist_32f_C4R(const Image<TwistIn<float>, TwistOut<float>>& img, const Twist4Columns& m, Isa isa) {
    // No NearestEvenRounding here: the samples are float, so every fused step rounds in the
    // caller's mode.
    const Twist4Kernels& k = kTwist4Kernels.Select(isa);
    const Plane<const float>& s = img.src.plane[0];
    const Plane<float>& d = img.dst.plane[0];
    // Only the addresses matter, hence the const dst. Both rows have to be on 16-byte boundaries;
    // the aligned kernel's 16-byte non-temporal stores fault on any other destination address.
    const auto kernelFor = [&](const float* src, const float* dst) {
        return twist::Rows16Aligned(src, dst) ? k.aligned : k.any;
    };
    // A pixel is 16 bytes, so in a packed image every row has the alignment of the first, and one
    // test on the base pointers covers the merged row.
    if (twist::RowsPacked(s.step, d.step, img.width, 4 * sizeof(float))) {
        kernelFor(s.base, d.base)(s.base, d.base, int64_t{img.width} * img.height, m);
        return;
    }
    // Alignment is tested again for each row, because a step need not be a multiple of 16. With an
    // aligned base and a step of 24, row 1 starts 8 bytes off a boundary and takes the any kernel,
    // while row 2 at offset 48 takes the aligned one.
    for (int64_t y = 0; y < img.height; ++y) {
        const float* src = s.Row(y);
        float* dst = d.Row(y);
        kernelFor(src, dst)(src, dst, img.width, m);
    }
}

}  // namespace moxcc::point_ops

using namespace moxcc;
using point_ops::TwistColumns;

namespace {

using Matrix = const float[3][4];

// The matrix parameter is really a pointer to rows of four floats, so it can be null.
// Columns(twist) therefore stays inside the callback, where NotNull(twist) has already passed.
template <class T>
Status TwistC3R(const T* src, int32_t srcStep, T* dst, int32_t dstStep, RoiSize roi, Matrix twist) {
    return Checked(Checks(NotNull(src), NotNull(dst), NotNull(twist), MinSize(roi, 1, 1), PositiveStep(srcStep),
                          PositiveStep(dstStep)),
                   [&](Isa isa) {
                       point_ops::ColorTwist_C3R<T>({.src = Interleaved(src, srcStep),
                                                     .dst = Interleaved(dst, dstStep),
                                                     .width = roi.width,
                                                     .height = roi.height},
                                                    point_ops::twist::Columns(twist), isa);
                   });
}

// Has a driver of its own instead of calling TwistC3R with one pointer twice, since that path may
// switch to streaming stores.
template <class T>
Status TwistC3IR(T* srcDst, int32_t srcDstStep, RoiSize roi, Matrix twist) {
    return Checked(Checks(NotNull(srcDst), NotNull(twist), MinSize(roi, 1, 1), PositiveStep(srcDstStep)), [&](Isa isa) {
        // The explicit const T is needed: deduced from srcDst, the source side would hold mutable
        // pointers and not match TwistIn<T>.
        point_ops::ColorTwist_C3IR<T>({.src = Interleaved<const T>(srcDst, srcDstStep),
                                       .dst = Interleaved(srcDst, srcDstStep),
                                       .width = roi.width,
                                       .height = roi.height},
                                      point_ops::twist::Columns(twist), isa);
    });
}

template <class T>
Status TwistAC4R(const T* src, int32_t srcStep, T* dst, int32_t dstStep, RoiSize roi, Matrix twist) {
    return Checked(Checks(NotNull(src), NotNull(dst), NotNull(twist), MinSize(roi, 1, 1), PositiveStep(srcStep),
                          PositiveStep(dstStep)),
                   [&](Isa isa) {
                       point_ops::ColorTwist_AC4R<T>({.src = Interleaved(src, srcStep),
                                                      .dst = Interleaved(dst, dstStep),
                                                      .width = roi.width,
                                                      .height = roi.height},
                                                     point_ops::twist::Columns(twist), isa);
                   });
}

// Passing the same pointer twice is sound because AC4 rows run one by one with ordinary stores.
// The fourth sample of each pixel keeps its value, as the kernel does not write it.
template <class T>
Status TwistAC4IR(T* srcDst, int32_t srcDstStep, RoiSize roi, Matrix twist) {
    return TwistAC4R<T>(srcDst, srcDstStep, srcDst, srcDstStep, roi, twist);
}

// src and dst are arrays of three plane pointers, so the check covers the entries as well as the
// array. All planes of a side share one step.
template <class T>
Status TwistP3R(const T* const src[3], int32_t srcStep, T* const dst[3], int32_t dstStep, RoiSize roi, Matrix twist) {
    return Checked(Checks(NotNullPlanes<3>(src), NotNullPlanes<3>(dst), NotNull(twist), MinSize(roi, 1, 1),
                          PositiveStep(srcStep), PositiveStep(dstStep)),
                   [&](Isa isa) {
                       point_ops::ColorTwist_P3R<T>({.src = Planar<3>(src, srcStep),
                                                     .dst = Planar<3>(dst, dstStep),
                                                     .width = roi.width,
                                                     .height = roi.height},
                                                    point_ops::twist::Columns(twist), isa);
                   });
}

template <class T>
Status TwistIP3R(T* const srcDst[3], int32_t srcDstStep, RoiSize roi, Matrix twist) {
    return Checked(Checks(NotNullPlanes<3>(srcDst), NotNull(twist), MinSize(roi, 1, 1), PositiveStep(srcDstStep)),
                   [&](Isa isa) {
                       // Copies the three pointers, not the samples, to give Planar a source array
                       // of const T.
                       const T* const src[3] = {srcDst[0], srcDst[1], srcDst[2]};
                       point_ops::ColorTwist_P3R<T>({.src = Planar<3>(src, srcDstStep),
                                                     .dst = Planar<3>(srcDst, srcDstStep),
                                                     .width = roi.width,
                                                     .height = roi.height},
                                                    point_ops::twist::Columns(twist), isa);
                   });
}

}  // namespace

extern "C" {

// The in-place AC4 exports share the out-of-place checks: with one pointer
// and one step given twice, their order is the same.
#define MOXCC_TWIST_EXPORTS(prefix, T)                                                                                 \
    MOXCC_API Status prefix##_C3R(const T* src, int32_t srcStep, T* dst, int32_t dstStep, RoiSize roiSize,             \
                                  const float twist[3][4]) {                                                           \
        return TwistC3R<T>(src, srcStep, dst, dstStep, roiSize, twist);                                                \
    }                                                                                                                  \
    MOXCC_API Status prefix##_C3IR(T* srcDst, int32_t srcDstStep, RoiSize roiSize, const float twist[3][4]) {          \
        return TwistC3IR<T>(srcDst, srcDstStep, roiSize, twist);                                                       \
    }                                                                                                                  \
    MOXCC_API Status prefix##_AC4R(const T* src, int32_t srcStep, T* dst, int32_t dstStep, RoiSize roiSize,            \
                                   const float twist[3][4]) {                                                          \
        return TwistAC4R<T>(src, srcStep, dst, dstStep, roiSize, twist);                                               \
    }                                                                                                                  \
    MOXCC_API Status prefix##_AC4IR(T* srcDst, int32_t srcDstStep, RoiSize roiSize, const float twist[3][4]) {         \
        return TwistAC4IR<T>(srcDst, srcDstStep, roiSize, twist);                                                      \
    }                                                                                                                  \
    MOXCC_API Status prefix##_P3R(const T* const src[3], int32_t srcStep, T* const dst[3], int32_t dstStep,            \
                                  RoiSize roiSize, const float twist[3][4]) {                                          \
        return TwistP3R<T>(src, srcStep, dst, dstStep, roiSize, twist);                                                \
    }                                                                                                                  \
    MOXCC_API Status prefix##_IP3R(T* const srcDst[3], int32_t srcDstStep, RoiSize roiSize, const float twist[3][4]) { \
        return TwistIP3R<T>(srcDst, srcDstStep, roiSize, twist);                                                       \
    }

// Each line defines six exports by pasting the suffix onto the prefix, for example
// moxiColorTwist32f_8u_C3R. Sample type and prefix are separate arguments and must be kept in
// agreement by hand.
MOXCC_TWIST_EXPORTS(moxiColorTwist32f_8u, uint8_t)
MOXCC_TWIST_EXPORTS(moxiColorTwist32f_16u, uint16_t)
MOXCC_TWIST_EXPORTS(moxiColorTwist32f_16s, int16_t)
MOXCC_TWIST_EXPORTS(moxiColorTwist_32f, float)
#undef MOXCC_TWIST_EXPORTS

MOXCC_API Status moxiColorTwist_32f_C4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize,
                                        const float twist[4][4]) {
    // Checks in the same order as the 3x4 out-of-place exports. Columns4 then reads all sixteen
    // matrix values; the fourth row gives the fourth output channel, which is written here, unlike
    // in AC4.
    return Checked(Checks(NotNull(src), NotNull(dst), NotNull(twist), MinSize(roiSize, 1, 1), PositiveStep(srcStep),
                          PositiveStep(dstStep)),
                   [&](Isa isa) {
                       point_ops::ColorTwist_32f_C4R({.src = Interleaved(src, srcStep),
                                                      .dst = Interleaved(dst, dstStep),
                                                      .width = roiSize.width,
                                                      .height = roiSize.height},
                                                     point_ops::twist::Columns4(twist), isa);
                   });
}

}  // extern "C"
