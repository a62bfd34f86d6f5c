// The byte, plane and row copies: checks, every path chosen by length,
// geometry, page position and cache answer, exact bytes with nothing written
// outside, and the cache questions asked.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/cpuid.h"
#include "copy_region.h"
#include "frame/copy.h"
#include "frame/copy_kernels.h"
#include "frame/copy_paths.h"
#include "support/fake_vividuv.h"
#include "support/harness.h"

namespace moxcc {
// Readable paths in failure messages.
void PrintTo(BytePath p, std::ostream* os);
// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads must live in the enums'
// own namespace. They are declared ahead of the tests that print these enums, while their bodies
// wait at the end of the file until PathName is defined.
void PrintTo(PlanePath p, std::ostream* os);
}  // namespace moxcc

namespace {

using moxcc::BytePath;
using moxcc::CacheAnswer;
using moxcc::Isa;
using moxcc::PlanePath;
using moxtest::Guard;
using moxtest::FastFill;
using moxtest::kSentinel;
using moxtest::Region;

// The copies have one vector code path (VBMI adds nothing to them).
std::vector<Isa> AllIsas() {
    // The base path needs no host check. The AVX-512 path is added by an ordered comparison, so
    // Isa values must stay sorted by capability: a host that ranks above kAvx512 still adds just
    // this one entry.
    std::vector<Isa> v{Isa::kBase};
    if (moxcc::HostIsa() >= Isa::kAvx512) v.push_back(Isa::kAvx512);
    return v;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a path is added. The return after it serves values that match no enumerator and keeps the
// function from ending without a result.
const char* PathName(BytePath p) {
    switch (p) {
        case BytePath::kCopyBytes: return "CopyBytes";
        case BytePath::kStreaming: return "streaming";
        case BytePath::kStringMove: return "string move";
        case BytePath::kBackward: return "backward";
    }
    return "?";
}
const char* PathName(PlanePath p) {
    switch (p) {
        case PlanePath::kByteCopyLarge: return "ByteCopyLarge";
        case PlanePath::kNarrow: return "CopyPlaneNarrow";
        case PlanePath::kUnaligned: return "CopyPlaneUnaligned";
        case PlanePath::kBackward: return "CopyPlaneBackward";
        case PlanePath::kAligned: return "CopyPlaneAligned";
        case PlanePath::kStreamingAligned: return "CopyPlaneStreamingAligned";
        case PlanePath::kStreaming: return "CopyPlaneStreaming";
    }
    return "?";
}

// The path choosers take addresses as plain integers, which lets the decision tables below use
// invented ones such as 0x1000. This turns a real pointer into the same form.
uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The vector movers are the ones this processor gets, when it can run them.
TEST(CopyKernels, HostGetsTheVectorMovers) {
    // The tables are compared by address, so the test pins which table is handed out, not what its
    // entries do.
    EXPECT_EQ(&moxcc::CopyKernelsFor(Isa::kBase), &moxcc::base::kCopyKernels);
    const moxcc::CopyKernels* host = &moxcc::CopyKernelsFor(moxcc::HostIsa());
    // The processor's features are queried directly here, so the table chosen through HostIsa is
    // checked against a separate answer.
    if (moxcc::cpu::HasAvx512Base()) {
        EXPECT_EQ(host, &moxcc::avx512::kCopyKernels);
    } else {
        EXPECT_EQ(host, &moxcc::base::kCopyKernels);
    }
}

// ------------------------------------------------------------ byte copy

TEST(CopyByte, ChecksInOrderAndWriteNothing) {
    Region src(64, 0, Guard::kStart), dst(64, 0, Guard::kStart);
    // Holds compares the inside of the region with this and the margins with the sentinel, so a
    // single stored byte anywhere in the buffer makes the check fail.
    const std::vector<uint8_t> untouched(64, kSentinel);
    struct Case {
        bool nullSrc, nullDst;
        int32_t len;
        Status want;
    };
    // The mixed cases fix the order of the checks: a null pointer with length 0 or -1 must report
    // the pointer, so the length is looked at only once both pointers are present. The first
    // element names Case so that the type of the braced list can be deduced.
    for (Case c : {Case{true, false, 16, StatusNullPointer}, {false, true, 16, StatusNullPointer},
                   {true, true, 16, StatusNullPointer}, {true, false, 0, StatusNullPointer},
                   {false, true, -1, StatusNullPointer}, {false, false, 0, StatusBadSize},
                   {false, false, -1, StatusBadSize}, {false, false, INT32_MIN, StatusBadSize}}) {
        // The call counter carries over between calls, so it is cleared for each case; otherwise
        // the zero expected below could be spoilt by earlier copies.
        moxtest::ResetCoreCalls();
        EXPECT_EQ(moxcc::ByteCopy(c.nullSrc ? nullptr : src.data(), c.nullDst ? nullptr : dst.data(), c.len),
                  c.want)
            << c.nullSrc << c.nullDst << " len " << c.len;
        EXPECT_TRUE(dst.Holds(untouched.data()));
        EXPECT_EQ(moxtest::CacheCalls(), 0);
    }
}

// A block copied onto itself is left alone: not a byte is stored (the pages
// are read-only) and no cache question is asked.
TEST(CopyByte, OntoItselfIsANoOp) {
    // The mapping must be at least as long as the longest copy below, 0x400001 bytes.
    const size_t size = 0x500000;
    // With PROT_READ alone, any store, even of the value already there, faults and ends the test
    // program, which a comparison of bytes could not detect.
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* p = static_cast<uint8_t*>(map);
    moxtest::ResetCoreCalls();
    // The lengths reach the different size classes: 1 and 4096 are in the CopyBytes range, 32768
    // is the first length beyond it, and 0x400001 is the first that would ask for the cache size.
    // The shortcut for equal pointers has to come before all of them.
    for (int32_t len : {1, 4096, 32768, 0x400001}) EXPECT_EQ(moxcc::ByteCopy(p, p, len), StatusOk) << len;
    EXPECT_EQ(moxtest::CacheCalls(), 0);
    EXPECT_EQ(moxcc::ByteCopy(p, p, 0), StatusBadSize);  // the checks still come first
    munmap(map, size);
}

// Copies len bytes from srcOff to dstOff past page starts (or both ends
// against guard pages) and checks the destination and its surroundings.
void ExpectByteCopy(Isa isa, int32_t len, size_t srcOff, size_t dstOff, Guard guard) {
    // With Guard::kEnd the Region constructor ignores the page offset, because the end of the
    // region is then what gets placed. srcOff and dstOff matter only for the start-guarded form.
    Region src(len, srcOff, guard), dst(len, dstOff, guard);
    src.Scramble(len * 7 + srcOff * 3 + dstOff);
    // A fatal assertion in a helper returns from the helper alone, so the calling loops go on with
    // their next case.
    ASSERT_EQ(moxcc::ByteCopy(src.data(), dst.data(), len, isa), StatusOk);
    EXPECT_TRUE(dst.Holds(src.data())) << moxtest::IsaName(isa) << " len " << len << " src +" << srcOff
                                       << " dst +" << dstOff << (guard == Guard::kEnd ? " end-guarded" : "");
}

// Lengths up to 32767 take CopyBytes. From 32768 on, the offsets decide: {0, 1} and {32, 64} put
// the destination 1 and 32 bytes after the source in its page and go backward, while {1, 0} and
// {63, 33} put it before the source and take the string move.
TEST(CopyByte, LengthsAndAlignmentsExact) {
    const moxtest::ScopedCacheAnswer cache(0, 32 << 20);
    const int32_t lengths[] = {1,   2,   7,    15,   31,   32,   63,    64,    65,    127,   128,   129,  224,
                               225, 255, 256,  257,  287,  288,  511,   1000,  4095,  16383, 16384, 16385,
                               16447, 20000, 32767, 32768, 32769, 40000};
    const size_t offsets[][2] = {{0, 0}, {0, 1}, {1, 0}, {16, 0}, {16, 3}, {32, 64}, {3, 17}, {8, 40}, {63, 33}};
    for (Isa isa : AllIsas()) {
        for (int32_t len : lengths) {
            for (auto [s, d] : offsets) ExpectByteCopy(isa, len, s, d, Guard::kStart);
            // Here the end of each buffer lies against an inaccessible page, so a vector load or
            // store that runs even one byte past the length faults instead of going unnoticed.
            ExpectByteCopy(isa, len, 0, 0, Guard::kEnd);
        }
    }
}

// Long copies without streaming: the string move for each element width
// (source and destination alike modulo 8, 4, 2 or not), the backward copy
// when the destination lies 0..159 bytes after the source in its page.
TEST(CopyByte, StringMoveAndBackwardExact) {
    const moxtest::ScopedCacheAnswer cache(0, 32 << 20);
    struct Case {
        size_t srcOff, dstOff;
        BytePath path;
    };
    // The distance is the destination's page offset minus the source's. {5, 164} gives 159, the
    // last backward value, and {0, 160} the first string move. Among the string moves, {0, 168}
    // agrees modulo 8, {1, 165} differs by 164 and agrees modulo 4, {3, 173} differs by 170 and
    // agrees modulo 2, and {7, 400} differs by 393, so it agrees in none of them.
    const Case cases[] = {{0, 160, BytePath::kStringMove}, {0, 168, BytePath::kStringMove},
                          {1, 165, BytePath::kStringMove}, {3, 173, BytePath::kStringMove},
                          {7, 400, BytePath::kStringMove}, {100, 0, BytePath::kStringMove},
                          {101, 2, BytePath::kStringMove}, {0, 100, BytePath::kBackward},
                          {0, 0, BytePath::kBackward},     {5, 164, BytePath::kBackward},
                          {17, 80, BytePath::kBackward},   {40, 63, BytePath::kBackward}};
    for (Isa isa : AllIsas()) {
        for (int32_t len : {32768, 32769, 32831, 40000, 65536 + 13}) {
            for (const Case& c : cases) {
                // One byte is enough for the probes: the choice depends on the position within the
                // page, and a Region built with the same offset has the same position whatever its
                // length.
                Region probeSrc(1, c.srcOff, Guard::kStart), probeDst(1, c.dstOff, Guard::kStart);
                // The answer {0, 0} would select streaming if it were used, so getting the
                // expected path also shows that these lengths do not depend on the cache size.
                EXPECT_EQ(moxcc::ChooseBytePath(len, Addr(probeSrc.data()), Addr(probeDst.data()),
                                                [] { return CacheAnswer{0, 0}; }),
                          c.path);
                ExpectByteCopy(isa, len, c.srcOff, c.dstOff, Guard::kStart);
            }
            ExpectByteCopy(isa, len, 0, 0, Guard::kEnd);
        }
    }
}

// The streaming path: dst brought to a 64-byte boundary, streamed blocks, a
// ragged end. One cache question per call.
TEST(CopyByte, StreamingExactAndAsksOncePerCall) {
    // Status 0 with size 0 always favours streaming, since half of 0 is not above any length.
    const moxtest::ScopedCacheAnswer cache(0, 0);
    for (Isa isa : AllIsas()) {
        for (int32_t len : {0x400001, 0x400000 + 127}) {
            // The destination offsets vary the bytes to be copied before the first 64-byte
            // boundary: none at offset 0, 47 at offset 17 and 63 at offset 1, the longest possible
            // lead-in.
            for (auto [s, d] : {std::pair<size_t, size_t>{0, 0}, {5, 17}, {64, 1}}) {
                moxtest::ResetCoreCalls();
                ExpectByteCopy(isa, len, s, d, Guard::kStart);
                EXPECT_EQ(moxtest::CacheCalls(), 1);
            }
        }
    }
}

// The stream decision at its edges: length 0x400001 streams while the cache
// size halved is at most the length, never when the query fails; 0x400000
// never asks.
TEST(CopyByte, CacheAnswerDecidesStreaming) {
    const int32_t len = 0x400001;
    Region src(len, 0, Guard::kStart), dst(len, 200, Guard::kStart);  // string move when not streaming
    src.Scramble(9);
    struct Case {
        int32_t status, size;
        bool streams;
    };
    // The size is halved as an integer, so 2 * len + 1 still gives len and streams, while 2 * len
    // + 2 gives len + 1 and does not. The comparison is signed: -8 becomes -4, which is below the
    // length. A nonzero status of either sign rules streaming out even though the size 0 beside it
    // would allow it.
    for (Case c : {Case{0, 0, true}, {0, 2 * len, true}, {0, 2 * len + 1, true}, {0, 2 * len + 2, false},
                   {0, INT32_MAX, false}, {0, -8, true}, {1, 0, false}, {-1, 0, false}}) {
        // The answer is scoped to one pass of the loop, and it serves both the direct call of the
        // chooser and the copy itself, so the two must reach the same decision.
        const moxtest::ScopedCacheAnswer cache(c.status, c.size);
        moxtest::ResetCoreCalls();
        const BytePath want = c.streams ? BytePath::kStreaming : BytePath::kStringMove;
        EXPECT_EQ(moxcc::ChooseBytePath(len, Addr(src.data()), Addr(dst.data()), moxcc::AskMaxCacheSize), want)
            << c.status << " " << c.size;
        // The destination is reused by every case, so it is cleared first; otherwise the bytes of
        // the previous copy would satisfy the comparison even if this copy stored nothing.
        std::memset(dst.data(), 0, len);
        EXPECT_EQ(moxcc::ByteCopy(src.data(), dst.data(), len), StatusOk);
        EXPECT_EQ(0, std::memcmp(src.data(), dst.data(), len));
        EXPECT_EQ(moxtest::CacheCalls(), 2);  // once for the decision above, once in the copy
    }
    // This answer would permit streaming, so the zero count below is due to the length 0x400000
    // alone.
    const moxtest::ScopedCacheAnswer cache(0, 0);
    moxtest::ResetCoreCalls();
    EXPECT_EQ(moxcc::ByteCopy(src.data(), dst.data(), len - 1), StatusOk);
    EXPECT_EQ(moxtest::CacheCalls(), 0);
    EXPECT_EQ(0, std::memcmp(src.data(), dst.data(), len - 1));
}

// A cache answer for the path decisions that counts how often it is asked.
struct CountingCache {
    CacheAnswer answer;
    // The count is held through a pointer, so copies of this object made while passing it around
    // still add to the same counter, and the const call operator may change it.
    int* asked;
    CacheAnswer operator()() const {
        ++*asked;
        return answer;
    }
};

TEST(CopyByte, PathDecisions) {
    int asked = 0;
    struct Case {
        int32_t len;
        // These addresses are only numbers for the chooser and are never dereferenced, so
        // overlapping or unmapped values are fine.
        uintptr_t src, dst;
        int32_t cacheStatus, cacheSize;
        BytePath want;
        int asks;
    };
    // The page offsets are subtracted without wrapping round the page. For 0x1fff and 0x309e the
    // plain difference is 0x109f, which reduced modulo 4096 would be 159 and call for a backward
    // copy, but the offsets 0xfff and 0x9e give a negative distance, hence the string move. The
    // rows with sizes 0x800003 and 0x800004 sit on both sides of the halving edge for length
    // 0x400001.
    const Case cases[] = {
        {1, 0, 0, 0, 0, BytePath::kCopyBytes, 0},
        {32767, 0x1000, 0x2064, 0, 0, BytePath::kCopyBytes, 0},
        {32768, 0x1000, 0x2064, 0, 0, BytePath::kBackward, 0},       // 100 bytes after
        {32768, 0x1000, 0x20a0, 0, 0, BytePath::kStringMove, 0},     // 160 bytes after
        {32768, 0x109f, 0x2000, 0, 0, BytePath::kStringMove, 0},     // before: huge distance
        {32768, 0x1fff, 0x309e, 0, 0, BytePath::kStringMove, 0},     // wraps within the page
        {0x400000, 0x1000, 0x20a0, 0, 0, BytePath::kStringMove, 0},  // no question yet
        {0x400001, 0x1000, 0x20a0, 0, 0, BytePath::kStreaming, 1},
        {0x400001, 0x1000, 0x1010, 0, 0x800003, BytePath::kStreaming, 1},
        {0x400001, 0x1000, 0x1010, 0, 0x800004, BytePath::kBackward, 1},
        {0x400001, 0x1000, 0x1010, 3, 0, BytePath::kBackward, 1},
        {INT32_MAX, 0x1000, 0x1010, 0, INT32_MAX, BytePath::kStreaming, 1},
    };
    for (const Case& c : cases) {
        asked = 0;
        EXPECT_EQ(moxcc::ChooseBytePath(c.len, c.src, c.dst, CountingCache{{c.cacheStatus, c.cacheSize}, &asked}),
                  c.want)
            << "len " << c.len << " src " << c.src << " dst " << c.dst;
        // Checking the number of questions catches a chooser that reaches the right path but
        // queries the cache for lengths that do not need it.
        EXPECT_EQ(asked, c.asks) << "len " << c.len;
    }
}

// The movers one by one, every code path against the bytes of the source.
TEST(CopyByte, MoversExact) {
    for (Isa isa : AllIsas()) {
        // The movers are taken straight from the table, bypassing the checks and path choice of
        // ByteCopy, so the test itself has to supply arguments they accept.
        const moxcc::CopyKernels& k = moxcc::CopyKernelsFor(isa);
        for (int32_t n : {64, 128, 192, 4096 + 64}) {
            for (size_t s : {0, 1, 32}) {
                // Each length is a whole number of 64-byte blocks. The streaming mover gets a
                // destination 32 bytes past a page start, the backward mover one at a 64-byte
                // boundary, and only the source is moved off alignment.
                Region src(n, s, Guard::kStart), dst(n, 32, Guard::kStart), dst64(n, 64, Guard::kStart);
                src.Scramble(n + s);
                k.copyBytesStreaming(src.data(), dst.data(), n);
                EXPECT_TRUE(dst.Holds(src.data())) << "streaming " << moxtest::IsaName(isa) << " " << n;
                k.copyBytesBackward(src.data(), dst64.data(), n);
                EXPECT_TRUE(dst64.Holds(src.data())) << "backward " << moxtest::IsaName(isa) << " " << n;
            }
        }
    }
    // The string move takes no code path argument, so it is tested once, outside the loop over the
    // paths.
    for (int32_t n : {8, 9, 15, 16, 17, 100, 1000, 32768}) {
        // {0, 8} and {1, 9} agree modulo 8, the second from odd addresses; {2, 6} agrees only
        // modulo 4; the other pairs differ by an odd number and leave no common alignment wider
        // than a byte.
        for (auto [s, d] : {std::pair<size_t, size_t>{0, 8}, {1, 9}, {2, 6}, {1, 2}, {3, 8}, {7, 0}}) {
            Region src(n, s, Guard::kStart), dst(n, d, Guard::kStart);
            src.Scramble(n * 3 + d);
            moxcc::CopyBytesStringMove(src.data(), dst.data(), n);
            EXPECT_TRUE(dst.Holds(src.data())) << "string move " << n << " +" << s << " +" << d;
        }
    }
}

// ----------------------------------------------------------- plane copy

struct PlanePair {
    moxtest::Plane src, dst;
    // Both planes get the same shape, so they share step, offset and guard side. Tests that need
    // different offsets for source and destination build their planes separately.
    explicit PlanePair(const moxtest::PlaneShape& shape, uint32_t rngSeed = 1) : src(shape), dst(shape) {
        moxtest::Random rng(rngSeed);
        src.FillRandom(rng);
        dst.Fill(kSentinel);
    }
    Status Copy(Isa isa = moxcc::HostIsa()) {
        const auto& s = src.shape();
        return moxcc::PlaneCopy(src.row0(), src.step(), dst.row0(), dst.step(),
                                RoiSize{static_cast<int32_t>(s.rowBytes), s.rows}, isa);
    }
    // The same planes in the form the row routines take, for tests that call a routine without
    // going through PlaneCopy.
    moxcc::PlaneArgs Args() const {
        return {src.row0(), src.step(), dst.row0(), dst.step(), static_cast<int32_t>(src.shape().rowBytes),
                src.shape().rows};
    }
    moxcc::PlaneGeometry Geometry() const {
        return {Addr(src.row0()), src.step(), Addr(dst.row0()), dst.step(),
                static_cast<int32_t>(src.shape().rowBytes), src.shape().rows};
    }
    // Every row copied, every gap byte still a sentinel.
    ::testing::AssertionResult Exact() const {
        const auto& s = src.shape();
        for (int y = 0; y < s.rows; ++y) {
            // The rows are compared byte by byte rather than with memcmp so that a failure can
            // name the row, the column and both values.
            for (int64_t x = 0; x < s.rowBytes; ++x) {
                if (dst.Row(y)[x] != src.Row(y)[x]) {
                    return ::testing::AssertionFailure() << "row " << y << " byte " << x << ": "
                                                         << int(dst.Row(y)[x]) << " vs " << int(src.Row(y)[x]);
                }
            }
        }
        return dst.GapsUnchanged(std::vector<uint8_t>(dst.buffer().size(), kSentinel));
    }
};

TEST(CopyPlane, ChecksInOrderAndWriteNothing) {
    PlanePair pp({16, 4, 3});
    // One snapshot serves all cases, since none of the rejected calls may change the destination.
    const auto before = pp.dst.Snapshot();
    struct Case {
        bool nullSrc, nullDst;
        int32_t w, h;
        Status want;
    };
    // As in the byte copy, pointers are judged before sizes: a null source with width 0 gives the
    // pointer status. Zero and negative values are tried for both width and height.
    for (Case c : {Case{true, false, 16, 4, StatusNullPointer}, {false, true, 16, 4, StatusNullPointer},
                   {true, false, 0, 4, StatusNullPointer}, {false, true, 16, -1, StatusNullPointer},
                   {false, false, 0, 4, StatusBadSize}, {false, false, 16, 0, StatusBadSize},
                   {false, false, -5, 4, StatusBadSize}, {false, false, 16, INT32_MIN, StatusBadSize}}) {
        moxtest::ResetCoreCalls();
        EXPECT_EQ(moxcc::PlaneCopy(c.nullSrc ? nullptr : pp.src.row0(), pp.src.step(),
                                   c.nullDst ? nullptr : pp.dst.row0(), pp.dst.step(), RoiSize{c.w, c.h}),
                  c.want)
            << c.w << "x" << c.h;
        EXPECT_TRUE(pp.dst.Unchanged(before));
        EXPECT_EQ(moxtest::CacheCalls(), 0);
    }
}

// Small planes of every width class, pads, step signs, guard sides and
// offsets: narrow rows, contiguous blocks and the aligned/unaligned routines.
TEST(CopyPlane, SweepExact) {
    for (Isa isa : AllIsas()) {
        for (const moxtest::SweepCase& c : moxtest::Sweep()) {
            // The seed depends on the size, so differently sized planes generally carry different
            // contents, and a failing case can be repeated with the same bytes.
            PlanePair pp({c.width, c.height, c.pad, c.negative, c.guard, c.offset}, c.width * 31 + c.height);
            ASSERT_EQ(pp.Copy(isa), StatusOk);
            EXPECT_TRUE(pp.Exact()) << c.Name() << " " << moxtest::IsaName(isa);
        }
    }
}

// The non-streaming routines by geometry: contiguous, narrow, unaligned,
// bottom-up (dst 0..159 bytes after src in the page, equal steps) and aligned.
TEST(CopyPlane, RoutineByGeometryExact) {
    struct Case {
        int64_t w;
        int rows, pad;
        bool negative;
        size_t srcOff, dstOff;
        PlanePath path;
    };
    // The step is the width plus the pad. {511, pad 1} has a step of 512 but stays narrow because
    // the width is below 512; {520, pad 24} has a step of 544, a multiple of 32, and is unaligned
    // through its width alone. {1000, pad 0, negative} has no gaps, yet its rows run downwards in
    // memory, so it may not be treated as one contiguous block.
    const Case cases[] = {
        {100, 7, 0, false, 0, 3, PlanePath::kByteCopyLarge},  // 700 bytes back to back
        {4096, 9, 0, false, 5, 0, PlanePath::kByteCopyLarge}, // above 32767 bytes
        {1, 9, 0, false, 0, 0, PlanePath::kByteCopyLarge},
        {511, 4, 1, false, 0, 0, PlanePath::kNarrow},
        {512, 3, 32, false, 0, 64, PlanePath::kBackward},
        {544, 3, 32, false, 0, 64, PlanePath::kBackward},   // odd multiple of 32
        {512, 3, 32, true, 32, 191, PlanePath::kUnaligned}, // dst not 32-aligned
        {512, 3, 32, false, 0, 0, PlanePath::kBackward},    // same page offset: 0 bytes after
        {512, 3, 32, false, 0, 128, PlanePath::kBackward},
        {512, 3, 32, false, 0, 160, PlanePath::kAligned},
        {544, 3, 32, true, 32, 224, PlanePath::kAligned},
        {512, 3, 32, false, 64, 0, PlanePath::kAligned},    // dst before src in the page
        {512, 3, 33, false, 0, 64, PlanePath::kUnaligned},  // step not a multiple of 32
        {520, 3, 24, false, 0, 64, PlanePath::kUnaligned},  // width not a multiple of 32
        {600, 4, 7, false, 1, 13, PlanePath::kUnaligned},
        {1000, 2, 0, true, 0, 3, PlanePath::kUnaligned},
        {513, 2, 0, false, 0, 0, PlanePath::kByteCopyLarge},
    };
    for (Isa isa : AllIsas()) {
        for (const Case& c : cases) {
            moxtest::PlaneShape s{c.w, c.rows, c.pad, c.negative, Guard::kStart, c.srcOff};
            moxtest::PlaneShape d = s;
            d.offset = c.dstOff;
            moxtest::Plane src(s), dst(d);
            moxtest::Random rng(c.w);
            src.FillRandom(rng);
            dst.Fill(kSentinel);
            const moxcc::PlaneGeometry g{Addr(src.row0()), src.step(), Addr(dst.row0()), dst.step(),
                                         static_cast<int32_t>(c.w), c.rows};
            // These planes are far below the question threshold, so the answer {0, 0}, which would
            // mean streaming, must not influence the result.
            EXPECT_EQ(moxcc::ChoosePlanePath(g, [] { return CacheAnswer{0, 0}; }), c.path)
                << c.w << " +" << c.srcOff << " +" << c.dstOff;
            moxtest::ResetCoreCalls();
            ASSERT_EQ(moxcc::PlaneCopy(src.row0(), src.step(), dst.row0(), dst.step(),
                                       RoiSize{static_cast<int32_t>(c.w), c.rows}, isa),
                      StatusOk);
            EXPECT_EQ(moxtest::CacheCalls(), 0);
            for (int y = 0; y < c.rows; ++y) {
                ASSERT_EQ(0, std::memcmp(src.Row(y), dst.Row(y), c.w)) << "row " << y << " w " << c.w;
            }
            EXPECT_TRUE(dst.GapsUnchanged(std::vector<uint8_t>(dst.buffer().size(), kSentinel)));
        }
    }
}

// Large planes: one cache question, streaming by the answer, aligned or not.
TEST(CopyPlane, LargePlanesStreamByCacheAnswer) {
    struct Case {
        int64_t w;
        int rows, pad;
        size_t dstOff;
        int32_t status, size;
        PlanePath path;
    };
    const int area = 2048 * 1537;  // 0x300800: past the question threshold
    // Half of 2 * area + 1 is still the area and streams; 2 * area + 2 is one too many. The
    // aligned streaming routine wants the destination and the step on multiples of 64 but the
    // width only on 32: width 2080 is 65 * 32, while its step of 2112 is 33 * 64. A pad of 32 on
    // width 2048 gives a step of 2080, which fails that test.
    const Case cases[] = {
        {2048, 1537, 64, 0, 0, 0, PlanePath::kStreamingAligned},
        {2048, 1537, 64, 0, 0, 2 * area + 1, PlanePath::kStreamingAligned},
        {2048, 1537, 64, 0, 0, 2 * area + 2, PlanePath::kAligned},
        {2048, 1537, 64, 0, 5, 0, PlanePath::kAligned},
        {2048, 1537, 64, 32, 0, 0, PlanePath::kStreaming},       // dst only 32-aligned
        {2048, 1537, 32, 0, 0, 0, PlanePath::kStreaming},        // step only a multiple of 32
        {2047, 1537, 9, 7, 0, 0, PlanePath::kStreaming},
        {2047, 1537, 9, 7, -1, 0, PlanePath::kUnaligned},
        {2080, 1537, 32, 0, 0, 0, PlanePath::kStreamingAligned}, // odd multiple of 32
    };
    for (Isa isa : AllIsas()) {
        for (const Case& c : cases) {
            // The source sits at page offset 256, above every destination offset in the table, so
            // the destination never lies 0..159 bytes after it. That is why the cases that do not
            // stream expect the aligned routine and not the backward one.
            moxtest::PlaneShape s{c.w, c.rows, static_cast<int>(c.pad), false, Guard::kStart, 256};
            moxtest::PlaneShape d = s;
            d.offset = c.dstOff;
            moxtest::Plane src(s), dst(d);
            // The whole source buffer is filled, gaps included, so gap bytes carried over into the
            // destination would show against its sentinels.
            FastFill(src.buffer().data(), src.buffer().size(), c.w + c.dstOff);
            dst.Fill(kSentinel);
            const moxtest::ScopedCacheAnswer cache(c.status, c.size);
            const moxcc::PlaneGeometry g{Addr(src.row0()), src.step(), Addr(dst.row0()), dst.step(),
                                         static_cast<int32_t>(c.w), c.rows};
            EXPECT_EQ(moxcc::ChoosePlanePath(g, moxcc::AskMaxCacheSize), c.path) << c.w << " " << c.size;
            // The direct call of the chooser above has already asked once, so the counter is
            // cleared to leave only the question of the copy itself.
            moxtest::ResetCoreCalls();
            ASSERT_EQ(moxcc::PlaneCopy(src.row0(), src.step(), dst.row0(), dst.step(),
                                       RoiSize{static_cast<int32_t>(c.w), c.rows}, isa),
                      StatusOk);
            EXPECT_EQ(moxtest::CacheCalls(), 1);
            for (int y = 0; y < c.rows; ++y) ASSERT_EQ(0, std::memcmp(src.Row(y), dst.Row(y), c.w)) << y;
            EXPECT_TRUE(dst.GapsUnchanged(std::vector<uint8_t>(dst.buffer().size(), kSentinel)));
        }
    }
    // Below the threshold, or back to back, the plane copy itself asks nothing.
    PlanePair below({1024, 3072, 1});  // 0x300000 bytes
    moxtest::ResetCoreCalls();
    EXPECT_EQ(below.Copy(), StatusOk);
    EXPECT_EQ(moxtest::CacheCalls(), 0);
    EXPECT_TRUE(below.Exact());
    // Its size is above both thresholds, the 0x300000 bytes of the plane copy and the 0x400000 of
    // the byte copy, so a count of exactly one shows that the plane copy hands it on before asking
    // for itself.
    PlanePair contiguous({4096, 1025, 0});  // 0x401000 bytes: the byte copy asks once
    moxtest::ResetCoreCalls();
    const moxtest::ScopedCacheAnswer streams(0, 0);
    EXPECT_EQ(contiguous.Copy(), StatusOk);
    EXPECT_EQ(moxtest::CacheCalls(), 1);
    EXPECT_TRUE(contiguous.Exact());
}

TEST(CopyPlane, PathDecisions) {
    int asked = 0;
    using G = moxcc::PlaneGeometry;
    struct Case {
        // The geometry lists source address, source step, destination address, destination step,
        // width and height.
        G g;
        int32_t status, size;
        PlanePath want;
        int asks;
    };
    // Rows back to back are recognised first, before any question. Above 0x7fffffff bytes that no
    // longer applies: 4096 * 524288 is 0x80000000, more than the int32_t length of a byte copy can
    // hold. In those rows the status is 1, which would refuse streaming if asked, so the size
    // alone decides. The minimum width is 64 for aligned streaming and 127 otherwise: 126 goes
    // narrow, and so does width 96 when a step of 127 spoils the alignment.
    const Case cases[] = {
        {{0x1000, 100, 0x2000, 100, 100, 1000}, 0, 0, PlanePath::kByteCopyLarge, 0},
        {{0x1000, -100, 0x2000, -100, 100, 1000}, 0, 0, PlanePath::kNarrow, 0},
        {{0x1000, 4096, 0x2000, 4096, 4096, 1000}, 0, 0, PlanePath::kByteCopyLarge, 0},  // asks inside
        {{0x1000, 600, 0x2000, 512, 511, 100000}, 0, 0, PlanePath::kNarrow, 0},
        {{0x1000, 600, 0x2000, 600, 512, 6144}, 0, 0, PlanePath::kUnaligned, 0},  // 0x300000: no question
        {{0x1000, 608, 0x2000, 608, 512, 6145}, 0, 0, PlanePath::kStreaming, 1},  // 0x300200
        {{0x1000, 640, 0x2040, 640, 512, 6145}, 0, 0, PlanePath::kStreamingAligned, 1},
        {{0x1000, 640, 0x2040, 640, 512, 6145}, 0, 0x600400, PlanePath::kStreamingAligned, 1},
        {{0x1000, 640, 0x2040, 640, 512, 6145}, 0, 0x600402, PlanePath::kBackward, 1},
        {{0x1000, 640, 0x20a0, 640, 512, 6145}, 2, 0, PlanePath::kAligned, 1},
        {{0x1000, 640, 0x20a0, 608, 512, 6145}, 2, 0, PlanePath::kAligned, 1},  // steps differ
        {{0x1000, 640, 0x2060, 608, 512, 6145}, 2, 0, PlanePath::kAligned, 1},
        {{0x1000, 640, 0x2060, 640, 512, 6145}, 2, 0, PlanePath::kBackward, 1},
        // Above 0x7fffffff bytes: streaming without a question, whatever the
        // width; rows too narrow for the streaming routines go row by row.
        {{0x1000, 4096, 0x2000, 4096, 4096, 524288}, 1, 0, PlanePath::kStreamingAligned, 0},
        {{0x1000, 4096, 0x2001, 4096, 4096, 524288}, 1, 0, PlanePath::kStreaming, 0},
        {{0x1000, 2, 0x2000, 2, 2, 0x40000000}, 1, 0, PlanePath::kNarrow, 0},
        {{0x1000, 128, 0x2000, 128, 64, 0x2000000}, 1, 0, PlanePath::kStreamingAligned, 0},
        {{0x1000, 128, 0x2000, 128, 32, 0x4000000}, 1, 0, PlanePath::kNarrow, 0},
        {{0x1000, 128, 0x2001, 128, 126, 0x1200000}, 1, 0, PlanePath::kNarrow, 0},
        {{0x1000, 128, 0x2001, 128, 127, 0x1200000}, 1, 0, PlanePath::kStreaming, 0},
        {{0x1000, 128, 0x2000, 127, 96, 0x2000000}, 1, 0, PlanePath::kNarrow, 0},
        {{0x1000, 127, 0x2000, 127, 127, 0x1200000}, 1, 0, PlanePath::kStreaming, 0},
    };
    for (const Case& c : cases) {
        asked = 0;
        EXPECT_EQ(moxcc::ChoosePlanePath(c.g, CountingCache{{c.status, c.size}, &asked}), c.want)
            << c.g.w << "x" << c.g.h << " dst " << std::hex << c.g.dst;
        EXPECT_EQ(asked, c.asks) << c.g.w << "x" << c.g.h;
    }
}

// Real planes of more than 0x7fffffff bytes, cheaply: both steps 0, so every
// row reads and rewrites the same bytes. Narrow rows (here narrower than the
// distance to the destination's next 64-byte boundary) must still write
// exactly their bytes. Too slow under the sanitizers.
TEST(CopyPlane, HugePlanesOfRepeatedRows) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "billions of bytes are too slow under the sanitizers";
#else
    struct Case {
        int32_t w, h;
        size_t dstOff;
        PlanePath path;
    };
    // Width 60 at offset 1 has 63 bytes to go to the next 64-byte boundary, so a routine that
    // first copies up to the boundary would overrun the row. 60 * 0x2222223 is 2147483700, just
    // above 0x7fffffff.
    for (Case c : {Case{60, 0x2222223, 1, PlanePath::kNarrow}, {4096, 524289, 0, PlanePath::kStreamingAligned},
                   {4097, 524161, 3, PlanePath::kStreaming}}) {
        // The product is formed in 64 bits because it would overflow int32_t. The assertion keeps
        // the cases above the limit if their sizes are edited.
        ASSERT_GT(int64_t{c.w} * c.h, int64_t{0x7fffffff});
        Region src(c.w, 7, Guard::kStart), dst(c.w, c.dstOff, Guard::kStart);
        src.Scramble(c.w);
        // A step of 0 is a multiple of 64, so it does not stand in the way of the aligned
        // streaming routine.
        const moxcc::PlaneGeometry g{Addr(src.data()), 0, Addr(dst.data()), 0, c.w, c.h};
        EXPECT_EQ(moxcc::ChoosePlanePath(g, [] { return CacheAnswer{1, 0}; }), c.path);
        moxtest::ResetCoreCalls();
        EXPECT_EQ(moxcc::PlaneCopy(src.data(), 0, dst.data(), 0, RoiSize{c.w, c.h}), StatusOk);
        EXPECT_EQ(moxtest::CacheCalls(), 0);
        EXPECT_TRUE(dst.Holds(src.data())) << c.w << "x" << c.h;
    }
#endif
}

// The six row routines directly, on small planes meeting each one's
// preconditions, over widths and destination alignments the dispatch only
// sends them on large planes.
TEST(CopyPlane, RoutinesExact) {
    struct Routine {
        const char* name;
        // A pointer to a member of CopyKernels that itself holds a function, so one table of
        // routines can be applied to the kernel table of each code path.
        moxcc::PlaneMover moxcc::CopyKernels::*mover;
        int minWidth, maxWidth, widthMultiple, dstAlign;
    };
    // The dispatcher is bypassed, so the limits of each routine are written down here: least and
    // greatest width, the multiple the width must be, and the alignment of destination and step.
    // If a routine's preconditions change, its row has to change with them.
    const Routine routines[] = {
        {"narrow", &moxcc::CopyKernels::copyPlaneNarrow, 1, 511, 1, 1},
        {"unaligned", &moxcc::CopyKernels::copyPlaneUnaligned, 127, 700, 1, 1},
        {"streaming", &moxcc::CopyKernels::copyPlaneStreaming, 127, 700, 1, 1},
        {"aligned", &moxcc::CopyKernels::copyPlaneAligned, 64, 700, 32, 32},
        {"backward", &moxcc::CopyKernels::copyPlaneBackward, 64, 700, 32, 32},
        {"streaming aligned", &moxcc::CopyKernels::copyPlaneStreamingAligned, 64, 700, 32, 64},
    };
    for (Isa isa : AllIsas()) {
        const moxcc::CopyKernels& k = moxcc::CopyKernelsFor(isa);
        for (const Routine& r : routines) {
            std::vector<int> widths;
            for (int w = r.minWidth; w <= r.maxWidth; w += r.widthMultiple) {
                // The first 140 widths above the minimum are all tested, since the short-row
                // handling lies there; beyond them a sample by the remainder modulo 61 keeps the
                // run short, and the greatest width is added when the loop reaches it.
                if (w < r.minWidth + 140 || w % 61 < r.widthMultiple || w == r.maxWidth) widths.push_back(w);
            }
            for (int w : widths) {
                // Routines without an alignment demand are tried at offsets 0, 7, 14 and so on up
                // to 63. The others move by their alignment, which gives 0 and 32 for a multiple
                // of 32 and only 0 for 64.
                for (size_t off = 0; off < 64; off += r.dstAlign == 1 ? 7 : r.dstAlign) {
                    for (bool negative : {false, true}) {
                        // For aligned routines the pad rounds the step up to the required
                        // multiple: width 96 with alignment 64 gets a pad of 32 and a step of 128,
                        // and the outer remainder turns a full extra 64 into 0. For the others the
                        // pad varies from 0 to 4 with the width.
                        const int pad = r.dstAlign == 1 ? (w % 5) : (r.dstAlign - w % r.dstAlign) % r.dstAlign;
                        PlanePair pp({w, 3, pad, negative, Guard::kStart, off}, w + off);
                        const moxcc::PlaneArgs a = pp.Args();
                        (k.*r.mover)(a);
                        EXPECT_TRUE(pp.Exact()) << r.name << " " << moxtest::IsaName(isa) << " w " << w << " +"
                                                << off << (negative ? " negative" : "");
                    }
                }
            }
        }
    }
}

// ------------------------------------------------------------- row copy

// Both code paths: the base row (no Isa, or Isa::kBase) and the AVX-512 one.
TEST(CopyRow, LengthsAlignmentsAndStreamingExact) {
    std::vector<uint32_t> lengths;
    // Length 0 is included: nothing may be written then, and Holds still inspects the sentinels
    // around the empty region.
    for (uint32_t n = 0; n <= 140; ++n) lengths.push_back(n);
    for (uint32_t n : {191u, 192u, 193u, 255u, 256u, 1000u, 4097u}) lengths.push_back(n);
    std::vector<moxcc::Isa> isas = {moxcc::Isa::kBase};
    for (moxcc::Isa isa : moxtest::VectorIsas()) isas.push_back(isa);
    // The base row is reached through the overload without an Isa argument and the vector rows
    // through the one that takes it, so both entry points are exercised by the same checks.
    const auto copy = [](moxcc::Isa isa, const uint8_t* s, uint8_t* d, uint32_t len, int32_t nonTemporal) {
        if (isa == moxcc::Isa::kBase) {
            moxcc::RowCopy(s, d, len, nonTemporal);
        } else {
            moxcc::RowCopy(s, d, len, nonTemporal, isa);
        }
    };
    for (moxcc::Isa isa : isas) {
        for (uint32_t len : lengths) {
            for (size_t s : {0, 8, 3}) {  // the three load forms: 16-aligned, 8-aligned, other
                for (size_t d : {0, 1, 15, 16, 32, 48}) {
                    // The flag may change how bytes are stored but not which bytes, so the
                    // expectation is the same for 0, 1 and a negative value.
                    for (int32_t nonTemporal : {0, 1, -7}) {
                        Region src(len, s, Guard::kStart), dst(len, d, Guard::kStart);
                        src.Scramble(len + s);
                        copy(isa, src.data(), dst.data(), len, nonTemporal);
                        EXPECT_TRUE(dst.Holds(src.data())) << moxtest::IsaName(isa) << " len " << len << " src +" << s
                                                           << " dst +" << d << " nonTemporal " << nonTemporal;
                    }
                }
            }
        }
        // With the end fixed against the guard page, the length sets the alignment of the start:
        // 64 begins on a 64-byte boundary, 63 and 65 on odd addresses.
        for (uint32_t len : {1u, 63u, 64u, 65u, 1000u}) {  // ends against a guard page
            Region src(len, 0, Guard::kEnd), dst(len, 0, Guard::kEnd);
            src.Scramble(len);
            copy(isa, src.data(), dst.data(), len, 1);
            EXPECT_TRUE(dst.Holds(src.data())) << moxtest::IsaName(isa) << " " << len;
        }
    }
}

}  // namespace

namespace moxcc {
// PathName is in the unnamed namespace at global scope, which an unqualified call from inside
// moxcc still finds because moxcc declares no such name in this file.
void PrintTo(BytePath p, std::ostream* os) { *os << PathName(p); }
void PrintTo(PlanePath p, std::ostream* os) { *os << PathName(p); }
}  // namespace moxcc
