/*
 * Builds, fills and compares the plane images that conversions are tested on. A side's layout goes
 * into MakeImage, which allocates and fills the planes; DescribeSide then turns them into the
 * pointers and steps of a call, and the comparison functions look at the result. Those that judge
 * unchanged bytes need snapshots taken before the call. MakeImage passes one generator through its
 * fills in a fixed order, so that order shapes the data. The far-side functions do the same work
 * for rows more than 2^30 bytes apart.
 */
#include "support/family_harness.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace moxtest {

// ------------------------------------------------------------------ layouts

SideLayout InterleavedSide(int channels, int elemBytes, Sample kind) {
    return {.planes = {PlaneLayout{.channels = channels, .elemBytes = elemBytes, .kind = kind}}};
}

SideLayout PlanarSide(int planes, int elemBytes, Sample kind) {
    return {.planes = std::vector<PlaneLayout>(planes, PlaneLayout{.elemBytes = elemBytes, .kind = kind}),
            .planeArray = true};
}

// A step array goes with per-plane steps only; for shared steps and back-to-back rows stepArray is
// false, whatever planeArray says.
SideLayout PlanesSide(std::vector<PlaneLayout> planes, Steps steps, bool planeArray) {
    return {
        .planes = std::move(planes), .steps = steps, .planeArray = planeArray, .stepArray = steps == Steps::kPerPlane};
}

std::vector<PlaneLayout> YuvPlanes(Extent cx, Extent cy) {
    return {PlaneLayout{}, PlaneLayout{.x = cx, .y = cy}, PlaneLayout{.x = cx, .y = cy}};
}

// ------------------------------------------------------------ input makers

std::vector<std::vector<int>> BoundaryTuples(const std::vector<int64_t>& weights, int64_t bias, int shift, int lo,
                                             int hi, size_t count, uint32_t rngSeed) {
    // A hit comes about once in 2^shift / 3 tuples: a cheap generator keeps
    // the search to a few milliseconds.
    uint64_t x = 0x9e3779b97f4a7c15ull ^ rngSeed;
    // A 64-bit xorshift step. It would stay at zero forever if it started there; the 32-bit
    // rngSeed cannot cancel the upper half of the constant, so x starts nonzero.
    const auto next = [&x] {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        return x;
    };
    // The span is computed in 64 bits, so even the full int range does not overflow: lo 0 and hi
    // 255 give 256 values.
    const int64_t m = int64_t{1} << shift, span = int64_t{hi} - lo + 1;
    std::vector<std::vector<int>> found;
    std::vector<int> t(weights.size());
    // The limit on tries ends a search that finds few hits, so the result may hold fewer than
    // count tuples, or none; TupleFill accepts an empty list.
    for (int tries = 0; tries < 1000000 && found.size() < count; ++tries) {
        int64_t sum = bias;
        for (size_t i = 0; i < weights.size(); ++i) {
            t[i] = lo + static_cast<int>(next() % static_cast<uint64_t>(span));
            sum += weights[i] * t[i];
        }
        // The % of a negative sum is negative, hence the added m. With shift 4 (m = 16) a sum of
        // -1 gives 15 and is kept, 33 gives 1 and is kept, 40 gives 8 and is dropped: the sums
        // kept lie on a multiple of m or one to either side, where the shifted result changes.
        const int64_t r = ((sum % m) + m) % m;  // floor modulo
        if (r <= 1 || r == m - 1) found.push_back(t);
    }
    return found;
}

