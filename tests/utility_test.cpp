// The utility routines: fills, processor probes (against the compiler's
// own feature answers and against substituted identification words),
// timestamps, floating-point control words and double classification.
#include <gtest/gtest.h>
#include <cpuid.h>
#include <xmmintrin.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "common/cpuid.h"
#include "copy_region.h"
#include "frame/utility.h"

namespace {

using moxtest::Guard;
using moxtest::kSentinel;
using moxtest::Region;

// ------------------------------------------------------------------ fills

enum class FillKind { kWords16, kBytes, kZero, kZeroString };

// The bytes a fill of `n` elements must leave.
std::vector<uint8_t> Expected(FillKind kind, int32_t n, uint16_t value) {
    std::vector<uint8_t> e;
    // A count of zero or below leaves the vector empty, which matches a fill that writes nothing.
    for (int32_t i = 0; i < n; ++i) {
        switch (kind) {
            case FillKind::kWords16:
                // For this kind n counts words, so the result is 2 * n bytes, low byte first:
                // 0x1234 gives 0x34, 0x12.
                e.push_back(static_cast<uint8_t>(value));
                e.push_back(static_cast<uint8_t>(value >> 8));
                break;
            case FillKind::kBytes: e.push_back(static_cast<uint8_t>(value)); break;
            default: e.push_back(0); break;
        }
    }
    return e;
}

// Gives the four fills one signature. The string-store variant's case returns d itself, so
// comparing the returned pointer tests the other three kinds.
void* RunFill(FillKind kind, uint8_t* d, int32_t n, uint16_t value) {
    switch (kind) {
        case FillKind::kWords16: return moxcc::FillWords16(value, d, n);
        case FillKind::kBytes: return moxcc::FillBytes(static_cast<uint8_t>(value), d, n);
        case FillKind::kZero: return moxcc::ZeroBytes(d, n);
        case FillKind::kZeroString: moxcc::ZeroBytesStringStore(d, n); return d;
    }
    return nullptr;
}

TEST(UtilityFill, ExactBytesEveryKindCountAndAlignment) {
    std::vector<int32_t> counts;
    for (int32_t n = 0; n <= 300; ++n) counts.push_back(n);
    // The larger counts sit just below, on and just above 16384 and 32768. For the word fill the
    // same counts mean twice as many bytes.
    for (int32_t n : {511, 1000, 4096, 16383, 16384, 16385, 32767, 32768, 32769, 40000, 65536 + 17}) counts.push_back(n);
    for (FillKind kind : {FillKind::kWords16, FillKind::kBytes, FillKind::kZero, FillKind::kZeroString}) {
        for (int32_t n : counts) {
            // The value changes with the count, so stale bytes from another size would not match.
            // It is narrowed to 16 bits the same way for the expected bytes and for the fill: with
            // n = 65553 the sum 70213 becomes 4677.
            const std::vector<uint8_t> want = Expected(kind, n, 0x1234 + n);
            // Odd offsets are included on purpose: the word fill must also work where its 16-bit
            // elements are not aligned.
            for (size_t off : {0, 1, 2, 6, 31, 32, 33, 62}) {
                Region r(want.size(), off, Guard::kStart);
                EXPECT_EQ(RunFill(kind, r.data(), n, 0x1234 + n), r.data());
                EXPECT_TRUE(r.Holds(want.data())) << int(kind) << " n " << n << " +" << off;
            }
            Region end(want.size(), 0, Guard::kEnd);  // the last byte against a guard page
            RunFill(kind, end.data(), n, 0xbeef);
            EXPECT_TRUE(end.Holds(Expected(kind, n, 0xbeef).data())) << int(kind) << " n " << n << " at end";
        }
    }
}

TEST(UtilityFill, OddWordsAndEmptyFills) {
    Region odd(6, 1, Guard::kStart);
    moxcc::FillWords16(0xa1b2, odd.data(), 3);
    const uint8_t six[] = {0xb2, 0xa1, 0xb2, 0xa1, 0xb2, 0xa1};
    EXPECT_TRUE(odd.Holds(six));
    // Counts of zero or below must write nothing. INT32_MIN is the hard case for the word fill,
    // since doubling it to a byte count does not fit in 32 bits.
    for (int32_t n : {0, -1, INT32_MIN}) {
        Region r(0, 5, Guard::kStart);
        moxcc::FillBytes(7, r.data(), n);
        moxcc::ZeroBytes(r.data(), n);
        moxcc::ZeroBytesStringStore(r.data(), n);
        moxcc::FillWords16(7, r.data(), n);
        EXPECT_TRUE(r.Holds(nullptr)) << n;
    }
}

// ----------------------------------------------------------------- probes

TEST(UtilityProbe, AgreeWithTheCompilersFeatureAnswers) {
    // Fills in the data that __builtin_cpu_supports reads; running it more than once does no harm.
    __builtin_cpu_init();
    EXPECT_EQ(moxcc::ProbeCpuidPresent(), 1);
    // The builtin promises just a nonzero value for yes, while the probes are held to exactly 1,
    // hence the conversion.
    EXPECT_EQ(moxcc::HasMmx(), __builtin_cpu_supports("mmx") ? 1 : 0);
    EXPECT_EQ(moxcc::HasSse(), __builtin_cpu_supports("sse") ? 1 : 0);
    EXPECT_EQ(moxcc::HasSse2(), __builtin_cpu_supports("sse2") ? 1 : 0);
    EXPECT_EQ(moxcc::HasSse3(), __builtin_cpu_supports("sse3") ? 1 : 0);
    EXPECT_EQ(moxcc::HasSsse3(), __builtin_cpu_supports("ssse3") ? 1 : 0);
    EXPECT_EQ(moxcc::HasSse41(), __builtin_cpu_supports("sse4.1") ? 1 : 0);
    EXPECT_EQ(moxcc::HasSse42(), __builtin_cpu_supports("sse4.2") ? 1 : 0);
    EXPECT_EQ(moxcc::HasAvxEnabled(), __builtin_cpu_supports("avx") ? 1 : 0);
    EXPECT_EQ(moxcc::HasLongMode(), 1);  // this is a 64-bit process
    EXPECT_EQ(moxcc::HasSse2(), 1);      // every x86-64 processor
    // The AVX-512 register state agrees with the library's code-path choice.
    if (moxcc::HostIsa() >= moxcc::Isa::kAvx512) {
        // The implication runs one way: the AVX-512 path needs the register state, but enabled
        // state alone does not prove that the path is chosen.
        EXPECT_EQ(moxcc::HasAvx512StateEnabled(), 1);
    }
    // Bits 5 to 7 of XCR0 (0xe0) cover the mask registers and both parts of the ZMM state, and all
    // three must be set. The operating-system test has to come first, because reading XCR0 faults
    // when OSXSAVE is off.
    EXPECT_EQ(moxcc::HasAvx512StateEnabled(), moxcc::cpu::OsSavesExtendedState() &&
                                                      (moxcc::cpu::ReadXcr0() & 0xe0) == 0xe0
                                                  ? 1
                                                  : 0);
    unsigned a, b, c, d;
    __cpuid(1, a, b, c, d);
    // Leaf 1 reports the timestamp counter in EDX bit 4 and MOVBE in ECX bit 22.
    EXPECT_EQ(moxcc::HasTsc(), int((d >> 4) & 1));
    EXPECT_EQ(moxcc::HasMovbe(), int((c >> 22) & 1));

    __cpuid(0, a, b, c, d);
    char vendor[13] = {};
    // The vendor text is spread over EBX, EDX and ECX in that order. The 13th byte stays zero to
    // end the string for strcmp.
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    EXPECT_EQ(moxcc::IsExpectedVendor(), std::strcmp(vendor, "GenuineIntel") == 0 ? 1 : 0) << vendor;
    EXPECT_GE(moxcc::MaxCoresPerPackage(), 1);
}

// Substituted identification words: each leaf answers from `leaves`, and
// XCR0 reads are counted.
struct FakeCpu {
    // A leaf without an entry reads as four zero registers, so a test fills in just the leaves it
    // needs.
    std::map<uint32_t, moxcc::cpu::CpuidRegs> leaves;
    uint64_t xcr0 = 0;
    int xcr0Reads = 0;
};
// CpuSource holds plain function pointers, which cannot carry state, so the fake functions find
// their data through this global. It must be set before a probe is called with kFake.
FakeCpu* g_fake = nullptr;

// The subleaf is ignored, so a leaf answers the same for each subleaf asked. Using find instead of
// the index operator keeps lookups from adding entries.
moxcc::cpu::CpuidRegs FakeCpuid(uint32_t leaf, uint32_t) {
    auto it = g_fake->leaves.find(leaf);
    return it == g_fake->leaves.end() ? moxcc::cpu::CpuidRegs{} : it->second;
}
uint64_t FakeXcr0() {
    ++g_fake->xcr0Reads;
    return g_fake->xcr0;
}
constexpr moxcc::CpuSource kFake{&FakeCpuid, &FakeXcr0};

// Each test gets a fresh fixture and so an empty cpu_. The global points at it for the length of
// the test and is cleared before the fixture goes away.
class UtilityProbeFake : public ::testing::Test {
protected:
    void SetUp() override { g_fake = &cpu_; }
    void TearDown() override { g_fake = nullptr; }
    FakeCpu cpu_;
};

TEST_F(UtilityProbeFake, LongModeNeedsTheExtendedLeaf) {
    // EDX bit 29 of leaf 0x80000001 is the long-mode flag. It is set from the start, yet the first
    // probe must answer 0 because leaf 0x80000000 says the flag's leaf does not exist.
    cpu_.leaves[0x80000001u] = {0, 0, 0, 1u << 29};
    cpu_.leaves[0x80000000u] = {0x80000000u, 0, 0, 0};
    EXPECT_EQ(moxcc::HasLongMode(kFake), 0);
    cpu_.leaves[0x80000000u].eax = 0x80000001u;
    EXPECT_EQ(moxcc::HasLongMode(kFake), 1);
    // Setting the other 31 bits and clearing bit 29 shows that the probe tests that bit alone.
    cpu_.leaves[0x80000001u].edx = ~(1u << 29);
    EXPECT_EQ(moxcc::HasLongMode(kFake), 0);
}

TEST_F(UtilityProbeFake, HyperThreadingNeedsTwoLogicalProcessors) {
    struct Case {
        uint32_t edx, ebx;
        int32_t want;
    };
    // The answer needs EDX bit 28 and a count of at least 2 in EBX bits 16 to 23. In the last case
    // the bits around that field are set but the field is 0, so the answer is 0.
    for (Case c : {Case{1u << 28, 1u << 16, 0}, {1u << 28, 2u << 16, 1}, {1u << 28, 0xffu << 16, 1},
                   {0, 2u << 16, 0}, {1u << 28, 0xff00ffffu, 0}}) {
        cpu_.leaves[1] = {0, c.ebx, 0, c.edx};
        EXPECT_EQ(moxcc::HasHyperThreading(kFake), c.want) << std::hex << c.edx << " " << c.ebx;
    }
}

TEST_F(UtilityProbeFake, AvxAndAvx512StateNeedTheOsAndXcr0) {
    struct Case {
        uint32_t ecx;
        uint64_t xcr0;
        int32_t avx, avx512;
        int reads;  // XCR0 is only read with OSXSAVE set
    };
    const uint32_t os = 1u << 27, avx = 1u << 28;
    // AVX needs both ECX bits and XCR0 bits 1 and 2; the AVX-512 state needs OSXSAVE and XCR0 bits
    // 5 to 7. So 0xe3, which lacks bit 2, fails the first and passes the second, and 0x65, which
    // lacks bits 1 and 7, fails both.
    for (Case c : {Case{os | avx, 0xe7, 1, 1, 2}, {os | avx, 0x07, 1, 0, 2}, {os | avx, 0xe3, 0, 1, 2},
                   {os | avx, 0x65, 0, 0, 2}, {os, 0xe7, 0, 1, 1}, {avx, 0xe7, 0, 0, 0}, {0, 0xff, 0, 0, 0}}) {
        cpu_.leaves[1] = {0, 0, c.ecx, 0};
        cpu_.xcr0 = c.xcr0;
        // The count covers the two probes together. With OSXSAVE but no AVX bit it is 1, since
        // HasAvxEnabled must give up before reading XCR0.
        cpu_.xcr0Reads = 0;
        EXPECT_EQ(moxcc::HasAvxEnabled(kFake), c.avx) << std::hex << c.ecx << " " << c.xcr0;
        EXPECT_EQ(moxcc::HasAvx512StateEnabled(kFake), c.avx512) << std::hex << c.ecx << " " << c.xcr0;
        EXPECT_EQ(cpu_.xcr0Reads, c.reads);
    }
}

TEST_F(UtilityProbeFake, CoresPerPackageAndVendor) {
    cpu_.leaves[0] = {3, 0, 0, 0};
    // Bits 26 to 31 of EAX hold the core count minus one, so 7 means 8. While leaf 0 reports 3 as
    // the highest leaf, leaf 4 must be left alone and the answer is 1.
    cpu_.leaves[4] = {7u << 26, 0, 0, 0};
    EXPECT_EQ(moxcc::MaxCoresPerPackage(kFake), 1);
    cpu_.leaves[0].eax = 4;
    EXPECT_EQ(moxcc::MaxCoresPerPackage(kFake), 8);
    // The six-bit field is at its maximum, 63 + 1 = 64; the set bits below it must not leak into
    // the result.
    cpu_.leaves[4].eax = 0xffffffffu;
    EXPECT_EQ(moxcc::MaxCoresPerPackage(kFake), 64);

    const auto vendor = [&](const char* text) {
        std::memcpy(&cpu_.leaves[0].ebx, text, 4);
        std::memcpy(&cpu_.leaves[0].edx, text + 4, 4);
        std::memcpy(&cpu_.leaves[0].ecx, text + 8, 4);
        return moxcc::IsExpectedVendor(kFake);
    };
    EXPECT_EQ(vendor("GenuineIntel"), 1);
    EXPECT_EQ(vendor("AuthenticAMD"), 0);
    // A difference in the last character alone is enough to refuse the vendor.
    EXPECT_EQ(vendor("GenuineIntem"), 0);
}

TEST_F(UtilityProbeFake, ProcessorInfoFields) {
    // family 6, model 0xa, stepping 5, type 2, extended model 9, extended family 0x12
    cpu_.leaves[0] = {4, 0, 0, 0};
    cpu_.leaves[1] = {(0x12u << 20) | (9u << 16) | (2u << 12) | (6u << 8) | (0xau << 4) | 5u, 4u << 16,
                      (1u << 0) | (1u << 9) | (1u << 19) | (1u << 20) | (1u << 22) | (1u << 27) | (1u << 28),
                      (1u << 23) | (1u << 25) | (1u << 26) | (1u << 28)};
    cpu_.leaves[2] = {0x00665b5a, 0, 0, 0x00000049};
    cpu_.leaves[4] = {3u << 26, 0, 0, 0};
    cpu_.leaves[0x80000000u] = {0x80000008u, 0, 0, 0};
    cpu_.leaves[0x80000001u] = {0, 0, 0, 1u << 29};
    moxcc::ProcessorInfo info;
    // The 0x77 pattern exposes a field the call leaves alone: field 8, notWritten, still reads
    // 0x77777777 afterwards.
    std::memset(&info, 0x77, sizeof info);
    moxcc::ReadProcessorInfo(&info, kFake);
    // The extended family 0x12 and extended model 9 are reported in fields of their own, 18 and
    // 19. They are not added into family 6 and model 0xa.
    const int32_t want[23] = {6, 0xa, 5, 2, int32_t(cpu_.leaves[1].edx), 0x00665b5a, 0x49, 1, 0x77777777, 1, 1, 1, 1,
                              1, 1, 4, 1, 1, 0x12, 9, 1, 1, 1};
    int32_t got[23];
    // Copying to an array ties the test to the memory layout: the structure must begin with 23
    // consecutive 32-bit fields in exactly this order.
    std::memcpy(got, &info, sizeof got);
    for (int i = 0; i < 23; ++i) EXPECT_EQ(got[i], want[i]) << "field " << i;

    cpu_.leaves[1] = {};  // nothing set: flags read 0
    // The structure is not refilled with the pattern, so the flags reading 0 shows that they are
    // written even when the feature is absent.
    moxcc::ReadProcessorInfo(&info, kFake);
    EXPECT_EQ(info.sse2, 0);
    EXPECT_EQ(info.hyperThreading, 0);
    EXPECT_EQ(info.avx, 0);
    EXPECT_EQ(info.notWritten, 0x77777777);
}

TEST_F(UtilityProbeFake, CacheDescriptorLookup) {
    // The table is a list of key and value pairs that ends at key 0. Just the low byte of a key
    // counts, so 0xff5b matches descriptor 0x5b.
    const uint32_t table[] = {0x2c, 111, 0x49, 222, 0xff5b, 333, 0x0d, 444, 0, 0};
    const uint32_t onlyEnd[] = {0, 0};
    constexpr uint32_t kNone = 0xffffffffu;
    struct Case {
        moxcc::cpu::CpuidRegs leaf2;
        const uint32_t* table;
        uint32_t want;
    };
    // The low byte of EAX is the run count and must be 1. The other bytes are descriptors, except
    // in a register whose bit 31 is set, which is left out whole. In the sixth case this hides
    // 0x2c in EBX, so 0x0d in EAX gives 444 rather than 111.
    const Case cases[] = {
        {{0x00000001, 0, 0, 0x49}, table, 222},            // EDX byte 0x49
        {{0x005b0001, 0, 0, 0x49}, table, 222},            // first pair in table order wins
        {{0x005b0001, 0, 0, 0}, table, 333},               // key 0x5b from the first word's low byte
        {{0x00000002, 0, 0, 0x49}, table, kNone},          // the leaf needs two runs
        {{0x80000d01, 0, 0, 0x80000049}, table, kNone},    // bit 31: no descriptors
        {{0x0d000001, 0x80002c00, 0, 0}, table, 444},      // EBX left out, EAX upper byte 0x0d
        {{0x00000001, 0, 0x2c000000, 0}, table, 111},
        {{0x00000001, 0, 0, 0x49}, onlyEnd, kNone},
        {{0x0001, 0x01020304, 0x05060708, 0x090a0b0c}, table, kNone},  // no key among them
    };
    for (const Case& c : cases) {
        cpu_.leaves[2] = c.leaf2;
        EXPECT_EQ(moxcc::LookupCacheDescriptor(c.table, kFake), c.want) << std::hex << c.leaf2.eax;
    }
    EXPECT_EQ(moxcc::LookupCacheDescriptor(onlyEnd), kNone);  // this processor
}

TEST(UtilityTimestamp, AllReadsAdvance) {
    unsigned a, b, c, d;
    // __get_cpuid returns 0 when the leaf is absent and then leaves d unset, so the test of EDX
    // bit 27 must stand behind the &&.
    const bool hasRdtscp = __get_cpuid(0x80000001u, &a, &b, &c, &d) && ((d >> 27) & 1);
    uint64_t last = moxcc::ReadTimestamp();
    const auto advances = [&last](uint64_t t) {
        // Equal readings pass, since two reads may return the same count. The last value is
        // updated even after a failure, so each read is compared with the one just before it.
        const bool ok = t >= last;
        last = t;
        return ok;
    };
    EXPECT_TRUE(advances(moxcc::ReadTimestamp()));
    EXPECT_TRUE(advances(moxcc::ReadTimestampSerialiseThenRead()));
    EXPECT_TRUE(advances(moxcc::ReadTimestampReadThenSerialise()));
    // The two reads below are tried only where RDTSCP exists; elsewhere the instruction is invalid
    // and would end the process.
    if (!hasRdtscp) GTEST_SKIP() << "no ordered timestamp read";
    EXPECT_TRUE(advances(moxcc::ReadTimestampSerialiseThenOrdered()));
    EXPECT_TRUE(advances(moxcc::ReadTimestampOrderedThenSerialise()));
    EXPECT_GT(last, 0u);
}

// --------------------------------------------------------- floating point

// Every test restores the thread's whole floating-point environment.
class UtilityFp : public ::testing::Test {
protected:
    // On x86-64 the saved environment includes the x87 state as well as MXCSR, so one save covers
    // the tests of both units.
    void SetUp() override { ASSERT_EQ(fegetenv(&saved_), 0); }
    void TearDown() override { fesetenv(&saved_); }
    fenv_t saved_;
};

// 1/3 in the x87's own arithmetic; the last bit shows the rounding mode.
long double X87Third() {
    // Volatile operands force the division to happen at run time; folded by the compiler, it would
    // ignore the rounding mode being tested.
    volatile long double one = 1.0L, three = 3.0L;
    return one / three;
}

TEST_F(UtilityFp, X87ControlBitsTakeEffect) {
    const uint32_t start = moxcc::GetX87Control();
    EXPECT_LE(start, 0xffffu);
    const long double nearest = X87Third();
    // The call returns the word from before the change, and the new bits are its second argument.
    EXPECT_EQ(moxcc::SetX87ControlBits(0xfc00, 0x0c00), start);  // rounding toward zero only
    EXPECT_EQ(moxcc::GetX87Control(), start | 0x0c00);
    // Rounding to nearest takes 1/3 up in the 64-bit significand, so truncation gives a value one
    // last-place unit smaller.
    EXPECT_LT(X87Third(), nearest);
    moxcc::LoadX87Control(start);
    EXPECT_EQ(moxcc::GetX87Control(), start);
    EXPECT_EQ(X87Third(), nearest);

    // Here the value comes first and the mask second, the reverse of SetX87ControlBits.
    moxcc::UpdateX87ControlBits(start & 0x0c00, 0x0c00);  // already so: nothing changes
    EXPECT_EQ(moxcc::GetX87Control(), start);
    moxcc::UpdateX87ControlBits(0x0400, 0x0c00);  // round down
    // The two-bit rounding field is replaced, not merged, and the bits outside the mask stay as
    // they were.
    EXPECT_EQ(moxcc::GetX87Control(), (start & ~0x0c00u) | 0x0400);
}

TEST_F(UtilityFp, PortableControlLayout) {
    moxcc::LoadX87Control(0x037f);  // the usual start: all masked, 64-bit, nearest
    // The six x87 mask bits 0x3f map to 0x1f plus 0x80000, because the denormal mask has a distant
    // place in the portable layout. Full precision and rounding to nearest both map to 0.
    EXPECT_EQ(moxcc::X87ControlToPortable(moxcc::GetX87Control()), 0x8001fu);

    const uint32_t merged = moxcc::SetX87ControlPortable(0x300, 0x300);
    EXPECT_EQ(merged & 0x300, 0x300u);
    // The result is the merged word in portable form, 0x8001f | 0x300, not the previous setting.
    EXPECT_EQ(merged, 0x8031fu);
    EXPECT_EQ((moxcc::GetX87Control() >> 10) & 3, 3u);
    EXPECT_EQ(moxcc::GetX87Control(), 0x0f7fu);  // the bits the layout lacks kept

    moxcc::LoadX87Control(0x007f);  // 24-bit precision
    // The precision codes run in opposite directions: x87 field 0 is portable 0x20000, field 2 is
    // 0x10000 and field 3 is 0.
    EXPECT_EQ(moxcc::X87ControlToPortable(moxcc::GetX87Control()) & moxcc::portable::kPrecisionMask, 0x20000u);
    moxcc::LoadX87Control(0x027f);
    EXPECT_EQ(moxcc::X87ControlToPortable(moxcc::GetX87Control()) & moxcc::portable::kPrecisionMask, 0x10000u);
    EXPECT_EQ(moxcc::SetX87ControlPortable(0x20000, 0x30000) & 0x30000, 0x20000u);
    EXPECT_EQ((moxcc::GetX87Control() >> 8) & 3, 0u);

    // Each mapped x87 bit round-trips through its portable flag.
    struct Map {
        uint32_t x87, portable;
    };
    for (Map m : {Map{0x1, 0x10}, {0x2, 0x80000}, {0x4, 0x8}, {0x8, 0x4}, {0x10, 0x2}, {0x20, 0x1}, {0x400, 0x100},
                  {0x800, 0x200}, {0xc00, 0x300}, {0x1000, 0x40000}, {0x300, 0}, {0x200, 0x10000}, {0x000, 0x20000}}) {
        // A precision field of 0 means 24 bits and would add 0x20000 to the result. Entries
        // without precision bits therefore get 0x300, which maps to 0: 0x2 becomes 0x302 and still
        // yields 0x80000. The entry 0x000 stays as it is, to test the 24-bit code itself.
        const uint32_t withPc = m.x87 & 0x300 ? m.x87 : m.x87 | (m.x87 == 0 ? 0 : 0x300);
        EXPECT_EQ(moxcc::X87ControlToPortable(withPc), m.portable) << std::hex << m.x87;
        EXPECT_EQ(moxcc::PortableToX87Control(m.portable, 0), withPc) << std::hex << m.x87;
    }
}

TEST_F(UtilityFp, X87StatusFlags) {
    moxcc::LoadX87Control(0x037f);
    // Exception flags are sticky, so whatever earlier code left must be cleared before a single
    // flag can be expected.
    moxcc::GetAndClearX87Status();
    EXPECT_EQ(moxcc::GetX87Status() & 0x3f, 0u);
    volatile long double zero = 0.0L;
    volatile long double r = 1.0L / zero;  // division by zero, masked
    (void)r;
    // The mask 0x3f keeps the six exception flags and drops the condition codes and stack position
    // that share the status word.
    EXPECT_EQ(moxcc::GetX87Status() & 0x3f, 0x4u);
    EXPECT_EQ(moxcc::GetX87StatusPortable(), moxcc::portable::kZeroDivide);
    EXPECT_EQ(moxcc::GetAndClearX87StatusPortable(), moxcc::portable::kZeroDivide);
    EXPECT_EQ(moxcc::GetX87Status() & 0x3f, 0u);
    volatile long double big = LDBL_MAX;
    r = big * big;  // overflow and inexact
    // Overflow is 0x8 and inexact 0x20, together 0x28. The call reports the flags it found and
    // then clears them, which the next line confirms.
    EXPECT_EQ(moxcc::GetAndClearX87Status() & 0x3f, 0x28u);
    EXPECT_EQ(moxcc::GetX87StatusPortable(), 0u);
}

TEST_F(UtilityFp, MaskX87ExceptionsAndClearFlags) {
    uint16_t saved = 0, scratch = 0;
    moxcc::LoadX87Control(0x037f);  // all masked: nothing changes
    // A return of 0 means the word was already fully masked. It is still stored in saved, while
    // scratch keeps its old value.
    EXPECT_EQ(moxcc::MaskX87Exceptions(&saved, &scratch), 0);
    EXPECT_EQ(saved, 0x037f);
    EXPECT_EQ(scratch, 0);
    EXPECT_EQ(moxcc::GetX87Control(), 0x037fu);
    volatile long double zero = 0.0L;
    volatile long double r = 1.0L / zero;  // a pending divide-by-zero flag
    (void)r;
    moxcc::LoadX87Control(0x0b7a);  // invalid and divide-by-zero unmasked, rounding down
    // The earlier divide-by-zero flag is now pending and unmasked, so a waiting x87 instruction
    // would raise SIGFPE until the flag is cleared. The new word is 0x0b7a | 0x3f = 0x0b7f, which
    // keeps rounding down.
    EXPECT_EQ(moxcc::MaskX87Exceptions(&saved, &scratch), 1);
    EXPECT_EQ(saved, 0x0b7a);
    EXPECT_EQ(scratch, 0x0b7f);
    EXPECT_EQ(moxcc::GetX87Control(), 0x0b7fu);
    EXPECT_EQ(moxcc::GetX87Status() & 0x3f, 0u);  // cleared before the load
    // With the masks back in place, the same division just sets its flag again instead of
    // trapping.
    r = 1.0L / zero;
    EXPECT_EQ(moxcc::GetX87Status() & 0x3f, 0x4u);
    moxcc::ClearX87ExceptionFlags();
    EXPECT_EQ(moxcc::GetX87Status() & 0x3f, 0u);
    moxcc::LoadX87Control(0x037f);
    // The loaded word carries the sticky flags 0x21 along with the control bits. Their exceptions
    // are masked by 0x1f80, so loading them does not trap.
    moxcc::LoadSseControl(0x1f80 | 0x8000 | 0x21);
    EXPECT_EQ(moxcc::GetSseControl(), 0x9fa1u);
}

TEST_F(UtilityFp, SseControlWord) {
    _mm_setcsr(0x1f80 | 0x6000 | 0x8000 | 0x40 | 0x1);  // toward zero, FTZ, DAZ, a flag
    // The reset hands back the word it replaces, here 0xffc1, with the sticky flag still in it.
    EXPECT_EQ(moxcc::ResetSseControl(), 0xff81u | 0x40);
    // 0x1f80 masks all six exceptions, rounds to nearest, leaves both denormal modes off and has
    // no flags set.
    EXPECT_EQ(_mm_getcsr(), 0x1f80u);
    EXPECT_EQ(moxcc::GetSseControl(), 0x1f80u);
    EXPECT_EQ(moxcc::SetSseControlBits(0xffff6000, 0x6000), 0x1f80u);  // toward zero, nothing else
    EXPECT_EQ(moxcc::GetSseControl(), 0x7f80u);
    volatile float one = 1.0f, three = 3.0f;
    const float truncated = one / three;
    // The reset must come between the two divisions: the first result is stored under truncation,
    // the second is computed under rounding to nearest.
    moxcc::ResetSseControl();
    EXPECT_LT(truncated, one / three);  // nearest rounds 1/3 up
}

TEST_F(UtilityFp, DenormalsAreZeroProbe) {
    const int32_t daz = moxcc::HasDenormalsAreZero();
    // Without the feature, the DAZ bit of MXCSR is reserved, and setting it below would fault.
    if (!daz) GTEST_SKIP() << "processor without denormals-are-zero";
    _mm_setcsr(0x1f80 | 0x40);  // DAZ on: a denormal operand reads as zero
    volatile float tiny = std::numeric_limits<float>::denorm_min();
    volatile float two = 2.0f;
    // Without DAZ the product would be the nonzero denormal 2^-148. Flush-to-zero stays off, so an
    // exact zero can come only from the operand being read as zero.
    EXPECT_EQ(tiny * two, 0.0f);
}

TEST(UtilityFloat, NanAndFiniteClasses) {
    const double inf = std::numeric_limits<double>::infinity();
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    const double snan = std::numeric_limits<double>::signaling_NaN();
    struct Case {
        double x;
        int32_t nan, finite;
    };
    // Infinities belong to neither class. The pattern 0x7ff0000000000001 differs from infinity in
    // its lowest bit alone, so a test that looked at the upper half of the number would miss this
    // NaN.
    for (Case c : {Case{inf, 0, 0}, {-inf, 0, 0}, {qnan, 1, 0}, {-qnan, 1, 0}, {snan, 1, 0},
                   {std::bit_cast<double>(0x7ff0000000000001ull), 1, 0},
                   {std::bit_cast<double>(0xfff8000000000000ull), 1, 0}, {DBL_MAX, 0, 1}, {-DBL_MAX, 0, 1},
                   {std::numeric_limits<double>::denorm_min(), 0, 1}, {DBL_MIN / 2, 0, 1}, {0.0, 0, 1},
                   {-0.0, 0, 1}, {1.5, 0, 1}}) {
        // Failures print the bit pattern, since printed NaNs would not show which case it was.
        EXPECT_EQ(moxcc::IsNan64(c.x), c.nan) << std::bit_cast<uint64_t>(c.x);
        EXPECT_EQ(moxcc::IsFinite64(c.x), c.finite) << std::bit_cast<uint64_t>(c.x);
    }
}

}  // namespace
