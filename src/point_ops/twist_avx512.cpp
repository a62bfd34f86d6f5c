// Colour twist, AVX-512 kernels: 16 pixels a block, one register per
// channel, the forms of twist_forms.h lane by lane in the MXCSR mode, no
// product fused into a sum. A float block whose result holds a NaN is done
// again by the scalar form, which fixes the NaN by its operand order; the
// last block of a row is masked, so nothing past the row is read or written.
#include <cmath>

#include "common/intrinsics.h"
#include "common/float_ops.h"
#include "common/pixel_io_avx512.h"
#include "point_ops/twist_forms.h"

namespace moxcc::avx512 {
namespace {

#include "common/float_ops_avx512.inc"

using point_ops::Twist4Columns;
using point_ops::TwistColumns;
using point_ops::TwistLayout;

constexpr Layout IoLayout(TwistLayout l) {
    return l == TwistLayout::kC3 ? Layout::kC3 : l == TwistLayout::kAC4 ? Layout::kAC4 : Layout::kP3;
}
// 16 pixels a block: integer samples widened to 32-bit lanes.
template <class T>
using Lane =
    std::conditional_t<std::is_same_v<T, float>, float, std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>>;

template <class T, TwistLayout L>
using Io = PixelIo<IoLayout(L), T, Lane<T>>;
// A plane of P3 on its own.
template <class T>
using PlaneIo = PixelIo<Layout::kC1, T, Lane<T>>;

template <class T, TwistLayout L>
[[gnu::always_inline]] inline typename Io<T, L>::Src SrcAt(const T* const* src, int64_t x) {
    if constexpr (L == TwistLayout::kP3) {
        return {{src[0] + x, src[1] + x, src[2] + x}};
    } else {
        return src[0] + (L == TwistLayout::kC3 ? 3 : 4) * x;
    }
}
template <class T, TwistLayout L>
[[gnu::always_inline]] inline typename Io<T, L>::Dst DstAt(T* const* dst, int64_t x) {
    if constexpr (L == TwistLayout::kP3) {
        return {{dst[0] + x, dst[1] + x, dst[2] + x}};
    } else {
        return dst[0] + (L == TwistLayout::kC3 ? 3 : 4) * x;
    }
}

// Float lanes as they are; integer lanes narrowed with the packs' signed
// saturation (see Block). Planes one at a time.
template <class T, TwistLayout L>
[[gnu::always_inline]] inline void Put(typename Io<T, L>::Dst p, const typename Io<T, L>::Pixels& v, int n) {
    if constexpr (L == TwistLayout::kP3) {
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            const typename PlaneIo<T>::Pixels one = {{v.c[c]}};
            if constexpr (std::is_same_v<T, float>) {
                PlaneIo<T>::Store(p.row[c], one, n);
            } else {
                PlaneIo<T>::StoreSaturated(p.row[c], one, n);
            }
        }
    } else if constexpr (std::is_same_v<T, float> && L == TwistLayout::kAC4) {
        Io<T, L>::template Store<Fourth::kKeep>(p, v, n);
    } else if constexpr (std::is_same_v<T, float>) {
        Io<T, L>::Store(p, v, n);
    } else if constexpr (L == TwistLayout::kAC4) {
        Io<T, L>::template StoreSaturated<Fourth::kKeep>(p, v, n);
    } else {
        Io<T, L>::StoreSaturated(p, v, n);
    }
}

// The matrix in every lane.
struct Weights {
    __m512 w[4][3];
    explicit Weights(const TwistColumns& m) {
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j)
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c) w[j][c] = _mm512_set1_ps(m.col[j][c]);
    }
};

// The last sum as fma(a, 1, b): a * 1 is exact, so the one rounding of the
// fused step is that of a + b (infinities, zeros, FTZ and DAZ alike; a NaN
// block is done again by the form),
// and the step runs beside the products instead of beside the other sums.
[[gnu::always_inline]] inline __m512 Channel(const Weights& k, int c, __m512 x0, __m512 x1, __m512 x2) {
    const __m512 a = _mm512_add_ps(k.w[3][c], _mm512_mul_ps(x0, k.w[0][c]));
    const __m512 b = _mm512_add_ps(_mm512_mul_ps(x2, k.w[2][c]), _mm512_mul_ps(x1, k.w[1][c]));
    return _mm512_fmadd_ps(a, _mm512_set1_ps(1.0f), b);
}