namespace {

// Stores the low bytes of v, which come first in memory on a little-endian processor; elemBytes is
// at most 8.
void PutElem(uint8_t* p, int elemBytes, uint64_t v) { std::memcpy(p, &v, static_cast<size_t>(elemBytes)); }

// The bytes of every image row of a plane, in order: fn(row pointer, bytes).
template <class Fn>
void ForRows(const Plane& p, Fn fn) {
    for (int y = 0; y < p.shape().rows; ++y) fn(p.Row(y), p.shape().rowBytes);
}

// Replaces about half of the elements with random picks from values and leaves the others as they
// were, so edge values stand next to ordinary ones. The list must not be empty, since the pick
// ranges up to its size less one. The image size is not used: each plane's own shape bounds the
// loops.
template <class T>
SourceFill ValueFill(std::vector<T> values) {
    return [values](std::vector<Plane>& planes, int64_t, int64_t, Random& rng) {
        for (Plane& p : planes) {
            ForRows(p, [&](uint8_t* row, int64_t bytes) {
                for (int64_t i = 0; i + int64_t(sizeof(T)) <= bytes; i += sizeof(T)) {
                    if (rng.Int(0, 1)) std::memcpy(row + i, &values[rng.Int(0, int(values.size()) - 1)], sizeof(T));
                }
            });
        }
    };
}

template <class T>
std::vector<T> EdgeValues(const std::vector<T>& thresholds) {
    using L = std::numeric_limits<T>;
    // L::min() is the smallest normal number, so L::min() - L::denorm_min() is the largest
    // denormal; the list thus has both sides of that border.
    std::vector<T> v = {T(0),           -T(0),          L::denorm_min(), -L::denorm_min(),   L::min() - L::denorm_min(),
                        L::min(),       -L::min(),      L::max(),        -L::max(),          L::infinity(),
                        -L::infinity(), L::quiet_NaN(), -L::quiet_NaN(), L::signaling_NaN(), T(1),
                        T(-1)};
    // NaNs with payloads.
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    const Bits exp = static_cast<Bits>(sizeof(T) == 4 ? 0x7f800000ull : 0x7ff0000000000000ull);
    // An exponent of all ones with a zero mantissa is infinity, so each payload must be nonzero to
    // make a NaN. The third expression leaves just the top mantissa bit, 0x00400000 for float,
    // which marks a quiet NaN; the first two payloads leave that bit clear.
    for (Bits payload : {Bits{1}, Bits{0x5a5}, Bits{exp >> 1 & ~exp}}) {
        T nan;
        const Bits b = exp | payload;
        std::memcpy(&nan, &b, sizeof(T));
        v.push_back(nan);
    }
    // Half an ulp around 0.5, 1, 2 and each threshold: the value and its neighbours.
    std::vector<T> around = {T(0.5), T(1), T(2), T(1.5), T(2.5)};
    around.insert(around.end(), thresholds.begin(), thresholds.end());
    // A value may occur more than once, as 1 does here and in the fixed list; that only makes it
    // likelier to be picked.
    for (T a : around) {
        for (T s : {a, -a}) {
            v.push_back(s);
            v.push_back(std::nextafter(s, L::infinity()));
            v.push_back(std::nextafter(s, -L::infinity()));
        }
    }
    return v;
}

}  // namespace

// A single plane takes each tuple interleaved, element c in channel c; with several planes element
// p goes to plane p. About half of the pixels are skipped and keep their earlier data, so kernels
// meet tuples beside ordinary pixels.
SourceFill TupleFill(std::vector<std::vector<int>> tuples, int channels, int elemBytes) {
    return [tuples, channels, elemBytes](std::vector<Plane>& planes, int64_t w, int64_t h, Random& rng) {
        // Returning here keeps the pick below from drawing out of an empty range.
        if (tuples.empty()) return;
        for (int64_t y = 0; y < h; ++y) {
            for (int64_t x = 0; x < w; ++x) {
                if (rng.Int(0, 1)) continue;
                const auto& t = tuples[rng.Int(0, int(tuples.size()) - 1)];
                if (planes.size() == 1) {
                    const int64_t px = int64_t(channels) * elemBytes;
                    // The layout may hold fewer whole pixels or rows than the image. With 3
                    // one-byte channels and rows of 12 bytes, x = 3 ends at byte 12 and is
                    // written, x = 4 is not.
                    if ((x + 1) * px > planes[0].shape().rowBytes || y >= planes[0].shape().rows) continue;
                    // The cast sign-extends a negative element, so its low bytes are the two's
                    // complement sample: -1 in 2 bytes is stored as 0xffff.
                    for (size_t c = 0; c < t.size() && c < size_t(channels); ++c)
                        PutElem(planes[0].Row(int(y)) + x * px + int64_t(c) * elemBytes, elemBytes, uint64_t(t[c]));
                } else {
                    for (size_t p = 0; p < planes.size() && p < t.size(); ++p) {
                        // x and y are not scaled to the plane: at width 8 a plane of 4 one-byte
                        // samples takes its elements from x 0 to 3 only.
                        if ((x + 1) * elemBytes > planes[p].shape().rowBytes || y >= planes[p].shape().rows) continue;
                        PutElem(planes[p].Row(int(y)) + x * elemBytes, elemBytes, uint64_t(t[p]));
                    }
                }
            }
        }
    };
}

