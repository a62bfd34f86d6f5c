// Test machinery shared by the RGB <-> YUV 4:4:4 families: a table entry per
// export (its layouts, the export and its driver), images in guarded planes,
// and the checks every export gets (argument checks, base against vector code).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/isa.h"
#include "moxcc.h"
#include "support/fake_vividuv.h"
#include "support/harness.h"
#include "support/kernel_log.h"

namespace yuv444test {

using Ptrs = const uint8_t* const*;
using MutPtrs = uint8_t* const*;

struct ExportCase {
    std::string name;
    int srcPlanes, srcPixelBytes;  // 1 plane of 3 or 4 bytes per pixel, or 3 planes of 1
    int dstPlanes, dstPixelBytes;
    bool asksVbmi;  // the AC4 and C3 exports ask the core library once per call
    // The export; a null `src` or `dst` passes a null pointer (or plane array).
    std::function<Status(Ptrs src, int srcStep, MutPtrs dst, int dstStep, RoiSize roi)> call;
    // The export's driver with the kernel set `isa` (checks passed).
    std::function<void(Ptrs src, int srcStep, MutPtrs dst, int dstStep, int w, int h, moxcc::Isa isa)> drive;
    friend std::ostream& operator<<(std::ostream& o, const ExportCase& c) { return o << c.name; }
};

// For the exports with an interleaved side: a null plane array passes as null.
template <class T>
T* First(T* const* p) {
    return p ? p[0] : nullptr;
}

inline const ExportCase& Find(const std::vector<ExportCase>& all, const std::string& name) {
    for (const auto& c : all)
        if (c.name == name) return c;
    throw std::runtime_error("no export " + name);
}

// Source and destination planes of one image; planes of a side share a shape.
struct Images {
    std::vector<moxtest::Plane> src, dst;

