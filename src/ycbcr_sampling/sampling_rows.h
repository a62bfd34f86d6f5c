// The byte rows of the sampling and layout conversions: every destination
// byte is a copy of one source byte, and every conversion of this folder that
// neither filters nor averages is a driver walking its rows through a few of
// these. Each row operation is written once per code path (base: the plain
// rule below, byte by byte; AVX-512: 64-byte vector blocks and one masked
// block for the rest) with the same bytes; none reads or writes a byte
// outside the counts given here.
//
// Row kernels take the rows of their source and destination streams in the
// order listed and a count n (`RowKernel`, common/plane.h):
//
//   Interleave2          {a, b} -> {ab}             n bytes of a:   ab[2i] = a[i], ab[2i+1] = b[i]
//   Deinterleave2        {ab} -> {a, b}             n bytes of a:   a[i] = ab[2i], b[i] = ab[2i+1]
//   EvenBytes            {s} -> {e}                 n bytes of e:   e[i] = s[2i]
//   OddBytes             {s} -> {o}                 n bytes of o:   o[i] = s[2i+1]
//   InterleaveEvenBytes  {a, b} -> {ab}             n pairs:        ab[2i] = a[2i], ab[2i+1] = b[2i]
//   Interleave4          {a, b, c, d} -> {abcd}     n bytes of a:   abcd[4i + 0..3] = a[i], b[i], c[i], d[i]
//   Deinterleave4        {abcd} -> {a, b, c, d}     n bytes of a:   the inverse
//   InterleavePairRows   {p, q} -> {e, o}           n pairs:        e[2i] = p[2i], e[2i+1] = q[2i],
//                                                                   o[2i] = p[2i+1], o[2i+1] = q[2i+1]
//   DeinterleavePairRows {e, o} -> {p, q}           n pairs:        the inverse
//   DoublePairs          {uv} -> {u, v}             n pairs:        u[2i] = u[2i+1] = uv[2i],
//                                                                   v[2i] = v[2i+1] = uv[2i+1]
//   JoinYC422            {y, c, d} -> {s}           n pairs:        s[4i + 0..3] = y[2i], c[i], y[2i+1], d[i]
//   JoinCY422            {y, c, d} -> {s}           n pairs:        s[4i + 0..3] = c[i], y[2i], d[i], y[2i+1]
//   JoinYC411            {y, c, d} -> {s}           n quads:        s[8i + 0..7] = y[4i], c[i], y[4i+1], d[i],
//                                                                                  y[4i+2], c[i], y[4i+3], d[i]
//   JoinYPairs411        {y, uv} -> {s}             n quads:        JoinYC411 with c[i] = uv[2i], d[i] = uv[2i+1]
//   SplitYC422           {s} -> {y, c, d}           n pairs:        the inverse of JoinYC422
//   SplitCY422           {s} -> {y, c, d}           n pairs:        the inverse of JoinCY422
//   SplitYC422Exchanged  {s} -> {y, dc}             n pairs:        y as SplitYC422, dc[2i] = s[4i+3], dc[2i+1] =
//   s[4i+1] SplitYC422To411      {s} -> {y, c, d}           n quads:        y[j] = s[2j] (j < 4n), c[i] = s[8i+1], d[i]
//   = s[8i+3] SplitCY422To411      {s} -> {y, c, d}           n quads:        y[j] = s[2j+1], c[i] = s[8i], d[i] =
//   s[8i+2] SplitYC422To411Pairs {s} -> {y, cd}             n quads:        y as SplitYC422To411, cd[2i] = s[8i+1],
//   cd[2i+1] = s[8i+3] SwapBytesInWords     {s} -> {d}                 n words:        d[2i] = s[2i+1], d[2i+1] = s[2i]
//   ExchangeChroma422    {s} -> {d}                 n pairs:        d[4i + 0..3] = s[4i], s[4i+3], s[4i+2], s[4i+1]
//   CopyBytes            {s} -> {d}                 n bytes:        d[i] = s[i]
//
// "pairs" are pixel pairs of 4:2:2 rows (or Cb, Cr pairs), "quads" groups of
// four pixels sharing one 4:1:1 chroma pair. Interleave2 with a == b doubles
// every byte.
//
// The streaming variants (`...Streaming`) store their whole 64-byte vector
// blocks with non-temporal stores (64 bytes at once only at 64-byte aligned
// addresses, else in aligned 32- or 16-byte parts; a part that is not even
// 16-byte aligned is stored as usual) and the rest ordinarily; the caller
// issues the store fence. SplitYC422To411PairsStreaming streams only its
// chroma. Base code has no streaming stores: its variants are the plain rows.
//
// SwapBytesInWords and ExchangeChroma422 may run in place (s == d): each
// block is loaded before it is stored.
#pragma once

