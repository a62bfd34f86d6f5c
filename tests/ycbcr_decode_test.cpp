// The 8-bit YCbCr decoders on the family harness: each export declared once
// with its sides, its check order and an independent model of its rules
// (ycbcr_decode_model.h: which form each column takes, which chroma each
// pixel takes, what is left unwritten). The harness runs the check orders,
// the sweep (base driver against the model, every vector set and the export
// against the base driver, on random, extreme and boundary-biased samples,
// both VBMI answers), zero steps, far rows and the kernel-set choice; the
// documented pixels are hand-derived known values; the filtered decoder's
// last pair and the YCrCb twins have tests of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "support/family_harness.h"
#include "ycbcr_decode/decode_exports.h"
#include "ycbcr_decode_model.h"

namespace {

using namespace ycbcrtest;
namespace dec = moxcc::ycbcr_decode;
using moxcc::Isa;
using moxcc::ycbcr_decode::Decoder;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
using moxtest::Extent;
using moxtest::kUnchanged;
using moxtest::PlaneLayout;
using moxtest::SideLayout;

// The alpha value of the four-byte exports: from the size, so a kernel that
// holds on to another value shows.
uint8_t AlphaOf(const Call<>& c) { return static_cast<uint8_t>(0x5b + 7 * c.roi.width + 3 * c.roi.height); }

// ------------------------------------------------------------------ sides

SideLayout SourceSide(In in) {
    using moxtest::Steps;
    switch (in) {
        case In::kPlanes444: return moxtest::PlanarSide(3);
        case In::kPixels3: return moxtest::InterleavedSide(3);
        case In::kPixels4: return moxtest::InterleavedSide(4);
        case In::kSemi420:
            // The second plane holds one two-byte chroma pair per 2 x 2 block of pixels, hence two
            // channels with both axes divided by 2.
            return moxtest::PlanesSide({PlaneLayout{}, {.channels = 2, .x = {2}, .y = {2}}}, Steps::kPerPlane, false);
        case In::kPlanes420: return moxtest::PlanesSide(moxtest::YuvPlanes({2}, {2}), Steps::kPerPlane);
        // Chroma is divided by 4 across and not at all down, so every row has its own chroma.
        case In::kPlanes411: return moxtest::PlanesSide(moxtest::YuvPlanes({4}, {}), Steps::kPerPlane);
        case In::kPlanes422: return moxtest::PlanesSide(moxtest::YuvPlanes({2}, {}), Steps::kPerPlane);
        case In::kPackedYC:
        case In::kPackedCY:
            // Pairs of four bytes; an odd width ends with the half group of two.
            return {.planes = {PlaneLayout{.channels = 4, .x = {2, true}, .shortLastUnit = 2}}};
    }
    return {};
}

SideLayout DestinationSide(Out out) {
    // kAC4 shares the four-byte layout although the model leaves its fourth byte alone: the byte
    // is still part of the pixel and must keep its place in the row.
    switch (out) {
        case Out::kC3: return moxtest::InterleavedSide(3);
        case Out::kC4:
        case Out::kAC4: return moxtest::InterleavedSide(4);
        case Out::kP3: return moxtest::PlanarSide(3);
    }
    return {};
}

// -------------------------------------------------------- boundary data

// Samples where a rounding term or a weight off by one shows: the sums of the
// wide forms (weights and offsets as tabled for the sets) and, scaled by 512,
// of the narrow ones within one of a multiple of their divisor; and the
// triples the sets' documentation names.
const std::vector<std::vector<int>>& EdgeTuples() {
    static std::vector<std::vector<int>> t;
    // The list is built on the first call and returned as it is afterwards, so the fills of the
    // different exports draw from the same tuples.
    if (!t.empty()) return t;
    // The seed starts at a fixed value and rises by one per set of weights, so a run can be
    // repeated while each set gets its own seed.
    uint32_t rngSeed = 1;
    // The weights come in the order Y, Cb, Cr, matching the sample order of the tuples. The bias
    // already includes centring and rounding, so the sum is taken on raw samples of 0 to 255.
    const auto add = [&](std::vector<int64_t> weights, int64_t bias, int shift) {
        for (auto& v : moxtest::BoundaryTuples(weights, bias, shift, 0, 255, 6, rngSeed++)) t.push_back(v);
    };
    // Wide forms: K_Y Y + K_cb Cb + K_cr Cr + O >> 16 (Q12Floor32: >> 12).
    const int64_t wide[][10] = {
        {76284, 104595, -25690, -53281, 132186, -14575936, 8920512, -18107584, 16},
        {76284, 104595, -25690, -53281, 132186, -14608761, 8887730, -18140365, 16},
        {76282, 104593, -25689, -53279, 132184, -14575648, 8920160, -18107296, 16},
        {76294, 104595, -25625, -53281, 132186, -14576096, 8912032, -18107744, 16},
        {76284, 117506, -13959, -34996, 138609, -16228544, 5078464, -18929728, 16},
        {65536, 100925, -11993, -30081, 119013, -12885632, 5418240, -15200896, 16},
        {4769, 6537, -1605, -3330, 8263, -913040, 4769 * -16 + 128 * (1605 + 3330), 4769 * -16 - 128 * 8263, 12},
        {76284, 104595, -25690, -53281, 132186, -1220544 - 128 * 104595, -1220544 + 128 * (25690 + 53281),
         -1220544 - 128 * 132186, 16},  // Bt601Q16Floor, its centred sums multiplied out
    };
    // Each row gives three sums, one per channel. Red does not depend on Cb and blue does not
    // depend on Cr, so those weights are 0; green takes both. The row holds luma weight, four
    // chroma weights, three offsets and the shift, in that order.
    for (const auto& f : wide) {
        const int q = int(f[8]);
        add({f[0], 0, f[1]}, f[5], q);
        add({f[0], f[2], f[3]}, f[6], q);
        add({f[0], f[4], 0}, f[7], q);
    }
    // Narrow forms: 512 L ~ (Y - 16) k_Y, each chroma term ~ (C - 128) k; the
    // sum of sixteenths (n = 4) or eighths (n = 3) plus the rounding term.
    const int64_t narrow[][7] = {
        {9535, 13074, -3211, -6660, 16523, 8, 4}, {9536, 13074, -3203, -6660, 16523, 0, 4},
        {4769, 6537, -1605, -3330, 8263, 4, 3},   {4769, 6537, -1605, -3330, 8263, 0, 3},
        {9535, 14688, -1745, -4375, 17326, 4, 4}, {9535, 14688, -1745, -4375, 17326, 0, 4},
    };
    for (const auto& f : narrow) {
        // Samples scaled by 128 and a product shifted by 16 amount to weight / 512, so multiplying
        // the whole sum by 512 gives integer weights. The rounding term needs the same factor. For
        // the first row: -16 * 9535 + 512 * 8 = -148464, before the chroma centring is taken off.
        const int64_t base = -16 * f[0] + 512 * f[5];
        // The scale of 512 adds 9 to the form's own shift: 13 for sums in sixteenths, 12 for sums
        // in eighths. The scaled sum ignores the floorings of the separate products, so it comes
        // near the narrow form's boundary rather than exactly onto it.
        const int shift = 9 + int(f[6]);
        add({f[0], 0, f[1]}, base - 128 * f[1], shift);
        // The green weights are negative here, so taking off 128 times their sum raises the bias.
        add({f[0], f[2], f[3]}, base - 128 * (f[2] + f[3]), shift);
        add({f[0], f[4], 0}, base - 128 * f[4], shift);
    }
    // Bt709HdtvQ13 (512 L = 8192 Y) and Bt601Q12Folded (512 L ~ 4769 Y, offsets folded).
    add({8192, 0, 12616}, 512 * 8 - 128 * 12616, 13);
    // Luma is 16 * Y in sixteenths, or 8192 * Y after scaling, with no black offset to subtract.
    // The green weights are written negative in the list and positive in the bias, where their
    // centring adds.
    add({8192, -1499, -3760}, 512 * 8 + 128 * (1499 + 3760), 13);
    add({8192, 14877, 0}, 512 * 8 - 128 * 14877, 13);
    // The folded constants are already in eighths and include both centring and rounding, so they
    // need only the factor of 512 and no further term.
    add({4769, 0, 6537}, -512 * 1779, 12);
    add({4769, -1605, -3330}, 512 * 1089, 12);
    add({4769, 8263, 0}, -512 * 2211, 12);
    const std::vector<std::vector<int>> named = {{16, 128, 128}, {235, 128, 128}, {0, 0, 0},      {255, 255, 255},
                                                 {128, 0, 255},  {128, 255, 0},   {41, 240, 110}, {1, 128, 180},
                                                 {1, 185, 128},  {0, 0, 10},      {128, 128, 128}};
    // The hand-picked triples join the generated ones in one list, so a fill may draw either kind
    // for a pixel.
    t.insert(t.end(), named.begin(), named.end());
    return t;
}

// Writes (Y, Cb, Cr) tuples into about every other pixel, each sample where
// the layout keeps it (chroma at the pixel's pair, group or block).
moxtest::SourceFill EdgeFill(In in, bool crFirst) {
    // The layout and chroma order are captured by value because the returned function outlives
    // this call; it is kept in the export's table entry.
    return [in, crFirst](std::vector<moxtest::Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        const auto& tuples = EdgeTuples();
        const auto put = [&](size_t plane, int64_t row, int64_t byte, int v) {
            // Samples that fall outside a plane are dropped. This happens at odd sizes: in a
            // packed row of width 3 the last half group has two bytes, so its second chroma byte
            // would lie past the row's end.
            if (row < planes[plane].shape().rows && byte < planes[plane].shape().rowBytes)
                planes[plane].Row(int(row))[byte] = uint8_t(v);
        };
        for (int64_t y = 0; y < h; ++y) {
            for (int64_t x = 0; x < w; ++x) {
                // About half of the pixels keep what the plane held before, so edge tuples stand
                // among other samples rather than filling the image.
                if (rng.Int(0, 1)) continue;
                const auto& t = tuples[rng.Int(0, int(tuples.size()) - 1)];
                // The tuple is in the order Y, Cb, Cr; c1 and c2 are in storage order, so a
                // Cr-first export receives the same colours as its twin.
                const int c1 = crFirst ? t[2] : t[1], c2 = crFirst ? t[1] : t[2];
                switch (in) {
                    case In::kPlanes444: put(0, y, x, t[0]), put(1, y, x, c1), put(2, y, x, c2); break;
                    case In::kPixels3:
                    case In::kPixels4: {
                        const int64_t n = in == In::kPixels3 ? 3 : 4;
                        put(0, y, n * x, t[0]), put(0, y, n * x + 1, c1), put(0, y, n * x + 2, c2);
                        break;
                    }
                    // Pixels that share a chroma sample overwrite one another's chroma. The last
                    // one written keeps its whole tuple; an earlier one may end with its own luma
                    // and another tuple's chroma.
                    case In::kSemi420:
                        put(0, y, x, t[0]), put(1, y / 2, x / 2 * 2, c1), put(1, y / 2, x / 2 * 2 + 1, c2);
                        break;
                    case In::kPlanes420: put(0, y, x, t[0]), put(1, y / 2, x / 2, c1), put(2, y / 2, x / 2, c2); break;
                    // Pixels after the last whole group of four have no chroma sample of their
                    // own. At width 9, x = 8 maps to chroma column 2 of a plane two wide, and the
                    // bounds check drops it.
                    case In::kPlanes411: put(0, y, x, t[0]), put(1, y, x / 4, c1), put(2, y, x / 4, c2); break;
                    case In::kPlanes422: put(0, y, x, t[0]), put(1, y, x / 2, c1), put(2, y, x / 2, c2); break;
                    case In::kPackedYC:
                        put(0, y, 2 * x, t[0]), put(0, y, x / 2 * 4 + 1, c1), put(0, y, x / 2 * 4 + 3, c2);
                        break;
                    case In::kPackedCY:
                        put(0, y, 2 * x + 1, t[0]), put(0, y, x / 2 * 4, c1), put(0, y, x / 2 * 4 + 2, c2);
                        break;
                }
            }
        }
    };
}

// ----------------------------------------------------------- the exports

FormFn Split(bool body, FormFn a, FormFn b) { return body ? a : b; }

// 4:2:0 column scheme A by block column j = x / 2 of P = w / 2 blocks.
FormFn SchemeA(int x, int w) {
    // Whole runs of 16 blocks take the rounding narrow form, a following run of 8 the flooring
    // one, and what is left the wide form. At width 48 there are 24 blocks: pixels 0 to 31 round
    // and 32 to 47 floor. At width 40 there are 20 blocks, too few for the run of 8, so pixels 32
    // to 39 take the wide form. At width 16 all 8 blocks floor.
    const int j = x / 2, p = w / 2;
    if (j < 16 * (p / 16)) return dec::Bt601Q12Round;
    if (p % 16 >= 8 && j < 16 * (p / 16) + 8) return dec::Bt601Q12Floor;
    return dec::Bt601Q16Round;
}

// The sides a driver takes for a call, as its export builds them; the
// streaming kernels where the export would stream, or (`alwaysStreamed`) at
// any size.
template <Decoder D>
std::function<Status(const Call<>&, Isa)> Drive(In in, Out out, bool alwaysStreamed = false) {
    // The captures are by value, since the function is stored in the table and called long after
    // Drive has returned.
    return [in, out, alwaysStreamed](const Call<>& c, Isa isa) {
        // Each source layout is described by a different type, so the shared part is a generic
        // lambda that takes the source side and builds the matching image type around it.
        const auto run = [&](auto src) {
            const int w = c.w(), h = c.h();
            // Planar output needs a destination of three planes and packed output one of a single
            // plane. These are distinct template types, so the choice has to be made between two
            // calls rather than in an argument.
            if (out == Out::kP3) {
                dec::Decode(D,
                            moxcc::Image<decltype(src), moxcc::DstSide<uint8_t, 3>>{
                                src, dec::OutPlanes(c.DstPlanes(), c.DstStep()), w, h},
                            AlphaOf(c), isa, alwaysStreamed || dec::Streamed(D, w, h));
            } else {
                dec::Decode(D,
                            moxcc::Image<decltype(src), moxcc::DstSide<uint8_t, 1>>{
                                src, dec::Pixels(c.Dst(), c.DstStep()), w, h},
                            AlphaOf(c), isa, alwaysStreamed || dec::Streamed(D, w, h));
            }
            // The driver's call yields no status here, so the warning for an odd 4:2:0 size is
            // derived by the same rule as in the model. Without it the two would disagree at every
            // odd size.
            return Is420(in) && (w % 2 || h % 2) ? StatusOddSize : StatusOk;
        };
        // Packed 4:2:2 is passed as plain pixels: a single plane and step describe it, and D tells
        // the driver how to read the bytes. Planar 4:4:4 has one step for its planes, the other
        // planar layouts an array of them.
        switch (in) {
            case In::kPlanes444: return run(dec::Planes(c.SrcPlanes(), c.SrcStep()));
            case In::kPixels3:
            case In::kPixels4:
            case In::kPackedYC:
            case In::kPackedCY: return run(dec::Pixels(c.Src(), c.SrcStep()));
            case In::kSemi420: return run(dec::SemiPlanar420(c.Src(0), c.SrcStep(0), c.Src(1), c.SrcStep(1)));
            case In::kPlanes420: return run(dec::Planes420(c.SrcPlanes(), c.SrcStepArray()));
            case In::kPlanes411:
            case In::kPlanes422: return run(dec::Planes(c.SrcPlanes(), c.SrcStepArray()));
        }
        return StatusOk;
    };
}

// Set while the table of drivers that always stream is built.
bool gAlwaysStreamed = false;

// Joins what the harness needs to know of one export: its layouts, its call, its driver and its
// model. Layouts and edge data are derived from the model's description, so a wrong layout or
// chroma order there affects the input as well as the expected output.
template <Decoder D>
ExportCase<> Decoding(std::string name, DecodeModel m, int minWidth, std::vector<Check> checks,
                      std::function<Status(const Call<>&)> call) {
    ExportCase<> e;
    e.name = std::move(name);
    e.src = SourceSide(m.in);
    e.dst = DestinationSide(m.out);
    // The smallest width the export accepts. It also limits the widths chosen in the line tests
    // below.
    e.minWidth = minWidth;
    e.checks = std::move(checks);
    // 4:2:0 exports convert whole 2 x 2 blocks, so the harness has to treat both axes in units of
    // two.
    if (Is420(m.in)) e.blockWidth = e.blockHeight = 2;
    e.call = std::move(call);
    // The flag is read now and copied into the driver. Changing it later has no effect on entries
    // already built, which is what lets both tables exist side by side.
    e.drive = Drive<D>(m.in, m.out, gAlwaysStreamed);
    e.edgeFill = EdgeFill(m.in, m.crFirst);
    // The model description is copied into the function. Alpha is derived from the call's size by
    // the same helper the export adapters use, so both sides agree without passing it along.
    e.model = [m](const Call<>& c) { return Model(m, c, AlphaOf(c)); };
    return e;
}

// Export calls by argument list.
template <class Fn>
std::function<Status(const Call<>&)> PlanesOneStep(Fn fn) {  // src[3], srcStep, dst, dstStep, roi
    // The adapters turn a harness call into an export's own argument list. Exports with the same
    // parameter order share one, and fn is copied because the returned function is kept.
    return [fn](const Call<>& c) { return fn(c.SrcPlanes(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi); };
}
template <class Fn>
std::function<Status(const Call<>&)> PlanesOneStepAlpha(Fn fn) {
    // Alpha is computed from the region at each call, so it changes from one size to the next.
    return [fn](const Call<>& c) { return fn(c.SrcPlanes(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi, AlphaOf(c)); };
}
template <class Fn>
std::function<Status(const Call<>&)> PlanesStepArray(Fn fn) {  // src[3], srcStep[3], dst, dstStep, roi
    // As for a single step, but the planes of a subsampled source each pass their own.
    return [fn](const Call<>& c) { return fn(c.SrcPlanes(), c.SrcStepArray(), c.Dst(), c.DstStep(), c.roi); };
}
template <class Fn>
std::function<Status(const Call<>&)> PlanesStepArrayAlpha(Fn fn) {
    return
        [fn](const Call<>& c) { return fn(c.SrcPlanes(), c.SrcStepArray(), c.Dst(), c.DstStep(), c.roi, AlphaOf(c)); };
}
template <class Fn>
std::function<Status(const Call<>&)> SemiPlanar(Fn fn) {  // srcY, step, srcUV, step, dst, dstStep, roi
    return [fn](const Call<>& c) {
        // Plane 0 is luma and plane 1 the interleaved chroma, each followed by its step.
        return fn(c.Src(0), c.SrcStep(0), c.Src(1), c.SrcStep(1), c.Dst(), c.DstStep(), c.roi);
    };
}
template <class Fn>
std::function<Status(const Call<>&)> SemiPlanarAlpha(Fn fn) {
    return [fn](const Call<>& c) {
        return fn(c.Src(0), c.SrcStep(0), c.Src(1), c.SrcStep(1), c.Dst(), c.DstStep(), c.roi, AlphaOf(c));
    };
}
template <class Fn>
std::function<Status(const Call<>&)> Pixels(Fn fn) {  // src, srcStep, dst, dstStep, roi
    // Serves packed 4:2:2 as well as 4:4:4 pixels, since both have one source pointer and one
    // step.
    return [fn](const Call<>& c) { return fn(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi); };
}
template <class Fn>
std::function<Status(const Call<>&)> PixelsAlpha(Fn fn) {
    return [fn](const Call<>& c) { return fn(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi, AlphaOf(c)); };
}

// Builds the table of exports. Each entry names its driver, the layouts, the form used at each
// column, the smallest width, the order of its argument checks and the adapter for its call. The
// form rules repeat what the exports do at their run boundaries, so a change of a kernel's block
// width must be matched here or the sweep fails near the end of a row.
std::vector<ExportCase<>> Exports() {
    using enum In;
    using enum Out;
    using enum Chroma;
    using C = Check;
    // Check orders, as the exports document them.
    const std::vector<Check> kPointersFirst444 = {C::kNullSrc, C::kNullDst, C::kSrcPlanes, C::kSize};
    // This order tests the size before the individual source planes, so a call with both faults
    // reports the size; the order above does the reverse.
    const std::vector<Check> kP3c4 = {C::kNullSrc, C::kNullDst, C::kSize, C::kSrcPlanes};
    const std::vector<Check> kP3r = {C::kNullSrc, C::kNullDst, C::kSize, C::kDstPlanes, C::kSrcPlanes};
    const std::vector<Check> kPix = {C::kNullSrc, C::kNullDst, C::kSize};
    // Semi-planar exports have no array of planes to test first: the two source pointers are
    // separate arguments and come before the destination.
    const std::vector<Check> kP2 = {C::kSrcPlanes, C::kNullDst, C::kSize};  // srcY, srcUV, dst, size
    const std::vector<Check> kP2size = {C::kSize, C::kSrcPlanes, C::kNullDst};
    const std::vector<Check> kPlanar420 = {C::kNullSrc, C::kNullDst, C::kSize, C::kSrcPlanes, C::kSrcSteps};
    const std::vector<Check> kP411 = {C::kNullSrc, C::kNullDst, C::kSrcPlanes, C::kSize, C::kSrcSteps};
    // src, src[0], dst, src[1], src[2]: all StatusNullPointer, so the null
    // destination may be tested with the source array.
    const std::vector<Check> kP422 = {C::kNullSrc, C::kNullDst, C::kSrcPlanes, C::kSize, C::kSrcSteps};
    const std::vector<Check> kC2p3 = {C::kNullSrc, C::kNullDst, C::kSize, C::kDstPlanes};

    // For exports that use one form across the whole row, whatever its width.
    const auto all = [](FormFn f) { return [f](int, int) { return f; }; };
    // The leading whole blocks take the narrow form and the remainder the wide one. With a block
    // of 8 at width 9, columns 0 to 7 are narrow and column 8 is wide; below width 8 the whole row
    // is wide.
    const auto lead = [](int block, FormFn narrow, FormFn wide) {
        return [=](int x, int w) { return Split(x < block * (w / block), narrow, wide); };
    };
    std::vector<ExportCase<>> v;
    // ---- 4:4:4
    const auto csc = lead(16, dec::Bt709CscQ13, dec::Bt709CscQ16Round);
    // A block of 4 leaves at most three columns at the end of a row to the wide form.
    const auto q12 = lead(4, dec::Bt601Q12Round, dec::Bt601Q16Round76282);
    v.push_back(Decoding<Decoder::kYCbCrToBGR_709CSC_8u_P3C3R>(
        "moxiYCbCrToBGR_709CSC_8u_P3C3R", {kPlanes444, false, kC3, true, kPlain, csc}, 1, kPointersFirst444,
        PlanesOneStep(moxiYCbCrToBGR_709CSC_8u_P3C3R)));
    v.push_back(Decoding<Decoder::kYCbCrToBGR_709CSC_8u_P3C4R>(
        "moxiYCbCrToBGR_709CSC_8u_P3C4R", {kPlanes444, false, kC4, true, kPlain, csc}, 1, kPointersFirst444,
        PlanesOneStepAlpha(moxiYCbCrToBGR_709CSC_8u_P3C4R)));
    v.push_back(Decoding<Decoder::kYCbCrToBGR_8u_P3C3R>("moxiYCbCrToBGR_8u_P3C3R",
                                                        {kPlanes444, false, kC3, true, kPlain, q12}, 1,
                                                        kPointersFirst444, PlanesOneStep(moxiYCbCrToBGR_8u_P3C3R)));
    v.push_back(Decoding<Decoder::kYCbCrToBGR_8u_P3C4R>(
        "moxiYCbCrToBGR_8u_P3C4R", {kPlanes444, false, kC4, true, kPlain, all(dec::Bt601Q13Round)}, 1,
        kPointersFirst444, PlanesOneStepAlpha(moxiYCbCrToBGR_8u_P3C4R)));
    v.push_back(Decoding<Decoder::kYCbCrToRGB_8u_AC4R>("moxiYCbCrToRGB_8u_AC4R",
                                                       {kPixels4, false, kAC4, false, kPlain, all(dec::Bt601Q16Floor)},
                                                       1, kPix, Pixels(moxiYCbCrToRGB_8u_AC4R)));
    v.push_back(Decoding<Decoder::kYCbCrToRGB_8u_C3R>("moxiYCbCrToRGB_8u_C3R",
                                                      {kPixels3, false, kC3, false, kPlain,
                                                       [](int x, int w) {
                                                           // The boundary is not simply the last multiple of 4.
                                                           // When bit 2 of the width is set, the narrow run
                                                           // ends 4 columns after the last multiple of 16.
                                                           // Width 12 therefore has 4 narrow columns and 8 wide
                                                           // ones, width 8 has 8 narrow ones, and width 28 has
                                                           // 20.
                                                           const int body = (w & 4) ? (w & ~15) + 4 : (w & ~3);
                                                           return Split(x < body, dec::Bt601Q12Round,
                                                                        dec::Bt601Q16Round76282);
                                                       }},
                                                      1, kPix, Pixels(moxiYCbCrToRGB_8u_C3R)));
    v.push_back(Decoding<Decoder::kYCbCrToRGB_8u_P3C3R>("moxiYCbCrToRGB_8u_P3C3R",
                                                        {kPlanes444, false, kC3, false, kPlain, q12}, 1,
                                                        kPointersFirst444, PlanesOneStep(moxiYCbCrToRGB_8u_P3C3R)));
    v.push_back(Decoding<Decoder::kYCbCrToRGB_8u_P3C4R>(
        "moxiYCbCrToRGB_8u_P3C4R",
        {kPlanes444, false, kC4, false, kPlain, lead(8, dec::Bt601Q13Round, dec::Bt601Q16Round76282)}, 1, kP3c4,
        PlanesOneStepAlpha(moxiYCbCrToRGB_8u_P3C4R)));
    v.push_back(Decoding<Decoder::kYCbCrToRGB_8u_P3R>(
        "moxiYCbCrToRGB_8u_P3R",
        {kPlanes444, false, kP3, false, kPlain, lead(4, dec::Bt601Q13Floor, dec::Bt601Q16Round)}, 1, kP3r,
        [](const Call<>& c) {
            // The destination is three planes with one step, which none of the shared adapters
            // passes, so the call is written out.
            return moxiYCbCrToRGB_8u_P3R(c.SrcPlanes(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi);
        }));

    // ---- 4:2:0
    v.push_back(Decoding<Decoder::kYCbCr420ToBGR_8u_P2C3R>("moxiYCbCr420ToBGR_8u_P2C3R",
                                                           {kSemi420, false, kC3, true, kPlain, SchemeA}, 1, kP2,
                                                           SemiPlanar(moxiYCbCr420ToBGR_8u_P2C3R)));
    v.push_back(Decoding<Decoder::kYCbCr420ToRGB_8u_P2C3R>("moxiYCbCr420ToRGB_8u_P2C3R",
                                                           {kSemi420, false, kC3, false, kPlain, SchemeA}, 1, kP2,
                                                           SemiPlanar(moxiYCbCr420ToRGB_8u_P2C3R)));
    v.push_back(Decoding<Decoder::kYCrCb420ToBGR_8u_P2C3R>("moxiYCrCb420ToBGR_8u_P2C3R",
                                                           {kSemi420, true, kC3, true, kPlain, SchemeA}, 1, kP2,
                                                           SemiPlanar(moxiYCrCb420ToBGR_8u_P2C3R)));
    v.push_back(Decoding<Decoder::kYCrCb420ToRGB_8u_P2C3R>("moxiYCrCb420ToRGB_8u_P2C3R",
                                                           {kSemi420, true, kC3, false, kPlain, SchemeA}, 1, kP2,
                                                           SemiPlanar(moxiYCrCb420ToRGB_8u_P2C3R)));
    v.push_back(Decoding<Decoder::kYCbCr420ToBGR_8u_P2C4R>("moxiYCbCr420ToBGR_8u_P2C4R",
                                                           {kSemi420, false, kC4, true, kPlain, SchemeA}, 1, kP2,
                                                           SemiPlanarAlpha(moxiYCbCr420ToBGR_8u_P2C4R)));
    v.push_back(Decoding<Decoder::kYCbCr420ToRGB_8u_P2C4R>("moxiYCbCr420ToRGB_8u_P2C4R",
                                                           {kSemi420, false, kC4, false, kPlain, SchemeA}, 1, kP2,
                                                           SemiPlanarAlpha(moxiYCbCr420ToRGB_8u_P2C4R)));
    // The four-byte Cr-first exports test the size before any pointer, unlike their Cb-first twins
    // above.
    v.push_back(Decoding<Decoder::kYCrCb420ToBGR_8u_P2C4R>("moxiYCrCb420ToBGR_8u_P2C4R",
                                                           {kSemi420, true, kC4, true, kPlain, SchemeA}, 1, kP2size,
                                                           SemiPlanarAlpha(moxiYCrCb420ToBGR_8u_P2C4R)));
    v.push_back(Decoding<Decoder::kYCrCb420ToRGB_8u_P2C4R>("moxiYCrCb420ToRGB_8u_P2C4R",
                                                           {kSemi420, true, kC4, false, kPlain, SchemeA}, 1, kP2size,
                                                           SemiPlanarAlpha(moxiYCrCb420ToRGB_8u_P2C4R)));
    v.push_back(Decoding<Decoder::kYCbCr420ToBGR_8u_P3C3R>("moxiYCbCr420ToBGR_8u_P3C3R",
                                                           {kPlanes420, false, kC3, true, kPlain, SchemeA}, 1,
                                                           kPlanar420, PlanesStepArray(moxiYCbCr420ToBGR_8u_P3C3R)));
    // Unlike SchemeA there is no flooring run of 8 blocks: everything after the whole runs of 16
    // is wide. At width 48 pixels 32 to 47 thus give white as 255, where SchemeA gives 254.
    v.push_back(Decoding<Decoder::kYCbCr420ToRGB_8u_P3C3R>(
        "moxiYCbCr420ToRGB_8u_P3C3R",
        {kPlanes420, false, kC3, false, kPlain,
         [](int x, int w) { return Split(x / 2 < 16 * (w / 2 / 16), dec::Bt601Q12Round, dec::Bt601Q16Round); }},
        1, kPlanar420, PlanesStepArray(moxiYCbCr420ToRGB_8u_P3C3R)));
    // The folded form covers the whole row, so there is no column at which the result changes.
    v.push_back(Decoding<Decoder::kYCbCr420ToBGR_8u_P3C4R>(
        "moxiYCbCr420ToBGR_8u_P3C4R", {kPlanes420, false, kC4, true, kPlain, all(dec::Bt601Q12Folded)}, 1, kPlanar420,
        PlanesStepArrayAlpha(moxiYCbCr420ToBGR_8u_P3C4R)));
    // The run is counted in blocks of two pixels, so 4 blocks make a step of 8 columns.
    v.push_back(Decoding<Decoder::kYCrCb420ToRGB_8u_P3C4R>(
        "moxiYCrCb420ToRGB_8u_P3C4R",
        {kPlanes420, true, kC4, false, kPlain,
         [](int x, int w) { return Split(x / 2 < 4 * (w / 2 / 4), dec::Bt601Q13Round, dec::Bt601Q16Round); }},
        1, kPlanar420, PlanesStepArrayAlpha(moxiYCrCb420ToRGB_8u_P3C4R)));
    // The narrow form here floors and the wide one rounds, so white changes from 254 to 255 at the
    // boundary when the width is no multiple of 16.
    v.push_back(Decoding<Decoder::kYCbCr420ToBGR_709CSC_8u_P3C3R>(
        "moxiYCbCr420ToBGR_709CSC_8u_P3C3R",
        {kPlanes420, false, kC3, true, kPlain, lead(16, dec::Bt709CscQ13Floor, dec::Bt709CscQ16Round)}, 1, kPlanar420,
        PlanesStepArray(moxiYCbCr420ToBGR_709CSC_8u_P3C3R)));
    v.push_back(Decoding<Decoder::kYCbCr420ToBGR_709HDTV_8u_P3C4R>(
        "moxiYCbCr420ToBGR_709HDTV_8u_P3C4R",
        {kPlanes420, false, kC4, true, kPlain, lead(16, dec::Bt709HdtvQ13, dec::Bt709HdtvQ16Round)}, 1, kPlanar420,
        PlanesStepArrayAlpha(moxiYCbCr420ToBGR_709HDTV_8u_P3C4R)));
    v.push_back(Decoding<Decoder::kYCrCb420ToBGR_Filter_8u_P3C4R>(
        "moxiYCrCb420ToBGR_Filter_8u_P3C4R",
        {kPlanes420, true, kC4, true, kFiltered,
         [](int x, int w) {
             // Filtering an odd pixel needs the next chroma pair, so the last pair is kept out of
             // the narrow run by the - 1. At width 18 there are 9 pairs and k is 8, giving 16
             // narrow columns; at width 16 there are 8 pairs, k is 0 and the whole row takes the
             // wide form.
             const int k = (w / 2 - 1) & ~7;  // w >= 2 here
             return Split(x / 2 < k, dec::Bt601Q12Floor, dec::Bt601Q12Floor32);
         }},
        1, kPlanar420, PlanesStepArrayAlpha(moxiYCrCb420ToBGR_Filter_8u_P3C4R)));

    // ---- 4:1:1
    const auto q411 = lead(4, dec::Bt601Q12Round, dec::Bt601Q16Round76294);
    // The smallest width is 4 because a narrower row has no complete chroma group from which its
    // pixels could take their chroma.
    v.push_back(Decoding<Decoder::kYCbCr411ToBGR_8u_P3C3R>("moxiYCbCr411ToBGR_8u_P3C3R",
                                                           {kPlanes411, false, kC3, true, kPlain, q411}, 4, kP411,
                                                           PlanesStepArray(moxiYCbCr411ToBGR_8u_P3C3R)));
    v.push_back(Decoding<Decoder::kYCbCr411ToBGR_8u_P3C4R>("moxiYCbCr411ToBGR_8u_P3C4R",
                                                           {kPlanes411, false, kC4, true, kPlain, q411}, 4, kP411,
                                                           PlanesStepArrayAlpha(moxiYCbCr411ToBGR_8u_P3C4R)));

    // ---- packed 4:2:2
    const auto v601 = lead(16, dec::Bt601Q12Round, dec::Bt601Q16Round76282);
    // The step here is 8 columns, not the 16 of the 601 exports above it, so a row of width 8 is
    // entirely narrow.
    const auto hdtv = lead(8, dec::Bt709HdtvQ13, dec::Bt709HdtvQ16Round);
    // This export alone among the packed ones starts at width 2; the others below accept a single
    // pixel.
    v.push_back(Decoding<Decoder::kYCbCr422ToBGR_8u_C2C3R>("moxiYCbCr422ToBGR_8u_C2C3R",
                                                           {kPackedYC, false, kC3, true, kOddPrevious, v601}, 2, kPix,
                                                           Pixels(moxiYCbCr422ToBGR_8u_C2C3R)));
    v.push_back(Decoding<Decoder::kYCbCr422ToRGB_8u_C2C3R>("moxiYCbCr422ToRGB_8u_C2C3R",
                                                           {kPackedYC, false, kC3, false, kOddPrevious, v601}, 1, kPix,
                                                           Pixels(moxiYCbCr422ToRGB_8u_C2C3R)));
    v.push_back(Decoding<Decoder::kYCrCb422ToBGR_8u_C2C3R>("moxiYCrCb422ToBGR_8u_C2C3R",
                                                           {kPackedYC, true, kC3, true, kOddPrevious, v601}, 1, kPix,
                                                           Pixels(moxiYCrCb422ToBGR_8u_C2C3R)));
    v.push_back(Decoding<Decoder::kYCrCb422ToRGB_8u_C2C3R>("moxiYCrCb422ToRGB_8u_C2C3R",
                                                           {kPackedYC, true, kC3, false, kOddPrevious, v601}, 1, kPix,
                                                           Pixels(moxiYCrCb422ToRGB_8u_C2C3R)));
    v.push_back(Decoding<Decoder::kCbYCr422ToRGB_8u_C2C3R>(
        "moxiCbYCr422ToRGB_8u_C2C3R",
        {kPackedCY, false, kC3, false, kOddPrevious, lead(32, dec::Bt601Q12Round, dec::Bt601Q16Round76282)}, 1, kPix,
        Pixels(moxiCbYCr422ToRGB_8u_C2C3R)));
    v.push_back(Decoding<Decoder::kCbYCr422ToBGR_709HDTV_8u_C2C3R>("moxiCbYCr422ToBGR_709HDTV_8u_C2C3R",
                                                                   {kPackedCY, false, kC3, true, kOddPrevious, hdtv}, 1,
                                                                   kPix, Pixels(moxiCbYCr422ToBGR_709HDTV_8u_C2C3R)));
    // On an odd last pixel the Cb-first four-byte exports use the pixel's own chroma byte for both
    // Cb and Cr. The three-byte exports take the missing one from the previous pair, so the two
    // differ there even for the same source.
    v.push_back(Decoding<Decoder::kYCbCr422ToBGR_8u_C2C4R>("moxiYCbCr422ToBGR_8u_C2C4R",
                                                           {kPackedYC, false, kC4, true, kOddOwn, v601}, 1, kPix,
                                                           PixelsAlpha(moxiYCbCr422ToBGR_8u_C2C4R)));
    v.push_back(Decoding<Decoder::kYCbCr422ToRGB_8u_C2C4R>("moxiYCbCr422ToRGB_8u_C2C4R",
                                                           {kPackedYC, false, kC4, false, kOddOwn, v601}, 1, kPix,
                                                           PixelsAlpha(moxiYCbCr422ToRGB_8u_C2C4R)));
    // The Cr-first four-byte exports follow the previous-pair rule, not that of their Cb-first
    // twins. This is why the twin test leaves the odd last column out.
    v.push_back(Decoding<Decoder::kYCrCb422ToBGR_8u_C2C4R>("moxiYCrCb422ToBGR_8u_C2C4R",
                                                           {kPackedYC, true, kC4, true, kOddPrevious, v601}, 1, kPix,
                                                           PixelsAlpha(moxiYCrCb422ToBGR_8u_C2C4R)));
    v.push_back(Decoding<Decoder::kYCrCb422ToRGB_8u_C2C4R>("moxiYCrCb422ToRGB_8u_C2C4R",
                                                           {kPackedYC, true, kC4, false, kOddPrevious, v601}, 1, kPix,
                                                           PixelsAlpha(moxiYCrCb422ToRGB_8u_C2C4R)));
    v.push_back(Decoding<Decoder::kCbYCr422ToBGR_8u_C2C4R>(
        "moxiCbYCr422ToBGR_8u_C2C4R",
        {kPackedCY, false, kC4, true, kOddPrevious, lead(8, dec::Bt601Q13Round, dec::Bt601Q16Round76282)}, 1, kPix,
        PixelsAlpha(moxiCbYCr422ToBGR_8u_C2C4R)));
    v.push_back(Decoding<Decoder::kCbYCr422ToBGR_709HDTV_8u_C2C4R>(
        "moxiCbYCr422ToBGR_709HDTV_8u_C2C4R", {kPackedCY, false, kC4, true, kOddPrevious, hdtv}, 1, kPix,
        PixelsAlpha(moxiCbYCr422ToBGR_709HDTV_8u_C2C4R)));

    // ---- 4:2:2 with a planar side
    const auto planar422 = [](int block) {
        // The return type is spelled out because one branch returns nullptr and the other a
        // function pointer, from which no common type is deduced.
        return [block](int x, int w) -> FormFn {
            // At width 31 this is column 30. It is excluded before the form is chosen, so the
            // destination bytes there have to keep their earlier contents.
            if (x >= (w & ~1)) return nullptr;  // the odd last pixel is left
            return Split(x < block * (w / block), dec::Bt601Q12Round, dec::Bt601Q16FloorDecimal);
        };
    };
    v.push_back(Decoding<Decoder::kYCbCr422ToBGR_8u_P3C3R>("moxiYCbCr422ToBGR_8u_P3C3R",
                                                           {kPlanes422, false, kC3, true, kPlain, planar422(16)}, 2,
                                                           kP422, PlanesStepArray(moxiYCbCr422ToBGR_8u_P3C3R)));
    v.push_back(Decoding<Decoder::kYCbCr422ToRGB_8u_P3C3R>("moxiYCbCr422ToRGB_8u_P3C3R",
                                                           {kPlanes422, false, kC3, false, kPlain, planar422(32)}, 2,
                                                           kP422, PlanesStepArray(moxiYCbCr422ToRGB_8u_P3C3R)));
    // Both forms floor, yet they can differ: the narrow one drops a fraction in each product. Blue
    // of (41, 240, 110) is 254 in the leading columns and 255 in the remainder.
    const auto toPlanes = lead(4, dec::Bt601Q13Floor, dec::Bt601Q16FloorDecimal);
    // The source is one plane of packed pairs and the destination three planes, so these two
    // exports get an adapter of their own.
    const auto c2p3 = [](auto fn) {
        return [fn](const Call<>& c) { return fn(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi); };
    };
    v.push_back(Decoding<Decoder::kYCbCr422ToRGB_8u_C2P3R>("moxiYCbCr422ToRGB_8u_C2P3R",
                                                           {kPackedYC, false, kP3, false, kOddPrevious, toPlanes}, 1,
                                                           kC2p3, c2p3(moxiYCbCr422ToRGB_8u_C2P3R)));
    v.push_back(Decoding<Decoder::kYCrCb422ToRGB_8u_C2P3R>("moxiYCrCb422ToRGB_8u_C2P3R",
                                                           {kPackedYC, true, kP3, false, kOddPrevious, toPlanes}, 1,
                                                           kC2p3, c2p3(moxiYCrCb422ToRGB_8u_C2P3R)));
    return v;
}

const std::vector<ExportCase<>>& Table() {
    // A static inside the function is built on first use. The parameterised tests ask for the
    // table while the program is still registering its tests, when a namespace-scope table might
    // not have been constructed.
    static const std::vector<ExportCase<>> table = Exports();
    return table;
}
// The same exports with drivers that take the streaming kernels at any size.
const std::vector<ExportCase<>>& StreamingTable() {
    static const std::vector<ExportCase<>> table = [] {
        // The flag is raised for the length of one build only. The ordinary table is unaffected
        // whichever of the two is built first, because each driver has copied the flag's value. It
        // must be lowered again before Table() runs, or that table would hold streaming drivers as
        // well.
        gAlwaysStreamed = true;
        std::vector<ExportCase<>> t = Exports();
        gAlwaysStreamed = false;
        return t;
    }();
    return table;
}
const ExportCase<>& Export(const std::string& name) {
    for (const auto& e : Table())
        if (e.name == name) return e;
    // A misspelt name stops the test with its text instead of silently running nothing.
    throw std::runtime_error("no export " + name);
}

// Runs each check below once per table entry, so an export added to the table is covered without a
// new test.
class YCbCrDecode : public ::testing::TestWithParam<ExportCase<>> {};

TEST_P(YCbCrDecode, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
// This is where the models are put to use, so a disagreement between an export and its column
// rules shows up here first.
TEST_P(YCbCrDecode, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(YCbCrDecode, ZeroSteps) { moxtest::ExpectZeroSteps(GetParam()); }
TEST_P(YCbCrDecode, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }

// Drops the four-letter prefix shared by the export names; the rest consists of letters, digits
// and underscores, which is what a test name may contain.
INSTANTIATE_TEST_SUITE_P(Exports, YCbCrDecode, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name.substr(4); });

// The narrow runs bring the destination rows to a 64-byte boundary with one
// shorter step where the rows lie alike and the chroma pairs or groups allow,
// and store whole lines after it, streamed past the caches for destinations
// of 8 MiB and more: every destination offset, on the streaming kernels of
// every export and the cached ones of a decoder of each source and sink; and
// one streamed image of each kind of sink, through the export.
// Every destination offset 0..63 at width w, on rows whose step is a multiple
// of 64 bytes, so the two rows of a 4:2:0 row pair reach a boundary together.
std::vector<moxtest::SweepCase> AlignedRowOffsets(const ExportCase<>& e, int w) {
    // The padding fills a row up to the next multiple of 64. At width 194 a three-byte row has 582
    // bytes and gets 58 more, making 640. The outer remainder turns a padding of 64 into 0 for a
    // row that is already a multiple.
    const int64_t row = e.dst.planes[0].RowBytes(w);
    std::vector<moxtest::SweepCase> cases;
    for (size_t offset = 0; offset < 64; ++offset)
        cases.push_back({w, 4, int((64 - row % 64) % 64), false, offset, moxtest::Guard::kStart});
    return cases;
}

TEST(YCbCrDecodeLines, HeadStepAndWholeLines) {
    // The streaming table lets small images reach kernels that the exports use for large
    // destinations, so the offsets can be tried without large buffers.
    for (const auto& e : StreamingTable()) {
        SCOPED_TRACE(e.name + ", streamed");
        moxtest::ExpectVectorSetsOn(e, moxtest::DestinationOffsets({130}, 2));
        // The run before this one uses its own row steps; here the step is a multiple of 64, so a
        // given offset puts every row at the same distance from a boundary.
        moxtest::ExpectVectorSetsOn(e, AlignedRowOffsets(e, 194));
    }
    for (const char* name : {"moxiYCbCrToRGB_8u_C3R", "moxiYCbCr420ToBGR_709CSC_8u_P3C3R", "moxiYCbCr411ToBGR_8u_P3C4R",
                             "moxiYCbCr422ToBGR_8u_C2C4R", "moxiYCbCrToRGB_8u_P3R", "moxiYCbCr420ToRGB_8u_P2C3R"}) {
        SCOPED_TRACE(name);
        const ExportCase<>& e = Export(name);
        std::vector<int> widths;
        // The 4:1:1 export accepts no width below 4, so width 2 is left out for it.
        for (int w : {2, 4, 64, 66, 200})
            if (w >= e.minWidth) widths.push_back(w);
        moxtest::ExpectVectorSetsOn(e, moxtest::DestinationOffsets(widths, 2));
    }
}

#if !defined(__SANITIZE_ADDRESS__)  // images of 17 MB and more: natively only
TEST(YCbCrDecodeLines, HugeStreamedImages) {
    // 2400 x 2400 pixels: 17.3 MB of three-byte pixels, 23 MB of four.
    for (const char* name : {"moxiYCbCrToBGR_8u_P3C3R", "moxiYCbCr420ToBGR_709CSC_8u_P3C3R",
                             "moxiYCrCb420ToBGR_Filter_8u_P3C4R", "moxiYCbCr411ToBGR_8u_P3C4R",
                             "moxiYCbCr422ToBGR_8u_C2C4R", "moxiYCbCr422ToRGB_8u_C2P3R"}) {
        SCOPED_TRACE(name);
        const ExportCase<>& e = Export(name);
        // Destination offset 3 is not a multiple of 64, so the rows of the image do not begin on a
        // line boundary.
        const moxtest::SweepCase g = {2400, 2400, 0, false, 3, moxtest::Guard::kStart};
        // Both images are made with the same seed, 5, and the same geometry. They therefore start
        // equal, and any difference at the end comes from the two conversions.
        moxtest::TestImage ref = moxtest::MakeImage(e.src, e.dst, g, moxtest::Input::kRandom, nullptr, 5, 0, true);
        // The base driver gives the reference and the export, called below with its own choice of
        // kernels, the result. An assertion stops the comparison if either call fails, since the
        // planes would then mean nothing.
        ASSERT_EQ(e.drive(moxtest::CallFor(e, ref), Isa::kBase), StatusOk);
        moxtest::TestImage got = moxtest::MakeImage(e.src, e.dst, g, moxtest::Input::kRandom, nullptr, 5, 0, true);
        ASSERT_EQ(e.call(moxtest::CallFor(e, got)), StatusOk);
        EXPECT_TRUE(moxtest::SamePlanes(got, ref));
    }
}
#endif

// Row offsets past 2^31 bytes: a row walker (planes on both sides) and the
// row-pair walker (4:2:0, chroma rows shared).
TEST(YCbCrDecodeWideRows, FarRows) {
    // Each instruction set is asked for by name, so the row arithmetic of the slower kernels is
    // exercised even where the export would choose a faster set.
    for (Isa isa : moxtest::AllIsas()) {
        moxtest::ExpectFarRows(Export("moxiYCbCrToRGB_8u_P3R"), isa);
        moxtest::ExpectFarRows(Export("moxiYCbCr420ToRGB_8u_P3C3R"), isa, 4);
    }
}

// ------------------------------------------------------- known pixels

// Values worked out by hand from the forms' definitions; `in` holds one
// sample per channel of each source plane (a packed pair Y0 C Y1 C), the
// results one per channel of each destination plane.
struct Known {
    // The name is looked up in the export table, so it has to match an entry there exactly.
    const char* name;
    int width;
    // Holds the source samples, the pixel expected in the leading columns, the pixel expected
    // after them, and the column where the second takes over.
    moxtest::KnownPixel k;
};

// A uniform (Y, Cb, Cr) in the sample order of each source layout.
std::vector<int64_t> In444(int y, int cb, int cr) { return {y, cb, cr}; }
// Both pixels of the pair get the same luma, so a uniform source gives one colour per form and a
// change along the row points to a change of form.
std::vector<int64_t> InPacked(int y, int c1, int c2) { return {y, c1, y, c2}; }
std::vector<int64_t> InPackedCY(int y, int cb, int cr) { return {cb, y, cr, y}; }
// No sample can be negative, so this cannot be confused with an expected byte. It has to be
// replaced before the comparison.
constexpr int64_t kA = -1;  // the alpha the export was called with (filled in below)

TEST(YCbCrDecodeKnown, DocumentedPixels) {
    const int64_t U = kUnchanged;
    // In the first entry, Cr 180 at luma 1 gives red 65 in the narrow form and 66 in the wide one.
    // With a block of 8 at width 9 the change falls at column 8. Where the split equals the width,
    // the second pixel is not reached and repeats the first.
    const std::vector<Known> table = {
        // 4:4:4: the column splits.
        {"moxiYCbCrToRGB_8u_P3C4R", 9, {In444(1, 128, 180), {65, 0, 0, kA}, {66, 0, 0, kA}, 8}},
        {"moxiYCbCrToBGR_8u_P3C4R", 9, {In444(1, 128, 180), {0, 0, 65, kA}, {0, 0, 65, kA}, 9}},
        {"moxiYCbCrToRGB_8u_P3C3R", 5, {In444(0, 128, 140), {0, 0, 0}, {1, 0, 0}, 4}},
        {"moxiYCbCrToRGB_8u_C3R", 12, {In444(0, 128, 140), {0, 0, 0}, {1, 0, 0}, 4}},
        {"moxiYCbCrToRGB_8u_C3R", 8, {In444(0, 128, 140), {0, 0, 0}, {0, 0, 0}, 8}},
        {"moxiYCbCrToRGB_8u_C3R", 7, {In444(0, 128, 140), {0, 0, 0}, {1, 0, 0}, 4}},
        {"moxiYCbCrToRGB_8u_P3R", 5, {In444(235, 128, 128), {254, 254, 254}, {255, 255, 255}, 4}},
        {"moxiYCbCrToBGR_709CSC_8u_P3C3R", 17, {In444(128, 255, 0), {255, 171, 0}, {255, 172, 0}, 16}},
        {"moxiYCbCrToRGB_8u_AC4R", 3, {{235, 128, 128, 77}, {254, 254, 254, U}, {254, 254, 254, U}, 3}},
        // 4:2:0: schemes A and B at widths 48, 40, 16 and 17; one block.
        {"moxiYCbCr420ToRGB_8u_P2C3R", 48, {In444(235, 128, 128), {255, 255, 255}, {254, 254, 254}, 32}},
        {"moxiYCbCr420ToBGR_8u_P3C3R", 48, {In444(235, 128, 128), {255, 255, 255}, {254, 254, 254}, 32}},
        {"moxiYCbCr420ToRGB_8u_P3C3R", 48, {In444(235, 128, 128), {255, 255, 255}, {255, 255, 255}, 48}},
        {"moxiYCrCb420ToBGR_8u_P2C4R", 40, {In444(235, 128, 128), {255, 255, 255, kA}, {255, 255, 255, kA}, 40}},
        {"moxiYCbCr420ToBGR_8u_P2C3R", 16, {In444(235, 128, 128), {254, 254, 254}, {254, 254, 254}, 16}},
        {"moxiYCbCr420ToBGR_8u_P2C3R", 17, {In444(235, 128, 128), {254, 254, 254}, {U, U, U}, 16}},
        {"moxiYCbCr420ToBGR_8u_P3C4R", 2, {In444(128, 128, 128), {130, 131, 130, kA}, {130, 131, 130, kA}, 2}},
        {"moxiYCrCb420ToRGB_8u_P3C4R", 2, {In444(128, 128, 128), {130, 130, 130, kA}, {130, 130, 130, kA}, 2}},
        {"moxiYCbCr420ToBGR_8u_P3C4R", 5, {In444(16, 128, 128), {0, 0, 0, kA}, {U, U, U, U}, 4}},
        // 4:2:0 with the 709 sets and the filtered decoder (planes Y, Cr, Cb).
        {"moxiYCbCr420ToBGR_709CSC_8u_P3C3R", 16, {In444(235, 128, 128), {254, 254, 254}, {254, 254, 254}, 16}},
        {"moxiYCbCr420ToBGR_709CSC_8u_P3C3R", 14, {In444(235, 128, 128), {255, 255, 255}, {255, 255, 255}, 14}},
        {"moxiYCbCr420ToBGR_709CSC_8u_P3C3R", 18, {In444(235, 128, 128), {254, 254, 254}, {255, 255, 255}, 16}},
        {"moxiYCbCr420ToBGR_709HDTV_8u_P3C4R",
         18,
         {In444(255, 255, 255), {255, 174, 255, kA}, {255, 173, 255, kA}, 16}},
        {"moxiYCbCr420ToBGR_709HDTV_8u_P3C4R", 18, {In444(77, 128, 128), {77, 77, 77, kA}, {77, 77, 77, kA}, 18}},
        {"moxiYCrCb420ToBGR_Filter_8u_P3C4R", 18, {{16, 21, 128}, {0, 87, 0, kA}, {0, 86, 0, kA}, 16}},
        {"moxiYCrCb420ToBGR_Filter_8u_P3C4R", 16, {{16, 21, 128}, {0, 86, 0, kA}, {0, 86, 0, kA}, 16}},
        // 4:1:1: the remainder's form.
        {"moxiYCbCr411ToBGR_8u_P3C3R", 8, {In444(128, 0, 255), {0, 78, 255}, {0, 78, 255}, 8}},
        {"moxiYCbCr411ToBGR_8u_P3C4R", 9, {In444(128, 0, 255), {0, 78, 255, kA}, {0, 77, 255, kA}, 8}},
        // Packed 4:2:2: the leading runs.
        {"moxiYCbCr422ToRGB_8u_C2C3R", 16, {InPacked(128, 0, 255), {255, 78, 0}, {255, 78, 0}, 16}},
        {"moxiYCbCr422ToRGB_8u_C2C3R", 15, {InPacked(128, 0, 255), {255, 77, 0}, {255, 77, 0}, 15}},
        {"moxiYCbCr422ToRGB_8u_C2C3R", 17, {InPacked(128, 0, 255), {255, 78, 0}, {255, 77, 0}, 16}},
        {"moxiCbYCr422ToBGR_709HDTV_8u_C2C3R", 8, {InPackedCY(255, 255, 255), {255, 174, 255}, {255, 174, 255}, 8}},
        {"moxiCbYCr422ToBGR_709HDTV_8u_C2C3R", 7, {InPackedCY(255, 255, 255), {255, 173, 255}, {255, 173, 255}, 7}},
        {"moxiCbYCr422ToBGR_8u_C2C4R", 9, {InPackedCY(1, 128, 180), {0, 0, 65, kA}, {0, 0, 66, kA}, 8}},
        // Odd last pixels at widths 1 and 3: with Cb 0 and Cr 255, the
        // previous-pair rule takes Cr from pair 0 (or, at width 1, the Cb byte
        // as both), the own-byte rule the Cb byte as both.
        {"moxiYCbCr422ToRGB_8u_C2C3R", 3, {InPacked(128, 0, 255), {255, 77, 0}, {255, 77, 0}, 3}},
        {"moxiYCbCr422ToRGB_8u_C2C3R", 1, {InPacked(128, 0, 255), {0, 255, 0}, {0, 255, 0}, 1}},
        {"moxiYCbCr422ToRGB_8u_C2C4R", 3, {InPacked(128, 0, 255), {255, 77, 0, kA}, {0, 255, 0, kA}, 2}},
        {"moxiYCbCr422ToBGR_8u_C2C4R", 1, {InPacked(128, 0, 255), {0, 255, 0, kA}, {0, 255, 0, kA}, 1}},
        {"moxiYCrCb422ToRGB_8u_C2C4R", 3, {InPacked(128, 255, 0), {255, 77, 0, kA}, {255, 77, 0, kA}, 3}},
        {"moxiCbYCr422ToBGR_8u_C2C4R", 3, {InPackedCY(128, 0, 255), {0, 77, 255, kA}, {0, 77, 255, kA}, 3}},
        // 4:2:2 with a planar side.
        {"moxiYCbCr422ToRGB_8u_P3C3R", 32, {In444(128, 0, 255), {255, 78, 0}, {255, 78, 0}, 32}},
        {"moxiYCbCr422ToRGB_8u_P3C3R", 30, {In444(128, 0, 255), {255, 77, 0}, {255, 77, 0}, 30}},
        {"moxiYCbCr422ToRGB_8u_P3C3R", 31, {In444(128, 0, 255), {255, 77, 0}, {U, U, U}, 30}},
        {"moxiYCbCr422ToRGB_8u_C2P3R", 4, {InPacked(41, 240, 110), {0, 0, 254}, {0, 0, 254}, 4}},
        {"moxiYCbCr422ToRGB_8u_C2P3R", 6, {InPacked(41, 240, 110), {0, 0, 254}, {0, 0, 255}, 4}},
        {"moxiYCbCr422ToRGB_8u_C2P3R", 5, {InPacked(41, 240, 110), {0, 0, 254}, {0, 0, 255}, 4}},
        {"moxiYCrCb422ToRGB_8u_C2P3R", 7, {InPacked(235, 128, 128), {254, 254, 254}, {254, 254, 254}, 7}},
        {"moxiYCbCr422ToBGR_8u_P3C3R", 20, {In444(235, 128, 128), {255, 255, 255}, {254, 254, 254}, 16}},
        {"moxiYCbCr422ToBGR_8u_P3C3R", 3, {In444(235, 128, 128), {254, 254, 254}, {U, U, U}, 2}},
    };
    for (const Known& row : table) {
        const ExportCase<>& e = Export(row.name);
        // The known-pixel images are width x 2: the alpha the call derives.
        const uint8_t alpha = AlphaOf({.roi = {row.width, std::max(2, int(e.minHeight))}});
        // The table is constant, so the alpha marks are replaced in a copy.
        moxtest::KnownPixel k = row.k;
        // Both expected pixels can contain the mark, and both need the value that the call itself
        // will derive from the image's size.
        for (auto* v : {&k.block, &k.rest})
            for (int64_t& s : *v)
                if (s == kA) s = alpha;
        SCOPED_TRACE(row.name + std::string(" width ") + std::to_string(row.width));
        moxtest::ExpectKnownPixels(e, false, row.width, k);
    }
}

// The filtered decoder at width 4 with Cr 0 and 255 in the two pairs (Cb
// 128): pixel 0 takes Cr 0, pixel 1 the rounded mean 128, pixels 2 and 3 the
// last pair's own 255, in both rows.
TEST(YCbCrDecodeKnown, FilteredChromaOfTheLastPair) {
    const ExportCase<>& e = Export("moxiYCrCb420ToBGR_Filter_8u_P3C4R");
    // Path -1 stands for the export; the others index the list of instruction sets and call the
    // driver directly.
    for (int path = -1; path < int(moxtest::AllIsas().size()); ++path) {
        // Four pixels by two rows make two chroma pairs in a single chroma row, the smallest image
        // that has both a pair with a successor and a last pair.
        moxtest::TestImage im = moxtest::MakeImage(e.src, e.dst, {4, 2, 0, false, 0, moxtest::Guard::kEnd},
                                                   moxtest::Input::kRandom, nullptr, 12);
        // The planes are stored Cr first, so the second value, 0, is Cr and the third, 128, is a
        // neutral Cb.
        moxtest::FillKnown(im, {100, 0, 128});  // Y, Cr, Cb
        im.src[1].Row(0)[1] = 255;              // Cr of pair 1
        const Call<> c = moxtest::CallFor(e, im);
        (void)(path < 0 ? e.call(c) : e.drive(c, moxtest::AllIsas()[path]));
        // Pixel 1 lies between the pairs: (0 + 255 + 1) / 2 = 128. Pixel 3 is odd too, but it has
        // no next pair and keeps 255. Reading on past the last pair would give it some other mean.
        const int crs[4] = {0, 128, 255, 255};
        for (int r = 0; r < 2; ++r)
            for (int x = 0; x < 4; ++x) {
                // At width 4 the narrow run has (2 - 1) & ~7 = 0 pairs, so the wide form applies
                // to all four pixels.
                const Rgb8 v = dec::Bt601Q12Floor32(100, 128, crs[x]);
                const uint8_t* p = im.dst[0].Row(r) + 4 * x;
                EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{v.b, v.g, v.r, AlphaOf(c)}))
                    << "path " << path << " row " << r << " pixel " << x;
            }
    }
}

// A YCrCb export gives its YCbCr twin's bytes on the source with Cb and Cr
// swapped (but for an odd last pixel, which takes its chroma by other rules).
TEST(YCbCrDecodeKnown, YCrCbEqualsYCbCrOnSwappedChroma) {
    const std::pair<const char*, const char*> twins[] = {
        {"moxiYCrCb420ToBGR_8u_P2C3R", "moxiYCbCr420ToBGR_8u_P2C3R"},
        {"moxiYCrCb420ToRGB_8u_P2C3R", "moxiYCbCr420ToRGB_8u_P2C3R"},
        {"moxiYCrCb420ToBGR_8u_P2C4R", "moxiYCbCr420ToBGR_8u_P2C4R"},
        {"moxiYCrCb420ToRGB_8u_P2C4R", "moxiYCbCr420ToRGB_8u_P2C4R"},
        {"moxiYCrCb422ToBGR_8u_C2C3R", "moxiYCbCr422ToBGR_8u_C2C3R"},
        {"moxiYCrCb422ToRGB_8u_C2C3R", "moxiYCbCr422ToRGB_8u_C2C3R"},
        {"moxiYCrCb422ToBGR_8u_C2C4R", "moxiYCbCr422ToBGR_8u_C2C4R"},
        {"moxiYCrCb422ToRGB_8u_C2C4R", "moxiYCbCr422ToRGB_8u_C2C4R"},
        {"moxiYCrCb422ToRGB_8u_C2P3R", "moxiYCbCr422ToRGB_8u_C2P3R"},
    };
    for (const auto& [crName, cbName] : twins) {
        const ExportCase<>& cr = Export(crName);
        const ExportCase<>& cb = Export(cbName);
        // A single source plane means packed pairs; the other twins keep luma and chroma in two
        // planes, and their chroma bytes lie at different places.
        const bool packed = cb.src.planes.size() == 1;
        // The widths cover even and odd rows, and rows just past a multiple of 16 or 32, where
        // whole runs are followed by a short remainder.
        for (int w : {2, 3, 17, 33, 64, 97}) {
            const moxtest::SweepCase g = {w, 4, 5, false, 0, moxtest::Guard::kEnd};
            moxtest::TestImage a = moxtest::MakeImage(cb.src, cb.dst, g, moxtest::Input::kRandom, nullptr, w);
            moxtest::TestImage b = moxtest::MakeImage(cr.src, cr.dst, g, moxtest::Input::kRandom, nullptr, w);
            // b: a's source with the two chroma bytes of every pair swapped.
            for (size_t p = 0; p < a.src.size(); ++p)
                for (int r = 0; r < a.src[p].shape().rows; ++r) {
                    const int64_t n = a.src[p].shape().rowBytes;
                    uint8_t* to = b.src[p].Row(r);
                    // The row is copied whole first, so luma and any chroma byte without a partner
                    // are the same in both sources; the swaps then touch complete pairs only.
                    std::memcpy(to, a.src[p].Row(r), size_t(n));
                    if (packed) {
                        // Chroma sits at bytes 1 and 3 of each group of four. At width 3 a row has
                        // 6 bytes: bytes 1 and 3 are swapped, while byte 5 has no partner at 7 and
                        // stays.
                        for (int64_t i = 1; i + 2 < n; i += 4) std::swap(to[i], to[i + 2]);
                    } else if (p == 1) {
                        // Plane 1 is the interleaved chroma, where the two bytes of a pair are
                        // neighbours. Plane 0 is luma and passes through unchanged.
                        for (int64_t i = 0; i + 1 < n; i += 2) std::swap(to[i], to[i + 1]);
                    }
                }
            (void)cb.call(moxtest::CallFor(cb, a));
            (void)cr.call(moxtest::CallFor(cr, b));
            // In the 4:2:0 exports the odd last column is not written, and in the packed ones its
            // chroma rule may differ between twins, so neither gives a fair comparison.
            const int cols = (w & 1) ? w - 1 : w;  // the odd last pixel aside
            for (size_t p = 0; p < a.dst.size(); ++p) {
                // The limit in columns is turned into bytes through the plane's own layout, since
                // a pixel takes one, three or four bytes depending on the export.
                const int64_t bytes = a.dstLayout[p].RowBytes(cols);
                for (int r = 0; r < 4; ++r)
                    ASSERT_EQ(std::memcmp(a.dst[p].Row(r), b.dst[p].Row(r), size_t(bytes)), 0)
                        << crName << " width " << w << " plane " << p << " row " << r;
            }
        }
    }
}

}  // namespace
