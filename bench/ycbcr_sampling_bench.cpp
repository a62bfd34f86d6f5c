// YCbCr sampling and layout conversions (every moxiYCbCr4xx, YCrCb4xx and
// CbYCr4xx byte-selection export), each with the memcpy yardstick of the
// bytes it reads and writes, and libyuv where it has a counterpart:
//   YCbCr420_P2P3R / NV12ToI420, YCbCr420_P3P2R / I420ToNV12,
//   YCbCr420ToYCbCr422_P3R / I420ToI422, YCbCr420ToYCbCr422_P2C2R / I420ToYUY2,
//   YCbCr422_P3C2R / I422ToYUY2, YCbCr422ToYCbCr420_P3R / I422ToI420,
//   YCbCr422ToYCbCr420_C2P3R / YUY2ToI420, CbYCr422ToYCbCr420_C2P3R / UYVYToI420,
//   YCbCr422ToYCbCr420_C2P2R / YUY2ToNV12, YCbCr422ToCbYCr422_C2R and
//   YCbCr422ToYCrCb422_C2R / ARGBShuffle on four-byte groups,
//   YCbCr422_C2P3R (and _generic, the rows of a processor without VBMI) / YUY2ToI422.
// The filtering and resampling conversions, each also beside its base code
// ("kernel-base"):
//   YCbCr420ToYCbCr422_Filter_P3R and _P2P3R / I420ToI422 (which interpolates
//   chroma vertically too), YCbCr420To422_Interlace_P3R / I420ToI422,
//   YCbCr422To420_Interlace_P3R / I422ToI420, YCbCr420ToCbYCr422_Interlace_P3C2R
//   / I420ToUYVY, CbYCr422ToYCbCr420_Interlace_C2P3R / UYVYToI420; whole frames
//   of the slice conversions beside the same layout change unfiltered,
//   YCbCr420ToYCbCr422_Filter_P2C2R / I420ToYUY2 and
//   YCbCr420ToYCrCb420_Filter_P2P3R / NV12ToI420; the chroma plane
//   resampling (1620 and 4:1:1 to and from 4:2:0) without a peer.
// Buffers are 64-byte aligned with rows back to back, so the streaming
// conversions stream where their size rule says so.

#include <array>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "frame/isa.h"
#include "moxcc.h"
#include "ycbcr_sampling/chroma_planes_forms.h"
#include "ycbcr_sampling/filter420_forms.h"
#include "ycbcr_sampling/interlace_forms.h"
#include "ycbcr_sampling/sampling_common.h"
#include "ycbcr_sampling/sampling_rows.h"

#if MOXBENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

// One side of a conversion: its planes, rows back to back. `den` and
// `rowDen` subsample the chroma (4:2:0: 2, 2; 4:2:2: 2, 1; 4:1:1: 4, 1).
enum class Kind { kPacked, kPairs, kPlanes };
// Describes how one side of a conversion is split into planes. The divisors apply to chroma
// planes, so a packed layout ignores them. With 4:2:0 (2, 2) a 64x64 frame has 32x32 chroma
// samples, with 4:1:1 (4, 1) it has 16x64.
struct Layout {
    Kind kind;
    int den = 2, rowDen = 1;
};

// Owns the memory of one side and keeps plain pointers and row steps beside it, in the form the
// conversions take. Planes are stored in call order: luma or packed pixels at index 0, chroma
// after it. Entries of p and step beyond the layout's planes stay null and zero.
struct Side {
    // Holding each Buffer through a unique_ptr lets the vector grow without moving the Buffer
    // objects themselves. It also means a Side cannot be copied, so conversions receive it by
    // reference.
    std::vector<std::unique_ptr<moxbench::Buffer>> planes;
    std::array<uint8_t*, 3> p{};
    std::array<int32_t, 3> step{};
    // Sum of row bytes times rows over the planes. Export divides it by the pixel count to get the
    // traffic of a conversion.
    int64_t bytes = 0;

    // Allocates the planes for a w x h frame. For 64x64, packed gives 8192 bytes in one plane.
    // Planar 4:2:0 gives 4096 + 1024 + 1024 = 6144 bytes in three.
    Side(Layout l, int w, int h) {
        const auto add = [&](int rowBytes, int rows) {
            // The cast comes before the multiplication, so the size is computed in size_t and not
            // in int.
            planes.push_back(std::make_unique<moxbench::Buffer>(size_t(rowBytes) * rows));
            // The plane has just been pushed, so size() - 1 is its own index. p and step have
            // three entries, which makes three calls of add the limit for a layout.
            p[planes.size() - 1] = planes.back()->data();
            step[planes.size() - 1] = rowBytes;
            bytes += int64_t{rowBytes} * rows;
        };
        // Packed 4:2:2 carries its chroma inside the luma rows at two bytes per pixel, so a single
        // plane holds everything and the chroma sizes below are not needed.
        if (l.kind == Kind::kPacked) {
            add(2 * w, h);
            return;
        }
        // Chroma rounded up: the peers convert a last incomplete block too.
        const int cw = (w + l.den - 1) / l.den, ch = (h + l.rowDen - 1) / l.rowDen;
        // Luma is stored at full size in both remaining layouts. An example of the rounding above:
        // width 5 with den 2 gives cw = (5 + 1) / 2 = 3, so the fifth column still has a chroma
        // sample.
        add(w, h);
        if (l.kind == Kind::kPairs) {
            // One row holds cw pairs of two bytes each, hence twice the width of a separate chroma
            // plane. For 64 pixels of 4:2:0 that is a 64-byte row.
            add(2 * cw, ch);
        } else {
            add(cw, ch);
            add(cw, ch);
        }
    }
    // Gives the plane pointers as an array of read-only pixel pointers, the form in which the
    // planar exports take their source. The array is this Side's own p, so the result must not
    // outlive the Side.
    const uint8_t* const* In() const { return reinterpret_cast<const uint8_t* const*>(p.data()); }
};

