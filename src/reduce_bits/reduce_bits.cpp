// Bit-depth reduction: the kernel sets, the drivers, the 32 multi-level
// exports (checks in their order, nothing written on failure) and the
// buffer-size query.
#include "reduce_bits/reduce_bits.h"

#include <cstring>
#include <utility>

#include "common/checks.h"
#include "reduce_bits/uniform_noise.h"

namespace moxcc::reduce_bits {

// A pair's two kernel sets sit in one constant table, so the drivers fetch a function pointer with
// Select(isa) once a call and hold no instruction-set code themselves. A kernel added to
// ReduceKernels must be filled in for both sets; left out of one, its pointer is null there.
template <class P>
const KernelSets<ReduceKernels<P>>& ReduceKernelSets() {
    static constexpr KernelSets<ReduceKernels<P>> kSets = {
        .base = {.plain = base::ReduceBitsKernels<P>::PlainRow,
                 .ordered = base::ReduceBitsKernels<P>::OrderedRow,
                 .diffuse = base::DiffusionKernels<P>::Pass},
        .avx512 = {.plain = avx512::ReduceBitsKernels<P>::PlainRow,
                   .ordered = avx512::ReduceBitsKernels<P>::OrderedRow,
                   .diffuse = avx512::DiffusionKernels<P>::Pass},
    };
    return kSets;
}

// No state passes from row to row, and neither noise nor the work buffer plays a part, so a null
// buffer is accepted for this kind.
template <class P>
Status ReducePlain(const ReduceImage<P>& img, int maxLevel, int layout, Isa isa) {
    const PlainLevels lv = MakePlainLevels(maxLevel);
    const auto plain = ReduceKernelSets<P>().Select(isa).plain;
    ForEachRow(img.height, img.src, img.dst,
               [&](const auto& s, const auto& d) { plain(s[0], d[0], img.width, layout, lv); });
    return StatusOk;
}

// A pixel's threshold comes from its position alone: from the 4x4 table built here or, with noise,
// from the tables in the work buffer. The kernels tell the cases apart by whether
// a.noise.thresholds is null, so those pointers must stay null when noise is 0.
template <class P>
Status ReduceOrdered(const ReduceImage<P>& img, int maxLevel, int noise, int layout, uint8_t* buffer, Isa isa) {
    // Tested before the first write, so a failing call leaves the destination as it was.
    if (noise != 0 && !buffer) return StatusNullPointer;
    OrderedArgs<P> a{.layout = layout, .lv = MakeLevels<P>(maxLevel)};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) a.thresholds[i][j] = OrderedThreshold(a.lv, i, j);
    if (noise != 0) {
        uint8_t* const base = ReduceWorkBufferBase(buffer);
        const NoiseRange range = OrderedNoiseRange(noise);
        FillNoiseTables(base, range.low, range.high);
        a.noise = {reinterpret_cast<const float*>(base + kNoiseThresholdsOffset),
                   reinterpret_cast<const uint16_t*>(base + kNoiseIndexOffset)};
    }
    const auto ordered = ReduceKernelSets<P>().Select(isa).ordered;
    // y must be the row's index in the whole image: the kernels use y & 3 as the threshold row and
    // derive the noise offset from y, so a count restarted partway down would break the pattern.
    for (int64_t y = 0; y < img.height; ++y) ordered(img.src.Row(0, y), img.dst.Row(0, y), img.width, y, a);
    return StatusOk;
}

