// The kernel sets of the byte rows: one per code path.
#include "ycbcr_sampling/sampling_rows.h"

namespace moxcc::ycbcr_sampling {

// Expands to one braced initializer whose functions all come from the namespace `ns`, so a table
// entry cannot mix code paths. The designators have to follow the member order of SamplingRows,
// which C++ requires. A new row needs a member, a declaration and an entry here. If the entry is
// forgotten the member is merely empty-initialized, and the language does not make that an error.
#define MOXCC_SAMPLING_ROWS(ns)                                                                                       \
    {                                                                                                                 \
        .interleave2 = ns::Interleave2, .deinterleave2 = ns::Deinterleave2, .evenBytes = ns::EvenBytes,               \
        .oddBytes = ns::OddBytes, .interleaveEvenBytes = ns::InterleaveEvenBytes, .interleave4 = ns::Interleave4,     \
        .deinterleave4 = ns::Deinterleave4, .interleavePairRows = ns::InterleavePairRows,                             \
        .deinterleavePairRows = ns::DeinterleavePairRows, .doublePairs = ns::DoublePairs, .joinYC422 = ns::JoinYC422, \
        .joinYC422Streaming = ns::JoinYC422Streaming, .joinCY422 = ns::JoinCY422, .joinYC411 = ns::JoinYC411,         \
        .joinYC411Streaming = ns::JoinYC411Streaming, .joinYPairs411 = ns::JoinYPairs411,                             \
        .joinYPairs411Streaming = ns::JoinYPairs411Streaming, .splitYC422 = ns::SplitYC422,                           \
        .splitCY422 = ns::SplitCY422, .splitYC422Exchanged = ns::SplitYC422Exchanged,                                 \
        .splitYC422To411 = ns::SplitYC422To411, .splitCY422To411 = ns::SplitCY422To411,                               \
        .splitYC422To411Pairs = ns::SplitYC422To411Pairs,                                                             \
        .splitYC422To411PairsStreaming = ns::SplitYC422To411PairsStreaming, .swapBytesInWords = ns::SwapBytesInWords, \
        .exchangeChroma422 = ns::ExchangeChroma422, .exchangeChroma422Streaming = ns::ExchangeChroma422Streaming,     \
        .copyBytes = ns::CopyBytes                                                                                    \
    }

// A constexpr object at namespace scope would normally have internal linkage. It is visible to the
// drivers because the included header declares it extern first, which holds for the two split
// tables below as well.
constexpr KernelSets<SamplingRows> kSamplingRows = {
    .base = MOXCC_SAMPLING_ROWS(base::sampling),
    .avx512 = MOXCC_SAMPLING_ROWS(avx512::sampling),
};

#undef MOXCC_SAMPLING_ROWS

// This table and the next differ in their VBMI entry alone, so choosing between them changes which
// SplitYC422 may run and leaves the base and AVX-512 choices as they are.
constexpr KernelSets<SplitRows> kSplitRowsGeneric = {
    .base = {.splitYC422 = base::sampling::SplitYC422},
    .avx512 = {.splitYC422 = avx512::sampling::SplitYC422},
};

// The byte-permute rows only where the processor runs VBMI code: a yes from
// the core library on a lower code path keeps the generic rows.
constexpr KernelSets<SplitRows> kSplitRowsVbmi = {
    .base = {.splitYC422 = base::sampling::SplitYC422},
    .avx512 = {.splitYC422 = avx512::sampling::SplitYC422},
    .avx512vbmi = SplitRows{.splitYC422 = avx512vbmi::sampling::SplitYC422},
};

}  // namespace moxcc::ycbcr_sampling
