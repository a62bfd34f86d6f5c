/*
 * moxcc: image colour-conversion primitives for x86-64.
 *
 * Every function converts a region of interest (ROI) of caller-owned
 * buffers and returns a Status: 0 success, negative error (nothing was
 * written), positive warning. The library allocates nothing, starts no
 * threads, takes no locks and keeps no state between calls: any function may
 * run on several threads at once as long as their destinations differ.
 *
 * Conventions, for every function unless its comment says otherwise:
 * - Arguments come as src, srcStep, dst, dstStep, roiSize. A step is the
 *   signed distance in bytes from the start of one row to the start of the
 *   next (int32_t); steps are not checked, and a negative one walks the rows
 *   upward in memory. A planar side is an array of plane pointers
 *   (const uint8_t* const src[3], uint8_t* const dst[3]) in the order of its
 *   name (Y, U, V; R, G, B; Y, Cb, Cr), each pointing at the ROI's first
 *   sample, with one step shared by the planes or an array of one step per
 *   plane (const int32_t dstStep[3]), as the prototype shows. Functions whose
 *   names lack the trailing R take no steps: their rows lie back to back.
 * - Layouts: C3 three interleaved bytes per pixel, AC4 four of which the
 *   fourth (alpha) is never read into a result and, on a destination, left
 *   unwritten, C4 four with the fourth ignored, C2 packed 4:2:2 (four bytes
 *   per pixel pair), P3 three planes, P2 a luma plane and a plane of
 *   interleaved chroma pairs. RGB in a name means bytes R, G, B; BGR means
 *   B, G, R.
 * - Checks run in the order each comment gives; the first that fails decides
 *   the status and nothing is written. "null" is StatusNullPointer, a width
 *   or height below the minimum is StatusBadSize. A null step array, where a
 *   function takes one, is StatusNullPointer after every other check.
 * - Exact results: every function computes fixed-point forms, named in its
 *   comment. One row may take several forms (vector columns, the last
 *   columns, an odd last pixel), which can differ by one in some outputs;
 *   which pixel takes which form
 *   depends on the width (and, where said, on the alignment of pointers and
 *   steps or on the VBMI answer), never on the pixel values. The VBMI answer
 *   is what the core library libvividuv.so reports for the processor's
 *   AVX-512 VBMI extension; only the functions whose comment names it give
 *   other results when it says yes. Everything else gives the same bytes on
 *   every x86-64 processor, with or without AVX-512.
 * - The functions write nothing outside the ROI's rows (row gaps, padding
 *   and the bytes after a row stay as they were), and read nothing outside
 *   the source rows. Source and destination must not overlap.
 *
 * Names: besides the moxi... and moxcc... functions and the MOXCC_ macros,
 * this header declares unprefixed names that are part of the interface:
 * Status and the Status... constants, RoiSize, RoiSize64, RoiRect, RoiRect64,
 * CfaGrid and the CfaGrid... constants, the FilterSlice... constants and
 * VersionRecord. They belong to the
 * C namespace of every file that includes it; do not declare them yourself.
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

/* ROI size in pixels, passed by value. */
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
    int32_t major;            /* MOXCC_VERSION_MAJOR of the library's own build */
    int32_t minor;            /* MOXCC_VERSION_MINOR */
    int32_t update;           /* MOXCC_VERSION_PATCH */
    int32_t revision;         /* source revision, shown in versionText */
    char processorVariant[4]; /* two characters and two zero bytes */
    const char* libraryName;  /* name, needed processor features, variant */
    const char* versionText;  /* as "0.1.0 (r0x00000001)": the numbers, the revision in hex */
    const char* buildDate;    /* "Mmm d yyyy" */
} VersionRecord;

/* The library's constant version record; never null, the same address on
 * every call. Do not write through it or free it. Compare major and minor
 * with the MOXCC_VERSION_ macros to see that header and library agree. */
MOXCC_API const VersionRecord* moxccGetLibVersion(void);

/* ======================================================== YUV conversions
 *
 * One model for every YUV section, on full-range samples (no 16..235 video
 * range; U and V carry an offset of 128):
 *   Y = 0.299 R + 0.587 G + 0.114 B, U = 0.492 (B - Y) + 128, V = 0.877 (R - Y) + 128
 *   R = Y + 1.140 v, G = Y - 0.394 u - 0.581 v, B = Y + 2.032 u (u = U - 128, v = V - 128)
 * computed in fixed point with integer weights of 16 (Q16), 15, 14 or 13
 * fractional bits. The encoders clamp V to 0..255 (U stays in 16..239 and
 * needs none); the decoders clamp R, G and B. "Rounded" adds one half before
 * the final shift, "truncated" drops the fraction (toward minus infinity).
 * "16-bit" columns compute in 16-bit lanes and truncate each product on its
 * own, so they can differ by one from the Q16 results (an encoder's 16-bit
 * columns give most greys a Y one below the grey). The encoders and
 * decoders are not exact inverses.
 */

/* ------------------------------------------------- RGB to YUV 4:4:4 */
/* R, G, B (C3, or AC4 with the fourth byte ignored, or P3 planes R, G, B) to
 * one Y, U and V per pixel. Minimum 1 x 1; always StatusOk once the checks
 * pass. Checks: src or dst (the pointer or the plane array) null; width or
 * height below 1; then the plane pointers (src[0..2] before dst[0..2]; dst[0..3]
 * for AC4P4R) null.
 * Column split: "the first 16*floor(w/16)" counts pixels of each row. AC4R
 * and C3R depend on the VBMI answer; the others give the same bytes on every
 * processor.
 *
 * AC4P4R: planes Y, U, V and alpha (dst[0..3]); the alpha plane gets the
 * source's fourth byte of every pixel. First 8*floor(w/8) pixels 16-bit
 * (luma at twice the resolution, then halved), the rest Q16 rounded.
 * Destinations of 8 MiB or more (4*w*h bytes) are written with non-temporal
 * stores (then not in the caches), ended by a store fence.
 * AC4R: depends on the VBMI answer. Yes: every pixel Q16 rounded luma with
 * per-channel chroma weights, and the fourth byte of every pixel written as
 * 0. No: every pixel Q16 rounded, the fourth byte left as it was.
 * C3P3R: planes Y, U, V, one step; first 8*floor(w/8) pixels 16-bit, the rest
 * Q16 truncated.
 * C3R: depends on the VBMI answer. Yes: every pixel Q16 with per-channel
 * chroma weights, luma truncated. No: first 16*floor(w/16) pixels 16-bit,
 * the rest Q16 truncated.
 * P3R: planes to planes, one step per side; first 16*floor(w/16) pixels
 * 16-bit, the rest truncated with slightly reduced weights (Q15 chroma;
 * greys give Y one below the grey). */
MOXCC_API Status moxiRGBToYUV_8u_AC4P4R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[4],
                                        int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                       int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                     int32_t dstStep, RoiSize roiSize);

/* ------------------------------------------------- YUV 4:4:4 to RGB */
/* Y, U, V (C3, or AC4 with the fourth byte ignored, or P3 planes Y, U, V) to
 * R, G, B per pixel. Minimum 1 x 1; always StatusOk once the checks pass.
 * Checks: src or dst (the pointer or the plane array) null; width or height
 * below 1; then the plane pointers (P3R: dst[0..2] before src[0..2]) null.
 * Y, 128, 128 gives R = G = B = Y in every form. AC4R and C3R depend on the
 * VBMI answer; the others give the same bytes on every processor.
 *
 * AC4R: depends on the VBMI answer. Yes: every pixel in a byte dot-product
 * form (weights of 6 fractional bits, U and V with their offset folded in)
 * and the fourth byte of every pixel written as 0. No: every pixel Q16, R and
 * B rounded, G truncated; the fourth byte left as it was.
 * C3C4R: four bytes R, G, B, alphaValue per pixel; first 8*floor(w/8) pixels
 * 16-bit with 3 fractional bits, rounded; the rest Q16 rounded. A
 * destination of 8 MiB or more is written with non-temporal stores, ended by
 * a store fence.
 * C3R: depends on the VBMI answer. Yes: every pixel in the byte dot-product
 * form. No: first 8*floor(w/8) pixels 16-bit Q13, the rest Q16 as AC4R.
 * P3C3R: first 16*floor(w/16) pixels 16-bit Q13 (slightly reduced weights,
 * halved), the rest Q16 truncated with the reduced weights. A destination of
 * 8 MiB or more is written with non-temporal stores (it is then not in the
 * caches), ended by a store fence.
 * P3R: every pixel Q16 truncated with the reduced weights; destinations of
 * 8 MiB or more (3*w*h bytes) written with non-temporal stores, ended by a
 * store fence. */
MOXCC_API Status moxiYUVToRGB_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiYUVToRGB_8u_C3C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                       RoiSize roiSize, uint8_t alphaValue);
MOXCC_API Status moxiYUVToRGB_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiYUVToRGB_8u_P3C3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                       int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYUVToRGB_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                     int32_t dstStep, RoiSize roiSize);

/* ------------------------------------------------- RGB to YUV 4:2:0 */
/* To a full-size Y plane and U, V planes of one sample per 2x2 block (dst[0..2]:
 * Y, U, V; U and V floor(w/2) wide and floor(h/2) high), chroma from the
 * block's sums. The exports ending in R take dstStep[3] = {Y, U, V}; the
 * others take no steps (source rows 3*w or w bytes, Y rows w, U and V rows
 * floor(w/2)). Minimum 1 x 1. Checks: src (pointer or plane array) or dst
 * null; width or height below 1; src[0..2] (P3) null; dst[0..2] null. An odd
 * last column or row is neither read nor written and gives StatusOddSize; a
 * width or height of 1 writes nothing and gives StatusOddSize. Same bytes on
 * every processor.
 *
 * AC4P3R: source B, G, R, A (A ignored). Blocks of columns below
 * 16*floor(w/16) 16-bit (Q15, truncated products), the rest Q16 with luma
 * truncated.
 * C3P3R, C3P3: source R, G, B. Of the n = floor(w/2) blocks of a row pair, the
 * first 8*floor(n/8) (and 4 more when n mod 8 >= 4) 16-bit (Q14, products
 * rounded), the last n mod 4 Q14 truncated, whose luma adds 2/16384 before
 * the shift unless src, the three planes and the four steps are all
 * multiples of 16 (results depend on that alignment).
 * P3R, P3: source planes R, G, B with one step; every block Q16 as AC4P3R. */
MOXCC_API Status moxiBGRToYUV420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                          const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV420_8u_C3P3(const uint8_t* src, uint8_t* const dst[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                         const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV420_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV420_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                       const int32_t dstStep[3], RoiSize roiSize);

/* ------------------------------------------------- YUV 4:2:0 to RGB */
/* From Y, U, V planes (src[0..2]; U and V one sample per 2x2 block, which
 * feeds the block's four pixels). The exports ending in R take
 * srcStep[3] = {Y, U, V}; the others take no steps (Y rows w bytes, U and V
 * rows floor(w/2), destination rows w or 3*w). Minimum 1 x 1, BGR_8u_P3C3R
 * 2 x 2. Checks: src or dst (pointer or plane array) null; width or height
 * below the minimum; src[0..2] null; dst[0..2] (P3 destinations) null. An odd
 * last column or row is neither read nor written and gives StatusOddSize.
 * Same bytes on every processor.
 *
 * BGR_8u_P3C3R: B, G, R; every pixel 16-bit Q13, halved.
 * RGB_8u_P3R (one step for the three destination planes), RGB_8u_P3: planes
 * R, G, B; every pixel Q16 truncated.
 * RGB_8u_P3AC4R: R, G, B, 0 (the fourth byte written as 0); the first
 * 2*floor(n/2) column pairs of a row pair (n = floor(w/2)) 16-bit rounded,
 * the last pair of an odd n Q16 rounded.
 * RGB_8u_P3C3R, RGB_8u_P3C3: R, G, B; every pixel 16-bit Q13 with slightly
 * reduced weights, halved.
 * The interleaved destinations (BGR_8u_P3C3R, RGB_8u_P3AC4R, RGB_8u_P3C3R,
 * RGB_8u_P3C3) of 8 MiB or more are written with non-temporal stores (they
 * are then not in the caches), ended by a store fence. */
MOXCC_API Status moxiYUV420ToBGR_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                         int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYUV420ToRGB_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roiSize);
MOXCC_API Status moxiYUV420ToRGB_8u_P3AC4R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                          int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYUV420ToRGB_8u_P3C3(const uint8_t* const src[3], uint8_t* dst, RoiSize roiSize);
MOXCC_API Status moxiYUV420ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                         int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYUV420ToRGB_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                       uint8_t* const dst[3], int32_t dstStep, RoiSize roiSize);

/* ------------------------------------------------- RGB to YUV 4:2:2 */
/* From R, G, B (C3, or P3 planes with one step) to Y per pixel and U, V per
 * horizontal pixel pair, from the pair's sums. C3C2R writes packed
 * Y0 U Y1 V; the others planes Y, U, V (U and V ceil(w/2) wide) with
 * dstStep[3] = {Y, U, V}, or no steps (rows back to back). Minimum 1 x 1.
 * Checks: src or dst (pointer or plane array) null; width or height below 1;
 * src[0..2] (P3) null; dst[0..2] null. An odd width is converted in full and
 * gives StatusOk: the last pixel gets its Y and a U (and, on planes, a V) of
 * its own; C3C2R writes only Y and U for it. Same bytes on every processor.
 *
 * Forms: the first 16*floor(w/16) pixels of a row 16-bit, the other pairs and
 * the odd pixel Q16 or Q15. C3C2R: 16-bit Q15 with luma rounded, pairs Q16
 * rounded. C3P3R, C3P3: when src, the three planes and the four steps are all
 * multiples of 16, 16-bit Q14 with rounded products and pairs 16-bit Q15;
 * otherwise 16-bit Q15 truncated and pairs Q16 with luma truncated. P3R, P3:
 * 16-bit from samples widened to 10 bits, pairs Q16 with luma truncated.
 * The exports without steps take an image of even width and at least 256
 * pixels as one long row (C3P3 then never takes the aligned forms): the split
 * counts pixels from the image's start, not the row's.
 * P3R, P3 and C3P3R on the aligned forms write destinations of 8 MiB or more
 * (2*w*h bytes) with non-temporal stores (then not in the caches), ended by
 * a store fence. */
MOXCC_API Status moxiRGBToYUV422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                          RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV422_8u_C3P3(const uint8_t* src, uint8_t* const dst[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                          const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV422_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToYUV422_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                        const int32_t dstStep[3], RoiSize roiSize);

/* ------------------------------------------------- YUV 4:2:2 to RGB */
/* From packed Y0 U Y1 V (C2C3R) or Y, U, V planes (U and V ceil(w/2) wide;
 * srcStep[3] = {Y, U, V}, or no steps: rows back to back); both pixels of a
 * pair take the pair's U and V. Minimum 1 x 1. Checks: src or dst (pointer
 * or plane array) null; width or height below 1; src[0..2] (planes) null;
 * dst[0..2] (P3 destinations) null. An odd width is converted in full and
 * gives StatusOk. Same bytes on every processor.
 *
 * C2C3R: to R, G, B; the last pixel of an odd row takes its own Y and U and
 * the V of the pair before it (a row of width 1 takes its U as V). First
 * 16*floor(w/16) pixels 16-bit Q13 with slightly reduced weights, halved; the
 * rest Q16 rounded. A destination of 8 MiB or more is written with
 * non-temporal stores, ended by a store fence.
 * P3R (one destination step for planes R, G, B), P3: first 16*floor(w/16)
 * pixels as C2C3R, pairs Q16 truncated, the odd pixel Q13 truncated.
 * P3AC4R: R, G, B, 0 (the fourth byte written as 0); first 8*floor(w/8)
 * pixels (and 4 more when w mod 8 >= 4) 16-bit rounded, the rest Q16
 * truncated.
 * P3C3R, P3C3: R, G, B; first 16*floor(w/16) pixels as C2C3R, the rest Q16
 * truncated; a destination of 8 MiB or more is written with non-temporal
 * stores (then not in the caches), ended by a store fence.
 * The exports without steps take an image of even width and at least 256
 * pixels as one long row: the split counts pixels from the image's start. */
MOXCC_API Status moxiYUV422ToRGB_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                          RoiSize roiSize);
MOXCC_API Status moxiYUV422ToRGB_8u_P3(const uint8_t* const src[3], uint8_t* const dst[3], RoiSize roiSize);
MOXCC_API Status moxiYUV422ToRGB_8u_P3AC4R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                           int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYUV422ToRGB_8u_P3C3(const uint8_t* const src[3], uint8_t* dst, RoiSize roiSize);
MOXCC_API Status moxiYUV422ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                          int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYUV422ToRGB_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                        uint8_t* const dst[3], int32_t dstStep, RoiSize roiSize);

