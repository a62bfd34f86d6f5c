// Filtered 4:2:0 conversions: every export and slice position against a
// model written from the conversion's rules (which rows a call writes, from
// which neighbours, with which forms in which columns), on every code path,
// with guard pages just outside the rows each slice position may reach;
// frames cut into slices (every row written once); the slice positions;
// the aligned kernels of the planar 4:2:0 bottom slice; the documented
// values; the vector forms against the forms on every input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "moxcc.h"
#include "ycbcr_sampling/filter420_forms.h"
#include "ycbcr_sampling_cases.h"

namespace {

using namespace sampling_test;
namespace bytes = moxtest::bytes;
namespace ys = moxcc::ycbcr_sampling;
using bytes::Invoke;
using bytes::RowSpan;

// ------------------------------------------------------------ the forms
// Written from the rules, apart from the library's forms header.

enum class Form { kBlock, kTruncating, kBiased };

// Rounds a half up, so Avg(0, 1) is 1 while Avg(0, 2) is also 1. Nesting it, as the block form
// does, can round up twice.
int Avg(int x, int y) { return (x + y + 1) >> 1; }

// Weights the rows 1:2:1 with `c` the row itself, `a` above and `b` below. With a = 1, c = 0, b =
// 0 the block form gives Avg(Avg(0, 1), Avg(0, 0)) = Avg(1, 0) = 1, the truncating form 1 >> 2 = 0
// and the biased form 5 >> 2 = 1. On flat input the first two return the input, and the biased
// form returns one more.
uint8_t Luma(Form f, int a, int c, int b) {
    switch (f) {
        case Form::kBlock: return static_cast<uint8_t>(Avg(Avg(c, a), Avg(c, b)));
        case Form::kTruncating: return static_cast<uint8_t>((a + 2 * c + b) >> 2);
        // The added 4 is a whole unit after the shift, so flat 255 gives (1020 + 4) >> 2 = 256;
        // without the clamp the cast would wrap it to 0.
        case Form::kBiased: return static_cast<uint8_t>(std::min(255, (a + 2 * c + b + 4) >> 2));
    }
    // Reached only by a value that is none of the enumerators.
    return 0;
}
// The biased form has no chroma counterpart: it shares the truncating mean, so 60 and 61 give 61
// in the block form and 60 in the other two. Two equal inputs come back unchanged in every form,
// which the models use to copy a chroma row by averaging it with itself.
uint8_t ChromaMean(Form f, int x, int y) { return static_cast<uint8_t>(f == Form::kBlock ? Avg(x, y) : (x + y) >> 1); }

// Halves toward minus infinity, because slices write rows above their own pointers: rows -2 and -1
// both belong to chroma row -1. Plain division would send row -1 to chroma row 0.
int64_t Floor2(int64_t r) { return r >= 0 ? r / 2 : -((1 - r) / 2); }

// One written row: its luma neighbours' rows, the chroma rows of its mean,
// the columns below `split` by the block form and the others by `rest`.
struct RowRule {
    // Row numbers count from the call's pointers and may be negative. `split` is a pixel column: 0
    // puts the whole row in `rest`, and a value of at least the width puts all of it in the block
    // form.
    int64_t above, below, c0, c1, split;
    Form rest;
};

// The order matters: the enumerator's value indexes both kPositionValue and kPositionName.
enum class Pos { kWhole, kTop, kMiddle, kBottom };
constexpr uint32_t kPositionValue[] = {FilterSliceWhole, FilterSliceTop, FilterSliceMiddle, FilterSliceBottom};
const char* const kPositionName[] = {"Whole", "Top", "Middle", "Bottom"};

// --------------------------------------------- 4:2:0 to packed 4:2:2, model

// Packed rows relative to the call's pointers, h its converted height.
bytes::Model PackedModel(Pos pos) {
    // The position is captured by value, since the returned model is stored in a case and outlives
    // this call.
    return [pos](ModelIo& io, int64_t w, int64_t h) {
        // The written row is also the centre luma row, so a rule names only the two neighbours.
        const auto row = [&](int64_t r, RowRule k) {
            for (int64_t x = 0; x < w; ++x) {
                const Form f = x < k.split ? Form::kBlock : k.rest;
                // Luma goes to the even bytes and chroma to the odd ones. Source chroma byte x
                // lands beside pixel x, so Cb and Cr alternate without being told apart, and one
                // split serves both luma and chroma.
                io.D(0, r, 2 * x, Luma(f, io.S(0, k.above, x), io.S(0, r, x), io.S(0, k.below, x)));
                io.D(0, r, 2 * x + 1, ChromaMean(f, io.S(1, k.c0, x), io.S(1, k.c1, x)));
            }
        };
        // The columns covered by whole blocks of 32 and of 8: width 40 gives 32 and 40, width 66
        // gives 64 for both, and width 10 gives 0 and 8.
        const int64_t s32 = w / 32 * 32, s8 = w / 8 * 8;
        switch (pos) {
            case Pos::kWhole:
                // Two rows have a single chroma row, for which the clamp to h / 2 - 2 below would
                // yield row -1. Row 0 therefore stands in as both inputs of the mean, and each
                // luma row repeats itself at its outer side.
                if (h == 2) {  // both rows biased, the chroma row as it is
                    for (int64_t r : {0, 1}) row(r, {0, 1, 0, 0, 0, Form::kBiased});
                    return;
                }
                for (int64_t r = 0; r < h; ++r) {
                    // The two rows at either end use the biased form in every column, even where
                    // whole blocks of 32 would fit.
                    const bool edge = r < 2 || r >= h - 2;
                    // The last chroma pair is used twice, as nothing lies below it. With h = 8 the
                    // chroma rows are 0 to 3, so luma rows 4 and 5 take the pair 2, 3 and rows 6
                    // and 7, which would ask for 3 and 4, take 2, 3 again.
                    const int64_t c0 = std::min(r / 2, h / 2 - 2);
                    // At the frame's edges the missing luma neighbour is the edge row itself.
                    row(r, {std::max<int64_t>(r - 1, 0), std::min(r + 1, h - 1), c0, c0 + 1, edge ? 0 : s32,
                            Form::kBiased});
                }
                return;
            case Pos::kTop:
                // The last two rows are left to the next slice, which writes them as its rows -2
                // and -1. A top slice of two rows is the exception: it writes both and reads luma
                // row 2 and chroma row 1, beyond its own height.
                for (int64_t r = 0; r <= (h == 2 ? 1 : h - 3); ++r)
                    row(r, {std::max<int64_t>(r - 1, 0), r + 1, r / 2, r / 2 + 1, r < 2 ? s8 : s32, Form::kTruncating});
                return;
            case Pos::kMiddle:
                // Starts with the two rows the slice above left over and stops two rows short of
                // its own end. With h = 2 only rows -2 and -1 are written.
                for (int64_t r = -2; r <= h - 3; ++r)
                    row(r, {r - 1, r + 1, Floor2(r), Floor2(r) + 1, s32, Form::kTruncating});
                return;
            case Pos::kBottom:
                // Finishes the slice above and also its own last two rows, so h + 2 rows are
                // written.
                for (int64_t r = -2; r <= h - 1; ++r) {
                    // With h = 2 the clamp gives -1 for all four rows: they share chroma rows -1
                    // and 0, the former belonging to the slice above.
                    const int64_t c0 = std::min(Floor2(r), h / 2 - 2);
                    // Only the lower neighbour needs a clamp, since rows above the slice exist.
                    // The final two rows split at multiples of 8 instead of 32, mirroring the
                    // first two rows of a top slice.
                    row(r, {r - 1, std::min(r + 1, h - 1), c0, c0 + 1, r >= h - 2 ? s8 : s32, Form::kTruncating});
                }
                return;
        }
    };
}

// The rows each position may read (luma plane 0, chroma pairs plane 1) and write.
RowSpan PackedSourceRows(Pos pos, int plane, int64_t h) {
    // Spans are a first row and a count. A middle slice writes rows -2 to h - 3 and reads one luma
    // row to each side, hence -3 to h - 2, which is h + 2 rows. These must follow the model's
    // reads exactly, as they set where the guarded memory begins.
    if (plane == 0) {
        switch (pos) {
            case Pos::kWhole: return {0, h};
            case Pos::kTop: return {0, h == 2 ? 3 : h - 1};
            case Pos::kMiddle: return {-3, h + 2};
            case Pos::kBottom: return {-3, h + 3};
        }
    }
    // Middle and bottom slices both start at chroma row -1 and end at row h / 2 - 1. A top slice
    // of two rows still averages two chroma rows, hence the minimum of 2.
    switch (pos) {
        case Pos::kWhole: return {0, h / 2};
        case Pos::kTop: return {0, std::max<int64_t>(h / 2, 2)};
        default: return {-1, h / 2 + 1};
    }
}
// First row and count again. The count for a top slice is h - 2, except that h = 2 writes both
// rows.
RowSpan PackedDestinationRows(Pos pos, int64_t h) {
    switch (pos) {
        case Pos::kWhole: return {0, h};
        case Pos::kTop: return {0, std::max<int64_t>(h - 2, 2)};
        case Pos::kMiddle: return {-2, h};
        case Pos::kBottom: return {-2, h + 2};
    }
    return {};
}

// --------------------------------------------- 4:2:0 to planar 4:2:0, model

// The buffers the planar 4:2:0 conversion calls aligned, tested on the
// call's own values.
bool AlignedCall(const Args& a) {
    // The address is tested as an integer, and only its distance to a multiple of 16 counts.
    const auto at16 = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % 16 == 0; };
    // The remainders 0 and 1 are both accepted because odd sizes round down: width 65 converts as
    // 64 and height 17 as 16. A negative step passes as its magnitude would, since the remainder
    // of -64 by 16 is 0 too.
    bool ok = a.roi.width % 64 <= 1 && a.roi.height % 16 <= 1 && a.srcSteps[0] % 16 == 0 && a.srcSteps[1] % 32 == 0 &&
              at16(a.src[0]) && at16(a.src[1]);
    // One destination plane out of line is enough to refuse the whole call. The steps must be
    // multiples of 32, the pointers only of 16.
    for (int p = 0; p < 3; ++p) ok = ok && a.dstSteps[p] % 32 == 0 && at16(a.dst[p]);
    return ok;
}

