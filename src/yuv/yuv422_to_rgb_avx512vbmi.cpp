// YUV 4:2:2 -> RGB kernels of the VBMI code path: the planar and packed
// sources' halved form to R, G, B bytes as in the AVX-512 kernels
// (halved_c3_avx512.inc), the pixels interleaved by byte permutes; the pair
// part and the lone pixel by the AVX-512 kernels'. Same bytes as the base kernel.

#include "common/pixel_io_avx512.h"

#include "yuv/yuv422_to_rgb_forms.h"

namespace moxcc::avx512vbmi {
namespace {

using namespace moxcc::yuv;

#include "yuv/halved_c3_avx512.inc"

template <LineStore K>
void P3C3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    const HalvedSet& c = kHalvedQ13Reduced;
    halved::Row422<K>(y, u, v, dst, SplitDecode422(m).vectorEnd, halved::Set(c.r, c.gu, c.gv, c.b));
    avx512::YUV422ToRGB_P3C3Rest(y, u, v, dst, m);
}

template <LineStore K>
void C2C3Row(const uint8_t* src, uint8_t* dst, int64_t m) {
    const HalvedSet& c = kHalvedQ13Reduced;
    halved::RowC2<K>(src, dst, SplitDecode422(m).vectorEnd, halved::Set(c.r, c.gu, c.gv, c.b));
    avx512::YUV422ToRGB_C2C3Rest(src, dst, m);
}

}  // namespace

void YUV422ToRGB_C2C3Row(const uint8_t* src, uint8_t* dst, int64_t m) { C2C3Row<LineStore::kAligned>(src, dst, m); }
void YUV422ToRGB_C2C3RowStreaming(const uint8_t* src, uint8_t* dst, int64_t m) {
    C2C3Row<LineStore::kStreaming>(src, dst, m);
}

void YUV422ToRGB_P3C3Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    P3C3Row<LineStore::kAligned>(y, u, v, dst, m);
}
void YUV422ToRGB_P3C3RowStreaming(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int64_t m) {
    P3C3Row<LineStore::kStreaming>(y, u, v, dst, m);
}

}  // namespace moxcc::avx512vbmi
