// Grey to RGB: each export's checks, the sweep of base against vector code,
// the alpha sample, and float samples and alpha copied bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "hue_gray/gray_to_rgb.h"
#include "support/family_harness.h"

namespace {

using moxcc::Isa;
using moxtest::Call;
using moxtest::ExportCase;
namespace hg = moxcc::hue_gray;

// The alpha of the C1C4 exports under test: a byte, a word, a signalling NaN.
constexpr uint8_t kAlpha8 = 0x80;
constexpr uint16_t kAlpha16 = 0xBEEF;
// Exponent all ones, top mantissa bit clear, payload 1. It is held as an integer because float
// arithmetic may quiet it to 0x7fc00001.
constexpr uint32_t kAlpha32 = 0x7f800001;

// T is the sample type the export takes and Bits the type handed to GrayToRGB. For float they
// differ (uint32_t), so samples travel as integers and no float operation can alter a NaN. Both
// must have the same size, since pointers and byte steps pass over unchanged.
template <class T, class Bits, int kChannels, class Fn>
ExportCase<T, T> Case(std::string name, Fn call, Bits alpha) {
    const auto kind = moxtest::SampleKindOf<T>();
    ExportCase<T, T> e;
    e.name = std::move(name);
    e.src = moxtest::InterleavedSide(1, sizeof(T), kind);
    e.dst = moxtest::InterleavedSide(kChannels, sizeof(T), kind);
    e.checks = {moxtest::Check::kNullSrc, moxtest::Check::kNullDst, moxtest::Check::kSize};
    e.call = call;
    // Two routes to the same conversion: call goes through the public export, while drive goes
    // straight to GrayToRGB with a chosen isa. alpha is captured by value because the lambda
    // outlives this function's parameters. drive returns StatusOk regardless, so only the pixels
    // tell whether it worked.
    e.drive = [alpha](const Call<T, T>& c, Isa isa) {
        hg::GrayToRGB<Bits, kChannels>({.src = moxcc::Interleaved(reinterpret_cast<const Bits*>(c.Src()), c.SrcStep()),
                                        .dst = moxcc::Interleaved(reinterpret_cast<Bits*>(c.Dst()), c.DstStep()),
                                        .width = c.w(),
                                        .height = c.h()},
                                       alpha, isa);
        return StatusOk;
    };
    // Float alone gets a fill of edge values; the integer cases keep the default edgeFill.
    if constexpr (std::is_same_v<T, float>) e.edgeFill = moxtest::FloatFill(moxtest::FloatEdgeValues());
    return e;
}

// Declared without a body, so a sample type needs its own specialization. Each one lists the
// three-channel export first and the four-channel one second, and the tests below index by that
// order.
template <class T>
std::vector<ExportCase<T, T>> ExportsOf();
template <>
std::vector<ExportCase<uint8_t, uint8_t>> ExportsOf<uint8_t>() {
    using C = Call<uint8_t, uint8_t>;
    // The C1C3 export takes no alpha; the zero only fills Case's parameter.
    return {Case<uint8_t, uint8_t, 3>("moxiGrayToRGB_8u_C1C3R",
                                      [](const C& c) {
                                          return moxiGrayToRGB_8u_C1C3R(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(),
                                                                        c.roi);
                                      },
                                      uint8_t{0}),
            Case<uint8_t, uint8_t, 4>("moxiGrayToRGB_8u_C1C4R",
                                      [](const C& c) {
                                          return moxiGrayToRGB_8u_C1C4R(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(),
                                                                        c.roi, kAlpha8);
                                      },
                                      kAlpha8)};
}
template <>
std::vector<ExportCase<uint16_t, uint16_t>> ExportsOf<uint16_t>() {
    using C = Call<uint16_t, uint16_t>;
    return {Case<uint16_t, uint16_t, 3>("moxiGrayToRGB_16u_C1C3R",
                                        [](const C& c) {
                                            return moxiGrayToRGB_16u_C1C3R(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(),
                                                                           c.roi);
                                        },
                                        uint16_t{0}),
            Case<uint16_t, uint16_t, 4>("moxiGrayToRGB_16u_C1C4R",
                                        [](const C& c) {
                                            return moxiGrayToRGB_16u_C1C4R(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(),
                                                                           c.roi, kAlpha16);
                                        },
                                        kAlpha16)};
}
template <>
std::vector<ExportCase<float, float>> ExportsOf<float>() {
    using C = Call<float, float>;
    return {Case<float, uint32_t, 3>("moxiGrayToRGB_32f_C1C3R",
                                     [](const C& c) {
                                         return moxiGrayToRGB_32f_C1C3R(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(),
                                                                        c.roi);
                                     },
                                     uint32_t{0}),
            Case<float, uint32_t, 4>("moxiGrayToRGB_32f_C1C4R",
                                     [](const C& c) {
                                         // bit_cast keeps the bit pattern. A plain conversion
                                         // would turn 0x7f800001 into a number near 2.139e9.
                                         return moxiGrayToRGB_32f_C1C4R(c.Src(), c.SrcStep(), c.Dst(), c.DstStep(),
                                                                        c.roi, std::bit_cast<float>(kAlpha32));
                                     },
                                     kAlpha32)};
}

class GrayToRgb8u : public moxtest::ExportSuite<uint8_t> {};
class GrayToRgb16u : public moxtest::ExportSuite<uint16_t> {};
class GrayToRgb32f : public moxtest::ExportSuite<float> {};
MOXTEST_EXPORT_SUITE(GrayToRgb, GrayToRgb8u, ExportsOf<uint8_t>());
MOXTEST_EXPORT_SUITE(GrayToRgb, GrayToRgb16u, ExportsOf<uint16_t>());
MOXTEST_EXPORT_SUITE(GrayToRgb, GrayToRgb32f, ExportsOf<float>());

TEST(GrayToRgbPixels, SamplesAndAlpha) {
    const auto e8 = ExportsOf<uint8_t>();
    const auto e16 = ExportsOf<uint16_t>();
    // Widths 1 to 9 include rows just under, at and just over 4 and 8 pixels, where block loops
    // hand over to their tails.
    for (int w = 1; w <= 9; ++w) {
        moxtest::ExpectKnownPixels(e8[0], false, w, {{7}, {7, 7, 7}, {7, 7, 7}});
        moxtest::ExpectKnownPixels(e8[1], false, w, {{7}, {7, 7, 7, 0x80}, {7, 7, 7, 0x80}});
        // 65535 is the top of the range; a step that treated samples as signed 16-bit would change
        // it.
        moxtest::ExpectKnownPixels(e16[0], false, w, {{65535}, {65535, 65535, 65535}, {65535, 65535, 65535}});
        moxtest::ExpectKnownPixels(e16[1], false, w, {{1234}, {1234, 1234, 1234, 0xBEEF}, {1234, 1234, 1234, 0xBEEF}});
    }
}

// Negative zero, infinities, denormals and NaNs (signalling ones too), as
// samples and as alpha, arrive bit for bit in every channel.
TEST(GrayToRgbPixels, FloatBitPatterns) {
    // In order: negative zero, smallest denormal, both infinities, two signalling NaNs, two quiet
    // NaNs, 1.0 and the negative denormal of largest magnitude.
    const uint32_t patterns[] = {0x80000000, 0x00000001, 0x7f800000, 0xff800000, 0x7f800001,
                                 0xffbfffff, 0x7fc00000, 0xffc12345, 0x3f800000, 0x807fffff};
    const auto exports = ExportsOf<float>();
    // A row shows only its first w patterns, so all ten appear at widths 16, 17 and 33.
    for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 33}) {
        std::vector<uint32_t> src(static_cast<size_t>(w));
        // The patterns repeat every ten pixels: x = 13 takes patterns[3].
        for (int x = 0; x < w; ++x) src[size_t(x)] = patterns[size_t(x) % std::size(patterns)];
        for (int channels : {3, 4}) {
            const auto& e = exports[channels == 3 ? 0 : 1];
            for (Isa isa : moxtest::AllIsas()) {
                // call has no isa argument, so with viaExport set the isa only labels the failure
                // message.
                for (bool viaExport : {false, true}) {
                    // The extra last word is a guard. The fill value is neither a pattern nor
                    // kAlpha32, so an unwritten sample can't pass for a right one.
                    std::vector<uint32_t> dst(size_t(w) * channels + 1, 0x5a5a5a5a);
                    Call<float, float> c;
                    c.src[0] = reinterpret_cast<const float*>(src.data());
                    c.dst[0] = reinterpret_cast<float*>(dst.data());
                    // Steps count bytes and the rows have no padding: w = 5 with 3 channels gives
                    // 20 and 60. The guard thus sits right after the last pixel.
                    c.srcSteps[0] = w * 4;
                    c.dstSteps[0] = w * channels * 4;
                    c.roi = {w, 1};
                    ASSERT_EQ(viaExport ? e.call(c) : e.drive(c, isa), StatusOk);
                    for (int x = 0; x < w; ++x) {
                        for (int k = 0; k < 3; ++k) {
                            // Compared as integers, since as floats a NaN never equals itself and
                            // negative zero equals zero.
                            EXPECT_EQ(dst[size_t(x) * channels + k], src[size_t(x)])
                                << e.name << " " << moxtest::IsaName(isa) << " width " << w << " pixel " << x;
                        }
                        if (channels == 4) {
                            EXPECT_EQ(dst[size_t(x) * 4 + 3], kAlpha32) << e.name << " pixel " << x;
                        }
                    }
                    EXPECT_EQ(dst.back(), 0x5a5a5a5au) << e.name << " wrote past the row";
                }
            }
        }
    }
}