    Images(const ExportCase& c, const moxtest::SweepCase& g, uint32_t rngSeed) {
        moxtest::Random rng(rngSeed);
        for (int i = 0; i < c.srcPlanes; ++i) {
            src.emplace_back(Shape(g, c.srcPixelBytes));
            src.back().FillRandom(rng);
        }
        for (int i = 0; i < c.dstPlanes; ++i) {
            dst.emplace_back(Shape(g, c.dstPixelBytes));
            dst.back().FillRandom(rng);  // the sentinel outside the image
        }
    }
    static moxtest::PlaneShape Shape(const moxtest::SweepCase& g, int pixelBytes) {
        return {int64_t{g.width} * pixelBytes, g.height, g.pad, g.negative, g.guard, g.offset};
    }
    std::vector<const uint8_t*> SrcRows() const {
        std::vector<const uint8_t*> p;
        for (const auto& s : src) p.push_back(s.row0());
        return p;
    }
    std::vector<uint8_t*> DstRows() const {
        std::vector<uint8_t*> p;
        for (const auto& d : dst) p.push_back(d.row0());
        return p;
    }
    int srcStep() const { return src[0].step(); }
    int dstStep() const { return dst[0].step(); }
    std::vector<std::vector<uint8_t>> DstSnapshot() const {
        std::vector<std::vector<uint8_t>> s;
        for (const auto& d : dst) s.push_back(d.Snapshot());
        return s;
    }
};

inline moxtest::SweepCase Simple(int w, int h) { return {w, h, 3, false, 0, moxtest::Guard::kEnd}; }

// Each failing argument check: its status, nothing written, no feature query.
inline void ExpectCheckOrder(const ExportCase& c) {
    SCOPED_TRACE(c.name);
    Images im(c, Simple(5, 3), 7);
    const auto before = im.DstSnapshot();
    struct Bad {
        std::string what;
        bool nullSrc = false, nullDst = false;
        int nullSrcPlane = -1, nullDstPlane = -1;
        RoiSize roi = {5, 3};
        Status expected;
    };
    std::vector<Bad> table = {
        {"null source", true, false, -1, -1, {5, 3}, StatusNullPointer},
        {"null destination", false, true, -1, -1, {5, 3}, StatusNullPointer},
        {"null source, zero width", true, false, -1, -1, {0, 3}, StatusNullPointer},
        {"null destination, zero height", false, true, -1, -1, {5, 0}, StatusNullPointer},
        {"zero width", false, false, -1, -1, {0, 3}, StatusBadSize},
        {"zero height", false, false, -1, -1, {5, 0}, StatusBadSize},
        {"negative width", false, false, -1, -1, {-1, 3}, StatusBadSize},
        {"negative height", false, false, -1, -1, {5, -7}, StatusBadSize},
    };
    // Plane pointers are tested after the size.
    for (int i = 0; c.srcPlanes > 1 && i < c.srcPlanes; ++i) {
        table.push_back({"null source plane " + std::to_string(i), false, false, i, -1, {5, 3}, StatusNullPointer});
        table.push_back({"null source plane, zero width", false, false, i, -1, {0, 3}, StatusBadSize});
    }
    for (int i = 0; c.dstPlanes > 1 && i < c.dstPlanes; ++i) {
        table.push_back({"null destination plane " + std::to_string(i), false, false, -1, i, {5, 3},
                         StatusNullPointer});
        table.push_back({"null destination plane, zero height", false, false, -1, i, {5, 0}, StatusBadSize});
    }
    for (const Bad& b : table) {
        auto src = im.SrcRows();
        auto dst = im.DstRows();
        if (b.nullSrcPlane >= 0) src[b.nullSrcPlane] = nullptr;
        if (b.nullDstPlane >= 0) dst[b.nullDstPlane] = nullptr;
        moxtest::ResetCoreCalls();
        EXPECT_EQ(c.call(b.nullSrc ? nullptr : src.data(), im.srcStep(), b.nullDst ? nullptr : dst.data(),
                         im.dstStep(), b.roi),
                  b.expected)
            << b.what;
        EXPECT_EQ(moxtest::FeatureCalls(), 0) << b.what;
        for (size_t i = 0; i < im.dst.size(); ++i) EXPECT_TRUE(im.dst[i].Unchanged(before[i])) << b.what;
    }
    for (bool vbmi : {false, true}) {  // a valid call asks once (if at all), whatever the answer
        moxtest::ScopedVbmiAnswer answer(vbmi);
        moxtest::ResetCoreCalls();
        EXPECT_EQ(c.call(im.SrcRows().data(), im.srcStep(), im.DstRows().data(), im.dstStep(), {5, 3}), StatusOk);
        EXPECT_EQ(moxtest::FeatureCalls(), c.asksVbmi ? 1 : 0);
        if (c.asksVbmi) {
            EXPECT_EQ(moxtest::LastFeatureMask(), 0x8000000u);
        }
    }
}

// Base and every vector kernel set give the same bytes (gaps included) over
// the sweep, on both VBMI answers where the export asks; nothing outside the
// image is read (guard pages) or written (gaps keep their sentinel).
inline void ExpectVectorEqualsBase(const ExportCase& c) {
    const auto isas = moxtest::VectorIsas();
    if (isas.empty()) GTEST_SKIP() << "no AVX-512";
    std::vector<bool> answers = {false};
    if (c.asksVbmi) answers.push_back(true);
    for (bool vbmi : answers) {
        moxtest::ScopedVbmiAnswer answer(vbmi);
        for (const auto& g : moxtest::Sweep()) {
            Images ref(c, g, g.width * 131 + g.height);
            const auto before = ref.DstSnapshot();
            std::vector<std::vector<uint8_t>> source;
            for (const auto& s : ref.src) source.push_back(s.Snapshot());
            moxtest::ResetCoreCalls();
            c.drive(ref.SrcRows().data(), ref.srcStep(), ref.DstRows().data(), ref.dstStep(), g.width, g.height,
                    moxcc::Isa::kBase);
            ASSERT_EQ(moxtest::FeatureCalls(), c.asksVbmi ? 1 : 0);
            for (size_t i = 0; i < ref.dst.size(); ++i)
                ASSERT_TRUE(ref.dst[i].GapsUnchanged(before[i])) << c.name << " base " << g.Name();
            for (size_t i = 0; i < ref.src.size(); ++i)
                ASSERT_TRUE(ref.src[i].Unchanged(source[i])) << c.name << " source written, " << g.Name();
            for (moxcc::Isa isa : isas) {
                Images vec(c, g, g.width * 131 + g.height);
                c.drive(vec.SrcRows().data(), vec.srcStep(), vec.DstRows().data(), vec.dstStep(), g.width,
                        g.height, isa);
                for (size_t i = 0; i < vec.dst.size(); ++i)
                    ASSERT_TRUE(vec.dst[i].SameBytes(ref.dst[i]))
                        << c.name << " " << moxtest::IsaName(isa) << (vbmi ? " VBMI" : " generic") << " "
                        << g.Name() << " plane " << i;
            }
        }
    }
}

// On both VBMI answers, a valid call selects its kernels once from the code
// path of this processor: the vector set on an AVX-512 processor.
inline void ExpectVectorSetSelected(const ExportCase& c) {
    Images im(c, Simple(17, 2), 5);
    for (bool vbmi : {false, true}) {
        moxtest::ScopedVbmiAnswer answer(vbmi);
        moxtest::ScopedKernelLog log;
        ASSERT_EQ(c.call(im.SrcRows().data(), im.srcStep(), im.DstRows().data(), im.dstStep(), {17, 2}), StatusOk);
        const auto choices = log.Choices();
        ASSERT_EQ(choices.size(), 1u) << c.name << (vbmi ? " VBMI" : " generic");
        EXPECT_EQ(choices[0].requested, moxcc::HostIsa()) << c.name;
        if (moxcc::HostIsa() >= moxcc::Isa::kAvx512) {
            EXPECT_NE(choices[0].selected, moxcc::Isa::kBase) << c.name;
        }
    }
}

// Every kernel set this processor runs, base first.
inline std::vector<moxcc::Isa> AllIsas() {
    std::vector<moxcc::Isa> v = {moxcc::Isa::kBase};
    for (moxcc::Isa i : moxtest::VectorIsas()) v.push_back(i);
    return v;
}

// What a conversion leaves in the fourth byte of a four-byte destination pixel
// (or, for kAlphaPlane, in the fourth destination plane).
enum class Fourth { kNone, kZero, kUnchanged, kValue, kAlphaPlane };

struct PixelExpectation {
    std::array<int, 3> in;            // the three input samples of every pixel
    std::array<int, 3> block, rest;   // outputs of columns below and from `split`
    int split;
};

// Converts a 2-row image of `w` equal pixels with every kernel set on the
// given VBMI answer and checks each pixel's form and fourth byte. A four-byte
// source pixel carries `srcFourth`; kValue expects `value` there.
inline void ExpectPixels(const ExportCase& c, bool vbmi, int w, const PixelExpectation& e, Fourth fourth,
                         int value = 0) {
    constexpr uint8_t srcFourth = 0x5a;
    moxtest::ScopedVbmiAnswer answer(vbmi);
    for (moxcc::Isa isa : AllIsas()) {
        SCOPED_TRACE(c.name + (vbmi ? " VBMI " : " generic ") + moxtest::IsaName(isa) + " width " +
                     std::to_string(w));
        Images im(c, Simple(w, 2), 99);
        const auto before = im.DstSnapshot();
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int k = 0; k < 3; ++k) {
                    if (c.srcPlanes == 1) im.src[0].Row(y)[ptrdiff_t{x} * c.srcPixelBytes + k] = uint8_t(e.in[k]);
                    else im.src[k].Row(y)[x] = uint8_t(e.in[k]);
                }
                if (c.srcPixelBytes == 4) im.src[0].Row(y)[ptrdiff_t{x} * 4 + 3] = srcFourth;
            }
        }
        c.drive(im.SrcRows().data(), im.srcStep(), im.DstRows().data(), im.dstStep(), w, 2, isa);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto& want = x < e.split ? e.block : e.rest;
                for (int k = 0; k < 3; ++k) {
                    const int got = c.dstPlanes == 1 ? im.dst[0].Row(y)[ptrdiff_t{x} * c.dstPixelBytes + k]
                                                     : im.dst[k].Row(y)[x];
                    ASSERT_EQ(got, want[k]) << "x " << x << " y " << y << " sample " << k;
                }
                if (fourth == Fourth::kNone) continue;
                const ptrdiff_t at = fourth == Fourth::kAlphaPlane ? x : ptrdiff_t{x} * 4 + 3;
                const auto& plane = im.dst[fourth == Fourth::kAlphaPlane ? 3 : 0];
                const int got = plane.Row(y)[at];
                const ptrdiff_t off = plane.Row(y) + at - plane.buffer().data();
                const int expected = fourth == Fourth::kZero         ? 0
                                     : fourth == Fourth::kValue      ? value
                                     : fourth == Fourth::kAlphaPlane ? srcFourth
                                                                     : before[fourth == Fourth::kAlphaPlane ? 3 : 0][off];
                ASSERT_EQ(got, expected) << "fourth byte, x " << x << " y " << y;
            }
        }
    }
}

}  // namespace yuv444test
