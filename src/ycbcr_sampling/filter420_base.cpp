// The filtered 4:2:0 rows in plain C++, sample by sample with the forms of
// filter420_forms.h: the reference of the vector rows.
#include <cstddef>

#include "ycbcr_sampling/filter420_forms.h"

namespace moxcc::base::sampling {

using ycbcr_sampling::FilteredChroma;
using ycbcr_sampling::FilteredLuma;
using ycbcr_sampling::Forms;

void FilterPackedRowPair(const uint8_t* const* s, uint8_t* const* d, int n, Forms forms) {
    const uint8_t *above = s[0], *y0 = s[1], *y1 = s[2], *below = s[3], *c = s[4], *e = s[5];
    for (ptrdiff_t x = 0; x < n; ++x) {
        const bool block = x < forms.split;
        const uint8_t chroma = FilteredChroma(block, c[x], e[x]);  // Cb at even x, Cr at odd x
        d[0][2 * x] = FilteredLuma(block, forms.rest, above[x], y0[x], y1[x]);
        d[0][2 * x + 1] = chroma;
        d[1][2 * x] = FilteredLuma(block, forms.rest, y0[x], y1[x], below[x]);
        d[1][2 * x + 1] = chroma;
    }
}

void FilterLumaRow(const uint8_t* const* s, uint8_t* const* d, int n, Forms forms) {
    for (ptrdiff_t x = 0; x < n; ++x) d[0][x] = FilteredLuma(x < forms.split, forms.rest, s[0][x], s[1][x], s[2][x]);
}

void FilterChromaRow(const uint8_t* const* s, uint8_t* const* d, int n, Forms forms) {
    for (ptrdiff_t i = 0; i < n; ++i) {
        const bool block = i < forms.split;
        for (int k = 0; k < 2; ++k) d[k][i] = FilteredChroma(block, s[0][2 * i + k], s[1][2 * i + k]);
    }
}

void FourTapRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    for (ptrdiff_t i = 0; i < n; ++i) {
        d[0][i] = s[1][i];
        d[1][i] = ycbcr_sampling::FourTap(s[0][i], s[1][i], s[2][i], s[3][i]);
    }
}

void FourTapPairRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    for (ptrdiff_t i = 0; i < 2 * ptrdiff_t{n}; ++i) {
        const int plane = static_cast<int>(i & 1);  // Cb at even bytes, Cr at odd ones
        d[plane][i / 2] = s[1][i];
        d[2 + plane][i / 2] = ycbcr_sampling::FourTap(s[0][i], s[1][i], s[2][i], s[3][i]);
    }
}

}  // namespace moxcc::base::sampling
