// YUV 4:2:0 -> RGB kernel of the VBMI code path: the AVX-512 halved-form
// kernel, the pixels interleaved by the pixel I/O's byte permutes. Same bytes
// as the base kernel.
#include "common/intrinsics.h"

#include "yuv/yuv420_avx512vbmi.h"
#include "yuv/yuv420_to_rgb_forms.h"

namespace moxcc::avx512vbmi {
namespace {

#include "yuv/yuv420_to_rgb_avx512_common.inc"

}  // namespace

void Yuv420ToRgbC3Image(const Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr) {
    HalvedC3Image(img, set, bgr);
}

}  // namespace moxcc::avx512vbmi