SourceFill LazyTupleFill(std::function<std::vector<std::vector<int>>()> find, int channels, int elemBytes) {
    // The holder is shared, so copies of the returned function use one search result, and the
    // search runs only when a fill first needs it. Nothing locks the holder, so first calls must
    // not run at the same time.
    auto found = std::make_shared<std::optional<SourceFill>>();
    return [find, found, channels, elemBytes](std::vector<Plane>& planes, int64_t w, int64_t h, Random& rng) {
        if (!*found) *found = TupleFill(find(), channels, elemBytes);
        (**found)(planes, w, h, rng);
    };
}

std::vector<float> FloatEdgeValues(const std::vector<float>& thresholds) { return EdgeValues(thresholds); }
std::vector<double> DoubleEdgeValues(const std::vector<double>& thresholds) { return EdgeValues(thresholds); }
SourceFill FloatFill(std::vector<float> values) { return ValueFill(std::move(values)); }
SourceFill DoubleFill(std::vector<double> values) { return ValueFill(std::move(values)); }

// -------------------------------------------------------------- the images

namespace {

std::vector<Plane> MakeSide(const SideLayout& side, const SweepCase& g, Guard guard, int align) {
    std::vector<Plane> planes;
    int64_t widest = 0;
    for (const PlaneLayout& p : side.planes) widest = std::max(widest, p.RowBytes(g.width));
    for (size_t i = 0; i < side.planes.size(); ++i) {
        const PlaneLayout& p = side.planes[i];
        const int64_t rowBytes = p.RowBytes(g.width);
        const int64_t padBytes = int64_t{g.pad} * p.elemBytes;
        int64_t stride = rowBytes;
        // One step serves all planes, so it must hold the widest row. Rows of 64, 32 and 32
        // one-byte samples with a pad of 5 all get a stride of 69, and the narrow planes have
        // longer gaps.
        if (side.steps == Steps::kShared) stride = widest + padBytes;
        // With a pad, equally wide planes still get different strides, so using another plane's
        // step shows up. The same rows of 64, 32 and 32 bytes with a pad of 5 get 69, 45 and 53.
        // Without a pad the rows are contiguous.
        if (side.steps == Steps::kPerPlane) stride = rowBytes + padBytes + (g.pad ? 8 * int64_t(i) : 0);
        // Back-to-back rows have no step that could carry a sign or a gap, so the case's pad and
        // negative flag are ignored for them.
        const bool negative = side.steps != Steps::kRowsBackToBack && g.negative;
        // Rounds up to a multiple of align: 69 with align 16 becomes 80. A nonzero align also
        // overrides the guard and the offset of the case below.
        if (align && side.steps != Steps::kRowsBackToBack) stride = (stride + align - 1) / align * align;
        // Aligned: the first row on a page start (for a negative step the
        // first row in memory is the last row, one stride multiple away).
        // Offsets count samples: a wider sample is never split.
        planes.emplace_back(PlaneShape{rowBytes, static_cast<int>(p.y.Of(g.height)),
                                       static_cast<int>(stride - rowBytes), negative, align ? Guard::kStart : guard,
                                       align ? 0 : g.offset * static_cast<size_t>(p.elemBytes)});
    }
    return planes;
}

// The value is zero-extended: memcpy sets just the low elemBytes bytes, so v has to start at zero.
uint64_t ReadElem(const uint8_t* p, const PlaneLayout& s) {
    uint64_t v = 0;
    std::memcpy(&v, p, static_cast<size_t>(s.elemBytes));
    return v;
}

// Floats are printed with their bits as well, since NaNs with different payloads and values one
// ulp apart can look the same in decimal.
std::string FormatElem(const uint8_t* p, const PlaneLayout& s) {
    const uint64_t v = ReadElem(p, s);
    std::ostringstream o;
    if (s.kind == Sample::kFloat && s.elemBytes == 4) {
        float f;
        std::memcpy(&f, p, 4);
        o << f << " (0x" << std::hex << v << ")";
    } else if (s.kind == Sample::kFloat && s.elemBytes == 8) {
        double d;
        std::memcpy(&d, p, 8);
        o << d << " (0x" << std::hex << v << ")";
    } else if (s.kind == Sample::kSigned) {
        // Moves the sample's sign bit to bit 63 and shifts back arithmetically. For one byte the
        // shift is 56, and 0xff prints as -1.
        const int shift = 64 - 8 * s.elemBytes;
        o << (static_cast<int64_t>(v << shift) >> shift);
    } else {
        o << v;
    }
    return o.str();
}

// The samples of image pixel (x, y) in every source plane.
std::string SourceSamples(const TestImage& im, int64_t x, int64_t y) {
    std::ostringstream o;
    for (size_t p = 0; p < im.src.size(); ++p) {
        const PlaneLayout& s = im.srcLayout[p];
        // Maps the image pixel to the sample that covers it: with a divisor of 2, pixels 4 and 5
        // both show sample 2.
        const int64_t px = x / s.x.div, py = y / s.y.div;
        o << " source plane " << p << " (" << px << ", " << py << "):";
        const int64_t first = px * s.channels * s.elemBytes;
        if (py >= im.src[p].shape().rows || first + s.elemBytes > im.src[p].shape().rowBytes) {
            o << " outside";
            continue;
        }
        // The samples of the pixel that lie in the row (a short last unit holds fewer).
        for (int c = 0; c < s.channels && first + (c + 1) * s.elemBytes <= im.src[p].shape().rowBytes; ++c)
            o << " " << FormatElem(im.src[p].Row(int(py)) + first + c * s.elemBytes, s);
    }
    return o.str();
}

// Where a byte of a destination plane lies in the image.
std::string Locate(const TestImage& im, size_t plane, int64_t y, int64_t byte, const uint8_t* got,
                   const uint8_t* want) {
    const PlaneLayout& s = im.dstLayout[plane];
    std::ostringstream o;
    // Splits a byte offset into sample, pixel and channel. With 2-byte samples and 3 channels,
    // byte 7 lies in sample 3, which is channel 0 of pixel 1; the pointers then go back one byte
    // to the start of that sample.
    const int64_t elem = byte / s.elemBytes, x = elem / s.channels, c = elem % s.channels;
    const uint8_t* g = got - (byte % s.elemBytes);
    const uint8_t* w = want - (byte % s.elemBytes);
    o << "destination plane " << plane << " pixel x " << x << " y " << y << " channel " << c << ": got "
      << FormatElem(g, s) << ", expected " << FormatElem(w, s) << ";" << SourceSamples(im, x * s.x.div, y * s.y.div);
    return o.str();
}

}  // namespace

