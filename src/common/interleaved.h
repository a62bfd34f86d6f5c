// Exports of one interleaved plane a side: the image type, the two ways a
// byte step becomes a row step, the checks and the body of such an export,
// and the offset-binary reading of signed 16-bit samples.
//
//   Interleaved2<S, D>       Image<SrcSide<S, 1>, DstSide<D, 1>>;
//   StepUnit::kBytes         the byte step as it is (Interleaved);
//   StepUnit::kShifted       (byte step >> log2(sample size)) elements
//                            (InterleavedShifted: a 16-bit byte step of 7
//                            acts as 6, -3 as -4; a float step of 13 as 12);
//   InterleavedBy<U>(p, s)   the side of p with step s in unit U;
//   InterleavedChecks        src null, dst null (StatusNullPointer), then
//                            width below 1, then height below 1
//                            (StatusBadSize); steps are not tested;
//   InterleavedExport<Driver, U>(src, srcStep, dst, dstStep, roi)
//                            the checks, then Driver(image, isa) with the
//                            steps in unit U, and StatusOk;
//   FromOffsetBinary(s)      s + 32768: a signed 16-bit sample on the
//                            0..65535 scale (s XOR 0x8000 read unsigned);
//   ToOffsetBinary(u)        u XOR 0x8000 stored as a signed sample.
#pragma once

#include <cstdint>

#include "common/checks.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc {

template <class S, class D = S>
using Interleaved2 = Image<SrcSide<S, 1>, DstSide<D, 1>>;

enum class StepUnit {
    kBytes,    // the byte step as it is
    kShifted,  // (byte step >> log2(sample size)) elements
};

namespace {

template <StepUnit U, class T>
constexpr Side<T, 1> InterleavedBy(T* p, int64_t step) {
    if constexpr (U == StepUnit::kShifted) {
        return InterleavedShifted(p, step);
    } else {
        return Interleaved(p, step);
    }
}

template <class S, class D>
constexpr Status InterleavedChecks(const S* src, const D* dst, RoiSize roi) {
    return Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1));
}

template <auto Driver, StepUnit U, class S, class D>
Status InterleavedExport(const S* src, int srcStep, D* dst, int dstStep, RoiSize roi) {
    return Checked(InterleavedChecks(src, dst, roi), [&](Isa isa) {
        Driver(Interleaved2<S, D>{.src = InterleavedBy<U>(src, srcStep),
                                  .dst = InterleavedBy<U>(dst, dstStep),
                                  .width = roi.width,
                                  .height = roi.height},
               isa);
    });
}

constexpr int32_t FromOffsetBinary(int16_t s) { return int32_t{s} + 32768; }
constexpr int16_t ToOffsetBinary(int32_t u) { return static_cast<int16_t>(static_cast<uint16_t>(u ^ 0x8000)); }

}  // namespace
}  // namespace moxcc
