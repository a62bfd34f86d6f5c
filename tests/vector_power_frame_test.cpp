// The frame of the vector routines, over every routine and code path: the
// checks, guard pages around the arrays, in-place calls, the hook protocol
// and the status rule, the MXCSR and x87 words, and the portable code
// against the vector code.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "support/harness.h"
#include "vector_power/vector_power.h"
#include "vector_power/pow_polynomial_kernels.h"
#include "vector_power/pow_via_double_kernels.h"
#include "vector_power/vector_power_kernels.h"
#include "vector_power_support.h"

namespace {

using moxcc::Isa;
using moxtest::GuardedBuffer;
using vptest::AllIsas;
using vptest::Bits;
using vptest::F;
using vptest::HookCall;
using vptest::HookCalls;
using vptest::Routine;
using vptest::Routines;

// 0x1f80 masks all six SSE exceptions, rounds to nearest, and leaves flush-to-zero,
// denormals-are-zero and the sticky flags clear.
constexpr uint32_t kDefaultMxcsr = 0x1f80u;

// Every routine on every code path, restoring the floating-point words after.
class VectorFrame : public ::testing::Test {
protected:
    // The caller's words are saved before anything is changed. The x87 control word is only saved
    // here, not set, so a test that needs a particular one sets it itself.
    void SetUp() override {
        mxcsr_ = vptest::GetMxcsr();
        cw_ = vptest::GetX87Cw();
        vptest::ClearX87();
        vptest::SetMxcsr(kDefaultMxcsr);
    }
    // Flags are cleared before the saved control word goes back: if that word unmasks an
    // exception, a flag left pending would fault at the next waiting x87 instruction.
    void TearDown() override {
        vptest::ClearX87();
        vptest::SetX87Cw(cw_);
        vptest::SetMxcsr(mxcsr_);
    }
    // An ASSERT that fails inside body returns from that one call only, so the remaining routines
    // and code paths still run. The trace names the pair at fault.
    template <class Body>
    void ForEach(Body&& body) {
        for (const Routine& r : Routines()) {
            for (Isa isa : AllIsas()) {
                SCOPED_TRACE(r.name + " on " + moxtest::IsaName(isa));
                body(r, isa);
            }
        }
    }

private:
    uint32_t mxcsr_ = kDefaultMxcsr;
    uint16_t cw_ = 0x37f;
};

// Inputs with ordinary values, the routine's code inputs and other rare ones.
std::vector<float> Mixed(const Routine& r, int32_t n, uint32_t rngSeed) {
    // The generator is seeded from the argument, so the same routine, length and seed give the
    // same inputs on every code path.
    std::mt19937 rng(rngSeed);
    std::vector<float> x(static_cast<size_t>(n));
    const float specials[] = {0.0f, -0.0f, F(0x7f800000u), F(0xff800000u), F(0x7fc00000u), F(1), -2.0f, 1.0e-40f};
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t k = static_cast<uint32_t>(rng());
        // About one element in seven is special. The quotient picks which one, so the choice does
        // not depend on the remainder: k = 70 passes the test, 70 / 7 = 10, and 10 % 8 = 2 takes
        // the third entry.
        x[i] = k % 7 == 0 ? specials[k / 7 % 8] : std::uniform_real_distribution<float>(0.01f, 4.0f)(rng);
    }
    // Random draws might miss the input that yields the routine's code, so element 2 is set to it.
    // Tests that rely on a hook call need n above 2 for this reason.
    if (r.slot && n > 2) x[2] = r.codeInput;
    return x;
}

