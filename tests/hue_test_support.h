// Test support of the hue families (tests/rgb_hls_test.cpp, bgr_hls_test.cpp,
// hsv_test.cpp): known pixels of any sample type on every code path, the
// exhaustive run of every 8-bit colour, and the shapes of the family tables.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "frame/isa.h"
#include "support/family_harness.h"
#include "support/harness.h"
#include "support/rounding.h"

namespace moxtest::hue {

using moxtest::kSanitized;

// An interleaved export on `channels` samples a pixel on both sides, checked
// src, dst, size; in place unless said otherwise; float sources edge-biased
// by `edges`.
template <auto Export, auto Driver, class T>
ExportCase<T, T> InterleavedCase(const char* name, int channels, bool inPlace = true, SourceFill edges = nullptr) {
    ExportCase<T, T> e = InterleavedExportCase<Export, Driver, T, T>(name, channels, channels);
    if (inPlace) e.inPlace = {0};
    e.edgeFill = std::move(edges);
    return e;
}

// The bits of a sample, for comparing floats bit for bit.
template <class T>
uint64_t SampleBits(T v) {
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<uint32_t>(v);
    } else {
        return static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(v));
    }
}

template <class T>
std::string Show(T v) {
    if constexpr (std::is_same_v<T, float>) {
        char b[64];
        std::snprintf(b, sizeof b, "%.9g (0x%08x)", static_cast<double>(v), std::bit_cast<uint32_t>(v));
        return b;
    } else {
        return std::to_string(static_cast<int64_t>(v));
    }
}