// An export called on both sides' buffers.
using Convert = std::function<void(const Side& src, Side& dst, RoiSize roi)>;

// Registers the export and its memcpy yardstick: the bytes of both sides,
// less the source bytes it skips (`unreadFraction` of the source: the odd
// rows' chroma planes of a planar 4:2:2 to 4:2:0 conversion).
void Export(const std::string& family, Layout src, Layout dst, Convert convert, double unreadFraction = 0) {
    // Measured once on a 64x64 probe instead of derived from the layout's divisors. 64 is a
    // multiple of every chroma divisor used here, so the rounding up of chroma adds nothing to the
    // figure.
    const double perPixel = [&] {
        const Side s(src, 64, 64), d(dst, 64, 64);
        // For packed 4:2:2 to planar 4:2:0 this is (8192 + 6144) / 4096 = 3.5 bytes per pixel. The
        // unread fraction reduces the source part alone; the destination is counted in full.
        return ((1 - unreadFraction) * s.bytes + d.bytes) / (64.0 * 64.0);
    }();
    // Captures by value, so the registered body keeps its own copies of the layouts, the
    // conversion and the rate and does not refer to locals of Export.
    moxbench::Register(family, "moxcc", [=](benchmark::State& st, int w, int h) {
        // Both sides are built before Run is called, which leaves the conversion alone in the
        // callback that Run receives.
        const Side s(src, w, h);
        Side d(dst, w, h);
        // The traffic scales the per-pixel figure by the frame and truncates to whole bytes. For
        // sizes that are not multiples of the chroma divisors it leaves out the extra samples from
        // rounding up.
        moxbench::Run(st, w, h, int64_t(perPixel * w * h), [&] { convert(s, d, {w, h}); });
    });
    // Uses the same family name and the same bytes per pixel as the run above, so the copy
    // yardstick and the export are measured against equal traffic.
    moxbench::RegisterCopyRate(family, perPixel);
}

// The layouts of the tables below. The pair and planar forms of one sampling hold the same number
// of bytes: a 64x64 4:1:1 frame has 64 chroma rows, either of 32 bytes in one plane or of 16 bytes
// in each of two.
constexpr Layout kC2 = {Kind::kPacked}, kP2_420 = {Kind::kPairs, 2, 2}, kP2_411 = {Kind::kPairs, 4, 1},
                 kP3_420 = {Kind::kPlanes, 2, 2}, kP3_422 = {Kind::kPlanes, 2, 1}, kP3_411 = {Kind::kPlanes, 4, 1};

using P2P3 = Status (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t* const*, const int32_t*, RoiSize);
using P3P2 = Status (*)(const uint8_t* const*, const int32_t*, uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);
using P3P3 = Status (*)(const uint8_t* const*, const int32_t*, uint8_t* const*, const int32_t*, RoiSize);
using P2C2 = Status (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);
using P3C2 = Status (*)(const uint8_t* const*, const int32_t*, uint8_t*, int32_t, RoiSize);
using C2P3 = Status (*)(const uint8_t*, int32_t, uint8_t* const*, const int32_t*, RoiSize);
using C2P2 = Status (*)(const uint8_t*, int32_t, uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);
using C2C2 = Status (*)(const uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);