// Runs one channel at a time over the whole image. A pass pulls each pixel's incoming error from
// rows of stored errors, and the same two or three rows serve every channel, so the work buffer
// does not grow with the channel count.
template <class P>
Status ReduceDiffusion(const ReduceImage<P>& img, int maxLevel, int noise, int layout, int ditherKind,
                       uint8_t* buffer, Isa isa) {
    // Needed even with noise 0, since the error rows live in the buffer.
    if (!buffer) return StatusNullPointer;
    uint8_t* const base = ReduceWorkBufferBase(buffer);
    const Levels lv = MakeLevels<P>(maxLevel);
    NoiseTables tables{};
    float* errors = reinterpret_cast<float*>(base);
    if (noise != 0) {
        // The range depends on the level step here, unlike the ordered dither's, so the levels
        // have to be made first.
        const NoiseRange range = DiffusionNoiseRange(lv.step, noise);
        FillNoiseTables(base, range.low, range.high);
        tables = {reinterpret_cast<const float*>(base + kNoiseThresholdsOffset),
                  reinterpret_cast<const uint16_t*>(base + kNoiseIndexOffset)};
        // The error rows move behind the tables; left at the base, the zeroing below would wipe
        // the noise just filled in.
        errors = reinterpret_cast<float*>(base + kNoiseErrorRowsOffset);
    }
    // Two rows of w + 2 floats (Floyd-Steinberg) or three of w + 4, zeroed
    // once: the kernels write only the cells of pixels 0..w-1, so the guard
    // cells around them stay zero for the whole call.
    const bool fs = ditherKind == kFloydSteinberg;
    // Width 10 gives Floyd-Steinberg 2 rows of 12 floats, 96 bytes, and the other kinds 3 rows of
    // 14, 168 bytes: the 8 w + 16 and 12 w + 48 of ReduceBufferSize. The two places must change
    // together, or the memset can run past a buffer of the size the query returned.
    const int64_t guard = fs ? 1 : 2, rowLength = int64_t{img.width} + 2 * guard, rowCount = fs ? 2 : 3;
    std::memset(errors, 0, static_cast<size_t>(rowCount * rowLength) * sizeof(float));
    // Each pointer names the cell of pixel 0, so indices from -guard to width - 1 + guard stay
    // inside its row. Floyd-Steinberg has no third row, and its pass gets null there.
    float* rows[3] = {errors + guard, errors + rowLength + guard, errors + 2 * rowLength + guard};

    const auto diffuse = ReduceKernelSets<P>().Select(isa).diffuse;
    const int channels = LayoutChannels(layout), stride = LayoutStride(layout);
    for (int c = 0; c < channels; ++c) {
        diffuse({.src = img.src.Row(0, 0) + c,
                 .srcStep = img.src.plane[0].step,
                 .dst = img.dst.Row(0, 0) + c,
                 .dstStep = img.dst.plane[0].step,
                 .width = img.width,
                 .height = img.height,
                 .stride = stride,
                 .kind = ditherKind,
                 .lv = lv,
                 .noise = tables,
                 .rows = {rows[0], rows[1], fs ? nullptr : rows[2]}});
        // The roles run on into the next pass as after every row.
        if (fs) {
            // A pass rotates its own copy of the pointers, so the net effect is repeated here. At
            // height 5 its five swaps equal one; without it the next channel would take the wrong
            // row as the one above.
            if (img.height % 2) std::swap(rows[0], rows[1]);
        } else {
            // Three rotations restore the start, so only the remainder counts. Height 5 leaves
            // two: rows A, B, C become C, A, B, and the next channel writes its first errors to B.
            for (int r = 0; r < img.height % 3; ++r) {
                float* const oldest = rows[0];
                rows[0] = rows[1], rows[1] = rows[2], rows[2] = oldest;
            }
        }
    }
    return StatusOk;
}

template <class P>
Status ReduceBits(const ReduceCall<P>& c, Isa isa) {
    const int maxLevel = c.levels - 1;
    // The step form must match the driver picked by the switch below.
    const bool byteSteps = c.ditherKind == kDitherNone || (c.ditherKind == kBayer4x4 && c.layout == kLayoutC4);
    const ReduceImage<P> img = {
        .src = {.plane = {byteSteps ? PlaneOf(c.src, c.srcStep) : PlaneOfShiftedStep(c.src, c.srcStep)}},
        .dst = {.plane = {byteSteps ? PlaneOf(c.dst, c.dstStep) : PlaneOfShiftedStep(c.dst, c.dstStep)}},
        .width = c.roi.width,
        .height = c.roi.height};
    // The default would also take a kind out of range, so the range check has to come before this
    // call.
    switch (c.ditherKind) {
        case kDitherNone: return ReducePlain<P>(img, maxLevel, c.layout, isa);
        case kBayer4x4: return ReduceOrdered<P>(img, maxLevel, c.noise, c.layout, c.buffer, isa);
        default: return ReduceDiffusion<P>(img, maxLevel, c.noise, c.layout, c.ditherKind, c.buffer, isa);
    }
}

// At width 100 Floyd-Steinberg needs 816 + 64 = 880 bytes, or 7152 with noise, and the three-row
// kinds 1248 + 64 = 1312 without noise.
int64_t ReduceBufferSize(int64_t width, int noise, int ditherKind) {
    if (ditherKind == kDitherNone) return 0;
    int64_t size = ditherKind == kFloydSteinberg ? 8 * width + 16 : ditherKind == kBayer4x4 ? 0 : 12 * width + 48;
    // Two states of 56 bytes, rounded up to 16 each: 64 bytes a state.
    if (noise != 0) size += kNoiseStatesOffset + 2 * 64;
    return size ? size + 64 : 0;
}

// The templates are defined in this source and only declared in the header, so users elsewhere
// link against these explicit instantiations.
#define MOXCC_REDUCE_BITS_PAIR(P)                                                                              \
    template const KernelSets<ReduceKernels<P>>& ReduceKernelSets<P>();                                        \
    template Status ReduceBits<P>(const ReduceCall<P>&, Isa);                                                 \
    template Status ReducePlain<P>(const ReduceImage<P>&, int, int, Isa);                                     \
    template Status ReduceOrdered<P>(const ReduceImage<P>&, int, int, int, uint8_t*, Isa);                    \
    template Status ReduceDiffusion<P>(const ReduceImage<P>&, int, int, int, int, uint8_t*, Isa);
MOXCC_REDUCE_BITS_FOR_EACH_PAIR(MOXCC_REDUCE_BITS_PAIR)
#undef MOXCC_REDUCE_BITS_PAIR

