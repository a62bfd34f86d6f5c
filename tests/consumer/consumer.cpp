// A C++11 program that uses moxcc through its public header and libmoxcc.so
// alone: the records' layout, the version, and conversions whose comments
// promise exact bytes on any x86-64 processor (in place, alpha, odd widths).
#include <moxcc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

static_assert(std::is_same<Status, int32_t>::value, "Status is a 32-bit integer");
static_assert(sizeof(RoiSize) == 8 && sizeof(RoiSize64) == 16, "sizes by value, as the C interface has them");

namespace {

int failures = 0;

void Expect(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

}  // namespace

int main() {
    const VersionRecord* version = moxccGetLibVersion();
    const std::string numbers = std::to_string(MOXCC_VERSION_MAJOR) + "." + std::to_string(MOXCC_VERSION_MINOR) +
                                "." + std::to_string(MOXCC_VERSION_PATCH) + " ";
    Expect(std::string(version->versionText).compare(0, numbers.size(), numbers) == 0, "version text");
    Expect(version == moxccGetLibVersion(), "one version record");

    // Black and white R, G, B planes to Y, Cb, Cr in place: the same bytes on
    // every path the planar export may take.
    const int w = 20;
    std::vector<uint8_t> r(w), g(w), b(w);
    for (int x = 0; x < w; ++x) r[x] = g[x] = b[x] = x % 2 ? 255 : 0;
    const std::array<const uint8_t*, 3> src = {{r.data(), g.data(), b.data()}};
    const std::array<uint8_t*, 3> dst = {{r.data(), g.data(), b.data()}};
    Expect(moxiRGBToYCbCr_8u_P3R(src.data(), w, dst.data(), w, RoiSize{w, 1}) == StatusOk, "in place: status");
    bool inPlace = true;
    for (int x = 0; x < w; ++x) inPlace = inPlace && r[x] == (x % 2 ? 235 : 16) && g[x] == 128 && b[x] == 128;
    Expect(inPlace, "in place: bytes");
    const std::array<uint8_t*, 3> missing = {{r.data(), nullptr, b.data()}};
    Expect(moxiRGBToYCbCr_8u_P3R(src.data(), w, missing.data(), w, RoiSize{w, 1}) == StatusNullPointer,
           "in place: null plane");
    Expect(moxiRGBToYCbCr_8u_P3R(src.data(), w, missing.data(), w, RoiSize{w, 0}) == StatusBadSize,
           "in place: the size is checked before the planes");

    // Greys Y, 128, 128 to R, G, B and the given alpha.
    const uint8_t yuv[6] = {30, 128, 128, 220, 128, 128};
    uint8_t rgba[8] = {};
    Expect(moxiYUVToRGB_8u_C3C4R(yuv, 6, rgba, 8, RoiSize{2, 1}, 200) == StatusOk, "alpha: status");
    const uint8_t rgbaExpected[8] = {30, 30, 30, 200, 220, 220, 220, 200};
    Expect(std::equal(rgba, rgba + 8, rgbaExpected), "alpha: bytes");

    // Packed 4:2:2 of width 1: the pixel takes its own U as V.
    const uint8_t packed[2] = {100, 200};
    uint8_t rgb[4] = {0, 0, 0, 0xEE};
    Expect(moxiYUV422ToRGB_8u_C2C3R(packed, 2, rgb, 3, RoiSize{1, 1}) == StatusOk, "width 1: status");
    Expect(rgb[0] == 182 && rgb[1] == 29 && rgb[2] == 246 && rgb[3] == 0xEE, "width 1: bytes");

    std::printf("moxcc %s from C++11: %s\n", version->versionText, failures ? "FAILED" : "all checks passed");
    return failures ? 1 : 0;
}