// Differs from the packed model in more than layout: the splits are at 16, only one row at each
// frame edge is special, and the biased form appears only in a frame of two rows.
bytes::Model PlanarModel(Pos pos) {
    return [pos](ModelIo& io, int64_t w, int64_t h) {
        // Takes the two neighbour rows and the split directly; the row written is its own centre.
        const auto luma = [&](int64_t r, int64_t above, int64_t below, int64_t split, Form rest) {
            for (int64_t x = 0; x < w; ++x) {
                const Form f = x < split ? Form::kBlock : rest;
                io.D(0, r, x, Luma(f, io.S(0, above, x), io.S(0, r, x), io.S(0, below, x)));
            }
        };
        // Writes one chroma row from source rows c0 and c1, with `split` counted in samples, not
        // source bytes. Even source bytes go to destination plane 1 and odd ones to plane 2.
        const auto chroma = [&](int64_t m, int64_t c0, int64_t c1, int64_t split, Form rest) {
            for (int64_t i = 0; i < w / 2; ++i) {
                const Form f = i < split ? Form::kBlock : rest;
                for (int c = 0; c < 2; ++c)
                    io.D(1 + c, m, i, ChromaMean(f, io.S(1, c0, 2 * i + c), io.S(1, c1, 2 * i + c)));
            }
        };
        // Luma and chroma split separately, each at 16 of its own samples. Width 40 gives 32 luma
        // columns but 16 of 20 chroma samples; width 18 gives 16 luma columns and no chroma sample
        // in the block form.
        const int64_t s16 = w / 16 * 16, c16 = w / 2 / 16 * 16, n = h / 2;
        const Form t = Form::kTruncating;
        switch (pos) {
            case Pos::kWhole:
                // As in the packed model, a lone chroma row is averaged with itself, which copies
                // it. This is the one case here where the luma is lifted by the biased form.
                if (h == 2) {
                    luma(0, 0, 1, 0, Form::kBiased);
                    luma(1, 0, 1, 0, Form::kBiased);
                    chroma(0, 0, 0, 0, t);
                    return;
                }
                // Only the first and last rows drop the block form, and their other form
                // truncates, so a flat frame keeps its luma.
                for (int64_t r = 0; r < h; ++r)
                    luma(r, std::max<int64_t>(r - 1, 0), std::min(r + 1, h - 1), r == 0 || r == h - 1 ? 0 : s16, t);
                // The last chroma row reuses the pair of the row before it, but truncates in every
                // column. With h = 4 both output rows average source rows 0 and 1, and they differ
                // where the sum is odd and the column is below c16.
                for (int64_t m = 0; m < n; ++m) chroma(m, std::min(m, n - 2), std::min(m, n - 2) + 1, m == n - 1 ? 0 : c16, t);
                return;
            case Pos::kTop:
                // Unlike the packed top slice, one of two rows writes only row 0, which keeps its
                // reads inside the slice.
                for (int64_t r = 0; r <= std::max<int64_t>(0, h - 3); ++r) luma(r, std::max<int64_t>(r - 1, 0), r + 1, s16, t);
                // The last chroma row needs the next slice's first one and is left to it. With h =
                // 2 nothing is written here.
                for (int64_t m = 0; m <= n - 2; ++m) chroma(m, m, m + 1, c16, t);
                return;
            case Pos::kMiddle:
                // The rows the slice above left over come first, then all but this slice's last
                // two.
                for (int64_t r = -2; r <= h - 3; ++r) luma(r, r - 1, r + 1, s16, t);
                // Chroma row -1 is the one the slice above could not finish; it averages that
                // slice's last row with this one's first.
                for (int64_t m = -1; m <= n - 2; ++m) chroma(m, m, m + 1, c16, t);
                return;
            // The only position whose form depends on where the buffers lie. The decision needs
            // the caller's own pointers, steps and size, because w and h here are already rounded.
            case Pos::kBottom: {
                // One form for every row: the block form on aligned buffers.
                const bool aligned = AlignedCall(io.Called());
                // A split of w puts every column in the block form and a split of 0 none, so no
                // row mixes the two.
                for (int64_t r = -2; r <= h - 1; ++r)
                    luma(r, r - 1, std::min(r + 1, h - 1), aligned ? w : 0, t);
                // The last row again reuses the final source pair. With h = 2 the clamp is -1 and
                // both rows average source rows -1 and 0.
                for (int64_t m = -1; m <= n - 1; ++m)
                    chroma(m, std::min(m, n - 2), std::min(m, n - 2) + 1, aligned ? w / 2 : 0, t);
                return;
            }
        }
    };
}

