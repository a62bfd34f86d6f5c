// A model of every 8-bit YCbCr decoder export, written from the decoders'
// documented rules (which form each column takes, which chroma each pixel
// takes, what is left unwritten), independently of the library's plan
// table; the images the exports run on (planes in guarded buffers with
// padded, negative or zero steps); and the list of exports with their calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/isa.h"
#include "moxcc.h"
#include "support/harness.h"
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
    kFiltered,      // odd pixels: rounded mean with the next pair, the last pair its own
    kOddPrevious,   // packed odd last pixel: its half group's byte and the last pair's other byte
    kOddOwn,        // packed odd last pixel: its half group's byte as both
};

// One plane of a test image: rows in a guarded buffer, `step` bytes apart
// (0: every row is the same memory).
struct TestPlane {
    moxtest::Plane plane;
    int64_t step = 0;
    uint8_t* row0 = nullptr;
    uint8_t* Row(int64_t y) const { return row0 + y * step; }
};

// The geometry of one run.
enum class Steps { kTight, kPadded, kNegative, kZeroSource, kZeroDestination };
struct Geometry {
    int width, height;
    Steps steps;
    moxtest::Guard guard;
    size_t offset;
    std::string Name() const;
};

struct TestImage {
    std::vector<TestPlane> src, dst;
    int width = 0, height = 0;
};

// The arguments of one call.
struct Args {
    const uint8_t* src[3];
    int32_t srcStep[3];
    uint8_t* dst[3];
    int32_t dstStep[3];
    RoiSize roi;
    uint8_t alpha;
    bool nullSrcArray = false, nullDstArray = false, nullSrcSteps = false;  // argument faults
    const uint8_t* const* SrcArray() const { return nullSrcArray ? nullptr : src; }
    uint8_t* const* DstArray() const { return nullDstArray ? nullptr : dst; }
    const int32_t* SrcSteps() const { return nullSrcSteps ? nullptr : srcStep; }
};

// The argument checks of an export, in its order: the source (plane array
// or pointer), the destination (array or pointer), one plane pointer, the
// size against the minimum, the source step array.
enum class Check { kSrc, kDst, kSrc0, kSrc1, kSrc2, kDst0, kDst1, kDst2, kSize, kSrcSteps };

struct DecodeCase {
    std::string name;
    In in;
    bool crFirst;  // chroma stored Cr first (YCrCb)
    Out out;
    bool bgr;
    int minWidth;
    std::vector<Check> checks;
    Chroma chroma;
    // The form of column x at width w; nullptr: the column is not written.
    std::function<FormFn(int x, int w)> formAt;
    std::function<Status(const Args&)> call;
    std::function<Status(const Args&, moxcc::Isa)> drive;
    friend std::ostream& operator<<(std::ostream& o, const DecodeCase& c) { return o << c.name; }
};

const std::vector<DecodeCase>& Cases();
const DecodeCase& CaseNamed(const std::string& name);

bool Is420(In in);
// Planes for the case's sides at `g`, source random (or `fill`), every
// destination byte a random sentinel.
TestImage MakeImage(const DecodeCase& c, const Geometry& g, uint32_t rngSeed);
Args ArgsFor(const TestImage& im, uint8_t alpha);
// A copy of the destination planes with the same layout, for the model.
std::vector<TestPlane> CopyPlanes(const std::vector<TestPlane>& planes);
// The model: writes into `dst` (the planes of `im`'s destination layout)
// what the export writes, and returns its status.
Status Model(const DecodeCase& c, const TestImage& im, std::vector<TestPlane>& dst, uint8_t alpha);
// Every byte of the planes (gaps included) equal; a difference is located.
::testing::AssertionResult SameBytes(const DecodeCase& c, const std::vector<TestPlane>& got,
                                     const std::vector<TestPlane>& want, const TestImage& im);

// The widths of the sweep: 1 to 70 and around 96, 128, 192 and 256.
std::vector<int> SweepWidths();

}  // namespace ycbcrtest
