// Which code runs: the speed axis of dispatch.
//
// Every family has a base implementation in portable C++ and AVX-512 kernels
// that produce the same bytes. `Isa` names the most capable kernel set this
// processor can run; drivers take it as an argument (exports pass HostIsa()),
// so tests can run base and vector kernels side by side.
//
// This is independent of *which forms* a function computes: where a family has
// a VBMI path with forms of its own, that choice comes from the core library's
// ownGetFeature(FeatureMaskVbmi) answer (see frame/features.h), and both form
// sets exist in base code too.
#pragma once

namespace moxcc {

enum class Isa : int {
    kBase = 0,        // any x86-64 processor
    kAvx512 = 1,      // AVX-512 F, CD, BW, DQ, VL with OS support
    kAvx512Vbmi = 2,  // the above plus VBMI, VBMI2 and VNNI
};

// The kernel set that the processor's answers allow: AVX-512 kernels need the
// five base extensions and an OS that saves the opmask and ZMM state (a
// processor may have the instructions while its OS leaves them unusable).
constexpr Isa IsaFor(bool avx512Base, bool vbmi, bool osSavesAvx512State) {
    if (!avx512Base || !osSavesAvx512State) return Isa::kBase;
    return vbmi ? Isa::kAvx512Vbmi : Isa::kAvx512;
}

// The kernel set this processor runs: the compiler runtime's feature answers
// and our own read of the OS's enabled state (a few loads and one XGETBV;
// nothing is cached here).
Isa HostIsa();

namespace {

// The best of the given implementations that `isa` allows.
template <class Fn>
constexpr Fn Pick(Isa isa, Fn base, Fn avx512) {
    return isa >= Isa::kAvx512 ? avx512 : base;
}

template <class Fn>
constexpr Fn Pick(Isa isa, Fn base, Fn avx512, Fn avx512vbmi) {
    return isa >= Isa::kAvx512Vbmi ? avx512vbmi : isa >= Isa::kAvx512 ? avx512 : base;
}

}  // namespace
}  // namespace moxcc
