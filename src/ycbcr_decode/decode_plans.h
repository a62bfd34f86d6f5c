// The 8-bit YCbCr decoders as data: for every export, where its samples lie
// (the source layout), where its bytes go (the destination layout), and
// which columns of a row take which integer form of decode_sets.h (its runs,
// then the rule of its last pixels). Base and vector kernels are generated
// from this one table, so each pixel gets the same form on every code path;
// tests hold their own model of the same rules.
//
// A row is converted run by run: run i covers columns [end of run i-1,
// end_i(w)) with form_i, every pixel from its own Y and the chroma of its
// pair, group or block. The end rule then converts the pixels the runs leave
// (the odd last pixel of packed 4:2:2, the 4:1:1 remainder, the last pair of
// the filtered decoder) with scalar code shared by every path. A 4:2:0
// decoder converts the rows of each row pair with the same chroma row, and
// only the even part of the region.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/kernel_sets.h"
#include "common/plane.h"
#include "common/streaming.h"
#include "frame/isa.h"
#include "ycbcr_decode/decode_sets.h"

namespace moxcc::ycbcr_decode {

// ------------------------------------------------------------- layouts

// Where a source row keeps its samples. C1 and C2 are the two chroma samples
// in the layout's order (planes 1 and 2, the bytes of a pair); `c1IsCr`
// says which is Cr.
enum class Source : uint8_t {
    kPlanes444,    // planes Y, C1, C2; one chroma sample per pixel
    kPixels3,      // Y C1 C2 per pixel
    kPixels4,      // Y C1 C2 x per pixel; the fourth byte is never read
    kPlanes422,    // planes; one chroma sample per pixel pair (4:2:2, and 4:2:0 by row pairs)
    kPlanes411,    // planes; one chroma sample per group of four pixels
    kSemiPlanar,   // a luma plane and chroma pairs C1 C2, one per pixel pair (4:2:0)
    kPackedYC,     // Y0 C1 Y1 C2 per pixel pair
    kPackedCY,     // C1 Y0 C2 Y1 per pixel pair
    kFiltered420,  // 4:2:0 planes; odd pixels take the rounded mean of their pair's and the next pair's chroma
};

// Where a destination row puts R, G and B.
enum class Sink : uint8_t {
    kC3,   // three bytes per pixel
    kC4,   // four bytes per pixel, the fourth the alpha value
    kAC4,  // four bytes per pixel, the fourth left as it is
    kP3,   // planes R, G, B
};

// One integer form, narrow or wide.
struct Form {
    bool wide;
    NarrowForm narrow;
    WideForm widef;
};
constexpr Form Narrow(const NarrowForm& f) { return {false, f, {}}; }
constexpr Form Wide(const WideForm& f) { return {true, {}, f}; }

// The pixels the runs leave to the end rule.
enum class End : uint8_t {
    kNone,
    // Packed 4:2:2 of odd width: pixel w - 1 from its half group (its Y and
    // the layout's first chroma byte C1) and C2 of the last complete pair,
    // pair (w - 3) / 2; at width 1 the C1 byte serves as both.
    kOddPreviousPair,
    // Packed 4:2:2 of odd width: pixel w - 1 with its C1 byte as both chroma.
    kOddOwnByte,
    // 4:1:1: the w mod 4 pixels after the last group with that group's chroma.
    kGroupRemainder,
    // Filtered 4:2:0: the last pair of both rows with its own chroma.
    kFilterLastPair,
};

struct Run {
    Form form;
    int (*end)(int w);  // the first column after the run
};

struct Plan {
    Source src;
    bool c1IsCr;
    int rows;  // 1, or 2 for a 4:2:0 row pair sharing one chroma row
    Sink dst;
    bool bgr;  // B, G, R order (else R, G, B)
    int runCount;
    Run runs[3];
    End end;
    Form endForm;
    // A destination far larger than the caches may be written by
    // non-temporal stores. The plain 4:2:0 decoders (schemes A to D) always
    // store through the caches, as they are documented to.
    bool streams = true;
};

// ------------------------------------------------------------ the splits
// The first column after a run, from the width; each named after the rule.

namespace {

constexpr int Nothing(int) { return 0; }
constexpr int Whole(int w) { return w; }
constexpr int EvenPart(int w) { return w & ~1; }
constexpr int Multiple4(int w) { return w & ~3; }
constexpr int Multiple8(int w) { return w & ~7; }
constexpr int Multiple16(int w) { return w & ~15; }
constexpr int Multiple32(int w) { return w & ~31; }

// moxiYCbCrToRGB_8u_C3R: with w & 4 clear, x < w & ~3; with w & 4 set, x <
// (w & ~15) + 4 (blocks of 16, then one of 4 where the others take 8).
constexpr int C3Body(int w) { return (w & 4) ? (w & ~15) + 4 : w & ~3; }

// 4:2:0 block columns j of P = w / 2 blocks, as pixel columns 2 j.
// Scheme A: 16 floor(P / 16) blocks, then 8 more when P mod 16 >= 8.
constexpr int SchemeABody(int w) { return 2 * (w / 2 / 16 * 16); }
constexpr int SchemeAMiddle(int w) { return 2 * (w / 2 / 8 * 8); }
// Scheme B: 16 floor(P / 16) blocks. Scheme D: 4 floor(P / 4) blocks.
constexpr int SchemeBBody(int w) { return 2 * (w / 2 / 16 * 16); }
constexpr int SchemeDBody(int w) { return 2 * (w / 2 / 4 * 4); }

// The filtered decoder: blocks 0 .. K - 1 with K = (P - 1) & ~7 take the
// narrow form (no block when P <= 8), blocks K .. P - 2 the wide form, and
// block P - 1 its own chroma (the end rule).
constexpr int FilterNarrow(int w) { return w / 2 >= 1 ? 2 * ((w / 2 - 1) & ~7) : 0; }
constexpr int FilterWide(int w) { return w / 2 >= 1 ? 2 * (w / 2 - 1) : 0; }

}  // namespace

// --------------------------------------------------------------- exports
// One decoder per export, in the order of kPlans below.
enum class Decoder : uint8_t {
    // YCbCr 4:4:4
    kYCbCrToBGR_709CSC_8u_P3C3R,
    kYCbCrToBGR_709CSC_8u_P3C4R,
    kYCbCrToBGR_8u_P3C3R,
    kYCbCrToBGR_8u_P3C4R,
    kYCbCrToRGB_8u_AC4R,
    kYCbCrToRGB_8u_C3R,
    kYCbCrToRGB_8u_P3C3R,
    kYCbCrToRGB_8u_P3C4R,
    kYCbCrToRGB_8u_P3R,
    // YCbCr and YCrCb 4:2:0
    kYCbCr420ToBGR_8u_P2C3R,
    kYCbCr420ToRGB_8u_P2C3R,
    kYCrCb420ToBGR_8u_P2C3R,
    kYCrCb420ToRGB_8u_P2C3R,
    kYCbCr420ToBGR_8u_P2C4R,
    kYCbCr420ToRGB_8u_P2C4R,
    kYCrCb420ToBGR_8u_P2C4R,
    kYCrCb420ToRGB_8u_P2C4R,
    kYCbCr420ToBGR_8u_P3C3R,
    kYCbCr420ToRGB_8u_P3C3R,
    kYCbCr420ToBGR_8u_P3C4R,
    kYCrCb420ToRGB_8u_P3C4R,
    kYCbCr420ToBGR_709CSC_8u_P3C3R,
    kYCbCr420ToBGR_709HDTV_8u_P3C4R,
    kYCrCb420ToBGR_Filter_8u_P3C4R,
    // YCbCr 4:1:1
    kYCbCr411ToBGR_8u_P3C3R,
    kYCbCr411ToBGR_8u_P3C4R,
    // packed 4:2:2
    kYCbCr422ToBGR_8u_C2C3R,
    kYCbCr422ToRGB_8u_C2C3R,
    kYCrCb422ToBGR_8u_C2C3R,
    kYCrCb422ToRGB_8u_C2C3R,
    kCbYCr422ToRGB_8u_C2C3R,
    kCbYCr422ToBGR_709HDTV_8u_C2C3R,
    kYCbCr422ToBGR_8u_C2C4R,
    kYCbCr422ToRGB_8u_C2C4R,
    kYCrCb422ToBGR_8u_C2C4R,
    kYCrCb422ToRGB_8u_C2C4R,
    kCbYCr422ToBGR_8u_C2C4R,
    kCbYCr422ToBGR_709HDTV_8u_C2C4R,
    // 4:2:2 with a planar side
    kYCbCr422ToBGR_8u_P3C3R,
    kYCbCr422ToRGB_8u_P3C3R,
    kYCbCr422ToRGB_8u_C2P3R,
    kYCrCb422ToRGB_8u_C2P3R,
    kCount
};
inline constexpr int kDecoderCount = static_cast<int>(Decoder::kCount);

namespace {

using enum Source;
using enum Sink;

// A plan of one row: runs, no end rule.
constexpr Plan Rows(Source s, bool c1IsCr, Sink d, bool bgr, Run r0, Run r1 = {}, Run r2 = {}) {
    return {s, c1IsCr, 1, d, bgr, r2.end ? 3 : r1.end ? 2 : 1, {r0, r1, r2}, End::kNone, {}};
}
constexpr Plan Pairs(Plan p) { return p.rows = 2, p; }
constexpr Plan Cached(Plan p) { return p.streams = false, p; }
constexpr Plan Ending(Plan p, End e, Form f) { return p.end = e, p.endForm = f, p; }

constexpr bool kRgb = false, kBgr = true, kCbFirst = false, kCrFirst = true;

// The form runs of the 4:2:0 schemes.
constexpr Run kA1 = {Narrow(kBt601Q12Round), SchemeABody}, kA2 = {Narrow(kBt601Q12Floor), SchemeAMiddle},
              kA3 = {Wide(kBt601Q16Round), EvenPart};
constexpr Plan SchemeA(Source s, bool c1IsCr, Sink d, bool bgr) {
    return Cached(Pairs(Rows(s, c1IsCr, d, bgr, kA1, kA2, kA3)));
}

// Packed 4:2:2 with a narrow leading run, the wide form after it and for
// the odd pixel.
constexpr Plan Packed(Source s, bool c1IsCr, Sink d, bool bgr, NarrowForm n, int (*lead)(int), WideForm wf,
                      End end = End::kOddPreviousPair) {
    return Ending(Rows(s, c1IsCr, d, bgr, {Narrow(n), lead}, {Wide(wf), EvenPart}), end, Wide(wf));
}

constexpr Plan PlanOf(Decoder d) {
    using enum Decoder;
    switch (d) {
        case kYCbCrToBGR_709CSC_8u_P3C3R:
            return Rows(kPlanes444, kCbFirst, kC3, kBgr, {Narrow(kBt709CscQ13), Multiple16}, {Wide(kBt709CscQ16Round), Whole});
        case kYCbCrToBGR_709CSC_8u_P3C4R:
            return Rows(kPlanes444, kCbFirst, kC4, kBgr, {Narrow(kBt709CscQ13), Multiple16}, {Wide(kBt709CscQ16Round), Whole});
        case kYCbCrToBGR_8u_P3C3R:
            return Rows(kPlanes444, kCbFirst, kC3, kBgr, {Narrow(kBt601Q12Round), Multiple4}, {Wide(kBt601Q16Round76282), Whole});
        case kYCbCrToBGR_8u_P3C4R:
            return Rows(kPlanes444, kCbFirst, kC4, kBgr, {Narrow(kBt601Q13Round), Whole});
        case kYCbCrToRGB_8u_AC4R:
            return Rows(kPixels4, kCbFirst, kAC4, kRgb, {Wide(kBt601Q16Floor), Whole});
        case kYCbCrToRGB_8u_C3R:
            return Rows(kPixels3, kCbFirst, kC3, kRgb, {Narrow(kBt601Q12Round), C3Body}, {Wide(kBt601Q16Round76282), Whole});
        case kYCbCrToRGB_8u_P3C3R:
            return Rows(kPlanes444, kCbFirst, kC3, kRgb, {Narrow(kBt601Q12Round), Multiple4}, {Wide(kBt601Q16Round76282), Whole});
        case kYCbCrToRGB_8u_P3C4R:
            return Rows(kPlanes444, kCbFirst, kC4, kRgb, {Narrow(kBt601Q13Round), Multiple8}, {Wide(kBt601Q16Round76282), Whole});
        case kYCbCrToRGB_8u_P3R:
            return Rows(kPlanes444, kCbFirst, kP3, kRgb, {Narrow(kBt601Q13Floor), Multiple4}, {Wide(kBt601Q16Round), Whole});

        case kYCbCr420ToBGR_8u_P2C3R: return SchemeA(kSemiPlanar, kCbFirst, kC3, kBgr);
        case kYCbCr420ToRGB_8u_P2C3R: return SchemeA(kSemiPlanar, kCbFirst, kC3, kRgb);
        case kYCrCb420ToBGR_8u_P2C3R: return SchemeA(kSemiPlanar, kCrFirst, kC3, kBgr);
        case kYCrCb420ToRGB_8u_P2C3R: return SchemeA(kSemiPlanar, kCrFirst, kC3, kRgb);
        case kYCbCr420ToBGR_8u_P2C4R: return SchemeA(kSemiPlanar, kCbFirst, kC4, kBgr);
        case kYCbCr420ToRGB_8u_P2C4R: return SchemeA(kSemiPlanar, kCbFirst, kC4, kRgb);
        case kYCrCb420ToBGR_8u_P2C4R: return SchemeA(kSemiPlanar, kCrFirst, kC4, kBgr);
        case kYCrCb420ToRGB_8u_P2C4R: return SchemeA(kSemiPlanar, kCrFirst, kC4, kRgb);
        case kYCbCr420ToBGR_8u_P3C3R: return SchemeA(kPlanes422, kCbFirst, kC3, kBgr);
        case kYCbCr420ToRGB_8u_P3C3R:
            return Cached(Pairs(Rows(kPlanes422, kCbFirst, kC3, kRgb, {Narrow(kBt601Q12Round), SchemeBBody}, {Wide(kBt601Q16Round), EvenPart})));
        case kYCbCr420ToBGR_8u_P3C4R:
            return Cached(Pairs(Rows(kPlanes422, kCbFirst, kC4, kBgr, {Narrow(kBt601Q12Folded), EvenPart})));
        case kYCrCb420ToRGB_8u_P3C4R:
            return Cached(Pairs(Rows(kPlanes422, kCrFirst, kC4, kRgb, {Narrow(kBt601Q13Round), SchemeDBody}, {Wide(kBt601Q16Round), EvenPart})));
        case kYCbCr420ToBGR_709CSC_8u_P3C3R:
            return Pairs(Rows(kPlanes422, kCbFirst, kC3, kBgr, {Narrow(kBt709CscQ13Floor), Multiple16}, {Wide(kBt709CscQ16Round), EvenPart}));
        case kYCbCr420ToBGR_709HDTV_8u_P3C4R:
            return Pairs(Rows(kPlanes422, kCbFirst, kC4, kBgr, {Narrow(kBt709HdtvQ13), Multiple16}, {Wide(kBt709HdtvQ16Round), EvenPart}));
        case kYCrCb420ToBGR_Filter_8u_P3C4R:
            return Ending(Pairs(Rows(kFiltered420, kCrFirst, kC4, kBgr, {Narrow(kBt601Q12Floor), FilterNarrow}, {Wide(kBt601Q12Floor32), FilterWide})),
                          End::kFilterLastPair, Wide(kBt601Q12Floor32));

        case kYCbCr411ToBGR_8u_P3C3R:
            return Ending(Rows(kPlanes411, kCbFirst, kC3, kBgr, {Narrow(kBt601Q12Round), Multiple4}), End::kGroupRemainder, Wide(kBt601Q16Round76294));
        case kYCbCr411ToBGR_8u_P3C4R:
            return Ending(Rows(kPlanes411, kCbFirst, kC4, kBgr, {Narrow(kBt601Q12Round), Multiple4}), End::kGroupRemainder, Wide(kBt601Q16Round76294));

        case kYCbCr422ToBGR_8u_C2C3R: return Packed(kPackedYC, kCbFirst, kC3, kBgr, kBt601Q12Round, Multiple16, kBt601Q16Round76282);
        case kYCbCr422ToRGB_8u_C2C3R: return Packed(kPackedYC, kCbFirst, kC3, kRgb, kBt601Q12Round, Multiple16, kBt601Q16Round76282);
        case kYCrCb422ToBGR_8u_C2C3R: return Packed(kPackedYC, kCrFirst, kC3, kBgr, kBt601Q12Round, Multiple16, kBt601Q16Round76282);
        case kYCrCb422ToRGB_8u_C2C3R: return Packed(kPackedYC, kCrFirst, kC3, kRgb, kBt601Q12Round, Multiple16, kBt601Q16Round76282);
        case kCbYCr422ToRGB_8u_C2C3R: return Packed(kPackedCY, kCbFirst, kC3, kRgb, kBt601Q12Round, Multiple32, kBt601Q16Round76282);
        case kCbYCr422ToBGR_709HDTV_8u_C2C3R: return Packed(kPackedCY, kCbFirst, kC3, kBgr, kBt709HdtvQ13, Multiple8, kBt709HdtvQ16Round);
        case kYCbCr422ToBGR_8u_C2C4R:
            return Packed(kPackedYC, kCbFirst, kC4, kBgr, kBt601Q12Round, Multiple16, kBt601Q16Round76282, End::kOddOwnByte);
        case kYCbCr422ToRGB_8u_C2C4R:
            return Packed(kPackedYC, kCbFirst, kC4, kRgb, kBt601Q12Round, Multiple16, kBt601Q16Round76282, End::kOddOwnByte);
        case kYCrCb422ToBGR_8u_C2C4R: return Packed(kPackedYC, kCrFirst, kC4, kBgr, kBt601Q12Round, Multiple16, kBt601Q16Round76282);
        case kYCrCb422ToRGB_8u_C2C4R: return Packed(kPackedYC, kCrFirst, kC4, kRgb, kBt601Q12Round, Multiple16, kBt601Q16Round76282);
        case kCbYCr422ToBGR_8u_C2C4R: return Packed(kPackedCY, kCbFirst, kC4, kBgr, kBt601Q13Round, Multiple8, kBt601Q16Round76282);
        case kCbYCr422ToBGR_709HDTV_8u_C2C4R: return Packed(kPackedCY, kCbFirst, kC4, kBgr, kBt709HdtvQ13, Multiple8, kBt709HdtvQ16Round);

        case kYCbCr422ToBGR_8u_P3C3R:
            return Rows(kPlanes422, kCbFirst, kC3, kBgr, {Narrow(kBt601Q12Round), Multiple16}, {Wide(kBt601Q16FloorDecimal), EvenPart});
        case kYCbCr422ToRGB_8u_P3C3R:
            return Rows(kPlanes422, kCbFirst, kC3, kRgb, {Narrow(kBt601Q12Round), Multiple32}, {Wide(kBt601Q16FloorDecimal), EvenPart});
        case kYCbCr422ToRGB_8u_C2P3R: return Packed(kPackedYC, kCbFirst, kP3, kRgb, kBt601Q13Floor, Multiple4, kBt601Q16FloorDecimal);
        case kYCrCb422ToRGB_8u_C2P3R: return Packed(kPackedYC, kCrFirst, kP3, kRgb, kBt601Q13Floor, Multiple4, kBt601Q16FloorDecimal);
        case kCount: break;
    }
    return {};
}

// ------------------------------------------------------ scalar access
// How base kernels and the end rules of every path read and write one pixel
// (always inlined: vector files use them too, see decode_sets.h).
// Kernel arguments: `src` the source rows (one row: the planes of the side;
// a row pair: luma rows 2j and 2j + 1, then the chroma rows), `dst` the
// destination rows (one row: the planes; a row pair: rows 2j and 2j + 1).

struct Ycc {
    int32_t y, cb, cr;
};

[[gnu::always_inline]] inline constexpr Rgb8 Apply(const Form& f, const Ycc& p) {
    return f.wide ? EvalWide(f.widef, p.y, p.cb, p.cr) : EvalNarrow(f.narrow, p.y, p.cb, p.cr);
}

[[gnu::always_inline]] inline constexpr ptrdiff_t At(int x, int bytes) { return static_cast<ptrdiff_t>(x) * bytes; }

// The chroma rows of a plan's source: plane 1 and 2 of a row, or the rows
// after the two luma rows of a row pair.
template <const Plan& P>
[[gnu::always_inline]] inline const uint8_t* ChromaRow(const uint8_t* const* src, int i) {
    return src[P.rows == 2 ? 1 + i : i];
}

// Luma of pixel x in row r of the kernel's rows.
template <const Plan& P>
[[gnu::always_inline]] inline int32_t LumaAt(const uint8_t* const* src, int r, int x) {
    switch (P.src) {
        case kPixels3: return src[0][At(x, 3)];
        case kPixels4: return src[0][At(x, 4)];
        case kPackedYC: return src[0][At(x, 2)];
        case kPackedCY: return src[0][At(x, 2) + 1];
        default: return src[r][x];
    }
}

// C1 and C2 of the chroma of pixel x (the regular rule of the runs).
template <const Plan& P>
[[gnu::always_inline]] inline std::pair<int32_t, int32_t> ChromaAt(const uint8_t* const* src, int x) {
    const int k = x >> 1;
    switch (P.src) {
        case kPlanes444: return {src[1][x], src[2][x]};
        case kPixels3: return {src[0][At(x, 3) + 1], src[0][At(x, 3) + 2]};
        case kPixels4: return {src[0][At(x, 4) + 1], src[0][At(x, 4) + 2]};
        case kPlanes422: return {ChromaRow<P>(src, 1)[k], ChromaRow<P>(src, 2)[k]};
        case kPlanes411: return {src[1][x >> 2], src[2][x >> 2]};
        case kSemiPlanar: return {src[2][At(k, 2)], src[2][At(k, 2) + 1]};
        case kPackedYC: return {src[0][At(k, 4) + 1], src[0][At(k, 4) + 3]};
        case kPackedCY: return {src[0][At(k, 4)], src[0][At(k, 4) + 2]};
        case kFiltered420: {
            const uint8_t* c1 = src[2];
            const uint8_t* c2 = src[3];
            if ((x & 1) == 0) return {c1[k], c2[k]};
            return {(c1[k] + c1[k + 1] + 1) >> 1, (c2[k] + c2[k + 1] + 1) >> 1};
        }
    }
    return {0, 0};
}

template <const Plan& P>
[[gnu::always_inline]] inline constexpr Ycc InOrder(int32_t y, std::pair<int32_t, int32_t> c) {
    return P.c1IsCr ? Ycc{y, c.second, c.first} : Ycc{y, c.first, c.second};
}

// Pixel x of row r by the regular rule.
template <const Plan& P>
[[gnu::always_inline]] inline Ycc SampleAt(const uint8_t* const* src, int r, int x) {
    return InOrder<P>(LumaAt<P>(src, r, x), ChromaAt<P>(src, x));
}

template <const Plan& P>
[[gnu::always_inline]] inline void Put(uint8_t* const* dst, int r, int x, Rgb8 v, uint8_t alpha) {
    const uint8_t a = P.bgr ? v.b : v.r, c = P.bgr ? v.r : v.b;
    switch (P.dst) {
        case kC3: {
            uint8_t* p = dst[r] + At(x, 3);
            p[0] = a, p[1] = v.g, p[2] = c;
            break;
        }
        case kC4:
        case kAC4: {
            uint8_t* p = dst[r] + At(x, 4);
            p[0] = a, p[1] = v.g, p[2] = c;
            if (P.dst == kC4) p[3] = alpha;
            break;
        }
        case kP3:
            dst[0][x] = v.r, dst[1][x] = v.g, dst[2][x] = v.b;
            break;
    }
}

// Columns [x0, x1) of every row of the kernel by form F, one pixel at a time.
template <const Plan& P>
void PixelSpan(const Form& f, const uint8_t* const* src, uint8_t* const* dst, int x0, int x1, uint8_t alpha) {
    for (int x = x0; x < x1; ++x)
        for (int r = 0; r < P.rows; ++r) Put<P>(dst, r, x, Apply(f, SampleAt<P>(src, r, x)), alpha);
}

// The pixels of the end rule (every code path runs this).
template <const Plan& P>
[[gnu::always_inline]] inline void EndPixels(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha) {
    if constexpr (P.end == End::kOddPreviousPair || P.end == End::kOddOwnByte) {
        if ((w & 1) == 0) return;
        const int x = w - 1;
        const uint8_t* half = src[0] + At(x, 2);  // the half group
        const int32_t y = P.src == kPackedCY ? half[1] : half[0];
        const int32_t c1 = P.src == kPackedCY ? half[0] : half[1];
        int32_t c2 = c1;
        if (P.end == End::kOddPreviousPair && w >= 3) {
            const uint8_t* pair = src[0] + At((w - 3) / 2, 4);
            c2 = P.src == kPackedCY ? pair[2] : pair[3];
        }
        Put<P>(dst, 0, x, Apply(P.endForm, InOrder<P>(y, {c1, c2})), alpha);
    } else if constexpr (P.end == End::kGroupRemainder) {
        const int g = w >> 2;
        for (int x = 4 * g; x < w; ++x) {
            const Ycc p = InOrder<P>(src[0][x], {src[1][g - 1], src[2][g - 1]});
            Put<P>(dst, 0, x, Apply(P.endForm, p), alpha);
        }
    } else if constexpr (P.end == End::kFilterLastPair) {
        const int k = w / 2 - 1;
        if (k < 0) return;
        for (int r = 0; r < 2; ++r)
            for (int x = 2 * k; x < 2 * k + 2; ++x) {
                const Ycc p = InOrder<P>(src[r][x], {src[2][k], src[3][k]});
                Put<P>(dst, r, x, Apply(P.endForm, p), alpha);
            }
    }
}

}  // namespace

// Every plan, indexed by Decoder.
inline constexpr auto kPlans = [] {
    struct Table {
        Plan p[kDecoderCount];
    } t{};
    for (int i = 0; i < kDecoderCount; ++i) t.p[i] = PlanOf(static_cast<Decoder>(i));
    return t;
}();

template <Decoder D>
inline constexpr const Plan& kPlan = kPlans.p[static_cast<int>(D)];

// ------------------------------------------------------------ kernels
// A row kernel (or row-pair kernel) of one decoder: the rows, the width, the
// alpha value of four-byte destinations.
using DecodeKernel = void (*)(const uint8_t* const* src, uint8_t* const* dst, int w, uint8_t alpha);
// The kernels of one code path, indexed by Decoder.
using DecodeKernels = std::array<DecodeKernel, kDecoderCount>;
// A code path's kernels storing through the caches, and those that stream
// their whole lines (the same kernels where a plan never streams, and on the
// base path).
struct DecodeKernelTables {
    const DecodeKernels* cached;
    const DecodeKernels* streaming;
};

// A code path's table: make.template operator()<i>() gives the kernel of
// decoder i (its row kernel instantiated for kPlans.p[i]).
template <class Make>
constexpr DecodeKernels KernelTable(Make make) {
    return [&]<size_t... i>(std::index_sequence<i...>) {
        return DecodeKernels{make.template operator()<i>()...};
    }(std::make_index_sequence<kDecoderCount>{});
}

}  // namespace moxcc::ycbcr_decode