/* ====================================================== YCbCr encoders
 *
 * Three coefficient sets; the name says which (no _709 word: Bt601Video):
 *   Bt601Video  Y = 0.257 R + 0.504 G + 0.098 B + 16,  Cb = -0.148 R - 0.291 G + 0.439 B + 128,
 *               Cr = 0.439 R - 0.368 G - 0.071 B + 128  (Y 16..235, Cb and Cr 16..240)
 *   Bt709Csc    Y = 0.183 R + 0.614 G + 0.062 B + 16,  Cb = -0.101 R - 0.338 G + 0.439 B + 128,
 *               Cr = 0.439 R - 0.399 G - 0.040 B + 128  (the _709CSC functions; same ranges)
 *   Bt709Hdtv   Y = 0.213 R + 0.715 G + 0.072 B,  Cb = -0.117 R - 0.394 G + 0.511 B + 128,
 *               Cr = 0.511 R - 0.464 G - 0.047 B + 128  (the _709HDTV functions; every
 *               output clamped to 1..254, so 0 and 255 never appear)
 * "Exact" is the Q16 form (weights times 65536, rounded to integers): one
 * pixel rounded by one half; the chroma of a pair or a 2x2 block from its
 * summed samples, rounded by one eighth unless said. "16-bit" columns
 * compute in 16-bit lanes, with the luma weights halved (Q15), each product
 * truncated on its own and the sum rounded by one half; a 16-bit value
 * equals the exact one or differs by one. Chroma of a subsampled layout comes
 * from the summed samples of the pixels it covers. A grey gives
 * Cb = Cr = 128.
 */

/* ------------------------------------------------- RGB to YCbCr 4:4:4 */
/* Bt601Video, one Y, Cb, Cr per pixel from R, G, B. Minimum 1 x 1; always
 * StatusOk once the checks pass. Checks: C3R, AC4R: src or dst null; width or
 * height below 1. C3P3R, AC4P3R: src, dst, dst[0..2] null; width, then height
 * below 1. P3R: src or dst null; width or height below 1; src[0..2], then
 * dst[0..2] null.
 * C3R, AC4R: depend on the VBMI answer. Yes: every pixel exact. No: the first
 * w - (w mod 16) pixels of a row 16-bit, the last w mod 16 exact. AC4R writes
 * the fourth byte as 0 for the 16-bit pixels (for every pixel with VBMI) and
 * leaves it as it was for the exact ones.
 * C3P3R, AC4P3R: to planes Y, Cb, Cr with one step; split as C3R without
 * VBMI, on every processor.
 * P3R: planes R, G, B to planes Y, Cb, Cr, one step per side. When the six
 * plane pointers, both steps and the width are multiples of 16, every pixel
 * 16-bit with Y from the Q16 weights (rounded, one below exact for some
 * colours); otherwise every pixel exact. Works in place: a destination plane
 * may be its source plane (same step). */
MOXCC_API Status moxiRGBToYCbCr_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiRGBToYCbCr_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roiSize);
MOXCC_API Status moxiRGBToYCbCr_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                         int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiRGBToYCbCr_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                          int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiRGBToYCbCr_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                       int32_t dstStep, RoiSize roiSize);

/* ------------------------------------------------- BGR to YCbCr 4:2:0 (709 sets) */
/* B, G, R (C3, or AC4 with the fourth byte ignored) to 4:2:0: Y per pixel,
 * Cb and Cr per 2x2 block. P3: planes Y, Cb, Cr (YCrCb: Y, Cr, Cb) with
 * dstStep[3] in the same order; P2: Y plane and a plane of Cb, Cr pairs.
 * Minimum 2 x 2. Checks: src null, dst or dst[0..2] null (P2: dstY or
 * dstUV null); width or height below 2. Only whole 2x2 blocks are converted:
 * an odd last column or row is neither read nor written and gives
 * StatusOddSize. Same bytes on every processor.
 * 709CSC (Bt709Csc): the first 8*floor(w/8) columns (AC4) or 16*floor(w/16)
 * columns (C3) 16-bit, the rest exact; the 16-bit chroma may be one above
 * exact, least often in AC4P2R (offset 128 plus one eighth).
 * 709HDTV (Bt709Hdtv): split as the AC4 709CSC exports; the 16-bit chroma
 * uses halved weights; every output clamped to 1..254.
 * Destinations of 8 MiB or more (1.5*w*h bytes) are written with
 * non-temporal stores (then not in the caches), ended by a store fence. */
MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_AC4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize);
MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize);
MOXCC_API Status moxiBGRToYCbCr420_709CSC_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiBGRToYCbCr420_709HDTV_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiBGRToYCrCb420_709CSC_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiBGRToYCrCb420_709CSC_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roiSize);

/* ------------------------------------------------- RGB to YCbCr 4:2:0 */
/* Bt601Video; RGB or BGR (C3, or AC4 and C4 with the fourth byte ignored) to
 * 4:2:0: Y per pixel, Cb and Cr per 2x2 block. P3: planes Y, Cb, Cr (YCrCb:
 * Y, Cr, Cb) with dstStep[3] in the same order; P2: Y plane and a plane of
 * Cb, Cr pairs. Only whole 2x2 blocks are converted: an odd last column or
 * row is neither read nor written and gives StatusOddSize. Same bytes on
 * every processor.
 * P3 exports but RGBToYCbCr420_8u_C3P3R: minimum 2 x 2; checks src, dst,
 * dst[0..2] null, then width, then height below 2.
 * RGBToYCbCr420_8u_C3P3R: minimum 1 x 1; checks src or dst null, width, then
 * height below 1, then dst[0..2] null.
 * P2 exports: minimum 1 x 1; checks dstY, dstUV, src null, then width, then
 * height below 1. A width or height of 1 writes nothing (StatusOddSize).
 * Forms: the P3 exports: the first 16*floor(w/16) columns 16-bit (chroma
 * equal to exact or one above), the rest exact. BGRToYCbCr420_8u_C3P2R (the
 * first 16*floor(w/16) columns), BGRToYCbCr420_8u_AC4P2R and
 * RGBToYCbCr420_8u_C4P2R (the first 8*floor(w/8)): 16-bit with rounded
 * products (Q14; luma and chroma equal to exact or one below), the rest
 * exact. RGBToYCbCr420_8u_C3P2R: every column Q14 truncated (equal to exact
 * or one below).
 * Destinations of 8 MiB or more (1.5*w*h bytes) are written with
 * non-temporal stores (then not in the caches), ended by a store fence. */
MOXCC_API Status moxiBGRToYCbCr420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiBGRToYCrCb420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiBGRToYCbCr420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiBGRToYCrCb420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToYCbCr420_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToYCrCb420_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
    const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiBGRToYCbCr420_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize);
MOXCC_API Status moxiBGRToYCbCr420_8u_AC4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize);
MOXCC_API Status moxiRGBToYCbCr420_8u_C4P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize);
MOXCC_API Status moxiRGBToYCbCr420_8u_C3P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
    int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize);

/* ------------------------------------------------- RGB to YCbCr 4:1:1 */
/* Bt601Video; B, G, R (C3, or AC4 with the fourth byte ignored) to planes Y,
 * Cb, Cr with dstStep[3]: Y per pixel, Cb and Cr per group of four pixels of
 * a row (floor(w/4) per row, every row). Minimum 4 x 1. Checks: src, dst,
 * dst[0..2] null; width below 4 or height below 1. A last incomplete group
 * (w not a multiple of 4) is neither read nor written and gives
 * StatusOddSize. The first 16*floor(w/16) columns 16-bit, the other whole
 * groups exact. Same bytes on every processor. */
MOXCC_API Status moxiBGRToYCbCr411_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                            const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiBGRToYCbCr411_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                             const int32_t dstStep[3], RoiSize roiSize);

/* ------------------------------------------------- RGB to CbYCr 4:2:2 */
/* To packed Cb Y0 Cr Y1 per pixel pair (2*w bytes per row). Minimum 1 x 1.
 * Checks: src null, dst null, width below 1, height below 1. An odd width is
 * converted in full and gives StatusOk: the last pixel writes its own exact
 * Cb and its Y. Same bytes on every processor.
 * BGRToCbYCr422_8u_AC4C2R: Bt601Video from B, G, R, A (A ignored); every
 * pair 16-bit from its summed samples.
 * BGRToCbYCr422_709HDTV_8u_C3C2R, _AC4C2R: the same with Bt709Hdtv, every
 * output clamped to 1..254. The AC4 export asks for the VBMI answer (before
 * its checks) only to pick its code; the bytes are the same either way.
 * RGBToCbYCr422_8u_C3C2R: Bt601Video from R, G, B with filtered chroma: pair
 * k takes pixels 2k-1, 2k, 2k+1 weighted 1/4, 1/2, 1/4 (pair 0 has no left
 * pixel, counted as neutral chroma). The first 8*floor(p/8) of the p pairs
 * of a row take 16-bit terms with rounded products (Q14), the rest Q16
 * terms with Y exact. */
MOXCC_API Status moxiBGRToCbYCr422_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                              RoiSize roiSize);
MOXCC_API Status moxiBGRToCbYCr422_709HDTV_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                     int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiBGRToCbYCr422_709HDTV_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                      int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiRGBToCbYCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                             RoiSize roiSize);

/* ------------------------------------------------- RGB to CbYCr 4:2:2 with gamma */
/* Each R, G, B sample first passes the BT.709 transfer curve (a 256-entry
 * table: 255 V(i/255) rounded, V(L) = 4.5 L below 0.018, else
 * 1.099 L^0.45 - 0.099), then Bt601Video to packed Cb Y0 Cr Y1 with the
 * filtered chroma of RGBToCbYCr422_8u_C3C2R. Every pair Q15 (exact sums,
 * one final truncating shift); the last pixel of an odd row writes its own
 * exact Cb and its Y. Minimum 1 x 1. Checks: src null, dst null, width below
 * 1, height below 1. An odd width gives StatusOk. Same bytes on every
 * processor. */
MOXCC_API Status moxiRGBToCbYCr422Gamma_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                                  RoiSize roiSize);

/* ------------------------------------------------- RGB to planar YCbCr 4:2:2 */
/* Bt601Video; B, G, R (C3, or AC4 with the fourth byte ignored) or R, G, B
 * (RGBToYCbCr422_8u_C3P3R) to planes Y, Cb, Cr with dstStep[3]: Y per pixel
 * (w per row), Cb and Cr per pixel pair (floor(w/2) per row). Minimum 2 x 1.
 * Checks: src, dst, dst[0..2] null; width below 2; height below 1. An odd
 * width gives StatusOk: the last pixel gets its exact Y and no chroma. The
 * first 16*floor(w/16) pixels (C3: and 8 more when w & 8, else 4 more when
 * w & 4) 16-bit, the other pairs exact. Same bytes on every processor.
 * Destinations of 8 MiB or more (2*w*h bytes) are written with non-temporal
 * stores (then not in the caches), ended by a store fence. */
MOXCC_API Status moxiBGRToYCbCr422_8u_AC4P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                              const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiBGRToYCbCr422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                             const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToYCbCr422_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                             const int32_t dstStep[3], RoiSize roiSize);

/* ------------------------------------------------- BGR to packed YCbCr 4:2:2 */
/* Bt601Video; B, G, R (C3) or B, G, R, A (AC4, A ignored) to packed
 * Y0 Cb Y1 Cr (2*w bytes per row). Minimum 2 x 1. Checks: src null, dst
 * null, width below 2, height below 1. Every pair 16-bit from its summed
 * samples. An odd width gives StatusOk: the last pixel writes its exact Y and
 * a Cb of its own, rounded by one eighth (C3C2R) or one half (AC4C2R; its
 * alpha byte is not read). Same bytes on every processor. Destinations of
 * 8 MiB or more are written with non-temporal stores (then not in the
 * caches), ended by a store fence. */
MOXCC_API Status moxiBGRToYCbCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize);
MOXCC_API Status moxiBGRToYCbCr422_8u_AC4C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                             RoiSize roiSize);

/* ------------------------------------------------- RGB to packed YCbCr 4:2:2 */
/* Bt601Video; R, G, B to packed Y0 Cb Y1 Cr (YCbCr422) or Y0 Cr Y1 Cb
 * (YCrCb422), 2*w bytes per row. Minimum 1 x 1. Checks: src null, dst null,
 * width below 1, height below 1. Every pair 16-bit from its summed samples.
 * An odd width gives StatusOk: the last pixel writes its exact Y and its
 * own first chroma byte (Cb, or Cr for YCrCb), rounded by one eighth. Same
 * bytes on every processor. Destinations of 8 MiB or more are written with
 * non-temporal stores (then not in the caches), ended by a store fence. */
MOXCC_API Status moxiRGBToYCbCr422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize);
MOXCC_API Status moxiRGBToYCrCb422_8u_C3C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize);

/* ------------------------------------------------- RGB planes to packed YCbCr 4:2:2 */
/* Bt601Video; planes R, G, B (src[0..2], one step) to packed Y0 Cb Y1 Cr or
 * Y0 Cr Y1 Cb, 2*w bytes per row. Minimum 1 x 1. Checks: src null, dst null,
 * width below 1, height below 1, then src[0..2] null (after the sizes). The
 * first 16*floor(w/16) pixels of a row, and 8 more when w mod 16 >= 8 or else
 * 4 more when it is >= 4, 16-bit; the pairs after them exact with chroma
 * rounded by one half. An odd width gives StatusOk: the last pixel writes its
 * exact Y and its own first chroma byte, rounded by one half. Same bytes on
 * every processor. */
MOXCC_API Status moxiRGBToYCbCr422_8u_P3C2R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiRGBToYCrCb422_8u_P3C2R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize);

/* ------------------------------------------------- CFA demosaicing: bilinear and VNG */
/* Bayer (CFA) images: src points at the whole image's pixel (0, 0), srcSize
 * is the image, grid the colours of its top-left 2x2 tile (CfaGrid);
 * srcRoi is the region to demosaic in image coordinates and dst points at
 * the destination pixel of the region's top-left pixel. A region reaching
 * outside the image is clipped to it (a part left of or above the image is
 * dropped and dst moves with the region's first pixel); an empty one
 * writes nothing and returns StatusOk. Nothing outside the region is
 * written and no source sample outside the image is read. Source and
 * destination must not overlap. Same bytes on every processor. */

/* R, G, B per pixel by bilinear interpolation: pixels at least two pixels
 * inside the image take the means of their nearest samples of each colour,
 * green at red and blue sites along the direction of smaller change (of the
 * same-colour samples two away; a tie takes all four greens); pixels in the
 * image's two outermost columns and rows take the means of the neighbours
 * that exist (on an edge, the one green across it counts twice). Means round
 * half up. Minimum image 2 x 2. Checks: src null, dst null, image width
 * below 2, height below 2, grid above 3. 16u: both steps are halved to
 * sample steps (an odd byte is dropped). `reserved` is never read. */
MOXCC_API Status moxiCFAToRGB_8u_C1C3R(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep,
                                      uint8_t* dst, int32_t dstStep, CfaGrid grid, int32_t reserved);
MOXCC_API Status moxiCFAToRGB_16u_C1C3R(const uint16_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep,
                                       uint16_t* dst, int32_t dstStep, CfaGrid grid, int32_t reserved);

/* B, G, R, A per pixel by VNG (variable number of gradients); steps in
 * bytes. A pixel at least two pixels inside the image uses the directions
 * whose gradient lies below a threshold, adds the mean colour difference
 * along them to its own sample (the float mean converted in the thread's
 * rounding mode) and saturates; with `gain` (three factors B, G, R; null or
 * all exactly 1.0: none) each channel is then multiplied and converted in
 * the thread's rounding mode (NaN products and products of 0 or below give
 * 0, products of the largest sample or more give it). Its A sample keeps
 * its value. A region pixel in the image's two outermost columns and rows
 * is a whole-pixel copy, A included, of the region's nearest interior
 * pixel; a region lying entirely in those columns or rows gets B, G, R of
 * the pixel it would copy and keeps its A. Minimum image 5 x 5. Checks: src
 * null, dst null, then (_L) a region width or height or an image width or
 * height above 0x7fffffff (StatusSizeOverflow), image width below 5, height
 * below 5, grid above 3; gain is not tested. */
MOXCC_API Status moxiCFAToBGRA_VNG_8u_C1C4R(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep,
                                           const float* gain, uint8_t* dst, int32_t dstStep, CfaGrid grid);
