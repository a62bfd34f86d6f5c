// The byte rows in plain C++, byte by byte as sampling_rows.h defines them:
// the reference of the vector rows. Indices are 64-bit: a row of 2^31 pixels
// holds 2^32 packed bytes.
#include <cstddef>
#include <cstring>

#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::base::sampling {

// Moves bytes between planar, semi-planar and packed rows without changing any value: each
// destination byte is a copy of one source byte. The functions share one shape, an array of source
// rows, an array of destination rows and a count n, and keep no state between calls. The count n
// is in groups whose size depends on the function, such as one pair here, four packed bytes in
// JoinYC422 and eight in JoinYC411, so a caller must divide its width to match. The names ending
// in Streaming forward to their plain row and give the same bytes.
void Interleave2(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *a = s[0], *b = s[1];
    uint8_t* ab = d[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        const uint8_t x = a[i], y = b[i];  // a == b doubles the bytes
        ab[2 * i] = x;
        ab[2 * i + 1] = y;
    }
}

void Deinterleave2(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* ab = s[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        d[0][i] = ab[2 * i];
        d[1][i] = ab[2 * i + 1];
    }
}

void EvenBytes(const uint8_t* const* s, uint8_t* const* d, int n) {
    for (ptrdiff_t i = 0; i < n; ++i) d[0][i] = s[0][2 * i];
}

void OddBytes(const uint8_t* const* s, uint8_t* const* d, int n) {
    for (ptrdiff_t i = 0; i < n; ++i) d[0][i] = s[0][2 * i + 1];
}

// Each source row holds 2n bytes, of which the odd ones are skipped: a0 a1 a2 a3 and b0 b1 b2 b3
// with n = 2 give a0 b0 a2 b2.
void InterleaveEvenBytes(const uint8_t* const* s, uint8_t* const* d, int n) {
    for (ptrdiff_t i = 0; i < n; ++i) {
        d[0][2 * i] = s[0][2 * i];
        d[0][2 * i + 1] = s[1][2 * i];
    }
}

void Interleave4(const uint8_t* const* s, uint8_t* const* d, int n) {
    for (ptrdiff_t i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) d[0][4 * i + k] = s[k][i];
}

// The inverse of Interleave4: byte k of each group goes to row k, so four rows of n bytes come
// from 4n source bytes.
void Deinterleave4(const uint8_t* const* s, uint8_t* const* d, int n) {
    for (ptrdiff_t i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) d[k][i] = s[0][4 * i + k];
}

// Transposes each 2 x 2 block formed by two bytes of p above two bytes of q. Rows b0 r0 b1 r1 and
// b2 r2 b3 r3 with n = 2 give b0 b2 b1 b3 and r0 r2 r1 r3, so two rows of chroma pairs become one
// row per component.
void InterleavePairRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *p = s[0], *q = s[1];
    for (ptrdiff_t i = 0; i < n; ++i) {
        d[0][2 * i] = p[2 * i];
        d[0][2 * i + 1] = q[2 * i];
        d[1][2 * i] = p[2 * i + 1];
        d[1][2 * i + 1] = q[2 * i + 1];
    }
}

// The same byte mapping as InterleavePairRows, because transposing a 2 x 2 block is its own
// inverse. Here e and o hold one component each, and the results are two rows of pairs: the even
// columns in the first, the odd columns in the second.
void DeinterleavePairRows(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *e = s[0], *o = s[1];
    for (ptrdiff_t i = 0; i < n; ++i) {
        d[0][2 * i] = e[2 * i];
        d[0][2 * i + 1] = o[2 * i];
        d[1][2 * i] = e[2 * i + 1];
        d[1][2 * i + 1] = o[2 * i + 1];
    }
}

// Splits and widens in one pass: b0 r0 b1 r1 with n = 2 gives b0 b0 b1 b1 and r0 r0 r1 r1.
void DoublePairs(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* uv = s[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        d[0][2 * i] = d[0][2 * i + 1] = uv[2 * i];
        d[1][2 * i] = d[1][2 * i + 1] = uv[2 * i + 1];
    }
}

// One four-byte group at a time, its bytes all read before it is written:
// the planar 4:2:2 to packed conversion relies on this order when its
// destination overlaps its source planes.
void JoinYC422(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *y = s[0], *c = s[1], *e = s[2];
    for (ptrdiff_t i = 0; i < n; ++i) {
        const uint8_t g[4] = {y[2 * i], c[i], y[2 * i + 1], e[i]};
        std::memcpy(d[0] + 4 * i, g, 4);
    }
}
void JoinYC422Streaming(const uint8_t* const* s, uint8_t* const* d, int n) { JoinYC422(s, d, n); }

