// The harness of the byte-selection conversions: exports whose every
// destination byte is a copy of one source byte (layout, order and sampling
// changes without arithmetic). A family declares each export once (its two
// sides, the size it converts, its check order, the export, its driver and a
// model written from the conversion's rules) and gets:
//   ExpectCheckOrder  each status in the declared order, the first failure
//                     winning, nothing written, the core-library queries;
//   ExpectModel       widths and heights over every block split, each plane
//                     with its own step (negative ones too), guard pages on
//                     both sides, source bytes coding their position: the
//                     base driver, every vector driver and the export
//                     against the model, on both VBMI answers, every byte of
//                     every destination buffer compared (gaps, the columns
//                     and rows beyond the converted size), the source
//                     unchanged.
// Sources are allocated at exactly the converted size, so a read past it
// meets a guard page at the image's first or last row; destinations at the
// full ROI size, so a byte written beyond the converted size shows. A case
// whose calls reach rows above or below their pointers (the slices of a
// frame) names those rows; its planes are allocated at exactly them.
// The models may compute values (filters) as well as copy bytes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/isa.h"
#include "moxcc.h"
#include "support/family_harness.h"
#include "support/harness.h"

namespace moxtest::bytes {

// ------------------------------------------------------------------ sides

// One plane's bytes per row and rows for an image of w x h pixels: w * num /
// den bytes (rounded up), h / rowDen rows (rounded up).
struct PlaneExtent {
    int num = 1, den = 1, rowDen = 1;
    int64_t RowBytes(int64_t w) const { return (w * num + den - 1) / den; }
    int64_t Rows(int64_t h) const { return (h + rowDen - 1) / rowDen; }
};

enum class Kind {
    kPacked,  // one pointer and step (C2)
    kPairs,   // two pointers and steps: Y and chroma pairs (P2)
    kPlanes,  // a plane array and a step array (P3)
};

struct SideLayout {
    Kind kind = Kind::kPacked;
    std::vector<PlaneExtent> planes = {};
};

// The layouts of this subsystem.
SideLayout Packed422();                  // 2 bytes per pixel
SideLayout Pairs(int den, int rowDen);   // Y; chroma pairs of w / den Cb, Cr each (4:1:1 4, 1; 4:2:0 2, 2)
SideLayout Planes(int den, int rowDen);  // Y; Cb and Cr of w / den x h / rowDen

// ------------------------------------------------------------------- calls

// What an export is called with (the family harness's call). Pairs sides use
// index 0 (Y) and 1 (UV), packed sides index 0.
using Args = moxtest::Call<>;

// An export of any of the subsystem's argument shapes, called with `a`.
using Export = std::function<Status(const Args&)>;
using P2P3 = Status (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t* const*, const int32_t*, RoiSize);
using P3P2 = Status (*)(const uint8_t* const*, const int32_t*, uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);
using P3P3 = Status (*)(const uint8_t* const*, const int32_t*, uint8_t* const*, const int32_t*, RoiSize);
using P2C2 = Status (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);
// The shapes with a trailing argument (a slice position), bound to `last`.
using P2P3Last = Status (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t* const*, const int32_t*, RoiSize,
                            uint32_t);
using P2C2Last = Status (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t, RoiSize, uint32_t);
using P3C2 = Status (*)(const uint8_t* const*, const int32_t*, uint8_t*, int32_t, RoiSize);
using C2P3 = Status (*)(const uint8_t*, int32_t, uint8_t* const*, const int32_t*, RoiSize);
using C2P2 = Status (*)(const uint8_t*, int32_t, uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);
using C2C2 = Status (*)(const uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);
Export Invoke(P2P3 f);
Export Invoke(P3P2 f);
Export Invoke(P3P3 f);
Export Invoke(P2C2 f);
Export Invoke(P3C2 f);
Export Invoke(C2P3 f);
Export Invoke(C2P2 f);
Export Invoke(C2C2 f);
Export Invoke(P2P3Last f, uint32_t last);
Export Invoke(P2C2Last f, uint32_t last);

// ------------------------------------------------------------------- checks

// One way of failing a check, applied to a valid call, and its status.
// `argument` names what it changes: faults are combined with those of later
// checks on other arguments only.
struct Fault {
    std::string what;
    std::function<void(Args&)> apply;
    Status status;
    int argument;
};
// The checks of an export, in its order; each holds its faults (tested alone
// and together with the first fault of every later check).
using CheckOrder = std::vector<std::vector<Fault>>;

std::vector<Fault> NullSrc(int plane);  // src[plane] (Y, UV of a Pairs side; the pointer of a packed one)
std::vector<Fault> NullDst(int plane);
std::vector<Fault> NullSrcArray();
std::vector<Fault> NullDstArray();
std::vector<Fault> NullSrcPlanes();  // src[0], src[1], src[2] of a plane array, one at a time
std::vector<Fault> NullDstPlanes();
std::vector<Fault> NullSrcSteps();
std::vector<Fault> NullDstSteps();
std::vector<Fault> Width(int below);   // width below: below - 1, 0, -3
std::vector<Fault> Height(int below);  // height below: below - 1, 0 (when below > 1), -1
// A width of exactly `value` (the split size checks of one export).
std::vector<Fault> WidthIs(int value);
std::vector<Fault> HeightIs(int value);
// The conversions without a height test: a height of 0 or -5 converts
// nothing and gives StatusOk, whatever follows in the order.
std::vector<Fault> NoRows();

// ---------------------------------------------------------------- the model

// The model's view of one call: source bytes by plane, row and byte, and the
// destination bytes it sets (every other destination byte must stay as it
// was).
class ModelIo {
public:
    virtual ~ModelIo() = default;
    // The call being modelled, as the export gets it (the caller's size).
    virtual const Args& Called() const = 0;
    virtual uint8_t S(int plane, int64_t row, int64_t x) const = 0;
    virtual void D(int plane, int64_t row, int64_t x, uint8_t v) = 0;
    void D(int plane, int64_t row, int64_t x, int srcPlane, int64_t srcRow, int64_t srcX) {
        D(plane, row, x, S(srcPlane, srcRow, srcX));
    }
};
// The model of a conversion of the converted size w x h.
using Model = std::function<void(ModelIo& io, int64_t w, int64_t h)>;

// ---------------------------------------------------------------- the cases

using Drive = std::function<void(const Args&, moxcc::Isa)>;

// Rows first .. first + count - 1 of a plane, relative to its pointer.
struct RowSpan {
    int64_t first = 0, count = 0;
};
// The rows of plane `plane` a call of converted height h reaches.
using Reach = std::function<RowSpan(int plane, int64_t h)>;

struct Case {
    std::string name;
    SideLayout src = {}, dst = {};
    int minWidth = 2, minHeight = 1;  // smaller sizes are rejected or convert nothing
    int columns = 2;                  // the width converted: a multiple of this
    bool rowPairs = false;            // the height converted: even
    int rowBlock = 1;                 // ... and a multiple of this
    bool exact = false;               // sizes that do not fit are rejected (StatusBadSize), not rounded
    Status roundedStatus = StatusOk;  // what a call whose size was rounded returns
    // The rows a call reads (src) and may write (dst) around its pointers,
    // where they are not the image's rows 0 .. h-1 (plane rows 0 .. h / rowDen - 1).
    Reach srcRows = {}, dstRows = {};
    CheckOrder checks;
    int vbmiQueries = 0;    // core-library feature queries of a valid call
    int rowSelections = 1;  // kernel sets a valid call selects
    Export call;
    Drive drive;  // with the converted size in the Args' roi
    Model model;
    friend std::ostream& operator<<(std::ostream& o, const Case& c) { return o << c.name; }
};

int64_t ConvertedWidth(const Case& c, int64_t w);
int64_t ConvertedHeight(const Case& c, int64_t h);
// What a valid call of size w x h returns (its rounding warning, or
// StatusBadSize for a size an exact case rejects).
Status ExpectedStatus(const Case& c, int64_t w, int64_t h);

// ------------------------------------------------------------- the images

// Both sides of one test image: sources at the converted size, destinations
// at the full size, each plane with its own pad and step sign.
struct Geometry {
    int width = 0, height = 0;
    std::array<int, 3> srcPad{}, dstPad{};
    std::array<bool, 3> srcNegative{}, dstNegative{};
    Guard guard = Guard::kEnd;
    std::array<size_t, 3> srcOffset{}, dstOffset{};  // misalignment from a page start (Guard::kStart)
    std::string Name() const;
};

struct Image {
    std::vector<Plane> src, dst;
    std::vector<int64_t> srcFirst, dstFirst;  // the row of each plane's first allocated row
    std::vector<std::vector<uint8_t>> dstBefore;
    Args args;  // the full ROI; the sides' pointers and steps
};

// Source bytes: each codes its plane, row and byte (kPositions), or random.
enum class Fill { kPositions, kRandom };
Image MakeImage(const Case& c, const Geometry& g, Fill fill, uint32_t rngSeed);
// The destination back to its sentinel bytes.
void ResetDestination(Image& im);
// The destination buffers the model expects, whole (gaps included).
std::vector<std::vector<uint8_t>> Expected(const Case& c, const Image& im);
// Every destination byte as expected; a difference is located as plane, row
// and byte, with the expected and actual values.
::testing::AssertionResult SameAsModel(const Image& im, const std::vector<std::vector<uint8_t>>& want);
// Args with the converted size, as the drivers take them.
Args ConvertedArgs(const Case& c, const Args& a);

// The geometries of the sweep: every width of `widths` at the first five
// heights of `heights` and about every third at the others, pads, step signs,
// guards and offsets varying from case to case.
std::vector<Geometry> SweepGeometries(const std::vector<int>& widths, const std::vector<int>& heights);
// The widths over the block splits of the subsystem's kernels.
std::vector<int> SplitWidths();

// Geometries with every plane's rows `step` bytes apart (0: the row
// rounded up to 16 bytes), every plane start page-aligned but the
// destination planes `dstOffset` bytes past it: the drivers' streaming
// rules test pointers and steps for multiples of 16.
Geometry AlignedGeometry(const Case& c, int width, int height, int step, size_t dstOffset);

// Twin exports: `b` called on the same source with `swap` applied to its
// arguments (planes 1 and 2 exchanged, say) writes exactly what `a` writes.
void ExpectTwins(const Case& a, const Case& b, const std::function<void(Args&)>& swap);
void ExchangeSrcChroma(Args& a);  // src[1] <-> src[2] with their steps
void ExchangeDstChroma(Args& a);  // dst[1] <-> dst[2]

void ExpectCheckOrder(const Case& c);
// On both VBMI answers a valid call selects the rows of this processor's code
// path (a vector set on an AVX-512 processor), `c.rowSelections` times.
void ExpectVectorRowsSelected(const Case& c);
// The model against the base driver, every vector driver and the export.
void ExpectModel(const Case& c, const std::vector<Geometry>& geometries);

// Known values: the base driver, every vector driver and the export, each
// on a fresh image of w x h (no gaps) whose source bytes `source` gives
// (plane, row, byte; rows as the model numbers them), its result looked at
// by `check` (with Destination for its bytes).
using SourceBytes = std::function<uint8_t(int plane, int64_t row, int64_t x)>;
void ExpectKnown(const Case& c, int w, int h, const SourceBytes& source,
                 const std::function<::testing::AssertionResult(const Image&)>& check);
uint8_t Destination(const Image& im, int plane, int64_t row, int64_t x);

}  // namespace moxtest::bytes
