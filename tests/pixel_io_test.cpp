// The vector pixel I/O (src/common/pixel_io_avx512.h) on every layout, sample
// type and lane type, on both vector code paths: every pixel count of a block
// (0 .. the block) at every alignment (0 .. 63), the data against a guard page
// at its end or at its start. A load must give each sample in its lane,
// extended to the lane, and zero in the lanes past n; a store must write
// exactly the n pixels (the AC4 fourth sample as asked), truncating or
// clamping the lanes; a load then a store gives back the bytes loaded.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "pixel_io_cases.h"
#include "support/harness.h"

namespace {

using moxtest::Guard;
using moxtest::GuardedBuffer;
using moxtest::PixelIoCase;

// A sample of `bytes` bytes as a signed value (sign- or zero-extended).
int64_t ReadValue(const uint8_t* p, int bytes, bool isSigned) {
    uint64_t u = 0;
    std::memcpy(&u, p, bytes);
    if (isSigned && bytes < 8 && (u >> (8 * bytes - 1)) & 1) u |= ~uint64_t{0} << (8 * bytes);
    return static_cast<int64_t>(u);
}
void WriteValue(uint8_t* p, int bytes, int64_t v) {
    const uint64_t u = static_cast<uint64_t>(v);
    std::memcpy(p, &u, bytes);
}
// A lane read as a signed value, clamped to the range of the sample type.
int64_t Clamp(int64_t lane, int bytes, bool isSigned) {
    const int64_t lo = isSigned ? -(int64_t{1} << (8 * bytes - 1)) : 0;
    const int64_t hi = isSigned ? (int64_t{1} << (8 * bytes - 1)) - 1 : (int64_t{1} << (8 * bytes)) - 1;
    return lane < lo ? lo : lane > hi ? hi : lane;
}

uint8_t Sentinel(size_t i) { return static_cast<uint8_t>(0xA5 ^ (i * 7)); }

// The memory of one test: one region per plane (one for interleaved data),
// each inside a guarded buffer.
struct Placement {
    std::vector<uint8_t*> data;       // the pixels
    std::vector<const GuardedBuffer*> bufs;
    void FillSentinel() const {
        for (const GuardedBuffer* b : bufs)
            for (size_t i = 0; i < b->size(); ++i) b->data()[i] = Sentinel(i);
    }
    std::vector<std::vector<uint8_t>> Snapshot() const {
        std::vector<std::vector<uint8_t>> s;
        for (const GuardedBuffer* b : bufs) s.push_back(b->Bytes());
        return s;
    }
};

class Checker {
public:
    Checker(const PixelIoCase& c, int n, moxtest::Random& rng) : c_(c), n_(n), rng_(rng) {}

    // Pixel i, channel k (of the registers) in memory.
    uint8_t* At(const Placement& p, int k, int i) const {
        if (c_.planar) return p.data[k] + static_cast<ptrdiff_t>(i) * c_.elemBytes;
        return p.data[0] + (static_cast<ptrdiff_t>(i) * c_.memChannels + k) * c_.elemBytes;
    }
    size_t RowBytes() const { return size_t(n_) * c_.elemBytes * (c_.planar ? 1 : c_.memChannels); }

