// Gamma correction by table: the four tables against their rule and their
// check values, each export's checks, base against vector code over the
// sweep in every layout, the fourth sample kept, and the documented order
// when source and destination overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "point_ops/gamma_forms.h"
#include "support/family_harness.h"

namespace {

using moxcc::Isa;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
namespace po = moxcc::point_ops;

// ------------------------------------------------------------------ tables
// The rule written again from its description: double curve, then single,
// then the nearest integer with ties to even (nearbyint in the default mode).
double Forward(double x) { return x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099; }
// The two branches do not meet at 0.0812, so this curve steps down there. In 16 bits, entry 5321
// is linear and gives 5321 / 4.5 = 1182, while entry 5322 takes the power branch and gives 1179.
// The table is therefore not monotonic at that point, and a test that assumed rising entries would
// fail.
double Inverse(double v) { return v < 0.0812 ? v / 4.5 : std::pow((v + 0.099) / 1.099, 1 / 0.45); }
template <class T>
std::vector<T> ByRule(double (*curve)(double)) {
    // The largest sample value, which both normalises the index and scales the result. The table
    // has m + 1 entries, 256 or 65536, so an index of type T cannot run past its end.
    const int m = sizeof(T) == 1 ? 255 : 65535;
    std::vector<T> t(m + 1);
    for (int i = 0; i <= m; ++i) {
        // The index becomes a fraction of full scale, since both curves map 0..1 to 0..1: entry 0
        // stays 0 and entry m stays m.
        const double x = static_cast<double>(i) / m;
        // The product is formed in double and then narrowed to float, and that narrowing is part
        // of the rule. Between 128 and 256 a float's spacing is 2^-16, so a product a few units of
        // double precision above 184.5 becomes exactly 184.5 and then counts as a tie.
        const float v = static_cast<float>(m * curve(x));
        // Ties go to the even neighbour under the default rounding mode: 4.5 gives 4, 13.5 gives
        // 14 and 22.5 gives 22. Adding 0.5 and truncating would give 5 and 23 for the first and
        // last of these.
        t[i] = static_cast<T>(std::nearbyint(v));
    }
    return t;
}

// The pointer carries no length, so the table must hold the full range of T: 256 entries for
// one-byte samples, 65536 otherwise.
template <class T>
void ExpectWholeTable(const T* table, double (*curve)(double), const char* name) {
    const std::vector<T> want = ByRule<T>(curve);
    int diffs = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        // The count rises only on a mismatch, because && skips the increment when the entries
        // agree. All mismatches are counted but only the first four are printed, which keeps a
        // wholly wrong 16-bit table from flooding the log.
        if (table[i] != want[i] && ++diffs < 5) ADD_FAILURE() << name << " entry " << i << ": " << table[i];
    }
    EXPECT_EQ(diffs, 0) << name;
}

TEST(GammaTables, EveryEntryFollowsTheRule) {
    ExpectWholeTable(po::GammaTables<uint8_t>::kForward, Forward, "forward 8u");
    ExpectWholeTable(po::GammaTables<uint8_t>::kInverse, Inverse, "inverse 8u");
    ExpectWholeTable(po::GammaTables<uint16_t>::kForward, Forward, "forward 16u");
    ExpectWholeTable(po::GammaTables<uint16_t>::kInverse, Inverse, "inverse 16u");
}

// An index and the value expected there, held as int so that one list type serves both sample
// widths.
struct Entry {
    int index, value;
};
template <class T>
void ExpectEntries(const T* table, const std::vector<Entry>& entries, const char* name) {
    for (const Entry& e : entries) EXPECT_EQ(table[e.index], e.value) << name << " entry " << e.index;
}

