// 12-bit pack and unpack: the documented bytes, row lengths on guard pages,
// a round trip, the ignored high bits, each export's checks and base against
// vector code over the sweep.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "point_ops/pack12_forms.h"
#include "support/family_harness.h"

namespace {

using moxcc::Isa;
using moxtest::Call;
using moxtest::Check;
using moxtest::ExportCase;
namespace po = moxcc::point_ops;

// Packs one row and returns it with one extra byte at the end, so that callers can see whether the
// packing wrote past the row. Three samples need (3 * 3 + 1) / 2 = 5 bytes, so the result has 6.
std::vector<uint8_t> Pack(const std::vector<uint16_t>& s, Isa isa) {
    std::vector<uint8_t> out((3 * s.size() + 1) / 2 + 1, 0xee);
    // Steps are in bytes, hence twice the sample count for the source. The destination step also
    // covers the extra byte, which does no harm with a single row.
    po::Pack_16u12u_C1R({.src = moxcc::Interleaved(s.data(), 2 * int(s.size())),
                         .dst = moxcc::Interleaved(out.data(), int(out.size())),
                         .width = int(s.size()),
                         .height = 1},
                        isa);
    return out;
}

// The reverse of Pack for w samples, with one extra sample of 0xeeee after the row. The caller
// must supply at least (3 * w + 1) / 2 bytes in b.
std::vector<uint16_t> Unpack(const std::vector<uint8_t>& b, int w, Isa isa) {
    std::vector<uint16_t> out(w + 1, 0xeeee);
    po::Unpack_12u16u_C1R({.src = moxcc::Interleaved(b.data(), int(b.size())),
                           .dst = moxcc::Interleaved(out.data(), 2 * (w + 1)),
                           .width = w,
                           .height = 1},
                          isa);
    return out;
}

// The documented bytes; the byte after the row stays as it was.
TEST(Pack12, NamedBytes) {
    for (Isa isa : moxtest::AllIsas()) {
        // Two samples share three bytes: the high eight bits of the first (ab), its low nibble
        // joined to the high nibble of the second (c1), then the low eight bits of the second
        // (23).
        EXPECT_EQ(Pack({0xabc, 0x123}, isa), (std::vector<uint8_t>{0xab, 0xc1, 0x23, 0xee}));
        EXPECT_EQ(Pack({0x123, 0xabc}, isa), (std::vector<uint8_t>{0x12, 0x3a, 0xbc, 0xee}));
        EXPECT_EQ(Pack({4095, 4095}, isa), (std::vector<uint8_t>{0xff, 0xff, 0xff, 0xee}));
        // A last sample without a partner takes two bytes, and the unused low nibble of the second
        // is written as zero.
        EXPECT_EQ(Pack({0xabc}, isa), (std::vector<uint8_t>{0xab, 0xc0, 0xee}));
        EXPECT_EQ(Pack({0xf123, 0x0456}, isa), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0xee}));  // bits 15..12 ignored
        EXPECT_EQ(Pack({0x5123}, isa), (std::vector<uint8_t>{0x12, 0x30, 0xee}));
        // An odd count above one: a full pair in three bytes, then 0x003 alone as 00 30.
        EXPECT_EQ(Pack({1, 2, 3}, isa), (std::vector<uint8_t>{0x00, 0x10, 0x02, 0x00, 0x30, 0xee}));
        EXPECT_EQ(Unpack({0xab, 0xc1, 0x23}, 2, isa), (std::vector<uint16_t>{0xabc, 0x123, 0xeeee}));
        EXPECT_EQ(Unpack({0x12, 0x3a, 0xbc}, 2, isa), (std::vector<uint16_t>{0x123, 0xabc, 0xeeee}));
        EXPECT_EQ(Unpack({0xff, 0xff, 0xff}, 2, isa), (std::vector<uint16_t>{4095, 4095, 0xeeee}));
        // An odd width: the last sample from two bytes, the low nibble ignored.
        EXPECT_EQ(Unpack({0xab, 0xcf}, 1, isa), (std::vector<uint16_t>{0xabc, 0xeeee}));
        // The pair ends after three bytes, so the third sample starts on a byte boundary: 12 and
        // the high nibble of 3f give 0x123.
        EXPECT_EQ(Unpack({0xff, 0xff, 0xff, 0x12, 0x3f}, 3, isa), (std::vector<uint16_t>{4095, 4095, 0x123, 0xeeee}));
    }
}

