// Test support of the vector power: bit helpers, a hook that records its
// calls, the MXCSR and x87 words, and the list of routines with their
// properties.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <xmmintrin.h>

#include "frame/isa.h"
#include "support/harness.h"
#include "vector_power/pow_polynomial.h"
#include "vector_power/pow_via_double.h"
#include "vector_power/vector_power.h"

namespace vptest {

using moxcc::ErrorHook;
using moxcc::ErrorHookSlot;
using moxcc::Isa;

inline uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }
inline float F(uint32_t b) { return std::bit_cast<float>(b); }

inline std::string Hex(uint32_t b) {
    char s[16];
    std::snprintf(s, sizeof s, "%08X", b);
    return s;
}

// The code paths this processor runs: base, then the vector ones.
inline std::vector<Isa> AllIsas() {
    std::vector<Isa> v{Isa::kBase};
    if (moxcc::HostIsa() >= Isa::kAvx512) v.push_back(Isa::kAvx512);
    return v;
}

// One hook call as the recorder saw it.
struct HookCall {
    int32_t code, index;
    const float *src, *src2;
    float *dst, *dst2;
    ErrorHookSlot* slot;
    uint32_t stored;  // dst[index] when the hook ran
    bool operator==(const HookCall&) const = default;
};

// The value the recording hook leaves in dst[index], which the routine must keep.
inline float Marker(int32_t index) { return 100000.0f + static_cast<float>(index); }

// One routine of the family in the one-argument shape; the power with a fixed e.
struct Routine {
    std::string name;
    std::function<Status(const float*, float*, int32_t, Isa, ErrorHook)> call;
    ErrorHookSlot* slot;  // the slot its hook calls pass; null when it reports no code
    float codeInput;      // an input that reports `code` (when slot is set)
    int32_t code;
    float codeInput2;  // an input that reports `code2` (0: none)
    int32_t code2;
    bool hookSeesDst = false;  // the reciprocal after a chain runs on dst in place
};

// The recorder keeps the calls of the current test (QuietRecordingHook) and
// also overwrites dst[index] with Marker(index) (RecordingHook).

inline std::vector<HookCall>& HookCalls() {
    static std::vector<HookCall> calls;
    return calls;
}

inline void QuietRecordingHook(int32_t code, int32_t index, const float* src, const float* src2, float* dst, float* dst2,
                        ErrorHookSlot* slot) {
    HookCalls().push_back({code, index, src, src2, dst, dst2, slot, Bits(dst[index])});
}

inline void RecordingHook(int32_t code, int32_t index, const float* src, const float* src2, float* dst, float* dst2,
                   ErrorHookSlot* slot) {
    QuietRecordingHook(code, index, src, src2, dst, dst2, slot);
    dst[index] = Marker(index);
}

inline Status PowWith(float e, const float* s, float* d, int32_t n, Isa isa, ErrorHook h) {
    return moxcc::VectorPow(s, e, d, n, isa, h);
}

inline Status PowViaDoubleWith(float e, const float* s, float* d, int32_t n, Isa isa, ErrorHook h) {
    return moxcc::VectorPowViaDouble(s, e, d, n, isa, h);
}

inline Status PolynomialPowWith(float e, const float* s, float* d, int32_t n, Isa isa, ErrorHook h) {
    return moxcc::VectorPowPolynomial(s, e, d, n, isa, h);
}

