// Gamma-corrected RGB to packed CbYCr 4:2:2: checks, the gamma table, the
// Q15 filter form on documented rows, base against vector kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/bt709_gamma_table.h"
#include "frame/isa.h"
#include "moxcc.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "ycbcr422_test_util.h"
#include "ycbcr_encode/cbycr422_gamma_forms.h"

namespace {

using moxcc::Bt709GammaTable;
using moxcc::Isa;
using ycbcr422test::Repeat;
using Bytes = std::vector<uint8_t>;

// Both steps are in bytes: a tight row of w pixels takes 3 * w at the source and 2 * w at the
// destination.
moxcc::ycbcr_encode::CbYCr422Image Image(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, int w, int h) {
    return {.src = moxcc::Interleaved(src, srcStep), .dst = moxcc::Interleaved(dst, dstStep), .width = w, .height = h};
}

// The export's checks are those of the packed CbYCr 4:2:2 exports.
TEST(CbYCr422GammaChecks, RowLoopDoesNothingBelowHeightOne) {
    // Both buffers hold two full rows (12 and 8 bytes each), so a loop that ran once despite
    // height 0 would stay in bounds and show up as a change to the 0x5A fill. The driver is called
    // directly, which tests the loop itself and not the export's checks.
    Bytes src(3 * 4 * 2, 77);
    Bytes dst(16, 0x5A);
    moxcc::ycbcr_encode::RGBToCbYCr422Gamma_8u_C3C2R(Image(src.data(), 12, dst.data(), 8, 4, 0), moxcc::HostIsa());
    EXPECT_EQ(dst, Bytes(16, 0x5A));
}

// The literal table equals its rule: 255 V(i / 255) in double, rounded to
// the nearest integer with ties to even, also when first rounded to single.
TEST(CbYCr422GammaTable, FollowsTheTransferCurve) {
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        const double v = 255.0 * (x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099);
        // Inputs 1 and 3 are ties on the linear part: 4.5 goes to the even 4 and 13.5 to the even
        // 14. std::nearbyint follows the current rounding mode, so this relies on the default one.
        EXPECT_EQ(Bt709GammaTable[i], std::nearbyint(v)) << i;
        EXPECT_EQ(Bt709GammaTable[i], std::nearbyint(static_cast<float>(v))) << i;
    }
    const int samples[][2] = {{0, 0},    {1, 4},    {2, 9},    {3, 14},   {4, 18},   {5, 23},   {8, 34},  {16, 55},
                              {32, 85},  {64, 125}, {100, 159}, {128, 180}, {192, 221}, {250, 253}, {254, 255},
                              {255, 255}};
    for (const auto& s : samples) EXPECT_EQ(Bt709GammaTable[s[0]], s[1]) << s[0];
    int zeroSteps = 0;
    for (int i = 1; i < 256; ++i) {
        const int step = Bt709GammaTable[i] - Bt709GammaTable[i - 1];
        EXPECT_GE(step, 0) << i;
        EXPECT_LE(step, 5) << i;
        if (step == 0) {
            ++zeroSteps;
            // Inputs 0 to 86 therefore all have different outputs; the first possible repeat is
            // between 86 and 87.
            EXPECT_GE(i - 1, 86) << i;
        }
    }
    // With no falling step, 61 repeats among 255 steps leave 195 distinct outputs, so 61 byte
    // values have no input. EdgeFill drops tuples for this reason.
    EXPECT_EQ(zeroSteps, 61);
}

// Converts one tight row on the given kernel set. The length of src must be a multiple of 3; the
// 0xEE fill makes bytes the kernel leaves out visible in the comparison.
Bytes Convert(const Bytes& src, Isa isa) {
    const int w = static_cast<int>(src.size()) / 3;
    Bytes dst(2 * w, 0xEE);
    moxcc::ycbcr_encode::RGBToCbYCr422Gamma_8u_C3C2R(Image(src.data(), 3 * w, dst.data(), 2 * w, w, 1), isa);
    return dst;
}

