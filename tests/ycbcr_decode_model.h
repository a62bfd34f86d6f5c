// A model of every 8-bit YCbCr decoder export, written from the decoders'
// documented rules (which form each column takes, which chroma each pixel
// takes, what is left unwritten), independently of the library's plan
// table. It runs on the arguments of an export's call (moxtest::Call) and
// writes what the export must write; the family harness holds the base
// driver, and through it every code path, to it.
#pragma once

#include <cstdint>
#include <functional>

#include "moxcc.h"
#include "support/family_harness.h"
#include "ycbcr_decode/decode_sets.h"

namespace ycbcrtest {

using moxcc::ycbcr_decode::Rgb8;
using FormFn = Rgb8 (*)(int32_t, int32_t, int32_t);

// Where an export's source samples lie.
enum class In {
    kPlanes444,  // Y, Cb, Cr planes, one step
    kPixels3,    // Y Cb Cr pixels
    kPixels4,    // Y Cb Cr x pixels
    kSemi420,    // Y plane, chroma pairs (h / 2 rows of 2 (w / 2) bytes)
    kPlanes420,  // Y plane, chroma planes of w / 2 x h / 2, a step each
    kPlanes411,  // chroma planes of w / 4 x h, a step each
    kPlanes422,  // chroma planes of w / 2 x h, a step each
    kPackedYC,   // Y0 C Y1 C pairs, 2 w bytes a row
    kPackedCY,   // C Y0 C Y1 pairs
};
enum class Out { kC3, kC4, kAC4, kP3 };

// How a pixel gets its chroma beyond the plain rule of its layout.
enum class Chroma {
    kPlain,
    kFiltered,     // odd pixels: rounded mean with the next pair, the last pair its own
    kOddPrevious,  // packed odd last pixel: its half group's byte and the last pair's other byte
    kOddOwn,       // packed odd last pixel: its half group's byte as both
};

struct DecodeModel {
    In in;
    bool crFirst;  // chroma stored Cr first (YCrCb)
    Out out;
    bool bgr;
    Chroma chroma;
    // The form of column x at width w; nullptr: the column is not written.
    std::function<FormFn(int x, int w)> formAt;
};

inline bool Is420(In in) { return in == In::kSemi420 || in == In::kPlanes420; }

struct Samples {
    int y, c1, c2;  // chroma in the layout's order
};

// The samples of pixel x of row r as the layouts and chroma rules state them.
inline Samples SamplesOf(const DecodeModel& m, const moxtest::Call<>& c, int r, int x) {
    const int w = c.w();
    const auto at = [&](int plane, int row, int64_t byte) {
        return int(c.src[plane][int64_t{row} * c.srcStepsL[plane] + byte]);
    };
    switch (m.in) {
        case In::kPlanes444: return {at(0, r, x), at(1, r, x), at(2, r, x)};
        case In::kPixels3: return {at(0, r, 3 * x), at(0, r, 3 * x + 1), at(0, r, 3 * x + 2)};
        case In::kPixels4: return {at(0, r, 4 * x), at(0, r, 4 * x + 1), at(0, r, 4 * x + 2)};
        case In::kSemi420: return {at(0, r, x), at(1, r / 2, 2 * (x / 2)), at(1, r / 2, 2 * (x / 2) + 1)};
        case In::kPlanes420: {
            const int j = x / 2, p = w / 2;
            if (m.chroma == Chroma::kFiltered && (x & 1) && j < p - 1) {
                return {at(0, r, x), (at(1, r / 2, j) + at(1, r / 2, j + 1) + 1) / 2,
                        (at(2, r / 2, j) + at(2, r / 2, j + 1) + 1) / 2};
            }
            return {at(0, r, x), at(1, r / 2, j), at(2, r / 2, j)};
        }
        case In::kPlanes411: {
            const int k = std::min(x / 4, w / 4 - 1);  // the remainder takes the last group's
            return {at(0, r, x), at(1, r, k), at(2, r, k)};
        }
        case In::kPlanes422: return {at(0, r, x), at(1, r, x / 2), at(2, r, x / 2)};
        case In::kPackedYC:
        case In::kPackedCY: {
            const bool cy = m.in == In::kPackedCY;
            const int y = at(0, r, 2 * x + (cy ? 1 : 0));
            if ((w & 1) && x == w - 1) {
                const int own = at(0, r, 2 * x + (cy ? 0 : 1));
                if (m.chroma == Chroma::kOddOwn || w == 1) return {y, own, own};
                return {y, own, at(0, r, 4 * ((w - 3) / 2) + (cy ? 2 : 3))};
            }
            const int64_t pair = 4 * (x / 2);
            return {y, at(0, r, pair + (cy ? 0 : 1)), at(0, r, pair + (cy ? 2 : 3))};
        }
    }
    return {};
}

inline void PutPixel(const DecodeModel& m, const moxtest::Call<>& c, int r, int x, Rgb8 v, uint8_t alpha) {
    const uint8_t first = m.bgr ? v.b : v.r, third = m.bgr ? v.r : v.b;
    const auto row = [&](int plane) { return c.dst[plane] + int64_t{r} * c.dstStepsL[plane]; };
    switch (m.out) {
        case Out::kC3: {
            uint8_t* p = row(0) + 3 * int64_t{x};
            p[0] = first, p[1] = v.g, p[2] = third;
            break;
        }
        case Out::kC4:
        case Out::kAC4: {
            uint8_t* p = row(0) + 4 * int64_t{x};
            p[0] = first, p[1] = v.g, p[2] = third;
            if (m.out == Out::kC4) p[3] = alpha;
            break;
        }
        case Out::kP3: row(0)[x] = v.r, row(1)[x] = v.g, row(2)[x] = v.b; break;
    }
}

// Writes what the export writes for the call and returns its status: a
// 4:2:0 decoder converts the even part of the region and warns of an odd
// size; a column whose form is null is left.
inline Status Model(const DecodeModel& m, const moxtest::Call<>& c, uint8_t alpha) {
    const int w = c.w(), h = c.h();
    const bool blocks = Is420(m.in);
    const int rows = blocks ? h / 2 * 2 : h, cols = blocks ? w / 2 * 2 : w;
    for (int r = 0; r < rows; ++r) {
        for (int x = 0; x < cols; ++x) {
            const FormFn form = m.formAt(x, w);
            if (!form) continue;
            const Samples s = SamplesOf(m, c, r, x);
            PutPixel(m, c, r, x, form(s.y, m.crFirst ? s.c2 : s.c1, m.crFirst ? s.c1 : s.c2), alpha);
        }
    }
    return blocks && (w % 2 || h % 2) ? StatusOddSize : StatusOk;
}

}  // namespace ycbcrtest
