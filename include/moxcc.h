/*
 * moxcc: image colour-conversion primitives for x86-64.
 *
 * Every function converts a region of interest (ROI) of caller-owned
 * buffers, described by base pointers, signed row steps in bytes and a
 * RoiSize, and returns a Status: 0 success, negative error (nothing was
 * written), positive warning. The library allocates nothing, starts no
 * threads and keeps no state between calls.
 */
#ifndef MOXCC_H
#define MOXCC_H

#include <stdint.h>

#if defined(__GNUC__)
#define MOXCC_API __attribute__((visibility("default")))
#else
#define MOXCC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- status */

typedef int32_t Status;

enum {
    StatusOk = 0,
    StatusNegativeLevel = 1,   /* tone mapping left the destination untouched */
    StatusOddSize = 35,        /* only the part fitting the sampling block was converted */
    StatusBadGrid = -5,        /* CFA grid value outside 0..3 */
    StatusBadSize = -6,        /* width, height or length below the minimum */
    StatusNullPointer = -8,    /* a null pointer argument */
    StatusBadStep = -16,       /* a step below 1, where steps are tested */
    StatusBadChannelCode = -47,
    StatusBadRange = -49,
    StatusBadLevels = -54,
    StatusBadNoise = -55,
    StatusBadDitherKind = -224,
    StatusSizeOverflow = -232
};

/* --------------------------------------------------------------- records */

typedef struct RoiSize {
    int32_t width;
    int32_t height;
} RoiSize;

typedef struct RoiSize64 {
    int64_t width;
    int64_t height;
} RoiSize64;

typedef struct RoiRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
} RoiRect;

typedef struct RoiRect64 {
    int64_t x;
    int64_t y;
    int64_t width;
    int64_t height;
} RoiRect64;

/* Colours of a CFA image's top-left 2x2 tile, in reading order. */
typedef uint32_t CfaGrid;
enum {
    CfaGridBGGR = 0,
    CfaGridRGGB = 1,
    CfaGridGBRG = 2,
    CfaGridGRBG = 3
};

typedef struct VersionRecord {
    int32_t major;
    int32_t minor;
    int32_t update;
    int32_t revision;
    char processorVariant[4]; /* two characters and two zero bytes */
    const char* libraryName;
    const char* versionText;
    const char* buildDate;
} VersionRecord;

/* The library's constant version record; never null, same address always. */
MOXCC_API const VersionRecord* moxccGetLibVersion(void);

/* ------------------------------------------------- RGB to YUV 4:4:4 */

/* ------------------------------------------------- YUV 4:4:4 to RGB */

/* ------------------------------------------------- RGB to YUV 4:2:0 */

/* ------------------------------------------------- YUV 4:2:0 to RGB */

/* ------------------------------------------------- RGB to YUV 4:2:2 */

/* Y0 U Y1 V per pixel pair; an odd last pixel stores its Y and its own U. */
MOXCC_API Status moxiRGBToYUV422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                          RoiSize roi);
/* Y, U, V planes (U and V ceil(w/2) wide), rows back to back. */
MOXCC_API Status moxiRGBToYUV422_8u_C3P3(const uint8_t* src, uint8_t* dst[3], RoiSize roi);
MOXCC_API Status moxiRGBToYUV422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* dst[3],
                                          const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiRGBToYUV422_8u_P3(const uint8_t* const src[3], uint8_t* dst[3], RoiSize roi);
MOXCC_API Status moxiRGBToYUV422_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst[3],
                                        const int32_t dstStep[3], RoiSize roi);

/* ------------------------------------------------- YUV 4:2:2 to RGB */

/* Packed Y0 U Y1 V to R, G, B; an odd last pixel takes the preceding pair's V. */
MOXCC_API Status moxiYUV422ToRGB_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                          RoiSize roi);
/* Y, U, V planes (U and V ceil(w/2) wide) to R, G, B planes, rows back to back. */
MOXCC_API Status moxiYUV422ToRGB_8u_P3(const uint8_t* const src[3], uint8_t* dst[3], RoiSize roi);
/* R, G, B, 0 per pixel. */
MOXCC_API Status moxiYUV422ToRGB_8u_P3AC4R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                           int32_t dstStep, RoiSize roi);
MOXCC_API Status moxiYUV422ToRGB_8u_P3C3(const uint8_t* const src[3], uint8_t* dst, RoiSize roi);
MOXCC_API Status moxiYUV422ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                          int32_t dstStep, RoiSize roi);
MOXCC_API Status moxiYUV422ToRGB_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst[3],
                                        int32_t dstStep, RoiSize roi);

/* ------------------------------------------------- RGB to YCbCr 4:4:4 */

/* ------------------------------------------------- RGB to YCbCr 4:2:0 (709 sets) */

/* ------------------------------------------------- RGB to YCbCr 4:2:0 */

/* ------------------------------------------------- RGB to YCbCr 4:1:1 */

/* ------------------------------------------------- RGB to CbYCr 4:2:2 */

/* ------------------------------------------------- RGB to CbYCr 4:2:2 with gamma */

/* ------------------------------------------------- RGB to planar YCbCr 4:2:2 */

/* ------------------------------------------------- BGR to packed YCbCr 4:2:2 */

/* ------------------------------------------------- RGB to packed YCbCr 4:2:2 */

/* ------------------------------------------------- RGB planes to packed YCbCr 4:2:2 */

#ifdef __cplusplus
}
#endif

#endif /* MOXCC_H */