// Known pixels: every pixel of a one-row image of `width` pixels holds `in`
// (its fourth sample, where the source has one, a random value); columns
// below `split` must give `block`, the rest `rest`, on every code path and
// through the export, under `rounding`; the fourth sample of the destination
// is kept, or with `fourthCarried` the source's. Values that depend on the
// reciprocal estimate come from the processor's estimate, never fixed ones.
template <class S, class D>
::testing::AssertionResult KnownRow(const ExportCase<S, D>& e, int width, const std::array<S, 3>& in,
                                    const std::array<D, 3>& block, const std::array<D, 3>& rest, int split,
                                    Rounding rounding = Rounding::kNearest, bool fourthCarried = false) {
    const int srcCh = e.src.planes.size() == 1 ? e.src.planes[0].channels : 1;
    const int dstCh = e.dst.planes.size() == 1 ? e.dst.planes[0].channels : 1;
    const SweepCase g = {width, 1, 0, false, 0, Guard::kEnd};
    for (int pass = 0; pass <= static_cast<int>(VectorIsas().size()) + 1; ++pass) {
        TestImage im = MakeImage(e.src, e.dst, g, Input::kRandom, nullptr, 31 + pass);
        const auto put = [&](int64_t x, int c, S v) {
            if (e.src.planes.size() == 1) {
                std::memcpy(im.src[0].Row(0) + (x * srcCh + c) * sizeof(S), &v, sizeof(S));
            } else {
                std::memcpy(im.src[c].Row(0) + x * sizeof(S), &v, sizeof(S));
            }
        };
        const auto get = [&](const std::vector<Plane>& planes, int64_t x, int c) {
            D v;
            if (planes.size() == 1) {
                std::memcpy(&v, planes[0].Row(0) + (x * dstCh + c) * sizeof(D), sizeof(D));
            } else {
                std::memcpy(&v, planes[c].Row(0) + x * sizeof(D), sizeof(D));
            }
            return v;
        };
        for (int64_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) put(x, c, in[c]);
        const auto before = Snapshots(im.dst);
        const bool viaExport = pass == 0;
        const moxcc::Isa isa = pass <= 1 ? moxcc::Isa::kBase : VectorIsas()[pass - 2];
        const std::string path = viaExport ? "export" : IsaName(isa);
        Status s;
        {
            ScopedRounding mode(rounding);
            s = viaExport ? e.call(CallFor(e, im)) : e.drive(CallFor(e, im), isa);
        }
        if (s != StatusOk) return ::testing::AssertionFailure() << e.name << " " << path << ": status " << s;
        for (int64_t x = 0; x < width; ++x) {
            const auto& want = x < split ? block : rest;
            for (int c = 0; c < 3; ++c) {
                const D got = get(im.dst, x, c);
                if (SampleBits(got) != SampleBits(want[c])) {
                    return ::testing::AssertionFailure()
                           << e.name << " " << path << " width " << width << " pixel " << x << " channel " << c << " ("
                           << (x < split ? "group" : "tail") << " form, rounding " << RoundingName(rounding)
                           << "): got " << Show(got) << ", expected " << Show(want[c]) << "; input " << Show(in[0])
                           << ", " << Show(in[1]) << ", " << Show(in[2]);
                }
            }
        }
        // The fourth sample: carried from the source's (fourth channel or
        // plane), or, on an interleaved four-channel destination, kept.
        const auto fourthAt = [](const std::vector<Plane>& planes, int ch, int64_t x) {
            return planes.size() == 1 ? planes[0].Row(0) + (x * ch + 3) * sizeof(D) : planes[3].Row(0) + x * sizeof(D);
        };
        const bool dstHasFourth = dstCh == 4 || im.dst.size() == 4;
        for (int64_t x = 0; x < width && dstHasFourth; ++x) {
            const uint8_t* at = fourthAt(im.dst, dstCh, x);
            const uint8_t* want =
                fourthCarried ? fourthAt(im.src, srcCh, x) : before[0].data() + (at - im.dst[0].buffer().data());
            if (std::memcmp(at, want, sizeof(D)) != 0) {
                return ::testing::AssertionFailure() << e.name << " " << path << ": pixel " << x << "'s fourth sample "
                                                     << (fourthCarried ? "not carried" : "not kept");
            }
        }
        for (size_t p = 0; p < im.dst.size(); ++p) {
            if (!im.dst[p].GapsUnchanged(before[p])) {
                return ::testing::AssertionFailure() << e.name << " " << path << ": wrote outside the image";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Every 8-bit sample triple (2^24; a sample of them under the sanitizers) in
// rows of `width` pixels, through the base driver and every vector set: the
// same bytes. Interleaved sides take the triple in their first three samples,
// planar ones one sample a plane; a fourth sample or plane holds a pattern.
// The colours go through in images of about 2^20 pixels.
template <class S, class D>
void ExpectEveryColourAlike(const ExportCase<S, D>& e, int width) {
    static_assert(sizeof(S) == 1 && sizeof(D) == 1);
    const int64_t colours = int64_t{1} << 24;
    const int64_t every = kSanitized ? 509 : 1;  // under the sanitizers every 509th colour (an odd stride)
    const int64_t count = colours / every;
    const int rows = static_cast<int>(std::max<int64_t>(1, (int64_t{1} << 20) / width));
    const auto side = [&](const SideLayout& layout, int h) {
        std::vector<Plane> planes;
        for (const PlaneLayout& p : layout.planes) {
            planes.emplace_back(PlaneShape{p.RowBytes(width), h, 0, false, Guard::kEnd, 0});
            planes.back().Fill(0x5a);
        }
        return planes;
    };
    const int srcCh = e.src.planes.size() == 1 ? e.src.planes[0].channels : 1;
    for (int64_t first = 0; first < count; first += int64_t{rows} * width) {
        const int h = static_cast<int>(std::min<int64_t>(rows, (count - first + width - 1) / width));
        TestImage ref;
        ref.width = width, ref.height = h;
        ref.srcLayout = e.src.planes, ref.dstLayout = e.dst.planes;
        ref.src = side(e.src, h);
        ref.dst = side(e.dst, h);
        for (int64_t i = 0; i < int64_t{width} * h; ++i) {
            const int y = static_cast<int>(i / width);
            const int64_t x = i % width;
            const uint32_t c = static_cast<uint32_t>((first + i) % count * every % colours);
            for (int k = 0; k < 3; ++k) {
                const uint8_t v = static_cast<uint8_t>(c >> (8 * k));
                if (ref.src.size() == 1) {
                    ref.src[0].Row(y)[x * srcCh + k] = v;
                } else {
                    ref.src[k].Row(y)[x] = v;
                }
            }
        }
        TestImage vec;
        vec.width = width, vec.height = h;
        vec.srcLayout = e.src.planes, vec.dstLayout = e.dst.planes;
        vec.src = std::move(ref.src);
        vec.dst = side(e.dst, h);
        ASSERT_EQ(e.drive(CallFor(e, vec), moxcc::Isa::kBase), StatusOk);
        std::swap(ref.dst, vec.dst);  // the base result is the reference
        for (moxcc::Isa isa : VectorIsas()) {
            for (Plane& p : vec.dst) p.Fill(0x5a);
            ASSERT_EQ(e.drive(CallFor(e, vec), isa), StatusOk);
            for (size_t p = 0; p < vec.dst.size(); ++p) {
                ASSERT_TRUE(vec.dst[p].SameBytes(ref.dst[p]))
                    << e.name << " " << IsaName(isa) << ", rows of " << width << " pixels, colours from " << first
                    << ", destination plane " << p;
            }
        }
    }
}

// Base against every vector set on a random image of `width` x `height`
// under each rounding mode (the sweep runs in the default mode).
template <class S, class D>
void ExpectAlikeInEveryRounding(const ExportCase<S, D>& e, int width, Input input = Input::kRandom, int height = 3) {
    const SweepCase g = {width, height, 5, false, 0, Guard::kEnd};
    for (Rounding r : kAllRoundings) {
        ScopedRounding mode(r);
        BaseAgainstVectorSets(e, g, input, e.edgeFill, 17, std::string("rounding ") + RoundingName(r));
    }
}

// ExpectAlikeInEveryRounding on one row of each of `widths`, then on rows
// of 65 pixels, 6 to 9 rows high: what each hue export's rounding test runs.
template <class S, class D>
void ExpectAlikeInEveryRoundingAt(const ExportCase<S, D>& e, std::initializer_list<int> widths) {
    for (int w : widths) ExpectAlikeInEveryRounding(e, w);
    for (int h = 6; h <= 9; ++h) ExpectAlikeInEveryRounding(e, 65, Input::kRandom, h);
}

// One pixel `in` through the driver on every code path, in rows of `width`
// (its last pixel taken), under `rounding`: channel `c` of the result.
template <class S, class D>
std::vector<D> ChannelOnEveryPath(const ExportCase<S, D>& e, int width, const std::array<S, 3>& in, int c,
                                  Rounding rounding) {
    std::vector<D> got;
    const int ch = e.src.planes[0].channels;
    std::vector<S> src(static_cast<size_t>(width) * ch);
    std::vector<D> dst(src.size());
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < 3; ++k) src[x * ch + k] = in[k];
    for (moxcc::Isa isa : AllIsas()) {
        Call<S, D> call;
        call.src[0] = src.data(), call.dst[0] = dst.data();
        call.srcSteps[0] = call.dstSteps[0] = static_cast<int32_t>(src.size() * sizeof(S));
        call.roi = {width, 1};
        ScopedRounding mode(rounding);
        (void)e.drive(call, isa);
        got.push_back(dst[(width - 1) * ch + c]);
    }
    return got;
}

}  // namespace moxtest::hue
