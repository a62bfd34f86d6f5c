// The argument checks of the exports and the wrapper that runs a driver after
// them.
//
// An export writes its check order as data, the checks in the order they are
// made; the first that fails gives the status, and nothing is read through a
// pointer before the checks before it have passed:
//
//     MOXCC_API Status moxiRGBToYUV_8u_P3R(const uint8_t* const src[3], int srcStep,
//                                          uint8_t* const dst[3], int dstStep, RoiSize roi) {
//         return Checked(Checks(NotNull(src), NotNull(dst), MinSize(roi, 1, 1),
//                               NotNullPlanes<3>(src), NotNullPlanes<3>(dst)),
//                        [&](Isa isa) {
//                            yuv::RGBToYUV_8u_P3R({.src = Planar<3>(src, srcStep),
//                                                  .dst = Planar<3>(dst, dstStep),
//                                                  .width = roi.width, .height = roi.height}, isa);
//                        });
//     }
//
// `Checked` calls the driver with HostIsa() only when every check passed and
// returns StatusOk, or the driver's own status where it returns one (the odd
// size warning: OddSizeStatus).
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/plane.h"
#include "frame/isa.h"
#include "moxcc.h"

namespace moxcc {
namespace {

// ------------------------------------------------------------- vocabulary
// Each check is a small callable returning StatusOk or its error; pointers
// are only kept, so a check may name a plane array that an earlier check
// has still to find non-null.

constexpr auto NotNull(const void* p) {
    return [p] { return p ? StatusOk : StatusNullPointer; };
}

// Plane pointers 0..N-1 of an array (a null array counts as a null pointer).
template <int N, class T>
constexpr auto NotNullPlanes(T* const* planes) {
    return [planes] {
        if (!planes) return StatusNullPointer;
        for (int i = 0; i < N; ++i)
            if (!planes[i]) return StatusNullPointer;
        return StatusOk;
    };
}

// Width at least minWidth, then height at least minHeight (RoiSize or RoiSize64).
template <class Roi>
constexpr auto MinSize(const Roi& roi, int64_t minWidth, int64_t minHeight) {
    return [w = int64_t{roi.width}, h = int64_t{roi.height}, minWidth, minHeight] {
        return w < minWidth || h < minHeight ? StatusBadSize : StatusOk;
    };
}

// The width, or the height, alone: exports that test one of them, or the
// height first (RoiSize or RoiSize64).
template <class Roi>
constexpr auto MinWidth(const Roi& roi, int64_t minWidth) {
    return [w = int64_t{roi.width}, minWidth] { return w < minWidth ? StatusBadSize : StatusOk; };
}
template <class Roi>
constexpr auto MinHeight(const Roi& roi, int64_t minHeight) {
    return [h = int64_t{roi.height}, minHeight] { return h < minHeight ? StatusBadSize : StatusOk; };
}

// A 64-bit size its 32-bit body can take (StatusSizeOverflow above 0x7fffffff).
constexpr auto SizeFits32(const RoiSize64& roi) {
    return [roi] { return roi.width > INT32_MAX || roi.height > INT32_MAX ? StatusSizeOverflow : StatusOk; };
}

// A step of at least one byte (StatusBadStep).
constexpr auto PositiveStep(int64_t step) {
    return [step] { return step < 1 ? StatusBadStep : StatusOk; };
}

// Steps 0..N-1 of an array, each at least one byte (the array itself non-null
// by an earlier check).
template <int N, class Step>
constexpr auto PositiveSteps(const Step* steps) {
    return [steps] {
        for (int i = 0; i < N; ++i)
            if (steps[i] < 1) return StatusBadStep;
        return StatusOk;
    };
}

// Any other condition, with the status it gives when false.
template <class Pred>
constexpr auto Require(Status failure, Pred pred) {
    return [failure, pred] { return pred() ? StatusOk : failure; };
}

// The checks in order; the first failure wins.
template <class... C>
constexpr Status Checks(const C&... checks) {
    Status s = StatusOk;
    (void)(((s = checks()) == StatusOk) && ...);
    return s;
}

// The odd-size warning of the exports that convert whole blocks only: a
// width not a multiple of `blockWidth` or a height not a multiple of
// `blockHeight` leaves a remainder unconverted.
template <class Roi>
constexpr Status OddSizeStatus(const Roi& roi, int64_t blockWidth, int64_t blockHeight) {
    return int64_t{roi.width} % blockWidth != 0 || int64_t{roi.height} % blockHeight != 0 ? StatusOddSize : StatusOk;
}

// ---------------------------------------------------------------- wrapper

// The body of an export: the checks' status, or the driver's when they pass.
// `driver(isa)` runs with the kernel sets of this processor.
template <class Driver>
Status Checked(Status checks, Driver&& driver) {
    if (checks != StatusOk) return checks;
    if constexpr (std::is_void_v<std::invoke_result_t<Driver, Isa>>) {
        driver(HostIsa());
        return StatusOk;
    } else {
        return driver(HostIsa());
    }
}

// The common export shape `(const S* src, int srcStep, D* dst, int dstStep,
// RoiSize roi)` with interleaved pixels on both sides: the checks, then
// `Driver(image, isa)`.
template <auto Driver, class S, class D>
Status CheckedInterleaved(Status checks, const S* src, int srcStep, D* dst, int dstStep, RoiSize roi) {
    return Checked(checks, [&](Isa isa) {
        return Driver({.src = Interleaved(src, srcStep),
                       .dst = Interleaved(dst, dstStep),
                       .width = roi.width,
                       .height = roi.height},
                      isa);
    });
}

}  // namespace
}  // namespace moxcc
