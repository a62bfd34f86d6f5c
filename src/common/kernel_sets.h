// Kernel sets: which code runs, chosen once per call.
//
// A family gathers the kernels of one code path in a struct of function
// pointers (its kernel-set type) and lists one such set per code path in a
// `KernelSets`, with designated initialisers:
//
//     constexpr KernelSets<Yuv444Kernels> kKernels = {
//         .base = {.c3 = base::RGBToYUV_C3Row, ...},
//         .avx512 = {.c3 = avx512::RGBToYUV_C3Row, ...},
//         .avx512vbmi = Yuv444Kernels{...},   // optional: without it the AVX-512 set serves
//     };
//     const Yuv444Kernels& k = kKernels.Select(isa);
//
// `Select(isa)` is the only place a driver turns an `Isa` into code. It
// reports every choice to `NoteKernelSet` (see below), so tests can prove
// that an export really ran the vector set on an AVX-512 processor.
//
// This is the code axis only: where a family has forms of its own on the
// VBMI path, the core library's answer (AskVbmi()) picks which kernel sets
// the driver selects from, never `Select`.
#pragma once

#include <optional>

#include "frame/isa.h"

namespace moxcc {

// Called with the code path a driver was given and the set it selected. The
// library's definition does nothing and is replaced at link time by the test
// binary's, which records the calls (tests/support/kernel_log.h). It keeps no
// state and costs one call per export call.
void NoteKernelSet(Isa requested, Isa selected);

template <class K>
struct KernelSets {
    K base;
    K avx512;
    std::optional<K> avx512vbmi = std::nullopt;

    // The best set `isa` allows: the VBMI set where there is one, else the
    // AVX-512 set on AVX-512 processors, else the base set.
    [[gnu::always_inline]] inline const K& Select(Isa isa) const {
        const Isa selected = isa >= Isa::kAvx512Vbmi && avx512vbmi ? Isa::kAvx512Vbmi
                             : isa >= Isa::kAvx512                 ? Isa::kAvx512
                                                                   : Isa::kBase;
        NoteKernelSet(isa, selected);
        return selected == Isa::kAvx512Vbmi ? *avx512vbmi : selected == Isa::kAvx512 ? avx512 : base;
    }
};

}  // namespace moxcc
