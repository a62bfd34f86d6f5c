// What the exports of the hue, photographic YCC and grey families share: the
// image types of interleaved exports, the step units, the body of an
// interleaved export, and the signed 16-bit reading.
//
// Checks of the interleaved exports: src null, dst null (StatusNullPointer),
// then width below 1, then height below 1 (StatusBadSize); steps are not
// tested. After the checks every export converts the whole image and returns
// StatusOk.
//
// Step units: the 8-bit exports take their byte steps as they are; the
// 16-bit and float ones turn each byte step into an element step by an
// arithmetic shift (StepUnit::kShifted: a 16-bit byte step of 7 acts as 6,
// -3 as -4). Row offsets are 64-bit (Plane::Row).
//
// Rows are converted top row first, one row kernel call per row.
//
// Signed 16-bit samples are offset binary: s stands for s + 32768 on the
// 0..65535 scale (s XOR 0x8000 read unsigned), and a result u is stored as
// u XOR 0x8000.
#pragma once

#include <cstdint>

#include "common/checks.h"
#include "common/plane.h"
#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc::hue_gray {

// One interleaved plane on each side.
template <class T>
using In1 = SrcSide<T, 1>;
template <class T>
using Out1 = DstSide<T, 1>;
template <class S, class D = S>
using Interleaved2 = Image<In1<S>, Out1<D>>;

enum class StepUnit {
    kBytes,    // the byte step as it is
    kShifted,  // (byte step >> log2(sample size)) elements
};

namespace {

template <StepUnit U, class T>
constexpr Side<T, 1> InterleavedBy(T* p, int64_t step) {
    if constexpr (U == StepUnit::kShifted) {
        return {.plane = {PlaneOfShiftedStep(p, step)}};
    } else {
        return {.plane = {PlaneOf(p, step)}};
    }
}

// The body of an interleaved export: the checks, then `Driver(image, isa)`
// with the steps in unit U.
template <auto Driver, StepUnit U, class S, class D>
Status InterleavedExport(const S* src, int srcStep, D* dst, int dstStep, RoiSize roi) {
    return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1)), [&](Isa isa) {
        Driver(Interleaved2<S, D>{.src = InterleavedBy<U>(src, srcStep),
                                  .dst = InterleavedBy<U>(dst, dstStep),
                                  .width = roi.width,
                                  .height = roi.height},
               isa);
    });
}

// ------------------------------------------------------------ offset binary
constexpr int32_t FromOffsetBinary(int16_t s) { return int32_t{s} + 32768; }
constexpr int16_t ToOffsetBinary(int32_t u) { return static_cast<int16_t>(static_cast<uint16_t>(u ^ 0x8000)); }

}  // namespace
}  // namespace moxcc::hue_gray
