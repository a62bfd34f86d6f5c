// The frame: version record, saturation table, entry point, code-path choice.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/cpuid.h"
#include "frame/entry.h"
#include "frame/isa.h"
#include "frame/saturation_table.h"
#include "frame/version.h"
#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "vividuv/vividuv.h"

namespace {

// Each thread writes only its own slot, and seen gets its full size before the first thread
// starts, so nothing reallocates and no lock is needed. The joins must come before the slots are
// read. Pointers are compared, not contents, so a copy made per call or per thread would fail.
TEST(Version, SameRecordFromEveryThread) {
    const VersionRecord* first = moxccGetLibVersion();
    ASSERT_NE(first, nullptr);
    std::vector<const VersionRecord*> seen(16);
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) threads.emplace_back([&seen, i] { seen[i] = moxccGetLibVersion(); });
    for (auto& t : threads) t.join();
    for (const VersionRecord* p : seen) EXPECT_EQ(p, first);
}

TEST(Version, TextsHaveTheirForms) {
    const VersionRecord* v = moxccGetLibVersion();
    // memcmp over four bytes also checks the zero padding after the two letters, which a string
    // comparison would stop short of.
    EXPECT_EQ(std::memcmp(v->processorVariant, "q7\0\0", 4), 0);

    char expected[64];
    // The expected text is rebuilt from the numeric fields of the same record, so text and numbers
    // cannot drift apart. The revision is padded to eight hex digits: 5 would read (r0x00000005).
    std::snprintf(expected, sizeof expected, "%d.%d.%d (r0x%08x)", v->major, v->minor, v->update,
                  static_cast<unsigned>(v->revision));
    EXPECT_STREQ(v->versionText, expected);

    EXPECT_TRUE(std::regex_match(v->libraryName, std::regex("\\S+ AVX-512F/CD/BW/DQ/VL \\(q7\\)")))
        << v->libraryName;
    // The pattern allows one blank before the day and no leading zero, so a date in the compiler's
    // padded __DATE__ form would fail for days 1 to 9.
    EXPECT_TRUE(std::regex_match(v->buildDate,
                                 std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                            "[1-9][0-9]? [0-9]{4}")))
        << v->buildDate;
}

TEST(Version, OneDigitDayLosesTheDoubleBlank) {
    // constexpr makes the conversion run at compile time. The input has the form of __DATE__,
    // where the day fills two columns; a two-digit day has no blank to drop and must come through
    // unchanged.
    constexpr auto d1 = moxcc::SingleBlankDate("Dec  6 2026");
    EXPECT_STREQ(d1.data(), "Dec 6 2026");
    constexpr auto d2 = moxcc::SingleBlankDate("Dec 26 2026");
    EXPECT_STREQ(d2.data(), "Dec 26 2026");
}

TEST(SaturationTable, Samples) {
    struct Case { int v; int expected; };
    // The table is indexed by value plus 370, so -370 reads element 0 and 629 reads element 999.
    // The samples between sit on both sides of the two clamps, 0 and 255.
    for (Case c : {Case{-370, 0}, {-1, 0}, {0, 0}, {1, 1}, {128, 128}, {255, 255}, {256, 255}, {629, 255}}) {
        EXPECT_EQ(moxcc::SaturationTable8u[370 + c.v], c.expected) << c.v;
        EXPECT_EQ(moxcc::Saturate8(c.v), c.expected) << c.v;
        EXPECT_EQ(moxcc::Clamp8(c.v), c.expected) << c.v;
    }
    // The whole table is compared with the computed clamp. ASSERT stops at the first wrong element
    // instead of reporting a long run of them.
    for (int i = 0; i < moxcc::kSaturationTableSize; ++i)
        ASSERT_EQ(moxcc::SaturationTable8u[i], moxcc::Clamp8(i - 370)) << i;
}

TEST(LibraryEntry, ReportsSuccessForEveryReason) {
    const uint32_t reasons[] = {moxcc::kProcessAttach, moxcc::kProcessDetach, moxcc::kThreadAttach,
                                moxcc::kThreadDetach, 77u};
    for (uint32_t reason : reasons) {
        // Null and non-null pointers are both passed for each reason, so the result may depend on
        // none of the three arguments.
        EXPECT_EQ(moxcc::LibraryEntry(nullptr, reason, nullptr), 1) << reason;
        int dummy = 0;
        EXPECT_EQ(moxcc::LibraryEntry(&dummy, reason, &dummy), 1) << reason;
    }
}

