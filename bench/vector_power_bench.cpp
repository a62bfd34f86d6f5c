// The vector power as the float gamma functions call it: a three-channel
// float image walked in consecutive runs of 384 floats, each run copied to a
// scratch block and raised in place, x in (0, 1]. Exponents 0.45 and
// 2.2222223, and a case with 10% zeros (rare lanes). Peers in the same run:
// SLEEF's Sleef_powf16_u10avx512f (when installed), a glibc powf loop, and
// the portable code of VectorPow ("base"). The double-precision
// implementation (slot 1 of VectorPowVariants) runs the same walks beside
// slot 0 and the same peers; the polynomial one (slot 2) too, with SLEEF's
// table-free Sleef_fastpowf16_u3500avx512f as its SLEEF peer. Items are
// floats, so the ratio table's MP/s reads as millions of elements per second.
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "frame/isa.h"
#include "vector_power/vector_power.h"

namespace moxbench {
void SleefPowfInPlace(float* p, int32_t n, float e);
void SleefFastPowfInPlace(float* p, int32_t n, float e);
}  // namespace moxbench

namespace {

constexpr int32_t kRun = 384;  // the gamma functions' scratch block

// Three channels of w x h floats in (0, 1]; every tenth one zero when asked.
std::vector<float> Image(int w, int h, bool zeros) {
    std::vector<float> v(static_cast<size_t>(w) * h * 3);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (size_t i = 0; i < v.size(); ++i) {
        const float x = u(rng);
        v[i] = zeros && i % 10 == 3 ? 0.0f : (x > 0.0f ? x : 1.0f);
    }
    return v;
}

template <class Pow>
void Walk(benchmark::State& st, int w, int h, bool zeros, Pow&& pow) {
    const std::vector<float> img = Image(w, h, zeros);
    alignas(64) float scratch[kRun];
    const int64_t n = static_cast<int64_t>(img.size());
    volatile float sink = 0;
    for (auto _ : st) {
        for (int64_t i = 0; i < n; i += kRun) {
            const int32_t len = static_cast<int32_t>(n - i < kRun ? n - i : kRun);
            std::memcpy(scratch, img.data() + i, sizeof(float) * static_cast<size_t>(len));
            pow(scratch, len);
            sink = scratch[len - 1];
        }
        benchmark::ClobberMemory();
    }
    (void)sink;
    st.SetItemsProcessed(st.iterations() * n);  // floats
}

using SleefPow = void (*)(float* p, int32_t n, float e);

// `pow` is VectorPow, or an implementation of its table (then slot 0 runs
// beside it as "slot0"); `sleef` is the SLEEF peer.
void Add(const std::string& family, float e, bool zeros, moxcc::VectorPowFn pow = moxcc::VectorPow,
         [[maybe_unused]] SleefPow sleef = moxbench::SleefPowfInPlace) {
    using moxbench::Register;
    Register(family, "moxcc", [e, zeros, pow](benchmark::State& st, int w, int h) {
        Walk(st, w, h, zeros,
             [e, pow](float* p, int32_t n) { pow(p, e, p, n, moxcc::HostIsa(), moxcc::VectorMathErrorHook); });
    });
    Register(family, "base", [e, zeros, pow](benchmark::State& st, int w, int h) {
        Walk(st, w, h, zeros,
             [e, pow](float* p, int32_t n) { pow(p, e, p, n, moxcc::Isa::kBase, moxcc::VectorMathErrorHook); });
    });
    if (pow != moxcc::VectorPow) {
        Register(family, "slot0", [e, zeros](benchmark::State& st, int w, int h) {
            Walk(st, w, h, zeros, [e](float* p, int32_t n) { moxcc::VectorPow(p, e, p, n); });
        });
    }
    Register(family, "powf", [e, zeros](benchmark::State& st, int w, int h) {
        Walk(st, w, h, zeros, [e](float* p, int32_t n) {
            for (int32_t i = 0; i < n; ++i) p[i] = powf(p[i], e);
        });
    });
#if MOXBENCH_HAVE_SLEEF
    if (moxcc::HostIsa() >= moxcc::Isa::kAvx512) {
        Register(family, "sleef", [e, zeros, sleef](benchmark::State& st, int w, int h) {
            Walk(st, w, h, zeros, [e, sleef](float* p, int32_t n) { sleef(p, n, e); });
        });
    }
#endif
}

}  // namespace

MOXBENCH_REGISTER(RegisterVectorPowBenchmarks) {
    Add("VectorPow0.45", 0.45f, false);
    Add("VectorPow2.2222223", 2.2222223f, false);
    Add("VectorPow0.45zeros", 0.45f, true);
    Add("VectorPowViaDouble0.45", 0.45f, false, moxcc::VectorPowVariants[1]);
    Add("VectorPowViaDouble2.2222223", 2.2222223f, false, moxcc::VectorPowVariants[1]);
    // The polynomial implementation (slot 2) against SLEEF's table-free power.
    Add("VectorPowPolynomial0.45", 0.45f, false, moxcc::VectorPowVariants[2], moxbench::SleefFastPowfInPlace);
    Add("VectorPowPolynomial0.45zeros", 0.45f, true, moxcc::VectorPowVariants[2], moxbench::SleefFastPowfInPlace);
}
