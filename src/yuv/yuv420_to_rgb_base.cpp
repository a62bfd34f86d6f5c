// YUV 4:2:0 -> RGB base kernels: every pixel through its form, the reference
// for the vector kernels.
#include "yuv/yuv420_to_rgb_forms.h"

namespace moxcc::base {

using namespace yuv;
namespace {

// Calls fn(Y row, U row, V row, destination rows) for every converted row;
// both rows of a pair read chroma row j.
template <class Fn>
void ForRows(const Yuv420DecodeImage& img, Fn fn) {
    ForEachRow(img.height / 2 * 2, img.src, img.dst, [&](const auto& s, const auto& d) { fn(s[0], s[1], s[2], d); });
}

}  // namespace

void Yuv420ToRgbC3Image(const Yuv420DecodeImage& img, const HalvedSet& set, bool bgr) {
    ForRows(img, [&](const uint8_t* y, const uint8_t* u, const uint8_t* v, const auto& dst) {
        uint8_t* d = dst[0];
        for (ptrdiff_t x = 0; x < 2 * static_cast<ptrdiff_t>(img.width / 2); ++x) {
            const Rgb c = HalvedForm(y[x], u[x / 2] - 128, v[x / 2] - 128, set);
            d[3 * x] = bgr ? c.b : c.r;
            d[3 * x + 1] = c.g;
            d[3 * x + 2] = bgr ? c.r : c.b;
        }
    });
}

void Yuv420ToRgbP3Image(const Yuv420DecodeImage& img) {
    ForRows(img, [&](const uint8_t* y, const uint8_t* u, const uint8_t* v, const auto& dst) {
        for (ptrdiff_t x = 0; x < 2 * static_cast<ptrdiff_t>(img.width / 2); ++x) {
            const Rgb c = Q16Form(y[x], u[x / 2] - 128, v[x / 2] - 128, kQ16Truncated);
            dst[0][x] = c.r;
            dst[1][x] = c.g;
            dst[2][x] = c.b;
        }
    });
}

void Yuv420ToRgbAc4Image(const Yuv420DecodeImage& img) {
    const int split = 2 * Ac4VectorPairs(img.width / 2);
    ForRows(img, [&](const uint8_t* y, const uint8_t* u, const uint8_t* v, const auto& dst) {
        uint8_t* d = dst[0];
        for (ptrdiff_t x = 0; x < 2 * static_cast<ptrdiff_t>(img.width / 2); ++x) {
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