MOXCC_API Status moxiCFAToBGRA_VNG_8u_C1C4R_L(const uint8_t* src, RoiRect64 srcRoi, RoiSize64 srcSize,
                                             int64_t srcStep, const float* gain, uint8_t* dst, int64_t dstStep,
                                             CfaGrid grid);
MOXCC_API Status moxiCFAToBGRA_VNG_16u_C1C4R(const uint16_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep,
                                            const float* gain, uint16_t* dst, int32_t dstStep, CfaGrid grid);
MOXCC_API Status moxiCFAToBGRA_VNG_16u_C1C4R_L(const uint16_t* src, RoiRect64 srcRoi, RoiSize64 srcSize,
                                              int64_t srcStep, const float* gain, uint16_t* dst, int64_t dstStep,
                                              CfaGrid grid);

/* ================================================= photographic YCC and grey
 *
 * Luma weights (DefaultGrayWeights): single-precision 0.299 R, 0.587 G,
 * 0.114 B (bits 0x3E991687, 0x3F1645A2, 0x3DE978D5; their exact sum is
 * 1 + 2^-27). 16s samples are offset binary: the stored sample XOR 0x8000
 * is the unsigned value (-32768 black, 32767 white) the conversion works
 * on, and so is every 16s result. "Rounded" follows the thread's SIMD
 * rounding mode (to nearest, ties to even, unless the caller changed it);
 * "truncated" drops the fraction toward zero. A float NaN result carries
 * the first NaN source sample of its pixel among those it depends on (in
 * channel order), quieted; without one, the NaN the arithmetic made. Checks
 * for every function here: src null, dst null (StatusNullPointer), width
 * below 1, height below 1 (StatusBadSize); steps are not tested. Minimum
 * 1 x 1; always StatusOk once the checks pass. Same bytes on every
 * processor. */

/* ------------------------------------------------- RGB to photographic YCC */
/* R, G, B to Y, C1, C2 with Y' the luma sum: Y = 0.7132668 Y',
 * C1 = 0.4368627 (B - Y') + 156/255, C2 = 0.53192 (R - Y') + 137/255 of full
 * scale. C3, or AC4 with the fourth source sample ignored. 8u takes byte
 * steps as they are; 16u, 16s and 32f shift each byte step right by 1 or 2
 * (a remainder dropped, a negative step rounded down).
 * 8u: fixed point, every step rounded down (black 0, 156, 137; white 181,
 * 156, 137). 16u: one float fused chain per output from its offset (0.5,
 * 40092.5, 35209.5), truncated (white 46744, 40092, 35209). 16s: the first
 * 4*floor(w/4) pixels of a row rounded, Y' summed from the R product in C3
 * and from the G product in AC4, the rest truncated after adding 0.49999
 * for Y; C2 factor 0.5319216; the two rules, and the two layouts, differ by
 * one in some pixels. 32f: fused chain, nothing clamped.
 * AC4: the fourth destination sample is written as 0 by 8u and 16u and left
 * as it was by 16s and 32f.
 * In place (src == dst with the same step) gives the result of separate
 * buffers; any other overlap of the source and destination converts in row
 * order, pixel by pixel (16s: the first 4*floor(w/4) pixels of a row in
 * groups of four), each read before it is written. */
MOXCC_API Status moxiRGBToYCC_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToYCC_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiRGBToYCC_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiRGBToYCC_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToYCC_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiRGBToYCC_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToYCC_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiRGBToYCC_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);

/* ------------------------------------------------- photographic YCC to RGB */
/* Y, C1, C2 to R, G, B: R = 1.3584 Y + c2, G = 1.3584 Y - 0.194 c1 -
 * 0.509 c2, B = 1.3584 Y + c1 with c1 = 2.2179 (C1 - 156/255) and
 * c2 = 1.8215 (C2 - 137/255) of full scale, each clamped to the type's
 * range. Not the exact inverse of RGB to photographic YCC: white comes back
 * as 245 in 8u, 63497 in 16u, 0.9689016 in 32f. Layouts, steps and overlap
 * as RGB to photographic YCC.
 * 8u: fixed point, every step rounded down. 16u and 16s: float fused chains
 * truncated after adding one half, clamped to 0..65535. 32f: c1 and c2 one
 * fused step each, G = fma(c1, -0.194, L) + c2 * -0.509 with L = 1.3584 Y,
 * clamped to 0..1 (NaN stays NaN).
 * AC4: the fourth destination sample is written as 0 by 8u, 16u and 16s (the
 * 16s sample 0, not -32768) and left as it was by 32f. */
MOXCC_API Status moxiYCCToRGB_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiYCCToRGB_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiYCCToRGB_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiYCCToRGB_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiYCCToRGB_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiYCCToRGB_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiYCCToRGB_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiYCCToRGB_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);

/* ------------------------------------------------- colour to grey */
/* Three interleaved samples (C3, or AC4 with the fourth ignored) to one grey
 * sample, w0 c0 + w1 c1 + w2 c2: ColorToGray with the caller's weights
 * (float[3] for channels 0, 1, 2; double[3] for 64f), read once and not
 * checked; a null weights pointer, and every RGBToGray export, takes the
 * luma weights. 16s shifts each byte step right by 1; every other type takes
 * byte steps as they are (rows need not start on a whole sample).
 * 8u: weights in fixed point q = trunc(w * 32768 + 0.5) (formed in float
 * for C3, in double for AC4; the luma weights give 9798, 19235, 3736). The
 * first 16*floor(w/16) pixels of a row add each channel's c * q / 256
 * rounded down, with q clamped to 0..65535 there (a negative weight counts
 * as 0, one of 2 or more as 65535/32768), then add 64 and shift right by 7;
 * the rest add c * q exactly, then 16384, and shift by 15; both clamp to
 * 0..255. A pixel of the first part can be one lower ((0, 5, 5) with the luma
 * weights: 3 there, 4 after).
 * 16u, 16s (unsigned views): the weighted sum in float, clamped to 0..65535
 * (NaN gives 0; 16s then -32768), rounded. The first 16*floor(w/16) (16u)
 * or 4*floor(w/4) (16s) pixels of a row take another operation order than
 * the rest, in 16u C3 and in both 16s layouts; they can differ by one.
 * 32f: fused chain fma(w2, c2, fma(w0, c0, w1 * c1)), nothing clamped.
 * 64f: the same in double, but a pixel's operation order (and so the last
 * bit of its result) depends on bit 3 of its row's destination address: a
 * row starting at 8 mod 16 converts its first pixel alone; of the n pixels
 * after it, C3 sums the second of each pair within the first 4*floor(n/4)
 * as fma(w0, c0, fma(w2, c2, w1 * c1)), and AC4 sums the row's last pixel,
 * when n is odd, as fma(w0, c0, w1 * c1) + w2 * c2.
 * In place (src == dst with the same step) gives the result of separate
 * buffers (64f: of a destination at the same address modulo 16); any other
 * overlap converts pixel by pixel in row order. */
MOXCC_API Status moxiColorToGray_8u_AC4C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                           RoiSize roiSize, const float* weights);
MOXCC_API Status moxiColorToGray_8u_C3C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                          RoiSize roiSize, const float* weights);
MOXCC_API Status moxiColorToGray_16u_AC4C1R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                            RoiSize roiSize, const float* weights);
MOXCC_API Status moxiColorToGray_16u_C3C1R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                           RoiSize roiSize, const float* weights);
MOXCC_API Status moxiColorToGray_16s_AC4C1R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                            RoiSize roiSize, const float* weights);
MOXCC_API Status moxiColorToGray_16s_C3C1R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                           RoiSize roiSize, const float* weights);
MOXCC_API Status moxiColorToGray_32f_AC4C1R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                            RoiSize roiSize, const float* weights);
MOXCC_API Status moxiColorToGray_32f_C3C1R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                           RoiSize roiSize, const float* weights);
MOXCC_API Status moxiColorToGray_64f_AC4C1R(const double* src, int32_t srcStep, double* dst, int32_t dstStep,
                                            RoiSize roiSize, const double* weights);
MOXCC_API Status moxiColorToGray_64f_C3C1R(const double* src, int32_t srcStep, double* dst, int32_t dstStep,
                                           RoiSize roiSize, const double* weights);
MOXCC_API Status moxiRGBToGray_8u_AC4C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                         RoiSize roiSize);
MOXCC_API Status moxiRGBToGray_8u_C3C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roiSize);
MOXCC_API Status moxiRGBToGray_16u_AC4C1R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                          RoiSize roiSize);
MOXCC_API Status moxiRGBToGray_16u_C3C1R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                         RoiSize roiSize);
MOXCC_API Status moxiRGBToGray_16s_AC4C1R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                          RoiSize roiSize);
MOXCC_API Status moxiRGBToGray_16s_C3C1R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                         RoiSize roiSize);
MOXCC_API Status moxiRGBToGray_32f_AC4C1R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                          RoiSize roiSize);
MOXCC_API Status moxiRGBToGray_32f_C3C1R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                         RoiSize roiSize);

/* ------------------------------------------------- grey to RGB */
/* One sample to three (C1C3), or to three and alphaValue as the fourth
 * (C1C4), per pixel. Samples and alphaValue are copied as bit patterns:
 * float -0, infinities and NaN payloads (signalling ones too) arrive
 * unchanged. Byte steps on both sides, as they are. */
MOXCC_API Status moxiGrayToRGB_8u_C1C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roiSize);
MOXCC_API Status moxiGrayToRGB_8u_C1C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roiSize, uint8_t alphaValue);
MOXCC_API Status moxiGrayToRGB_16u_C1C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                         RoiSize roiSize);
MOXCC_API Status moxiGrayToRGB_16u_C1C4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                         RoiSize roiSize, uint16_t alphaValue);
MOXCC_API Status moxiGrayToRGB_32f_C1C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                         RoiSize roiSize);
MOXCC_API Status moxiGrayToRGB_32f_C1C4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                         RoiSize roiSize, float alphaValue);

/* ------------------------------------------------- AHD demosaicing */
/* Bayer CFA image (one sample per pixel) to interleaved R, G, B by adaptive
 * homogeneity-directed demosaicing in integer arithmetic: for every pixel a
 * candidate with its green interpolated along the row and one along the
 * column, and of the two the one more homogeneous in an integer YUV metric
 * over the pixel's 3x3 neighbourhood (a tie keeps the choice of the pixel to
 * the left).
 * Arguments: src is the whole image's pixel (0, 0), srcSize its width and
 * height, grid the colours of its top-left 2x2 tile; srcRoi is the rectangle
 * to rebuild, in image coordinates, clipped to the image. Rectangle pixel
 * (X, Y) lands at dst + (Y - srcRoi.y) * dstStep bytes + 3 * (X - srcRoi.x)
 * samples, R first; pixels of the rectangle outside the image (also left of
 * or above it) are not written, and an empty clip writes nothing and gives
 * StatusOk. Steps may be odd, and dst may sit at any byte address. buffer is
 * the caller's scratch area: 30 rows bufferStep bytes apart (a negative step
 * is valid; 16u: an odd step acts as the even one below it, 8u: it is used as
 * it stands), each at least w' + 6 samples for a clipped width w'. Its
 * content on entry does not matter and on return is undefined; only the
 * first w' + 6 samples of a row are read or written, and a shorter row is
 * not detected and gives wrong output.
 * Minimum image 5 x 5. Checks: src null; dst null; image width below 5;
 * image height below 5; grid above 3 (StatusBadGrid); buffer null
 * (StatusNullPointer, also when the clip is empty).
 * Pixels within 5 of an image edge are rebuilt from the image mirrored at
 * that edge, without repeating it. The rectangle is cut into an interior at
 * least 5 pixels inside the image and strips up to 6 pixels thick around it,
 * and the choice between the candidates restarts at the first pixel of each
 * row of each piece: a pixel's value can depend on the rectangle. Same bytes
 * on every processor. */
MOXCC_API Status moxiDemosaicAHD_16u_C1C3R(const uint16_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep,
                                           uint16_t* dst, int32_t dstStep, CfaGrid grid, uint16_t* buffer,
                                           int32_t bufferStep);
MOXCC_API Status moxiDemosaicAHD_8u_C1C3R(const uint8_t* src, RoiRect srcRoi, RoiSize srcSize, int32_t srcStep,
                                          uint8_t* dst, int32_t dstStep, CfaGrid grid, uint8_t* buffer,
                                          int32_t bufferStep);

/* ================================================= Bit-depth reduction */
/* ReduceBits: each sample to one of `levels` equally spaced values of the
 * destination's range. Type pairs 8u, 16u, 16s, 16u8u, 16s8u (16-bit to the
 * high byte of the level), 32f8u, 32f16u, 32f16s; signed 16-bit samples
 * count from -32768 (as 0) to 32767, float samples from 0.0 to 1.0. All
 * arithmetic is in single precision, each operation rounded in the calling
 * thread's SIMD rounding mode (MXCSR is read, never written); conversions to
 * integers truncate; results saturate to the destination's range.
 * ditherKind:
 *   0  none: the nearest level, a tie goes down;
 *   1  Floyd-Steinberg, 2 Jarvis-Judice-Ninke, 3 Stucki: error diffusion,
 *      rows top to bottom, each left to right, one channel pass after
 *      another (the last rows' errors of a channel carry into the next
 *      channel's first rows); a value at or above the range's top, below its
 *      bottom, or NaN takes the top or bottom value and passes no error on;
 *      Floyd-Steinberg rounds the level of 16s8u and float sources to the
 *      nearest code (half up), kinds 2 and 3 cut it;
 *   4  4x4 Bayer ordered dither, phases from the region's top-left pixel.
 * noise 1..100 moves each pixel's rounding threshold by up to noise percent
 * of a step, from a fixed table (equal arguments give equal results; the
 * pattern repeats every 1024 columns and 512 rows); kind 0 ignores it. With
 * noise the ordered dither of 16s8u and float sources rounds the result half
 * up in C1, C3 and AC4 and cuts it in C4. Float samples beyond -2.0 or 2.0
 * count as -2.0 or 2.0 and NaN as -2.0 (the lowest value) in kinds 0 and 4.
 * Layouts: C1, C3, AC4 (three channels; the fourth destination sample is
 * not written, the fourth source sample not used), C4 (all four). 8u, 16u
 * and 16s may work in place (src == dst, equal steps).
 * Steps: kinds 1 to 4 (but 4 on C4) use whole samples: a 16-bit side's
 * step >> 1, a float side's step >> 2 (a remainder of the byte step is
 * dropped); kind 0 and kind 4 on C4 use byte steps as they stand, so rows
 * may start at any byte.
 * buffer: the work buffer of moxiReduceBitsGetBufferSize's size (any
 * alignment; its content on entry does not matter and on return means
 * nothing); kind 0 and kind 4 without noise do not use it and accept null.
 * Minimum 1 x 1. Checks: src null, dst null, width below 1, height below 1,
 * noise outside 0..100 (StatusBadNoise), levels outside 2..256 for 8-bit or
 * 2..65536 for 16-bit destinations (StatusBadLevels), ditherKind outside
 * 0..4 (StatusBadDitherKind), then a null buffer where the call uses it
 * (StatusNullPointer). Same bytes on every processor. */