TestImage MakeImage(const SideLayout& src, const SideLayout& dst, const SweepCase& g, Input input,
                    const SourceFill& edgeFill, uint32_t rngSeed, int align, bool sameGuard) {
    TestImage im;
    im.width = g.width;
    im.height = g.height;
    im.srcLayout = src.planes;
    im.dstLayout = dst.planes;
    im.src = MakeSide(src, g, g.guard, align);
    // Unless sameGuard asks otherwise, the destination gets the opposite guard placement from the
    // source, so one case covers both.
    const Guard other = g.guard == Guard::kEnd ? Guard::kStart : Guard::kEnd;
    im.dst = MakeSide(dst, g, sameGuard ? g.guard : other, align);
    Random rng(rngSeed);
    // Every source plane gets random bytes first, because the later fills write only some of the
    // samples.
    for (Plane& p : im.src) p.FillRandom(rng);
    if (input == Input::kExtremes) {
        // Every sample at its type's ends (float planes: the edge values).
        for (size_t i = 0; i < im.src.size(); ++i) {
            const PlaneLayout& s = im.srcLayout[i];
            if (s.kind == Sample::kFloat) continue;
            ForRows(im.src[i], [&](uint8_t* row, int64_t bytes) {
                for (int64_t b = 0; b < bytes; b += s.elemBytes) {
                    const uint8_t v = rng.Int(0, 1) ? 0xff : 0;
                    std::memset(row + b, v, static_cast<size_t>(s.elemBytes));
                    // The sign bit sits in the last byte of a little-endian sample. For 2 bytes,
                    // 0xffff becomes 0x7fff (32767) and 0 becomes 0x8000 (-32768).
                    if (s.kind == Sample::kSigned) row[b + s.elemBytes - 1] ^= 0x80;  // signed minimum and maximum
                }
            });
        }
        std::vector<Plane> floats;
        for (size_t i = 0; i < im.src.size(); ++i) {
            if (im.srcLayout[i].kind != Sample::kFloat) continue;
            // The float fills write to every plane they are handed, so a float plane is moved out,
            // filled alone and moved back; integer planes beside it keep their extremes.
            std::vector<Plane> one;
            one.push_back(std::move(im.src[i]));
            if (im.srcLayout[i].elemBytes == 4)
                FloatFill(FloatEdgeValues())(one, g.width, g.height, rng);
            else
                DoubleFill(DoubleEdgeValues())(one, g.width, g.height, rng);
            im.src[i] = std::move(one[0]);
        }
    }
    // Without an edge fill, an edge case keeps the plain random data.
    if (input == Input::kEdges && edgeFill) edgeFill(im.src, g.width, g.height, rng);
    // Images to be compared by SamePlanes need equal destinations at the start, gaps too, since it
    // compares whole buffers; the same arguments and seed provide that.
    for (Plane& p : im.dst) p.FillRandom(rng);  // the sentinel, gaps included
    return im;
}