TEST_F(VectorFrame, FailedChecksTouchNothing) {
    ForEach([](const Routine& r, Isa isa) {
        float src[4] = {1, 2, 3, 4}, dst[4] = {-7, -7, -7, -7};
        // The bits add up to 0xffe1. All exceptions stay masked, so nothing traps, while every
        // other part of the word differs from the default and any reset or rewrite by the call
        // would show.
        const uint32_t odd = 0x1f80u | 0x8000u | 0x0040u | 0x6000u | 0x21u;  // FTZ, DAZ, toward zero, flags
        vptest::SetMxcsr(odd);
        vptest::RaiseX87ZeroDivide();
        const uint16_t sw = vptest::GetX87Sw() & 0x3f;
        // With no flag raised beforehand, the later comparison of the status word could not tell
        // an untouched word from a cleared one.
        ASSERT_NE(sw, 0);
        struct Call {
            const float* s;
            float* d;
            int32_t n;
            Status want;
        };
        // The size is checked before the pointers: two null pointers with n = 0 or -5 give
        // StatusBadSize, and StatusNullPointer appears only once n is valid.
        for (const Call c : {Call{src, dst, 0, StatusBadSize}, Call{src, dst, -5, StatusBadSize},
                             Call{nullptr, nullptr, 0, StatusBadSize}, Call{nullptr, nullptr, -5, StatusBadSize},
                             Call{nullptr, dst, 1, StatusNullPointer}, Call{src, nullptr, 1, StatusNullPointer},
                             Call{nullptr, nullptr, 1, StatusNullPointer}}) {
            HookCalls().clear();
            EXPECT_EQ(r.call(c.s, c.d, c.n, isa, vptest::RecordingHook), c.want) << c.n;
            // The whole word is compared, sticky flags included. A rejected call must return
            // before the flag clearing that a completed call does.
            EXPECT_EQ(vptest::GetMxcsr(), odd);
            EXPECT_EQ(vptest::GetX87Sw() & 0x3f, sw);
            EXPECT_TRUE(HookCalls().empty());
            for (float v : dst) EXPECT_EQ(v, -7.0f);
        }
        vptest::ClearX87();
        vptest::SetMxcsr(kDefaultMxcsr);
    });
}

// n elements with guard pages on both sides of both arrays: nothing outside
// is read or written, every element inside is.
TEST_F(VectorFrame, GuardPagesAndInPlace) {
    ForEach([](const Routine& r, Isa isa) {
        // The lengths lie around multiples of 16, the floats in one 512-bit register: 15 is a lone
        // partial step, 16 a full step, 17 a full step and a single lane, and 63 ends one lane
        // short of full.
        for (int32_t n : {1, 15, 16, 17, 31, 32, 33, 47, 63}) {
            const std::vector<float> x = Mixed(r, n, static_cast<uint32_t>(n));
            std::vector<uint32_t> first;
            Status firstStatus = 0;
            std::vector<HookCall> firstCalls;
            for (moxtest::Guard g : {moxtest::Guard::kEnd, moxtest::Guard::kStart}) {
                const size_t bytes = sizeof(float) * static_cast<size_t>(n);
                GuardedBuffer src(bytes, g), dst(bytes, g);
                float* s = reinterpret_cast<float*>(src.data());
                float* d = reinterpret_cast<float*>(dst.data());
                for (bool inPlace : {false, true}) {
                    // The source is reloaded for each pass because the in-place pass overwrites it
                    // with results.
                    std::memcpy(s, x.data(), bytes);
                    for (int32_t i = 0; i < n; ++i) d[i] = F(0xdeadbeefu);
                    float* out = inPlace ? s : d;
                    HookCalls().clear();
                    const Status st = r.call(s, out, n, isa, vptest::QuietRecordingHook);
                    std::vector<uint32_t> got(static_cast<size_t>(n));
                    // Results are compared as bit patterns, since a NaN never equals itself as a
                    // float and -0 would pass for +0.
                    for (int32_t i = 0; i < n; ++i) got[i] = Bits(out[i]);
                    std::vector<HookCall> calls = HookCalls();
                    // The arrays differ between passes, so pointers are checked here against this
                    // pass and then nulled. The remaining fields of the records can then be
                    // compared across all four passes.
                    for (HookCall& c : calls) {
                        EXPECT_EQ(c.src, r.hookSeesDst ? out : s);
                        EXPECT_EQ(c.src2, r.hookSeesDst ? out : s);
                        EXPECT_EQ(c.dst, out);
                        EXPECT_EQ(c.dst2, out);
                        c.src = c.src2 = nullptr, c.dst = c.dst2 = nullptr;
                    }
                    // As n is at least 1, got is never empty, so only the first pass takes this
                    // branch. It becomes the reference for the other three.
                    if (first.empty()) {
                        first = got, firstStatus = st, firstCalls = calls;
                        if (!inPlace) {
                            for (int32_t i = 0; i < n; ++i) EXPECT_NE(got[i], 0xdeadbeefu) << "element " << i << " of " << n;
                        }
                    } else {
                        EXPECT_EQ(got, first) << "n " << n << (inPlace ? " in place" : "");
                        EXPECT_EQ(st, firstStatus);
                        EXPECT_EQ(calls, firstCalls);
                    }
                }
            }
        }
    });
}

