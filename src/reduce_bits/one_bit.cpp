// One-bit destination: the kernel sets, the driver and the export
// moxiReduceBits_8u1u_C1R (checks in their order, nothing written on
// failure).
#include "reduce_bits/one_bit.h"

#include <cstring>

#include "common/checks.h"
#include "reduce_bits/reduce_forms.h"
#include "reduce_bits/uniform_noise.h"

namespace moxcc::reduce_bits {

namespace {
// The Stucki diffusion's chain is scalar on every path; the vector code
// forms the rows above's share of the sums.
constexpr KernelSets<OneBitKernels> kOneBitKernels = {
    .base = {.threshold = base::OneBitThresholdRow, .stucki = base::OneBitStuckiImage},
    .avx512 = {.threshold = avx512::OneBitThresholdRow, .stucki = avx512::OneBitStuckiImage},
};
}  // namespace

Status ReduceBits_8u1u_C1R(const OneBitImage& img, int bitOffset, int ditherKind, uint8_t threshold,
                           uint8_t* buffer, Isa isa) {
    const OneBitKernels& k = kOneBitKernels.Select(isa);
    if (ditherKind == kDitherNone) {
        ForEachRow(img.height, img.src, img.dst,
                   [&](const auto& s, const auto& d) { k.threshold(s[0], d[0], img.width, bitOffset, threshold); });
        return StatusOk;
    }
    // Three rows of width + 4 int32 from the aligned base, two cells of
    // margin each side, zeroed once.
    const int64_t rowLength = int64_t{img.width} + 4;
    auto* errors = reinterpret_cast<int32_t*>(ReduceWorkBufferBase(buffer));
    std::memset(errors, 0, static_cast<size_t>(3 * rowLength) * sizeof(int32_t));
    int32_t* const rows[3] = {errors + 2, errors + rowLength + 2, errors + 2 * rowLength + 2};
    k.stucki(img, bitOffset, threshold, rows);
    return StatusOk;
}

}  // namespace moxcc::reduce_bits

using namespace moxcc;

extern "C" MOXCC_API Status moxiReduceBits_8u1u_C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                    int32_t dstStep, int32_t dstBitOffset, RoiSize roiSize,
                                                    int32_t /*reserved1*/, int32_t /*reserved2*/, int32_t ditherKind,
                                                    uint8_t threshold, uint8_t* buffer) {
    using namespace reduce_bits;
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roiSize, 1, 1),
                          Require(StatusBadSize, [dstBitOffset] { return dstBitOffset >= 0; }),
                          Require(StatusNullPointer, [=] { return ditherKind != kStucki || buffer != nullptr; }),
                          Require(StatusBadDitherKind,
                                  [ditherKind] { return ditherKind == kDitherNone || ditherKind == kStucki; })),
                   [&](Isa isa) {
                       return ReduceBits_8u1u_C1R({.src = Interleaved(src, srcStep),
                                                   .dst = Interleaved(dst, dstStep),
                                                   .width = roiSize.width,
                                                   .height = roiSize.height},
                                                  dstBitOffset, ditherKind, threshold, buffer, isa);
                   });
}