// First row and count. A top slice of two rows reads both but no third, unlike its packed
// counterpart.
RowSpan PlanarSourceRows(Pos pos, int plane, int64_t h) {
    if (plane == 0) {
        switch (pos) {
            case Pos::kWhole: return {0, h};
            case Pos::kTop: return {0, std::max<int64_t>(h - 1, 2)};
            case Pos::kMiddle: return {-3, h + 2};
            case Pos::kBottom: return {-3, h + 3};
        }
    }
    // A top slice of two rows writes no chroma and so may not read any: its count is 0. Middle and
    // bottom slices share rows -1 to h / 2 - 1.
    switch (pos) {
        case Pos::kWhole: return {0, h / 2};
        case Pos::kTop: return {0, h == 2 ? 0 : h / 2};
        default: return {-1, h / 2 + 1};
    }
}
// First row and count per plane. For luma a top slice writes at least one row, where the packed
// conversion writes at least two.
RowSpan PlanarDestinationRows(Pos pos, int plane, int64_t h) {
    if (plane == 0) {
        switch (pos) {
            case Pos::kWhole: return {0, h};
            case Pos::kTop: return {0, std::max<int64_t>(h - 2, 1)};
            case Pos::kMiddle: return {-2, h};
            case Pos::kBottom: return {-2, h + 2};
        }
    }
    // Each count follows the chroma loops of the model: a middle slice writes -1 to h / 2 - 2,
    // which is h / 2 rows, and a bottom slice one more.
    switch (pos) {
        case Pos::kWhole: return {0, h / 2};
        case Pos::kTop: return {0, h / 2 - 1};
        case Pos::kMiddle: return {-1, h / 2};
        case Pos::kBottom: return {-1, h / 2 + 1};
    }
    return {};
}

// ----------------------------------------------------- the 4-tap, model

// 4:2:0 chroma (pairs: plane 1, Cb at even bytes; planes: 1 and 2, or 2
// and 1) to 4:2:2 rows 2j (as they are) and 2j + 1 (interpolated).
bytes::Model FourTapModel(bool pairs, bool crFirst) {
    // The three captured values select where a sample is found; the interpolation is the same for
    // every layout.
    return [=](ModelIo& io, int64_t w, int64_t h) {
        CopyLuma(io, w, h);
        const int64_t n = h / 2;
        for (int c = 0; c < 2; ++c) {
            // Destination plane 1 + c takes its samples from source plane 1 + c, unless crFirst
            // exchanges the two: then c = 0 reads plane 2 and c = 1 reads plane 1. In the paired
            // layout both come from plane 1.
            const int plane = pairs ? 1 : (c == 1) != crFirst ? 2 : 1;
            for (int64_t i = 0; i < w / 2; ++i) {
                // Rows outside the frame repeat the nearest edge row, so the taps at j - 1, j + 1
                // and j + 2 need no special cases. The result is an int because the weighted sum
                // leaves the range of a byte.
                const auto at = [&](int64_t j) {
                    return int{io.S(plane, std::clamp<int64_t>(j, 0, n - 1), pairs ? 2 * i + c : i)};
                };
                for (int64_t j = 0; j < n; ++j) {
                    // The weights -1, 9, 9, -1 add up to 16, so flat chroma is kept. The sum may
                    // leave 0 to 255: four samples 0, 0, 0, 255 give (-255 + 8) >> 4 = -16, hence
                    // the clamp on the interpolated row.
                    const int v = (9 * (at(j) + at(j + 1)) - (at(j - 1) + at(j + 2)) + 8) >> 4;
                    io.D(1 + c, 2 * j, i, static_cast<uint8_t>(at(j)));
                    io.D(1 + c, 2 * j + 1, i, static_cast<uint8_t>(std::clamp(v, 0, 255)));
                }
            }
        }
    };
}

// ------------------------------------------------------------ the cases

Drive PackedDrive(uint32_t position) {
    // Calls the implementation with a chosen instruction set, where a case's `call` goes through
    // the export. The raw value is decoded here too, so values that name no position can be driven
    // the same way.
    return [position](const Args& a, Isa isa) {
        ys::YCbCr420ToYCbCr422_Filter_8u_P2C2R(ImageOf<In2, Out1>(a), ys::DecodeSlicePosition(position), isa);
    };
}
// The aligned rule on the converted size, which agrees with the caller's
// (a width mod 64 of 0 or 1 rounds to one of 0).
Drive PlanarDrive(uint32_t position) {
    // Alignment is worked out from the same arguments that are passed on, so the chosen rows match
    // the buffers of that call.
    return [position](const Args& a, Isa isa) {
        ys::YCbCr420ToYCrCb420_Filter_8u_P2P3R(
            ImageOf<In2, Out3>(a), ys::DecodeSlicePosition(position),
            ys::Planar420Aligned(a.roi.width, a.roi.height, a.src[0], a.srcSteps[0], a.src[1], a.srcSteps[1],
                                 a.dst.data(), a.dstSteps.data()),
            isa);
    };
}

// Builds one packed and one planar case for each position. The same raw value goes to the export
// and to the drive, while the model and the row ranges use the enumerator.
std::vector<Case> SliceCases() {
    using namespace bytes;
    std::vector<Case> cases;
    for (Pos pos : {Pos::kWhole, Pos::kTop, Pos::kMiddle, Pos::kBottom}) {
        const uint32_t v = kPositionValue[int(pos)];
        const std::string at = kPositionName[int(pos)];
        // The row ranges capture the position by value, because they are called long after this
        // loop has moved on. The `checks` list is ordered, and the CheckOrder test relies on that
        // order.
        cases.push_back({.name = "YCbCr420ToYCbCr422_Filter_8u_P2C2R_" + at,
                         .src = Pairs(2, 2),
                         .dst = Packed422(),
                         .minHeight = 2,
                         .rowPairs = true,
                         .srcRows = [pos](int p, int64_t h) { return PackedSourceRows(pos, p, h); },
                         .dstRows = [pos](int, int64_t h) { return PackedDestinationRows(pos, h); },
                         .checks = {NullSrc(0), NullSrc(1), NullDst(0), Width(2), Height(2)},
                         .call = Invoke(moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R, v),
                         .drive = PackedDrive(v),
                         .model = PackedModel(pos)});
        // This export has its own order of checks, longer than the packed one: the array of
        // destination pointers is tested before the size, its entries and the steps after it.
        cases.push_back({.name = "YCbCr420ToYCrCb420_Filter_8u_P2P3R_" + at,
                         .src = Pairs(2, 2),
                         .dst = Planes(2, 2),
                         .minHeight = 2,
                         .rowPairs = true,
                         .srcRows = [pos](int p, int64_t h) { return PlanarSourceRows(pos, p, h); },
                         .dstRows = [pos](int p, int64_t h) { return PlanarDestinationRows(pos, p, h); },
                         .checks = {NullSrc(0), NullSrc(1), NullDstArray(), Width(1), Height(1), NullDstPlanes(),
                                    WidthIs(1), HeightIs(1), NullDstSteps()},
                         .call = Invoke(moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R, v),
                         .drive = PlanarDrive(v),
                         .model = PlanarModel(pos)});
    }
    return cases;
}