MOXCC_API Status moxiReduceBits_8u_C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                       int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                       int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                        int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_8u_C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                       int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16u_C1R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize,
                                        int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize,
                                        int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize,
                                         int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16u_C4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize,
                                        int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16s_C1R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep, RoiSize roiSize,
                                        int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep, RoiSize roiSize,
                                        int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep, RoiSize roiSize,
                                         int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16s_C4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep, RoiSize roiSize,
                                        int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16u8u_C1R(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                          int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16u8u_C3R(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                          int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16u8u_AC4R(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                           int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16u8u_C4R(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                          int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16s8u_C1R(const int16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                          int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16s8u_C3R(const int16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                          int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16s8u_AC4R(const int16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                           int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_16s8u_C4R(const int16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                          int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f8u_C1R(const float* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                          int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f8u_C3R(const float* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                          int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f8u_AC4R(const float* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                           int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f8u_C4R(const float* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                          int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f16u_C1R(const float* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize,
                                           int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f16u_C3R(const float* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize,
                                           int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f16u_AC4R(const float* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize,
                                            int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f16u_C4R(const float* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize,
                                           int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f16s_C1R(const float* src, int32_t srcStep, int16_t* dst, int32_t dstStep, RoiSize roiSize,
                                           int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f16s_C3R(const float* src, int32_t srcStep, int16_t* dst, int32_t dstStep, RoiSize roiSize,
                                           int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f16s_AC4R(const float* src, int32_t srcStep, int16_t* dst, int32_t dstStep, RoiSize roiSize,
                                            int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);
MOXCC_API Status moxiReduceBits_32f16s_C4R(const float* src, int32_t srcStep, int16_t* dst, int32_t dstStep, RoiSize roiSize,
                                           int32_t noise, int32_t ditherKind, int32_t levels, uint8_t* buffer);

/* The work buffer's size in bytes for a region `width` pixels wide:
 * ditherKind 0: 0; 1: 8 * width + 80; 2 and 3: 12 * width + 112; 4: 0;
 * with noise (1..100) 6272 more, for every kind but 0 (kind 4: 6336).
 * channelCode 1, 3, 4 or 9 (the size does not depend on it). Checks:
 * bufferSizeOut null, width below 1, channelCode (StatusBadChannelCode),
 * noise outside 0..100 (StatusBadNoise), ditherKind outside 0..4
 * (StatusBadDitherKind); a size above 0x7fffffff gives StatusSizeOverflow.
 * On failure *bufferSizeOut is not written. */
MOXCC_API Status moxiReduceBitsGetBufferSize(int32_t channelCode, int32_t width, int32_t noise, int32_t ditherKind,
                                             int32_t* bufferSizeOut);

/* One bit per pixel from 8-bit samples, most significant bit first: pixel x
 * of row y goes to bit 0x80 >> ((o + x) % 8) of byte dst + y * dstStep + (o +
 * x) / 8, o = dstBitOffset % 8 (an offset of 8 or more does not move the row
 * to a later byte). The bits before the row in its first byte and after it
 * in its last byte keep their values; no other byte is touched. ditherKind
 * 0: a bit is set where the sample is above threshold. ditherKind 3: Stucki
 * error diffusion in integers: each sample enters as sample * 8192 plus 23
 * times the Stucki-weighted errors (x - 2 and x - 1 of its row, x - 2 .. x +
 * 2 of the two rows above); the bit is set where that exceeds threshold *
 * 8192, and the pixel leaves (that >> 10), less 2047 for a set bit, as its
 * error. buffer (kind 3 only): 12 * width + 112 bytes, what
 * moxiReduceBitsGetBufferSize reports for kind 3 without noise. reserved1
 * and reserved2 are not read. Minimum 1 x 1. Checks: src null, dst null,
 * width below 1, height below 1, dstBitOffset negative (StatusBadSize),
 * ditherKind 3 with buffer null (StatusNullPointer), ditherKind other than
 * 0 and 3 (StatusBadDitherKind). Two calls whose rows share a byte must not
 * run at once. Same bytes on every processor. */
MOXCC_API Status moxiReduceBits_8u1u_C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                         int32_t dstBitOffset, RoiSize roiSize, int32_t reserved1, int32_t reserved2,
                                         int32_t ditherKind, uint8_t threshold, uint8_t* buffer);

/* ================================================= YCbCr decoding */
/* YCbCr, YCrCb and CbYCr to RGB and BGR: Bt601Video (no set word in the
 * name), Bt709Csc (_709CSC) or Bt709Hdtv (_709HDTV), in fixed point. Within a
 * row the leading pixels take a 16-bit form and the rest a 32-bit form of the
 * same set; the two differ by at most one level, so a pixel's bytes depend on
 * its column (the split is stated per family and is the same on every
 * processor). Zero and negative steps are valid; nothing outside the region is
 * read or written. Same bytes on every processor. C4: the fourth byte of
 * every written pixel is alphaValue; AC4: the fourth byte is left as it was.
 * A destination of 8 MiB or more is written past the caches (non-temporal
 * stores, fenced before the return), except by the 4:2:0 functions without a
 * set word or _Filter (P2, and the four plain P3 ones), which always write
 * through the caches. */

/* ------------------------------------------------- YCbCr 4:4:4 to RGB and BGR */
/* Planes Y, Cb, Cr with one step. Minimum 1 x 1; StatusOk for any size.
 * Checks: src, dst, src[0..2] null: StatusNullPointer; then height, then width
 * below 1: StatusBadSize. Columns below 16 floor(w/16) take the 16-bit form
 * (_709CSC), or below 4 floor(w/4) (BGR P3C3R); BGR P3C4R takes the 16-bit
 * form everywhere. */
MOXCC_API Status moxiYCbCrToBGR_709CSC_8u_P3C3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                                int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCrToBGR_709CSC_8u_P3C4R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                                int32_t dstStep, RoiSize roiSize, uint8_t alphaValue);
MOXCC_API Status moxiYCbCrToBGR_8u_P3C3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                         int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCrToBGR_8u_P3C4R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                         int32_t dstStep, RoiSize roiSize, uint8_t alphaValue);
/* As the BGR P3C3R function, R, G, B order. */
MOXCC_API Status moxiYCbCrToRGB_8u_P3C3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                         int32_t dstStep, RoiSize roiSize);
/* Interleaved Y, Cb, Cr, x to R, G, B, x (the 32-bit form everywhere; the
 * fourth byte is neither read nor written), and Y, Cb, Cr to R, G, B (columns
 * below 4 floor(w/4) take the 16-bit form, but below 16 floor(w/16) + 4 when
 * w & 4 is set). Checks: src, dst null, then width, height below 1. */
MOXCC_API Status moxiYCbCrToRGB_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roiSize);
MOXCC_API Status moxiYCbCrToRGB_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
/* Columns below 8 floor(w/8) take the 16-bit form. Checks: src, dst null;
 * width, height below 1; then src[0..2] null. */
MOXCC_API Status moxiYCbCrToRGB_8u_P3C4R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                         int32_t dstStep, RoiSize roiSize, uint8_t alphaValue);
/* To planes R, G, B sharing dstStep; columns below 4 floor(w/4) take the
 * 16-bit form. Checks: src, dst null; width, height below 1; then dst[0..2],
 * src[0..2] null. */
MOXCC_API Status moxiYCbCrToRGB_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                       int32_t dstStep, RoiSize roiSize);

/* ------------------------------------------------- YCbCr and YCrCb 4:2:0 to RGB and BGR */
/* A luma plane and one chroma pair per 2 x 2 block, replicated to the block.
 * Only whole blocks are converted: an odd last row or column is left
 * untouched (a C4 pixel's fourth byte too) and the result is StatusOddSize;
 * width or height 1 writes nothing and gives StatusOddSize. P2: srcY and
 * srcUV with pairs Cb, Cr (YCrCb: Cr, Cb). P3: src[3] and srcStep[3], planes
 * Y, Cb, Cr (YCrCb: Y, Cr, Cb). Checks: P2 srcY, srcUV, dst null, then width
 * or height below 1 (the YCrCb P2C4R functions test the size first); P3 src,
 * dst null, width or height below 1, src[0..2] null. The block columns of a row take the 16-bit forms
 * in runs of 16 and 8 blocks (P2 and BGR P3C3R), 16 (RGB P3C3R) or 4 blocks
 * (YCrCb P3C4R), the rest the 32-bit form; BGR P3C4R takes one 16-bit form
 * everywhere. */
MOXCC_API Status moxiYCbCr420ToBGR_8u_P2C3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToRGB_8u_P2C3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCrCb420ToBGR_8u_P2C3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCrCb420ToRGB_8u_P2C3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToBGR_8u_P2C4R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                            uint8_t alphaValue);
MOXCC_API Status moxiYCbCr420ToRGB_8u_P2C4R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                            uint8_t alphaValue);
MOXCC_API Status moxiYCrCb420ToBGR_8u_P2C4R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                            uint8_t alphaValue);
MOXCC_API Status moxiYCrCb420ToRGB_8u_P2C4R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                            int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                            uint8_t alphaValue);
MOXCC_API Status moxiYCbCr420ToBGR_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToBGR_8u_P3C4R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize, uint8_t alphaValue);
MOXCC_API Status moxiYCrCb420ToRGB_8u_P3C4R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize, uint8_t alphaValue);
/* Planar 4:2:0 to B, G, R (_709CSC) or B, G, R, alpha (_709HDTV): columns below
 * 16 floor(w/16) take the 16-bit form. _Filter: planes Y, Cr, Cb, Bt601Video;
 * the odd pixel of each pair takes the rounded mean of its pair's and the next
 * pair's chroma (the last pair its own); pairs below (floor(w/2) - 1) & ~7 take
 * the 16-bit form. Sizes, checks and StatusOddSize as the P3 functions above. */
MOXCC_API Status moxiYCbCr420ToBGR_709CSC_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                   uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToBGR_709HDTV_8u_P3C4R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                    uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                                    uint8_t alphaValue);
MOXCC_API Status moxiYCrCb420ToBGR_Filter_8u_P3C4R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                   uint8_t* dst, int32_t dstStep, RoiSize roiSize,
                                                   uint8_t alphaValue);

/* ------------------------------------------------- YCbCr 4:1:1 to BGR */
/* Planes Y, Cb, Cr (srcStep[3]), one chroma sample per four pixels of a row.
 * Every pixel is converted: whole groups take the 16-bit form, the last
 * w mod 4 pixels the 32-bit form with the last group's chroma. Minimum width
 * 4, height 1; StatusOk for any size. Checks: src, dst, src[0..2] null; width
 * below 4, height below 1. */
MOXCC_API Status moxiYCbCr411ToBGR_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr411ToBGR_8u_P3C4R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize, uint8_t alphaValue);

/* ------------------------------------------------- packed 4:2:2 to RGB and BGR */
/* Packed pixel pairs Y0 Cb Y1 Cr (YCbCr422), Y0 Cr Y1 Cb (YCrCb422) or
 * Cb Y0 Cr Y1 (CbYCr422); 2 w bytes a row. Columns below 16 floor(w/16) take
 * the 16-bit form (CbYCr422 RGB: 32 floor(w/32); the other CbYCr422
 * functions: 8 floor(w/8)), the rest the 32-bit form. An odd last pixel is
 * converted from its half group (its Y and the pair's first chroma byte) and
 * the other chroma of the last complete pair (at width 1 its own byte as
 * both); the YCbCr422 C4 functions use its own chroma byte as both. Minimum
 * width 1 (moxiYCbCr422ToBGR_8u_C2C3R: 2), height 1; StatusOk. Checks: src,
 * dst null, then width, height below the minimum. */
MOXCC_API Status moxiYCbCr422ToBGR_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToRGB_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize);
MOXCC_API Status moxiYCrCb422ToBGR_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize);
MOXCC_API Status moxiYCrCb422ToRGB_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize);
MOXCC_API Status moxiCbYCr422ToRGB_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize);
MOXCC_API Status moxiCbYCr422ToBGR_709HDTV_8u_C2C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                    int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToBGR_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize, uint8_t alphaValue);
MOXCC_API Status moxiYCbCr422ToRGB_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize, uint8_t alphaValue);
MOXCC_API Status moxiYCrCb422ToBGR_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize, uint8_t alphaValue);
MOXCC_API Status moxiYCrCb422ToRGB_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize, uint8_t alphaValue);
MOXCC_API Status moxiCbYCr422ToBGR_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                            RoiSize roiSize, uint8_t alphaValue);
MOXCC_API Status moxiCbYCr422ToBGR_709HDTV_8u_C2C4R(const uint8_t* src, int32_t srcStep, uint8_t* dst,
                                                    int32_t dstStep, RoiSize roiSize, uint8_t alphaValue);

/* ------------------------------------------------- 4:2:2 with a planar side */
/* Planes Y, Cb, Cr (srcStep[3]; chroma one sample per pixel pair) to B, G, R or
 * R, G, B: columns below 16 floor(w/16) (RGB: 32 floor(w/32)) take the 16-bit
 * form, the other pairs a truncating 32-bit form. The last pixel of an odd
 * row is left unwritten and the result is StatusOk. Minimum width 2, height
 * 1. Checks: src, src[0], dst, src[1], src[2] null; width below 2, height
 * below 1. */
MOXCC_API Status moxiYCbCr422ToBGR_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToRGB_8u_P3C3R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize);
/* Packed Y0 Cb Y1 Cr (YCrCb: Y0 Cr Y1 Cb) to planes R, G, B sharing dstStep;
 * columns below 4 floor(w/4) take a 16-bit form, the rest a truncating 32-bit
 * form; an odd last pixel takes its half group's chroma byte and the other
 * chroma of the last complete pair (at width 1 its own byte as both).
 * Minimum 1 x 1; StatusOk. Checks: src, dst null; width, height below 1; then
 * dst[0..2] null. */
MOXCC_API Status moxiYCbCr422ToRGB_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                            int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCrCb422ToRGB_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                            int32_t dstStep, RoiSize roiSize);

/* ------------------------------------------------- packed 4:2:2 to grey */
/* The Y byte of every Y0 Cb Y1 Cr pixel (byte 2x of the row), odd widths
 * included. Minimum 1 x 1; StatusOk. Checks: src, dst null; width, height
 * below 1. A destination of 8 MiB or more is written past the caches, as by
 * the decoders above. */
MOXCC_API Status moxiYCbCr422ToGray_8u_C2C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                             RoiSize roiSize);

/* ------------------------------------------------- v210 to grey, BGR and RGB */
/* 10-bit 4:2:2 rows of v210 groups (four little-endian words, six pixels:
 * W0 = Cb0 Y0 Cr0, W1 = Y1 Cb2 Y2, W2 = Cr2 Y3 Cb4, W3 = Y4 Cr4 Y5 in bits
 * 0-9, 10-19, 20-29; bits 30-31 ignored), one uint16 per pixel out. srcStep
 * counts uint32 words, dstStep uint16 elements. No word after the last group
 * holding a pixel of the row is read; no element after the width is written.
 * Checks: src, dst null: StatusNullPointer; width, height, srcStep, dstStep
 * below 1: StatusBadSize. Gray: the 10-bit Y. BGR / RGB: Bt709Hdtv in single
 * precision, R = 1.54 Cr' + Y, G = -0.183 Cb' + (-0.459 Cr' + Y), B = 1.816
 * Cb' + Y (Cb' = Cb - 512, Cr' = Cr - 512, each step one fused multiply-add),
 * rounded to integers in the calling thread's SIMD rounding mode (MXCSR is
 * read, never written), then R5 = clamp(R, 0, 1023) >> 5, G6 = clamp(G, 0,
 * 1023) >> 4, B5 = clamp(B, 0, 1023) >> 5, stored as R5 << 11 | G6 << 5 | B5
 * (BGR) or B5 << 11 | G6 << 5 | R5 (RGB). */
