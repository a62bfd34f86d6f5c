// What the AVX-512 kernels of the hue, photographic YCC and grey families
// share: the vector twins of common/float_ops.h and common/lanes.h, the
// 32-bit lanes a sample type takes in 16-pixel blocks, and the samples into
// and out of those lanes (the vector side of hue_gray_frame.h's FloatOf and
// SampleOf).
//
// Include from *_avx512.cpp and *_avx512vbmi.cpp files only, once per file
// (through the families' vector headers); everything lands in moxcc::avx512
// (moxcc::avx512vbmi when built with VBMI).
#pragma once

#include "common/require_avx512.h"

#include <cstdint>
#include <type_traits>

#include "common/float_ops.h"
#include "common/intrinsics.h"
#include "common/lanes.h"
#include "hue_gray/hue_gray_frame.h"

#if defined(__AVX512VBMI__)
namespace moxcc::avx512vbmi {
#else
namespace moxcc::avx512 {
#endif

#include "common/float_ops_avx512.inc"
#include "common/lanes_avx512.inc"

namespace {

using VL = fp::VectorLanes<float>;
using VL64 = fp::VectorLanes<double>;

// The lane of a sample type in 16-pixel blocks: floats as they are, integer
// samples zero- or sign-extended to 32 bits.
template <class T>
using LaneOf =
    std::conditional_t<std::is_floating_point_v<T>, T, std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>>;

// Integer sample lanes on the unsigned scale (16s: the unsigned view s +
// 32768), and as floats (float lanes as they are).
template <class T>
MOXCC_FORM __m512i UnsignedOf(__m512i v) {
    if constexpr (std::is_same_v<T, int16_t>) v = _mm512_add_epi32(v, _mm512_set1_epi32(32768));
    return v;
}
template <class T>
MOXCC_FORM __m512 FloatsOf(__m512i v) {
    return _mm512_cvtepi32_ps(UnsignedOf<T>(v));
}
template <class T>
MOXCC_FORM __m512 FloatsOf(__m512 v) {
    return v;
}
// Unsigned-scale results into the lanes a store narrows (16s: minus 32768).
template <class T>
MOXCC_FORM __m512i SamplesOf(__m512i v) {
    if constexpr (std::is_same_v<T, int16_t>) v = _mm512_sub_epi32(v, _mm512_set1_epi32(32768));
    return v;
}

}  // namespace
}  // namespace moxcc::avx512 (or avx512vbmi)
