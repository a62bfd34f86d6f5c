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

#include "moxcc_version.h" /* MOXCC_VERSION_MAJOR, _MINOR, _PATCH */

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
/* Y = 0.299 R + 0.587 G + 0.114 B, U = 0.492 (B - Y) + 128, V = 0.877 (R - Y) + 128
 * in fixed point, V clamped to 0..255. Planar sides take plane arrays with one step. */
/* AC4 source to planes Y, U, V and alpha; the alpha plane takes the fourth byte. */
MOXCC_API Status moxiRGBToYUV_8u_AC4P4R(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[4], int dstStep,
                                        RoiSize roi);
/* The fourth destination byte is written as 0 on VBMI processors, else left as it was. */
MOXCC_API Status moxiRGBToYUV_8u_AC4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roi);
MOXCC_API Status moxiRGBToYUV_8u_C3P3R(const uint8_t* pSrc, int srcStep, uint8_t* const pDst[3], int dstStep,
                                       RoiSize roi);
MOXCC_API Status moxiRGBToYUV_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roi);
MOXCC_API Status moxiRGBToYUV_8u_P3R(const uint8_t* const pSrc[3], int srcStep, uint8_t* const pDst[3],
                                     int dstStep, RoiSize roi);

/* ------------------------------------------------- YUV 4:4:4 to RGB */
/* R = Y + 1.140 v, G = Y - 0.394 u - 0.581 v, B = Y + 2.032 u (u = U - 128, v = V - 128)
 * in fixed point, clamped to 0..255. Planar sides take plane arrays with one step. */
/* The fourth destination byte is written as 0 on VBMI processors, else left as it was. */
MOXCC_API Status moxiYUVToRGB_8u_AC4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roi);
/* Every destination pixel gets alphaValue as its fourth byte. */
MOXCC_API Status moxiYUVToRGB_8u_C3C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roi,
                                       uint8_t alphaValue);
MOXCC_API Status moxiYUVToRGB_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roi);
MOXCC_API Status moxiYUVToRGB_8u_P3C3R(const uint8_t* const pSrc[3], int srcStep, uint8_t* pDst, int dstStep,
                                       RoiSize roi);
MOXCC_API Status moxiYUVToRGB_8u_P3R(const uint8_t* const pSrc[3], int srcStep, uint8_t* const pDst[3],
                                     int dstStep, RoiSize roi);

/* ------------------------------------------------- RGB to YUV 4:2:0 */

/* A full-size Y plane and U, V planes of one sample per 2x2 block (dst[0..2]);
 * the exports ending in R take dstStep[3] = {Y, U, V}, the others pack rows
 * back to back. An odd last column or row is neither read nor written and
 * gives StatusOddSize. */
/* B, G, R, A source (A ignored). */
MOXCC_API Status moxiBGRToYUV420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                          const int32_t dstStep[3], RoiSize roi);
/* R, G, B source. */
MOXCC_API Status moxiRGBToYUV420_8u_C3P3(const uint8_t* src, uint8_t* const dst[3], RoiSize roi);
MOXCC_API Status moxiRGBToYUV420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                         const int32_t dstStep[3], RoiSize roi);
/* R, G, B planes (src[0..2]), one shared source step. */
MOXCC_API Status moxiRGBToYUV420_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roi);
MOXCC_API Status moxiRGBToYUV420_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                       const int32_t dstStep[3], RoiSize roi);

/* ------------------------------------------------- YUV 4:2:0 to RGB */

/* Y, U, V planes (src[0..2]), U and V one sample per 2x2 block; the exports
 * ending in R take srcStep[3] = {Y, U, V}, the others pack rows back to back.
 * An odd last column or row is neither read nor written and gives
 * StatusOddSize. */
/* B, G, R destination; minimum size 2 x 2. */
MOXCC_API Status moxiYUV420ToBGR_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                         int32_t dstStep, RoiSize roi);
/* R, G, B planes (dst[0..2]). */
MOXCC_API Status moxiYUV420ToRGB_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roi);
/* R, G, B, 0 destination. */
MOXCC_API Status moxiYUV420ToRGB_8u_P3AC4R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                          int32_t dstStep, RoiSize roi);
/* R, G, B destination. */
MOXCC_API Status moxiYUV420ToRGB_8u_P3C3(const uint8_t* const src[3], uint8_t* dst, RoiSize roi);
MOXCC_API Status moxiYUV420ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                         int32_t dstStep, RoiSize roi);
/* R, G, B planes (dst[0..2]), one shared destination step. */
MOXCC_API Status moxiYUV420ToRGB_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                       uint8_t* const dst[3], int32_t dstStep, RoiSize roi);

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

/* Bt601Video, one Y, Cb, Cr per pixel. Most pixels of a row take a 16-bit
 * form, the last width mod 16 the exact form; with VBMI (C3R, AC4R) every
 * pixel takes the exact form. AC4R writes 0 to byte 3 of 16-bit-form pixels
 * (of every pixel with VBMI). */
