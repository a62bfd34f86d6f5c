// RGB -> YUV 4:2:0 base kernels: every block through its form, the reference
// for the vector kernels.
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

// Calls fn(source rows of the pair, Y rows, U row, V row) per row pair:
// src[t][c] is row t of source plane c.
template <class Fn>
void ForRowPairs(const Yuv420EncodeImage& img, Fn fn) {
    ForEachRowPair(img.height / 2, img.src, img.dst,
                   [&](const auto& s, const auto& d, int64_t) { fn(s, d[0][0], d[1][0], d[0][1], d[0][2]); });
}

}  // namespace

void RgbToYuv420C3Image(const Yuv420EncodeImage& img, int32_t tailRound) {
    const int blocks = img.width / 2, split = C3VectorBlocks(blocks);
    ForRowPairs(img, [&](const auto& s, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v) {
        for (int i = 0; i < blocks; ++i) {
            const Block k = InterleavedBlock(s[0][0], s[1][0], i, 3, 0, 1, 2);
            Put(i < split ? RoundedTermForm(k) : Q14BlockForm(k, tailRound), y0, y1, u, v, i);
        }
    });
}

void RgbToYuv420P3Image(const Yuv420EncodeImage& img) {
    const int blocks = img.width / 2;
    ForRowPairs(img, [&](const auto& s, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v) {
        for (int i = 0; i < blocks; ++i) {
            Block k;
            for (int q = 0; q < 4; ++q) {
                const auto& row = s[q / 2];
                const int x = 2 * i + q % 2;
                k.p[q] = {row[0][x], row[1][x], row[2][x]};
            }
            Put(Q16BlockForm(k), y0, y1, u, v, i);
        }
    });
}

void BgrToYuv420Ac4Image(const Yuv420EncodeImage& img) {
    const int blocks = img.width / 2, split = Ac4VectorBlocks(blocks);
    ForRowPairs(img, [&](const auto& s, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v) {
        for (int i = 0; i < blocks; ++i) {
            const Block k = InterleavedBlock(s[0][0], s[1][0], i, 4, 2, 1, 0);
            Put(i < split ? BgraVectorForm(k) : Q16BlockForm(k), y0, y1, u, v, i);
        }
    });
}

}  // namespace moxcc::base