// Rows of 1..130 samples: ceil(3w / 2) bytes written, the next untouched
// (against a guard page), and the unpack of what was packed gives the low
// 12 bits back.
TEST(Pack12, RowLengthsAndRoundTrip) {
    // A fixed seed, so a failing width fails again with the same samples.
    std::mt19937 rng(12);
    for (int w = 1; w <= 130; ++w) {
        std::vector<uint16_t> s(w);
        // All 16 bits are random, so bits 15..12 are often set and the packing has to drop them.
        for (uint16_t& v : s) v = static_cast<uint16_t>(rng());
        for (Isa isa : moxtest::AllIsas()) {
            const int64_t bytes = po::pack12::PackedBytes(w);
            EXPECT_EQ(bytes, (3 * w + 1) / 2);
            // Exactly the packed size with no slack, unlike the buffer in Pack, so an overlong
            // store runs off the end of the buffer.
            moxtest::GuardedBuffer packed(static_cast<size_t>(bytes));
            std::memset(packed.data(), 0, packed.size());
            po::Pack_16u12u_C1R({.src = moxcc::Interleaved<const uint16_t>(s.data(), 2 * w),
                                 .dst = moxcc::Interleaved(packed.data(), int(bytes)),
                                 .width = w,
                                 .height = 1},
                                isa);
            // Taken for each instruction set in turn, to be compared below with the base result.
            const std::vector<uint8_t> viaVector(packed.data(), packed.data() + bytes);
            std::vector<uint8_t> copy = viaVector;
            copy.push_back(0x77);
            EXPECT_EQ(Pack(s, isa).size(), copy.size());
            // Exactly w samples of two bytes, again with no room for a wider store.
            moxtest::GuardedBuffer back(2 * size_t(w));
            po::Unpack_12u16u_C1R({.src = moxcc::Interleaved<const uint8_t>(packed.data(), int(bytes)),
                                   .dst = moxcc::Interleaved(reinterpret_cast<uint16_t*>(back.data()), 2 * w),
                                   .width = w,
                                   .height = 1},
                                  isa);
            for (int i = 0; i < w; ++i) {
                uint16_t v;
                std::memcpy(&v, back.data() + 2 * i, 2);
                // The mask is needed because the source samples still hold the high bits that
                // packing discarded: 0xf123 comes back as 0x0123.
                ASSERT_EQ(v, s[i] & 0xfff) << moxtest::IsaName(isa) << " w " << w << " sample " << i;
            }
            // The base code's row is the reference. The comparison runs over viaVector's length,
            // which leaves out the extra byte of ref; that byte is checked on its own afterwards.
            const std::vector<uint8_t> ref = Pack(s, Isa::kBase);
            ASSERT_EQ(0, std::memcmp(ref.data(), viaVector.data(), viaVector.size())) << w;
            ASSERT_EQ(ref.back(), 0xee) << "the byte after the row, w " << w;
        }
    }
}

// Packed rows: ceil(3w / 2) bytes, one channel of bytes.
const moxtest::SideLayout kPacked = moxtest::PlanesSide(
    {{.channels = 1, .elemBytes = 1, .x = {.div = 2, .roundUp = true, .mul = 3}}}, moxtest::Steps::kShared, false);
// One list serves both directions, since pack and unpack are given the same checks.
const std::vector<Check> kChecks = {Check::kNullSrc, Check::kNullDst, Check::kSize, Check::kBadSrcStep,
                                    Check::kBadDstStep};

// A template because the two exports have opposite sample types: 16-bit to bytes for pack, bytes
// to 16-bit for unpack. The far rows take the instruction set as an argument, so they are looped
// over here.
template <class S, class D>
void EveryCheck(const ExportCase<S, D>& e) {
    moxtest::ExpectCheckOrder(e);
    moxtest::ExpectSweep(e);
    moxtest::ExpectVectorSetSelected(e);
    for (Isa isa : moxtest::AllIsas()) moxtest::ExpectFarRows(e, isa);
}

TEST(Pack12Exports, ChecksSweepAndVectorSet) {
    auto pack = moxtest::InterleavedExportCase<moxiPack_16u12u_C1R, po::Pack_16u12u_C1R, uint16_t, uint8_t>(
        "moxiPack_16u12u_C1R", 1, 1, kChecks);
    // The packed side's row length is not one element a pixel: a width of 3 takes 5 bytes. The
    // layout has to be replaced before EveryCheck reads the case.
    pack.dst = kPacked;
    EveryCheck(pack);
    auto unpack = moxtest::InterleavedExportCase<moxiUnpack_12u16u_C1R, po::Unpack_12u16u_C1R, uint8_t, uint16_t>(
        "moxiUnpack_12u16u_C1R", 1, 1, kChecks);
    // Here the packed bytes are read, so the source side gets the layout instead.
    unpack.src = kPacked;
    EveryCheck(unpack);
}

}  // namespace