// The documented check values: the single-precision step (forward 16-bit
// 41, inverse 16-bit 12009), the ties of the linear part, the branch ends.
TEST(GammaTables, CheckValues) {
    // Entries 1 to 4 lie on the linear part: 4.5, 9, 13.5 and 18. Entry 5 is already past it, as 5
    // / 255 = 0.0196, and the power branch gives about 22.52, hence 23 and not the 22 that a tie
    // at 22.5 would give.
    ExpectEntries(po::GammaTables<uint8_t>::kForward,
                  {{0, 0}, {1, 4}, {2, 9}, {3, 14}, {4, 18}, {5, 23}, {16, 55}, {128, 180}, {254, 255}, {255, 255}},
                  "forward 8u");
    // The linear part ends between 20 and 21, since 20 / 255 = 0.078 and 21 / 255 = 0.082. Entries
    // 1 and 2 both fall to 0 (0.22 and 0.44), so the inverse table does not tell the darkest
    // samples apart.
    ExpectEntries(po::GammaTables<uint8_t>::kInverse,
                  {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {20, 4}, {21, 5}, {128, 67}, {254, 253}, {255, 255}}, "inverse 8u");
    // Entry 1179 is the last linear one, 5305.5 tied to the even 5306. Entry 1180 is the first on
    // the power branch and jumps to 5326, where the line would have given 5310. Entry 5 is still
    // linear here, so its 22.5 goes to 22, unlike entry 5 of the 8-bit table.
    ExpectEntries(po::GammaTables<uint16_t>::kForward,
                  {{0, 0},
                   {1, 4},
                   {2, 9},
                   {3, 14},
                   {5, 22},
                   {41, 184},
                   {139, 626},
                   {1179, 5306},
                   {1180, 5326},
                   {4916, 15965},
                   {32768, 46236},
                   {65534, 65535},
                   {65535, 65535}},
                  "forward 16u");
    ExpectEntries(po::GammaTables<uint16_t>::kInverse,
                  {{0, 0},
                   {1, 0},
                   {3, 1},
                   {5321, 1182},
                   {5322, 1179},
                   {12009, 3196},
                   {32768, 17013},
                   {39136, 23760},
                   {65534, 65533},
                   {65535, 65535}},
                  "inverse 16u");
}

// Rounding v directly to an integer would differ at forward 16-bit entry 41
// (184.50000000000003) and inverse entry 12009 (3195.4999...): the single
// step is what decides them.
TEST(GammaTables, TheSingleStepDecidesNearHalves) {
    // These are the results without the narrowing to float; the tables hold 184 and 3196 instead.
    // Near 3195.5 a float's spacing is 2^-12, so the inverse product is pulled up to the tie,
    // which then goes to the even 3196.
    EXPECT_EQ(std::nearbyint(65535 * Forward(41 / 65535.0)), 185);
    EXPECT_EQ(std::nearbyint(65535 * Inverse(12009 / 65535.0)), 3195);
}

// ------------------------------------------------------------------ exports

template <class T>
struct TableExports {
    // The exports of one direction and one sample width, gathered so that the same test body can
    // run them all against their table. The in-place members take a single image, and the planar
    // ones take three plane pointers that share one step. The macro below fills the members by
    // position, so their order here must match its initialiser.
    const char* prefix;
    const T* table;
    Status (*c3)(const T*, int32_t, T*, int32_t, RoiSize);
    Status (*c3i)(T*, int32_t, RoiSize);
    Status (*ac4)(const T*, int32_t, T*, int32_t, RoiSize);
    Status (*ac4i)(T*, int32_t, RoiSize);
    Status (*p3)(const T* const[3], int32_t, T* const[3], int32_t, RoiSize);
    Status (*ip3)(T* const[3], int32_t, RoiSize);
};