MOXCC_API Status moxiYUV422v210ToGray_709HDTV_32u16u_C3C1(const uint32_t* src, int32_t srcStep, uint16_t* dst,
                                                          int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYUV422v210ToBGR_709HDTV_32u16u_C3(const uint32_t* src, int32_t srcStep, uint16_t* dst,
                                                       int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYUV422v210ToRGB_709HDTV_32u16u_C3(const uint32_t* src, int32_t srcStep, uint16_t* dst,
                                                       int32_t dstStep, RoiSize roiSize);
/* ============================================================ hue models
 *
 * HLS and HSV, computed in single-precision float. Integer codes: H is the
 * hue angle scaled so that 0..Full spans 0 to 360 degrees (Full = 255 for
 * 8u, 65535 for 16-bit; the top code is 360 degrees, hue 0 again), L, S, V
 * and R, G, B are 0..Full; float HLS has H in turns (degrees / 360) and
 * every other sample on 0..1. 16s samples are offset binary: a stored
 * sample XOR 0x8000 is the 16u value, and a 16s export stores the 16u
 * result XOR 0x8000. 16-bit and float exports shift each byte step right by
 * 1 or 2 (an arithmetic shift: a remainder of the step is dropped, and a
 * 16-bit step of -3 bytes is -2 samples). Minimum 1 x 1. Checks: src
 * null, dst null, width below 1, height below 1, unless a comment says
 * otherwise. No result depends on the VBMI answer.
 *
 * A row converts its first g*floor(w/g) pixels in one form (the group form)
 * and the last w mod g in another (the tail form), as each comment says;
 * the two can differ by one in some codes. Forms marked r0 divide by the
 * processor's reciprocal estimate (rcpss/rcpps, relative error at most
 * 1.5 * 2^-12), r1 by that estimate refined by one Newton step: their codes
 * can differ by one between processor designs whose estimates differ, and
 * are the same on one processor with or without AVX-512; the other exports
 * give the same bytes on every processor. "Rounded" follows the thread's
 * SIMD rounding mode; every integer result is saturated to 0..Full. In
 * place (src == dst, the same step) gives the result of separate buffers
 * unless a comment says otherwise; no other overlap is allowed. AC4 exports
 * neither read the fourth sample nor write it. */

/* ------------------------------------------------- RGB to HLS */
/* R, G, B to H, L, S: L = (max + min) / 2, S = (max - min) over (max + min)
 * when L <= Full/2, else over (2 Full - max - min), the hue from the first
 * of R, G, B that is the maximum; grey pixels (max == min; float: within
 * 2^-23) give H = S = 0. 8u C3: groups of 8 in r0 rounded, the tail in r1
 * truncated (pure red: L 128 against 127). 8u AC4: groups of 4 in r0, the
 * tail in r1, both rounded. 16-bit: groups of 4 in r1 rounded, the tail in
 * r1 truncated. 32f: every pixel with true divisions, the same bytes on
 * every processor; values are not clamped, H can reach 1.0, NaN results are
 * stored as 0x7fc00000. */
MOXCC_API Status moxiRGBToHLS_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiRGBToHLS_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToHLS_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToHLS_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiRGBToHLS_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToHLS_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiRGBToHLS_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiRGBToHLS_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize);

/* ------------------------------------------------- HLS to RGB */
/* H, L, S to R, G, B by the two-ramp model: m2 = L (1 + S) when L <= 1/2,
 * else L + S - L S, m1 = 2 L - m2; each channel rises from m1 to m2 over 60
 * degrees of its hue, holds m2, falls back over 60 degrees and holds m1.
 * 8u: groups of 8 rounded, the tail truncated (H, L, S = 0, 128, 255: R 255
 * against 254); C3 only: the first four tail pixels of a row round one step
 * of the falling ramp apart, unless the tail's source and destination bytes
 * overlap (in place), so in place can differ by one there. 16-bit: groups
 * of 4 and tail, both rounded, in two operation orders. 32f: groups of 4
 * and tail in two operation orders, not clamped, NaN results stored as
 * 0x7fc00000. S == 0 gives R = G = B = L. Same bytes on every processor. */
MOXCC_API Status moxiHLSToRGB_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiHLSToRGB_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiHLSToRGB_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiHLSToRGB_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiHLSToRGB_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiHLSToRGB_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiHLSToRGB_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiHLSToRGB_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize);

/* ------------------------------------------------- BGR to HLS, 8-bit planar and alpha layouts */
/* B, G, R to H, L, S as RGB to HLS, every result truncated: L = (max +
 * min) / 2 rounded down. Groups of 4 divide by r0, the tail by r1 (a fully
 * saturated colour can get S 254 in either); the P3C3 export divides every
 * pixel by r1. Planar sides are arrays of 3 or 4 planes (B, G, R, A; H, L,
 * S, A) with one step. Steps must be at least 1. Checks: src null, dst null,
 * each src plane null, each dst plane null, srcStep below 1, dstStep below 1
 * (StatusBadStep), width below 1, height below 1; the AC4 export tests the
 * sizes before the steps. AC4P4, AP4C4, AP4: the source's fourth byte or
 * plane is copied to the destination's. */
MOXCC_API Status moxiBGRToHLS_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiBGRToHLS_8u_AC4P4R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[4], int32_t dstStep,
                                        RoiSize roiSize);
MOXCC_API Status moxiBGRToHLS_8u_AP4C4R(const uint8_t* const src[4], int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roiSize);
MOXCC_API Status moxiBGRToHLS_8u_AP4R(const uint8_t* const src[4], int32_t srcStep, uint8_t* const dst[4],
                                      int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiBGRToHLS_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3], int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiBGRToHLS_8u_P3C3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiBGRToHLS_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                     int32_t dstStep, RoiSize roiSize);

/* ------------------------------------------------- HLS to BGR, 8-bit planar and alpha layouts */
/* H, L, S to B, G, R by the two-ramp model of HLS to RGB, every result
 * truncated: (0, 128, 255) gives (1, 1, 254); S == 0 gives L. Layouts,
 * steps, checks and the fourth channel as BGR to HLS (no AC4 export; the
 * sizes are tested after the steps). Same bytes on every processor. */
MOXCC_API Status moxiHLSToBGR_8u_AC4P4R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[4], int32_t dstStep,
                                        RoiSize roiSize);
MOXCC_API Status moxiHLSToBGR_8u_AP4C4R(const uint8_t* const src[4], int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roiSize);
MOXCC_API Status moxiHLSToBGR_8u_AP4R(const uint8_t* const src[4], int32_t srcStep, uint8_t* const dst[4],
                                      int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiHLSToBGR_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3], int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiHLSToBGR_8u_P3C3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiHLSToBGR_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                     int32_t dstStep, RoiSize roiSize);

/* ------------------------------------------------- RGB to HSV */
/* R, G, B to H, S, V: V = max, S = (max - min) / max, the hue from the
 * channel that is the maximum; black and grey give H = S = 0. 16u: true
 * divisions, truncated (S and H with one half added), the same bytes on
 * every processor. 8u: r0, rounded; groups of 4 and the tail break ties at
 * the maximum in different orders, so yellow and cyan can get H 42 against
 * 43, 127 against 128. */
MOXCC_API Status moxiRGBToHSV_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiRGBToHSV_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToHSV_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToHSV_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);

/* ------------------------------------------------- HSV to RGB */
/* H, S, V to R, G, B by sextants: the top hue code is hue 0; S == 0 gives
 * (V, V, V); V is copied, the other two channels rounded. Same bytes on
 * every processor. */
MOXCC_API Status moxiHSVToRGB_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiHSVToRGB_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiHSVToRGB_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiHSVToRGB_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);

/* ================================================= YCbCr sampling and layout */
/* The conversions below move YCbCr bytes between the 4:1:1, 4:2:0 and 4:2:2
 * samplings, the planar (P3: planes Y, Cb, Cr with srcStep[3] or dstStep[3]
 * in the same order; YCrCb: Y, Cr, Cb), semi-planar (P2: a Y plane and a
 * plane of chroma pairs, Cb at even offsets unless a comment says otherwise)
 * and packed (C2: YCbCr422 Y0 Cb Y1 Cr, YCrCb422 Y0 Cr Y1 Cb, CbYCr422 Cb Y0
 * Cr Y1 per pixel pair) layouts and component orders. Every destination byte
 * is a copy of one source byte: chroma is selected, repeated or moved, never
 * averaged. Chroma planes are w/2 wide at 4:2:0 and 4:2:2 and w/4 wide at
 * 4:1:1; a 4:2:0 chroma plane has h/2 rows. Sizes that do not fit the
 * sampling are rounded down (the width to an even number, or to a multiple
 * of 4 where a side is 4:1:1; the height to an even number where a side is
 * 4:2:0) and give StatusOk, never StatusOddSize: the columns and rows beyond
 * are neither read nor written. The functions that test no height convert
 * nothing for a height below 1 and return StatusOk, before their step
 * arrays are looked at. Same bytes on every processor.
 * Some of them write large images with non-temporal (streaming) stores, as
 * their comments say, and fence them before they return: only speed
 * changes. */

/* ------------------------------------------------- YCbCr 4:1:1 to 4:2:0, 4:2:2, 4:1:1 */
/* 4:1:1 sources (P2 srcY, srcUV; P3 Y, Cb, Cr). Minimum width 4.
 * To 4:2:0 (minimum 4 x 2): 4:1:1 chroma rows 2j and 2j+1 alternate in
 * 4:2:0 row j, row 2j in the even columns (C420[j][2k] = C411[2j][k],
 * C420[j][2k+1] = C411[2j+1][k]; the inverse of YCbCr420ToYCbCr411).
 * To 4:2:2: each chroma sample twice (C422[r][2k] = C422[r][2k+1] =
 * C411[r][k]); the C2 exports write Y C Y C' Y C Y C' per four pixels.
 * Checks: the source's pointers (srcY, srcUV, or src, src[0..2]), then the
 * destination's (dst, dst[0..2], or dstY, dstUV, or dst); P3 to P3 tests
 * src, dst, src[0..2], dst[0..2]. Then width below 4, then (4:2:0
 * destinations only) height below 2.
 * Streaming: the luma rows of YCbCr411ToYCbCr420_8u_P3P2R,
 * YCbCr411ToYCbCr422_8u_P2P3R and YCbCr411_8u_P3P2R from w * h = 348603
 * bytes on; the rows of the C2 exports when dst and dstStep are multiples of
 * 16 and the sum of all row steps times the height reaches 524289. */
MOXCC_API Status moxiYCbCr411ToYCbCr420_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr411ToYCrCb420_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr411ToYCbCr420_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dstY, int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr411ToYCbCr420_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr411ToYCbCr422_8u_P2C2R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr411ToYCbCr422_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr411ToYCbCr422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr411ToYCrCb422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr411ToYCbCr422_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr411ToYCrCb422_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr411_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                       int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                       RoiSize roiSize);
MOXCC_API Status moxiYCbCr411_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dstY,
                                       int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize);

/* ------------------------------------------------- YCbCr 4:2:0 to 4:1:1, 4:2:2, 4:2:0 */
/* 4:2:0 sources (P2 srcY, srcUV; P3 Y, Cb, Cr or Y, Cr, Cb). Minimum 2 x 2
 * (4 x 2 to 4:1:1).
 * To 4:1:1: the even columns of 4:2:0 chroma row j become 4:1:1 row 2j, the
 * odd ones row 2j+1 (C411[2j][k] = C420[j][2k], C411[2j+1][k] =
 * C420[j][2k+1]; the inverse of YCbCr411ToYCbCr420).
 * To 4:2:2: chroma row j serves rows 2j and 2j+1; the C2 exports write each
 * row r from luma row r and chroma row r/2. Destination planes Y, Cb, Cr.
 * Checks: P2 to P3 tests dst, dst[0..2], then srcY, srcUV; P3 to P3 src,
 * dst, src[0..2], dst[0..2]; P3 to C2 src, dst, src[0..2]; the others the
 * source's pointers, then the destination's. Then width below the minimum,
 * then height below 2.
 * YCbCr420ToYCrCb420_8u_P2P3R writes the planes Y, Cb, Cr, as
 * YCbCr420_8u_P2P3R does. Its checks: srcY, srcUV, dst null; width, then
 * height below 1; dst[0..2] null; width, then height of exactly 1. */
MOXCC_API Status moxiYCbCr420ToYCbCr411_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToYCbCr411_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dstY, int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCrCb420ToYCbCr411_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dstY, int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToYCbCr422_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToYCbCr422_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCrCb420ToYCbCr422_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToYCbCr422_8u_P2C2R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToCbYCr422_8u_P2C2R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCrCb420ToYCbCr422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCrCb420ToCbYCr422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr420_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                       int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                       RoiSize roiSize);
MOXCC_API Status moxiYCbCr420_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dstY,
                                       int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep, RoiSize roiSize);
MOXCC_API Status moxiYCrCb420ToYCbCr420_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dstY, int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToYCrCb420_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                 int32_t srcUVStep, uint8_t* const dst[3], const int32_t dstStep[3],
                                                 RoiSize roiSize);

/* ------------------------------------------------- planar YCbCr 4:2:2 to packed 4:2:2, 4:2:0, 4:1:1 */
/* Planes Y, Cb, Cr at 4:2:2 (srcStep[3]). Minimum width 2 (4 to 4:1:1).
 * To 4:2:0 the chroma of the even rows is kept (C420[j][i] = C422[2j][i]),
 * to 4:1:1 the even chroma columns (C411[r][i] = C422[r][2i]).
 * Checks: src, then dst where it is one pointer or an array (P2: src,
 * src[0..2], dstY, dstUV; P3: src, dst, src[0..2], dst[0..2]; C2: src, dst,
 * src[0..2]); then width below the minimum, then height: below 1 for
 * YCbCr422_8u_P3C2R and YCbCr422ToCbYCr422_8u_P3C2R, below 2 for the 4:2:0
 * destinations; YCbCr422ToYCrCb422_8u_P3C2R and the 4:1:1 exports test no
 * height.
 * YCbCr422_8u_P3C2R may write over its source planes: where the packed rows
 * overlap them it converts one pixel pair at a time, left to right and top
 * to bottom, reading each pair before writing it.
 * Streaming: YCbCr422ToYCrCb422_8u_P3C2R when dst and dstStep are multiples
 * of 16 and the sum of the four row steps times the height reaches 524289;
 * the luma rows of YCbCr422ToYCbCr420_8u_P3R from w * h = 348603 bytes on
 * (rounded sizes) and of YCbCr422ToYCbCr411_8u_P3R from 524289. */
MOXCC_API Status moxiYCbCr422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3], uint8_t* dst,
                                       int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToYCrCb422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToCbYCr422_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToYCbCr420_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dstY, int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToYCbCr420_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToYCbCr411_8u_P3P2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                 uint8_t* dstY, int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToYCbCr411_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                               uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize);

/* ------------------------------------------------- packed YCbCr 4:2:2 to 4:2:0 */
/* Packed 4:2:2 to planes (dstStep[3]) or to a Y plane and chroma pairs.
 * Minimum 2 x 2. Chroma row j is the chroma of source row 2j; the odd rows'
 * chroma is not used. YCbCr422ToYCrCb420_8u_C2P3R and
 * CbYCr422ToYCrCb420_8u_C2P3R write Cr to plane 1 and Cb to plane 2;
 * YCbCr422ToYCrCb420_8u_C2P2R writes the pairs Cr, Cb. Checks: src null; dst,
 * dst[0..2] null (or dstY, dstUV); width, then height below 2. */
MOXCC_API Status moxiYCbCr422ToYCbCr420_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCrCb422ToYCbCr420_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToYCrCb420_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiCbYCr422ToYCbCr420_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiCbYCr422ToYCrCb420_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToYCbCr420_8u_C2P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                 int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToYCrCb420_8u_C2P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                 int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                 RoiSize roiSize);
MOXCC_API Status moxiCbYCr422ToYCbCr420_8u_C2P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                 int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                 RoiSize roiSize);

/* ------------------------------------------------- packed YCbCr 4:2:2 reordering */
/* The bytes of each pixel pair permuted: CbYCr422 and YCbCr422 exchange the
 * two bytes of every 16-bit unit (b1 b0 b3 b2); YCbCr422ToYCrCb422 gives
 * b0 b3 b2 b1. Minimum width 2. Checks: src, dst null; the two swaps then
 * height below 1, then width below 2; YCbCr422ToYCrCb422 width below 2 (no
 * height test). An odd last pixel is neither read nor written. The two
 * swaps work in place (dst == src, same step); YCbCr422ToYCrCb422 streams
 * its rows when dst and dstStep are multiples of 16 and the two steps' sum
 * times the height reaches 524289. */
MOXCC_API Status moxiCbYCr422ToYCbCr422_8u_C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                               RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToCbYCr422_8u_C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                               RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToYCrCb422_8u_C2R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                               RoiSize roiSize);

/* ------------------------------------------------- packed YCbCr 4:2:2 to planar 4:2:2, 4:1:1 */
/* Packed 4:2:2 to planes Y, Cb, Cr (dstStep[3]; that order for a YCrCb422
 * source too) at 4:2:2 or 4:1:1, or to a Y plane and Cb, Cr pairs at 4:1:1.
 * At 4:1:1 the chroma of pixels 4j .. 4j+3 is that of pixel pair 2j.
 * Minimum width 2 (4 at 4:1:1). Checks: src null; dst, dst[0..2] null (or
 * dstY, dstUV); width below the minimum; height below 1 for
 * CbYCr422ToYCbCr422, YCbCr422ToYCbCr411_8u_C2P3R, YCbCr422 and
 * YCrCb422ToYCbCr422 (the others test no height).
 * YCbCr422_8u_C2P3R tests its dstStep array after dst and before dst[0..2].
 * YCbCr422_8u_C2P3R and YCrCb422ToYCbCr422_8u_C2P3R ask the core library
 * once per call whether the processor has VBMI, to pick their code; the
 * bytes are the same either way. YCbCr422ToYCbCr411_8u_C2P2R streams its
 * chroma when dstY, dstUV and both steps are multiples of 16 and
 * (w/2 + 3 w) * h reaches 1572865. */
MOXCC_API Status moxiCbYCr422ToYCbCr411_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiCbYCr422ToYCbCr422_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToYCbCr411_8u_C2P2R(const uint8_t* src, int32_t srcStep, uint8_t* dstY,
                                                 int32_t dstYStep, uint8_t* dstUV, int32_t dstUVStep,
                                                 RoiSize roiSize);