inline const std::vector<Routine>& Routines() {
    using namespace moxcc;
    namespace hs = moxcc::hook_slots;
    using std::placeholders::_1, std::placeholders::_2, std::placeholders::_3, std::placeholders::_4,
        std::placeholders::_5;
    auto pow = [](float e) { return std::bind(PowWith, e, _1, _2, _3, _4, _5); };
    auto powViaDouble = [](float e) { return std::bind(PowViaDoubleWith, e, _1, _2, _3, _4, _5); };
    auto poly = [](float e) { return std::bind(PolynomialPowWith, e, _1, _2, _3, _4, _5); };
    static const std::vector<Routine> r = {
        {"VectorReciprocal", VectorReciprocal, &hs::reciprocal, 0.0f, StatusPowZeroDivide, 0, 0},
        {"VectorSqrt", VectorSqrt, &hs::sqrt, -1.0f, StatusPowDomain, 0, 0},
        {"VectorInvSqrt", VectorInvSqrt, &hs::invSqrt, 0.0f, StatusPowZeroDivide, -1.0f, StatusPowDomain},
        {"VectorPow1p5", VectorPow1p5, &hs::pow1p5, -1.0f, StatusPowDomain, 0, 0},
        {"VectorPow(0.45)", pow(0.45f), &hs::powCompensated, -2.0f, StatusPowDomain, 0, 0},
        {"VectorPow(-0.45)", pow(-0.45f), &hs::powCompensated, 0.0f, StatusPowDomain, 0, 0},
        {"VectorPow(2.2222223)", pow(2.2222223f), &hs::powCompensated, -2.0f, StatusPowDomain, 0, 0},
        {"VectorPow(+0)", pow(0.0f), nullptr, 0, 0, 0, 0},
        {"VectorPow(-0)", pow(-0.0f), nullptr, 0, 0, 0, 0},
        {"VectorPow(1)", pow(1.0f), nullptr, 0, 0, 0, 0},
        {"VectorPow(3)", pow(3.0f), nullptr, 0, 0, 0, 0},
        {"VectorPow(9)", pow(9.0f), nullptr, 0, 0, 0, 0},
        {"VectorPow(-1)", pow(-1.0f), &hs::reciprocal, 0.0f, StatusPowZeroDivide, 0, 0},
        {"VectorPow(-3)", pow(-3.0f), &hs::reciprocal, 0.0f, StatusPowZeroDivide, 0, 0, true},
        {"VectorPow(0.5)", pow(0.5f), &hs::sqrt, -4.0f, StatusPowDomain, 0, 0},
        {"VectorPow(-0.5)", pow(-0.5f), &hs::invSqrt, 0.0f, StatusPowZeroDivide, -1.0f, StatusPowDomain},
        {"VectorPow(1.5)", pow(1.5f), &hs::pow1p5, -1.0f, StatusPowDomain, 0, 0},
        // The double-precision power and its routines.
        {"VectorReciprocalViaDouble", VectorReciprocalViaDouble, &hs::reciprocalViaDouble, 0.0f, StatusPowZeroDivide, 0,
         0},
        {"VectorSqrtViaDouble", VectorSqrtViaDouble, &hs::sqrtViaDouble, -1.0f, StatusPowDomain, 0, 0},
        {"VectorInvSqrtViaDouble", VectorInvSqrtViaDouble, &hs::invSqrtViaDouble, 0.0f, StatusPowZeroDivide, -1.0f,
         StatusPowDomain},
        {"VectorPow1p5ViaDouble", VectorPow1p5ViaDouble, &hs::pow1p5ViaDouble, -1.0f, StatusPowDomain, 0, 0},
        {"VectorPowViaDouble(0.45)", powViaDouble(0.45f), &hs::powViaDouble, -2.0f, StatusPowDomain, 0, 0},
        {"VectorPowViaDouble(2.2222223)", powViaDouble(2.2222223f), &hs::powViaDouble, -2.0f, StatusPowDomain, 0, 0},
        {"VectorPowViaDouble(-2)", powViaDouble(-2.0f), &hs::powViaDouble, 0.0f, StatusPowDomain, 0, 0},
        {"VectorPowViaDouble(3)", powViaDouble(3.0f), nullptr, 0, 0, 0, 0},
        {"VectorPowViaDouble(+0)", powViaDouble(0.0f), nullptr, 0, 0, 0, 0},
        {"VectorPowViaDouble(-0)", powViaDouble(-0.0f), nullptr, 0, 0, 0, 0},
        {"VectorPowViaDouble(1)", powViaDouble(1.0f), nullptr, 0, 0, 0, 0},
        {"VectorPowViaDouble(2)", powViaDouble(2.0f), nullptr, 0, 0, 0, 0},
        {"VectorPowViaDouble(-1)", powViaDouble(-1.0f), &hs::reciprocalViaDouble, 0.0f, StatusPowZeroDivide, 0, 0},
        {"VectorPowViaDouble(0.5)", powViaDouble(0.5f), &hs::sqrtViaDouble, -4.0f, StatusPowDomain, 0, 0},
        {"VectorPowViaDouble(-0.5)", powViaDouble(-0.5f), &hs::invSqrtViaDouble, 0.0f, StatusPowZeroDivide, -1.0f,
         StatusPowDomain},
        {"VectorPowViaDouble(1.5)", powViaDouble(1.5f), &hs::pow1p5ViaDouble, -1.0f, StatusPowDomain, 0, 0},
        // The polynomial implementation (slot 2) and its routines.
        {"VectorReciprocalPolynomial", VectorReciprocalPolynomial, &hs::reciprocalPolynomial, 0.0f,
         StatusPowZeroDivide, 0, 0},
        {"VectorSqrtPolynomial", VectorSqrtPolynomial, &hs::sqrtPolynomial, -1.0f, StatusPowDomain, 0, 0},
        {"VectorInvSqrtPolynomial", VectorInvSqrtPolynomial, &hs::invSqrtPolynomial, 0.0f, StatusPowZeroDivide,
         -1.0f, StatusPowDomain},
        {"VectorPow1p5Polynomial", VectorPow1p5Polynomial, &hs::pow1p5Polynomial, -1.0f, StatusPowDomain, 0, 0},
        {"VectorCbrtPolynomial", VectorCbrtPolynomial, nullptr, 0, 0, 0, 0},
        {"VectorPow2Over3Polynomial", VectorPow2Over3Polynomial, nullptr, 0, 0, 0, 0},
        {"VectorInvCbrtPolynomial", VectorInvCbrtPolynomial, &hs::invCbrtPolynomial, 0.0f, StatusPowZeroDivide, 0, 0},
        {"VectorPowPolynomial(0.45)", poly(0.45f), &hs::powPolynomial, -2.0f, StatusPowDomain, 0, 0},
        {"VectorPowPolynomial(-0.45)", poly(-0.45f), &hs::powPolynomial, 0.0f, StatusPowDomain, 0, 0},
        {"VectorPowPolynomial(2.2222223)", poly(2.2222223f), &hs::powPolynomial, -2.0f, StatusPowDomain, 0, 0},
        {"VectorPowPolynomial(-0)", poly(-0.0f), nullptr, 0, 0, 0, 0},
        {"VectorPowPolynomial(1)", poly(1.0f), nullptr, 0, 0, 0, 0},
        {"VectorPowPolynomial(5)", poly(5.0f), nullptr, 0, 0, 0, 0},
        {"VectorPowPolynomial(-1)", poly(-1.0f), &hs::reciprocalPolynomial, 0.0f, StatusPowZeroDivide, 0, 0},
        {"VectorPowPolynomial(-4)", poly(-4.0f), &hs::reciprocalPolynomial, 0.0f, StatusPowZeroDivide, 0, 0, true},
        {"VectorPowPolynomial(0.5)", poly(0.5f), &hs::sqrtPolynomial, -4.0f, StatusPowDomain, 0, 0},
        {"VectorPowPolynomial(-0.5)", poly(-0.5f), &hs::invSqrtPolynomial, 0.0f, StatusPowZeroDivide, -1.0f,
         StatusPowDomain},
        {"VectorPowPolynomial(1.5)", poly(1.5f), &hs::pow1p5Polynomial, -1.0f, StatusPowDomain, 0, 0},
        {"VectorPowPolynomial(1/3)", poly(F(0x3eaaaaabu)), nullptr, 0, 0, 0, 0},
        {"VectorPowPolynomial(2/3)", poly(F(0x3f2aaaabu)), nullptr, 0, 0, 0, 0},
        {"VectorPowPolynomial(-1/3)", poly(F(0xbeaaaaabu)), &hs::invCbrtPolynomial, 0.0f, StatusPowZeroDivide, 0, 0},
    };
    return r;
}

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;  // long sweeps are sampled
#else
inline constexpr bool kSanitized = false;
#endif

