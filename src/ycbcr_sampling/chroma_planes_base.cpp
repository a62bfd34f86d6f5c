// The chroma plane rows in plain C++, sample by sample as
// chroma_planes_forms.h defines them: the reference of the vector rows.
#include <algorithm>
#include <cstddef>

#include "ycbcr_sampling/chroma_planes_forms.h"

namespace moxcc::base::sampling {

using ycbcr_sampling::ChromaMean;

// Computes each output sample from its own column index, with the split deciding per source column
// whether means round or truncate. The stretching rows write 2n samples from n and clamp the right
// neighbour to the last sample.
void EvenMeansRow(const uint8_t* const* s, uint8_t* const* d, int n, int split) {
    for (ptrdiff_t i = 0; i < n; ++i) d[0][i] = ChromaMean(i < split, s[0][2 * i], s[1][2 * i]);
}

void StretchRow(const uint8_t* const* s, uint8_t* const* d, int n, int split) {
    const uint8_t* a = s[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        d[0][2 * i] = a[i];
        d[0][2 * i + 1] = ChromaMean(i < split, a[i], a[std::min<ptrdiff_t>(i + 1, n - 1)]);
    }
}

void StretchRowPair(const uint8_t* const* s, uint8_t* const* d, int n, int split) {
    const uint8_t *a = s[0], *c = s[1];
    for (ptrdiff_t i = 0; i < n; ++i) {
        const bool rounding = i < split;
        const ptrdiff_t next = std::min<ptrdiff_t>(i + 1, n - 1);
        d[0][2 * i] = ChromaMean(rounding, a[i], c[i]);
        // The means are nested, not one four-sample sum: rounding 0, 1 over 0, 0 gives 1, where (1
        // + 2) >> 2 gives 0.
        d[0][2 * i + 1] =
            ChromaMean(rounding, ChromaMean(rounding, a[i], a[next]), ChromaMean(rounding, c[i], c[next]));
    }
}

}  // namespace moxcc::base::sampling