std::vector<Case> FourTapCases() {
    using namespace bytes;
    // Sets what all three conversions share: at least 8 rows, and heights taken in blocks of 8.
    const auto c = [](Case x) {
        x.minHeight = 8, x.rowPairs = true, x.rowBlock = 8;
        return x;
    };
    // The two conversions from three source planes test their arguments in the same order; the
    // paired one has a different list.
    const CheckOrder p3 = {NullSrcArray(), NullDstArray(), NullSrcPlanes(), NullDstPlanes(),
                           Width(2),       Height(8),      NullSrcSteps(),  NullDstSteps()};
    return {
        c({.name = "YCbCr420ToYCbCr422_Filter_8u_P2P3R",
           .src = Pairs(2, 2),
           .dst = Planes(2, 1),
           .checks = {NullDstArray(), NullDstPlanes(), NullSrc(0), NullSrc(1), Width(2), Height(8), NullDstSteps()},
           .call = Invoke(moxiYCbCr420ToYCbCr422_Filter_8u_P2P3R),
           .drive = DriveWith(ys::YCbCr420ToYCbCr422_Filter_8u_P2P3R),
           .model = FourTapModel(true, false)}),
        c({.name = "YCbCr420ToYCbCr422_Filter_8u_P3R",
           .src = Planes(2, 2),
           .dst = Planes(2, 1),
           .checks = p3,
           .call = Invoke(moxiYCbCr420ToYCbCr422_Filter_8u_P3R),
           .drive = DriveWith(ys::YCbCr420ToYCbCr422_Filter_8u_P3R, 0),
           .model = FourTapModel(false, false)}),
        c({.name = "YCrCb420ToYCbCr422_Filter_8u_P3R",
           .src = Planes(2, 2),
           .dst = Planes(2, 1),
           .checks = p3,
           .call = Invoke(moxiYCrCb420ToYCbCr422_Filter_8u_P3R),
           .drive = DriveWith(ys::YCbCr420ToYCbCr422_Filter_8u_P3R, 1),
           .model = FourTapModel(false, true)}),
    };
}

// Widths around the block splits (8, 16, 32, 64), heights 2 to 18 (8 to
// 26 for the 4-tap, whose heights round to multiples of 8).
std::vector<int> FilterWidths() {
    // Each range straddles a multiple of the block sizes, so a row ends just before, on and just
    // after a split. Odd widths are included to exercise the rounding, and both ends of a range
    // are used.
    std::vector<int> w;
    for (auto [lo, hi] : {std::pair{2, 10}, {14, 18}, {30, 34}, {62, 66}, {126, 130}})
        for (int i = lo; i <= hi; ++i) w.push_back(i);
    return w;
}
// Both ends are included.
std::vector<int> Heights(int lo, int hi) {
    std::vector<int> h;
    for (int i = lo; i <= hi; ++i) h.push_back(i);
    return h;
}
// Built once on first use and shared by all cases of the suite, as the sweep does not depend on
// the case.
const std::vector<bytes::Geometry>& SliceSweep() {
    static const auto g = bytes::SweepGeometries(FilterWidths(), Heights(2, 18));
    return g;
}
// Starts at 8, the smallest height these conversions accept, and runs through two further
// multiples of 8 with heights that round down in between.
const std::vector<bytes::Geometry>& FourTapSweep() {
    static const auto g = bytes::SweepGeometries(FilterWidths(), Heights(8, 26));
    return g;
}

// Each export and position pair becomes its own set of tests, so a failure names both.
class FilterSlices : public ::testing::TestWithParam<Case> {};
TEST_P(FilterSlices, CheckOrder) { bytes::ExpectCheckOrder(GetParam()); }
TEST_P(FilterSlices, AgainstTheModel) { bytes::ExpectModel(GetParam(), SliceSweep()); }
TEST_P(FilterSlices, SelectsTheVectorRows) { bytes::ExpectVectorRowsSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Exports, FilterSlices, ::testing::ValuesIn(SliceCases()), CaseName);

// Runs the same three checks on the conversions that take no slice position.
class FourTap : public ::testing::TestWithParam<Case> {};
TEST_P(FourTap, CheckOrder) { bytes::ExpectCheckOrder(GetParam()); }
TEST_P(FourTap, AgainstTheModel) { bytes::ExpectModel(GetParam(), FourTapSweep()); }
TEST_P(FourTap, SelectsTheVectorRows) { bytes::ExpectVectorRowsSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Exports, FourTap, ::testing::ValuesIn(FourTapCases()), CaseName);

// Kept for the whole run, so tests can look cases up by name and hold references into the table.
const std::vector<Case>& FourTapTable() {
    static const std::vector<Case> t = FourTapCases();
    return t;
}

// The two exports differ only in which source chroma plane feeds which destination plane, so with
// the source planes exchanged they must agree. This holds them to each other, without the model.
TEST(FourTap, Twins) {
    bytes::ExpectTwins(Named(FourTapTable(), "YCbCr420ToYCbCr422_Filter_8u_P3R"),
                       Named(FourTapTable(), "YCrCb420ToYCbCr422_Filter_8u_P3R"), bytes::ExchangeSrcChroma);
}

// --------------------------------------------------------------- frames

// A frame's planes in plain buffers, rows `step` bytes apart.
struct FramePlane {
    // The order of these members matters: `bytes` is sized from `step`, so `step` has to be
    // initialised before it. The 5 spare bytes after each row are part of the buffer and are
    // compared as well, which exposes writes past a row's end.
    int64_t rowBytes, rows, step;
    std::vector<uint8_t> bytes;
    FramePlane(int64_t rowBytes_, int64_t rows_)
        : rowBytes(rowBytes_), rows(rows_), step(rowBytes_ + 5), bytes(static_cast<size_t>(rows_ * step)) {}
    uint8_t* Row(int64_t r) { return bytes.data() + r * step; }
};

// The model of one call on a frame: rows relative to the call's pointers,
// `offset[p]` rows into plane p of the frame; it records which rows it writes.
class FrameIo : public ModelIo {
public:
    // The planes are held by reference, so writes accumulate in the caller's expected frame from
    // slice to slice. The offsets and the arguments are kept as copies.
    FrameIo(std::vector<FramePlane>& src, std::vector<FramePlane>& want, std::vector<int64_t> srcOffset,
            std::vector<int64_t> dstOffset, const Args& called)
        : src_(src), want_(want), srcOffset_(std::move(srcOffset)), dstOffset_(std::move(dstOffset)), called_(called) {}
    const Args& Called() const override { return called_; }
    // A row outside the frame is reported and read as 0, because the expectation does not stop the
    // function and it must still return something without touching the memory.
    uint8_t S(int plane, int64_t row, int64_t x) const override {
        const int64_t r = row + srcOffset_[plane];
        EXPECT_TRUE(r >= 0 && r < src_[plane].rows) << "a read outside the frame: plane " << plane << " row " << r;
        return r >= 0 && r < src_[plane].rows ? src_[plane].Row(r)[x] : 0;
    }
    // The assertion leaves the function on a bad row, so nothing is stored outside the plane.
    void D(int plane, int64_t row, int64_t x, uint8_t v) override {
        const int64_t r = row + dstOffset_[plane];
        ASSERT_TRUE(r >= 0 && r < want_[plane].rows) << "a write outside the frame: plane " << plane << " row " << r;
        want_[plane].Row(r)[x] = v;
        written.insert({plane, r});
    }
    using ModelIo::D;
    // Holds rows of the frame, not of the call, so the rows of different slices can be compared.
    // Being a set, it counts a row once however many of its bytes are written.
    std::set<std::pair<int, int64_t>> written;

private:
    std::vector<FramePlane>& src_;
    std::vector<FramePlane>& want_;
    std::vector<int64_t> srcOffset_, dstOffset_;
    Args called_;
};