// The caller's arrays need an entry for each plane. Both step widths are filled, so one
// description serves exports taking 32-bit and 64-bit steps.
void DescribeSide(const SideLayout& layout, const std::vector<Plane>& planes, const uint8_t** ptrs, int32_t* steps,
                  int64_t* stepsL) {
    for (size_t i = 0; i < planes.size(); ++i) {
        ptrs[i] = planes[i].row0();
        const int64_t step = layout.steps == Steps::kRowsBackToBack ? planes[i].shape().rowBytes : planes[i].step();
        // Some exports count steps in samples: 128 bytes of 2-byte samples become 64. The byte
        // step must therefore be a multiple of the sample size, or the division would lose the
        // remainder.
        stepsL[i] = layout.elementSteps ? step / layout.planes[i].elemBytes : step;
        steps[i] = static_cast<int32_t>(stepsL[i]);
    }
}

void DescribeSide(const SideLayout& layout, const std::vector<Plane>& planes, uint8_t** ptrs, int32_t* steps,
                  int64_t* stepsL) {
    // A uint8_t** does not convert to const uint8_t**, so the steps come from the other overload
    // through this scratch array and the writable pointers are read again. Its size limits a side
    // to four planes.
    const uint8_t* p[4] = {};
    DescribeSide(layout, planes, p, steps, stepsL);
    for (size_t i = 0; i < planes.size(); ++i) ptrs[i] = planes[i].row0();
}

std::vector<std::vector<uint8_t>> Snapshots(const std::vector<Plane>& planes) {
    std::vector<std::vector<uint8_t>> s;
    for (const Plane& p : planes) s.push_back(p.Snapshot());
    return s;
}

// from[i] names the source plane copied to destination plane i; an empty list pairs planes by
// index up to the shorter side.
void CopySourceToDestination(TestImage& im, const std::vector<int>& from) {
    const size_t n = from.empty() ? std::min(im.src.size(), im.dst.size()) : from.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t s = from.empty() ? i : static_cast<size_t>(from[i]);
        // The destination row lies over the start of the source row.
        const int64_t bytes = std::min(im.srcLayout[s].RowBytes(im.width), im.dstLayout[i].RowBytes(im.width));
        // The row count is the source plane's, so the destination plane needs at least as many
        // rows.
        for (int64_t y = 0; y < im.srcLayout[s].y.Of(im.height); ++y) {
            std::memcpy(im.dst[i].Row(static_cast<int>(y)), im.src[s].Row(static_cast<int>(y)),
                        static_cast<size_t>(bytes));
        }
    }
}