MOXCC_API Status moxiYCbCr422ToYCbCr411_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCrCb422ToYCbCr411_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr422_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                       const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCrCb422ToYCbCr422_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                 const int32_t dstStep[3], RoiSize roiSize);

/* ------------------------------------------------- filtered and resampled YCbCr 4:2:0, 4:2:2, 4:1:1, 1620 */
/* Unlike the conversions above, these compute samples from several source
 * samples, by the integer forms each comment names (avg(x, y) = (x + y + 1)
 * >> 1, the rounding byte mean; T(x, y) = (x + y) >> 1, the truncating one),
 * and handle sizes as each comment says. Same bytes on every processor but
 * where a comment names the buffers' alignment. Steps are signed and not
 * checked; a null step array gives StatusNullPointer, tested after every
 * check a comment lists. Sources and destinations must not overlap. */

/* The slicePosition values of the two P2 _Filter conversions. Any value
 * with bits 0, 2 and 4 set, other than 1, 4 and 16 themselves, converts a
 * whole frame (FilterSliceWhole); 1, 4 and 16 one horizontal slice of a
 * frame; every other value writes nothing and gives StatusOk. A slice call
 * takes pointers at the slice's first luma, chroma (luma row / 2) and
 * destination rows and the slice's size (an even height); every slice after
 * the first also writes the two luma rows (and chroma row) above its
 * pointers, which the slice above leaves to it, and reads the three luma
 * rows and one chroma row above them: so every row is written once, but the
 * first slice needs at least 4 rows. Slices may run in any order or at
 * once. */
enum { FilterSliceTop = 1, FilterSliceMiddle = 4, FilterSliceBottom = 16, FilterSliceWhole = 21 };

/* 4:2:0 P2 (srcY, srcUV pairs Cb, Cr) to packed YCbCr422 (Y0 Cb Y1 Cr),
 * filtered vertically: luma [1 2 1]/4 of the rows above, at and below (a
 * frame's edge row takes itself for the row beyond), and both rows of a
 * row pair the mean of chroma rows m and m + 1 (the last pair the mean of
 * the pair above). Converts w & ~1 x h & ~1 and returns StatusOk. Minimum
 * 2 x 2. Checks: srcY, srcUV, dst null; width, then height below 2.
 * Forms: columns below 32 floor(w/32) (a slice's frame-edge rows 0, 1 or
 * h-2, h-1: 8 floor(w/8)) take avg(avg(c, a), avg(c, b)) for luma a, c, b
 * above, at and below, and avg for chroma; the others (a + 2c + b) >> 2 and
 * T. A whole frame gives its rows 0, 1, h-2, h-1 whole, and its other rows
 * from column 32 floor(w/32) on, min(255, (a + 2c + b + 4) >> 2) (a flat v
 * becomes v + 1) and T: a whole and a sliced frame differ. A 2-row frame
 * keeps its chroma row as it is. The first slice writes its rows 0 .. h-3
 * (rows 0 and 1 when h = 2), a middle one -2 .. h-3, a bottom one -2 .. h-1. */
MOXCC_API Status moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                        int32_t srcUVStep, uint8_t* dst, int32_t dstStep,
                                                        RoiSize roiSize, uint32_t slicePosition);

/* 4:2:0 to planar 4:2:2 (dst Y, Cb, Cr) from P2 (srcY, srcUV pairs) or P3
 * (Y, Cb, Cr; YCrCb420 Y, Cr, Cb): luma copied, 4:2:0 chroma row j to 4:2:2
 * row 2j and row 2j+1 the 4-tap clamp((9 (C[j] + C[j+1]) - (C[j-1] +
 * C[j+2]) + 8) >> 4, 0, 255), the shift arithmetic, a row beyond the plane
 * read as its first or last. Converts w & ~1 x h & ~7 (up to seven rows
 * are dropped) and returns StatusOk. Minimum 2 x 8. Checks: P2P3R dst,
 * dst[0..2], srcY, srcUV; P3R src, dst, src[0..2], dst[0..2]; then width
 * below 2, height below 8. */
MOXCC_API Status moxiYCbCr420ToYCbCr422_Filter_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                        int32_t srcUVStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToYCbCr422_Filter_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                      uint8_t* const dst[3], const int32_t dstStep[3],
                                                      RoiSize roiSize);
MOXCC_API Status moxiYCrCb420ToYCbCr422_Filter_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                      uint8_t* const dst[3], const int32_t dstStep[3],
                                                      RoiSize roiSize);

/* 4:2:0 P2 (srcY, srcUV pairs Cb, Cr) to planar 4:2:0, planes Y, Cb, Cr
 * (despite the name), filtered vertically: luma [1 2 1]/4 as above, chroma
 * row m the mean of rows m and m + 1 (the last row the mean of the last
 * two). Converts w & ~1 x h & ~1 and returns StatusOk. Checks: srcY,
 * srcUV, dst null; width, then height below 1; dst[0..2] null; width, then
 * height of exactly 1. slicePosition: see FilterSliceWhole; a later slice
 * writes the two luma rows above dst[0] and the chroma row above dst[1]
 * and dst[2], each at its plane's step; a top slice writes luma rows
 * 0 .. h-3 and chroma rows 0 .. h/2-2 (luma row 0 alone when h = 2).
 * Forms: luma columns below 16 floor(w/16) and chroma samples below
 * 16 floor(w/32) take avg(avg(c, a), avg(c, b)) and avg, the others
 * (a + 2c + b) >> 2 and T; a whole frame's first and last luma rows and last
 * chroma row take the truncating forms throughout, a 2-row frame
 * min(255, (a + 2c + b + 4) >> 2) luma and its chroma row as it is. A bottom
 * slice gives all its rows one form, which depends on the buffers: the
 * avg forms when width mod 64 and height mod 16 are 0 or 1, srcYStep is a
 * multiple of 16, srcUVStep and dstStep[0..2] multiples of 32 and srcY,
 * srcUV, dst[0..2] 16-byte aligned, else the truncating ones. */
MOXCC_API Status moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R(const uint8_t* srcY, int32_t srcYStep, const uint8_t* srcUV,
                                                        int32_t srcUVStep, uint8_t* const dst[3],
                                                        const int32_t dstStep[3], RoiSize roiSize,
                                                        uint32_t slicePosition);

/* Planes Y, Cb, Cr between 4:2:0 and 1620 (chroma w/4 x h/4) or 4:1:1 (w/4
 * x h): luma copied, each chroma plane resampled; M is A for the samples i
 * (of w/4 per 1620 or 4:1:1 row) below a bound, T from it on.
 * 420To1620: C1620[k][i] = C420[2k][2i]. 420To411: row 2k the even samples
 * of 4:2:0 row k, row 2k+1 their M with row k+1's (bound 32 floor(w/128)),
 * the last two rows the last row's even samples. 411To420: row j from 4:1:1
 * row 2j, each sample i followed by its M with sample i + 1 (bound
 * 16 floor((w/4 - 1)/16)), the last sample twice. 1620To420: rows 2k, 2k+1
 * from rows k, k+1: row k so stretched, then M of rows k and k+1 and M of
 * the stretched samples' M (same bound); the last two rows from the last row
 * stretched and its samples each twice.
 * The width must be a multiple of 4 (at least 4), the height of 4 (at
 * least 4; 420To411: of 2, at least 2); other sizes give StatusBadSize.
 * Checks: src, dst, src[0..2], dst[0..2] null; width, then height below
 * the minimum; width, then height not a multiple. */
MOXCC_API Status moxiYCbCr1620To420_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                           uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr420To1620_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                           uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr411To420_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                          uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiYCbCr420To411_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                          uint8_t* const dst[3], const int32_t dstStep[3], RoiSize roiSize);

/* Interlaced frames between 4:2:0 and 4:2:2: chroma resampled inside each
 * field (even rows one field, odd rows the other; 4:2:0 chroma rows by
 * their parity likewise), luma copied. Planes Y, Cb, Cr; packed CbYCr422
 * (Cb Y0 Cr Y1). Up: 4:2:2 rows 0, 1 and the last two are 4:2:0 rows 0, 1
 * and the last two; between them groups of four rows from C[2k .. 2k+3]:
 * (5 C[2k] + 3 C[2k+2] + 4) >> 3, (7 C[2k+1] + C[2k+3] + 4) >> 3,
 * (C[2k] + 7 C[2k+2] + 4) >> 3, (3 C[2k+1] + 5 C[2k+3] + 4) >> 3. Down: from
 * 4:2:2 rows C[4k .. 4k+3], (3 C[4k] + C[4k+2] + 2) >> 2 and
 * (C[4k+1] + 3 C[4k+3] + 2) >> 2. Minimum 2 x 4. Converts w & ~1 x h & ~3
 * and returns StatusOddSize when that leaves a column or rows (untouched),
 * else StatusOk. Checks: the src and dst pointers or arrays, src[0..2],
 * dst[0..2] null (in that order, where the side has them); width below 2,
 * height below 4. */
MOXCC_API Status moxiYCbCr420To422_Interlace_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                    uint8_t* const dst[3], const int32_t dstStep[3],
                                                    RoiSize roiSize);
MOXCC_API Status moxiYCbCr420ToCbYCr422_Interlace_8u_P3C2R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                           uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCbCr422To420_Interlace_8u_P3R(const uint8_t* const src[3], const int32_t srcStep[3],
                                                    uint8_t* const dst[3], const int32_t dstStep[3],
                                                    RoiSize roiSize);
MOXCC_API Status moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                                           const int32_t dstStep[3], RoiSize roiSize);

/* ------------------------------------------------- Colour twist, 3x4 */
/* A 3x4 matrix on three channels: out_c = twist[c][0]*in_0 +
 * twist[c][1]*in_1 + twist[c][2]*in_2 + twist[c][3] (c = 0, 1, 2), in single
 * precision as (twist[c][3] + in_0*twist[c][0]) + (in_2*twist[c][2] +
 * in_1*twist[c][1]), every product and sum rounded on its own (never fused).
 * twist is read once, before any pixel is written. Layouts: C3 three
 * samples per pixel; AC4 four, the fourth neither read nor written; P3 three
 * planes (src[0..2], dst[0..2]) sharing one step, lying in any order in
 * memory. The IR forms work in place on one pointer (or plane array) and one
 * step; the others take a destination apart from the source or the source
 * itself with the same step. Minimum 1 x 1. Checks: src null, dst null (P3:
 * also any of the six plane pointers), twist null, then width or height
 * below 1, then a step below 1 (StatusBadStep); a step smaller than a row is
 * accepted. A failing call writes nothing and leaves MXCSR alone. Same bytes
 * on every processor (under the same MXCSR settings).
 *
 * 8u, 16u, 16s (ColorTwist32f_...): out_c clamped to the sample range (a NaN
 * gives the upper bound: 255, 65535, 32767), then rounded half to even. These
 * calls round to nearest even whatever the caller's mode: a caller in
 * another mode gets its whole MXCSR back at exit (the flags raised meanwhile
 * dropped); a caller in round-to-nearest sees no MXCSR write, and the flags
 * the call raises (the precision flag) stay raised. Flush-to-zero and
 * denormals-are-zero act as the caller set them. The C3R calls write a
 * destination of 8 MiB or more (3*w*h samples) past the caches on AVX-512
 * processors (8u: with VBMI) and fence those stores; the bytes are the same
 * either way.
 *
 * 32f (ColorTwist_32f_...): out_c as computed, infinities and NaN included
 * (a NaN result carries the first NaN operand in the order above), in the
 * caller's rounding mode, FTZ and DAZ; MXCSR is not written. Rows need no
 * alignment. moxiColorTwist_32f_C3R treats rows with srcStep = dstStep = 12*w
 * as one row, and from 34993 samples (3*w*h) on writes its destination past
 * the caches and fences the stores; the bytes are the same either way. */