// The Of overloads adapt the export signatures to Convert. The type of the function pointer
// selects the overload, and the overload decides which planes are passed singly with their step
// and which as arrays. The closure holds just the function pointer.
Convert Of(P2P3 f) {
    return [f](const Side& s, Side& d, RoiSize r) { f(s.p[0], s.step[0], s.p[1], s.step[1], d.p.data(), d.step.data(), r); };
}
// The planar source goes in as arrays through In(), while the two destination planes are passed
// one by one, luma first and the chroma pairs second.
Convert Of(P3P2 f) {
    return [f](const Side& s, Side& d, RoiSize r) { f(s.In(), s.step.data(), d.p[0], d.step[0], d.p[1], d.step[1], r); };
}
Convert Of(P3P3 f) {
    return [f](const Side& s, Side& d, RoiSize r) { f(s.In(), s.step.data(), d.p.data(), d.step.data(), r); };
}
// Differs from the packed-to-pairs signature only in the constness of the third parameter: here it
// is the second source plane, there the first destination plane. That const is what keeps the two
// overloads apart.
Convert Of(P2C2 f) {
    return [f](const Side& s, Side& d, RoiSize r) { f(s.p[0], s.step[0], s.p[1], s.step[1], d.p[0], d.step[0], r); };
}
// A packed destination has one plane, so index 0 of the destination is the whole image.
Convert Of(P3C2 f) {
    return [f](const Side& s, Side& d, RoiSize r) { f(s.In(), s.step.data(), d.p[0], d.step[0], r); };
}
Convert Of(C2P3 f) {
    return [f](const Side& s, Side& d, RoiSize r) { f(s.p[0], s.step[0], d.p.data(), d.step.data(), r); };
}
// The source is one packed plane and the destination two planes, so the second pointer and step
// pair already belongs to the destination.
Convert Of(C2P2 f) {
    return [f](const Side& s, Side& d, RoiSize r) { f(s.p[0], s.step[0], d.p[0], d.step[0], d.p[1], d.step[1], r); };
}
Convert Of(C2C2 f) {
    return [f](const Side& s, Side& d, RoiSize r) { f(s.p[0], s.step[0], d.p[0], d.step[0], r); };
}

#if MOXBENCH_HAVE_LIBYUV
// A libyuv counterpart on the same sides.
void Peer(const std::string& family, Layout src, Layout dst, Convert convert) {
    // Registered under the family name of the export, with its own label, so both results belong
    // to one family. The byte count is passed as 0; the traffic figure of a family comes from its
    // Export registration.
    moxbench::Register(family, "libyuv", [=](benchmark::State& st, int w, int h) {
        const Side s(src, w, h);
        Side d(dst, w, h);
        moxbench::Run(st, w, h, 0, [&] { convert(s, d, {w, h}); });
    });
}

// libyuv's four-byte shuffle over the w/2 pixel pairs of packed rows.
Convert Shuffle(std::array<uint8_t, 4> order) {
    // Builds the conversion for a given byte order: order[k] is the position, within a group of
    // four source bytes, of the byte that lands at position k.
    return [order](const Side& s, Side& d, RoiSize r) {
        uint8_t shuffler[16];
        // Extends the four-byte order to the 16 entries that ARGBShuffle reads, moving each group
        // on by four. With {1, 0, 3, 2}, i = 6 gives 4 + order[2] = 7, so the table runs 1, 0, 3,
        // 2, 5, 4, 7, 6 and so on.
        for (int i = 0; i < 16; ++i) shuffler[i] = static_cast<uint8_t>(i / 4 * 4 + order[i % 4]);
        // One four-byte ARGB pixel covers two pixels of packed 4:2:2, so the width handed over is
        // half the image width.
        libyuv::ARGBShuffle(s.p[0], s.step[0], d.p[0], d.step[0], shuffler, r.width / 2, r.height);
    };
}
#endif

}  // namespace

