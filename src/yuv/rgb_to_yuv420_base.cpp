// RGB -> YUV 4:2:0 base kernels: every block through its form, the reference
// for the vector kernels.
#include "yuv/rgb_to_yuv420.h"
#include "yuv/rgb_to_yuv420_forms.h"

namespace moxcc::base {

using namespace yuv;
namespace {

// Writes a block's four Y samples and its U and V.
void Put(const BlockYuv& o, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v, int i) {
    y0[2 * i] = o.y[0];
    y0[2 * i + 1] = o.y[1];
    y1[2 * i] = o.y[2];
    y1[2 * i + 1] = o.y[3];
    u[i] = o.u;
    v[i] = o.v;
}

// Calls fn(top and bottom rows of src[0], Y rows, U row, V row, source offset) per row pair.
template <class Fn>
void ForRowPairs(const Yuv420EncodeImage& img, Fn fn) {
    for (int j = 0; j < img.pairs; ++j) {
        const uint8_t* s0 = img.src[0] + static_cast<ptrdiff_t>(2 * j) * img.srcStep;
        uint8_t* y0 = img.y + static_cast<ptrdiff_t>(2 * j) * img.yStep;
        fn(s0, s0 + img.srcStep, y0, y0 + img.yStep, img.u + static_cast<ptrdiff_t>(j) * img.uStep,
           img.v + static_cast<ptrdiff_t>(j) * img.vStep, static_cast<ptrdiff_t>(2 * j) * img.srcStep);
    }
}

}  // namespace

void RgbToYuv420C3Rows(const Yuv420EncodeImage& img, int32_t tailRound) {
    const int split = C3VectorBlocks(img.blocks);
    ForRowPairs(img, [&](const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v,
                            ptrdiff_t) {
        for (int i = 0; i < img.blocks; ++i) {
            const Block k = InterleavedBlock(s0, s1, i, 3, 0, 1, 2);
            Put(i < split ? RoundedTermForm(k) : Q14BlockForm(k, tailRound), y0, y1, u, v, i);
        }
    });
}

void RgbToYuv420P3Rows(const Yuv420EncodeImage& img) {
    ForRowPairs(img, [&](const uint8_t*, const uint8_t*, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v,
                            ptrdiff_t offset) {
        const uint8_t* r = img.src[0] + offset;
        const uint8_t* g = img.src[1] + offset;
        const uint8_t* b = img.src[2] + offset;
        const ptrdiff_t s = img.srcStep;
        for (int i = 0; i < img.blocks; ++i) {
            Block k;
            const ptrdiff_t at[4] = {2 * i, 2 * i + 1, s + 2 * i, s + 2 * i + 1};
            for (int q = 0; q < 4; ++q) k.p[q] = {r[at[q]], g[at[q]], b[at[q]]};
            Put(Q16BlockForm(k), y0, y1, u, v, i);
        }
    });
}

void BgrToYuv420Ac4Image(const Yuv420EncodeImage& img) {
    const int split = Ac4VectorBlocks(img.blocks);
    ForRowPairs(img, [&](const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v,
                            ptrdiff_t) {
        for (int i = 0; i < img.blocks; ++i) {
            const Block k = InterleavedBlock(s0, s1, i, 4, 2, 1, 0);
            Put(i < split ? BgraVectorForm(k) : Q16BlockForm(k), y0, y1, u, v, i);
        }
    });
}

}  // namespace moxcc::base