// Pastes the layout suffixes onto the prefix to reach each export and turns the prefix into text
// for failure messages. The initialiser is positional: swapping c3 and ac4, whose types are the
// same, would still compile and test the wrong layout.
#define MOXTEST_TABLE_EXPORTS(name, prefix, T, table)                                         \
    const TableExports<T> name = {#prefix,       table,          prefix##_C3R, prefix##_C3IR, \
                                  prefix##_AC4R, prefix##_AC4IR, prefix##_P3R, prefix##_IP3R}
MOXTEST_TABLE_EXPORTS(kFwd8u, moxiGammaFwd_8u, uint8_t, po::GammaTables<uint8_t>::kForward);
MOXTEST_TABLE_EXPORTS(kInv8u, moxiGammaInv_8u, uint8_t, po::GammaTables<uint8_t>::kInverse);
MOXTEST_TABLE_EXPORTS(kFwd16u, moxiGammaFwd_16u, uint16_t, po::GammaTables<uint16_t>::kForward);
MOXTEST_TABLE_EXPORTS(kInv16u, moxiGammaInv_16u, uint16_t, po::GammaTables<uint16_t>::kInverse);
#undef MOXTEST_TABLE_EXPORTS

// Turns the harness's call into the image that the drivers take. C3 and AC4 share it because the
// image type is the same for both; the number of channels follows from which driver is called.
template <class T>
moxcc::Image<po::GammaIn<T>, po::GammaOut<T>> Interleaved(const Call<T, T>& c) {
    return {.src = moxcc::Interleaved(c.Src(), c.SrcStep()),
            .dst = moxcc::Interleaved(c.Dst(), c.DstStep()),
            .width = c.w(),
            .height = c.h()};
}
template <class T>
moxcc::Image<po::GammaIn3<T>, po::GammaOut3<T>> Planes(const Call<T, T>& c) {
    return {.src = moxcc::Planar<3>(c.SrcPlanes(), c.SrcStep()),
            .dst = moxcc::Planar<3>(c.DstPlanes(), c.DstStep()),
            .width = c.w(),
            .height = c.h()};
}

// Builds the cases in a fixed order: C3R, C3IR, AC4R, AC4IR, P3R, IP3R. EveryExport picks entries
// 0, 2 and 4 by position, so a new case belongs at the end.
template <class T>
std::vector<ExportCase<T, T>> TableCases(const TableExports<T>& x) {
    const int e = sizeof(T);
    const auto c3 = moxtest::InterleavedSide(3, e), ac4 = moxtest::InterleavedSide(4, e),
               p3 = moxtest::PlanarSide(3, e);
    const std::string p = x.prefix;
    // The lambdas capture this pointer and the export's address by value, so the returned cases do
    // not refer back to x.
    const T* table = x.table;
    constexpr Check kNullSrc = Check::kNullSrc, kNullDst = Check::kNullDst, kSize = Check::kSize,
                    kSrcStep = Check::kBadSrcStep, kDstStep = Check::kBadDstStep;
    // The drives reach the code below the exports with an explicit Isa, which lets the harness run
    // each code path in turn. They return StatusOk themselves, so a drive reports no argument
    // errors; those are tested through .call alone.
    const auto c3Drive = [table](const Call<T, T>& c, Isa isa) {
        po::GammaTable_C3R<T>(Interleaved(c), table, isa);
        return StatusOk;
    };
    const auto ac4Drive = [table](const Call<T, T>& c, Isa isa) {
        po::GammaTable_AC4R<T>(Interleaved(c), table, isa);
        return StatusOk;
    };
    const auto p3Drive = [table](const Call<T, T>& c, Isa isa) {
        po::GammaTable_P3R<T>(Planes(c), table, isa);
        return StatusOk;
    };
    std::vector<ExportCase<T, T>> v;
    // The order of .checks matters, as ExpectCheckOrder receives it: both pointers, then the size,
    // then the two steps.
    v.push_back(
        {.name = p + "_C3R",
         .src = c3,
         .dst = c3,
         .checks = {kNullSrc, kNullDst, kSize, kSrcStep, kDstStep},
         .inPlace = {0},
         .call = [f = x.c3](const Call<T, T>& c) { return f(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi); },
         .drive = c3Drive});
    // The single image travels as the destination, so the source pointer and source step checks
    // drop out. The drive is the same two-image driver as for C3R.
    v.push_back({.name = p + "_C3IR",
                 .src = c3,
                 .dst = c3,
                 .checks = {kNullDst, kSize, kDstStep},
                 .inPlace = {0},
                 .call = [f = x.c3i](const Call<T, T>& c) { return f(c.Dst(), c.DstStep(), c.roi); },
                 .drive = c3Drive,
                 .inPlaceOnly = true});
    v.push_back(
        {.name = p + "_AC4R",
         .src = ac4,
         .dst = ac4,
         .checks = {kNullSrc, kNullDst, kSize, kSrcStep, kDstStep},
         .inPlace = {0},
         .call = [f = x.ac4](const Call<T, T>& c) { return f(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(), c.roi); },
         .drive = ac4Drive});
    v.push_back({.name = p + "_AC4IR",
                 .src = ac4,
                 .dst = ac4,
                 .checks = {kNullDst, kSize, kDstStep},
                 .inPlace = {0},
                 .call = [f = x.ac4i](const Call<T, T>& c) { return f(c.Dst(), c.DstStep(), c.roi); },
                 .drive = ac4Drive,
                 .inPlaceOnly = true});
    // Planar calls can fail in one more way: the array of pointers is present but a plane in it is
    // null. Those checks stand after both array pointers and before the size.
    v.push_back(
        {.name = p + "_P3R",
         .src = p3,
         .dst = p3,
         .checks = {kNullSrc, kNullDst, Check::kSrcPlanes, Check::kDstPlanes, kSize, kSrcStep, kDstStep},
         .inPlace = {0, 1, 2},
         .call = [f = x.p3](
                     const Call<T, T>& c) { return f(c.SrcPlanes(), c.SrcStep(), c.DstPlanes(), c.DstStep(), c.roi); },
         .drive = p3Drive});
    v.push_back({.name = p + "_IP3R",
                 .src = p3,
                 .dst = p3,
                 .checks = {kNullDst, Check::kDstPlanes, kSize, kDstStep},
                 .inPlace = {0, 1, 2},
                 .call = [f = x.ip3](const Call<T, T>& c) { return f(c.DstPlanes(), c.DstStep(), c.roi); },
                 .drive = p3Drive,
                 .inPlaceOnly = true});
    return v;
}

template <class T>
void EveryExport(const TableExports<T>& x) {
    for (const ExportCase<T, T>& e : TableCases(x)) {
        moxtest::ExpectCheckOrder(e);
        moxtest::ExpectSweep(e);
        moxtest::ExpectVectorSetSelected(e, e.src.planes.size());  // planar: one choice a plane
    }
    const std::vector<ExportCase<T, T>> cases = TableCases(x);
    // Only the cases with separate source and destination go through the far-row test, once for
    // each Isa. The positions depend on the order in which TableCases pushes them.
    for (Isa isa : moxtest::AllIsas()) {
        moxtest::ExpectFarRows(cases[0], isa);
        moxtest::ExpectFarRows(cases[2], isa);
        moxtest::ExpectFarRows(cases[4], isa);
    }
}

TEST(GammaTableExports, Fwd8uChecksSweepAndVectorSet) { EveryExport(kFwd8u); }
TEST(GammaTableExports, Inv8uChecksSweepAndVectorSet) { EveryExport(kInv8u); }
TEST(GammaTableExports, Fwd16uChecksSweepAndVectorSet) { EveryExport(kFwd16u); }
TEST(GammaTableExports, Inv16uChecksSweepAndVectorSet) { EveryExport(kInv16u); }

// Every sample value through every layout and code path gives its entry;
// AC4 leaves the fourth sample as it was (in place and not), a 1 x 1 ROI
// converts one pixel.
template <class T>
void ExpectEveryValue(const TableExports<T>& x) {
    const int values = sizeof(T) == 1 ? 256 : 65536;
    // For 8 bits, 256 / 3 + 1 = 86 pixels make 258 samples; for 16 bits, 21846 pixels make 65538.
    // The extra pixel makes up for the integer division, and the modulo below wraps the two
    // surplus samples to 0 and 1.
    const int w = values / 3 + 1;  // C3: every value in one row
    std::vector<T> src(3 * w), dst(3 * w);
    for (int i = 0; i < 3 * w; ++i) src[i] = static_cast<T>(i % values);
    const int32_t step = 3 * w * sizeof(T);
    // A failed ASSERT leaves this helper only, so the test still goes on to the next table.
    ASSERT_EQ(x.c3(src.data(), step, dst.data(), step, {w, 1}), StatusOk);
    for (int i = 0; i < 3 * w; ++i) ASSERT_EQ(dst[i], x.table[src[i]]) << x.prefix << " C3R sample " << i;
    std::vector<T> in(src);
    ASSERT_EQ(x.c3i(in.data(), step, {w, 1}), StatusOk);
    EXPECT_EQ(in, dst) << x.prefix << " C3IR";

    // AC4: every value in samples 0..2 of some pixel, the fourth a marker.
    const int w4 = values / 3 + 1;
    std::vector<T> s4(4 * w4), d4(4 * w4, static_cast<T>(0x5a5a));
    for (int k = 0; k < w4; ++k) {
        for (int c = 0; c < 3; ++c) s4[4 * k + c] = static_cast<T>((3 * k + c) % values);
        // The source's fourth sample varies from pixel to pixel and does not equal the marker at
        // any pixel of the row, so a driver that copied it would be caught by the comparison with
        // the marker.
        s4[4 * k + 3] = static_cast<T>(k * 7 + 1);
    }
    for (Isa isa : moxtest::AllIsas()) {
        // Two runs for each Isa: one into a buffer filled with the marker, one with source and
        // destination the same. The cast cuts the marker to 0x5a for 8-bit samples.
        std::vector<T> out(4 * w4, static_cast<T>(0x5a5a)), inplace(s4);
        po::GammaTable_AC4R<T>({.src = moxcc::Interleaved<const T>(s4.data(), 4 * w4 * sizeof(T)),
                                .dst = moxcc::Interleaved(out.data(), 4 * w4 * sizeof(T)),
                                .width = w4,
                                .height = 1},
                               x.table, isa);
        po::GammaTable_AC4R<T>({.src = moxcc::Interleaved<const T>(inplace.data(), 4 * w4 * sizeof(T)),
                                .dst = moxcc::Interleaved(inplace.data(), 4 * w4 * sizeof(T)),
                                .width = w4,
                                .height = 1},
                               x.table, isa);
        for (int k = 0; k < w4; ++k) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(out[4 * k + c], x.table[s4[4 * k + c]]) << x.prefix << " AC4 pixel " << k;
                ASSERT_EQ(inplace[4 * k + c], x.table[s4[4 * k + c]]) << x.prefix << " AC4 in place pixel " << k;
            }
            // The two checks differ on purpose: with separate buffers the fourth destination
            // sample keeps what it held before, and in place that is the source's own fourth
            // sample.
            ASSERT_EQ(out[4 * k + 3], static_cast<T>(0x5a5a)) << x.prefix << " AC4 alpha " << k;
            ASSERT_EQ(inplace[4 * k + 3], s4[4 * k + 3]) << x.prefix << " AC4IR alpha " << k;
        }
    }
    // One pixel, one sample in each plane.
    T a = 1, b = 2, c = static_cast<T>(values - 1), o[3] = {9, 9, 9};
    const T* const sp[3] = {&a, &b, &c};
    T* const dp[3] = {&o[0], &o[1], &o[2]};
    ASSERT_EQ(x.p3(sp, 1, dp, 1, {1, 1}), StatusOk);
    EXPECT_EQ(o[0], x.table[1]);
    EXPECT_EQ(o[1], x.table[2]);
    EXPECT_EQ(o[2], x.table[values - 1]);
    // The sources now serve as destinations, so they must end up equal to the separate results
    // just checked.
    T* const ip[3] = {&a, &b, &c};
    ASSERT_EQ(x.ip3(ip, 1, {1, 1}), StatusOk);
    EXPECT_EQ(a, o[0]);
    EXPECT_EQ(b, o[1]);
    EXPECT_EQ(c, o[2]);
}