// In these rows the export's signature picks the Of overload, but the compiler does not check the
// sampling. 4:1:1 and 4:2:0 layouts of the same kind have the same type, so swapping them would
// compile and pass wrong steps and plane heights. Keep the layouts in line with the export when
// adding a row.
MOXBENCH_REGISTER(YCbCrSamplingBench) {
    // 4:1:1 sources.
    Export("YCbCr411ToYCbCr420_P2P3R", kP2_411, kP3_420, Of(moxiYCbCr411ToYCbCr420_8u_P2P3R));
    Export("YCbCr411ToYCrCb420_P2P3R", kP2_411, kP3_420, Of(moxiYCbCr411ToYCrCb420_8u_P2P3R));
    Export("YCbCr411ToYCbCr420_P3P2R", kP3_411, kP2_420, Of(moxiYCbCr411ToYCbCr420_8u_P3P2R));
    Export("YCbCr411ToYCbCr420_P3R", kP3_411, kP3_420, Of(moxiYCbCr411ToYCbCr420_8u_P3R));
    Export("YCbCr411ToYCbCr422_P2C2R", kP2_411, kC2, Of(moxiYCbCr411ToYCbCr422_8u_P2C2R));
    Export("YCbCr411ToYCbCr422_P2P3R", kP2_411, kP3_422, Of(moxiYCbCr411ToYCbCr422_8u_P2P3R));
    Export("YCbCr411ToYCbCr422_P3C2R", kP3_411, kC2, Of(moxiYCbCr411ToYCbCr422_8u_P3C2R));
    Export("YCbCr411ToYCrCb422_P3C2R", kP3_411, kC2, Of(moxiYCbCr411ToYCrCb422_8u_P3C2R));
    Export("YCbCr411ToYCbCr422_P3R", kP3_411, kP3_422, Of(moxiYCbCr411ToYCbCr422_8u_P3R));
    Export("YCbCr411ToYCrCb422_P3R", kP3_411, kP3_422, Of(moxiYCbCr411ToYCrCb422_8u_P3R));
    Export("YCbCr411_P2P3R", kP2_411, kP3_411, Of(moxiYCbCr411_8u_P2P3R));
    Export("YCbCr411_P3P2R", kP3_411, kP2_411, Of(moxiYCbCr411_8u_P3P2R));

    // 4:2:0 sources.
    Export("YCbCr420ToYCbCr411_P2P3R", kP2_420, kP3_411, Of(moxiYCbCr420ToYCbCr411_8u_P2P3R));
    Export("YCbCr420ToYCbCr411_P3P2R", kP3_420, kP2_411, Of(moxiYCbCr420ToYCbCr411_8u_P3P2R));
    Export("YCrCb420ToYCbCr411_P3P2R", kP3_420, kP2_411, Of(moxiYCrCb420ToYCbCr411_8u_P3P2R));
    Export("YCbCr420ToYCbCr422_P2P3R", kP2_420, kP3_422, Of(moxiYCbCr420ToYCbCr422_8u_P2P3R));
    Export("YCbCr420ToYCbCr422_P3R", kP3_420, kP3_422, Of(moxiYCbCr420ToYCbCr422_8u_P3R));
    Export("YCrCb420ToYCbCr422_P3R", kP3_420, kP3_422, Of(moxiYCrCb420ToYCbCr422_8u_P3R));
    Export("YCbCr420ToYCbCr422_P2C2R", kP2_420, kC2, Of(moxiYCbCr420ToYCbCr422_8u_P2C2R));
    Export("YCbCr420ToCbYCr422_P2C2R", kP2_420, kC2, Of(moxiYCbCr420ToCbYCr422_8u_P2C2R));
    Export("YCrCb420ToYCbCr422_P3C2R", kP3_420, kC2, Of(moxiYCrCb420ToYCbCr422_8u_P3C2R));
    Export("YCrCb420ToCbYCr422_P3C2R", kP3_420, kC2, Of(moxiYCrCb420ToCbYCr422_8u_P3C2R));
    Export("YCbCr420_P2P3R", kP2_420, kP3_420, Of(moxiYCbCr420_8u_P2P3R));
    Export("YCbCr420_P3P2R", kP3_420, kP2_420, Of(moxiYCbCr420_8u_P3P2R));
    Export("YCrCb420ToYCbCr420_P3P2R", kP3_420, kP2_420, Of(moxiYCrCb420ToYCbCr420_8u_P3P2R));
    Export("YCbCr420ToYCrCb420_P2P3R", kP2_420, kP3_420, Of(moxiYCbCr420ToYCrCb420_8u_P2P3R));

    // Planar 4:2:2 sources (the 4:2:0 destinations read the even chroma rows only).
    Export("YCbCr422_P3C2R", kP3_422, kC2, Of(moxiYCbCr422_8u_P3C2R));
    Export("YCbCr422ToYCrCb422_P3C2R", kP3_422, kC2, Of(moxiYCbCr422ToYCrCb422_8u_P3C2R));
    Export("YCbCr422ToCbYCr422_P3C2R", kP3_422, kC2, Of(moxiYCbCr422ToCbYCr422_8u_P3C2R));
    // The 0.25 follows from the layout: planar 4:2:2 has two bytes per pixel, one of them chroma,
    // and skipping every second chroma row leaves out half a byte of the two. The traffic is then
    // 0.75 * 2 + 1.5 = 3 bytes per pixel.
    Export("YCbCr422ToYCbCr420_P3P2R", kP3_422, kP2_420, Of(moxiYCbCr422ToYCbCr420_8u_P3P2R), 0.25);
    Export("YCbCr422ToYCbCr420_P3R", kP3_422, kP3_420, Of(moxiYCbCr422ToYCbCr420_8u_P3R), 0.25);
    // A 4:1:1 destination has chroma on every row, so no source row is skipped and the fraction
    // keeps its default of 0.
    Export("YCbCr422ToYCbCr411_P3P2R", kP3_422, kP2_411, Of(moxiYCbCr422ToYCbCr411_8u_P3P2R));
    Export("YCbCr422ToYCbCr411_P3R", kP3_422, kP3_411, Of(moxiYCbCr422ToYCbCr411_8u_P3R));

    // Packed 4:2:2 to 4:2:0.
    Export("YCbCr422ToYCbCr420_C2P3R", kC2, kP3_420, Of(moxiYCbCr422ToYCbCr420_8u_C2P3R));
    Export("YCrCb422ToYCbCr420_C2P3R", kC2, kP3_420, Of(moxiYCrCb422ToYCbCr420_8u_C2P3R));
    Export("YCbCr422ToYCrCb420_C2P3R", kC2, kP3_420, Of(moxiYCbCr422ToYCrCb420_8u_C2P3R));
    Export("CbYCr422ToYCbCr420_C2P3R", kC2, kP3_420, Of(moxiCbYCr422ToYCbCr420_8u_C2P3R));
    Export("CbYCr422ToYCrCb420_C2P3R", kC2, kP3_420, Of(moxiCbYCr422ToYCrCb420_8u_C2P3R));
    Export("YCbCr422ToYCbCr420_C2P2R", kC2, kP2_420, Of(moxiYCbCr422ToYCbCr420_8u_C2P2R));
    Export("YCbCr422ToYCrCb420_C2P2R", kC2, kP2_420, Of(moxiYCbCr422ToYCrCb420_8u_C2P2R));
    Export("CbYCr422ToYCbCr420_C2P2R", kC2, kP2_420, Of(moxiCbYCr422ToYCbCr420_8u_C2P2R));

    // Packed 4:2:2 reordering.
    Export("CbYCr422ToYCbCr422_C2R", kC2, kC2, Of(moxiCbYCr422ToYCbCr422_8u_C2R));
    Export("YCbCr422ToCbYCr422_C2R", kC2, kC2, Of(moxiYCbCr422ToCbYCr422_8u_C2R));
    Export("YCbCr422ToYCrCb422_C2R", kC2, kC2, Of(moxiYCbCr422ToYCrCb422_8u_C2R));

    // Packed 4:2:2 to planes.
    Export("CbYCr422ToYCbCr411_C2P3R", kC2, kP3_411, Of(moxiCbYCr422ToYCbCr411_8u_C2P3R));
    Export("CbYCr422ToYCbCr422_C2P3R", kC2, kP3_422, Of(moxiCbYCr422ToYCbCr422_8u_C2P3R));
    Export("YCbCr422ToYCbCr411_C2P2R", kC2, kP2_411, Of(moxiYCbCr422ToYCbCr411_8u_C2P2R));
    Export("YCbCr422ToYCbCr411_C2P3R", kC2, kP3_411, Of(moxiYCbCr422ToYCbCr411_8u_C2P3R));
    Export("YCrCb422ToYCbCr411_C2P3R", kC2, kP3_411, Of(moxiYCrCb422ToYCbCr411_8u_C2P3R));
    Export("YCbCr422_C2P3R", kC2, kP3_422, Of(moxiYCbCr422_8u_C2P3R));
    Export("YCrCb422ToYCbCr422_C2P3R", kC2, kP3_422, Of(moxiYCrCb422ToYCbCr422_8u_C2P3R));
    // The rows a processor without VBMI (or a no from the core library) takes.
    Export("YCbCr422_C2P3R_generic", kC2, kP3_422, [](const Side& s, Side& d, RoiSize r) {
        // The row function is chosen once per frame, ahead of the loop. It comes from the generic
        // table but for the instruction set of this host, so it can still be a vector version.
        const moxcc::ycbcr_sampling::ByteRow row =
            moxcc::ycbcr_sampling::kSplitRowsGeneric.Select(moxcc::HostIsa()).splitYC422;
        for (int y = 0; y < r.height; ++y) {
            // Row functions take arrays of row pointers, so even the single packed source needs an
            // array of one. Widening y to ptrdiff_t computes the row offset in pointer width.
            const uint8_t* in[] = {s.p[0] + ptrdiff_t{y} * s.step[0]};
            uint8_t* out[] = {d.p[0] + ptrdiff_t{y} * d.step[0], d.p[1] + ptrdiff_t{y} * d.step[1],
                              d.p[2] + ptrdiff_t{y} * d.step[2]};
            // The count is in pixel pairs, the unit of packed 4:2:2: 64 pixels are 32 groups of
            // four bytes.
            row(in, out, r.width / 2);
        }
    });

#if MOXBENCH_HAVE_LIBYUV
    using libyuv::I420ToI422, libyuv::I420ToNV12, libyuv::I420ToYUY2, libyuv::I422ToI420, libyuv::I422ToYUY2,
        libyuv::NV12ToI420, libyuv::UYVYToI420, libyuv::YUY2ToI420, libyuv::YUY2ToI422, libyuv::YUY2ToNV12;
    // NV12 is a luma plane followed by a plane of interleaved chroma pairs, which is what the
    // pairs layout provides, so this peer runs on the same layouts as the export.
    Peer("YCbCr420_P2P3R", kP2_420, kP3_420, [](const Side& s, Side& d, RoiSize r) {
        NV12ToI420(s.p[0], s.step[0], s.p[1], s.step[1], d.p[0], d.step[0], d.p[1], d.step[1], d.p[2], d.step[2],
                   r.width, r.height);
    });
    Peer("YCbCr420_P3P2R", kP3_420, kP2_420, [](const Side& s, Side& d, RoiSize r) {
        I420ToNV12(s.p[0], s.step[0], s.p[1], s.step[1], s.p[2], s.step[2], d.p[0], d.step[0], d.p[1], d.step[1],
                   r.width, r.height);
    });
    Peer("YCbCr420ToYCbCr422_P3R", kP3_420, kP3_422, [](const Side& s, Side& d, RoiSize r) {
        I420ToI422(s.p[0], s.step[0], s.p[1], s.step[1], s.p[2], s.step[2], d.p[0], d.step[0], d.p[1], d.step[1],
                   d.p[2], d.step[2], r.width, r.height);
    });
    // The peer reads three planes where the export of this family reads two. Both 4:2:0 forms hold
    // 1.5 bytes per pixel at even sizes, so the two move the same amount of data.
    Peer("YCbCr420ToYCbCr422_P2C2R", kP3_420, kC2, [](const Side& s, Side& d, RoiSize r) {
        I420ToYUY2(s.p[0], s.step[0], s.p[1], s.step[1], s.p[2], s.step[2], d.p[0], d.step[0], r.width, r.height);
    });
    Peer("YCbCr422_P3C2R", kP3_422, kC2, [](const Side& s, Side& d, RoiSize r) {
        I422ToYUY2(s.p[0], s.step[0], s.p[1], s.step[1], s.p[2], s.step[2], d.p[0], d.step[0], r.width, r.height);
    });
    Peer("YCbCr422ToYCbCr420_P3R", kP3_422, kP3_420, [](const Side& s, Side& d, RoiSize r) {
        I422ToI420(s.p[0], s.step[0], s.p[1], s.step[1], s.p[2], s.step[2], d.p[0], d.step[0], d.p[1], d.step[1],
                   d.p[2], d.step[2], r.width, r.height);
    });
    Peer("YCbCr422ToYCbCr420_C2P3R", kC2, kP3_420, [](const Side& s, Side& d, RoiSize r) {
        YUY2ToI420(s.p[0], s.step[0], d.p[0], d.step[0], d.p[1], d.step[1], d.p[2], d.step[2], r.width, r.height);
    });
    // UYVY starts each group with a chroma byte, as CbYCr does, while YUY2 in the peer above
    // starts with luma.
    Peer("CbYCr422ToYCbCr420_C2P3R", kC2, kP3_420, [](const Side& s, Side& d, RoiSize r) {
        UYVYToI420(s.p[0], s.step[0], d.p[0], d.step[0], d.p[1], d.step[1], d.p[2], d.step[2], r.width, r.height);
    });
    Peer("YCbCr422ToYCbCr420_C2P2R", kC2, kP2_420, [](const Side& s, Side& d, RoiSize r) {
        YUY2ToNV12(s.p[0], s.step[0], d.p[0], d.step[0], d.p[1], d.step[1], r.width, r.height);
    });
    // Swaps the bytes within each pair, which turns Y Cb Y Cr into Cb Y Cr Y.
    Peer("YCbCr422ToCbYCr422_C2R", kC2, kC2, Shuffle({1, 0, 3, 2}));
    // Keeps the luma bytes at positions 0 and 2 and exchanges the chroma bytes at 1 and 3, which
    // turns Y Cb Y Cr into Y Cr Y Cb.
    Peer("YCbCr422ToYCrCb422_C2R", kC2, kC2, Shuffle({0, 3, 2, 1}));
    // The export and its generic rows are separate families, so the same peer is registered twice
    // to give each one its own reference.
    for (const char* family : {"YCbCr422_C2P3R", "YCbCr422_C2P3R_generic"}) {
        Peer(family, kC2, kP3_422, [](const Side& s, Side& d, RoiSize r) {
            YUY2ToI422(s.p[0], s.step[0], d.p[0], d.step[0], d.p[1], d.step[1], d.p[2], d.step[2], r.width,
                       r.height);
        });
    }
#endif
}

