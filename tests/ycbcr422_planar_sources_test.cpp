// Planar YCbCr 4:2:2 sources: each export's checks, and its bytes against a
// model written from the conversion rules, on every code path; the packed
// conversion over its own source planes.
#include <gtest/gtest.h>

#include <cstring>

#include "moxcc.h"
#include "ycbcr_sampling/ycbcr422_planar_sources.h"
#include "ycbcr_sampling_cases.h"

namespace {

using namespace sampling_test;
namespace bytes = moxtest::bytes;
namespace ys = moxcc::ycbcr_sampling;
using bytes::Invoke;

// Packed groups: the byte offsets of Y0, Cb, Y1 and Cr within a pair.
struct PackedOrder {
    int y0, cb, y1, cr;
};
constexpr PackedOrder kYCbCr{0, 1, 2, 3}, kYCrCb{0, 3, 2, 1}, kCbYCr{1, 0, 3, 2};

bytes::Model ToPacked(PackedOrder o) {
    return [=](ModelIo& io, int64_t w, int64_t h) {
        for (int64_t r = 0; r < h; ++r) {
            for (int64_t i = 0; i < w / 2; ++i) {
                io.D(0, r, 4 * i + o.y0, 0, r, 2 * i);
                io.D(0, r, 4 * i + o.cb, 1, r, i);
                io.D(0, r, 4 * i + o.y1, 0, r, 2 * i + 1);
                io.D(0, r, 4 * i + o.cr, 2, r, i);
            }
        }
    };
}

// 4:2:0: the chroma of the even rows, as pairs or planes.
bytes::Model To420(bool pairs) {
    return [=](ModelIo& io, int64_t w, int64_t h) {
        CopyLuma(io, w, h);
        for (int64_t j = 0; j < h / 2; ++j)
            for (int64_t i = 0; i < w / 2; ++i)
                for (int c = 0; c < 2; ++c) io.D(pairs ? 1 : 1 + c, j, pairs ? 2 * i + c : i, 1 + c, 2 * j, i);
    };
}

// 4:1:1: the even chroma columns, as pairs or planes.
bytes::Model To411(bool pairs) {
    return [=](ModelIo& io, int64_t w, int64_t h) {
        CopyLuma(io, w, h);
        for (int64_t r = 0; r < h; ++r)
            for (int64_t i = 0; i < w / 4; ++i)
                for (int c = 0; c < 2; ++c) io.D(pairs ? 1 : 1 + c, r, pairs ? 2 * i + c : i, 1 + c, r, 2 * i);
    };
}

std::vector<Case> Cases() {
    using namespace bytes;
    const SideLayout planes422 = Planes(2, 1);
    const CheckOrder packed = {NullSrcArray(), NullDst(0), NullSrcPlanes(), Width(2), Height(1), NullSrcSteps()};
    const CheckOrder packedNoHeight = {NullSrcArray(), NullDst(0), NullSrcPlanes(), Width(2), NoRows(), NullSrcSteps()};
    const auto pairs = [](std::vector<Fault> size, std::vector<Fault> height) {
        return CheckOrder{NullSrcArray(), NullSrcPlanes(), NullDst(0), NullDst(1), size, height, NullSrcSteps()};
    };
    const auto planes = [](std::vector<Fault> size, std::vector<Fault> height) {
        return CheckOrder{NullSrcArray(), NullDstArray(), NullSrcPlanes(), NullDstPlanes(),
                          size,           height,         NullSrcSteps(),  NullDstSteps()};
    };
    const auto c420 = [](Case c) {
        c.minHeight = 2, c.rowPairs = true;
        return c;
    };
    const auto c411 = [](Case c) {
        c.minWidth = 4, c.columns = 4;
        return c;
    };
    return {
        {.name = "YCbCr422_8u_P3C2R",
         .src = planes422,
         .dst = Packed422(),
         .checks = packed,
         .call = Invoke(moxiYCbCr422_8u_P3C2R),
         .drive = DriveWith(ys::YCbCr422_8u_P3C2R),
         .model = ToPacked(kYCbCr)},
        {.name = "YCbCr422ToYCrCb422_8u_P3C2R",
         .src = planes422,
         .dst = Packed422(),
         .checks = packedNoHeight,
         .call = Invoke(moxiYCbCr422ToYCrCb422_8u_P3C2R),
         .drive = DriveWith(ys::YCbCr422ToYCrCb422_8u_P3C2R),
         .model = ToPacked(kYCrCb)},
        {.name = "YCbCr422ToCbYCr422_8u_P3C2R",
         .src = planes422,
         .dst = Packed422(),
         .checks = packed,
         .call = Invoke(moxiYCbCr422ToCbYCr422_8u_P3C2R),
         .drive = DriveWith(ys::YCbCr422ToCbYCr422_8u_P3C2R),
         .model = ToPacked(kCbYCr)},
        c420({.name = "YCbCr422ToYCbCr420_8u_P3P2R",
              .src = planes422,
              .dst = Pairs(2, 2),
              .checks = pairs(Width(2), Height(2)),
              .call = Invoke(moxiYCbCr422ToYCbCr420_8u_P3P2R),
              .drive = DriveWith(ys::YCbCr422ToYCbCr420_8u_P3P2R),
              .model = To420(true)}),
        c420({.name = "YCbCr422ToYCbCr420_8u_P3R",
              .src = planes422,
              .dst = Planes(2, 2),
              .checks = planes(Width(2), Height(2)),
              .rowSelections = 0,
              .call = Invoke(moxiYCbCr422ToYCbCr420_8u_P3R),
              .drive = DriveWith(ys::YCbCr422ToYCbCr420_8u_P3R),
              .model = To420(false)}),
        c411({.name = "YCbCr422ToYCbCr411_8u_P3P2R",
              .src = planes422,
              .dst = Pairs(4, 1),
              .checks = pairs(Width(4), NoRows()),
              .call = Invoke(moxiYCbCr422ToYCbCr411_8u_P3P2R),
              .drive = DriveWith(ys::YCbCr422ToYCbCr411_8u_P3P2R),
              .model = To411(true)}),
        c411({.name = "YCbCr422ToYCbCr411_8u_P3R",
              .src = planes422,
              .dst = Planes(4, 1),
              .checks = planes(Width(4), NoRows()),
              .call = Invoke(moxiYCbCr422ToYCbCr411_8u_P3R),
              .drive = DriveWith(ys::YCbCr422ToYCbCr411_8u_P3R),
              .model = To411(false)}),
    };
}

class YCbCr422PlanarSources : public ::testing::TestWithParam<Case> {};
TEST_P(YCbCr422PlanarSources, CheckOrder) { bytes::ExpectCheckOrder(GetParam()); }
TEST_P(YCbCr422PlanarSources, AgainstTheModel) { bytes::ExpectModel(GetParam(), Sweep()); }
TEST_P(YCbCr422PlanarSources, SelectsTheVectorRows) { bytes::ExpectVectorRowsSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Exports, YCbCr422PlanarSources, ::testing::ValuesIn(Cases()), CaseName);

// A 16-aligned destination, steps of 4096 and 70 rows (the four steps' sum
// times the height above 524288) streams; one byte off does not.
TEST(YCbCr422PlanarSources, StreamingStoresGiveTheSameBytes) {
    static const std::vector<Case> table = Cases();
    ExpectStreamingAlike(Named(table, "YCbCr422ToYCrCb422_8u_P3C2R"), {2, 14, 30, 64, 66, 130, 258}, 70, 4096);
}

// Packed rows written over the source planes: one pair at a time, left to
// right and top to bottom, each pair read before it is written, whatever the
// code path. The planes share one buffer; the destination starts inside the
// luma plane, so each pair's four bytes land on luma and chroma not yet read.
TEST(YCbCr422PlanarSources, PackedOverItsSourcePlanes) {
    struct Layout {
        int64_t y, cb, cr, out;  // offsets in the buffer
        int32_t yStep, cStep, outStep;
    };
    for (const int w : {2, 6, 64, 130, 262}) {
        for (const int h : {1, 3}) {
            const int32_t yStep = w + 8, cStep = w / 2 + 4;
            const Layout layouts[] = {
                {0, 3 * yStep, 5 * yStep, 0, yStep, cStep, 2 * yStep},          // on the luma plane's first row
                {0, 3 * yStep, 5 * yStep, w / 2, yStep, cStep, yStep},          // behind the luma it reads
                {4 * yStep, 0, 2 * yStep, 2 * yStep - 3, yStep, cStep, cStep},  // over the Cr plane
            };
            for (const Layout& l : layouts) {
                std::vector<uint8_t> start(static_cast<size_t>(16 * yStep + 4 * w));
                for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i * 7 + 3);
                // The model: the groups one by one on a copy.
                std::vector<uint8_t> want = start;
                const int64_t n = w / 2;
                for (int64_t r = 0; r < h; ++r) {
                    for (int64_t i = 0; i < n; ++i) {
                        const uint8_t g[4] = {want[l.y + r * l.yStep + 2 * i], want[l.cb + r * l.cStep + i],
                                              want[l.y + r * l.yStep + 2 * i + 1], want[l.cr + r * l.cStep + i]};
                        std::memcpy(&want[l.out + r * l.outStep + 4 * i], g, 4);
                    }
                }
                for (Isa isa : {Isa::kBase, moxcc::HostIsa()}) {
                    std::vector<uint8_t> got = start;
                    const uint8_t* src[3] = {&got[l.y], &got[l.cb], &got[l.cr]};
                    const int32_t steps[3] = {l.yStep, l.cStep, l.cStep};
                    ys::YCbCr422_8u_P3C2R({.src = moxcc::Planar<3>(src, steps),
                                           .dst = moxcc::Interleaved(&got[l.out], l.outStep),
                                           .width = w,
                                           .height = h},
                                          isa);
                    EXPECT_EQ(got, want) << "width " << w << " height " << h << " destination at " << l.out << " "
                                         << moxtest::IsaName(isa);
                }
            }
        }
    }
}

}  // namespace