inline constexpr uint32_t kPlusInf = 0x7f800000u, kMinusInf = 0xff800000u;

// What a call left: dst's bits, the status and the hook calls (their
// pointers dropped, since buffers differ per run; the frame tests check them).
struct Outcome {
    std::vector<uint32_t> bits;
    Status status;
    std::vector<HookCall> calls;
};

// call(src, dst, n) on a copy of x into a fresh dst (or in place), with the quiet recorder.
template <class Call>
Outcome RunOn(const std::vector<float>& x, Call&& call, bool inPlace = false) {
    std::vector<float> src = x, dst(x.size(), -7.0f);
    float* out = inPlace ? src.data() : dst.data();
    HookCalls().clear();
    const Status s = call(src.data(), out, static_cast<int32_t>(x.size()));
    Outcome o{std::vector<uint32_t>(x.size()), s, HookCalls()};
    for (size_t i = 0; i < x.size(); ++i) o.bits[i] = Bits(out[i]);
    for (auto& c : o.calls) c.src = c.src2 = nullptr, c.dst = c.dst2 = nullptr;
    return o;
}

using Unary = Status (*)(const float*, float*, int32_t, Isa, ErrorHook);

inline Outcome RunUnary(Unary f, const std::vector<float>& x, Isa isa) {
    return RunOn(x, [&](const float* s, float* d, int32_t n) { return f(s, d, n, isa, QuietRecordingHook); });
}