// Codes at elements 3 and 20 of 21 (the second in the masked step), and
// within one block: the hook sees each with its index and the routine's
// slot after the value was stored; the value it leaves stands; the status is
// the code of the higher index; a later rare lane without code keeps it.
TEST_F(VectorFrame, HookProtocolAndStatusRule) {
    ForEach([](const Routine& r, Isa isa) {
        // A routine without a slot has no code to report, so the protocol does not apply to it.
        if (!r.slot) return;
        const bool two = r.code2 != 0;
        // Elements 3 and 20 fall in different steps of 16, the second in lane 4 of the partial
        // step. Elements 3 and 9 share the first step, which tests the order within one block.
        for (auto [lo, hi] : {std::pair{3, 20}, std::pair{3, 9}}) {
            // A routine with two codes runs twice with the inputs swapped, so the status has to
            // follow the higher index and not a fixed priority between codes. Order 0 puts code at
            // lo and code2 at hi and expects code2; order 1 expects code.
            for (int order = 0; order < (two ? 2 : 1); ++order) {
                std::vector<float> x(21, 0.5f);
                const float inLo = order ? r.codeInput2 : r.codeInput, inHi = order ? r.codeInput : r.codeInput2;
                const int32_t cLo = order ? r.code2 : r.code, cHi = two ? (order ? r.code : r.code2) : r.code;
                x[lo] = inLo;
                // With a single code both elements take codeInput, and inHi is not used.
                x[hi] = two ? inHi : r.codeInput;
                std::vector<float> d(21, -7.0f);
                HookCalls().clear();
                const Status st = r.call(x.data(), d.data(), 21, isa, vptest::RecordingHook);
                EXPECT_EQ(st, cHi);
                // This must stop the body on failure, because the next lines index both records.
                ASSERT_EQ(HookCalls().size(), 2u);
                const HookCall& a = HookCalls()[0];
                const HookCall& b = HookCalls()[1];
                EXPECT_EQ(a.index, lo);
                EXPECT_EQ(a.code, cLo);
                EXPECT_EQ(b.index, hi);
                EXPECT_EQ(b.code, cHi);
                for (const HookCall& c : HookCalls()) {
                    EXPECT_EQ(c.slot, r.slot);
                    EXPECT_EQ(c.src, r.hookSeesDst ? d.data() : x.data());
                    EXPECT_EQ(c.src2, r.hookSeesDst ? d.data() : x.data());
                    EXPECT_EQ(c.dst, d.data());
                    EXPECT_EQ(c.dst2, d.data());
                    EXPECT_NE(c.stored, Bits(-7.0f));  // stored before the call
                }
                // The marker depends on the index, so a value written to the wrong element, or
                // stored again after the hook returned, would be noticed.
                EXPECT_EQ(d[lo], vptest::Marker(lo));
                EXPECT_EQ(d[hi], vptest::Marker(hi));
            }
        }
        // A later element whose code is 0 leaves the status.
        std::vector<float> x(18, 0.5f);
        x[1] = r.codeInput;
        // Element 17 lies in the second step, after the one that set the status, so a status
        // overwritten per step would be lost here.
        x[17] = F(0x7f800000u);
        std::vector<float> d(18);
        EXPECT_EQ(r.call(x.data(), d.data(), 18, isa, vptest::RecordingHook), r.code);
    });
}

