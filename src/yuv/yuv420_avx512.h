// AVX-512 helpers of the YUV 4:2:0 kernels: the 64-pixel column steps of a
// row and their masks, the split of 64 interleaved three-byte pixels into
// three 64-byte channel vectors (and back) in pixel order, and the word and
// block packing shared by the kernels (yuv420_avx512_helpers.inc). Include
// only from *_avx512.cpp files.
#pragma once

#include "common/require_avx512.h"

#include "common/intrinsics.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace moxcc::avx512 {
// Unnamed namespace: each AVX-512 translation unit keeps its own copy.
namespace {
#include "yuv/yuv420_avx512_helpers.inc"
}  // namespace
}  // namespace moxcc::avx512
