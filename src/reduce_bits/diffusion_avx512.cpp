// Error diffusion, AVX-512 kernels (F/BW/DQ/VL): 16 rows in flight, one per
// lane, the same bytes as the base row-by-row kernels.
//
// A pixel gathers errors of its own row (x-1, x-2) and of the rows above up
// to x+1 (Floyd-Steinberg) or x+2 (kinds 2 and 3). So row y + j can take
// pixel x at the time row y + j - 1 takes pixel x + s, with the skew s = 2
// (Floyd-Steinberg) or 3: at step t, lane j holds pixel x_j = t - s j of
// row y + j, and every error it needs was made in an earlier step. The
// errors of a step stay in registers: E(t) lane j is row j's error at x_j;
// A(t) is E(t) moved up one lane, B(t) two lanes, so lane j of A(t - s + d)
// is row j - 1's error at x_j + d and lane j of B(t - 2s + d) row j - 2's.
// The rows above the group enter as lanes -1 and -2 (the lanes moved in at
// the bottom): row y - 1 at pixel t + s, row y - 2 at t + 2s, read from the
// error rows. Lanes outside the ROI (before their first pixel, after their
// last, rows past the height) give error 0, as the error rows' guard cells
// do.
//
// Per 16 steps, the samples, thresholds and the rows above are gathered
// into small tiles on the stack (step i, lane j), the codes and errors come
// back through tiles: the samples go to the destination, the last two rows'
// errors to the error rows they belong to, in place: the next group (and the
// next channel pass) reads them there. Those writes trail the reads of the
// same error row by 2 s or more pixels, so the rows of the call are the only
// error memory.
#include <algorithm>
#include <utility>

#include "common/float_ops.h"
#include "common/intrinsics.h"
#include "common/pixel_io_avx512.h"
#include "reduce_bits/reduce_kernels.h"

namespace moxcc::avx512 {

#include "common/float_ops_avx512.inc"
#include "common/lanes_avx512.inc"

namespace {

#include "reduce_bits/reduce_ops_avx512.inc"

using namespace reduce_bits;
using O = VectorOps;

constexpr int kLanes = 16;  // rows in flight
constexpr int kSteps = 16;  // steps per tile

// e moved up by one (two) lanes, lanes 15 (14, 15) of `below` entering at the bottom.
[[gnu::always_inline]] inline __m512 UpOne(__m512 e, __m512 below) {
    return _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(e), _mm512_castps_si512(below), 15));
}
[[gnu::always_inline]] inline __m512 UpTwo(__m512 e, __m512 below) {
    return _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(e), _mm512_castps_si512(below), 14));
}

// The error of pixel x of an error row, 0 outside the row (as its guard cells).
[[gnu::always_inline]] inline float ErrorAt(const float* row, int64_t x, int64_t w) {
    return x >= 0 && x < w ? row[x] : 0.0f;
}

// ------------------------------------------------------------ lane I/O
// One lane's 16 pixels x0 .. x0 + 15 of one channel, `kStride` samples a
// pixel, of which only those in [first, end) exist: loaded by masked loads
// that touch exactly those samples, then the channel's samples picked by a
// word or dword permute; stored back the same way.

// Bits at the samples of pixels [first, end) among 16 pixels of kStride samples.
template <int kStride>
[[gnu::always_inline]] inline uint64_t SampleBits(int first, int end) {
    constexpr uint64_t kEvery = kStride == 1 ? ~0ull : kStride == 3 ? 0x9249249249249249ull : 0x1111111111111111ull;
    const int lo = kStride * first, hi = kStride * end;
    const uint64_t below = hi >= 64 ? ~0ull : (uint64_t{1} << hi) - 1;
    return kEvery & below & ~((uint64_t{1} << lo) - 1);
}

// Word or dword e = kStride * i of a block to lane i.
template <int kStride>
[[gnu::always_inline]] inline __m512i PickIndex() {
    return _mm512_setr_epi32(0, kStride, 2 * kStride, 3 * kStride, 4 * kStride, 5 * kStride, 6 * kStride,
                             7 * kStride, 8 * kStride, 9 * kStride, 10 * kStride, 11 * kStride, 12 * kStride,
                             13 * kStride, 14 * kStride, 15 * kStride);
}
// Lane i to word kStride * i (the other words: lane 0, masked off by the store).
template <int kStride, int kHalf>
[[gnu::always_inline]] inline __m512i SpreadIndex() {
    alignas(64) static constexpr auto kTable = [] {
        struct T {
            uint16_t w[32];
        } t{};
        for (int e = 0; e < 32; ++e) {
            const int g = 32 * kHalf + e;
            t.w[e] = static_cast<uint16_t>(g % kStride == 0 ? g / kStride : 0);
        }
        return t;
    }();
    return _mm512_load_si512(kTable.w);
}