// One block of n pixels (1..16) at pixel x. Returns false, having written
// nothing, when a float result is NaN.
// kMin: the integer results take the min with hi (else the weights bound
// them, see Bounded).
template <class T, TwistLayout L, bool kMin = true, class Store>
[[gnu::always_inline]] inline bool Block(const T* const* src, int64_t x, int n, const Weights& k, Store&& store) {
    using IoT = Io<T, L>;
    typename IoT::Pixels v;
    if constexpr (L == TwistLayout::kP3) {
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) v.c[c] = PlaneIo<T>::Load(src[c] + x, n).c[0];
    } else {
        v = IoT::Load(SrcAt<T, L>(src, x), n);
    }
    __m512 in[3];
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        if constexpr (std::is_same_v<T, float>) {
            in[c] = v.c[c];
        } else {
            in[c] = _mm512_cvtepi32_ps(v.c[c]);  // exact: integer samples fit in 24 bits
        }
    }
    typename IoT::Pixels out;
    if constexpr (std::is_same_v<T, float>) {
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) out.c[c] = Channel(k, c, in[0], in[1], in[2]);
        const __mmask16 nan = _mm512_cmp_ps_mask(out.c[0], out.c[1], _CMP_UNORD_Q) | fp::NanLanes(out.c[2]);
        if (nan & static_cast<__mmask16>((1u << n) - 1u)) return false;
    } else {
        // The form's max(min(out, hi), lo), converted: after the min (a NaN
        // gives hi) every value below lo converts to lo or less (or to the
        // indefinite INT_MIN), which the signed saturation of the narrowing
        // store turns into lo, as the max would; the max is left out. With
        // weights that keep every result finite and below 2^31 in magnitude
        // the min goes too: the conversion then rounds out itself, and a
        // result above hi rounds to hi or more, which the saturation clamps.
        const __m512 hi = _mm512_set1_ps(point_ops::TwistBounds<T>::kHi);
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            const __m512 r = Channel(k, c, in[0], in[1], in[2]);
            out.c[c] = fp::ConvertToInt32(kMin ? fp::Min(r, hi) : r);
        }
    }
    store(x, out, n);
    return true;
}

// Every integer result finite and below 2^30 in magnitude, whatever the
// samples: finite weights with |offset| + sum |weight| * (largest sample)
// below 2^30 (the three roundings add far less than the margin to 2^31).
template <class T>
bool Bounded(const TwistColumns& m) {
    const double largest = std::is_same_v<T, uint8_t> ? 255 : std::is_same_v<T, uint16_t> ? 65535 : 32768;
    for (int c = 0; c < 3; ++c) {
        double bound = std::fabs(double{m.col[3][c]});
        for (int j = 0; j < 3; ++j) bound += std::fabs(double{m.col[j][c]}) * largest;
        if (!(bound < 0x1p30)) return false;  // also an infinite or NaN weight
    }
    return true;
}

// 48 floats (16 three-channel pixels) past the caches, from a 64-byte boundary.
[[gnu::always_inline]] inline void StreamC3Block(float* p, const Io<float, TwistLayout::kC3>::Pixels& v) {
    alignas(64) float buf[48];
    Io<float, TwistLayout::kC3>::Store(buf, v, 16);
    for (int i = 0; i < 3; ++i) _mm512_stream_ps(p + 16 * i, _mm512_load_ps(buf + 16 * i));
}

}  // namespace

template <class T, TwistLayout L, bool kStream>
void ColorTwistRow(const T* const* src, T* const* dst, int64_t width, const TwistColumns& m) {
    static_assert(!kStream || (std::is_same_v<T, float> && L == TwistLayout::kC3));
    const Weights k(m);
    constexpr int N = 16;
    const auto ordinary = [&](int64_t x, const typename Io<T, L>::Pixels& out, int n) {
        Put<T, L>(DstAt<T, L>(dst, x), out, n);
    };
    const auto again = [&](int64_t x, int n) { base::ColorTwistPixels<T, L>(src, dst, x, x + n, m); };
    int64_t x = 0;
    if constexpr (kStream) {
        // Streaming blocks of 16 pixels need the destination on a 64-byte
        // boundary: the pixels before it take ordinary stores (all of them
        // when the row is not on a 4-byte boundary).
        const uintptr_t d = reinterpret_cast<uintptr_t>(dst[0]);
        int64_t head = 0;
        while (head < N && (d + 12 * head) % 64 != 0) ++head;
        if (head == N) head = width;
        head = head < width ? head : width;
        for (; x < head; x += N) {
            const int n = static_cast<int>(head - x < N ? head - x : N);
            if (!Block<T, L>(src, x, n, k, ordinary)) again(x, n);
        }
        x = head;
        const auto streaming = [&](int64_t at, const typename Io<T, L>::Pixels& out, int) {
            StreamC3Block(dst[0] + 3 * at, out);
        };
        for (; x + N <= width; x += N) {
            if (!Block<T, L>(src, x, N, k, streaming)) again(x, N);
        }
    }
    // Integer rows: whole blocks two a step (float rows, with their NaN
    // test, run faster one a step), then the last (masked) block.
    if constexpr (!std::is_same_v<T, float>) {
        if (Bounded<T>(m)) {
            for (; x + 2 * N <= width; x += 2 * N) {
                Block<T, L, false>(src, x, N, k, ordinary);
                Block<T, L, false>(src, x + N, N, k, ordinary);
            }
        } else {
            for (; x + 2 * N <= width; x += 2 * N) {
                Block<T, L>(src, x, N, k, ordinary);
                Block<T, L>(src, x + N, N, k, ordinary);
            }
        }
    }
    for (; x < width; x += N) {
        const int n = static_cast<int>(width - x < N ? width - x : N);
        if (!Block<T, L>(src, x, n, k, ordinary)) again(x, n);
    }
    if constexpr (kStream) _mm_sfence();
}