TEST(GammaTableExports, EveryValueGivesItsEntryAndAlphaStays) {
    ExpectEveryValue(kFwd8u);
    ExpectEveryValue(kInv8u);
    ExpectEveryValue(kFwd16u);
    ExpectEveryValue(kInv16u);
}

// A destination one sample after its source: sample i reads what sample
// i - 1 wrote, as converting one sample at a time gives; rows in order.
TEST(GammaTableExports, OverlappingBuffersFollowTheSampleOrder) {
    const uint8_t* table = kFwd8u.table;
    for (Isa isa : moxtest::AllIsas()) {
        // A shift of 70 also makes rows overlap. Row 0 writes bytes 70 to 369 and row 1 reads from
        // byte 305, so its first 65 samples are ones that row 0 has already converted. With shifts
        // of 1 and 4 the overlap stays within a row.
        for (int shift : {1, 4, 70}) {
            const int w = 100, h = 3, step = 3 * w + 5;
            std::vector<uint8_t> buf(step * h + 200), want;
            for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<uint8_t>(i * 37 + 11);
            // The model starts as a copy and then reads and writes that same copy, one sample at a
            // time, so later samples see earlier results.
            want = buf;
            for (int y = 0; y < h; ++y)
                for (int i = 0; i < 3 * w; ++i) want[shift + y * step + i] = table[want[y * step + i]];
            po::GammaTable_C3R<uint8_t>({.src = moxcc::Interleaved<const uint8_t>(buf.data(), step),
                                         .dst = moxcc::Interleaved(buf.data() + shift, step),
                                         .width = w,
                                         .height = h},
                                        table, isa);
            // The whole buffer is compared, so a write into the gap between rows or into the spare
            // bytes at the end fails as well.
            EXPECT_EQ(buf, want) << moxtest::IsaName(isa) << " shift " << shift;
        }
    }
}

}  // namespace
