// Packed CbYCr 4:2:2 rows wider than 2^30 pixels: the odd last pixel lands in
// the row's last two bytes and nothing ahead of the row is written (an offset
// formed in 32 bits lands 4 GiB ahead of it).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/sparse_mapping.h"

namespace {

using ExportFn = Status (*)(const uint8_t*, int32_t, uint8_t*, int32_t, RoiSize);

// Every export whose row ends in a lone pixel of its own, on the kernels this
// processor runs, under both answers of the core library (the Hdtv AC4 export
// picks its implementation by it). The base kernels run here on a processor
// without AVX-512; at this width they take seconds each, so not elsewhere.
// Too slow under the sanitizers.
TEST(CbYCr422WideRow, LonePixelOfAnOddRowAbove2To30Pixels) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "billions of pixels are too slow under the sanitizers";
#else
    struct Export {
        const char* name;
        ExportFn fn;
        int bpp;
        bool asksVbmi;
    };
    const Export exports[] = {
        {"BGRToCbYCr422_8u_AC4C2R", moxiBGRToCbYCr422_8u_AC4C2R, 4, false},
        {"BGRToCbYCr422_709HDTV_8u_C3C2R", moxiBGRToCbYCr422_709HDTV_8u_C3C2R, 3, false},
        {"BGRToCbYCr422_709HDTV_8u_AC4C2R", moxiBGRToCbYCr422_709HDTV_8u_AC4C2R, 4, true},
        {"RGBToCbYCr422_8u_C3C2R", moxiRGBToCbYCr422_8u_C3C2R, 3, false},
        {"RGBToCbYCr422Gamma_8u_C3C2R", moxiRGBToCbYCr422Gamma_8u_C3C2R, 3, false},
    };
    constexpr int kWidth = (1 << 30) + 1;
    constexpr size_t kDstBytes = size_t{2} * kWidth;
    // The destination has 4 GiB and more of inaccessible space ahead of it.
    moxtest::SparseMapping src(size_t{4} * kWidth, 0);
    moxtest::SparseMapping dst(kDstBytes, (size_t{1} << 32) + kDstBytes);
    uint8_t* const lastPixel = src.data() + src.size() - 4;
    const uint8_t pixel[4] = {200, 40, 90, 7};
    for (const Export& e : exports) {
        const uint8_t* row = src.data() + src.size() - static_cast<size_t>(e.bpp) * kWidth;
        for (bool vbmi : {false, true}) {
            if (vbmi && !e.asksVbmi) continue;
            moxtest::ScopedVbmiAnswer answer(vbmi);
            for (int i = 0; i < 4; ++i) lastPixel[i] = pixel[i];
            uint8_t expected[2] = {0xEE, 0xEE};
            ASSERT_EQ(e.fn(src.data() + src.size() - e.bpp, e.bpp, expected, 2, {1, 1}), StatusOk) << e.name;
            uint8_t* const last = dst.data() + kDstBytes - 2;
            last[0] = last[1] = 0xEE;
            // One row: the steps are not used.
            ASSERT_EQ(e.fn(row, 0, dst.data(), 0, {kWidth, 1}), StatusOk) << e.name;
            EXPECT_EQ(last[0], expected[0]) << e.name << ", vbmi " << vbmi;
            EXPECT_EQ(last[1], expected[1]) << e.name << ", vbmi " << vbmi;
        }
    }
#endif
}

}  // namespace