::testing::AssertionResult SamePlanes(const TestImage& got, const TestImage& want) {
    for (size_t p = 0; p < want.dst.size(); ++p) {
        const Plane& a = got.dst[p];
        const Plane& b = want.dst[p];
        const PlaneShape& s = b.shape();
        const int64_t stride = s.rowBytes + s.pad;
        const size_t n = b.buffer().size();
        if (a.buffer().size() != n) return ::testing::AssertionFailure() << "plane " << p << ": sizes differ";
        // The whole buffer is compared first; only a plane that differs is searched for its first
        // differing byte in memory order.
        if (std::memcmp(a.buffer().data(), b.buffer().data(), n) == 0) continue;
        for (size_t i = 0; i < n; ++i) {
            if (a.buffer().data()[i] == b.buffer().data()[i]) continue;
            // Buffers run in memory order, while a negative step puts the last image row first.
            // With 12 row bytes, a pad of 4 and 4 rows, offset 37 is byte 5 of memory row 2, which
            // is image row 1 when the step is negative.
            const int64_t memRow = static_cast<int64_t>(i) / stride, byte = static_cast<int64_t>(i) % stride;
            const int64_t y = s.negative ? s.rows - 1 - memRow : memRow;
            if (byte >= s.rowBytes) {
                return ::testing::AssertionFailure()
                       << "destination plane " << p << " gap byte " << byte << " after row " << y << ": got "
                       << int(a.buffer().data()[i]) << ", expected " << int(b.buffer().data()[i]);
            }
            return ::testing::AssertionFailure()
                   << Locate(want, p, y, byte, a.buffer().data() + i, b.buffer().data() + i);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameRows(const Plane& got, const Plane& want, const PlaneLayout& layout, int64_t w,
                                    int64_t h) {
    // Only the bytes of the w x h image are compared, row by row, so the two planes may differ in
    // step, sign and gaps.
    const int64_t rows = layout.y.Of(h), bytes = layout.RowBytes(w);
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* a = got.Row(int(y));
        const uint8_t* b = want.Row(int(y));
        for (int64_t i = 0; i < bytes; ++i) {
            if (a[i] == b[i]) continue;
            const int64_t elem = i / layout.elemBytes;
            return ::testing::AssertionFailure()
                   << "pixel x " << elem / layout.channels << " y " << y << " channel " << elem % layout.channels
                   << ": got " << FormatElem(a + elem * layout.elemBytes, layout) << ", expected "
                   << FormatElem(b + elem * layout.elemBytes, layout);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GapsAndSourceKept(const TestImage& im, const std::vector<std::vector<uint8_t>>& dstBefore,
                                             const std::vector<std::vector<uint8_t>>& srcBefore) {
    // The snapshots are indexed by plane, as Snapshots returns them. Changes to the destination's
    // image bytes are not reported here; the other comparisons judge those.
    for (size_t i = 0; i < im.dst.size(); ++i) {
        auto r = im.dst[i].GapsUnchanged(dstBefore[i]);
        if (!r) return r << " (destination plane " << i << ")";
    }
    for (size_t i = 0; i < im.src.size(); ++i) {
        auto r = im.src[i].Unchanged(srcBefore[i]);
        if (!r) return r << " (source plane " << i << " written)";
    }
    return ::testing::AssertionSuccess();
}

// ------------------------------------------------------------ the checks

std::string Where(const std::string& name, moxcc::Isa isa, bool vbmi, const SweepCase& g, Input input) {
    std::ostringstream o;
    o << name << ", " << IsaName(isa) << ", VBMI answer " << (vbmi ? "yes" : "no") << ", " << g.Name() << ", "
      << (input == Input::kRandom     ? "random"
          : input == Input::kExtremes ? "extreme"
                                      : "edge-biased")
      << " data";
    return o.str();
}

// A 4 x 3 image with 2 x 2 blocks gives StatusOddSize for its height; blocks of 1 x 1 accept every
// size. Neither block side may be 0.
Status OddSizeExpected(int64_t w, int64_t h, int blockWidth, int blockHeight) {
    return w % blockWidth != 0 || h % blockHeight != 0 ? StatusOddSize : StatusOk;
}

// The base path comes first, so the list is never empty, even on a processor without vector paths.
std::vector<moxcc::Isa> AllIsas() {
    std::vector<moxcc::Isa> v = {moxcc::Isa::kBase};
    for (moxcc::Isa i : VectorIsas()) v.push_back(i);
    return v;
}

namespace {
// The bits of `value` as a sample of `s`: a float's bits, or the low bytes
// (a float's too when `bits`: the value is its bit pattern).
uint64_t ElemBits(const PlaneLayout& s, int64_t value, bool bits) {
    uint64_t v = static_cast<uint64_t>(value);
    if (s.kind == Sample::kFloat && s.elemBytes == 4 && !bits) {
        const float f = static_cast<float>(value);
        v = 0;
        std::memcpy(&v, &f, 4);
    } else if (s.kind == Sample::kFloat && !bits) {
        const double d = static_cast<double>(value);
        std::memcpy(&v, &d, 8);
    }
    // A full 8-byte sample is returned as it is, because shifting a 64-bit one by 64 is undefined.
    // In 2 bytes, -1 becomes 0xffff, which matches the zero-extended value of ReadElem.
    return s.elemBytes == 8 ? v : v & ((uint64_t{1} << (8 * s.elemBytes)) - 1);
}
}  // namespace

// The list holds one value per channel, plane after plane, and every pixel gets the same ones. A
// one-channel plane followed by a two-channel plane uses in[0], then in[1] and in[2]; a list that
// is too short throws from at().
void FillKnown(TestImage& im, const std::vector<int64_t>& in, bool bits) {
    size_t first = 0;
    for (size_t p = 0; p < im.src.size(); ++p) {
        const PlaneLayout& s = im.srcLayout[p];
        const int64_t rowBytes = s.RowBytes(im.width);
        for (int y = 0; y < im.src[p].shape().rows; ++y) {
            uint8_t* row = im.src[p].Row(y);
            for (int64_t x = 0; x < s.x.Of(im.width); ++x) {
                for (int c = 0; c < s.channels; ++c) {
                    const int64_t at = (x * s.channels + c) * s.elemBytes;
                    // The last unit of a row may be cut short, so samples past the row's bytes are
                    // not written.
                    if (at + s.elemBytes <= rowBytes)
                        PutElem(row + at, s.elemBytes, ElemBits(s, in.at(first + c), bits));
                }
            }
        }
        first += static_cast<size_t>(s.channels);
    }
}

::testing::AssertionResult HasKnown(const TestImage& im, const std::vector<std::vector<uint8_t>>& before,
                                    const KnownPixel& k) {
    size_t first = 0;
    for (size_t p = 0; p < im.dst.size(); ++p) {
        const PlaneLayout& s = im.dstLayout[p];
        for (int y = 0; y < im.dst[p].shape().rows; ++y) {
            const uint8_t* row = im.dst[p].Row(y);
            for (int64_t x = 0; x < s.x.Of(im.width); ++x) {
                // The split counts image pixels, so a subsampled x is scaled up first: with a
                // split of 16 and a divisor of 2, samples 0 to 7 are held to the block values and
                // later ones to the rest.
                const auto& want = x * s.x.div < k.split ? k.block : k.rest;
                for (int c = 0; c < s.channels; ++c) {
                    const uint8_t* at = row + (x * s.channels + c) * s.elemBytes;
                    const uint64_t got = ReadElem(at, s);
                    const int64_t w = want.at(first + c);
                    uint64_t expected = ElemBits(s, w, k.bits);
                    // The old sample is found at the same offset in the snapshot, so before must
                    // hold whole buffers, gaps included, in plane order.
                    if (w == kUnchanged) {
                        std::memcpy(&expected, before[p].data() + (at - im.dst[p].buffer().data()),
                                    static_cast<size_t>(s.elemBytes));
                        expected &= s.elemBytes == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * s.elemBytes)) - 1;
                    }
                    if (got != expected) {
                        return ::testing::AssertionFailure()
                               << "destination plane " << p << " pixel x " << x << " y " << y << " channel " << c
                               << ": got " << FormatElem(at, s) << ", expected "
                               << (w == kUnchanged ? "it unchanged, " : "") << expected << ";"
                               << SourceSamples(im, x * s.x.div, y * s.y.div);
                    }
                }
            }
        }
        first += static_cast<size_t>(s.channels);
    }
    return ::testing::AssertionSuccess();
}

// ------------------------------------------------------------- far rows

FarSide MakeFarSide(const SideLayout& layout, int64_t w, int64_t h, bool negative, Random& rng, bool fill) {
    FarSide side;
    for (size_t i = 0; i < layout.planes.size(); ++i) {
        const PlaneLayout& p = layout.planes[i];
        // The step still fits in an int32_t, but twice the step does not: 2 * (2^30 + 64) is
        // 2147483776, above 2147483647. Row offsets computed in 32 bits therefore go wrong from
        // the third row on. With per-plane steps each plane also gets its own.
        const int64_t step = (int64_t{1} << 30) + 64 * (layout.steps == Steps::kPerPlane ? int64_t(i) + 1 : 1);
        side.planes.emplace_back(p.y.Of(h), step, p.RowBytes(w), negative);
        for (int64_t y = 0; y < side.planes.back().rows(); ++y) {
            uint8_t* row = side.planes.back().Row(y);
            // A side that is not filled gets the constant 0x5a and draws nothing from the
            // generator, so later random data does not depend on it.
            for (int64_t b = 0; b < p.RowBytes(w); ++b) row[b] = fill ? rng.Byte() : 0x5a;
        }
    }
    return side;
}

void DescribeFarSide(const SideLayout& layout, const FarSide& side, const uint8_t** ptrs, int32_t* steps,
                     int64_t* stepsL) {
    for (size_t i = 0; i < side.planes.size(); ++i) {
        ptrs[i] = side.planes[i].row0();
        stepsL[i] = layout.elementSteps ? side.planes[i].step() / layout.planes[i].elemBytes : side.planes[i].step();
        steps[i] = static_cast<int32_t>(stepsL[i]);
    }
}

void DescribeFarSide(const SideLayout& layout, const FarSide& side, uint8_t** ptrs, int32_t* steps, int64_t* stepsL) {
    // The same detour as in DescribeSide, with the same limit of four planes.
    const uint8_t* p[4] = {};
    DescribeFarSide(layout, side, p, steps, stepsL);
    for (size_t i = 0; i < side.planes.size(); ++i) ptrs[i] = side.planes[i].row0();
}

void CopyRows(const FarSide& from, std::vector<Plane>& to, const std::vector<PlaneLayout>& layout, int64_t w,
              int64_t h) {
    // Brings far rows into ordinary planes, so that a call on near rows can produce the reference
    // for SameFarRows. The far side needs at least as many planes as the target.
    for (size_t p = 0; p < to.size(); ++p) {
        for (int64_t y = 0; y < layout[p].y.Of(h); ++y)
            std::memcpy(to[p].Row(int(y)), from.planes[p].Row(y), static_cast<size_t>(layout[p].RowBytes(w)));
    }
}

::testing::AssertionResult SameFarRows(const FarSide& got, const std::vector<Plane>& want,
                                       const std::vector<PlaneLayout>& layout, int64_t w, int64_t h) {
    // Only the row bytes are compared, and the first row that differs ends the comparison.
    for (size_t p = 0; p < want.size(); ++p) {
        for (int64_t y = 0; y < layout[p].y.Of(h); ++y) {
            if (std::memcmp(got.planes[p].Row(y), want[p].Row(int(y)), static_cast<size_t>(layout[p].RowBytes(w))) != 0)
                return ::testing::AssertionFailure() << "destination plane " << p << " row " << y << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<SweepCase> DestinationOffsets(const std::vector<int>& widths, int height) {
    // The 64 offsets cover every start within a 64-byte vector when samples are one byte. Odd
    // offsets add a pad of 5, so a width of 64 gives a stride of 69 and the alignment changes from
    // row to row.
    std::vector<SweepCase> cases;
    for (int w : widths)
        for (size_t offset = 0; offset < 64; ++offset)
            cases.push_back({w, height, offset % 2 ? 5 : 0, false, offset, Guard::kStart});
    return cases;
}

}  // namespace moxtest