// Byte steps as they are: rows of 16-bit and float samples at odd addresses.
template <class T>
void ExpectOddByteSteps(const ExportCase<T, T>& e) {
    const int channels = e.dst.planes[0].channels, es = int(sizeof(T));
    // Both steps are odd, so alignment shifts from row to row. The negative destination step also
    // stores the rows bottom up. For 16-bit samples and 3 channels they are 77 and -227.
    const int w = 37, h = 3, srcStep = w * es + 3, dstStep = -(w * channels * es + 5);
    std::vector<uint8_t> src(size_t(srcStep) * h + 8);
    moxtest::Random rng(5);
    rng.Fill(src.data(), src.size());
    // One byte into the allocation, which makes the first row's address odd.
    const uint8_t* s0 = src.data() + 1;
    for (Isa isa : moxtest::AllIsas()) {
        std::vector<uint8_t> dst(size_t(-dstStep) * h + 8, 0x5a);
        // Row 0 goes last in memory so that the negative step stays inside the buffer. With a step
        // of -227, d0 is at offset 455 and row 2 starts at offset 1.
        uint8_t* d0 = dst.data() + size_t(-dstStep) * (h - 1) + 1;
        Call<T, T> c;
        c.src[0] = reinterpret_cast<const T*>(s0);
        c.dst[0] = reinterpret_cast<T*>(d0);
        c.srcSteps[0] = srcStep;
        c.dstSteps[0] = dstStep;
        c.roi = {w, h};
        // Driven directly, so the export's own argument checks play no part here.
        ASSERT_EQ(e.drive(c, isa), StatusOk);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Only the three colour channels are compared; alpha is covered by the two tests
                // above.
                for (int k = 0; k < 3; ++k) {
                    // memcmp works on unaligned addresses and compares bits, which matters because
                    // random bytes can form float NaNs.
                    ASSERT_EQ(std::memcmp(d0 + ptrdiff_t(y) * dstStep + (ptrdiff_t(x) * channels + k) * es,
                                          s0 + ptrdiff_t(y) * srcStep + ptrdiff_t(x) * es, size_t(es)),
                              0)
                        << e.name << " " << moxtest::IsaName(isa) << " x " << x << " y " << y;
                }
            }
        }
    }
}

// 8-bit samples are left out because a single byte has no alignment to break. A failed ASSERT
// leaves only the helper, so the remaining exports still run.
TEST(GrayToRgbPixels, OddByteSteps) {
    for (const auto& e : ExportsOf<uint16_t>()) ExpectOddByteSteps(e);
    for (const auto& e : ExportsOf<float>()) ExpectOddByteSteps(e);
}

}  // namespace