void JoinCY422(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *y = s[0], *c = s[1], *e = s[2];
    for (ptrdiff_t i = 0; i < n; ++i) {
        const uint8_t g[4] = {c[i], y[2 * i], e[i], y[2 * i + 1]};
        std::memcpy(d[0] + 4 * i, g, 4);
    }
}

void JoinYC411(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *y = s[0], *c = s[1], *e = s[2];
    uint8_t* o = d[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) {
            o[8 * i + 2 * k] = y[4 * i + k];
            // One c and one e serve four luma bytes, so each is written twice and the eight bytes
            // read y0 c y1 e y2 c y3 e.
            o[8 * i + 2 * k + 1] = k % 2 ? e[i] : c[i];
        }
    }
}
void JoinYC411Streaming(const uint8_t* const* s, uint8_t* const* d, int n) { JoinYC411(s, d, n); }

void JoinYPairs411(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t *y = s[0], *uv = s[1];
    uint8_t* o = d[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) {
            o[8 * i + 2 * k] = y[4 * i + k];
            o[8 * i + 2 * k + 1] = uv[2 * i + k % 2];
        }
    }
}
void JoinYPairs411Streaming(const uint8_t* const* s, uint8_t* const* d, int n) { JoinYPairs411(s, d, n); }

void SplitYC422(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        d[0][2 * i] = p[4 * i];
        d[1][i] = p[4 * i + 1];
        d[0][2 * i + 1] = p[4 * i + 2];
        d[2][i] = p[4 * i + 3];
    }
}

void SplitCY422(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        d[1][i] = p[4 * i];
        d[0][2 * i] = p[4 * i + 1];
        d[2][i] = p[4 * i + 2];
        d[0][2 * i + 1] = p[4 * i + 3];
    }
}

// Y bytes keep their order, but the fourth byte of a group is stored before the second: y0 c y1 e
// gives y0 y1 in the first row and e c in the second.
void SplitYC422Exchanged(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        d[0][2 * i] = p[4 * i];
        d[0][2 * i + 1] = p[4 * i + 2];
        d[1][2 * i] = p[4 * i + 3];
        d[1][2 * i + 1] = p[4 * i + 1];
    }
}

// Halves the chroma by dropping, not averaging: of the eight bytes of a group, the chroma at 1 and
// 3 is kept and that at 5 and 7 is never read.
void SplitYC422To411(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) d[0][4 * i + k] = p[8 * i + 2 * k];
        d[1][i] = p[8 * i + 1];
        d[2][i] = p[8 * i + 3];
    }
}

void SplitCY422To411(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) d[0][4 * i + k] = p[8 * i + 2 * k + 1];
        d[1][i] = p[8 * i];
        d[2][i] = p[8 * i + 2];
    }
}

void SplitYC422To411Pairs(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) d[0][4 * i + k] = p[8 * i + 2 * k];
        d[1][2 * i] = p[8 * i + 1];
        d[1][2 * i + 1] = p[8 * i + 3];
    }
}
void SplitYC422To411PairsStreaming(const uint8_t* const* s, uint8_t* const* d, int n) { SplitYC422To411Pairs(s, d, n); }

// In place too: both bytes of a word are read before either is written.
void SwapBytesInWords(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    uint8_t* o = d[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        const uint8_t lo = p[2 * i], hi = p[2 * i + 1];
        o[2 * i] = hi;
        o[2 * i + 1] = lo;
    }
}

void ExchangeChroma422(const uint8_t* const* s, uint8_t* const* d, int n) {
    const uint8_t* p = s[0];
    uint8_t* o = d[0];
    for (ptrdiff_t i = 0; i < n; ++i) {
        // The group is gathered before it is written, so o may be the same row as p; swapping
        // bytes 1 and 3 directly would overwrite one before it was read.
        const uint8_t g[4] = {p[4 * i], p[4 * i + 3], p[4 * i + 2], p[4 * i + 1]};
        std::memcpy(o + 4 * i, g, 4);
    }
}
void ExchangeChroma422Streaming(const uint8_t* const* s, uint8_t* const* d, int n) { ExchangeChroma422(s, d, n); }

void CopyBytes(const uint8_t* const* s, uint8_t* const* d, int n) {
    // The test also keeps a negative n from turning into a huge size_t. The two rows must not
    // overlap, as memcpy requires.
    if (n > 0) std::memcpy(d[0], s[0], static_cast<size_t>(n));
}

}  // namespace moxcc::base::sampling