// x*(x*(...)), k factors, unfused: the product chains' reference.
inline float ChainOf(float x, int k) {
    volatile float p = x * x;
    for (int f = 2; f < k; ++f) p = x * p;
    return p;
}

// Bases for the dispatch tests: every class, both signs.
inline std::vector<float> DispatchInputs() {
    return {0.0f,     -0.0f,     1.0f,     -1.0f, 3.7f,        -2.5f,        0.3f,           1.1f,
            1.0e20f,  1.0e-30f,  1.0e-23f, F(1),  F(kPlusInf), F(kMinusInf), F(0x7fa00001u), F(0xffc00002u),
            65504.0f, -1.0e-40f, 0.45f,    7.0f,  123456.0f,   -3.0e-20f};
}

// A power implementation with an infinite or NaN exponent, which makes every
// lane rare, on one element with guard pages on either side: only dst[0] is
// written, with the scalar power's value, and no hook call.
inline void ExpectOneElementAllLanesRare(moxcc::VectorPowFn pow, float x, Isa isa) {
    for (uint32_t e : {0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00001u}) {
        for (moxtest::Guard g : {moxtest::Guard::kEnd, moxtest::Guard::kStart}) {
            moxtest::GuardedBuffer src(sizeof(float), g), dst(sizeof(float), g);
            float* s = reinterpret_cast<float*>(src.data());
            float* d = reinterpret_cast<float*>(dst.data());
            *s = x;
            HookCalls().clear();
            EXPECT_EQ(pow(s, F(e), d, 1, isa, RecordingHook), StatusOk);
            float want;
            moxcc::PowScalarSpecial(x, F(e), &want);
            EXPECT_EQ(Bits(*d), Bits(want)) << Hex(e);
            EXPECT_TRUE(HookCalls().empty());
        }
    }
}

inline uint32_t GetMxcsr() { return _mm_getcsr(); }
inline void SetMxcsr(uint32_t m) { _mm_setcsr(m); }

inline uint16_t GetX87Cw() {
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
inline void SetX87Cw(uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
inline uint16_t GetX87Sw() {
    uint16_t sw;
    __asm__ volatile("fnstsw %0" : "=m"(sw));
    return sw;
}
inline void RaiseX87ZeroDivide() { __asm__ volatile("fld1\n\tfldz\n\tfdivrp\n\tfstp %%st(0)" ::: "st", "memory"); }
inline void ClearX87() { __asm__ volatile("fnclex" ::: "memory"); }

}  // namespace vptest