#include <cstdint>

#include "common/kernel_sets.h"
#include "common/plane.h"

namespace moxcc::ycbcr_sampling {

using ByteRow = RowKernel<uint8_t, uint8_t>;

// One code path's row operations.
struct SamplingRows {
    ByteRow interleave2, deinterleave2, evenBytes, oddBytes, interleaveEvenBytes, interleave4, deinterleave4,
        interleavePairRows, deinterleavePairRows, doublePairs, joinYC422, joinYC422Streaming, joinCY422, joinYC411,
        joinYC411Streaming, joinYPairs411, joinYPairs411Streaming, splitYC422, splitCY422, splitYC422Exchanged,
        splitYC422To411, splitCY422To411, splitYC422To411Pairs, splitYC422To411PairsStreaming, swapBytesInWords,
        exchangeChroma422, exchangeChroma422Streaming, copyBytes;
};
extern const KernelSets<SamplingRows> kSamplingRows;

// The packed 4:2:2 to planar 4:2:2 split of the VBMI answer's path: the
// generic rows (base, AVX-512) and the byte-permute one (AVX-512 VBMI).
struct SplitRows {
    ByteRow splitYC422;
};
extern const KernelSets<SplitRows> kSplitRowsGeneric;  // no VBMI set: the AVX-512 rows serve
extern const KernelSets<SplitRows> kSplitRowsVbmi;

}  // namespace moxcc::ycbcr_sampling

#define MOXCC_SAMPLING_ROWS_DECLARE                                                        \
    void Interleave2(const uint8_t* const* s, uint8_t* const* d, int n);                   \
    void Deinterleave2(const uint8_t* const* s, uint8_t* const* d, int n);                 \
    void EvenBytes(const uint8_t* const* s, uint8_t* const* d, int n);                     \
    void OddBytes(const uint8_t* const* s, uint8_t* const* d, int n);                      \
    void InterleaveEvenBytes(const uint8_t* const* s, uint8_t* const* d, int n);           \
    void Interleave4(const uint8_t* const* s, uint8_t* const* d, int n);                   \
    void Deinterleave4(const uint8_t* const* s, uint8_t* const* d, int n);                 \
    void InterleavePairRows(const uint8_t* const* s, uint8_t* const* d, int n);            \
    void DeinterleavePairRows(const uint8_t* const* s, uint8_t* const* d, int n);          \
    void DoublePairs(const uint8_t* const* s, uint8_t* const* d, int n);                   \
    void JoinYC422(const uint8_t* const* s, uint8_t* const* d, int n);                     \
    void JoinYC422Streaming(const uint8_t* const* s, uint8_t* const* d, int n);            \
    void JoinCY422(const uint8_t* const* s, uint8_t* const* d, int n);                     \
    void JoinYC411(const uint8_t* const* s, uint8_t* const* d, int n);                     \
    void JoinYC411Streaming(const uint8_t* const* s, uint8_t* const* d, int n);            \
    void JoinYPairs411(const uint8_t* const* s, uint8_t* const* d, int n);                 \
    void JoinYPairs411Streaming(const uint8_t* const* s, uint8_t* const* d, int n);        \
    void SplitYC422(const uint8_t* const* s, uint8_t* const* d, int n);                    \
    void SplitCY422(const uint8_t* const* s, uint8_t* const* d, int n);                    \
    void SplitYC422Exchanged(const uint8_t* const* s, uint8_t* const* d, int n);           \
    void SplitYC422To411(const uint8_t* const* s, uint8_t* const* d, int n);               \
    void SplitCY422To411(const uint8_t* const* s, uint8_t* const* d, int n);               \
    void SplitYC422To411Pairs(const uint8_t* const* s, uint8_t* const* d, int n);          \
    void SplitYC422To411PairsStreaming(const uint8_t* const* s, uint8_t* const* d, int n); \
    void SwapBytesInWords(const uint8_t* const* s, uint8_t* const* d, int n);              \
    void ExchangeChroma422(const uint8_t* const* s, uint8_t* const* d, int n);             \
    void ExchangeChroma422Streaming(const uint8_t* const* s, uint8_t* const* d, int n);    \
    void CopyBytes(const uint8_t* const* s, uint8_t* const* d, int n);

namespace moxcc::base::sampling {
MOXCC_SAMPLING_ROWS_DECLARE
}  // namespace moxcc::base::sampling

namespace moxcc::avx512::sampling {
MOXCC_SAMPLING_ROWS_DECLARE
}  // namespace moxcc::avx512::sampling

namespace moxcc::avx512vbmi::sampling {
void SplitYC422(const uint8_t* const* s, uint8_t* const* d, int n);
}  // namespace moxcc::avx512vbmi::sampling

#undef MOXCC_SAMPLING_ROWS_DECLARE