#include "point_ops/twist_rows.inc"

// ------------------------------------------------------------- 4x4 twist
// Four pixels a register, one per 128-bit lane: each input channel spread
// over its lane, times the matrix column in every lane, fused in the order
// of the form.

namespace {

struct Weights4 {
    __m512 w[4];
    explicit Weights4(const Twist4Columns& m) {
        for (int j = 0; j < 4; ++j) w[j] = _mm512_broadcast_f32x4(_mm_loadu_ps(m.col[j]));
    }
};

[[gnu::always_inline]] inline __m512 Pixels4(const Weights4& k, __m512 v) {
    __m512 out = _mm512_mul_ps(k.w[1], _mm512_permute_ps(v, 0x55));
    out = _mm512_fmadd_ps(k.w[0], _mm512_permute_ps(v, 0x00), out);
    out = _mm512_fmadd_ps(k.w[2], _mm512_permute_ps(v, 0xaa), out);
    return _mm512_fmadd_ps(k.w[3], _mm512_permute_ps(v, 0xff), out);
}

// The pixels of a row, 16 a step, the last step masked; whole steps store
// plainly, the last (fewer than 16 pixels) through `last(p, v, px)`, which
// stores the px pixels of register v (past the caches when kStreamLast, as
// the form then does for a step done again).
template <bool kStreamLast, class Last>
[[gnu::always_inline]] inline void Twist4Walk(const float* src, float* dst, int64_t n, const Twist4Columns& m,
                                              Last&& last) {
    const Weights4 k(m);
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m512 out[4];
        __mmask16 nan = 0;
        for (int r = 0; r < 4; ++r) {
            out[r] = Pixels4(k, _mm512_loadu_ps(src + 4 * (i + 4 * r)));
            nan |= fp::NanLanes(out[r]);
        }
        if (nan) {
            base::ColorTwist4Pixels(src, dst, i, i + 16, m, false);
            continue;
        }
        for (int r = 0; r < 4; ++r) _mm512_storeu_ps(dst + 4 * (i + 4 * r), out[r]);
    }
    if (i == n) return;
    const int rest = static_cast<int>(n - i);  // 1..15 pixels
    __m512 out[4];
    __mmask16 nan = 0;
    for (int r = 0; r * 4 < rest; ++r) {
        const int px = rest - 4 * r < 4 ? rest - 4 * r : 4;
        const __mmask16 mask = static_cast<__mmask16>((1u << (4 * px)) - 1u);
        out[r] = Pixels4(k, _mm512_maskz_loadu_ps(mask, src + 4 * (i + 4 * r)));
        nan |= fp::NanLanes(out[r]) & mask;
    }
    if (nan) {
        base::ColorTwist4Pixels(src, dst, i, n, m, kStreamLast);
        return;
    }
    for (int r = 0; r * 4 < rest; ++r) {
        const int px = rest - 4 * r < 4 ? rest - 4 * r : 4;
        last(dst + 4 * (i + 4 * r), out[r], px);
    }
}

}  // namespace

void ColorTwist4Row(const float* src, float* dst, int64_t n, const Twist4Columns& m) {
    Twist4Walk<false>(src, dst, n, m, [](float* p, __m512 v, int px) {
        _mm512_mask_storeu_ps(p, static_cast<__mmask16>((1u << (4 * px)) - 1u), v);
    });
}

// The pixels after the whole 16-pixel blocks go past the caches, one 16-byte
// store each (the rows are on 16-byte boundaries), and a store fence closes
// the row.
void ColorTwist4AlignedRow(const float* src, float* dst, int64_t n, const Twist4Columns& m) {
    Twist4Walk<true>(src, dst, n, m, [](float* p, __m512 v, int px) {
        _mm_stream_ps(p, _mm512_castps512_ps128(v));
        if (px > 1) _mm_stream_ps(p + 4, _mm512_extractf32x4_ps(v, 1));
        if (px > 2) _mm_stream_ps(p + 8, _mm512_extractf32x4_ps(v, 2));
        if (px > 3) _mm_stream_ps(p + 12, _mm512_extractf32x4_ps(v, 3));
    });
    if (point_ops::twist::Twist4AlignedBlockPixels(n) < n) _mm_sfence();
}

}  // namespace moxcc::avx512