// A pair is stored as Cb, Y, Cr, Y, and a lone last pixel as Cb, Y. The table comes first, then
// the video-range luma: grey 128 becomes 180, and 16 + 180 * 219 / 255 = 170.6 is stored as 171.
TEST(CbYCr422GammaForms, DocumentedRows) {
    struct Case {
        const char* what;
        Bytes rgb;
        Bytes expected;
    };
    const Bytes blue = {0, 0, 255}, red = {255, 0, 0};
    const Case cases[] = {
        {"black pair", Repeat({0, 0, 0}, 2), {128, 16, 128, 16}},
        {"white pair", Repeat({255, 255, 255}, 2), {128, 235, 128, 235}},
        {"grey 128 pair", Repeat({128, 128, 128}, 2), {128, 171, 128, 171}},
        {"four blue", Repeat(blue, 4), {212, 41, 114, 41, 240, 41, 110, 41}},
        {"three red", Repeat(red, 3), {100, 82, 212, 82, 90, 82}},
        {"five grey 1", Repeat({1, 1, 1}, 5), {128, 19, 128, 19, 128, 19, 128, 19, 128, 19}},
        {"one red", red, {90, 82}},
    };
    for (const Case& c : cases) {
        for (Isa isa : moxtest::AllIsas())
            EXPECT_EQ(Convert(c.rgb, isa), c.expected) << c.what << " " << moxtest::IsaName(isa);
        Bytes dst(c.expected.size(), 0xEE);
        const int w = static_cast<int>(c.rgb.size()) / 3;
        // The export takes no kernel set, so it is run once per row, outside the loop over the
        // sets.
        EXPECT_EQ(moxiRGBToCbYCr422Gamma_8u_C3C2R(c.rgb.data(), 3 * w, dst.data(), 2 * w, {w, 1}), StatusOk);
        EXPECT_EQ(dst, c.expected) << c.what;
    }
}

// ---- the export table --------------------------------------------------------

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;

// Corrected samples whose luma sum sits within one of a multiple of 2^16:
// the inputs are the table's preimages of such tuples.
moxtest::SourceFill EdgeFill() {
    return [](std::vector<moxtest::Plane>& planes, int64_t w, int64_t h, moxtest::Random& rng) {
        // Built on the first fill and shared by later ones; the search through the table is not
        // repeated per image.
        static const auto tuples = [] {
            const auto& s = moxcc::ycbcr_encode::Bt601Video;
            std::vector<std::vector<int>> t;
            for (auto v : moxtest::BoundaryTuples({s.y.r, s.y.g, s.y.b}, s.yOffset, 16, 0, 255, 256, 1)) {
                // The first input whose corrected sample is the tuple's; tuples
                // the table never produces are left out.
                bool found = true;
                // Inverts the table in place. Repeated outputs take the lowest input, so 255 comes
                // back as 254. Values in a gap, such as 5 to 8 between the outputs 4 and 9, end at
                // i = 256; found then stays false and the tuple is dropped, so 256 never reaches a
                // byte.
                for (int& x : v) {
                    int i = 0;
                    while (i < 256 && Bt709GammaTable[i] != x) ++i;
                    found = found && i < 256;
                    x = i;
                }
                if (found) t.push_back(v);
            }
            return t;
        }();
        moxtest::TupleFill(tuples, 3)(planes, w, h, rng);
    };
}

const ExportCase<> kGamma = [] {
    auto e = moxtest::InterleavedExportCase<moxiRGBToCbYCr422Gamma_8u_C3C2R,
                                            moxcc::ycbcr_encode::RGBToCbYCr422Gamma_8u_C3C2R>(
        "moxiRGBToCbYCr422Gamma_8u_C3C2R", 3, 2);
    e.edgeFill = EdgeFill();
    return e;
}();

TEST(CbYCr422GammaExport, CheckOrder) { moxtest::ExpectCheckOrder(kGamma); }
TEST(CbYCr422GammaExport, Sweep) { moxtest::ExpectSweep(kGamma); }
TEST(CbYCr422GammaExport, VectorSetSelected) { moxtest::ExpectVectorSetSelected(kGamma); }

}  // namespace
