// YUV 4:2:0 -> RGB base kernels: every pixel through its form, the reference
// for the vector kernels.
#include "yuv/yuv420_to_rgb.h"
#include "yuv/yuv420_to_rgb_forms.h"

namespace moxcc::base {

using namespace yuv;
namespace {

// Calls fn(Y row, U row, V row, row offset in the destination) for every
// converted row; both rows of a pair read chroma row j.
template <class Fn>
void ForRows(const Yuv420DecodeImage& img, Fn fn) {
    for (int j = 0; j < img.pairs; ++j) {
        for (int r = 2 * j; r < 2 * j + 2; ++r) {
            fn(img.y + static_cast<ptrdiff_t>(r) * img.yStep, img.u + static_cast<ptrdiff_t>(j) * img.uStep,
               img.v + static_cast<ptrdiff_t>(j) * img.vStep, static_cast<ptrdiff_t>(r) * img.dstStep);
        }
    }
}

}  // namespace

void Yuv420ToRgbC3Rows(const Yuv420DecodeImage& img, const HalvedSet& set, bool bgr) {
    ForRows(img, [&](const uint8_t* y, const uint8_t* u, const uint8_t* v, ptrdiff_t offset) {
        uint8_t* d = img.dst[0] + offset;
        for (ptrdiff_t x = 0; x < 2 * static_cast<ptrdiff_t>(img.blocks); ++x) {
            const Rgb c = HalvedForm(y[x], u[x / 2] - 128, v[x / 2] - 128, set);
            d[3 * x] = bgr ? c.b : c.r;
            d[3 * x + 1] = c.g;
            d[3 * x + 2] = bgr ? c.r : c.b;
        }
    });
}

void Yuv420ToRgbP3Rows(const Yuv420DecodeImage& img) {
    ForRows(img, [&](const uint8_t* y, const uint8_t* u, const uint8_t* v, ptrdiff_t offset) {
        for (ptrdiff_t x = 0; x < 2 * static_cast<ptrdiff_t>(img.blocks); ++x) {
            const Rgb c = Q16Form(y[x], u[x / 2] - 128, v[x / 2] - 128, kQ16Truncated);
            img.dst[0][offset + x] = c.r;
            img.dst[1][offset + x] = c.g;
            img.dst[2][offset + x] = c.b;
        }
    });
}

void Yuv420ToRgbAc4Rows(const Yuv420DecodeImage& img) {
    const int split = 2 * Ac4VectorPairs(img.blocks);
    ForRows(img, [&](const uint8_t* y, const uint8_t* u, const uint8_t* v, ptrdiff_t offset) {
        uint8_t* d = img.dst[0] + offset;
        for (ptrdiff_t x = 0; x < 2 * static_cast<ptrdiff_t>(img.blocks); ++x) {
            const int32_t cu = u[x / 2] - 128, cv = v[x / 2] - 128;
            const Rgb c = x < split ? Rounded16Form(y[x], cu, cv) : Q16Form(y[x], cu, cv, kQ16Rounded);
            d[4 * x] = c.r;
            d[4 * x + 1] = c.g;
            d[4 * x + 2] = c.b;
            d[4 * x + 3] = 0;
        }
    });
}

}  // namespace moxcc::base
