// RGB -> YUV 4:2:2 base row kernels: every pixel in its assigned form.
#include "yuv/rgb_to_yuv422_forms.h"

namespace moxcc::base {

using namespace moxcc::yuv;

// The sides only map pixel indices to bytes; the arithmetic comes from the forms. With m = 35,
// pixels 0..31 take Vector, 32 and 33 Pair, 34 Single.
void RGBToYUV422_C3C2Row(const uint8_t* src, uint8_t* dst, int64_t m) {
    EncodeRow422<C3C2Forms>(C3Source{src}, C2Destination{dst}, m);
}

void RGBToYUV422_C3P3Row(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m) {
    EncodeRow422<C3P3Forms>(C3Source{src}, P3Destination{y, u, v}, m);
}

// Loads and stores stay bytewise, so only the forms differ from the plain kernel's.
void RGBToYUV422_C3P3RowAligned(const uint8_t* src, uint8_t* y, uint8_t* u, uint8_t* v, int64_t m) {
    EncodeRow422<C3P3AlignedForms>(C3Source{src}, P3Destination{y, u, v}, m);
}

void RGBToYUV422_P3Row(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* y, uint8_t* u,
                       uint8_t* v, int64_t m) {
    EncodeRow422<P3Forms>(P3Source{r, g, b}, P3Destination{y, u, v}, m);
}

}  // namespace moxcc::base