// On an AVX-512 processor the vector kernels must be the ones chosen: a fast
// path must not vanish silently.
TEST(HostIsa, MatchesTheProcessor) {
    // The OS state read here from the identification instruction itself.
    const bool osState = moxcc::cpu::OsSavesExtendedState() && (moxcc::cpu::ReadXcr0() & 0xe6) == 0xe6;
    // osState is part of avx512, and vbmi below builds on avx512, so a processor with the
    // instructions but without the OS's saving of registers is expected at kBase. The mask 0xe6
    // takes the SSE, AVX, opmask and both upper ZMM state bits of XCR0; all five must be set.
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512cd") &&
                        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512vl") && osState;
    // The upper level needs all three extensions; a processor with just one or two of them is
    // expected at kAvx512.
    const bool vbmi = avx512 && __builtin_cpu_supports("avx512vbmi") &&
                      __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512vnni");
    const moxcc::Isa expected = vbmi ? moxcc::Isa::kAvx512Vbmi
                                : avx512 ? moxcc::Isa::kAvx512
                                         : moxcc::Isa::kBase;
    EXPECT_EQ(moxcc::HostIsa(), expected);
}

// AVX-512 kernels need the instructions and the OS's saving of their state.
TEST(HostIsa, NeedsTheOsToSaveTheAvx512State) {
    using moxcc::Isa;
    struct Case { bool avx512, vbmi, osState; Isa expected; };
    // VBMI without AVX-512 stays at kBase even when the OS saves the state, and a missing OS state
    // overrules both processor flags.
    for (const Case c : {Case{false, false, false, Isa::kBase}, {false, true, true, Isa::kBase},
                         {true, false, false, Isa::kBase}, {true, true, false, Isa::kBase},
                         {true, false, true, Isa::kAvx512}, {true, true, true, Isa::kAvx512Vbmi}}) {
        EXPECT_EQ(moxcc::IsaFor(c.avx512, c.vbmi, c.osState), c.expected) << c.avx512 << c.vbmi << c.osState;
    }
}

TEST(HostIsa, PickFollowsTheLevel) {
    using moxcc::Isa;
    // With two candidates the VBMI level falls back to the AVX-512 one; a third candidate is taken
    // at the VBMI level only.
    EXPECT_EQ(moxcc::Pick(Isa::kBase, 1, 2), 1);
    EXPECT_EQ(moxcc::Pick(Isa::kAvx512, 1, 2), 2);
    EXPECT_EQ(moxcc::Pick(Isa::kAvx512Vbmi, 1, 2), 2);
    EXPECT_EQ(moxcc::Pick(Isa::kAvx512, 1, 2, 3), 2);
    EXPECT_EQ(moxcc::Pick(Isa::kAvx512Vbmi, 1, 2, 3), 3);
}

TEST(FakeCoreLibrary, ForcedAnswersAndCounts) {
    // The fake's counters are shared between tests, so they are cleared before the counts below
    // can be exact.
    moxtest::ResetCoreCalls();
    {
        moxtest::ScopedVbmiAnswer yes(true);
        EXPECT_NE(ownGetFeature(0x8000000u), 0);
        // The forced answer covers one feature bit. A question about another bit still gets 0, yet
        // it counts as a call, which makes three below.
        EXPECT_EQ(ownGetFeature(0x1u), 0);
    }
    {
        moxtest::ScopedVbmiAnswer no(false);
        EXPECT_EQ(ownGetFeature(0x8000000u), 0);
    }
    EXPECT_EQ(moxtest::FeatureCalls(), 3);
    {
        // The first argument is the status, the second the size. On failure the caller's variable
        // must keep its 5, which shows that nothing was written.
        moxtest::ScopedCacheAnswer fails(-1, 0);
        int32_t size = 5;
        EXPECT_NE(moxGetMaxCacheSizeB(&size), 0);
        EXPECT_EQ(size, 5);
    }
    {
        moxtest::ScopedCacheAnswer small(0, 1024);
        int32_t size = 5;
        EXPECT_EQ(moxGetMaxCacheSizeB(&size), 0);
        EXPECT_EQ(size, 1024);
    }
    EXPECT_EQ(moxtest::CacheCalls(), 2);
}

}  // namespace
