// YCbCr 4:1:1 sources: each export's checks, and its bytes against a model
// written from the conversion rules (C411[r][k] is byte 2k (Cb) or 2k+1 (Cr)
// of a semi-planar chroma row, byte k of a planar one), on every code path;
// the streaming stores; the YCbCr and YCrCb twins.
#include <gtest/gtest.h>

#include "moxcc.h"
#include "ycbcr_sampling/sampling_common.h"
#include "ycbcr_sampling/ycbcr411_sources.h"
#include "ycbcr_sampling_cases.h"

namespace {

using namespace sampling_test;
namespace bytes = moxtest::bytes;
namespace ys = moxcc::ycbcr_sampling;
using bytes::Invoke;

// Chroma of 4:1:1 row r, column k: Cb (c = 0) or Cr (c = 1), from a pairs
// side (plane 1, byte 2k + c) or from planes (plane 1 + c, byte k).
struct Chroma411 {
    // The flag picks the addressing for either side: To411 builds one of these for its destination
    // too. For example, Cr of column 3 is byte 7 of plane 1 with pairs, and byte 3 of plane 2 with
    // planes.
    bool pairs;
    int Plane(int c) const { return pairs ? 1 : 1 + c; }
    int64_t Byte(int c, int64_t k) const { return pairs ? 2 * k + c : k; }
};

// 4:2:0 chroma (Cb: c = 0) to a destination of planes Y, Cb, Cr (or Y, Cr,
// Cb) or of Cb, Cr pairs.
bytes::Model To420(Chroma411 in, bool pairsOut, bool crFirst) {
    // The lambda captures by value because the model is kept in a Case and runs long after this
    // function has returned; capturing by reference would leave it with dangling parameters.
    return [=](ModelIo& io, int64_t w, int64_t h) {
        CopyLuma(io, w, h);
        for (int64_t j = 0; j < h / 2; ++j) {
            for (int64_t k = 0; k < w / 4; ++k) {
                for (int c = 0; c < 2; ++c) {
                    // C420[j][2k] = C411[2j][k], C420[j][2k+1] = C411[2j+1][k]
                    for (int64_t i : {2 * k, 2 * k + 1}) {
                        // The parity of i picks the source row, so two 4:1:1 rows merge into one
                        // 4:2:0 row without losing a sample. With j = 1 and k = 3, column 6 reads
                        // row 2 and column 7 reads row 3, both at chroma column 3.
                        const int64_t r = 2 * j + (i - 2 * k);
                        if (pairsOut) {
                            // The destination plane, row and byte come first, then the source
                            // ones. A pairs destination has Cb at the even byte whatever crFirst
                            // says; that flag acts in the planar branch alone.
                            io.D(1, j, 2 * i + c, in.Plane(c), r, in.Byte(c, k));
                        } else {
                            // The comparison binds before the conditional: Cr goes to plane 2 and
                            // Cb to plane 1, and crFirst flips both.
                            io.D((c == 1) != crFirst ? 2 : 1, j, i, in.Plane(c), r, in.Byte(c, k));
                        }
                    }
                }
            }
        }
    };
}

// 4:2:2 planes (Y, Cb, Cr or Y, Cr, Cb): each chroma sample twice.
bytes::Model To422Planes(Chroma411 in, bool crFirst) {
    return [=](ModelIo& io, int64_t w, int64_t h) {
        CopyLuma(io, w, h);
        // Chroma keeps its full height here, so rows map one to one and just the columns double:
        // source column 1 fills destination columns 2 and 3 of the same row.
        for (int64_t r = 0; r < h; ++r)
            for (int64_t k = 0; k < w / 4; ++k)
                for (int c = 0; c < 2; ++c)
                    for (int64_t i : {2 * k, 2 * k + 1})
                        io.D((c == 1) != crFirst ? 2 : 1, r, i, in.Plane(c), r, in.Byte(c, k));
    };
}

// Packed Y0 Cb Y1 Cr Y2 Cb Y3 Cr (Y0 Cr Y1 Cb ... with crFirst) per four pixels.
bytes::Model To422Packed(Chroma411 in, bool crFirst) {
    return [=](ModelIo& io, int64_t w, int64_t h) {
        // There is no CopyLuma here, since the destination is a single plane with luma
        // interleaved. Four pixels take 8 bytes and use one Cb and one Cr, each written twice.
        // With k = 1 and p = 3, byte 14 is luma 7 and byte 15 is Cr sample 1, or Cb sample 1 with
        // crFirst.
        for (int64_t r = 0; r < h; ++r) {
            for (int64_t k = 0; k < w / 4; ++k) {
                for (int p = 0; p < 4; ++p) {
                    io.D(0, r, 8 * k + 2 * p, 0, r, 4 * k + p);
                    const int c = (p % 2 == 1) != crFirst ? 1 : 0;  // the second byte of a pair: Cb, the fourth: Cr
                    io.D(0, r, 8 * k + 2 * p + 1, in.Plane(c), r, in.Byte(c, k));
                }
            }
        }
    };
}

// 4:1:1 in the other layout.
bytes::Model To411(Chroma411 in, bool pairsOut) {
    return [=](ModelIo& io, int64_t w, int64_t h) {
        CopyLuma(io, w, h);
        const Chroma411 out{pairsOut};
        for (int64_t r = 0; r < h; ++r)
            for (int64_t k = 0; k < w / 4; ++k)
                for (int c = 0; c < 2; ++c) io.D(out.Plane(c), r, out.Byte(c, k), in.Plane(c), r, in.Byte(c, k));
    };
}

constexpr Chroma411 kPairs{true}, kPlanes{false};

std::vector<Case> Cases() {
    using namespace bytes;
    // The two arguments are the luma columns and luma rows that share one chroma sample: 4 and 1
    // for 4:1:1, 2 and 2 for 4:2:0, 2 and 1 for 4:2:2.
    const SideLayout pairs411 = Pairs(4, 1), planes411 = Planes(4, 1);
    const SideLayout pairs420 = Pairs(2, 2), planes420 = Planes(2, 2), planes422 = Planes(2, 1);
    // The sequence of entries is itself what the test expects, so reordering them changes the
    // test. A plane array comes before its plane pointers, because the pointers can't be read from
    // a null array.
    const CheckOrder p2p3_420 = {NullSrc(0), NullSrc(1), NullDstArray(), NullDstPlanes(),
                                 Width(4),   Height(2),  NullDstSteps()};
    // This differs from the 4:2:0 list in the height entry alone: with a chroma row for each luma
    // row, the export needs no pair of rows.
    const CheckOrder p2p3 = {NullSrc(0), NullSrc(1), NullDstArray(), NullDstPlanes(),
                             Width(4),   NoRows(),   NullDstSteps()};
    const CheckOrder p3p2_420 = {NullSrcArray(), NullSrcPlanes(), NullDst(0),    NullDst(1),
                                 Width(4),       Height(2),       NullSrcSteps()};
    const CheckOrder p3p2 = {NullSrcArray(), NullSrcPlanes(), NullDst(0),    NullDst(1),
                             Width(4),       NoRows(),        NullSrcSteps()};
    // With arrays on both sides, both array pointers are tested before the planes of either,
    // unlike the lists above, which finish one side before starting the other.
    const CheckOrder p3p3_420 = {NullSrcArray(), NullDstArray(), NullSrcPlanes(), NullDstPlanes(),
                                 Width(4),       Height(2),      NullSrcSteps(),  NullDstSteps()};
    const CheckOrder p3p3 = {NullSrcArray(), NullDstArray(), NullSrcPlanes(), NullDstPlanes(),
                             Width(4),       NoRows(),       NullSrcSteps(),  NullDstSteps()};
    const CheckOrder p3c2 = {NullSrcArray(), NullSrcPlanes(), NullDst(0), Width(4), NoRows(), NullSrcSteps()};
    // Neither side passes an array of planes, so the list ends at the sizes, with no entry for a
    // steps array.
    const CheckOrder p2c2 = {NullSrc(0), NullSrc(1), NullDst(0), Width(4), NoRows()};
    // The helper takes the case by value and sets the limits that the 4:2:0 rows have in common.
    // It runs after the braces are filled in, so its values replace any given for these fields in
    // a table row.
    const auto c420 = [](Case c) {
        c.minWidth = 4, c.minHeight = 2, c.columns = 4, c.rowPairs = true;
        return c;
    };
    const auto c411 = [](Case c) {
        c.minWidth = 4, c.columns = 4;
        return c;
    };
    // In each row the export, the driven function, the layouts and the model flags must agree.
    // Twin exports drive the same function, told apart by the last DriveWith argument: 0 for YCbCr
    // and 1 for YCrCb, matching crFirst = false and true in the model.
    return {
        c420({.name = "YCbCr411ToYCbCr420_8u_P2P3R",
              .src = pairs411,
              .dst = planes420,
              .checks = p2p3_420,
              .call = Invoke(moxiYCbCr411ToYCbCr420_8u_P2P3R),
              .drive = DriveWith(ys::YCbCr411ToYCbCr420_8u_P2P3R, 0),
              .model = To420(kPairs, false, false)}),
        c420({.name = "YCbCr411ToYCrCb420_8u_P2P3R",
              .src = pairs411,
              .dst = planes420,
              .checks = p2p3_420,
              .call = Invoke(moxiYCbCr411ToYCrCb420_8u_P2P3R),
              .drive = DriveWith(ys::YCbCr411ToYCbCr420_8u_P2P3R, 1),
              .model = To420(kPairs, false, true)}),
        c420({.name = "YCbCr411ToYCbCr420_8u_P3P2R",
              .src = planes411,
              .dst = pairs420,
              .checks = p3p2_420,
              .call = Invoke(moxiYCbCr411ToYCbCr420_8u_P3P2R),
              .drive = DriveWith(ys::YCbCr411ToYCbCr420_8u_P3P2R),
              .model = To420(kPlanes, true, false)}),
        c420({.name = "YCbCr411ToYCbCr420_8u_P3R",
              .src = planes411,
              .dst = planes420,
              .checks = p3p3_420,
              .call = Invoke(moxiYCbCr411ToYCbCr420_8u_P3R),
              .drive = DriveWith(ys::YCbCr411ToYCbCr420_8u_P3R),
              .model = To420(kPlanes, false, false)}),
        c411({.name = "YCbCr411ToYCbCr422_8u_P2C2R",
              .src = pairs411,
              .dst = Packed422(),
              .checks = p2c2,
              .call = Invoke(moxiYCbCr411ToYCbCr422_8u_P2C2R),
              .drive = DriveWith(ys::YCbCr411ToYCbCr422_8u_P2C2R),
              .model = To422Packed(kPairs, false)}),
        c411({.name = "YCbCr411ToYCbCr422_8u_P2P3R",
              .src = pairs411,
              .dst = planes422,
              .checks = p2p3,
              .call = Invoke(moxiYCbCr411ToYCbCr422_8u_P2P3R),
              .drive = DriveWith(ys::YCbCr411ToYCbCr422_8u_P2P3R),
              .model = To422Planes(kPairs, false)}),
        c411({.name = "YCbCr411ToYCbCr422_8u_P3C2R",
              .src = planes411,
              .dst = Packed422(),
              .checks = p3c2,
              .call = Invoke(moxiYCbCr411ToYCbCr422_8u_P3C2R),
              .drive = DriveWith(ys::YCbCr411ToYCbCr422_8u_P3C2R, 0),
              .model = To422Packed(kPlanes, false)}),
        c411({.name = "YCbCr411ToYCrCb422_8u_P3C2R",
              .src = planes411,
              .dst = Packed422(),
              .checks = p3c2,
              .call = Invoke(moxiYCbCr411ToYCrCb422_8u_P3C2R),
              .drive = DriveWith(ys::YCbCr411ToYCbCr422_8u_P3C2R, 1),
              .model = To422Packed(kPlanes, true)}),
        c411({.name = "YCbCr411ToYCbCr422_8u_P3R",
              .src = planes411,
              .dst = planes422,
              .checks = p3p3,
              .call = Invoke(moxiYCbCr411ToYCbCr422_8u_P3R),
              .drive = DriveWith(ys::YCbCr411ToYCbCr422_8u_P3R, 0),
              .model = To422Planes(kPlanes, false)}),
        c411({.name = "YCbCr411ToYCrCb422_8u_P3R",
              .src = planes411,
              .dst = planes422,
              .checks = p3p3,
              .call = Invoke(moxiYCbCr411ToYCrCb422_8u_P3R),
              .drive = DriveWith(ys::YCbCr411ToYCbCr422_8u_P3R, 1),
              .model = To422Planes(kPlanes, true)}),
        c411({.name = "YCbCr411_8u_P2P3R",
              .src = pairs411,
              .dst = planes411,
              .checks = p2p3,
              .call = Invoke(moxiYCbCr411_8u_P2P3R),
              .drive = DriveWith(ys::YCbCr411_8u_P2P3R),
              .model = To411(kPairs, false)}),
        c411({.name = "YCbCr411_8u_P3P2R",
              .src = planes411,
              .dst = pairs411,
              .checks = p3p2,
              .call = Invoke(moxiYCbCr411_8u_P3P2R),
              .drive = DriveWith(ys::YCbCr411_8u_P3P2R),
              .model = To411(kPlanes, true)}),
    };
}

class YCbCr411Sources : public ::testing::TestWithParam<Case> {};
TEST_P(YCbCr411Sources, CheckOrder) { bytes::ExpectCheckOrder(GetParam()); }
TEST_P(YCbCr411Sources, AgainstTheModel) { bytes::ExpectModel(GetParam(), Sweep()); }
TEST_P(YCbCr411Sources, SelectsTheVectorRows) { bytes::ExpectVectorRowsSelected(GetParam()); }
// The prefix makes this suite Exports/YCbCr411Sources, distinct from the plain tests below that
// share the fixture's name. GoogleTest needs the names from CaseName to be unique within it.
INSTANTIATE_TEST_SUITE_P(Exports, YCbCr411Sources, ::testing::ValuesIn(Cases()), CaseName);

// The table is built on first use and then lives until the program ends, so references into it
// stay valid across lookups.
const std::vector<Case>& Table() {
    static const std::vector<Case> table = Cases();
    return table;
}

// These are the twins with planar output, where exchanging the destination's chroma planes is
// enough. The packed twins hold their chroma inside one plane and are compared byte by byte in the
// next test.
TEST(YCbCr411Sources, YCrCbTwinsWriteTheOtherPlanes) {
    bytes::ExpectTwins(Named(Table(), "YCbCr411ToYCbCr420_8u_P2P3R"), Named(Table(), "YCbCr411ToYCrCb420_8u_P2P3R"),
                       bytes::ExchangeDstChroma);
    bytes::ExpectTwins(Named(Table(), "YCbCr411ToYCbCr422_8u_P3R"), Named(Table(), "YCbCr411ToYCrCb422_8u_P3R"),
                       bytes::ExchangeDstChroma);
}

// YCrCb422 output is YCbCr422 output with bytes 1 and 3 of every pair
// exchanged.
TEST(YCbCr411Sources, YCrCb422IsYCbCr422WithTheChromaExchanged) {
    // An odd height is fine because 4:1:1 to 4:2:2 needs no row pairs. Each row has 36 / 4 = 9
    // samples of Cb and of Cr, and becomes 72 packed bytes.
    const int w = 36, h = 3;
    // The steps equal the row widths, so the buffers have no padding and the final comparison
    // covers converted bytes alone.
    std::vector<uint8_t> y(w * h), cb(w / 4 * h), cr(w / 4 * h), a(2 * w * h), b(2 * w * h);
    moxtest::Random rng(9);
    for (auto* v : {&y, &cb, &cr}) rng.Fill(v->data(), v->size());
    const uint8_t* src[3] = {y.data(), cb.data(), cr.data()};
    const int32_t steps[3] = {w, w / 4, w / 4};
    ASSERT_EQ(moxiYCbCr411ToYCbCr422_8u_P3C2R(src, steps, a.data(), 2 * w, {w, h}), StatusOk);
    ASSERT_EQ(moxiYCbCr411ToYCrCb422_8u_P3C2R(src, steps, b.data(), 2 * w, {w, h}), StatusOk);
    // Each group of four bytes holds two pixels. The size, 2 * 36 * 3 = 216, is a multiple of 4,
    // so i + 3 stays inside the buffer.
    for (size_t i = 0; i < a.size(); i += 4) std::swap(a[i + 1], a[i + 3]);
    EXPECT_EQ(a, b);
}

// Streaming rows: a 16-aligned destination, steps of 4096 and 70 rows (the
// steps' sum times the height above 524288) against one byte off.
TEST(YCbCr411Sources, StreamingStoresGiveTheSameBytes) {
    // The widths are multiples of 4, as the exports require, and include 64 with its neighbours 60
    // and 68 on either side.
    const std::vector<int> widths = {4, 28, 60, 64, 68, 132, 260};
    // These are the exports in the table with a packed 4:2:2 destination.
    for (const char* name :
         {"YCbCr411ToYCbCr422_8u_P2C2R", "YCbCr411ToYCbCr422_8u_P3C2R", "YCbCr411ToYCrCb422_8u_P3C2R"}) {
        // Two steps of 4096 already give 8192 * 70 = 573440, above the threshold, while 64 rows
        // would only reach 524288. Lowering the rows or the step can therefore leave the streaming
        // path untested.
        ExpectStreamingAlike(Named(Table(), name), widths, 70, 4096);
    }
}

}  // namespace
