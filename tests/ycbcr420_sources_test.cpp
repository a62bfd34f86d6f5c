// YCbCr 4:2:0 sources: each export's checks, and its bytes against a model
// written from the conversion rules (C420[j][i] is byte 2i (Cb) or 2i+1 (Cr)
// of a semi-planar chroma row, byte i of a planar one), on every code path;
// the YCbCr and YCrCb twins; 4:2:0 to 4:1:1 and back.
#include <gtest/gtest.h>

#include <functional>

#include "moxcc.h"
#include "ycbcr_sampling/ycbcr420_sources.h"
#include "ycbcr_sampling_cases.h"

namespace {

using namespace sampling_test;
namespace bytes = moxtest::bytes;
namespace ys = moxcc::ycbcr_sampling;
using bytes::Invoke;

// Where chroma sample i of a chroma row lies: Cb (c = 0) or Cr (c = 1) of a
// pairs side (plane 1, byte 2i + c) or of planes Y, Cb, Cr (plane 1 + c,
// byte i), or Y, Cr, Cb (crFirst).
struct ChromaAt {
    bool pairs, crFirst = false;
    int Plane(int c) const { return pairs ? 1 : (c == 1) != crFirst ? 2 : 1; }
    int64_t Byte(int c, int64_t i) const { return pairs ? 2 * i + c : i; }
};
constexpr ChromaAt kPairs{true}, kPlanes{false}, kPlanesCrFirst{false, true};

// 4:2:0 to 4:1:1: the even columns of row j to row 2j, the odd ones to 2j+1.
bytes::Model To411(ChromaAt in, ChromaAt out) {
    return [=](ModelIo& io, int64_t w, int64_t h) {
        CopyLuma(io, w, h);
        for (int64_t j = 0; j < h / 2; ++j)
            for (int64_t k = 0; k < w / 4; ++k)
                for (int c = 0; c < 2; ++c)
                    for (int odd = 0; odd < 2; ++odd)
                        io.D(out.Plane(c), 2 * j + odd, out.Byte(c, k), in.Plane(c), j, in.Byte(c, 2 * k + odd));
    };
}

// 4:2:0 to 4:2:2 planes Y, Cb, Cr: chroma row j for rows 2j and 2j+1.
bytes::Model To422Planes(ChromaAt in) {
    return [=](ModelIo& io, int64_t w, int64_t h) {
        CopyLuma(io, w, h);
        for (int64_t r = 0; r < h; ++r)
            for (int64_t i = 0; i < w / 2; ++i)
                for (int c = 0; c < 2; ++c) io.D(1 + c, r, i, in.Plane(c), r / 2, in.Byte(c, i));
    };
}

// Packed rows: YCbCr422 Y0 Cb Y1 Cr, or CbYCr422 Cb Y0 Cr Y1.
bytes::Model ToPacked(ChromaAt in, bool cbFirst) {
    return [=](ModelIo& io, int64_t w, int64_t h) {
        for (int64_t r = 0; r < h; ++r) {
            for (int64_t p = 0; p < w / 2; ++p) {
                const int y = cbFirst ? 1 : 0, c = 1 - y;
                io.D(0, r, 4 * p + y, 0, r, 2 * p);
                io.D(0, r, 4 * p + y + 2, 0, r, 2 * p + 1);
                io.D(0, r, 4 * p + c, in.Plane(0), r / 2, in.Byte(0, p));
                io.D(0, r, 4 * p + c + 2, in.Plane(1), r / 2, in.Byte(1, p));
            }
        }
    };
}

// 4:2:0 in the other layout (planes Y, Cb, Cr or Cb, Cr pairs).
bytes::Model To420(ChromaAt in, ChromaAt out) {
    return [=](ModelIo& io, int64_t w, int64_t h) {
        CopyLuma(io, w, h);
        for (int64_t j = 0; j < h / 2; ++j)
            for (int64_t i = 0; i < w / 2; ++i)
                for (int c = 0; c < 2; ++c) io.D(out.Plane(c), j, out.Byte(c, i), in.Plane(c), j, in.Byte(c, i));
    };
}

std::vector<Case> Cases() {
    using namespace bytes;
    const SideLayout pairs420 = Pairs(2, 2), planes420 = Planes(2, 2);
    const SideLayout pairs411 = Pairs(4, 1), planes411 = Planes(4, 1), planes422 = Planes(2, 1);
    const auto p2p3 = [](int minWidth) {
        return CheckOrder{NullDstArray(),  NullDstPlanes(), NullSrc(0),    NullSrc(1),
                          Width(minWidth), Height(2),       NullDstSteps()};
    };
    const auto p3p2 = [](int minWidth) {
        return CheckOrder{NullSrcArray(),  NullSrcPlanes(), NullDst(0),    NullDst(1),
                          Width(minWidth), Height(2),       NullSrcSteps()};
    };
    const CheckOrder p3p3 = {NullSrcArray(), NullDstArray(), NullSrcPlanes(), NullDstPlanes(),
                             Width(2),       Height(2),      NullSrcSteps(),  NullDstSteps()};
    const CheckOrder p2c2 = {NullSrc(0), NullSrc(1), NullDst(0), Width(2), Height(2)};
    const CheckOrder p3c2 = {NullSrcArray(), NullDst(0), NullSrcPlanes(), Width(2), Height(2), NullSrcSteps()};
    // Plane pointers after the sizes' first test, then the sizes of exactly 1.
    const CheckOrder split = {NullSrc(0),      NullSrc(1), NullDstArray(), Width(1),      Height(1),
                              NullDstPlanes(), WidthIs(1), HeightIs(1),    NullDstSteps()};
    const auto c = [](Case x) {
        x.minHeight = 2, x.rowPairs = true;
        if (x.minWidth == 4) x.columns = 4;
        return x;
    };
    return {
        c({.name = "YCbCr420ToYCbCr411_8u_P2P3R",
           .src = pairs420,
           .dst = planes411,
           .minWidth = 4,
           .checks = p2p3(4),
           .call = Invoke(moxiYCbCr420ToYCbCr411_8u_P2P3R),
           .drive = DriveWith(ys::YCbCr420ToYCbCr411_8u_P2P3R),
           .model = To411(kPairs, kPlanes)}),
        c({.name = "YCbCr420ToYCbCr411_8u_P3P2R",
           .src = planes420,
           .dst = pairs411,
           .minWidth = 4,
           .checks = p3p2(4),
           .call = Invoke(moxiYCbCr420ToYCbCr411_8u_P3P2R),
           .drive = DriveWith(ys::YCbCr420ToYCbCr411_8u_P3P2R, 1),
           .model = To411(kPlanes, kPairs)}),
        c({.name = "YCrCb420ToYCbCr411_8u_P3P2R",
           .src = planes420,
           .dst = pairs411,
           .minWidth = 4,
           .checks = p3p2(4),
           .call = Invoke(moxiYCrCb420ToYCbCr411_8u_P3P2R),
           .drive = DriveWith(ys::YCbCr420ToYCbCr411_8u_P3P2R, 0),
           .model = To411(kPlanesCrFirst, kPairs)}),
        c({.name = "YCbCr420ToYCbCr422_8u_P2P3R",
           .src = pairs420,
           .dst = planes422,
           .checks = p2p3(2),
           .call = Invoke(moxiYCbCr420ToYCbCr422_8u_P2P3R),
           .drive = DriveWith(ys::YCbCr420ToYCbCr422_8u_P2P3R),
           .model = To422Planes(kPairs)}),
        c({.name = "YCbCr420ToYCbCr422_8u_P3R",
           .src = planes420,
           .dst = planes422,
           .checks = p3p3,
           .call = Invoke(moxiYCbCr420ToYCbCr422_8u_P3R),
           .drive = DriveWith(ys::YCbCr420ToYCbCr422_8u_P3R, 0),
           .model = To422Planes(kPlanes)}),
        c({.name = "YCrCb420ToYCbCr422_8u_P3R",
           .src = planes420,
           .dst = planes422,
           .checks = p3p3,
           .call = Invoke(moxiYCrCb420ToYCbCr422_8u_P3R),
           .drive = DriveWith(ys::YCbCr420ToYCbCr422_8u_P3R, 1),
           .model = To422Planes(kPlanesCrFirst)}),
        c({.name = "YCbCr420ToYCbCr422_8u_P2C2R",
           .src = pairs420,
           .dst = Packed422(),
           .checks = p2c2,
           .call = Invoke(moxiYCbCr420ToYCbCr422_8u_P2C2R),
           .drive = DriveWith(ys::YCbCr420ToYCbCr422_8u_P2C2R),
           .model = ToPacked(kPairs, false)}),
        c({.name = "YCbCr420ToCbYCr422_8u_P2C2R",
           .src = pairs420,
           .dst = Packed422(),
           .checks = p2c2,
           .call = Invoke(moxiYCbCr420ToCbYCr422_8u_P2C2R),
           .drive = DriveWith(ys::YCbCr420ToCbYCr422_8u_P2C2R),
           .model = ToPacked(kPairs, true)}),
        c({.name = "YCrCb420ToYCbCr422_8u_P3C2R",
           .src = planes420,
           .dst = Packed422(),
           .checks = p3c2,
           .call = Invoke(moxiYCrCb420ToYCbCr422_8u_P3C2R),
           .drive = DriveWith(ys::YCrCb420ToYCbCr422_8u_P3C2R),
           .model = ToPacked(kPlanesCrFirst, false)}),
        c({.name = "YCrCb420ToCbYCr422_8u_P3C2R",
           .src = planes420,
           .dst = Packed422(),
           .checks = p3c2,
           .call = Invoke(moxiYCrCb420ToCbYCr422_8u_P3C2R),
           .drive = DriveWith(ys::YCrCb420ToCbYCr422_8u_P3C2R),
           .model = ToPacked(kPlanesCrFirst, true)}),
        c({.name = "YCbCr420_8u_P2P3R",
           .src = pairs420,
           .dst = planes420,
           .checks = p2p3(2),
           .call = Invoke(moxiYCbCr420_8u_P2P3R),
           .drive = DriveWith(ys::YCbCr420_8u_P2P3R),
           .model = To420(kPairs, kPlanes)}),
        c({.name = "YCbCr420_8u_P3P2R",
           .src = planes420,
           .dst = pairs420,
           .checks = p3p2(2),
           .call = Invoke(moxiYCbCr420_8u_P3P2R),
           .drive = DriveWith(ys::YCbCr420_8u_P3P2R),
           .model = To420(kPlanes, kPairs)}),
        c({.name = "YCrCb420ToYCbCr420_8u_P3P2R",
           .src = planes420,
           .dst = pairs420,
           .checks = p3p2(2),
           .call = Invoke(moxiYCrCb420ToYCbCr420_8u_P3P2R),
           .drive = DriveWith(ys::YCrCb420ToYCbCr420_8u_P3P2R),
           .model = To420(kPlanesCrFirst, kPairs)}),
        // Planes out Y, Cb, Cr despite the name.
        c({.name = "YCbCr420ToYCrCb420_8u_P2P3R",
           .src = pairs420,
           .dst = planes420,
           .checks = split,
           .call = Invoke(moxiYCbCr420ToYCrCb420_8u_P2P3R),
           .drive = DriveWith(ys::YCbCr420ToYCrCb420_8u_P2P3R),
           .model = To420(kPairs, kPlanes)}),
    };
}

class YCbCr420Sources : public ::testing::TestWithParam<Case> {};
TEST_P(YCbCr420Sources, CheckOrder) { bytes::ExpectCheckOrder(GetParam()); }
TEST_P(YCbCr420Sources, AgainstTheModel) { bytes::ExpectModel(GetParam(), Sweep()); }
TEST_P(YCbCr420Sources, SelectsTheVectorRows) { bytes::ExpectVectorRowsSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Exports, YCbCr420Sources, ::testing::ValuesIn(Cases()), CaseName);

const std::vector<Case>& Table() {
    static const std::vector<Case> table = Cases();
    return table;
}

// The YCrCb exports on the planes Y, Cr, Cb write what the YCbCr ones write
// on Y, Cb, Cr; the YCbCr420ToYCrCb420 split writes what YCbCr420_8u_P2P3R
// writes.
TEST(YCbCr420Sources, Twins) {
    const auto twins = [](const char* a, const char* b, const std::function<void(Args&)>& swap) {
        bytes::ExpectTwins(Named(Table(), a), Named(Table(), b), swap);
    };
    twins("YCbCr420ToYCbCr411_8u_P3P2R", "YCrCb420ToYCbCr411_8u_P3P2R", bytes::ExchangeSrcChroma);
    twins("YCbCr420ToYCbCr422_8u_P3R", "YCrCb420ToYCbCr422_8u_P3R", bytes::ExchangeSrcChroma);
    twins("YCbCr420_8u_P3P2R", "YCrCb420ToYCbCr420_8u_P3P2R", bytes::ExchangeSrcChroma);
    twins("YCbCr420_8u_P2P3R", "YCbCr420ToYCrCb420_8u_P2P3R", [](Args&) {});
}

// 4:2:0 to 4:1:1 and back with the 4:1:1 to 4:2:0 exports, and the other way
// round, gives the chroma back exactly, on both layouts.
TEST(YCbCr420Sources, To411AndBackIsExact) {
    for (const int w : {4, 8, 36, 132, 260}) {
        for (const int h : {2, 6}) {
            moxtest::Random rng(static_cast<uint32_t>(w + h));
            std::vector<uint8_t> y(w * h), uv420(w * h / 2), y2(w * h), y3(w * h), cb411(w / 4 * h), cr411(w / 4 * h),
                back(w * h / 2), uv411(w / 2 * h), cb420(w / 2 * h / 2), cr420(w / 2 * h / 2), back411(w / 2 * h);
            rng.Fill(y.data(), y.size());
            rng.Fill(uv420.data(), uv420.size());
            rng.Fill(uv411.data(), uv411.size());
            const RoiSize roi = {w, h};
            // P2 4:2:0 -> P3 4:1:1 -> P2 4:2:0
            uint8_t* p411[3] = {y2.data(), cb411.data(), cr411.data()};
            const int32_t s411[3] = {w, w / 4, w / 4};
            ASSERT_EQ(moxiYCbCr420ToYCbCr411_8u_P2P3R(y.data(), w, uv420.data(), w, p411, s411, roi), StatusOk);
            const uint8_t* c411[3] = {y2.data(), cb411.data(), cr411.data()};
            ASSERT_EQ(moxiYCbCr411ToYCbCr420_8u_P3P2R(c411, s411, y3.data(), w, back.data(), w, roi), StatusOk);
            EXPECT_EQ(back, uv420) << w << "x" << h;
            // P2 4:1:1 -> P3 4:2:0 -> P2 4:1:1
            uint8_t* p420[3] = {y2.data(), cb420.data(), cr420.data()};
            const int32_t s420[3] = {w, w / 2, w / 2};
            ASSERT_EQ(moxiYCbCr411ToYCbCr420_8u_P2P3R(y.data(), w, uv411.data(), w / 2, p420, s420, roi), StatusOk);
            const uint8_t* c420[3] = {y2.data(), cb420.data(), cr420.data()};
            ASSERT_EQ(moxiYCbCr420ToYCbCr411_8u_P3P2R(c420, s420, y3.data(), w, back411.data(), w / 2, roi), StatusOk);
            EXPECT_EQ(back411, uv411) << w << "x" << h;
        }
    }
}

}  // namespace