// A frame of `w` x sum(heights) cut into slices of `heights`, top to bottom
// (the first a top slice, the last a bottom one): each call writes what
// its position's model says and nothing else, and every row of every
// destination plane is written by exactly one call.
void ExpectSlicing(bool packed, int w, const std::vector<int>& heights) {
    int total = 0;
    for (int h : heights) total += h;
    const std::string name = std::string(packed ? "packed" : "planar") + " " + std::to_string(w) + " wide";
    // The seed comes from the frame's size, so a failing frame is filled the same way on the next
    // run.
    moxtest::Random rng(static_cast<uint32_t>(w * 7 + total));
    // The chroma plane has w bytes per row because Cb and Cr are interleaved, but half as many
    // rows. This needs an even width and even slice heights.
    std::vector<FramePlane> src = {FramePlane(w, total), FramePlane(w, total / 2)};
    for (FramePlane& p : src) rng.Fill(p.bytes.data(), p.bytes.size());
    std::vector<FramePlane> dst =
        packed ? std::vector<FramePlane>{FramePlane(2 * w, total)}
               : std::vector<FramePlane>{FramePlane(w, total), FramePlane(w / 2, total / 2), FramePlane(w / 2, total / 2)};
    // The destination starts as noise, and the expected frame as a copy of it, so any byte a call
    // should leave alone has a known value.
    for (FramePlane& p : dst) rng.Fill(p.bytes.data(), p.bytes.size());
    std::vector<FramePlane> want = dst;
    std::map<std::pair<int, int64_t>, int> writes;
    int start = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        // Needs at least two slices: a single one would count as a top slice and leave its last
        // rows unwritten.
        const Pos pos = i == 0 ? Pos::kTop : i + 1 == heights.size() ? Pos::kBottom : Pos::kMiddle;
        const int h = heights[i];
        Args a;
        // The pointers are those of the slice's own first row. Later slices reach back above them,
        // into rows of the same buffers.
        a.src = {src[0].Row(start), src[1].Row(start / 2)};
        a.srcSteps = {int32_t(src[0].step), int32_t(src[1].step)};
        for (size_t p = 0; p < dst.size(); ++p) {
            a.dst[p] = dst[p].Row(p == 0 ? start : start / 2);
            a.dstSteps[p] = int32_t(dst[p].step);
        }
        a.roi = {w, h};
        std::vector<int64_t> dstOffset = {start};
        if (!packed) dstOffset = {start, start / 2, start / 2};
        // The model runs on the expected frame with the same arguments as the call. The steps are
        // 5 above the width, so they are no multiple of 16 for the widths used, and a planar
        // bottom slice takes the truncating form here.
        FrameIo io(src, want, {start, start / 2}, dstOffset, a);
        (packed ? PackedModel(pos) : PlanarModel(pos))(io, w, h);
        // Adds one for each row this slice wrote, however many bytes it had.
        for (const auto& row : io.written) ++writes[row];
        const Status s = packed ? moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(a.src[0], a.srcSteps[0], a.src[1],
                                                                          a.srcSteps[1], a.dst[0], a.dstSteps[0], a.roi,
                                                                          kPositionValue[int(pos)])
                                : moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R(a.src[0], a.srcSteps[0], a.src[1],
                                                                          a.srcSteps[1], a.dst.data(),
                                                                          a.dstSteps.data(), a.roi,
                                                                          kPositionValue[int(pos)]);
        ASSERT_EQ(s, StatusOk) << name;
        // Whole planes are compared after each slice, so a write into another slice's rows is
        // caught at the call that made it and cannot be covered by a later one.
        for (size_t p = 0; p < dst.size(); ++p)
            ASSERT_EQ(dst[p].bytes, want[p].bytes) << name << ", slice " << i << " (" << kPositionName[int(pos)]
                                                   << ", height " << h << "), plane " << p;
        start += h;
    }
    for (size_t p = 0; p < dst.size(); ++p) {
        for (int64_t r = 0; r < dst[p].rows; ++r) {
            // Looking up a row nobody wrote creates a count of 0, so gaps fail the same test as
            // double writes.
            const int times = writes[std::make_pair(int(p), r)];
            EXPECT_EQ(times, 1) << name << ": plane " << p << " row " << r << " written so often";
        }
    }
}

TEST(FilterSlicings, EveryRowWrittenOnce) {
    // The first slice has at least 4 rows in each list, since a packed top slice of 2 writes both
    // its rows and the next would write them again. For 4, 2, 2, 8 the luma rows fall as 0 to 1, 2
    // to 3, 4 to 5 and 6 to 15.
    const std::vector<std::vector<int>> slicings = {
        {8, 8}, {4, 4}, {4, 2, 2, 8}, {6, 4, 6}, {4, 12}, {10, 2, 4}, {4, 2, 2}, {12, 2}, {6, 8, 2, 4}};
    // Width 40 has whole blocks of 8 but a remainder for 16 and 32; 66 and 130 leave two pixels
    // after every block size.
    for (int w : {40, 66, 130})
        for (const auto& heights : slicings)
            for (bool packed : {true, false}) ExpectSlicing(packed, w, heights);
}

// ------------------------------------------------------- slice positions

const std::vector<Case>& SliceTable() {
    // Kept for the whole run; tests that change a case work on a copy.
    static const std::vector<Case> t = SliceCases();
    return t;
}

// Each value as its position (or nothing, StatusOk) for both slicing exports.
TEST(FilterSlicePositions, DecodedInOrder) {
    struct Value {
        uint32_t v;
        int pos;  // -1: none
    };
    // The values expected to mean a whole frame, 21, 23 and 0xffffffff, all contain the bits 1, 4
    // and 16. The value 5 has only two of them and names no position.
    const Value values[] = {{0, -1}, {1, 1}, {2, -1}, {4, 2}, {5, -1}, {16, 3}, {21, 0}, {23, 0}, {0xffffffffu, 0}};
    std::vector<bytes::Geometry> geometries;
    for (int w : {6, 40, 66})
        for (int h : {2, 6, 9}) geometries.push_back(bytes::SweepGeometries({w}, {h})[0]);
    for (const Value& value : values) {
        for (const char* name : {"YCbCr420ToYCbCr422_Filter_8u_P2C2R_", "YCbCr420ToYCrCb420_Filter_8u_P2P3R_"}) {
            // The case of the position it names, called with this value.
            Case c = Named(SliceTable(), name + std::string(kPositionName[std::max(value.pos, 0)]));
            // The two conversions are told apart by the layout of their destination.
            const bool packed = c.dst.kind == bytes::Kind::kPacked;
            c.name += ", slicePosition " + std::to_string(value.v);
            c.call = packed ? Invoke(moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R, value.v)
                            : Invoke(moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R, value.v);
            // Both routes get the raw value, so the decoding inside the export and the separate
            // decoding step are each tested.
            c.drive = packed ? PackedDrive(value.v) : PlanarDrive(value.v);
            // Such values borrow the whole frame's case for its buffers. The empty model then
            // demands that every destination byte is left as it was.
            if (value.pos < 0) c.model = [](ModelIo&, int64_t, int64_t) {};  // nothing written
            bytes::ExpectModel(c, geometries);
        }
    }
}