namespace {

namespace ys = moxcc::ycbcr_sampling;

// Chroma is divided by four in both directions: a 64x64 frame has two 16x16 chroma planes, 4608
// bytes in all or 1.125 per pixel.
constexpr Layout kP3_1620 = {Kind::kPlanes, 4, 4};

// A driver's image on the benchmark's sides.
ys::In2 In2Of(const Side& s) { return moxcc::SemiPlanar<const uint8_t>(s.p[0], s.step[0], s.p[1], s.step[1]); }
ys::In3 In3Of(const Side& s) { return moxcc::Planar<3>(s.In(), s.step.data()); }
// The const in the template argument is written out because p holds writable pointers; deduction
// would give a writable image, which is what Out1Of relies on for the destination.
ys::In1 In1Of(const Side& s) { return moxcc::Interleaved<const uint8_t>(s.p[0], s.step[0]); }
ys::Out3 Out3Of(Side& d) { return moxcc::Planar<3>(d.p.data(), d.step.data()); }
ys::Out1 Out1Of(Side& d) { return moxcc::Interleaved(d.p[0], d.step[0]); }
template <class S, class D>
moxcc::Image<S, D> ImageOf(S s, D d, RoiSize r) {
    // Source and destination types are deduced separately, so this one helper joins any of the
    // source views above with either destination view.
    return {.src = s, .dst = d, .width = r.width, .height = r.height};
}

// The base code of a conversion, as a processor without AVX-512 runs it.
void Base(const std::string& family, Layout src, Layout dst, Convert convert) {
    // Does the same as Peer under another label. Nothing here selects the base code: the
    // conversion passed in has to ask for it, which the callers do by handing kBase to the driver.
    moxbench::Register(family, "kernel-base", [=](benchmark::State& st, int w, int h) {
        const Side s(src, w, h);
        Side d(dst, w, h);
        moxbench::Run(st, w, h, 0, [&] { convert(s, d, {w, h}); });
    });
}

// The export and its base code.
void Resample(const std::string& family, Layout src, Layout dst, Convert exported, Convert base) {
    // Registers the copy yardstick too, through Export. The unread fraction stays 0, so these
    // families count their whole source as traffic.
    Export(family, src, dst, std::move(exported));
    Base(family, src, dst, std::move(base));
}

// Passed to the drivers in place of the host's instruction set, so the base code is what runs even
// on a processor with a faster path.
constexpr moxcc::Isa kBase = moxcc::Isa::kBase;

}  // namespace