TEST_F(VectorFrame, CallerControlWordsComeBack) {
    ForEach([](const Routine& r, Isa isa) {
        // Values that a flushing, truncating MXCSR would change: denormal inputs and results.
        std::vector<float> x = Mixed(r, 40, 1);
        // The reciprocal of 3.0e38 is about 3.3e-39, below the smallest normal float of about
        // 1.18e-38, so flush-to-zero would turn it into 0. 1.7e-39 is itself denormal and would be
        // read as 0 under denormals-are-zero.
        x[5] = 1.0e-20f, x[6] = 3.0e38f, x[7] = 1.7e-39f, x[8] = 0.3f;
        std::vector<float> want(x.size()), got(x.size());
        const int32_t n = static_cast<int32_t>(x.size());
        const Status s = r.call(x.data(), want.data(), n, isa, moxcc::VectorMathErrorHook);
        // Flush-to-zero, denormals-are-zero, toward zero, one exception unmasked, earlier flags.
        const uint32_t odd = (0x1f80u & ~0x0200u) | 0x8000u | 0x0040u | 0x6000u | 0x21u;
        vptest::SetMxcsr(odd);
        const Status t = r.call(x.data(), got.data(), n, isa, moxcc::VectorMathErrorHook);
        // Under a control word other than the default, the earlier flags come back too, 0x21
        // included, and nothing raised during the call is added.
        EXPECT_EQ(vptest::GetMxcsr(), odd);
        // The default returns before the comparisons, so the test's own work does not run under
        // the altered word.
        vptest::SetMxcsr(kDefaultMxcsr);
        EXPECT_EQ(t, s);
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(Bits(got[i]), Bits(want[i])) << i;

        // Default control: flags 0..4 are cleared, the precision flag stays.
        vptest::SetMxcsr(kDefaultMxcsr | 0x01u | 0x02u | 0x20u);
        r.call(x.data(), got.data(), n, isa, moxcc::VectorMathErrorHook);
        EXPECT_EQ(vptest::GetMxcsr(), kDefaultMxcsr | 0x20u);
        vptest::SetMxcsr(kDefaultMxcsr);
    });
}

// No rare lane and exact products: no flag at all, on every path.
TEST_F(VectorFrame, NoFlagWithoutRareLanes) {
    // The values run from 0.25 to 0.8125 in exact steps of 1/64. The 37 elements make two full
    // steps of 16 and a partial one of 5.
    std::vector<float> x(37);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 0.25f + static_cast<float>(i) / 64.0f;
    for (Isa isa : AllIsas()) {
        std::vector<float> d(x.size());
        for (float e : {0.45f, 2.2222223f, -0.5f, 0.5f, 1.5f, -1.0f, 0.0f, 1.0f}) {
            for (moxcc::VectorPowFn pow : moxcc::VectorPowVariants) {
                vptest::SetMxcsr(kDefaultMxcsr);
                pow(x.data(), e, d.data(), static_cast<int32_t>(x.size()), isa, moxcc::VectorMathErrorHook);
                // The equality covers the precision flag as well, so even an inexact result must
                // leave no trace.
                EXPECT_EQ(vptest::GetMxcsr(), kDefaultMxcsr) << e << " " << moxtest::IsaName(isa);
            }
        }
    }
}

// The hook's signature has no room for a test's own data, so the captured word goes through this
// global.
uint16_t gCwInHook;
void CwHook(int32_t, int32_t, const float*, const float*, float*, float*, moxcc::ErrorHookSlot*) {
    gCwInHook = vptest::GetX87Cw();
}