// ------------------------------------------------------ documented values

// Luma `y(row)` in every column, chroma `c` (Cb) and `c + 1` (Cr).
bytes::SourceBytes Flat(std::function<int(int64_t)> y, int c) {
    // The result depends on the column only through x % 2 in the chroma, so each chroma row is the
    // same and averaging rows cannot change it.
    return [=](int plane, int64_t row, int64_t x) {
        return static_cast<uint8_t>(plane == 0 ? y(row) : c + x % 2);
    };
}

// A whole 2 x 2 frame: rows (3 Y0 + Y1 + 4) >> 2 and (Y0 + 3 Y1 + 4) >> 2,
// saturated; the chroma pair as it is.
TEST(FilterKnownValues, TwoByTwoFrames) {
    // Chosen for rounding and saturation: 10 and 20 give 54 >> 2 = 13 and 74 >> 2 = 18, while 255
    // twice gives 1024 >> 2 = 256, held at 255. The last pair gives 192 and 64, which would expose
    // exchanged neighbours.
    const int pairs[][2] = {{0, 1}, {10, 20}, {254, 255}, {255, 255}, {255, 0}};
    for (auto [y0, y1] : pairs) {
        const auto source = Flat([=](int64_t r) { return r == 0 ? y0 : y1; }, 60);
        const uint8_t r0 = static_cast<uint8_t>(std::min(255, (3 * y0 + y1 + 4) >> 2));
        const uint8_t r1 = static_cast<uint8_t>(std::min(255, (y0 + 3 * y1 + 4) >> 2));
        bytes::ExpectKnown(Named(SliceTable(), "YCbCr420ToYCbCr422_Filter_8u_P2C2R_Whole"), 2, 2, source,
                           [&](const bytes::Image& im) -> ::testing::AssertionResult {
                               // The packed order is luma, Cb, luma, Cr, and both rows carry the
                               // same chroma pair.
                               const uint8_t want[2][4] = {{r0, 60, r0, 61}, {r1, 60, r1, 61}};
                               for (int r = 0; r < 2; ++r)
                                   for (int x = 0; x < 4; ++x)
                                       if (bytes::Destination(im, 0, r, x) != want[r][x])
                                           return ::testing::AssertionFailure()
                                                  << y0 << ", " << y1 << ": row " << r << " byte " << x << " is "
                                                  << int(bytes::Destination(im, 0, r, x));
                               return ::testing::AssertionSuccess();
                           });
        bytes::ExpectKnown(Named(SliceTable(), "YCbCr420ToYCrCb420_Filter_8u_P2P3R_Whole"), 2, 2, source,
                           [&](const bytes::Image& im) -> ::testing::AssertionResult {
                               // One pixel of each luma row is enough to tell the rows apart; the
                               // single chroma row is split into 60 for plane 1 and 61 for plane
                               // 2.
                               if (bytes::Destination(im, 0, 0, 0) != r0 || bytes::Destination(im, 0, 1, 1) != r1 ||
                                   bytes::Destination(im, 1, 0, 0) != 60 || bytes::Destination(im, 2, 0, 0) != 61)
                                   return ::testing::AssertionFailure() << y0 << ", " << y1;
                               return ::testing::AssertionSuccess();
                           });
    }
}

// Flat luma 16: a whole frame's rows 0, 1, H-2, H-1 and its inner rows'
// columns from 32 floor(w/32) on come out 17; luma 255 stays 255.
TEST(FilterKnownValues, FlatFramesThroughTheBiasedForm) {
    const Case& whole = Named(SliceTable(), "YCbCr420ToYCbCr422_Filter_8u_P2C2R_Whole");
    // Width 64 has no columns after its blocks of 32, so its inner rows stay flat; width 40 has
    // the columns 32 to 39 there.
    for (int w : {64, 40}) {
        for (int v : {16, 255}) {
            bytes::ExpectKnown(whole, w, 8, Flat([=](int64_t) { return v; }, 100),
                               [&](const bytes::Image& im) -> ::testing::AssertionResult {
                                   for (int r = 0; r < 8; ++r) {
                                       for (int x = 0; x < w; ++x) {
                                           // With 8 rows the special ones at the end are 6 and 7.
                                           // The last condition applies to the inner rows, whose
                                           // columns after the blocks use the biased form.
                                           const bool biased = r < 2 || r > 5 || x >= w / 32 * 32;
                                           // Flat 16 becomes (64 + 4) >> 2 = 17, whereas 255 is
                                           // already at the limit and cannot rise.
                                           const int want = v == 255 ? 255 : biased ? v + 1 : v;
                                           if (bytes::Destination(im, 0, r, 2 * x) != want ||
                                               bytes::Destination(im, 0, r, 2 * x + 1) != 100 + x % 2)
                                               return ::testing::AssertionFailure()
                                                      << "width " << w << ", luma " << v << ": row " << r
                                                      << " pixel " << x;
                                       }
                                   }
                                   return ::testing::AssertionSuccess();
                               });
        }
    }
}

// The planar 4:2:0 frame: flat luma 100, chroma 60 and 70 stay so from 4
// rows on at any width; a 2-row frame lifts the luma to 101.
TEST(FilterKnownValues, FlatPlanarFrames) {
    const Case& whole = Named(SliceTable(), "YCbCr420ToYCrCb420_Filter_8u_P2P3R_Whole");
    const auto source = [](int plane, int64_t, int64_t x) { return static_cast<uint8_t>(plane == 0 ? 100 : 60 + 10 * (x % 2)); };
    // Width 2 has no block at all, 18 has a luma block but no chroma block, 64 is all blocks, and
    // 130 has a remainder in both.
    for (int w : {2, 18, 64, 130}) {
        for (int h : {2, 4, 10}) {
            bytes::ExpectKnown(whole, w, h, source, [&](const bytes::Image& im) -> ::testing::AssertionResult {
                // From 4 rows on each form in use keeps flat values. With 2 rows the biased form
                // gives (400 + 4) >> 2 = 101.
                for (int r = 0; r < h; ++r)
                    for (int x = 0; x < w; ++x)
                        if (bytes::Destination(im, 0, r, x) != (h == 2 ? 101 : 100))
                            return ::testing::AssertionFailure() << w << "x" << h << ": luma " << r << ", " << x;
                for (int m = 0; m < h / 2; ++m)
                    for (int i = 0; i < w / 2; ++i)
                        if (bytes::Destination(im, 1, m, i) != 60 || bytes::Destination(im, 2, m, i) != 70)
                            return ::testing::AssertionFailure() << w << "x" << h << ": chroma " << m << ", " << i;
                return ::testing::AssertionSuccess();
            });
        }
    }
}

