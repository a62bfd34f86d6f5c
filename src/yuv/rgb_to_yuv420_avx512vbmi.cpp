// RGB -> YUV 4:2:0 kernel of the VBMI code path: the AVX-512 rounded-term
// kernel with the three-byte pixels split into channel words by byte
// permutes. Same bytes as the base kernel.
#include "common/intrinsics.h"

#include "yuv/rgb_to_yuv420_forms.h"
#include "yuv/yuv420_avx512vbmi.h"

namespace moxcc::avx512vbmi {
namespace {

#include "yuv/rgb_to_yuv420_avx512_common.inc"

}  // namespace

void RgbToYuv420C3Image(const Yuv420EncodeImage& img, int32_t tailRound) {
    RoundedTermC3Image<LinearOrder>(img, tailRound);
}

}  // namespace moxcc::avx512vbmi
