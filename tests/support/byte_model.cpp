/*
 * Checks image conversion functions byte for byte against a model that works one byte at a time. A
 * Case describes the plane layouts, size rules and model of one export; MakeImage turns a Case and
 * a Geometry into allocated planes, a snapshot of the destinations and the call's arguments.
 * Expected runs the model over a copy of that snapshot, and SameAsModel compares whole buffers, so
 * a stray write into a row gap shows up as well as a wrong result. The Expect functions combine
 * these: refusals and their order, twin exports, row selection, full model sweeps and hand-written
 * answers. Drivers get the size already rounded, exports the caller's size, and a destination has
 * to be reset between runs that share an image.
 */
#include "support/byte_model.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <utility>

#include "support/fake_vividuv.h"
#include "support/kernel_log.h"

namespace moxtest::bytes {

// ------------------------------------------------------------------ sides

SideLayout Packed422() { return {Kind::kPacked, {PlaneExtent{2, 1, 1}}}; }
SideLayout Pairs(int den, int rowDen) { return {Kind::kPairs, {PlaneExtent{}, PlaneExtent{2, den, rowDen}}}; }
SideLayout Planes(int den, int rowDen) {
    return {Kind::kPlanes, {PlaneExtent{}, PlaneExtent{1, den, rowDen}, PlaneExtent{1, den, rowDen}}};
}

// ------------------------------------------------------------------- calls

Export Invoke(P2P3 f) {
    // The Invoke overloads are chosen by the function pointer's type and bring each signature to
    // the one Export form, so that the checks below can change any argument in Args without
    // knowing how the export takes it.
    return [f](const Args& a) {
        return f(a.src[0], a.srcSteps[0], a.src[1], a.srcSteps[1], a.DstPlanes(), a.DstStepArray(), a.roi);
    };
}
Export Invoke(P3P2 f) {
    return [f](const Args& a) {
        return f(a.SrcPlanes(), a.SrcStepArray(), a.dst[0], a.dstSteps[0], a.dst[1], a.dstSteps[1], a.roi);
    };
}
Export Invoke(P3P3 f) {
    return [f](const Args& a) { return f(a.SrcPlanes(), a.SrcStepArray(), a.DstPlanes(), a.DstStepArray(), a.roi); };
}
Export Invoke(P2C2 f) {
    return [f](const Args& a) {
        return f(a.src[0], a.srcSteps[0], a.src[1], a.srcSteps[1], a.dst[0], a.dstSteps[0], a.roi);
    };
}
Export Invoke(P3C2 f) {
    return [f](const Args& a) { return f(a.SrcPlanes(), a.SrcStepArray(), a.dst[0], a.dstSteps[0], a.roi); };
}
Export Invoke(C2P3 f) {
    return [f](const Args& a) { return f(a.src[0], a.srcSteps[0], a.DstPlanes(), a.DstStepArray(), a.roi); };
}
Export Invoke(C2P2 f) {
    return [f](const Args& a) {
        return f(a.src[0], a.srcSteps[0], a.dst[0], a.dstSteps[0], a.dst[1], a.dstSteps[1], a.roi);
    };
}
Export Invoke(C2C2 f) {
    return [f](const Args& a) { return f(a.src[0], a.srcSteps[0], a.dst[0], a.dstSteps[0], a.roi); };
}
// `last` is fixed when the export is wrapped and goes after the roi in each call; Args has no part
// in it, so no fault can change it.
Export Invoke(P2P3Last f, uint32_t last) {
    return [f, last](const Args& a) {
        return f(a.src[0], a.srcSteps[0], a.src[1], a.srcSteps[1], a.DstPlanes(), a.DstStepArray(), a.roi, last);
    };
}
Export Invoke(P2C2Last f, uint32_t last) {
    return [f, last](const Args& a) {
        return f(a.src[0], a.srcSteps[0], a.src[1], a.srcSteps[1], a.dst[0], a.dstSteps[0], a.roi, last);
    };
}

// ------------------------------------------------------------------- checks

namespace {

// The argument a fault changes.
enum Field { kSrc0, kSrc1, kSrc2, kSrcArray, kDst0, kDst1, kDst2, kDstArray, kSrcSteps, kDstSteps, kWidth, kHeight };

// The field is kept as the fault's argument number; ExpectCheckOrder uses it to tell whether two
// faults would change the same argument. The order here is that of Fault's members, not of the
// parameters.
Fault Make(Field field, std::string what, std::function<void(Args&)> apply, Status status) {
    return {std::move(what), std::move(apply), status, field};
}

}  // namespace

// The argument number is kSrc0 + plane, which needs kSrc0, kSrc1 and kSrc2 to stay consecutive and
// plane to be 0 to 2: a plane of 3 would give kSrcArray.
std::vector<Fault> NullSrc(int plane) {
    return {Make(
        static_cast<Field>(kSrc0 + plane), "null source pointer " + std::to_string(plane),
        [plane](Args& a) { a.src[plane] = nullptr; }, StatusNullPointer)};
}
std::vector<Fault> NullDst(int plane) {
    return {Make(
        static_cast<Field>(kDst0 + plane), "null destination pointer " + std::to_string(plane),
        [plane](Args& a) { a.dst[plane] = nullptr; }, StatusNullPointer)};
}
// Sets a flag and leaves the plane pointers alone. With a field of its own, it can be combined
// with a null plane pointer in one call.
std::vector<Fault> NullSrcArray() {
    return {Make(
        kSrcArray, "null source plane array", [](Args& a) { a.nullSrcArray = true; }, StatusNullPointer)};
}
std::vector<Fault> NullDstArray() {
    return {Make(
        kDstArray, "null destination plane array", [](Args& a) { a.nullDstArray = true; }, StatusNullPointer)};
}
// One fault for each of the three planes, plane 0 first. The order counts: when this group is the
// later one in ExpectCheckOrder, only its front, plane 0, is applied.
std::vector<Fault> NullSrcPlanes() {
    std::vector<Fault> f;
    for (int p = 0; p < 3; ++p) f.push_back(NullSrc(p)[0]);
    return f;
}
std::vector<Fault> NullDstPlanes() {
    std::vector<Fault> f;
    for (int p = 0; p < 3; ++p) f.push_back(NullDst(p)[0]);
    return f;
}
std::vector<Fault> NullSrcSteps() {
    return {Make(
        kSrcSteps, "null source step array", [](Args& a) { a.nullSrcSteps = true; }, StatusNullPointer)};
}
std::vector<Fault> NullDstSteps() {
    return {Make(
        kDstSteps, "null destination step array", [](Args& a) { a.nullDstSteps = true; }, StatusNullPointer)};
}
// Widths that must be refused when `below` is the smallest accepted one. The largest refused
// width, below - 1, is kept in any case, and 0 and -3 only if they are smaller still: 2 gives 1, 0
// and -3, while 0 gives -1 and -3, since a width of 0 is then legal.
std::vector<Fault> Width(int below) {
    std::vector<Fault> f;
    for (int w : {below - 1, 0, -3}) {
        if (w != below - 1 && w >= below - 1) continue;
        f.push_back(Make(
            kWidth, "width " + std::to_string(w), [w](Args& a) { a.roi.width = w; }, StatusBadSize));
    }
    return f;
}
// As Width, with -1 as the negative value: a smallest height of 2 gives 1, 0 and -1.
std::vector<Fault> Height(int below) {
    std::vector<Fault> f;
    for (int h : {below - 1, 0, -1}) {
        if (h != below - 1 && h >= below - 1) continue;
        f.push_back(Make(
            kHeight, "height " + std::to_string(h), [h](Args& a) { a.roi.height = h; }, StatusBadSize));
    }
    return f;
}
std::vector<Fault> WidthIs(int value) {
    return {Make(
        kWidth, "width " + std::to_string(value), [value](Args& a) { a.roi.width = value; }, StatusBadSize)};
}
std::vector<Fault> HeightIs(int value) {
    return {Make(
        kHeight, "height " + std::to_string(value), [value](Args& a) { a.roi.height = value; }, StatusBadSize)};
}
// Faults only in form: the expected status is StatusOk. ExpectCheckOrder still demands untouched
// planes and no feature query, and with later faults added it shows that the early return comes
// before their checks.
std::vector<Fault> NoRows() {
    std::vector<Fault> f;
    for (int h : {0, -5}) {
        f.push_back(Make(
            kHeight, "height " + std::to_string(h) + " (nothing to convert)", [h](Args& a) { a.roi.height = h; },
            StatusOk));
    }
    return f;
}

// ---------------------------------------------------------------- the cases

int64_t ConvertedWidth(const Case& c, int64_t w) { return w / c.columns * c.columns; }
// Rounds down to an even height first where rows go in pairs, then to whole row blocks: with pairs
// and a block of 4, 7 rows become 6 and then 4. The division truncates towards zero, so a negative
// height stays negative or becomes 0.
int64_t ConvertedHeight(const Case& c, int64_t h) { return (c.rowPairs ? h / 2 * 2 : h) / c.rowBlock * c.rowBlock; }

// A size that loses columns or rows to rounding is an error for an exact case and gives the case's
// own roundedStatus otherwise. With columns = 2, a width of 13 converts 12 and counts as rounded;
// 12 gives StatusOk.
Status ExpectedStatus(const Case& c, int64_t w, int64_t h) {
    const bool rounded = ConvertedWidth(c, w) != w || ConvertedHeight(c, h) != h;
    return !rounded ? StatusOk : c.exact ? StatusBadSize : c.roundedStatus;
}

// The arguments for a driver, which is handed the size after rounding. Only the roi changes;
// pointers and steps still describe the full image.
Args ConvertedArgs(const Case& c, const Args& a) {
    Args b = a;
    b.roi = {static_cast<int>(ConvertedWidth(c, a.roi.width)), static_cast<int>(ConvertedHeight(c, a.roi.height))};
    return b;
}

// ------------------------------------------------------------- the images

std::string Geometry::Name() const {
    std::ostringstream s;
    s << width << "x" << height << ", pads";
    for (int p : srcPad) s << " " << p;
    s << " /";
    for (int p : dstPad) s << " " << p;
    s << ", negative steps";
    for (bool n : srcNegative) s << " " << n;
    s << " /";
    for (bool n : dstNegative) s << " " << n;
    // The offsets are listed for a start guard only; an end-guarded image is described without
    // them.
    if (guard == Guard::kStart) {
        s << ", start-guarded offsets";
        for (size_t o : srcOffset) s << " " << o;
        s << " /";
        for (size_t o : dstOffset) s << " " << o;
    } else {
        s << ", end-guarded";
    }
    return s.str();
}

namespace {

// A byte value that tells its place, modulo 256: plane 1, row 2, byte 3 gives 21 + 82 + 97 + 13 =
// 213. As 7 is odd, any 256 neighbouring bytes of a row all differ, and the same byte one row on
// differs by 41, so a shifted read gives a visibly wrong result.
uint8_t PositionCode(int plane, int64_t row, int64_t x) {
    return static_cast<uint8_t>(x * 7 + row * 41 + plane * 97 + 13);
}

// Random bytes, eight at a time (the images of the streaming tests have
// megabytes of gaps and sentinels).
void FillFast(Plane& p, Random& rng) {
    // The + 1 keeps three zero bytes from giving a zero state, which the xorshift below could not
    // leave. Three bytes are drawn whatever the size of the plane, so the generator moves on
    // equally for large and small planes.
    uint64_t s = (uint64_t{rng.Byte()} << 32 | rng.Byte() << 8 | rng.Byte()) * 0x9E3779B97F4A7C15ull + 1;
    uint8_t* d = p.buffer().data();
    for (size_t i = 0; i < p.buffer().size(); i += 8) {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        // The last copy is cut to what is left: a buffer of 21 bytes takes 8, 8 and 5.
        std::memcpy(d + i, &s, std::min<size_t>(8, p.buffer().size() - i));
    }
}

}  // namespace

namespace {

// The rows of a plane an image allocates: the case's reach, else the
// image's rows; a destination also its rows beyond the converted height.
RowSpan SourceRows(const Case& c, int plane, int64_t h) {
    return c.srcRows ? c.srcRows(plane, h) : RowSpan{0, c.src.planes[plane].Rows(h)};
}
RowSpan DestinationRows(const Case& c, int plane, int64_t h, int64_t fullHeight) {
    const PlaneExtent& e = c.dst.planes[plane];
    RowSpan r = c.dstRows ? c.dstRows(plane, h) : RowSpan{0, e.Rows(h)};
    // Adds the rows that rounding drops. With one plane row per image row, a full height of 5 and
    // a converted height of 4 add one row, which the model leaves alone, so a write there is
    // found. A negative full height counts as 0.
    r.count += e.Rows(std::max<int64_t>(fullHeight, 0)) - e.Rows(h);
    return r;
}

}  // namespace

// Equal cases, geometries, fills and seeds give equal bytes, sources being filled before
// destinations. Sources are sized by the converted width and destinations by the full one: a
// source byte past the converted columns lies outside the row, while a destination has room for
// columns that must stay as they were.
Image MakeImage(const Case& c, const Geometry& g, Fill fill, uint32_t rngSeed) {
    Random rng(rngSeed);
    Image im;
    const int64_t w = ConvertedWidth(c, g.width), h = ConvertedHeight(c, std::max(g.height, 0));
    for (size_t p = 0; p < c.src.planes.size(); ++p) {
        const PlaneExtent& e = c.src.planes[p];
        const RowSpan rows = SourceRows(c, int(p), h);
        im.src.emplace_back(PlaneShape{e.RowBytes(w), static_cast<int>(rows.count), g.srcPad[p], g.srcNegative[p],
                                       g.guard, g.srcOffset[p]});
        im.srcFirst.push_back(rows.first);
        Plane& pl = im.src.back();
        // The whole buffer is filled at random first, gaps included; position codes then replace
        // the row bytes only, so bytes read from a gap do not follow the pattern.
        FillFast(pl, rng);
        if (fill == Fill::kPositions) {
            for (int64_t r = 0; r < rows.count; ++r)
                for (int64_t x = 0; x < e.RowBytes(w); ++x)
                    pl.Row(static_cast<int>(r))[x] = PositionCode(int(p), rows.first + r, x);
        }
    }
    for (size_t p = 0; p < c.dst.planes.size(); ++p) {
        const PlaneExtent& e = c.dst.planes[p];
        const RowSpan rows = DestinationRows(c, int(p), h, g.height);
        im.dst.emplace_back(PlaneShape{e.RowBytes(g.width), static_cast<int>(rows.count), g.dstPad[p],
                                       g.dstNegative[p], g.guard, g.dstOffset[p]});
        im.dstFirst.push_back(rows.first);
        FillFast(im.dst.back(), rng);
        // Taken after the fill and before any call: the state that ResetDestination restores,
        // Expected starts from and SameAsModel uses to name bytes left alone.
        im.dstBefore.push_back(im.dst.back().Snapshot());
    }
    // Row 0 of each plane, `first` rows into its allocation (a row index
    // beyond the allocation only forms an address).
    const auto row0 = [](const Plane& pl, int64_t first) {
        // With first = -1 and a step of 64, row 0 lies 64 bytes past the first allocated row; with
        // first = 2 it lies 128 bytes ahead of it. The signed step makes the same formula hold for
        // planes stored bottom up.
        return pl.row0() - first * static_cast<ptrdiff_t>(pl.step());
    };
    for (size_t p = 0; p < im.src.size(); ++p) {
        im.args.src[p] = row0(im.src[p], im.srcFirst[p]);
        im.args.srcSteps[p] = im.src[p].step();
    }
    for (size_t p = 0; p < im.dst.size(); ++p) {
        im.args.dst[p] = row0(im.dst[p], im.dstFirst[p]);
        im.args.dstSteps[p] = im.dst[p].step();
    }
    // The size as a caller gives it, not rounded: the export has to round it itself, and drivers
    // get it through ConvertedArgs.
    im.args.roi = {g.width, g.height};
    return im;
}

// Restores whole buffers, gaps and dropped rows included. Without this between two runs on one
// image, correct bytes of the first run would hide ones the second failed to write.
void ResetDestination(Image& im) {
    for (size_t p = 0; p < im.dst.size(); ++p) {
        std::copy(im.dstBefore[p].begin(), im.dstBefore[p].end(), im.dst[p].buffer().data());
    }
}

namespace {

// The model's view of an image. It reads the real source planes but writes to want_, a copy of the
// destination snapshots, so the planes under test stay untouched and each byte the model does not
// write is expected to keep its old value.
class ExpectedIo : public ModelIo {
public:
    ExpectedIo(const Case& c, const Image& im) : c_(c), im_(im) {
        for (const auto& b : im.dstBefore) want_.push_back(b);
    }
    const Args& Called() const override { return im_.args; }
    // Rows count from the image's row 0, so srcFirst is subtracted to find the allocated row. A
    // read outside the allocated rows or the row's bytes fails the test and yields 0, and the
    // model goes on without touching foreign memory.
    uint8_t S(int plane, int64_t row, int64_t x) const override {
        const Plane& p = im_.src.at(plane);
        const int64_t at = row - im_.srcFirst.at(plane);
        if (at < 0 || at >= p.shape().rows || x < 0 || x >= p.shape().rowBytes) {
            ADD_FAILURE() << c_.name << ": the model reads source plane " << plane << " row " << row << " byte " << x
                          << " outside the rows the call may read";
            return 0;
        }
        return p.Row(static_cast<int>(at))[x];
    }
    void D(int plane, int64_t row, int64_t x, uint8_t v) override {
        const Plane& p = im_.dst.at(plane);
        const int64_t at = row - im_.dstFirst.at(plane);
        if (at < 0 || at >= p.shape().rows || x < 0 || x >= p.shape().rowBytes) {
            ADD_FAILURE() << c_.name << ": the model writes destination plane " << plane << " row " << row << " byte "
                          << x << " outside the image";
            return;
        }
        // The index is the distance of the byte from the start of the buffer, which holds for
        // either direction of rows: in a bottom-up plane of 4 rows with a stride of 20, byte 5 of
        // allocated row 0 is at 3 * 20 + 5 = 65.
        want_[plane][p.Row(static_cast<int>(at)) + x - p.buffer().data()] = v;
    }
    using ModelIo::D;
    std::vector<std::vector<uint8_t>> want_;

private:
    // References only: the case and the image must outlive this object, as they do in Expected.
    const Case& c_;
    const Image& im_;
};

}  // namespace

// The model runs over the converted size, so columns and rows lost to rounding are expected to
// stay as they were. It starts from the snapshots, not from the present destination bytes, and may
// therefore run before or after a call.
std::vector<std::vector<uint8_t>> Expected(const Case& c, const Image& im) {
    ExpectedIo io(c, im);
    c.model(io, ConvertedWidth(c, im.args.roi.width), ConvertedHeight(c, im.args.roi.height));
    // want_ is a member, so without std::move the return would copy all the buffers.
    return std::move(io.want_);
}

::testing::AssertionResult SameAsModel(const Image& im, const std::vector<std::vector<uint8_t>>& want) {
    // Stops at the first byte that differs, and compares gaps and dropped rows like any other
    // bytes.
    for (size_t p = 0; p < im.dst.size(); ++p) {
        const Plane& pl = im.dst[p];
        const uint8_t* got = pl.buffer().data();
        const int64_t stride = pl.shape().rowBytes + pl.shape().pad;
        for (size_t i = 0; i < pl.buffer().size(); ++i) {
            if (got[i] == want[p][i]) continue;
            const int64_t memRow = static_cast<int64_t>(i) / stride, x = static_cast<int64_t>(i) % stride;
            // Turns the place in memory back into an image row. In a bottom-up plane of 4 rows
            // with a stride of 20, byte 65 is in memory row 3 at x = 5, hence allocated row 0;
            // dstFirst then gives the image's numbering.
            const int64_t row = (pl.shape().negative ? pl.shape().rows - 1 - memRow : memRow) + im.dstFirst[p];
            // Serves the message only: a byte the model wrote with the value it already had is
            // also reported as left as it was.
            const bool written = want[p][i] != im.dstBefore[p][i];
            return ::testing::AssertionFailure()
                   << "destination plane " << p << " row " << row << " byte " << x
                   << (x >= pl.shape().rowBytes ? " (row gap)" : "") << ": expected " << int(want[p][i])
                   << (written ? "" : " (left as it was)") << ", got " << int(got[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

// Runs of widths on both sides of 16, 32, 64, 128 and 256, with a few between them, so that rows
// just short of, equal to and just past these sizes are covered.
std::vector<int> SplitWidths() {
    std::vector<int> w;
    for (int i = 2; i <= 18; ++i) w.push_back(i);
    for (int i = 30; i <= 34; ++i) w.push_back(i);
    w.push_back(48);
    for (int i = 60; i <= 68; ++i) w.push_back(i);
    w.push_back(96);
    w.push_back(110);
    for (int i = 124; i <= 132; ++i) w.push_back(i);
    for (int i = 252; i <= 260; ++i) w.push_back(i);
    return w;
}

std::vector<Geometry> SweepGeometries(const std::vector<int>& widths, const std::vector<int>& heights) {
    static constexpr size_t kOffsets[] = {0, 1, 3, 16, 33};
    std::vector<Geometry> geoms;
    int k = 0;
    for (int w : widths) {
        for (int h : heights) {
            // The first five heights at every width, the others at every third.
            if (h > heights[std::min<size_t>(4, heights.size() - 1)] && geoms.size() % 3 != 0) continue;
            Geometry g;
            g.width = w;
            g.height = h;
            for (int p = 0; p < 3; ++p) {
                // Everything but the size is derived from the running number k, so a sweep is the
                // same each time. For k = 4 and plane 1 the source pad is (20 + 11) % 19 = 12, the
                // destination pad (12 + 7) % 17 = 2, and the offsets are 33 + 5 = 38 and 1 + 3 =
                // 4.
                g.srcPad[p] = (k * 5 + p * 11) % 19;
                g.dstPad[p] = (k * 3 + p * 7) % 17;
                g.srcNegative[p] = (k + p) % 5 == 1;
                g.dstNegative[p] = (k + 2 * p) % 4 == 3;
                g.srcOffset[p] = kOffsets[k % 5] + 5 * p;
                g.dstOffset[p] = kOffsets[(k + 2) % 5] + 3 * p;
            }
            g.guard = k % 2 ? Guard::kStart : Guard::kEnd;
            geoms.push_back(g);
            ++k;
        }
    }
    return geoms;
}

// Pads each row up to `step` bytes or, with a step of 0 or less, to the next multiple of 16: 110
// row bytes get a pad of 2, or of 18 with a step of 128. A positive step must not be smaller than
// any plane's row.
Geometry AlignedGeometry(const Case& c, int width, int height, int step, size_t dstOffset) {
    Geometry g;
    g.width = width;
    g.height = height;
    g.guard = Guard::kStart;
    const auto pad = [step](int64_t rowBytes) {
        const int64_t s = step > 0 ? step : (rowBytes + 15) / 16 * 16;
        return static_cast<int>(s - rowBytes);
    };
    for (size_t p = 0; p < c.src.planes.size(); ++p) {
        g.srcPad[p] = pad(c.src.planes[p].RowBytes(ConvertedWidth(c, width)));
    }
    for (size_t p = 0; p < c.dst.planes.size(); ++p) {
        // The full width here and the converted one for sources, as in MakeImage; otherwise the
        // pads would not add up to the wanted step.
        g.dstPad[p] = pad(c.dst.planes[p].RowBytes(width));
        g.dstOffset[p] = dstOffset;
    }
    return g;
}

// ------------------------------------------------------------ the checks

void ExpectCheckOrder(const Case& c) {
    // c.checks lists groups of faults in the order the export must check them. Each fault is tried
    // alone and then together with faults of later groups, and its own status has to come back
    // both times; valid calls follow.
    SCOPED_TRACE(c.name);
    Geometry g;
    g.width = std::max(13, c.minWidth + 3);
    g.height = std::max(5, c.minHeight + 1);
    if (c.exact) {  // a size the case accepts
        g.width = static_cast<int>(ConvertedWidth(c, g.width));
        g.height = static_cast<int>(ConvertedHeight(c, g.height));
    }
    g.srcPad = {3, 5, 7};
    g.dstPad = {2, 4, 6};
    Image im = MakeImage(c, g, Fill::kPositions, 7);
    const auto srcBefore = [&] {
        std::vector<std::vector<uint8_t>> s;
        for (const Plane& p : im.src) s.push_back(p.Snapshot());
        return s;
    }();
    // What a refused or empty call has to leave behind: destinations and sources as they were,
    // gaps included, and no feature query, which places the argument checks ahead of any choice of
    // code path.
    const auto nothingDone = [&](const std::string& what) {
        for (size_t p = 0; p < im.dst.size(); ++p) EXPECT_TRUE(im.dst[p].Unchanged(im.dstBefore[p])) << what;
        for (size_t p = 0; p < im.src.size(); ++p) EXPECT_TRUE(im.src[p].Unchanged(srcBefore[p])) << what;
        EXPECT_EQ(FeatureCalls(), 0) << what << ": feature queries";
    };
    for (size_t k = 0; k < c.checks.size(); ++k) {
        for (const Fault& f : c.checks[k]) {
            for (bool withLater : {false, true}) {
                Args a = im.args;
                f.apply(a);
                std::string label = f.what;
                if (withLater) {
                    // A later fault is skipped if its argument is already changed. Otherwise a
                    // later width fault, say, would overwrite the width set by the fault under
                    // test, and the expected status would no longer belong to the call.
                    std::vector<int> used = {f.argument};
                    for (size_t l = k + 1; l < c.checks.size(); ++l) {
                        const Fault& later = c.checks[l].front();
                        if (std::find(used.begin(), used.end(), later.argument) != used.end()) continue;
                        used.push_back(later.argument);
                        later.apply(a);
                        label += ", " + later.what;
                    }
                }
                // Cleared directly before the call, so that the query count read in nothingDone
                // belongs to this call alone.
                ResetCoreCalls();
                EXPECT_EQ(c.call(a), f.status) << label;
                nothingDone(label);
            }
        }
    }
    for (bool vbmi : {false, true}) {
        ScopedVbmiAnswer answer(vbmi);
        // The image was made for at least minWidth + 3 by minHeight + 1, rounded down for an exact
        // case, so these sizes can share it. Only the status and the feature queries are looked at
        // here; the converted bytes are left to ExpectModel.
        const RoiSize sizes[] = {{g.width, g.height}, {c.minWidth, c.minHeight}, {c.minWidth + 3, c.minHeight + 1}};
        for (const RoiSize roi : sizes) {
            Args a = im.args;
            a.roi = roi;
            if (c.exact) a.roi = {int(ConvertedWidth(c, roi.width)), int(ConvertedHeight(c, roi.height))};
            ResetCoreCalls();
            EXPECT_EQ(c.call(a), ExpectedStatus(c, a.roi.width, a.roi.height)) << a.roi.width << "x" << a.roi.height;
            EXPECT_EQ(FeatureCalls(), c.vbmiQueries) << "feature queries of a valid call";
            if (c.vbmiQueries > 0) {
                EXPECT_EQ(LastFeatureMask(), 0x8000000u);
            }
        }
    }
}

// Pointer and step move together, since each step belongs to its own plane. Fits ExpectTwins as
// its `swap`, for exports that differ in the order of the two source planes.
void ExchangeSrcChroma(Args& a) {
    std::swap(a.src[1], a.src[2]);
    std::swap(a.srcSteps[1], a.srcSteps[2]);
}
void ExchangeDstChroma(Args& a) {
    std::swap(a.dst[1], a.dst[2]);
    std::swap(a.dstSteps[1], a.dstSteps[2]);
}

// Expects b, called with its arguments changed by `swap`, to fill the same buffers with the same
// bytes as a. Both read a's source, and each writes to its own image.
void ExpectTwins(const Case& a, const Case& b, const std::function<void(Args&)>& swap) {
    uint32_t rngSeed = 3;
    for (int w : {4, 36, 130}) {
        for (int h : {std::max(2, a.minHeight), std::max(5, a.minHeight + 3)}) {
            Geometry g;
            g.width = w;
            g.height = h;
            g.srcPad = {3, 6, 6};  // planes 1 and 2 alike, so that they can change places
            g.dstPad = {1, 9, 9};
            g.srcNegative = {false, true, true};
            Image ia = MakeImage(a, g, Fill::kRandom, rngSeed), ib = MakeImage(b, g, Fill::kRandom, rngSeed);
            // A new seed for each size; a and b share one, so that destination bytes neither of
            // them writes can match too.
            ++rngSeed;
            Args args = ib.args;
            args.src = ia.args.src;
            args.srcSteps = ia.args.srcSteps;
            swap(args);
            ASSERT_EQ(a.call(ia.args), ExpectedStatus(a, w, h)) << a.name;
            ASSERT_EQ(b.call(args), ExpectedStatus(b, w, h)) << b.name;
            for (size_t p = 0; p < ia.dst.size(); ++p) {
                // Buffers are compared by their place in the image, not by argument position:
                // after ExchangeDstChroma, what b writes through its plane 1 pointer lands in
                // buffer 2 and is held against a's buffer 2.
                EXPECT_TRUE(ib.dst[p].SameBytes(ia.dst[p]))
                    << b.name << " against " << a.name << ", " << g.Name() << ", destination buffer " << p;
            }
        }
    }
}

void ExpectVectorRowsSelected(const Case& c) {
    Geometry g;
    g.width = 40;
    g.height = std::max(4, c.minHeight);
    for (bool vbmi : {false, true}) {
        ScopedVbmiAnswer answer(vbmi);
        Image im = MakeImage(c, g, Fill::kRandom, 5);
        // Opened after the image is made and closed at the end of each round, so the choices read
        // below come from this one call.
        ScopedKernelLog log;
        ASSERT_EQ(c.call(im.args), ExpectedStatus(c, g.width, g.height)) << c.name;
        const std::vector<KernelSetChoice> choices = log.Choices();
        ASSERT_EQ(choices.size(), static_cast<size_t>(c.rowSelections)) << c.name;
        for (const KernelSetChoice& k : choices) {
            EXPECT_EQ(k.requested, moxcc::HostIsa()) << c.name << ": the export passes this processor's code path";
            // Below AVX-512 a selection of base rows is accepted, so only the requested code path
            // is checked there.
            if (moxcc::HostIsa() >= moxcc::Isa::kAvx512) {
                EXPECT_NE(k.selected, moxcc::Isa::kBase) << c.name << ": base rows on an AVX-512 processor";
            }
        }
    }
}

void ExpectModel(const Case& c, const std::vector<Geometry>& geometries) {
    int k = 0;
    // Both answers are run only for an export that asks; for the others the second pass would
    // repeat the first.
    const std::vector<bool> answers = c.vbmiQueries > 0 ? std::vector<bool>{false, true} : std::vector<bool>{false};
    for (bool vbmi : answers) {
        ScopedVbmiAnswer answer(vbmi);
        for (const Geometry& g : geometries) {
            if (g.width < c.minWidth || g.height < c.minHeight) continue;
            if (ExpectedStatus(c, g.width, g.height) == StatusBadSize) continue;  // rejected: see the check order
            const Fill fill = k % 3 == 2 ? Fill::kRandom : Fill::kPositions;
            // k goes into the seed and advances only for geometries that are run. It also picks
            // the fill: two images with position bytes, then one with random bytes, carried on
            // into the second VBMI pass.
            Image im = MakeImage(c, g, fill, static_cast<uint32_t>(g.width * 131 + g.height + k++));
            const std::string where = c.name + (vbmi ? ", VBMI yes, " : ", ") + g.Name() +
                                      (fill == Fill::kRandom ? ", random bytes" : ", position bytes");
            std::vector<std::vector<uint8_t>> srcBefore;
            for (const Plane& p : im.src) srcBefore.push_back(p.Snapshot());
            const auto want = Expected(c, im);
            const Args converted = ConvertedArgs(c, im.args);

            // The base driver goes first, so that an error common to all code paths is reported as
            // base rather than as a fault of the vector code.
            c.drive(converted, moxcc::Isa::kBase);
            ASSERT_TRUE(SameAsModel(im, want)) << "base, " << where;
            for (moxcc::Isa isa : VectorIsas()) {
                ResetDestination(im);
                c.drive(converted, isa);
                ASSERT_TRUE(SameAsModel(im, want)) << IsaName(isa) << ", " << where;
            }
            ResetDestination(im);
            // The export gets the unrounded size, unlike the drivers above, yet has to produce the
            // same bytes: this covers its own rounding and its choice of code path.
            ASSERT_EQ(c.call(im.args), ExpectedStatus(c, g.width, g.height)) << "export, " << where;
            ASSERT_TRUE(SameAsModel(im, want)) << "export, " << where;
            for (size_t p = 0; p < im.src.size(); ++p) ASSERT_TRUE(im.src[p].Unchanged(srcBefore[p])) << where;
        }
    }
}

// Takes the image's row number, as the model does, and subtracts dstFirst to reach the allocated
// row. x is not checked here and must lie within the row.
uint8_t Destination(const Image& im, int plane, int64_t row, int64_t x) {
    return im.dst.at(plane).Row(static_cast<int>(row - im.dstFirst.at(plane)))[x];
}

void ExpectKnown(const Case& c, int w, int h, const SourceBytes& source,
                 const std::function<::testing::AssertionResult(const Image&)>& check) {
    Geometry g;
    g.width = w;
    g.height = h;
    // Builds a new image for each run with the same seed, so no run sees another's output and the
    // destinations start out alike. `source` sets each row byte by image row, the first of which
    // is srcFirst; gaps stay random.
    const auto fresh = [&] {
        Image im = MakeImage(c, g, Fill::kRandom, 17);
        for (size_t p = 0; p < im.src.size(); ++p) {
            const Plane& pl = im.src[p];
            for (int r = 0; r < pl.shape().rows; ++r)
                for (int64_t x = 0; x < pl.shape().rowBytes; ++x)
                    pl.Row(r)[x] = source(static_cast<int>(p), r + im.srcFirst[p], x);
        }
        return im;
    };
    // Here the caller's `check` replaces the model, so answers worked out by hand can expose an
    // error that model and code share. Failures do not stop the loop, so each code path reports
    // its own result.
    for (moxcc::Isa isa : AllIsas()) {
        Image im = fresh();
        c.drive(ConvertedArgs(c, im.args), isa);
        EXPECT_TRUE(check(im)) << c.name << ", " << w << "x" << h << ", " << IsaName(isa) << " driver";
    }
    Image im = fresh();
    EXPECT_EQ(c.call(im.args), ExpectedStatus(c, w, h)) << c.name;
    EXPECT_TRUE(check(im)) << c.name << ", " << w << "x" << h << ", export";
}

}  // namespace moxtest::bytes
