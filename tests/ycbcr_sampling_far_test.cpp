// The sampling conversions far from their first byte: rows 2^30 + 4096 bytes
// apart, so that row offsets pass 2^31 (both step signs), against the same
// rows in a compact image; and packed rows of almost 2^32 bytes, in sparse
// mappings (a few megabytes of memory repeated over gigabytes of address
// space). An offset formed in 32 bits lands gigabytes away.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/harness.h"
#include "support/sparse_mapping.h"

namespace {

constexpr int64_t kFarStep = (int64_t{1} << 30) + 4096;
constexpr int32_t kCompactStep = 4096;

// One plane both ways: rows kFarStep apart, each its own memory in reserved
// address space, and the same rows kCompactStep apart in an ordinary buffer.
struct TwinPlane {
    moxtest::SparseRows far;
    std::vector<uint8_t> compact;
    uint8_t *farRow0, *compactRow0;
    int32_t farStep, compactStep;
    int rows, rowBytes;

    TwinPlane(int rowBytes_, int rows_, bool negative)
        : far(rows_, kFarStep, rowBytes_, negative), rows(rows_), rowBytes(rowBytes_) {
        compact.resize(static_cast<size_t>((rows - 1) * kCompactStep + rowBytes));
        farRow0 = far.row0();
        compactRow0 = compact.data() + (negative ? (rows - 1) * kCompactStep : 0);
        farStep = static_cast<int32_t>(far.step());
        compactStep = negative ? -kCompactStep : kCompactStep;
    }
    uint8_t* FarRow(int r) const { return far.Row(r); }
    uint8_t* CompactRow(int r) const { return compactRow0 + r * ptrdiff_t{compactStep}; }
    void Fill(moxtest::Random& rng) {
        for (int r = 0; r < rows; ++r) {
            rng.Fill(CompactRow(r), static_cast<size_t>(rowBytes));
            std::copy(CompactRow(r), CompactRow(r) + rowBytes, FarRow(r));
        }
    }
    ::testing::AssertionResult Same() const {
        for (int r = 0; r < rows; ++r) {
            for (int x = 0; x < rowBytes; ++x) {
                if (FarRow(r)[x] != CompactRow(r)[x]) {
                    return ::testing::AssertionFailure() << "row " << r << " byte " << x << ": " << int(FarRow(r)[x])
                                                         << " against " << int(CompactRow(r)[x]);
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

// The planes' row pointers and steps, far or compact.
struct Sides {
    const uint8_t* src[3];
    int32_t srcStep[3];
    uint8_t* dst[3];
    int32_t dstStep[3];
};
Sides Of(const std::vector<TwinPlane>& src, const std::vector<TwinPlane>& dst, bool far) {
    Sides s{};
    for (size_t p = 0; p < src.size(); ++p) {
        s.src[p] = far ? src[p].farRow0 : src[p].compactRow0;
        s.srcStep[p] = far ? src[p].farStep : src[p].compactStep;
    }
    for (size_t p = 0; p < dst.size(); ++p) {
        s.dst[p] = far ? dst[p].farRow0 : dst[p].compactRow0;
        s.dstStep[p] = far ? dst[p].farStep : dst[p].compactStep;
    }
    return s;
}

struct FarCase {
    const char* name;
    std::vector<std::pair<int, int>> src, dst;  // row bytes and rows of each plane
    std::function<Status(const Sides&)> call;
};

TEST(YCbCrSamplingHugeSteps, RowsPast2To31Bytes) {
    constexpr int w = 200, h = 6;
    const FarCase cases[] = {
        {"YCbCr420ToYCbCr411_8u_P2P3R",
         {{w, h}, {w, h / 2}},
         {{w, h}, {w / 4, h}, {w / 4, h}},
         [](const Sides& s) {
             return moxiYCbCr420ToYCbCr411_8u_P2P3R(s.src[0], s.srcStep[0], s.src[1], s.srcStep[1], s.dst, s.dstStep,
                                                    {w, h});
         }},
        {"YCbCr411ToYCbCr422_8u_P3C2R",
         {{w, h}, {w / 4, h}, {w / 4, h}},
         {{2 * w, h}},
         [](const Sides& s) {
             return moxiYCbCr411ToYCbCr422_8u_P3C2R(s.src, s.srcStep, s.dst[0], s.dstStep[0], {w, h});
         }},
        {"YCbCr422ToYCbCr420_8u_C2P2R",
         {{2 * w, h}},
         {{w, h}, {w, h / 2}},
         [](const Sides& s) {
             return moxiYCbCr422ToYCbCr420_8u_C2P2R(s.src[0], s.srcStep[0], s.dst[0], s.dstStep[0], s.dst[1],
                                                    s.dstStep[1], {w, h});
         }},
        {"YCbCr422ToYCrCb422_8u_C2R",
         {{2 * w, h}},
         {{2 * w, h}},
         [](const Sides& s) {
             return moxiYCbCr422ToYCrCb422_8u_C2R(s.src[0], s.srcStep[0], s.dst[0], s.dstStep[0], {w, h});
         }},
    };
    for (const FarCase& c : cases) {
        for (bool negative : {false, true}) {
            moxtest::Random rng(negative ? 2 : 1);
            std::vector<TwinPlane> src, dst;
            for (auto [bytes, rows] : c.src) src.emplace_back(bytes, rows, negative);
            for (auto [bytes, rows] : c.dst) dst.emplace_back(bytes, rows, !negative);
            for (TwinPlane& p : src) p.Fill(rng);
            for (TwinPlane& p : dst) p.Fill(rng);  // the sentinels
            ASSERT_EQ(c.call(Of(src, dst, false)), StatusOk) << c.name;
            ASSERT_EQ(c.call(Of(src, dst, true)), StatusOk) << c.name;
            for (size_t p = 0; p < dst.size(); ++p) {
                EXPECT_TRUE(dst[p].Same())
                    << c.name << (negative ? ", negative" : ", positive") << " source steps, destination plane " << p;
            }
        }
    }
}

// Packed rows of 2^31 - 2 pixels, 2^32 - 4 bytes: the last pairs of the row
// hold the conversion of the source's last pairs. Both sides repeat every
// sparse block, so what a block's bytes hold at the end is what the row's
// end wrote. Too slow under the sanitizers.
TEST(YCbCrSamplingWideRow, PackedRowsOfAlmost2To32Bytes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "billions of bytes are too slow under the sanitizers";
#else
    constexpr int kWidth = INT32_MAX - 1;
    constexpr size_t kBytes = size_t{2} * kWidth, kTail = 256;
    moxtest::SparseMapping src(kBytes, 0), dst(kBytes, 0);
    moxtest::Random rng(4);
    rng.Fill(src.data() + kBytes - moxtest::SparseMapping::kBlock, moxtest::SparseMapping::kBlock);
    const uint8_t* s = src.data() + kBytes - kTail;
    const uint8_t* d = dst.data() + kBytes - kTail;
    // The swap of bytes in 16-bit units, in place and not.
    ASSERT_EQ(moxiYCbCr422ToCbYCr422_8u_C2R(src.data(), 0, dst.data(), 0, {kWidth, 1}), StatusOk);
    for (size_t i = 0; i < kTail; ++i) ASSERT_EQ(d[i], s[i ^ 1]) << "swap, byte " << kBytes - kTail + i;
    // Planes Y, Cb, Cr of 2^31 - 2 and 2^30 - 1 bytes.
    moxtest::SparseMapping y(kWidth, 0), cb(kWidth / 2, 0), cr(kWidth / 2, 0);
    uint8_t* planes[3] = {y.data(), cb.data(), cr.data()};
    const int32_t steps[3] = {0, 0, 0};
    for (bool vbmi : {false, true}) {
        moxtest::ScopedVbmiAnswer answer(vbmi);
        ASSERT_EQ(moxiYCbCr422_8u_C2P3R(src.data(), 0, planes, steps, {kWidth, 1}), StatusOk);
        for (size_t k = 0; k < kTail / 4; ++k) {
            const size_t pair = kWidth / 2 - kTail / 4 + k;
            ASSERT_EQ(y.data()[2 * pair], s[4 * k]) << "VBMI " << vbmi << ", pair " << pair;
            ASSERT_EQ(y.data()[2 * pair + 1], s[4 * k + 2]) << "VBMI " << vbmi << ", pair " << pair;
            ASSERT_EQ(cb.data()[pair], s[4 * k + 1]) << "VBMI " << vbmi << ", pair " << pair;
            ASSERT_EQ(cr.data()[pair], s[4 * k + 3]) << "VBMI " << vbmi << ", pair " << pair;
        }
    }
    // And back: planes to packed.
    const uint8_t* in[3] = {y.data(), cb.data(), cr.data()};
    ASSERT_EQ(moxiYCbCr422_8u_P3C2R(in, steps, dst.data(), 0, {kWidth, 1}), StatusOk);
    for (size_t i = 0; i < kTail; ++i) ASSERT_EQ(d[i], s[i]) << "planes to packed, byte " << kBytes - kTail + i;
#endif
}

}  // namespace