// A completed call clears the x87 flags whether or not a rare lane occurs, unlike a rejected call,
// which keeps them.
TEST_F(VectorFrame, X87FlagsClearedAndControlWordRestored) {
    ForEach([](const Routine& r, Isa isa) {
        std::vector<float> x = Mixed(r, 20, 3);
        std::vector<float> d(x.size());
        // 0x37f masks every exception, 0x37b unmasks divide-by-zero alone, and 0x360 leaves only
        // the precision exception masked.
        for (uint16_t cw : {uint16_t{0x37f}, uint16_t{0x37b}, uint16_t{0x360}}) {
            for (bool rare : {false, true}) {
                std::vector<float> in = rare ? x : std::vector<float>(x.size(), 0.5f);
                vptest::ClearX87();
                // The flag is raised while all exceptions are masked and the tested word is loaded
                // afterwards. In the other order the division itself could trap before the routine
                // is called.
                vptest::SetX87Cw(0x37f);
                vptest::RaiseX87ZeroDivide();
                vptest::SetX87Cw(cw);  // a pending flag with an unmasked exception: only non-waiting instructions
                // Zero fails the mask check below, so a word left from an earlier round cannot
                // pass for a hook call that did not happen.
                gCwInHook = 0;
                r.call(in.data(), d.data(), static_cast<int32_t>(in.size()), isa, CwHook);
                EXPECT_EQ(vptest::GetX87Sw() & 0x3f, 0) << std::hex << cw;
                EXPECT_EQ(vptest::GetX87Cw(), cw);
                if (rare && r.slot) {
                    // The hook runs with all six x87 exceptions masked, so floating-point work
                    // inside it cannot trap because of the caller's settings.
                    EXPECT_EQ(gCwInHook & 0x3f, 0x3f) << std::hex << cw;
                }
            }
        }
        vptest::SetX87Cw(0x37f);
    });
}

// The portable code and the vector code: equal bits, statuses, hook calls
// and MXCSR flags, over random values of every class.
TEST_F(VectorFrame, PortableEqualsVector) {
    if (moxtest::VectorIsas().empty()) GTEST_SKIP() << "processor lacks AVX-512";
    std::mt19937 rng(17);
    for (const Routine& r : Routines()) {
        SCOPED_TRACE(r.name);
        for (int rep = 0; rep < 20; ++rep) {
            const int32_t n = 1 + static_cast<int32_t>(rng() % 300);
            std::vector<float> x(static_cast<size_t>(n));
            for (float& v : x) {
                const uint32_t k = static_cast<uint32_t>(rng());
                // About two in three elements are built from 32 random bits, which reach NaNs,
                // infinities, denormals and huge values. The rest stay between -2 and 3, where
                // ordinary results are common.
                v = k % 3 ? F(static_cast<uint32_t>(rng())) : std::uniform_real_distribution<float>(-2.0f, 3.0f)(rng);
            }
            // Results are appended to bits, so each run needs an empty vector. MXCSR is reset
            // first and read right after the call, so flags holds only what this call left.
            auto run = [&](Isa isa, std::vector<uint32_t>* bits, std::vector<HookCall>* calls, uint32_t* flags) {
                std::vector<float> d(x.size());
                HookCalls().clear();
                vptest::SetMxcsr(kDefaultMxcsr);
                const Status s = r.call(x.data(), d.data(), n, isa, vptest::QuietRecordingHook);
                *flags = vptest::GetMxcsr();
                for (float v : d) bits->push_back(Bits(v));
                *calls = HookCalls();
                // The destination is local to each run, so its address differs between runs and is
                // gone afterwards.
                for (HookCall& c : *calls) c.src = c.src2 = nullptr, c.dst = c.dst2 = nullptr;  // checked elsewhere
                return s;
            };
            std::vector<uint32_t> baseBits;
            std::vector<HookCall> baseCalls;
            uint32_t baseFlags;
            const Status bs = run(Isa::kBase, &baseBits, &baseCalls, &baseFlags);
            for (Isa isa : moxtest::VectorIsas()) {
                std::vector<uint32_t> bits;
                std::vector<HookCall> calls;
                uint32_t flags;
                // The run comes first because it fills the flags, calls and bits compared below.
                EXPECT_EQ(run(isa, &bits, &calls, &flags), bs);
                EXPECT_EQ(flags, baseFlags);
                EXPECT_EQ(calls, baseCalls);
                // This loop is in the test body itself, so the first differing element ends the
                // whole test and not just one routine.
                for (int32_t i = 0; i < n; ++i) ASSERT_EQ(bits[i], baseBits[i]) << "element " << i << " " << Bits(x[i]);
            }
        }
    }
}

