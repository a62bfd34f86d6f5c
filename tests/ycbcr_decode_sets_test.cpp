// The decoding forms against their definitions: the wide forms from their
// integer weights, rounding term and shift on centred samples (and the tabled
// offsets against those), the narrow forms row by row as written out, over
// every (Y, Cb, Cr); the forms of one set never more than one level apart;
// and the triples on which named forms are known to differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/isa.h"
#include "support/harness.h"
#include "ycbcr_decode/decode_sets.h"
#include "ycbcr_decode_vector_forms.h"

namespace {

namespace dec = moxcc::ycbcr_decode;
using dec::Rgb8;

#if defined(__SANITIZE_ADDRESS__)
// The step divides 255, so the sampled values 0, 17, .. 255 still include both ends of the range,
// where clamping is most likely to show.
constexpr int kYStep = 17;  // sampled under the sanitizers
#else
constexpr int kYStep = 1;
#endif

using FormFn = Rgb8 (*)(int32_t, int32_t, int32_t);

// The comparison is made on 64 bits before the cast; casting first would wrap 256 to 0 instead of
// holding it at 255.
uint8_t Clamp(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
// floor(v / 2^q): C++20 defines >> on negative values as the arithmetic shift.
int64_t Floor(int64_t v, int q) { return v >> q; }

// A wide form as defined: K_Y (Y - y0) + K_a (Cr - 128) + r and so on,
// floored by 2^q; `less` is subtracted from the three sums (the decimal
// offsets of Bt601Q16FloorDecimal lie that far below those of its weights).
struct WideRow {
    std::string name;
    // ka weighs Cr in red, kb and kc weigh Cb and Cr in green, kd weighs Cb in blue. The two green
    // weights carry their minus sign, so the sums below add throughout. r is the rounding term, 0
    // for a form that floors.
    int64_t kY, ka, kb, kc, kd, r;
    int q, y0;
    int64_t less[3];
    // A zero entry is skipped by the offset test, so it states nothing about the form's real
    // offset.
    int64_t offsets[3];  // O_R, O_G, O_B as tabled (0: held centred)
};

// Worked at (235, 128, 128) with the Bt601Q16Round row: both chroma terms vanish, 76284 * 219 =
// 16706196, plus 32768 gives 16738964, and the shift by 16 leaves 255. Without the rounding term
// the quotient is 254.9 and the result 254, which is the gap between the rounding and flooring
// forms.
Rgb8 EvalWideRow(const WideRow& w, int y, int cb, int cr) {
    const int64_t l = w.kY * (y - w.y0), u = cb - 128, v = cr - 128;
    return {Clamp(Floor(l + w.ka * v + w.r - w.less[0], w.q)), Clamp(Floor(l + w.kb * u + w.kc * v + w.r - w.less[1], w.q)),
            Clamp(Floor(l + w.kd * u + w.r - w.less[2], w.q))};
}

// The order is fixed by the definition test below, which pairs row i with a form by its index; a
// row inserted in the middle would compare the forms after it with the wrong weights.
const std::vector<WideRow>& WideRows() {
    static const std::vector<WideRow> rows = {
        {"Bt601Q16Round", 76284, 104595, -25690, -53281, 132186, 32768, 16, 16, {0, 0, 0},
         {-14575936, 8920512, -18107584}},
        {"Bt601Q16Floor", 76284, 104595, -25690, -53281, 132186, 0, 16, 16, {0, 0, 0}, {0, 0, 0}},
        {"Bt601Q16FloorDecimal", 76284, 104595, -25690, -53281, 132186, 0, 16, 16,
         {57, 14, 13}, {-14608761, 8887730, -18140365}},
        {"Bt601Q16Round76282", 76282, 104593, -25689, -53279, 132184, 32768, 16, 16,
         {0, 0, 0}, {-14575648, 8920160, -18107296}},
        {"Bt601Q16Round76294", 76294, 104595, -25625, -53281, 132186, 32768, 16, 16,
         {0, 0, 0}, {-14576096, 8912032, -18107744}},
        {"Bt601Q12Floor32", 4769, 6537, -1605, -3330, 8263, 0, 12, 16, {0, 0, 0},
         {-913040, 0, 0}},
        {"Bt709CscQ16Round", 76284, 117506, -13959, -34996, 138609, 32768, 16, 16, {0, 0, 0},
         {-16228544, 5078464, -18929728}},
        {"Bt709HdtvQ16Round", 65536, 100925, -11993, -30081, 119013, 32768, 16, 0, {0, 0, 0},
         {-12885632, 5418240, -15200896}},
    };
    return rows;
}

// The high half of a 16 x 16 bit product, floored. The sign therefore belongs inside the product:
// MH(128, 3203) is 6 but MH(128, -3203) is -7, so subtracting a term and adding its negated weight
// are different forms.
int MH(int v, int k) { return static_cast<int>(Floor(int64_t{v} * k, 16)); }
uint8_t N(int sum, int n) { return Clamp(sum >> n); }

// A named form as a function object, so the exhaustive loops inline it.
template <FormFn F>
struct Named {
    // F is a template argument rather than a stored pointer, so the callee is known at compile
    // time in loops that run over 16 million inputs.
    Rgb8 operator()(int y, int cb, int cr) const { return F(y, cb, cr); }
};

// Both functions over every (Y, Cb, Cr), a row of 256 Cr values at a time
// (loops the compiler can vectorise), the first difference reported.
template <class Form, class Ref>
::testing::AssertionResult SameEverywhere(const std::string& name, Form form, Ref ref) {
    for (int y = 0; y < 256; y += kYStep) {
        for (int cb = 0; cb < 256; ++cb) {
            Rgb8 a[256], b[256];
            for (int cr = 0; cr < 256; ++cr) a[cr] = form(y, cb, cr);
            for (int cr = 0; cr < 256; ++cr) b[cr] = ref(y, cb, cr);
            // Equal rows are dismissed with one comparison; the search for the first differing Cr
            // runs only after a mismatch.
            if (std::memcmp(a, b, sizeof a) == 0) continue;
            for (int cr = 0; cr < 256; ++cr) {
                if (a[cr] == b[cr]) continue;
                return ::testing::AssertionFailure()
                       << name << " (" << y << ", " << cb << ", " << cr << "): got " << int(a[cr].r) << " "
                       << int(a[cr].g) << " " << int(a[cr].b) << ", expected " << int(b[cr].r) << " " << int(b[cr].g)
                       << " " << int(b[cr].b);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(YCbCrDecodeSets, ExhaustiveWideFormsMatchTheirDefinition) {
    const auto& w = WideRows();
    const auto check = [&](size_t i, auto form) {
        // The reference is evaluated from row i's weights, and the row's name labels a failure.
        EXPECT_TRUE(SameEverywhere(w[i].name, form, [&](int y, int cb, int cr) { return EvalWideRow(w[i], y, cb, cr); }));
    };
    // These indexes follow the order of WideRows().
    check(0, Named<dec::Bt601Q16Round>{});
    check(1, Named<dec::Bt601Q16Floor>{});
    check(2, Named<dec::Bt601Q16FloorDecimal>{});
    check(3, Named<dec::Bt601Q16Round76282>{});
    check(4, Named<dec::Bt601Q16Round76294>{});
    check(5, Named<dec::Bt601Q12Floor32>{});
    check(6, Named<dec::Bt709CscQ16Round>{});
    check(7, Named<dec::Bt709HdtvQ16Round>{});
}

// O_X = r - K_Y y0 - 128 (chroma weights of X), less the decimal offsets' gap.
TEST(YCbCrDecodeSets, TabledOffsetsFollowFromTheWeights) {
    for (const WideRow& w : WideRows()) {
        // Multiplying out the centred form moves the constants into one offset. For red of
        // Bt601Q16Round: 32768 - 76284 * 16 - 128 * 104595 = -14575936, the tabled value. Green
        // has two chroma weights, both negative, so its offset comes out positive.
        const int64_t base = w.r - w.kY * w.y0;
        const int64_t o[3] = {base - 128 * w.ka - w.less[0], base - 128 * (w.kb + w.kc) - w.less[1],
                              base - 128 * w.kd - w.less[2]};
        for (int c = 0; c < 3; ++c) {
            // Rows held in centred form have no offset to compare, and 0 marks them.
            if (w.offsets[c] != 0) {
                EXPECT_EQ(w.offsets[c], o[c]) << w.name << " channel " << c;
            }
        }
    }
}

// The rows of the narrow-form table, each written out as it reads.
TEST(YCbCrDecodeSets, ExhaustiveNarrowFormsMatchTheirTableRows) {
    // Samples are centred and scaled by 128, which keeps them within signed 16 bits (128 * 239 =
    // 30592 at most for luma). With weights scaled by 8192, the high half of the product counts
    // sixteenths of a level, so 8 is one half and the final shift is 4. For Y = 235 with neutral
    // chroma: MH(28032, 9535) = 4078, plus 8 is 4086, shifted 255.
    EXPECT_TRUE(SameEverywhere("Bt601Q13Round", Named<dec::Bt601Q13Round>{}, [](int y, int cb, int cr) {
        const int ys = 128 * y - 2048, cbs = 128 * cb - 16384, crs = 128 * cr - 16384, l = MH(ys, 9535);
        return Rgb8{N(l + MH(crs, 13074) + 8, 4), N(l - MH(cbs, 3211) - MH(crs, 6660) + 8, 4),
                    N(l + MH(cbs, 16523) + 8, 4)};
    }));
    // Beyond the missing rounding term, this row has its own luma weight, 9536, and adds negative
    // green weights. Each such product is floored downwards, where subtracting a floored product
    // would push the sum up.
    EXPECT_TRUE(SameEverywhere("Bt601Q13Floor", Named<dec::Bt601Q13Floor>{}, [](int y, int cb, int cr) {
        const int ys = 128 * y - 2048, cbs = 128 * cb - 16384, crs = 128 * cr - 16384, l = MH(ys, 9536);
        return Rgb8{N(l + MH(crs, 13074), 4), N(l + MH(crs, -6660) + MH(cbs, -3203), 4), N(l + MH(cbs, 16523), 4)};
    }));
    // Weights scaled by 4096 leave eighths of a level, so the rounding term is 4 and the shift 3.
    EXPECT_TRUE(SameEverywhere("Bt601Q12Round", Named<dec::Bt601Q12Round>{}, [](int y, int cb, int cr) {
        const int ys = 128 * y - 2048, cbs = 128 * cb - 16384, crs = 128 * cr - 16384, l = MH(ys, 4769);
        return Rgb8{N(l + MH(crs, 6537) + 4, 3), N(l - MH(cbs, 1605) - MH(crs, 3330) + 4, 3),
                    N(l + MH(cbs, 8263) + 4, 3)};
    }));
    EXPECT_TRUE(SameEverywhere("Bt601Q12Floor", Named<dec::Bt601Q12Floor>{}, [](int y, int cb, int cr) {
        const int ys = 128 * y - 2048, cbs = 128 * cb - 16384, crs = 128 * cr - 16384, l = MH(ys, 4769);
        return Rgb8{N(l + MH(crs, 6537), 3), N(l - MH(cbs, 1605) - MH(crs, 3330), 3), N(l + MH(cbs, 8263), 3)};
    }));
    // Samples are not centred here; the offsets are folded into one constant per channel, in
    // eighths. For red, -16 * 4769 / 512 = -149.03, -128 * 6537 / 512 = -1634.25 and the rounding
    // term 4 add up to -1779.28, held as -1779. The single constant replaces separate floorings,
    // so results can differ from Bt601Q12Round by a level.
    EXPECT_TRUE(SameEverywhere("Bt601Q12Folded", Named<dec::Bt601Q12Folded>{}, [](int y, int cb, int cr) {
        const int l = MH(128 * y, 4769);
        return Rgb8{N(l + MH(128 * cr, 6537) - 1779, 3), N(l - MH(128 * cb, 1605) - MH(128 * cr, 3330) + 1089, 3),
                    N(l + MH(128 * cb, 8263) - 2211, 3)};
    }));
    // The rounding term is 4 although the sum counts sixteenths, so it adds a quarter of a level,
    // not a half. At (128, 255, 0) green sums to 2747: with 4 it shifts to 171, with 8 it would be
    // 172, the wide form's value.
    EXPECT_TRUE(SameEverywhere("Bt709CscQ13", Named<dec::Bt709CscQ13>{}, [](int y, int cb, int cr) {
        const int ys = 128 * y - 2048, cbs = 128 * cb - 16384, crs = 128 * cr - 16384, l = MH(ys, 9535);
        return Rgb8{N(l + MH(crs, 14688) + 4, 4), N(l - MH(cbs, 1745) - MH(crs, 4375) + 4, 4),
                    N(l + MH(cbs, 17326) + 4, 4)};
    }));
    EXPECT_TRUE(SameEverywhere("Bt709CscQ13Floor", Named<dec::Bt709CscQ13Floor>{}, [](int y, int cb, int cr) {
        const int ys = 128 * y - 2048, cbs = 128 * cb - 16384, crs = 128 * cr - 16384, l = MH(ys, 9535);
        return Rgb8{N(l + MH(crs, 14688), 4), N(l - MH(cbs, 1745) - MH(crs, 4375), 4), N(l + MH(cbs, 17326), 4)};
    }));
    // Luma has weight one and no black offset: 16 * y is exact in sixteenths, and only the chroma
    // products lose a fraction.
    EXPECT_TRUE(SameEverywhere("Bt709HdtvQ13", Named<dec::Bt709HdtvQ13>{}, [](int y, int cb, int cr) {
        const int cbs = 128 * cb - 16384, crs = 128 * cr - 16384, l = 16 * y;
        return Rgb8{N(l + MH(crs, 12616) + 8, 4), N(l - MH(cbs, 1499) - MH(crs, 3760) + 8, 4),
                    N(l + MH(cbs, 14877) + 8, 4)};
    }));
}

// The largest difference in any channel between any two of the forms, over
// every input.
template <class... F>
int Spread(F... forms) {
    int worst = 0;
    for (int y = 0; y < 256; y += kYStep) {
        for (int cb = 0; cb < 256; ++cb) {
            uint8_t lo[3][256], hi[3][256];
            // The bounds start inverted, so the first form added sets both.
            std::memset(lo, 255, sizeof lo);
            std::memset(hi, 0, sizeof hi);
            const auto add = [&](auto form) {
                for (int cr = 0; cr < 256; ++cr) {
                    const Rgb8 v = form(y, cb, cr);
                    lo[0][cr] = std::min(lo[0][cr], v.r), hi[0][cr] = std::max(hi[0][cr], v.r);
                    lo[1][cr] = std::min(lo[1][cr], v.g), hi[1][cr] = std::max(hi[1][cr], v.g);
                    lo[2][cr] = std::min(lo[2][cr], v.b), hi[2][cr] = std::max(hi[2][cr], v.b);
                }
            };
            (add(forms), ...);
            for (int c = 0; c < 3; ++c)
                for (int cr = 0; cr < 256; ++cr) worst = std::max(worst, hi[c][cr] - lo[c][cr]);
        }
    }
    return worst;
}

// Forms of one set agree within one level on every input.
TEST(YCbCrDecodeSets, ExhaustiveFormsOfOneSetWithinOneLevel) {
    // The expected spread is exactly 1, so the test also fails if the forms become identical on
    // the inputs tried.
    EXPECT_EQ(Spread(Named<dec::Bt601Q16Round>{}, Named<dec::Bt601Q16Floor>{}, Named<dec::Bt601Q16FloorDecimal>{},
                     Named<dec::Bt601Q16Round76282>{}, Named<dec::Bt601Q16Round76294>{}, Named<dec::Bt601Q12Floor32>{},
                     Named<dec::Bt601Q13Round>{}, Named<dec::Bt601Q13Floor>{}, Named<dec::Bt601Q12Round>{},
                     Named<dec::Bt601Q12Floor>{}, Named<dec::Bt601Q12Folded>{}),
              1);
    EXPECT_EQ(Spread(Named<dec::Bt709CscQ16Round>{}, Named<dec::Bt709CscQ13>{}, Named<dec::Bt709CscQ13Floor>{}), 1);
    EXPECT_EQ(Spread(Named<dec::Bt709HdtvQ16Round>{}, Named<dec::Bt709HdtvQ13>{}), 1);
}

struct Triple {
    int y, cb, cr;
};
struct KnownCase {
    Triple in;
    std::vector<std::pair<FormFn, Rgb8>> want;
};

// The edge triples on which named forms are known to agree or differ.
TEST(YCbCrDecodeSets, KnownTriples) {
    const FormFn video[] = {dec::Bt601Q16Round, dec::Bt601Q16Floor, dec::Bt601Q16FloorDecimal, dec::Bt601Q16Round76282,
                            dec::Bt601Q16Round76294, dec::Bt601Q12Floor32, dec::Bt601Q13Round, dec::Bt601Q13Floor,
                            dec::Bt601Q12Round, dec::Bt601Q12Floor, dec::Bt601Q12Folded};
    const FormFn csc[] = {dec::Bt709CscQ16Round, dec::Bt709CscQ13, dec::Bt709CscQ13Floor};
    for (FormFn f : video) EXPECT_EQ(f(16, 128, 128), (Rgb8{0, 0, 0}));
    for (FormFn f : csc) EXPECT_EQ(f(16, 128, 128), (Rgb8{0, 0, 0}));
    // This set leaves luma unscaled, so 16 stays 16 where the others map it to black.
    EXPECT_EQ(dec::Bt709HdtvQ16Round(16, 128, 128), (Rgb8{16, 16, 16}));
    EXPECT_EQ(dec::Bt709HdtvQ13(16, 128, 128), (Rgb8{16, 16, 16}));

    for (FormFn f : {dec::Bt601Q16Round, dec::Bt601Q16Round76282, dec::Bt601Q16Round76294, dec::Bt601Q13Round,
                     dec::Bt601Q12Round, dec::Bt601Q12Folded, dec::Bt709CscQ16Round, dec::Bt709CscQ13})
        EXPECT_EQ(f(235, 128, 128), (Rgb8{255, 255, 255}));
    // The exact value for Y = 235 is about 254.9, which these forms cut to 254.
    for (FormFn f : {dec::Bt601Q16Floor, dec::Bt601Q16FloorDecimal, dec::Bt601Q12Floor32, dec::Bt601Q13Floor,
                     dec::Bt601Q12Floor, dec::Bt709CscQ13Floor})
        EXPECT_EQ(f(235, 128, 128), (Rgb8{254, 254, 254}));
    EXPECT_EQ(dec::Bt709HdtvQ16Round(235, 128, 128), (Rgb8{235, 235, 235}));
    EXPECT_EQ(dec::Bt709HdtvQ13(235, 128, 128), (Rgb8{235, 235, 235}));

    // At (0, 0, 0) the 76284 weights give green 135.6, which rounds to 136. Bt601Q16Round76294 has
    // a smaller Cb weight and reaches 135.99 even with its rounding term, so it stands with the
    // flooring forms below.
    for (FormFn f : {dec::Bt601Q16Round, dec::Bt601Q16Round76282, dec::Bt601Q13Round, dec::Bt601Q12Round,
                     dec::Bt601Q12Folded})
        EXPECT_EQ(f(0, 0, 0), (Rgb8{0, 136, 0}));
    for (FormFn f : {dec::Bt601Q16Floor, dec::Bt601Q16FloorDecimal, dec::Bt601Q16Round76294, dec::Bt601Q12Floor32,
                     dec::Bt601Q13Floor, dec::Bt601Q12Floor})
        EXPECT_EQ(f(0, 0, 0), (Rgb8{0, 135, 0}));
    for (FormFn f : csc) EXPECT_EQ(f(0, 0, 0), (Rgb8{0, 77, 0}));
    EXPECT_EQ(dec::Bt709HdtvQ16Round(0, 0, 0), (Rgb8{0, 82, 0}));
    EXPECT_EQ(dec::Bt709HdtvQ13(0, 0, 0), (Rgb8{0, 82, 0}));

    for (FormFn f : video) EXPECT_EQ(f(255, 255, 255), (Rgb8{255, 125, 255}));
    for (FormFn f : csc) EXPECT_EQ(f(255, 255, 255), (Rgb8{255, 183, 255}));
    EXPECT_EQ(dec::Bt709HdtvQ16Round(255, 255, 255), (Rgb8{255, 173, 255}));
    EXPECT_EQ(dec::Bt709HdtvQ13(255, 255, 255), (Rgb8{255, 174, 255}));

    // Exact green is 77.29. In Bt601Q12Round the products floor to 1043, -402 and 825, so the sum
    // is 1043 + 402 - 825 + 4 = 624, which is exactly 78 eighths-shifted; the separate floorings
    // lifted it over the edge.
    for (FormFn f : video) EXPECT_EQ(f(128, 0, 255).g, f == dec::Bt601Q12Round ? 78 : 77);
    for (FormFn f : {dec::Bt601Q16Round, dec::Bt601Q16Round76282, dec::Bt601Q16Round76294, dec::Bt601Q13Round,
                     dec::Bt601Q12Round, dec::Bt601Q12Folded})
        EXPECT_EQ(f(128, 255, 0).g, 185);
    for (FormFn f : {dec::Bt601Q16Floor, dec::Bt601Q16FloorDecimal, dec::Bt601Q12Floor32, dec::Bt601Q13Floor,
                     dec::Bt601Q12Floor})
        EXPECT_EQ(f(128, 255, 0).g, 184);
    EXPECT_EQ(dec::Bt709CscQ16Round(128, 255, 0).g, 172);
    EXPECT_EQ(dec::Bt709CscQ13(128, 255, 0).g, 171);
    EXPECT_EQ(dec::Bt709CscQ13Floor(128, 255, 0).g, 171);

    // Exact blue is 255.004, so a wide flooring form just reaches 255 while the two narrow
    // flooring forms lose a fraction in each product and fall to 254.
    for (FormFn f : video) EXPECT_EQ(f(41, 240, 110).b, f == dec::Bt601Q13Floor || f == dec::Bt601Q12Floor ? 254 : 255);

    // Exact red is 65.53. The narrow products floor to -280 and 1327, and 1047 + 8 shifts to 65;
    // the wide form rounds once and gives 66.
    EXPECT_EQ(dec::Bt601Q13Round(1, 128, 180).r, 65);
    EXPECT_EQ(dec::Bt601Q16Round76282(1, 128, 180).r, 66);
    EXPECT_EQ(dec::Bt601Q13Round(1, 185, 128).b, 97);
    EXPECT_EQ(dec::Bt601Q16Round76282(1, 185, 128).b, 98);
    EXPECT_EQ(dec::Bt601Q13Round(0, 0, 10).g, 128);
    EXPECT_EQ(dec::Bt601Q16Round76282(0, 0, 10).g, 127);
}

// Every wide sum, shifted, stays inside the saturation table's index range.
TEST(YCbCrDecodeSets, WideSumsStayInsideTheSaturationTable) {
    for (const dec::WideForm* f : {&dec::kBt601Q16Round, &dec::kBt601Q16Floor, &dec::kBt601Q16FloorDecimal,
                                   &dec::kBt601Q16Round76282, &dec::kBt601Q16Round76294, &dec::kBt601Q12Floor32,
                                   &dec::kBt709CscQ16Round, &dec::kBt709HdtvQ16Round}) {
        // A sum linear in each sample takes its extremes where every sample is 0 or 255, so the
        // eight corners stand for the whole input range.
        int lo = 0, hi = 0;
        for (int y : {0, 255})
            for (int cb : {0, 255})
                for (int cr : {0, 255})
                    for (const dec::WideSum* s : {&f->r, &f->g, &f->b}) {
                        const int v = (f->kY * y + dec::WideTerm(*s, cb, cr)) >> f->shift;
                        lo = std::min(lo, v), hi = std::max(hi, v);
                    }
        // Both bounds are reached by blue of Bt709CscQ16Round: -18929728 >> 16 is -289 at zero
        // luma and Cb, and 35867987 >> 16 is 547 at 255 for both. A larger weight or offset there
        // would index outside the bounds.
        EXPECT_GE(lo, -289);
        EXPECT_LE(hi, 547);
    }
}

// The vector forms of the AVX-512 kernels give every lane the scalar form's
// bytes, on every input.
template <FormFn F>
::testing::AssertionResult VectorMatches(const ycbcrtest::VectorForm& v, const char* name) {
    // Entries are found by position, so the name guards against a reordered list, which would
    // otherwise be reported as wrong pixels.
    if (std::strcmp(v.name, name) != 0) return ::testing::AssertionFailure() << v.name << " in place of " << name;
    std::vector<uint8_t> got(3 * 65536);
    for (int y = 0; y < 256; y += kYStep) {
        // One call fills the 65536 (Cb, Cr) results of this y in each plane; the buffer is reused
        // for the next y.
        v.eval(y, got.data());
        for (int cb = 0; cb < 256; ++cb) {
            Rgb8 want[256];
            for (int cr = 0; cr < 256; ++cr) want[cr] = F(y, cb, cr);
            for (int cr = 0; cr < 256; ++cr) {
                const int i = 256 * cb + cr;
                if (got[i] != want[cr].r || got[65536 + i] != want[cr].g || got[131072 + i] != want[cr].b)
                    return ::testing::AssertionFailure() << v.name << " (" << y << ", " << cb << ", " << cr << "): got "
                                                         << int(got[i]) << " " << int(got[65536 + i]) << " "
                                                         << int(got[131072 + i]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(YCbCrDecodeSets, ExhaustiveVectorFormsMatchTheScalarForms) {
    // This must come before the vector forms run: their instructions fault on a processor without
    // AVX-512.
    MOXTEST_REQUIRE_ISA(moxcc::Isa::kAvx512);
    const auto v = moxcc::avx512::decode_forms_test::Forms();
    // An assertion, not an expectation: the lines below index 0 to 15 and would read past the end
    // of a shorter list.
    ASSERT_EQ(v.size(), 16u);
    EXPECT_TRUE(VectorMatches<dec::Bt601Q16Round>(v[0], "Bt601Q16Round"));
    EXPECT_TRUE(VectorMatches<dec::Bt601Q16Floor>(v[1], "Bt601Q16Floor"));
    EXPECT_TRUE(VectorMatches<dec::Bt601Q16FloorDecimal>(v[2], "Bt601Q16FloorDecimal"));
    EXPECT_TRUE(VectorMatches<dec::Bt601Q16Round76282>(v[3], "Bt601Q16Round76282"));
    EXPECT_TRUE(VectorMatches<dec::Bt601Q16Round76294>(v[4], "Bt601Q16Round76294"));
    EXPECT_TRUE(VectorMatches<dec::Bt601Q12Floor32>(v[5], "Bt601Q12Floor32"));
    EXPECT_TRUE(VectorMatches<dec::Bt709CscQ16Round>(v[6], "Bt709CscQ16Round"));
    EXPECT_TRUE(VectorMatches<dec::Bt709HdtvQ16Round>(v[7], "Bt709HdtvQ16Round"));
    EXPECT_TRUE(VectorMatches<dec::Bt601Q13Round>(v[8], "Bt601Q13Round"));
    EXPECT_TRUE(VectorMatches<dec::Bt601Q13Floor>(v[9], "Bt601Q13Floor"));
    EXPECT_TRUE(VectorMatches<dec::Bt601Q12Round>(v[10], "Bt601Q12Round"));
    EXPECT_TRUE(VectorMatches<dec::Bt601Q12Floor>(v[11], "Bt601Q12Floor"));
    EXPECT_TRUE(VectorMatches<dec::Bt601Q12Folded>(v[12], "Bt601Q12Folded"));
    EXPECT_TRUE(VectorMatches<dec::Bt709CscQ13>(v[13], "Bt709CscQ13"));
    EXPECT_TRUE(VectorMatches<dec::Bt709CscQ13Floor>(v[14], "Bt709CscQ13Floor"));
    EXPECT_TRUE(VectorMatches<dec::Bt709HdtvQ13>(v[15], "Bt709HdtvQ13"));
}

}  // namespace
