/* A program that uses moxcc through its public header and libmoxcc.so alone:
 * the version macros agree with the library, and three conversions give the
 * statuses and bytes their comments promise, on any x86-64 processor. */
#include <stdio.h>
#include <string.h>

#include <moxcc.h>

static int failures = 0;

static void expect(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

int main(void) {
    const VersionRecord* version = moxccGetLibVersion();
    expect(version->major == MOXCC_VERSION_MAJOR && version->minor == MOXCC_VERSION_MINOR &&
               version->update == MOXCC_VERSION_PATCH,
           "the header's version is the library's");

    /* Black and pure red to Y, U, V: the same bytes on every code path. */
    const uint8_t rgb[6] = {0, 0, 0, 255, 0, 0};
    const uint8_t yuvExpected[6] = {0, 128, 128, 76, 90, 255};
    uint8_t yuv[6];
    const RoiSize twoPixels = {2, 1};
    expect(moxiRGBToYUV_8u_C3R(rgb, 6, yuv, 6, twoPixels) == StatusOk, "RGB to YUV: status");
    expect(memcmp(yuv, yuvExpected, sizeof yuv) == 0, "RGB to YUV: bytes");
    expect(moxiRGBToYUV_8u_C3R(NULL, 6, yuv, 6, twoPixels) == StatusNullPointer, "RGB to YUV: null source");
    const RoiSize noWidth = {0, 1};
    expect(moxiRGBToYUV_8u_C3R(rgb, 6, yuv, 6, noWidth) == StatusBadSize, "RGB to YUV: zero width");

    /* A 3 x 3 grey image to YUV 4:2:0: only the whole 2x2 block is
     * converted; the odd last column and row stay as they were. */
    uint8_t grey[27], y[9], u = 0, v = 0;
    memset(grey, 100, sizeof grey);
    memset(y, 0xEE, sizeof y);
    uint8_t* const planes[3] = {y, &u, &v};
    const int32_t steps[3] = {3, 1, 1};
    const RoiSize threeByThree = {3, 3};
    expect(moxiRGBToYUV420_8u_C3P3R(grey, 9, planes, steps, threeByThree) == StatusOddSize, "4:2:0: status");
    expect(y[0] == 100 && y[1] == 100 && y[3] == 100 && y[4] == 100 && u == 128 && v == 128, "4:2:0: block");
    expect(y[2] == 0xEE && y[5] == 0xEE && y[6] == 0xEE && y[8] == 0xEE, "4:2:0: odd column and row untouched");

    /* One pixel to packed YCbCr 4:2:2: its Y and its own Cb, two bytes. */
    const uint8_t pixel[3] = {200, 100, 50};
    uint8_t packed[3] = {0, 0, 0xEE};
    const RoiSize onePixel = {1, 1};
    expect(moxiRGBToYCbCr422_8u_C3C2R(pixel, 3, packed, 4, onePixel) == StatusOk, "4:2:2: status");
    expect(packed[0] == 123 && packed[1] == 91 && packed[2] == 0xEE, "4:2:2: bytes");

    printf("moxcc %s: %s\n", version->versionText, failures ? "FAILED" : "all checks passed");
    return failures ? 1 : 0;
}