// Idle lanes of the masked step may be rare (|e| large): they never reach dst or the status.
TEST_F(VectorFrame, IdleLanesNeverStored) {
    for (Isa isa : AllIsas()) {
        // Twenty elements are one full step and four live lanes, which leaves twelve idle ones.
        GuardedBuffer src(20 * sizeof(float)), dst(20 * sizeof(float));
        float* s = reinterpret_cast<float*>(src.data());
        float* d = reinterpret_cast<float*>(dst.data());
        for (int i = 0; i < 20; ++i) s[i] = 1.0f + static_cast<float>(i) / 32.0f;
        HookCalls().clear();
        EXPECT_EQ(moxcc::VectorPow(s, 300.0f, d, 20, isa, vptest::RecordingHook), StatusOk);
        EXPECT_TRUE(HookCalls().empty());
        EXPECT_EQ(Bits(d[0]), Bits(1.0f));
        // Element 19 is 1.59375. Its base-2 logarithm is about 0.67, so the power is near 2 to the
        // 202nd, beyond float range, and gives +infinity. That overflow still counts as StatusOk
        // with no hook call.
        EXPECT_EQ(Bits(d[19]), 0x7f800000u);
    }
}

TEST(VectorPowTable, SlotsAndKernels) {
    // Callers pick a variant by its index, so the order of the table is fixed here.
    EXPECT_EQ(moxcc::VectorPowVariants[0], &moxcc::VectorPowCompensated);
    EXPECT_EQ(moxcc::VectorPowVariants[1], &moxcc::VectorPowViaDouble);
    EXPECT_EQ(moxcc::VectorPowVariants[2], &moxcc::VectorPowPolynomial);
    namespace hs = moxcc::hook_slots;
    const moxcc::ErrorHookSlot* slots[] = {
        &hs::powCompensated,      &hs::reciprocal,    &hs::sqrt,
        &hs::invSqrt,             &hs::pow1p5,        &hs::powViaDouble,
        &hs::reciprocalViaDouble, &hs::sqrtViaDouble, &hs::invSqrtViaDouble,
        &hs::pow1p5ViaDouble,     &hs::powPolynomial, &hs::reciprocalPolynomial,
        &hs::sqrtPolynomial,      &hs::invSqrtPolynomial, &hs::pow1p5Polynomial,
        &hs::invCbrtPolynomial};
    // Each pair is compared once. The addresses must differ because the hook tests recognise a
    // routine by its slot, and two routines sharing one could not be told apart.
    for (size_t i = 0; i < std::size(slots); ++i) {
        EXPECT_EQ(*slots[i], 0);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(slots[i], slots[j]);
    }
    using moxcc::vector_power::PowViaDoubleKernelsFor;
    using moxcc::vector_power::VectorPowerKernelsFor;
    EXPECT_EQ(&VectorPowerKernelsFor(Isa::kBase), &moxcc::base::kVectorPowerKernels);
    EXPECT_EQ(&PowViaDoubleKernelsFor(Isa::kBase), &moxcc::base::kPowViaDoubleKernels);
    // The comparison relies on the order of the Isa values: a host above kAvx512 must still get
    // the AVX-512 table. On lesser processors only the base tables are checked.
    if (moxcc::HostIsa() >= Isa::kAvx512) {
        EXPECT_EQ(&VectorPowerKernelsFor(moxcc::HostIsa()), &moxcc::avx512::kVectorPowerKernels);
        EXPECT_EQ(&PowViaDoubleKernelsFor(moxcc::HostIsa()), &moxcc::avx512::kPowViaDoubleKernels);
    }
    using moxcc::vector_power::PowPolynomialKernelsFor;
    EXPECT_EQ(&PowPolynomialKernelsFor(Isa::kBase), &moxcc::base::kPowPolynomialKernels);
    if (moxcc::HostIsa() >= Isa::kAvx512) {
        EXPECT_EQ(&PowPolynomialKernelsFor(moxcc::HostIsa()), &moxcc::avx512::kPowPolynomialKernels);
    }
}

}  // namespace