// Chroma rows 0, 0, 255, 255 (height 8): even rows as they are, odd rows
// 0 (from -16), 128, 255 (from 271) and 255.
TEST(FilterKnownValues, FourTapOnASteepEdge) {
    for (const Case& c : FourTapTable()) {
        const bool pairs = c.src.kind == bytes::Kind::kPairs;
        // Height 15 rounds down to 8, so both heights give the same eight rows from four chroma
        // rows.
        for (int h : {8, 15}) {
            bytes::ExpectKnown(
                c, 34, h, [](int plane, int64_t row, int64_t) { return static_cast<uint8_t>(plane == 0 ? 7 : row < 2 ? 0 : 255); },
                [&](const bytes::Image& im) -> ::testing::AssertionResult {
                    // The odd rows come from these sums: row 1 has -255 + 8 = -247, row 3 has 9 *
                    // 255 - 255 + 8 = 2048, which is 128 times 16, and row 5 has 9 * 510 - 255 + 8
                    // = 4343. Row 7 sees only 255, as the edge row is repeated.
                    const int want[8] = {0, 0, 0, 128, 255, 255, 255, 255};
                    // Width 34 gives 17 chroma samples, one more than a block of 16, so the sample
                    // after the blocks is checked as well.
                    for (int p = 1; p < 3; ++p)
                        for (int r = 0; r < 8; ++r)
                            for (int i = 0; i < 17; ++i)
                                if (bytes::Destination(im, p, r, i) != want[r])
                                    return ::testing::AssertionFailure()
                                           << (pairs ? "pairs" : "planes") << ", plane " << p << " row " << r
                                           << " sample " << i << " is " << int(bytes::Destination(im, p, r, i));
                    return ::testing::AssertionSuccess();
                });
        }
    }
}

// --------------------------------------------- the aligned bottom slice

// A bottom slice on buffers that meet every alignment condition takes the
// block form in every row, and each condition failed alone the truncating
// form: the model decides by the call's own values; here each geometry is
// also checked to be what it claims.
TEST(FilterAlignedBottomSlice, EachConditionAlonePicksTheGeneralRows) {
    const Case& bottom = Named(SliceTable(), "YCbCr420ToYCrCb420_Filter_8u_P2P3R_Bottom");
    struct Variant {
        const char* what;
        // Alters one property of a geometry that starts out fully aligned.
        std::function<void(bytes::Geometry&)> change;
        bool aligned;
    };
    // Width 65 and height 17 still count as aligned because they round to 64 and 16, while 66 and
    // 18 stay as they are and fail. Negative steps also pass, since their remainder is 0.
    const Variant variants[] = {
        {"all aligned", [](bytes::Geometry&) {}, true},
        {"width 65", [](bytes::Geometry& g) { g.width = 65; }, true},
        {"height 17", [](bytes::Geometry& g) { g.height = 17; }, true},
        {"width 66", [](bytes::Geometry& g) { g.width = 66; }, false},
        {"height 18", [](bytes::Geometry& g) { g.height = 18; }, false},
        {"srcYStep 72", [](bytes::Geometry& g) { g.srcPad[0] = 8; }, false},
        {"srcUVStep 80", [](bytes::Geometry& g) { g.srcPad[1] = 16; }, false},
        {"dstStep[0] 80", [](bytes::Geometry& g) { g.dstPad[0] = 16; }, false},
        {"dstStep[1] 48", [](bytes::Geometry& g) { g.dstPad[1] = 16; }, false},
        {"dstStep[2] 48", [](bytes::Geometry& g) { g.dstPad[2] = 16; }, false},
        {"srcY off by 8", [](bytes::Geometry& g) { g.srcOffset[0] = 8; }, false},
        {"srcUV off by 8", [](bytes::Geometry& g) { g.srcOffset[1] = 8; }, false},
        {"dst[0] off by 8", [](bytes::Geometry& g) { g.dstOffset[0] = 8; }, false},
        {"dst[1] off by 8", [](bytes::Geometry& g) { g.dstOffset[1] = 8; }, false},
        {"dst[2] off by 8", [](bytes::Geometry& g) { g.dstOffset[2] = 8; }, false},
        {"negative steps", [](bytes::Geometry& g) { g.srcNegative = g.dstNegative = {true, true, true}; }, true},
    };
    for (const Variant& v : variants) {
        bytes::Geometry g;
        g.width = 64;
        g.height = 16;
        g.guard = moxtest::Guard::kStart;
        g.dstPad = {0, 0, 0};  // steps 64 (luma, pairs), 32 (chroma planes)
        v.change(g);
        // Rows of a 65-pixel case are 64 bytes of 65 + pad: keep the steps.
        if (g.width == 65) g.dstPad[0] = 63, g.dstPad[1] = g.dstPad[2] = 31;
        // Pads of 62 and 31 on rows of 66 and 33 bytes make destination steps of 128 and 64, still
        // multiples of 32, so these steps are not what refuses the call.
        if (g.width == 66) g.dstPad[0] = 62, g.dstPad[1] = g.dstPad[2] = 31;
        const bytes::Image im = bytes::MakeImage(bottom, g, bytes::Fill::kRandom, 1);
        // The model picks its form with this same function, so a geometry that missed its aim
        // would still pass the comparison below while testing the other form. This check rules
        // that out.
        ASSERT_EQ(AlignedCall(im.args), v.aligned) << v.what;
        bytes::ExpectModel(bottom, {g});
    }
}

// On the same data the aligned bottom slice's block form is never below
// the truncating form and above it in many pixels.
TEST(FilterAlignedBottomSlice, BlockFormAgainstTruncatingForm) {
    const Case& bottom = Named(SliceTable(), "YCbCr420ToYCrCb420_Filter_8u_P2P3R_Bottom");
    bytes::Geometry g;
    g.width = 64;
    g.height = 16;
    g.guard = moxtest::Guard::kStart;
    bytes::Geometry off = g;
    // Moving one destination pointer by a byte is enough to leave the aligned path, and it leaves
    // the source data alone.
    off.dstOffset = {1, 0, 0};
    // The same fill and seed are used for both images, so that their results can be compared pixel
    // by pixel.
    bytes::Image a = bytes::MakeImage(bottom, g, bytes::Fill::kRandom, 3), b = bytes::MakeImage(bottom, off, bytes::Fill::kRandom, 3);
    // Without these two checks both calls might take the same form and the comparison would say
    // little.
    ASSERT_TRUE(AlignedCall(a.args));
    ASSERT_FALSE(AlignedCall(b.args));
    ASSERT_EQ(bottom.call(a.args), StatusOk);
    ASSERT_EQ(bottom.call(b.args), StatusOk);
    int higher = 0;
    // A bottom slice of 16 rows writes from row -2 on, 18 rows in all.
    for (int64_t r = -2; r < 16; ++r) {
        for (int64_t x = 0; x < 64; ++x) {
            const int block = bytes::Destination(a, 0, r, x), truncated = bytes::Destination(b, 0, r, x);
            // Each average in the block form rounds up, so it cannot fall below the exact weighted
            // mean, and truncation cannot rise above it.
            ASSERT_LE(truncated, block) << "row " << r << " pixel " << x;
            higher += block > truncated;
        }
    }
    // A quarter of the 18 * 64 = 1152 pixels, or 288; if both calls had taken the same form the
    // count would be 0.
    EXPECT_GT(higher, 18 * 64 / 4);
}

// ------------------------------------------------ the vector rows' forms

