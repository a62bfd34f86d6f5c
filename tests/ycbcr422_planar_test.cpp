// RGB and BGR to planar YCbCr 4:2:2: checks, both forms on documented rows,
// the leading-block split, odd widths, base against vector kernels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/isa.h"
#include "moxcc.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "ycbcr422_test_util.h"
#include "ycbcr_encode/ycbcr422_planar_forms.h"

namespace {

using moxcc::Isa;
using moxcc::ycbcr_encode::Ycbcr422PlanarImage;
using moxcc::ycbcr_encode::Ycbcr422PlanarKernels;
using moxtest::AllIsas;
using ycbcr422test::Repeat;
using Bytes = std::vector<uint8_t>;
using ExportFn = Status (*)(const uint8_t*, int32_t, uint8_t* const[3], const int32_t[3], RoiSize);

struct Export {
    const char* name;
    ExportFn fn;
    moxcc::ycbcr_encode::Ycbcr422PlanarRow Ycbcr422PlanarKernels::*row;        // the export's kernel
    moxcc::ycbcr_encode::Ycbcr422PlanarRow Ycbcr422PlanarKernels::*streaming;  // and its streaming twin
    void (*driver)(const Ycbcr422PlanarImage&, Isa);
    int bpp;
    bool rgb;  // byte order R, G, B
};
const Export kExports[] = {
    {"BGRToYCbCr422_8u_AC4P3R", moxiBGRToYCbCr422_8u_AC4P3R, &Ycbcr422PlanarKernels::bgra, &Ycbcr422PlanarKernels::bgraStreaming,
     moxcc::ycbcr_encode::BGRToYCbCr422_8u_AC4P3R, 4, false},
    {"BGRToYCbCr422_8u_C3P3R", moxiBGRToYCbCr422_8u_C3P3R, &Ycbcr422PlanarKernels::bgr, &Ycbcr422PlanarKernels::bgrStreaming,
     moxcc::ycbcr_encode::BGRToYCbCr422_8u_C3P3R, 3, false},
    {"RGBToYCbCr422_8u_C3P3R", moxiRGBToYCbCr422_8u_C3P3R, &Ycbcr422PlanarKernels::rgb, &Ycbcr422PlanarKernels::rgbStreaming,
     moxcc::ycbcr_encode::RGBToYCbCr422_8u_C3P3R, 3, true},
};

// ---- the export table --------------------------------------------------------

using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;

std::vector<ExportCase<>> Table() {
    const moxtest::SideLayout ycc = moxtest::PlanesSide(moxtest::YuvPlanes({2}, {}), moxtest::Steps::kPerPlane);
    // Pixels where a pair's exact chroma sum sits within one of a multiple of
    // 2^17 (R, G, B order; BGR layouts take them reversed).
    const auto tuples = [](bool rgb) {
        const auto& set = moxcc::ycbcr_encode::Bt601Video;
        std::vector<std::vector<int>> t;
        uint32_t rngSeed = 1;
        for (const auto& w : {set.cb, set.cr})
            for (auto& v : moxtest::BoundaryTuples({2 * w.r, 2 * w.g, 2 * w.b}, moxcc::ycbcr_encode::kChromaOffset2, 17,
                                                   0, 255, 48, rngSeed++))
                t.push_back(v);
        if (!rgb)
            for (auto& v : t) std::swap(v[0], v[2]);
        return t;
    };
    std::vector<ExportCase<>> t;
    for (const Export& e : kExports) {
        t.push_back(
            {.name = std::string("moxi") + e.name,
             .src = moxtest::InterleavedSide(e.bpp),
             .dst = ycc,
             .minWidth = 2,
             .checks = {Check::kNullSrc, Check::kNullDst, Check::kDstPlanes, Check::kSize, Check::kDstSteps},
             .call =
                 [&e](const Call<>& c) { return e.fn(c.Src(), c.SrcStep(), c.DstPlanes(), c.DstStepArray(), c.roi); },
             .drive =
                 [&e](const Call<>& c, Isa isa) {
                     e.driver({.src = moxcc::Interleaved(c.Src(), c.SrcStep()),
                               .dst = moxcc::Planar<3>(c.dst.data(), c.dstSteps.data()),
                               .width = c.w(),
                               .height = c.h()},
                              isa);
                     return StatusOk;
                 },
             .edgeFill = moxtest::LazyTupleFill([&e, tuples] { return tuples(e.rgb); }, e.bpp)});
    }
    return t;
}

class Ycbcr422PlanarExport : public ::testing::TestWithParam<ExportCase<>> {};
TEST_P(Ycbcr422PlanarExport, CheckOrder) { moxtest::ExpectCheckOrder(GetParam()); }
TEST_P(Ycbcr422PlanarExport, Sweep) { moxtest::ExpectSweep(GetParam()); }
TEST_P(Ycbcr422PlanarExport, VectorSetSelected) { moxtest::ExpectVectorSetSelected(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Ycbcr422Planar, Ycbcr422PlanarExport, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name; });

struct Planes {
    Bytes y, cb, cr;
};

// One row of `rgb` pixels through `e` with `isa`; 0xEE marks unwritten bytes.
Planes ConvertRow(const Export& e, const Bytes& rgbRow, Isa isa) {
    const int w = static_cast<int>(rgbRow.size()) / 3;
    Bytes src;
    for (int x = 0; x < w; ++x) {
        const uint8_t r = rgbRow[3 * x], g = rgbRow[3 * x + 1], b = rgbRow[3 * x + 2];
        if (e.rgb) src.insert(src.end(), {r, g, b});
        else src.insert(src.end(), {b, g, r});
        if (e.bpp == 4) src.push_back(static_cast<uint8_t>(x * 37));  // never counts
    }
    Planes p{Bytes(w, 0xEE), Bytes(w / 2 + 1, 0xEE), Bytes(w / 2 + 1, 0xEE)};
    moxcc::ycbcr_encode::PlanarRow d = {p.y.data(), p.cb.data(), p.cr.data()};
    (moxcc::ycbcr_encode::kYcbcr422PlanarKernels.Select(isa).*e.row)(src.data(), d, w);
    return p;
}

TEST(Ycbcr422PlanarForms, DocumentedRows) {
    for (const Export& e : kExports) {
        for (Isa isa : AllIsas()) {
            const std::string at = std::string(e.name) + " " + moxtest::IsaName(isa);
            // 18 pixels of (0, 0, 200): floor form for pairs 0..7, exact for pair 8.
            Planes p = ConvertRow(e, Repeat({0, 0, 200}, 18), isa);
            EXPECT_EQ(p.y, Bytes(18, 36)) << at;
            for (int k = 0; k < 9; ++k) {
                EXPECT_EQ(p.cb[k], k < 8 ? 216 : 215) << at << " k " << k;
                EXPECT_EQ(p.cr[k], k < 8 ? 114 : 113) << at << " k " << k;
            }
            EXPECT_EQ(p.cb[9], 0xEE) << at;
            // 20 greys of 39: 49 in the floor form, 50 in the exact form.
            p = ConvertRow(e, Repeat({39, 39, 39}, 20), isa);
            for (int x = 0; x < 20; ++x) EXPECT_EQ(p.y[x], (x < 16 || e.bpp == 3) ? 49 : 50) << at << " x " << x;
            EXPECT_EQ(Bytes(p.cb.begin(), p.cb.begin() + 10), Bytes(10, 128)) << at;
            EXPECT_EQ(Bytes(p.cr.begin(), p.cr.begin() + 10), Bytes(10, 128)) << at;
            // 5 greys of 117: 116 in the floor form, 117 exact; 2 chroma samples.
            p = ConvertRow(e, Repeat({117, 117, 117}, 5), isa);
            EXPECT_EQ(p.y, e.bpp == 3 ? Bytes({116, 116, 116, 116, 117}) : Bytes(5, 117)) << at;
            EXPECT_EQ(p.cb, Bytes({128, 128, 0xEE})) << at;
            EXPECT_EQ(p.cr, Bytes({128, 128, 0xEE})) << at;
            // 17 greys of 117: the odd last pixel gets its exact Y and no chroma.
            p = ConvertRow(e, Repeat({117, 117, 117}, 17), isa);
            for (int x = 0; x < 17; ++x) EXPECT_EQ(p.y[x], x < 16 ? 116 : 117) << at << " x " << x;
            EXPECT_EQ(p.cb[8], 0xEE) << at;
            EXPECT_EQ(p.cr[8], 0xEE) << at;
            // The odd last pixel reads its own bytes in the export's order.
            p = ConvertRow(e, {0, 0, 0, 0, 0, 0, 0, 0, 255}, isa);  // last pixel pure blue
            EXPECT_EQ(p.y[2], 41) << at;
        }
    }
}

// Greys of 39 over widths 2..70: Y 49 exactly in the leading blocks (16-pixel
// blocks, then 8 or 4 more for three-byte sources), 50 elsewhere.
TEST(Ycbcr422PlanarForms, LeadingBlockSplit) {
    for (const Export& e : kExports) {
        for (int w = 2; w <= 70; ++w) {
            const int leading = moxcc::ycbcr_encode::LeadingPixels(w, e.bpp == 3);
            const int expected = (w & ~15) + (e.bpp == 3 ? ((w & 8) ? 8 : (w & 4) ? 4 : 0) : 0);
            ASSERT_EQ(leading, expected) << w;
            for (Isa isa : AllIsas()) {
                const Planes p = ConvertRow(e, Repeat({39, 39, 39}, w), isa);
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(p.y[x], x < leading ? 49 : 50) << e.name << " " << moxtest::IsaName(isa) << " w " << w
                                                             << " x " << x;
                ASSERT_EQ(p.cb[w / 2], 0xEE) << e.name << " w " << w;
            }
        }
    }
}

TEST(Ycbcr422PlanarForms, ExportConvertsEveryRow) {
    // Two rows, padded steps: row 1 of each plane starts at its own step.
    Bytes src(2 * 40, 0);
    for (int x = 0; x < 5; ++x) src[40 + 3 * x + 2] = 255;  // row 1 pure red (BGR bytes)
    Bytes y(2 * 9, 0xEE), cb(2 * 5, 0xEE), cr(2 * 5, 0xEE);
    uint8_t* planes[3] = {y.data(), cb.data(), cr.data()};
    const int32_t steps[3] = {9, 5, 5};
    ASSERT_EQ(moxiBGRToYCbCr422_8u_C3P3R(src.data(), 40, planes, steps, {5, 2}), StatusOk);
    EXPECT_EQ(Bytes(y.begin(), y.begin() + 5), Bytes(5, 16));
    EXPECT_EQ(Bytes(y.begin() + 9, y.begin() + 14), Bytes(5, 82));
    EXPECT_EQ(y[5], 0xEE);
    EXPECT_EQ(Bytes(cb.begin(), cb.end()), Bytes({128, 128, 0xEE, 0xEE, 0xEE, 90, 90, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(Bytes(cr.begin(), cr.end()), Bytes({128, 128, 0xEE, 0xEE, 0xEE, 240, 240, 0xEE, 0xEE, 0xEE}));
}

// ---- whole-line stores -----------------------------------------------------

// The vector kernels bring Y to a 64-byte boundary with one even head step
// where Cb and Cr then lie on 32-byte boundaries, and store whole Y lines and
// half Cb and Cr lines after it (streamed by the streaming kernels): Y at
// every offset 0..63, Cb and Cr where that holds and where it does not,
// widths around the 64-pixel step; every kernel against the base kernel, the
// bytes around each row untouched.
TEST(Ycbcr422PlanarLines, HeadStepAndWholeLines) {
    if (moxtest::VectorIsas().empty()) GTEST_SKIP() << "no vector code path on this processor";
    constexpr int kMax = 262;
    struct Out {  // 64-byte aligned rows with 64 bytes of sentinel on each side
        alignas(64) uint8_t y[64 + kMax + 64];
        alignas(64) uint8_t cb[64 + kMax / 2 + 64];
        alignas(64) uint8_t cr[64 + kMax / 2 + 64];
    };
    moxtest::Random rng(4222);
    Bytes src(4 * kMax);
    for (uint8_t& x : src) x = rng.Byte();
    const Ycbcr422PlanarKernels& base = moxcc::ycbcr_encode::kYcbcr422PlanarKernels.base;
    for (Isa isa : moxtest::VectorIsas()) {
        const Ycbcr422PlanarKernels& k = moxcc::ycbcr_encode::kYcbcr422PlanarKernels.Select(isa);
        for (const Export& e : kExports) {
            for (int w : {64, 65, 80, 81, 95, 128, 143, 145, 161, kMax}) {
                for (int yo = 0; yo < 64; ++yo) {
                    const int head = (64 - yo) % 64, aligned = (64 - head / 2) % 32;  // Cb, Cr on 32 after the head
                    for (int co : {aligned, aligned + 7}) {
                        const auto run = [&](moxcc::ycbcr_encode::Ycbcr422PlanarRow f) {
                            auto out = std::make_unique<Out>();
                            std::memset(out.get(), 0x5a, sizeof(Out));
                            f(src.data(), {out->y + 64 + yo, out->cb + 64 + co, out->cr + 64 + co}, w);
                            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(out.get());
                            return Bytes(bytes, bytes + sizeof(Out));
                        };
                        SCOPED_TRACE(moxtest::IsaName(isa) + " " + e.name + ", width " + std::to_string(w) +
                                     ", Y offset " + std::to_string(yo) + ", Cb and Cr offset " + std::to_string(co));
                        const Bytes want = run(base.*e.row);
                        ASSERT_EQ(run(k.*e.row), want);
                        ASSERT_EQ(run(k.*e.streaming), want) << "streamed";
                    }
                }
            }
        }
    }
}

// The exports through their drivers at every destination offset, and one
// streamed image each.
TEST(Ycbcr422PlanarLines, ExportsAtEveryOffset) {
    for (const auto& e : Table()) moxtest::ExpectHeadStepAndLines(e);
}

}  // namespace
