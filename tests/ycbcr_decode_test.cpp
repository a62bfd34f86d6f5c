// The 8-bit YCbCr decoders against a model of each export (which form each
// column takes, which chroma each pixel takes, what is left unwritten) on
// every code path and through the export: widths 1 to 70 and around 96,
// 128, 192 and 256, heights 1 to 5, tight, padded, negative and zero steps,
// data against guard pages; the known pixels of the documented edge cases;
// the YCrCb exports against their YCbCr twins on swapped chroma.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "support/kernel_log.h"
#include "ycbcr_decode/decode_exports.h"
#include "ycbcr_decode_model.h"

namespace ycbcrtest {

namespace dec = moxcc::ycbcr_decode;
using moxcc::Isa;
using moxcc::ycbcr_decode::Decoder;
using moxtest::Guard;

std::string Geometry::Name() const {
    static const char* kSteps[] = {"tight", "padded", "negative steps", "zero source step", "zero destination step"};
    std::ostringstream o;
    o << width << "x" << height << ", " << kSteps[static_cast<int>(steps)]
      << (guard == Guard::kEnd ? ", end-guarded" : ", start-guarded offset ") ;
    if (guard == Guard::kStart) o << offset;
    return o.str();
}

bool Is420(In in) { return in == In::kSemi420 || in == In::kPlanes420; }

namespace {

struct PlaneDims {
    int64_t rowBytes;
    int rows;
};

std::vector<PlaneDims> SourceDims(In in, int w, int h) {
    switch (in) {
        case In::kPlanes444: return {{w, h}, {w, h}, {w, h}};
        case In::kPixels3: return {{3 * int64_t{w}, h}};
        case In::kPixels4: return {{4 * int64_t{w}, h}};
        case In::kSemi420: return {{w, h}, {2 * (w / 2), h / 2}};
        case In::kPlanes420: return {{w, h}, {w / 2, h / 2}, {w / 2, h / 2}};
        case In::kPlanes411: return {{w, h}, {w / 4, h}, {w / 4, h}};
        case In::kPlanes422: return {{w, h}, {w / 2, h}, {w / 2, h}};
        case In::kPackedYC:
        case In::kPackedCY: return {{2 * int64_t{w}, h}};
    }
    return {};
}

std::vector<PlaneDims> DestinationDims(Out out, int w, int h) {
    switch (out) {
        case Out::kC3: return {{3 * int64_t{w}, h}};
        case Out::kC4:
        case Out::kAC4: return {{4 * int64_t{w}, h}};
        case Out::kP3: return {{w, h}, {w, h}, {w, h}};
    }
    return {};
}

// Planes whose steps are one step for all (4:4:4 sources, planar
// destinations) share their padding.
bool SharedStep(In in) { return in == In::kPlanes444; }

std::vector<TestPlane> MakeSide(const std::vector<PlaneDims>& dims, bool shared, const Geometry& g, bool zero,
                                Guard guard, moxtest::Random& rng) {
    std::vector<TestPlane> side;
    for (size_t i = 0; i < dims.size(); ++i) {
        moxtest::PlaneShape s;
        s.rowBytes = dims[i].rowBytes;
        s.rows = zero ? std::min(dims[i].rows, 1) : dims[i].rows;
        s.pad = g.steps == Steps::kTight || zero ? 0 : 5 + (shared ? 0 : 3 * static_cast<int>(i));
        s.negative = g.steps == Steps::kNegative;
        s.guard = guard;
        s.offset = g.offset;
        TestPlane p{moxtest::Plane(s), 0, nullptr};
        p.plane.FillRandom(rng);
        p.row0 = p.plane.row0();
        p.step = zero ? 0 : p.plane.step();
        side.push_back(std::move(p));
    }
    return side;
}

}  // namespace

TestImage MakeImage(const DecodeCase& c, const Geometry& g, uint32_t rngSeed) {
    moxtest::Random rng(rngSeed);
    TestImage im;
    im.width = g.width;
    im.height = g.height;
    im.src = MakeSide(SourceDims(c.in, g.width, g.height), SharedStep(c.in), g, g.steps == Steps::kZeroSource,
                      g.guard, rng);
    im.dst = MakeSide(DestinationDims(c.out, g.width, g.height), c.out == Out::kP3, g,
                      g.steps == Steps::kZeroDestination, g.guard == Guard::kEnd ? Guard::kStart : Guard::kEnd, rng);
    return im;
}

Args ArgsFor(const TestImage& im, uint8_t alpha) {
    Args a{};
    for (size_t i = 0; i < im.src.size(); ++i) a.src[i] = im.src[i].row0, a.srcStep[i] = int32_t(im.src[i].step);
    for (size_t i = 0; i < im.dst.size(); ++i) a.dst[i] = im.dst[i].row0, a.dstStep[i] = int32_t(im.dst[i].step);
    a.roi = {im.width, im.height};
    a.alpha = alpha;
    return a;
}

std::vector<TestPlane> CopyPlanes(const std::vector<TestPlane>& planes) {
    std::vector<TestPlane> out;
    for (const TestPlane& p : planes) {
        TestPlane q{moxtest::Plane(p.plane.shape()), p.step, nullptr};
        std::memcpy(q.plane.buffer().data(), p.plane.buffer().data(), p.plane.buffer().size());
        q.row0 = q.plane.buffer().data() + (p.row0 - p.plane.buffer().data());
        out.push_back(std::move(q));
    }
    return out;
}

// ------------------------------------------------------------ the model

namespace {

struct Sample {
    int y, c1, c2;  // chroma in the layout's order
};

// The samples of pixel x of row r as the layouts and chroma rules state them.
Sample SampleOf(const DecodeCase& c, const TestImage& im, int r, int x) {
    const int w = im.width;
    const auto at = [&](int plane, int row, int64_t byte) { return int(im.src[plane].Row(row)[byte]); };
    switch (c.in) {
        case In::kPlanes444: return {at(0, r, x), at(1, r, x), at(2, r, x)};
        case In::kPixels3: return {at(0, r, 3 * x), at(0, r, 3 * x + 1), at(0, r, 3 * x + 2)};
        case In::kPixels4: return {at(0, r, 4 * x), at(0, r, 4 * x + 1), at(0, r, 4 * x + 2)};
        case In::kSemi420: return {at(0, r, x), at(1, r / 2, 2 * (x / 2)), at(1, r / 2, 2 * (x / 2) + 1)};
        case In::kPlanes420: {
            const int j = x / 2, p = w / 2;
            if (c.chroma == Chroma::kFiltered && (x & 1) && j < p - 1) {
                return {at(0, r, x), (at(1, r / 2, j) + at(1, r / 2, j + 1) + 1) / 2,
                        (at(2, r / 2, j) + at(2, r / 2, j + 1) + 1) / 2};
            }
            return {at(0, r, x), at(1, r / 2, j), at(2, r / 2, j)};
        }
        case In::kPlanes411: {
            const int k = std::min(x / 4, w / 4 - 1);  // the remainder takes the last group's
            return {at(0, r, x), at(1, r, k), at(2, r, k)};
        }
        case In::kPlanes422: return {at(0, r, x), at(1, r, x / 2), at(2, r, x / 2)};
        case In::kPackedYC:
        case In::kPackedCY: {
            const bool cy = c.in == In::kPackedCY;
            const int y = at(0, r, 2 * x + (cy ? 1 : 0));
            if ((w & 1) && x == w - 1) {
                const int own = at(0, r, 2 * x + (cy ? 0 : 1));
                if (c.chroma == Chroma::kOddOwn || w == 1) return {y, own, own};
                return {y, own, at(0, r, 4 * ((w - 3) / 2) + (cy ? 2 : 3))};
            }
            const int64_t pair = 4 * (x / 2);
            return {y, at(0, r, pair + (cy ? 0 : 1)), at(0, r, pair + (cy ? 2 : 3))};
        }
    }
    return {};
}

void PutPixel(const DecodeCase& c, std::vector<TestPlane>& dst, int r, int x, Rgb8 v, uint8_t alpha) {
    const uint8_t first = c.bgr ? v.b : v.r, third = c.bgr ? v.r : v.b;
    switch (c.out) {
        case Out::kC3: {
            uint8_t* p = dst[0].Row(r) + 3 * int64_t{x};
            p[0] = first, p[1] = v.g, p[2] = third;
            break;
        }
        case Out::kC4:
        case Out::kAC4: {
            uint8_t* p = dst[0].Row(r) + 4 * int64_t{x};
            p[0] = first, p[1] = v.g, p[2] = third;
            if (c.out == Out::kC4) p[3] = alpha;
            break;
        }
        case Out::kP3:
            dst[0].Row(r)[x] = v.r, dst[1].Row(r)[x] = v.g, dst[2].Row(r)[x] = v.b;
            break;
    }
}

}  // namespace

Status Model(const DecodeCase& c, const TestImage& im, std::vector<TestPlane>& dst, uint8_t alpha) {
    const int w = im.width, h = im.height;
    const bool blocks = Is420(c.in);
    const int rows = blocks ? h / 2 * 2 : h, cols = blocks ? w / 2 * 2 : w;
    for (int r = 0; r < rows; ++r) {
        for (int x = 0; x < cols; ++x) {
            const FormFn form = c.formAt(x, w);
            if (!form) continue;
            const Sample s = SampleOf(c, im, r, x);
            PutPixel(c, dst, r, x, form(s.y, c.crFirst ? s.c2 : s.c1, c.crFirst ? s.c1 : s.c2), alpha);
        }
    }
    return blocks && (w % 2 || h % 2) ? StatusOddSize : StatusOk;
}

::testing::AssertionResult SameBytes(const DecodeCase& c, const std::vector<TestPlane>& got,
                                     const std::vector<TestPlane>& want, const TestImage& im) {
    for (size_t p = 0; p < got.size(); ++p) {
        const auto& a = got[p].plane.buffer();
        const auto& b = want[p].plane.buffer();
        if (std::memcmp(a.data(), b.data(), a.size()) == 0) continue;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a.data()[i] == b.data()[i]) continue;
            const int64_t off = static_cast<int64_t>(i) - (got[p].row0 - a.data());
            std::ostringstream o;
            o << "destination plane " << p << " byte " << i << ": got " << int(a.data()[i]) << ", expected "
              << int(b.data()[i]);
            const int64_t stride = got[p].step < 0 ? -got[p].step : got[p].step;
            if (stride > 0) {
                const int64_t y = got[p].step < 0 ? -((off - stride + 1) / stride) : off / stride;
                const int64_t inRow = off - y * got[p].step;
                const int bpp = c.out == Out::kC3 ? 3 : c.out == Out::kP3 ? 1 : 4;
                o << " (row " << y << ", pixel " << inRow / bpp << ", byte " << inRow % bpp << ")";
                if (inRow / bpp < im.width && y < im.height) {
                    const Sample s = SampleOf(c, im, int(y), int(inRow / bpp));
                    o << "; samples Y " << s.y << ", C1 " << s.c1 << ", C2 " << s.c2;
                }
            }
            return ::testing::AssertionFailure() << o.str();
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<int> SweepWidths() {
    std::vector<int> w;
    for (int i = 1; i <= 70; ++i) w.push_back(i);
    for (int lo : {95, 127, 190, 254})
        for (int i = lo; i <= lo + (lo == 95 ? 2 : 4); ++i) w.push_back(i);
    return w;
}

// ------------------------------------------------------------ the cases

namespace {

using Src3 = moxcc::SrcSide<uint8_t, 3>;

// The driver call of an export: the sides it builds, the status it returns.
template <Decoder D>
std::function<Status(const Args&, Isa)> Drive(In in, Out out) {
    return [in, out](const Args& a, Isa isa) {
        const auto run = [&](auto src) {
            const int w = a.roi.width, h = a.roi.height;
            if (out == Out::kP3) {
                dec::Decode(D, moxcc::Image<decltype(src), moxcc::DstSide<uint8_t, 3>>{src, dec::OutPlanes(a.dst, a.dstStep[0]), w, h},
                            a.alpha, isa);
            } else {
                dec::Decode(D, moxcc::Image<decltype(src), moxcc::DstSide<uint8_t, 1>>{src, dec::Pixels(a.dst[0], a.dstStep[0]), w, h},
                            a.alpha, isa);
            }
            return Is420(in) && (w % 2 || h % 2) ? StatusOddSize : StatusOk;
        };
        switch (in) {
            case In::kPlanes444: return run(dec::Planes(a.src, a.srcStep[0]));
            case In::kPixels3:
            case In::kPixels4:
            case In::kPackedYC:
            case In::kPackedCY: return run(dec::Pixels(a.src[0], a.srcStep[0]));
            case In::kSemi420: return run(dec::SemiPlanar420(a.src[0], a.srcStep[0], a.src[1], a.srcStep[1]));
            case In::kPlanes420: return run(dec::Planes420(a.src, a.srcStep));
            case In::kPlanes411:
            case In::kPlanes422: return run(dec::Planes(a.src, a.srcStep));
        }
        return StatusOk;
    };
}

FormFn Split(bool body, FormFn a, FormFn b) { return body ? a : b; }

// 4:2:0 column schemes by block column j = x / 2 of P = w / 2 blocks.
FormFn SchemeA(int x, int w) {
    const int j = x / 2, p = w / 2;
    if (j < 16 * (p / 16)) return dec::Bt601Q12Round;
    if (p % 16 >= 8 && j < 16 * (p / 16) + 8) return dec::Bt601Q12Floor;
    return dec::Bt601Q16Round;
}

std::vector<DecodeCase> MakeCases() {
    using enum In;
    using enum Out;
    using enum Chroma;
    const auto all = [](FormFn f) { return [f](int, int) { return f; }; };
    std::vector<DecodeCase> v;
    const auto add = [&](DecodeCase c) { v.push_back(std::move(c)); };
    // Check orders.
    using C = Check;
    const std::vector<Check> kPointersFirst444 = {C::kSrc, C::kDst, C::kSrc0, C::kSrc1, C::kSrc2, C::kSize};
    const std::vector<Check> kP3c4 = {C::kSrc, C::kDst, C::kSize, C::kSrc0, C::kSrc1, C::kSrc2};
    const std::vector<Check> kP3r = {C::kSrc, C::kDst, C::kSize, C::kDst0, C::kDst1, C::kDst2, C::kSrc0, C::kSrc1, C::kSrc2};
    const std::vector<Check> kPix = {C::kSrc0, C::kDst, C::kSize};
    const std::vector<Check> kP2 = {C::kSrc0, C::kSrc1, C::kDst, C::kSize};
    const std::vector<Check> kP2size = {C::kSize, C::kSrc0, C::kSrc1, C::kDst};
    const std::vector<Check> kPlanar420 = {C::kSrc, C::kDst, C::kSize, C::kSrc0, C::kSrc1, C::kSrc2, C::kSrcSteps};
    const std::vector<Check> kP411 = {C::kSrc, C::kDst, C::kSrc0, C::kSrc1, C::kSrc2, C::kSize, C::kSrcSteps};
    const std::vector<Check> kP422 = {C::kSrc, C::kSrc0, C::kDst, C::kSrc1, C::kSrc2, C::kSize, C::kSrcSteps};
    const std::vector<Check> kC2p3 = {C::kSrc0, C::kDst, C::kSize, C::kDst0, C::kDst1, C::kDst2};

    // ---- 4:4:4
    const auto p444 = [](auto fn) {
        return [fn](const Args& a) { return fn(a.SrcArray(), a.srcStep[0], a.dst[0], a.dstStep[0], a.roi); };
    };
    const auto p444a = [](auto fn) {
        return [fn](const Args& a) { return fn(a.SrcArray(), a.srcStep[0], a.dst[0], a.dstStep[0], a.roi, a.alpha); };
    };
    const auto csc = [](int x, int w) { return Split(x < (w & ~15), dec::Bt709CscQ13, dec::Bt709CscQ16Round); };
    const auto q12 = [](int x, int w) { return Split(x < (w & ~3), dec::Bt601Q12Round, dec::Bt601Q16Round76282); };
    add({"moxiYCbCrToBGR_709CSC_8u_P3C3R", kPlanes444, false, kC3, true, 1, kPointersFirst444, kPlain, csc,
         p444(moxiYCbCrToBGR_709CSC_8u_P3C3R), Drive<Decoder::kYCbCrToBGR_709CSC_8u_P3C3R>(kPlanes444, kC3)});
    add({"moxiYCbCrToBGR_709CSC_8u_P3C4R", kPlanes444, false, kC4, true, 1, kPointersFirst444, kPlain, csc,
         p444a(moxiYCbCrToBGR_709CSC_8u_P3C4R), Drive<Decoder::kYCbCrToBGR_709CSC_8u_P3C4R>(kPlanes444, kC4)});
    add({"moxiYCbCrToBGR_8u_P3C3R", kPlanes444, false, kC3, true, 1, kPointersFirst444, kPlain, q12, p444(moxiYCbCrToBGR_8u_P3C3R),
         Drive<Decoder::kYCbCrToBGR_8u_P3C3R>(kPlanes444, kC3)});
    add({"moxiYCbCrToBGR_8u_P3C4R", kPlanes444, false, kC4, true, 1, kPointersFirst444, kPlain, all(dec::Bt601Q13Round),
         p444a(moxiYCbCrToBGR_8u_P3C4R), Drive<Decoder::kYCbCrToBGR_8u_P3C4R>(kPlanes444, kC4)});
    add({"moxiYCbCrToRGB_8u_AC4R", kPixels4, false, kAC4, false, 1, kPix, kPlain, all(dec::Bt601Q16Floor),
         [](const Args& a) { return moxiYCbCrToRGB_8u_AC4R(a.src[0], a.srcStep[0], a.dst[0], a.dstStep[0], a.roi); },
         Drive<Decoder::kYCbCrToRGB_8u_AC4R>(kPixels4, kAC4)});
    add({"moxiYCbCrToRGB_8u_C3R", kPixels3, false, kC3, false, 1, kPix, kPlain,
         [](int x, int w) {
             const int body = (w & 4) ? (w & ~15) + 4 : (w & ~3);
             return Split(x < body, dec::Bt601Q12Round, dec::Bt601Q16Round76282);
         },
         [](const Args& a) { return moxiYCbCrToRGB_8u_C3R(a.src[0], a.srcStep[0], a.dst[0], a.dstStep[0], a.roi); },
         Drive<Decoder::kYCbCrToRGB_8u_C3R>(kPixels3, kC3)});
    add({"moxiYCbCrToRGB_8u_P3C3R", kPlanes444, false, kC3, false, 1, kPointersFirst444, kPlain, q12, p444(moxiYCbCrToRGB_8u_P3C3R),
         Drive<Decoder::kYCbCrToRGB_8u_P3C3R>(kPlanes444, kC3)});
    add({"moxiYCbCrToRGB_8u_P3C4R", kPlanes444, false, kC4, false, 1, kP3c4, kPlain,
         [](int x, int w) { return Split(x < (w & ~7), dec::Bt601Q13Round, dec::Bt601Q16Round76282); },
         p444a(moxiYCbCrToRGB_8u_P3C4R), Drive<Decoder::kYCbCrToRGB_8u_P3C4R>(kPlanes444, kC4)});
    add({"moxiYCbCrToRGB_8u_P3R", kPlanes444, false, kP3, false, 1, kP3r, kPlain,
         [](int x, int w) { return Split(x < (w & ~3), dec::Bt601Q13Floor, dec::Bt601Q16Round); },
         [](const Args& a) { return moxiYCbCrToRGB_8u_P3R(a.SrcArray(), a.srcStep[0], a.DstArray(), a.dstStep[0], a.roi); },
         Drive<Decoder::kYCbCrToRGB_8u_P3R>(kPlanes444, kP3)});

    // ---- 4:2:0
    const auto p2 = [](auto fn) {
        return [fn](const Args& a) { return fn(a.src[0], a.srcStep[0], a.src[1], a.srcStep[1], a.dst[0], a.dstStep[0], a.roi); };
    };
    const auto p2a = [](auto fn) {
        return [fn](const Args& a) {
            return fn(a.src[0], a.srcStep[0], a.src[1], a.srcStep[1], a.dst[0], a.dstStep[0], a.roi, a.alpha);
        };
    };
    const auto p3 = [](auto fn) { return [fn](const Args& a) { return fn(a.SrcArray(), a.SrcSteps(), a.dst[0], a.dstStep[0], a.roi); }; };
    const auto p3a = [](auto fn) {
        return [fn](const Args& a) { return fn(a.SrcArray(), a.SrcSteps(), a.dst[0], a.dstStep[0], a.roi, a.alpha); };
    };
    add({"moxiYCbCr420ToBGR_8u_P2C3R", kSemi420, false, kC3, true, 1, kP2, kPlain, SchemeA, p2(moxiYCbCr420ToBGR_8u_P2C3R),
         Drive<Decoder::kYCbCr420ToBGR_8u_P2C3R>(kSemi420, kC3)});
    add({"moxiYCbCr420ToRGB_8u_P2C3R", kSemi420, false, kC3, false, 1, kP2, kPlain, SchemeA, p2(moxiYCbCr420ToRGB_8u_P2C3R),
         Drive<Decoder::kYCbCr420ToRGB_8u_P2C3R>(kSemi420, kC3)});
    add({"moxiYCrCb420ToBGR_8u_P2C3R", kSemi420, true, kC3, true, 1, kP2, kPlain, SchemeA, p2(moxiYCrCb420ToBGR_8u_P2C3R),
         Drive<Decoder::kYCrCb420ToBGR_8u_P2C3R>(kSemi420, kC3)});
    add({"moxiYCrCb420ToRGB_8u_P2C3R", kSemi420, true, kC3, false, 1, kP2, kPlain, SchemeA, p2(moxiYCrCb420ToRGB_8u_P2C3R),
         Drive<Decoder::kYCrCb420ToRGB_8u_P2C3R>(kSemi420, kC3)});
    add({"moxiYCbCr420ToBGR_8u_P2C4R", kSemi420, false, kC4, true, 1, kP2, kPlain, SchemeA, p2a(moxiYCbCr420ToBGR_8u_P2C4R),
         Drive<Decoder::kYCbCr420ToBGR_8u_P2C4R>(kSemi420, kC4)});
    add({"moxiYCbCr420ToRGB_8u_P2C4R", kSemi420, false, kC4, false, 1, kP2, kPlain, SchemeA, p2a(moxiYCbCr420ToRGB_8u_P2C4R),
         Drive<Decoder::kYCbCr420ToRGB_8u_P2C4R>(kSemi420, kC4)});
    add({"moxiYCrCb420ToBGR_8u_P2C4R", kSemi420, true, kC4, true, 1, kP2size, kPlain, SchemeA, p2a(moxiYCrCb420ToBGR_8u_P2C4R),
         Drive<Decoder::kYCrCb420ToBGR_8u_P2C4R>(kSemi420, kC4)});
    add({"moxiYCrCb420ToRGB_8u_P2C4R", kSemi420, true, kC4, false, 1, kP2size, kPlain, SchemeA, p2a(moxiYCrCb420ToRGB_8u_P2C4R),
         Drive<Decoder::kYCrCb420ToRGB_8u_P2C4R>(kSemi420, kC4)});
    add({"moxiYCbCr420ToBGR_8u_P3C3R", kPlanes420, false, kC3, true, 1, kPlanar420, kPlain, SchemeA, p3(moxiYCbCr420ToBGR_8u_P3C3R),
         Drive<Decoder::kYCbCr420ToBGR_8u_P3C3R>(kPlanes420, kC3)});
    add({"moxiYCbCr420ToRGB_8u_P3C3R", kPlanes420, false, kC3, false, 1, kPlanar420, kPlain,
         [](int x, int w) { return Split(x / 2 < 16 * (w / 2 / 16), dec::Bt601Q12Round, dec::Bt601Q16Round); },
         p3(moxiYCbCr420ToRGB_8u_P3C3R), Drive<Decoder::kYCbCr420ToRGB_8u_P3C3R>(kPlanes420, kC3)});
    add({"moxiYCbCr420ToBGR_8u_P3C4R", kPlanes420, false, kC4, true, 1, kPlanar420, kPlain, all(dec::Bt601Q12Folded),
         p3a(moxiYCbCr420ToBGR_8u_P3C4R), Drive<Decoder::kYCbCr420ToBGR_8u_P3C4R>(kPlanes420, kC4)});
    add({"moxiYCrCb420ToRGB_8u_P3C4R", kPlanes420, true, kC4, false, 1, kPlanar420, kPlain,
         [](int x, int w) { return Split(x / 2 < 4 * (w / 2 / 4), dec::Bt601Q13Round, dec::Bt601Q16Round); },
         p3a(moxiYCrCb420ToRGB_8u_P3C4R), Drive<Decoder::kYCrCb420ToRGB_8u_P3C4R>(kPlanes420, kC4)});
    add({"moxiYCbCr420ToBGR_709CSC_8u_P3C3R", kPlanes420, false, kC3, true, 1, kPlanar420, kPlain,
         [](int x, int w) { return Split(x < 16 * (w / 16), dec::Bt709CscQ13Floor, dec::Bt709CscQ16Round); },
         p3(moxiYCbCr420ToBGR_709CSC_8u_P3C3R), Drive<Decoder::kYCbCr420ToBGR_709CSC_8u_P3C3R>(kPlanes420, kC3)});
    add({"moxiYCbCr420ToBGR_709HDTV_8u_P3C4R", kPlanes420, false, kC4, true, 1, kPlanar420, kPlain,
         [](int x, int w) { return Split(x < 16 * (w / 16), dec::Bt709HdtvQ13, dec::Bt709HdtvQ16Round); },
         p3a(moxiYCbCr420ToBGR_709HDTV_8u_P3C4R), Drive<Decoder::kYCbCr420ToBGR_709HDTV_8u_P3C4R>(kPlanes420, kC4)});
    add({"moxiYCrCb420ToBGR_Filter_8u_P3C4R", kPlanes420, true, kC4, true, 1, kPlanar420, kFiltered,
         [](int x, int w) {
             const int k = (w / 2 - 1) & ~7;  // w >= 2 here
             return Split(x / 2 < k, dec::Bt601Q12Floor, dec::Bt601Q12Floor32);
         },
         p3a(moxiYCrCb420ToBGR_Filter_8u_P3C4R), Drive<Decoder::kYCrCb420ToBGR_Filter_8u_P3C4R>(kPlanes420, kC4)});

    // ---- 4:1:1
    const auto q411 = [](int x, int w) { return Split(x < 4 * (w / 4), dec::Bt601Q12Round, dec::Bt601Q16Round76294); };
    add({"moxiYCbCr411ToBGR_8u_P3C3R", kPlanes411, false, kC3, true, 4, kP411, kPlain, q411, p3(moxiYCbCr411ToBGR_8u_P3C3R),
         Drive<Decoder::kYCbCr411ToBGR_8u_P3C3R>(kPlanes411, kC3)});
    add({"moxiYCbCr411ToBGR_8u_P3C4R", kPlanes411, false, kC4, true, 4, kP411, kPlain, q411, p3a(moxiYCbCr411ToBGR_8u_P3C4R),
         Drive<Decoder::kYCbCr411ToBGR_8u_P3C4R>(kPlanes411, kC4)});

    // ---- packed 4:2:2
    const auto c2 = [](auto fn) { return [fn](const Args& a) { return fn(a.src[0], a.srcStep[0], a.dst[0], a.dstStep[0], a.roi); }; };
    const auto c2a = [](auto fn) {
        return [fn](const Args& a) { return fn(a.src[0], a.srcStep[0], a.dst[0], a.dstStep[0], a.roi, a.alpha); };
    };
    const auto lead = [](int block, FormFn narrow, FormFn wide) {
        return [=](int x, int w) { return Split(x < block * (w / block), narrow, wide); };
    };
    const auto v601 = lead(16, dec::Bt601Q12Round, dec::Bt601Q16Round76282);
    const auto hdtv = lead(8, dec::Bt709HdtvQ13, dec::Bt709HdtvQ16Round);
    add({"moxiYCbCr422ToBGR_8u_C2C3R", kPackedYC, false, kC3, true, 2, kPix, kOddPrevious, v601, c2(moxiYCbCr422ToBGR_8u_C2C3R),
         Drive<Decoder::kYCbCr422ToBGR_8u_C2C3R>(kPackedYC, kC3)});
    add({"moxiYCbCr422ToRGB_8u_C2C3R", kPackedYC, false, kC3, false, 1, kPix, kOddPrevious, v601, c2(moxiYCbCr422ToRGB_8u_C2C3R),
         Drive<Decoder::kYCbCr422ToRGB_8u_C2C3R>(kPackedYC, kC3)});
    add({"moxiYCrCb422ToBGR_8u_C2C3R", kPackedYC, true, kC3, true, 1, kPix, kOddPrevious, v601, c2(moxiYCrCb422ToBGR_8u_C2C3R),
         Drive<Decoder::kYCrCb422ToBGR_8u_C2C3R>(kPackedYC, kC3)});
    add({"moxiYCrCb422ToRGB_8u_C2C3R", kPackedYC, true, kC3, false, 1, kPix, kOddPrevious, v601, c2(moxiYCrCb422ToRGB_8u_C2C3R),
         Drive<Decoder::kYCrCb422ToRGB_8u_C2C3R>(kPackedYC, kC3)});
    add({"moxiCbYCr422ToRGB_8u_C2C3R", kPackedCY, false, kC3, false, 1, kPix, kOddPrevious,
         lead(32, dec::Bt601Q12Round, dec::Bt601Q16Round76282), c2(moxiCbYCr422ToRGB_8u_C2C3R),
         Drive<Decoder::kCbYCr422ToRGB_8u_C2C3R>(kPackedCY, kC3)});
    add({"moxiCbYCr422ToBGR_709HDTV_8u_C2C3R", kPackedCY, false, kC3, true, 1, kPix, kOddPrevious, hdtv,
         c2(moxiCbYCr422ToBGR_709HDTV_8u_C2C3R), Drive<Decoder::kCbYCr422ToBGR_709HDTV_8u_C2C3R>(kPackedCY, kC3)});
    add({"moxiYCbCr422ToBGR_8u_C2C4R", kPackedYC, false, kC4, true, 1, kPix, kOddOwn, v601, c2a(moxiYCbCr422ToBGR_8u_C2C4R),
         Drive<Decoder::kYCbCr422ToBGR_8u_C2C4R>(kPackedYC, kC4)});
    add({"moxiYCbCr422ToRGB_8u_C2C4R", kPackedYC, false, kC4, false, 1, kPix, kOddOwn, v601, c2a(moxiYCbCr422ToRGB_8u_C2C4R),
         Drive<Decoder::kYCbCr422ToRGB_8u_C2C4R>(kPackedYC, kC4)});
    add({"moxiYCrCb422ToBGR_8u_C2C4R", kPackedYC, true, kC4, true, 1, kPix, kOddPrevious, v601, c2a(moxiYCrCb422ToBGR_8u_C2C4R),
         Drive<Decoder::kYCrCb422ToBGR_8u_C2C4R>(kPackedYC, kC4)});
    add({"moxiYCrCb422ToRGB_8u_C2C4R", kPackedYC, true, kC4, false, 1, kPix, kOddPrevious, v601, c2a(moxiYCrCb422ToRGB_8u_C2C4R),
         Drive<Decoder::kYCrCb422ToRGB_8u_C2C4R>(kPackedYC, kC4)});
    add({"moxiCbYCr422ToBGR_8u_C2C4R", kPackedCY, false, kC4, true, 1, kPix, kOddPrevious,
         lead(8, dec::Bt601Q13Round, dec::Bt601Q16Round76282), c2a(moxiCbYCr422ToBGR_8u_C2C4R),
         Drive<Decoder::kCbYCr422ToBGR_8u_C2C4R>(kPackedCY, kC4)});
    add({"moxiCbYCr422ToBGR_709HDTV_8u_C2C4R", kPackedCY, false, kC4, true, 1, kPix, kOddPrevious, hdtv,
         c2a(moxiCbYCr422ToBGR_709HDTV_8u_C2C4R), Drive<Decoder::kCbYCr422ToBGR_709HDTV_8u_C2C4R>(kPackedCY, kC4)});

    // ---- 4:2:2 with a planar side
    const auto planar422 = [](int block) {
        return [block](int x, int w) -> FormFn {
            if (x >= (w & ~1)) return nullptr;  // the odd last pixel is left
            return Split(x < block * (w / block), dec::Bt601Q12Round, dec::Bt601Q16FloorDecimal);
        };
    };
    add({"moxiYCbCr422ToBGR_8u_P3C3R", kPlanes422, false, kC3, true, 2, kP422, kPlain, planar422(16),
         p3(moxiYCbCr422ToBGR_8u_P3C3R), Drive<Decoder::kYCbCr422ToBGR_8u_P3C3R>(kPlanes422, kC3)});
    add({"moxiYCbCr422ToRGB_8u_P3C3R", kPlanes422, false, kC3, false, 2, kP422, kPlain, planar422(32),
         p3(moxiYCbCr422ToRGB_8u_P3C3R), Drive<Decoder::kYCbCr422ToRGB_8u_P3C3R>(kPlanes422, kC3)});
    const auto toPlanes = lead(4, dec::Bt601Q13Floor, dec::Bt601Q16FloorDecimal);
    const auto c2p3 = [](auto fn) { return [fn](const Args& a) { return fn(a.src[0], a.srcStep[0], a.DstArray(), a.dstStep[0], a.roi); }; };
    add({"moxiYCbCr422ToRGB_8u_C2P3R", kPackedYC, false, kP3, false, 1, kC2p3, kOddPrevious, toPlanes,
         c2p3(moxiYCbCr422ToRGB_8u_C2P3R), Drive<Decoder::kYCbCr422ToRGB_8u_C2P3R>(kPackedYC, kP3)});
    add({"moxiYCrCb422ToRGB_8u_C2P3R", kPackedYC, true, kP3, false, 1, kC2p3, kOddPrevious, toPlanes,
         c2p3(moxiYCrCb422ToRGB_8u_C2P3R), Drive<Decoder::kYCrCb422ToRGB_8u_C2P3R>(kPackedYC, kP3)});
    return v;
}

}  // namespace

const std::vector<DecodeCase>& Cases() {
    static const std::vector<DecodeCase> cases = MakeCases();
    return cases;
}

const DecodeCase& CaseNamed(const std::string& name) {
    for (const DecodeCase& c : Cases())
        if (c.name == name) return c;
    throw std::runtime_error("no case " + name);
}

}  // namespace ycbcrtest

// ------------------------------------------------------------------ tests

namespace {

using namespace ycbcrtest;

class YCbCrDecode : public ::testing::TestWithParam<DecodeCase> {};

std::vector<Isa> AllIsas() {
    std::vector<Isa> v = {Isa::kBase};
    for (Isa i : moxtest::VectorIsas()) v.push_back(i);
    return v;
}

// Every path and the export write exactly the model's bytes (gaps and
// guards included) and return its status; the source is left as it was.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kWidthStride = 3;  // sampled under the sanitizers
#else
constexpr size_t kWidthStride = 1;
#endif

TEST_P(YCbCrDecode, EveryPathMatchesTheModel) {
    const DecodeCase& c = GetParam();
    const size_t offsets[] = {0, 1, 3, 17, 33};
    const std::vector<int> widths = SweepWidths();
    int k = 0;
    for (size_t i = 0; i < widths.size(); i += kWidthStride) {
        const int w = widths[i];
        if (w < c.minWidth) continue;
        // Two heights of 1 to 5 a width, every height at every width class.
        for (const int h : {1 + int(i % 5), 1 + int((i + 2) % 5)}) {
            ++k;
            const Geometry g = {w, h, static_cast<Steps>(k % 5), k % 2 ? Guard::kStart : Guard::kEnd,
                                offsets[k % 5]};
            const uint8_t alpha = static_cast<uint8_t>(37 * k);
            const uint32_t rngSeed = static_cast<uint32_t>(1000 * w + h);
            const TestImage ref = MakeImage(c, g, rngSeed);
            std::vector<TestPlane> want = CopyPlanes(ref.dst);
            const Status status = Model(c, ref, want, alpha);
            for (int path = -1; path < static_cast<int>(AllIsas().size()); ++path) {
                const TestImage im = MakeImage(c, g, rngSeed);
                const auto srcBefore = CopyPlanes(im.src);
                const Args a = ArgsFor(im, alpha);
                const Status got = path < 0 ? c.call(a) : c.drive(a, AllIsas()[path]);
                const std::string where = c.name + " " + (path < 0 ? "export" : moxtest::IsaName(AllIsas()[path])) +
                                          ", " + g.Name();
                ASSERT_EQ(got, status) << where;
                ASSERT_TRUE(SameBytes(c, im.dst, want, im)) << where;
                for (size_t p = 0; p < im.src.size(); ++p)
                    ASSERT_TRUE(im.src[p].plane.Unchanged(srcBefore[p].plane.Snapshot())) << where << ": source written";
            }
        }
    }
}

// A valid call selects its kernels once, from this processor's code path:
// the vector set on an AVX-512 processor.
TEST_P(YCbCrDecode, SelectsThisProcessorsKernels) {
    const DecodeCase& c = GetParam();
    const TestImage im = MakeImage(c, {c.minWidth + 40, 2, Steps::kTight, Guard::kEnd, 0}, 6);
    moxtest::ScopedKernelLog log;
    (void)c.call(ArgsFor(im, 1));
    const auto choices = log.Choices();
    ASSERT_EQ(choices.size(), 1u) << c.name;
    EXPECT_EQ(choices[0].requested, moxcc::HostIsa()) << c.name;
    if (moxcc::HostIsa() >= Isa::kAvx512) {
        EXPECT_NE(choices[0].selected, Isa::kBase) << c.name;
    }
}

// One way of failing a check, applied to valid arguments.
using Fault = std::function<void(Args&)>;
std::vector<std::pair<std::string, Fault>> FaultsOf(Check k, int minWidth) {
    switch (k) {
        case Check::kSrc: return {{"null source array", [](Args& a) { a.nullSrcArray = true; }}};
        case Check::kDst:
            return {{"null destination", [](Args& a) { a.nullDstArray = true, a.dst[0] = nullptr; }}};
        case Check::kSrc0: return {{"null source plane 0", [](Args& a) { a.src[0] = nullptr; }}};
        case Check::kSrc1: return {{"null source plane 1", [](Args& a) { a.src[1] = nullptr; }}};
        case Check::kSrc2: return {{"null source plane 2", [](Args& a) { a.src[2] = nullptr; }}};
        case Check::kDst0: return {{"null destination plane 0", [](Args& a) { a.dst[0] = nullptr; }}};
        case Check::kDst1: return {{"null destination plane 1", [](Args& a) { a.dst[1] = nullptr; }}};
        case Check::kDst2: return {{"null destination plane 2", [](Args& a) { a.dst[2] = nullptr; }}};
        case Check::kSize:
            return {{"width below the minimum", [minWidth](Args& a) { a.roi.width = minWidth - 1; }},
                    {"height 0", [](Args& a) { a.roi.height = 0; }},
                    {"negative width", [](Args& a) { a.roi.width = -5; }},
                    {"negative height", [](Args& a) { a.roi.height = -1; }}};
        case Check::kSrcSteps: return {{"null source step array", [](Args& a) { a.nullSrcSteps = true; }}};
    }
    return {};
}

// Each check fails alone and with every later check failing too: the first
// in the export's order decides the status, and nothing is written.
TEST_P(YCbCrDecode, ChecksInOrder) {
    const DecodeCase& c = GetParam();
    const Geometry g = {c.minWidth + 5, 3, Steps::kPadded, Guard::kEnd, 0};
    const TestImage im = MakeImage(c, g, 5);
    const auto dstBefore = CopyPlanes(im.dst), srcBefore = CopyPlanes(im.src);
    for (size_t k = 0; k < c.checks.size(); ++k) {
        const Status want = c.checks[k] == Check::kSize ? StatusBadSize : StatusNullPointer;
        for (const auto& [what, fault] : FaultsOf(c.checks[k], c.minWidth)) {
            for (bool withLater : {false, true}) {
                Args a = ArgsFor(im, 9);
                fault(a);
                std::string label = what;
                for (size_t l = k + 1; withLater && l < c.checks.size(); ++l) {
                    const auto later = FaultsOf(c.checks[l], c.minWidth).front();
                    later.second(a);
                    label += ", " + later.first;
                }
                EXPECT_EQ(c.call(a), want) << c.name << ": " << label;
            }
        }
    }
    EXPECT_TRUE(SameBytes(c, im.dst, dstBefore, im)) << c.name << ": written on failure";
    EXPECT_TRUE(SameBytes(c, im.src, srcBefore, im)) << c.name << ": source written";
}

INSTANTIATE_TEST_SUITE_P(Exports, YCbCrDecode, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name.substr(4); });

// ------------------------------------------------------- known pixels

// Every pixel of the source (Y, Cb, Cr); the chroma planes, pairs and
// bytes in the export's order.
void FillUniform(const DecodeCase& c, TestImage& im, int y, int cb, int cr) {
    const int c1 = c.crFirst ? cr : cb, c2 = c.crFirst ? cb : cr;
    const auto rows = [&](size_t plane, auto&& fill) {
        const TestPlane& p = im.src[plane];
        const int n = p.plane.shape().rows;
        for (int r = 0; r < n; ++r) fill(p.Row(r), p.plane.shape().rowBytes);
    };
    const auto repeat = [&](size_t plane, std::vector<int> unit) {
        rows(plane, [&](uint8_t* row, int64_t bytes) {
            for (int64_t i = 0; i < bytes; ++i) row[i] = uint8_t(unit[i % unit.size()]);
        });
    };
    switch (c.in) {
        case In::kPixels3: repeat(0, {y, cb, cr}); break;
        case In::kPixels4: repeat(0, {y, cb, cr, 77}); break;
        case In::kSemi420: repeat(0, {y}), repeat(1, {c1, c2}); break;
        case In::kPackedYC: repeat(0, {y, c1, y, c2}); break;
        case In::kPackedCY: repeat(0, {c1, y, c2, y}); break;
        default: repeat(0, {y}), repeat(1, {c1}), repeat(2, {c2}); break;
    }
}

// Destination bytes of columns [x0, x1) of every converted row: one value a
// channel in memory order (planes R, G, B for planar destinations), -1 for
// a byte not checked, or `kKeep` for pixels left as they were.
constexpr int kKeep = -2;
struct Columns {
    int x0, x1;
    std::vector<int> bytes;
};
struct Ycc {
    int y, cb, cr;
};
struct Known {
    std::string name;
    int width, height;
    Ycc in;
    std::vector<Columns> want;
    uint8_t alpha = 200;
};

::testing::AssertionResult HasKnown(const DecodeCase& c, const TestImage& im, const std::vector<TestPlane>& before,
                                    const Known& k) {
    const int bpp = c.out == Out::kC3 ? 3 : c.out == Out::kP3 ? 1 : 4;
    // The odd last row of a 4:2:0 decoder is left as it was.
    const int rows = Is420(c.in) ? k.height / 2 * 2 : k.height;
    for (size_t p = 0; p < im.dst.size(); ++p)
        for (int r = rows; r < k.height; ++r)
            if (std::memcmp(im.dst[p].Row(r), before[p].Row(r), size_t(k.width * bpp)) != 0)
                return ::testing::AssertionFailure() << k.name << ": row " << r << " written";
    for (const Columns& col : k.want) {
        for (int r = 0; r < rows; ++r) {
            for (int x = col.x0; x < col.x1; ++x) {
                for (int ch = 0; ch < (c.out == Out::kP3 ? 3 : bpp); ++ch) {
                    const size_t plane = c.out == Out::kP3 ? ch : 0;
                    const int64_t at = int64_t{x} * bpp + (c.out == Out::kP3 ? 0 : ch);
                    const int got = im.dst[plane].Row(r)[at], old = before[plane].Row(r)[at];
                    const int want = col.bytes.size() == 1 && col.bytes[0] == kKeep ? old : col.bytes[ch];
                    if (want >= 0 && got != want)
                        return ::testing::AssertionFailure() << k.name << " width " << k.width << ": row " << r << " pixel "
                                                             << x << " byte " << ch << " is " << got << ", expected " << want;
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(YCbCrDecodeKnown, DocumentedPixels) {
    const std::vector<Known> table = {
        // 4:4:4: the column splits.
        {"moxiYCbCrToRGB_8u_P3C4R", 9, 1, {1, 128, 180}, {{0, 8, {65, 0, 0, 200}}, {8, 9, {66, 0, 0, 200}}}},
        {"moxiYCbCrToBGR_8u_P3C4R", 9, 1, {1, 128, 180}, {{0, 9, {0, 0, 65, 200}}}},
        {"moxiYCbCrToRGB_8u_P3C3R", 5, 1, {0, 128, 140}, {{0, 4, {0, 0, 0}}, {4, 5, {1, 0, 0}}}},
        {"moxiYCbCrToRGB_8u_C3R", 12, 1, {0, 128, 140}, {{0, 4, {0, -1, -1}}, {4, 12, {1, -1, -1}}}},
        {"moxiYCbCrToRGB_8u_C3R", 8, 1, {0, 128, 140}, {{0, 8, {0, -1, -1}}}},
        {"moxiYCbCrToRGB_8u_C3R", 7, 1, {0, 128, 140}, {{0, 4, {0, -1, -1}}, {4, 7, {1, -1, -1}}}},
        {"moxiYCbCrToRGB_8u_P3R", 5, 1, {235, 128, 128}, {{0, 4, {254, 254, 254}}, {4, 5, {255, 255, 255}}}},
        {"moxiYCbCrToBGR_709CSC_8u_P3C3R", 17, 1, {128, 255, 0}, {{0, 16, {255, 171, 0}}, {16, 17, {255, 172, 0}}}},
        {"moxiYCbCrToRGB_8u_AC4R", 3, 1, {235, 128, 128}, {{0, 3, {254, 254, 254, -1}}, {0, 3, {-1, -1, -1, kKeep}}}},
        // 4:2:0: schemes A and B at widths 48, 40, 16 and 17; one block.
        {"moxiYCbCr420ToRGB_8u_P2C3R", 48, 2, {235, 128, 128}, {{0, 32, {255, 255, 255}}, {32, 48, {254, 254, 254}}}},
        {"moxiYCbCr420ToBGR_8u_P3C3R", 48, 2, {235, 128, 128}, {{0, 32, {255, 255, 255}}, {32, 48, {254, 254, 254}}}},
        {"moxiYCbCr420ToRGB_8u_P3C3R", 48, 2, {235, 128, 128}, {{0, 48, {255, 255, 255}}}},
        {"moxiYCrCb420ToBGR_8u_P2C4R", 40, 2, {235, 128, 128}, {{0, 40, {255, 255, 255, 200}}}},
        {"moxiYCbCr420ToBGR_8u_P2C3R", 16, 2, {235, 128, 128}, {{0, 16, {254, 254, 254}}}},
        {"moxiYCbCr420ToBGR_8u_P2C3R", 17, 3, {235, 128, 128}, {{0, 16, {254, 254, 254}}, {16, 17, {kKeep}}}},
        {"moxiYCbCr420ToBGR_8u_P3C4R", 2, 2, {128, 128, 128}, {{0, 2, {130, 131, 130, 200}}}},
        {"moxiYCrCb420ToRGB_8u_P3C4R", 2, 2, {128, 128, 128}, {{0, 2, {130, 130, 130, 200}}}},
        {"moxiYCbCr420ToBGR_8u_P3C4R", 5, 3, {16, 128, 128}, {{0, 4, {0, 0, 0, 200}}, {4, 5, {kKeep}}}},
        // 4:2:0 with the 709 sets and the filtered decoder.
        {"moxiYCbCr420ToBGR_709CSC_8u_P3C3R", 16, 2, {235, 128, 128}, {{0, 16, {254, 254, 254}}}},
        {"moxiYCbCr420ToBGR_709CSC_8u_P3C3R", 14, 2, {235, 128, 128}, {{0, 14, {255, 255, 255}}}},
        {"moxiYCbCr420ToBGR_709CSC_8u_P3C3R", 18, 2, {235, 128, 128}, {{0, 16, {254, 254, 254}}, {16, 18, {255, 255, 255}}}},
        {"moxiYCbCr420ToBGR_709HDTV_8u_P3C4R", 18, 2, {255, 255, 255}, {{0, 16, {-1, 174, -1, 200}}, {16, 18, {-1, 173, -1, 200}}}},
        {"moxiYCbCr420ToBGR_709HDTV_8u_P3C4R", 18, 2, {77, 128, 128}, {{0, 18, {77, 77, 77, 200}}}},
        {"moxiYCrCb420ToBGR_Filter_8u_P3C4R", 18, 2, {16, 128, 21}, {{0, 16, {-1, 87, -1, 200}}, {16, 18, {-1, 86, -1, 200}}}},
        {"moxiYCrCb420ToBGR_Filter_8u_P3C4R", 16, 2, {16, 128, 21}, {{0, 16, {-1, 86, -1, 200}}}},
        // 4:1:1: the remainder's form.
        {"moxiYCbCr411ToBGR_8u_P3C3R", 8, 1, {128, 0, 255}, {{0, 8, {0, 78, 255}}}},
        {"moxiYCbCr411ToBGR_8u_P3C4R", 9, 1, {128, 0, 255}, {{0, 8, {0, 78, 255, 200}}, {8, 9, {0, 77, 255, 200}}}},
        // Packed 4:2:2: the leading runs.
        {"moxiYCbCr422ToRGB_8u_C2C3R", 16, 1, {128, 0, 255}, {{0, 16, {255, 78, 0}}}},
        {"moxiYCbCr422ToRGB_8u_C2C3R", 15, 1, {128, 0, 255}, {{0, 15, {255, 77, 0}}}},
        {"moxiYCbCr422ToRGB_8u_C2C3R", 17, 1, {128, 0, 255}, {{0, 16, {255, 78, 0}}, {16, 17, {255, 77, 0}}}},
        {"moxiCbYCr422ToBGR_709HDTV_8u_C2C3R", 8, 1, {255, 255, 255}, {{0, 8, {255, 174, 255}}}},
        {"moxiCbYCr422ToBGR_709HDTV_8u_C2C3R", 7, 1, {255, 255, 255}, {{0, 7, {255, 173, 255}}}},
        {"moxiCbYCr422ToBGR_8u_C2C4R", 9, 1, {1, 128, 180}, {{0, 8, {-1, -1, 65, 200}}, {8, 9, {-1, -1, 66, 200}}}},
        // 4:2:2 with a planar side.
        {"moxiYCbCr422ToRGB_8u_P3C3R", 32, 1, {128, 0, 255}, {{0, 32, {255, 78, 0}}}},
        {"moxiYCbCr422ToRGB_8u_P3C3R", 30, 1, {128, 0, 255}, {{0, 30, {255, 77, 0}}}},
        {"moxiYCbCr422ToRGB_8u_P3C3R", 31, 1, {128, 0, 255}, {{0, 30, {255, 77, 0}}, {30, 31, {kKeep}}}},
        {"moxiYCbCr422ToRGB_8u_C2P3R", 4, 1, {41, 240, 110}, {{0, 4, {-1, -1, 254}}}},
        {"moxiYCbCr422ToRGB_8u_C2P3R", 6, 1, {41, 240, 110}, {{0, 4, {-1, -1, 254}}, {4, 6, {-1, -1, 255}}}},
        {"moxiYCbCr422ToRGB_8u_C2P3R", 5, 1, {41, 240, 110}, {{4, 5, {-1, -1, 255}}}},
        {"moxiYCrCb422ToRGB_8u_C2P3R", 7, 1, {235, 128, 128}, {{0, 7, {254, 254, 254}}}},
        {"moxiYCbCr422ToBGR_8u_P3C3R", 20, 1, {235, 128, 128}, {{0, 16, {255, 255, 255}}, {16, 20, {254, 254, 254}}}},
    };
    for (const Known& k : table) {
        const DecodeCase& c = CaseNamed(k.name);
        for (int path = -1; path < int(AllIsas().size()); ++path) {
            TestImage im = MakeImage(c, {k.width, k.height, Steps::kPadded, Guard::kEnd, 0}, 11);
            FillUniform(c, im, k.in.y, k.in.cb, k.in.cr);
            const auto before = CopyPlanes(im.dst);
            const Args a = ArgsFor(im, k.alpha);
            (void)(path < 0 ? c.call(a) : c.drive(a, AllIsas()[path]));
            EXPECT_TRUE(HasKnown(c, im, before, k)) << (path < 0 ? "export" : moxtest::IsaName(AllIsas()[path]));
        }
    }
}

// The filtered decoder's chroma at width 4: Cr 0 and 255 in the two pairs.
TEST(YCbCrDecodeKnown, FilteredChromaOfTheLastPair) {
    const DecodeCase& c = CaseNamed("moxiYCrCb420ToBGR_Filter_8u_P3C4R");
    for (int path = -1; path < int(AllIsas().size()); ++path) {
        TestImage im = MakeImage(c, {4, 2, Steps::kTight, Guard::kEnd, 0}, 12);
        FillUniform(c, im, 100, 128, 0);
        im.src[1].Row(0)[1] = 255;  // Cr of pair 1
        (void)(path < 0 ? c.call(ArgsFor(im, 9)) : c.drive(ArgsFor(im, 9), AllIsas()[path]));
        const int crs[4] = {0, 128, 255, 255};
        for (int r = 0; r < 2; ++r)
            for (int x = 0; x < 4; ++x) {
                const Rgb8 v = dec::Bt601Q12Floor32(100, 128, crs[x]);
                const uint8_t* p = im.dst[0].Row(r) + 4 * x;
                EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{v.b, v.g, v.r, 9}))
                    << "path " << path << " row " << r << " pixel " << x;
            }
    }
}

// The odd last pixel of packed 4:2:2 at widths 1 to 3: its half group's Y
// and chroma byte, and the other chroma of pair 0 (previous-pair rule) or
// the same byte again (own-byte rule).
TEST(YCbCrDecodeKnown, OddPixelOfPackedRows) {
    for (const DecodeCase& c : Cases()) {
        if (c.in != In::kPackedYC && c.in != In::kPackedCY) continue;
        for (int w = c.minWidth == 1 ? 1 : 3; w <= 3; w += 2) {
            for (int path = -1; path < int(AllIsas().size()); ++path) {
                TestImage im = MakeImage(c, {w, 1, Steps::kTight, Guard::kEnd, 0}, 13);
                uint8_t* row = const_cast<uint8_t*>(im.src[0].Row(0));
                const bool cy = c.in == In::kPackedCY;
                const uint8_t pair[4] = {uint8_t(cy ? 90 : 100), uint8_t(cy ? 100 : 90), uint8_t(cy ? 200 : 110),
                                         uint8_t(cy ? 110 : 200)};  // Y 100 and 110, first chroma 90, second 200
                if (w == 3) std::memcpy(row, pair, 4);
                row[2 * (w - 1) + (cy ? 1 : 0)] = 60;   // the half group's Y
                row[2 * (w - 1) + (cy ? 0 : 1)] = 150;  // and its chroma byte
                const Args a = ArgsFor(im, 5);
                (void)(path < 0 ? c.call(a) : c.drive(a, AllIsas()[path]));
                const int other = c.chroma == Chroma::kOddPrevious && w == 3 ? 200 : 150;
                const int cb = c.crFirst ? other : 150, cr = c.crFirst ? 150 : other;
                const Rgb8 v = c.formAt(w - 1, w)(60, cb, cr);
                const int bpp = c.out == Out::kC3 ? 3 : 4;
                const uint8_t* p = im.dst[0].Row(0) + (c.out == Out::kP3 ? w - 1 : bpp * (w - 1));
                const int got[3] = {p[0], c.out == Out::kP3 ? im.dst[1].Row(0)[w - 1] : p[1],
                                    c.out == Out::kP3 ? im.dst[2].Row(0)[w - 1] : p[2]};
                const int first = c.out != Out::kP3 && c.bgr ? v.b : v.r, third = c.out != Out::kP3 && c.bgr ? v.r : v.b;
                EXPECT_EQ((std::vector<int>{got[0], got[1], got[2]}), (std::vector<int>{first, v.g, third}))
                    << c.name << " width " << w << " path " << path;
                if (c.out == Out::kC4) {
                    EXPECT_EQ(p[3], 5) << c.name << " width " << w;
                }
            }
        }
    }
}

// A YCrCb export gives its YCbCr twin's bytes on the source with Cb and Cr
// swapped (but for an odd last pixel, which takes its chroma by other rules).
TEST(YCbCrDecodeKnown, YCrCbEqualsYCbCrOnSwappedChroma) {
    const std::pair<const char*, const char*> twins[] = {
        {"moxiYCrCb420ToBGR_8u_P2C3R", "moxiYCbCr420ToBGR_8u_P2C3R"}, {"moxiYCrCb420ToRGB_8u_P2C3R", "moxiYCbCr420ToRGB_8u_P2C3R"},
        {"moxiYCrCb420ToBGR_8u_P2C4R", "moxiYCbCr420ToBGR_8u_P2C4R"}, {"moxiYCrCb420ToRGB_8u_P2C4R", "moxiYCbCr420ToRGB_8u_P2C4R"},
        {"moxiYCrCb422ToBGR_8u_C2C3R", "moxiYCbCr422ToBGR_8u_C2C3R"}, {"moxiYCrCb422ToRGB_8u_C2C3R", "moxiYCbCr422ToRGB_8u_C2C3R"},
        {"moxiYCrCb422ToBGR_8u_C2C4R", "moxiYCbCr422ToBGR_8u_C2C4R"}, {"moxiYCrCb422ToRGB_8u_C2C4R", "moxiYCbCr422ToRGB_8u_C2C4R"},
        {"moxiYCrCb422ToRGB_8u_C2P3R", "moxiYCbCr422ToRGB_8u_C2P3R"},
    };
    for (const auto& [crName, cbName] : twins) {
        const DecodeCase& cr = CaseNamed(crName);
        const DecodeCase& cb = CaseNamed(cbName);
        for (int w : {2, 3, 17, 33, 64, 97}) {
            const Geometry g = {w, 4, Steps::kPadded, Guard::kEnd, 0};
            TestImage a = MakeImage(cb, g, uint32_t(w)), b = MakeImage(cr, g, uint32_t(w));
            // b: a's source with the two chroma bytes of every pair swapped.
            for (size_t p = 0; p < a.src.size(); ++p)
                for (int r = 0; r < a.src[p].plane.shape().rows; ++r) {
                    const int64_t n = a.src[p].plane.shape().rowBytes;
                    uint8_t* to = b.src[p].Row(r);
                    const uint8_t* from = a.src[p].Row(r);
                    std::memcpy(to, from, size_t(n));
                    const bool chromaPairs = cb.in == In::kSemi420 ? p == 1 : cb.in == In::kPackedYC;
                    const int64_t first = cb.in == In::kPackedYC ? 1 : 0, step = cb.in == In::kPackedYC ? 4 : 2;
                    for (int64_t i = first; chromaPairs && i + 2 < n + (cb.in == In::kPackedYC ? 0 : 1); i += step)
                        std::swap(to[i], to[i + (cb.in == In::kPackedYC ? 2 : 1)]);
                }
            (void)cb.call(ArgsFor(a, 3));
            (void)cr.call(ArgsFor(b, 3));
            const int cols = (w & 1) ? w - 1 : w;  // the odd last pixel aside
            const int bpp = cb.out == Out::kC3 ? 3 : cb.out == Out::kP3 ? 1 : 4;
            for (size_t p = 0; p < a.dst.size(); ++p)
                for (int r = 0; r < (Is420(cb.in) ? 4 : 4); ++r)
                    ASSERT_EQ(std::memcmp(a.dst[p].Row(r), b.dst[p].Row(r), size_t(cols * bpp)), 0)
                        << crName << " width " << w << " plane " << p << " row " << r;
        }
    }
}

}  // namespace