// The working values of the lane's pixels (0 outside [first, end)).
template <class P, int kStride>
[[gnu::always_inline]] inline __m512 LoadLane(const typename P::Src* row, int64_t x0, uint64_t bits, int64_t width) {
    using S = typename P::Src;
    constexpr int64_t kBytes = 16 * kStride * int64_t{sizeof(S)};  // a lane's block
    const uintptr_t at = reinterpret_cast<uintptr_t>(row) + static_cast<uintptr_t>(x0 * kStride * int64_t{sizeof(S)});
    // 16 rows are read side by side: their next blocks fetched ahead.
    if (x0 >= 0) PrefetchAhead<(kBytes + 63) / 64>(reinterpret_cast<const void*>(at), (width - x0) * kStride * int64_t{sizeof(S)});
    const __m512i pick = PickIndex<kStride>();
    if constexpr (std::is_same_v<S, float>) {
        // Up to four blocks of 16 floats; lanes with kStride * i >= 32 from the upper pair.
        const auto block = [&](int b) {
            return b * 16 < 16 * kStride ? _mm512_maskz_loadu_ps(static_cast<__mmask16>(bits >> (16 * b)),
                                                                 reinterpret_cast<const float*>(at) + 16 * b)
                                         : _mm512_setzero_ps();
        };
        const __m512 low = _mm512_permutex2var_ps(block(0), pick, block(1));
        if constexpr (kStride <= 2) return low;
        const __m512 high = _mm512_permutex2var_ps(block(2), _mm512_sub_epi32(pick, _mm512_set1_epi32(32)), block(3));
        return _mm512_mask_blend_ps(static_cast<__mmask16>(kStride == 3 ? 0xF800 : 0xFF00), low, high);
    } else {
        // Samples as words: 8-bit ones widened, 16s moved up by 32768 (the top bit flipped).
        __m512i lo, hi;
        if constexpr (sizeof(S) == 1) {
            const __m512i b = _mm512_maskz_loadu_epi8(bits, reinterpret_cast<const void*>(at));
            lo = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(b));
            hi = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(b, 1));
        } else {
            lo = _mm512_maskz_loadu_epi16(static_cast<__mmask32>(bits), reinterpret_cast<const void*>(at));
            hi = kStride > 2 ? _mm512_maskz_loadu_epi16(static_cast<__mmask32>(bits >> 32),
                                                        reinterpret_cast<const uint16_t*>(at) + 32)
                             : _mm512_setzero_si512();
        }
        const __m512i words = _mm512_permutex2var_epi16(lo, _mm512_zextsi256_si512(_mm512_cvtepi32_epi16(pick)), hi);
        __m512i v = _mm512_cvtepu16_epi32(_mm512_castsi512_si256(words));
        if constexpr (P::kSignedSource) v = _mm512_xor_si512(v, _mm512_set1_epi32(0x8000));
        return _mm512_cvtepi32_ps(v);
    }
}

// The lane's codes (offset included) to its pixels in [first, end).
template <class P, int kStride>
[[gnu::always_inline]] inline void StoreLane(typename P::Dst* row, int64_t x0, __m512i codes, uint64_t bits) {
    using D = typename P::Dst;
    const uintptr_t at = reinterpret_cast<uintptr_t>(row) + static_cast<uintptr_t>(x0 * kStride * int64_t{sizeof(D)});
    const __m512i words = _mm512_zextsi256_si512(_mm512_cvtepi32_epi16(codes));  // low 16 bits of each code
    const __m512i lo = kStride == 1 ? words : _mm512_permutexvar_epi16(SpreadIndex<kStride, 0>(), words);
    if constexpr (sizeof(D) == 1) {
        const __m512i hi = kStride == 1 ? words : _mm512_permutexvar_epi16(SpreadIndex<kStride, 1>(), words);
        const __m512i bytes = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(lo)),
                                                 _mm512_cvtepi16_epi8(hi), 1);
        _mm512_mask_storeu_epi8(reinterpret_cast<void*>(at), bits, bytes);
    } else {
        _mm512_mask_storeu_epi16(reinterpret_cast<void*>(at), static_cast<__mmask32>(bits), lo);
        if constexpr (kStride > 2)
            _mm512_mask_storeu_epi16(reinterpret_cast<D*>(at) + 32, static_cast<__mmask32>(bits >> 32),
                                     _mm512_permutexvar_epi16(SpreadIndex<kStride, 1>(), words));
    }
}

