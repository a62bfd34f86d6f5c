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
#include "reduce_bits/reduce_kernels.h"

namespace moxcc::avx512 {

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

template <class P, bool kFs, bool kNoise>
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
    // The steps i of the tile starting at t0 where lane j is inside its row.
    void Span(int64_t t0, int j, int& first, int& end) const {
        const int64_t x0 = t0 - int64_t{kSkew} * j;
        first = static_cast<int>(std::clamp<int64_t>(-x0, 0, kSteps));
        end = static_cast<int>(std::clamp<int64_t>(p.width - x0, 0, kSteps));
    }
    __m512 Virtual(int64_t t) const {
        alignas(64) float v[kLanes] = {};
        v[15] = ErrorAt(above, t + kSkew, p.width);
        if constexpr (!kFs) v[14] = ErrorAt(above2, t + 2 * kSkew, p.width);
        return _mm512_load_ps(v);
    }

    void Fill(int64_t t0) {
        for (int i = 0; i < kSteps; ++i) active[i] = 0;
        for (int j = 0; j < lanes; ++j) {
            int first, end;
            Span(t0, j, first, end);
            const S* row = SrcRow(j);
            const int64_t x0 = t0 - int64_t{kSkew} * j;
            const uint32_t rowOffset = NoiseRowOffset(y0 + j);
            for (int i = first; i < end; ++i) {
                const int64_t x = x0 + i;
                src[i][j] = WorkingValue<P>(LoadSample(row, x * p.stride));
                if constexpr (kNoise) thr[i][j] = p.noise.thresholds[NoiseTableIndex(p.noise.index, x, rowOffset)];
                active[i] = static_cast<uint16_t>(active[i] | (1u << j));
            }
        }
        for (int i = 0; i < kSteps; ++i) {
            virt[i][15] = ErrorAt(above, t0 + i + kSkew, p.width);
            if constexpr (!kFs) virt[i][14] = ErrorAt(above2, t0 + i + 2 * kSkew, p.width);
        }
    }

    // The codes to the destination; the errors of the group's last row (and,
    // for kinds 2 and 3, of the row before) to their error rows.
    void Drain(int64_t t0, float* lastRow, float* rowBefore) const {
        for (int j = 0; j < lanes; ++j) {
            int first, end;
            Span(t0, j, first, end);
            D* row = DstRow(j);
            const int64_t x0 = t0 - int64_t{kSkew} * j;
            for (int i = first; i < end; ++i) StoreSample(row, (x0 + i) * p.stride, ToDst<P>(code[i][j]));
            float* const errors = j == lanes - 1 ? lastRow : j == lanes - 2 ? rowBefore : nullptr;
            if (errors)
                for (int i = first; i < end; ++i) errors[x0 + i] = err[i][j];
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

template <class P, bool kFs, bool kNoise>
void Groups(const DiffusionPass<P>& p) {
    // Row r of the pass writes the error row of role `current` after r
    // rotations: Floyd-Steinberg rows[(r + 1) % 2], kinds 2 and 3
    // rows[(r + 2) % 3]; it reads row r - 1's and r - 2's.
    const auto rowOf = [&](int64_t r) -> float* {
        return kFs ? p.rows[(r + 1 + 2) % 2] : p.rows[(r + 2 + 3) % 3];
    };
    for (int64_t y0 = 0; y0 < p.height; y0 += kLanes) {
        const int lanes = static_cast<int>(std::min<int64_t>(kLanes, p.height - y0));
        Wavefront<P, kFs, kNoise> g{.p = p, .y0 = y0, .lanes = lanes, .above = rowOf(y0 - 1),
                                     .above2 = kFs ? nullptr : rowOf(y0 - 2)};
        g.Run(rowOf(y0 + lanes - 1), kFs || lanes < 2 ? nullptr : rowOf(y0 + lanes - 2));
    }
}

}  // namespace

template <class P>
void DiffusionKernels<P>::Pass(const reduce_bits::DiffusionPass<P>& p) {
    const bool fs = p.kind == kFloydSteinberg;
    if (p.noise.thresholds) {
        fs ? Groups<P, true, true>(p) : Groups<P, false, true>(p);
    } else {
        fs ? Groups<P, true, false>(p) : Groups<P, false, false>(p);
    }
}

template struct DiffusionKernels<Pair8u>;
template struct DiffusionKernels<Pair16u>;
template struct DiffusionKernels<Pair16s>;
template struct DiffusionKernels<Pair16u8u>;
template struct DiffusionKernels<Pair16s8u>;
template struct DiffusionKernels<Pair32f8u>;
template struct DiffusionKernels<Pair32f16u>;
template struct DiffusionKernels<Pair32f16s>;

}  // namespace moxcc::avx512