MOXCC_API Status moxiRGBToYCbCr_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                       RoiSize roi);
MOXCC_API Status moxiRGBToYCbCr_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roi);
MOXCC_API Status moxiRGBToYCbCr_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                         int32_t dstStep, RoiSize roi);
MOXCC_API Status moxiRGBToYCbCr_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                          int32_t dstStep, RoiSize roi);
/* Planes to planes: a 16-bit form when every pointer, both steps and the
 * width are multiples of 16; otherwise exact (pixel by pixel when planes
 * overlap, so it works in place). */
MOXCC_API Status moxiRGBToYCbCr_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                       int32_t dstStep, RoiSize roi);

/* ------------------------------------------------- RGB to YCbCr 4:2:0 (709 sets) */
/* BGR (C3 or AC4) to 4:2:0 with Bt709Csc or Bt709Hdtv; at least 2x2; only
 * whole 2x2 blocks are converted (StatusOddSize otherwise). P3: planes Y, Cb,
 * Cr (YCrCb: Y, Cr, Cb) with one step each; P2: Y plane and CbCr pairs. */
MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_AC4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roi);
MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roi);
MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiBGRToYCbCr420_709HDTV_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiBGRToYCrCb420_709CSC_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiBGRToYCrCb420_709CSC_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roi);

/* ------------------------------------------------- RGB to YCbCr 4:2:0 */
/* RGB or BGR (C3, AC4, C4) to 4:2:0 with Bt601Video; only whole 2x2 blocks
 * are converted (StatusOddSize otherwise). P3: planes Y, Cb, Cr (YCrCb: Y,
 * Cr, Cb) with one step each; P2: Y plane and CbCr pairs. */
MOXCC_API Status moxiBGRToYCbCr420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiBGRToYCrCb420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiBGRToYCbCr420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiBGRToYCrCb420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiRGBToYCbCr420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiRGBToYCrCb420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiBGRToYCbCr420_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roi);
MOXCC_API Status moxiBGRToYCbCr420_8u_AC4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roi);
MOXCC_API Status moxiRGBToYCbCr420_8u_C4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roi);
MOXCC_API Status moxiRGBToYCbCr420_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roi);

/* ------------------------------------------------- RGB to YCbCr 4:1:1 */

/* BGR to Y, Cb, Cr planes; one Cb and Cr per group of four pixels of a row.
 * Columns below 16*floor(w/16) take a 16-bit form, the other whole groups the
 * exact form; a last incomplete group is neither read nor written and gives
 * StatusOddSize. dstStep: three steps, one per plane. */
MOXCC_API Status moxiBGRToYCbCr411_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                            const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiBGRToYCbCr411_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                             const int32_t dstStep[3], RoiSize roi);

/* ------------------------------------------------- RGB to CbYCr 4:2:2 */
MOXCC_API Status moxiBGRToCbYCr422_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                              RoiSize roi);
MOXCC_API Status moxiBGRToCbYCr422_709HDTV_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                     int32_t dstStep, RoiSize roi);
MOXCC_API Status moxiBGRToCbYCr422_709HDTV_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                      int32_t dstStep, RoiSize roi);
MOXCC_API Status moxiRGBToCbYCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                             RoiSize roi);

/* ------------------------------------------------- RGB to CbYCr 4:2:2 with gamma */
MOXCC_API Status moxiRGBToCbYCr422Gamma_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                                  RoiSize roi);

/* ------------------------------------------------- RGB to planar YCbCr 4:2:2 */
/* dst: the Y, Cb and Cr planes; dstStep: one step per plane (a null array is StatusNullPointer). */
MOXCC_API Status moxiBGRToYCbCr422_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                              const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiBGRToYCbCr422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                             const int32_t dstStep[3], RoiSize roi);
MOXCC_API Status moxiRGBToYCbCr422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                             const int32_t dstStep[3], RoiSize roi);

/* ------------------------------------------------- BGR to packed YCbCr 4:2:2 */

/* 8-bit BGR (C3) or BGR plus ignored alpha (AC4) to packed Y0 Cb Y1 Cr,
 * Bt601Video. Width >= 2, height >= 1; the last pixel of an odd row gets its
 * Y and a Cb of its own. */
MOXCC_API Status moxiBGRToYCbCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roi);
MOXCC_API Status moxiBGRToYCbCr422_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                             RoiSize roi);

/* ------------------------------------------------- RGB to packed YCbCr 4:2:2 */

/* 8-bit RGB to packed Y0 Cb Y1 Cr / Y0 Cr Y1 Cb, Bt601Video. Size >= 1x1;
 * the last pixel of an odd row gets its Y and the first chroma byte. */
MOXCC_API Status moxiRGBToYCbCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roi);
MOXCC_API Status moxiRGBToYCrCb422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roi);

/* ------------------------------------------------- RGB planes to packed YCbCr 4:2:2 */

/* 8-bit R, G, B planes (one shared step) to packed Y0 Cb Y1 Cr / Y0 Cr Y1 Cb,
 * Bt601Video. Size >= 1x1; the plane pointers are checked after the sizes. */
MOXCC_API Status moxiRGBToYCbCr422_8u_P3C2R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                            int32_t dstStep, RoiSize roi);
MOXCC_API Status moxiRGBToYCrCb422_8u_P3C2R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                            int32_t dstStep, RoiSize roi);

#ifdef __cplusplus
}
#endif

#endif /* MOXCC_H */
