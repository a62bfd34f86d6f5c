// YUV 4:2:0 -> RGB kernels of the VBMI code path: the AVX-512 kernels of
// interleaved pixels, the pixels interleaved by the pixel I/O's byte
// permutes. Same bytes as the base kernels.
#include "common/intrinsics.h"

#include "yuv/yuv420_avx512vbmi.h"
#include "yuv/yuv420_to_rgb_forms.h"

namespace moxcc::avx512vbmi {
namespace {

#include "yuv/yuv420_to_rgb_avx512_common.inc"

}  // namespace

void Yuv420ToRgbC3Image(const Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr) {
    HalvedC3Image<LineStore::kAligned>(img, set, bgr);
}
void Yuv420ToRgbC3ImageStreaming(const Yuv420DecodeImage& img, const yuv::HalvedSet& set, bool bgr) {
    HalvedC3Image<LineStore::kStreaming>(img, set, bgr);
}
void Yuv420ToRgbAc4Image(const Yuv420DecodeImage& img) { Ac4Image<LineStore::kAligned>(img); }
void Yuv420ToRgbAc4ImageStreaming(const Yuv420DecodeImage& img) { Ac4Image<LineStore::kStreaming>(img); }

}  // namespace moxcc::avx512vbmi