    ::testing::AssertionResult Run(const Placement& p) const {
        p.FillSentinel();
        for (uint8_t* d : p.data)
            for (size_t i = 0; i < RowBytes(); ++i) d[i] = rng_.Byte();
        const auto before = p.Snapshot();
        std::vector<const void*> src(p.data.begin(), p.data.end());
        std::vector<void*> dst(p.data.begin(), p.data.end());

        // Load: each sample in its lane, zero past n, memory untouched.
        std::vector<uint8_t> lanes(64 * c_.regChannels, 0x5A);
        c_.load(src.data(), n_, lanes.data());
        for (int k = 0; k < c_.regChannels; ++k)
            for (int i = 0; i < c_.pixels; ++i) {
                const int64_t want = i < n_ ? ReadValue(At(p, k, i), c_.elemBytes, c_.isSigned) : 0;
                const int64_t got = ReadValue(&lanes[64 * k + i * c_.laneBytes], c_.laneBytes, false);
                const int64_t wantBits = ReadValue(reinterpret_cast<const uint8_t*>(&want), c_.laneBytes, false);
                if (got != wantBits)
                    return ::testing::AssertionFailure() << "load: channel " << k << " pixel " << i << " lane 0x"
                                                         << std::hex << got << " expected 0x" << wantBits;
            }
        if (auto r = Unchanged(p, before, "load"); !r) return r;

        // Round trip: storing what was loaded gives the same bytes back.
        for (bool saturate : {false, true}) {
            if (saturate && c_.laneBytes == c_.elemBytes) continue;
            c_.store(lanes.data(), dst.data(), n_, saturate, 0, 0);
            if (auto r = Unchanged(p, before, saturate ? "round trip (saturating)" : "round trip"); !r) return r;
        }

        // Stores of arbitrary lanes.
        for (int k = 0; k < c_.regChannels; ++k)
            for (int i = 0; i < c_.pixels; ++i) WriteValue(&lanes[64 * k + i * c_.laneBytes], c_.laneBytes, LaneValue());
        const bool ac4 = c_.memChannels == 4 && c_.regChannels == 3;
        const uint64_t value = 0x1122334455667788ull;
        for (bool saturate : {false, true}) {
            if (saturate && c_.laneBytes == c_.elemBytes) continue;
            for (int fourth = 0; fourth < (ac4 ? 3 : 1); ++fourth) {
                p.FillSentinel();
                auto want = p.Snapshot();
                for (size_t b = 0; b < p.bufs.size(); ++b) {
                    const ptrdiff_t base = p.data[b] - p.bufs[b]->data();
                    for (int i = 0; i < n_; ++i) {
                        const int ks = c_.planar ? 1 : c_.memChannels;
                        for (int k = 0; k < ks; ++k) {
                            const int ch = c_.planar ? static_cast<int>(b) : k;
                            uint8_t* w = &want[b][base + (static_cast<ptrdiff_t>(i) * ks + k) * c_.elemBytes];
                            if (ac4 && k == 3) {
                                if (fourth == 1) WriteValue(w, c_.elemBytes, 0);
                                if (fourth == 2) std::memcpy(w, &value, c_.elemBytes);
                                continue;
                            }
                            const uint8_t* lane = &lanes[64 * ch + i * c_.laneBytes];
                            if (saturate)
                                WriteValue(w, c_.elemBytes, Clamp(ReadValue(lane, c_.laneBytes, true), c_.elemBytes, c_.isSigned));
                            else
                                std::memcpy(w, lane, c_.elemBytes);  // the low bytes
                        }
                    }
                }
                c_.store(lanes.data(), dst.data(), n_, saturate, fourth, value);
                std::ostringstream what;
                what << (saturate ? "saturating store" : "store") << (ac4 ? " fourth rule " : "")
                     << (ac4 ? std::to_string(fourth) : "");
                if (auto r = Unchanged(p, want, what.str()); !r) return r;
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    // Random bits, or a value near the ends of the sample range (where a
    // clamp shows).
    int64_t LaneValue() const {
        if (c_.isFloat || rng_.Int(0, 1) == 0) {
            int64_t v = 0;
            for (int b = 0; b < 8; ++b) v = v << 8 | rng_.Byte();
            return v;
        }
        const int64_t top = int64_t{1} << (8 * c_.elemBytes - (c_.isSigned ? 1 : 0));
        const int64_t pick[] = {0, 1, -1, top - 1, top, top + 1, c_.isSigned ? -top : -2, c_.isSigned ? -top - 1 : 255,
                                rng_.Int(0, 255), -rng_.Int(1, 70000), rng_.Int(0, 70000)};
        return pick[rng_.Int(0, static_cast<int>(std::size(pick)) - 1)];
    }

    ::testing::AssertionResult Unchanged(const Placement& p, const std::vector<std::vector<uint8_t>>& want,
                                         const std::string& what) const {
        for (size_t b = 0; b < p.bufs.size(); ++b) {
            const uint8_t* got = p.bufs[b]->data();
            for (size_t i = 0; i < want[b].size(); ++i)
                if (got[i] != want[b][i]) {
                    const ptrdiff_t rel = static_cast<ptrdiff_t>(i) - (p.data[b] - p.bufs[b]->data());
                    return ::testing::AssertionFailure()
                           << what << ": plane " << b << " byte " << rel << " (of " << RowBytes() << ") is "
                           << int(got[i]) << ", expected " << int(want[b][i]);
                }
        }
        return ::testing::AssertionSuccess();
    }

    const PixelIoCase& c_;
    int n_;
    moxtest::Random& rng_;
};

void CheckCase(const PixelIoCase& c) {
#if defined(__SANITIZE_ADDRESS__)
    const std::vector<int> offsets = {0, 1, 17, 63};
#else
    std::vector<int> offsets;
    for (int o = 0; o < 64; ++o) offsets.push_back(o);
#endif
    moxtest::Random rng(static_cast<uint32_t>(std::hash<std::string>{}(c.name)));
    const int planes = c.planar ? c.regChannels : 1;
    for (int n = 0; n <= c.pixels; ++n) {
        const Checker check(c, n, rng);
        const size_t bytes = check.RowBytes();
        // Per plane: the pixels end `o` bytes before a guard page, or start
        // `o` bytes after one.
        std::vector<GuardedBuffer> atEnd, atStart;
        for (int k = 0; k < planes; ++k) {
            atEnd.emplace_back(bytes + 63, Guard::kEnd);
            atStart.emplace_back(63 + bytes + 64, Guard::kStart);
        }
        for (int o : offsets) {
            for (bool end : {true, false}) {
                Placement p;
                for (int k = 0; k < planes; ++k) {
                    const GuardedBuffer& b = end ? atEnd[k] : atStart[k];
                    p.bufs.push_back(&b);
                    p.data.push_back(end ? b.data() + 63 - o : b.data() + o);
                }
                ASSERT_TRUE(check.Run(p)) << c.name << ", n " << n << ", " << (end ? "end" : "start")
                                          << "-guarded, offset " << o;
            }
        }
    }
}

struct Suite {
    moxcc::Isa isa;
    const char* layout;
};
class PixelIo : public ::testing::TestWithParam<Suite> {};

TEST_P(PixelIo, EveryCountAndAlignment) {
    const Suite s = GetParam();
    MOXTEST_REQUIRE_ISA(s.isa);
    const std::vector<PixelIoCase> cases = s.isa == moxcc::Isa::kAvx512Vbmi ? moxcc::avx512vbmi::pixel_io_test::Cases()
                                                                            : moxcc::avx512::pixel_io_test::Cases();
    int ran = 0;
    for (const PixelIoCase& c : cases) {
        if (c.name.substr(0, c.name.find(' ')) != s.layout) continue;
        SCOPED_TRACE(c.name);
        CheckCase(c);
        if (HasFatalFailure()) return;
        ++ran;
    }
    EXPECT_EQ(ran, 11) << "sample and lane types of " << s.layout;
}

// StoreLines writes a whole block as Store does, by aligned or streaming
// stores, at a 64-byte boundary (every case whose block is whole lines).
TEST(PixelIoLines, StoreLinesAsStore) {
    for (moxcc::Isa isa : moxtest::VectorIsas()) {
        const std::vector<PixelIoCase> cases = isa == moxcc::Isa::kAvx512Vbmi ? moxcc::avx512vbmi::pixel_io_test::Cases()
                                                                              : moxcc::avx512::pixel_io_test::Cases();
        int ran = 0;
        for (const PixelIoCase& c : cases) {
            if (!c.storeLines) continue;
            SCOPED_TRACE(moxtest::IsaName(isa) + " " + c.name);
            moxtest::Random rng(static_cast<uint32_t>(std::hash<std::string>{}(c.name)));
            std::vector<uint8_t> lanes(64 * c.regChannels);
            for (uint8_t& b : lanes) b = rng.Byte();
            const int planes = c.planar ? c.regChannels : 1;
            const size_t bytes = size_t(c.pixels) * c.elemBytes * (c.planar ? 1 : c.memChannels);
            const bool ac4 = c.memChannels == 4 && c.regChannels == 3;
            for (int fourth = 1; fourth <= (ac4 ? 2 : 1); ++fourth) {
                for (bool streaming : {false, true}) {
                    // 64 bytes of sentinel around each plane's block.
                    std::vector<GuardedBuffer> want, got;
                    std::vector<void*> wantPtr, gotPtr;
                    for (int k = 0; k < planes; ++k) {
                        want.emplace_back(bytes + 128, Guard::kEnd);
                        got.emplace_back(bytes + 128, Guard::kEnd);
                    }
                    for (int k = 0; k < planes; ++k) {
                        ASSERT_EQ(reinterpret_cast<uintptr_t>(want[k].data()) % 64, 0u);
                        for (size_t i = 0; i < bytes + 128; ++i) want[k].data()[i] = got[k].data()[i] = Sentinel(i);
                        wantPtr.push_back(want[k].data() + 64);
                        gotPtr.push_back(got[k].data() + 64);
                    }
                    const uint64_t value = 0x1122334455667788ull;
                    c.store(lanes.data(), wantPtr.data(), c.pixels, false, fourth, value);
                    c.storeLines(lanes.data(), gotPtr.data(), streaming, fourth, value);
                    for (int k = 0; k < planes; ++k)
                        ASSERT_EQ(got[k].Bytes(), want[k].Bytes()) << "plane " << k << (streaming ? ", streamed" : "");
                }
            }
            ++ran;
        }
        EXPECT_GE(ran, 7 * 3) << "cases whose blocks are whole lines";
    }
}

// PixelsToLine against a search of every address of two lines, PlanesToLine
// on planes at one offset and apart, and the steps of LineSteps: the head,
// then whole blocks, then the rest.
TEST(PixelIoLines, PixelsToLineAndSteps) {
    for (moxcc::Isa isa : moxtest::VectorIsas()) {
        const moxtest::LineHelpers h = isa == moxcc::Isa::kAvx512Vbmi ? moxcc::avx512vbmi::pixel_io_test::Lines()
                                                                      : moxcc::avx512::pixel_io_test::Lines();
        alignas(64) static uint8_t lines[192];
        for (int bytes = 1; bytes <= 8; ++bytes) {
            for (int a = 0; a < 128; ++a) {
                int want = -1;
                for (int k = 0; k < 64 && want < 0; ++k)
                    if ((a + k * bytes) % 64 == 0) want = k;
                EXPECT_EQ(h.pixelsToLine(bytes, lines + a), want) << bytes << "-byte pixels at " << a;
            }
        }
        for (int a = 0; a < 64; ++a) {
            const uint8_t* same[3] = {lines + a, lines + 64 + a, lines + 128 + a};
            EXPECT_EQ(h.planesToLine(same), a == 0 ? 0 : 64 - a) << "planes at " << a;
            const uint8_t* apart[3] = {lines + a, lines + 64 + a, lines + 128 + (a + 1) % 64};
            EXPECT_EQ(h.planesToLine(apart), -1) << "last plane one byte off at " << a;
        }
        using Steps = std::vector<std::pair<ptrdiff_t, int>>;
        EXPECT_EQ(h.lineSteps(0, 200, 21), (Steps{{0, 21}, {21, 64}, {85, 64}, {149, 51}}));
        EXPECT_EQ(h.lineSteps(0, 149, 21), (Steps{{0, 21}, {21, 64}, {85, 64}}));
        EXPECT_EQ(h.lineSteps(0, 128, 0), (Steps{{0, 64}, {64, 64}}));
        EXPECT_EQ(h.lineSteps(0, 20, 21), (Steps{{0, 20}}));   // shorter than its head
        EXPECT_EQ(h.lineSteps(0, 21, 21), (Steps{{0, 21}}));
        EXPECT_EQ(h.lineSteps(0, 22, 21), (Steps{{0, 21}, {21, 1}}));
        EXPECT_EQ(h.lineSteps(10, 80, -1), (Steps{{10, 64}, {74, 6}}));  // no boundary reached
        EXPECT_EQ(h.lineSteps(5, 5, 3), Steps{});
        const ptrdiff_t far = ptrdiff_t{3} << 31;  // columns past 2^31
        EXPECT_EQ(h.lineSteps(far, far + 70, 2), (Steps{{far, 2}, {far + 2, 64}, {far + 66, 4}}));
    }
}

// The step stores: masked ones write exactly the mask's bytes, whole ones
// 64 (half: 32) bytes at any address, line ones at a 64-byte (32-byte)
// boundary, by ordinary or streaming stores; the bytes around them kept.
TEST(PixelIoLines, StepStores) {
    for (moxcc::Isa isa : moxtest::VectorIsas()) {
        const moxtest::LineHelpers h = isa == moxcc::Isa::kAvx512Vbmi ? moxcc::avx512vbmi::pixel_io_test::Lines()
                                                                      : moxcc::avx512::pixel_io_test::Lines();
        uint8_t bytes[64];
        for (int i = 0; i < 64; ++i) bytes[i] = static_cast<uint8_t>(200 - i);
        for (bool half : {false, true}) {
            const int width = half ? 32 : 64;
            for (int kind = 0; kind < 4; ++kind) {
                for (int at : {0, 32, 64, 5, 37}) {
                    if (kind >= 2 && at % width != 0) continue;  // line stores start on a line (half line)
                    const uint64_t mask = kind == 0 ? 0x8000000000000f0dull : ~uint64_t{0};
                    alignas(64) uint8_t buf[192];
                    std::memset(buf, 0x5a, sizeof buf);
                    h.storeStep(kind, half, buf + at, bytes, mask);
                    for (int i = 0; i < 192; ++i) {
                        const int k = i - at;
                        const bool written = k >= 0 && k < width && (mask >> k & 1);
                        ASSERT_EQ(buf[i], written ? bytes[k] : 0x5a)
                            << moxtest::IsaName(isa) << (half ? " half" : "") << " kind " << kind << " at " << at
                            << ", byte " << i;
                    }
                }
            }
        }
    }
}

std::vector<Suite> Suites() {
    std::vector<Suite> v;
    for (moxcc::Isa isa : {moxcc::Isa::kAvx512, moxcc::Isa::kAvx512Vbmi})
        for (const char* l : {"C1", "C2", "C3", "C4", "AC4", "P3", "P4"}) v.push_back({isa, l});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PixelIo, ::testing::ValuesIn(Suites()), [](const auto& info) {
    return moxtest::IsaName(info.param.isa) + "_" + info.param.layout;
});

}  // namespace
