// The interlaced resampling rows in plain C++, column by column with the
// forms of interlace_forms.h: the reference of the vector rows.
#include <cstddef>

#include "ycbcr_sampling/interlace_forms.h"

namespace moxcc::base::sampling {

using ycbcr_sampling::InterlaceDownBottom;
using ycbcr_sampling::InterlaceDownTop;
using ycbcr_sampling::InterlaceUp;

// Computes each output column from the same column of the four source rows, with no state between
// columns, so a count of zero writes nothing. The count n is in chroma samples: planar chroma rows
// hold n bytes, luma rows 2n and packed rows 4n.
void InterlaceUpRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    for (ptrdiff_t i = 0; i < n; ++i) {
        const auto up = InterlaceUp(s[0][i], s[1][i], s[2][i], s[3][i]);
        for (int r = 0; r < 4; ++r) d[r][i] = up.r[r];
    }
}

void InterlaceUpPackedRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* const* y = s;
    const uint8_t *const *cb = s + 4, *const *cr = s + 8;
    for (ptrdiff_t i = 0; i < n; ++i) {
        // With cb[0] = 0 and cb[2] = 80 in a column, b.r[0] is 244 >> 3 = 30 and b.r[2] is 564 >>
        // 3 = 70.
        const auto b = InterlaceUp(cb[0][i], cb[1][i], cb[2][i], cb[3][i]);
        const auto r = InterlaceUp(cr[0][i], cr[1][i], cr[2][i], cr[3][i]);
        for (int k = 0; k < 4; ++k) {
            d[k][4 * i] = b.r[k];
            d[k][4 * i + 1] = y[k][2 * i];
            d[k][4 * i + 2] = r.r[k];
            d[k][4 * i + 3] = y[k][2 * i + 1];
        }
    }
}

void InterlaceDownRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    for (ptrdiff_t i = 0; i < n; ++i) {
        // Rows 0 and 2 are one field, weighted towards row 0: 100 and 20 give 322 >> 2 = 80.
        d[0][i] = InterlaceDownTop(s[0][i], s[2][i]);
        d[1][i] = InterlaceDownBottom(s[1][i], s[3][i]);
    }
}

void InterlaceDownPackedRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    for (ptrdiff_t i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) {
            d[k][2 * i] = s[k][4 * i + 1];
            d[k][2 * i + 1] = s[k][4 * i + 3];
        }
        for (int c = 0; c < 2; ++c) {  // Cb at byte 0 of a group, Cr at byte 2
            const ptrdiff_t at = 4 * i + 2 * c;
            // Cb lands in d[4] and d[5], Cr in d[6] and d[7].
            d[4 + 2 * c][i] = InterlaceDownTop(s[0][at], s[2][at]);
            d[5 + 2 * c][i] = InterlaceDownBottom(s[1][at], s[3][at]);
        }
    }
}

}  // namespace moxcc::base::sampling