namespace {

// The checks of every multi-level export, in order, then the driver.
template <class P, int kLayout>
Status Export(const typename P::Src* src, int srcStep, typename P::Dst* dst, int dstStep, RoiSize roi, int noise,
              int ditherKind, int levels, uint8_t* buffer) {
    // A negative noise or ditherKind turns into a large unsigned value and fails the same
    // comparison: -1 becomes 4294967295. The buffer is not tested here because the need for it
    // depends on kind and noise; the drivers test it, so a null buffer is reported after the other
    // argument errors.
    return Checked(
        Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1),
               Require(StatusBadNoise, [noise] { return static_cast<unsigned>(noise) <= 100u; }),
               Require(StatusBadLevels, [levels] { return levels >= 2 && levels <= P::kMaxLevels; }),
               Require(StatusBadDitherKind, [ditherKind] { return static_cast<unsigned>(ditherKind) <= 4u; })),
        [&](Isa isa) {
            return ReduceBits<P>({.src = src,
                                  .srcStep = srcStep,
                                  .dst = dst,
                                  .dstStep = dstStep,
                                  .roi = roi,
                                  .noise = noise,
                                  .ditherKind = ditherKind,
                                  .levels = levels,
                                  .layout = kLayout,
                                  .buffer = buffer},
                                 isa);
        });
}

}  // namespace
}  // namespace moxcc::reduce_bits

using namespace moxcc;
using namespace moxcc::reduce_bits;

extern "C" {

MOXCC_API Status moxiReduceBitsGetBufferSize(int32_t channelCode, int32_t width, int32_t noise, int32_t ditherKind,
                                             int32_t* bufferSizeOut) {
    const Status s = Checks(
        NotNull(bufferSizeOut), Require(StatusBadSize, [width] { return width >= 1; }),
        Require(StatusBadChannelCode,
                [channelCode] { return channelCode == 1 || channelCode == 3 || channelCode == 4 || channelCode == 9; }),
        Require(StatusBadNoise, [noise] { return static_cast<unsigned>(noise) <= 100u; }),
        Require(StatusBadDitherKind, [ditherKind] { return static_cast<unsigned>(ditherKind) <= 4u; }));
    if (s != StatusOk) return s;
    const int64_t size = ReduceBufferSize(width, noise, ditherKind);
    // Floyd-Steinberg without noise still fits at width 268435445 (2147483640 bytes) and fails at
    // 268435446. The output stays unwritten on failure.
    if (size > INT32_MAX) return StatusSizeOverflow;
    *bufferSizeOut = static_cast<int32_t>(size);
    return StatusOk;
}

// The layout comes from the macro argument, so each export's suffix and layout code must be kept
// in step by hand.
#define MOXCC_REDUCE_BITS_EXPORT(name, P, layout)                                                             \
    MOXCC_API Status name(const P::Src* src, int32_t srcStep, P::Dst* dst, int32_t dstStep, RoiSize roiSize,  \
                          int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer) {               \
        return Export<P, layout>(src, srcStep, dst, dstStep, roiSize, noise, ditherKind, levels, buffer);     \
    }
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_8u_C1R, Pair8u, kLayoutC1)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_8u_C3R, Pair8u, kLayoutC3)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_8u_AC4R, Pair8u, kLayoutAC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_8u_C4R, Pair8u, kLayoutC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16u_C1R, Pair16u, kLayoutC1)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16u_C3R, Pair16u, kLayoutC3)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16u_AC4R, Pair16u, kLayoutAC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16u_C4R, Pair16u, kLayoutC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16s_C1R, Pair16s, kLayoutC1)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16s_C3R, Pair16s, kLayoutC3)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16s_AC4R, Pair16s, kLayoutAC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16s_C4R, Pair16s, kLayoutC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16u8u_C1R, Pair16u8u, kLayoutC1)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16u8u_C3R, Pair16u8u, kLayoutC3)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16u8u_AC4R, Pair16u8u, kLayoutAC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16u8u_C4R, Pair16u8u, kLayoutC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16s8u_C1R, Pair16s8u, kLayoutC1)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16s8u_C3R, Pair16s8u, kLayoutC3)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16s8u_AC4R, Pair16s8u, kLayoutAC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_16s8u_C4R, Pair16s8u, kLayoutC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f8u_C1R, Pair32f8u, kLayoutC1)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f8u_C3R, Pair32f8u, kLayoutC3)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f8u_AC4R, Pair32f8u, kLayoutAC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f8u_C4R, Pair32f8u, kLayoutC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f16u_C1R, Pair32f16u, kLayoutC1)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f16u_C3R, Pair32f16u, kLayoutC3)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f16u_AC4R, Pair32f16u, kLayoutAC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f16u_C4R, Pair32f16u, kLayoutC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f16s_C1R, Pair32f16s, kLayoutC1)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f16s_C3R, Pair32f16s, kLayoutC3)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f16s_AC4R, Pair32f16s, kLayoutAC4)
MOXCC_REDUCE_BITS_EXPORT(moxiReduceBits_32f16s_C4R, Pair32f16s, kLayoutC4)
#undef MOXCC_REDUCE_BITS_EXPORT

}  // extern "C"
