// Packed 4:2:2 to planar 4:2:2 and 4:1:1: each export's checks, and its
// bytes against the table of which source byte of a pair lands where, on
// every code path and both VBMI answers.
#include <gtest/gtest.h>

#include <algorithm>

#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/kernel_log.h"
#include "ycbcr_sampling/ycbcr422_split.h"
#include "ycbcr_sampling_cases.h"

namespace {

using namespace sampling_test;
namespace bytes = moxtest::bytes;
namespace ys = moxcc::ycbcr_sampling;
using bytes::Invoke;

// Luma bytes y0 and y0 + 2 of every pair; chroma bytes cb and cr of every
// pair (4:2:2) or of the even pairs (4:1:1), to planes 1 and 2 or as pairs.
bytes::Model Split(int y0, int cb, int cr, bool to411, bool pairs) {
    return [=](ModelIo& io, int64_t w, int64_t h) {
        for (int64_t r = 0; r < h; ++r) {
            for (int64_t k = 0; k < w / 2; ++k) {
                io.D(0, r, 2 * k, 0, r, 4 * k + y0);
                io.D(0, r, 2 * k + 1, 0, r, 4 * k + y0 + 2);
            }
            const int64_t samples = to411 ? w / 4 : w / 2, pairStride = to411 ? 8 : 4;
            for (int64_t j = 0; j < samples; ++j) {
                if (pairs) {
                    io.D(1, r, 2 * j, 0, r, pairStride * j + cb);
                    io.D(1, r, 2 * j + 1, 0, r, pairStride * j + cr);
                } else {
                    io.D(1, r, j, 0, r, pairStride * j + cb);
                    io.D(2, r, j, 0, r, pairStride * j + cr);
                }
            }
        }
    };
}

std::vector<Case> Cases() {
    using namespace bytes;
    const auto planes = [](std::vector<Fault> width, std::vector<Fault> height) {
        return CheckOrder{NullSrc(0), NullDstArray(), NullDstPlanes(), width, height, NullDstSteps()};
    };
    const auto c = [](Case x) {
        if (x.minWidth == 4) x.columns = 4;
        return x;
    };
    const SideLayout p3_422 = Planes(2, 1), p3_411 = Planes(4, 1);
    return {
        c({.name = "CbYCr422ToYCbCr411_8u_C2P3R",
           .src = Packed422(),
           .dst = p3_411,
           .minWidth = 4,
           .checks = planes(Width(4), NoRows()),
           .call = Invoke(moxiCbYCr422ToYCbCr411_8u_C2P3R),
           .drive = DriveWith(ys::CbYCr422ToYCbCr411_8u_C2P3R),
           .model = Split(1, 0, 2, true, false)}),
        c({.name = "CbYCr422ToYCbCr422_8u_C2P3R",
           .src = Packed422(),
           .dst = p3_422,
           .checks = planes(Width(2), Height(1)),
           .call = Invoke(moxiCbYCr422ToYCbCr422_8u_C2P3R),
           .drive = DriveWith(ys::CbYCr422ToYCbCr422_8u_C2P3R),
           .model = Split(1, 0, 2, false, false)}),
        c({.name = "YCbCr422ToYCbCr411_8u_C2P2R",
           .src = Packed422(),
           .dst = Pairs(4, 1),
           .minWidth = 4,
           .checks = {NullSrc(0), NullDst(0), NullDst(1), Width(4), NoRows()},
           .call = Invoke(moxiYCbCr422ToYCbCr411_8u_C2P2R),
           .drive = DriveWith(ys::YCbCr422ToYCbCr411_8u_C2P2R),
           .model = Split(0, 1, 3, true, true)}),
        c({.name = "YCbCr422ToYCbCr411_8u_C2P3R",
           .src = Packed422(),
           .dst = p3_411,
           .minWidth = 4,
           .checks = planes(Width(4), Height(1)),
           .call = Invoke(moxiYCbCr422ToYCbCr411_8u_C2P3R),
           .drive = DriveWith(ys::YCbCr422ToYCbCr411_8u_C2P3R, 0),
           .model = Split(0, 1, 3, true, false)}),
        c({.name = "YCrCb422ToYCbCr411_8u_C2P3R",
           .src = Packed422(),
           .dst = p3_411,
           .minWidth = 4,
           .checks = planes(Width(4), NoRows()),
           .call = Invoke(moxiYCrCb422ToYCbCr411_8u_C2P3R),
           .drive = DriveWith(ys::YCbCr422ToYCbCr411_8u_C2P3R, 1),
           .model = Split(0, 3, 1, true, false)}),
        c({.name = "YCbCr422_8u_C2P3R",
           .src = Packed422(),
           .dst = p3_422,
           .checks = {NullSrc(0), NullDstArray(), NullDstSteps(), NullDstPlanes(), Width(2), Height(1)},
           .vbmiQueries = 1,
           .call = Invoke(moxiYCbCr422_8u_C2P3R),
           .drive = DriveWith(ys::YCbCr422_8u_C2P3R, 0),
           .model = Split(0, 1, 3, false, false)}),
        c({.name = "YCrCb422ToYCbCr422_8u_C2P3R",
           .src = Packed422(),
           .dst = p3_422,
           .checks = planes(Width(2), Height(1)),
           .vbmiQueries = 1,
           .call = Invoke(moxiYCrCb422ToYCbCr422_8u_C2P3R),
           .drive = DriveWith(ys::YCbCr422_8u_C2P3R, 1),
           .model = Split(0, 3, 1, false, false)}),
    };
}

class YCbCr422Split : public ::testing::TestWithParam<Case> {};
TEST_P(YCbCr422Split, CheckOrder) { bytes::ExpectCheckOrder(GetParam()); }
TEST_P(YCbCr422Split, AgainstTheModel) { bytes::ExpectModel(GetParam(), Sweep()); }
TEST_P(YCbCr422Split, SelectsTheVectorRows) { bytes::ExpectVectorRowsSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Exports, YCbCr422Split, ::testing::ValuesIn(Cases()), CaseName);

const std::vector<Case>& Table() {
    static const std::vector<Case> table = Cases();
    return table;
}

// (W/2 + 3 W) * H of at least 1572865 with the four destination values on
// multiples of 16 streams the chroma; one byte off does not.
TEST(YCbCr422Split, StreamingStoresGiveTheSameBytes) {
    const Case& c = Named(Table(), "YCbCr422ToYCbCr411_8u_C2P2R");
    ExpectStreamingAlike(c, {252, 256, 260}, 1800, 0);
    ExpectStreamingAlike(c, {1024}, 512, 0);
}

// Both VBMI answers give the same planes at every run of the byte-permute
// rows and the generic ones (both answers are run against the model).
TEST(YCbCr422Split, BothVbmiAnswersAtEveryRun) {
    std::vector<int> widths;
    for (int w = 2; w <= 18; ++w) widths.push_back(w);
    for (int w : {126, 127, 128, 129, 130, 254, 255, 256, 257, 258, 510, 511, 512, 513, 514}) widths.push_back(w);
    const auto geometries = bytes::SweepGeometries(widths, {1, 2, 3, 4});
    for (const char* name : {"YCbCr422_8u_C2P3R", "YCrCb422ToYCbCr422_8u_C2P3R"}) {
        bytes::ExpectModel(Named(Table(), name), geometries);
    }
}

// The VBMI answer picks code: yes takes the byte-permute rows only on a code
// path with VBMI, no never does.
TEST(YCbCr422Split, VbmiAnswerPicksTheRows) {
    const Case& c = Named(Table(), "YCbCr422_8u_C2P3R");
    bytes::Geometry g;
    g.width = 40;
    g.height = 3;
    bytes::Image im = bytes::MakeImage(c, g, bytes::Fill::kRandom, 1);
    for (const bool vbmi : {false, true}) {
        moxtest::ScopedVbmiAnswer answer(vbmi);
        for (Isa isa : {Isa::kBase, Isa::kAvx512, Isa::kAvx512Vbmi}) {
            if (isa > moxcc::HostIsa()) continue;
            moxtest::ScopedKernelLog log;
            c.drive(bytes::ConvertedArgs(c, im.args), isa);
            ASSERT_EQ(log.Choices().size(), 1u);
            const Isa want = vbmi ? isa : std::min(isa, Isa::kAvx512);
            EXPECT_EQ(log.Choices()[0].selected, want) << (vbmi ? "VBMI yes, " : "VBMI no, ") << moxtest::IsaName(isa);
        }
    }
}

}  // namespace