// The vector rows' byte identities against the forms on every input: rows
// holding every (a, c, b) (a per call), the block form, each rest form and
// a split inside a block.
TEST(FilterRows, VectorFormsOnEveryInputExhaustive) {
    // The vector rows are called directly below, not through a selection by instruction set, so
    // the processor must support them.
    MOXTEST_REQUIRE_ISA(moxcc::Isa::kAvx512);
    namespace base = moxcc::base::sampling;
    namespace vec = moxcc::avx512::sampling;
    // One column for each pair of c and b, and 3 more so the row does not end on a full vector and
    // the tail is exercised too.
    constexpr int n = 65536 + 3;
    std::vector<uint8_t> c(n), b(n), a(n), got(2 * n), want(2 * n), got2(2 * n), want2(2 * n);
    // The low byte of the column is c and the next byte b, so 65536 columns run through every
    // pair. The 3 extra columns start again at c = 0, 1, 2 with b = 0.
    for (int x = 0; x < n; ++x) c[x] = static_cast<uint8_t>(x), b[x] = static_cast<uint8_t>(x >> 8);
#if defined(__SANITIZE_ADDRESS__)
    // With this stride a takes the values 0, 37, 74 and so on to 222, seven in all, each still
    // against every c and b.
    const int stride = 37;  // sampled under the sanitizers
#else
    const int stride = 1;
#endif
    // The first number is the split: n means the block form throughout, 0 none of it. The last two
    // are odd, so the change of form falls within a vector and not at its edge.
    const ys::Forms forms[] = {{n, ys::Rest::kTruncating},
                               {0, ys::Rest::kTruncating},
                               {0, ys::Rest::kBiased},
                               {32768 + 21, ys::Rest::kBiased},
                               {32768 + 41, ys::Rest::kTruncating}};
    for (int v = 0; v < 256; v += stride) {
        std::fill(a.begin(), a.end(), static_cast<uint8_t>(v));
        for (const ys::Forms& f : forms) {
            const uint8_t* luma[] = {a.data(), c.data(), b.data()};
            uint8_t* gd[] = {got.data()};
            uint8_t* wd[] = {want.data()};
            base::FilterLumaRow(luma, wd, n, f);
            vec::FilterLumaRow(luma, gd, n, f);
            // A luma row has n bytes and the buffers 2n, so only the first half is compared.
            ASSERT_TRUE(std::equal(want.begin(), want.begin() + n, got.begin())) << "luma row, a " << v;
            const uint8_t* pair[] = {a.data(), c.data(), b.data(), a.data(), c.data(), b.data()};
            uint8_t* gp[] = {got.data(), got2.data()};
            uint8_t* wp[] = {want.data(), want2.data()};
            base::FilterPackedRowPair(pair, wp, n, f);
            vec::FilterPackedRowPair(pair, gp, n, f);
            // A packed row fills all 2n bytes, so whole buffers are compared, for both rows of the
            // pair.
            ASSERT_EQ(got, want) << "packed row pair, a " << v;
            ASSERT_EQ(got2, want2) << "packed row pair, a " << v;
        }
    }
    // The chroma rows: every pair of bytes.
    for (const ys::Forms& f : forms) {
        // The above row plays no part in chroma, so this runs once per form and not once per value
        // of a. The two rows hold every pair of bytes.
        const uint8_t* uv[] = {c.data(), b.data()};
        uint8_t* gd[] = {got.data(), got2.data()};
        uint8_t* wd[] = {want.data(), want2.data()};
        // The count is in samples per plane: n / 2 = 32769 samples take 65538 source bytes, which
        // covers all 65536 pairs.
        base::FilterChromaRow(uv, wd, n / 2, f);
        vec::FilterChromaRow(uv, gd, n / 2, f);
        // Only the first n / 2 bytes are new. The rest is left from the packed rows, where both
        // sides were already found equal, so comparing whole buffers also shows a write past the
        // end.
        ASSERT_EQ(got, want);
        ASSERT_EQ(got2, want2);
    }
}

// The 4-tap rows on samples whose weighted sum lies next to a multiple of
// 16, and on every tuple of 0 and 255 (negative sums, sums above 255):
// base, vector and the rule agree.
TEST(FilterRows, FourTapAtItsBoundaries) {
    auto tuples = moxtest::BoundaryTuples({-1, 9, 9, -1}, 8, 4, 0, 255, 4000, 5);
    // The bits of k choose 0 or 255 for each tap. The extremes are 255, 0, 0, 255 with (-510 + 8)
    // >> 4 = -32 and 0, 255, 255, 0 with (4590 + 8) >> 4 = 287, both of which have to be clamped.
    for (int k = 0; k < 16; ++k) tuples.push_back({k & 1 ? 255 : 0, k & 2 ? 255 : 0, k & 4 ? 255 : 0, k & 8 ? 255 : 0});
    const int n = static_cast<int>(tuples.size());
    std::vector<uint8_t> rows[4], pairs[4];
    for (int r = 0; r < 4; ++r) {
        for (const auto& t : tuples) rows[r].push_back(static_cast<uint8_t>(t[r]));
        pairs[r].resize(2 * n);
        // Even bytes take the tuples in order and odd bytes in reverse, so the two components
        // differ and mixing them up shows in the results.
        for (int i = 0; i < n; ++i) pairs[r][2 * i] = rows[r][i], pairs[r][2 * i + 1] = rows[r][n - 1 - i];
    }
    for (moxcc::Isa isa : moxtest::AllIsas()) {
        // Takes the rows through the library's own table, so the choice for each instruction set
        // is tested along with the arithmetic.
        const ys::Filter420Rows& k = ys::kFilter420Rows.Select(isa);
        std::vector<uint8_t> even(n), odd(n), cbEven(n), crEven(n), cbOdd(n), crOdd(n);
        // The four rows are the four taps in order, from the weight -1 above to the weight -1
        // below.
        const uint8_t* s[] = {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data()};
        uint8_t* d[] = {even.data(), odd.data()};
        k.fourTap(s, d, n);
        const uint8_t* sp[] = {pairs[0].data(), pairs[1].data(), pairs[2].data(), pairs[3].data()};
        // The order of the outputs is both even rows first, then both odd ones, with Cb ahead of
        // Cr in each.
        uint8_t* dp[] = {cbEven.data(), crEven.data(), cbOdd.data(), crOdd.data()};
        k.fourTapPairs(sp, dp, n);
        for (int i = 0; i < n; ++i) {
            const auto& t = tuples[i];
            const int want = std::clamp((9 * (t[1] + t[2]) - (t[0] + t[3]) + 8) >> 4, 0, 255);
            ASSERT_EQ(odd[i], want) << moxtest::IsaName(isa) << ": " << t[0] << " " << t[1] << " " << t[2] << " " << t[3];
            // The even row copies the second tap, the row the interpolation starts from, with no
            // filtering.
            ASSERT_EQ(even[i], t[1]);
            ASSERT_EQ(cbOdd[i], want) << moxtest::IsaName(isa);
            ASSERT_EQ(cbEven[i], t[1]);
            // Sample i of the second component was filled from the tuple at the mirrored place, so
            // its expected values come from there.
            const auto& u = tuples[n - 1 - i];
            ASSERT_EQ(crOdd[i], std::clamp((9 * (u[1] + u[2]) - (u[0] + u[3]) + 8) >> 4, 0, 255)) << moxtest::IsaName(isa);
            ASSERT_EQ(crEven[i], u[1]);
        }
    }
}

}  // namespace