// 16 rows of 16 floats to 16 columns, in place.
[[gnu::always_inline]] inline void Transpose16(__m512 (&r)[16]) {
    __m512 t[16];
    for (int i = 0; i < 8; ++i) {
        t[2 * i] = _mm512_unpacklo_ps(r[2 * i], r[2 * i + 1]);
        t[2 * i + 1] = _mm512_unpackhi_ps(r[2 * i], r[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i) {
        const int a = 4 * i;
        r[a] = _mm512_shuffle_ps(t[a], t[a + 2], 0x44);
        r[a + 1] = _mm512_shuffle_ps(t[a], t[a + 2], 0xEE);
        r[a + 2] = _mm512_shuffle_ps(t[a + 1], t[a + 3], 0x44);
        r[a + 3] = _mm512_shuffle_ps(t[a + 1], t[a + 3], 0xEE);
    }
    // r[4q + k] now holds, in each 128-bit lane g, column k of rows 4g'..:
    // the rows 4q..4q+3 in lane order; combine the quads across lanes.
    for (int k = 0; k < 4; ++k) {
        const __m512 a = _mm512_shuffle_f32x4(r[k], r[4 + k], 0x88), b = _mm512_shuffle_f32x4(r[k], r[4 + k], 0xDD);
        const __m512 c = _mm512_shuffle_f32x4(r[8 + k], r[12 + k], 0x88),
                     d = _mm512_shuffle_f32x4(r[8 + k], r[12 + k], 0xDD);
        t[k] = _mm512_shuffle_f32x4(a, c, 0x88);
        t[4 + k] = _mm512_shuffle_f32x4(b, d, 0x88);
        t[8 + k] = _mm512_shuffle_f32x4(a, c, 0xDD);
        t[12 + k] = _mm512_shuffle_f32x4(b, d, 0xDD);
    }
    for (int i = 0; i < 16; ++i) r[i] = t[i];
}

template <class P, bool kFs, bool kNoise, int kStride>
struct Wavefront {
    using S = typename P::Src;
    using D = typename P::Dst;
    static constexpr int kSkew = kFs ? 2 : 3;
    static constexpr int kDepthA = kFs ? 3 : 5;  // A(t-1) .. A(t-kDepthA)
    static constexpr int kDepthB = kFs ? 1 : 8;  // B(t-1) .. B(t-8) (kinds 2, 3)

    const DiffusionPass<P>& p;
    int64_t y0;   // the group's first row
    int lanes;    // rows of the group
    const float* above;   // row y0 - 1's errors
    const float* above2;  // row y0 - 2's (kinds 2, 3)
    const uint16_t* indexExt;  // with noise: the index table and its first 16 entries again

    // Tiles: [step][lane].
    alignas(64) float src[kSteps][kLanes] = {};
    alignas(64) float thr[kSteps][kLanes] = {};
    alignas(64) float virt[kSteps][kLanes] = {};  // lanes 14, 15: rows y0 - 2, y0 - 1
    alignas(64) int32_t code[kSteps][kLanes] = {};
    alignas(64) float err[kSteps][kLanes] = {};
    alignas(64) uint16_t active[kSteps] = {};

    const S* SrcRow(int j) const {
        return reinterpret_cast<const S*>(reinterpret_cast<const uint8_t*>(p.src) + (y0 + j) * p.srcStep);
    }
    D* DstRow(int j) const {
        return reinterpret_cast<D*>(reinterpret_cast<uint8_t*>(p.dst) + (y0 + j) * p.dstStep);
    }
    __m512 Virtual(int64_t t) const {
        alignas(64) float v[kLanes] = {};
        v[15] = ErrorAt(above, t + kSkew, p.width);
        if constexpr (!kFs) v[14] = ErrorAt(above2, t + 2 * kSkew, p.width);
        return _mm512_load_ps(v);
    }

    // Per lane: its first pixel in this tile and the steps where it is inside its row.
    struct Span {
        int64_t x0;
        int first, end;
    };
    Span SpanOf(int64_t t0, int j) const {
        const int64_t x0 = t0 - int64_t{kSkew} * j;
        return {x0, static_cast<int>(std::clamp<int64_t>(-x0, 0, kSteps)),
                static_cast<int>(std::clamp<int64_t>(p.width - x0, 0, kSteps))};
    }

    void Fill(int64_t t0) {
        __m512 rows[kLanes], thresholds[kLanes] = {};
        const __m512i kLaneIndex = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        for (int i = 0; i < kSteps; ++i) active[i] = 0;
        for (int j = 0; j < kLanes; ++j) {
            const Span sp = j < lanes ? SpanOf(t0, j) : Span{0, 0, 0};
            rows[j] = sp.first < sp.end ? LoadLane<P, kStride>(SrcRow(j), sp.x0, SampleBits<kStride>(sp.first, sp.end), p.width)
                                        : _mm512_setzero_ps();
            for (int i = sp.first; i < sp.end; ++i) active[i] = static_cast<uint16_t>(active[i] | (1u << j));
            if constexpr (kNoise) {
                // NoiseTableIndex on 16 pixels: the index table read without
                // wrapping from its copy with 16 entries repeated at the end.
                const __m512i table = _mm512_cvtepu16_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indexExt + (sp.x0 & 1023))));
                const uint32_t offset = NoiseRowOffset(y0 + j) + static_cast<uint32_t>(sp.x0);
                const __m512i idx = _mm512_and_si512(
                    _mm512_add_epi32(table, _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(offset)), kLaneIndex)),
                    _mm512_set1_epi32(1023));
                thresholds[j] = _mm512_i32gather_ps(idx, p.noise.thresholds, 4);
            }
        }
        Transpose16(rows);
        for (int i = 0; i < kSteps; ++i) _mm512_store_ps(src[i], rows[i]);
        if constexpr (kNoise) {
            Transpose16(thresholds);
            for (int i = 0; i < kSteps; ++i) _mm512_store_ps(thr[i], thresholds[i]);
        }
        for (int i = 0; i < kSteps; ++i) {
            virt[i][15] = ErrorAt(above, t0 + i + kSkew, p.width);
            if constexpr (!kFs) virt[i][14] = ErrorAt(above2, t0 + i + 2 * kSkew, p.width);
        }
    }

    // The codes to the destination; the errors of the group's last row (and,
    // for kinds 2 and 3, of the row before) to their error rows.
    void Drain(int64_t t0, float* lastRow, float* rowBefore) const {
        __m512 codes[kLanes];
        for (int i = 0; i < kSteps; ++i) codes[i] = _mm512_castsi512_ps(_mm512_load_si512(code[i]));
        Transpose16(codes);
        for (int j = 0; j < lanes; ++j) {
            const Span sp = SpanOf(t0, j);
            if (sp.first >= sp.end) continue;
            StoreLane<P, kStride>(DstRow(j), sp.x0, _mm512_castps_si512(codes[j]), SampleBits<kStride>(sp.first, sp.end));
            float* const errors = j == lanes - 1 ? lastRow : j == lanes - 2 ? rowBefore : nullptr;
            if (errors)
                for (int i = sp.first; i < sp.end; ++i) errors[sp.x0 + i] = err[i][j];
        }
    }

    // Moves every register of a history one step older and puts `newest` first.
    template <size_t N>
    [[gnu::always_inline]] static void Push(__m512 (&h)[N], __m512 newest) {
        [&]<size_t... K>(std::index_sequence<K...>) { ((h[N - 1 - K] = h[N - 2 - K]), ...); }
        (std::make_index_sequence<N - 1>());
        h[0] = newest;
    }

    void Run(float* lastRow, float* rowBefore) {
        // The errors of the last steps, in registers: a[k] = A(t-1-k),
        // b[k] = B(t-1-k), e1 = E(t-1), e2 = E(t-2). Before step 0 every lane
        // is before its row (errors 0), and the rows above enter at the
        // bottom as at any step.
        __m512 a[kDepthA], b[kDepthB];
        __m512 e1 = _mm512_setzero_ps(), e2 = _mm512_setzero_ps();
        for (int k = 0; k < kDepthA; ++k) a[k] = UpOne(_mm512_setzero_ps(), Virtual(-1 - k));
        for (int k = 0; k < kDepthB; ++k) b[k] = UpTwo(_mm512_setzero_ps(), Virtual(-1 - k));

        const Weights23 w = WeightsFor(p.kind);
        const __m512 multiplier = _mm512_set1_ps(kFs ? kInv16 : w.multiplier);
        const __m512 half = _mm512_set1_ps(p.lv.step * 0.5f);
        const __m512 step = _mm512_set1_ps(p.lv.step), inv = _mm512_set1_ps(p.lv.inv);
        const int64_t steps = p.width + int64_t{kSkew} * (lanes - 1);
        for (int64_t t0 = 0; t0 < steps; t0 += kSteps) {
            Fill(t0);
            for (int i = 0; i < kSteps; ++i) {
                const __m512 s = _mm512_load_ps(src[i]);
                const __m512 t = kNoise ? _mm512_load_ps(thr[i]) : half;
                __m512 sum;
                if constexpr (kFs) {
                    sum = FsSum<O>([&](int d) { return a[1 - d]; }, [&](int) { return e1; });
                } else {
                    sum = Sum23<O>(
                        w, [&](int d) { return b[5 - d]; }, [&](int d) { return a[2 - d]; },
                        [&](int d) { return d == -1 ? e1 : e2; });
                }
                const Quantized<O> q = DiffusionQuantize<P, kFs, O>(Diffused<O>(s, sum, multiplier), t, step, inv);
                const __m512 e = _mm512_maskz_mov_ps(active[i], q.error);
                _mm512_store_si512(code[i], q.code);
                _mm512_store_ps(err[i], e);
                const __m512 v = _mm512_load_ps(virt[i]);
                Push(a, UpOne(e, v));
                if constexpr (!kFs) Push(b, UpTwo(e, v));
                e2 = e1;
                e1 = e;
            }
            Drain(t0, lastRow, rowBefore);
        }
    }
};