// Each Resample row pairs two routes to one conversion: the exported function on raw pointers and
// steps, and the internal driver on an image view with kBase. Both run on the same layouts, so the
// pair differs in the code path and not in the data.
MOXBENCH_REGISTER(YCbCrResampleBench) {
    // Filtered 4:2:0, whole frames.
    Resample(
        "YCbCr420ToYCbCr422_Filter_P2C2R", kP2_420, kC2,
        [](const Side& s, Side& d, RoiSize r) {
            // The trailing slice argument fits none of the Of signatures, so the call is written
            // out. FilterSliceWhole here and SlicePosition::kWhole in the base call must stay
            // matched, or the two runs would do different work.
            moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(s.p[0], s.step[0], s.p[1], s.step[1], d.p[0], d.step[0], r,
                                                   FilterSliceWhole);
        },
        [](const Side& s, Side& d, RoiSize r) {
            ys::YCbCr420ToYCbCr422_Filter_8u_P2C2R(ImageOf(In2Of(s), Out1Of(d), r), ys::SlicePosition::kWhole, kBase);
        });
    Resample(
        "YCbCr420ToYCrCb420_Filter_P2P3R", kP2_420, kP3_420,
        [](const Side& s, Side& d, RoiSize r) {
            moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R(s.p[0], s.step[0], s.p[1], s.step[1], d.p.data(), d.step.data(),
                                                   r, FilterSliceWhole);
        },
        [](const Side& s, Side& d, RoiSize r) {
            ys::YCbCr420ToYCrCb420_Filter_8u_P2P3R(ImageOf(In2Of(s), Out3Of(d), r), ys::SlicePosition::kWhole, false,
                                                   kBase);
        });
    // This export takes no slice argument and has a plain pairs-to-planes signature, so Of can
    // adapt it.
    Resample("YCbCr420ToYCbCr422_Filter_P2P3R", kP2_420, kP3_422, Of(moxiYCbCr420ToYCbCr422_Filter_8u_P2P3R),
             [](const Side& s, Side& d, RoiSize r) {
                 ys::YCbCr420ToYCbCr422_Filter_8u_P2P3R(ImageOf(In2Of(s), Out3Of(d), r), kBase);
             });
    Resample("YCbCr420ToYCbCr422_Filter_P3R", kP3_420, kP3_422, Of(moxiYCbCr420ToYCbCr422_Filter_8u_P3R),
             [](const Side& s, Side& d, RoiSize r) {
                 ys::YCbCr420ToYCbCr422_Filter_8u_P3R(ImageOf(In3Of(s), Out3Of(d), r), 0, kBase);
             });

    // Chroma planes between 4:2:0 and 1620 or 4:1:1.
    Resample("YCbCr1620To420_P3R", kP3_1620, kP3_420, Of(moxiYCbCr1620To420_8u_P3R),
             [](const Side& s, Side& d, RoiSize r) { ys::YCbCr1620To420_8u_P3R(ImageOf(In3Of(s), Out3Of(d), r), kBase); });
    // The chroma planes shrink by two in each direction, from 32x32 to 16x16 for a 64x64 frame.
    Resample("YCbCr420To1620_P3R", kP3_420, kP3_1620, Of(moxiYCbCr420To1620_8u_P3R),
             [](const Side& s, Side& d, RoiSize r) { ys::YCbCr420To1620_8u_P3R(ImageOf(In3Of(s), Out3Of(d), r), kBase); });
    // Chroma gets wider and shorter at once: for a 64x64 frame 16x64 samples become 32x32, so each
    // plane keeps its 1024 bytes.
    Resample("YCbCr411To420_P3R", kP3_411, kP3_420, Of(moxiYCbCr411To420_8u_P3R),
             [](const Side& s, Side& d, RoiSize r) { ys::YCbCr411To420_8u_P3R(ImageOf(In3Of(s), Out3Of(d), r), kBase); });
    Resample("YCbCr420To411_P3R", kP3_420, kP3_411, Of(moxiYCbCr420To411_8u_P3R),
             [](const Side& s, Side& d, RoiSize r) { ys::YCbCr420To411_8u_P3R(ImageOf(In3Of(s), Out3Of(d), r), kBase); });

    // Interlace-aware 4:2:0 <-> 4:2:2.
    Resample("YCbCr420To422_Interlace_P3R", kP3_420, kP3_422, Of(moxiYCbCr420To422_Interlace_8u_P3R),
             [](const Side& s, Side& d, RoiSize r) {
                 ys::YCbCr420To422_Interlace_8u_P3R(ImageOf(In3Of(s), Out3Of(d), r), kBase);
             });
    // Counts the source in full, unlike the plain 4:2:2 to 4:2:0 rows above with their 0.25.
    Resample("YCbCr422To420_Interlace_P3R", kP3_422, kP3_420, Of(moxiYCbCr422To420_Interlace_8u_P3R),
             [](const Side& s, Side& d, RoiSize r) {
                 ys::YCbCr422To420_Interlace_8u_P3R(ImageOf(In3Of(s), Out3Of(d), r), kBase);
             });
    Resample("YCbCr420ToCbYCr422_Interlace_P3C2R", kP3_420, kC2, Of(moxiYCbCr420ToCbYCr422_Interlace_8u_P3C2R),
             [](const Side& s, Side& d, RoiSize r) {
                 ys::YCbCr420ToCbYCr422_Interlace_8u_P3C2R(ImageOf(In3Of(s), Out1Of(d), r), kBase);
             });
    Resample("CbYCr422ToYCbCr420_Interlace_C2P3R", kC2, kP3_420, Of(moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R),
             [](const Side& s, Side& d, RoiSize r) {
                 ys::CbYCr422ToYCbCr420_Interlace_8u_C2P3R(ImageOf(In1Of(s), Out3Of(d), r), kBase);
             });

#if MOXBENCH_HAVE_LIBYUV
    // Named because three families share it as their peer.
    const auto i420ToI422 = [](const Side& s, Side& d, RoiSize r) {
        libyuv::I420ToI422(s.p[0], s.step[0], s.p[1], s.step[1], s.p[2], s.step[2], d.p[0], d.step[0], d.p[1],
                           d.step[1], d.p[2], d.step[2], r.width, r.height);
    };
    // The pairs-to-planes family in this list is also measured on a planar source, since
    // I420ToI422 reads three planes; the bytes per pixel are the same at even sizes.
    for (const char* family :
         {"YCbCr420ToYCbCr422_Filter_P3R", "YCbCr420ToYCbCr422_Filter_P2P3R", "YCbCr420To422_Interlace_P3R"})
        Peer(family, kP3_420, kP3_422, i420ToI422);
    Peer("YCbCr422To420_Interlace_P3R", kP3_422, kP3_420, [](const Side& s, Side& d, RoiSize r) {
        libyuv::I422ToI420(s.p[0], s.step[0], s.p[1], s.step[1], s.p[2], s.step[2], d.p[0], d.step[0], d.p[1],
                           d.step[1], d.p[2], d.step[2], r.width, r.height);
    });
    Peer("YCbCr420ToCbYCr422_Interlace_P3C2R", kP3_420, kC2, [](const Side& s, Side& d, RoiSize r) {
        libyuv::I420ToUYVY(s.p[0], s.step[0], s.p[1], s.step[1], s.p[2], s.step[2], d.p[0], d.step[0], r.width,
                           r.height);
    });
    Peer("CbYCr422ToYCbCr420_Interlace_C2P3R", kC2, kP3_420, [](const Side& s, Side& d, RoiSize r) {
        libyuv::UYVYToI420(s.p[0], s.step[0], d.p[0], d.step[0], d.p[1], d.step[1], d.p[2], d.step[2], r.width,
                           r.height);
    });
    // As in the unfiltered family, the export reads chroma pairs and the peer separate planes of
    // equal total size.
    Peer("YCbCr420ToYCbCr422_Filter_P2C2R", kP3_420, kC2, [](const Side& s, Side& d, RoiSize r) {
        libyuv::I420ToYUY2(s.p[0], s.step[0], s.p[1], s.step[1], s.p[2], s.step[2], d.p[0], d.step[0], r.width,
                           r.height);
    });
    // The peer writes U to plane 1 and V to plane 2. The two planes have the same size, so the
    // order of the chroma planes does not change the bytes moved.
    Peer("YCbCr420ToYCrCb420_Filter_P2P3R", kP2_420, kP3_420, [](const Side& s, Side& d, RoiSize r) {
        libyuv::NV12ToI420(s.p[0], s.step[0], s.p[1], s.step[1], d.p[0], d.step[0], d.p[1], d.step[1], d.p[2],
                           d.step[2], r.width, r.height);
    });
#endif
}