namespace moxcc::base {
extern const ycbcr_decode::DecodeKernels kDecodeKernels;
}
namespace moxcc::avx512 {
extern const ycbcr_decode::DecodeKernels kDecodeKernels, kDecodeStreamingKernels;
}
namespace moxcc::avx512vbmi {
extern const ycbcr_decode::DecodeKernels kDecodeKernels, kDecodeStreamingKernels;
}

namespace moxcc::ycbcr_decode {

extern const KernelSets<DecodeKernelTables> kDecodeKernelSets;

// ------------------------------------------------------------- drivers

// The bytes a plan writes at a size: every converted pixel (a 4:2:0 decoder
// converts the even part), three or four bytes, or one in each of three planes.
constexpr int64_t DestinationBytes(const Plan& p, int64_t w, int64_t h) {
    const int64_t rows = p.rows == 2 ? h / 2 * 2 : h, cols = p.rows == 2 ? w / 2 * 2 : w;
    return rows * cols * (p.dst == kC3 || p.dst == kP3 ? 3 : 4);
}

// Whether a call streams its destination: where the plan allows, once the
// destination is far larger than the caches (common/streaming.h).
constexpr bool Streamed(Decoder d, int64_t w, int64_t h) {
    const Plan& p = kPlans.p[static_cast<int>(d)];
    return p.streams && StreamsDestination(DestinationBytes(p, w, h));
}

// Called after an export's checks: converts the region row by row (a 4:2:0
// decoder: row pair by row pair, the even part only) with the kernels `isa`
// selects, streaming ones when `streamed` (then a store fence ends the
// call). Sides: the source planes in the export's order (a 4:2:0 side with
// its chroma subsampled vertically), the destination pixels or planes.
template <class S, class D>
void Decode(Decoder d, const Image<S, D>& img, uint8_t alpha, Isa isa, bool streamed) {
    const DecodeKernelTables& tables = kDecodeKernelSets.Select(isa);
    const DecodeKernel kernel = (*(streamed ? tables.streaming : tables.cached))[static_cast<int>(d)];
    const int w = img.width;
    if (kPlans.p[static_cast<int>(d)].rows == 2) {
        ForEachRowPair(img.height / 2, img.src, img.dst, [&](const auto& s, const auto& o, int64_t) {
            const uint8_t* rows[4] = {s[0][0], s[1][0], s[0][S::kPlanes > 1 ? 1 : 0],
                                      s[0][S::kPlanes > 2 ? 2 : 0]};
            uint8_t* out[2] = {o[0][0], o[1][0]};
            kernel(rows, out, w, alpha);
        });
    } else {
        ForEachRow(img.height, img.src, img.dst, [&](const auto& s, const auto& o) { kernel(s.row, o.row, w, alpha); });
    }
    if (streamed) StoreFence();
}

}  // namespace moxcc::ycbcr_decode