template <class P, bool kFs, bool kNoise, int kStride>
void Groups(const DiffusionPass<P>& p) {
    // Row r of the pass writes the error row of role `current` after r
    // rotations: Floyd-Steinberg rows[(r + 1) % 2], kinds 2 and 3
    // rows[(r + 2) % 3]; it reads row r - 1's and r - 2's.
    const auto rowOf = [&](int64_t r) -> float* {
        return kFs ? p.rows[(r + 1 + 2) % 2] : p.rows[(r + 2 + 3) % 3];
    };
    alignas(64) uint16_t indexExt[1024 + 16];
    if constexpr (kNoise)
        for (int k = 0; k < 1024 + 16; ++k) indexExt[k] = p.noise.index[k & 1023];
    for (int64_t y0 = 0; y0 < p.height; y0 += kLanes) {
        const int lanes = static_cast<int>(std::min<int64_t>(kLanes, p.height - y0));
        Wavefront<P, kFs, kNoise, kStride> g{.p = p, .y0 = y0, .lanes = lanes, .above = rowOf(y0 - 1),
                                     .above2 = kFs ? nullptr : rowOf(y0 - 2), .indexExt = indexExt};
        g.Run(rowOf(y0 + lanes - 1), kFs || lanes < 2 ? nullptr : rowOf(y0 + lanes - 2));
    }
}

}  // namespace

template <class P>
void DiffusionKernels<P>::Pass(const reduce_bits::DiffusionPass<P>& p) {
    const bool fs = p.kind == kFloydSteinberg, noise = p.noise.thresholds != nullptr;
    const auto run = [&]<int kStride>() {
        if (noise) {
            fs ? Groups<P, true, true, kStride>(p) : Groups<P, false, true, kStride>(p);
        } else {
            fs ? Groups<P, true, false, kStride>(p) : Groups<P, false, false, kStride>(p);
        }
    };
    switch (p.stride) {
        case 1: return run.template operator()<1>();
        case 3: return run.template operator()<3>();
        default: return run.template operator()<4>();
    }
}

#define MOXCC_REDUCE_BITS_INSTANCE(P) template struct DiffusionKernels<P>;
MOXCC_REDUCE_BITS_FOR_EACH_PAIR(MOXCC_REDUCE_BITS_INSTANCE)
#undef MOXCC_REDUCE_BITS_INSTANCE

}  // namespace moxcc::avx512
