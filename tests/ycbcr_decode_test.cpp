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

    // ---- 4:4:4
    const auto p444 = [](auto fn) {
        return [fn](const Args& a) { return fn(a.src, a.srcStep[0], a.dst[0], a.dstStep[0], a.roi); };
    };
    const auto p444a = [](auto fn) {
        return [fn](const Args& a) { return fn(a.src, a.srcStep[0], a.dst[0], a.dstStep[0], a.roi, a.alpha); };
    };
    const auto csc = [](int x, int w) { return Split(x < (w & ~15), dec::Bt709CscQ13, dec::Bt709CscQ16Round); };
    const auto q12 = [](int x, int w) { return Split(x < (w & ~3), dec::Bt601Q12Round, dec::Bt601Q16Round76282); };
    add({"moxiYCbCrToBGR_709CSC_8u_P3C3R", kPlanes444, false, kC3, true, 1, kPlain, csc,
         p444(moxiYCbCrToBGR_709CSC_8u_P3C3R), Drive<Decoder::kYCbCrToBGR_709CSC_8u_P3C3R>(kPlanes444, kC3)});
    add({"moxiYCbCrToBGR_709CSC_8u_P3C4R", kPlanes444, false, kC4, true, 1, kPlain, csc,
         p444a(moxiYCbCrToBGR_709CSC_8u_P3C4R), Drive<Decoder::kYCbCrToBGR_709CSC_8u_P3C4R>(kPlanes444, kC4)});
    add({"moxiYCbCrToBGR_8u_P3C3R", kPlanes444, false, kC3, true, 1, kPlain, q12, p444(moxiYCbCrToBGR_8u_P3C3R),
         Drive<Decoder::kYCbCrToBGR_8u_P3C3R>(kPlanes444, kC3)});
    add({"moxiYCbCrToBGR_8u_P3C4R", kPlanes444, false, kC4, true, 1, kPlain, all(dec::Bt601Q13Round),
         p444a(moxiYCbCrToBGR_8u_P3C4R), Drive<Decoder::kYCbCrToBGR_8u_P3C4R>(kPlanes444, kC4)});
    add({"moxiYCbCrToRGB_8u_AC4R", kPixels4, false, kAC4, false, 1, kPlain, all(dec::Bt601Q16Floor),
         [](const Args& a) { return moxiYCbCrToRGB_8u_AC4R(a.src[0], a.srcStep[0], a.dst[0], a.dstStep[0], a.roi); },
         Drive<Decoder::kYCbCrToRGB_8u_AC4R>(kPixels4, kAC4)});
    add({"moxiYCbCrToRGB_8u_C3R", kPixels3, false, kC3, false, 1, kPlain,
         [](int x, int w) {
             const int body = (w & 4) ? (w & ~15) + 4 : (w & ~3);
             return Split(x < body, dec::Bt601Q12Round, dec::Bt601Q16Round76282);
         },
         [](const Args& a) { return moxiYCbCrToRGB_8u_C3R(a.src[0], a.srcStep[0], a.dst[0], a.dstStep[0], a.roi); },
         Drive<Decoder::kYCbCrToRGB_8u_C3R>(kPixels3, kC3)});
    add({"moxiYCbCrToRGB_8u_P3C3R", kPlanes444, false, kC3, false, 1, kPlain, q12, p444(moxiYCbCrToRGB_8u_P3C3R),
         Drive<Decoder::kYCbCrToRGB_8u_P3C3R>(kPlanes444, kC3)});
    add({"moxiYCbCrToRGB_8u_P3C4R", kPlanes444, false, kC4, false, 1, kPlain,
         [](int x, int w) { return Split(x < (w & ~7), dec::Bt601Q13Round, dec::Bt601Q16Round76282); },
         p444a(moxiYCbCrToRGB_8u_P3C4R), Drive<Decoder::kYCbCrToRGB_8u_P3C4R>(kPlanes444, kC4)});
    add({"moxiYCbCrToRGB_8u_P3R", kPlanes444, false, kP3, false, 1, kPlain,
         [](int x, int w) { return Split(x < (w & ~3), dec::Bt601Q13Floor, dec::Bt601Q16Round); },
         [](const Args& a) { return moxiYCbCrToRGB_8u_P3R(a.src, a.srcStep[0], a.dst, a.dstStep[0], a.roi); },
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
    const auto p3 = [](auto fn) { return [fn](const Args& a) { return fn(a.src, a.srcStep, a.dst[0], a.dstStep[0], a.roi); }; };
    const auto p3a = [](auto fn) {
        return [fn](const Args& a) { return fn(a.src, a.srcStep, a.dst[0], a.dstStep[0], a.roi, a.alpha); };
    };
    add({"moxiYCbCr420ToBGR_8u_P2C3R", kSemi420, false, kC3, true, 1, kPlain, SchemeA, p2(moxiYCbCr420ToBGR_8u_P2C3R),
         Drive<Decoder::kYCbCr420ToBGR_8u_P2C3R>(kSemi420, kC3)});
    add({"moxiYCbCr420ToRGB_8u_P2C3R", kSemi420, false, kC3, false, 1, kPlain, SchemeA, p2(moxiYCbCr420ToRGB_8u_P2C3R),
         Drive<Decoder::kYCbCr420ToRGB_8u_P2C3R>(kSemi420, kC3)});
    add({"moxiYCrCb420ToBGR_8u_P2C3R", kSemi420, true, kC3, true, 1, kPlain, SchemeA, p2(moxiYCrCb420ToBGR_8u_P2C3R),
         Drive<Decoder::kYCrCb420ToBGR_8u_P2C3R>(kSemi420, kC3)});
    add({"moxiYCrCb420ToRGB_8u_P2C3R", kSemi420, true, kC3, false, 1, kPlain, SchemeA, p2(moxiYCrCb420ToRGB_8u_P2C3R),
         Drive<Decoder::kYCrCb420ToRGB_8u_P2C3R>(kSemi420, kC3)});
    add({"moxiYCbCr420ToBGR_8u_P2C4R", kSemi420, false, kC4, true, 1, kPlain, SchemeA, p2a(moxiYCbCr420ToBGR_8u_P2C4R),
         Drive<Decoder::kYCbCr420ToBGR_8u_P2C4R>(kSemi420, kC4)});
    add({"moxiYCbCr420ToRGB_8u_P2C4R", kSemi420, false, kC4, false, 1, kPlain, SchemeA, p2a(moxiYCbCr420ToRGB_8u_P2C4R),
         Drive<Decoder::kYCbCr420ToRGB_8u_P2C4R>(kSemi420, kC4)});
    add({"moxiYCrCb420ToBGR_8u_P2C4R", kSemi420, true, kC4, true, 1, kPlain, SchemeA, p2a(moxiYCrCb420ToBGR_8u_P2C4R),
         Drive<Decoder::kYCrCb420ToBGR_8u_P2C4R>(kSemi420, kC4)});
    add({"moxiYCrCb420ToRGB_8u_P2C4R", kSemi420, true, kC4, false, 1, kPlain, SchemeA, p2a(moxiYCrCb420ToRGB_8u_P2C4R),
         Drive<Decoder::kYCrCb420ToRGB_8u_P2C4R>(kSemi420, kC4)});
    add({"moxiYCbCr420ToBGR_8u_P3C3R", kPlanes420, false, kC3, true, 1, kPlain, SchemeA, p3(moxiYCbCr420ToBGR_8u_P3C3R),
         Drive<Decoder::kYCbCr420ToBGR_8u_P3C3R>(kPlanes420, kC3)});
    add({"moxiYCbCr420ToRGB_8u_P3C3R", kPlanes420, false, kC3, false, 1, kPlain,
         [](int x, int w) { return Split(x / 2 < 16 * (w / 2 / 16), dec::Bt601Q12Round, dec::Bt601Q16Round); },
         p3(moxiYCbCr420ToRGB_8u_P3C3R), Drive<Decoder::kYCbCr420ToRGB_8u_P3C3R>(kPlanes420, kC3)});
    add({"moxiYCbCr420ToBGR_8u_P3C4R", kPlanes420, false, kC4, true, 1, kPlain, all(dec::Bt601Q12Folded),
         p3a(moxiYCbCr420ToBGR_8u_P3C4R), Drive<Decoder::kYCbCr420ToBGR_8u_P3C4R>(kPlanes420, kC4)});
    add({"moxiYCrCb420ToRGB_8u_P3C4R", kPlanes420, true, kC4, false, 1, kPlain,
         [](int x, int w) { return Split(x / 2 < 4 * (w / 2 / 4), dec::Bt601Q13Round, dec::Bt601Q16Round); },
         p3a(moxiYCrCb420ToRGB_8u_P3C4R), Drive<Decoder::kYCrCb420ToRGB_8u_P3C4R>(kPlanes420, kC4)});
    add({"moxiYCbCr420ToBGR_709CSC_8u_P3C3R", kPlanes420, false, kC3, true, 1, kPlain,
         [](int x, int w) { return Split(x < 16 * (w / 16), dec::Bt709CscQ13Floor, dec::Bt709CscQ16Round); },
         p3(moxiYCbCr420ToBGR_709CSC_8u_P3C3R), Drive<Decoder::kYCbCr420ToBGR_709CSC_8u_P3C3R>(kPlanes420, kC3)});
    add({"moxiYCbCr420ToBGR_709HDTV_8u_P3C4R", kPlanes420, false, kC4, true, 1, kPlain,
         [](int x, int w) { return Split(x < 16 * (w / 16), dec::Bt709HdtvQ13, dec::Bt709HdtvQ16Round); },
         p3a(moxiYCbCr420ToBGR_709HDTV_8u_P3C4R), Drive<Decoder::kYCbCr420ToBGR_709HDTV_8u_P3C4R>(kPlanes420, kC4)});
    add({"moxiYCrCb420ToBGR_Filter_8u_P3C4R", kPlanes420, true, kC4, true, 1, kFiltered,
         [](int x, int w) {
             const int k = (w / 2 - 1) & ~7;  // w >= 2 here
             return Split(x / 2 < k, dec::Bt601Q12Floor, dec::Bt601Q12Floor32);
         },
         p3a(moxiYCrCb420ToBGR_Filter_8u_P3C4R), Drive<Decoder::kYCrCb420ToBGR_Filter_8u_P3C4R>(kPlanes420, kC4)});

    // ---- 4:1:1
    const auto q411 = [](int x, int w) { return Split(x < 4 * (w / 4), dec::Bt601Q12Round, dec::Bt601Q16Round76294); };
    add({"moxiYCbCr411ToBGR_8u_P3C3R", kPlanes411, false, kC3, true, 4, kPlain, q411, p3(moxiYCbCr411ToBGR_8u_P3C3R),
         Drive<Decoder::kYCbCr411ToBGR_8u_P3C3R>(kPlanes411, kC3)});
    add({"moxiYCbCr411ToBGR_8u_P3C4R", kPlanes411, false, kC4, true, 4, kPlain, q411, p3a(moxiYCbCr411ToBGR_8u_P3C4R),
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
    add({"moxiYCbCr422ToBGR_8u_C2C3R", kPackedYC, false, kC3, true, 2, kOddPrevious, v601, c2(moxiYCbCr422ToBGR_8u_C2C3R),
         Drive<Decoder::kYCbCr422ToBGR_8u_C2C3R>(kPackedYC, kC3)});
    add({"moxiYCbCr422ToRGB_8u_C2C3R", kPackedYC, false, kC3, false, 1, kOddPrevious, v601, c2(moxiYCbCr422ToRGB_8u_C2C3R),
         Drive<Decoder::kYCbCr422ToRGB_8u_C2C3R>(kPackedYC, kC3)});
    add({"moxiYCrCb422ToBGR_8u_C2C3R", kPackedYC, true, kC3, true, 1, kOddPrevious, v601, c2(moxiYCrCb422ToBGR_8u_C2C3R),
         Drive<Decoder::kYCrCb422ToBGR_8u_C2C3R>(kPackedYC, kC3)});
    add({"moxiYCrCb422ToRGB_8u_C2C3R", kPackedYC, true, kC3, false, 1, kOddPrevious, v601, c2(moxiYCrCb422ToRGB_8u_C2C3R),
         Drive<Decoder::kYCrCb422ToRGB_8u_C2C3R>(kPackedYC, kC3)});
    add({"moxiCbYCr422ToRGB_8u_C2C3R", kPackedCY, false, kC3, false, 1, kOddPrevious,
         lead(32, dec::Bt601Q12Round, dec::Bt601Q16Round76282), c2(moxiCbYCr422ToRGB_8u_C2C3R),
         Drive<Decoder::kCbYCr422ToRGB_8u_C2C3R>(kPackedCY, kC3)});
    add({"moxiCbYCr422ToBGR_709HDTV_8u_C2C3R", kPackedCY, false, kC3, true, 1, kOddPrevious, hdtv,
         c2(moxiCbYCr422ToBGR_709HDTV_8u_C2C3R), Drive<Decoder::kCbYCr422ToBGR_709HDTV_8u_C2C3R>(kPackedCY, kC3)});
    add({"moxiYCbCr422ToBGR_8u_C2C4R", kPackedYC, false, kC4, true, 1, kOddOwn, v601, c2a(moxiYCbCr422ToBGR_8u_C2C4R),
         Drive<Decoder::kYCbCr422ToBGR_8u_C2C4R>(kPackedYC, kC4)});
    add({"moxiYCbCr422ToRGB_8u_C2C4R", kPackedYC, false, kC4, false, 1, kOddOwn, v601, c2a(moxiYCbCr422ToRGB_8u_C2C4R),
         Drive<Decoder::kYCbCr422ToRGB_8u_C2C4R>(kPackedYC, kC4)});
    add({"moxiYCrCb422ToBGR_8u_C2C4R", kPackedYC, true, kC4, true, 1, kOddPrevious, v601, c2a(moxiYCrCb422ToBGR_8u_C2C4R),
         Drive<Decoder::kYCrCb422ToBGR_8u_C2C4R>(kPackedYC, kC4)});
    add({"moxiYCrCb422ToRGB_8u_C2C4R", kPackedYC, true, kC4, false, 1, kOddPrevious, v601, c2a(moxiYCrCb422ToRGB_8u_C2C4R),
         Drive<Decoder::kYCrCb422ToRGB_8u_C2C4R>(kPackedYC, kC4)});
    add({"moxiCbYCr422ToBGR_8u_C2C4R", kPackedCY, false, kC4, true, 1, kOddPrevious,
         lead(8, dec::Bt601Q13Round, dec::Bt601Q16Round76282), c2a(moxiCbYCr422ToBGR_8u_C2C4R),
         Drive<Decoder::kCbYCr422ToBGR_8u_C2C4R>(kPackedCY, kC4)});
    add({"moxiCbYCr422ToBGR_709HDTV_8u_C2C4R", kPackedCY, false, kC4, true, 1, kOddPrevious, hdtv,
         c2a(moxiCbYCr422ToBGR_709HDTV_8u_C2C4R), Drive<Decoder::kCbYCr422ToBGR_709HDTV_8u_C2C4R>(kPackedCY, kC4)});

    // ---- 4:2:2 with a planar side
    const auto planar422 = [](int block) {
        return [block](int x, int w) -> FormFn {
            if (x >= (w & ~1)) return nullptr;  // the odd last pixel is left
            return Split(x < block * (w / block), dec::Bt601Q12Round, dec::Bt601Q16FloorDecimal);
        };
    };
    add({"moxiYCbCr422ToBGR_8u_P3C3R", kPlanes422, false, kC3, true, 2, kPlain, planar422(16),
         p3(moxiYCbCr422ToBGR_8u_P3C3R), Drive<Decoder::kYCbCr422ToBGR_8u_P3C3R>(kPlanes422, kC3)});
    add({"moxiYCbCr422ToRGB_8u_P3C3R", kPlanes422, false, kC3, false, 2, kPlain, planar422(32),
         p3(moxiYCbCr422ToRGB_8u_P3C3R), Drive<Decoder::kYCbCr422ToRGB_8u_P3C3R>(kPlanes422, kC3)});
    const auto toPlanes = lead(4, dec::Bt601Q13Floor, dec::Bt601Q16FloorDecimal);
    const auto c2p3 = [](auto fn) { return [fn](const Args& a) { return fn(a.src[0], a.srcStep[0], a.dst, a.dstStep[0], a.roi); }; };
    add({"moxiYCbCr422ToRGB_8u_C2P3R", kPackedYC, false, kP3, false, 1, kOddPrevious, toPlanes,
         c2p3(moxiYCbCr422ToRGB_8u_C2P3R), Drive<Decoder::kYCbCr422ToRGB_8u_C2P3R>(kPackedYC, kP3)});
    add({"moxiYCrCb422ToRGB_8u_C2P3R", kPackedYC, true, kP3, false, 1, kOddPrevious, toPlanes,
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

INSTANTIATE_TEST_SUITE_P(Exports, YCbCrDecode, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name.substr(4); });

}  // namespace
