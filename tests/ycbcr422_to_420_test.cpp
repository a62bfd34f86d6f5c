// Packed 4:2:2 to 4:2:0: each export's checks, and its bytes against the
// table of which source byte of a pair lands where, on every code path.
#include <gtest/gtest.h>

#include "moxcc.h"
#include "ycbcr_sampling/ycbcr422_to_420.h"
#include "ycbcr_sampling_cases.h"

namespace {

using namespace sampling_test;
namespace bytes = moxtest::bytes;
namespace ys = moxcc::ycbcr_sampling;
using bytes::Invoke;

// Luma bytes y0 and y0 + 2 of each pair of both rows; chroma bytes `first`
// and `second` of the even row to planes 1 and 2, or as the pairs of a
// semi-planar chroma row.
bytes::Model To420(int y0, int first, int second, bool pairs) {
    // Halving w and h drops an odd last column or row, so the model expects no output from either.
    return [=](ModelIo& io, int64_t w, int64_t h) {
        // j counts pairs of rows. Chroma row j is copied from source row 2 * j alone, with no
        // averaging: for j = 1, luma comes from rows 2 and 3 and chroma from row 2, while the
        // chroma of row 3 is dropped.
        for (int64_t j = 0; j < h / 2; ++j) {
            for (int64_t k = 0; k < w / 2; ++k) {
                for (int64_t r : {2 * j, 2 * j + 1}) {
                    // A pair is four source bytes with its two luma bytes two apart. With y0 = 1
                    // and k = 3, source bytes 13 and 15 become luma bytes 6 and 7.
                    io.D(0, r, 2 * k, 0, r, 4 * k + y0);
                    io.D(0, r, 2 * k + 1, 0, r, 4 * k + y0 + 2);
                }
                if (pairs) {
                    // Both samples go side by side into plane 1, so the column advances by two for
                    // each pair: k = 3 fills bytes 6 and 7.
                    io.D(1, j, 2 * k, 0, 2 * j, 4 * k + first);
                    io.D(1, j, 2 * k + 1, 0, 2 * j, 4 * k + second);
                } else {
                    // Separate planes take one sample each for a pair, so both use column k.
                    io.D(1, j, k, 0, 2 * j, 4 * k + first);
                    io.D(2, j, k, 0, 2 * j, 4 * k + second);
                }
            }
        }
    };
}

std::vector<Case> Cases() {
    using namespace bytes;
    // The step array comes last, after the size checks, so a call with a bad width and null steps
    // must report the width.
    const CheckOrder planes = {NullSrc(0), NullDstArray(), NullDstPlanes(), Width(2), Height(2), NullDstSteps()};
    // These exports take two separate destination pointers instead of arrays, hence one null check
    // for each and none for an array of planes or steps.
    const CheckOrder pairs = {NullSrc(0), NullDst(0), NullDst(1), Width(2), Height(2)};
    const auto c = [](Case x) {
        // One chroma row needs two source rows, so every case goes through this helper to get the
        // minimum height and the row pairing.
        x.minHeight = 2, x.rowPairs = true;
        return x;
    };
    // Chroma is halved in both directions, as three planes or as luma plus interleaved pairs.
    const SideLayout p3 = Planes(2, 2), p2 = Pairs(2, 2);
    // The driver's last argument picks the chroma order. Reading YCrCb into Cb, Cr planes and
    // reading YCbCr into Cr, Cb planes move the same bytes, so both use 1 and To420(0, 3, 1,
    // false). The two-plane exports have a driver for each order instead.
    return {
        c({.name = "YCbCr422ToYCbCr420_8u_C2P3R",
           .src = Packed422(),
           .dst = p3,
           .checks = planes,
           .call = Invoke(moxiYCbCr422ToYCbCr420_8u_C2P3R),
           .drive = DriveWith(ys::YCbCr422ToYCbCr420_8u_C2P3R, 0),
           .model = To420(0, 1, 3, false)}),
        c({.name = "YCrCb422ToYCbCr420_8u_C2P3R",
           .src = Packed422(),
           .dst = p3,
           .checks = planes,
           .call = Invoke(moxiYCrCb422ToYCbCr420_8u_C2P3R),
           .drive = DriveWith(ys::YCbCr422ToYCbCr420_8u_C2P3R, 1),
           .model = To420(0, 3, 1, false)}),
        c({.name = "YCbCr422ToYCrCb420_8u_C2P3R",
           .src = Packed422(),
           .dst = p3,
           .checks = planes,
           .call = Invoke(moxiYCbCr422ToYCrCb420_8u_C2P3R),
           .drive = DriveWith(ys::YCbCr422ToYCbCr420_8u_C2P3R, 1),
           .model = To420(0, 3, 1, false)}),
        c({.name = "CbYCr422ToYCbCr420_8u_C2P3R",
           .src = Packed422(),
           .dst = p3,
           .checks = planes,
           .call = Invoke(moxiCbYCr422ToYCbCr420_8u_C2P3R),
           .drive = DriveWith(ys::CbYCr422ToYCbCr420_8u_C2P3R, 0),
           .model = To420(1, 0, 2, false)}),
        c({.name = "CbYCr422ToYCrCb420_8u_C2P3R",
           .src = Packed422(),
           .dst = p3,
           .checks = planes,
           .call = Invoke(moxiCbYCr422ToYCrCb420_8u_C2P3R),
           .drive = DriveWith(ys::CbYCr422ToYCbCr420_8u_C2P3R, 1),
           .model = To420(1, 2, 0, false)}),
        c({.name = "YCbCr422ToYCbCr420_8u_C2P2R",
           .src = Packed422(),
           .dst = p2,
           .checks = pairs,
           .call = Invoke(moxiYCbCr422ToYCbCr420_8u_C2P2R),
           .drive = DriveWith(ys::YCbCr422ToYCbCr420_8u_C2P2R),
           .model = To420(0, 1, 3, true)}),
        c({.name = "YCbCr422ToYCrCb420_8u_C2P2R",
           .src = Packed422(),
           .dst = p2,
           .checks = pairs,
           .call = Invoke(moxiYCbCr422ToYCrCb420_8u_C2P2R),
           .drive = DriveWith(ys::YCbCr422ToYCrCb420_8u_C2P2R),
           .model = To420(0, 3, 1, true)}),
        c({.name = "CbYCr422ToYCbCr420_8u_C2P2R",
           .src = Packed422(),
           .dst = p2,
           .checks = pairs,
           .call = Invoke(moxiCbYCr422ToYCbCr420_8u_C2P2R),
           .drive = DriveWith(ys::CbYCr422ToYCbCr420_8u_C2P2R),
           .model = To420(1, 0, 2, true)}),
    };
}

// Holds no state of its own; each test hands its table entry to a shared check.
class YCbCr422To420 : public ::testing::TestWithParam<Case> {};
TEST_P(YCbCr422To420, CheckOrder) { bytes::ExpectCheckOrder(GetParam()); }
// Compares the output with the moves listed by To420, so a wrong offset in the table fails here
// even if the export is right.
TEST_P(YCbCr422To420, AgainstTheModel) { bytes::ExpectModel(GetParam(), Sweep()); }
TEST_P(YCbCr422To420, SelectsTheVectorRows) { bytes::ExpectVectorRowsSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Exports, YCbCr422To420, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