MOXCC_API Status moxiColorTwist32f_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                          RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_8u_C3IR(uint8_t* srcDst, int32_t srcDstStep, RoiSize roiSize,
                                           const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                           RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_8u_AC4IR(uint8_t* srcDst, int32_t srcDstStep, RoiSize roiSize,
                                            const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3],
                                          int32_t dstStep, RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_8u_IP3R(uint8_t* const srcDst[3], int32_t srcDstStep, RoiSize roiSize,
                                           const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                           RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16u_C3IR(uint16_t* srcDst, int32_t srcDstStep, RoiSize roiSize,
                                            const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                            RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16u_AC4IR(uint16_t* srcDst, int32_t srcDstStep, RoiSize roiSize,
                                             const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16u_P3R(const uint16_t* const src[3], int32_t srcStep, uint16_t* const dst[3],
                                           int32_t dstStep, RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16u_IP3R(uint16_t* const srcDst[3], int32_t srcDstStep, RoiSize roiSize,
                                            const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                           RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16s_C3IR(int16_t* srcDst, int32_t srcDstStep, RoiSize roiSize,
                                            const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                            RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16s_AC4IR(int16_t* srcDst, int32_t srcDstStep, RoiSize roiSize,
                                             const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16s_P3R(const int16_t* const src[3], int32_t srcStep, int16_t* const dst[3],
                                           int32_t dstStep, RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist32f_16s_IP3R(int16_t* const srcDst[3], int32_t srcDstStep, RoiSize roiSize,
                                            const float twist[3][4]);
MOXCC_API Status moxiColorTwist_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                        RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist_32f_C3IR(float* srcDst, int32_t srcDstStep, RoiSize roiSize,
                                         const float twist[3][4]);
MOXCC_API Status moxiColorTwist_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                         RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist_32f_AC4IR(float* srcDst, int32_t srcDstStep, RoiSize roiSize,
                                          const float twist[3][4]);
MOXCC_API Status moxiColorTwist_32f_P3R(const float* const src[3], int32_t srcStep, float* const dst[3],
                                        int32_t dstStep, RoiSize roiSize, const float twist[3][4]);
MOXCC_API Status moxiColorTwist_32f_IP3R(float* const srcDst[3], int32_t srcDstStep, RoiSize roiSize,
                                         const float twist[3][4]);

/* ------------------------------------------------- Colour twist, 4x4 float */
/* A 4x4 matrix on four float channels, the fourth included, without an
 * offset: out_k = fma(twist[k][3], in_3, fma(twist[k][2], in_2,
 * fma(twist[k][0], in_0, twist[k][1]*in_1))), the product rounded and each
 * fused step rounded once, in the caller's rounding mode, FTZ and DAZ;
 * MXCSR is not written. Infinities and NaN propagate (an infinite sample
 * times a zero weight gives NaN; a NaN result carries the first NaN operand
 * in the order above). Minimum 1 x 1. Checks: src null, dst null, twist
 * null, then width or height below 1, then srcStep or dstStep below 1
 * (StatusBadStep). In place when dst is src with the same step. Rows with
 * srcStep = dstStep = 16*w are one row; rows whose source and destination
 * both start on 16-byte boundaries write their last w mod 16 pixels past the
 * caches and fence the stores. Same bytes on every processor. */
MOXCC_API Status moxiColorTwist_32f_C4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                        RoiSize roiSize, const float twist[4][4]);

/* ------------------------------------------------- Tone mapping, float to 8-bit */
/* One float channel to bytes, scaled by a level of the ROI.
 * Linear: M = the ROI's maximum; each byte is the low 8 bits of (255*x) *
 * (1/M) truncated toward zero, not saturated (-1.5 gives 255); NaN or a
 * result outside the int32 range gives 0, except that a finite x whose 255*x
 * overflows (possible only when M > FLT_MAX/255) gives 255.
 * Mean: m = the ROI's mean; each byte is x * (float)(127.5/m) truncated and
 * clamped to 0..255 (NaN gives 0, +infinity 255). The mean sums in double
 * for ROIs up to 16 samples wide and in single precision, in a fixed order,
 * for wider ones.
 * A level below zero (M, or m) returns StatusNegativeLevel and writes
 * nothing. A level of at most 2^-126 or NaN (M, or 2m) fills the ROI with 0
 * and returns StatusOk; such a fill of at least 0x600001 bytes that is at
 * least the largest data cache goes past the caches. The products round in
 * the caller's mode; MXCSR is not written. With NaN samples, M follows a
 * fixed order of comparisons (it may be NaN, or skip them). Minimum 1 x 1.
 * Checks: src null, dst null, width or height below 1; steps are not
 * checked, and a srcStep that is not a multiple of 4 is rounded down to one
 * per row (the map reads row y at 4*floor(y*srcStep/4) bytes). dst may
 * overlap src, in place too (dstStep = srcStep): rows are converted from the
 * left, every float read before a byte lands on it. Same bytes on every
 * processor. */
MOXCC_API Status moxiToneMapLinear_32f8u_C1R(const float* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                             RoiSize roiSize);
MOXCC_API Status moxiToneMapMean_32f8u_C1R(const float* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                           RoiSize roiSize);

/* ------------------------------------------------- 12-bit pack and unpack */
/* Packed12 rows: 12-bit samples back to back, most significant bit first;
 * a pair s0, s1 takes three bytes (s0 bits 11..4; s0 bits 3..0 and s1 bits
 * 11..8; s1 bits 7..0), an odd last sample two (its bits 11..4, then bits
 * 3..0 in the high nibble, the low nibble 0). A row of w samples is
 * ceil(3w/2) bytes; the bytes after it up to the step are neither written
 * (pack) nor read (unpack). Pack ignores bits 15..12 of its samples; unpack
 * gives 0..4095 and ignores the low nibble of an odd row's last byte. Steps
 * in bytes on both sides. Minimum 1 x 1. Checks: src null, dst null, then
 * width or height below 1, then srcStep or dstStep below 1 (StatusBadStep);
 * a step smaller than a row is accepted. Same bytes on every processor. */
MOXCC_API Status moxiPack_16u12u_C1R(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiUnpack_12u16u_C1R(const uint8_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);

/* ------------------------------------------------- BT.709 gamma by table, 8u and 16u */
/* Each converted sample s becomes entry s of a constant table of its depth
 * M (255 or 65535) and direction, made from the BT.709 curves: entry i is
 * M * f(i / M) computed in double precision, rounded to single precision,
 * then to the nearest integer (ties to even), with f
 *   Fwd: 4.5 L below L = 0.018, else 1.099 L^0.45 - 0.099;
 *   Inv: V / 4.5 below V = 0.0812, else ((V + 0.099) / 1.099)^(1/0.45).
 * The inverse threshold is 0.0812: the inverse branches do not meet (16-bit
 * entry 5321 is 1182, entry 5322 is 1179), and the forward 16-bit table
 * steps from 5306 (entry 1179) to 5326 (entry 1180). 8u Fwd is the table of
 * moxiRGBToCbYCr422Gamma_8u_C3C2R. No arithmetic at run time.
 * Layouts: C3 three samples per pixel; AC4 four, the fourth neither read
 * nor written; P3 three planes sharing one step, converted plane 0, then 1,
 * then 2. The IR forms work in place on one pointer (or plane array) and
 * one step. Steps in bytes (16u rows may start on any byte). Minimum 1 x 1.
 * Checks: src null, dst null (P3: also any of the six plane pointers; IP3R
 * its three), then width or height below 1, then a step below 1
 * (StatusBadStep); a step smaller than a row is accepted. A destination
 * that overlaps its source gets the result of converting the samples one at
 * a time in the order above (rows from the first). Same bytes on every
 * processor. */
MOXCC_API Status moxiGammaFwd_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaFwd_8u_C3IR(uint8_t* srcDst, int32_t srcDstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaFwd_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaFwd_8u_AC4IR(uint8_t* srcDst, int32_t srcDstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaFwd_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3], int32_t dstStep,
                                 RoiSize roiSize);
MOXCC_API Status moxiGammaFwd_8u_IP3R(uint8_t* const srcDst[3], int32_t srcDstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaInv_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaInv_8u_C3IR(uint8_t* srcDst, int32_t srcDstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaInv_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaInv_8u_AC4IR(uint8_t* srcDst, int32_t srcDstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaInv_8u_P3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* const dst[3], int32_t dstStep,
                                 RoiSize roiSize);
MOXCC_API Status moxiGammaInv_8u_IP3R(uint8_t* const srcDst[3], int32_t srcDstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaFwd_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaFwd_16u_C3IR(uint16_t* srcDst, int32_t srcDstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaFwd_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaFwd_16u_AC4IR(uint16_t* srcDst, int32_t srcDstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaFwd_16u_P3R(const uint16_t* const src[3], int32_t srcStep, uint16_t* const dst[3], int32_t dstStep,
                                 RoiSize roiSize);
MOXCC_API Status moxiGammaFwd_16u_IP3R(uint16_t* const srcDst[3], int32_t srcDstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaInv_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaInv_16u_C3IR(uint16_t* srcDst, int32_t srcDstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaInv_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaInv_16u_AC4IR(uint16_t* srcDst, int32_t srcDstStep, RoiSize roiSize);
MOXCC_API Status moxiGammaInv_16u_P3R(const uint16_t* const src[3], int32_t srcStep, uint16_t* const dst[3], int32_t dstStep,
                                 RoiSize roiSize);
MOXCC_API Status moxiGammaInv_16u_IP3R(uint16_t* const srcDst[3], int32_t srcDstStep, RoiSize roiSize);

/* ------------------------------------------------- BT.709 gamma of floats on a range */
/* y = vMin + R f((x - vMin) / R), R = vMax - vMin in single precision, f
 * the forward or inverse curve of the table forms above (thresholds 0.018
 * and 0.0812, exponents 0.45 and 2.2222223), in single precision, each
 * operation rounded once in the caller's rounding mode (MXCSR is not
 * written by this arithmetic); with d = x - vMin and t = d / R:
 *   Fwd: t < 0.018 ? 4.5 d : R * fma(1.099, t^0.45, -0.099);
 *   Inv: t < 0.0812 ? d * 0.22222222 : R * b^2.2222223, with the base
 *        b = (t + 0.099) / 1.099 formed as one fused multiply-add
 *        d * ((1/R) * 0.9099181) + 0.09008189;
 * then + vMin. t = d * (1.0f / R) and the test in single precision for
 * GammaFwd_32f C3R, C3IR, AC4R, P3R, IP3R and GammaInv_32f C3R, C3IR (whose
 * base is fmaf(d, k, 0.09008189f), k = (1.0f / R) * 0.9099181f); in double
 * precision (t = (double)d * (1.0 / R), the threshold widened) for
 * GammaFwd_32f_AC4IR and GammaInv_32f AC4R, AC4IR, P3R, IP3R (whose base is
 * one double fused multiply-add rounded to single). A range whose single
 * reciprocal overflows (R below about 2^-128) is computed in double for
 * every export. The power is a compensated single-precision one, within a
 * few units in the last place, the same bits on every processor; the
 * branches do not meet at the thresholds. Values outside [vMin, vMax] are
 * not clamped (below vMin the linear branch continues); NaN gives NaN,
 * +-infinity +-infinity. x = vMin gives vMin.
 * C3 and planar forms shift rows by vMin with bit copies when vMin is +-0
 * (zero signs and NaN payloads kept); AC4 forms compute x - vMin and y +
 * vMin (a zero vMin turns -0 into +0 in round-to-nearest). Layouts as for
 * the table forms (AC4: the fourth sample neither read nor written; P3:
 * plane 0, then 1, then 2). Steps in bytes. Minimum 1 x 1. Checks: first
 * the range, R > 0 (StatusBadRange; also for a NaN bound, before the
 * pointers and sizes), then src null, dst null (P3: also any of the six
 * plane pointers; IP3R its three), then width or height below 1, then a
 * step below 1 (StatusBadStep). In place only through the IR forms or with
 * dst = src and the same step; other overlaps are not supported. After a
 * call the x87 exception flags are clear and the MXCSR flags are those of
 * the last power evaluation (which clears invalid, denormal, divide-by-zero,
 * overflow and underflow in the default control word) and of the arithmetic
 * after it. Same bytes on every processor. */
MOXCC_API Status moxiGammaFwd_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize,
                                     float vMin, float vMax);
MOXCC_API Status moxiGammaFwd_32f_C3IR(float* srcDst, int32_t srcDstStep, RoiSize roiSize, float vMin, float vMax);
MOXCC_API Status moxiGammaFwd_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize,
                                      float vMin, float vMax);
MOXCC_API Status moxiGammaFwd_32f_AC4IR(float* srcDst, int32_t srcDstStep, RoiSize roiSize, float vMin, float vMax);
MOXCC_API Status moxiGammaFwd_32f_P3R(const float* const src[3], int32_t srcStep, float* const dst[3], int32_t dstStep,
                                     RoiSize roiSize, float vMin, float vMax);
MOXCC_API Status moxiGammaFwd_32f_IP3R(float* const srcDst[3], int32_t srcDstStep, RoiSize roiSize, float vMin,
                                      float vMax);
MOXCC_API Status moxiGammaInv_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize,
                                     float vMin, float vMax);
MOXCC_API Status moxiGammaInv_32f_C3IR(float* srcDst, int32_t srcDstStep, RoiSize roiSize, float vMin, float vMax);
MOXCC_API Status moxiGammaInv_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RoiSize roiSize,
                                      float vMin, float vMax);
MOXCC_API Status moxiGammaInv_32f_AC4IR(float* srcDst, int32_t srcDstStep, RoiSize roiSize, float vMin, float vMax);
MOXCC_API Status moxiGammaInv_32f_P3R(const float* const src[3], int32_t srcStep, float* const dst[3], int32_t dstStep,
                                     RoiSize roiSize, float vMin, float vMax);
MOXCC_API Status moxiGammaInv_32f_IP3R(float* const srcDst[3], int32_t srcDstStep, RoiSize roiSize, float vMin,
                                      float vMax);

/* ====================================================== CIE XYZ and Lab
 *
 * Linear RGB with the BT.709 primaries and CIE XYZ relative to the D65 white
 * (Y = 1 for white), with the matrix
 *   X = 0.412453 R + 0.35758 G + 0.180423 B
 *   Y = 0.212671 R + 0.71516 G + 0.072169 B
 *   Z = 0.019334 R + 0.119193 G + 0.950227 B
 * and its inverse R = 3.240479 X - 1.53715 Y - 0.498535 Z,
 * G = -0.969256 X + 1.875991 Y + 0.041556 Z, B = 0.055648 X - 0.204043 Y +
 * 1.057311 Z, each entry the float nearest the decimal; white Xn = 0.950456,
 * Zn = 1.0887539. No transfer curve is applied or removed. Float functions
 * compute in single precision (the 64f ones in double) with fused
 * multiply-adds at fixed places, so results are exact to the bit and follow
 * the calling thread's SIMD rounding mode; integer results from floats are
 * rounded in that mode (to nearest even by default) where a comment says
 * "rounded" and truncated where it says "truncated". 16s samples are offset
 * binary: s stands for s + 32768 on the 0..65535 scale.
 *
 * Checks of every interleaved function: src null, dst null, width below 1,
 * height below 1. Minimum 1 x 1; always StatusOk once the checks pass. Steps
 * are not checked; the 16u, 16s and 32f XYZ functions use each byte step
 * floored to whole samples (a 16-bit step of 7 bytes acts as 6, -3 as -4; a
 * float step of 13 as 12), the others take their byte steps as they are. In
 * place (src == dst, the same step) works for every function here; partly
 * overlapping buffers are converted in the documented order (see each
 * comment). In AC4 layouts the fourth source sample is never read into a
 * result. Same bytes on every processor unless a comment names the VBMI
 * answer. */

/* ------------------------------------------------- RGB to XYZ */
/* R, G, B (C3, or AC4 with a fourth sample) to X, Y, Z with the matrix above,
 * on the scale of the type.
 * 8u: depends on the VBMI answer. Yes: every pixel X, Y, Z =
 * (weights * 65536 truncated, R + G + B) >> 16, Z limited to 255 (the Y
 * weights sum to 65534: white gives 242, 254, 255); AC4 writes the fourth
 * byte as 0. No: the first 8*floor(w/8) (C3) or 4*floor(w/4) (AC4) pixels of
 * a row with weights * 32768 rounded, >> 15, limited to 255 (white 242, 255,
 * 255), the rest as with VBMI; AC4 leaves the fourth byte as it was. The two
 * forms differ by one in Y or Z for about 0.4% of colours.
 * 16u: truncated and limited to 65535 (white 62288, 65535, 65535); AC4
 * leaves the fourth word. 16s: rounded half up and limited, offset binary;
 * AC4 writes the fourth word as 0 (the word 0, not -32768).
 * 32f: X and Y as computed (any value passes, NaN included); Z limited to
 * 0..1, a NaN or -0 giving +0. Y of the last w mod 4 pixels of a row is
 * summed in another order and can differ from the other pixels' in the last
 * bit. AC4 leaves the fourth float.
 * Rows that overlap other than in place are converted in blocks of 4 pixels
 * (8u C3 without VBMI: 8; 8u with VBMI: 16) each read before it is written;
 * 16s converts an image whose source and destination overlap pixel by
 * pixel, row by row. */
MOXCC_API Status moxiRGBToXYZ_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToXYZ_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiRGBToXYZ_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiRGBToXYZ_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToXYZ_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiRGBToXYZ_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToXYZ_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiRGBToXYZ_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);

/* ------------------------------------------------- XYZ to RGB */
/* X, Y, Z (C3, or AC4 with a fourth sample) to R, G, B with the inverse
 * matrix, limited to the type's range.
 * 8u: (weights * 65536 truncated, X + Y + Z) >> 16 (rounded down), limited to
 * 0..255 (white 255, 241, 231). 16u: rounded half up (the Z term of B and the
 * sum in double precision), limited. 16s: rounded half up, limited, offset
 * binary. The 8u, 16u and 16s AC4 functions write the fourth sample as 0.
 * An image whose source and destination overlap is converted pixel by pixel,
 * row by row, each pixel read before it is written.
 * 32f: each result limited to 0..1: below 0 gives +0, above 1 gives 1, a NaN
 * and -0 stay; AC4 leaves the fourth float; every pixel alone, in order. */
MOXCC_API Status moxiXYZToRGB_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiXYZToRGB_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiXYZToRGB_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiXYZToRGB_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiXYZToRGB_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiXYZToRGB_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiXYZToRGB_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiXYZToRGB_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);

/* ------------------------------------------------- RGB to LUV */
/* R, G, B (RGBToLUV; C3, or AC4 whose fourth sample is ignored) or B, G, R
 * (BGRToLUV, C3) to L, u, v (CIE 1976, D65 white u'n = 0.197839, v'n =
 * 0.468342) through X, Y, Z of the matrix above. L = 116 cbrt(Y) - 16 above
 * Y = 0.008856, else 903.3 Y; the cube root is a table start and a series
 * (order 4 for 8u, 6 for 16-bit, 8 for 32f), 1/(X + 15 Y + 3 Z) the
 * processor's reciprocal estimate with one Newton step: codes within the
 * estimate's error of a rounding boundary can differ by one between processor
 * designs (on one processor every code path gives the same bytes).
 * Encodings: 8u L 2.55 L, u (u + 134) 255/354, v (v + 140) 255/262, rounded;
 * 16u 655.35 L, (u + 134) 65535/354, (v + 140) 65535/262 + 0.5, converted as
 * below and limited to 0..65535; 16s the 16u code - 32768; 32f L, u, v as
 * computed (black: 0, -0, -0).
 * Columns: the first 8 floor(w/8) pixels of a row (8u C3, 32f C3) or
 * 4 floor(w/4) (16-bit, 32f AC4) take the group forms, the rest the remainder
 * forms, which round products in other places (last bit; 8u codes can differ
 * by one); 8u AC4 takes the remainder forms on every pixel. 16-bit codes:
 * groups truncate L, round u and v; remainders round L, u and v, but the 16u
 * AC4 remainder truncates all three (white: L 65534 in groups and the AC4
 * remainder, 65535 in the C3 remainder).
 * 32f samples outside 0..1 are converted by the same arithmetic, the cube
 * root's table entry clamped to the table: a C3 group adds 3 to a
 * denominator at or below 0, an AC4 group to one of 0, a remainder pixel
 * with Z = 0 takes u' = v' = 0; every NaN result is stored as 0x7FC00000.
 * Steps: the 16u and 16s functions floor each byte step to whole samples
 * (13 acts as 12, -13 as -14); 8u and 32f take their byte steps as they are
 * (a 32f step of 13 bytes places row y at 13 y bytes). AC4 leaves the
 * fourth destination sample as it was. In place works; rows that overlap
 * other than in place are converted group by group, each group read before
 * it is written, then the remainder pixel by pixel. */
MOXCC_API Status moxiRGBToLUV_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiBGRToLUV_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiRGBToLUV_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToLUV_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToLUV_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiRGBToLUV_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToLUV_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiRGBToLUV_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiBGRToLUV_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToLUV_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                       RoiSize roiSize);

/* ------------------------------------------------- LUV to RGB */
/* L, u, v (C3, or AC4 whose fourth sample is ignored) to R, G, B
 * (LUVToRGB) or B, G, R (LUVToBGR, C3), the inverse of the encodings above,
 * through Y = ((L + 16)/116)^3 (L/903.3 below L = 7.9996247), u', v' and
 * the inverse matrix. Nothing is clamped before the store.
 * Columns: the first 8 floor(w/8) pixels of a row (8u C3, 32f C3) or
 * 4 floor(w/4) (8u AC4, 16-bit) take the group forms, which use the
 * processor's reciprocal estimate (refined by one Newton step but for 8u:
 * results near a rounding boundary can differ by one between processor
 * designs); the rest, and every pixel of moxiLUVToRGB_32f_AC4R, the
 * remainder forms, which divide.
 * Groups: 32f stores R, G, B unclamped, an L at or below 9e-5 taking
 * + 9e-5 (L = 0 gives about 1e-7); 8u an L code of 0 gives black, C3
 * rounds 255 R, AC4 truncates; 16-bit an L code of 0 acts as 9e-5, results
 * truncated and limited to 0..65535 (16s - 32768).
 * Remainders: 32f gives black for an L below 9e-5 (or NaN) and limits R, G,
 * B to 0..1, a NaN staying NaN; integers give black for an L code of 0 and
 * round half up (+ 0.5, truncated), limited. Every 32f NaN result is stored
 * as 0x7FC00000.
 * Steps: 16u, 16s and moxiLUVToRGB_32f_AC4R floor each byte step to whole
 * samples; 8u and the 32f C3 functions take their byte steps as they are.
 * AC4 leaves the fourth destination sample as it was. In place works; rows
 * that overlap other than in place are converted group by group, then the
 * remainder pixel by pixel. */
MOXCC_API Status moxiLUVToRGB_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiLUVToBGR_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiLUVToRGB_8u_AC4R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiLUVToRGB_16u_C3R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiLUVToRGB_16u_AC4R(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiLUVToRGB_16s_C3R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiLUVToRGB_16s_AC4R(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,
                                       RoiSize roiSize);
MOXCC_API Status moxiLUVToRGB_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiLUVToBGR_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiLUVToRGB_32f_AC4R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                       RoiSize roiSize);

/* ------------------------------------------------- RGB to Lab */
/* R, G, B (RGBToLab) or B, G, R (BGRToLab), C3, to L, a, b (C3) against the
 * D65 white: x = X/Xn, y = Y, z = Z/Zn; f(v) = cbrt(v) above 0.008856 (by a
 * table start value and a binomial series, no library call), 7.787 v + 16/116
 * at or below; L = 116 f(y) - 16 above the threshold, 903.3 y at or below
 * (not 116 f(y) - 16 there); a = 500 (f(x) - f(y)), b = 200 (f(y) - f(z)).
 * Steps in bytes, as they are.
 * 32f: L nominally 0..100; x, y and z limited to at most 1 (white and (2, 2, 2)
 * give 100, 0, 0), with no lower bound (negative values take the linear
 * segment). Every pixel alike.
 * 8u: L * 2.55, a + 128, b + 128, rounded and limited to 0..255 (white 255,
 * 128, 128). The last w mod 8 pixels of a row sum Y and Z in another order
 * and can differ by one from the other pixels' results (89 colours).
 * 8u16u: B, G, R bytes to L * 655.35, (a + 128) * 255, (b + 128) * 255,
 * rounded, limited to 0..65535 (white 65535, 32640, 32640); the last w mod 4
 * pixels of a row differ likewise. Rows that overlap other than in place are
 * converted in blocks of 8 (8u16u: 4) pixels, each read before it is
 * written. */
MOXCC_API Status moxiBGRToLab_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiBGRToLab_8u16u_C3R(const uint8_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep,
                                        RoiSize roiSize);
MOXCC_API Status moxiBGRToLab_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiRGBToLab_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiRGBToLab_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);

/* ------------------------------------------------- Lab to RGB */
/* L, a, b (C3) to R, G, B (LabToRGB) or B, G, R (LabToBGR), C3: fY = (L + 16)
 * / 116, fX = fY + a/500, fZ = fY - b/200, X = Xn fX^3, Y = fY^3, Z = Zn fZ^3
 * (always cubed: no linear segment, so L = 0 gives about 0.0026 per channel),
 * then the inverse matrix. Steps in bytes, as they are.
 * 32f: R, G, B as computed, not limited. fX and fZ are formed in one step or
 * with the product rounded first: the first 8*floor(w/8) pixels of a row round
 * a/500 first; the last w mod 8 round both products first when those pixels'
 * source and destination lie apart, and take both in one step when they
 * overlap (in place), so results can differ in the last bit by column and by
 * buffer placement.
 * 8u: L * 100/255, a - 128, b - 128 in; results rounded, limited to 0..255.
 * 16u8u: 16-bit L * 100/65535, a / 255 - 128, b / 255 - 128 in; B, G, R bytes
 * out, rounded, limited; the last w mod 4 pixels of a row round b/200 first
 * and can differ by one. Rows that overlap other than in place are converted
 * in blocks of 8 (16u8u: 4) pixels, each read before it is written, and the
 * rest pixel by pixel. */
MOXCC_API Status moxiLabToBGR_16u8u_C3R(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        RoiSize roiSize);
MOXCC_API Status moxiLabToBGR_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiLabToBGR_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);
MOXCC_API Status moxiLabToRGB_32f_C3R(const float* src, int32_t srcStep, float* dst, int32_t dstStep,
                                      RoiSize roiSize);
MOXCC_API Status moxiLabToRGB_8u_C3R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                     RoiSize roiSize);

/* ------------------------------------------------- Planar Lab */
/* Planes R, G, B (src[0..2]) to planes L, a, b (dst[0..2]) or back, each plane
 * with its own byte step (srcStep[3], dstStep[3]; 64-bit steps and a
 * RoiSize64 in the _L functions). Checks: P3R only: srcStep or dstStep null;
 * then src null, dst null, src[0..2] null, srcStep null, dst[0..2] null,
 * dstStep null (all StatusNullPointer); width below 1, height below 1
 * (StatusBadSize). A destination plane may be its source plane (in place);
 * planes must not overlap otherwise.
 * 32f: the formulas of the interleaved functions. RGBToLab gives the bytes of
 * moxiRGBToLab_32f_C3R on the same pixels; LabToRGB forms fX and fZ in one
 * step on every pixel. LabToRGB converts an image whose six steps all equal
 * width * 4 as one row (the same results).
 * 64f: in double precision with the float constants converted exactly and a
 * cube root accurate to about one unit in the last place; no limits (2, 2, 2
 * gives L 130.15); the last pixel of a row of odd width forms z's cube root
 * with one rounding fewer. LabToRGB_64f merges contiguous planes as 32f
 * does. */
MOXCC_API Status moxiLabToRGB_32f_P3R(const float* const src[3], const int32_t srcStep[3], float* const dst[3],
                                      const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiLabToRGB_32f_P3R_L(const float* const src[3], const int64_t srcStep[3], float* const dst[3],
                                        const int64_t dstStep[3], RoiSize64 roiSize);
MOXCC_API Status moxiLabToRGB_64f_P3R(const double* const src[3], const int32_t srcStep[3], double* const dst[3],
                                      const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiLabToRGB_64f_P3R_L(const double* const src[3], const int64_t srcStep[3],
                                        double* const dst[3], const int64_t dstStep[3], RoiSize64 roiSize);
MOXCC_API Status moxiRGBToLab_32f_P3R(const float* const src[3], const int32_t srcStep[3], float* const dst[3],
                                      const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToLab_32f_P3R_L(const float* const src[3], const int64_t srcStep[3], float* const dst[3],
                                        const int64_t dstStep[3], RoiSize64 roiSize);
MOXCC_API Status moxiRGBToLab_64f_P3R(const double* const src[3], const int32_t srcStep[3], double* const dst[3],
                                      const int32_t dstStep[3], RoiSize roiSize);
MOXCC_API Status moxiRGBToLab_64f_P3R_L(const double* const src[3], const int64_t srcStep[3],
                                        double* const dst[3], const int64_t dstStep[3], RoiSize64 roiSize);

/* ------------------------------------------------- YCoCg */
/* Interleaved pixels to and from three planes Y, Co, Cg (dst[3] or src[3] in
 * that order, one step for the three planes; every plane full size). Steps
 * are byte distances used as they are, for every sample type: 16-bit and
 * 32-bit samples may lie on any byte. BGR/SBGR pixels are B, G, R; RGB
 * pixels R, G, B. C4: the fourth source element is never read into a result;
 * the fourth destination element of every written pixel is `alpha`. Checks:
 * the plane array null, the pixel pointer null, a plane pointer null
 * (StatusNullPointer, whatever the size); then, for the functions marked
 * "size test", width below 1, height below 1 (StatusBadSize). The others
 * return StatusOk for a width or height below 1 (negative ones too) and
 * write nothing. Every pixel takes the same form; same bytes on every
 * processor.
 * Plain form (>> an arithmetic shift, a floor): Y = (R + 2G + B + 2) >> 2,
 * Co = (R - B + 1) >> 1, Cg = (2G - R - B + 2) >> 2; back R = Y + Co - Cg,
 * G = Y + Cg, B = Y - Co - Cg. It does not always restore its input.
 * Reversible form (lifting, no rounding terms): Co = R - B, t = B + (Co >> 1),
 * Cg = G - t, Y = t + (Cg >> 1); back t = Y - (Cg >> 1), G = t + Cg,
 * B = t - (Co >> 1), R = B + Co. */

/* Plain, 8-bit BGR <-> int16 planes. Forward (size test): Y 0..255, Co and Cg
 * -127..128, exact. Inverse (no size test): each sum wrapped to int16, then
 * clamped to 0..255 (planes 32767, 1, 0 give B, G, R = 255, 255, 0). */
MOXCC_API Status moxiBGRToYCoCg_8u16s_C3P3R(const uint8_t* src, int32_t srcStep, int16_t* const dst[3],
                                            int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiBGRToYCoCg_8u16s_C4P3R(const uint8_t* src, int32_t srcStep, int16_t* const dst[3],
                                            int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCoCgToBGR_16s8u_P3C3R(const int16_t* const src[3], int32_t srcStep, uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCoCgToBGR_16s8u_P3C4R(const int16_t* const src[3], int32_t srcStep, uint8_t* dst,
                                            int32_t dstStep, RoiSize roiSize, uint8_t alpha);

/* Plain, 8-bit RGB <-> 8-bit planes whose Co and Cg carry an offset of 128:
 * Co' = min(Co + 128, 255), Cg' = min(Cg + 128, 255) (1..255; +128 is stored
 * as 255, so RGB 255, 0, 0 comes back as 255, 0, 1). Back, in 32-bit sums:
 * R = clamp(Y + Co' - Cg'), G = clamp(Y + Cg' - 128),
 * B = clamp(Y - Co' - Cg' + 256), each clamped to 0..255. Forward: size test;
 * inverse: none. */
MOXCC_API Status moxiRGBToYCoCg_8u_C3P3R(const uint8_t* src, int32_t srcStep, uint8_t* const dst[3],
                                         int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCoCgToRGB_8u_P3C3R(const uint8_t* const src[3], int32_t srcStep, uint8_t* dst,
                                         int32_t dstStep, RoiSize roiSize);

/* Plain, int16 BGR (SBGR, any int16 value) <-> int32 or int16 planes.
 * 16s32s: exact; Y -32768..32767, Co and Cg -32767..32768. 16s: the same
 * values in int16 planes, except that +32768 (Co for R = 32767 with
 * B = -32768, Cg for G = 32767 with R = B = -32768) is stored as 32767.
 * Inverses: each sum's low 16 bits, never saturated (16s planes 32767, 1, 0
 * give 32766, 32767, -32768; int32 planes 65536, 0, 0 give 0, 0, 0).
 * Size test: all but moxiSBGRToYCoCg_16s32s_C4P3R and
 * moxiYCoCgToSBGR_16s_P3C3R. The 32-bit-plane functions write a row with
 * non-temporal stores when the pixel row and the three plane rows start on
 * 16-byte boundaries and the width is a multiple of 8, and then end with a
 * store fence (the same bytes either way). */
MOXCC_API Status moxiSBGRToYCoCg_16s32s_C3P3R(const int16_t* src, int32_t srcStep, int32_t* const dst[3],
                                              int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiSBGRToYCoCg_16s32s_C4P3R(const int16_t* src, int32_t srcStep, int32_t* const dst[3],
                                              int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiSBGRToYCoCg_16s_C3P3R(const int16_t* src, int32_t srcStep, int16_t* const dst[3],
                                           int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiSBGRToYCoCg_16s_C4P3R(const int16_t* src, int32_t srcStep, int16_t* const dst[3],
                                           int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCoCgToSBGR_16s_P3C3R(const int16_t* const src[3], int32_t srcStep, int16_t* dst,
                                           int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCoCgToSBGR_16s_P3C4R(const int16_t* const src[3], int32_t srcStep, int16_t* dst,
                                           int32_t dstStep, RoiSize roiSize, int16_t alpha);
MOXCC_API Status moxiYCoCgToSBGR_32s16s_P3C3R(const int32_t* const src[3], int32_t srcStep, int16_t* dst,
                                              int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCoCgToSBGR_32s16s_P3C4R(const int32_t* const src[3], int32_t srcStep, int16_t* dst,
                                              int32_t dstStep, RoiSize roiSize, int16_t alpha);

/* Reversible, 8-bit BGR <-> int16 planes. Forward (size test): Y 0..255, Co
 * and Cg -255..255; the inverse restores every pixel exactly. Inverse (no
 * size test): each lifting step saturated to -32768..32767, then B, G, R
 * clamped to 0..255 (planes 300, 0, 0 give 255, 255, 255; 32767, 0, -2 give
 * 255, 255, 255); planes whose steps stay in int16, every plane the forward
 * makes among them, take the steps exactly. */
MOXCC_API Status moxiBGRToYCoCg_Rev_8u16s_C3P3R(const uint8_t* src, int32_t srcStep, int16_t* const dst[3],
                                                int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiBGRToYCoCg_Rev_8u16s_C4P3R(const uint8_t* src, int32_t srcStep, int16_t* const dst[3],
                                                int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCoCgToBGR_Rev_16s8u_P3C3R(const int16_t* const src[3], int32_t srcStep, uint8_t* dst,
                                                int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCoCgToBGR_Rev_16s8u_P3C4R(const int16_t* const src[3], int32_t srcStep, uint8_t* dst,
                                                int32_t dstStep, RoiSize roiSize, uint8_t alpha);

/* Reversible, int16 BGR <-> int32 or int16 planes. 16s32s: exact (Y
 * -32768..32767, Co and Cg -65535..65535); the 32s16s inverse works in 32-bit
 * wrapping arithmetic, the shifts on the full samples, and stores the low 16
 * bits (planes 0, 0, 65536 give -32768, -32768, -32768); it restores every
 * int16 pixel. 16s: every step wrapped to int16 (the shifts on the wrapped Co
 * and Cg), a one-to-one map of int16 pixels onto int16 plane triples that the
 * 16s inverse undoes exactly. Size test: moxiSBGRToYCoCg_Rev_16s32s_C3P3R
 * only. The 32-bit-plane functions stream rows as the plain ones do, with one
 * store fence. */
MOXCC_API Status moxiSBGRToYCoCg_Rev_16s32s_C3P3R(const int16_t* src, int32_t srcStep, int32_t* const dst[3],
                                                  int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiSBGRToYCoCg_Rev_16s32s_C4P3R(const int16_t* src, int32_t srcStep, int32_t* const dst[3],
                                                  int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiSBGRToYCoCg_Rev_16s_C3P3R(const int16_t* src, int32_t srcStep, int16_t* const dst[3],
                                               int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiSBGRToYCoCg_Rev_16s_C4P3R(const int16_t* src, int32_t srcStep, int16_t* const dst[3],
                                               int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCoCgToSBGR_Rev_16s_P3C3R(const int16_t* const src[3], int32_t srcStep, int16_t* dst,
                                               int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCoCgToSBGR_Rev_16s_P3C4R(const int16_t* const src[3], int32_t srcStep, int16_t* dst,
                                               int32_t dstStep, RoiSize roiSize, int16_t alpha);
MOXCC_API Status moxiYCoCgToSBGR_Rev_32s16s_P3C3R(const int32_t* const src[3], int32_t srcStep, int16_t* dst,
                                                  int32_t dstStep, RoiSize roiSize);
MOXCC_API Status moxiYCoCgToSBGR_Rev_32s16s_P3C4R(const int32_t* const src[3], int32_t srcStep, int16_t* dst,
                                                  int32_t dstStep, RoiSize roiSize, int16_t alpha);

#ifdef __cplusplus
}
#endif

#endif /* MOXCC_H */
